// The socket of the pool room's pedestal in the whole game, headless: a new game is started from
// the main menu, the fuse is put into the socket by the map's script and the player stands before
// the pedestal. Then, for each way of letting it go, he takes the fuse out with the mouse as a
// player does (the view on its middle or its top, the button held: the lamp above goes dark),
// carries it over the socket at a hand's height or sets it down on the pedestal's top beside the
// collar, still holding it, and lets go of the button at once: the socket takes it back, seats it
// in the hole with its sound and lights the lamp. Or he throws it from over the collar with the
// right button, the view near level or tilted down onto the pedestal, however slowly it then
// flies: it stays out and the lamp dark. While it is held it is never taken from the hand. A case
// after a throw starts with the fuse put back by the script. In a run of its own, a save whose socket
// names a body the map does not hold leaves the seated fuse the socket's, and the hand takes it
// out.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GameLamp.h"
#include "GameStickArea.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "SaveEdit.h"
#include "SaveHandler.h"
#include "TestSupport.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

namespace {

const float kPi = 3.14159265f;
/// The middle of the socket's hole, where a seated fuse stands, and the top of the collar round it
/// (the pedestal's top is at 0.8, the collar 0.24 across); the fuse is 0.18 tall and 0.1 across.
const kes::cVector3f kSocket(95, 0.9f, 11.5f);
const float kCollarTop = 0.9f, kPedestalTop = 0.8f, kFuseHalfHeight = 0.09f;
/// The view is on a point when it is this near its direction (radians).
const float kAimed = 0.002f;

/// Where the held fuse's middle is brought before the button is let go or the fuse thrown: over
/// the collar with its foot that high above the collar's top, or set down upright on the
/// pedestal's top beside the collar, on the player's side of it. The fuse is taken out with the
/// view on its middle or that far above it (its top), from where he stands or after walking up
/// to the pedestal (his feet that far along z at least), so that he looks down onto it.
struct cLetGo {
  const char* msName;
  kes::cVector3f mvAt;
  bool mbSetDown;
  bool mbThrow;
  float mfGrip;
  float mfWalkUpTo;
};
const float kTopGrip = 0.07f, kUpToPedestal = 10.8f;
const cLetGo kLetGos[] = {
    {"14 cm over the collar", kes::cVector3f(95, kCollarTop + 0.14f + kFuseHalfHeight, 11.5f), false, false, 0, 0},
    {"20 cm over the collar", kes::cVector3f(95, kCollarTop + 0.20f + kFuseHalfHeight, 11.5f), false, false, 0, 0},
    {"set down beside the collar", kes::cVector3f(95, kPedestalTop + kFuseHalfHeight, 11.3f), true, false, 0, 0},
    {"held at its top, dropped 20 cm over the collar", kes::cVector3f(95, kCollarTop + 0.20f + kFuseHalfHeight, 11.5f),
     false, false, kTopGrip, 0},
    // Thrown: the view near level with the fuse high over the collar, or tilted down onto the
    // pedestal with it low.
    {"held at its middle, thrown 34 cm over the collar",
     kes::cVector3f(95, kCollarTop + 0.34f + kFuseHalfHeight, 11.5f), false, true, 0, 0},
    {"held at its top, thrown 34 cm over the collar", kes::cVector3f(95, kCollarTop + 0.34f + kFuseHalfHeight, 11.5f),
     false, true, kTopGrip, 0},
    {"held at its middle, thrown 12 cm over the collar",
     kes::cVector3f(95, kCollarTop + 0.12f + kFuseHalfHeight, 11.5f), false, true, 0, kUpToPedestal},
    {"held at its top, thrown 12 cm over the collar", kes::cVector3f(95, kCollarTop + 0.12f + kFuseHalfHeight, 11.5f),
     false, true, kTopGrip, kUpToPedestal},
};
constexpr int kLetGoCount = static_cast<int>(sizeof(kLetGos) / sizeof(kLetGos[0]));

/// What came of one way of letting go.
struct cOutcome {
  bool mbTakenOut = false, mbDarkWhenOut = false;
  /// In the player's hand, the socket empty, in every step from taking it out until the button
  /// came up.
  bool mbHeldToLetGo = true;
  /// Where the fuse's middle was when the button came up or it was thrown, how fast it moved, and
  /// the view's pitch then; how fast it flew a step after a throw.
  kes::cVector3f mvLetGoAt;
  float mfLetGoSpeed = 100, mfPitch = 0, mfThrownSpeed = 0;
  bool mbSeated = false, mbLit = false, mbSound = false;
  kes::cVector3f mvSeatedAt;
};

class cSocketDriver : public phaserig::cPhaseDriver {
 public:
  explicit cSocketDriver(cInit* apInit) : cPhaseDriver("SocketDropDriver", apInit, 60) {}

  bool mbReady = false, mbSeatedFirst = false;
  cOutcome mOutcomes[kLetGoCount];

 private:
  void EveryStep(bool abPlaying) override {
    if (abPlaying && mbListening && SoundPlays("socket_in")) mbHeard = true;
  }

  bool RunPhase(int alPhase) override {
    if (alPhase == 0) {  // before the pedestal, the fuse put into the socket by the map's script
      mbReady = Socket() && Lamp() && Entity("Fuse1") && !Entity("Fuse1")->GetBodies().empty();
      if (!mbReady) return Finish();
      SetPhaseTimeOut(20);
      Place(kes::cVector3f(95, 0, 10.3f), kPi, -0.3f);
      return Seat();
    }
    if (alPhase == 1) {
      mbSeatedFirst = Socket()->GetAttachedBody() == FuseBody() && Socket()->GetCanDeatch();
      return mbSeatedFirst ? true : Finish();
    }
    // With the edited save alone, the first way of letting go seats the fuse as a player does, so
    // that the lamp is lit when the game is saved.
    const int lCases = mbOnlyEditedSave ? 1 : kLetGoCount;
    mlCase = (alPhase - 2) / 4;
    if (mlCase >= lCases) return mbOnlyEditedSave ? AfterEditedSave(alPhase - 2 - 4 * lCases) : Finish();
    const cLetGo& letGo = kLetGos[mlCase];
    switch ((alPhase - 2) % 4) {
      case 0:  // seated, after a throw put back by the script
        return Seat();
      case 1:  // up to the pedestal, the view onto the seated fuse's middle or top, the button down and held
        if (PlayerBody()->GetFeetPosition().z < letGo.mfWalkUpTo && PhaseTime() < 3) {
          Walk(1);
          return false;
        }
        Walk(0);
        if (PlayerBody()->GetMoveSpeed(kes::eCharDir_Forward) != 0) return false;
        if (!TurnTowards(FuseBody()->GetWorldPosition() + kes::cVector3f(0, letGo.mfGrip, 0), kAimed)) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        mvHang = kes::cVector3f(0, 0, 0);
        Wait(0.3);
        return true;
      case 2: {  // out of the socket, carried to the place and let go or thrown as soon as it is there
        if (mbThrown) {
          // The right button comes up once the throw is done, then the left.
          if (mpInit->mpPlayer->GetState() == ePlayerState_Grab) return false;
          Outcome().mfThrownSpeed = FuseBody()->GetLinearVelocity().Length();
          playrig::PushMouseButton(SDL_BUTTON_RIGHT, false);
          mbThrown = false;
          return LetGo();
        }
        if (!mbCarrying) {
          Outcome().mbTakenOut = mpInit->mpPlayer->GetState() == ePlayerState_Grab;
          Outcome().mbDarkWhenOut = !Lamp()->IsLit();
          mbCarrying = true;
        }
        if (mpInit->mpPlayer->GetState() != ePlayerState_Grab || Socket()->GetAttachedBody() != nullptr) {
          Outcome().mbHeldToLetGo = false;
          NoteLetGo();
          return LetGo();
        }
        const float fOff = CarryTowards(letGo.mvAt);
        const bool bThere =
            letGo.mbSetDown ? fOff < 0.03f && FuseBody()->GetLinearVelocity().Length() < 0.05f : fOff < 0.02f;
        if (!bThere) return false;
        NoteLetGo();
        if (!letGo.mbThrow) return LetGo();
        playrig::PushMouseButton(SDL_BUTTON_RIGHT, true);
        mbThrown = true;
        return false;
      }
      default: {  // what the socket did with it
        cOutcome& outcome = Outcome();
        outcome.mbSeated = Socket()->GetAttachedBody() == FuseBody() && Socket()->GetSetMtxTime() >= 1;
        outcome.mbLit = Lamp()->IsLit();
        outcome.mbSound = mbHeard;
        outcome.mvSeatedAt = FuseBody()->GetWorldPosition();
        mbListening = false;
        return true;
      }
    }
  }

  /// The fuse seated, put back by the script when it is out.
  bool Seat() {
    if (Socket()->GetAttachedBody() == FuseBody()) return true;
    mpInit->RunScriptCommand("AttachBodyToStickArea(\"Socket\", \"Fuse1\")");
    Wait(1.0);
    return true;
  }

  /// The game saved with the fuse seated, the save edited so that the socket names a body the map
  /// does not hold, and loaded: the fuse is still the socket's, and the hand takes it out.
  bool AfterEditedSave(int alPhase) {
    cSaveHandler* pSaves = mpInit->mpSaveHandler;
    switch (alPhase) {
      case 0:
        return Seat();
      case 1: {
        const std::string sFile = kes::cString::To8Char(pSaves->msSavePath) + "socket_named.sav";
        const std::string sSave = pSaves->SaveGameToFile(L"socket_named.sav") ? kestest::ReadFile(sFile) : "";
        mbEditedLoaded = !sSave.empty() &&
                         kestest::WriteFile(sFile, saveedit::WithEntityValue(sSave, "Socket", "msAttachedBody",
                                                                             "NoSuchBody")) &&
                         pSaves->LoadGameFromFile(L"socket_named.sav");
        Wait(1.0);
        return true;
      }
      case 2:
        mbHeldAfterLoad = Socket()->GetAttachedBody() == FuseBody() && Socket()->GetCanDeatch();
        mbLitAfterLoad = Lamp()->IsLit();
        if (!TurnTowards(FuseBody()->GetWorldPosition(), kAimed)) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        Wait(0.3);
        return true;
      default:
        mbTakenAfterLoad = mpInit->mpPlayer->GetHeldBody() == FuseBody() && Socket()->GetAttachedBody() == nullptr;
        mbDarkAfterTaking = !Lamp()->IsLit();
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return Finish();
    }
  }

 public:
  /// Only the first way of letting go, then the edited save.
  bool mbOnlyEditedSave = false;
  bool mbEditedLoaded = false, mbHeldAfterLoad = false, mbLitAfterLoad = false, mbTakenAfterLoad = false,
       mbDarkAfterTaking = false;

 private:
  /// Where the fuse is, how fast it moves and the view's pitch, as the hand lets go or throws.
  void NoteLetGo() {
    Outcome().mvLetGoAt = FuseBody()->GetWorldPosition();
    Outcome().mfLetGoSpeed = FuseBody()->GetLinearVelocity().Length();
    Outcome().mfPitch = mpInit->mpPlayer->GetCamera()->GetPitch();
  }

  /// The button comes up, and the socket's sound is listened for.
  bool LetGo() {
    playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
    mbCarrying = false;
    mbHeard = false;
    mbListening = true;
    Wait(1.2);
    return true;
  }

  cOutcome& Outcome() { return mOutcomes[mlCase]; }
  cGameStickArea* Socket() { return dynamic_cast<cGameStickArea*>(Entity("Socket")); }
  cGameLamp* Lamp() { return dynamic_cast<cGameLamp*>(Entity("SocketLamp")); }
  kes::iPhysicsBody* FuseBody() { return Entity("Fuse1")->GetBodies()[0]; }
  /// One step of carrying the held fuse towards the point (AimHeldAt); while the point lies more
  /// than a little off the hold's distance, a short tap of the forward or the back key once he
  /// stands still. The distance from the fuse's middle to the point.
  float CarryTowards(const kes::cVector3f& avPoint) {
    const kes::cVector3f vFuse = FuseBody()->GetWorldPosition();
    const float fFar = AimHeldAt(FuseBody(), avPoint, mvHang);
    if (std::fabs(fFar) > 0.015f && PlayerBody()->GetMoveSpeed(kes::eCharDir_Forward) == 0 &&
        PlayTime() - mfLastTap > 0.3) {
      if (fFar > 0) {
        TapKey(SDL_SCANCODE_W, SDLK_w);
      } else {
        TapKey(SDL_SCANCODE_S, SDLK_s);
      }
      mfLastTap = PlayTime();
    }
    return (avPoint - vFuse).Length();
  }

  int mlCase = 0;
  double mfLastTap = -1;
  bool mbCarrying = false, mbThrown = false;
  bool mbListening = false, mbHeard = false;
  /// Where the held fuse hangs from the point the crosshair holds it at, as the hand knows it.
  kes::cVector3f mvHang{0, 0, 0};
};

}  // namespace

TEST_CASE("the fuse taken out of the socket and let go over it or set down beside it is seated; thrown, it stays out") {
  playrig::cPlayRun run("socketdrop_home");
  cSocketDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mbReady);
  REQUIRE(driver.mbSeatedFirst);

  for (int i = 0; i < kLetGoCount; ++i) {
    const cLetGo& letGo = kLetGos[i];
    const cOutcome& outcome = driver.mOutcomes[i];
    const kes::cVector3f vAt = outcome.mvLetGoAt, vSeated = outcome.mvSeatedAt;
    INFO(std::string(letGo.msName) << ": let go at " << vAt.x << " " << vAt.y << " " << vAt.z << " moving at "
                                   << outcome.mfLetGoSpeed << ", the view's pitch " << outcome.mfPitch
                                   << ", thrown at " << outcome.mfThrownSpeed << "; afterwards at " << vSeated.x << " "
                                   << vSeated.y << " " << vSeated.z);
    CHECK(outcome.mbTakenOut);
    CHECK(outcome.mbDarkWhenOut);
    // Never taken from the hand nor dropped on the way: let go where it was brought, the one set
    // down standing on the pedestal's top.
    CHECK(outcome.mbHeldToLetGo);
    CHECK((vAt - letGo.mvAt).Length() < 0.04f);
    if (letGo.mbSetDown) CHECK(std::fabs(vAt.y - kFuseHalfHeight - kPedestalTop) < 0.02f);
    if (letGo.mbThrow) {
      // The view near level from where he stood, tilted down onto the pedestal from beside it.
      CHECK((outcome.mfPitch < -0.4f) == (letGo.mfWalkUpTo > 0));
      CHECK(outcome.mfPitch > (letGo.mfWalkUpTo > 0 ? -1.0f : -0.2f));
      // Out for good, the lamp dark, however slowly it flew.
      CHECK(outcome.mfThrownSpeed > 0.5f);
      CHECK_FALSE(outcome.mbSeated);
      CHECK_FALSE(outcome.mbSound);
      CHECK_FALSE(outcome.mbLit);
      continue;
    }
    // Taken back and seated upright in the hole, with the socket's sound and the lamp lit.
    CHECK(outcome.mbSeated);
    CHECK(std::hypot(vSeated.x - kSocket.x, vSeated.z - kSocket.z) < 0.03f);
    CHECK(std::fabs(vSeated.y - kSocket.y) < 0.05f);
    CHECK(outcome.mbSound);
    CHECK(outcome.mbLit);
  }
}

TEST_CASE("a seated save whose socket names a body the map does not hold leaves the fuse to be taken by hand") {
  playrig::cPlayRun run("socketdrop_named");
  cSocketDriver driver(run.Root());
  driver.mbOnlyEditedSave = true;
  const std::string sLog = phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mbReady);
  CHECK(sLog.find("entity 'Socket': saved 'msAttachedBody' names body 'NoSuchBody', which the map does not hold; "
                  "the area holds body 'Fuse1'") != std::string::npos);
  CHECK(driver.mbEditedLoaded);
  CHECK(driver.mbHeldAfterLoad);
  CHECK(driver.mbLitAfterLoad);
  CHECK(driver.mbTakenAfterLoad);
  CHECK(driver.mbDarkAfterTaking);
}
