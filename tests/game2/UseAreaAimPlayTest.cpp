// Every thing a player uses in the shipped maps answers the crosshair wherever it is drawn, in the
// whole game, headless: a new game starts in the warehouse and goes on to the vault, the cellars
// and the tutorial. For each thing the player stands where a player stands to use it (standing,
// or crouched by the crouch key), looks at it and the frame is taken twice, with its model and
// without; its own pixels are those whose depth changes when the model is hidden and whose colour
// changes with them. The hand on the mouse (motion events through the window system) then turns
// the view until the crosshair lies on its middle pixel and on pixels near its left, right, top and
// bottom edges, and at each the crosshair shows the use sign of that very thing: the ring of its
// area, or the door of its link.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FrameShots.h"
#include "GameEnemy.h"
#include "GameEntity.h"
#include "HandMouse.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "ScenarioRig.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"

namespace {

using kes::cVector3f;
using playrig::kScreenH;
using playrig::kScreenW;

// The view is on a pixel when the camera's yaw and pitch are this near its direction (radians,
// about a pixel of the screen).
const float kAimed = 0.002f;
// A pixel chosen to aim at lies this many pixels inside the thing's own pixels on every side.
const int kInside = 4;
// The thing's own colour: at a pixel aimed at, at least this far (sum over red, green and blue)
// from what lies behind it there, and on average over its pixels at least kStandsOut.
const int kOwnColour = 6;
const double kStandsOut = 24;

/// A thing a player uses: the map and a start position to arrive at, its area, what draws it (a
/// model of the map, or the model of a game entity), its middle, and where the player stands to
/// use it, crouched or not (tools/make_maps.py, tools/make_cellars.py, tools/make_tutorial.py).
struct cThing {
  const char* msMap;
  const char* msStart;
  const char* msArea;
  std::string msDrawn;
  bool mbEntityModel;
  cVector3f mvMiddle;
  cVector3f mvFeet;
  bool mbCrouch;
};

// A link's door drawn on a wall along z (tools/make_maps.py's way_door): its panel's model, its
// middle a few centimetres off the wall at x afPlaneX on the room's side (afInward: +1 or -1 along
// x), and a place on the floor 1.1 m before it.
cThing WayDoor(const char* asMap, const char* asStart, const char* asLink, float afPlaneX, float afInward, float afZ) {
  return {asMap,
          asStart,
          asLink,
          std::string("way_") + asLink + "_door_noshadow_nocollide",
          false,
          cVector3f(afPlaneX + 0.03f * afInward, 1.05f, afZ),
          cVector3f(afPlaneX + 1.1f * afInward, 0, afZ),
          false};
}

std::vector<cThing> Things() {
  std::vector<cThing> vThings;
  vThings.reserve(40);
  const char* sWh = "map01_warehouse";
  // The office's save point: its lantern on the wall, from before it, from its side and from further off.
  vThings.push_back({sWh, "PlayerStart", "SavePoint", "SavePointLamp", true, cVector3f(12.5f, 1.89f, 6.74f),
                     cVector3f(12.5f, 0, 5.7f), false});
  vThings.push_back({sWh, "PlayerStart", "SavePoint", "SavePointLamp", true, cVector3f(12.5f, 1.89f, 6.74f),
                     cVector3f(11.4f, 0, 6.1f), false});
  vThings.push_back({sWh, "PlayerStart", "SavePoint", "SavePointLamp", true, cVector3f(12.5f, 1.89f, 6.74f),
                     cVector3f(12.9f, 0, 5.0f), false});
  vThings.push_back({sWh, "PlayerStart", "SavePoint", "SavePointLamp", true, cVector3f(12.5f, 1.89f, 6.74f),
                     cVector3f(12.1f, 0, 5.9f), true});
  // The arcade cabinet's head, where its screen is.
  vThings.push_back({sWh, "PlayerStart", "ArcadeTerminal", "arcade_cabinet_head", false, cVector3f(144.0f, 1.5f, 0.4f),
                     cVector3f(144.0f, 0, 1.3f), false});
  // The items room: the safe's keypad beside its door, the terminal and the radio set on the west wall.
  vThings.push_back({sWh, "PlayerStart", "ItemsKeypad", "items_keypad_noshadow_nocollide", false,
                     cVector3f(125.95f, 1.19f, 9.8f), cVector3f(124.9f, 0, 9.8f), false});
  vThings.push_back({sWh, "PlayerStart", "ItemsKeypad", "items_keypad_noshadow_nocollide", false,
                     cVector3f(125.95f, 1.19f, 9.8f), cVector3f(125.0f, 0, 9.2f), true});
  vThings.push_back({sWh, "PlayerStart", "ItemsTerminal", "items_terminal_noshadow_nocollide", false,
                     cVector3f(114.1f, 1.21f, 10.0f), cVector3f(115.2f, 0, 10.0f), false});
  vThings.push_back({sWh, "PlayerStart", "ItemsRadioSet", "items_radio_noshadow_nocollide", false,
                     cVector3f(114.1f, 1.2f, 12.0f), cVector3f(115.2f, 0, 12.0f), false});
  // The ways on: the store's way to the vault, the hall's row (the first one from beside the crate
  // before it) and the way back from each room apart.
  vThings.push_back(WayDoor(sWh, "PlayerStart", "ToVault", 8, -1, -2.0f));
  vThings.push_back(WayDoor(sWh, "PlayerStart", "ToCourse", 0, 1, 1.5f));
  vThings.back().mvFeet = cVector3f(0.75f, 0, 2.4f);
  const char* vRow[] = {"ToWorkshop", "ToArmory", "ToWorks", "ToAreas", "ToItems"};
  for (int i = 0; i < 5; ++i) vThings.push_back(WayDoor(sWh, "PlayerStart", vRow[i], 0, 1, 2.5f + i));
  const struct {
    const char* msLink;
    float mfPlaneX, mfZ;
  } vBack[] = {{"CourseToHall", 20, 5.2f},   {"WorkshopToHall", 40, 9.0f}, {"ArmoryToHall", 56, 9.0f},
               {"WorksToHall", 70, 10.8f},   {"AreasToHall", 90, 12.8f},   {"ItemsToHall", 114, 13.0f}};
  for (const auto& back : vBack) vThings.push_back(WayDoor(sWh, "PlayerStart", back.msLink, back.mfPlaneX, 1, back.mfZ));
  // The vault's ways to the warehouse and down to the cellars.
  vThings.push_back(WayDoor("map02_vault", "FromWarehouse", "ToWarehouse", 0, 1, 3.0f));
  vThings.push_back(WayDoor("map02_vault", "FromWarehouse", "ToCellars", 6, -1, 1.0f));
  // The cellars: the way back up, the save point's lantern, the diary on the desk, the terminal
  // on the pump and the exit door's keypad.
  const char* sCe = "map03_cellars";
  vThings.push_back(WayDoor(sCe, "FromVault", "ToVault", 500, 1, 5.0f));
  vThings.push_back(WayDoor(sCe, "FromVault", "ToVault", 500, 1, 5.0f));
  vThings.back().mbCrouch = true;
  vThings.push_back({sCe, "FromVault", "CellarsSave", "CellarsSaveLamp", true, cVector3f(509.74f, 1.89f, 8.0f),
                     cVector3f(508.7f, 0, 8.0f), false});
  vThings.push_back({sCe, "FromVault", "CellarsSave", "CellarsSaveLamp", true, cVector3f(509.74f, 1.89f, 8.0f),
                     cVector3f(509.45f, 0, 6.8f), false});
  vThings.push_back({sCe, "FromVault", "CellarsSave", "CellarsSaveLamp", true, cVector3f(509.74f, 1.89f, 8.0f),
                     cVector3f(508.1f, 0, 8.5f), false});
  vThings.push_back({sCe, "FromVault", "CellarsSave", "CellarsSaveLamp", true, cVector3f(509.74f, 1.89f, 8.0f),
                     cVector3f(508.9f, 0, 7.4f), true});
  vThings.push_back({sCe, "FromVault", "CellarsDiary", "cellars_diary_noshadow_nocollide", false,
                     cVector3f(507.5f, 0.82f, 0.6f), cVector3f(507.5f, 0, 1.5f), false});
  vThings.push_back({sCe, "FromVault", "CellarsDiary", "cellars_diary_noshadow_nocollide", false,
                     cVector3f(507.5f, 0.82f, 0.6f), cVector3f(507.1f, 0, 1.45f), true});
  vThings.push_back({sCe, "FromVault", "CellarsTerminal", "cellars_terminal_noshadow_nocollide", false,
                     cVector3f(530.0f, 1.21f, 8.43f), cVector3f(530.0f, 0, 7.3f), false});
  vThings.push_back({sCe, "FromVault", "CellarsTerminal", "cellars_terminal_noshadow_nocollide", false,
                     cVector3f(530.0f, 1.21f, 8.43f), cVector3f(529.6f, 0, 7.45f), true});
  vThings.push_back({sCe, "FromVault", "CellarsKeypad", "cellars_keypad_noshadow_nocollide", false,
                     cVector3f(535.93f, 1.19f, 5.8f), cVector3f(534.9f, 0, 5.8f), false});
  vThings.push_back({sCe, "FromVault", "CellarsKeypad", "cellars_keypad_noshadow_nocollide", false,
                     cVector3f(535.93f, 1.19f, 5.8f), cVector3f(535.0f, 0, 6.6f), true});
  // The tutorial's way out, on the loft 2.5 up.
  vThings.push_back(WayDoor("level00_tutorial", "link01", "ToWarehouse", -20, -1, 3.0f));
  vThings.back().mvMiddle.y = 3.55f;
  vThings.back().mvFeet.y = 2.5f;
  return vThings;
}

/// One aim at a pixel of a thing and what the crosshair showed there.
struct cAim {
  int mlX = 0, mlY = 0;
  int mlColourApart = 0;  // how far the pixel's colour is from what lies behind the thing
  std::string msPicked;   // the entity the look picked, or empty
  eCrossHairState mSign = eCrossHairState_None;
  float mfDist = -1;
};

/// How one thing went.
struct cOutcome {
  bool mbDrawnFound = false;
  bool mbCrouched = false;
  long mlPixels = 0;       // the thing's own pixels in the frame
  double mfMeanApart = 0;  // their mean colour's distance from what lies behind them
  std::vector<cAim> mvAims;
};

class cAimDriver : public phaserig::cPhaseDriver {
 public:
  explicit cAimDriver(cInit* apInit, std::vector<cThing> avThings)
      : cPhaseDriver("UseAreaAimDriver", apInit, 900.0), mvThings(std::move(avThings)) {
    mbFullShots = true;
    SetPhaseTimeOut(30);
  }

  std::vector<cOutcome> mvOutcomes;

  void OnPostGUIDraw() override {
    const bool bPending = ShotPending();
    cPhaseDriver::OnPostGUIDraw();
    if (bPending && !ShotPending()) mDepths[msLastShot] = playrig::ReadDepth();
  }

 private:
  enum eStep { eStep_Map, eStep_Posture, eStep_Stand, eStep_Look, eStep_Hide, eStep_Pixels, eStep_Turn, eStep_Read };

  bool RunPhase(int) override {
    if (mlThing >= mvThings.size()) return Finish();
    const cThing& thing = mvThings[mlThing];
    switch (mStep) {
      case eStep_Map:  // in the thing's map, its enemies asleep: a bite would turn the view
        // The map's name changes as its load begins: the arrival is waited out to its end.
        if (mbArriving || mpInit->mpMapHandler->GetCurrentMapName() != thing.msMap) {
          LetGo();
          mbArriving = true;
          if (!ArriveIn((std::string(thing.msMap) + ".dae").c_str(), thing.msStart, 7)) return false;
          mbArriving = false;
          for (tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator(); it.HasNext();)
            static_cast<iGameEntity*>(it.Next())->SetActive(false);
          Wait(1.0);
        }
        mvOutcomes.emplace_back();
        mStep = eStep_Posture;
        return true;
      case eStep_Posture:  // the crouch key pressed (or pressed again) for the posture the row asks
        // The camera follows the body a step after it was put there, and the crouch takes a while.
        if ((mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Crouch) != thing.mbCrouch) {
          TapKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
          Wait(1.0);
        } else {
          Wait(0.3);
        }
        HoldAt(thing.mvFeet, 0, 0);
        mStep = eStep_Stand;
        return true;
      case eStep_Stand: {  // the view on the thing's middle from the eyes' height of the posture
        mvOutcomes.back().mbCrouched = mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Crouch;
        const kes::cVector2f vAngles =
            scenariorig::ViewAngles(mpInit->mpPlayer->GetCamera()->GetPosition(), thing.mvMiddle);
        HoldAt(thing.mvFeet, vAngles.x, vAngles.y);
        Wait(0.3);
        mStep = eStep_Look;
        return true;
      }
      case eStep_Look:
        if (Drawn(thing) == nullptr) {
          NextThing();
          return true;
        }
        mvOutcomes.back().mbDrawnFound = true;
        TakeShot("with", 0.5);
        mStep = eStep_Hide;
        return true;
      case eStep_Hide:
        Drawn(thing)->SetVisible(false);
        TakeShot("without", 0.1);
        mStep = eStep_Pixels;
        return true;
      case eStep_Pixels:
        Drawn(thing)->SetVisible(true);
        ChooseTargets();
        LetGo();
        mlTarget = 0;
        if (mvTargets.empty())
          NextThing();
        else
          mStep = eStep_Turn;
        return true;
      case eStep_Turn:  // the hand on the mouse until the crosshair lies on the pixel
        if (!TurnTo(mvTargets[mlTarget].mfYaw, mvTargets[mlTarget].mfPitch, kAimed)) return false;
        Wait(0.2);
        mStep = eStep_Read;
        return true;
      case eStep_Read: {
        cAim aim = mvTargets[mlTarget].mAim;
        kes::iPhysicsBody* pBody = mpInit->mpPlayer->GetPickedBody();
        if (auto* pEntity = pBody ? static_cast<iGameEntity*>(pBody->GetUserData()) : nullptr)
          aim.msPicked = pEntity->GetName();
        aim.mSign = mpInit->mpPlayer->GetCrossHairState();
        aim.mfDist = mpInit->mpPlayer->GetPickedDist();
        mvOutcomes.back().mvAims.push_back(aim);
        if (++mlTarget < mvTargets.size()) {
          mStep = eStep_Turn;
          return true;
        }
        NextThing();
        return true;
      }
    }
    return false;
  }

  void NextThing() {
    ++mlThing;
    mStep = eStep_Map;
  }

  kes::cMeshEntity* Drawn(const cThing& aThing) {
    if (!aThing.mbEntityModel) return World()->GetMeshEntity(aThing.msDrawn);
    iGameEntity* pEntity = Entity(aThing.msDrawn.c_str());
    return pEntity ? pEntity->GetMeshEntity() : nullptr;
  }

  void TakeShot(const std::string& asName, double afDelay) {
    msLastShot = asName;
    Shot(asName, afDelay);
  }

  /// The thing's own pixels, those kInside pixels deep in them, and among these the one nearest
  /// their middle and the outermost to the left, right, top and bottom; each aimed at through the
  /// direction from the eye the camera gives its place on the screen.
  void ChooseTargets() {
    mvTargets.clear();
    const std::vector<float>& vWith = mDepths["with"];
    const std::vector<float>& vWithout = mDepths["without"];
    const playrig::tPixels& vShown = mShots["with"];
    const playrig::tPixels& vBehind = mShots["without"];
    const size_t lCount = static_cast<size_t>(kScreenW) * kScreenH;
    if (vWith.size() != lCount || vWithout.size() != lCount || vShown.size() != lCount * 3 ||
        vBehind.size() != lCount * 3)
      return;
    auto apart = [&](size_t i) {
      int lSum = 0;
      for (int c = 0; c < 3; ++c) lSum += std::abs(int(vShown[i * 3 + c]) - int(vBehind[i * 3 + c]));
      return lSum;
    };
    std::vector<char> vOwn(lCount, 0);
    long lPixels = 0;
    double fSumX = 0, fSumY = 0, fSumApart = 0;
    for (size_t i = 0; i < lCount; ++i) {
      if (!(vWith[i] < vWithout[i])) continue;
      vOwn[i] = 1;
      ++lPixels;
      fSumApart += apart(i);
      fSumX += static_cast<double>(i % kScreenW);
      fSumY += static_cast<double>(i / kScreenW);
    }
    mvOutcomes.back().mlPixels = lPixels;
    if (lPixels > 0) mvOutcomes.back().mfMeanApart = fSumApart / static_cast<double>(lPixels);
    if (lPixels == 0) return;
    const double fMidX = fSumX / static_cast<double>(lPixels), fMidY = fSumY / static_cast<double>(lPixels);
    auto inside = [&](int x, int y) {
      for (int dy = -kInside; dy <= kInside; ++dy)
        for (int dx = -kInside; dx <= kInside; ++dx) {
          const int lX = x + dx, lY = y + dy;
          if (lX < 0 || lY < 0 || lX >= kScreenW || lY >= kScreenH) return false;
          if (!vOwn[static_cast<size_t>(lY) * kScreenW + lX]) return false;
        }
      return true;
    };
    // Middle, left, right, top, bottom: each chooses by its own measure, smaller is better.
    auto middle = [&](int x, int y) { return std::hypot(x - fMidX, y - fMidY); };
    auto left = [&](int x, int y) { return x * 1000.0 + std::abs(y - fMidY); };
    auto right = [&](int x, int y) { return -x * 1000.0 + std::abs(y - fMidY); };
    auto top = [&](int x, int y) { return y * 1000.0 + std::abs(x - fMidX); };
    auto bottom = [&](int x, int y) { return -y * 1000.0 + std::abs(x - fMidX); };
    const std::function<double(int, int)> vMeasures[] = {middle, left, right, top, bottom};
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    kes::iLowLevelGraphics* pLowLevel = mpInit->mpGame->GetGraphics()->GetLowLevel();
    for (const auto& measure : vMeasures) {
      int lBestX = -1, lBestY = -1;
      double fBest = 0;
      for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
          if (!vOwn[static_cast<size_t>(y) * kScreenW + x] || !inside(x, y)) continue;
          const double fScore = measure(x, y);
          if (lBestX < 0 || fScore < fBest) {
            lBestX = x;
            lBestY = y;
            fBest = fScore;
          }
        }
      if (lBestX < 0) return;
      cTarget target;
      target.mAim.mlX = lBestX;
      target.mAim.mlY = lBestY;
      target.mAim.mlColourApart = apart(static_cast<size_t>(lBestY) * kScreenW + lBestX);
      const cVector3f vDir = pCamera->UnProject(
          kes::cVector2f(static_cast<float>(lBestX) + 0.5f, static_cast<float>(lBestY) + 0.5f), pLowLevel);
      const kes::cVector2f vAngles = scenariorig::ViewAngles(cVector3f(0, 0, 0), vDir);
      target.mfYaw = vAngles.x;
      target.mfPitch = vAngles.y;
      mvTargets.push_back(target);
    }
  }

  struct cTarget {
    cAim mAim;
    float mfYaw = 0, mfPitch = 0;
  };

  std::vector<cThing> mvThings;
  size_t mlThing = 0;
  eStep mStep = eStep_Map;
  bool mbArriving = false;
  std::vector<cTarget> mvTargets;
  size_t mlTarget = 0;
  std::map<std::string, std::vector<float>> mDepths;
  std::string msLastShot;
};

const char* SignName(eCrossHairState aSign) {
  switch (aSign) {
    case eCrossHairState_Active:
      return "use";
    case eCrossHairState_DoorLink:
      return "door";
    case eCrossHairState_Examine:
      return "examine";
    case eCrossHairState_None:
      return "none";
    default:
      return "other";
  }
}

}  // namespace

TEST_CASE("aimed at any pixel of a thing a player uses, from where he uses it, the crosshair shows its use sign") {
  const std::vector<cThing> vThings = Things();
  playrig::cPlayRun run("use_area_aim_home");
  cAimDriver driver(run.Root(), vThings);
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mvOutcomes.size() == vThings.size());
  const char* vWhere[] = {"middle", "left", "right", "top", "bottom"};
  for (size_t i = 0; i < vThings.size(); ++i) {
    const cThing& thing = vThings[i];
    const cOutcome& outcome = driver.mvOutcomes[i];
    const bool bLink = thing.msDrawn.rfind("way_", 0) == 0;
    const eCrossHairState expected = bLink ? eCrossHairState_DoorLink : eCrossHairState_Active;
    INFO(std::string(thing.msMap) << " " << std::string(thing.msArea) << (thing.mbCrouch ? " crouched" : " standing")
                                  << ": " << outcome.mlPixels << " pixels of it, their colour " << outcome.mfMeanApart
                                  << " apart from behind them");
    CHECK(outcome.mbDrawnFound);
    CHECK(outcome.mbCrouched == thing.mbCrouch);
    // A thing in sight, not a speck: over 30 by 30 pixels of it, and all five pixels aimed at.
    CHECK(outcome.mlPixels > 900);
    CHECK(outcome.mfMeanApart >= kStandsOut);
    CHECK(outcome.mvAims.size() == std::size(vWhere));
    for (size_t a = 0; a < outcome.mvAims.size() && a < std::size(vWhere); ++a) {
      const cAim& aim = outcome.mvAims[a];
      INFO(std::string(vWhere[a]) << " pixel " << aim.mlX << "," << aim.mlY << ": colour " << aim.mlColourApart
                     << " apart from behind it; picked '" << aim.msPicked << "' at " << aim.mfDist << " m, sign "
                     << std::string(SignName(aim.mSign)));
      CHECK(aim.mlColourApart >= kOwnColour);
      CHECK(aim.msPicked == thing.msArea);
      CHECK(aim.mSign == expected);
    }
  }
}
