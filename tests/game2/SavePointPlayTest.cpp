// Every save point of the game as a new player finds it, in the whole game, headless: a new game
// starts, and in each save point's room the player stands in the room's middle and looks round in
// eight steps. Only the save point's lantern glows green, so the green of the frames is found where
// the save point stands and nowhere else in the room; the player turns the view onto it with the
// mouse (motion events through the window system), walks towards it with the forward key, sees the
// crosshair answer the save point (examine from afar) until it shows the use sign within reach,
// clicks, and the game is saved: the save folder that the Load page lists holds one save more.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EffectHandler.h"
#include "Effect_SaveEffect.h"
#include "GameEntity.h"
#include "GameMessageHandler.h"
#include "HandMouse.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "SaveHandler.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/BoundingVolume.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "system/String.h"

namespace {

using kes::cVector3f;
using playrig::kScreenH;
using playrig::kScreenW;

const float kPi = 3.14159265f;
// The headings of the look round from the room's middle.
const int kHeadings = 8;
// How far around the save area (m) what marks it may glow: the lantern the area lies about, its
// halo and the light it throws on the wall and the floor.
const float kMarkReach = 0.9f;
// The view is on the glow when the camera's yaw and pitch are this near the glow's direction
// (radians), and the hand moves the mouse by at most this many pixels a step.
const float kAimed = 0.004f;
const int kMaxPxPerStep = 8;
// How near a save point (the picked distance) its use sign may show: the save area's reach.
const float kSaveReach = 2.1f;

/// A save point of a shipped map: its area, and where its room's middle is (tools/make_maps.py,
/// tools/make_cellars.py) with a start position of the map to arrive at first.
struct cSavePoint {
  const char* msMap;
  const char* msStart;
  const char* msArea;
  cVector3f mvMiddle;
};
const cSavePoint kSavePoints[] = {
    // The office, x 8..14, z 1..7.
    {"map01_warehouse", "PlayerStart", "SavePoint", cVector3f(11.0f, 0, 4.0f)},
    // The cellars' entry, x 500..510, z 0..10.
    {"map03_cellars", "FromVault", "CellarsSave", cVector3f(505.0f, 0, 5.0f)},
};

/// A save point's green: bright, green well above red and blue (no lamp of the game is green;
/// a glow stick is, but none is lit here).
bool Green(const unsigned char* p) { return p[1] >= 120 && p[1] >= p[0] + 40 && p[1] >= p[2] + 30; }

/// How one save point went.
struct cOutcome {
  int mlGreenThere = 0, mlGreenElsewhere = 0;  // green pixels of the look round, about the save point and not
  bool mbFound = false;                        // the green's middle lay about the save point
  bool mbExamineSeen = false;                  // the crosshair answered the save point from afar
  bool mbUseShown = false;                     // and showed the use sign on it
  float mfUseDist = -1;                        // the picked distance then
  std::string msSave;                          // the save it wrote
};

class cSavePointDriver : public phaserig::cPhaseDriver {
 public:
  explicit cSavePointDriver(cInit* apInit) : cPhaseDriver("SavePointDriver", apInit, 600.0) {
    mbFullShots = true;
    SetPhaseTimeOut(40.0);
  }

  std::vector<cOutcome> mvOutcomes;

 private:
  bool RunPhase(int) override {
    if (mlPoint >= static_cast<int>(std::size(kSavePoints))) return Finish();
    const cSavePoint& point = kSavePoints[mlPoint];
    switch (mStep) {
      case eStep_Map:
        mvOutcomes.emplace_back();
        mStep = eStep_Arrive;
        if (mpInit->mpMapHandler->GetCurrentMapName() == point.msMap) return true;
        mbSawChange = false;
        mpInit->RunScriptCommand("ChangeMap(\"" + std::string(point.msMap) + ".dae\", \"" + point.msStart +
                                 "\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
        mbChanging = true;
        return true;
      case eStep_Arrive:
        if (mbChanging) {
          if (mpInit->mpMapHandler->IsChangingMap()) mbSawChange = true;
          if (!mbSawChange || mpInit->mpMapHandler->IsChangingMap()) return false;
        }
        mbChanging = false;
        mpArea = Entity(point.msArea);
        if (mpArea == nullptr || mpArea->GetBodies().empty()) return Finish();
        msSaveBefore = LatestSave();
        mlHeading = 0;
        mvLooks.clear();
        mStep = eStep_Look;
        return true;
      case eStep_Look:  // the next heading of the look round, a frame once the view has settled
        if (mlHeading >= kHeadings) {
          mStep = eStep_Find;
          return true;
        }
        HoldAt(point.mvMiddle, 2 * kPi * static_cast<float>(mlHeading) / kHeadings, 0);
        Shot(Name(mlHeading), 0.5);
        mStep = eStep_Keep;
        return true;
      case eStep_Keep:  // the camera still stands as it was drawn
        mvLooks.push_back(Look(mShots[Name(mlHeading)]));
        mShots.clear();
        ++mlHeading;
        mStep = eStep_Look;
        return true;
      case eStep_Find:
        if (!Find()) return Finish();
        LetGo();
        mStep = eStep_Aim;
        return true;
      case eStep_Aim:  // the hand turns the view onto the glow
        if (!Aim()) return false;
        Wait(0.3);
        mStep = eStep_Walk;
        return true;
      case eStep_Walk: {  // on until the crosshair shows the use sign
        const eCrossHairState state = mpInit->mpPlayer->GetCrossHairState();
        const bool bOnArea = Picked() == mpArea;
        if (bOnArea && state == eCrossHairState_Examine) mvOutcomes.back().mbExamineSeen = true;
        if (!(bOnArea && state == eCrossHairState_Active)) {
          if (!mbWalking) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
          mbWalking = true;
          return false;
        }
        playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
        mbWalking = false;
        Wait(0.5);
        mStep = eStep_Use;
        return true;
      }
      case eStep_Use: {
        cOutcome& outcome = mvOutcomes.back();
        outcome.mbUseShown = Picked() == mpArea && mpInit->mpPlayer->GetCrossHairState() == eCrossHairState_Active;
        outcome.mfUseDist = mpInit->mpPlayer->GetPickedDist();
        Click();
        mStep = eStep_Saved;
        return true;
      }
      case eStep_Saved: {  // the save effect runs, saves, and its message goes with a click
        if (!mpInit->mpGameMessageHandler->GetMessages().empty() && PhaseTime() > mfNextClick) {
          Click();
          mfNextClick = PhaseTime() + 1.0;
        }
        if (mpInit->mpEffectHandler->GetSaveEffect()->IsActive()) return false;
        const std::string sSave = LatestSave();
        if (sSave != msSaveBefore) mvOutcomes.back().msSave = sSave;
        mfNextClick = 0;
        ++mlPoint;
        mStep = eStep_Map;
        return true;
      }
    }
    return false;
  }

  static std::string Name(int alHeading) { return "heading " + std::to_string(alHeading); }

  std::string LatestSave() { return kes::cString::To8Char(mpInit->mpSaveHandler->GetLatest(L"save/spot", L"*.sav")); }

  /// What the look round kept of one heading: the green pixels in and outside the save point's
  /// place on the screen, their middle there, and the camera's.
  struct cLook {
    int mlThere = 0, mlElsewhere = 0;
    float mfX = 0, mfY = 0;
    kes::cMatrixf mtxInvProjView;
    cVector3f mvEye;
  };

  cLook Look(const playrig::tPixels& avShot) {
    cLook look;
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const kes::cMatrixf mtxProjView = kes::cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix());
    look.mtxInvProjView = kes::cMath::MatrixInverse(mtxProjView);
    look.mvEye = pCamera->GetPosition();
    if (avShot.size() != static_cast<size_t>(kScreenW) * kScreenH * 3) return look;

    // The save point's place: its area's box grown by what marks it, as the screen shows it.
    kes::cBoundingVolume* pBV = mpArea->GetBodies()[0]->GetBoundingVolume();
    const cVector3f vMin = pBV->GetMin() - cVector3f(kMarkReach, kMarkReach, kMarkReach),
                    vMax = pBV->GetMax() + cVector3f(kMarkReach, kMarkReach, kMarkReach);
    float fLeft = 1e9f, fTop = 1e9f, fRight = -1e9f, fBottom = -1e9f;
    bool bInFront = true;
    for (int i = 0; i < 8; ++i) {
      const cVector3f p(i & 1 ? vMax.x : vMin.x, i & 2 ? vMax.y : vMin.y, i & 4 ? vMax.z : vMin.z);
      const kes::cMatrixf& m = mtxProjView;
      if (m.m[3][0] * p.x + m.m[3][1] * p.y + m.m[3][2] * p.z + m.m[3][3] <= 0) bInFront = false;
      const cVector3f vNdc = kes::cMath::MatrixMulDivideW(m, p);
      const float x = (vNdc.x + 1) / 2 * kScreenW, y = (1 - vNdc.y) / 2 * kScreenH;
      fLeft = std::min(fLeft, x), fRight = std::max(fRight, x), fTop = std::min(fTop, y),
      fBottom = std::max(fBottom, y);
    }
    double fSumX = 0, fSumY = 0;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) {
        if (!Green(&avShot[(static_cast<size_t>(y) * kScreenW + x) * 3])) continue;
        if (bInFront && x >= fLeft && x <= fRight && y >= fTop && y <= fBottom) {
          ++look.mlThere;
          fSumX += x;
          fSumY += y;
        } else {
          ++look.mlElsewhere;
        }
      }
    if (look.mlThere > 0) {
      look.mfX = static_cast<float>(fSumX / look.mlThere);
      look.mfY = static_cast<float>(fSumY / look.mlThere);
    }
    return look;
  }

  /// The heading where the most green is seen, and whether that green is the save point's; the
  /// view's aim then lies on the middle of its green.
  bool Find() {
    cOutcome& outcome = mvOutcomes.back();
    const cLook* pBest = nullptr;
    for (const cLook& look : mvLooks) {
      outcome.mlGreenThere += look.mlThere;
      outcome.mlGreenElsewhere += look.mlElsewhere;
      if (pBest == nullptr || look.mlThere > pBest->mlThere) pBest = &look;
    }
    if (pBest == nullptr || pBest->mlThere == 0) return false;
    outcome.mbFound = true;
    const cVector3f vNdc(pBest->mfX / kScreenW * 2 - 1, 1 - pBest->mfY / kScreenH * 2, 0.5f);
    const cVector3f vDir = kes::cMath::MatrixMulDivideW(pBest->mtxInvProjView, vNdc) - pBest->mvEye;
    mfAimYaw = std::atan2(-vDir.x, -vDir.z);
    mfAimPitch = std::atan2(vDir.y, std::sqrt(vDir.x * vDir.x + vDir.z * vDir.z));
    return true;
  }

  /// One step of the hand towards the aim; true once the view is on it.
  bool Aim() {
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    float fYaw = mfAimYaw - pCamera->GetYaw();
    while (fYaw > kPi) fYaw -= 2 * kPi;
    while (fYaw < -kPi) fYaw += 2 * kPi;
    const float fPitch = mfAimPitch - pCamera->GetPitch();
    if (std::fabs(fYaw) < kAimed && std::fabs(fPitch) < kAimed) return true;
    // About 800 pixels turn the view a radian; half of that a step never overshoots.
    auto px = [](float afRad) {
      return std::clamp(static_cast<int>(std::lround(-afRad * 400)), -kMaxPxPerStep, kMaxPxPerStep);
    };
    int lX = px(fYaw), lY = px(fPitch);
    if (lX == 0 && std::fabs(fYaw) >= kAimed) lX = fYaw > 0 ? -1 : 1;
    if (lY == 0 && std::fabs(fPitch) >= kAimed) lY = fPitch > 0 ? -1 : 1;
    handmouse::Move(lX, lY, false);
    return false;
  }

  /// The game entity the player's look picks, or null.
  iGameEntity* Picked() {
    kes::iPhysicsBody* pBody = mpInit->mpPlayer->GetPickedBody();
    return pBody ? static_cast<iGameEntity*>(pBody->GetUserData()) : nullptr;
  }

  enum eStep {
    eStep_Map,
    eStep_Arrive,
    eStep_Look,
    eStep_Keep,
    eStep_Find,
    eStep_Aim,
    eStep_Walk,
    eStep_Use,
    eStep_Saved
  };
  eStep mStep = eStep_Map;
  int mlPoint = 0;
  int mlHeading = 0;
  std::vector<cLook> mvLooks;
  iGameEntity* mpArea = nullptr;
  float mfAimYaw = 0, mfAimPitch = 0;
  std::string msSaveBefore;
  double mfNextClick = 0;
  bool mbWalking = false;
  bool mbChanging = false;
  bool mbSawChange = false;
};

}  // namespace

TEST_CASE("a new player finds each save point by its green glow from its room's middle, walks up and saves there") {
  playrig::cPlayRun run("savepoint_home");
  cSavePointDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mvOutcomes.size() == std::size(kSavePoints));
  for (size_t i = 0; i < std::size(kSavePoints); ++i) {
    const cSavePoint& point = kSavePoints[i];
    const cOutcome& outcome = driver.mvOutcomes[i];
    INFO(std::string(point.msMap) << " " << std::string(point.msArea) << ": green about it " << outcome.mlGreenThere
                                  << ", elsewhere " << outcome.mlGreenElsewhere << "; use sign at " << outcome.mfUseDist
                                  << " m");
    // Its glow stands out: much green where it is, next to none anywhere else in the room.
    CHECK(outcome.mbFound);
    CHECK(outcome.mlGreenThere >= 300);
    CHECK(outcome.mlGreenThere >= 10 * outcome.mlGreenElsewhere);
    // Walked up to, it answers the crosshair from afar, and shows the use sign within its reach.
    CHECK(outcome.mbExamineSeen);
    CHECK(outcome.mbUseShown);
    CHECK(outcome.mfUseDist <= kSaveReach);
    CHECK_FALSE(outcome.msSave.empty());
  }
  // The Load page's list of saved games: one save from each save point.
  std::vector<std::string> vListed;
  for (const std::string& sName : kestest::FolderEntries(run.UserFolder() + "save/spot"))
    if (sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".sav") == 0) vListed.push_back(sName);
  CHECK(vListed.size() == std::size(kSavePoints));
}
