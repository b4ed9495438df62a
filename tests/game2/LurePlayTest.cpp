// The cellars' piece of meat in the whole game, headless: from a new game sent down to the cellars,
// with the player waiting behind the machine room's locked door, the dog is out of its kennels and
// stands in the store, done with its round. The meat by the store's west wall draws it; while it
// walks there the game is saved with the quick save key (F4) and loaded with the quick load key
// (F5). The loaded meat draws the dog anew, the dog eats it, and the meat is gone.
#include <doctest/doctest.h>

#include <string>

#include "GameEnemy.h"
#include "GameObject.h"
#include "PhaseRig.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"

namespace {

using kes::cVector3f;
const int kRandomSeed = 5151;
// In the machine room, out of the dog's sight and hearing.
const phaserig::cView kWaiting{cVector3f(530, 0, 5), -1.5708f, 0};
// The dog let out into the store, east of the meat and within its reach.
const cVector3f kDogInStore(516, 0, 6);

class cLureDriver : public phaserig::cPhaseDriver {
 public:
  explicit cLureDriver(cInit* apInit) : cPhaseDriver("LurePlayDriver", apInit, 90) {}

  bool mbMeatFound = false;
  bool mbLured = false;
  float mfSavedDist = 0;
  bool mbLoaded = false;
  bool mbMeatBack = false, mbFreshAfterLoad = false;
  bool mbLuredAgain = false, mbEaten = false, mbMeatGone = false;

 private:
  iGameEnemy* Dog() { return dynamic_cast<iGameEnemy*>(Entity("CellarsDog")); }
  cGameObject* Meat() { return dynamic_cast<cGameObject*>(Entity("CellarsMeat")); }
  float DogToMeat() {
    return (Dog()->GetCharacterBody()->GetFeetPosition() - Meat()->GetBodies()[0]->GetWorldPosition()).Length();
  }
  bool Lured() {
    return Meat() && Meat()->GetCurrentAttractEnemy() == Dog() && Dog()->mbAttracted &&
           Dog()->GetCurrentStateId() == eEnemyStateId_MoveTo;
  }

  void EveryStep(bool abPlaying) override {
    if (!abPlaying || !mbLoaded || mpInit->mpMapHandler->IsChangingMap() || Dog() == nullptr) return;
    if (Lured()) mbLuredAgain = true;
    if (Dog()->GetCurrentStateId() == eEnemyStateId_Eat) mbEaten = true;
  }

  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        if (!ArriveIn("map03_cellars.dae", "FromVault", kRandomSeed)) return false;
        mbMeatFound = Meat() != nullptr && Dog() != nullptr;
        if (!mbMeatFound) return Finish();
        HoldAt(kWaiting);
        // The meat first looks for a dog 4 s after the map was made.
        Wait(4.5);
        return true;
      case 1:
        // Out of its kennels, done with its round: it waits where it stands until something
        // draws it (a loaded game's meat looks for it only 4 s after the load).
        Dog()->SetPenDoor("");
        Dog()->ClearPatrolNodes();
        Dog()->GetCharacterBody()->SetFeetPosition(kDogInStore);
        return true;
      case 2:  // drawn to the meat at once
        if (!Lured()) return PhaseTime() > 2 ? Finish() : false;
        mbLured = true;
        Wait(1.0);
        return true;
      case 3:  // on its way: saved
        mfSavedDist = DogToMeat();
        mpInit->mbAllowQuickSave = true;
        TapKey(SDL_SCANCODE_F4, SDLK_F4);
        Wait(0.5);
        return true;
      case 4:
        mlChangesBefore = WorldChanges();
        TapKey(SDL_SCANCODE_F5, SDLK_F5);
        return true;
      case 5:  // loaded: the meat is back, the dog not drawn by it yet
        if (PhaseTime() > 10) return Finish();
        if (WorldChanges() == mlChangesBefore || mpInit->mpMapHandler->IsChangingMap()) return false;
        mbLoaded = true;
        mbMeatBack = Meat() != nullptr && Dog() != nullptr;
        if (!mbMeatBack) return Finish();
        mbFreshAfterLoad = Meat()->GetCurrentAttractEnemy() == nullptr && !Dog()->mbAttracted;
        return true;
      case 6:  // drawn again, eaten
        if (Meat() != nullptr && PhaseTime() < 30) return false;
        mbMeatGone = Meat() == nullptr;
        return Finish();
      default:
        return false;
    }
  }

  int mlChangesBefore = -1;
};

}  // namespace

TEST_CASE("the cellars' meat draws the dog out of the kennels, through a quick save and load, and is eaten") {
  playrig::cPlayRun run("lureplay_home");
  cLureDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.mbMeatFound);
  CHECK(driver.mbLured);
  INFO("dog " << driver.mfSavedDist << " from the meat when saved");
  CHECK(driver.mfSavedDist > 0.5f);
  CHECK(driver.mbLoaded);
  CHECK(driver.mbMeatBack);
  CHECK(driver.mbFreshAfterLoad);
  CHECK(driver.mbLuredAgain);
  CHECK(driver.mbEaten);
  CHECK(driver.mbMeatGone);
}
