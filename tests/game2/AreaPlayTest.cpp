// The areas' room of the start map in the whole game, headless: the real root starts from a clean
// user folder with the shipped data set, a new game is started from the main menu, and a driver in
// the updater takes the player through the room: dropped into the pool it splashes and swims,
// stood in the fire it is hurt, in the draught it is pushed along, the fuse brought to the socket
// sticks there (its callback runs), and a jump into the vent slides it under the duct. Then, with
// the mouse as a player does, the fuse is taken back out of the socket: the crosshair over it
// shows it can be used, the button held takes it, a turn of the view carries it out of the socket
// and a turn back puts it in again. A shot of each place is compared with its reference; the log's
// error lines are checked.
#include <doctest/doctest.h>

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

const double kTimeOut = 40.0;
const int kRandomSeed = 4321;
/// Mean channel difference and share of pixels off that a shot may differ from its reference by.
const double kMeanTolerance = 6.0;
const double kOffPixelShare = 0.05;
const float kPi = 3.14159265f;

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

 private:
  void EveryStep(bool abPlaying) override {
    kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    if (abPlaying && pWorld && pWorld->GetParticleSystem("Splash")) mbSplashed = true;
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
      case 6: {  // the fuse brought over the socket sticks
        Place(kes::cVector3f(96.4f, 0, 10.2f), kPi * 0.8f, -0.35f);
        iGameEntity* pFuse = Entity("Fuse1");
        if (pFuse && !pFuse->GetBodies().empty()) {
          pFuse->GetBodies()[0]->SetPosition(kes::cVector3f(95.05f, 1.1f, 11.45f));
          pFuse->GetBodies()[0]->SetEnabled(true);
        }
        Wait(0.8);
        return true;
      }
      case 7: {
        auto* pSocket = dynamic_cast<cGameStickArea*>(Entity("Socket"));
        iGameEntity* pFuse = Entity("Fuse1");
        mbStuck = pSocket && pFuse && pSocket->GetAttachedBody() == pFuse->GetBodies()[0];
        mfPose = pSocket ? pSocket->GetSetMtxTime() : 0;
        Shot("socket", 0.1);
        return true;
      }
      case 8:  // before the vent, then a jump into it
        Place(kes::cVector3f(105, 0, 10.4f), kPi, -0.1f);
        Wait(0.4);
        return true;
      case 9:
        mpInit->mpPlayer->Jump();
        Wait(1.8);
        return true;
      case 10:
        mvVentFeet = Body()->GetFeetPosition();
        mbVentCrouched = mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Crouch;
        Body()->SetYaw(0);
        mpInit->mpPlayer->GetCamera()->SetYaw(0);
        Shot("vent", 0.2);
        return true;
      case 11:  // before the socket, the fuse in it
        Place(kes::cVector3f(95, 0, 10.3f), kPi, -0.3f);
        Wait(0.5);
        return true;
      case 12: {  // the view on the fuse
        const kes::cVector3f vDir = FuseBody()->GetWorldPosition() - mpInit->mpPlayer->GetCamera()->GetPosition();
        Place(Body()->GetFeetPosition(), std::atan2(-vDir.x, -vDir.z),
              std::atan2(vDir.y, std::sqrt(vDir.x * vDir.x + vDir.z * vDir.z)));
        Wait(0.3);
        return true;
      }
      case 13:  // the crosshair tells it can be taken; the button goes down and stays down
        mbCrossHairOnFuse = mpInit->mpPlayer->GetPickedBody() == FuseBody() &&
                            mpInit->mpPlayer->GetCrossHairState() == eCrossHairState_Active;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        Wait(0.3);
        return true;
      case 14:
        mbTakenOut = mpInit->mpPlayer->GetState() == ePlayerState_Grab && Socket()->GetAttachedBody() == nullptr;
        return true;
      case 15:  // the view turned to the left at a hand's speed until the fuse is well out
        if (FuseFromSocket() < 0.6f && mlTurnedPx < 600) {
          handmouse::Move(-5, 0, true);
          mlTurnedPx += 5;
          return false;
        }
        Wait(0.5);
        return true;
      case 16:  // and back as far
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
      case 17:  // caught again, out of the hand; the button comes up
        mbStuckAgain = Socket()->GetAttachedBody() == FuseBody() && mpInit->mpPlayer->GetState() != ePlayerState_Grab;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(0.5);
        return true;
      case 18:
        mfPoseAgain = Socket()->GetSetMtxTime();
        return Finish();
      default:
        return false;
    }
  }

  cGameStickArea* Socket() { return static_cast<cGameStickArea*>(Entity("Socket")); }
  kes::iPhysicsBody* FuseBody() { return Entity("Fuse1")->GetBodies()[0]; }
  /// Across the floor, from the socket's centre to the fuse's.
  float FuseFromSocket() {
    const kes::cVector3f vDiff = FuseBody()->GetWorldPosition() - kes::cVector3f(95, 1.05f, 11.5f);
    return std::sqrt(vDiff.x * vDiff.x + vDiff.z * vDiff.z);
  }

  /// Mouse pixels the view was turned to the left, and those still to turn back.
  int mlTurnedPx = 0;
  int mlTurnedBack = -1;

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

TEST_CASE("the areas' room: swimming, a fire that hurts, a draught, a fuse that sticks and a vent") {
  cPlayRun run("areaplay_home");
  cAreaDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);
  CHECK(driver.mbAllKinds);

  CHECK(driver.mbSplashed);
  CHECK(driver.mbSwam);
  CHECK(driver.mfHealthAfter < driver.mfHealthBefore);
  INFO("draught from x " << driver.mfDraughtFrom << " to " << driver.mfDraughtTo);
  CHECK(driver.mfDraughtTo - driver.mfDraughtFrom > 0.3f);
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

  for (const std::string sShot : {"pool", "fire", "draught", "socket", "vent"}) {
    REQUIRE_MESSAGE(driver.mShots.count(sShot), "no shot " << sShot);
    CheckShot(Downscale(driver.mShots[sShot]), "areaplay/" + sShot, kMeanTolerance, kOffPixelShare);
  }
}
