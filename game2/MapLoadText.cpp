/*
 * Draws the text screen in two ways from the same rows and picture. Opening through SetActive
 * prepares both and pushes a complete frame out by hand, with the loading label. Afterwards the
 * update callbacks take over: OnPostSceneDraw covers the scene with the picture, OnDraw queues the
 * text, and Update moves the pulse that colours and spreads the continue label. The picture file
 * and the text keys must be set before opening, as they are read only then.
 */
#include "MapLoadText.h"

#include <cmath>

#include "GraphicsHelper.h"
#include "Init.h"
#include "ScreenCommon.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/RenderList.h"
#include "graphics/Renderer3D.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"

namespace {

// The rows: at most 750 units wide, 17 apart, centred as a block around y 250.
const float kTextWidth = 750;
const float kRowHeight = 17;
const kes::cVector2f kTextSize(15, 15);
const float kBlockCentre = 250;

const kes::cVector3f kLabelPos(400, 550, 25);
const kes::cVector2f kLabelSize(17, 17);
/// How far each shadow of the continue label moves out at the top of the pulse.
const float kShadowSpread = 10;

// Scales a pulse of 0 to 1 to a quarter turn, over which the sine rises from 0 to 1.
const float kHalfPi = 1.5707963f;

}  // namespace

cMapLoadText::cMapLoadText(cInit* apInit)
    : iUpdateable("MapLoadText"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mpTextFont(apInit->mpGame->GetResources()->GetFontManager()->CreateFontData("font_computer.fnt", 16, 32, 255)),
      mpBackground(nullptr) {
  // The pulse, its speed and the active flag get their first values here, not in the initialiser
  // list.
  Reset();
}

cMapLoadText::~cMapLoadText() = default;

void cMapLoadText::Reset() {
  mpBackground = nullptr;
  mfPulse = 0;
  mfPulseSpeed = 1;
  mbActive = false;
}

void cMapLoadText::SetActive(bool abX) {
  // Without this check a repeated close, such as OnExit on a screen already closed, would release
  // the picture and return to the game again.
  if (mbActive == abX) return;
  mbActive = abX;
  if (!abX) {
    screens::ReleasePicture(mpInit, mpBackground);
    screens::ReturnToGame(mpInit);
    return;
  }

  // Rows of an earlier opening must not remain, even when there is no font to wrap new ones.
  mvTextRows.clear();
  if (mpTextFont != nullptr) {
    mpTextFont->GetWordWrapRows(kTextWidth, kRowHeight, kTextSize,
                                mpInit->mpGame->GetResources()->Translate(msLoadTextCat, msLoadTextEntry), &mvTextRows);
  }
  screens::TakeOverScreen(mpInit, "MapLoadText", eButtonHandlerState_MapLoadText, true);
  mpBackground = screens::LoadPicture(mpInit, msLoadScreenFile);

  // The map loads right after this, without drawing a frame of its own.
  mpInit->mpGraphicsHelper->ClearScreen(kes::cColor(0, 0, 0, 0));
  DrawBackground();
  DrawText(true);
  // The text has only been queued so far, so it must be flushed before the buffers are swapped or
  // the frame would lack it.
  mpDrawer->DrawAll();
  mpInit->mpGraphicsHelper->SwapBuffers();
  mpInit->mpGame->GetGraphics()->GetRenderer3D()->GetRenderList()->Clear();
}

void cMapLoadText::OnExit() { SetActive(false); }

void cMapLoadText::Update(float afTimeStep) {
  mfPulse += mfPulseSpeed * afTimeStep;
  // Only the limit in the direction of travel is tested, so a pulse resting exactly on 0 or 1
  // after a turn does not turn again. Overshoot is dropped: 0.9 plus a step of 0.3 becomes 1, and
  // the pulse then falls.
  if (mfPulseSpeed < 0) {
    if (mfPulse <= 0) {
      mfPulse = 0;
      mfPulseSpeed = -mfPulseSpeed;
    }
  } else if (mfPulse >= 1) {
    mfPulse = 1;
    mfPulseSpeed = -mfPulseSpeed;
  }
}

void cMapLoadText::OnPostSceneDraw() {
  mpInit->mpGraphicsHelper->ClearScreen(kes::cColor(0, 0, 0, 0));
  DrawBackground();
}

void cMapLoadText::DrawBackground() { screens::DrawFullScreen(mpInit, mpBackground, kes::cColor(1, 1)); }

void cMapLoadText::OnDraw() { DrawText(false); }

void cMapLoadText::DrawText(bool abLoading) {
  if (mpTextFont == nullptr) return;
  const float n = static_cast<float>(mvTextRows.size());
  for (size_t i = 0; i < mvTextRows.size(); ++i) {
    // Half the block's height is taken off the centre: three rows start at 250 - 8.5 * 3 = 224.5
    // and follow at 241.5 and 258.5.
    const kes::cVector3f vPos(25, kBlockCentre - kRowHeight / 2 * n + kRowHeight * static_cast<float>(i), 15);
    // The row goes in as an argument, not as the format, so a percent sign in a translation is
    // printed as it is.
    mpTextFont->Draw(vPos, kTextSize, kes::cColor(1, 1), kes::eFontAlign_Left, L"%ls", mvTextRows[i].c_str());
  }

  kes::cResources* pResources = mpInit->mpGame->GetResources();
  if (abLoading) {
    mpTextFont->Draw(kLabelPos, kLabelSize, kes::cColor(0.75f, 1), kes::eFontAlign_Center, L"%ls",
                     pResources->Translate("LoadTexts", "Loading").c_str());
    return;
  }

  // The label pulses between green and pale green while its two shadows part and close again.
  const float p = mfPulse;
  // The sine makes the shadows move fast near the label and slow down at full spread. At a pulse
  // of 0.5 it is about 0.71, which puts them near x 408 and 392; at 0 they sit at 401 and 399.
  const float w = std::sin(p * kHalfPi);
  const wchar_t* sLabel = pResources->Translate("LoadTexts", "ClickToContinue").c_str();
  mpTextFont->Draw(kLabelPos, kLabelSize, kes::cColor(0.75f * p, 1, 0.75f * p, 1), kes::eFontAlign_Center, L"%ls",
                   sLabel);
  const kes::cColor shadow(0.1f, 0.1f, 0.1f, 0.7f);
  mpTextFont->Draw(kes::cVector3f(401 + kShadowSpread * w, 551, 23), kLabelSize, shadow, kes::eFontAlign_Center,
                   L"%ls", sLabel);
  mpTextFont->Draw(kes::cVector3f(399 - kShadowSpread * w, 549, 23), kLabelSize, shadow, kes::eFontAlign_Center,
                   L"%ls", sLabel);
}
