// The player's interaction states on the real physics kit: holding a body (mass, speed, hold
// distance, reach, a small light one carried as steadily as a heavy one), working a door or a
// drawer with the mouse, pushing and pulling a heavy body, the free-crosshair, use-item and
// message states, and climbing a ladder, whose record goes through a save file.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "EntityRig.h"
#include "GameLadder.h"
#include "GameObject.h"
#include "PlayerState_Climb.h"
#include "PlayerState_Grab.h"
#include "PlayerState_Move.h"
#include "PlayerState_Push.h"
#include "PlayerState_UseItem.h"
#include "SaveGameTypes.h"
#include "input/Action.h"
#include "input/Input.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "system/SerializeClass.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

constexpr float kStep = 1.0f / 60;

/// An input action a test holds down or lets go.
class cHeldAction : public kes::iAction {
 public:
  explicit cHeldAction(const std::string& asName) : kes::iAction(asName) {}
  bool IsTriggerd() override { return mbHeld; }
  float GetValue() override { return mbHeld ? 1.0f : 0.0f; }
  std::string GetInputName() override { return "test"; }
  std::string GetInputType() override { return "test"; }
  bool mbHeld = false;
};

/// A floor, the player standing at the origin looking along −z, and a few held-down actions.
struct cInteractRig : entityrig::cEntityRig {
  cHeldAction* mpWheelUp = new cHeldAction("WheelUp");
  cHeldAction* mpWheelDown = new cHeldAction("WheelDown");

  cInteractRig() {
    mpGame->GetInput()->AddAction(mpWheelUp);
    mpGame->GetInput()->AddAction(mpWheelDown);
    kes::iPhysicsWorld* pPhysics = mpWorld->GetPhysicsWorld();
    kes::iPhysicsBody* pFloor = pPhysics->CreateBody("Floor", pPhysics->CreateBoxShape(cVector3f(40, 1, 40), nullptr));
    pFloor->SetMass(0);
    pFloor->SetMatrix(kes::cMath::MatrixTranslate(cVector3f(0, -0.5f, 0)));
    Player()->OnWorldLoad();
    REQUIRE(Body() != nullptr);
    Body()->SetFeetPosition(cVector3f(0, 0, 0));
    Steps(30);
  }
  kes::iCharacterBody* Body() { return Player()->GetCharacterBody(); }
  kes::cCamera3D* Camera() { return Player()->GetCamera(); }
  /// Logic steps as the game runs them: the world, then the player.
  void Steps(int alCount) {
    for (int i = 0; i < alCount; ++i) {
      mpWorld->Update(kStep);
      Player()->Update(kStep);
    }
  }
  /// A crate whose centre floats afDist ahead of the camera, or rests on the floor there.
  kes::iPhysicsBody* Crate(float afDist, bool abOnFloor = false) {
    const cVector3f vCam = Camera()->GetPosition();
    const cVector3f vAt(vCam.x, abOnFloor ? 0.5f : vCam.y, vCam.z - afDist);
    iGameEntity* pCrate = Create("crate.ent", "Crate" + std::to_string(mvEntities.size()),
                                 kes::cMath::MatrixTranslate(vAt));
    kes::iPhysicsBody* pBody = pCrate->GetBodies()[0];
    if (!abOnFloor) pBody->SetGravity(false);
    return pBody;
  }
  /// What an entity does when used: the body and reach to the player, then the state.
  void Hand(kes::iPhysicsBody* apBody, float afReach, ePlayerState aState) {
    Player()->GetPickRay()->mvPickedPos = apBody->GetWorldPosition();
    Player()->GetPickRay()->mpPickedBody = apBody;
    Player()->mpInteractBody = apBody;
    Player()->mfCurrentMaxInteractDist = afReach;
    Player()->ChangeState(aState);
  }
  template <class T>
  T* State(ePlayerState aState) {
    return static_cast<T*>(Player()->GetStateData(aState));
  }
};

}  // namespace

TEST_CASE("a held body weighs a fifth of its mass until it is let go in any way") {
  enum eExit { Release, Throw, Message, OutOfReach, Hidden };
  const struct {
    const char* msCase;
    float mfMass;
    bool mbUseNormalMass;
    eExit mExit;
    float mfHeldMass;
    float mfSpeedMul;
  } kCases[] = {
      {"released", 10, false, Release, 2, 1},
      {"thrown", 10, false, Throw, 2, 1},
      {"a message comes", 50, false, Message, 10, 0.66f},
      {"carried out of reach", 50, false, OutOfReach, 10, 0.66f},
      {"hidden from the eye by a wall", 50, false, Hidden, 10, 0.66f},
      {"normal mass kept, released", 10, true, Release, 10, 1},
      {"normal mass kept, thrown", 50, true, Throw, 50, 0.66f},
  };
  for (const auto& c : kCases) {
    INFO(std::string(c.msCase));
    cInteractRig rig;
    kes::iPhysicsBody* pBody = rig.Crate(1.2f);
    pBody->SetMass(c.mfMass);
    rig.Player()->mbUseNormalMass = c.mbUseNormalMass;
    rig.Player()->mbCanBeThrown = true;
    const float fPlayerMass = rig.Player()->GetMass();
    rig.Hand(pBody, 2, ePlayerState_Grab);
    REQUIRE(rig.Player()->GetState() == ePlayerState_Grab);
    CHECK(pBody->GetMass() == doctest::Approx(c.mfHeldMass));
    CHECK(rig.Player()->GetMass() == doctest::Approx(fPlayerMass + c.mfMass));
    CHECK(rig.Player()->GetSpeedMul() == doctest::Approx(c.mfSpeedMul));
    CHECK_FALSE(pBody->GetGravity());
    rig.Steps(5);

    switch (c.mExit) {
      case Release: rig.Player()->StopInteract(); break;
      case Throw: rig.Player()->StartExamine(); break;
      case Message: rig.Player()->ChangeState(ePlayerState_Message); break;
      case OutOfReach:
        pBody->SetPosition(rig.Camera()->GetPosition() + cVector3f(0, 0, -3));
        rig.Steps(1);
        break;
      case Hidden: {
        kes::iPhysicsWorld* pPhysics = rig.mpWorld->GetPhysicsWorld();
        kes::iPhysicsBody* pWall =
            pPhysics->CreateBody("Wall", pPhysics->CreateBoxShape(cVector3f(2, 2, 0.1f), nullptr));
        pWall->SetMass(0);
        pWall->SetMatrix(kes::cMath::MatrixTranslate(rig.Camera()->GetPosition() + cVector3f(0, 0, -0.5f)));
        rig.Steps(1);
        // Let go at rest where it last was in sight.
        CHECK(pBody->GetLinearVelocity().Length() < 0.05f);
        break;
      }
    }
    CHECK(rig.Player()->GetState() != ePlayerState_Grab);
    CHECK(pBody->GetMass() == doctest::Approx(c.mfMass));
    CHECK(rig.Player()->GetMass() == doctest::Approx(rig.Player()->GetDefaultMass()));
    CHECK(rig.Player()->GetSpeedMul() == doctest::Approx(1));
    CHECK_FALSE(pBody->GetGravity());
    if (c.mExit == Throw) CHECK(pBody->GetLinearVelocity().z < -0.01f);
  }
}

TEST_CASE("a held body, small or large, light or heavy, follows the view and comes to rest when let go") {
  const struct {
    const char* msFile;
    // Farthest its centre may be from the point the view holds it at: the point taken on it
    // hangs below the centre's target by the share of its weight the hold leaves.
    float mfNear;
  } kCases[] = {
      {"fuse.ent", 0.25f},              // 0.8 kg, 10 by 18 by 10 cm, held where it was taken
      {"item_rock_thrown.ent", 0.15f},  // 0.5 kg and smaller still, held by its centre
      {"crate.ent", 0.6f},              // 6 kg, 0.7 m, held where it was taken
  };
  for (const auto& c : kCases) {
    INFO(c.msFile);
    cInteractRig rig;
    iGameEntity* pEntity = rig.Create(c.msFile, "Held", kes::cMath::MatrixTranslate(cVector3f(0, 0.4f, -1.3f)));
    REQUIRE(pEntity != nullptr);
    kes::iPhysicsBody* pBody = pEntity->GetBodies()[0];
    rig.Steps(60);
    const float fRestY = pBody->GetWorldPosition().y;

    // Looking at a point just off its centre, the player takes it as its entity hands it over.
    const cVector3f vPicked = pBody->GetWorldPosition() + cVector3f(0.02f, 0.03f, 0.02f);
    const cVector3f vLook = vPicked - rig.Camera()->GetPosition();
    rig.Camera()->SetPitch(std::atan2(vLook.y, std::sqrt(vLook.x * vLook.x + vLook.z * vLook.z)));
    rig.Player()->GetPickRay()->mvPickedPos = vPicked;
    rig.Player()->GetPickRay()->mpPickedBody = pBody;
    rig.Player()->GetPickRay()->mfPickedDist = vLook.Length();
    pEntity->PlayerInteract();
    REQUIRE(rig.Player()->GetState() == ePlayerState_Grab);
    auto* pGrab = rig.State<cPlayerState_Grab>(ePlayerState_Grab);

    // Lifted as the view rises, turned left and right, then held still: three seconds in all.
    float fFarthest = 0, fFastestSpin = 0;
    for (int lStep = 0; lStep < 180; ++lStep) {
      if (lStep < 40) {
        rig.Player()->AddPitch(-0.01f);
      } else if (lStep < 80) {
        rig.Player()->AddYaw(0.01f);
      } else if (lStep < 100) {
        rig.Player()->AddYaw(-0.02f);
      }
      rig.Steps(1);
      REQUIRE(rig.Player()->GetState() == ePlayerState_Grab);
      const cVector3f vTarget = rig.Camera()->GetPosition() + rig.Camera()->GetForward() * pGrab->GetHoldDist();
      // The hold needs a moment to lift it off the floor and to catch up with a turn.
      if (lStep >= 30) fFarthest = std::max(fFarthest, (pBody->GetWorldPosition() - vTarget).Length());
      fFastestSpin = std::max(fFastestSpin, pBody->GetAngularVelocity().Length());
    }
    CHECK(fFarthest < c.mfNear);
    CHECK(fFastestSpin < 5);
    CHECK(pBody->GetWorldPosition().y > fRestY + 0.2f);

    // Let go, it falls and lies still on the floor within three seconds.
    rig.Player()->StopInteract();
    rig.Steps(180);
    const cVector3f vRest = pBody->GetWorldPosition();
    INFO("rests at " << vRest.x << " " << vRest.y << " " << vRest.z);
    CHECK(vRest.y > 0);
    CHECK(vRest.y < fRestY + 0.01f);
    CHECK(pBody->GetLinearVelocity().Length() < 0.05f);
    CHECK_FALSE(pBody->GetEnabled());
  }
}

TEST_CASE("the speed while holding falls with the held mass and never turns the keys round") {
  const struct {
    float mfDividedMass;
    float mfSpeedMul;
  } kCases[] = {{0.5f, 1}, {3, 1}, {3.5f, 0.66f}, {40, 0.66f}, {77, 0.32f}, {111, 0.0076f}, {112, 0}, {400, 0}};
  for (const auto& c : kCases) {
    INFO(c.mfDividedMass);
    CHECK(cPlayerState_Grab::GrabSpeedMul(c.mfDividedMass) == doctest::Approx(c.mfSpeedMul).epsilon(0.01));
  }
}

TEST_CASE("the wheel moves a held body within its bounds and the throw depends on the mass") {
  cInteractRig rig;
  kes::iPhysicsBody* pBody = rig.Crate(1.2f);
  rig.Hand(pBody, 2, ePlayerState_Grab);
  auto* pGrab = rig.State<cPlayerState_Grab>(ePlayerState_Grab);
  const float fStart = pGrab->GetHoldDist();
  CHECK(fStart == doctest::Approx(1.2f).epsilon(0.02));

  // Growing stops at the first step past 0.8 of the reach, shrinking past half the width + 0.25.
  const float fWidth = rig.Player()->GetSize().x;
  const struct {
    cHeldAction* mpAction;
    float mfBound;
    float mfSign;
  } kCases[] = {{rig.mpWheelUp, 0.8f * 2, 1}, {rig.mpWheelDown, 0.5f * fWidth + 0.25f, -1}};
  for (const auto& c : kCases) {
    c.mpAction->mbHeld = true;
    rig.Steps(30);
    c.mpAction->mbHeld = false;
    const float fPast = (pGrab->GetHoldDist() - c.mfBound) * c.mfSign;
    CHECK(fPast >= -0.001f);
    CHECK(fPast < 0.1001f);
  }
  REQUIRE(rig.Player()->GetState() == ePlayerState_Grab);

  // A light body flies with the largest impulse, a heavy one with the smallest (6 and 20 kg
  // against the tuning's 0.5 to 20).
  CHECK(pGrab->ThrowImpulse(0.5f) == doctest::Approx(8));
  CHECK(pGrab->ThrowImpulse(20) == doctest::Approx(2));
  CHECK(pGrab->ThrowImpulse(10.25f) == doctest::Approx(5));
}

TEST_CASE("the mouse works a door or a drawer by the weights the entity gives") {
  const struct {
    const char* msCase;
    float mfRightMul, mfUpMul, mfForwardUpMul;
    float mfYaw, mfPitch;
    cVector3f mvYawForce, mvPitchForce;
  } kCases[] = {
      // A whole door: every weight 1. A hundredth of the screen in a step is a brisk hand's drag.
      {"door, sideways", 1, 1, 1, 0.01f, 0, cVector3f(30, 0, 0), cVector3f(0, 0, 0)},
      {"door, pulled back", 1, 1, 1, 0, 0.01f, cVector3f(0, 0, 0), cVector3f(0, -30, 24)},
      // A drawer slides only along the view: pitch pulls, yaw does nothing.
      {"drawer, sideways", 0, 0, 1, 0.01f, 0, cVector3f(0, 0, 0), cVector3f(0, 0, 0)},
      {"drawer, pulled out", 0, 0, 1, 0, 0.02f, cVector3f(0, 0, 0), cVector3f(0, 0, 48)},
      {"drawer, pushed in", 0, 0, 1, 0, -0.02f, cVector3f(0, 0, 0), cVector3f(0, 0, -48)},
  };
  for (const auto& c : kCases) {
    INFO(std::string(c.msCase));
    cInteractRig rig;
    rig.Player()->mfRightMul = c.mfRightMul;
    rig.Player()->mfUpMul = c.mfUpMul;
    rig.Player()->mfForwardUpMul = c.mfForwardUpMul;
    kes::iPhysicsBody* pBody = rig.Crate(1.2f);
    rig.Hand(pBody, 2, ePlayerState_Move);
    REQUIRE(rig.Player()->GetState() == ePlayerState_Move);
    auto* pMove = rig.State<cPlayerState_Move>(ePlayerState_Move);
    const cVector3f vYaw = pMove->YawForce(c.mfYaw);
    const cVector3f vPitch = pMove->PitchForce(c.mfPitch);
    CHECK((vYaw - c.mvYawForce).Length() < 1e-4f);
    CHECK((vPitch - c.mvPitchForce).Length() < 1e-4f);
    // The mouse never turns the view, and a push keeps the body free for 20 steps.
    const float fYaw = rig.Camera()->GetYaw();
    if (c.mfYaw != 0) rig.Player()->AddYaw(c.mfYaw);
    if (c.mfPitch != 0) rig.Player()->AddPitch(c.mfPitch);
    CHECK(rig.Camera()->GetYaw() == doctest::Approx(fYaw));
    CHECK(pMove->GetMoveCount() == 20);
    // An idle mouse counts the free steps down.
    rig.Player()->AddYaw(0);
    CHECK(pMove->GetMoveCount() == 19);
    // Walking far beyond 1.7 times the reach lets go.
    pBody->SetPosition(rig.Camera()->GetPosition() + cVector3f(0, 0, -3.5f));
    rig.Steps(1);
    CHECK(rig.Player()->GetState() == ePlayerState_Normal);
    CHECK(rig.Player()->GetSpeedMul() == doctest::Approx(1));
  }
}

TEST_CASE("pushing and pulling a heavy body: start push, refused pull, view limits") {
  const struct {
    const char* msCase;
    bool mbCanBePulled;
    bool mbPickAtPoint;
    float mfMul;
    bool mbWalks;
    int mlMoves;  // sign of the body's speed along the view afterwards
  } kCases[] = {
      {"pushed", false, false, 1, true, -1},
      {"pulled where it may be", true, false, -1, true, 1},
      {"pulling refused", false, false, -1, false, 0},
      {"held at a point: no forward force", false, true, 1, true, 0},
      {"no key", true, false, 0, false, 0},
  };
  for (const auto& c : kCases) {
    INFO(std::string(c.msCase));
    cInteractRig rig;
    kes::iPhysicsBody* pBody = rig.Crate(1.2f, true);
    pBody->SetMass(40);
    rig.Steps(20);
    // At rest: only a body at rest gets the start push that overcomes its friction.
    pBody->SetLinearVelocity(cVector3f(0, 0, 0));
    rig.Player()->mbCanBePulled = c.mbCanBePulled;
    rig.Player()->mbPickAtPoint = c.mbPickAtPoint;
    rig.Player()->ChangeMoveState(ePlayerMoveState_Run);
    rig.Hand(pBody, 2, ePlayerState_Push);
    REQUIRE(rig.Player()->GetState() == ePlayerState_Push);
    CHECK(rig.Player()->GetMoveState() == ePlayerMoveState_Still);

    auto* pPush = rig.State<cPlayerState_Push>(ePlayerState_Push);
    CHECK(pPush->OnMoveForwards(c.mfMul, kStep) == c.mbWalks);
    rig.Steps(3);
    const float fSpeed = pBody->GetLinearVelocity().z;
    if (c.mlMoves == 0) CHECK(std::fabs(fSpeed) < 0.05f);
    if (c.mlMoves != 0) CHECK(fSpeed * c.mlMoves > 0.05f);

    // The view turns only 5 degrees to the sides and 15 up.
    const float fYaw = rig.Camera()->GetYaw();
    const float fPitch = rig.Camera()->GetPitch();
    rig.Player()->AddYaw(-3);
    rig.Player()->AddPitch(-3);
    CHECK(rig.Camera()->GetYaw() - fYaw == doctest::Approx(kes::cMath::ToRad(5)).epsilon(0.01));
    CHECK(rig.Camera()->GetPitch() - fPitch == doctest::Approx(kes::cMath::ToRad(15)).epsilon(0.01));

    rig.Player()->StopInteract();
    CHECK(rig.Player()->GetState() == ePlayerState_Normal);
    // Run comes back as walk, and the view is free again.
    CHECK(rig.Player()->GetMoveState() == ePlayerMoveState_Walk);
    rig.Player()->AddYaw(-3);
    CHECK(rig.Camera()->GetYaw() - fYaw > 1);
  }
}

TEST_CASE("interact mode, use item and message states on entering and leaving") {
  const struct {
    const char* msCase;
    ePlayerState mFrom;
    ePlayerState mState;
    eCrossHairState mCrossHairIn;
    void (*mLeave)(cPlayer*);
    ePlayerState mAfter;
    ePlayerMoveState mMoveAfter;  // the player ran when the state was entered; interact mode walks
  } kCases[] = {
      {"interact mode, button again", ePlayerState_Normal, ePlayerState_InteractMode, eCrossHairState_Inactive,
       [](cPlayer* p) { p->StartInteractMode(); }, ePlayerState_Normal, ePlayerMoveState_Walk},
      {"use item, clicked at nothing", ePlayerState_InteractMode, ePlayerState_UseItem, eCrossHairState_Item,
       [](cPlayer* p) { p->StartInteract(); }, ePlayerState_InteractMode, ePlayerMoveState_Walk},
      {"use item from the melee state, cancelled", ePlayerState_WeaponMelee, ePlayerState_UseItem,
       eCrossHairState_Item, [](cPlayer* p) { p->StartExamine(); }, ePlayerState_Normal, ePlayerMoveState_Run},
      {"use item from the melee state, inventory opened", ePlayerState_WeaponMelee, ePlayerState_UseItem,
       eCrossHairState_Item, [](cPlayer* p) { p->StartInventory(); }, ePlayerState_WeaponMelee,
       ePlayerMoveState_Run},
      {"message, shown", ePlayerState_Normal, ePlayerState_Message, eCrossHairState_None,
       [](cPlayer* p) { p->ChangeState(ePlayerState_Normal); }, ePlayerState_Normal, ePlayerMoveState_Walk},
  };
  for (const auto& c : kCases) {
    INFO(std::string(c.msCase));
    cInteractRig rig;
    rig.Player()->ChangeState(c.mFrom);
    rig.Player()->ChangeMoveState(ePlayerMoveState_Run);
    rig.Player()->ChangeState(c.mState);
    REQUIRE(rig.Player()->GetState() == c.mState);
    rig.Steps(1);
    CHECK(rig.Player()->GetCrossHairState() == c.mCrossHairIn);
    // The free crosshair moves with the mouse; the message state holds everything still.
    const float fYaw = rig.Camera()->GetYaw();
    rig.Player()->AddYaw(0.05f);
    const bool bFree = c.mState != ePlayerState_Message;
    CHECK(rig.Player()->GetCrossHairPos().x == doctest::Approx(bFree ? 440 : 400));
    CHECK(rig.Camera()->GetYaw() == doctest::Approx(fYaw));
    c.mLeave(rig.Player());
    CHECK(rig.Player()->GetState() == c.mAfter);
    CHECK(rig.Player()->GetMoveState() == c.mMoveAfter);
    if (c.mAfter == ePlayerState_Normal) CHECK(rig.Player()->GetCrossHairPos().x == doctest::Approx(400));
  }
}

namespace {
/// A ladder from 0.2 to 4.3 standing at z = −1 (its box 0.4 deep), climbed from +z; behind it a
/// loft whose floor is at 4.
struct cLadderRig : cInteractRig {
  cGameLadder* mpLadder;
  cLadderRig() {
    const cMatrixf mtxAt = kes::cMath::MatrixTranslate(cVector3f(0, 2.25f, -1));
    mpLadder = dynamic_cast<cGameLadder*>(CreateArea("ladder", "Ladder1", cVector3f(0.8f, 4.1f, 0.4f), mtxAt));
    REQUIRE(mpLadder != nullptr);
    kes::iPhysicsWorld* pPhysics = mpWorld->GetPhysicsWorld();
    kes::iPhysicsBody* pLoft = pPhysics->CreateBody("Loft", pPhysics->CreateBoxShape(cVector3f(4, 0.2f, 3), nullptr));
    pLoft->SetMass(0);
    pLoft->SetMatrix(kes::cMath::MatrixTranslate(cVector3f(0, 3.9f, -2.5f)));
  }
  cPlayerState_Climb* Climb() { return State<cPlayerState_Climb>(ePlayerState_Climb); }
  /// The player looks at the ladder's middle height from where it stands and uses it.
  void Use() {
    Player()->GetPickRay()->mpPickedBody = mpLadder->GetBodies()[0];
    Player()->GetPickRay()->mvPickedPos = Body()->GetPosition() + cVector3f(0, 0.2f, -0.5f);
    mpLadder->PlayerInteract();
  }
  /// The forward key held (afMul) for up to alSteps steps, until the player leaves the ladder.
  int Climbs(float afMul, int alSteps) {
    int lStep = 0;
    for (; lStep < alSteps && Player()->GetState() == ePlayerState_Climb; ++lStep) {
      Player()->MoveForwards(afMul, kStep);
      Steps(1);
    }
    return lStep;
  }
};
}  // namespace

TEST_CASE("a ladder: its facing and heights, its reach and where the player gets on") {
  cLadderRig rig;
  cGameLadder* pLadder = rig.mpLadder;
  CHECK((pLadder->mvForward - cVector3f(0, 0, 1)).Length() < 1e-4f);
  CHECK(pLadder->mfMaxY == doctest::Approx(4.3f));
  CHECK(pLadder->mfMinY == doctest::Approx(0.2f));
  CHECK(pLadder->msAttachSound == "impact_metal");

  const struct {
    const char* msCase;
    cVector3f mvStand;  // the body's centre
    float mfLookUp;
    bool mbReach;
    float mfStartY;
  } kCases[] = {
      // Below the ladder's bottom the feet go 0.1 above it; above its top the centre 0.3 heights below.
      {"at the foot", cVector3f(0, 0.9f, 0.2f), 0, true, 0.2f + 0.9f + 0.1f},
      {"1.4 away", cVector3f(0, 0.9f, 0.4f), 0, true, 1.2f},
      {"1.41 away", cVector3f(0, 0.9f, 0.41f), 0, false, 0},
      {"looking 1.1 up", cVector3f(0, 0.9f, -0.6f), 1.1f, false, 0},
      {"halfway", cVector3f(0, 2, 0.2f), 0, true, 2.05f},
      {"above the top", cVector3f(0, 4.9f, -1.5f), 0, true, 4.3f - 0.3f * 1.8f},
  };
  for (const auto& c : kCases) {
    INFO(std::string(c.msCase));
    rig.Body()->SetPosition(c.mvStand);
    rig.Player()->GetPickRay()->mvPickedPos = c.mvStand + cVector3f(0, c.mfLookUp, 0);
    rig.Player()->SetCrossHairState(eCrossHairState_None);
    pLadder->OnPlayerPick();
    CHECK((rig.Player()->GetCrossHairState() == eCrossHairState_Ladder) == c.mbReach);
    if (c.mbReach) CHECK(pLadder->GetStartPosition().y == doctest::Approx(c.mfStartY).epsilon(0.01));
  }

  // A box without a height gives no ladder.
  kes::iArea3DLoader* pLoader = rig.mpGame->GetResources()->GetArea3DLoader("ladder");
  CHECK(pLoader->Load("FlatLadder", cVector3f(1, 0, 1), cMatrixf::Identity, rig.mpWorld) == nullptr);
  CHECK(rig.log.Has("Ladder area 'FlatLadder' has no proper size"));
  CHECK(rig.init.mpMapHandler->GetGameEntity("FlatLadder", false) == nullptr);
}

TEST_CASE("climbing: getting on from below or above, off at the top, the bottom, or by letting go") {
  enum eWay { Up, Down, LetGo, Jump, LadderGone };
  const struct {
    const char* msCase;
    cVector3f mvStand;
    float mfAttachLength;
    eWay mWay;
    float mfFeetAfter;  // the feet's height once off the ladder, ± 0.3
  } kCases[] = {
      {"up from the floor to the loft", cVector3f(0, 0.9f, 0.2f), 0.5f, Up, 4.0f},
      {"down from the loft to the floor", cVector3f(0, 4.9f, -1.6f), 1.2f, Down, 0},
      {"let go halfway", cVector3f(0, 0.9f, 0.2f), 0.5f, LetGo, -1},
      {"jumped off", cVector3f(0, 0.9f, 0.2f), 0.5f, Jump, -1},
      {"the ladder goes away", cVector3f(0, 0.9f, 0.2f), 0.5f, LadderGone, -1},
  };
  for (const auto& c : kCases) {
    INFO(std::string(c.msCase));
    cLadderRig rig;
    rig.Body()->SetPosition(c.mvStand);
    rig.Steps(20);
    rig.Use();
    REQUIRE(rig.Player()->GetState() == ePlayerState_Climb);
    CHECK(rig.Climb()->GetAttachLength() == doctest::Approx(c.mfAttachLength));
    CHECK_FALSE(rig.Body()->GravityIsActive());
    // While getting on, letting go and climbing are ignored.
    rig.Player()->StartInteract();
    CHECK(rig.Player()->GetState() == ePlayerState_Climb);
    rig.Steps(static_cast<int>(c.mfAttachLength / kStep) + 2);
    REQUIRE(rig.Climb()->GetStage() == cPlayerState_Climb::kStageClimb);
    // Facing the ladder.
    CHECK(std::fabs(kes::cMath::GetAngleDistanceRad(rig.Camera()->GetYaw(), 0)) < 0.01f);

    switch (c.mWay) {
      case Up: CHECK(rig.Climbs(1, 600) < 600); break;
      case Down: CHECK(rig.Climbs(-1, 600) < 600); break;
      case LetGo:
        rig.Climbs(1, 30);
        rig.Player()->StartExamine();
        break;
      case Jump:
        rig.Climbs(1, 30);
        rig.Player()->Jump();
        CHECK(rig.Player()->GetMoveState() == ePlayerMoveState_Jump);
        break;
      case LadderGone:
        rig.Climbs(1, 30);
        rig.DeleteEntities();
        break;
    }
    CHECK(rig.Player()->GetState() == ePlayerState_Normal);
    CHECK(rig.Body()->GravityIsActive());
    CHECK(rig.Body()->GetMovesItself());
    rig.Steps(90);
    if (c.mfFeetAfter >= 0) CHECK(rig.Body()->GetFeetPosition().y == doctest::Approx(c.mfFeetAfter).epsilon(0.08));
    // The view is free again.
    const float fYaw = rig.Camera()->GetYaw();
    rig.Player()->AddYaw(-3);
    CHECK(rig.Camera()->GetYaw() - fYaw > 2);
  }
}

TEST_CASE("a ladder's sounds go through a save file and come back with the ladder") {
  cLadderRig rig;
  rig.mpLadder->msAttachSound = "door_open";
  rig.mpLadder->msClimbUpSound = "door_creak";
  rig.mpLadder->msClimbDownSound = "";
  cSavedWorld saved, read;
  rig.init.mpMapHandler->AddSaveData(&saved);
  const std::string sFile = kestest::MakeTempDir("ladder_record") + "/saved_world.xml";
  REQUIRE(kes::cSerializeClass::SaveToFile(&saved, kestest::W(sFile), "SaveGame"));
  REQUIRE(kes::cSerializeClass::LoadFromFile(&read, kestest::W(sFile)));
  rig.mvEntities.clear();
  rig.ChangeToNewMap();
  rig.init.mpMapHandler->LoadSaveData(&read);

  auto* pLadder = dynamic_cast<cGameLadder*>(rig.init.mpMapHandler->GetGameEntity("Ladder1", false));
  REQUIRE(pLadder != nullptr);
  CHECK(pLadder->msAttachSound == "door_open");
  CHECK(pLadder->msClimbUpSound == "door_creak");
  CHECK(pLadder->msClimbDownSound == "");
  CHECK((GetAreaSize(pLadder) - cVector3f(0.8f, 4.1f, 0.4f)).Length() < 1e-4f);
  CHECK(pLadder->mfMaxY == doctest::Approx(4.3f));
  CHECK((pLadder->mvForward - cVector3f(0, 0, 1)).Length() < 1e-4f);
}
