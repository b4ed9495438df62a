// GUI skins: loading the entries of a skin file into elements, fonts and attributes.
#include "gui/GuiSkin.h"

#include "gui/Gui.h"
#include "gui/GuiGfxAnimation.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiSkinFile.h"
#include "gui/GuiSkinFont.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace kes {

namespace {
// Skin fonts rendered from outline font files use this glyph size and character range.
constexpr int kFontGlyphSize = 16;
// Text may hold codes outside 32 to 255, but cGuiSet::DrawFont skips characters beyond the range
// its font reports.
constexpr unsigned short kFontFirstChar = 32;
constexpr unsigned short kFontLastChar = 255;
}  // namespace

// The tables get one slot per enum value up front, so a type can index them directly. Slots that
// no skin entry fills stay null, or zero for attributes.
cGuiSkin::cGuiSkin(const tString& asName, cGui* apGui)
    : msName(asName),
      mpGui(apGui),
      mvGfxElements(eGuiSkinGfx_LastEnum, nullptr),
      mvFonts(eGuiSkinFont_LastEnum, nullptr),
      mvAttributes(eGuiSkinAttribute_LastEnum, cVector3f(0, 0, 0)) {}

cGuiSkin::~cGuiSkin() {
  // Unfilled slots are passed on as null, so DestroyGfx has to accept null.
  for (cGuiGfxElement* pGfx : mvGfxElements) mpGui->DestroyGfx(pGfx);
  for (cGuiSkinFont* pFont : mvFonts) delete pFont;
}

// Fails only if the file can't be read or parsed. Entries of unknown type are skipped, and for a
// type listed twice the last entry that yields a value wins. The file is read into plain data
// first, so a failed load leaves the skin as it was.
bool cGuiSkin::LoadFromFile(const tString& asPath) {
  cGuiSkinFileData data;
  if (!cGuiSkinFile::ReadFile(asPath, data)) {
    Error("Couldn't load skin file '%s'!\n", asPath.c_str());
    return false;
  }

  for (const cGuiSkinFileAttribute& entry : data.mvAttributes) {
    const eGuiSkinAttribute type = mpGui->GetSkinAttributeFromString(entry.msType);
    if (type == eGuiSkinAttribute_LastEnum) continue;
    mvAttributes[type] = entry.mvValue;
  }

  cResources* pResources = mpGui->GetResources();
  cFontManager* pFonts = pResources != nullptr ? pResources->GetFontManager() : nullptr;
  for (const cGuiSkinFileFont& entry : data.mvFonts) {
    const eGuiSkinFont type = mpGui->GetSkinFontFromString(entry.msType);
    if (type == eGuiSkinFont_LastEnum) continue;
    cGuiSkinFont* pFont = new cGuiSkinFont(mpGui);
    // Without a font manager the entry still gets its size and colour, but a null font;
    // iWidget::DrawSkinText tests for that.
    pFont->mpFont = pFonts != nullptr
                        ? pFonts->CreateFontData(entry.msFile, kFontGlyphSize, kFontFirstChar, kFontLastChar)
                        : nullptr;
    pFont->mvSize = entry.mvSize;
    pFont->mColor = entry.mColor;
    // The skin owns its font entries, so one set earlier for this type is deleted before its slot
    // is reused.
    delete mvFonts[type];
    mvFonts[type] = pFont;
  }

  for (const cGuiSkinFileGfx& entry : data.mvGfx) {
    const eGuiSkinGfx type = mpGui->GetSkinGfxFromString(entry.msType);
    if (type == eGuiSkinGfx_LastEnum) continue;

    bool bKnown = true;
    const eGuiMaterial material = cGuiSkinFile::MaterialFromName(entry.msMaterial, bKnown);
    // An unknown name is only reported: material is already alpha here, and animType below falls
    // back to loop in the same way.
    if (!bKnown) Warning("Material type '%s' does not exist!\n", entry.msMaterial.c_str());
    const eGuiGfxAnimationType animType = cGuiSkinFile::AnimationTypeFromName(entry.msAnimMode, bKnown);
    if (!bKnown) Warning("Animation type '%s' does not exist!\n", entry.msAnimMode.c_str());

    cGuiGfxElement* pGfx = nullptr;
    // An entry without a file becomes a plain rectangle in the entry's colour.
    if (entry.msFile.empty()) {
      pGfx = mpGui->CreateGfxFilledRect(entry.mColor, material, true);
    } else if (entry.mbAnimated) {
      pGfx = mpGui->CreateGfxImageBuffer(entry.msFile, material, true, entry.mColor, true);
    } else {
      pGfx = mpGui->CreateGfxImage(entry.msFile, material, entry.mColor, true);
    }
    // A failed element leaves the slot with what it held before.
    if (pGfx == nullptr) continue;

    // A filled rectangle has no animation to take the settings.
    cGuiGfxAnimation* pAnim = entry.mbAnimated ? pGfx->GetAnimation(0) : nullptr;
    if (pAnim != nullptr) {
      pAnim->SetFrameLength(entry.mfAnimFrameTime);
      pAnim->SetType(animType);
    }
    // A negative x leaves the element's active size unchanged.
    if (entry.mvActiveSize.x >= 0) pGfx->SetActiveSize(entry.mvActiveSize);
    pGfx->SetOffset(cVector3f(entry.mvOffset.x, entry.mvOffset.y, 0));
    // A replaced element stays in the module's kept list until the module goes.
    mvGfxElements[type] = pGfx;
  }
  return true;
}

cGuiGfxElement* cGuiSkin::GetGfx(eGuiSkinGfx aType) const {
  // Out-of-range types, eGuiSkinGfx_LastEnum among them, give null, the same answer as an unfilled
  // slot.
  return aType >= 0 && aType < eGuiSkinGfx_LastEnum ? mvGfxElements[aType] : nullptr;
}

cGuiSkinFont* cGuiSkin::GetFont(eGuiSkinFont aType) const {
  return aType >= 0 && aType < eGuiSkinFont_LastEnum ? mvFonts[aType] : nullptr;
}

const cVector3f& cGuiSkin::GetAttribute(eGuiSkinAttribute aType) const {
  // The result is a reference, so the fallback must outlive the call.
  static const cVector3f kZero(0, 0, 0);
  return aType >= 0 && aType < eGuiSkinAttribute_LastEnum ? mvAttributes[aType] : kZero;
}

}  // namespace kes
