/*
 * Runs the opening screens: a text typed out row by row, logos that fade in and out one after
 * another, then a title picture with music and a flash. mlPhase says which part is on; Update
 * advances it by time and Skip by a key or mouse press, both through ChangePhase, and the draw
 * methods pick what to show from it. SetActive(true) loads the pictures, and closing releases them
 * and goes on to the main menu or straight into the start map. Reset sets the sequence back to its
 * beginning without loading or releasing pictures.
 */
#include "PreMenu.h"

#include <algorithm>
#include <cmath>

#include "GraphicsHelper.h"
#include "Init.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "ScreenCommon.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

const char* const kConfigFile = "config/startup.cfg";

// The text: rows of at most 750 units, 19 apart, from y 210.
const float kTextWidth = 750;
const float kTextRowHeight = 19;
const kes::cVector2f kTextSize(17, 17);
const kes::cVector3f kTextStart(25, 210, 10);

/// Brightness change of a logo per second: 1 2/3 seconds up and as long down.
const float kLogoFadeSpeed = 0.6f;

/// The title picture's size at scale 1, and the scale it starts at.
const kes::cVector3f kTitleSize(1024, 301, 0);
// At this scale the title is 1075.2 units wide, more than the 800 of the screen, so its sides are
// cut off until it has shrunk below about 0.78.
const float kTitleStartScale = 1.05f;

}  // namespace

cPreMenu::cPreMenu(cInit* apInit)
    : iUpdateable("PreMenu"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mpTextFont(apInit->mpGame->GetResources()->GetFontManager()->CreateFontData("font_computer.fnt", 16, 32, 255)) {
  // The settings and the text must be in place before Reset, which restarts the text.
  LoadConfig();
  mText.SetText(mpTextFont, apInit->mpGame->GetResources()->Translate("MainMenu", "PreMenuText"), kTextWidth,
                kTextRowHeight, kTextSize);
  mpFlashGfx = mpDrawer->CreateGfxObject("effect_white.jpg", "diffadditive2d", true);
  Reset();
}

cPreMenu::~cPreMenu() = default;

void cPreMenu::LoadConfig() {
  mbShowText = false;
  mvLogoFiles.clear();

  kes::tString sText, sReason;
  cPreMenuConfig config;
  kes::cReadingFileScope reading(kConfigFile);
  // A file that can't be read is treated like one that is no XML document, and config then stays
  // as it was constructed.
  const ePreMenuConfigResult result = kes::ReadWholeFile(kConfigFile, sText, sReason)
                                          ? ParsePreMenuConfig(sText, config)
                                          : ePreMenuConfigResult_NoDocument;
  switch (result) {
    case ePreMenuConfigResult_NoDocument:
      kes::Error("Couldn't load XML document '%s'\n", kConfigFile);
      break;
    case ePreMenuConfigResult_NoRoot:
      kes::Error("Couldn't load root from XML document '%s'\n", kConfigFile);
      break;
    case ePreMenuConfigResult_NoMain:
      kes::Error("Couldn't load Main element from XML document '%s'\n", kConfigFile);
      break;
    case ePreMenuConfigResult_NoLogos:
      kes::Error("Couldn't load Logs element from XML document '%s'\n", kConfigFile);
      break;
    case ePreMenuConfigResult_Ok:
      break;
  }
  // Taken over whatever the result was, so an error is logged but doesn't stop the opening
  // screens.
  mbShowText = config.mbShowText;
  mvLogoFiles = config.mvLogoFiles;
}

void cPreMenu::Reset() {
  mText.Restart();
  mfLogoBrightness = 0;
  // A positive speed means the logo is getting brighter; UpdateLogo flips the sign at each end.
  mfLogoFadeSpeed = kLogoFadeSpeed;
  mlPhase = ePreMenuPhase_TypeText;
  mlCurrentLogo = 0;
  mbActive = false;
  mfPhaseTime = 0;
  mfTextAlpha = 1;
  mbFlash = true;
  mbMusicStarted = false;
  mfTitleScale = kTitleStartScale;
  mvTitleSize = kTitleSize * mfTitleScale;
  mfTitleLogoAlpha = 1;
  mfTitleCleanAlpha = 0;
  mfTitleEpisodeAlpha = 0;
  mfTitleShrink = 0.002f;
}

//-----------------------------------------------------------------------
// Opening and closing

void cPreMenu::SetActive(bool abX) {
  // Asking for the state it is already in does nothing, so closing twice can't load the start map
  // twice.
  if (mbActive == abX) return;
  if (abX) {
    mbActive = true;
    screens::TakeOverScreen(mpInit, "PreMenu", eButtonHandlerState_PreMenu, true);
    for (const kes::tString& sFile : mvLogoFiles) {
      kes::iTexture* pTex = screens::LoadPicture(mpInit, sFile);
      // A logo that fails to load is left out, so the list holds no null and NextLogo counts
      // pictures that exist.
      if (pTex != nullptr) mvLogoTextures.push_back(pTex);
    }
    mpTitleLogo = screens::LoadPicture(mpInit, "title_logo.jpg");
    mpTitleLogoClean = screens::LoadPicture(mpInit, "title_logo_clean.jpg");
    mpTitleEpisode = screens::LoadPicture(mpInit, "title_ep1.jpg");
    mfLogoBrightness = 0;
    return;
  }

  mbActive = false;
  ReleaseTextures();
  // With the menu on, the music and the rain sound play on into it and just the wind is stopped.
  // Going straight into the game, all of them are stopped before the map is loaded.
  if (mpInit->mbShowMenu) {
    screens::StopSoundIfPlaying(mpInit, "gui_wind1");
    mpInit->mpMainMenu->SetActive(true);
  } else {
    screens::StopSoundIfPlaying(mpInit, "gui_rain1");
    screens::StopSoundIfPlaying(mpInit, "gui_wind1");
    mpInit->mpGame->GetSound()->GetMusicHandler()->Stop(2);
    screens::ReturnToGame(mpInit);
    mpInit->mpMapHandler->Load(mpInit->msStartMap, mpInit->msStartPos);
  }
}

// For leaving the program while the screens are up: the pictures are released, but neither the
// menu nor a map is opened as SetActive(false) would do.
void cPreMenu::OnExit() {
  if (!mbActive) return;
  mbActive = false;
  ReleaseTextures();
}

void cPreMenu::ReleaseTextures() {
  mpFlashGfx = nullptr;
  screens::ReleasePicture(mpInit, mpTitleLogo);
  screens::ReleasePicture(mpInit, mpTitleLogoClean);
  screens::ReleasePicture(mpInit, mpTitleEpisode);
  for (kes::iTexture*& pTex : mvLogoTextures) screens::ReleasePicture(mpInit, pTex);
  // Emptied so that SetActive(true), which appends to the list, starts from nothing.
  mvLogoTextures.clear();
}

//-----------------------------------------------------------------------
// Skipping

void cPreMenu::OnButtonDown() { Skip(); }

void cPreMenu::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  Skip();
}

// Moves on from the current part. The typing jumps to the full text, a logo dims quickly from
// where it is instead of being cut off, and the title closes the screens. A press while the full
// text stands or a logo is already being skipped is ignored.
void cPreMenu::Skip() {
  switch (mlPhase) {
    case ePreMenuPhase_TypeText:
      ChangePhase(ePreMenuPhase_TextDone);
      break;
    case ePreMenuPhase_TextFade:
      ChangePhase(ePreMenuPhase_Logo);
      break;
    case ePreMenuPhase_Logo:
      ChangePhase(ePreMenuPhase_LogoSkip);
      break;
    case ePreMenuPhase_Title:
      SetActive(false);
      break;
    default:
      break;
  }
}

void cPreMenu::ChangePhase(ePreMenuPhase aPhase) {
  mlPhase = aPhase;
  // The time counts from the start of the phase. When the change comes from within Update, that
  // step is still added at its end, so the new phase first sees the length of one step and not 0.
  mfPhaseTime = 0;
}

//-----------------------------------------------------------------------
// The phases

void cPreMenu::Update(float afTimeStep) {
  switch (mlPhase) {
    case ePreMenuPhase_TypeText:
      if (!mbShowText) {
        // Straight to the logos, without counting this step.
        ChangePhase(ePreMenuPhase_Logo);
        return;
      }
      // A text without characters counts as typed at once: nothing would ever finish it.
      if (mText.IsTyped() || mText.Step(afTimeStep, mpInit->mpGame->GetSound()->GetSoundHandler()))
        ChangePhase(ePreMenuPhase_TextDone);
      break;
    case ePreMenuPhase_Logo:
      UpdateLogo(afTimeStep);
      break;
    case ePreMenuPhase_LogoSkip:
      UpdateLogoSkip(afTimeStep);
      break;
    case ePreMenuPhase_TextDone:
      mText.ShowAll();
      // The full text stands for one second before it fades.
      if (mfPhaseTime > 1) ChangePhase(ePreMenuPhase_TextFade);
      break;
    case ePreMenuPhase_Title:
      UpdateTitle(afTimeStep);
      break;
    case ePreMenuPhase_TextFade:
      mText.ShowAll();
      // The alpha falls by 1 per second and so reaches 0 after a second, but the phase lasts 2.6.
      // It runs on to about -1.6, which OnDraw clamps, and the screen stays black for the rest.
      mfTextAlpha -= afTimeStep;
      if (mfPhaseTime > 2.6f) ChangePhase(ePreMenuPhase_Logo);
      break;
    default:
      break;
  }
  mfPhaseTime += afTimeStep;
}

void cPreMenu::UpdateLogo(float afTimeStep) {
  // The sign of the speed gives the direction. At 60 steps a second the brightness changes by 0.01
  // per step.
  mfLogoBrightness += mfLogoFadeSpeed * afTimeStep;
  if (mfLogoFadeSpeed > 0) {
    // No hold at full brightness: the logo turns at once.
    if (mfLogoBrightness > 1) {
      mfLogoBrightness = 1;
      mfLogoFadeSpeed = -mfLogoFadeSpeed;
    }
  } else if (mfLogoBrightness < 0) {
    mfLogoBrightness = 0;
    // Turned back to rising for the next logo.
    mfLogoFadeSpeed = -mfLogoFadeSpeed;
    NextLogo();
  }
}

void cPreMenu::UpdateLogoSkip(float afTimeStep) {
  // The logo may be skipped while rising or falling, so the size of the speed is used and always
  // subtracted. From a brightness of 0.6 it takes one second to go dark.
  mfLogoBrightness -= std::fabs(mfLogoFadeSpeed) * afTimeStep;
  if (mfLogoBrightness > 0) return;
  mfLogoBrightness = 0;
  // Must come before NextLogo, which may change to the title after the last logo; the other way
  // round, this would undo that change.
  ChangePhase(ePreMenuPhase_Logo);
  mfLogoFadeSpeed = std::fabs(mfLogoFadeSpeed);
  NextLogo();
}

void cPreMenu::NextLogo() {
  ++mlCurrentLogo;
  // With two logos, the first call moves to index 1 and stays in the phase, and the second reaches
  // 2 and starts the title. Without logos the first call does.
  if (mlCurrentLogo >= static_cast<int>(mvLogoTextures.size())) ChangePhase(ePreMenuPhase_Title);
}

void cPreMenu::UpdateTitle(float afTimeStep) {
  const float t = mfPhaseTime;
  // The music and the thunder start once, on the first step of the title.
  if (!mbMusicStarted) {
    mbMusicStarted = true;
    mpInit->mpGame->GetSound()->GetMusicHandler()->Play("Gloamfen_QM_M1.ogg", 1, 0.2f, false);
    screens::PlayGuiSound(mpInit, "gui_thunder1");
  }
  if (mbFlash && t >= 0.2f) mbFlash = false;

  if (t > 0.5f && t < 1.5f && mfTitleEpisodeAlpha < 1) mfTitleEpisodeAlpha += afTimeStep;
  // The plain title crosses into the clean one.
  if (t > 0.5f && t < 1.75f) {
    // The crossing takes one second and has 1.25 to do it in, so both alphas reach their ends.
    // They are clamped to exactly 0 and 1, as the test for the end below relies on the plain title
    // being at 0.
    if (mfTitleLogoAlpha > 0) mfTitleLogoAlpha = std::max(0.0f, mfTitleLogoAlpha - afTimeStep);
    if (mfTitleCleanAlpha < 1) mfTitleCleanAlpha = std::min(1.0f, mfTitleCleanAlpha + afTimeStep);
  }

  // The title shrinks fast under the flash and ever slower after it, then fades out over four
  // seconds.
  float fShrinkPerSecond;
  // Over the whole title the scale loses about 0.2, 0.04, 0.0125 and 0.12 in these four stretches,
  // going from 1.05 to about 0.68.
  if (t < 1) {
    fShrinkPerSecond = 0.2f;
  } else if (t < 1.5f) {
    fShrinkPerSecond = 0.08f;
  } else if (t < 1.75f) {
    fShrinkPerSecond = 0.05f;
  } else {
    fShrinkPerSecond = 0.03f;
    mfTitleCleanAlpha -= 0.25f * afTimeStep;
    // The episode picture takes the clean title's alpha, so the two fade out together.
    mfTitleEpisodeAlpha = mfTitleCleanAlpha;
  }
  mfTitleShrink = fShrinkPerSecond * afTimeStep;
  mfTitleScale -= mfTitleShrink;
  mvTitleSize = kTitleSize * mfTitleScale;

  // Both must be gone: at the start the clean title is at 0 while the plain one is at 1. The end
  // comes about 5.75 seconds in, 1.75 plus the four seconds of fading.
  if (mfTitleLogoAlpha <= 0 && mfTitleCleanAlpha <= 0) SetActive(false);
}

//-----------------------------------------------------------------------
// Drawing

void cPreMenu::OnPostSceneDraw() {
  mpInit->mpGraphicsHelper->ClearScreen(kes::cColor(0, 0, 0, 0));
  const kes::cVector3f vFull(800, 600, 0);
  if (mlPhase == ePreMenuPhase_Logo || mlPhase == ePreMenuPhase_LogoSkip) {
    // The index is past the end when no logo was loaded; the screen then stays black for the
    // length of one fade.
    if (mlCurrentLogo >= 0 && mlCurrentLogo < static_cast<int>(mvLogoTextures.size())) {
      const float b = mfLogoBrightness;
      screens::DrawPicture(mpInit, mvLogoTextures[mlCurrentLogo], kes::cVector3f(0, 0, -10), vFull,
                           kes::cColor(b, b, b, 1), kes::eBlendFunc_One, kes::eBlendFunc_Zero);
    }
  } else if (mlPhase == ePreMenuPhase_Title) {
    // Worked out again from the current size on each draw, so the title shrinks towards the middle
    // of the 800 by 600 screen.
    const kes::cVector3f vPos(400 - mvTitleSize.x / 2, 300 - mvTitleSize.y / 2, -10);
    const kes::cVector3f vSize(mvTitleSize.x, mvTitleSize.y, 0);
    // The pictures are added to the black screen, so the alpha acts as brightness. While one title
    // falls and the other rises by the same amount, the parts they share keep their brightness.
    screens::DrawPicture(mpInit, mpTitleLogo, vPos, vSize, kes::cColor(mfTitleLogoAlpha, 1), kes::eBlendFunc_One,
                         kes::eBlendFunc_One);
    screens::DrawPicture(mpInit, mpTitleLogoClean, vPos, vSize, kes::cColor(mfTitleCleanAlpha, 1),
                         kes::eBlendFunc_One, kes::eBlendFunc_One);
    // This one doesn't shrink with the title. It is centred across the screen: 276 plus half of
    // 248 is 400.
    screens::DrawPicture(mpInit, mpTitleEpisode, kes::cVector3f(276, 440, -10), kes::cVector3f(248, 46, 0),
                         kes::cColor(mfTitleEpisodeAlpha, 1), kes::eBlendFunc_One, kes::eBlendFunc_One);
    // ReleaseTextures sets the flash object to null, hence the second test.
    if (mbFlash && mpFlashGfx != nullptr) {
      mpDrawer->DrawGfxObject(mpFlashGfx, kes::cVector3f(0, 0, 10), kes::cVector2f(800, 600),
                              kes::cColor(1, 1, 1, 0.9f));
    }
  }
}

void cPreMenu::OnDraw() {
  if (mlPhase != ePreMenuPhase_TypeText && mlPhase != ePreMenuPhase_TextDone && mlPhase != ePreMenuPhase_TextFade)
    return;
  if (!mbShowText) return;
  // Needed because mfTextAlpha goes below 0 during the fade. The value scales all four channels,
  // so the colour darkens along with the alpha.
  const float a = std::max(0.0f, mfTextAlpha);
  mText.Draw(mpTextFont, kTextStart, kTextRowHeight, kTextSize, kes::cColor(a, a, a, a));
}
