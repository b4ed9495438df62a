// The shooter mode: entering and leaving, the fixed list of waves, the step (waves, objects,
// collisions, removal), the screens drawn over the play, the input and the high-score file.
#include "Shooter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "ButtonHandler.h"
#include "GameGui.h"
#include "GameGuiHandler.h"
#include "GameMusicHandler.h"
#include "GraphicsHelper.h"
#include "Init.h"
#include "MapHandler.h"
#include "ShooterEnemy.h"
#include "ShooterHighScore.h"
#include "ShooterParticle.h"
#include "ShooterPlayer.h"
#include "ShooterPowerUpLaser.h"
#include "ShooterPowerUpNormal.h"
#include "ShooterPowerUpSpreadShot.h"
#include "ShooterScore.h"
#include "ShooterStar.h"
#include "ShooterWave.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "graphics/FontData.h"
#include "graphics/GfxObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/Material.h"
#include "graphics/ResourceImage.h"
#include "gui/GuiSet.h"
#include "math/Math.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/SafeFileWrite.h"
#include "system/String.h"

// Runs a small arcade game inside a larger one: SetActive hands the updater, scene, sounds and
// input over and back, ResetGame builds a new game, and a click on the title starts the first
// wave. From then on Update keeps a fixed order: current wave, objects, collisions, removal.
// mvObjects owns the objects, while the collide list and the lists by kind hold the same pointers.
// An object leaves by its mbDestroyed flag and stays allocated until the removal that ends the
// step, so pointers hold during the walks. Title, game over and exit question are plain flags that
// Update, OnDraw and the input methods test.
const char* const kShooterAccessCode = "kel738";

namespace {

/// Sound destinations of the engine's sound handler: world (1) and interface (2) sounds.
const unsigned int kAllSoundDests = 3;
const float kMusicVolume = 0.5f;
/// A click restarts the game only this many seconds after game over.
const float kGameOverClickDelay = 4;
/// Bytes read of the high-score file: one more than it may hold, to tell a longer file apart.
const size_t kHighScoreReadBytes = 5;

const kes::cColor kWhite(1, 1, 1, 1);
const float kTwoPi = 6.2831853f;

/// The index of an eShooterObject bit (1 → 0, 2 → 1 …); -1 for a mask of none or several bits.
int KindIndex(int alMask) {
  // A single bit has nothing in common with itself minus one, so 4 & 3 is 0 and passes, while 6 &
  // 5 is 4 and gives -1. For 4 the loop below shifts to 2 and then 1, counting to 2, and stops at
  // 0. The result indexes mvCollideByKind, so a kind's bit must be one of the lowest seven.
  if (alMask <= 0 || (alMask & (alMask - 1)) != 0) return -1;
  int lIndex = 0;
  while ((alMask >>= 1) != 0) ++lIndex;
  return lIndex;
}

// Shared by the music of all waves; the title and game-over music use kMusicVolume instead.
const float kWaveMusicVolume = 0.6f;

/// Rows of one kind at one place, one per time, in that order; dir is the direction of a
/// Banana or Crabbo (0 for the others).
struct cRowLine {
  eShooterEnemyType mType;
  float mfX, mfY, mfDir;
  // The times need not ascend: an Egg line of "WAVE 2" has 51.1 after 58.1. They are passed on in
  // the order written.
  std::vector<float> mvTimes;
};

// Title, music file and rows of one wave. A wave may have no rows at all, as the last two in the
// table do. The pointers refer to string literals, so nothing has to be freed.
struct cWaveDef {
  const wchar_t* msTitle;
  const char* msMusic;
  std::vector<cRowLine> mvLines;
};

const eShooterEnemyType Octu = eShooterEnemyType_Octu;
const eShooterEnemyType Egg = eShooterEnemyType_Egg;
const eShooterEnemyType Banana = eShooterEnemyType_Banana;
const eShooterEnemyType Spinner = eShooterEnemyType_Spinner;
const eShooterEnemyType Crabbo = eShooterEnemyType_Crabbo;

/// The waves in play order. Some rows repeat another exactly (two Eggs at (100, -20) at 62.1 in
/// "WAVE 6"); both spawn.
const std::vector<cWaveDef>& WaveDefs() {
  // Built once, on the first call, and kept until the program ends. The position in this table is
  // the wave index, and AdvanceWave changes the difficulty by that index, so inserting or moving a
  // wave also moves the points where the game gets harder.
  static const std::vector<cWaveDef> kWaves = {
      {L"WAVE 1",
       "schmup_music_normal.ogg",
       {{Octu, 200, -20, 0, {2, 7, 17, 32, 41.1f}},
        {Octu, 400, -20, 0, {2.1f, 7.1f, 17.1f, 32.1f}},
        {Octu, 300, -20, 0, {12, 23, 42.1f}},
        {Egg, 200, -20, 0, {22.1f}},
        {Egg, 400, -20, 0, {25.1f}},
        {Banana, 840, 0, -1, {29, 45}},
        {Banana, -20, 0, 1, {29.5f}},
        {Octu, 100, -20, 0, {42}}}},
      {L"WAVE 2",
       "schmup_music_normal.ogg",
       {{Octu, 200, -20, 0, {2, 6}},
        {Octu, 400, -20, 0, {4.1f, 8.1f}},
        {Banana, 840, 0, -1, {10}},
        {Egg, 200, -20, 0, {12.1f, 25.1f, 35.1f, 38.1f, 41.1f, 55.1f, 58.1f, 51.1f}},
        {Egg, 400, -20, 0, {15.1f}},
        {Spinner, 830, 100, 0, {17}},
        {Spinner, -30, 500, 0, {21}},
        {Egg, 100, -20, 0, {22.1f, 32.1f, 52.1f}},
        {Octu, 150, -20, 0, {26, 46, 56}},
        {Octu, 300, -20, 0, {28.1f, 48.1f, 58.1f}},
        {Octu, 190, -20, 0, {30.1f, 50.1f, 60.1f}},
        {Spinner, 830, 400, 0, {43}},
        {Spinner, -30, 100, 0, {44}}}},
      {L"BOSS INCOMING",
       "schmup_music_boss.ogg",
       {{Octu, 150, -20, 0, {1}},
        {Octu, 160, -20, 0, {3.1f}},
        {Octu, 180, -20, 0, {5.2f}},
        {eShooterEnemyType_BossBottle, 400, -75, 0, {11}},
        {Spinner, 830, 400, 0, {20}},
        {Spinner, -30, 100, 0, {22}}}},
      {L"WAVE 3",
       "schmup_music_normal2.ogg",
       {{Octu, 200, -20, 0, {2, 6}},
        {Octu, 400, -20, 0, {4.1f, 8.1f}},
        {Egg, 100, -20, 0, {2.1f, 14.1f, 32.1f, 44.1f}},
        {Egg, 300, -20, 0, {4.1f, 12.1f, 34.1f, 42.1f}},
        {Egg, 500, -20, 0, {6.1f, 10.1f, 36.1f, 40.1f}},
        {Egg, 700, -20, 0, {8.1f, 38.1f}},
        {Crabbo, 600, -20, -1, {15}},
        {Spinner, 830, 400, 0, {10}},
        {Spinner, 830, 100, 0, {10, 30}},
        {Spinner, -30, 400, 0, {20, 30}},
        {Spinner, -30, 100, 0, {20}},
        {Octu, 150, -20, 0, {22, 24.1f, 26.1f, 32, 34.1f, 36.1f, 60, 62.1f, 64.1f}},
        {Octu, 450, -20, 0, {22, 24.1f, 26.1f, 42, 44.1f, 46.1f, 60, 62.1f, 64.1f}},
        {Banana, 840, 0, -1, {24, 26, 50, 51}},
        {Banana, -40, 0, 1, {25, 27, 51.5f, 53}},
        {Crabbo, 100, -20, 1, {31}},
        {Spinner, 100, -20, 0, {50, 70}},
        {Spinner, 300, -20, 0, {51, 71}},
        {Spinner, 500, -20, 0, {52, 72}},
        {Spinner, 700, -20, 0, {53, 73}}}},
      {L"WAVE 4",
       "schmup_music_normal2.ogg",
       {{Egg, 100, -20, 0, {2.1f, 6.1f}},
        {Egg, 300, -20, 0, {2.1f, 6.1f}},
        {Egg, 500, -20, 0, {2.1f, 6.1f}},
        {Egg, 700, -20, 0, {2.1f, 6.1f}},
        {Crabbo, 600, -20, -1, {8, 24, 30, 46, 50, 66}},
        {Crabbo, 200, -20, 1, {16, 38, 58}},
        {Banana, 840, 0, -1, {10, 11, 65, 66}},
        {Banana, -40, 0, 1, {11.5f, 13, 67.5f, 68}},
        {Octu, 150, -20, 0, {20, 22.1f, 24.1f, 40, 41.1f, 42.1f, 43, 44.1f, 45.1f}},
        {Octu, 450, -20, 0, {20, 22.1f, 24.1f, 40, 41.1f, 42.1f, 43, 44.1f, 45.1f, 60, 61.1f, 62.1f, 63, 64.1f, 65.1f}},
        {Spinner, 100, -20, 0, {26, 50}},
        {Spinner, 300, -20, 0, {27, 51}},
        {Spinner, 500, -20, 0, {28, 52}},
        {Spinner, 700, -20, 0, {29, 53}}}},
      {L"BOSS INCOMING",
       "schmup_music_boss.ogg",
       {{Crabbo, 600, -20, -1, {2}},
        {Crabbo, 200, -20, 1, {10}},
        {eShooterEnemyType_BossElGloamfen, 400, -75, 0, {14}}}},
      {L"WAVE 5",
       "schmup_music_normal3.ogg",
       {{Crabbo, 600, -20, -1, {8, 24, 30, 46, 50, 66}},
        {Crabbo, 200, -20, 1, {16, 38, 58}},
        {Banana, 840, 0, -1, {10, 11}},
        {Banana, -40, 0, 1, {11.5f, 13}},
        {Octu, 150, -20, 0, {20, 22.1f, 24.1f, 40, 41.1f, 42.1f, 43, 44.1f, 45.1f}},
        {Octu, 450, -20, 0, {20,    22.1f, 24.1f, 40,    41.1f, 42.1f, 43,    44.1f, 45.1f, 60,   61.1f,
                             62.1f, 63,    64.1f, 65.1f, 66,    67.1f, 68.1f, 69,    70.1f, 72.1f}},
        {Spinner, 100, -20, 0, {26, 50}},
        {Spinner, 300, -20, 0, {27, 51}},
        {Spinner, 500, -20, 0, {28, 52}},
        {Spinner, 700, -20, 0, {29, 53}},
        {Egg, 100, -20, 0, {32.1f, 36.1f}},
        {Egg, 300, -20, 0, {32.1f, 36.1f}},
        {Egg, 500, -20, 0, {32.1f, 36.1f}},
        {Egg, 700, -20, 0, {32.1f, 36.1f}}}},
      {L"WAVE 6",
       "schmup_music_normal3.ogg",
       {{Egg, 100, -20, 0, {2.1f, 6.1f, 32.1f, 44.1f, 52.1f, 56.1f, 62.1f, 66.1f, 62.1f, 74.1f}},
        {Egg, 300, -20, 0, {2.1f, 6.1f, 34.1f, 42.1f, 52.1f, 56.1f, 62.1f, 66.1f, 64.1f, 72.1f}},
        {Crabbo, 600, -20, -1, {8, 24, 30, 46, 50, 66}},
        {Crabbo, 200, -20, 1, {16, 38, 58}},
        {Banana, 840, 0, -1, {10, 11, 30, 31, 40, 41, 60, 61, 65, 66}},
        {Banana, -40, 0, 1, {11.5f, 13, 31.5f, 33, 41.5f, 43, 61.5f, 63, 67.5f, 68}},
        {Spinner, 150, -20, 0, {20, 22.1f, 24.1f}},
        {Spinner, 450, -20, 0, {20, 22.1f, 24.1f}},
        {Spinner, 100, -20, 0, {26, 41, 60, 70}},
        {Spinner, 300, -20, 0, {27, 42, 61, 71}},
        {Spinner, 500, -20, 0, {28, 43, 62, 72}},
        {Spinner, 700, -20, 0, {29, 44, 63, 73}},
        {Egg, 500, -20, 0, {36.1f, 40.1f, 52.1f, 56.1f, 62.1f, 66.1f, 66.1f, 70.1f}},
        {Egg, 700, -20, 0, {38.1f, 52.1f, 56.1f, 62.1f, 66.1f, 68.1f}},
        {Octu, 150, -20, 0, {40, 41.1f, 42.1f, 43, 44.1f, 45.1f}},
        {Octu, 450, -20, 0, {40, 41.1f, 42.1f, 43, 44.1f, 45.1f, 60, 61.1f, 62.1f, 63, 64.1f, 65.1f}}}},
      {L"FINAL BOSS INCOMING",
       "schmup_music_boss.ogg",
       {{Crabbo, 600, -20, -1, {2}},
        {Crabbo, 200, -20, 1, {10}},
        {eShooterEnemyType_BossHunterHead, 400, -75, 0, {14}}}},
      {L"All Clear!!!", "schmup_music_boss.ogg", {}},
      {L"Ready for next round? :)", "schmup_music_boss.ogg", {}},
  };
  return kWaves;
}

/// The set of the screen GUI a map script opened, or null when none is open.
kes::cGuiSet* OpenScreenGuiSet(cInit* apInit) {
  cGameGuiHandler* pHandler = apInit->mpGameGuiHandler;
  // Without this test a missing handler would be dereferenced. Callers have to test the result for
  // null as well.
  if (pHandler == nullptr || !pHandler->HasOpenScreenGui()) return nullptr;
  return pHandler->GetScreenGui()->GetSet();
}

}  // namespace

cShooter::cShooter(cInit* apInit)
    : iUpdateable("Shooter"), mpInit(apInit), mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()) {
  // These five images are made directly and not through GetGfx, so GetGfxCount does not include
  // them.
  mpBlackGfx = mpDrawer->CreateGfxObject("effect_black.bmp", "diffalpha2d", true);
  mpWhiteGfx = mpDrawer->CreateGfxObject("effect_white.jpg", "diffalpha2d", true);
  mpPowerUpNormalGfx = mpDrawer->CreateGfxObject("schmup_powerup_normal.bmp", "diffalpha2d", true);
  mpPowerUpSpreadGfx = mpDrawer->CreateGfxObject("schmup_powerup_spread.bmp", "diffalpha2d", true);
  mpPowerUpLaserGfx = mpDrawer->CreateGfxObject("schmup_powerup_laser.bmp", "diffalpha2d", true);

  // Without a preferences folder there is no high-score file: nothing is read or written.
  kes::tWString sFolder = kes::GetSystemSpecialPath(kes::eSystemPath_Personal);
  if (!sFolder.empty()) {
    // A separator is added only when the folder does not already end in one of either kind.
    if (sFolder.back() != L'/' && sFolder.back() != L'\\') sFolder += L"/";
    msHighScoreFile = sFolder + L"schmup.123";
  }

  // The file path must be set before this call, because an empty path makes LoadHighScore return
  // at once and leaves the score at 0.
  LoadHighScore();
  SetUpWaves();
  Reset();
}

cShooter::~cShooter() {
  for (cShooterWave* pWave : mvWaves) delete pWave;
  mvWaves.clear();
  // The shooter owns whatever was handed to AddObject, so objects still alive when it goes are
  // deleted here.
  DeleteObjects();
}

//-----------------------------------------------------------------------------------------
// The mode

void cShooter::Reset() {
  // The flag is cleared directly and not through SetActive, so updater, scene and music stay as
  // they are. The next SetActive(true) then runs the whole entry again.
  mbActive = false;
  mbExitQuestion = false;
}

void cShooter::SetActive(bool abX) {
  // Asking for the state already in force does nothing; otherwise a second SetActive(true) would
  // throw away the running game and pause the sounds again.
  if (abX == mbActive) return;
  mbActive = abX;
  kes::cGame* pGame = mpInit->mpGame;
  kes::cSoundHandler* pSoundHandler = pGame->GetSound()->GetSoundHandler();
  kes::cGuiSet* pScreenGuiSet = OpenScreenGuiSet(mpInit);
  if (mbActive) {
    // This creates the ship and the stars before the updater is switched to the shooter's
    // container below, so the first step and the first drawing find a complete game.
    ResetGame();
    if (pScreenGuiSet != nullptr) pScreenGuiSet->SetActive(false);
    mpInit->mpMusicHandler->Reset();
    // Loaded on the first entry only and reused by later ones. Until then mpFont is null, which
    // OnDraw checks.
    if (mpFont == nullptr) mpFont = pGame->GetResources()->GetFontManager()->CreateFontData("schmup.fnt", 16, 32, 255);
    pSoundHandler->PauseAll(kAllSoundDests);
    pGame->GetUpdater()->SetContainer("Shooter");
    pGame->GetScene()->SetDrawScene(false);
    pGame->GetScene()->SetUpdateMap(false);
    mpInit->mpButtonHandler->ChangeState(eButtonHandlerState_Shooter);
    return;
  }
  pGame->GetSound()->GetMusicHandler()->Stop(1);
  if (pScreenGuiSet != nullptr) pScreenGuiSet->SetActive(true);
  pSoundHandler->ResumeAll(kAllSoundDests);
  // The current map decides where leaving leads: with one loaded, the four calls below undo the
  // matching calls of the entry.
  if (!mpInit->mpMapHandler->GetCurrentMapName().empty()) {
    pGame->GetUpdater()->SetContainer("Default");
    pGame->GetScene()->SetDrawScene(true);
    pGame->GetScene()->SetUpdateMap(true);
    mpInit->mpButtonHandler->ChangeState(eButtonHandlerState_Game);
  } else {
    pGame->Exit();
  }
}

// Starts over from any state. The high score is kept, and mfGameOverTime is left alone because
// StartGameOver zeroes it. The current wave is chosen here but not started; that happens in
// OnMouseDown when the title is clicked.
void cShooter::ResetGame() {
  // DeleteObjects does not touch this count, so it has to be zeroed here before AddObject starts
  // counting again.
  mlEnemyCount = 0;
  mlScore = 0;
  mfTime = 0;
  mbGameOver = false;
  mbStartScreen = true;
  PlayMusic("schmup_music_splash.ogg", kMusicVolume, 2.6f);
  mbNewHighScore = false;
  mfSpeedMul = 1;
  mfDamageMul = 1;
  mlScoreMul = 1;
  mlCurrentWave = 0;

  DeleteObjects();

  // The ship is added first, and removal keeps the order of the list, so it is updated and drawn
  // ahead of the other objects.
  mpPlayer = new cShooterPlayer(this);
  AddObject(mpPlayer);

  // The near stars, then the slow and faint far ones behind them.
  for (int i = 0; i < 50; ++i) {
    cShooterStar* pStar = new cShooterStar(this, 100);
    // The two coordinates are drawn in this order.
    const float fX = kes::cMath::RandRectf(0, 800);
    // Separate statements fix the order, since C++ does not specify in which order the arguments
    // of one call are evaluated. Drawing both inside the call could swap x and y for the same
    // random sequence.
    const float fY = kes::cMath::RandRectf(0, 600);
    pStar->SetPosition(kes::cVector2f(fX, fY));
    pStar->SetAlpha(kes::cMath::RandRectf(0.6f, 1));
    AddObject(pStar);
  }
  for (int i = 0; i < 100; ++i) {
    cShooterStar* pStar = new cShooterStar(this, 50);
    const float fX = kes::cMath::RandRectf(0, 800);
    const float fY = kes::cMath::RandRectf(0, 600);
    pStar->SetPosition(kes::cVector2f(fX, fY));
    pStar->SetAlpha(kes::cMath::RandRectf(0.1f, 0.5f));
    pStar->SetLayer(-2);
    AddObject(pStar);
  }
}

// Only mvObjects is walked for deleting, as the other lists repeat its pointers. This must not run
// from within an object's Update or OnCollision: the walk in progress would go on using deleted
// objects.
void cShooter::DeleteObjects() {
  for (cShooterObject* pObject : mvObjects) delete pObject;
  mvObjects.clear();
  mvCollideObjects.clear();
  for (std::vector<cShooterObject*>& vKind : mvCollideByKind) vKind.clear();
  mpPlayer = nullptr;
}

//-----------------------------------------------------------------------------------------
// The step

void cShooter::Update(float afTimeStep) {
  // Both states freeze the whole step, including mfTime. The start-screen flag is true from
  // construction, which also keeps the code below from using mpPlayer before ResetGame has made
  // the ship.
  if (mbExitQuestion || mbStartScreen) return;
  mfTime += afTimeStep;
  // The step goes on after game over, so objects keep moving behind the text while this clock runs
  // towards kGameOverClickDelay.
  if (mbGameOver) mfGameOverTime += afTimeStep;

  // A negative index would switch the waves off while the objects still step; OnDraw makes the
  // same test.
  if (mlCurrentWave >= 0) {
    mvWaves[mlCurrentWave]->Update(afTimeStep);
    // Once the ship is dead with no lives left, a finished wave no longer leads to the next one.
    // The factors and the current wave then stay as they were when the game was lost.
    const bool bPlayerOut = mpPlayer->mbDead && mpPlayer->mlLives <= 0;
    if (mvWaves[mlCurrentWave]->IsOver() && !bPlayerOut) AdvanceWave();
  }

  // Objects added during the walk are updated in the same step.
  for (size_t i = 0; i < mvObjects.size(); ++i) {
    // The pointer is copied out of the list before Update is called, because an object added
    // meanwhile may make the vector reallocate. An iterator would be left dangling; the index is
    // not.
    cShooterObject* pObject = mvObjects[i];
    // Only enemies and their bullets follow the speed factor. At 1.25 a step of 0.02 seconds
    // counts as 0.025 for them, while the ship, its shots and the wave's own clock keep 0.02.
    const bool bScaled = pObject->mType == eShooterObject_Enemy || pObject->mType == eShooterObject_EnemyBullet;
    pObject->Update(bScaled ? afTimeStep * mfSpeedMul : afTimeStep);
  }

  // Collisions are tested after everything has moved, so both boxes of a pair belong to the same
  // moment. Removal comes last because reactions may still refer to destroyed objects.
  CollisionPass();
  RemovalPass();
}

// Counting from 0, entering wave 3 multiplies the damage factor by 0.87, wave 6 adds 0.25 to the
// speed, and wave 9 multiplies the damage factor by 0.87 again, giving about 0.757. After wave 10
// the list wraps round, so the second round begins with speed 1.5, damage factor 0.757 and doubled
// score. The factors carry over from round to round until ResetGame sets them back to 1.
void cShooter::AdvanceWave() {
  const int lNext = mlCurrentWave + 1;
  if (lNext < static_cast<int>(mvWaves.size())) {
    mlCurrentWave = lNext;
    if (lNext % 3 == 0 && lNext % 6 != 0) {
      mfDamageMul *= 0.87f;
    } else if (lNext % 6 == 0) {
      mfSpeedMul += 0.25f;
    }
  } else {
    mlCurrentWave = 0;
    mlScoreMul *= 2;
    mfSpeedMul += 0.25f;
  }
  // The same wave objects serve every round, so Start is called on each entry and not just the
  // first time.
  mvWaves[mlCurrentWave]->Start();
}

// Turns the table into one cShooterWave per entry and one row per time. Rows are added line by
// line, not sorted by time. It appends to mvWaves, so a second call would double the list; the
// constructor calls it once.
void cShooter::SetUpWaves() {
  for (const cWaveDef& def : WaveDefs()) {
    cShooterWave* pWave = new cShooterWave(this, def.msTitle, def.msMusic, kWaveMusicVolume);
    for (const cRowLine& line : def.mvLines) {
      for (float fTime : line.mvTimes) {
        pWave->AddObject(line.mType, kes::cVector2f(line.mfX, line.mfY), fTime,
                         kes::cVector3f(line.mfDir, line.mfDir, line.mfDir));
      }
    }
    mvWaves.push_back(pWave);
  }
}

namespace {

// mvPosition is the centre of the box and y grows downwards. An object at (100, 50) with size (20,
// 10) gives left 90, right 110, top 45 and bottom 55.
cShooterCollideBox BoxOf(const cShooterObject* apObject) {
  const kes::cVector2f vHalf = apObject->mvCollideSize * 0.5f;
  const kes::cVector2f& vPos = apObject->mvPosition;
  return {vPos.x - vHalf.x, vPos.x + vHalf.x, vPos.y - vHalf.y, vPos.y + vHalf.y};
}

/// True when the boxes overlap; boxes that only touch overlap.
bool Overlap(const cShooterCollideBox& aA, const cShooterCollideBox& aB) {
  // Written as "not apart" on purpose of the edge cases: with 110 as the right edge of one and the
  // left edge of the other, 110 > 110 is false and they overlap. Comparisons with NaN are false
  // too, so a box with NaN in it is not found to be apart by that number.
  return !(aA.mfLeft > aB.mfRight || aB.mfLeft > aA.mfRight || aA.mfTop > aB.mfBottom || aB.mfTop > aA.mfBottom);
}

}  // namespace

bool cShooter::CheckCollision(const cShooterObject* apObjectA, const cShooterObject* apObjectB) {
  return Overlap(BoxOf(apObjectA), BoxOf(apObjectB));
}

const cShooterKindBoxes& cShooter::KindBoxes(int alKind) {
  cShooterKindBoxes& boxes = mvKindBoxes[alKind];
  const std::vector<cShooterObject*>& vKind = mvCollideByKind[alKind];
  // The stored boxes are reused while the epoch stands still. The size test also catches an object
  // added to the kind without the epoch moving, which would leave fewer boxes than objects.
  if (boxes.mlEpoch == mlBoxEpoch && boxes.mvBoxes.size() == vKind.size()) return boxes;
  boxes.mvBoxes.resize(vKind.size());
  const float fInf = std::numeric_limits<float>::infinity();
  // The bounds start inside out, so the first box replaces all four edges. For an empty kind they
  // stay that way, and a box with ordinary numbers does not overlap them, which ends the walk
  // immediately.
  cShooterCollideBox bounds{fInf, -fInf, fInf, -fInf};
  bool bNaN = false;
  for (size_t i = 0; i < vKind.size(); ++i) {
    const cShooterCollideBox box = BoxOf(vKind[i]);
    boxes.mvBoxes[i] = box;
    // The flag is needed because std::min and std::max, with the arguments in this order, keep the
    // old bound when the new value is NaN. The bad box would otherwise vanish from the bounds
    // without a trace.
    bNaN =
        bNaN || std::isnan(box.mfLeft) || std::isnan(box.mfRight) || std::isnan(box.mfTop) || std::isnan(box.mfBottom);
    bounds.mfLeft = std::min(bounds.mfLeft, box.mfLeft);
    bounds.mfRight = std::max(bounds.mfRight, box.mfRight);
    bounds.mfTop = std::min(bounds.mfTop, box.mfTop);
    bounds.mfBottom = std::max(bounds.mfBottom, box.mfBottom);
  }
  // A box with a missing number overlaps every box, so the bounds must let everything by.
  boxes.mBounds = bNaN ? cShooterCollideBox{-fInf, fInf, -fInf, fInf} : bounds;
  boxes.mlEpoch = mlBoxEpoch;
  return boxes;
}

void cShooter::CollisionPass() {
  // Every ordered pair, destroyed objects included; objects that a reaction adds (a volley, a
  // dropped power-up) are reached later in the same pass. The kind lists hold the collide list's
  // objects of one kind in its order, so walking one gives the same calls as walking the list.
  // Between two reactions nothing moves, so the boxes of a kind are copied once into a compact
  // list, with a box around them all that an object must touch to touch any of them; after a
  // reaction they are copied anew before the next comparison.
  ++mlBoxEpoch;
  // The size is read again on each turn, and the object is fetched by index, because OnCollision
  // may append to this list.
  for (size_t a = 0; a < mvCollideObjects.size(); ++a) {
    cShooterObject* pA = mvCollideObjects[a];
    // Read once per object, so a reaction that changes this object's mask takes effect for it in
    // the next pass.
    const int lMask = pA->mlCollideMask;
    if (lMask == 0) continue;
    const int lKind = KindIndex(lMask);
    // A mask naming several kinds walks the whole collide list. Going through the kind lists one
    // after another would find the same pairs but call the reactions in a different order.
    if (lKind < 0) {
      for (size_t b = 0; b < mvCollideObjects.size(); ++b) {
        cShooterObject* pB = mvCollideObjects[b];
        if (pB != pA && (lMask & pB->mType) != 0 && CheckCollision(pA, pB)) {
          // Only pA is told. The other object reacts in its own turn, and only if its mask names
          // the kind of pA.
          pA->OnCollision(pB);
          // This walk does not use the copied boxes itself, but the reaction may have moved
          // something, so a later object with a single-kind mask must not get old copies.
          ++mlBoxEpoch;
        }
      }
      continue;
    }
    // The reference stays valid while reactions add objects, since the lists sit in a fixed array
    // and only their contents may reallocate.
    const std::vector<cShooterObject*>& vKind = mvCollideByKind[lKind];
    cShooterCollideBox boxA = BoxOf(pA);
    // The index carries on across reactions. With five objects and a hit at index 2, i becomes 3,
    // the boxes are copied anew, and the walk resumes at 3, so no object is reported twice to pA
    // in one pass.
    for (size_t i = 0;;) {
      const cShooterKindBoxes& boxes = KindBoxes(lKind);
      // Failing the bounds test ends the walk for this object, because a box outside the bounds
      // cannot touch any box within them. After a reaction the test is made again with fresh
      // boxes.
      if (i >= vKind.size() || !Overlap(boxA, boxes.mBounds)) break;
      // Fetched anew on each turn, as KindBoxes may resize the vector and move its memory.
      const cShooterCollideBox* pBoxes = boxes.mvBoxes.data();
      const size_t lCount = vKind.size();
      while (i < lCount && (!Overlap(boxA, pBoxes[i]) || vKind[i] == pA)) ++i;
      if (i == lCount) break;
      pA->OnCollision(vKind[i++]);
      ++mlBoxEpoch;
      // The reaction may have moved or resized pA itself, so its own box has to be taken again
      // too.
      boxA = BoxOf(pA);
    }
  }
}

void cShooter::RemovalPass() {
  const auto Destroyed = [](const cShooterObject* apObject) { return apObject->mbDestroyed; };
  // Most of the work below is skipped in a step where nothing was destroyed.
  if (std::none_of(mvObjects.begin(), mvObjects.end(), Destroyed)) return;
  // Every destroyed collider is also in the object list, so this clears them all at once.
  mvCollideObjects.erase(std::remove_if(mvCollideObjects.begin(), mvCollideObjects.end(), Destroyed),
                         mvCollideObjects.end());
  // The colliders must be dropped before the loop below deletes anything, because the test reads
  // mbDestroyed from the object itself.
  for (std::vector<cShooterObject*>& vKind : mvCollideByKind)
    vKind.erase(std::remove_if(vKind.begin(), vKind.end(), Destroyed), vKind.end());
  // Survivors are moved forward in place, keeping their order. For A, B, C with B destroyed, A
  // stays at 0, C moves to 1 and lKept ends at 2. The write position never passes the read
  // position, so no unread pointer is overwritten.
  size_t lKept = 0;
  for (cShooterObject* pObject : mvObjects) {
    if (!pObject->mbDestroyed) {
      mvObjects[lKept++] = pObject;
      continue;
    }
    // Balances the increment in AddObject, which tests the same type.
    if (pObject->mType == eShooterObject_Enemy) --mlEnemyCount;
    if (pObject == mpPlayer) mpPlayer = nullptr;
    delete pObject;
  }
  // Cuts off the tail, which still holds old pointers, some of them to deleted objects.
  mvObjects.resize(lKept);
}

//-----------------------------------------------------------------------------------------
// Services for the objects

void cShooter::AddObject(cShooterObject* apObject) {
  mvObjects.push_back(apObject);
  // Read only at this moment: an object must have mbCollides and mType set before it is added,
  // since changing them later does not move it between the lists.
  if (apObject->mbCollides) {
    mvCollideObjects.push_back(apObject);
    const int lKind = KindIndex(apObject->mType);
    if (lKind >= 0) mvCollideByKind[lKind].push_back(apObject);
  }
  if (apObject->mType == eShooterObject_Enemy) ++mlEnemyCount;
}

void cShooter::RemoveObject(cShooterObject* apObject) {
  mvCollideObjects.erase(std::remove(mvCollideObjects.begin(), mvCollideObjects.end(), apObject),
                         mvCollideObjects.end());
  for (std::vector<cShooterObject*>& vKind : mvCollideByKind)
    vKind.erase(std::remove(vKind.begin(), vKind.end(), apObject), vKind.end());
  const auto it = std::find(mvObjects.begin(), mvObjects.end(), apObject);
  if (it != mvObjects.end()) mvObjects.erase(it);
  if (apObject == mpPlayer) mpPlayer = nullptr;
  delete apObject;
}

void cShooter::CreateParticle(const kes::tString& asFile, const kes::cVector2f& avPos, float afLife, float afAngle,
                              float afSpeed, float afDamping) {
  cShooterParticle* pParticle = new cShooterParticle(this, asFile, afLife, afAngle, afSpeed, afDamping);
  pParticle->SetPosition(avPos);
  AddObject(pParticle);
}

void cShooter::CreateExplosion(const kes::cVector2f& avPos, int alCount, float afSpread, float afMaxSpeed) {
  for (int i = 0; i < alCount; ++i) {
    // The random numbers are drawn in this order.
    const float fOffsetX = kes::cMath::RandRectf(-afSpread, afSpread);
    // Each axis has its own offset, so the particles start within a square with sides of twice
    // afSpread, not within a circle.
    const float fOffsetY = kes::cMath::RandRectf(-afSpread, afSpread);
    const float fAngle = kes::cMath::RandRectf(0, kTwoPi);
    const float fSpeed = kes::cMath::RandRectf(10, afMaxSpeed);
    CreateParticle("schmup_particle_explosion.bmp", avPos + kes::cVector2f(fOffsetX, fOffsetY), 1, fAngle, fSpeed, 1);
  }
}

void cShooter::CreateSparks(const kes::cVector2f& avPos, int alCount) {
  for (int i = 0; i < alCount; ++i) {
    const float fAngle = kes::cMath::RandRectf(0, kTwoPi);
    const float fSpeed = kes::cMath::RandRectf(10, 20);
    CreateParticle("schmup_particle_smallexpl.bmp", avPos, 0.3f, fAngle, fSpeed, 1);
  }
}

int cShooter::CreateScorePopUp(const kes::cVector2f& avPos, int alPoints) {
  // The factor doubles with each completed round: 100 points give 100 in the first, 200 in the
  // second and 400 in the third. The pop-up shows the multiplied value, the same one that is added
  // to the score.
  const int lValue = alPoints * mlScoreMul;
  cShooterScore* pScore = new cShooterScore(this, lValue);
  pScore->SetPosition(avPos);
  AddObject(pScore);
  mlScore += lValue;
  return lValue;
}

void cShooter::CreatePowerUp(eShooterPowerUpType aType, const kes::cVector2f& avPos) {
  cShooterPowerUp* pPowerUp = nullptr;
  switch (aType) {
    case eShooterPowerUpType_Normal:
      pPowerUp = new cShooterPowerUpNormal(this);
      break;
    case eShooterPowerUpType_SpreadShot:
      pPowerUp = new cShooterPowerUpSpreadShot(this);
      break;
    case eShooterPowerUpType_Laser:
      pPowerUp = new cShooterPowerUpLaser(this);
      break;
    default:
      // Returning here keeps the null pointer from reaching SetPosition.
      return;
  }
  pPowerUp->SetPosition(avPos);
  AddObject(pPowerUp);
}

void cShooter::StartGameOver() {
  mbGameOver = true;
  mfGameOverTime = 0;
  // Equalling the old high score does not count as a new one. The file is written right here, so
  // the score is kept even if the program ends on the game-over screen.
  if (mlScore > mlHighScore) {
    mlHighScore = mlScore;
    mbNewHighScore = true;
    SaveHighScore();
  }
  PlayMusic("schmup_music_gameover.ogg", kMusicVolume, 0.6f);
}

void cShooter::PlayMusic(const kes::tString& asFile, float afVolume, float afFade) {
  mpInit->mpGame->GetSound()->GetMusicHandler()->Play(asFile, afVolume, afFade, true);
}

void cShooter::PlaySound(const kes::tString& asName, float afVolume) {
  mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asName, false, afVolume, kes::cVector3f(0, 0, 1),
                                                         kes::eSoundDest_Gui);
}

const cShooterGfx& cShooter::GetGfx(const kes::tString& asFile, const kes::tString& asMaterial) {
  // The material is lower-cased so that spellings differing only in case share an entry. The file
  // name is used as given, so there a different case makes a second entry.
  const kes::tString sKey = asFile + "|" + kes::cString::ToLowerCase(asMaterial);
  auto it = m_mapGfx.find(sKey);
  if (it != m_mapGfx.end()) return it->second;
  cShooterGfx gfx;
  gfx.mpGfx = mpDrawer->CreateGfxObject(asFile, asMaterial, true);
  gfx.mpGlowGfx = mpDrawer->CreateGfxObject(asFile, "diffadditive2d", true);
  kes::cResourceImage* pImage = gfx.mpGfx->GetMaterial()->GetImage(kes::eMaterialTexture_Diffuse);
  // Without a diffuse image mvSize keeps its default value.
  if (pImage != nullptr) gfx.mvSize = kes::cVector2f(pImage->GetWidth(), pImage->GetHeight());
  // References to std::map elements stay valid when more are inserted, so callers may hold on to
  // the result for as long as the shooter lives.
  return m_mapGfx.emplace(sKey, gfx).first->second;
}

//-----------------------------------------------------------------------------------------
// Input

void cShooter::OnMouseDown(kes::eMButton aButton) {
  // The question is tested first because it can be open over the title, the play or the game-over
  // screen. Either mouse button counts as yes.
  if (mbExitQuestion) {
    mpInit->mpGame->GetSound()->GetMusicHandler()->Resume();
    // ResetGame does not clear this flag; left set, it would freeze Update when the mode is next
    // entered.
    mbExitQuestion = false;
    SetActive(false);
  } else if (mbStartScreen) {
    mbStartScreen = false;
    mvWaves[mlCurrentWave]->Start();
  } else if (mbGameOver) {
    // Earlier clicks are swallowed, so a player still firing when the last life goes does not skip
    // the result screen.
    if (mfGameOverTime >= kGameOverClickDelay) ResetGame();
  } else if (aButton == kes::eMButton_Left) {
    mpPlayer->Fire();
  }
}

void cShooter::AddMousePos(const kes::cVector2f& avDelta) {
  // In these states the ship stays where it is, and before the first entry, when there is no ship
  // yet, the start-screen flag keeps the null pointer from being used.
  if (mbExitQuestion || mbStartScreen || mbGameOver) return;
  mpPlayer->AddPos(avDelta);
}

void cShooter::Exit() {
  kes::cMusicHandler* pMusic = mpInit->mpGame->GetSound()->GetMusicHandler();
  // The flag alone halts the game, as Update returns while it is set; only the music has to be
  // paused and resumed separately. Drawing goes on, so the frozen scene stays visible behind the
  // question.
  mbExitQuestion = !mbExitQuestion;
  if (mbExitQuestion) {
    pMusic->Pause();
  } else {
    pMusic->Resume();
  }
}

//-----------------------------------------------------------------------------------------
// Drawing

void cShooter::OnPostSceneDraw() { mpInit->mpGraphicsHelper->ClearScreen(kes::cColor(0, 0, 0, 0)); }

void cShooter::OnDraw() {
  for (size_t i = 0; i < mvObjects.size(); ++i) mvObjects[i]->Draw();
  // The texts need the font, which the first opening loads.
  if (mpFont == nullptr) return;

  if (mbGameOver) {
    DrawGameOver();
  } else if (mbStartScreen) {
    DrawStartScreen();
  } else {
    mpFont->Draw(kes::cVector3f(10, 560, 20), kes::cVector2f(30, 30), kWhite, kes::eFontAlign_Left, L"SCORE: %d",
                 mlScore);
    mpFont->Draw(kes::cVector3f(790, 560, 20), kes::cVector2f(30, 30), kWhite, kes::eFontAlign_Right, L"LIVES: %d",
                 mpPlayer->mlLives);
  }

  // The wave is still drawn after game over, but not on the title, where it has not been started.
  if (mlCurrentWave >= 0 && !mbStartScreen) mvWaves[mlCurrentWave]->Draw();

  if (mbExitQuestion) {
    // The depths of 100 and 101 place the darkening and its text above everything drawn at 18 to
    // 20, including the game-over and title texts.
    mpDrawer->DrawGfxObject(mpBlackGfx, kes::cVector3f(0, 0, 100), kes::cVector2f(800, 600),
                            kes::cColor(1, 1, 1, 0.7f));
    mpFont->Draw(kes::cVector3f(400, 280, 101), kes::cVector2f(35, 35), kWhite, kes::eFontAlign_Center, L"EXIT GAME?");
    mpFont->Draw(kes::cVector3f(400, 320, 101), kes::cVector2f(35, 35), kWhite, kes::eFontAlign_Center,
                 L"ESC=NO, MOUSE=YES");
  }
}

void cShooter::DrawGameOver() {
  const kes::eFontAlign center = kes::eFontAlign_Center;
  mpFont->Draw(kes::cVector3f(400, 50, 20), kes::cVector2f(100, 100), kWhite, center, L"GAME OVER");
  mpFont->Draw(kes::cVector3f(400, 240, 20), kes::cVector2f(30, 30), kWhite, center, L"YOUR SCORE: %d", mlScore);
  mpFont->Draw(kes::cVector3f(400, 350, 20), kes::cVector2f(40, 40), kWhite, center, L"HIGHSCORE: %d", mlHighScore);
  if (mbNewHighScore) {
    const double t = mfTime * 8.0;
    // Each sine is moved from -1..1 to 0..1, and the channels are a quarter turn apart. At t = 0
    // red is 0.5, green 1 and blue 0.5. One cycle takes 2π / 8, about 0.79 seconds, and runs on
    // because Update keeps adding to mfTime after game over.
    const kes::cColor cycling(static_cast<float>((std::sin(t) + 1) * 0.5),
                              static_cast<float>((std::sin(t + 1.5707964) + 1) * 0.5),
                              static_cast<float>((std::sin(t + 3.1415927) + 1) * 0.5), 1);
    mpFont->Draw(kes::cVector3f(400, 420, 20), kes::cVector2f(40, 40), cycling, center, L"NEW HIGHSCORE!");
  }
  // Uses the same limit as OnMouseDown, so the invitation appears when a click begins to work.
  if (mfGameOverTime >= kGameOverClickDelay)
    mpFont->Draw(kes::cVector3f(400, 560, 20), kes::cVector2f(20, 20), kWhite, center, L"CLICK TO TRY AGAIN");
  // The black layer at 18 and the red-tinted one at 19 lie behind the texts at 20 by their depth,
  // although they are submitted after them.
  mpDrawer->DrawGfxObject(mpBlackGfx, kes::cVector3f(0, 0, 18), kes::cVector2f(800, 600), kes::cColor(1, 1, 1, 0.5f));
  mpDrawer->DrawGfxObject(mpWhiteGfx, kes::cVector3f(0, 0, 19), kes::cVector2f(800, 600), kes::cColor(1, 0, 0, 0.3f));
}

void cShooter::DrawStartScreen() {
  const kes::eFontAlign center = kes::eFontAlign_Center;
  mpFont->Draw(kes::cVector3f(400, 70, 20), kes::cVector2f(30, 30), kWhite, center, L"BRASHMOTH GAMES PRESENTS");
  mpFont->Draw(kes::cVector3f(400, 100, 20), kes::cVector2f(150, 150), kes::cColor(1, 0, 0, 1), center, L"SCHMUP!!!");
  mpFont->Draw(kes::cVector3f(400, 300, 20), kes::cVector2f(30, 30), kWhite, center, L"HIGHSCORE: %d", mlHighScore);
  mpFont->Draw(kes::cVector3f(200, 470, 20), kes::cVector2f(25, 25), kWhite, center, L"NORMAL SHOT");
  mpFont->Draw(kes::cVector3f(400, 470, 20), kes::cVector2f(25, 25), kWhite, center, L"SPREAD GUN");
  mpFont->Draw(kes::cVector3f(600, 470, 20), kes::cVector2f(25, 25), kWhite, center, L"LASER CANNON");
  const kes::cVector2f vIcon(35, 35);
  // Positions are the upper left corner, so a 35-wide icon at 182 has its middle at 199.5, under
  // the label centred on 200. The other two follow the same rule at 400 and 600.
  mpDrawer->DrawGfxObject(mpPowerUpNormalGfx, kes::cVector3f(182, 500, 18), vIcon, kWhite);
  mpDrawer->DrawGfxObject(mpPowerUpSpreadGfx, kes::cVector3f(382, 500, 18), vIcon, kWhite);
  mpDrawer->DrawGfxObject(mpPowerUpLaserGfx, kes::cVector3f(582, 500, 18), vIcon, kWhite);
  mpFont->Draw(kes::cVector3f(400, 560, 20), kes::cVector2f(20, 20), kWhite, center, L"CLICK TO START");
}

//-----------------------------------------------------------------------------------------
// The high-score file

void cShooter::LoadHighScore() {
  if (msHighScoreFile.empty()) return;
  const kes::tString sPath = kes::cString::To8Char(msHighScoreFile);
  FILE* pFile = fopen(sPath.c_str(), "rb");
  if (pFile == nullptr) return;
  std::string sBytes(kHighScoreReadBytes, '\0');
  // The string is cut to the bytes actually read: an empty file gives an empty string, and a file
  // that is too long gives all five bytes, which the parser can tell from a valid length.
  sBytes.resize(fread(&sBytes[0], 1, sBytes.size(), pFile));
  fclose(pFile);
  if (!ParseShooterHighScore(sBytes, mlHighScore)) {
    kes::Warning("High score file '%s' is damaged or no high score file; it counts as no high score\n", sPath.c_str());
    mlHighScore = 0;
  }
}

void cShooter::SaveHighScore() {
  if (msHighScoreFile.empty()) return;
  const std::string sBytes = ShooterHighScoreBytes(mlHighScore);
  kes::SaveFileSafely(kes::cString::To8Char(msHighScoreFile), [&sBytes](FILE* apFile) {
    // A short write returns false, which tells the writer that the contents are incomplete.
    return fwrite(sBytes.data(), 1, sBytes.size(), apFile) == sBytes.size();
  });
}
