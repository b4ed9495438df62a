/*
 * Plays one of two endings as a series of typed mails, with mlStage as the position in it. Stages
 * 0, 1 and 2 form the first ending, which returns to the game; stages 3, 4 and 5 form the second,
 * which leads to the credits. Update moves from stage to stage by mfStageTime, which goes back to
 * 0 at each change. Button presses only alter the timer, the opacity or the typing, so the stage
 * itself changes in the next Update. OnDraw shows the mail and, in stage 5, a blinking label.
 */
#include "Ending.h"

#include "Credits.h"
#include "FadeHandler.h"
#include "GraphicsHelper.h"
#include "Init.h"
#include "ScreenCommon.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/Sound.h"

namespace {

// The mails: rows of at most 750 units, 17 apart, from y 90.
const float kTextWidth = 750;
const float kRowHeight = 17;
const kes::cVector2f kTextSize(15, 15);
const kes::cVector3f kTextStart(25, 90, 10);

/// Seconds a mail stays after it is typed.
const float kReadTime = 3;
/// The first ending's last mail fades out at this alpha per second.
const float kFadeOutSpeed = 0.5f;
/// The second ending starts the credits this long after the last mail is typed.
const float kCreditsTime = 9;
/// The fade-in from black when the first ending returns to play, in seconds.
const float kReturnFadeIn = 5;

}  // namespace

cEnding::cEnding(cInit* apInit)
    : iUpdateable("Credits"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mpTextFont(apInit->mpGame->GetResources()->GetFontManager()->CreateFontData("font_computer.fnt", 16, 32, 255)) {
  Reset();
}

cEnding::~cEnding() = default;

void cEnding::Reset() {
  mlStage = 0;
  mbShowText = false;
  mText.Restart();
  mfStageTime = 0;
  mfTextAlpha = 1;
  mfBlinkMax = 1;
  mfBlinkMin = 0;
  mfBlink = 0;
  mfBlinkUpSpeed = 1;
  mfBlinkDownSpeed = -1;
  mfBlinkSpeed = 1;
  // The flag is cleared directly and not through SetActive, which would return to the game or
  // start the credits.
  mbActive = false;
}

// alStart has two meanings: when switching on it is the first stage, when switching off 1 returns
// to the game and any other value starts the credits. A call that doesn't change the active state
// does nothing, whatever alStart is.
void cEnding::SetActive(bool abActive, int alStart) {
  if (mbActive == abActive) return;
  mbActive = abActive;
  if (abActive) {
    screens::TakeOverScreen(mpInit, "Ending", eButtonHandlerState_Credits, true);
    mlStage = alStart;
    if (alStart != 0) {
      SetCurrentText("Mail03");
      kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
      if (pWorld != nullptr) pWorld->DestroyAllSoundEntities();
    } else {
      SetCurrentText("Mail01");
    }
    mbShowText = true;
    mfStageTime = 0;
    return;
  }

  if (alStart == 1) {
    screens::ReturnToGame(mpInit);
  } else {
    mpInit->mpCredits->SetActive(true);
  }
}

void cEnding::SetCurrentText(const kes::tString& asEntry) {
  mText.SetText(mpTextFont, mpInit->mpGame->GetResources()->Translate("Ending", asEntry), kTextWidth, kRowHeight,
                kTextSize);
}

void cEnding::UpdateText(float afTimeStep) {
  if (!mbShowText) return;
  mText.Step(afTimeStep, mpInit->mpGame->GetSound()->GetSoundHandler());
}

//-----------------------------------------------------------------------
// The stages

void cEnding::Update(float afTimeStep) {
  if (!mbActive) return;
  switch (mlStage) {
    case 0:
      NextMailWhenRead(afTimeStep, 1, "Mail02");
      break;
    case 3:
      NextMailWhenRead(afTimeStep, 4, "Mail04");
      break;
    case 4:
      NextMailWhenRead(afTimeStep, 5, "Mail05");
      break;
    case 1:
      // Counted from the moment the mail was set, typed or not.
      mfStageTime += afTimeStep;
      if (mfStageTime >= kReadTime) {
        // At 0.5 per second the fade takes 2 s, so an untouched mail is gone about 5 s after it
        // was set.
        mfTextAlpha -= kFadeOutSpeed * afTimeStep;
        if (mfTextAlpha <= 0) {
          mfTextAlpha = 0;
          mfStageTime = 0;
          mlStage = 2;
        }
      }
      break;
    case 2:
      // The screen stays empty for kReadTime before play returns.
      mfStageTime += afTimeStep;
      if (mfStageTime >= kReadTime) {
        // SetActive doesn't set the opacity, so it is restored here; a later ending would
        // otherwise begin with invisible text.
        mfTextAlpha = 1;
        mfStageTime = 0;
        SetActive(false, 1);
        mpInit->mpFadeHandler->FadeIn(kReturnFadeIn);
        // Leaves before UpdateText, as the screen has been handed back to the game.
        return;
      }
      break;
    case 5:
      if (!mText.IsTyped()) break;
      mfStageTime += afTimeStep;
      // The label blinks from 3 s until the credits at 9 s. It rises for 1 s and sinks for 1 s, so
      // the first beeps come at about 5 and 7 s.
      if (mfStageTime >= kReadTime) UpdateBlink(afTimeStep);
      if (mfStageTime >= kCreditsTime) {
        mfStageTime = 0;
        mlStage = 6;
        // The ending's container stays current for the credits.
        if (mbActive) {
          mbActive = false;
          mpInit->mpCredits->SetActive(true);
        }
      }
      break;
    default:
      break;
  }
  // Runs after the stages, so a mail set in this step also gets its first typing step in it.
  UpdateText(afTimeStep);
}

void cEnding::NextMailWhenRead(float afTimeStep, int alNextStage, const kes::tString& asNextMail) {
  // The reading time counts only once the mail is fully typed, so a long mail is not cut short.
  if (!mText.IsTyped()) return;
  mfStageTime += afTimeStep;
  if (mfStageTime < kReadTime) return;
  mfStageTime = 0;
  mlStage = alNextStage;
  SetCurrentText(asNextMail);
}

void cEnding::UpdateBlink(float afTimeStep) {
  mfBlink += mfBlinkSpeed * afTimeStep;
  // The sign of mfBlinkSpeed is the direction. The value is clamped at each end before the
  // direction turns, so a long step can't carry it out of range.
  if (mfBlinkSpeed > 0) {
    if (mfBlink >= mfBlinkMax) {
      mfBlink = mfBlinkMax;
      mfBlinkSpeed = mfBlinkDownSpeed;
    }
  } else if (mfBlink <= mfBlinkMin) {
    // The beep sounds each time the label has sunk out.
    mfBlink = mfBlinkMin;
    mfBlinkSpeed = mfBlinkUpSpeed;
    screens::PlayGuiSound(mpInit, "22_message_beep");
  }
}

//-----------------------------------------------------------------------
// Input and drawing

void cEnding::OnButtonDown() {
  switch (mlStage) {
    case 2:
      // Fills up the waiting time, so the next Update returns to the game.
      mfStageTime = kReadTime;
      break;
    case 1:
      // The first press ends the reading time and lets the fade begin; a press during the fade
      // drops the opacity to 0, and the next Update moves to stage 2.
      if (mfStageTime < kReadTime)
        mfStageTime = kReadTime;
      else
        mfTextAlpha = 0;
      break;
    default:
      // The first press completes the typing, the next one ends the wait: 1000 lies above both the
      // 3 s of a mail and the 9 s before the credits.
      if (!mText.IsTyped())
        mText.ShowAll();
      else
        mfStageTime = 1000;
      break;
  }
}

void cEnding::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  OnButtonDown();
}

void cEnding::OnPostSceneDraw() {
  // Clearing to black after the scene is drawn hides the world behind the mails.
  if (mbActive) mpInit->mpGraphicsHelper->ClearScreen(kes::cColor(0, 0, 0, 0));
}

void cEnding::OnDraw() {
  if (!mbActive) return;
  // The same conditions as for UpdateBlink, so the label appears only while its blink is running.
  // Its text goes through "%ls" so that a percent sign in a translation is not read as a format.
  if (mlStage == 5 && mText.IsTyped() && mfStageTime >= kReadTime && mpTextFont != nullptr) {
    mpTextFont->Draw(kes::cVector3f(400, 550, 0), kTextSize, kes::cColor(1, 1, 1, mfBlink * mfTextAlpha),
                     kes::eFontAlign_Center, L"%ls",
                     mpInit->mpGame->GetResources()->Translate("Ending", "MessageSent").c_str());
  }
  DrawText();
}

void cEnding::DrawText() {
  if (!mbShowText) return;
  mText.Draw(mpTextFont, kTextStart, kRowHeight, kTextSize, kes::cColor(1, 1, 1, mfTextAlpha));
}
