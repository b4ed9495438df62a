/*
 * Plays a fixed, timed story and then hands over to the game. SetActive loads the pictures and
 * runs the first step; after that Update counts mfStepTimer down, and RunStep finds the function
 * in charge of mlStep. That function sets up a scene and uses Next to name the following step and
 * its delay. Between steps the pictures move by themselves; OnPostSceneDraw draws them with the
 * bars, and OnDraw writes the texts. The last step calls Exit, which restores the input state
 * saved at the start and loads the start map.
 */
#include "IntroStory.h"

#include "GraphicsHelper.h"
#include "Init.h"
#include "MapHandler.h"
#include "ScreenCommon.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/Scene.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

namespace {

/// The slot that shows no picture (it is never placed): its brightness fades the centred texts.
const int kTextSlot = 5;

// The letterbox bars, 75 units high at the top and the bottom.
const kes::cVector3f kBarSize(800, 75, 0);
const kes::cVector3f kTopBar(0, 0, 140);
// Flush with the lower edge of the screen: 525 + 75 = 600.
const kes::cVector3f kBottomBar(0, 525, 140);

const kes::cVector3f kSlowBrake(0.5f, 0.5f, 0.5f);
// For pictures that also slide in x and y. The weaker brake starts earlier: 30 units in 24 seconds
// is a speed of 1.25, which a brake of 0.1 limits over the last 12.5 units.
const kes::cVector3f kDriftBrake(0.1f, 0.1f, 0.3f);

}  // namespace

cIntroStory::cIntroStory(cInit* apInit)
    : iUpdateable("StoryIntro"),
      mpInit(apInit),
      mpLowLevelGraphics(apInit->mpGame->GetGraphics()->GetLowLevel()),
      mpTextureManager(apInit->mpGame->GetResources()->GetTextureManager()),
      mpSoundHandler(apInit->mpGame->GetSound()->GetSoundHandler()),
      mpBlackTexture(nullptr),
      mfVoiceVolume(0.9f),
      mpFont(apInit->mpGame->GetResources()->GetFontManager()->CreateFontData("font_computer.fnt", 16, 32, 255)) {
  // These pointers are set once; cIntroImage::Reset leaves them alone.
  for (cIntroImage& image : mvImages) {
    image.mpInit = apInit;
    image.mpLowLevelGraphics = mpLowLevelGraphics;
    image.mpTextureManager = mpTextureManager;
  }
  Reset();
}

cIntroStory::~cIntroStory() = default;

void cIntroStory::Reset() {
  mbActive = false;
  mlPrevButtonState = eButtonHandlerState_Game;
  for (cIntroImage& image : mvImages) image.Reset();
}

//-----------------------------------------------------------------------
// Starting and ending

void cIntroStory::SetActive(bool abX) {
  if (mbActive == abX) return;
  mbActive = abX;
  if (abX) {
    msMessage.clear();
    msCentreText.clear();
    // Must be read before the screen is taken over with the story's own input state, because Exit
    // goes back to it.
    mlPrevButtonState = mpInit->mpButtonHandler->GetState();
    // The world keeps running behind the story.
    screens::TakeOverScreen(mpInit, "Intro", eButtonHandlerState_Intro, false);
    for (int i = 0; i < kNumImages; ++i) {
      cIntroImage& image = mvImages[i];
      // File numbers start at 1: slot 0 shows "intro_image01" and slot 5 loads "intro_image06".
      image.mpTexture = screens::LoadPicture(mpInit, "intro_image0" + kes::cString::ToString(i + 1));
      if (image.mpTexture == nullptr) kes::FatalError("Couldn't load an intro image!\n");
      image.mbActive = false;
      // Positions from an earlier run would otherwise be averaged into the first drawn frames.
      image.mlstPosHistory.clear();
    }
    mpBlackTexture = screens::LoadPicture(mpInit, "effect_black.bmp");

    // The Update(1) below takes this to -0.99, so step 0 runs right here. Its text then eases for
    // that same second and starts at a brightness of 0.5.
    mfStepTimer = 0.01f;
    mlStep = 0;
    Update(1);
    // The pictures took their time to load; the logic must not make it up.
    mpInit->mpGame->ResetLogicTimer();
    return;
  }

  // Stopping frees the pictures and the music only; the updater's container, scene drawing and the
  // input state are put back by Exit.
  mpInit->mpGame->GetSound()->GetMusicHandler()->Stop(0.4f);
  for (cIntroImage& image : mvImages) {
    screens::ReleasePicture(mpInit, image.mpTexture);
    image.mbActive = false;
  }
  screens::ReleasePicture(mpInit, mpBlackTexture);
}

void cIntroStory::Exit() {
  mpInit->mpGame->GetSound()->GetMusicHandler()->Stop(0.3f);
  mpSoundHandler->StopAll(kes::eSoundDest_Gui);
  SetActive(false);
  mpInit->mpGraphicsHelper->DrawLoadingScreen("");

  mpInit->mpGame->GetUpdater()->SetContainer("Default");
  mpInit->mpGame->GetScene()->SetDrawScene(true);
  mpInit->mpButtonHandler->ChangeState(mlPrevButtonState);
  // Comes last, when the container, scene drawing and the input state are already those of play.
  mpInit->mpMapHandler->Load(mpInit->msStartMap, mpInit->msStartPos);
}

//-----------------------------------------------------------------------
// The steps

void cIntroStory::Update(float afTimeStep) {
  // A timer at or below 0 runs nothing, so the script stands still after a step that does not call
  // Next.
  if (mfStepTimer > 0) {
    mfStepTimer -= afTimeStep;
    // What is left over below 0 is dropped: the next step's time starts afresh.
    if (mfStepTimer <= 0) RunStep();
  }
  // Runs after the step, so a picture switched on by it already moves in the same update.
  for (cIntroImage& image : mvImages) {
    if (image.mbActive) image.Update(afTimeStep);
  }
}

void cIntroStory::RunStep() {
  void (cIntroStory::*const vSteps[])() = {&cIntroStory::Image00, &cIntroStory::Image01, &cIntroStory::Image02,
                                           &cIntroStory::Image03, &cIntroStory::Image04, &cIntroStory::Image05,
                                           &cIntroStory::Image06};
  // Step 200, for example, is passed on by Image00 and Image01 and then run by Image02.
  for (auto pStep : vSteps) {
    (this->*pStep)();
    // Each function clears mbPassOn on entry and sets it only for a step that is not its own.
    // Without this return, step 100, just set by Image00, would run at once in Image01 instead of
    // after its delay.
    if (!mbPassOn) return;
  }
}

void cIntroStory::Next(int alStep, float afTime) {
  mlStep = alStep;
  mfStepTimer = afTime;
}

void cIntroStory::PlayVoice(const kes::tString& asFile) {
  mpSoundHandler->PlayStream(asFile, false, mfVoiceVolume, false, kes::eSoundDest_Gui);
}

kes::tWString cIntroStory::Text(const kes::tString& asEntry) {
  return mpInit->mpGame->GetResources()->Translate("Intro", asEntry);
}

void cIntroStory::ShowSlot(int alSlot, float afBrightness, float afGoal, float afTime) {
  cIntroImage& image = mvImages[alSlot];
  image.mbActive = true;
  // Set before the fade, which derives its speed from the present brightness: 0 to 1 in 3 seconds
  // is a third per second.
  image.mfBrightness = afBrightness;
  image.FadeBrightnessTo(afGoal, afTime);
}

void cIntroStory::Pan(int alSlot, const kes::cVector3f& avPos, const kes::cVector3f& avGoal, float afTime,
                      const kes::cVector3f& avBrake) {
  cIntroImage& image = mvImages[alSlot];
  // Placed before MoveTo, which derives the speed from the present position.
  image.mvPos = avPos;
  image.MoveTo(avGoal, afTime);
  image.mvBrake = avBrake;
}

void cIntroStory::Image00() {
  mbPassOn = false;
  if (mlStep == 0) {
    ShowSlot(kTextSlot, 0, 1, 2);
    mpInit->mpGame->GetSound()->GetMusicHandler()->Play("gloamfen_QM_I.ogg", 1, 0.7f, false);
    mpSoundHandler->PlayStream("gui_intro_ambience1.ogg", false, 1, false, kes::eSoundDest_Gui);
    PlayVoice("voice_osrek_text01.ogg");
    msMessage.clear();
    msCentreText = Text("Text01");
    // The text is fully shown after 2 seconds and stays so until the 6 are over.
    Next(1, 6);
  } else if (mlStep == 1) {
    mvImages[kTextSlot].FadeBrightnessTo(0, 3.5f);
    // The delay equals the fade, so step 100 removes the text just as it has gone dark.
    Next(100, 3.5f);
  } else {
    mbPassOn = true;
  }
}

void cIntroStory::Image01() {
  mbPassOn = false;
  if (mlStep == 100) {
    msCentreText.clear();
    mvImages[kTextSlot].mbActive = false;
    ShowSlot(0, 0, 1, 3);
    // The slot shows for only 8 of these 22 seconds, so the picture is still moving when it goes,
    // at a depth of about 1.15.
    Pan(0, kes::cVector3f(512, 432, 1), kes::cVector3f(512, 432, 1.4f), 22, kSlowBrake);
    PlayVoice("voice_osrek_text02.ogg");
    msMessage = Text("Text02");
    Next(101, 5);
  } else if (mlStep == 101) {
    mvImages[0].FadeBrightnessTo(0, 3);
    Next(200, 3);
  } else {
    mbPassOn = true;
  }
}

void cIntroStory::Image02() {
  mbPassOn = false;
  if (mlStep == 200) {
    mvImages[0].mbActive = false;
    ShowSlot(1, 0, 1, 3);
    Pan(1, kes::cVector3f(512, 432, 0.9f), kes::cVector3f(512, 432, 1.4f), 22, kSlowBrake);
    PlayVoice("voice_osrek_text03.ogg");
    msMessage = Text("Text03");
    Next(201, 5);
  } else if (mlStep == 201) {
    // Burns to white.
    mvImages[1].FadeBrightnessTo(2, 3);
    Next(300, 3);
  } else {
    mbPassOn = true;
  }
}

void cIntroStory::Image03() {
  mbPassOn = false;
  if (mlStep == 300) {
    // At brightness 2 the added quad is full white, so the change from slot 1 to slot 2 can't be
    // seen.
    mvImages[1].mbActive = false;
    // Comes out of white.
    ShowSlot(2, 2, 1, 3);
    Pan(2, kes::cVector3f(512, 442, 1), kes::cVector3f(512, 442, 1.6f), 22, kSlowBrake);
    PlayVoice("voice_osrek_text04.ogg");
    msMessage = Text("Text04");
    Next(301, 5);
  } else if (mlStep == 301) {
    // The fade is longer than the step: brightness is down to about 0.67 when step 400 begins and
    // about 0.33 when the slot is switched off 4 seconds later.
    mvImages[2].FadeBrightnessTo(0, 12);
    Next(400, 4);
  } else {
    mbPassOn = true;
  }
}

void cIntroStory::Image04() {
  mbPassOn = false;
  if (mlStep == 400) {
    // Fades in over slot 2, which keeps darkening.
    cIntroImage& image = mvImages[3];
    // Slots are drawn in order of their number, so slot 3 lies over slot 2 and covers it as its
    // alpha rises.
    image.mbActive = true;
    image.mfAlpha = 0;
    image.FadeAlphaTo(1, 4);
    mvImages[2].FadeAlphaTo(0, 4);
    Pan(3, kes::cVector3f(530, 340, 0.9f), kes::cVector3f(560, 430, 1.25f), 24, kDriftBrake);
    PlayVoice("voice_osrek_text05.ogg");
    msMessage = Text("Text05");
    Next(401, 4);
  } else if (mlStep == 401) {
    // Both alpha fades last as long as step 400, so slot 2 has vanished by now.
    mvImages[2].mbActive = false;
    mvImages[3].FadeBrightnessTo(2, 5);
    Next(500, 5);
  } else {
    mbPassOn = true;
  }
}

void cIntroStory::Image05() {
  mbPassOn = false;
  if (mlStep == 500) {
    mvImages[3].mbActive = false;
    // Slot 3 burned to white over the last 5 seconds; this picture takes over at the same
    // brightness.
    ShowSlot(4, 2, 1, 2);
    Pan(4, kes::cVector3f(520, 460, 1), kes::cVector3f(550, 490, 1.25f), 18, kDriftBrake);
    PlayVoice("voice_osrek_text06.ogg");
    msMessage = Text("Text06");
    Next(501, 4);
  } else if (mlStep == 501) {
    mvImages[4].FadeBrightnessTo(0, 5);
    Next(600, 5);
  } else {
    mbPassOn = true;
  }
}

void cIntroStory::Image06() {
  mbPassOn = false;
  if (mlStep == 600) {
    mvImages[4].mbActive = false;
    ShowSlot(kTextSlot, 0, 1, 2);
    PlayVoice("voice_osrek_text07.ogg");
    msMessage.clear();
    msCentreText = Text("Text07");
    Next(601, 6);
  } else if (mlStep == 601) {
    mvImages[kTextSlot].FadeBrightnessTo(0, 3);
    // Half a second longer than the fade, which leaves a short dark pause before the map loads.
    Next(602, 3.5f);
  } else if (mlStep == 602) {
    // Exit switches every slot off, so the rest of this Update moves no picture.
    Exit();
  } else {
    mbPassOn = true;
  }
}

//-----------------------------------------------------------------------
// Drawing

void cIntroStory::OnPostSceneDraw() {
  mpLowLevelGraphics->SetClearColor(kes::cColor(0, 0, 0, 0));
  // Wipes what the scene drew, so the area a shrunken picture leaves free is black.
  mpLowLevelGraphics->ClearScreen();
  mpLowLevelGraphics->SetDepthTestActive(false);
  mpLowLevelGraphics->PushMatrix(kes::eMatrix_ModelView);
  mpLowLevelGraphics->SetIdentityMatrix(kes::eMatrix_ModelView);
  // Makes one unit of the quads one virtual screen unit.
  mpLowLevelGraphics->SetOrthoProjection(mpLowLevelGraphics->GetVirtualSize(), -1000, 1000);
  for (cIntroImage& image : mvImages) {
    if (image.mbActive) image.OnDraw();
  }
  // Without its picture a bar is drawn plain black, never as the helper's white quad.
  const kes::cColor barColor = mpBlackTexture != nullptr ? kes::cColor(1, 1) : kes::cColor(0, 1);
  // Drawn after the pictures, and with the factors One and Zero, so that the bars replace what
  // lies under them.
  for (const kes::cVector3f& vBar : {kTopBar, kBottomBar}) {
    mpInit->mpGraphicsHelper->DrawTexture(mpBlackTexture, vBar, kBarSize, barColor, kes::eBlendFunc_One,
                                          kes::eBlendFunc_Zero, kes::cVector2f(1, 1), false);
  }
  mpLowLevelGraphics->PopMatrix(kes::eMatrix_ModelView);
}

void cIntroStory::OnDraw() {
  if (mpFont == nullptr) return;
  if (!msCentreText.empty()) {
    // The text slot's brightness serves as the alpha here, so fading that slot fades the text.
    mpFont->DrawWordWrap(kes::cVector3f(20, 280, 2), 760, 20, kes::cVector2f(18, 18),
                         kes::cColor(1, 1, 1, mvImages[kTextSlot].mfBrightness), kes::eFontAlign_Left, msCentreText);
  }
  // Subtitles do not fade; a step changes them at once. They start one unit below the upper edge
  // of the lower bar.
  if (mpInit->mbSubtitles) {
    mpFont->DrawWordWrap(kes::cVector3f(15, 526, 10), 760, 18, kes::cVector2f(16, 16), kes::cColor(1, 1),
                         kes::eFontAlign_Left, msMessage);
  }
}
