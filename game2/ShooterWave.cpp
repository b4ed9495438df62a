// A wave: spawning on the wave clock and the title.
#include "ShooterWave.h"

#include "Shooter.h"
#include "ShooterEnemyBanana.h"
#include "ShooterEnemyBossBottle.h"
#include "ShooterEnemyBossElGloamfen.h"
#include "ShooterEnemyBossHunterHead.h"
#include "ShooterEnemyCrabbo.h"
#include "ShooterEnemyEgg.h"
#include "ShooterEnemyOctu.h"
#include "ShooterEnemySpinner.h"
#include "graphics/FontData.h"

namespace {

/// Seconds a wave lasts after its last row came due and its last enemy is gone.
const float kEndDelay = 4;
/// The title starts at this alpha and fades by half a unit per second.
const float kTitleStartAlpha = 2;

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
