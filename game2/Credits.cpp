/*
 * Runs the end credits as a series of stages: 0 rolls the text, 1 shows the statistics, 2 the
 * secret's text, 3 a code, and 4 returns to the main menu. Update moves stage 0 on by itself once
 * the text has left the screen; after that only button presses advance, each held back for a short
 * time. WalkRows places the rows both for measuring and for drawing, so the two agree on where the
 * text ends. While mbActive is false nothing scrolls or draws.
 */
#include "Credits.h"

#include <cwchar>

#include "GraphicsHelper.h"
#include "Init.h"
#include "MainMenu.h"
#include "Player.h"
#include "ScreenCommon.h"
#include "Shooter.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"

namespace {

/// Rows per second.
const float kScrollSpeed = 30;
// The bottom edge of the 600 unit high drawing area, so the text rolls in from below.
const float kStartY = 600;
/// The music fades out once the last row is this far above the top, the statistics follow here.
const float kMusicOutY = -120;
// The 160 units after kMusicOutY take a little over 5 seconds at kScrollSpeed, a quiet pause
// before the statistics.
const float kStatsY = -280;

const float kWrapWidth = 750;
const float kNormalHeight = 17;
/// A heading, a row beginning with "*", is a little larger and grey.
const float kHeadingHeight = 19;
// Marks a row for RowHeight and OnDraw, which cuts it off before drawing.
const wchar_t kHeadingMark = L'*';

/// Presses on the statistics count after this many seconds, on the later pages after kPageTime.
const float kStatsTime = 3;
const float kPageTime = 2;

bool IsHeading(const kes::tWString& asRow) { return !asRow.empty() && asRow[0] == kHeadingMark; }
float RowHeight(const kes::tWString& asRow) { return IsHeading(asRow) ? kHeadingHeight : kNormalHeight; }

/// Walks the rows from afTop as they are placed: an empty row (at most one character) takes
/// twice its height. Calls aVisit(row, y, height) for each row until it returns false; returns
/// the y below the last row visited.
template <class tVisit>
float WalkRows(const std::vector<kes::tWString>& avRows, float afTop, tVisit aVisit) {
  float y = afTop;
  for (const kes::tWString& sRow : avRows) {
    const float h = RowHeight(sRow);
    // The extra height is added before the visit: an empty row reached at 100 is visited at 117,
    // and the next one starts at 134.
    if (sRow.size() <= 1) y += h;
    // A refused row is not counted, so the result is then its top edge.
    if (!aVisit(sRow, y, h)) return y;
    y += h;
  }
  return y;
}

}  // namespace

cCredits::cCredits(cInit* apInit)
    : iUpdateable("Credits"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mpFont(apInit->mpGame->GetResources()->GetFontManager()->CreateFontData("verdana.fnt", 16, 32, 255)) {
  if (mpFont != nullptr) {
    // Wrapped once here and kept, since the rows are walked on each step and each draw. Without a
    // font the list stays empty.
    mpFont->GetWordWrapRows(kWrapWidth, kHeadingHeight, kes::cVector2f(17, 17),
                            apInit->mpGame->GetResources()->Translate("MainMenu", "CreditsText"), &mvTextRows);
  }
  Reset();
}

cCredits::~cCredits() = default;

void cCredits::Reset() {
  mlStage = 0;
  mfScrollY = kStartY;
  mfStageTime = 0;
  mbActive = false;
}

void cCredits::SetActive(bool abX) {
  // Asking for the present state does nothing, so the music and the menu are not started twice.
  if (mbActive == abX) return;
  if (!abX) {
    EndSteps();
    return;
  }
  mbActive = true;
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  // Sounds still playing in the world would otherwise go on under the credits music.
  if (pWorld != nullptr) pWorld->DestroyAllSoundEntities();
  screens::TakeOverScreen(mpInit, "Ending", eButtonHandlerState_Credits, true);
  mpInit->mpGame->GetSound()->GetMusicHandler()->Play("Gloamfen_QM_E1.ogg", 1, 1.3f, false);
  // The scroll position and stage time are not set here; Reset has to run before a second roll to
  // put the rows back at kStartY.
  mlStage = 0;
}

void cCredits::EndSteps() {
  // Cleared first, so a SetActive(false) or OnExit arriving during the steps below returns at
  // once.
  mbActive = false;
  mpInit->mpGame->GetSound()->GetMusicHandler()->Stop(0.5f);
  mpInit->ResetGame(true);
  mpInit->mpMainMenu->SetActive(true);
}

void cCredits::OnExit() {
  if (!mbActive) return;
  // Leaving the program needs just the music stopped; unlike EndSteps, this neither resets the
  // game nor opens the menu.
  mbActive = false;
  mpInit->mpGame->GetSound()->GetMusicHandler()->Stop(0.5f);
}

//-----------------------------------------------------------------------
// Rolling and stages

float cCredits::RowsBottom(const std::vector<kes::tWString>& avRows, float afTop) {
  // The visitor accepts each row, so the walk covers the whole text and returns its lower end.
  return WalkRows(avRows, afTop, [](const kes::tWString&, float, float) { return true; });
}

float cCredits::GetTextBottom() const { return RowsBottom(mvTextRows, mfScrollY); }

void cCredits::Update(float afTimeStep) {
  if (!mbActive) return;
  mfStageTime += afTimeStep;
  // The stage time keeps running on the later pages, where OnButtonDown needs it, while only the
  // roll moves by itself.
  if (mlStage != 0) return;

  mfScrollY -= kScrollSpeed * afTimeStep;
  const float fBottom = GetTextBottom();
  kes::cMusicHandler* pMusic = mpInit->mpGame->GetSound()->GetMusicHandler();
  // This holds for many steps in a row, so the song is asked for first and no stop is sent once
  // none is playing.
  if (fBottom < kMusicOutY && pMusic->GetCurrentSong() != nullptr) pMusic->Stop(0.1f);
  if (fBottom < kStatsY) {
    // Restarted so that the wait of kStatsTime counts from the moment the statistics appear.
    mfStageTime = 0;
    mlStage = 1;
  }
}

void cCredits::OnButtonDown() {
  // Stage 0 has no such wait, so a press during the roll jumps straight to the statistics. The
  // waits keep a hasty second press from skipping a page unread.
  if (mlStage == 1 && mfStageTime < kStatsTime) return;
  if (mlStage >= 2 && mfStageTime < kPageTime) return;
  ++mlStage;
  mfStageTime = 0;
  if (mlStage == 2) {
    const cCreditsStats stats = GetStats();
    // Without every collectable there is no secret: straight to the end.
    if (stats.mlCollectables < stats.mlTotalCollectables && mbActive) EndSteps();
  } else if (mlStage == 4 && mbActive) {
    EndSteps();
  }
}

void cCredits::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  OnButtonDown();
}

cCreditsStats cCredits::GetStats() const {
  cCreditsStats stats;
  const cPlayer* pPlayer = mpInit->mpPlayer;
  // Without a player the figures keep the defaults of cCreditsStats.
  if (pPlayer == nullptr) return stats;
  stats.mlGameTime = pPlayer->mlStat_GameTime;
  stats.mlNumOfSaves = pPlayer->mlStat_NumOfSaves;
  stats.mlNumOfNotes = pPlayer->mlStat_NumOfNotes;
  stats.mlCollectables = pPlayer->mlStat_Collectables;
  stats.mlTotalNotes = pPlayer->mlStat_MaxNotes;
  stats.mlTotalCollectables = pPlayer->mlStat_MaxCollectables;
  return stats;
}

std::vector<cCreditsStatsLine> cCredits::GetStatsLines() const {
  kes::cResources* pResources = mpInit->mpGame->GetResources();
  const cCreditsStats stats = GetStats();
  wchar_t sNotes[64], sCollectables[64], sSaves[32];
  // The size given to swprintf counts wide characters, not bytes, so it has to match the array
  // length.
  swprintf(sSaves, 32, L"%d", stats.mlNumOfSaves);
  swprintf(sNotes, 64, L"%d / %d", stats.mlNumOfNotes, stats.mlTotalNotes);
  swprintf(sCollectables, 64, L"%d / %d", stats.mlCollectables, stats.mlTotalCollectables);
  // The first value is the height on the screen; the rows stand 34 units apart.
  return {{184, pResources->Translate("Stats", "Completion Time:"), FormatGameTime(stats.mlGameTime)},
          {218, pResources->Translate("Stats", "Save artifacts found:"), sSaves},
          {252, pResources->Translate("Stats", "Notes found:"), sNotes},
          {286, pResources->Translate("Stats", "Collectables found:"), sCollectables}};
}

kes::tWString cCredits::FormatGameTime(int alSteps) {
  // Game time is counted in steps, 60 to the second, and fractions are dropped. 225000 steps are
  // 3750 seconds, giving 1h 2m 30s; the hours have no upper wrap.
  const int lHours = alSteps / (60 * 60 * 60);
  const int lMinutes = (alSteps / (60 * 60)) % 60;
  const int lSeconds = (alSteps / 60) % 60;
  wchar_t sText[64];
  swprintf(sText, 64, L"%dh %dm %ds", lHours, lMinutes, lSeconds);
  return sText;
}

//-----------------------------------------------------------------------
// Drawing

void cCredits::OnPostSceneDraw() {
  // Wipes the finished 3D scene, so the text drawn later stands on black.
  if (mbActive) mpInit->mpGraphicsHelper->ClearScreen(kes::cColor(0, 0, 0, 0));
}

void cCredits::OnDraw() {
  if (!mbActive || mpFont == nullptr) return;
  kes::cResources* pResources = mpInit->mpGame->GetResources();
  switch (mlStage) {
    case 0:
      WalkRows(mvTextRows, mfScrollY, [this](const kes::tWString& asRow, float y, float h) {
        // A row wholly above the top is skipped, but the walk must go on to reach the visible
        // ones.
        if (y < -h) return true;
        // Rows are placed downwards, so once one is below the screen the rest are too and the walk
        // can end.
        if (y > 600) return false;
        // Rows are invisible at the top and bottom edges and fully visible in the middle.
        float a = y / 300;
        // At 150 the opacity is 0.5, at 300 it is 1, and at 450 it is 2 - 1.5 = 0.5 again.
        if (a > 1) a = 2 - y / 300;
        const bool bHeading = IsHeading(asRow);
        const kes::tWString sText = bHeading ? asRow.substr(1) : asRow;
        const kes::cColor col = bHeading ? kes::cColor(0.8f, 0.8f, 0.8f, a) : kes::cColor(1, 1, 1, a);
        // The row is passed as an argument and not as the format, so a percent sign in the text is
        // drawn as it is.
        mpFont->Draw(kes::cVector3f(400, y, 10), kes::cVector2f(h, h), col, kes::eFontAlign_Center, L"%ls",
                     sText.c_str());
        return true;
      });
      break;
    case 1:
      DrawStats();
      break;
    case 2:
      mpFont->DrawWordWrap(kes::cVector3f(400, 200, 10), 580, 18, kes::cVector2f(17, 17), kes::cColor(1, 1),
                           kes::eFontAlign_Center, pResources->Translate("Ending", "SecretFound"));
      break;
    case 3:
      mpFont->Draw(kes::cVector3f(400, 300, 10), kes::cVector2f(25, 25), kes::cColor(1, 1), kes::eFontAlign_Center,
                   L"%ls", kes::cString::To16Char(kShooterAccessCode).c_str());
      break;
    default:
      break;
  }
}

void cCredits::DrawStats() {
  kes::cResources* pResources = mpInit->mpGame->GetResources();
  // Uses the font unchecked, relying on OnDraw to have returned already when there is none.
  mpFont->Draw(kes::cVector3f(400, 100, 10), kes::cVector2f(24, 24), kes::cColor(1, 1), kes::eFontAlign_Center,
               L"%ls", pResources->Translate("Stats", "Statistics").c_str());

  const kes::cVector2f vSize(14, 14);
  for (const cCreditsStatsLine& line : GetStatsLines()) {
    // Labels end at 380 and values begin at 420, which leaves a gap of 40 around the screen's
    // middle at 400 however long the texts are.
    mpFont->Draw(kes::cVector3f(380, line.mfY, 10), vSize, kes::cColor(1, 1), kes::eFontAlign_Right, L"%ls",
                 line.msLabel.c_str());
    mpFont->Draw(kes::cVector3f(420, line.mfY, 10), vSize, kes::cColor(1, 1), kes::eFontAlign_Left, L"%ls",
                 line.msValue.c_str());
  }
}
