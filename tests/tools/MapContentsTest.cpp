// Every map of the data set in the whole game, headless, started at its first start position:
// once the map has settled for a few seconds, every item and object with mass lies still on
// something, and every item lies within its pick-up reach of a place where the player can stand.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../game2/DataSetMaps.h"
#include "../game2/PlayRig.h"
#include "GameEntity.h"
#include "GameSettings.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/LowLevelSystem.h"
#include "system/String.h"

using kes::cVector3f;

namespace {

/// Game time the map gets to settle before it is looked at.
const double kSettleSeconds = 4.0;
/// Slower than this (m/s), and turning slower than this (rad/s), a body counts as lying still.
const float kRestSpeed = 0.1f;
const float kRestTurn = 1.0f;
/// How far below a body's lowest point what carries it may be (m).
const float kSupportGap = 0.05f;
/// How far around an item the places to stand are looked for (m), and how finely.
const float kStandSearch = 2.5f;
const float kStandGrid = 0.1f;

/// The nearest hit of a ray that counts as something to rest or stand on: a body that collides,
/// not a character, not the one skipped.
class cNearestSolid : public kes::iPhysicsRayCallback {
 public:
  explicit cNearestSolid(kes::iPhysicsBody* apSkip) : mpSkip(apSkip) {}
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override {
    if (apBody == mpSkip || apBody->IsCharacter() || !apBody->GetCollide()) return true;
    if (apParams->mfDist < mfDist) {
      mfDist = apParams->mfDist;
      mvNormal = apParams->mvNormal;
    }
    return true;
  }
  kes::iPhysicsBody* mpSkip;
  float mfDist = 1e9f;
  cVector3f mvNormal;
};

float DistToBox(const cVector3f& avPoint, const cVector3f& avMin, const cVector3f& avMax) {
  const float dx = std::max(std::max(avMin.x - avPoint.x, 0.0f), avPoint.x - avMax.x);
  const float dy = std::max(std::max(avMin.y - avPoint.y, 0.0f), avPoint.y - avMax.y);
  const float dz = std::max(std::max(avMin.z - avPoint.z, 0.0f), avPoint.z - avMax.z);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// Lets the map settle after the game has started in it, then looks at its items and objects.
class cSettleDriver : public kes::iUpdateable {
 public:
  explicit cSettleDriver(cInit* apInit) : iUpdateable("SettleDriver"), mpInit(apInit) {}

  void Update(float) override {
    if (mbDone || !mStarter.Update(mpInit)) return;
    if (mpInit->mpGame->GetGameTime() - mStarter.StartTime() < kSettleSeconds) return;
    mbDone = true;
    Inspect();
    mpInit->mpGame->Exit();
  }

  playrig::cNewGameStarter mStarter;
  bool mbDone = false;
  int mlBodies = 0, mlItems = 0;
  std::vector<std::string> mvFaults;

 private:
  void Inspect() {
    kes::iPhysicsWorld* pWorld = mpInit->mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld();
    tGameEntityIterator it = mpInit->mpMapHandler->GetGameEntityIterator();
    while (it.HasNext()) {
      iGameEntity* pEntity = it.Next();
      const eGameEntityType type = pEntity->GetType();
      if (type != eGameEntityType_Item && type != eGameEntityType_Object) continue;
      for (kes::iPhysicsBody* pBody : pEntity->GetBodies()) {
        if (pBody == nullptr || pBody->GetMass() == 0 || !pBody->GetCollide()) continue;
        ++mlBodies;
        CheckResting(pWorld, pEntity, pBody);
      }
      if (type == eGameEntityType_Item && !pEntity->GetBodies().empty()) {
        ++mlItems;
        CheckReach(pWorld, pEntity, pEntity->GetBodies()[0]);
      }
    }
  }

  void Fault(iGameEntity* apEntity, const std::string& asWhat, const cVector3f& avAt) {
    std::ostringstream text;
    text << apEntity->GetName() << " " << asWhat << " at (" << avAt.x << ", " << avAt.y << ", " << avAt.z << ")";
    mvFaults.push_back(text.str());
  }

  void CheckResting(kes::iPhysicsWorld* apWorld, iGameEntity* apEntity, kes::iPhysicsBody* apBody) {
    kes::cBoundingVolume* pBV = apBody->GetBoundingVolume();
    const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
    const cVector3f vCentre = (vMin + vMax) * 0.5f;
    if (apBody->GetLinearVelocity().Length() > kRestSpeed) Fault(apEntity, "still moves", vCentre);
    // A small box can shake in place on a floor triangle without getting anywhere.
    if (apBody->GetAngularVelocity().Length() > kRestTurn) Fault(apEntity, "still turns", vCentre);
    // Something must lie under it within its own height and a little: a ray down from its centre
    // (a body tipped over a ledge rests on the ledge, which the ray may miss: four more rays
    // near its corners).
    const float fReach = vCentre.y - vMin.y + kSupportGap;
    const cVector3f vHalf = (vMax - vMin) * 0.4f;
    const cVector3f vOffsets[] = {cVector3f(0, 0, 0), cVector3f(vHalf.x, 0, vHalf.z), cVector3f(-vHalf.x, 0, vHalf.z),
                                  cVector3f(vHalf.x, 0, -vHalf.z), cVector3f(-vHalf.x, 0, -vHalf.z)};
    for (const cVector3f& vOffset : vOffsets) {
      cNearestSolid ray(apBody);
      apWorld->CastRay(&ray, vCentre + vOffset, vCentre + vOffset - cVector3f(0, fReach, 0), true, false, false);
      if (ray.mfDist <= fReach) return;
    }
    Fault(apEntity, "rests on nothing", vCentre);
  }

  void CheckReach(kes::iPhysicsWorld* apWorld, iGameEntity* apItem, kes::iPhysicsBody* apBody) {
    cPlayer* pPlayer = mpInit->mpPlayer;
    kes::iCharacterBody* pChar = pPlayer->GetCharacterBody();
    kes::cBoundingVolume* pBV = apBody->GetBoundingVolume();
    const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
    const cVector3f vCentre = (vMin + vMax) * 0.5f;
    const float fHalfHeight = pChar->GetSize().y / 2;
    float fNearest = 1e9f;
    const int lCells = static_cast<int>(kStandSearch / kStandGrid);
    for (int ix = -lCells; ix <= lCells; ++ix) {
      for (int iz = -lCells; iz <= lCells; ++iz) {
        const float fX = vCentre.x + ix * kStandGrid, fZ = vCentre.z + iz * kStandGrid;
        // The floor under this spot: the first upward face below the height a standing body's
        // feet could have and still reach the item.
        const cVector3f vFrom(fX, vCentre.y + 0.5f, fZ);
        cNearestSolid floor(apBody);
        apWorld->CastRay(&floor, vFrom, vFrom - cVector3f(0, 4, 0), true, true, false);
        if (floor.mfDist > 4 || floor.mvNormal.y < 0.7f) continue;
        const cVector3f vBodyPos(fX, vFrom.y - floor.mfDist + fHalfHeight + 0.02f, fZ);
        const float fDist = DistToBox(vBodyPos, vMin, vMax);
        if (fDist >= fNearest) continue;
        // The standing body must fit there.
        cVector3f vPushed;
        const bool bHit = apWorld->CheckShapeWorldCollision(
            &vPushed, pChar->GetShape(), kes::cMath::MatrixTranslate(vBodyPos), pChar->GetBody(), false, true);
        if (!bHit) fNearest = fDist;
      }
    }
    if (fNearest > apItem->mfMaxInteractDist) {
      std::ostringstream what;
      what << "is out of reach (nearest place to stand " << fNearest << " away, reach " << apItem->mfMaxInteractDist
           << ")";
      Fault(apItem, what.str(), vCentre);
    }
  }

  cInit* mpInit;
};

}  // namespace

TEST_CASE("every item and object of every map rests on something, and every item is within reach of a place to stand") {
  const std::vector<std::string> vMaps = datasetmaps::MapFiles(kestest::SourcePath("data/maps"));
  REQUIRE_FALSE(vMaps.empty());
  int lItems = 0;
  for (const std::string& sMap : vMaps) {
    INFO("map " << sMap);
    const std::vector<std::string> vStarts = datasetmaps::StartPositions(kestest::SourcePath("data/maps/" + sMap));
    REQUIRE_FALSE(vStarts.empty());
    playrig::cPlayRun run("map_contents_home");
    const std::string sUser = kes::cString::To8Char(kes::PrepareUserFolder(kGameUserFolder));
    const std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), sMap, vStarts[0]);
    REQUIRE_FALSE(sSettings.empty());
    REQUIRE(kestest::WriteFile(sUser + "settings.cfg", sSettings));
    cSettleDriver driver(run.Root());
    const std::string sLog = run.Play(&driver);
    REQUIRE_FALSE(sLog.empty());
    CHECK(driver.mStarter.Failure() == "");
    REQUIRE(driver.mbDone);
    for (const std::string& sFault : driver.mvFaults) FAIL_CHECK(sFault);
    lItems += driver.mlItems;
  }
  // The data set has items to look at.
  CHECK(lItems >= 10);
}
