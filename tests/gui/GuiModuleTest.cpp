// The GUI module: name tables, materials, element factories and image series, element
// animation and upload, skins from good and bad files, sets, focus and the draw hooks.
#include <doctest/doctest.h>

#include <string>

#include "GuiRig.h"
#include "graphics/FrameBitmap.h"
#include "graphics/ResourceImage.h"
#include "gui/GuiGfxAnimation.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiMaterial.h"
#include "gui/GuiSkinFont.h"
#include "gui/WidgetFrame.h"
#include "gui/WidgetImage.h"
#include "resources/ImageManager.h"
#include "system/LowLevelSystem.h"

using namespace kes;
using kestest::cGuiLog;
using kestest::cGuiRig;

namespace {
// The dash line as the exit message writes it. The length counts, because the check on that
// message compares the text exactly.
const std::string kDashes(56, '-');

/// A skin file with the given entries in its three sections.
std::string SkinText(const std::string& asAttributes, const std::string& asFonts, const std::string& asGfx) {
  // The entries are pasted in unescaped, so callers must pass well-formed XML. An empty argument
  // leaves its section present but without entries. The tests name their entries A, F and G.
  return "<Skin><Attributes>" + asAttributes + "</Attributes><Fonts>" + asFonts + "</Fonts><GfxElements>" + asGfx +
         "</GfxElements></Skin>";
}
}  // namespace

TEST_CASE("the module is the updateable KES_Gui, resolves skin names exactly and logs its end") {
  cGuiLog log("gui_module_names");
  {
    // The rig lives in an inner scope while the log is declared outside it. The closing brace
    // therefore destroys the module while the log still records, and its last lines can be read
    // afterwards.
    cGuiRig rig("gui_module_names_dir");
    cGui* pGui = rig.mpGui;
    CHECK(pGui->GetName() == "KES_Gui");

    CHECK(pGui->GetSkinGfxFromString("PointerNormal") == eGuiSkinGfx_PointerNormal);
    // The plain numbers here and below pin the order of the enums: a new enumerator placed before
    // one of these would shift its value and fail the check.
    CHECK(pGui->GetSkinGfxFromString("WindowLabel") == 10);
    CHECK(pGui->GetSkinGfxFromString("ButtonDownBackground") == 62);
    CHECK(pGui->GetSkinFontFromString("WindowLabel") == 2);
    CHECK(pGui->GetSkinAttributeFromString("ComboBoxSliderWidth") == 5);
    // This must come before the unknown names below, since their warnings stay in the log.
    CHECK(!log.Has("WARNING"));

    // An unknown name gives the kind's LastEnum value and a warning, not a failure. Matching is
    // case sensitive, so "pointernormal" does not find PointerNormal.
    CHECK(pGui->GetSkinFontFromString("default") == eGuiSkinFont_LastEnum);
    CHECK(pGui->GetSkinGfxFromString("pointernormal") == eGuiSkinGfx_LastEnum);
    CHECK(pGui->GetSkinAttributeFromString("") == eGuiSkinAttribute_LastEnum);
    CHECK(log.Has("WARNING: Skin Font type 'default' does not exist!\n"));
    CHECK(log.Has("WARNING: Skin gfx type 'pointernormal' does not exist!\n"));
    CHECK(log.Has("WARNING: Skin Attribute type '' does not exist!\n"));
  }
  // Checked after the rig is gone, because the module writes this text when it is destroyed.
  CHECK(log.Has("Exiting Gui Module\n" + kDashes + "\n" + kDashes + "\n\n"));
}

TEST_CASE("the five materials set their blend functions") {
  cGuiRig rig("gui_materials");
  struct {
    eGuiMaterial mType;
    const char* msName;
    eBlendFunc mSrc, mDest;
  } vCases[] = {
      {eGuiMaterial_Diffuse, "Diffuse", eBlendFunc_One, eBlendFunc_Zero},
      {eGuiMaterial_Alpha, "Alpha", eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha},
      {eGuiMaterial_FontNormal, "FontNormal", eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha},
      {eGuiMaterial_Additive, "Additive", eBlendFunc_One, eBlendFunc_One},
      {eGuiMaterial_Modulative, "Modulative", eBlendFunc_DestColor, eBlendFunc_Zero},
  };
  // Each pass activates one material and compares the single blend call it makes with the table
  // row.
  for (const auto& c : vCases) {
    iGuiMaterial* pMat = rig.mpGui->GetMaterial(c.mType);
    // REQUIRE ends the test case on failure, which keeps the lines below from using a null
    // pointer. CHECK would carry on.
    REQUIRE(pMat != nullptr);
    CHECK(pMat->GetName() == c.msName);
    // Clearing the recorder first makes the size of 1 below count just the call made by this
    // BeforeRender.
    rig.mpGfx->ClearRecords();
    pMat->BeforeRender();
    REQUIRE(rig.mpGfx->mvBlendFuncs.size() == 1);
    CHECK(rig.mpGfx->mvBlendFuncs[0].first == c.mSrc);
    CHECK(rig.mpGfx->mvBlendFuncs[0].second == c.mDest);
  }
  // LastEnum is one past the real materials, and asking for it gives null.
  CHECK(rig.mpGui->GetMaterial(eGuiMaterial_LastEnum) == nullptr);
}

TEST_CASE("element factories: images, textures, numbered series and their failures") {
  // The log starts after the rig: its renderer finds no programs in the test's folders.
  cGuiRig rig("gui_factories_dir");
  cGuiLog log("gui_factories");
  // Number 5 is left out on purpose: btn00 to btn04 form the series and btn06 lies behind the gap.
  // The width 8 + i makes each image different, so 8 for the first and 12 for btn04.
  for (int i : {0, 1, 2, 3, 4, 6}) {
    REQUIRE(kestest::WriteSolidImage(rig.msDir + "/btn0" + std::to_string(i) + ".png", 8 + i, 4, 255, 0, 0));
  }
  // There is no gap00.png, so a series with this base has nothing at its first number, although
  // gap01 exists.
  REQUIRE(kestest::WriteSolidImage(rig.msDir + "/gap01.png", 4, 4, 0, 255, 0));
  REQUIRE(kestest::WriteSolidImage(rig.msDir + "/plain.png", 16, 8, 0, 0, 255));
  // The images are written before the folders are indexed, as the factories below look them up by
  // bare file name.
  rig.IndexFolders();
  cGui* pGui = rig.mpGui;

  // The last argument false means the module does not keep the element, so the test has to destroy
  // it itself.
  cGuiGfxElement* pRect = pGui->CreateGfxFilledRect(cColor(1, 0, 0, 1), eGuiMaterial_Additive, false);
  // A filled rectangle has no image to take a size from, so both sizes are zero.
  CHECK(pRect->GetImageSize() == cVector2f(0, 0));
  CHECK(pRect->GetActiveSize() == cVector2f(0, 0));
  CHECK(pRect->GetMaterial() == pGui->GetMaterial(eGuiMaterial_Additive));
  CHECK(pRect->GetVertexVec()[2].col == cColor(1, 0, 0, 1));
  pGui->DestroyGfx(pRect);

  cGuiGfxElement* pImage = pGui->CreateGfxImage("plain.png", eGuiMaterial_Alpha);
  REQUIRE(pImage != nullptr);
  CHECK(pImage->GetImageSize() == cVector2f(16, 8));
  CHECK(pImage->GetImage(0) != nullptr);

  cGuiGfxElement* pTexture = pGui->CreateGfxTexture("plain.png", eGuiMaterial_Diffuse);
  REQUIRE(pTexture != nullptr);
  CHECK(pTexture->GetImageSize() == cVector2f(16, 8));
  // A texture element fills the texture slot and leaves the image slot null, so code reading
  // GetImage must be ready for null.
  CHECK(pTexture->GetImage(0) == nullptr);
  CHECK(pTexture->GetTexture(0) != nullptr);
  pGui->DestroyGfx(pTexture);  // releases its texture

  // The series ends at the first missing number, even when a later one exists.
  cGuiGfxElement* pSeries = pGui->CreateGfxImageBuffer("btn.png", eGuiMaterial_Alpha, true);
  REQUIRE(pSeries != nullptr);
  // Images 00 to 04 are loaded. The search stops at the missing 05 and does not reach 06.
  CHECK(pSeries->GetImageBuffer().size() == 5);
  REQUIRE(pSeries->GetAnimationNum() == 1);
  CHECK(pSeries->GetAnimation(0)->GetName() == "Default");
  CHECK(pSeries->GetAnimation(0)->GetFrames() == std::vector<int>{0, 1, 2, 3, 4});
  CHECK(pSeries->GetAnimation(0)->GetType() == eGuiGfxAnimationType_Loop);
  // The size is that of the first image, 8 by 4, not of the widest one in the series.
  CHECK(pSeries->GetImageSize() == cVector2f(8, 4));

  // Placed between the good and the bad requests: up to here no error may be logged, and the
  // failures below add theirs.
  CHECK(!log.Has("ERROR"));
  CHECK(pGui->CreateGfxImage("missing.png", eGuiMaterial_Alpha) == nullptr);
  CHECK(log.Has("ERROR: Could not load image 'missing.png'!\n"));
  CHECK(pGui->CreateGfxTexture("missing.png", eGuiMaterial_Alpha) == nullptr);
  CHECK(log.Has("ERROR: Could not load texture 'missing.png'!\n"));
  // The numbers start at 00, so gap01.png alone does not make a series, and the result is null
  // instead of an empty element.
  CHECK(pGui->CreateGfxImageBuffer("gap.png", eGuiMaterial_Alpha, true) == nullptr);
  CHECK(log.Has("ERROR: Could not load any images with 'gap.png' as base!\n"));

  // Destroying null must be harmless, so callers need not test the result of a failed factory
  // first.
  pGui->DestroyGfx(nullptr);
  // Kept elements (the image and the series) go with the module.
}

TEST_CASE("element animation steps through the image buffer") {
  cGuiRig rig("gui_anim");
  for (int i = 0; i < 4; ++i) {
    // The widths 10 to 13 identify the images: the size check below derives the expected width
    // from the shown index.
    REQUIRE(kestest::WriteSolidImage(rig.msDir + "/four0" + std::to_string(i) + ".png", 10 + i, 10, 200, 0, 0));
  }
  REQUIRE(kestest::WriteSolidImage(rig.msDir + "/one00.png", 5, 5, 0, 0, 0));
  rig.IndexFolders();
  cGui* pGui = rig.mpGui;

  // Records the image shown after each update. The starting image 0 is therefore not in the list,
  // and a loop over four images begins with 1.
  auto steps = [](cGuiGfxElement* apGfx, float afStep, int alCount) {
    std::vector<int> vShown;
    for (int i = 0; i < alCount; ++i) {
      apGfx->Update(afStep);
      vShown.push_back(apGfx->GetShownImage());
    }
    return vShown;
  };

  // Expected images for one-second steps, which advance one frame each at the default frame
  // length. Oscillate turns at both ends without repeating the end image: 3 is followed by 2, and
  // 0 by 1.
  struct {
    eGuiGfxAnimationType mType;
    std::vector<int> mvShown;
  } vCases[] = {
      {eGuiGfxAnimationType_Loop, {1, 2, 3, 0, 1, 2}},
      {eGuiGfxAnimationType_StopAtEnd, {1, 2, 3, 3, 3, 3}},
      {eGuiGfxAnimationType_Oscillate, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
  };
  for (const auto& c : vCases) {
    cGuiGfxElement* pGfx = pGui->CreateGfxImageBuffer("four.png", eGuiMaterial_Alpha, true, cColor(1, 1), false);
    REQUIRE(pGfx != nullptr);
    // The factory has already made animation 0 because of its third argument. Its type is changed
    // before the first update, so the whole run follows the new type.
    pGfx->GetAnimation(0)->SetType(c.mType);
    CHECK(steps(pGfx, 1.0f, static_cast<int>(c.mvShown.size())) == c.mvShown);
    // The shown image's size follows it.
    CHECK(pGfx->GetImageSize().x == 10 + pGfx->GetShownImage());
    pGui->DestroyGfx(pGfx);
  }

  // doctest runs the test case again from the top for each SUBCASE, so the rig, the image files
  // and the loop above are fresh every time.
  SUBCASE("half-second frames, crossing the end drops the fraction") {
    cGuiGfxElement* pGfx = pGui->CreateGfxImageBuffer("four.png", eGuiMaterial_Alpha, true, cColor(1, 1), false);
    pGfx->GetAnimation(0)->SetFrameLength(0.5f);
    CHECK(steps(pGfx, 0.5f, 3) == std::vector<int>{1, 2, 3});
    // The four frames last 2.0 in total. Adding 0.5 to 1.95 gives 2.45, which is past the end.
    pGfx->SetAnimationTime(1.95f);  // 3.9 frames
    pGfx->Update(0.5f);
    CHECK(pGfx->GetShownImage() == 0);
    // This check tells dropping from wrapping. Carrying the remainder over would leave 0.45 and
    // still show image 0, so the image alone would not reveal the difference.
    CHECK(pGfx->GetAnimationTime() == 0.0f);

    // Restarting the time keeps the image until the next step; playing the current
    // animation again changes nothing.
    steps(pGfx, 0.5f, 2);
    pGfx->SetAnimationTime(0);
    CHECK(pGfx->GetShownImage() == 2);
    pGfx->PlayAnimation(0);
    CHECK(pGfx->GetShownImage() == 2);
    // The time now is 0.1, or 0.2 frames, which falls in frame 0. This update is what finally
    // replaces image 2.
    pGfx->Update(0.1f);
    CHECK(pGfx->GetShownImage() == 0);
    pGui->DestroyGfx(pGfx);
  }

  SUBCASE("random never shows the last image twice") {
    cGuiGfxElement* pGfx = pGui->CreateGfxImageBuffer("four.png", eGuiMaterial_Alpha, true, cColor(1, 1), false);
    pGfx->GetAnimation(0)->SetType(eGuiGfxAnimationType_Random);
    // The starting image counts as the last one too, so the very first random pick must already
    // differ from it.
    int lLast = pGfx->GetShownImage();
    // The sequence is random, so the test checks rules that hold for any pick, over enough steps
    // to make a breach likely to show.
    for (int i = 0; i < 40; ++i) {
      pGfx->Update(1.0f);
      CHECK(pGfx->GetShownImage() != lLast);
      CHECK(pGfx->GetShownImage() >= 0);
      CHECK(pGfx->GetShownImage() < 4);
      lLast = pGfx->GetShownImage();
    }
    pGui->DestroyGfx(pGfx);
  }

  SUBCASE("a single image, an empty buffer and a zero frame length stay in range") {
    for (eGuiGfxAnimationType type :
         {eGuiGfxAnimationType_Oscillate, eGuiGfxAnimationType_Random, eGuiGfxAnimationType_StopAtEnd}) {
      cGuiGfxElement* pOne = pGui->CreateGfxImageBuffer("one.png", eGuiMaterial_Alpha, true, cColor(1, 1), false);
      pOne->GetAnimation(0)->SetType(type);
      // With one image there is no other one to pick and no second frame to turn back to. Random
      // and Oscillate must still finish their step and stay on image 0.
      CHECK(steps(pOne, 1.0f, 5) == std::vector<int>(5, 0));
      pGui->DestroyGfx(pOne);
    }
    cGuiGfxElement* pEmpty = pGui->CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha, false);
    // The animation is added to an element without images, so it has no frames at all. Stopping at
    // the end must not turn into index -1.
    pEmpty->CreateAnimtion("none")->SetType(eGuiGfxAnimationType_StopAtEnd);
    pEmpty->Update(5);
    // The element has just the one animation at index 0, so index 1 is out of range and must be
    // ignored.
    pEmpty->PlayAnimation(1);
    CHECK(pEmpty->GetShownImage() == 0);
    pGui->DestroyGfx(pEmpty);

    cGuiGfxElement* pFast = pGui->CreateGfxImageBuffer("four.png", eGuiMaterial_Alpha, true, cColor(1, 1), false);
    // A frame length of zero cannot be used as a divisor, and the huge step below exceeds what an
    // int frame index could hold. The shown image must stay within the buffer in spite of both.
    pFast->GetAnimation(0)->SetFrameLength(0);
    pFast->Update(1e30f);
    CHECK(pFast->GetShownImage() < 4);
    pGui->DestroyGfx(pFast);
  }

  SUBCASE("only kept elements animate with the module") {
    cGuiGfxElement* pKept = pGui->CreateGfxImageBuffer("four.png", eGuiMaterial_Alpha, true, cColor(1, 1), true);
    cGuiGfxElement* pLoose = pGui->CreateGfxImageBuffer("four.png", eGuiMaterial_Alpha, true, cColor(1, 1), false);
    // The module's update advances the elements it keeps. The owner of a loose element has to
    // update it itself, so that one stays on image 0.
    pGui->Update(1.0f);
    CHECK(pKept->GetShownImage() == 1);
    CHECK(pLoose->GetShownImage() == 0);
    pGui->DestroyGfx(pLoose);
    // A kept element may also be destroyed early, without waiting for the module's end.
    pGui->DestroyGfx(pKept);
  }
}

TEST_CASE("AddImage takes the first image's size, the last one's texture coordinates; Flush uploads once") {
  cGuiRig rig("gui_addimage");
  REQUIRE(kestest::WriteSolidImage(rig.msDir + "/small.png", 8, 8, 255, 0, 0));
  REQUIRE(kestest::WriteSolidImage(rig.msDir + "/large.png", 32, 16, 0, 255, 0));
  REQUIRE(kestest::WriteSolidImage(rig.msDir + "/later.png", 4, 4, 0, 0, 255));
  rig.IndexFolders();
  cImageManager* pImages = rig.mpResources->GetImageManager();
  cResourceImage* pSmall = pImages->CreateImage("small.png");
  cResourceImage* pLarge = pImages->CreateImage("large.png");
  REQUIRE(pSmall != nullptr);
  REQUIRE(pLarge != nullptr);

  // A filled rectangle serves as an empty element with size 0 by 0, so the sizes checked below can
  // come from AddImage alone.
  cGuiGfxElement* pGfx = rig.mpGui->CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha, false);
  pGfx->AddImage(pSmall);
  pGfx->AddImage(pLarge);
  CHECK(pGfx->GetSlotCount() == 2);
  // The first image sets both the image size and the active size to 8 by 8. The later 32 by 16
  // image leaves them alone.
  CHECK(pGfx->GetImageSize() == cVector2f(8, 8));
  CHECK(pGfx->GetActiveSize() == cVector2f(8, 8));
  // The corners already carry the texture coordinates of the image added last, while the size
  // still belongs to the first.
  for (size_t i = 0; i < 4; ++i) CHECK(pGfx->GetVertexVec()[i].tex == pLarge->GetVertexVec()[i].tex);

  cFrameBitmap* pFrame = pSmall->GetFrameBitmap();
  REQUIRE(pFrame != nullptr);
  // The frame bitmap reads as updated while it has changes that are not uploaded yet. Flush clears
  // this state.
  CHECK(pFrame->IsUpdated());
  pGfx->Flush();
  CHECK(!pFrame->IsUpdated());
  // The new image lands in the same frame bitmap as small.png and marks it as changed again, which
  // makes a second upload visible if one happened.
  REQUIRE(pImages->CreateImage("later.png") != nullptr);
  CHECK(pFrame->IsUpdated());
  pGfx->Flush();  // flushed once already: no second upload
  // The mark is still set, which shows that the second Flush did not touch the frame.
  CHECK(pFrame->IsUpdated());
  rig.mpGui->DestroyGfx(pGfx);
}

TEST_CASE("the default skin fills every kind") {
  // The log starts after the rig: its renderer finds no programs in the test's folders.
  cGuiRig rig("gui_default_skin_dir");
  cGuiLog log("gui_default_skin");
  rig.IndexFolders();
  cGuiSkin* pSkin = rig.DefaultSkin();
  CHECK(pSkin->GetName() == "default_skin");
  // Walks the enum up to LastEnum, so a kind added later without an entry in the default skin
  // fails here. CAPTURE puts the index into the failure message.
  for (int i = 0; i < eGuiSkinGfx_LastEnum; ++i) {
    CAPTURE(i);
    CHECK(pSkin->GetGfx(static_cast<eGuiSkinGfx>(i)) != nullptr);
  }
  for (int i = 0; i < eGuiSkinFont_LastEnum; ++i) {
    REQUIRE(pSkin->GetFont(static_cast<eGuiSkinFont>(i)) != nullptr);
    CHECK(pSkin->GetFont(static_cast<eGuiSkinFont>(i))->mpFont != nullptr);
  }
  // An attribute given as one number fills x and leaves y and z at zero.
  CHECK(pSkin->GetAttribute(eGuiSkinAttribute_SliderButtonSize) == cVector3f(16, 0, 0));
  CHECK(pSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset) == cVector3f(4, 2, 0));
  CHECK(pSkin->GetGfx(eGuiSkinGfx_WindowCornerLU)->GetActiveSize() == cVector2f(3, 3));
  CHECK(!log.Has("WARNING"));
  CHECK(!log.Has("ERROR"));

  // The blinking marker is kept by the module and animates from the start.
  cGuiGfxElement* pMarker = pSkin->GetGfx(eGuiSkinGfx_TextBoxMarker);
  CHECK(pMarker->GetImageBuffer().size() == 2);
  // Half a second is enough to reach the second of the two images. No widget has to draw the
  // marker for that, as the module updates it.
  rig.mpGui->Update(0.5f);
  CHECK(pMarker->GetShownImage() == 1);

  // A second skin of the same name is the first one, shared without a line in the log.
  CHECK(rig.mpGui->CreateSkin("default_skin.xml") == pSkin);
  CHECK(!log.Has("WARNING"));
}

TEST_CASE("skin entries: defaults, keyword case, number lists and replaced entries") {
  cGuiLog log("gui_skin_entries");
  cGuiRig rig("gui_skin_entries_dir");
  // The size 6 by 4 is what the active size below falls back to.
  REQUIRE(kestest::WriteSolidImage(rig.msDir + "/piece.png", 6, 4, 255, 255, 255));
  for (int i = 0; i < 3; ++i) {
    REQUIRE(kestest::WriteSolidImage(rig.msDir + "/blink0" + std::to_string(i) + ".png", 2, 2, 255, 0, 0));
  }
  // Each entry covers one case of the reader: bad separators, surplus or missing numbers, unknown
  // keywords, mixed case, files that do not load and a repeated kind. One bad entry must not stop
  // those after it.
  rig.Write("entries.skin",
            SkinText("<A type=\"WindowLabelTextOffset\" value=\"5,3\"/>"
                     "<A type=\"SliderButtonSize\" value=\"4 3 2 1\"/>"
                     "<A type=\"Nope\" value=\"1\"/>",
                     "<F type=\"Default\" file=\"verdana.fnt\" size=\"10 11\"/>"
                     "<F type=\"Disabled\" file=\"nofont.fnt\"/>",
                     "<G type=\"PointerNormal\" file=\"piece.png\" material=\"Font_Normal\" color=\"1 0 0\"/>"
                     "<G type=\"PointerText\" file=\"piece.png\" active_size=\"-1 5\" offset=\"2 3\"/>"
                     "<G type=\"WindowLabel\" file=\"piece.png\" active_size=\"0 12\" material=\"shiny\"/>"
                     "<G type=\"TextBoxMarker\" file=\"blink.png\" animated=\"TRUE\" anim_frame_time=\"0.25\" "
                     "anim_mode=\"STOP_AT_END\"/>"
                     "<G type=\"FrameBackground\" color=\"1 0 0 1\"/>"
                     "<G type=\"FrameBackground\" color=\"0 1 0 1\" anim_mode=\"bounce\"/>"
                     "<G type=\"ListBoxBackground\" animated=\"true\"/>"
                     "<G type=\"ButtonUpBackground\" file=\"nothere.png\"/>"
                     "<G file=\"piece.png\"/>"));
  rig.IndexFolders();
  cGuiSkin* pSkin = rig.mpGui->CreateSkin("entries.skin");
  REQUIRE(pSkin != nullptr);
  // The skin is named after its file without the extension.
  CHECK(pSkin->GetName() == "entries");

  // The numbers are separated by spaces, not commas: "5,3" yields 5 alone, and the 3 is lost
  // without becoming y.
  CHECK(pSkin->GetAttribute(eGuiSkinAttribute_WindowLabelTextOffset) == cVector3f(5, 0, 0));
  // A vector takes three numbers, so the fourth in "4 3 2 1" is dropped.
  CHECK(pSkin->GetAttribute(eGuiSkinAttribute_SliderButtonSize) == cVector3f(4, 3, 2));
  // An attribute without an entry reads as zero, so users of a skin get a value in any case.
  CHECK(pSkin->GetAttribute(eGuiSkinAttribute_ListBoxSliderWidth) == cVector3f(0, 0, 0));
  CHECK(log.Has("WARNING: Skin Attribute type 'Nope' does not exist!\n"));

  cGuiSkinFont* pDefault = pSkin->GetFont(eGuiSkinFont_Default);
  REQUIRE(pDefault != nullptr);
  CHECK(pDefault->mpFont != nullptr);
  CHECK(pDefault->mvSize == cVector2f(10, 11));
  // The entry gives no colour, and the default is opaque white.
  CHECK(pDefault->mColor == cColor(1, 1, 1, 1));
  // A font that does not load still makes its entry.
  REQUIRE(pSkin->GetFont(eGuiSkinFont_Disabled) != nullptr);
  // A non-null entry does not promise a usable font, so code that draws text has to test mpFont as
  // well.
  CHECK(pSkin->GetFont(eGuiSkinFont_Disabled)->mpFont == nullptr);
  CHECK(pSkin->GetFont(eGuiSkinFont_WindowLabel) == nullptr);

  cGuiGfxElement* pPointer = pSkin->GetGfx(eGuiSkinGfx_PointerNormal);
  REQUIRE(pPointer != nullptr);
  // The skin file spells this keyword "Font_Normal", while the material's own name is
  // "FontNormal".
  CHECK(pPointer->GetMaterial() == rig.mpGui->GetMaterial(eGuiMaterial_FontNormal));
  CHECK(pPointer->GetVertexVec()[0].col == cColor(1, 1, 1, 1));  // three numbers: the default

  cGuiGfxElement* pText = pSkin->GetGfx(eGuiSkinGfx_PointerText);
  // A negative x in active_size discards the whole pair: "-1 5" gives the image's 6 by 4, not 6 by
  // 5.
  CHECK(pText->GetActiveSize() == cVector2f(6, 4));
  CHECK(pText->GetOffset() == cVector3f(2, 3, 0));
  // Zero is a real value here, unlike a negative one, so "0 12" is kept as written.
  CHECK(pSkin->GetGfx(eGuiSkinGfx_WindowLabel)->GetActiveSize() == cVector2f(0, 12));
  // An unknown material is reported and replaced by Alpha, and the element is still made.
  CHECK(pSkin->GetGfx(eGuiSkinGfx_WindowLabel)->GetMaterial() == rig.mpGui->GetMaterial(eGuiMaterial_Alpha));
  CHECK(log.Has("WARNING: Material type 'shiny' does not exist!\n"));
  CHECK(log.Has("WARNING: Animation type 'bounce' does not exist!\n"));

  cGuiGfxElement* pMarker = pSkin->GetGfx(eGuiSkinGfx_TextBoxMarker);
  REQUIRE(pMarker != nullptr);
  // The keywords "TRUE" and "STOP_AT_END" are accepted in capitals, unlike the type names, which
  // must match exactly.
  CHECK(pMarker->GetAnimation(0)->GetType() == eGuiGfxAnimationType_StopAtEnd);
  CHECK(pMarker->GetAnimation(0)->GetFrameLength() == 0.25f);

  // The later of two entries of a kind wins.
  CHECK(pSkin->GetGfx(eGuiSkinGfx_FrameBackground)->GetVertexVec()[0].col == cColor(0, 1, 0, 1));
  // Animated without a file is a filled rectangle with nothing to animate.
  CHECK(pSkin->GetGfx(eGuiSkinGfx_ListBoxBackground) != nullptr);
  CHECK(pSkin->GetGfx(eGuiSkinGfx_ListBoxBackground)->GetAnimationNum() == 0);
  // An image that does not load leaves the kind empty; a missing type is the empty name.
  CHECK(pSkin->GetGfx(eGuiSkinGfx_ButtonUpBackground) == nullptr);
  CHECK(log.Has("ERROR: Could not load image 'nothere.png'!\n"));
  CHECK(log.Has("WARNING: Skin gfx type '' does not exist!\n"));
  CHECK(pSkin->GetGfx(eGuiSkinGfx_WindowBackground) == nullptr);
}

TEST_CASE("skin files that are missing, empty, damaged or incomplete") {
  cGuiLog log("gui_skin_bad");
  cGuiRig rig("gui_skin_bad_dir");
  rig.Write("empty.skin", "");
  // The A element is never closed, so the closing tag of the skin does not match and the XML is
  // malformed.
  rig.Write("damaged.skin", "<Skin><Attributes><A type=\"SliderButtonSize\" value=\"3\"></Skin>");
  // The length is passed because the text begins with a zero byte. Without it the string would end
  // there, and the file would be empty like the one above.
  rig.Write("binary.skin", std::string("\x00\xff\xfe<<<", 6));
  rig.Write("pointer.skin", SkinText("", "", "<G type=\"PointerNormal\" color=\"1 1 1 1\"/>"));
  rig.Write("bare.skin", "<Skin/>");
  rig.Write("sectionsonly.skin", "<Skin><GfxElements/></Skin>");
  rig.IndexFolders();

  for (const char* sFile : {"missing.skin", "empty.skin", "damaged.skin", "binary.skin"}) {
    CAPTURE(sFile);
    CHECK(rig.mpGui->CreateSkin(sFile) == nullptr);
    CHECK(log.Has("ERROR: Couldn't load skin file '"));
    // The end of the message carries the file name, which ties the error to this pass of the loop.
    CHECK(log.Has(sFile + std::string("'!\n")));
  }

  cGuiSkin* pPointer = rig.mpGui->CreateSkin("pointer.skin");
  REQUIRE(pPointer != nullptr);
  CHECK(pPointer->GetGfx(eGuiSkinGfx_PointerNormal) != nullptr);
  // Starts at 1 because PointerNormal, the single kind with an entry, is 0.
  for (int i = 1; i < eGuiSkinGfx_LastEnum; ++i) CHECK(pPointer->GetGfx(static_cast<eGuiSkinGfx>(i)) == nullptr);
  for (int i = 0; i < eGuiSkinFont_LastEnum; ++i) CHECK(pPointer->GetFont(static_cast<eGuiSkinFont>(i)) == nullptr);
  for (int i = 0; i < eGuiSkinAttribute_LastEnum; ++i) {
    CHECK(pPointer->GetAttribute(static_cast<eGuiSkinAttribute>(i)) == cVector3f(0, 0, 0));
  }
  CHECK(pPointer->GetGfx(eGuiSkinGfx_LastEnum) == nullptr);

  // Missing sections read as empty; every widget still builds and draws on such a skin.
  for (const char* sFile : {"bare.skin", "sectionsonly.skin"}) {
    cGuiSkin* pSkin = rig.mpGui->CreateSkin(sFile);
    REQUIRE(pSkin != nullptr);
    // The file name doubles as the set's name, so the two passes do not ask for the same name.
    cGuiSet* pSet = rig.mpGui->CreateSet(sFile, pSkin);
    // Without focus the click and the key below would not reach the set's widgets at all.
    rig.mpGui->SetFocus(pSet);
    pSet->CreateWidgetWindow(cVector3f(10, 10, 0), cVector2f(300, 200), L"Window");
    pSet->CreateWidgetButton(cVector3f(20, 40, 1), cVector2f(80, 20), L"Button");
    pSet->CreateWidgetCheckBox(cVector3f(20, 70, 1), cVector2f(80, 20), L"Check");
    pSet->CreateWidgetSlider(eWidgetSliderOrientation_Horizontal, cVector3f(20, 100, 1), cVector2f(100, 16), 5);
    pSet->CreateWidgetTextBox(cVector3f(20, 130, 1), cVector2f(100, 20), L"Text");
    pSet->CreateWidgetLabel(cVector3f(20, 160, 1), cVector2f(100, 20), L"Label");
    pSet->CreateWidgetFrame(cVector3f(150, 40, 1), cVector2f(100, 100), true);
    pSet->CreateWidgetListBox(cVector3f(300, 40, 1), cVector2f(100, 100))->AddItem(L"Item");
    pSet->CreateWidgetComboBox(cVector3f(300, 160, 1), cVector2f(100, 20), L"Combo")->AddItem(L"Item");
    pSet->CreatePopUpMessageBox(L"Caption", L"Text", L"OK", L"", nullptr, nullptr);
    // The point lies inside the combo box, which spans 300 to 400 across and 160 to 180 down. The
    // message box is open at this time, so input is handled with a popup present on a bare skin.
    rig.Click(330, 170);
    rig.Key(eKey_A);
    rig.DrawFrame();
    // The set is destroyed with its popup still among its widgets, which also exercises the
    // cleanup on a skin without graphics.
    rig.mpGui->DestroySet(pSet);
  }
}

TEST_CASE("sets: names, focus and destruction") {
  cGuiLog log("gui_sets");
  cGuiRig rig("gui_sets_dir");
  rig.IndexFolders();
  cGui* pGui = rig.mpGui;
  // A set may have no skin. It then has no pointer graphic either, as checked below.
  cGuiSet* pA = pGui->CreateSet("A", nullptr);
  cGuiSet* pB = pGui->CreateSet("B", rig.DefaultSkin());
  CHECK(pGui->GetSetFromName("A") == pA);
  CHECK(pGui->GetSetFromName("a") == nullptr);
  CHECK(pA->GetSkin() == nullptr);
  CHECK(pA->GetCurrentPointer() == nullptr);
  CHECK(pB->GetCurrentPointer() == rig.DefaultSkin()->GetGfx(eGuiSkinGfx_PointerNormal));
  // A name already in use gives back the existing set with a warning. A caller expecting a new,
  // empty set gets the shared one.
  CHECK(pGui->CreateSet("A", nullptr) == pA);
  CHECK(log.Has("WARNING: Gui set 'A' already exists!\n"));

  CHECK(!rig.Move(1, 1));  // no focus: nothing routes
  pGui->SetFocusByName("B");
  CHECK(pGui->GetFocusedSet() == pB);
  CHECK(pB->HasFocus());
  // An unknown name leaves the focus where it was. Clearing it takes SetFocus with null, as done
  // further down.
  pGui->SetFocusByName("nothing");
  CHECK(pGui->GetFocusedSet() == pB);

  // Gives the mouse something to hit: the move to 10, 10 falls inside this frame and is reported
  // as handled.
  pB->CreateWidgetFrame(cVector3f(0, 0, 0), cVector2f(100, 100));
  CHECK(rig.Move(10, 10));
  CHECK(pB->GetMousePos() == cVector2f(10, 10));
  // With the focus cleared, each kind of input must report false again, though the frame still
  // lies under the mouse.
  pGui->SetFocus(nullptr);
  CHECK(!rig.Move(10, 10));
  CHECK(!rig.Down());
  CHECK(!rig.Up());
  CHECK(!pGui->SendMouseDoubleClick(eGuiMouseButton_Left));
  CHECK(!rig.Key(eKey_A));

  // Destroying the focused set leaves no set focused, so input never reaches a deleted set.
  pGui->SetFocus(pB);
  pGui->DestroySet(pB);
  CHECK(pGui->GetFocusedSet() == nullptr);
  CHECK(pGui->GetSetFromName("B") == nullptr);
  CHECK(!rig.Click(10, 10));
  pGui->DestroySet(nullptr);
}

TEST_CASE("draw hooks: frame time, 3D sets after the scene, 2D sets by priority then name") {
  cGuiRig rig("gui_hooks");
  rig.IndexFolders();
  cGui* pGui = rig.mpGui;
  // Static, so the lambda can read it without a capture. The clock counts in milliseconds, as 5000
  // is expected to read as 5 seconds.
  static uint64_t slClock = 0;
  SetApplicationClockForTests([]() { return slClock; });

  struct cTimes {
    std::vector<float> mvTimes;
    // A static function has no this, so the object registered with AddCallback comes in as a void
    // pointer and is cast back. The frame time arrives in mfVal.
    static bool Record_static_gui(void* apObject, iWidget*, cGuiMessageData& aData) {
      static_cast<cTimes*>(apObject)->mvTimes.push_back(aData.mfVal);
      return false;
    }
  } times;

  // Each 2D set covers the same pixel with its own colour; the one rendered last shows.
  struct {
    const char* msName;
    int mlPriority;
    cColor mColor;
  } vSets[] = {{"high", 5, cColor(1, 0, 0, 1)}, {"low", -2, cColor(0, 1, 0, 1)}};
  for (const auto& s : vSets) {
    cGuiSet* pSet = pGui->CreateSet(s.msName, nullptr);
    pSet->SetDrawPriority(s.mlPriority);
    cWidgetImage* pImage = pSet->CreateWidgetImage("", cVector3f(100, 100, 0), cVector2f(50, 50));
    // Diffuse blends with One and Zero and so replaces what is below. The pixel then shows the
    // pure colour of the last set and no mixture.
    pImage->SetImage(pGui->CreateGfxFilledRect(s.mColor, eGuiMaterial_Diffuse));
    pImage->AddCallback(eGuiMessage_OnDraw, &times, cTimes::Record_static_gui);
  }

  slClock = 5000;
  rig.DrawFrame();
  // One record for each of the two sets, since both images share the same callback object.
  REQUIRE(times.mvTimes.size() == 2);
  CHECK(times.mvTimes[0] == doctest::Approx(5.0f));  // the first frame: all the time since start
  CHECK(rig.Pixel(120, 120) == kestest::tRGB{255, 0, 0});

  // With both priorities at -2 the names decide: "high" sorts before "low", so "low" is drawn last
  // and the pixel turns green.
  pGui->GetSetFromName("high")->SetDrawPriority(-2);  // equal priorities: name order
  slClock = 5250;
  rig.DrawFrame();
  CHECK(times.mvTimes.back() == doctest::Approx(0.25f));
  CHECK(rig.Pixel(120, 120) == kestest::tRGB{0, 255, 0});

  // A clock that went back gives a frame time of 0.
  slClock = 1000;
  rig.DrawFrame();
  CHECK(times.mvTimes.back() == 0.0f);

  // A 3D set renders in the post-scene hook only, a 2D set in the post-GUI hook only.
  cGuiSet* p3D = pGui->GetSetFromName("low");
  p3D->SetIs3D(true);
  // The frames drawn so far have counted flushes too, so the count starts again from zero here.
  rig.mpGfx->ClearRecords();
  pGui->OnPostSceneDraw();
  // This one flush belongs to "low", now a 3D set. The hook below adds one for "high", which is
  // still 2D, and the total of 2 shows that neither set is drawn twice.
  CHECK(rig.mpGfx->mlQuadFlushes == 1);
  pGui->OnPostGUIDraw();
  CHECK(rig.mpGfx->mlQuadFlushes == 2);

  // The clock function is global and would stay in place for later test cases, so null removes it
  // at the end.
  SetApplicationClockForTests(nullptr);
}
