// The areas' room of the start map in the whole game, headless: the real root starts from a clean
// user folder with the shipped data set, a new game is started from the main menu, and a driver in
// the updater takes the player through the room: dropped into the pool it splashes and swims,
// stood in the fire it is hurt, in the draught it is pushed along, and a jump into the vent slides
// it under the duct. The fuse goes by the player's hand, with the mouse and the keys as a player
// gives them: from the room's start the view turns down onto the fuse on the floor and the
// player steps up until the crosshair shows it can be used; the button held a second without a
// move and let go leaves it on the floor within reach; taken again, it is carried up and into the
// socket, which catches it (its callback runs). Later it is taken back out of the socket, turned
// out and back in again, and at last carried out over the floor and let go, where it falls and
// rests. While held it stays by the crosshair at its hold distance. A shot of each place is
// compared with its reference; the log's error lines are checked.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameDamageArea.h"
#include "GameForceArea.h"
#include "GameLiquidArea.h"
#include "GameStickArea.h"
#include "HandMouse.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerState_Grab.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "graphics/ParticleSystem3D.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

using namespace playrig;

namespace {

const double kTimeOut = 60.0;
const int kRandomSeed = 4321;
/// Mean channel difference and share of pixels off that a shot may differ from its reference by.
const double kMeanTolerance = 6.0;
const double kOffPixelShare = 0.05;
const float kPi = 3.14159265f;
/// The socket's centre, and the floor of the room (x 90..110, z 0..14) at y 0.
const kes::cVector3f kSocket(95, 1.05f, 11.5f);
/// The view is on a point when it is this near its direction (radians, about a pixel and a half).
const float kAimed = 0.002f;

class cAreaDriver : public phaserig::cPhaseDriver {
 public:
  explicit cAreaDriver(cInit* apInit) : cPhaseDriver("AreaPlayDriver", apInit, kTimeOut) {
    mbFullShots = true;
  }

  bool mbAllKinds = false;
  bool mbSplashed = false;
  bool mbSwam = false;
  float mfHealthBefore = 0, mfHealthAfter = 0;
  float mfDraughtFrom = 0, mfDraughtTo = 0;
  // The fuse on the floor: the crosshair shows it can be used; held a second without a move and
  // let go, the farthest it went from the view's line (radians) in the 0.3 s after, and where
  // it lies two seconds later.
  bool mbCrossHairOnFloorFuse = false;
  bool mbHeldStill = false;
  float mfReplayViewAngle = 0;
  kes::cVector3f mvReplayRest;
  float mfReplayRestSpeed = 1, mfReplayRestReach = 100;
  // Taken again and carried into the socket, where it sticks.
  bool mbCrossHairOnFuseAgain = false;
  bool mbCarried = false;
  bool mbStuck = false;
  float mfPose = 0;
  kes::cVector3f mvVentFeet;
  bool mbVentCrouched = false;
  // The fuse taken out of the socket and put back.
  bool mbCrossHairOnFuse = false;
  bool mbTakenOut = false;
  float mfOutDist = 0;
  bool mbHeldOut = false;
  bool mbStuckAgain = false;
  float mfPoseAgain = 0;
  // Taken out a last time and let go over the floor: where it lies three seconds later.
  bool mbTakenLast = false;
  kes::cVector3f mvLastRest;
  float mfLastRestSpeed = 1;
  bool mbLastInSocket = true;
  // In every step the fuse was held: the farthest its centre went from the point on the
  // crosshair's line at the hold distance, and from the view's line (radians), and the steps.
  float mfHeldFromTarget = 0, mfHeldViewAngle = 0;
  int mlHeldSteps = 0;

 private:
  void EveryStep(bool abPlaying) override {
    kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    if (abPlaying && pWorld && pWorld->GetParticleSystem("Splash")) mbSplashed = true;
  }
  void AfterPhase() override {
    if (!mbAllKinds || mpInit->mpPlayer->GetState() != ePlayerState_Grab) return;
    auto* pGrab = static_cast<cPlayerState_Grab*>(mpInit->mpPlayer->GetStateData(ePlayerState_Grab));
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const kes::cVector3f vTarget = pCamera->GetPosition() + pCamera->GetForward() * pGrab->GetHoldDist();
    mfHeldFromTarget = std::max(mfHeldFromTarget, (FuseBody()->GetWorldPosition() - vTarget).Length());
    mfHeldViewAngle = std::max(mfHeldViewAngle, FuseViewAngle());
    ++mlHeldSteps;
  }
  kes::iCharacterBody* Body() { return mpInit->mpPlayer->GetCharacterBody(); }
  /// The player's feet there, looking along the yaw and pitch (radians).
  void Place(const kes::cVector3f& avFeet, float afYaw, float afPitch) {
    Body()->SetFeetPosition(avFeet);
    Body()->SetYaw(afYaw);
    Body()->SetPitch(afPitch);
    mpInit->mpPlayer->GetCamera()->SetYaw(afYaw);
    mpInit->mpPlayer->GetCamera()->SetPitch(afPitch);
  }

  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0: {  // the map script has set the areas up; the fire is seeded
        auto* pPool = dynamic_cast<cGameLiquidArea*>(Entity("Pool"));
        auto* pFire = dynamic_cast<cGameDamageArea*>(Entity("Fire"));
        auto* pDraught = dynamic_cast<cGameForceArea*>(Entity("Draught"));
        auto* pSocket = dynamic_cast<cGameStickArea*>(Entity("Socket"));
        mbAllKinds = pPool && pFire && pDraught && pSocket && Entity("Vent") && Entity("Fuse1");
        if (!mbAllKinds) {
          Finish();
          return true;
        }
        RestartFire(mpInit->mpGame->GetScene()->GetWorld3D());
        // A hand that never gets where it aims ends the run early.
        SetPhaseTimeOut(15);
        // Dropped into the pool from above its surface.
        Place(kes::cVector3f(94, 3.1f, 5), 0, -0.2f);
        Wait(1.5);
        return true;
      }
      case 1:  // swimming, the view under the surface
        mbSwam = mpInit->mpPlayer->IsUnderWater() && mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Swim;
        Place(kes::cVector3f(94, 0.05f, 5), 0, -0.1f);
        Shot("pool", 0.1);
        return true;
      case 2:  // into the fire, in good health again after the drop to the pool's floor
        mpInit->mpPlayer->SetHealth(100);
        Place(kes::cVector3f(100, 0, 6), 0, -0.3f);
        mfHealthBefore = mpInit->mpPlayer->GetHealth();
        Place(kes::cVector3f(100, 0, 3.9f), 0, -0.3f);
        Wait(1.2);
        return true;
      case 3:
        mfHealthAfter = mpInit->mpPlayer->GetHealth();
        Place(kes::cVector3f(100, 0, 5.5f), 0, -0.35f);
        Shot("fire", 0.1);
        return true;
      case 4:  // the draught pushes along +x
        Place(kes::cVector3f(105, 0, 3), -kPi / 2, 0);
        mfDraughtFrom = Body()->GetFeetPosition().x;
        Wait(0.8);
        return true;
      case 5:
        mfDraughtTo = Body()->GetFeetPosition().x;
        // Looking back along the way it came.
        Body()->SetYaw(kPi / 2);
        mpInit->mpPlayer->GetCamera()->SetYaw(kPi / 2);
        Shot("draught", 0.1);
        return true;
      case 6:  // at the socket's start, looking along +z with the fuse on the floor ahead
        Place(kes::cVector3f(96.4f, 0, 9.8f), kPi, 0);
        Wait(0.5);
        return true;
      case 7:  // the view turns down onto the fuse, and the player steps up until it is in reach
        return ReachFuse(mbCrossHairOnFloorFuse);
      case 8:  // the button held a second with no move of the mouse
        if (PhaseTime() < 1.0) return false;
        mbHeldStill = mpInit->mpPlayer->GetState() == ePlayerState_Grab;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return true;
      case 9:  // let go: it stays in view
        mfReplayViewAngle = std::max(mfReplayViewAngle, FuseViewAngle());
        if (PhaseTime() < 0.3) return false;
        Wait(2.0);
        return true;
      case 10:  // and lies on the floor within reach
        mvReplayRest = FuseBody()->GetWorldPosition();
        mfReplayRestSpeed = FuseBody()->GetLinearVelocity().Length();
        // The reach is measured from the player's body, as the game measures it.
        mfReplayRestReach = (mvReplayRest - Body()->GetPosition()).Length();
        return true;
      case 11:  // taken again
        return ReachFuse(mbCrossHairOnFuseAgain);
      case 12:  // carried up over the socket, then down into it until it is caught
        if (mpInit->mpPlayer->GetState() != ePlayerState_Grab) {
          Walk(0);
          playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
          Wait(0.8);
          return true;
        }
        mbCarried = true;
        if (!mbOverSocket) mbOverSocket = CarryTowards(kSocket + kes::cVector3f(0, 0.4f, 0)) < 0.08f;
        if (mbOverSocket) CarryTowards(kSocket);
        return false;
      case 13: {  // the player looks on from where the reference shows it
        mbStuck = Socket()->GetAttachedBody() == FuseBody();
        Place(kes::cVector3f(96.4f, 0, 10.2f), kPi * 0.8f, -0.35f);
        Wait(0.8);
        return true;
      }
      case 14:
        mfPose = Socket()->GetSetMtxTime();
        Shot("socket", 0.1);
        return true;
      case 15:  // before the vent, then a jump into it
        Place(kes::cVector3f(105, 0, 10.4f), kPi, -0.1f);
        Wait(0.4);
        return true;
      case 16:
        mpInit->mpPlayer->Jump();
        Wait(1.8);
        return true;
      case 17:
        mvVentFeet = Body()->GetFeetPosition();
        mbVentCrouched = mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Crouch;
        Body()->SetYaw(0);
        mpInit->mpPlayer->GetCamera()->SetYaw(0);
        Shot("vent", 0.2);
        return true;
      case 18:  // before the socket, the fuse in it
        Place(kes::cVector3f(95, 0, 10.3f), kPi, -0.3f);
        Wait(0.5);
        return true;
      case 19:  // the view turns onto the fuse
        if (!TurnTowards(FuseBody()->GetWorldPosition(), kAimed)) return false;
        Wait(0.3);
        return true;
      case 20:  // the crosshair tells it can be taken; the button goes down and stays down
        mbCrossHairOnFuse = CrossHairOnFuse();
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        Wait(0.3);
        return true;
      case 21:
        mbTakenOut = mpInit->mpPlayer->GetState() == ePlayerState_Grab && Socket()->GetAttachedBody() == nullptr;
        return true;
      case 22:  // the view turned to the left at a hand's speed until the fuse is well out
        if (FuseFromSocket() < 0.6f && mlTurnedPx < 600) {
          handmouse::Move(-5, 0, true);
          mlTurnedPx += 5;
          return false;
        }
        Wait(0.5);
        return true;
      case 23:  // and back as far
        if (mlTurnedBack < 0) {
          mlTurnedBack = mlTurnedPx;
          mfOutDist = FuseFromSocket();
          mbHeldOut = mpInit->mpPlayer->GetState() == ePlayerState_Grab && Socket()->GetAttachedBody() == nullptr;
        }
        if (mlTurnedBack > 0) {
          handmouse::Move(5, 0, true);
          mlTurnedBack -= 5;
          return false;
        }
        Wait(1.5);
        return true;
      case 24:  // caught again, out of the hand; the button comes up
        mbStuckAgain = Socket()->GetAttachedBody() == FuseBody() && mpInit->mpPlayer->GetState() != ePlayerState_Grab;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(0.5);
        return true;
      case 25:  // taken out a last time
        mfPoseAgain = Socket()->GetSetMtxTime();
        if (!TurnTowards(FuseBody()->GetWorldPosition(), kAimed)) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        mvHang = kes::cVector3f(0, 0, 0);
        Wait(0.3);
        return true;
      case 26:  // carried out to the left and down over the floor, and let go there
        mbTakenLast = mbTakenLast || mpInit->mpPlayer->GetState() == ePlayerState_Grab;
        if (mpInit->mpPlayer->GetState() == ePlayerState_Grab &&
            CarryTowards(kes::cVector3f(96.3f, 0.9f, 11.3f)) > 0.1f && PhaseTime() < 6)
          return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(3.0);
        return true;
      case 27:  // where it came down
        mvLastRest = FuseBody()->GetWorldPosition();
        mfLastRestSpeed = FuseBody()->GetLinearVelocity().Length();
        mbLastInSocket = Socket()->GetAttachedBody() != nullptr;
        return Finish();
      default:
        return false;
    }
  }

  cGameStickArea* Socket() { return static_cast<cGameStickArea*>(Entity("Socket")); }
  kes::iPhysicsBody* FuseBody() { return Entity("Fuse1")->GetBodies()[0]; }
  /// Across the floor, from the socket's centre to the fuse's.
  float FuseFromSocket() {
    const kes::cVector3f vDiff = FuseBody()->GetWorldPosition() - kSocket;
    return std::sqrt(vDiff.x * vDiff.x + vDiff.z * vDiff.z);
  }
  /// The angle between the view's line and the way to the fuse's centre, radians.
  float FuseViewAngle() {
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    kes::cVector3f vTo = FuseBody()->GetWorldPosition() - pCamera->GetPosition();
    vTo.Normalise();
    return std::acos(std::clamp(kes::cMath::Vector3Dot(vTo, pCamera->GetForward()), -1.0f, 1.0f));
  }
  /// The crosshair is on the fuse and shows that it can be used.
  bool CrossHairOnFuse() {
    return mpInit->mpPlayer->GetPickedBody() == FuseBody() &&
           mpInit->mpPlayer->GetCrossHairState() == eCrossHairState_Active;
  }

  /// The forward key (1), the backward key (-1) or neither (0) held from now on.
  void Walk(int alWay) {
    if (alWay == mlWalking) return;
    if (mlWalking > 0) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
    if (mlWalking < 0) playrig::PushKey(SDL_SCANCODE_S, SDLK_s, false);
    if (alWay > 0) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
    if (alWay < 0) playrig::PushKey(SDL_SCANCODE_S, SDLK_s, true);
    mlWalking = alWay;
  }
  /// One step of the fuse's taking: the view turns onto its top and the player walks up to it
  /// until the crosshair shows it can be used (abOnFuse notes that), then stands still and the
  /// button goes down. True when it went down.
  bool ReachFuse(bool& abOnFuse) {
    const bool bAimed = TurnTowards(FuseBody()->GetWorldPosition() + kes::cVector3f(0, 0.08f, 0), kAimed);
    if (!CrossHairOnFuse()) {
      Walk(bAimed || mlWalking > 0 ? 1 : 0);
      return false;
    }
    Walk(0);
    if (!bAimed || Body()->GetMoveSpeed(kes::eCharDir_Forward) != 0) return false;
    abOnFuse = true;
    playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
    mvHang = kes::cVector3f(0, 0, 0);
    return true;
  }
  /// One step of carrying the held fuse towards the point: the hand turns the view so that the
  /// point the crosshair holds it at goes where the fuse should be, less how far the fuse hangs
  /// from that point (learnt slowly, as an eye does), and the player takes a step when the point
  /// is well out of the hold's reach. The distance from the fuse's centre to the point.
  float CarryTowards(const kes::cVector3f& avPoint) {
    auto* pGrab = static_cast<cPlayerState_Grab*>(mpInit->mpPlayer->GetStateData(ePlayerState_Grab));
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const kes::cVector3f vHeldAt = pCamera->GetPosition() + pCamera->GetForward() * pGrab->GetHoldDist();
    const kes::cVector3f vFuse = FuseBody()->GetWorldPosition();
    mvHang += (vFuse - vHeldAt - mvHang) * 0.05f;
    const kes::cVector3f vAim = avPoint - mvHang;
    TurnTowards(vAim, kAimed, true);
    const float fFar = (vAim - pCamera->GetPosition()).Length() - pGrab->GetHoldDist();
    if (std::fabs(fFar) > 0.3f) {
      Walk(fFar > 0 ? 1 : -1);
    } else if (std::fabs(fFar) < 0.1f) {
      Walk(0);
    }
    return (avPoint - vFuse).Length();
  }

  /// Mouse pixels the view was turned to the left, and those still to turn back.
  int mlTurnedPx = 0;
  int mlTurnedBack = -1;
  /// The key held for walking: 1 forward, -1 backward, 0 none.
  int mlWalking = 0;
  /// The carried fuse has been above the socket.
  bool mbOverSocket = false;
  /// Where the held fuse hangs from the point the crosshair holds it at, as the hand knows it.
  kes::cVector3f mvHang{0, 0, 0};

  /// The game seeds its random numbers from the clock, and a particle system places its first
  /// particles when it is made: seeded anew and made again, the fire burns as in the references.
  static void RestartFire(kes::cWorld3D* apWorld) {
    kes::cParticleSystem3D* pFire = apWorld->GetParticleSystem("AreasFire");
    if (pFire == nullptr) return;
    const kes::tString sType = pFire->GetDataName();
    const kes::cVector3f vSize = pFire->GetDataSize();
    const kes::cMatrixf mtx = pFire->GetWorldMatrix();
    kes::cMath::Randomize(kRandomSeed);
    apWorld->DestroyParticleSystem(pFire);
    apWorld->CreateParticleSystem("AreasFire", sType, vSize, mtx);
  }
};

}  // namespace

TEST_CASE("the areas' room: swimming, a fire that hurts, a draught, a fuse carried by hand into its socket and a vent") {
  cPlayRun run("areaplay_home");
  cAreaDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);
  CHECK(driver.mbAllKinds);

  CHECK(driver.mbSplashed);
  CHECK(driver.mbSwam);
  CHECK(driver.mfHealthAfter < driver.mfHealthBefore);
  INFO("draught from x " << driver.mfDraughtFrom << " to " << driver.mfDraughtTo);
  CHECK(driver.mfDraughtTo - driver.mfDraughtFrom > 0.3f);

  // Held a second without a move and let go, the fuse stays in view and lies on the floor in reach.
  CHECK(driver.mbCrossHairOnFloorFuse);
  CHECK(driver.mbHeldStill);
  CHECK(driver.mfReplayViewAngle < 0.3f);
  const kes::cVector3f vReplay = driver.mvReplayRest;
  INFO("let go still, it lies at " << vReplay.x << " " << vReplay.y << " " << vReplay.z << ", "
                                   << driver.mfReplayRestReach << " from the player, moving at "
                                   << driver.mfReplayRestSpeed);
  CHECK(vReplay.y > 0.03f);
  CHECK(vReplay.y < 0.1f);
  CHECK(driver.mfReplayRestSpeed < 0.05f);
  CHECK(driver.mfReplayRestReach < 2);
  // Taken again and carried into the socket, which catches it.
  CHECK(driver.mbCrossHairOnFuseAgain);
  CHECK(driver.mbCarried);
  CHECK(driver.mbStuck);
  CHECK(driver.mfPose >= 1);
  // The map script's attach function was asked once at each putting in, and accepted the fuse.
  size_t lAsked = 0;
  for (size_t lPos = sLog.find("Body 'Fuse1' in 'Socket'"); lPos != std::string::npos;
       lPos = sLog.find("Body 'Fuse1' in 'Socket'", lPos + 1))
    ++lAsked;
  CHECK(lAsked == 2);
  INFO("vent feet " << driver.mvVentFeet.x << " " << driver.mvVentFeet.y << " " << driver.mvVentFeet.z);
  CHECK(driver.mbVentCrouched);
  CHECK(driver.mvVentFeet.z > 11.3f);
  // The fuse taken out by hand and put back.
  CHECK(driver.mbCrossHairOnFuse);
  CHECK(driver.mbTakenOut);
  INFO("fuse held " << driver.mfOutDist << " from the socket");
  CHECK(driver.mbHeldOut);
  CHECK(driver.mfOutDist > 0.4f);
  CHECK(driver.mbStuckAgain);
  CHECK(driver.mfPoseAgain >= 1);
  // Taken out a last time and let go over the floor, it comes down and rests in the room.
  CHECK(driver.mbTakenLast);
  const kes::cVector3f vLast = driver.mvLastRest;
  INFO("let go over the floor, it lies at " << vLast.x << " " << vLast.y << " " << vLast.z << ", moving at "
                                            << driver.mfLastRestSpeed);
  CHECK_FALSE(driver.mbLastInSocket);
  CHECK(vLast.y > 0.03f);
  CHECK(vLast.y < 0.1f);
  CHECK(driver.mfLastRestSpeed < 0.05f);
  CHECK((vLast.x > 90 && vLast.x < 110 && vLast.z > 0 && vLast.z < 14));
  // Whenever it was held, it stayed by the crosshair at the hold distance.
  INFO("held " << driver.mlHeldSteps << " steps, at most " << driver.mfHeldFromTarget
               << " from the point held and " << driver.mfHeldViewAngle << " rad off the view");
  CHECK(driver.mlHeldSteps > 120);
  CHECK(driver.mfHeldFromTarget < 0.35f);
  CHECK(driver.mfHeldViewAngle < 0.25f);

  for (const std::string sShot : {"pool", "fire", "draught", "socket", "vent"}) {
    REQUIRE_MESSAGE(driver.mShots.count(sShot), "no shot " << sShot);
    CheckShot(Downscale(driver.mShots[sShot]), "areaplay/" + sShot, kMeanTolerance, kOffPixelShare);
  }
}
