/*
 * Shows a short run of full-screen pictures with translated texts, then quits the program.
 * SetActive(true) loads the pictures; from then on Update moves a single brightness value, which
 * both draw methods read. A press only flips the sign of the fade speed. When the fade-out has
 * gone below zero, Update steps to the next picture or, after the last, calls SetActive(false),
 * which releases the pictures and exits the game.
 */
#include "DemoEndText.h"

#include "GraphicsHelper.h"
#include "Init.h"
#include "ScreenCommon.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"

namespace {

const int kNumImages = 3;
/// One fade takes 1 2/3 seconds.
const float kFadeSpeed = 0.6f;

/// Where each picture's text goes; its shadow sits one unit right, down and deeper.
struct cDemoText {
  const char* msEntry;
  kes::cVector3f mvPos;
  float mfWidth;
  float mfRowHeight;
  float mfSize;
  kes::eFontAlign mAlign;
};
const cDemoText kTexts[kNumImages] = {
    {"Text00", kes::cVector3f(20, 300, 10), 660, 15, 17, kes::eFontAlign_Left},
    {"Text01", kes::cVector3f(400, 150, 10), 660, 18, 20, kes::eFontAlign_Center},
    {"Text02", kes::cVector3f(400, 200, 10), 680, 19, 21, kes::eFontAlign_Center},
};

}  // namespace

cDemoEndText::cDemoEndText(cInit* apInit)
    : iUpdateable("PreMenu"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mpFont(apInit->mpGame->GetResources()->GetFontManager()->CreateFontData("verdana.fnt", 16, 32, 255)) {
  Reset();
}

cDemoEndText::~cDemoEndText() = default;

// Clears the flag directly: going through SetActive(false) on an open screen would quit the
// program.
void cDemoEndText::Reset() {
  mbActive = false;
  mfBrightness = 0;
  mfFadeSpeed = kFadeSpeed;
  mlCurrentImage = 0;
}

void cDemoEndText::SetActive(bool abX) {
  if (mbActive == abX) return;
  mbActive = abX;
  if (abX) {
    screens::TakeOverScreen(mpInit, "DemoEndText", eButtonHandlerState_DemoEndText, true);
    for (int i = 0; i < kNumImages; ++i) {
      kes::iTexture* pTex = screens::LoadPicture(mpInit, "demo_end0" + kes::cString::ToString(i) + ".jpg");
      if (pTex != nullptr) mvImages.push_back(pTex);
    }
    // Update raises the brightness even while the screen is closed, so it is zeroed here to let
    // the first picture start from black.
    mfBrightness = 0;
    return;
  }
  for (kes::iTexture*& pTex : mvImages) screens::ReleasePicture(mpInit, pTex);
  mvImages.clear();
  mpInit->mpGame->Exit();
}

void cDemoEndText::Update(float afTimeStep) {
  mfBrightness += mfFadeSpeed * afTimeStep;
  if (mfFadeSpeed > 0) {
    // Fully shown until a press.
    if (mfBrightness > 1) mfBrightness = 1;
    return;
  }
  if (mfBrightness >= 0) return;
  mfBrightness = 0;
  // Positive again, so the next picture fades in. With three pictures loaded, indexes 0 and 1 move
  // on, and index 2 (size - 1) ends the screen.
  mfFadeSpeed = -mfFadeSpeed;
  // Signed: with no picture at all the first fade-out still ends the screen.
  if (mlCurrentImage >= static_cast<int>(mvImages.size()) - 1)
    SetActive(false);
  else
    ++mlCurrentImage;
}

void cDemoEndText::OnButtonDown() {
  // The exact comparison works because Update clamps the brightness to 1 at the end of the
  // fade-in. The sign test keeps a second press from turning a fade-out back into a fade-in.
  if (mfFadeSpeed > 0 && mfBrightness == 1) mfFadeSpeed = -mfFadeSpeed;
}

void cDemoEndText::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  OnButtonDown();
}

// The brightness scales the picture's colour while its alpha stays 1, so it darkens to black and
// does not turn transparent.
void cDemoEndText::OnPostSceneDraw() {
  if (!mbActive || mvImages.empty()) return;
  mpInit->mpGraphicsHelper->ClearScreen(kes::cColor(0, 0, 0, 0));
  if (mlCurrentImage < static_cast<int>(mvImages.size()))
    screens::DrawFullScreen(mpInit, mvImages[mlCurrentImage], kes::cColor(mfBrightness, 1));
}

void cDemoEndText::OnDraw() {
  if (mpFont == nullptr || mlCurrentImage < 0 || mlCurrentImage >= kNumImages) return;
  const cDemoText& text = kTexts[mlCurrentImage];
  const kes::tWString& sText = mpInit->mpGame->GetResources()->Translate("DemoEnd", text.msEntry);
  const kes::cVector2f vSize(text.mfSize, text.mfSize);
  mpFont->DrawWordWrap(text.mvPos, text.mfWidth, text.mfRowHeight, vSize, kes::cColor(1, 1, 1, mfBrightness),
                       text.mAlign, sText);
  mpFont->DrawWordWrap(text.mvPos + kes::cVector3f(1, 1, -1), text.mfWidth, text.mfRowHeight, vSize,
                       kes::cColor(0, 0, 0, mfBrightness), text.mAlign, sText);
}
