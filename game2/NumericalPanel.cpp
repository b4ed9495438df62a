/*
 * Runs a twelve-key keypad from opening to verdict. Opening it saves the crosshair and empties the
 * entered keys; a click is then tested against each key's rectangle, and the key under the pointer
 * passes its value to AddDigit. The fourth value triggers the comparison with the code and the
 * script callback, after which Close puts the crosshair back. Update and OnDraw share one fade
 * value, so the keypad stays visible briefly after closing. The name, callback and code are read
 * only at the fourth key, so they must be set by then.
 */
#include "NumericalPanel.h"

#include <algorithm>

#include "Init.h"
#include "OverlayTargets.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "input/Input.h"
#include "math/Math.h"

namespace {
// Fade rates per second.
constexpr float kFadeInRate = 2.3f;
// A full fade in takes 1 / 2.3, about 0.43 seconds, and a full fade out 1 / 2.5 = 0.4 seconds.
constexpr float kFadeOutRate = 2.5f;

// Serves as both the drawn size and the clickable rectangle, so the two agree.
const kes::cVector2f kButtonSize(62, 30);
constexpr int kCodeLength = 4;
}  // namespace

cNumericalButton::cNumericalButton(cInit* apInit, cNumericalPanel* apPanel, const kes::cVector2f& avPos,
                                   const kes::cVector2f& avSize, int alNum)
    : mpInit(apInit),
      mpDrawer(apInit->mpGame ? apInit->mpGame->GetGraphics()->GetDrawer() : nullptr),
      mpPanel(apPanel),
      mvPos(avPos.x, avPos.y, 40),
      mRect(avPos.x, avPos.y, avSize.x, avSize.y),
      mlNum(alNum) {
  mpGfxUp = CreateOverlayImage(apInit, "numpanel_button_up");
  mpGfxDown = CreateOverlayImage(apInit, "numpanel_button_down");
}

void cNumericalButton::OnMouseDown() {
  mpPanel->AddDigit(mlNum);
  mpPanel->GetTargets()->PlayGuiSound("gui_numpanel_button");
}

bool cNumericalButton::IsShownDown() const { return mbOver && mpPanel->IsMouseDown(); }

void cNumericalButton::OnDraw() {
  const bool bDown = IsShownDown();
  const float fAlpha = mpPanel->GetAlpha();
  mpDrawer->DrawGfxObject(bDown ? mpGfxDown : mpGfxUp, mvPos, kButtonSize, kes::cColor(1, fAlpha));

  kes::tWString sLabel = mlNum == -2 ? L"#" : mlNum == -1 ? L"*" : std::to_wstring(mlNum);
  // The key is 62 wide, so x + 31 centres the label; a pressed key shifts it one unit right and
  // down. Depth 41 puts it just above the key's 40.
  const kes::cVector3f vText =
      bDown ? kes::cVector3f(mvPos.x + 32, mvPos.y + 2, 41) : kes::cVector3f(mvPos.x + 31, mvPos.y + 1, 41);
  if (mpInit->mpDefaultFont) {
    mpInit->mpDefaultFont->Draw(vText, kes::cVector2f(17, 17), kes::cColor(0, fAlpha * 0.9f), kes::eFontAlign_Center,
                                L"%ls", sLabel.c_str());
  }
}

//-----------------------------------------------------------------------------------------

cNumericalPanel::cNumericalPanel(cInit* apInit)
    : iUpdateable("NumericalPanel"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame ? apInit->mpGame->GetGraphics()->GetDrawer() : nullptr),
      mpTargets(new cOverlayTargets(apInit)) {
  // Without an engine (a root made for input tests) the keypad works but draws nothing.
  mpGfxBackground = CreateOverlayImage(apInit, "notebook_background.bmp");
  mpGfxPanel = CreateOverlayImage(apInit, "numpanel_panel.bmp");

  // Three columns from x 307 every 78 units, four rows from y 205 every 46: 1 to 9, "*", 0, "#".
  const int vNums[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 0, -2};
  // For example i = 10 gives column 1, row 3, so the 0 key sits at x 385, y 343.
  for (int i = 0; i < 12; ++i) {
    const kes::cVector2f vPos(307.0f + 78.0f * static_cast<float>(i % 3), 205.0f + 46.0f * static_cast<float>(i / 3));
    mlstButtons.push_back(new cNumericalButton(apInit, this, vPos, kButtonSize, vNums[i]));
  }
  Reset();
}

cNumericalPanel::~cNumericalPanel() {
  for (cNumericalButton* pButton : mlstButtons) delete pButton;
}

void cNumericalPanel::SetTargets(cOverlayTargets* apTargets) { mpTargets.reset(apTargets); }

void cNumericalPanel::Reset() {
  mbMouseIsDown = false;
  mbActive = false;
  mfAlpha = 0;
}

void cNumericalPanel::SetUp(const kes::tString& asName, const kes::tString& asCallback) {
  msPanelName = asName;
  msCallback = asCallback;
}

void cNumericalPanel::SetActive(bool abX) {
  // Opening twice would save the keypad's own pointer as the crosshair to restore, and lose the
  // keys entered so far.
  if (mbActive == abX) return;
  if (!abX) {
    Close();
    return;
  }
  mbActive = true;
  // The click that opened the keypad must not press a key.
  if (kes::cInput* pInput = mpInit->mpGame ? mpInit->mpGame->GetInput() : nullptr) {
    pInput->BecameTriggerd("RightClick");
    pInput->BecameTriggerd("LeftClick");
  }
  // Must be read before the pointer kind is set below, or Close would restore the pointer instead
  // of the earlier crosshair.
  mLastCrossHairState = mpTargets->GetCrossHairState();
  mpTargets->SetCrossHairPos(mvMousePos);
  mpTargets->SetCrossHairState(kCrossHairPointer);
  mvDigits.clear();
}

// Leaves the fade value alone so that Update can fade the keypad out, and returns the crosshair to
// the middle of the 800 by 600 screen. The keypad's own pointer position is kept for the next
// opening.
void cNumericalPanel::Close() {
  mbActive = false;
  mpTargets->SetCrossHairState(mLastCrossHairState);
  mpTargets->SetCrossHairPos(kes::cVector2f(400, 300));
}

void cNumericalPanel::OnExit() {
  if (mbActive) Close();
}

void cNumericalPanel::SetMousePos(const kes::cVector2f& avPos) {
  mvMousePos = avPos;
  mpTargets->SetCrossHairPos(mvMousePos);
}

void cNumericalPanel::AddMousePos(const kes::cVector2f& avDelta) {
  MoveOverlayPointer(mvMousePos, avDelta, mpTargets.get());
}

void cNumericalPanel::OnMouseDown(kes::eMButton) {
  // Keys are 78 by 46 apart but only 62 by 30 in size, so one click can hit no more than one of
  // them.
  for (cNumericalButton* pButton : mlstButtons) {
    if (kes::cMath::PointBoxCollision(mvMousePos, pButton->GetRect())) pButton->OnMouseDown();
  }
  mbMouseIsDown = true;
}

void cNumericalPanel::OnMouseUp(kes::eMButton) { mbMouseIsDown = false; }

void cNumericalPanel::AddDigit(int alNum) {
  mvDigits.push_back(alNum);
  // Only a count of exactly four goes on; a fifth value would not run the callback again. The list
  // is emptied at the next opening.
  if (static_cast<int>(mvDigits.size()) != kCodeLength) return;

  // Comparing the lengths first keeps the loop from reading past a shorter code.
  bool bCorrect = static_cast<int>(mvCode.size()) == kCodeLength;
  for (int i = 0; bCorrect && i < kCodeLength; ++i) bCorrect = mvDigits[i] == mvCode[i];
  // The callback runs first: one that opens the keypad again finds it still open.
  mpTargets->RunScriptCommand(msCallback + "(\"" + msPanelName + "\", " + (bCorrect ? "true" : "false") + ")");
  // The callback may have closed the keypad itself, and a second Close would overwrite any
  // crosshair it set since.
  if (mbActive) Close();
}

void cNumericalPanel::Update(float afTimeStep) {
  if (!mbActive) {
    mfAlpha = std::max(0.0f, mfAlpha - kFadeOutRate * afTimeStep);
    return;
  }
  mpTargets->SetCrossHairState(kCrossHairPointer);
  mfAlpha = std::min(1.0f, mfAlpha + kFadeInRate * afTimeStep);
  for (cNumericalButton* pButton : mlstButtons) {
    pButton->OnMouseOver(kes::cMath::PointBoxCollision(mvMousePos, pButton->GetRect()));
  }
}

void cNumericalPanel::OnDraw() {
  // Update clamps the fade to exactly 0, so the equality test is reliable. The drawer test also
  // covers the keys, which take theirs from the same engine.
  if (mfAlpha == 0 || mpDrawer == nullptr) return;
  mpDrawer->DrawGfxObject(mpGfxBackground, kes::cVector3f(0, 0, 0), kes::cVector2f(800, 600), kes::cColor(1, mfAlpha));
  mpDrawer->DrawGfxObject(mpGfxPanel, kes::cVector3f(280, 170, 10), kes::cVector2f(270, 300), kes::cColor(1, mfAlpha));
  for (cNumericalButton* pButton : mlstButtons) pButton->OnDraw();
}
