// The shooter's waves: spawning on the wave clock, the title, and the fixed list of waves.
#include "ShooterWave.h"

#include <vector>

#include "Shooter.h"
#include "ShooterBosses.h"
#include "graphics/FontData.h"

namespace {

/// Seconds a wave lasts after its last row came due and its last enemy is gone.
const float kEndDelay = 4;
/// The title starts at this alpha and fades by half a unit per second.
const float kTitleStartAlpha = 2;
const float kWaveMusicVolume = 0.6f;

/// Rows of one kind at one place, one per time, in that order; dir is the direction of a
/// Banana or Crabbo (0 for the others).
struct cRowLine {
  eShooterEnemyType mType;
  float mfX, mfY, mfDir;
  std::vector<float> mvTimes;
};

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

}  // namespace

cShooterWave::cShooterWave(cShooter* apShooter, const kes::tWString& asTitle, const kes::tString& asMusic,
                           float afMusicVolume)
    : mpShooter(apShooter), msTitle(asTitle), msMusic(asMusic), mfMusicVolume(afMusicVolume) {}

void cShooterWave::AddObject(eShooterEnemyType aType, const kes::cVector2f& avPos, float afTime,
                             const kes::cVector3f& avParam) {
  mlstObjects.push_back({aType, avPos, afTime, avParam});
}

void cShooterWave::Start() {
  mfLastTime = 0;
  mfTime = 0;
  mlCreatedCount = 0;
  mfEndCount = kEndDelay;
  mfTitleAlpha = kTitleStartAlpha;
  mpShooter->PlayMusic(msMusic, mfMusicVolume, 1);
}

void cShooterWave::Update(float afTimeStep) {
  mfLastTime = mfTime;
  mfTime += afTimeStep * mpShooter->mfSpeedMul;
  if (mfTitleAlpha > 0) mfTitleAlpha -= 0.5f * afTimeStep;

  if (mlCreatedCount >= static_cast<int>(mlstObjects.size()) && mpShooter->mlEnemyCount == 0) {
    mfEndCount -= afTimeStep;
    return;
  }
  // The windows of successive updates meet without overlapping: each row comes due once.
  for (const cShooterWaveObject& row : mlstObjects) {
    if (mfLastTime <= row.mfTime && row.mfTime < mfTime) {
      CreateObject(row);
      ++mlCreatedCount;
    }
  }
}

void cShooterWave::Draw() {
  kes::iFontData* pFont = mpShooter->GetFont();
  if (mfTitleAlpha <= 0 || pFont == nullptr) return;
  // The title is drawn whole, never read as a format.
  pFont->Draw(kes::cVector3f(400, 260, 19), kes::cVector2f(80, 50), kes::cColor(1, 1, 1, mfTitleAlpha),
              kes::eFontAlign_Center, L"%ls", msTitle.c_str());
}

void cShooterWave::CreateObject(const cShooterWaveObject& aObject) {
  cShooterEnemy* pEnemy = nullptr;
  switch (aObject.mType) {
    case eShooterEnemyType_Octu:
      pEnemy = new cShooterEnemyOctu(mpShooter);
      break;
    case eShooterEnemyType_Egg:
      pEnemy = new cShooterEnemyEgg(mpShooter);
      break;
    case eShooterEnemyType_Banana:
      pEnemy = new cShooterEnemyBanana(mpShooter, aObject.mvParam.x);
      break;
    case eShooterEnemyType_Spinner:
      pEnemy = new cShooterEnemySpinner(mpShooter);
      break;
    case eShooterEnemyType_Crabbo:
      pEnemy = new cShooterEnemyCrabbo(mpShooter, aObject.mvParam.x);
      break;
    case eShooterEnemyType_BossBottle:
      pEnemy = new cShooterEnemyBossBottle(mpShooter);
      break;
    case eShooterEnemyType_BossElGloamfen:
      pEnemy = new cShooterEnemyBossElGloamfen(mpShooter);
      break;
    case eShooterEnemyType_BossHunterHead:
      pEnemy = new cShooterEnemyBossHunterHead(mpShooter);
      break;
    default:
      return;
  }
  pEnemy->SetPosition(aObject.mvPosition);
  mpShooter->AddObject(pEnemy);
}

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
