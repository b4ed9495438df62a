// Drawing of GUI sets, headless: the draw queue's order and clipping, text and the pointer,
// and real pictures of a settings window in the default skin, checked pixel by pixel and
// against a committed screenshot.
#include <doctest/doctest.h>

#include <cstdlib>
#include <string>

#include "GuiRig.h"
#include "graphics/FontData.h"
#include "gui/GuiClipRegion.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiMaterial.h"
#include "gui/GuiSkinFont.h"
#include "math/Math.h"
#include "scene/Camera2D.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"

using namespace kes;
using kestest::cGuiRig;
using kestest::tRGB;

namespace {

/// Whether two colours differ by at most alTolerance per channel.
bool Near(const tRGB& aA, const tRGB& aB, int alTolerance = 3) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(aA[i] - aB[i]) > alTolerance) return false;
  }
  return true;
}
/// A colour of the skin file, 0 to 1 per channel, as the frame buffer holds it.
tRGB Skin(float r, float g, float b) {
  return tRGB{static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f), static_cast<int>(b * 255 + 0.5f)};
}

/// The settings window of the pictures: a button, a check box, a slider, a list box and a
/// text box in a window.
struct cSettingsWindow {
  cWidgetWindow* mpWindow;
  cWidgetButton* mpButton;
  cWidgetCheckBox* mpCheck;
  cWidgetSlider* mpSlider;
  cWidgetListBox* mpList;
  cWidgetTextBox* mpText;

  explicit cSettingsWindow(cGuiSet* apSet) {
    mpWindow = apSet->CreateWidgetWindow(cVector3f(100, 80, 0), cVector2f(400, 300), L"Settings");
    mpButton = apSet->CreateWidgetButton(cVector3f(20, 40, 1), cVector2f(100, 30), L"Apply", mpWindow);
    mpCheck = apSet->CreateWidgetCheckBox(cVector3f(20, 90, 1), cVector2f(150, 14), L"Sound", mpWindow);
    mpSlider = apSet->CreateWidgetSlider(eWidgetSliderOrientation_Horizontal, cVector3f(20, 120, 1), cVector2f(200, 16),
                                         10, mpWindow);
    mpSlider->SetValue(3);
    mpList = apSet->CreateWidgetListBox(cVector3f(20, 150, 1), cVector2f(150, 100), mpWindow);
    for (const wchar_t* sItem : {L"Low", L"Medium", L"High"}) mpList->AddItem(sItem);
    mpList->SetSelectedItem(1);
    mpText = apSet->CreateWidgetTextBox(cVector3f(200, 150, 1), cVector2f(150, 20), L"Name", mpWindow);
  }
};

void CheckView(const cVector3f& aGot, const cVector3f& aWanted) {
  INFO(aGot.ToString() << " vs " << aWanted.ToString());
  CHECK(aGot.x == doctest::Approx(aWanted.x).epsilon(1e-4));
  CHECK(aGot.y == doctest::Approx(aWanted.y).epsilon(1e-4));
  CHECK(aGot.z == doctest::Approx(aWanted.z).epsilon(1e-4));
}

}  // namespace

TEST_CASE("the draw queue sorts by z, then region, material and texture, stable for ties") {
  cGuiRig rig("gui_queue");
  rig.IndexFolders();
  cGuiSet* pSet = rig.mpGui->CreateSet("queue", nullptr);
  cGui* pGui = rig.mpGui;
  cGuiGfxElement* pA = pGui->CreateGfxFilledRect(cColor(1, 0, 0, 1), eGuiMaterial_Alpha);
  cGuiGfxElement* pB = pGui->CreateGfxFilledRect(cColor(0, 1, 0, 1), eGuiMaterial_Alpha);

  pSet->DrawGfx(pA, cVector3f(0, 0, 5), cVector2f(1, 1), cColor(1, 1), eGuiMaterial_LastEnum);
  pSet->DrawGfx(pA, cVector3f(1, 0, 2), cVector2f(1, 1), cColor(1, 1), eGuiMaterial_LastEnum);
  pSet->DrawGfx(pB, cVector3f(2, 0, 2), cVector2f(1, 1), cColor(1, 1), eGuiMaterial_LastEnum);
  pSet->DrawGfx(pA, cVector3f(3, 0, 2), cVector2f(1, 1), cColor(1, 1), eGuiMaterial_LastEnum);
  pSet->DrawGfx(pA, cVector3f(4, 0, 2), cVector2f(1, 1), cColor(1, 1), eGuiMaterial_Additive);
  std::vector<float> vOrder;
  for (const cGuiRenderObject& object : pSet->GetRenderObjects()) vOrder.push_back(object.mvPos.x);
  REQUIRE(vOrder.size() == 5);
  CHECK(vOrder.back() == 0);  // the highest z last
  // Among z 2 (same region, no texture), the newer material first (the additive one is made
  // after the alpha one, whichever lies at the higher address); equal ones in the order they
  // were queued.
  REQUIRE(pGui->GetMaterial(eGuiMaterial_Additive)->GetSerial() > pGui->GetMaterial(eGuiMaterial_Alpha)->GetSerial());
  CHECK(vOrder == std::vector<float>{4, 1, 2, 3, 0});

  // One flush per batch: the alpha quads share one, the additive and the z 5 quad their own.
  rig.mpGfx->ClearRecords();
  pSet->Render();
  // Consecutive draws with equal texture, material and region share a batch across z.
  CHECK(rig.mpGfx->mlQuadFlushes == 2);
  CHECK(rig.mpGfx->mlVertices == 20);
  CHECK(pSet->GetRenderObjects().empty());
}

TEST_CASE("clip regions: drops, scissors and the unbounded base") {
  cGuiRig rig("gui_clip");
  rig.IndexFolders();
  cGuiSet* pSet = rig.mpGui->CreateSet("clip", nullptr);
  cGuiGfxElement* pRed = rig.mpGui->CreateGfxFilledRect(cColor(1, 0, 0, 1), eGuiMaterial_Diffuse);

  cGuiClipRegion base;
  cGuiClipRegion* pRegion = base.CreateChild(cVector3f(600, 400, 0), cVector2f(100, 100));
  CHECK(pRegion->mRect.x == 600);
  cGuiClipRegion* pInner = pRegion->CreateChild(cVector3f(650, 450, 0), cVector2f(100, 100));
  CHECK(pInner->mRect.w == 50);
  cGuiClipRegion* pOutside = pRegion->CreateChild(cVector3f(0, 0, 0), cVector2f(10, 10));
  CHECK(pOutside->mRect.w == 0);

  // Entirely outside: not queued; partly inside: queued whole; a zero region: nothing.
  pSet->SetCurrentClipRegion(pRegion);
  pSet->DrawGfx(pRed, cVector3f(0, 0, 0), cVector2f(50, 50));
  CHECK(pSet->GetRenderObjects().empty());
  pSet->DrawGfx(pRed, cVector3f(650, 450, 0), cVector2f(100, 100));
  CHECK(pSet->GetRenderObjects().size() == 1);
  pSet->SetCurrentClipRegion(pOutside);
  pSet->DrawGfx(pRed, cVector3f(0, 0, 0), cVector2f(50, 50));
  CHECK(pSet->GetRenderObjects().size() == 1);
  // The base region never drops, even off the screen.
  pSet->SetCurrentClipRegion(&base);
  pSet->DrawGfx(pRed, cVector3f(-500, -500, 0), cVector2f(50, 50));
  CHECK(pSet->GetRenderObjects().size() == 2);

  rig.mpGfx->ClearRecords();
  rig.mpGfx->SetClearColor(cColor(0, 0, 0, 1));
  rig.mpGfx->ClearScreen();
  pSet->Render();
  REQUIRE(rig.mpGfx->mvScissorRects.size() == 1);
  CHECK(rig.mpGfx->mvScissorRects[0].x == 600);
  CHECK(rig.mpGfx->mvScissorRects[0].w == 100);
  CHECK(rig.Pixel(690, 490) == tRGB{255, 0, 0});
  CHECK(rig.Pixel(720, 520) == tRGB{0, 0, 0});
  pSet->SetCurrentClipRegion(nullptr);
  pSet->DrawGfx(pRed, cVector3f(0, 0, 0), cVector2f(50, 50));
  CHECK(pSet->GetRenderObjects().empty());
}

TEST_CASE("text glyph by glyph, the pointer of the focused set, inactive sets") {
  cGuiRig rig("gui_text");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cGuiSkinFont* pFont = rig.DefaultSkin()->GetFont(eGuiSkinFont_Default);
  iFontData* pData = pFont->mpFont;

  // A character the font lacks leaves no gap.
  pSet->DrawFont(
      L"A\x4e00"
      L"B",
      pData, cVector3f(100, 100, 0), cVector2f(12, 12), cColor(1, 1));
  std::vector<float> vX;
  for (const cGuiRenderObject& object : pSet->GetRenderObjects()) vX.push_back(object.mvPos.x);
  REQUIRE(vX.size() == 2);
  pSet->Render();
  pSet->DrawFont(L"AB", pData, cVector3f(100, 100, 0), cVector2f(12, 12), cColor(1, 1));
  std::vector<float> vPlain;
  for (const cGuiRenderObject& object : pSet->GetRenderObjects()) vPlain.push_back(object.mvPos.x);
  CHECK(vX == vPlain);
  pSet->Render();

  // The pointer: only for the focused set, at z 20, where the mouse is.
  rig.Move(321, 123);
  pSet->DrawAll(0.01f);
  REQUIRE(pSet->GetRenderObjects().size() == 1);
  CHECK(pSet->GetRenderObjects().begin()->mvPos == cVector3f(321, 123, 20));
  pSet->Render();
  rig.mpGui->SetFocus(nullptr);
  pSet->DrawAll(0.01f);
  CHECK(pSet->GetRenderObjects().empty());
  rig.mpGui->SetFocus(pSet);
  pSet->SetDrawMouse(false);
  pSet->DrawAll(0.01f);
  CHECK(pSet->GetRenderObjects().empty());

  // An inactive set queues nothing of its widgets, but draws queued by others still render.
  pSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(50, 20), L"B");
  pSet->SetActive(false);
  pSet->DrawAll(0.01f);
  CHECK(pSet->GetRenderObjects().empty());
  pSet->DrawFont(L"A", pData, cVector3f(0, 0, 0), cVector2f(12, 12), cColor(1, 1));
  rig.mpGfx->ClearRecords();
  rig.mpGui->OnPostGUIDraw();
  CHECK(rig.mpGfx->mlQuadFlushes == 1);
}

TEST_CASE("a settings window is drawn where its layout puts it; a pressed button looks different") {
  cGuiRig rig("gui_pixels");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  pSet->SetDrawMouse(false);
  cSettingsWindow window(pSet);
  rig.DrawFrame();

  const tRGB buttonUp = Skin(0.35f, 0.37f, 0.47f);
  CHECK(Near(rig.Pixel(124, 124), buttonUp));
  CHECK(Near(rig.Pixel(120, 135), tRGB{190, 190, 210}));        // the button's left border
  CHECK(Near(rig.Pixel(480, 360), Skin(0.16f, 0.17f, 0.24f)));  // window background
  CHECK(Near(rig.Pixel(480, 90), Skin(0.27f, 0.31f, 0.47f)));   // title bar
  CHECK(Near(rig.Pixel(101, 81), tRGB{160, 170, 205}));         // window corner
  CHECK(rig.Pixel(120, 176)[0] > 120);                          // check box edge
  CHECK(Near(rig.Pixel(125, 175), tRGB{30, 30, 38}));           // unchecked inside
  CHECK(Near(rig.Pixel(440, 240), Skin(0.06f, 0.06f, 0.08f)));  // text box inside
  CHECK(Near(rig.Pixel(245, 325), Skin(0.09f, 0.10f, 0.12f)));  // list box background
  CHECK(Near(rig.Pixel(262, 300), buttonUp));                   // the list's slider bar fills its track: all items fit
  // The selected row's bar is the half-transparent selection over the list.
  const tRGB list = Skin(0.09f, 0.10f, 0.12f);
  const tRGB sel = Skin(0.25f, 0.45f, 0.85f);
  const tRGB blended{(list[0] + sel[0]) / 2, (list[1] + sel[1]) / 2, (list[2] + sel[2]) / 2};
  CHECK(Near(rig.Pixel(240, 251), blended, 4));

  // The slider: track, and the bar where its value puts it.
  const cRect2f bar = window.mpSlider->GetBarRect();
  CHECK(bar.x > 136);
  CHECK(Near(rig.Pixel(static_cast<int>(bar.x + bar.w * 0.5f), static_cast<int>(bar.y + 8)), buttonUp));
  CHECK(Near(rig.Pixel(300, 208), Skin(0.20f, 0.20f, 0.24f)));
  // Text is drawn: the button's label puts light pixels on its background.
  int lLight = 0;
  for (int x = 140; x < 200; ++x) {
    for (int y = 128; y < 145; ++y) lLight += rig.Pixel(x, y)[0] > 200 ? 1 : 0;
  }
  CHECK(lLight > 10);

  // Pressed, the button's frame and background change.
  rig.Move(124, 124);
  rig.Down();
  rig.DrawFrame();
  CHECK(Near(rig.Pixel(124, 124), Skin(0.22f, 0.24f, 0.33f)));
  CHECK(Near(rig.Pixel(120, 135), tRGB{55, 55, 75}));
  rig.Up();
  rig.DrawFrame();
  CHECK(Near(rig.Pixel(124, 124), buttonUp));

  // A checked box shows its mark.
  window.mpCheck->SetChecked(true);
  rig.DrawFrame();
  CHECK(Near(rig.Pixel(127, 177), tRGB{90, 220, 110}));
}

TEST_CASE("a frame clips what lies outside it") {
  cGuiRig rig("gui_frameclip");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  pSet->SetDrawMouse(false);
  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(cVector3f(600, 400, 0), cVector2f(100, 100), false);
  cWidgetImage* pImage =
      pSet->CreateWidgetImage("", cVector3f(50, 50, 1), cVector2f(100, 100), eGuiMaterial_Alpha, false, pFrame);
  pImage->SetImage(rig.mpGui->CreateGfxFilledRect(cColor(1, 0, 0, 1), eGuiMaterial_Diffuse));
  rig.DrawFrame();
  CHECK(rig.Pixel(690, 490) == tRGB{255, 0, 0});
  CHECK(rig.Pixel(705, 490) == tRGB{0, 0, 0});
  CHECK(rig.Pixel(690, 505) == tRGB{0, 0, 0});

  // A clipping widget entirely outside its parent's region draws nothing inside it.
  cWidgetFrame* pNested = pSet->CreateWidgetFrame(cVector3f(200, 0, 0), cVector2f(50, 50), false, pFrame);
  cWidgetImage* pHidden =
      pSet->CreateWidgetImage("", cVector3f(0, 0, 1), cVector2f(50, 50), eGuiMaterial_Alpha, false, pNested);
  pHidden->SetImage(rig.mpGui->CreateGfxFilledRect(cColor(0, 1, 0, 1), eGuiMaterial_Diffuse));
  rig.DrawFrame();
  CHECK(rig.Pixel(820 - 20, 420) == tRGB{0, 0, 0});
  int lGreen = 0;
  for (int x = 600; x < 800; x += 4) {
    for (int y = 390; y < 460; y += 4) lGreen += rig.Pixel(x, y)[1] > 200 ? 1 : 0;
  }
  CHECK(lGreen == 0);
}

TEST_CASE("the settings window matches its reference picture") {
  cGuiRig rig("gui_screenshot");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cSettingsWindow window(pSet);
  rig.Move(300, 330);  // the pointer is part of the picture
  rig.DrawFrame();
  const std::vector<unsigned char> vScreen = rig.Screen();

  // After a deliberate change of the skin or the drawing, run this test once with
  // KES_WRITE_GUI_REFERENCE=1 to write a new reference, and look at it before committing it.
  const std::string sReference = kestest::DataPath("gui/settings_window.png");
  if (std::getenv("KES_WRITE_GUI_REFERENCE") != nullptr) {
    SDL_Surface* pOut = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 24, SDL_PIXELFORMAT_RGB24);
    REQUIRE(pOut != nullptr);
    for (int y = 0; y < 600; ++y) {
      std::copy(vScreen.begin() + y * 800 * 3, vScreen.begin() + (y + 1) * 800 * 3,
                static_cast<unsigned char*>(pOut->pixels) + y * pOut->pitch);
    }
    CHECK(IMG_SavePNG(pOut, sReference.c_str()) == 0);
    SDL_FreeSurface(pOut);
    return;
  }

  SDL_Surface* pLoaded = IMG_Load(sReference.c_str());
  REQUIRE_MESSAGE(pLoaded != nullptr, "reference picture missing: " << sReference);
  SDL_Surface* pRef = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(pLoaded);
  REQUIRE(pRef != nullptr);
  REQUIRE(pRef->w == 800);
  REQUIRE(pRef->h == 600);

  // The rasteriser is deterministic, but a few pixels may differ between driver versions.
  int lDifferent = 0;
  for (int y = 0; y < 600; ++y) {
    const unsigned char* pRow = static_cast<const unsigned char*>(pRef->pixels) + y * pRef->pitch;
    for (int x = 0; x < 800; ++x) {
      bool bDiffers = false;
      for (int c = 0; c < 3; ++c) {
        if (std::abs(static_cast<int>(pRow[x * 3 + c]) - vScreen[(y * 800 + x) * 3 + c]) > 8) bDiffers = true;
      }
      lDifferent += bDiffers ? 1 : 0;
    }
  }
  SDL_FreeSurface(pRef);
  CHECK(lDifferent <= 40);
}

TEST_CASE("a 3D set lies on a plane: virtual y grows downwards, world y upwards") {
  cGuiRig rig("gui_3d");
  rig.IndexFolders();
  cGuiSet* pSet = rig.mpGui->CreateSet("plane", nullptr);
  pSet->SetIs3D(true);
  pSet->Set3DSize(cVector3f(800, 600, 2000));
  pSet->DrawGfx(rig.mpGui->CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha), cVector3f(0, 0, 0),
                cVector2f(10, 10));
  rig.mpGfx->ClearRecords();
  pSet->Render();
  const cVector3f vWorld = cMath::MatrixMul(rig.mpGfx->m_mtxModelView, cVector3f(120, 45, 0));
  CHECK(vWorld.x == doctest::Approx(120));
  CHECK(vWorld.y == doctest::Approx(-45));
  // Culling follows the set while it renders and is on again after.
  CHECK(rig.mpGfx->mvCullStates == std::vector<bool>{false, true});
}

TEST_CASE("a 3D set is seen through the scene's current 3D camera") {
  cGuiRig rig("gui_3d_camera");
  rig.IndexFolders();
  cScene scene(rig.mpGraphics, rig.mpResources, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGui gui;
  gui.Init(rig.mpResources, rig.mpGraphics, nullptr, &scene);
  cGuiSet* pSet = gui.CreateSet("plane", nullptr);
  pSet->SetIs3D(true);
  pSet->Set3DSize(cVector3f(800, 600, 2000));
  pSet->Set3DTransform(cMath::MatrixTranslate(cVector3f(0, 0, -4)));
  cGuiGfxElement* pRect = gui.CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha);
  // Virtual (120, 45) lies at the world point (120, -45, -4).
  auto ViewOf = [&]() {
    pSet->DrawGfx(pRect, cVector3f(0, 0, 0), cVector2f(10, 10));
    pSet->Render();
    return cMath::MatrixMul(rig.mpGfx->m_mtxModelView, cVector3f(120, 45, 0));
  };

  // No camera yet, then a 2D one: the plane stays in view space.
  CheckView(ViewOf(), cVector3f(120, -45, -4));
  scene.SetCamera(scene.CreateCamera2D(800, 600));
  CheckView(ViewOf(), cVector3f(120, -45, -4));

  cCamera3D* pCamera = scene.CreateCamera3D(eCameraMoveMode_Fly);
  pCamera->SetPosition(cVector3f(100, -40, 6));
  scene.SetCamera(pCamera);
  CheckView(ViewOf(), cVector3f(20, -5, -10));
  // Turned half round about y, the camera sees the plane behind it.
  pCamera->SetYaw(3.14159265f);
  CheckView(ViewOf(), cVector3f(-20, -5, 10));
}
