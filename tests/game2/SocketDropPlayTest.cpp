// The socket of the pool room's pedestal in the whole game, headless: a new game is started from
// the main menu, the fuse is put into the socket by the map's script and the player stands before
// the pedestal. Then, for each way of letting it go, he takes the fuse out with the mouse as a
// player does (the view on its middle or its top, the button held: the lamp above goes dark),
// carries it over the socket at a hand's height or sets it down on the pedestal's top beside the
// collar, still holding it, and lets go of the button at once: the socket takes it back, seats it
// in the hole with its sound and lights the lamp. Or he throws it from over the collar with the
// right button, the view near level or tilted down onto the pedestal, however slowly it then
// flies: it stays out and the lamp dark. While it is held it is never taken from the hand. A case
// after a throw starts with the fuse put back by the script. A seated fuse stands upright in the
// hole, as the socket itself stands. In runs of their own: a save whose socket names a body the map
// does not hold leaves the seated fuse the socket's, and the hand takes it out; a game saved by the
// quick-save key just after a throw, the fuse flying over the pedestal, loads by the quick-load key
// with the fuse staying out and the lamp dark, and one saved while the fuse is held over the collar
// loads with it falling in; a save whose socket
// names the rock lying on the pedestal loads with the socket empty, and the hand takes the rock.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameAreaContents.h"
#include "GameLamp.h"
#include "GameStickArea.h"
#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "SaveEdit.h"
#include "SaveHandler.h"
#include "TestSupport.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsBodyRef.h"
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

/// How far, in degrees, the body of the world matrix a_mtxBody leans from the upright of
/// a_mtxUpright: the angle between their y axes.
float TiltDegrees(const kes::cMatrixf& a_mtxBody, const kes::cMatrixf& a_mtxUpright) {
  kes::cVector3f vBody(a_mtxBody.m[0][1], a_mtxBody.m[1][1], a_mtxBody.m[2][1]);
  kes::cVector3f vUpright(a_mtxUpright.m[0][1], a_mtxUpright.m[1][1], a_mtxUpright.m[2][1]);
  vBody.Normalise();
  vUpright.Normalise();
  const float fCos = std::clamp(vBody.x * vUpright.x + vBody.y * vUpright.y + vBody.z * vUpright.z, -1.0f, 1.0f);
  return std::acos(fCos) * 180 / kPi;
}

/// How often asPart occurs in asText.
int Occurrences(const std::string& asText, const std::string& asPart) {
  int lCount = 0;
  for (size_t l = asText.find(asPart); l != std::string::npos; l = asText.find(asPart, l + asPart.size())) ++lCount;
  return lCount;
}

/// A game saved during one way of letting go and loaded: where the fuse was at the save, and what
/// the socket did with it once loaded.
struct cSavedLoad {
  bool mbSaved = false, mbInBox = false, mbHeldAtSave = false, mbLoaded = false;
  bool mbSeated = false, mbLit = false;
  kes::cVector3f mvSavedAt, mvAfter;
};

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
  /// How far the seated fuse leans from the socket's upright, in degrees.
  float mfTilt = 180;
  /// With mbSaveEach: saved as the button comes up or the throw is done, and loaded twice.
  cSavedLoad mSaves[2];
};

class cSocketDriver : public phaserig::cPhaseDriver {
 public:
  explicit cSocketDriver(cInit* apInit) : cPhaseDriver("SocketDropDriver", apInit, 120) {}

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
      return mbRock ? true : Seat();
    }
    if (alPhase == 1) {
      if (mbRock) return true;
      mbSeatedFirst = Socket()->GetAttachedBody() == FuseBody() && Socket()->GetCanDeatch();
      return mbSeatedFirst ? true : Finish();
    }
    if (mbRock) return RockOnThePedestal(alPhase - 2);
    // With the edited save alone, the first way of letting go seats the fuse as a player does, so
    // that the lamp is lit when the game is saved.
    const int lCases = static_cast<int>(mvCases.size());
    const int lPerCase = mbSaveEach ? 8 : 4;
    const int lIndex = (alPhase - 2) / lPerCase;
    if (lIndex >= lCases) return mbOnlyEditedSave ? AfterEditedSave(alPhase - 2 - lPerCase * lCases) : Finish();
    mlCase = mvCases[lIndex];
    const cLetGo& letGo = kLetGos[mlCase];
    const int lStep = (alPhase - 2) % lPerCase;
    if (lStep >= 4) return LoadSaved(lStep - 4);
    switch (lStep) {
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
          SaveNow();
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
          mbSaving = false;
          return LetGo();
        }
        if (mbSaving) {
          // Held where it was brought until the quick save is written, then let go.
          if (!QuickSaved()) return false;
          mbSaving = false;
          return LetGo();
        }
        const float fOff = CarryTowards(letGo.mvAt);
        const bool bThere =
            letGo.mbSetDown ? fOff < 0.03f && FuseBody()->GetLinearVelocity().Length() < 0.05f : fOff < 0.02f;
        if (!bThere) return false;
        NoteLetGo();
        if (!letGo.mbThrow) {
          if (mbSaveEach) {
            SaveNow();
            mbSaving = true;
            return false;
          }
          return LetGo();
        }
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
        outcome.mfTilt = TiltDegrees(FuseBody()->GetWorldMatrix(), GetAreaBody(Socket())->GetWorldMatrix());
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

  /// With mbSaveEach, the game saved now as the save of this way of letting go, as a player saves
  /// it: by the quick-save key, which the game acts on in its next step.
  void SaveNow() {
    if (!mbSaveEach) return;
    cSavedLoad& saved = Outcome().mSaves[0];
    saved.mvSavedAt = FuseBody()->GetWorldPosition();
    saved.mbInBox =
        kes::cMath::PointBVCollision(GetBodyMassCentre(FuseBody()), *GetAreaBody(Socket())->GetBoundingVolume());
    saved.mbHeldAtSave = mpInit->mpPlayer->GetHeldBody() == FuseBody();
    msSaveBefore = NewestQuickSave();
    mpInit->mbAllowQuickSave = true;
    TapKey(SDL_SCANCODE_F4, SDLK_F4);
  }
  /// The text of the newest quick save; empty without one.
  std::string NewestQuickSave() {
    const kes::tWString sName = mpInit->mpSaveHandler->GetLatest(L"save/auto", L"*.sav");
    if (sName.empty()) return "";
    return kestest::ReadFile(kes::cString::To8Char(mpInit->mpSaveHandler->msSavePath + L"save/auto/" + sName));
  }
  /// Whether the quick-save key has written a new save since SaveNow.
  bool QuickSaved() {
    const std::string sNewest = NewestQuickSave();
    return !sNewest.empty() && sNewest != msSaveBefore;
  }

  /// With mbSaveEach, after each way of letting go: its save loaded by the quick-load key, twice,
  /// and what the socket did with the fuse a while after each load. A load makes the map's bodies
  /// anew, so the fuse body of before the key is gone once it has loaded.
  bool LoadSaved(int alStep) {
    cSavedLoad& saved = Outcome().mSaves[alStep / 2];
    if (alStep == 0) saved.mbSaved = QuickSaved();
    if (alStep >= 2) {
      const cSavedLoad& first = Outcome().mSaves[0];
      saved.mbSaved = first.mbSaved;
      saved.mbInBox = first.mbInBox;
      saved.mbHeldAtSave = first.mbHeldAtSave;
      saved.mvSavedAt = first.mvSavedAt;
    }
    if (!saved.mbSaved) return true;
    if (alStep % 2 == 0) {
      mFuseBeforeLoad = FuseBody();
      TapKey(SDL_SCANCODE_F5, SDLK_F5);
      Wait(1.5);
      return true;
    }
    saved.mbLoaded = mFuseBeforeLoad.IsGone() && FuseBody() != nullptr;
    saved.mbSeated = Socket()->GetAttachedBody() == FuseBody() && Socket()->GetSetMtxTime() >= 1;
    saved.mbLit = Lamp()->IsLit();
    saved.mvAfter = FuseBody()->GetWorldPosition();
    return true;
  }

  /// The game saved with the socket empty, and the save edited as a modder would: the rock laid on
  /// the pedestal's top beside the collar and the socket naming it. Loaded, the socket does not
  /// take it, and the hand takes it from the pedestal by a click; saved and loaded again, the
  /// socket is still empty.
  bool RockOnThePedestal(int alPhase) {
    cSaveHandler* pSaves = mpInit->mpSaveHandler;
    switch (alPhase) {
      case 0:
        if (Entity("WeaponsRock") == nullptr || Entity("WeaponsRock")->GetBodies().empty()) return Finish();
        Wait(1.5);
        return true;
      case 1: {
        mbSocketEmptyAtSave = Socket()->GetAttachedBody() == nullptr;
        const std::string sFile = kes::cString::To8Char(pSaves->msSavePath) + "socket_rock.sav";
        const std::string sSave = pSaves->SaveGameToFile(L"socket_rock.sav") ? kestest::ReadFile(sFile) : "";
        // The rock's body's place: the last column of its matrix, stored row by row.
        const auto onPedestal = [](std::vector<std::string>& avNumbers) {
          REQUIRE(avNumbers.size() == 16);
          avNumbers[3] = "95";
          avNumbers[7] = std::to_string(kPedestalTop + 0.05f);
          avNumbers[11] = "11.27";
        };
        mbEditedLoaded =
            !sSave.empty() &&
            kestest::WriteFile(sFile, saveedit::WithEntityValue(
                                          saveedit::WithSavedValue(sSave, "WeaponsRock", "m_mtxTransform", onPedestal),
                                          "Socket", "msAttachedBody", "WeaponsRock")) &&
            pSaves->LoadGameFromFile(L"socket_rock.sav");
        Wait(1.0);
        return true;
      }
      case 2:
        if (Entity("WeaponsRock") == nullptr) return Finish();
        mbRockLeftAfterLoad =
            Socket()->GetAttachedBody() == nullptr && RockInBox() && RockBody()->GetMass() > 0 && !Lamp()->IsLit();
        mlItemsBefore = InventoryCount();
        return true;
      case 3: {  // the view onto the rock until the hand shows over it, then a click
        cPlayer* pPlayer = mpInit->mpPlayer;
        kes::iPhysicsBody* pPicked = pPlayer->GetPickedBody();
        if (pPlayer->GetCrossHairState() != eCrossHairState_PickUp || pPicked != RockBody()) {
          TurnTowards(RockBody()->GetWorldPosition(), 0.01f);
          return false;
        }
        Click();
        Wait(0.5);
        return true;
      }
      case 4: {
        mbRockTaken = Entity("WeaponsRock") == nullptr && InventoryCount() > mlItemsBefore;
        mbEmptyAfterTaking = Socket()->GetAttachedBody() == nullptr && !Lamp()->IsLit();
        // Steps with the rock gone: the socket has nothing of it left to touch.
        Wait(0.5);
        return true;
      }
      case 5:
        mbResavedLoaded =
            pSaves->SaveGameToFile(L"socket_rock_taken.sav") && pSaves->LoadGameFromFile(L"socket_rock_taken.sav");
        Wait(1.0);
        return true;
      default:
        mbEmptyAfterResave =
            Socket()->GetAttachedBody() == nullptr && !Lamp()->IsLit() && Entity("WeaponsRock") == nullptr;
        return Finish();
    }
  }
  int InventoryCount() {
    int lCount = 0;
    for (cInventorySlot* pSlot : Inventory()->GetSlots())
      if (pSlot->GetItem()) lCount += pSlot->GetItem()->GetCount();
    return lCount;
  }
  kes::iPhysicsBody* RockBody() { return Entity("WeaponsRock")->GetBodies()[0]; }
  bool RockInBox() {
    return kes::cMath::CheckCollisionBV(*RockBody()->GetBoundingVolume(), *GetAreaBody(Socket())->GetBoundingVolume());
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
  /// The ways of letting go, by index into kLetGos: all of them unless a test chooses.
  std::vector<int> mvCases = AllCases();
  /// The ways of letting go, then the edited save.
  bool mbOnlyEditedSave = false;
  /// Each way of letting go saved (SaveNow) and loaded again afterwards (LoadSaved).
  bool mbSaveEach = false;
  /// The rock on the pedestal, alone.
  bool mbRock = false;
  bool mbEditedLoaded = false, mbHeldAfterLoad = false, mbLitAfterLoad = false, mbTakenAfterLoad = false,
       mbDarkAfterTaking = false;
  bool mbSocketEmptyAtSave = false, mbRockLeftAfterLoad = false, mbRockTaken = false, mbEmptyAfterTaking = false,
       mbResavedLoaded = false, mbEmptyAfterResave = false;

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
  /// One step of carrying the held fuse towards the point; its distance from the point.
  float CarryTowards(const kes::cVector3f& avPoint) { return CarryHeldTowards(FuseBody(), avPoint, mvHang, mfLastTap); }

  static std::vector<int> AllCases() {
    std::vector<int> vCases;
    for (int i = 0; i < kLetGoCount; ++i) vCases.push_back(i);
    return vCases;
  }

  int mlCase = 0, mlItemsBefore = 0;
  double mfLastTap = -1;
  bool mbCarrying = false, mbThrown = false, mbSaving = false;
  /// The newest quick save's text before the key went down, and the fuse body before a load.
  std::string msSaveBefore;
  kes::cPhysicsBodyRef mFuseBeforeLoad;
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
    CHECK(std::fabs(vSeated.y - kSocket.y) < 0.02f);
    // Upright as the socket stands, not leaning through the collar.
    CHECK(outcome.mfTilt < 1.0f);
    CHECK(outcome.mbSound);
    CHECK(outcome.mbLit);
  }
}

TEST_CASE("a seated save whose socket names a body the map does not hold leaves the fuse to be taken by hand") {
  playrig::cPlayRun run("socketdrop_named");
  cSocketDriver driver(run.Root());
  driver.mbOnlyEditedSave = true;
  driver.mvCases = {0};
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

TEST_CASE("a fuse thrown onto the pedestal's top, saved while it flies over it and loaded, stays out with the lamp "
          "dark; one held over the collar at the save goes in on load") {
  playrig::cPlayRun run("socketdrop_saved");
  cSocketDriver driver(run.Root());
  driver.mbSaveEach = true;
  // Thrown down onto the pedestal from beside it, then held 14 cm over the collar.
  driver.mvCases = {6, 0};
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mbReady);
  REQUIRE(driver.mbSeatedFirst);
  for (int i : driver.mvCases) {
    const cLetGo& letGo = kLetGos[i];
    const cOutcome& outcome = driver.mOutcomes[i];
    for (int lLoad = 0; lLoad < 2; ++lLoad) {
      const cSavedLoad& saved = outcome.mSaves[lLoad];
      INFO(letGo.msName << ", load " << lLoad + 1 << ": the fuse at " << saved.mvSavedAt.x << " " << saved.mvSavedAt.y
                        << " " << saved.mvSavedAt.z << " at the save, at " << saved.mvAfter.x << " " << saved.mvAfter.y
                        << " " << saved.mvAfter.z << " after the load");
      CHECK(outcome.mbTakenOut);
      CHECK(outcome.mbHeldToLetGo);
      REQUIRE(saved.mbSaved);
      CHECK(saved.mbLoaded);
      // Where the socket takes bodies when saved: over the pedestal.
      CHECK(saved.mbInBox);
      if (letGo.mbThrow) {
        CHECK_FALSE(saved.mbHeldAtSave);
        CHECK_FALSE(outcome.mbSeated);
        CHECK_FALSE(saved.mbSeated);
        CHECK_FALSE(saved.mbLit);
      } else {
        CHECK(saved.mbHeldAtSave);
        CHECK(outcome.mbSeated);
        CHECK(saved.mbSeated);
        CHECK(saved.mbLit);
        CHECK(std::hypot(saved.mvAfter.x - kSocket.x, saved.mvAfter.z - kSocket.z) < 0.03f);
      }
    }
  }
}

TEST_CASE("a save whose socket names the rock lying on the pedestal loads with the socket empty; the hand takes the "
          "rock and the next save is sound") {
  playrig::cPlayRun run("socketdrop_rock");
  cSocketDriver driver(run.Root());
  driver.mbRock = true;
  const std::string sLog = phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mbReady);
  CHECK(driver.mbSocketEmptyAtSave);
  CHECK(driver.mbEditedLoaded);
  // One line, naming the socket and the rock; the loads of the game's own saves name nothing.
  CHECK(Occurrences(sLog, "Save file '") == 1);
  CHECK(sLog.find("entity 'Socket': saved 'msAttachedBody' names body 'WeaponsRock', which the area's attach "
                  "callback refuses; the body stays where it lies and the area holds nothing") != std::string::npos);
  CHECK(driver.mbRockLeftAfterLoad);
  CHECK(driver.mbRockTaken);
  CHECK(driver.mbEmptyAfterTaking);
  CHECK(driver.mbResavedLoaded);
  CHECK(driver.mbEmptyAfterResave);
}
