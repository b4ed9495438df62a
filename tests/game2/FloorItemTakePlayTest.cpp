// Items on the floor taken as a standing player takes them, in the whole program, headless: the
// game starts at a map's start position, and a hand on the mouse and the forward key walks the
// player up to an item until it lies at his feet, half a metre before them. Standing, he looks
// down at it with the mouse at a hand's speed until the crosshair shows the pick-up icon over it,
// and clicks: the item is taken. Then he looks at a second item a step away and takes it the same
// way. The cellars' key in the cellars' store is one row; the warehouse's row of items another.
// Fixed random seed, logic steps only.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "DataSetMaps.h"
#include "GameEntity.h"
#include "Init.h"
#include "Inventory.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerTypes.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

namespace {

using kes::cVector3f;

const int kRandomSeed = 4321;
const float kPi = 3.14159265f;
// Where the player stops: the item this far before his feet's middle, on his side of it.
const float kAtFeet = 0.45f;
// The forward key is let go this far before that place: he comes to rest about on it.
const float kLetGoBefore = 0.25f;

struct cFloorTake {
  const char* msMap;
  const char* msStart;
  /// The item he walks up to, to take it from his feet, and the one a step away.
  const char* msAtFeet;
  const char* msStepAway;
};
const cFloorTake kTakes[] = {
    {"map03_cellars.dae", "FromVault", "CellarsKey", "CellarsBattery1"},
    {"map01_warehouse.dae", "ItemsStart", "ItemsPainkillers", "ItemsFlare"},
};

cVector3f Flat(cVector3f avV) {
  avV.y = 0;
  return avV;
}

class cFloorTakeDriver : public phaserig::cPhaseDriver {
 public:
  cFloorTakeDriver(cInit* apInit, const cFloorTake& aTake)
      : cPhaseDriver("FloorTakeDriver", apInit, 90.0), mTake(aTake) {
    SetPhaseTimeOut(30);
  }

  /// Per item: the crosshair showed the pick-up icon over it, it left the map and the inventory
  /// holds it (or, for a kind the inventory adds to a stack, one of its kind).
  struct cTaken {
    bool mbPickUpShown = false, mbGone = false, mbInInventory = false;
    /// The camera's pitch (radians) and the item's distance from the feet's middle, when the
    /// pick-up icon showed.
    float mfPitch = 0, mfFlatDist = 0;
  };
  cTaken mAtFeet, mStepAway;
  bool mbWalkedUp = false;

 private:
  iGameEntity* Item(const char* asName) { return Entity(asName); }
  cVector3f ItemPos(const char* asName) {
    iGameEntity* pItem = Item(asName);
    return pItem && !pItem->GetBodies().empty() ? pItem->GetBodies()[0]->GetWorldPosition() : mvLastItemPos;
  }

  /// The crosshair shows the pick-up icon over the item.
  bool PickUpShownOver(const char* asName) {
    cPlayer* pPlayer = mpInit->mpPlayer;
    kes::iPhysicsBody* pBody = pPlayer->GetPickedBody();
    return pPlayer->GetCrossHairState() == eCrossHairState_PickUp && pBody &&
           pBody->GetUserData() == static_cast<void*>(Item(asName));
  }

  /// Looks at the item until the pick-up icon shows over it, then clicks; true when clicked.
  bool LookAndClick(const char* asName, cTaken& aTaken) {
    mvLastItemPos = ItemPos(asName);
    if (!PickUpShownOver(asName)) {
      TurnTowards(mvLastItemPos, 0.01f);
      return false;
    }
    aTaken.mbPickUpShown = true;
    aTaken.mfPitch = mpInit->mpPlayer->GetCamera()->GetPitch();
    aTaken.mfFlatDist = Flat(mvLastItemPos - PlayerBody()->GetFeetPosition()).Length();
    Click();
    return true;
  }

  bool Taken(const char* asName, cTaken& aTaken) {
    if (PhaseTime() < 0.5) return false;
    aTaken.mbGone = Item(asName) == nullptr;
    aTaken.mbInInventory = Inventory()->GetItem(asName) != nullptr || mlItemsBefore < InventoryCount();
    return true;
  }

  int InventoryCount() {
    int lCount = 0;
    for (cInventorySlot* pSlot : Inventory()->GetSlots())
      if (pSlot->GetItem()) lCount += pSlot->GetItem()->GetCount();
    return lCount;
  }

  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0: {
        kes::cMath::Randomize(kRandomSeed);
        const cVector3f vItem = ItemPos(mTake.msAtFeet);
        const cVector3f vFrom = Flat(PlayerBody()->GetFeetPosition() - vItem);
        mvStand = vItem + vFrom * (kAtFeet / vFrom.Length());
        mvStand.y = vItem.y;
        return true;
      }
      case 1:  // face the place before the item, level
        return TurnTowards(cVector3f(mvStand.x, mpInit->mpPlayer->GetCamera()->GetPosition().y, mvStand.z), 0.03f);
      case 2:
        playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
        return true;
      case 3: {  // walk there, steering with the mouse
        const float fLeft = Flat(mvStand - PlayerBody()->GetFeetPosition()).Length();
        TurnTowards(cVector3f(mvStand.x, mpInit->mpPlayer->GetCamera()->GetPosition().y, mvStand.z), 0.03f);
        if (fLeft > kLetGoBefore) return false;
        playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
        return true;
      }
      case 4:  // come to rest
        if (PhaseTime() < 0.5) return false;
        mbWalkedUp = true;
        mlItemsBefore = InventoryCount();
        return true;
      case 5:
        return LookAndClick(mTake.msAtFeet, mAtFeet);
      case 6:
        if (!Taken(mTake.msAtFeet, mAtFeet)) return false;
        mlItemsBefore = InventoryCount();
        return true;
      case 7:
        return LookAndClick(mTake.msStepAway, mStepAway);
      case 8:
        if (!Taken(mTake.msStepAway, mStepAway)) return false;
        return Finish();
      default:
        return false;
    }
  }

  cFloorTake mTake;
  cVector3f mvStand, mvLastItemPos;
  int mlItemsBefore = 0;
};

}  // namespace

TEST_CASE("a standing player takes an item lying at his feet and one a step away, by mouse and keys") {
  for (const cFloorTake& take : kTakes) {
    CAPTURE(take.msAtFeet);
    playrig::cPlayRun run("floor_take_home");
    const std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), take.msMap, take.msStart);
    REQUIRE_FALSE(sSettings.empty());
    run.WriteSettings(sSettings);
    cFloorTakeDriver driver(run.Root(), take);
    phaserig::PlayChecked(run, driver);
    CHECK(driver.mbWalkedUp);
    for (const auto* pTaken : {&driver.mAtFeet, &driver.mStepAway}) {
      const bool bAtFeet = pTaken == &driver.mAtFeet;
      CAPTURE(bAtFeet);
      INFO("pitch " << pTaken->mfPitch * 180 / kPi << " degrees, the item " << pTaken->mfFlatDist
                    << " m from the feet's middle");
      CHECK(pTaken->mbPickUpShown);
      CHECK(pTaken->mbGone);
      CHECK(pTaken->mbInInventory);
      // At his feet: within his own half metre; a step away: farther, and within a long step.
      if (bAtFeet) CHECK(pTaken->mfFlatDist < 0.6f);
      if (!bAtFeet) CHECK(pTaken->mfFlatDist > 0.6f);
      if (!bAtFeet) CHECK(pTaken->mfFlatDist < 1.2f);
    }
  }
}
