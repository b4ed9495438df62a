// What a player sees in the shipped maps, in the whole program at 800 by 600, headless: the game
// starts at a start position, the viewer stands at the places below and the game's own renderer
// draws each view. A save point, an invisible area, shows from where the player comes into its
// room as the lantern's bright green glow where it stands; and from the hall, the closed office
// door hides the office: no pixel of the frame, read back through its depth, lies beyond the door.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "DataSetMaps.h"
#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/BoundingVolume.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

using kes::cVector3f;
using phaserig::cView;
using playrig::kScreenH;
using playrig::kScreenW;

const float kPi = 3.14159265f;
const int kRandomSeed = 6060;

/// A view to draw: where the viewer stands, or, without mbHold, the start position's own place.
struct cSight {
  const char* msName;
  bool mbHold;
  cView mView;
};

/// A frame as drawn: its colours, its depth and the camera's projection times view.
struct cFrame {
  playrig::tPixels mvRGB;      // RGB rows, top row first
  std::vector<float> mvDepth;  // rows as the buffer holds them, bottom row first
  kes::cMatrixf mtxProjView, mtxInvProjView;

  /// The world point seen at the pixel (x, y from the top left).
  cVector3f WorldAt(int x, int y) const {
    const float fDepth = mvDepth[static_cast<size_t>(kScreenH - 1 - y) * kScreenW + x];
    const cVector3f vNdc((x + 0.5f) / kScreenW * 2 - 1, 1 - (y + 0.5f) / kScreenH * 2, fDepth * 2 - 1);
    return kes::cMath::MatrixMulDivideW(mtxInvProjView, vNdc);
  }
  /// Where a world point lands on the screen (pixels from the top left); false for a point
  /// behind the camera.
  bool ScreenAt(const cVector3f& p, float& afX, float& afY) const {
    const kes::cMatrixf& m = mtxProjView;
    if (m.m[3][0] * p.x + m.m[3][1] * p.y + m.m[3][2] * p.z + m.m[3][3] <= 0) return false;
    const cVector3f vNdc = kes::cMath::MatrixMulDivideW(m, p);
    afX = (vNdc.x + 1) / 2 * kScreenW;
    afY = (1 - vNdc.y) / 2 * kScreenH;
    return true;
  }
};

/// Draws each sight in turn, a second after the viewer got there, and keeps its frame; also
/// keeps the place of every save area of the map.
class cSightsDriver : public phaserig::cPhaseDriver {
 public:
  cSightsDriver(cInit* apInit, std::vector<cSight> avSights)
      : cPhaseDriver("SightsDriver", apInit, 30.0), mvSights(std::move(avSights)) {
    mbFullShots = true;
    SetPhaseTimeOut(5);
  }

  std::map<std::string, cFrame> mFrames;
  /// Each save area's box (min, max) by name.
  std::map<std::string, std::pair<cVector3f, cVector3f>> mSaveAreas;
  /// The largest office door hinge angle while a frame was drawn (degrees), -1 for no door.
  float mfDoorAngle = -1;

 private:
  bool RunPhase(int alPhase) override {
    if (alPhase == 0) {
      kes::cMath::Randomize(kRandomSeed);
      NoteSaveAreas();
    }
    const size_t lSight = static_cast<size_t>(alPhase) / 2;
    if (lSight >= mvSights.size()) return Finish();
    const cSight& sight = mvSights[lSight];
    if (alPhase % 2 == 0) {  // there, and a frame a second later
      if (sight.mbHold) HoldAt(sight.mView);
      msFrame = sight.msName;
      mfFrameAt = PlayTime() + 1.0;
      ShotAt(msFrame, mfFrameAt);
      return true;
    }
    if (ShotPending()) return false;
    mFrames[msFrame].mvRGB = mShots[msFrame];
    LetGo();
    return true;
  }

  void OnPostSceneDraw() override {
    // The depth of the scene, before the screen effects and the interface are drawn over it.
    if (!ShotPending() || PlayTime() < mfFrameAt) return;
    cFrame& frame = mFrames[msFrame];
    frame.mvDepth.assign(static_cast<size_t>(kScreenW) * kScreenH, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kScreenW, kScreenH, GL_DEPTH_COMPONENT, GL_FLOAT, frame.mvDepth.data());
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    frame.mtxProjView = kes::cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix());
    frame.mtxInvProjView = kes::cMath::MatrixInverse(frame.mtxProjView);
    kes::iPhysicsWorld* pPhysics = World() ? World()->GetPhysicsWorld() : nullptr;
    if (kes::iPhysicsJoint* pHinge = pPhysics ? pPhysics->GetJoint("OfficeDoor_Hinge") : nullptr)
      mfDoorAngle = std::max(mfDoorAngle, std::fabs(kes::cMath::ToDeg(pHinge->GetAngle())));
  }

  void NoteSaveAreas() {
    tGameEntityIterator it = mpInit->mpMapHandler->GetGameEntityIterator();
    while (it.HasNext()) {
      iGameEntity* pEntity = it.Next();
      if (pEntity->GetType() != eGameEntityType_SaveArea || pEntity->GetBodies().empty()) continue;
      kes::cBoundingVolume* pBV = pEntity->GetBodies()[0]->GetBoundingVolume();
      mSaveAreas[pEntity->GetName()] = {pBV->GetMin(), pBV->GetMax()};
    }
  }

  std::vector<cSight> mvSights;
  std::string msFrame;
  double mfFrameAt = 0;
};

/// Plays the map from the start position at 800 by 600 and draws the sights.
void DrawSights(cSightsDriver& aDriver, playrig::cPlayRun& aRun, const std::string& asMap, const std::string& asStart) {
  std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), asMap, asStart);
  const std::string sSmall = "Width=\"400\" Height=\"300\"";
  const size_t lAt = sSettings.find(sSmall);
  REQUIRE(lAt != std::string::npos);
  sSettings.replace(lAt, sSmall.size(),
                    "Width=\"" + std::to_string(kScreenW) + "\" Height=\"" + std::to_string(kScreenH) + "\"");
  aRun.WriteSettings(sSettings);
  phaserig::PlayChecked(aRun, aDriver);
}

/// A save point's glow: a bright pixel, green well above red and blue (the lantern's light and
/// panes; the rooms' own lights are white, warm or cool).
bool Glows(const unsigned char* p) { return p[1] >= 120 && p[1] - p[0] >= 40 && p[1] - p[2] >= 30; }

/// Checks that the save area shows in the frame: its screen region, the area's box grown by the
/// reach of what marks it, holds many glowing pixels, and most of the frame's glow is there.
void CheckSavePointShows(const cFrame& aFrame, const std::pair<cVector3f, cVector3f>& aBox) {
  const float kGrow = 0.6f;
  const cVector3f vMin = aBox.first - cVector3f(kGrow, kGrow, kGrow),
                  vMax = aBox.second + cVector3f(kGrow, kGrow, kGrow);
  float fLeft = 1e9f, fTop = 1e9f, fRight = -1e9f, fBottom = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const cVector3f vCorner(i & 1 ? vMax.x : vMin.x, i & 2 ? vMax.y : vMin.y, i & 4 ? vMax.z : vMin.z);
    float x = 0, y = 0;
    REQUIRE_MESSAGE(aFrame.ScreenAt(vCorner, x, y), "the save point is behind the viewer");
    fLeft = std::min(fLeft, x), fRight = std::max(fRight, x), fTop = std::min(fTop, y), fBottom = std::max(fBottom, y);
  }
  INFO("the save point's region on the screen: x " << fLeft << ".." << fRight << ", y " << fTop << ".." << fBottom);
  REQUIRE(fRight > 0);
  REQUIRE(fLeft < kScreenW);
  int lInside = 0, lOutside = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      if (!Glows(&aFrame.mvRGB[(static_cast<size_t>(y) * kScreenW + x) * 3])) continue;
      const bool bInside = x >= fLeft && x <= fRight && y >= fTop && y <= fBottom;
      ++(bInside ? lInside : lOutside);
    }
  INFO("glowing pixels there " << lInside << ", elsewhere " << lOutside);
  CHECK(lInside >= 200);
  CHECK(lInside >= 4 * lOutside);
}

}  // namespace

TEST_CASE("a save point shows from where the player comes into its room") {
  // Every save area of the shipped maps, with the place a player first sees its room from: the
  // office from its doorway, the cellars' entry from the foot of the stairs down from the vault.
  struct cCase {
    const char* msMap;
    const char* msStart;
    const char* msArea;
    cSight mSight;
  };
  const cCase vCases[] = {
      {"map01_warehouse.dae",
       "PlayerStart",
       "SavePoint",
       {"office doorway", true, {cVector3f(8.4f, 0, 4.0f), -kPi / 2, 0}}},
      {"map03_cellars.dae", "FromVault", "CellarsSave", {"cellars entry", false, {}}},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msMap);
    playrig::cPlayRun run("sights_save_home");
    cSightsDriver driver(run.Root(), {c.mSight});
    DrawSights(driver, run, c.msMap, c.msStart);
    // Every save area of the map is one of the table's.
    for (const auto& area : driver.mSaveAreas) {
      CAPTURE(area.first);
      CHECK(std::count_if(std::begin(vCases), std::end(vCases), [&](const cCase& other) {
              return other.msMap == std::string(c.msMap) && other.msArea == area.first;
            }) == 1);
    }
    REQUIRE(driver.mSaveAreas.count(c.msArea));
    REQUIRE(driver.mFrames.count(c.mSight.msName));
    CheckSavePointShows(driver.mFrames[c.mSight.msName], driver.mSaveAreas[c.msArea]);
  }
}

TEST_CASE("the closed office door shows nothing of the office beside it, seen from the hall") {
  // The door hangs in the hall's east wall (x 8) in an opening from z 3.4 to 4.6, 2.2 high, its
  // hinge at z 3.45 (tools/make_maps.py). Views from the hall: straight at it, from either side
  // looking at the far edge, and from the middle of the hall.
  const float fAtHinge = std::atan2(-1.4f, 1.45f), fAtLatch = std::atan2(-1.4f, -1.55f);
  const std::vector<cSight> vSights = {
      {"door, 1 m before it", true, {cVector3f(7.0f, 0, 4.0f), -kPi / 2, 0}},
      {"door, from the latch side", true, {cVector3f(6.6f, 0, 4.9f), fAtHinge, 0}},
      {"door, from the hinge side", true, {cVector3f(6.6f, 0, 3.0f), fAtLatch, 0}},
      {"door, from the hall", true, {cVector3f(5.0f, 0, 4.0f), -kPi / 2, -0.1f}},
  };
  playrig::cPlayRun run("sights_door_home");
  cSightsDriver driver(run.Root(), vSights);
  DrawSights(driver, run, "map01_warehouse.dae", "PlayerStart");
  // Shut while drawn.
  CHECK(driver.mfDoorAngle >= 0);
  CHECK(driver.mfDoorAngle < 1);
  for (const cSight& sight : vSights) {
    CAPTURE(sight.msName);
    REQUIRE(driver.mFrames.count(sight.msName));
    const cFrame& frame = driver.mFrames[sight.msName];
    // The hall ends at x 8, the door's office face at 8.03: a point seen beyond is in the office.
    int lBehind = 0, lAtHinge = 0, lDoor = 0;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) {
        const cVector3f vAt = frame.WorldAt(x, y);
        if (vAt.x > 7.9f && vAt.x < 8.05f && vAt.z > 3.45f && vAt.z < 4.55f && vAt.y < 2.1f) ++lDoor;
        if (vAt.x <= 8.1f) continue;
        ++lBehind;
        lAtHinge += vAt.z < 3.6f;
      }
    INFO("pixels beyond the door " << lBehind << ", of them on the hinge side " << lAtHinge);
    // The frame shows the door (what it reads back is the hall's geometry).
    CHECK(lDoor > 2000);
    CHECK(lBehind == 0);
  }
}
