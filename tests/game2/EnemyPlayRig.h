#pragma once
// What the enemies' whole-program play tests share: the phase driver with the states of the enemy
// a test watches noted in every step, and the run's checks.
#include <doctest/doctest.h>

#include <cstdio>
#include <set>
#include <string>

#include "GameEnemy.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace enemyplay {

/// The phases of an enemy's play test, 60 game seconds at most.
class cEnemyPlayDriver : public phaserig::cPhaseDriver {
 public:
  cEnemyPlayDriver(const char* asName, cInit* apInit) : cPhaseDriver(asName, apInit, 60.0) {}

  /// Every state the enemy was in at the start of a step of play.
  std::set<int> msetStates;

 protected:
  /// The enemy the test watches, once it is found.
  virtual iGameEnemy* Enemy() = 0;

  /// The game changes to the map asMap at its start position asStart, the random numbers seeded
  /// with alSeed first.
  void ChangeMapTo(const std::string& asMap, const std::string& asStart, int alSeed) {
    kes::cMath::Randomize(alSeed);
    mpLeftWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    mpInit->RunScriptCommand("ChangeMap(\"" + asMap + "\", \"" + asStart +
                             "\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
  }
  /// False while the change of map is under way; then true, with the map's enemy asName of kind
  /// T in *appEnemy (null when it has none) and, when found, the random numbers seeded with
  /// alSeed again.
  template <class T>
  bool Arrived(const char* asName, int alSeed, T** appEnemy) {
    if (mpInit->mpGame->GetScene()->GetWorld3D() == mpLeftWorld) return false;
    *appEnemy = dynamic_cast<T*>(mpInit->mpMapHandler->GetGameEntity(asName, false));
    if (*appEnemy != nullptr) kes::cMath::Randomize(alSeed);
    return true;
  }
  /// The map's crate asCrate flung at the enemy from afSide metres to its left and afUp above its
  /// middle; false when there is no such crate.
  bool FlingCrate(iGameEnemy* apEnemy, const char* asCrate, float afUp = 0.3f, float afSide = 1.2f) {
    iGameEntity* pCrate = Entity(asCrate);
    if (pCrate == nullptr || pCrate->GetBodies().empty()) return false;
    kes::iPhysicsBody* pBody = pCrate->GetBodies()[0];
    kes::iCharacterBody* pEnemyBody = apEnemy->GetCharacterBody();
    const kes::cVector3f vAt = pEnemyBody->GetPosition();
    const kes::cVector3f vFrom = vAt + kes::cVector3f(0, afUp, 0) - pEnemyBody->GetRight() * afSide;
    pBody->SetMatrix(kes::cMath::MatrixTranslate(vFrom));
    kes::cVector3f vDir = vAt - vFrom;
    vDir.Normalise();
    pBody->SetEnabled(true);
    pBody->AddImpulse(vDir * 14.0f);
    return true;
  }
  /// The player's blows of afDamage (alStrength) every 0.3 s, until the enemy is dead or the
  /// phase has lasted afSeconds; true then.
  bool BlowsUntilDead(iGameEnemy* apEnemy, float afDamage, int alStrength, double afSeconds) {
    if (apEnemy->GetCurrentStateId() == eEnemyStateId_Dead || PhaseTime() >= afSeconds) return true;
    apEnemy->Damage(afDamage, alStrength);
    Wait(0.3);
    return false;
  }
  static bool IsDead(iGameEnemy* apEnemy) {
    return apEnemy->GetCurrentStateId() == eEnemyStateId_Dead && apEnemy->GetHealth() <= 0;
  }

 private:
  void EveryStep(bool abPlaying) override {
    if (!abPlaying) return;
    if (iGameEnemy* pEnemy = Enemy()) msetStates.insert(pEnemy->GetCurrentStateId());
  }

  kes::cWorld3D* mpLeftWorld = nullptr;
};

/// Plays the game with the driver (made with aRun's root) and checks it as every play run is
/// checked. The path nodes' edge cache the run writes beside the map (asNodesFile, under
/// data/maps) is removed: the data set does not ship it. Returns the log.
inline std::string PlayAndCheck(playrig::cPlayRun& aRun, cEnemyPlayDriver& aDriver, const char* asNodesFile) {
  struct cRemoveAfter {
    std::string msPath;
    ~cRemoveAfter() { std::remove(msPath.c_str()); }
  } nodes{kestest::SourcePath(std::string("data/maps/") + asNodesFile)};
  return phaserig::PlayChecked(aRun, aDriver);
}

}  // namespace enemyplay
