#include "GameGuiHandler.h"

#include "GameGui.h"
#include "Init.h"
#include "OverlayTargets.h"
#include "game/Game.h"
#include "gui/Gui.h"
#include "gui/GuiSet.h"
#include "scene/Scene.h"

namespace {
// Scan lines: strips 5 units high over the whole screen, faint white.
constexpr float kScanLineHeight = 5;
const kes::cColor kScanLineColor(1, 1, 1, 0.22f);
}  // namespace

cGameGuiHandler::cGameGuiHandler(cInit* apInit)
    : iUpdateable("GameGuiHandler"),
      mpInit(apInit),
      mpGui(apInit->mpGame ? apInit->mpGame->GetGui() : nullptr),
      mpTargets(new cOverlayTargets(apInit)) {
  // Without an engine (a root made for input tests) no GUI can open.
  if (mpGui == nullptr) return;
  mpScanLineSet = mpGui->CreateSet("ScanLines", nullptr);
  if (mpScanLineSet) {
    mpScanLineSet->SetActive(false);
    mpScanLineSet->SetDrawPriority(1);
  }
  mpScanLineGfx = mpGui->CreateGfxImage("gui_scanline.tga", kes::eGuiMaterial_Alpha, kes::cColor(1, 1), true);
}

cGameGuiHandler::~cGameGuiHandler() {
  // Only an open GUI is touched: the scan-line set belongs to the GUI module, which may be gone.
  if (mpScreenGui) CloseNow();
}

void cGameGuiHandler::SetTargets(cOverlayTargets* apTargets) { mpTargets.reset(apTargets); }

void cGameGuiHandler::OpenScreenGui(const kes::tString& asFile) {
  // Only one GUI can be open: an earlier one goes without its "OnExit()", so that its set and
  // script are not left behind.
  if (mpScreenGui) CloseNow();
  if (mpGui == nullptr) return;

  mpScreenGui = new cGameGui(mpInit, "ScreenGui");
  mpScreenGui->SetTargets(mpTargets.get());
  if (!mpScreenGui->LoadFromFile(asFile)) {
    delete mpScreenGui;
    mpScreenGui = nullptr;
    return;
  }
  mpGui->SetFocus(mpScreenGui->GetSet());
  mpTargets->SetCrossHairState(kCrossHairNone);
  mpTargets->ResetSubTitles();
  mpScreenGui->Start();
  // Its "OnStart()" may have closed it again at once.
  if (mpScreenGui && mpScreenGui->IsFullScreen()) {
    mpInit->mpGame->GetScene()->SetDrawScene(false);
    mpInit->mpGame->GetScene()->SetUpdateMap(false);
  }
  if (mpScanLineSet) mpScanLineSet->SetActive(true);
}

void cGameGuiHandler::CloseNow() {
  cGameGui* pGui = mpScreenGui;
  pGui->Exit();
  if (pGui->IsFullScreen()) {
    mpInit->mpGame->GetScene()->SetDrawScene(true);
    mpInit->mpGame->GetScene()->SetUpdateMap(true);
  }
  mpScreenGui = nullptr;
  delete pGui;
  mpGui->SetFocus(nullptr);
}

void cGameGuiHandler::CloseScreenGui(bool abLater) {
  if (mpScreenGui) {
    if (abLater) {
      mpScreenGui->mbCloseAfterUpdate = true;
    } else {
      CloseNow();
    }
  }
  if (mpScanLineSet) mpScanLineSet->SetActive(false);
}

void cGameGuiHandler::Update(float afTimeStep) {
  if (mpScreenGui == nullptr) return;
  if (mpScreenGui->mbCloseAfterUpdate) {
    CloseScreenGui(false);
    return;
  }
  mpTargets->SetCrossHairState(kCrossHairNone);
  mpScreenGui->Update(afTimeStep);
}

void cGameGuiHandler::OnDraw() {
  if (mpScreenGui == nullptr || !mpScreenGui->IsFullScreen() || mpScanLineSet == nullptr) return;
  // Strips over 800 units of height: the screen is 600 high, the rest falls off it.
  for (float y = 0; y < 800; y += kScanLineHeight) {
    mpScanLineSet->DrawGfx(mpScanLineGfx, kes::cVector3f(0, y, 0), kes::cVector2f(800, kScanLineHeight), kScanLineColor,
                           kes::eGuiMaterial_LastEnum);
  }
}

void cGameGuiHandler::Reset() { CloseScreenGui(false); }
