// Every way on of the shipped maps as a player sees it from across the room, in the whole game,
// headless: a new game is started, each map is entered in turn, and the player is held 3.5 m before
// each of its links, or short of what stands between (found among the map's entities, the room's
// side by rays), looking at the
// middle of the door drawn there. The door is lit and reads apart from the wall above it. Two dark
// things that need more light than the room's lamp gives are looked at too: the works room's gate
// from where the player comes in, and the tutorial's low pipe from the side he comes from.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FrameShots.h"
#include "GameArea.h"
#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "ScenarioRig.h"
#include "game/Game.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

using kes::cVector3f;

// The maps a player walks, each entered at one of its start positions.
struct cMapEntry {
  const char* msMap;
  const char* msStart;
};
const cMapEntry kMaps[] = {{"map01_warehouse", "PlayerStart"},
                           {"map02_vault", "FromWarehouse"},
                           {"map03_cellars", "FromVault"},
                           {"level00_tutorial", "link01"}};

// How far from a way on the player stands, and the parts of it that are measured, in metres: the
// door's middle (narrower than the narrowest door, clear of its handle) and the wall above its
// frame, both from the floor the way is on.
const float kStandOff = 3.5f;
const float kDoorHalfW = 0.15f, kDoorLow = 0.6f, kDoorHigh = 1.6f;
const float kWallHalfW = 0.2f, kWallLow = 2.25f, kWallHigh = 2.45f;
// Mean brightness (0..255) of a lit door, of how far it stands apart from the wall, and of a dark
// thing that the fill light and its lamp show.
const float kLitDoor = 30, kApart = 12, kLitThing = 20;

// Two dark things and the light they need (place of the player's feet, the point looked at, and
// a point of the wall around or beyond it).
struct cDarkThing {
  const char* msName;
  const char* msMap;
  const char* msStart;
  cVector3f mvFeet, mvThing, mvWall;
};
// tools/make_maps.py: the works room x 70..86, z 0..12, its gate 1.4 wide at x 77.3, z 2.5, the
// player coming in at x 78, z 9; tools/make_tutorial.py: the pipe 1.2 to 1.5 high at x -47.2, the
// pipes' room's far wall at x -40.
const cDarkThing kDarkThings[] = {{"works gate", "map01_warehouse", "WorksStart", cVector3f(78.0f, 0, 8.0f),
                                   cVector3f(77.7f, 1.3f, 2.5f), cVector3f(76.2f, 1.3f, 0.0f)},
                                  {"tutorial pipe", "level00_tutorial", "link01", cVector3f(-49.5f, 0, 3.0f),
                                   cVector3f(-47.2f, 1.35f, 3.0f), cVector3f(-40.0f, 1.8f, 1.2f)}};

/// The nearest body without a game entity (walls, floors, fittings) along a ray, or a far distance.
class cWallRay : public kes::iPhysicsRayCallback {
 public:
  float mfDist = 1000;
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override {
    if (apBody->GetUserData() == nullptr && !apBody->IsCharacter()) mfDist = std::min(mfDist, apParams->mfDist);
    return true;
  }
};

/// What was measured of one thing: the means of its patch and the wall's, 0..255.
struct cMeasure {
  std::string msName;
  float mfThing = 0, mfWall = 0;
  bool mbSeen = false;
};

class cWaysOnPixelDriver : public phaserig::cPhaseDriver {
 public:
  explicit cWaysOnPixelDriver(cInit* apInit) : cPhaseDriver("WaysOnPixelDriver", apInit, 600.0) {
    mbFullShots = true;
    SetPhaseTimeOut(60.0);
  }

  std::vector<cMeasure> mvWays, mvDark;
  std::vector<std::string> mvMapsSeen;

 private:
  struct cLook {
    std::string msName;
    cVector3f mvFeet, mvThing, mvWall;
    float mfThingHalfW, mfThingHalfH, mfWallHalfW, mfWallHalfH;
    bool mbWay;
  };

  bool RunPhase(int) override {
    switch (mStep) {
      case eStep_Map:
        if (mlMap >= static_cast<int>(std::size(kMaps)) + static_cast<int>(std::size(kDarkThings))) return Finish();
        LetGo();
        mbSawChange = false;
        mpInit->RunScriptCommand("ChangeMap(\"" + std::string(MapAt(mlMap)) + ".dae\", \"" + StartAt(mlMap) +
                                 "\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
        mStep = eStep_Arrive;
        return true;
      case eStep_Arrive:
        if (mpInit->mpMapHandler->IsChangingMap()) mbSawChange = true;
        if (!mbSawChange || mpInit->mpMapHandler->IsChangingMap()) return false;
        mvMapsSeen.push_back(mpInit->mpMapHandler->GetCurrentMapName());
        mvLooks = mlMap < static_cast<int>(std::size(kMaps)) ? WaysOfMap() : DarkThing(mlMap - std::size(kMaps));
        mlLook = 0;
        mStep = eStep_Place;
        return true;
      case eStep_Place:
        if (mlLook >= static_cast<int>(mvLooks.size())) {
          ++mlMap;
          mStep = eStep_Map;
          return true;
        }
        HoldAt(mvLooks[mlLook].mvFeet, Angles(mvLooks[mlLook], false).x, 0);
        Wait(0.3);
        mStep = eStep_Aim;
        return true;
      case eStep_Aim:  // the camera stands at the place now
        HoldAt(mvLooks[mlLook].mvFeet, Angles(mvLooks[mlLook], true).x, Angles(mvLooks[mlLook], true).y);
        Shot(mvLooks[mlLook].msName, 0.5);
        mStep = eStep_Measure;
        return true;
      case eStep_Measure:
        Measure(mvLooks[mlLook]);
        mShots.clear();
        ++mlLook;
        mStep = eStep_Place;
        return true;
    }
    return false;
  }

  static const char* MapAt(int alI) {
    const int lMaps = static_cast<int>(std::size(kMaps));
    return alI < lMaps ? kMaps[alI].msMap : kDarkThings[alI - lMaps].msMap;
  }
  static const char* StartAt(int alI) {
    const int lMaps = static_cast<int>(std::size(kMaps));
    return alI < lMaps ? kMaps[alI].msStart : kDarkThings[alI - lMaps].msStart;
  }

  /// Each link of the map in the room before it: the player stands off it on the side where the
  /// room is, on the floor the link stands on.
  std::vector<cLook> WaysOfMap() {
    std::vector<cLook> vLooks;
    kes::iPhysicsWorld* pPhysics = mpInit->mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld();
    for (tGameEntityIterator it = mpInit->mpMapHandler->GetGameEntityIterator(); it.HasNext();) {
      iGameEntity* pLink = it.Next();
      if (pLink->GetType() != eGameEntityType_Link || pLink->GetBodies().empty()) continue;
      const cVector3f vMid = pLink->GetBodies()[0]->GetWorldPosition();
      const cVector3f vSize = GetAreaSize(pLink);
      const float fFloor = vMid.y - vSize.y / 2;
      // The wall is on the thin side of the area; the room is where a ray meets it far off.
      const cVector3f vAcross = vSize.x < vSize.z ? cVector3f(1, 0, 0) : cVector3f(0, 0, 1);
      const cVector3f vEye(vMid.x, fFloor + 1.5f, vMid.z);
      cWallRay ahead, behind;
      pPhysics->CastRay(&ahead, vEye, vEye + vAcross * kStandOff, true, false, false, false);
      pPhysics->CastRay(&behind, vEye, vEye - vAcross * kStandOff, true, false, false, false);
      const cVector3f vIn = ahead.mfDist > behind.mfDist ? vAcross : vAcross * -1.0f;
      const float fWallOff = std::min(ahead.mfDist, behind.mfDist);
      // The wall's plane: the drawn door lies on it. The player stands short of what stands
      // before it in the room (a low beam, a loft's edge), at the door's middle and at eye height.
      const cVector3f vOnWall = vEye - vIn * fWallOff;
      float fStandOff = kStandOff;
      for (float fHigh : {1.1f, 1.6f}) {
        const cVector3f vFrom(vOnWall.x, fFloor + fHigh, vOnWall.z);
        cWallRay room;
        pPhysics->CastRay(&room, vFrom + vIn * 0.1f, vFrom + vIn * kStandOff, true, false, false, false);
        fStandOff = std::min(fStandOff, room.mfDist + 0.1f - 0.5f);
      }
      cLook look;
      look.msName = mpInit->mpMapHandler->GetCurrentMapName() + " " + pLink->GetName();
      look.mvFeet = cVector3f(vOnWall.x, fFloor, vOnWall.z) + vIn * fStandOff;
      look.mvThing = cVector3f(vOnWall.x, fFloor + (kDoorLow + kDoorHigh) / 2, vOnWall.z);
      look.mvWall = cVector3f(vOnWall.x, fFloor + (kWallLow + kWallHigh) / 2, vOnWall.z);
      look.mfThingHalfW = kDoorHalfW;
      look.mfThingHalfH = (kDoorHigh - kDoorLow) / 2;
      look.mfWallHalfW = kWallHalfW;
      look.mfWallHalfH = (kWallHigh - kWallLow) / 2;
      look.mbWay = true;
      vLooks.push_back(look);
    }
    return vLooks;
  }

  static std::vector<cLook> DarkThing(size_t alI) {
    const cDarkThing& thing = kDarkThings[alI];
    cLook look;
    look.msName = thing.msName;
    look.mvFeet = thing.mvFeet;
    look.mvThing = thing.mvThing;
    look.mvWall = thing.mvWall;
    look.mfThingHalfW = look.mfThingHalfH = 0.1f;
    look.mfWallHalfW = look.mfWallHalfH = 0.1f;
    look.mbWay = false;
    return {look};
  }

  /// Yaw and pitch from the eye (the camera's with abCamera, else a standing player's) to the
  /// middle between the thing and the wall, so that both are in sight from near.
  kes::cVector2f Angles(const cLook& aLook, bool abCamera) {
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const cVector3f vEye = abCamera && pCamera ? pCamera->GetPosition() : aLook.mvFeet + cVector3f(0, 1.6f, 0);
    return scenariorig::ViewAngles(vEye, (aLook.mvThing + aLook.mvWall) * 0.5f);
  }

  /// The mean brightness of a box of the screen around the point avAt of the world, afHalfW and
  /// afHalfH metres about it across and up (seen square on, as the ways are); -1 when off screen.
  float PatchMean(const playrig::tPixels& avShot, const cVector3f& avAt, float afHalfW, float afHalfH) {
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const kes::cMatrixf& mtxView = pCamera->GetViewMatrix();
    const cVector3f vCam = kes::cMath::MatrixMul(mtxView, avAt);
    if (vCam.z >= -0.1f) return -1;
    const float fFocal = (playrig::kScreenH / 2.0f) / std::tan(pCamera->GetFOV() / 2);
    const float fDepth = -vCam.z;
    const float fX = playrig::kScreenW / 2.0f + vCam.x / fDepth * fFocal;
    const float fY = playrig::kScreenH / 2.0f - vCam.y / fDepth * fFocal;
    const int lX0 = static_cast<int>(fX - afHalfW / fDepth * fFocal),
              lX1 = static_cast<int>(fX + afHalfW / fDepth * fFocal);
    const int lY0 = static_cast<int>(fY - afHalfH / fDepth * fFocal),
              lY1 = static_cast<int>(fY + afHalfH / fDepth * fFocal);
    if (lX0 < 0 || lY0 < 0 || lX1 >= playrig::kScreenW || lY1 >= playrig::kScreenH || lX1 <= lX0 || lY1 <= lY0)
      return -1;
    double fSum = 0;
    for (int y = lY0; y <= lY1; ++y)
      for (int x = lX0; x <= lX1; ++x) {
        const size_t i = (static_cast<size_t>(y) * playrig::kScreenW + x) * 3;
        fSum += 0.299 * avShot[i] + 0.587 * avShot[i + 1] + 0.114 * avShot[i + 2];
      }
    return static_cast<float>(fSum / ((lX1 - lX0 + 1) * (lY1 - lY0 + 1)));
  }

  void Measure(const cLook& aLook) {
    cMeasure measure;
    measure.msName = aLook.msName;
    auto it = mShots.find(aLook.msName);
    if (it != mShots.end()) {
      measure.mfThing = PatchMean(it->second, aLook.mvThing, aLook.mfThingHalfW, aLook.mfThingHalfH);
      measure.mfWall = PatchMean(it->second, aLook.mvWall, aLook.mfWallHalfW, aLook.mfWallHalfH);
      measure.mbSeen = measure.mfThing >= 0 && measure.mfWall >= 0;
      // A shot that fails is kept beside the run, so that it can be looked at.
      const bool bFails = aLook.mbWay
                              ? measure.mfThing < kLitDoor || std::abs(measure.mfThing - measure.mfWall) < kApart
                              : measure.mfThing < kLitThing;
      std::string sPath = "failed_shots/ways_on_" + aLook.msName + ".png";
      std::replace(sPath.begin(), sPath.end(), ' ', '_');
      if ((bFails || !measure.mbSeen) && playrig::SavePNG(sPath, it->second, playrig::kScreenW, playrig::kScreenH))
        MESSAGE("the shot as drawn: " << sPath);
    }
    (aLook.mbWay ? mvWays : mvDark).push_back(measure);
  }

  enum eStep { eStep_Map, eStep_Arrive, eStep_Place, eStep_Aim, eStep_Measure };
  eStep mStep = eStep_Map;
  int mlMap = 0;
  int mlLook = 0;
  bool mbSawChange = false;
  std::vector<cLook> mvLooks;
};

}  // namespace

TEST_CASE(
    "each way on of the shipped maps is a lit door apart from the wall around it; the dark gate and pipe are lit") {
  playrig::cPlayRun run("ways_on_pixel_home");
  cWaysOnPixelDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.mvMapsSeen == std::vector<std::string>{"map01_warehouse", "map02_vault", "map03_cellars",
                                                      "level00_tutorial", "map01_warehouse", "level00_tutorial"});

  // Every link of the four maps: the hall's six and the ways back from the six rooms apart, the
  // store's to the vault, the vault's two, the cellars' one and the tutorial's.
  CHECK(driver.mvWays.size() == 17);
  for (const cMeasure& way : driver.mvWays) {
    INFO(way.msName << ": door " << way.mfThing << ", wall above it " << way.mfWall);
    CHECK(way.mbSeen);
    // Lit: it reads as a door from across the room, not as a dark patch.
    CHECK(way.mfThing >= kLitDoor);
    // Apart from the wall: the doors' wood against plaster or stone.
    CHECK(std::abs(way.mfThing - way.mfWall) >= kApart);
  }
  REQUIRE(driver.mvDark.size() == std::size(kDarkThings));
  for (const cMeasure& thing : driver.mvDark) {
    INFO(thing.msName << ": " << thing.mfThing << ", the wall beside it " << thing.mfWall);
    CHECK(thing.mbSeen);
    CHECK(thing.mfThing >= kLitThing);
  }
}
