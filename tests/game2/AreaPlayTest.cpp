// The areas' room of the start map in the whole game, headless: the real root starts from a clean
// user folder with the shipped data set, a new game is started from the main menu, and a driver in
// the updater takes the player through the room: dropped into the pool it splashes and swims,
// stood in the fire it is hurt, in the draught it is pushed along. Then the player comes to the
// room as a player does, with the mouse and the keys as a player gives them: in the hall he walks
// by the forward key into the room's door until the wall stops him, where the crosshair shows the
// door, and clicks. Come out in the room, he finds the socket on the screen by its yellow and
// turns the view onto it; the view turns down onto the fuse on the floor and he steps up until the
// crosshair shows it can be used; the button held a second without a move and let go leaves it on
// the floor within reach; taken again, it is carried over the socket as he saw it and down into
// it, which seats it and lights the lamp above with the socket's sound; the game is saved. Later
// it is taken back out (the lamp goes dark), turned out, lifted clear of the pedestal's top and
// turned back in again, taken out and let go high over the socket, into which it falls and is
// seated again, and at last carried out over the floor and let go, where it falls and rests, the
// place about the socket darker than with it in.
// While held it stays by the crosshair at its hold distance. A jump into the vent slides the
// player under the duct. At the end the saved game is loaded: the fuse is in and the lamp lit. A
// shot of each place is compared with its reference; the log's error lines are checked.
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
#include "GameLamp.h"
#include "GameLiquidArea.h"
#include "GameStickArea.h"
#include "HandMouse.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerState_Grab.h"
#include "SaveHandler.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "graphics/Graphics.h"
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
/// The middle of the socket's hole, where a seated fuse stands, in the room (x 90..110, z 0..14,
/// the floor at y 0); the pedestal's top is at 0.8.
const kes::cVector3f kSocket(95, 0.9f, 11.5f);
/// The middle of the hall's door to the pool room along the hall's west wall (x 0).
const float kHallDoorZ = 5.5f;
const wchar_t* const kSaveFile = L"save/spot/areaplay.sav";
/// The view is on a point when it is this near its direction (radians, about a pixel and a half).
const float kAimed = 0.002f;

/// The mean of every channel of every pixel of the shot.
double MeanBrightness(const playrig::tPixels& avShot) {
  double fSum = 0;
  for (unsigned char c : avShot) fSum += c;
  return avShot.empty() ? 0 : fSum / static_cast<double>(avShot.size());
}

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
  // Taken out again, lifted over the socket and let go from that height: seated as it falls.
  bool mbTakenToDrop = false, mbDropSeated = false;
  float mfDropHeight = 0;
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
  // Walked by the forward key into the hall's door to the pool room until the wall stopped him:
  // how far the eye is from the wall, whether the crosshair shows that door; clicked, how far from
  // the pool room's start he came out.
  float mfEyeFromDoor = 10;
  bool mbDoorSignInside = false;
  float mfArrivedFromStart = 100;
  // The socket found on the screen by its yellow: the pixels in the first view, how far their
  // middle lay from the crosshair once the view was turned onto it, and where the eye saw it.
  int mlYellowPixels = 0;
  float mfAimedOffPx = 1000;
  kes::cVector3f mvSocketSeen;
  // The socket's lamp: dark before, lit with the fuse in, dark when it is out and at the end; its
  // sounds heard; the game saved with the fuse in and loaded at the end.
  bool mbSocketDark = false, mbLitWhenIn = false, mbDarkWhenOut = false, mbDarkAtLast = false;
  bool mbInSound = false, mbOutSound = false;
  bool mbSaved = false, mbLoaded = false, mbInAfterLoad = false, mbLitAfterLoad = false;
  kes::cVector3f mvSeated;
  float mfSeatedAfterLoad = 100;

 private:
  void EveryStep(bool abPlaying) override {
    kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    if (abPlaying && pWorld && pWorld->GetParticleSystem("Splash")) mbSplashed = true;
    if (abPlaying && SoundPlays("socket_in")) mbInSound = true;
    if (abPlaying && SoundPlays("socket_out")) mbOutSound = true;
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
      case 6:  // in the hall, a few steps before the door to the pool room in its row of doors
        Place(kes::cVector3f(1.6f, 0, kHallDoorZ), kPi / 2, 0);
        Wait(0.5);
        return true;
      case 7: {  // the view turned level onto the pool room's door, then on into it by the forward key
        const kes::cVector3f vBehindDoor(-1.5f, mpInit->mpPlayer->GetCamera()->GetPosition().y, kHallDoorZ);
        if (mlWalking == 0 && !TurnTowards(vBehindDoor, kAimed)) return false;
        Walk(1);
        const float fFeetX = Body()->GetFeetPosition().x;
        mlStillSteps = std::fabs(fFeetX - mfLastFeetX) < 0.0005f ? mlStillSteps + 1 : 0;
        mfLastFeetX = fFeetX;
        if (mlStillSteps < 20) return false;
        Walk(0);
        Wait(0.3);
        return true;
      }
      case 8: {  // stopped against the wall, the eye in the door's area: the door sign; a click
        mfEyeFromDoor = mpInit->mpPlayer->GetCamera()->GetPosition().x;
        kes::iPhysicsBody* pPicked = mpInit->mpPlayer->GetPickedBody();
        mbDoorSignInside = mpInit->mpPlayer->GetCrossHairState() == eCrossHairState_DoorLink && pPicked &&
                           pPicked->GetUserData() == Entity("ToAreas");
        Click();
        return true;
      }
      case 9:  // the change to the pool room begins and ends
        if (mpInit->mpMapHandler->IsChangingMap()) mbChangeBegun = true;
        if (!mbChangeBegun || mpInit->mpMapHandler->IsChangingMap()) return false;
        Wait(1.2);
        return true;
      case 10: {  // come out in the pool room; the view as it is then
        const kes::cVector3f vFeet = Body()->GetFeetPosition();
        mfArrivedFromStart = std::hypot(vFeet.x - 94, vFeet.z - 9);
        Shot("arrival", 0.05);
        return true;
      }
      case 11: {  // the yellow of the socket found on the screen, and the view turned onto it
        if (mlAimTurns == 0) {
          kes::cVector2f vYellow;
          mlYellowPixels = YellowCentre(mShots["arrival"], vYellow);
          if (mlYellowPixels == 0) return Finish();
          kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
          const kes::cVector3f vDir = pCamera->UnProject(vYellow, mpInit->mpGame->GetGraphics()->GetLowLevel());
          mvAimAt = pCamera->GetPosition() + vDir * 3;
        }
        ++mlAimTurns;
        if (!TurnTowards(mvAimAt, kAimed)) return false;
        Shot("aimed", 0.05);
        return true;
      }
      case 12: {  // the socket's yellow lies about the crosshair; the eye sees how far off it is
        kes::cVector2f vYellow;
        if (YellowCentre(mShots["aimed"], vYellow) > 0) mfAimedOffPx = (vYellow - kes::cVector2f(400, 300)).Length();
        kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
        mvSocketSeen = pCamera->GetPosition() + pCamera->GetForward() * mpInit->mpPlayer->GetPickRay()->mfPickedDist;
        mbSocketDark = !Lamp()->IsLit();
        return true;
      }
      case 13:  // the view turns down onto the fuse, and the player steps up until it is in reach
        return ReachFuse(mbCrossHairOnFloorFuse);
      case 14:  // the button held a second with no move of the mouse
        if (PhaseTime() < 1.0) return false;
        mbHeldStill = mpInit->mpPlayer->GetState() == ePlayerState_Grab;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return true;
      case 15:  // let go: it stays in view
        mfReplayViewAngle = std::max(mfReplayViewAngle, FuseViewAngle());
        if (PhaseTime() < 0.3) return false;
        Wait(2.0);
        return true;
      case 16:  // and lies on the floor within reach
        mvReplayRest = FuseBody()->GetWorldPosition();
        mfReplayRestSpeed = FuseBody()->GetLinearVelocity().Length();
        // The reach is measured from the player's body, as the game measures it.
        mfReplayRestReach = (mvReplayRest - Body()->GetPosition()).Length();
        return true;
      case 17:  // taken again
        return ReachFuse(mbCrossHairOnFuseAgain);
      case 18:  // carried up over the socket as the eye saw it, then down into it until it is caught
        if (mpInit->mpPlayer->GetState() != ePlayerState_Grab) {
          Walk(0);
          playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
          Wait(0.8);
          return true;
        }
        mbCarried = true;
        if (!mbOverSocket) mbOverSocket = CarryTowards(mvSocketSeen + kes::cVector3f(0, 0.45f, 0)) < 0.08f;
        if (mbOverSocket) CarryTowards(mvSocketSeen + kes::cVector3f(0, 0.1f, 0));
        return false;
      case 19: {  // seated; the player looks on from where the reference shows it, and saves
        mbStuck = Socket()->GetAttachedBody() == FuseBody();
        mbLitWhenIn = Lamp()->IsLit();
        Place(kes::cVector3f(96.4f, 0, 10.2f), kPi * 0.8f, -0.35f);
        mbSaved = mpInit->mpSaveHandler->SaveGameToFile(kSaveFile);
        Wait(0.8);
        return true;
      }
      case 20:
        mfPose = Socket()->GetSetMtxTime();
        mvSeated = FuseBody()->GetWorldPosition();
        Shot("socket", 0.1);
        return true;
      case 21:  // before the socket, the fuse in it
        Place(kes::cVector3f(95, 0, 10.3f), kPi, -0.3f);
        Wait(0.5);
        return true;
      case 22:  // the view turns onto the fuse
        if (!TurnTowards(FuseBody()->GetWorldPosition(), kAimed)) return false;
        Wait(0.3);
        return true;
      case 23:  // the crosshair tells it can be taken; the button goes down and stays down
        mbCrossHairOnFuse = CrossHairOnFuse();
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        Wait(0.3);
        return true;
      case 24:
        mbTakenOut = mpInit->mpPlayer->GetState() == ePlayerState_Grab && Socket()->GetAttachedBody() == nullptr;
        mbDarkWhenOut = !Lamp()->IsLit();
        return true;
      case 25:  // the view turned to the left at a hand's speed until the fuse is well out
        if (FuseFromSocket() < 0.6f && mlTurnedPx < 600) {
          handmouse::Move(-5, 0, true);
          mlTurnedPx += 5;
          return false;
        }
        Wait(0.5);
        return true;
      case 26:  // lifted clear of the pedestal's top, as a hand does that sees it hang low, and back as far
        if (mlTurnedBack < 0) {
          mlTurnedBack = mlTurnedPx;
          mfOutDist = FuseFromSocket();
          mbHeldOut = mpInit->mpPlayer->GetState() == ePlayerState_Grab && Socket()->GetAttachedBody() == nullptr;
        }
        if (FuseBody()->GetWorldPosition().y < kSocket.y + 0.1f && mlLiftedPx < 150) {
          handmouse::Move(0, -3, true);
          mlLiftedPx += 3;
          return false;
        }
        if (mlTurnedBack > 0) {
          handmouse::Move(5, 0, true);
          mlTurnedBack -= 5;
          return false;
        }
        Wait(1.5);
        return true;
      case 27:  // caught again, out of the hand; the button comes up
        mbStuckAgain = Socket()->GetAttachedBody() == FuseBody() && mpInit->mpPlayer->GetState() != ePlayerState_Grab;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(0.5);
        return true;
      case 28:  // taken out again
        if (!TurnTowards(FuseBody()->GetWorldPosition(), kAimed)) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        mvHang = kes::cVector3f(0, 0, 0);
        Wait(0.3);
        return true;
      case 29:  // lifted well over the socket and let go there
        mbTakenToDrop = mbTakenToDrop || mpInit->mpPlayer->GetState() == ePlayerState_Grab;
        if (mpInit->mpPlayer->GetState() == ePlayerState_Grab &&
            CarryTowards(kSocket + kes::cVector3f(0, 0.9f, 0)) > 0.05f && PhaseTime() < 6)
          return false;
        mfDropHeight = FuseBody()->GetWorldPosition().y;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(1.5);
        return true;
      case 30:  // it fell into the socket, which seated it
        mbDropSeated = Socket()->GetAttachedBody() == FuseBody() && Lamp()->IsLit();
        Wait(0.2);
        return true;
      case 31:  // taken out a last time
        mfPoseAgain = Socket()->GetSetMtxTime();
        if (!TurnTowards(FuseBody()->GetWorldPosition(), kAimed)) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        mvHang = kes::cVector3f(0, 0, 0);
        Wait(0.3);
        return true;
      case 32:  // carried out to the left and down over the floor, and let go there
        mbTakenLast = mbTakenLast || mpInit->mpPlayer->GetState() == ePlayerState_Grab;
        if (mpInit->mpPlayer->GetState() == ePlayerState_Grab &&
            CarryTowards(kes::cVector3f(96.3f, 0.9f, 11.3f)) > 0.1f && PhaseTime() < 6)
          return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(3.0);
        return true;
      case 33:  // where it came down; the socket seen again from where the reference shows it
        mvLastRest = FuseBody()->GetWorldPosition();
        mfLastRestSpeed = FuseBody()->GetLinearVelocity().Length();
        mbLastInSocket = Socket()->GetAttachedBody() != nullptr;
        mbDarkAtLast = !Lamp()->IsLit();
        Place(kes::cVector3f(96.4f, 0, 10.2f), kPi * 0.8f, -0.35f);
        Wait(0.8);
        return true;
      case 34:
        Shot("socket_out", 0.1);
        return true;
      case 35:  // before the vent, then a jump into it
        Place(kes::cVector3f(105, 0, 10.4f), kPi, -0.1f);
        Wait(0.4);
        return true;
      case 36:
        mpInit->mpPlayer->Jump();
        Wait(1.8);
        return true;
      case 37:
        mvVentFeet = Body()->GetFeetPosition();
        mbVentCrouched = mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Crouch;
        Body()->SetYaw(0);
        mpInit->mpPlayer->GetCamera()->SetYaw(0);
        Shot("vent", 0.2);
        return true;
      case 38: {  // the game saved with the fuse in comes back with it in and the lamp lit
        mbLoaded = mpInit->mpSaveHandler->LoadGameFromFile(kSaveFile);
        Wait(1.0);
        return true;
      }
      case 39:
        mbInAfterLoad = Socket() && Socket()->GetAttachedBody() == FuseBody();
        mbLitAfterLoad = Lamp() && Lamp()->IsLit();
        if (mbInAfterLoad) mfSeatedAfterLoad = (FuseBody()->GetWorldPosition() - mvSeated).Length();
        return Finish();
      default:
        return false;
    }
  }

  cGameStickArea* Socket() { return static_cast<cGameStickArea*>(Entity("Socket")); }
  cGameLamp* Lamp() { return static_cast<cGameLamp*>(Entity("SocketLamp")); }
  /// The number of the shot's pixels in the socket's yellow, and their middle in the 800 by 600
  /// screen (avCentre).
  static int YellowCentre(const playrig::tPixels& avShot, kes::cVector2f& avCentre) {
    int lCount = 0;
    double fX = 0, fY = 0;
    for (int y = 0; y < playrig::kScreenH; ++y) {
      for (int x = 0; x < playrig::kScreenW; ++x) {
        const unsigned char* pPixel = &avShot[(static_cast<size_t>(y) * playrig::kScreenW + x) * 3];
        const float r = pPixel[0], g = pPixel[1], b = pPixel[2];
        if (r < 60 || g < 0.6f * r || g > 0.95f * r || b > 0.45f * g) continue;
        ++lCount;
        fX += x;
        fY += y;
      }
    }
    if (lCount > 0) avCentre = kes::cVector2f(static_cast<float>(fX / lCount), static_cast<float>(fY / lCount));
    return lCount;
  }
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
  /// One step of carrying the held fuse towards the point (AimHeldAt), the player taking a step
  /// when the point is well out of the hold's reach. The distance from the fuse's centre to the
  /// point.
  float CarryTowards(const kes::cVector3f& avPoint) {
    const kes::cVector3f vFuse = FuseBody()->GetWorldPosition();
    const float fFar = AimHeldAt(FuseBody(), avPoint, mvHang);
    if (std::fabs(fFar) > 0.3f) {
      Walk(fFar > 0 ? 1 : -1);
    } else if (std::fabs(fFar) < 0.1f) {
      Walk(0);
    }
    return (avPoint - vFuse).Length();
  }

  /// Mouse pixels the view was turned to the left, those still to turn back, and those it was
  /// raised by before.
  int mlTurnedPx = 0;
  int mlTurnedBack = -1;
  int mlLiftedPx = 0;
  /// The carried fuse has been above the socket.
  bool mbOverSocket = false;
  /// Steps the player's feet have not moved along the hall's width, and where they were.
  int mlStillSteps = 0;
  float mfLastFeetX = 0;
  /// The click's map change has begun.
  bool mbChangeBegun = false;
  /// Steps of the turn onto the socket's yellow, and the point it turns to.
  int mlAimTurns = 0;
  kes::cVector3f mvAimAt;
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

TEST_CASE(
    "the areas' room: swimming, a fire that hurts, a draught, a vent; walked into by its door, a fuse carried by "
    "hand into the socket found on the screen, which lights a lamp") {
  cPlayRun run("areaplay_home");
  cAreaDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);
  CHECK(driver.mbAllKinds);

  CHECK(driver.mbSplashed);
  CHECK(driver.mbSwam);
  CHECK(driver.mfHealthAfter < driver.mfHealthBefore);
  INFO("draught from x " << driver.mfDraughtFrom << " to " << driver.mfDraughtTo);
  CHECK(driver.mfDraughtTo - driver.mfDraughtFrom > 0.3f);

  // Walked into the hall's door to the pool room until the wall stopped him, the eye in the door's
  // area (it reaches 0.3 out from the wall), the crosshair shows the door; a click takes him there.
  INFO("eye " << driver.mfEyeFromDoor << " from the wall; came out " << driver.mfArrivedFromStart
              << " from the pool room's start");
  CHECK(driver.mfEyeFromDoor < 0.3f);
  CHECK(driver.mbDoorSignInside);
  CHECK(driver.mfArrivedFromStart < 0.5f);
  // The socket found by its yellow on the screen, the view turned onto it; the eye sees it on the
  // pedestal's top, and the lamp above it dark.
  const kes::cVector3f vSeen = driver.mvSocketSeen;
  INFO(driver.mlYellowPixels << " yellow pixels; aimed, their middle " << driver.mfAimedOffPx
                             << " px off the crosshair; seen at " << vSeen.x << " " << vSeen.y << " " << vSeen.z);
  CHECK(driver.mlYellowPixels > 100);
  CHECK(driver.mfAimedOffPx < 6);
  CHECK(std::fabs(vSeen.x - kSocket.x) < 0.3f);
  CHECK(std::fabs(vSeen.z - kSocket.z) < 0.3f);
  CHECK(vSeen.y == doctest::Approx(0.8f).epsilon(0.02));
  CHECK(driver.mbSocketDark);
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
  // Seated upright in the hole, the lamp lights with the socket's sound; both saved.
  const kes::cVector3f vSeated = driver.mvSeated;
  INFO("seated at " << vSeated.x << " " << vSeated.y << " " << vSeated.z);
  CHECK(std::hypot(vSeated.x - kSocket.x, vSeated.z - kSocket.z) < 0.03f);
  CHECK(std::fabs(vSeated.y - kSocket.y) < 0.05f);
  CHECK(driver.mbLitWhenIn);
  CHECK(driver.mbInSound);
  CHECK(driver.mbSaved);
  // The map script's attach function was asked once at each putting in (three), and once more by the
  // socket that holds the fuse in the save loaded, and accepted the fuse.
  size_t lAsked = 0;
  for (size_t lPos = sLog.find("Body 'Fuse1' in 'Socket'"); lPos != std::string::npos;
       lPos = sLog.find("Body 'Fuse1' in 'Socket'", lPos + 1))
    ++lAsked;
  CHECK(lAsked == 4);
  INFO("vent feet " << driver.mvVentFeet.x << " " << driver.mvVentFeet.y << " " << driver.mvVentFeet.z);
  CHECK(driver.mbVentCrouched);
  CHECK(driver.mvVentFeet.z > 11.3f);
  // The fuse taken out by hand and put back.
  CHECK(driver.mbCrossHairOnFuse);
  CHECK(driver.mbTakenOut);
  INFO("fuse held " << driver.mfOutDist << " from the socket");
  CHECK(driver.mbHeldOut);
  CHECK(driver.mfOutDist > 0.4f);
  CHECK(driver.mbDarkWhenOut);
  CHECK(driver.mbOutSound);
  CHECK(driver.mbStuckAgain);
  // Let go over it, it falls into the socket and is seated.
  CHECK(driver.mbTakenToDrop);
  INFO("let go " << driver.mfDropHeight << " high");
  CHECK(driver.mfDropHeight > 1.5f);
  CHECK(driver.mbDropSeated);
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
  // The fuse out, the lamp is dark again and the place about the socket darker than with it in.
  CHECK(driver.mbDarkAtLast);
  REQUIRE(driver.mShots.count("socket_out"));
  const double fLit = MeanBrightness(driver.mShots["socket"]), fOut = MeanBrightness(driver.mShots["socket_out"]);
  INFO("brightness with the fuse in " << fLit << ", out " << fOut);
  CHECK(fLit > fOut * 1.15);
  // Loaded, the game saved with the fuse in has it in again, in its place, and the lamp lit.
  CHECK(driver.mbLoaded);
  CHECK(driver.mbInAfterLoad);
  CHECK(driver.mfSeatedAfterLoad < 0.01f);
  CHECK(driver.mbLitAfterLoad);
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
