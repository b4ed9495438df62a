// The warehouse's link to the vault used by a player who comes from the hall, in the whole game,
// headless: a new game without the tutorial starts in the hall, where the player walks (the forward
// key, through the window system) to the flashlight lying before him, looks at it until the
// crosshair shows it can be taken, clicks it into his inventory and switches it on with its key, as
// every player can before the cellars' dark rooms; then he walks through the arch into the store
// and on towards the link on the store's east wall, until it is well within reach, looks at it,
// where the crosshair shows the way on, and clicks. The change to the vault is the link's: the
// screen shown while the vault loads is the link's picture under the vault's load text, which a
// click takes away.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <cmath>
#include <string>

#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "MapLoadText.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerFlashLight.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "physics/CharacterBody.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

using kes::cVector3f;

// Room outlines in tools/make_maps.py: the hall x 0..8, z 0..8, its arch to the store at x 3..5 on
// z 0; the store x 0..8, z -6..0, the link "ToVault" on its east wall at z -2.6..-1.4.
const cVector3f kArch(4.0f, 0, 0.5f);
const cVector3f kLink(7.85f, 1.1f, -2.0f);
// How near the link (its middle, along the floor) the player walks before he uses it: well within
// its reach of 1.8 from its face.
const float kUseDist = 1.5f;
// How near the flashlight on the hall's floor (along the floor) he walks before he takes it.
const float kTakeDist = 0.9f;
// A step is stuck when it takes longer than this many game seconds.
const double kStuckSeconds = 10.0;

class cStoreLinkDriver : public phaserig::cPhaseDriver {
 public:
  explicit cStoreLinkDriver(cInit* apInit)
      : cPhaseDriver("StoreLinkDriver", apInit, 60.0), mLoadScreen(apInit, "StoreLinkLoadScreen") {
    SetPhaseTimeOut(kStuckSeconds);
  }

  playrig::cLoadScreenGrab mLoadScreen;
  std::string msStartMap, msEndMap;
  float mfLinkDist = 0;
  bool mbFlashlightSeen = false, mbPickUpShown = false, mbFlashlightTaken = false, mbFlashlightOn = false;
  bool mbDoorLinkShown = false;
  bool mbLoadTextShown = false;
  std::string msLoadTextEntry;

 private:
  void EveryStep(bool abPlaying) override {
    if (mStarter.Done() && mpInit->mpMapLoadText->IsActive() && !mbLoadTextShown) {
      mbLoadTextShown = true;
      msLoadTextEntry = mpInit->mpMapLoadText->msLoadTextCat + "/" + mpInit->mpMapLoadText->msLoadTextEntry;
    }
    if (!abPlaying || mbGrabAdded) return;
    mbGrabAdded = true;
    mpInit->mpGame->GetUpdater()->AddUpdate("Default", &mLoadScreen);
  }

  bool RunPhase(int alPhase) override {
    kes::iCharacterBody* pBody = PlayerBody();
    if (pBody == nullptr) return false;
    switch (alPhase) {
      case 0: {
        msStartMap = mpInit->mpMapHandler->GetCurrentMapName();
        iGameEntity* pFlashlight = Entity("HallFlashlight");
        if (pFlashlight == nullptr || pFlashlight->GetBodies().empty()) return Finish();
        mbFlashlightSeen = pFlashlight->IsActive();
        mvFlashlight = pFlashlight->GetBodies()[0]->GetWorldPosition();
        return true;
      }
      case 1:  // to the flashlight on the floor
        if (!WalkTo(mvFlashlight, kTakeDist)) return false;
        Wait(0.5);
        return true;
      case 2:  // looking at it
        playrig::FacePoint(mpInit->mpPlayer, mvFlashlight);
        Wait(0.5);
        return true;
      case 3:
        mbPickUpShown = mpInit->mpPlayer->GetCrossHairState() == eCrossHairState_PickUp;
        Click();
        Wait(0.5);
        return true;
      case 4:  // in the inventory: its key switches it on
        mbFlashlightTaken = SlotOf("HallFlashlight") != nullptr;
        TapKey(SDL_SCANCODE_F, SDLK_f);
        Wait(0.5);
        return true;
      case 5:
        mbFlashlightOn = mpInit->mpPlayer->GetFlashLight()->IsActive();
        return true;
      case 6:  // through the arch into the store
        return WalkTo(kArch, 0.2f);
      case 7:  // on towards the link
        if (!WalkTo(cVector3f(kLink.x, 0, kLink.z), kUseDist)) return false;
        Wait(0.5);
        return true;
      case 8:  // looking at it
        playrig::FacePoint(mpInit->mpPlayer, kLink);
        Wait(0.5);
        return true;
      case 9:
        mfLinkDist = FloorDist(kLink);
        mbDoorLinkShown = mpInit->mpPlayer->GetCrossHairState() == eCrossHairState_DoorLink;
        mlChangesBefore = WorldChanges();
        mLoadScreen.Arm();
        Click();
        return true;
      case 10:
        if (WorldChanges() == mlChangesBefore || mpInit->mpMapHandler->IsChangingMap()) return false;
        msEndMap = mpInit->mpMapHandler->GetCurrentMapName();
        return Finish();
      default:
        return false;
    }
  }

  float FloorDist(const cVector3f& avTo) {
    const cVector3f vFeet = PlayerBody()->GetFeetPosition();
    return std::hypot(avTo.x - vFeet.x, avTo.z - vFeet.z);
  }

  /// Walks towards the point on the floor, facing it, with the forward key held; true once within
  /// afNear of it, the key let go.
  bool WalkTo(const cVector3f& avTo, float afNear) {
    if (FloorDist(avTo) < afNear) {
      if (mbWalking) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
      mbWalking = false;
      return true;
    }
    playrig::FacePoint(mpInit->mpPlayer, cVector3f(avTo.x, PlayerBody()->GetPosition().y, avTo.z));
    if (!mbWalking) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
    mbWalking = true;
    return false;
  }

  bool mbGrabAdded = false;
  bool mbWalking = false;
  cVector3f mvFlashlight;
  int mlChangesBefore = 0;
};

}  // namespace

TEST_CASE(
    "a player without the tutorial takes the flashlight on his way, and the store's link to the vault shows the "
    "link's loading picture under the vault's load text") {
  playrig::cPlayRun run("storelink_home");
  cStoreLinkDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.msStartMap == "map01_warehouse");
  // The flashlight lay on the way, a new player took it and it lights.
  CHECK(driver.mbFlashlightSeen);
  CHECK(driver.mbPickUpShown);
  CHECK(driver.mbFlashlightTaken);
  CHECK(driver.mbFlashlightOn);
  CHECK(driver.msEndMap == "map02_vault");
  INFO("used from " << driver.mfLinkDist << " m");
  CHECK(driver.mbDoorLinkShown);
  CHECK(driver.mbLoadTextShown);
  CHECK(driver.msLoadTextEntry == "LoadTexts/Vault");
  CHECK(driver.mStarter.LoadTextClicks() == 1);

  REQUIRE_FALSE(driver.mLoadScreen.mShot.empty());
  const playrig::tPixels vFullPicture =
      playrig::PictureOnScreen(kestest::SourcePath("data/textures/other_mapchange.jpg"));
  REQUIRE_FALSE(vFullPicture.empty());
  const playrig::cImageDiff diff = playrig::Compare(driver.mLoadScreen.mShot, playrig::Downscale(vFullPicture));
  INFO("loading screen against the link's picture: mean difference " << diff.mfMean << ", pixels off "
                                                                     << diff.mfOffShare * 100 << "%");
  CHECK(diff.mfOffShare <= 0.05);
}
