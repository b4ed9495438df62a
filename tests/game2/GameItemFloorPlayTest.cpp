// The row of items on the floor of the warehouse's items room, in the whole program, headless:
// the game starts at "ItemsStart", facing the row: every item of it lies within the view. The
// player turns to the cellar note in the row and walks up to it and on for 0.3 s with the forward
// key (and the run key) held down through the window system. The note is still there afterwards:
// not picked up, lying on the floor in the room, where the row left it. Fixed random seed, logic
// steps only.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "DataSetMaps.h"
#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

namespace {

using kes::cVector3f;

const int kRandomSeed = 4321;
// The note's place in the row (tools/make_maps.py), lying on the floor, and the store room.
const cVector3f kNoteInRow(121.5f, 0.0025f, 5.5f);
const float kRoomMinX = 114, kRoomMaxX = 126, kRoomMinZ = 0, kRoomMaxZ = 14;
// Where the player's feet count as at the note: its half length and the body's radius.
const float kReach = 0.1f + 0.25f;
// The row's items (tools/make_maps.py), in their order along it.
const char* const kRow[] = {"ItemsKey",   "ItemsBattery", "ItemsPainkillers", "ItemsGlowstick",
                            "ItemsFlare", "ItemsRock",    "ItemsNoteCellar",  "ItemsFlashlight"};

class cItemsRowDriver : public phaserig::cPhaseDriver {
 public:
  cItemsRowDriver(cInit* apInit, bool abRun) : cPhaseDriver("ItemsRowDriver", apInit, 20.0), mbRun(abRun) {
    SetPhaseTimeOut(5);
  }

  bool mbReached = false, mbNoteThere = false;
  /// The row's items that lay outside the view as the game started.
  std::string msRowOutOfView = "(not looked at)";
  cVector3f mvNote;
  /// The fastest the note went along the floor, and the player.
  float mfNoteSpeed = 0, mfPlayerSpeed = 0;

 private:
  kes::iPhysicsBody* Note() {
    iGameEntity* pNote = Entity("ItemsNoteCellar");
    return pNote && !pNote->GetBodies().empty() ? pNote->GetBodies()[0] : nullptr;
  }
  static float FlatSpeed(const cVector3f& avVel) { return std::sqrt(avVel.x * avVel.x + avVel.z * avVel.z); }

  void AfterPhase() override {
    if (kes::iPhysicsBody* pNote = Note()) mfNoteSpeed = std::max(mfNoteSpeed, FlatSpeed(pNote->GetLinearVelocity()));
    if (kes::iCharacterBody* pBody = PlayerBody())
      mfPlayerSpeed = std::max(mfPlayerSpeed, FlatSpeed(pBody->GetVelocity(mpInit->mpGame->GetStepSize())));
  }

  bool RunPhase(int alPhase) override {
    kes::iPhysicsBody* pNote = Note();
    if (pNote == nullptr) return Finish();
    switch (alPhase) {
      case 0:  // the row as seen from the start, then a turn to the note in it
        kes::cMath::Randomize(kRandomSeed);
        msRowOutOfView = RowOutOfView();
        playrig::FacePoint(mpInit->mpPlayer, cVector3f(kNoteInRow.x, PlayerBody()->GetPosition().y, kNoteInRow.z));
        return true;
      case 1:
        if (PhaseTime() < 0.3) return false;
        if (mbRun) playrig::PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
        playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
        return true;
      case 2: {  // up to the note
        cVector3f vToNote = kNoteInRow - PlayerBody()->GetFeetPosition();
        vToNote.y = 0;
        return (mbReached = vToNote.Length() <= kReach);
      }
      case 3:  // and on for 0.3 s
        if (PhaseTime() < 0.3) return false;
        playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
        if (mbRun) playrig::PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
        return true;
      case 4:  // everything comes to rest
        if (PhaseTime() < 2) return false;
        mbNoteThere = Entity("ItemsNoteCellar") != nullptr;
        mvNote = pNote->GetWorldPosition();
        return Finish();
      default:
        return false;
    }
  }

  /// The row's items that do not lie within the view (with a margin), by name.
  std::string RowOutOfView() {
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const kes::cMatrixf mtxProjView = kes::cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix());
    std::string sOut;
    for (const char* sItem : kRow) {
      iGameEntity* pItem = Entity(sItem);
      if (pItem == nullptr || pItem->GetBodies().empty()) {
        sOut += std::string(sItem) + " (missing) ";
        continue;
      }
      const cVector3f vAt = pItem->GetBodies()[0]->GetWorldPosition();
      // Before the camera, and within the screen's middle 90% on both axes.
      const cVector3f vView = kes::cMath::MatrixMul(pCamera->GetViewMatrix(), vAt);
      const cVector3f vScreen = kes::cMath::MatrixMulDivideW(mtxProjView, vAt);
      if (vView.z >= 0 || std::fabs(vScreen.x) > 0.9f || std::fabs(vScreen.y) > 0.9f) sOut += std::string(sItem) + " ";
    }
    return sOut;
  }

  bool mbRun;
};

}  // namespace

TEST_CASE(
    "a player started at ItemsStart faces its row of items, and the cellar note stays in the row when he walks or runs "
    "up to it") {
  for (bool bRun : {false, true}) {
    CAPTURE(bRun);
    playrig::cPlayRun run("itemsrow_home");
    const std::string sSettings =
        datasetmaps::StartMapSettings(kestest::SourcePath("data"), "map01_warehouse.dae", "ItemsStart");
    REQUIRE_FALSE(sSettings.empty());
    run.WriteSettings(sSettings);
    cItemsRowDriver driver(run.Root(), bRun);
    phaserig::PlayChecked(run, driver);
    CHECK(driver.msRowOutOfView == "");
    CHECK(driver.mbReached);
    CHECK(driver.mbNoteThere);
    INFO("the note at " << driver.mvNote.x << ", " << driver.mvNote.y << ", " << driver.mvNote.z);
    // On the floor, in the room.
    CHECK(driver.mvNote.y == doctest::Approx(kNoteInRow.y).epsilon(0.2));
    CHECK(driver.mvNote.x > kRoomMinX);
    CHECK(driver.mvNote.x < kRoomMaxX);
    CHECK(driver.mvNote.z > kRoomMinZ);
    CHECK(driver.mvNote.z < kRoomMaxZ);
    // Still in its row: the player's body pushed it no faster than he went, and not away.
    CHECK(driver.mfPlayerSpeed > 2);
    CHECK(driver.mfNoteSpeed <= driver.mfPlayerSpeed);
    cVector3f vMoved = driver.mvNote - kNoteInRow;
    vMoved.y = 0;
    CHECK(vMoved.Length() < 0.3f);
  }
}
