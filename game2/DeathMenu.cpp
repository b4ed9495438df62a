// The death menu and its buttons.
#include "DeathMenu.h"

#include <algorithm>

#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "math/Math.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"

#include "Init.h"
#include "MainMenu.h"
#include "MainMenuWidgets.h"
#include "MenuSaves.h"
#include "Player.h"

namespace {

// Ink on the light page: each stands out from the page at better than 4.5 to 1, the highlight
// included, and the highlight is told from the plain label by its hue.
const kes::cColor kHeadingInk(0.45f, 0.06f, 0.05f);
const kes::cColor kLabelInk(0.22f, 0.15f, 0.11f);
const kes::cColor kHighlightInk(0.5f, 0.02f, 0.02f);

kes::tWString DeathText(cInit* apInit, const char* asKey) {
  return apInit->mpGame ? apInit->mpGame->GetResources()->Translate("DeathMenu", asKey) : kes::tWString();
}

// The menu has no pointer of its own: the player draws its crosshair in the pointer state where
// the menu's pointer is. Without a player there is no crosshair to move.
int PlayerCrossHairState(cInit* apInit) {
  return apInit->mpPlayer ? apInit->mpPlayer->GetCrossHairState() : eCrossHairState_None;
}
void SetPlayerCrossHair(cInit* apInit, int alState, const kes::cVector2f& avPos) {
  if (apInit->mpPlayer == nullptr) return;
  apInit->mpPlayer->SetCrossHairPos(avPos);
  apInit->mpPlayer->SetCrossHairState(static_cast<eCrossHairState>(alState));
}

}  // namespace

//---------------------------------------------------------------------------------------

cDeathMenuButton::cDeathMenuButton(cInit* apInit, kes::cVector2f avPos, const kes::tWString& asText)
    : mpInit(apInit),
      mpDrawer(apInit->mpGame ? apInit->mpGame->GetGraphics()->GetDrawer() : nullptr),
      mvPosition(avPos.x, avPos.y, 40),
      mpFont(MenuFont(apInit, "verdana.fnt", 16)),
      msText(asText) {
  const float fW = MenuTextLength(mpFont, mvFontSize, msText);
  mRect = kes::cRect2f(avPos.x - fW / 2, avPos.y + 3, fW, mvFontSize.y + 3);
}

cDeathMenuButton::~cDeathMenuButton() {
  if (mpFont != nullptr) mpInit->mpGame->GetResources()->GetFontManager()->Destroy(mpFont);
}

void cDeathMenuButton::OnUpdate(float afTimeStep) {
  if (mbOver)
    mfAlpha = std::min(1.0f, mfAlpha + 0.8f * afTimeStep);
  else
    mfAlpha = std::max(0.0f, mfAlpha - 1.6f * afTimeStep);
}

void cDeathMenuButton::OnDraw() {
  const float fMenuAlpha = mpInit->mpDeathMenu->GetAlpha();
  DrawMenuText(mpFont, mvPosition, mvFontSize, kes::cColor(kLabelInk.r, kLabelInk.g, kLabelInk.b, fMenuAlpha),
               kes::eFontAlign_Center, msText);
  DrawMenuText(mpFont, kes::cVector3f(mvPosition.x, mvPosition.y, 41), mvFontSize,
               kes::cColor(kHighlightInk.r, kHighlightInk.g, kHighlightInk.b, fMenuAlpha * mfAlpha),
               kes::eFontAlign_Center, msText);
}

void cDeathMenuButton_Continue::OnMouseDown() {
  const kes::tWString sPath = MenuContinuePath(mpInit);
  // The button is offered only with a save; one removed since leaves nothing to load.
  if (!sPath.empty()) MenuLoadSave(mpInit, sPath);
}

void cDeathMenuButton_BackToMain::OnMouseDown() {
  mpInit->ResetGame(true);
  mpInit->mpMainMenu->SetActive(true);
}

//---------------------------------------------------------------------------------------

cDeathMenu::cDeathMenu(cInit* apInit) : iUpdateable("NumericalPanel"), mpInit(apInit) {
  if (apInit->mpGame != nullptr) {
    mpDrawer = apInit->mpGame->GetGraphics()->GetDrawer();
    mpBackground = mpDrawer->CreateGfxObject("notebook_background.bmp", "diffalpha2d");
    mpFont = MenuFont(apInit, "verdana.fnt", 16);
  }
  Reset();
}

cDeathMenu::~cDeathMenu() {
  DeleteButtons();
  if (mpDrawer != nullptr) mpDrawer->DestroyGfxObject(mpBackground);
}

void cDeathMenu::DeleteButtons() {
  for (cDeathMenuButton* pButton : mlstButtons) delete pButton;
  mlstButtons.clear();
}

void cDeathMenu::Reset() {
  mbActive = false;
  mfAlpha = 0;
  mbMouseIsDown = false;
}

void cDeathMenu::SetActive(bool abX) {
  if (mbActive == abX) return;
  mbActive = abX;
  if (abX) {
    mPrevCrossHairState = PlayerCrossHairState(mpInit);
    // Below the buttons: a pointer left on "Continue" by the last click would light it at once
    // in a menu the player has not touched yet.
    mvMousePos = kes::cVector2f(400, 450);
    SetPlayerCrossHair(mpInit, eCrossHairState_Pointer, mvMousePos);
    DeleteButtons();
    if (MenuHasSave(mpInit))
      mlstButtons.push_back(
          new cDeathMenuButton_Continue(mpInit, kes::cVector2f(400, 290), DeathText(mpInit, "Continue")));
    mlstButtons.push_back(
        new cDeathMenuButton_BackToMain(mpInit, kes::cVector2f(400, 350), DeathText(mpInit, "BackToMainMenu")));
    // The new buttons know at once whether the pointer is on them: a highlight follows the
    // pointer from the first step.
    UpdateHover();
  } else {
    SetPlayerCrossHair(mpInit, mPrevCrossHairState, kes::cVector2f(400, 300));
  }
}

void cDeathMenu::OnExit() {
  if (mbActive) SetActive(false);
}

void cDeathMenu::Update(float afTimeStep) {
  if (!mbActive) {
    mfAlpha = std::max(0.0f, mfAlpha - 2.5f * afTimeStep);
    return;
  }
  SetPlayerCrossHair(mpInit, eCrossHairState_Pointer, mvMousePos);
  mfAlpha = std::min(1.0f, mfAlpha + 2.3f * afTimeStep);
  UpdateHover();
  for (cDeathMenuButton* pButton : mlstButtons) pButton->OnUpdate(afTimeStep);
}

void cDeathMenu::UpdateHover() {
  for (cDeathMenuButton* pButton : mlstButtons)
    pButton->OnMouseOver(kes::cMath::PointBoxCollision(mvMousePos, pButton->GetRect()));
}

void cDeathMenu::OnDraw() {
  if (mfAlpha == 0 || mpDrawer == nullptr) return;
  // Just above the player's screen effects (noise, fear, damage), which lie at depth 0 and
  // would otherwise share the background's depth.
  mpDrawer->DrawGfxObject(mpBackground, kes::cVector3f(0, 0, 1), kes::cVector2f(800, 600), kes::cColor(1, mfAlpha));
  if (mpFont != nullptr)
    mpFont->DrawWordWrap(kes::cVector3f(400, 210, 40), 500, 25, kes::cVector2f(24, 24), kHeadingInk,
                         kes::eFontAlign_Center, DeathText(mpInit, "YouAreDead"));
  for (cDeathMenuButton* pButton : mlstButtons) pButton->OnDraw();
}

void cDeathMenu::AddMousePos(const kes::cVector2f& avDelta) {
  mvMousePos += avDelta;
  mvMousePos.x = std::min(800.0f, std::max(0.0f, mvMousePos.x));
  mvMousePos.y = std::min(600.0f, std::max(0.0f, mvMousePos.y));
  SetPlayerCrossHair(mpInit, eCrossHairState_Pointer, mvMousePos);
}

void cDeathMenu::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  // A press may reset the game, which closes this menu but leaves its buttons until the next
  // opening, so the walk stays valid.
  for (cDeathMenuButton* pButton : mlstButtons)
    if (kes::cMath::PointBoxCollision(mvMousePos, pButton->GetRect())) pButton->OnMouseDown();
  mbMouseIsDown = true;
}

void cDeathMenu::OnMouseUp(kes::eMButton aButton) {
  (void)aButton;
  for (cDeathMenuButton* pButton : mlstButtons)
    if (kes::cMath::PointBoxCollision(mvMousePos, pButton->GetRect())) pButton->OnMouseUp();
  mbMouseIsDown = false;
}
