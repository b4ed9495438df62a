// A new player finds every way on of the shipped maps, in the whole game, headless: a new game
// starts in the warehouse's hall, and from each room the player turns the view with the mouse
// (motion events through the window system) until the crosshair lies on the way on he is after,
// the first, second or third one it passes in that direction, walks towards it with the forward
// key until the crosshair shows the door, and on into it against the wall behind, which changes
// nothing; he steps back until the crosshair shows the door again, clicks, the load text of the
// place the way leads to comes up (a click takes it away) and he comes out at that place. No way's
// place is written here: each is found as the crosshair finds it. Where the player is not in the
// room of the next row already, he is taken there as a start position or a load would. Besides,
// no area of the shipped maps' scripts changes the map when the player walks into it.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "GameArea.h"
#include "GameEntity.h"
#include "HandMouse.h"
#include "Init.h"
#include "MapHandler.h"
#include "MapLoadText.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "game/Game.h"
#include "math/BoundingVolume.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/StartPosEntity.h"
#include "scene/World3D.h"

namespace {

using kes::cVector3f;

const float kPi = 3.14159265f;
// The hand on the mouse while looking round: about half a degree of view a step.
const float kTurnPxPerSecond = 400;
// A phase that takes longer than this many game seconds is stuck.
const double kStuckSeconds = 30.0;
// How near a start position the player comes out of a way on (along the floor).
const float kArriveNear = 0.5f;
// How long the player walks on into a way on, against the wall behind its door, in game seconds.
const double kPressSeconds = 1.5;
// How far behind the wall of a way on the point lies that the player walks into it towards (m).
const float kBehindWall = 1.5f;

enum eTurn { eTurn_Left = -1, eTurn_Right = 1 };

// One way on: the room the player looks round in (a map and a start position in it, or a place
// in that room where he is put first), which way he turns and which way on the crosshair passes
// he takes, where it leads and the load text (category/entry) its change shows. Places in
// tools/make_maps.py and tools/make_tutorial.py.
struct cWay {
  const char* msMap;
  const char* msStart;
  bool mbPlace;
  cVector3f mvFeet;
  float mfYaw;
  eTurn mTurn;
  int mlNth;
  const char* msToMap;
  const char* msToStart;
  const char* msLoadText;
};
const cVector3f kNoPlace(0, 0, 0);
const cWay kWays[] = {
    // The hall's row of doors, each way to a room apart and the way back from it.
    {"map01_warehouse", "PlayerStart", false, kNoPlace, 0, eTurn_Left, 1, "map01_warehouse", "CourseStart",
     "Links/Course"},
    {"map01_warehouse", "CourseStart", false, kNoPlace, 0, eTurn_Right, 1, "map01_warehouse", "HallLinks",
     "Links/Hall"},
    {"map01_warehouse", "HallLinks", false, kNoPlace, 0, eTurn_Right, 2, "map01_warehouse", "WorkshopStart",
     "Links/Workshop"},
    {"map01_warehouse", "WorkshopStart", false, kNoPlace, 0, eTurn_Right, 1, "map01_warehouse", "HallLinks",
     "Links/Hall"},
    {"map01_warehouse", "HallLinks", false, kNoPlace, 0, eTurn_Right, 1, "map01_warehouse", "WeaponsStart",
     "Links/Armory"},
    {"map01_warehouse", "WeaponsStart", false, kNoPlace, 0, eTurn_Right, 1, "map01_warehouse", "HallLinks",
     "Links/Hall"},
    {"map01_warehouse", "HallLinks", false, kNoPlace, 0, eTurn_Left, 1, "map01_warehouse", "WorksStart", "Links/Works"},
    {"map01_warehouse", "WorksStart", false, kNoPlace, 0, eTurn_Left, 1, "map01_warehouse", "HallLinks", "Links/Hall"},
    {"map01_warehouse", "HallLinks", false, kNoPlace, 0, eTurn_Left, 2, "map01_warehouse", "AreasPool", "Links/Areas"},
    {"map01_warehouse", "AreasPool", false, kNoPlace, 0, eTurn_Right, 1, "map01_warehouse", "HallLinks", "Links/Hall"},
    {"map01_warehouse", "HallLinks", false, kNoPlace, 0, eTurn_Left, 3, "map01_warehouse", "ItemsStart", "Links/Items"},
    {"map01_warehouse", "ItemsStart", false, kNoPlace, 0, eTurn_Left, 1, "map01_warehouse", "HallLinks", "Links/Hall"},
    // The store (x 0..8, z -6..0), from its middle facing its far wall: the way to the vault.
    {"map01_warehouse", "HallLinks", true, cVector3f(3.0f, 0, -3.0f), 0, eTurn_Right, 1, "map02_vault", "FromWarehouse",
     "LoadTexts/Vault"},
    // The vault's door down to the cellars, the cellars' way back up, the vault's way to the warehouse.
    {"map02_vault", "FromWarehouse", false, kNoPlace, 0, eTurn_Left, 1, "map03_cellars", "FromVault",
     "LoadTexts/Cellars"},
    {"map03_cellars", "FromVault", false, kNoPlace, 0, eTurn_Left, 1, "map02_vault", "FromCellars", "LoadTexts/Vault"},
    {"map02_vault", "FromCellars", false, kNoPlace, 0, eTurn_Left, 1, "map01_warehouse", "FromVault",
     "LoadTexts/Warehouse"},
    // The tutorial's way out, on the loft (x -23..-20, 2.5 up), facing along it.
    {"level00_tutorial", "link01", true, cVector3f(-22.5f, 2.5f, 3.0f), 0, eTurn_Right, 1, "map01_warehouse",
     "PlayerStart", "LoadTexts/Warehouse"},
};

/// How one way went: where the player came out and how.
struct cOutcome {
  int mlFoundAfterPx = -1;         // mouse motion until the crosshair lay on the way on
  bool mbDoorShown = false;        // the crosshair's door when clicked
  bool mbPressedIn = false;        // the player's body was in the way's area while he walked into it
  std::string msChangedByWalking;  // the map the game was in or changing to after he did, when it changed
  std::string msLoadText;          // the load text shown after the click, category/entry
  std::string msMap;
  float mfFromStart = -1;  // along the floor from the start position he should come out at
};

class cWaysOnDriver : public phaserig::cPhaseDriver {
 public:
  explicit cWaysOnDriver(cInit* apInit) : cPhaseDriver("WaysOnDriver", apInit, 1500.0), mTurn(0, 0) {
    SetPhaseTimeOut(kStuckSeconds);
  }

  std::vector<cOutcome> mvOutcomes;

 private:
  void EveryStep(bool) override {
    cMapLoadText* pText = mpInit->mpMapLoadText;
    if (mbClicked && pText->IsActive() && mvOutcomes.back().msLoadText.empty())
      mvOutcomes.back().msLoadText = pText->msLoadTextCat + "/" + pText->msLoadTextEntry;
  }

  bool RunPhase(int) override {
    if (mlWay >= static_cast<int>(std::size(kWays))) return Finish();
    const cWay& way = kWays[mlWay];
    switch (mStep) {
      case eStep_Room:  // taken to the room when he is not there already
        mvOutcomes.emplace_back();
        mStep = eStep_Place;
        if (mpInit->mpMapHandler->GetCurrentMapName() == way.msMap && msAt == way.msStart) return true;
        mbSawChange = false;
        mpInit->RunScriptCommand("ChangeMap(\"" + std::string(way.msMap) + ".dae\", \"" + way.msStart +
                                 "\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
        mbChanging = true;
        return true;
      case eStep_Place:
        if (mbChanging && !Changed()) return false;
        mbChanging = false;
        if (way.mbPlace) HoldAt(way.mvFeet, way.mfYaw, 0);
        Wait(0.5);
        mStep = eStep_Turn;
        return true;
      case eStep_Turn:  // the hand turns the view until the crosshair lies on the Nth way on
        LetGo();
        mTurn = handmouse::cSteadyDrag(kTurnPxPerSecond * static_cast<float>(way.mTurn), 0);
        mlPassed = 0;
        mfTurnedPx = 0;
        mpOnWay = WayPicked();
        mStep = eStep_Turning;
        return true;
      case eStep_Turning: {
        // Another way on under the crosshair: two doors side by side are two ways, though the
        // crosshair may pass from one to the next without the wall between.
        iGameEntity* pWay = WayPicked();
        const bool bNext = pWay != nullptr && pWay != mpOnWay;
        mpOnWay = pWay;
        if (bNext && ++mlPassed == way.mlNth) {
          mvOutcomes.back().mlFoundAfterPx = static_cast<int>(mfTurnedPx);
          Wait(0.3);
          mStep = eStep_Settle;
          return true;
        }
        mTurn.Step(kStep, false);
        mfTurnedPx += kTurnPxPerSecond * kStep;
        return false;
      }
      case eStep_Settle:  // a step of the hand too far: back a pixel at a time
        if (mpOnWay != nullptr && WayPicked() == mpOnWay) {
          mStep = eStep_Walk;
          return true;
        }
        handmouse::Move(-static_cast<int>(way.mTurn), 0, false);
        return false;
      case eStep_Walk:  // on until the crosshair shows the door
        if (mpInit->mpPlayer->GetCrossHairState() != eCrossHairState_DoorLink) {
          if (!mbWalking) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
          mbWalking = true;
          return false;
        }
        mpWay = WayPicked();
        msMapBefore = mpInit->mpMapHandler->GetCurrentMapName();
        mvFeetBefore = PlayerBody()->GetFeetPosition();
        mStep = eStep_Press;
        return true;
      case eStep_Press: {  // and on into it, without a click, the hand keeping the view on its middle
        cOutcome& outcome = mvOutcomes.back();
        if (ChangedByWalking()) {
          // Noted, and the change is waited out as a click's would be; the way's map may go with it.
          outcome.msChangedByWalking =
              mpInit->mpMapHandler->IsChangingMap() ? "a change begun" : mpInit->mpMapHandler->GetCurrentMapName();
          playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
          mbWalking = false;
          mpWay = nullptr;
          mbSawChange = true;
          mStep = eStep_Arrive;
          return true;
        }
        if (!mbWalking) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
        mbWalking = true;
        SteerToWay(true);
        if (InWayArea()) outcome.mbPressedIn = true;
        if (PhaseTime() < kPressSeconds) return false;
        playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
        mbWalking = false;
        Wait(0.3);
        mStep = eStep_Back;
        return true;
      }
      case eStep_Back:  // back, looking at the door, until the crosshair shows it again
        if (mpInit->mpPlayer->GetCrossHairState() != eCrossHairState_DoorLink) {
          SteerToWay(false);
          if (!mbWalking) playrig::PushKey(SDL_SCANCODE_S, SDLK_s, true);
          mbWalking = true;
          return false;
        }
        if (mbWalking) playrig::PushKey(SDL_SCANCODE_S, SDLK_s, false);
        mbWalking = false;
        Wait(0.5);
        mStep = eStep_Use;
        return true;
      case eStep_Use:
        mvOutcomes.back().mbDoorShown = mpInit->mpPlayer->GetCrossHairState() == eCrossHairState_DoorLink;
        mbSawChange = false;
        mbClicked = true;
        Click();
        mStep = eStep_Arrive;
        return true;
      case eStep_Arrive: {
        if (!Changed()) return false;
        cOutcome& outcome = mvOutcomes.back();
        outcome.msMap = mpInit->mpMapHandler->GetCurrentMapName();
        kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
        if (kes::cStartPosEntity* pStart = pWorld->GetStartPosEntity(way.msToStart)) {
          const cVector3f vStart = pStart->GetWorldMatrix().GetTranslation();
          const cVector3f vFeet = PlayerBody()->GetFeetPosition();
          outcome.mfFromStart = std::hypot(vStart.x - vFeet.x, vStart.z - vFeet.z);
        }
        msAt = way.msToStart;
        mbClicked = false;
        ++mlWay;
        // The view comes back as the new place fades in.
        Wait(1.5);
        mStep = eStep_Room;
        return true;
      }
    }
    return false;
  }

  /// Whether the map change begun since mbSawChange was cleared is over (a link to another place
  /// of the same map moves the player without a new world).
  bool Changed() {
    if (mpInit->mpMapHandler->IsChangingMap()) mbSawChange = true;
    return mbSawChange && !mpInit->mpMapHandler->IsChangingMap();
  }

  /// One step of the hand on the mouse turning the view, level, towards a point behind the wall of
  /// the way, well beyond the middle of its door (abBehind: walked towards, the player comes up
  /// against the wall at the door's middle, whatever way he came from), or towards the middle of its
  /// area (the crosshair's place on it).
  void SteerToWay(bool abBehind) {
    if (mpWay == nullptr || mpWay->GetBodies().empty()) return;
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const cVector3f vEye = pCamera->GetPosition();
    cVector3f vTo = mpWay->GetBodies()[0]->GetWorldPosition();
    // The wall is on the area's thin side.
    const cVector3f vSize = GetAreaSize(mpWay);
    if (abBehind && vSize.x < vSize.z)
      vTo.x += vEye.x > vTo.x ? -kBehindWall : kBehindWall;
    else if (abBehind)
      vTo.z += vEye.z > vTo.z ? -kBehindWall : kBehindWall;
    if (std::hypot(vTo.x - vEye.x, vTo.z - vEye.z) < 0.2f) return;
    float fYaw = std::atan2(-(vTo.x - vEye.x), -(vTo.z - vEye.z)) - pCamera->GetYaw();
    while (fYaw > kPi) fYaw -= 2 * kPi;
    while (fYaw < -kPi) fYaw += 2 * kPi;
    const float fPitch = -pCamera->GetPitch();
    // About 800 pixels turn the view a radian; half of that a step never overshoots.
    auto px = [](float afRad) { return std::clamp(static_cast<int>(std::lround(-afRad * 400)), -16, 16); };
    handmouse::Move(px(fYaw), px(fPitch), false);
  }

  /// Whether walking into the way changed anything: a map change begun, another map, or the
  /// player moved elsewhere than where he walked (a change within the map).
  bool ChangedByWalking() {
    if (mpInit->mpMapHandler->IsChangingMap()) return true;
    if (mpInit->mpMapHandler->GetCurrentMapName() != msMapBefore) return true;
    const cVector3f vFeet = PlayerBody()->GetFeetPosition();
    return std::hypot(vFeet.x - mvFeetBefore.x, vFeet.z - mvFeetBefore.z) > 3.0f;
  }

  /// Whether the player's body overlaps the box of the way's area (the ways stand square to the
  /// world's axes, so their boxes are their areas).
  bool InWayArea() {
    if (mpWay == nullptr || mpWay->GetBodies().empty()) return false;
    kes::cBoundingVolume* pWay = mpWay->GetBodies()[0]->GetBoundingVolume();
    kes::cBoundingVolume* pPlayer = PlayerBody()->GetBody()->GetBoundingVolume();
    const cVector3f vWayMin = pWay->GetMin(), vWayMax = pWay->GetMax();
    const cVector3f vMin = pPlayer->GetMin(), vMax = pPlayer->GetMax();
    return vMin.x < vWayMax.x && vMax.x > vWayMin.x && vMin.y < vWayMax.y && vMax.y > vWayMin.y && vMin.z < vWayMax.z &&
           vMax.z > vWayMin.z;
  }

  /// The way on the crosshair lies on (what the player's look picks, when it is a link), or null.
  iGameEntity* WayPicked() {
    kes::iPhysicsBody* pBody = mpInit->mpPlayer->GetPickedBody();
    auto* pEntity = pBody ? static_cast<iGameEntity*>(pBody->GetUserData()) : nullptr;
    return pEntity && pEntity->GetType() == eGameEntityType_Link ? pEntity : nullptr;
  }

  static constexpr float kStep = 1.0f / 60;
  enum eStep {
    eStep_Room,
    eStep_Place,
    eStep_Turn,
    eStep_Turning,
    eStep_Settle,
    eStep_Walk,
    eStep_Press,
    eStep_Back,
    eStep_Use,
    eStep_Arrive
  };
  eStep mStep = eStep_Room;
  int mlWay = 0;
  std::string msAt = "PlayerStart";
  handmouse::cSteadyDrag mTurn;
  int mlPassed = 0;
  float mfTurnedPx = 0;
  iGameEntity* mpOnWay = nullptr;
  bool mbWalking = false;
  bool mbChanging = false;
  bool mbSawChange = false;
  bool mbClicked = false;
  iGameEntity* mpWay = nullptr;
  std::string msMapBefore;
  cVector3f mvFeetBefore;
};

}  // namespace

TEST_CASE(
    "from each room a new player finds each way on by the crosshair, walks into it without a change, clicks it, reads "
    "the load text of where it leads and comes out there") {
  playrig::cPlayRun run("ways_on_home");
  cWaysOnDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mvOutcomes.size() == std::size(kWays));
  for (size_t i = 0; i < std::size(kWays); ++i) {
    const cWay& way = kWays[i];
    const cOutcome& outcome = driver.mvOutcomes[i];
    CAPTURE(i);
    INFO("from " << std::string(way.msMap) << " " << std::string(way.msStart) << " to " << std::string(way.msToMap)
                 << " " << std::string(way.msToStart) << ": found after " << outcome.mlFoundAfterPx << " px, came out "
                 << outcome.mfFromStart << " m from the start");
    // Found within a whole turn of the view.
    CHECK(outcome.mlFoundAfterPx >= 0);
    CHECK(outcome.mlFoundAfterPx < 800 * 2 * kPi);
    // Walked into, the way changes nothing: only the click takes it.
    CHECK(outcome.mbPressedIn);
    CHECK(outcome.msChangedByWalking == "");
    CHECK(outcome.mbDoorShown);
    CHECK(outcome.msLoadText == std::string(way.msLoadText));
    CHECK(outcome.msMap == way.msToMap);
    CHECK(outcome.mfFromStart >= 0);
    CHECK(outcome.mfFromStart < kArriveNear);
  }
}

TEST_CASE("no area of a shipped map's script changes the map when something walks into it") {
  // Each collide callback's function, looked up in its script: a change there would take the player
  // on without the click that every way on asks for.
  const std::regex callback(
      R"re(AddEntityCollideCallback\(\s*"[^"]*"\s*,\s*"[^"]*"\s*,\s*"([^"]*)"\s*,\s*"([^"]*)"\s*\))re");
  int lCallbacks = 0;
  for (const auto& file : std::filesystem::directory_iterator(kestest::SourcePath("data/maps"))) {
    if (file.path().extension() != ".ksc") continue;
    const std::string sScript = kestest::ReadFile(file.path().string());
    for (std::sregex_iterator it(sScript.begin(), sScript.end(), callback), end; it != end; ++it) {
      const std::string sArea = (*it)[1], sFunction = (*it)[2];
      CAPTURE(file.path().filename().string());
      CAPTURE(sArea);
      const size_t lAt = sScript.find("void " + sFunction + "(");
      REQUIRE_MESSAGE(lAt != std::string::npos, "no function " << sFunction);
      const size_t lEnd = sScript.find("\n}", lAt);
      REQUIRE(lEnd != std::string::npos);
      const std::string sBody = sScript.substr(lAt, lEnd - lAt);
      CHECK_MESSAGE(sBody.find("ChangeMap(") == std::string::npos, sFunction << " changes the map");
      ++lCallbacks;
    }
  }
  CHECK(lCallbacks >= 4);  // the hall's bang, the crate in it, the safe's sight, the cellars' exit
}
