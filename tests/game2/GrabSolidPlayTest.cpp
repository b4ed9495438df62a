// Held things pressed against what is solid, in the whole game, headless: a new game is started
// from the main menu, and for each case the player stands before a thing of the start map, takes
// it with the mouse as a player does, and the hand then drives it into something solid, with the
// mouse's motion, its wheel and the walk key: the fuse low into the pedestal's side, into the
// floor and into the room's wall, a crate into the hall's wall, a crate pulled in with the
// wheel while the view turns fast, and the armory's crate carried with the view raised into the
// wall, where it is let go over the player's head. In every step it is held the thing stays out
// of the solid and at most a moment off the view; let go (or let go by the grab), it comes to rest
// on the floor out of the solid, and the player takes it again. The crate let go over the head
// lies there a while (long enough for a body at rest to be frozen), is saved and loaded with the
// quick keys, and comes down once the player steps back from under it.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "HandMouse.h"
#include "Init.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerState_Grab.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

using kes::cVector3f;

namespace {

const float kPi = 3.14159265f;
/// The view is on a point when it is this near its direction (radians).
const float kAimed = 0.002f;
/// A held thing is on the view while its centre is within this of the view's line (radians), a
/// little more than the screen's half width; the hand's turns may leave it off the view for a
/// moment, up to this many seconds.
const float kOnView = 1.05f;
const double kOffViewMoment = 1.6;

/// An axis-aligned box of solid matter, min and max corners.
struct cSolid {
  cVector3f mvMin, mvMax;
};

/// One thing driven into something solid by the hand.
struct cPress {
  const char* msCase;
  const char* msThing;
  /// Where the player stands, facing the thing.
  phaserig::cView mStart;
  /// The point the hand turns the view onto while it presses: inside the solid, or (for the pull)
  /// what the view sweeps to, or far above the wall for a view raised at a steady pitch.
  cVector3f mvAim;
  /// Wheel notches a second: positive pushes the hold out, negative pulls it in.
  float mfWheel;
  bool mbWalk;
  /// Seconds the hand presses.
  float mfSeconds;
  /// What the thing is pressed into.
  cSolid mSolid;
  /// Let go, the thing lies a while where it is, the game is saved and loaded with the quick keys
  /// and the player steps back, before where it rests is looked at.
  bool mbSaveAndStepBack = false;
};

// The pool room (x 90..110, z 0..14, floor at 0) with its pedestal, and the hall (x 0..8, z 0..8).
const cSolid kPedestal{cVector3f(94.7f, 0, 11.2f), cVector3f(95.3f, 0.8f, 11.8f)};
const phaserig::cView kSocketStart{cVector3f(96.4f, 0, 9.8f), kPi, 0};
const phaserig::cView kHallCrateStart{cVector3f(2.6f, 0, 1.5f), kPi / 2, 0};
// The armory (x 56..68, z 0..10, 3.5 high): beside its two crates stacked at x 61, z 5, facing
// the north wall.
const phaserig::cView kArmoryCrateStart{cVector3f(60.2f, 0, 3.9f), kPi, 0};

const cPress kCases[] = {
    {"the fuse carried low into the pedestal's side", "Fuse1", kSocketStart, cVector3f(95.0f, 0.45f, 11.5f), 4, true,
     4, kPedestal},
    {"the fuse pressed into the floor", "Fuse1", kSocketStart, cVector3f(96.2f, -0.8f, 11.2f), 6, false, 3,
     cSolid{cVector3f(90, -2, 0), cVector3f(110, 0, 14)}},
    {"the fuse carried into the room's wall", "Fuse1", kSocketStart, cVector3f(96.6f, 0.6f, 15), 4, true, 5,
     cSolid{cVector3f(90, -1, 14), cVector3f(110, 5, 16)}},
    {"a crate carried into the hall's wall", "Crate1", kHallCrateStart, cVector3f(-1, 0.5f, 1.6f), 4, true, 4,
     cSolid{cVector3f(-2, -1, 0), cVector3f(0, 4, 8)}},
    {"a crate pulled in with the wheel while the view sweeps down and round", "Crate1", kHallCrateStart,
     cVector3f(2.4f, -3, 3.5f), -10, false, 3, cSolid{cVector3f(-2, -2, -2), cVector3f(10, 0, 8)}},
    // The view raised about 0.7 rad towards the north wall: walking in, the player pushes the crate
    // up the wall and comes under it, where it settles flat on his head.
    {"the armory's crate carried with the view raised into the wall and let go over the head", "WeaponsTarget2",
     kArmoryCrateStart, cVector3f(60.2f, 86, 104), 0, true, 6, cSolid{cVector3f(56, -1, 10), cVector3f(68, 5, 12)},
     true},
};
constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

/// What each case came to.
struct cOutcome {
  bool mbTaken = false;
  int mlHeldSteps = 0;
  /// While held: the deepest its centre went into the solid grown by its thinnest half size, and
  /// the longest it was off the view without a break (seconds).
  float mfHeldSink = -1;
  double mfHeldOffView = 0;
  /// At rest: its centre, speed, sink and lowest point.
  cVector3f mvRest;
  float mfRestSpeed = 1, mfRestSink = 1, mfRestBottom = 1;
  /// For a thing let go, saved and loaded: whether it lay on the player's head when saved, whether
  /// the game was loaded, and how far the loaded thing lies from where it was saved.
  bool mbOnHeadWhenSaved = false;
  bool mbLoaded = false;
  float mfMovedByLoad = 1;
  bool mbSeenAgain = false;
  bool mbTakenAgain = false;
};

/// How deep a point lies inside the box grown by afGrow on every side (negative: outside).
float Sink(const cSolid& aSolid, const cVector3f& avPoint, float afGrow) {
  const cVector3f vFromMin = avPoint - (aSolid.mvMin - cVector3f(afGrow, afGrow, afGrow));
  const cVector3f vToMax = (aSolid.mvMax + cVector3f(afGrow, afGrow, afGrow)) - avPoint;
  return std::min({vFromMin.x, vFromMin.y, vFromMin.z, vToMax.x, vToMax.y, vToMax.z});
}

class cGrabSolidDriver : public phaserig::cPhaseDriver {
 public:
  explicit cGrabSolidDriver(cInit* apInit) : cPhaseDriver("GrabSolidDriver", apInit, 160) {}

  cOutcome mvOutcomes[kCaseCount];

 private:
  static constexpr int kPhasesPerCase = 10;

  bool RunPhase(int alPhase) override {
    const int lCase = alPhase / kPhasesPerCase;
    if (lCase >= kCaseCount) return Finish();
    const cPress& press = kCases[lCase];
    cOutcome& out = mvOutcomes[lCase];
    switch (alPhase % kPhasesPerCase) {
      case 0:  // before the thing
        SetPhaseTimeOut(15);
        mpThing = Entity(press.msThing)->GetBodies()[0];
        HoldAt(press.mStart);
        Wait(0.6);
        return true;
      case 1:  // the view turns onto it, the player steps up and the button goes down
        LetGo();
        return Reach(nullptr);
      case 2:  // the hand presses it in
        if (PhaseTime() < 0.3) return false;
        out.mbTaken = out.mbTaken || Holding();
        if (PhaseTime() < 0.3 + press.mfSeconds) {
          TurnTowards(press.mvAim, kAimed, true);
          Walk(press.mbWalk && Holding() ? 1 : 0);
          mfWheelDue += std::fabs(press.mfWheel) * mpInit->mpGame->GetStepSize();
          if (mfWheelDue >= 1) {
            mfWheelDue -= 1;
            TurnWheel(press.mfWheel > 0 ? 1 : -1);
          }
          return false;
        }
        Walk(0);
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        // Ten steps at rest freeze a body: the one let go over the head lies there far longer.
        Wait(press.mbSaveAndStepBack ? 1.0 : 3.0);
        return true;
      case 3:  // saved with the quick save key
        if (!press.mbSaveAndStepBack) return true;
        out.mbOnHeadWhenSaved = LiesOnHead();
        mvSaved = Centre();
        mbQuickSaveWas = mpInit->mbAllowQuickSave;
        mpInit->mbAllowQuickSave = true;
        TapKey(SDL_SCANCODE_F4, SDLK_F4);
        Wait(0.5);
        return true;
      case 4:  // loaded with the quick load key
        if (!press.mbSaveAndStepBack) return true;
        mlChangesBefore = WorldChanges();
        mpThing = nullptr;
        TapKey(SDL_SCANCODE_F5, SDLK_F5);
        return true;
      case 5:
        if (!press.mbSaveAndStepBack) return true;
        if (WorldChanges() == mlChangesBefore || mpInit->mpMapHandler->IsChangingMap()) return false;
        mpInit->mbAllowQuickSave = mbQuickSaveWas;
        mpThing = Entity(press.msThing)->GetBodies()[0];
        out.mbLoaded = true;
        out.mfMovedByLoad = (Centre() - mvSaved).Length();
        return true;
      case 6:  // the player steps back from under it
        if (!press.mbSaveAndStepBack) return true;
        if (PhaseTime() < 0.8) {
          Walk(-1);
          return false;
        }
        Walk(0);
        Wait(3.0);
        return true;
      case 7: {  // where it came to rest
        out.mvRest = Centre();
        out.mfRestSpeed = mpThing->GetLinearVelocity().Length();
        out.mfRestSink = Sink(press.mSolid, out.mvRest, ThinnestHalf() - kSinkAllowed);
        out.mfRestBottom = mpThing->GetBoundingVolume()->GetMin().y;
        return true;
      }
      case 8:  // taken again
        return Reach(&out.mbSeenAgain);
      case 9:
        if (PhaseTime() < 0.3) return false;
        out.mbTakenAgain = Holding();
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(0.5);
        return true;
      default:
        return false;
    }
  }

  void AfterPhase() override {
    const int lCase = Phase() / kPhasesPerCase;
    if (lCase >= kCaseCount || mpThing == nullptr || !Holding()) {
      mfOffView = 0;
      return;
    }
    cOutcome& out = mvOutcomes[lCase];
    const cVector3f vCentre = Centre();
    out.mfHeldSink = std::max(out.mfHeldSink, Sink(kCases[lCase].mSolid, vCentre, ThinnestHalf() - kSinkAllowed));
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    cVector3f vTo = vCentre - pCamera->GetPosition();
    vTo.Normalise();
    const float fCos = std::clamp(kes::cMath::Vector3Dot(vTo, pCamera->GetForward()), -1.0f, 1.0f);
    mfOffView = std::acos(fCos) > kOnView ? mfOffView + mpInit->mpGame->GetStepSize() : 0;
    out.mfHeldOffView = std::max(out.mfHeldOffView, mfOffView);
    ++out.mlHeldSteps;
  }

  /// How far a thing may sink into the solid: about what one pressed hard against a face sinks
  /// in before the contacts push it back, far less than takes its centre through the face.
  static constexpr float kSinkAllowed = 0.04f;

  bool Holding() {
    if (mpInit->mpPlayer->GetState() != ePlayerState_Grab) return false;
    auto* pGrab = static_cast<cPlayerState_Grab*>(mpInit->mpPlayer->GetStateData(ePlayerState_Grab));
    return pGrab->GetBody() == mpThing;
  }
  cVector3f Centre() { return kes::cMath::MatrixMul(mpThing->GetLocalMatrix(), mpThing->GetMassCentre()); }
  float ThinnestHalf() {
    const cVector3f vSize = mpThing->GetShape()->GetBoundingVolume().GetSize();
    return 0.5f * std::min(vSize.x, std::min(vSize.y, vSize.z));
  }
  kes::iCharacterBody* Body() { return mpInit->mpPlayer->GetCharacterBody(); }
  /// The thing lies on the player's head: across it seen from above, its centre higher than the
  /// head's top and its lowest point within a few centimetres of it.
  bool LiesOnHead() {
    kes::cBoundingVolume* pThing = mpThing->GetBoundingVolume();
    const cVector3f vFeet = Body()->GetFeetPosition();
    const float fRadius = Body()->GetSize().x / 2;
    const float fTop = vFeet.y + Body()->GetSize().y;
    return pThing->GetMin().x < vFeet.x + fRadius && pThing->GetMax().x > vFeet.x - fRadius &&
           pThing->GetMin().z < vFeet.z + fRadius && pThing->GetMax().z > vFeet.z - fRadius && Centre().y > fTop &&
           std::fabs(pThing->GetMin().y - fTop) < 0.05f;
  }
  /// One step of taking the thing: the view turns onto it and the player walks up until the
  /// crosshair shows it can be used (noted in apSeen), or first steps back from one at his feet,
  /// then stands still and the button goes down. True when it went down.
  bool Reach(bool* apSeen) {
    const cVector3f vAway = Centre() - Body()->GetPosition();
    if (vAway.x * vAway.x + vAway.z * vAway.z < kNear * kNear && (mlWalking < 0 || PhaseTime() < 0.1)) {
      Walk(-1);
      return false;
    }
    const bool bAimed = TurnTowards(Centre(), kAimed);
    const bool bOnIt = mpInit->mpPlayer->GetPickedBody() == mpThing &&
                       mpInit->mpPlayer->GetCrossHairState() == eCrossHairState_Active;
    if (!bOnIt) {
      Walk(bAimed || mlWalking > 0 ? 1 : 0);
      return false;
    }
    Walk(0);
    if (!bAimed || Body()->GetMoveSpeed(kes::eCharDir_Forward) != 0) return false;
    if (apSeen) *apSeen = true;
    playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
    return true;
  }

  /// Nearer than this across the floor a thing lies at the player's feet, out of the view.
  static constexpr float kNear = 0.7f;

  kes::iPhysicsBody* mpThing = nullptr;
  /// Where the thing was when the game was saved, and the count of worlds before the load.
  cVector3f mvSaved;
  int mlChangesBefore = -1;
  bool mbQuickSaveWas = false;
  /// Seconds the held thing has been off the view without a break.
  double mfOffView = 0;
  float mfWheelDue = 0;
};

}  // namespace

TEST_CASE("a held thing pressed by the hand into a wall, the pedestal or the floor stays out and is taken again") {
  playrig::cPlayRun run("grabsolid_home");
  cGrabSolidDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);

  for (int i = 0; i < kCaseCount; ++i) {
    const cPress& press = kCases[i];
    const cOutcome& out = driver.mvOutcomes[i];
    INFO(std::string(press.msCase));
    INFO("held " << out.mlHeldSteps << " steps, sunk at most " << out.mfHeldSink << ", at most " << out.mfHeldOffView
                 << " s off the view; rests at " << out.mvRest.x << " " << out.mvRest.y << " " << out.mvRest.z
                 << " moving at " << out.mfRestSpeed << ", sunk " << out.mfRestSink << ", lowest point at "
                 << out.mfRestBottom);
    CHECK(out.mbTaken);
    CHECK(out.mlHeldSteps > 20);
    CHECK(out.mfHeldSink < 0);
    CHECK(out.mfHeldOffView < kOffViewMoment);
    CHECK(out.mfRestSink < 0);
    CHECK(out.mfRestSpeed < 0.05f);
    // On the floor (the rooms' floors are at 0), not in the air nor on something in the way.
    CHECK(std::fabs(out.mfRestBottom) < 0.03f);
    if (press.mbSaveAndStepBack) {
      INFO("moved " << out.mfMovedByLoad << " by the load");
      CHECK(out.mbOnHeadWhenSaved);
      CHECK(out.mbLoaded);
      CHECK(out.mfMovedByLoad < 0.01f);
    }
    CHECK(out.mbSeenAgain);
    CHECK(out.mbTakenAgain);
  }
}
