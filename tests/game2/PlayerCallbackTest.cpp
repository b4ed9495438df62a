// The player's physics callbacks (landing, ground ray, pick ray), head bob and lean.
#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PlayerBodyCallback.h"
#include "PlayerGroundRayCallback.h"
#include "PlayerHeadMove.h"
#include "PlayerLean.h"
#include "PlayerPickRayCallback.h"
#include "PlayerRig.h"
#include "PlayerTestEntity.h"
#include "physics/PhysicsMaterial.h"
#include "scene/Camera3D.h"

using kes::cVector3f;

// Nothing falls here: each row calls OnHitGround by hand with a made-up velocity and reads the
// result from three places, the player's health, the number of triggers in the rig and the
// jump-landed flag.
TEST_CASE("landing: a step past the speed of the state, and fall damage by three levels, strictly") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  cPlayerBodyCallback* pCallback = player.GetBodyCallback();
  // The rows call this callback directly, which only says something about real landings if the
  // body holds the same one.
  REQUIRE(rig.Body()->GetCallback() == pCallback);

  // A downward speed is a negative mfVelY. The two liquid flags have defaults, so rows on dry
  // ground leave them out.
  struct cCase {
    ePlayerMoveState mState;
    float mfVelY;
    bool mbNoFallDamage;
    float mfDamage;
    bool mbStep, mbLanded;
    bool mbInLiquid = false, mbUnderWater = false;
  };
  // Each level counts only when passed: above 7 costs 10, above 10 costs 30, above 14 costs 70, so
  // -10 still costs 10 and -14 still costs 30. The step has its own limit per state: walking, 8.5
  // is silent and 9 is heard; jumping, 3.5 is silent and 4 is heard. The landed flag is expected
  // only in the jump state and only when moving down, so the jump row at +1 leaves it unset.
  const cCase cases[] = {
      {ePlayerMoveState_Walk, -3, false, 0, false, false},
      {ePlayerMoveState_Walk, -7, false, 0, false, false},  // exactly at the light level
      {ePlayerMoveState_Walk, -7.5f, false, 10, false, false},
      {ePlayerMoveState_Walk, -8.5f, false, 10, false, false},  // exactly at the step speed
      {ePlayerMoveState_Walk, -9, false, 10, true, false},
      {ePlayerMoveState_Walk, -10, false, 10, true, false},
      {ePlayerMoveState_Walk, -12, false, 30, true, false},
      {ePlayerMoveState_Walk, -14, false, 30, true, false},
      {ePlayerMoveState_Walk, -14.5f, false, 70, true, false},
      {ePlayerMoveState_Walk, -20, true, 0, true, false},
      {ePlayerMoveState_Jump, 1, false, 0, false, false},
      {ePlayerMoveState_Jump, -3.5f, false, 0, false, true},
      {ePlayerMoveState_Jump, -4, false, 0, true, true},
      // Into a pool: the water breaks the fall, held by a liquid area or swimming.
      {ePlayerMoveState_Walk, -14.5f, false, 0, true, false, true},
      {ePlayerMoveState_Jump, -20, false, 0, true, true, true},
      {ePlayerMoveState_Swim, -12, false, 0, true, false, false, true},
  };
  // All rows share one player, so health, flags and buoyancy are set anew each time; otherwise
  // damage would add up from row to row.
  for (const cCase& c : cases) {
    CAPTURE(c.mState);
    CAPTURE(c.mfVelY);
    player.ChangeMoveState(c.mState);
    player.SetHealth(100);
    player.SetJumpLanded(false);
    player.SetNoFallDamage(c.mbNoFallDamage);
    // The body's own buoyancy is read, changed in one field and written back, so its other values
    // stay as they were.
    kes::cPhysicsBody_Buoyancy buoyancy = rig.Body()->GetBody()->GetBuoyancy();
    buoyancy.mbActive = c.mbInLiquid;
    rig.Body()->GetBody()->SetBuoyancy(buoyancy);
    player.SetIsUnderWater(c.mbUnderWater);
    // Counted after the state change and just before the landing, so that only triggers added by
    // OnHitGround are compared.
    const size_t lTriggers = rig.mTriggers.GetTriggerNum();
    pCallback->OnHitGround(rig.Body(), cVector3f(0, c.mfVelY, 0));
    CHECK(player.GetHealth() == doctest::Approx(100 - c.mfDamage));
    CHECK((rig.mTriggers.GetTriggerNum() > lTriggers) == c.mbStep);
    CHECK(player.GetJumpLanded() == c.mbLanded);
    // The next row changes state before it sets its own water flag, so this one is cleared here.
    // Going back to walking also makes rows of the same state each enter it afresh.
    player.SetIsUnderWater(false);
    player.ChangeMoveState(ePlayerMoveState_Walk);
  }
}

TEST_CASE("the ground ray keeps the nearest material with a step type; the pick ray sorts what it hits") {
  playerrig::cPlayerRig rig;
  cInit* pInit = &rig.rig.init;
  kes::iPhysicsWorld* pPhysics = rig.Physics();
  // The boxes all lie in one spot because their positions don't matter: both subcases hand hits to
  // the callbacks directly, with distances of their own.
  auto body = [&](const char* asName, const char* asMaterial) {
    kes::iPhysicsBody* pBody = rig.Box(asName, cVector3f(1, 1, 1), cVector3f(0, -10, 0));
    pBody->SetMaterial(pPhysics->GetMaterialFromName(asMaterial));
    return pBody;
  };
  kes::iPhysicsMaterial* pTile = pPhysics->GetMaterialFromName("Tile");
  kes::iPhysicsMaterial* pWood = pPhysics->GetMaterialFromName("Wood");
  kes::iPhysicsBody* pTileBody = body("TileBody", "Tile");
  kes::iPhysicsBody* pWoodBody = body("WoodBody", "Wood");
  kes::iPhysicsBody* pPlainBody = body("PlainBody", "Default");  // no step type

  // doctest runs the test case from its top for each subcase, so each gets a fresh rig and bodies.
  SUBCASE("ground ray") {
    cPlayerGroundRayCallback ray;
    struct cHit {
      kes::iPhysicsBody* mpBody;
      float mfDist;
      kes::iPhysicsMaterial* mpAfter;
    };
    // The plain body comes first at 0.1 and leaves the material null. Wood at 0.5 is then taken,
    // tile at 0.3 replaces it, and wood at 0.4 is too far to win it back. The plain body at 0.05
    // is nearest of all and still changes nothing.
    const cHit hits[] = {{pPlainBody, 0.1f, nullptr}, {pWoodBody, 0.5f, pWood}, {pTileBody, 0.3f, pTile},
                         {pWoodBody, 0.4f, pTile}, {pPlainBody, 0.05f, pTile}};
    ray.Clear();
    for (const cHit& hit : hits) {
      kes::cPhysicsRayParams params;
      params.mfDist = hit.mfDist;
      // True is expected for hits that are passed over as well as for those that are kept.
      CHECK(ray.OnIntersect(hit.mpBody, &params));
      CHECK(ray.mpMaterial == hit.mpAfter);
    }
    // The kept material belongs to the physics world, so the pointer must be dropped when that
    // world goes.
    ray.OnWorldExit();
    CHECK(ray.mpMaterial == nullptr);
  }

  SUBCASE("pick ray") {
    // Owns the test entities. Being declared after the rig, it is destroyed before the rig and the
    // bodies the entities point to.
    std::vector<std::unique_ptr<cPlayerTestEntity>> vEntities;
    auto entity = [&](const char* asName, eGameEntityType aType) {
      kes::iPhysicsBody* pBody = body(asName, "Default");
      vEntities.push_back(std::make_unique<cPlayerTestEntity>(pInit, asName, aType,
                                                              std::vector<kes::iPhysicsBody*>{pBody}));
      return pBody;
    };
    kes::iPhysicsBody* pObject = entity("Object", eGameEntityType_Object);
    kes::iPhysicsBody* pNear = entity("NearObject", eGameEntityType_Object);
    kes::iPhysicsBody* pScriptArea = entity("ScriptArea", eGameEntityType_Area);
    kes::iPhysicsBody* pStickArea = entity("StickArea", eGameEntityType_StickArea);
    kes::iPhysicsBody* pCharOnly = body("InvisibleWall", "Default");
    // Stops characters but nothing else, and has no entity behind it. The look must pass through
    // it, unlike the plain wall, which hides what is behind.
    pCharOnly->SetCollide(false);
    pCharOnly->SetCollideCharacter(true);
    kes::iPhysicsBody* pCharacter = entity("Enemy", eGameEntityType_Enemy);
    pCharacter->SetIsCharacter(true);

    struct cCase {
      const char* msName;
      std::vector<std::pair<kes::iPhysicsBody*, float>> mvHits;
      kes::iPhysicsBody* mpPicked;
    };
    // The reach is 10 with the end included: a hit at 10 is picked and one at 10.001 is not. Only
    // what lies in front can hide an object: the plain wall at 1 covers the object at 3, at 4 it
    // doesn't.
    const cCase cases[] = {
        {"an object", {{pObject, 3}}, pObject},
        {"the nearer of two", {{pObject, 3}, {pNear, 2}}, pNear},
        {"at the ray's end", {{pObject, 10}}, pObject},
        {"past the ray's end", {{pObject, 10.001f}}, nullptr},
        {"behind areas with nothing to offer", {{pScriptArea, 1}, {pStickArea, 1.5f}, {pObject, 3}}, pObject},
        {"behind a wall for characters only", {{pCharOnly, 1}, {pObject, 3}}, pObject},
        {"behind a character", {{pCharacter, 1}, {pObject, 3}}, pObject},
        {"hidden by a plain wall", {{pPlainBody, 1}, {pObject, 3}}, nullptr},
        {"in front of a plain wall", {{pObject, 3}, {pPlainBody, 4}}, pObject},
    };
    cPlayerPickRayCallback ray;
    for (const cCase& c : cases) {
      CAPTURE(c.msName);
      ray.Clear();
      for (const auto& hit : c.mvHits) {
        kes::cPhysicsRayParams params;
        params.mfDist = hit.second;
        // The point lies on the -z axis at the hit's distance, so the check on mvPickedPos below
        // fails if position and distance were taken from different hits.
        params.mvPoint = cVector3f(0, 0, -hit.second);
        CHECK(ray.OnIntersect(hit.first, &params));
      }
      // The hits are only gathered until here; the picked body is read after this call.
      ray.CalculateResults();
      CHECK(ray.mpPickedBody == c.mpPicked);
      if (c.mpPicked) CHECK(ray.mvPickedPos.z == doctest::Approx(-ray.mfPickedDist));
    }
  }
}

TEST_CASE("the pick ray from an eye inside a door's area: the door when the look ends in the area, nothing else") {
  playerrig::cPlayerRig rig;
  cInit* pInit = &rig.rig.init;
  kes::iPhysicsWorld* pPhysics = rig.Physics();
  // A wall at x 0 with a door drawn on it, its link's area before it (x 0..0.3, as the maps have
  // them), the room's far wall at x 5 and a side wall at z 2; a pool's water and an area with
  // nothing to offer about the same place.
  rig.Box("Wall", cVector3f(0.2f, 3, 4), cVector3f(-0.1f, 1.5f, 0));
  rig.Box("FarWall", cVector3f(0.2f, 3, 4), cVector3f(5.1f, 1.5f, 0));
  rig.Box("SideWall", cVector3f(6, 3, 0.2f), cVector3f(2.5f, 1.5f, 2.1f));
  std::vector<std::unique_ptr<cPlayerTestEntity>> vEntities;
  // Areas block neither bodies nor characters, so they can overlap each other and the eye can
  // stand inside them.
  auto area = [&](const char* asName, eGameEntityType aType, const cVector3f& avSize, const cVector3f& avCentre) {
    kes::iPhysicsBody* pBody = rig.Box(asName, avSize, avCentre);
    pBody->SetCollide(false);
    pBody->SetCollideCharacter(false);
    vEntities.push_back(
        std::make_unique<cPlayerTestEntity>(pInit, asName, aType, std::vector<kes::iPhysicsBody*>{pBody}));
    return pBody;
  };
  kes::iPhysicsBody* pLink = area("Link", eGameEntityType_Link, cVector3f(0.3f, 2.2f, 0.8f), cVector3f(0.15f, 1.1f, 0));
  area("Water", eGameEntityType_LiquidArea, cVector3f(1, 3, 3), cVector3f(0.5f, 1.5f, 0));
  area("Trigger", eGameEntityType_Area, cVector3f(1, 3, 3), cVector3f(0.5f, 1.5f, 0));
  rig.rig.mpWorld->Update(1.0f / 60);

  // The physics world reports no face of a box that the ray starts in.
  struct cHits : kes::iPhysicsRayCallback {
    std::vector<kes::iPhysicsBody*> mvBodies;
    // Returns true on every hit so that the cast goes on and the list is complete.
    bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams*) override {
      mvBodies.push_back(apBody);
      return true;
    }
  } hits;
  // Inside the link's box, which spans x 0 to 0.3, y 0 to 2.2 and z -0.4 to 0.4.
  const cVector3f vInside(0.25f, 1.6f, 0);
  // Pins down what the cases below rest on: a plain cast from this eye does not report the link,
  // so Cast can't find it from its hits alone.
  pPhysics->CastRay(&hits, vInside, vInside + cVector3f(-10, -2, 0), true, false, true, false);
  CHECK(std::find(hits.mvBodies.begin(), hits.mvBodies.end(), pLink) == hits.mvBodies.end());

  struct cCase {
    const char* msName;
    cVector3f mvEye, mvDir;
    bool mbLink;
    float mfDist;  // of the link, when picked
  };
  // From inside, the distance runs to the wall behind the area: 0.25 to x 0, stretched by the
  // slant, gives 0.25 * sqrt(1.04) = 0.255 and 0.25 * sqrt(1.26) = 0.2806. From outside it runs to
  // the area's own face: 0.64 - 0.3 = 0.34.
  const cCase cases[] = {
      {"inside, at the door", vInside, cVector3f(-1, -0.2f, 0), true, 0.255f},
      {"inside, up at the door", vInside, cVector3f(-1, 0.5f, 0.1f), true, 0.2806f},
      {"inside, looking away into the room", vInside, cVector3f(1, 0, 0), false, 0},
      {"inside, looking along the wall", vInside, cVector3f(0, 0, 1), false, 0},
      {"before the area, at the door", cVector3f(0.64f, 1.6f, 0), cVector3f(-1, 0, 0), true, 0.34f},
      {"behind the wall, at it", cVector3f(-0.5f, 1.6f, 0), cVector3f(1, 0, 0), false, 0},
  };
  cPlayerPickRayCallback ray;
  for (const cCase& c : cases) {
    INFO(c.msName);
    cVector3f vDir = c.mvDir;
    vDir.Normalise();
    ray.Cast(pPhysics, c.mvEye, c.mvEye + vDir * ray.mfMaxDistance);
    CHECK((ray.mpPickedBody == pLink) == c.mbLink);
    if (c.mbLink) {
      // doctest scales the tolerance by 1 plus the larger value, so 0.02 allows about 0.025 here.
      CHECK(ray.mfPickedDist == doctest::Approx(c.mfDist).epsilon(0.02));
      CHECK((ray.mvPickedPos - (c.mvEye + vDir * ray.mfPickedDist)).Length() < 0.001f);
    }
  }
}

TEST_CASE("head bob: a footstep at the bottom of each bob, one closing step, none at volume 0") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  cPlayerHeadMove* pHead = player.GetHeadMove();
  pHead->mfMaxHeadMove = 0.05f;
  // Slightly short of -0.05, so that the 8th update clearly passes it instead of meeting it up to
  // rounding.
  pHead->mfMinHeadMove = -0.045f;
  pHead->mfHeadMoveSpeed = 1;
  pHead->mfHeadMoveBackSpeed = 0.5f;

  struct cCase {
    const char* msName;
    float mfFootStepMul;
    int mlBobSteps;
    int mlSteps;  // footsteps heard, the closing one included
  };
  const cCase cases[] = {
      // Updates of 0.02 s at 1 per second: the top in the 3rd, bottoms in the 8th and 18th.
      {"stopped before the first bottom: one closing step", 1, 2, 1},
      {"one bob: the bottom, then no closing step while rising", 1, 9, 1},
      {"stopped above rest on the way down: no closing step", 1, 14, 1},
      {"stopped below rest on the way down: the closing step as well", 1, 16, 2},
      {"silent at volume 0", 0, 16, 0},
  };
  // The head is held at its limits. It rises 0.02, 0.04 and stops at 0.05, then falls 0.03, 0.01,
  // -0.01, -0.03 and stops at -0.045 in the 8th update. Stopped after 9 it is at -0.025 and
  // rising, after 14 at 0.03 and falling, after 16 at -0.01 and falling, which is the one that
  // earns a second step.
  for (const cCase& c : cases) {
    CAPTURE(c.msName);
    pHead->mfPos = 0;
    pHead->mfCurrentSpeed = 0;
    pHead->mfFootStepMul = c.mfFootStepMul;
    pHead->Start();
    CHECK(pHead->mfCurrentSpeed == 1);  // a new speed starts upwards
    const size_t lBefore = rig.mTriggers.GetTriggerNum();
    for (int i = 0; i < c.mlBobSteps; ++i) pHead->Update(0.02f);
    pHead->Stop();
    // One update after the stop is counted too, so the closing step is heard whether it comes from
    // Stop or from the update after it.
    pHead->Update(0.02f);
    CHECK(static_cast<int>(rig.mTriggers.GetTriggerNum() - lBefore) == c.mlSteps);
    CHECK(pHead->mfPos >= pHead->mfMinHeadMove);
  }

  // Starting again at the same speed keeps the direction.
  pHead->mfCurrentSpeed = -1;
  pHead->Start();
  CHECK(pHead->mfCurrentSpeed == -1);
  // At rest the head eases back to 0 at the return speed without passing it.
  pHead->Stop();
  pHead->mfPos = 0.02f;
  // 0.5 per second over 0.02 s takes 0.01 off.
  pHead->Update(0.02f);
  CHECK(pHead->mfPos == doctest::Approx(0.01f));
  // A whole second would move the head by 0.5, far past rest, so it has to stop at exactly 0.
  pHead->Update(1);
  CHECK(pHead->mfPos == 0);
}

TEST_CASE("lean: to full lean in the open, backing off a wall within 11 tests, upright again when let go") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  cPlayerLean* pLean = player.GetLean();
  kes::cCamera3D* pCamera = player.GetCamera();

  // Lean is called again before every step, as a held key would do; a step without the call counts
  // as letting go. Returns the largest number of tests any one step needed.
  auto holdLean = [&](float afDir, int alSteps) {
    int lMaxTests = 0;
    for (int i = 0; i < alSteps; ++i) {
      player.Lean(afDir, playerrig::kStep);
      rig.Steps(1);
      lMaxTests = std::max(lMaxTests, pLean->mlLastTestCount);
    }
    return lMaxTests;
  };

  holdLean(1, 120);
  CHECK(pLean->mfMovement == doctest::Approx(0.5f));
  CHECK(pLean->mfRotation == doctest::Approx(-kes::cMath::ToRad(15)));
  CHECK(pCamera->GetRoll() == doctest::Approx(pLean->mfRotation));

  // Let go: back toward upright at 6 and 3 per second, without tests.
  rig.Steps(1);
  CHECK(pLean->mfMovement == doctest::Approx(0.5f * (1 - 6 * playerrig::kStep)));
  CHECK(pLean->mfRotation == doctest::Approx(-kes::cMath::ToRad(15) * (1 - 3 * playerrig::kStep)));
  CHECK(pLean->mlLastTestCount == 0);
  // Each step takes off a share of what is left, so the lean nears 0 without landing on it, hence
  // the tolerance.
  rig.Steps(300);
  CHECK(std::fabs(pLean->mfMovement) < 0.001f);

  // A wall from 0.45 to the right of the body's centre: the head (radius 0.1575) stops short
  // of it, backing off a step at a time.
  REQUIRE(pCamera->GetRight().x == doctest::Approx(1));
  // The box is 0.2 thick and centred 0.55 away, which puts its near face at 0.45.
  rig.Box("Wall", cVector3f(0.2f, 4, 4), rig.Body()->GetPosition() + cVector3f(0.55f, 0, 0));
  const int lTests = holdLean(1, 120);
  // More than one test in a step shows that a blocked lean was tried again.
  CHECK(lTests >= 2);
  CHECK(lTests <= 11);
  CHECK(pLean->mfMovement > 0.2f);
  // The head's centre must stay its radius away from the wall: 0.45 - 0.1575 = 0.2925, well short
  // of the 0.5 reached in the open.
  CHECK(pLean->mfMovement < 0.45f - 0.1575f);
  CHECK(pLean->mfRotation < 0);
}
