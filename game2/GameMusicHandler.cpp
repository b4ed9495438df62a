#include "GameMusicHandler.h"

#include <algorithm>

#include "GameEnemy.h"
#include "GameMusicHandlerSave.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "physics/CharacterBody.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"

namespace {

/// Levels of the automatic music: below attack music, which outranks almost every script request.
const int kEnemyCloseLevel = 5;
const int kAttackLevel = 9;
/// Both automatic musics play at this volume, 0 to 1.
const float kAutomaticVolume = 0.8f;

/// Seconds of closeness (in all) before enemy-close music starts, and its fade-in speed per second.
const float kEnemyCloseDelay = 2.0f;
const float kEnemyCloseFade = 0.25f;

/// Attack music starts once attackers have been present this long, fading in quickly; it stops this long after the
/// last attacker is gone, fading out slowly.
const float kAttackStartDelay = 1.5f;
const float kAttackFade = 1.3f;
const float kAttackStopDelay = 1.2f;
const float kAttackStopFade = 0.2f;

/// The fade-in speed of a request that takes over from a withdrawn or ended one.
const float kFallBackFade = 0.3f;

/// Stands in for an attack priority that no enemy goes below.
const int kNoAttackPrio = -9999;

/// OnWorldExit runs this many updates of this length: 6 s, beyond the attack music's stop delay.
const int kExitUpdates = 60;
const float kExitStep = 0.1f;

}  // namespace

cGameMusicHandler::cGameMusicHandler(cInit* apInit)
    : iUpdateable("GameMusicHandler"),
      mpInit(apInit),
      mpEngineMusicHandler(apInit->mpGame->GetSound()->GetMusicHandler()),
      mlMaxPrio(10) {
  mvGameMusic.resize(mlMaxPrio + 1);
  Reset();
}

cGameMusicHandler::~cGameMusicHandler() = default;

//-----------------------------------------------------------------------
// Requests

int cGameMusicHandler::ClampPrio(int alPrio) const { return std::max(0, std::min(alPrio, mlMaxPrio)); }

void cGameMusicHandler::Play(const kes::tString& asFile, bool abLoop, float afVolume, float afFade, int alPrio) {
  const int lLevel = ClampPrio(alPrio);
  cGameMusic& music = mvGameMusic[lLevel];
  if (music.msFile == asFile) return;

  if (mlCurrentMaxPrio <= lLevel) {
    mpEngineMusicHandler->Play(asFile, afVolume, afFade, abLoop);
    mlCurrentMaxPrio = lLevel;
  }
  music.mbLoop = abLoop;
  music.mfVolume = afVolume;
  music.msFile = asFile;
}

void cGameMusicHandler::Stop(float afFade, int alPrio) {
  const int lLevel = ClampPrio(alPrio);
  cGameMusic& music = mvGameMusic[lLevel];
  if (music.msFile.empty()) return;

  music.Reset();
  if (lLevel == mlCurrentMaxPrio) {
    mpEngineMusicHandler->Stop(afFade);
    mlCurrentMaxPrio = -1;
    PlayHighestPriority();
  }
}

void cGameMusicHandler::PlayHighestPriority() {
  for (int lLevel = mlMaxPrio; lLevel >= 0; --lLevel) {
    cGameMusic& music = mvGameMusic[lLevel];
    if (music.msFile.empty()) continue;
    if (music.mbLoop) {
      mpEngineMusicHandler->Play(music.msFile, music.mfVolume, kFallBackFade, true);
      mlCurrentMaxPrio = lLevel;
      return;
    }
    // A song that does not loop has had its turn.
    music.Reset();
  }
}

//-----------------------------------------------------------------------
// Attackers

void cGameMusicHandler::AddAttacker(iGameEnemy* apEnemy) { msetAttackers.insert(apEnemy); }

void cGameMusicHandler::RemoveAttacker(iGameEnemy* apEnemy) { msetAttackers.erase(apEnemy); }

bool cGameMusicHandler::AttackerExist(iGameEnemy* apEnemy) { return msetAttackers.count(apEnemy) != 0; }

//-----------------------------------------------------------------------
// Update

bool cGameMusicHandler::GetPlayerFeetPosition(kes::cVector3f& avPos) {
  if (mpInit->mpPlayer == nullptr || mpInit->mpPlayer->GetCharacterBody() == nullptr) return false;
  avPos = mpInit->mpPlayer->GetCharacterBody()->GetFeetPosition();
  return true;
}

tGameEnemyIterator cGameMusicHandler::GetEnemyIterator() {
  if (mpInit->mpMapHandler == nullptr) return tGameEnemyIterator(&mlstNoEnemies);
  return mpInit->mpMapHandler->GetGameEnemyIterator();
}

void cGameMusicHandler::Update(float afTimeStep) {
  if (!mbAttackPlaying && !mbEnemyClosePlaying) UpdateEnemyClose(afTimeStep);
  UpdateAttack(afTimeStep);

  // The playing song ended (it did not loop, failed to load, or someone stopped the engine's music).
  if (mlCurrentMaxPrio >= 0 && mpEngineMusicHandler->GetCurrentSong() == nullptr) {
    mvGameMusic[mlCurrentMaxPrio].Reset();
    mlCurrentMaxPrio = -1;
    PlayHighestPriority();
  }
}

void cGameMusicHandler::UpdateEnemyClose(float afTimeStep) {
  kes::cVector3f vPlayerPos;
  if (!GetPlayerFeetPosition(vPlayerPos)) return;

  iGameEnemy* pChosen = nullptr;
  tGameEnemyIterator it = GetEnemyIterator();
  while (it.HasNext()) {
    iGameEnemy* pEnemy = it.Next();
    if (!pEnemy->IsActive() || pEnemy->GetHealth() <= 0 || pEnemy->GetCloseMusic().empty()) continue;
    kes::iCharacterBody* pBody = pEnemy->GetCharacterBody();
    if (pBody == nullptr) continue;
    const float fDist = (pBody->GetFeetPosition() - vPlayerPos).Length();
    if (fDist >= pEnemy->GetCloseMusicStartDist()) continue;
    if (pChosen == nullptr || pEnemy->GetCloseMusicPrio() > pChosen->GetCloseMusicPrio()) pChosen = pEnemy;
  }
  if (pChosen == nullptr) return;

  mfEnemyCloseCount += afTimeStep;
  if (mfEnemyCloseCount <= kEnemyCloseDelay) return;

  Play(pChosen->GetCloseMusic(), true, kAutomaticVolume, kEnemyCloseFade, kEnemyCloseLevel);
  mbEnemyClosePlaying = true;
}

void cGameMusicHandler::UpdateAttack(float afTimeStep) {
  if (mbAttackPlaying) {
    if (!msetAttackers.empty()) return;
    mfAttackStartCount = 0;
    mfAttackStopCount += afTimeStep;
    if (mfAttackStopCount > kAttackStopDelay) {
      mbAttackPlaying = false;
      Stop(kAttackStopFade, kAttackLevel);
      mfAttackStopCount = 0;
    }
    return;
  }
  if (msetAttackers.empty()) return;

  mfAttackStopCount = 0;
  mfAttackStartCount += afTimeStep;
  if (mfAttackStartCount <= kAttackStartDelay) return;

  iGameEnemy* pChosen = nullptr;
  int lBestPrio = kNoAttackPrio;
  for (iGameEnemy* pEnemy : msetAttackers) {
    const int lPrio = pEnemy->GetAttackMusicPrio();
    if (pEnemy->GetAttackMusic().empty() || lPrio < lBestPrio) continue;
    // Equal priorities go by name: the set is in address order, which differs from run to run.
    if (lPrio == lBestPrio && (pChosen == nullptr || pEnemy->GetName() >= pChosen->GetName())) continue;
    pChosen = pEnemy;
    lBestPrio = lPrio;
  }
  // No attacker has music: the choice is made again at the next step.
  if (pChosen == nullptr) return;

  if (mbEnemyClosePlaying) {
    mbEnemyClosePlaying = false;
    Stop(kAttackStopFade, kEnemyCloseLevel);
  }
  Play(pChosen->GetAttackMusic(), true, kAutomaticVolume, kAttackFade, kAttackLevel);
  mbAttackPlaying = true;
  mfAttackStartCount = 0;
}

void cGameMusicHandler::Reset() {
  for (cGameMusic& music : mvGameMusic) music.Reset();
  mlCurrentMaxPrio = -1;
  mbAttackPlaying = false;
  mbEnemyClosePlaying = false;
  msetAttackers.clear();
  mfAttackStartCount = 0;
  mfAttackStopCount = 0;
  mfEnemyCloseCount = 0;
}

//-----------------------------------------------------------------------
// Maps and save games

void cGameMusicHandler::OnWorldLoad() { msetAttackers.clear(); }

void cGameMusicHandler::OnWorldExit() {
  msetAttackers.clear();
  for (int i = 0; i < kExitUpdates; ++i) Update(kExitStep);
}

void cGameMusicHandler::SaveToGlobal(cGameMusicHandler_GlobalSave* apSave) {
  apSave->mlCurrentMaxPrio = mlCurrentMaxPrio;
  apSave->mbEnemyClosePlaying = mbEnemyClosePlaying;
  apSave->mbAttackPlaying = mbAttackPlaying;
  apSave->mvGameMusic.Resize(mvGameMusic.size());
  for (size_t i = 0; i < mvGameMusic.size(); ++i) {
    apSave->mvGameMusic[i].msFile = mvGameMusic[i].msFile;
    apSave->mvGameMusic[i].mfVolume = mvGameMusic[i].mfVolume;
    apSave->mvGameMusic[i].mbLoop = mvGameMusic[i].mbLoop;
  }
}

void cGameMusicHandler::LoadFromGlobal(cGameMusicHandler_GlobalSave* apSave) {
  // The record comes from a save file: a playing level outside the levels would index past them in Update, and a
  // short level list leaves the missing levels as they are.
  LoadSavedInt("mlCurrentMaxPrio", apSave->mlCurrentMaxPrio, -1, mlMaxPrio, "no level of the game's music",
               mlCurrentMaxPrio, apSave->msReadFrom, kSavedGameName, "the music keeps its own level");
  mbEnemyClosePlaying = apSave->mbEnemyClosePlaying;
  mbAttackPlaying = apSave->mbAttackPlaying;
  const size_t lCount = std::min(mvGameMusic.size(), apSave->mvGameMusic.Size());
  for (size_t i = 0; i < lCount; ++i) {
    mvGameMusic[i].msFile = apSave->mvGameMusic[i].msFile;
    const cSavedNumber vVolume[] = {{"mfVolume", apSave->mvGameMusic[i].mfVolume, kes::kFactorRange,
                                     "louder than any song", mvGameMusic[i].mfVolume}};
    LoadSavedNumbers(vVolume, apSave->msReadFrom, kSavedGameName, "the level keeps its own volume",
                     apSave->mvGameMusic[i].msFile, "song");
    mvGameMusic[i].mbLoop = apSave->mvGameMusic[i].mbLoop;
  }
}
