// The player's throws on the real physics kit with the shipped thrown flare and rock: where a
// thrown thing starts (in front of the camera where the way is free, else at the camera), that
// it passes through the player whenever it comes near him in its flight, so that a throw leaves
// the player and his view where they were, and that every thrown thing gets a name of its own.

#include <cmath>
#include <string>
#include <vector>

#include "GameEntity.h"
#include "MapHandler.h"
#include "PlayerHelperRig.h"
#include "PlayerThrower.h"
#include "physics/CollideData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/World3D.h"

using helperrig::kStep;
using kes::cVector3f;

namespace {

struct cThrowRig : helperrig::cPlayerRig {
  /// The player stands on a wide floor (top at y 0) with his feet at avFeet, looking along afYaw
  /// and afPitch, and the body settles for half a second.
  cThrowRig(float afYaw, float afPitch, const cVector3f& avFeet = cVector3f(0, 0, 0)) {
    Box("Floor", cVector3f(40, 1, 40), cVector3f(0, -0.5f, 0));
    Body()->SetFeetPosition(avFeet);
    Camera()->SetYaw(afYaw);
    Camera()->SetPitch(afPitch);
    Body()->SetYaw(afYaw);
    Steps(30);
  }
  kes::iPhysicsBody* Box(const char* asName, const cVector3f& avSize, const cVector3f& avCentre) {
    kes::iPhysicsWorld* pPhysics = mpWorld->GetPhysicsWorld();
    kes::iPhysicsBody* pBody = pPhysics->CreateBody(asName, pPhysics->CreateBoxShape(avSize, nullptr));
    pBody->SetMass(0);
    pBody->SetMatrix(kes::cMath::MatrixTranslate(avCentre));
    return pBody;
  }
  /// Logic steps as the game runs them: the world, then the player.
  void Steps(int alCount) {
    for (int i = 0; i < alCount; ++i) {
      mpWorld->Update(kStep);
      Player()->Update(kStep);
    }
  }
  cPlayerThrower* Thrower() { return Player()->GetThrower(); }
  iGameEntity* Throw(const char* asFile, float afImpulse) {
    iGameEntity* pThrown = Thrower()->Throw(asFile, afImpulse, cVector3f(1, 0.3f, 0));
    if (pThrown) mvEntities.push_back(pThrown);
    return pThrown;
  }
  /// The thrown thing's bodies touch the player's body.
  bool TouchesPlayer(iGameEntity* apThrown) {
    kes::iPhysicsBody* pPlayer = Body()->GetBody();
    kes::cCollideData data;
    data.SetMaxSize(1);
    for (kes::iPhysicsBody* pBody : apThrown->GetBodies()) {
      if (mpWorld->GetPhysicsWorld()->CheckShapeCollision(pBody->GetShape(), pBody->GetLocalMatrix(),
                                                          pPlayer->GetShape(), pPlayer->GetLocalMatrix(), data, 1))
        return true;
    }
    return false;
  }
};

struct cThrown {
  const char* msFile;
  float mfImpulse;
};
// The flare as it is put away or burns out, the rock at its least and its greatest charge.
const cThrown kThrown[] = {{"items_flare_thrown.ent", 3}, {"item_rock_thrown.ent", 2}, {"item_rock_thrown.ent", 9}};

}  // namespace

TEST_CASE("a thrown thing starts in front of the camera, clear of the player, who stays where he stands") {
  // Straight ahead, as far down as the view goes, and up.
  for (float fPitch : {0.0f, -1.2f, 0.9f}) {
    for (const cThrown& thrown : kThrown) {
      CAPTURE(fPitch);
      CAPTURE(thrown.msFile);
      CAPTURE(thrown.mfImpulse);
      cThrowRig rig(0.7f, fPitch);
      const cVector3f vFeet = rig.Body()->GetFeetPosition();
      const cVector3f vCamera = rig.Camera()->GetPosition();
      const cVector3f vForward = rig.Camera()->GetForward();

      iGameEntity* pThrown = rig.Throw(thrown.msFile, thrown.mfImpulse);
      REQUIRE(pThrown != nullptr);
      REQUIRE_FALSE(pThrown->GetBodies().empty());
      kes::iPhysicsBody* pBody = pThrown->GetBodies()[0];
      // On the line of the view, beyond the body, and not touching it.
      const cVector3f vOut = pBody->GetWorldPosition() - vCamera;
      CHECK(kes::cMath::Vector3Dot(vOut, vForward) > rig.Body()->GetSize().x / 2);
      CHECK(kes::cMath::Vector3Cross(vOut, vForward).Length() < 1e-3f);
      CHECK_FALSE(rig.TouchesPlayer(pThrown));
      CHECK(pBody->GetCollideCharacter());
      CHECK(rig.Thrower()->PassingNum() == 0);
      // Sent along the view; the kit takes an impulse as the change of speed it makes.
      const cVector3f vSpeed = pBody->GetLinearVelocity();
      CHECK(kes::cMath::Vector3Dot(vSpeed, vForward) == doctest::Approx(thrown.mfImpulse));
      CHECK(kes::cMath::Vector3Cross(vSpeed, vForward).Length() < 1e-3f);

      rig.Steps(90);
      CHECK((rig.Body()->GetFeetPosition() - vFeet).Length() < 1e-3f);
      CHECK(rig.Camera()->GetYaw() == 0.7f);
      CHECK(rig.Camera()->GetPitch() == fPitch);
    }
  }
}

TEST_CASE("a thing thrown at a wall near by passes through the player, who stays where he stands") {
  // The wall's face 0.3 ahead of the body's axis leaves no room before it: the thing starts at
  // the camera. 1.2 ahead it starts in front and comes back off the wall.
  for (float fFace : {0.3f, 1.2f}) {
    for (const cThrown& thrown : kThrown) {
      CAPTURE(fFace);
      CAPTURE(thrown.msFile);
      CAPTURE(thrown.mfImpulse);
      cThrowRig rig(0, 0);  // facing -z
      rig.Box("Wall", cVector3f(4, 3, 1), cVector3f(0, 1.5f, -fFace - 0.5f));
      rig.Steps(1);
      const cVector3f vFeet = rig.Body()->GetFeetPosition();
      const cVector3f vCamera = rig.Camera()->GetPosition();

      iGameEntity* pThrown = rig.Throw(thrown.msFile, thrown.mfImpulse);
      REQUIRE(pThrown != nullptr);
      kes::iPhysicsBody* pBody = pThrown->GetBodies()[0];
      const bool bAtCamera = fFace < 0.5f;
      CHECK(((pBody->GetWorldPosition() - vCamera).Length() < 0.1f) == bAtCamera);
      CHECK(pBody->GetCollideCharacter() == !bAtCamera);
      CHECK(rig.Thrower()->PassingNum() == (bAtCamera ? 1 : 0));

      // It strikes the wall and comes down by the player; it never touches him while it could
      // push him.
      int lTouched = 0;
      for (int i = 0; i < 180; ++i) {
        rig.Steps(1);
        const bool bTouches = rig.TouchesPlayer(pThrown);
        CHECK_FALSE((bTouches && pBody->GetCollideCharacter()));
        if (bTouches) ++lTouched;
        REQUIRE((rig.Body()->GetFeetPosition() - vFeet).Length() < 1e-3f);
      }
      if (bAtCamera) CHECK(lTouched > 0);
      CHECK(rig.Camera()->GetYaw() == 0);
      CHECK(rig.Camera()->GetPitch() == 0);
      CHECK(pBody->GetWorldPosition().y > -0.05f);

      // Once the player has stepped away from it, it meets him again and is left to itself.
      rig.Body()->SetFeetPosition(vFeet + cVector3f(2, 0, 0));
      rig.Steps(60);
      CHECK(pBody->GetCollideCharacter());
      CHECK(rig.Thrower()->PassingNum() == 0);
      CHECK(rig.Thrower()->WatchedNum() == 0);
    }
  }
}

TEST_CASE(
    "a thrown thing leaving the map with the player, or saved with it, meets the characters again; a removed one is "
    "forgotten") {
  cThrowRig rig(0, 0);
  rig.Box("Wall", cVector3f(4, 3, 1), cVector3f(0, 1.5f, -0.8f));
  rig.Steps(1);
  iGameEntity* pKept = rig.Throw("items_flare_thrown.ent", 3);
  iGameEntity* pGone = rig.Throw("item_rock_thrown.ent", 2);
  REQUIRE(pKept != nullptr);
  REQUIRE(pGone != nullptr);
  REQUIRE(rig.Thrower()->PassingNum() == 2);

  // A save made meanwhile keeps the things' own flags, and they go on passing after it.
  rig.Thrower()->SetSaving(true);
  CHECK(pKept->GetBodies()[0]->GetCollideCharacter());
  rig.Thrower()->SetSaving(false);
  CHECK_FALSE(pKept->GetBodies()[0]->GetCollideCharacter());
  CHECK(rig.Thrower()->PassingNum() == 2);

  rig.init.mpMapHandler->RemoveGameEntity(pGone);
  rig.init.mpMapHandler->Update(kStep);
  rig.mvEntities.pop_back();
  rig.Thrower()->Update();
  CHECK(rig.Thrower()->PassingNum() == 1);

  rig.Thrower()->OnWorldExit();
  CHECK(rig.Thrower()->PassingNum() == 0);
  CHECK(pKept->GetBodies()[0]->GetCollideCharacter());
}

TEST_CASE("every thrown thing has a name of its own") {
  cThrowRig rig(0, 0);
  // A map may name an entity of its own so.
  iGameEntity* pMapOwn = rig.Create("crate.ent", "Throw_3", kes::cMath::MatrixTranslate(cVector3f(5, 0.5f, 5)));
  std::vector<std::string> vNames;
  std::vector<iGameEntity*> vThrown;
  for (int i = 0; i < 3; ++i) {
    iGameEntity* pThrown = rig.Throw(i == 1 ? "items_flare_thrown.ent" : "item_rock_thrown.ent", 2);
    REQUIRE(pThrown != nullptr);
    vNames.push_back(pThrown->GetName());
    vThrown.push_back(pThrown);
    rig.Steps(10);
  }
  CHECK(vNames == std::vector<std::string>{"Throw", "Throw_2", "Throw_4"});
  for (int i = 0; i < 3; ++i) CHECK(rig.init.mpMapHandler->GetGameEntity(vNames[i], false) == vThrown[i]);
  CHECK(rig.init.mpMapHandler->GetGameEntity("Throw_3", false) == pMapOwn);
  CHECK(rig.log.Count("already taken") == 0);
}

TEST_CASE("a file that cannot be made throws nothing and is named in the log") {
  cThrowRig rig(0, 0);
  CHECK(rig.Throw("no_such_thing.ent", 3) == nullptr);
  CHECK(rig.log.Count("no_such_thing.ent") == 1);
  CHECK(rig.Thrower()->PassingNum() == 0);
}
