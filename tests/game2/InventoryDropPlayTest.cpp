// Items dropped from the inventory by a crouching player, in the whole program, headless: the game
// starts at the tutorial's first start position; the player is given the items that can be
// dropped, crouches with the crouch key, walks forward until a wall stops him, and drops them one
// by one as a player does: the inventory opened with its key, the pointer carried onto the item's
// slot at a hand's speed, the button pressed and the item dragged up out of the inventory and let
// go, all through the window system's event queue. First in the open, where he stood, then with
// his face against the wall. Each item lies in the world afterwards; the player's feet never left
// the floor (an item made in the head of one who crouches pressed him down through it, and his
// landing sounds filled every voice), and no error line is written. Fixed random seed, logic steps
// only.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DataSetMaps.h"
#include "GameEntity.h"
#include "HandMouse.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryWidgets.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"

namespace {

using kes::cVector3f;

const int kRandomSeed = 8117;
// The items of the data set that the inventory lets go of (no count, droppable), two dropped in
// the open and two against the wall.
const char* const kItems[] = {"item_crowbar", "item_gasmask", "item_key", "item_machine_key"};
const size_t kDroppedInOpen = 2;
// How far the feet may sink below the floor he crouched on (metres): a body resting on the head
// presses by a few millimetres.
const float kSink = 0.02f;

class cCrouchDropDriver : public phaserig::cPhaseDriver {
 public:
  explicit cCrouchDropDriver(cInit* apInit) : cPhaseDriver("CrouchDropDriver", apInit, 60.0) { SetPhaseTimeOut(12); }

  /// The lowest the feet went below the floor once crouched, and whether he stayed crouched.
  float mfSunk = 0;
  bool mbCrouched = false, mbStoodUp = false;
  /// Whether the walk ended against something, and the items that left the inventory and lie in
  /// the world.
  bool mbAgainstWall = false;
  std::vector<std::string> mvDropped;

 private:
  void AfterPhase() override {
    if (mfFloorY < -1e8f) return;
    kes::iCharacterBody* pBody = PlayerBody();
    mfSunk = std::max(mfSunk, mfFloorY - pBody->GetFeetPosition().y);
    mbStoodUp = mbStoodUp || mpInit->mpPlayer->GetMoveState() != ePlayerMoveState_Crouch;
  }

  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kRandomSeed);
        for (const char* sItem : kItems) Inventory()->AddItemFromFile(sItem, std::string(sItem) + ".ent", -1);
        playrig::PushKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);  // held down to the end
        return true;
      case 1:  // crouched and settled
        if (PhaseTime() < 1) return false;
        mbCrouched = mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Crouch;
        mfFloorY = PlayerBody()->GetFeetPosition().y;
        return true;
      case 2:
        return DropNext(kDroppedInOpen);
      case 3:  // forward until a wall stops him
        if (PhaseTime() < 0.1) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
        if (Stopped()) {
          mbAgainstWall = PhaseTime() < 8;
          playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
          return true;
        }
        return PhaseTime() > 8;
      case 4:
        return DropNext(std::size(kItems));
      case 5:  // what was dropped comes to rest
        if (PhaseTime() < 2) return false;
        for (const char* sItem : kItems)
          if (Inventory()->GetItem(sItem) == nullptr && Entity(sItem) != nullptr) mvDropped.emplace_back(sItem);
        playrig::PushKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
        return Finish();
      default:
        return false;
    }
  }

  /// Feet that moved less than a millimetre a step for half a second, after a second of walking.
  bool Stopped() {
    const cVector3f vFeet = PlayerBody()->GetFeetPosition();
    mlStill = (vFeet - mvLastFeet).Length() < 0.001f ? mlStill + 1 : 0;
    mvLastFeet = vFeet;
    return PhaseTime() > 1 && mlStill > 30;
  }

  /// One step of dropping the items up to alUpTo: true when they have been dropped and have
  /// fallen for a second and a half.
  bool DropNext(size_t alUpTo) {
    if (mlItem >= alUpTo) return true;
    cInventory* pInventory = Inventory();
    switch (mlDropStep) {
      case 0:  // the inventory's key
        if (pInventory->IsActive()) {
          mlDropStep = 1;
        } else if (!mbTabDown) {
          TapKey(SDL_SCANCODE_TAB, SDLK_TAB);
          mbTabDown = true;
        } else {
          mbTabDown = false;
        }
        return false;
      case 1: {  // onto the item's slot, then the button down
        cInventorySlot* pSlot = SlotOf(kItems[mlItem]);
        if (pSlot == nullptr) return NextItem();
        const kes::cRect2f& rect = pSlot->GetRect();
        if (PointerTowards(kes::cVector2f(rect.x + rect.w / 2, rect.y + rect.h / 2), false)) {
          playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
          mlDropStep = 2;
        }
        return false;
      }
      case 2:  // dragged up off the inventory, to the top of the screen, and let go
        if (PointerTowards(kes::cVector2f(pInventory->GetMousePos().x, 8), true)) {
          playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
          mlDropStep = 3;
          mfDropTime = PhaseTime();
        }
        return false;
      case 3:  // closed again with its key; the item falls
        if (pInventory->IsActive()) {
          if (!mbTabDown) TapKey(SDL_SCANCODE_TAB, SDLK_TAB);
          mbTabDown = !mbTabDown;
          return false;
        }
        mbTabDown = false;
        if (PhaseTime() - mfDropTime < 1.5) return false;
        return NextItem();
      default:
        return false;
    }
  }
  bool NextItem() {
    ++mlItem;
    mlDropStep = 0;
    return false;
  }

  /// The pointer moved towards a point of the inventory's screen, at most 10 window pixels a
  /// step; true once it is there.
  bool PointerTowards(const kes::cVector2f& avTo, bool abLeftHeld) {
    const kes::cVector2f vAt = Inventory()->GetMousePos();
    if (std::fabs(avTo.x - vAt.x) < 4 && std::fabs(avTo.y - vAt.y) < 4) return true;
    auto* pLowLevel = static_cast<kes::cLowLevelGraphicsSDL*>(mpInit->mpGame->GetGraphics()->GetLowLevel());
    int lW = 0, lH = 0;
    SDL_GetWindowSize(pLowLevel->GetWindow(), &lW, &lH);
    const kes::cVector2f vSize = pLowLevel->GetVirtualSize();
    const int lDX = std::clamp(static_cast<int>((avTo.x - vAt.x) * lW / vSize.x), -10, 10);
    const int lDY = std::clamp(static_cast<int>((avTo.y - vAt.y) * lH / vSize.y), -10, 10);
    handmouse::Move(lDX != 0 ? lDX : (avTo.x > vAt.x ? 1 : -1), lDY != 0 ? lDY : (avTo.y > vAt.y ? 1 : -1),
                    abLeftHeld);
    return false;
  }

  float mfFloorY = -1e9f;
  size_t mlItem = 0;
  int mlDropStep = 0;
  bool mbTabDown = false;
  double mfDropTime = 0;
  cVector3f mvLastFeet;
  int mlStill = 0;
};

}  // namespace

TEST_CASE("a crouching player who drops items from the inventory, in the open and against a wall, stays on the floor") {
  playrig::cPlayRun run("crouchdrop_home");
  const std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), "level00_tutorial.dae", "link01");
  REQUIRE_FALSE(sSettings.empty());
  run.WriteSettings(sSettings);
  cCrouchDropDriver driver(run.Root());
  // No error line: no sound that could not be played.
  phaserig::PlayChecked(run, driver);
  CHECK(driver.mbCrouched);
  CHECK_FALSE(driver.mbStoodUp);
  CHECK(driver.mbAgainstWall);
  CHECK(driver.mvDropped.size() == std::size(kItems));
  CHECK(driver.mfSunk < kSink);
}
