// The cellars as a careful player meets them, headless, from a new game sent down to the cellars'
// entry: a search of the store that takes more than five minutes of game time, walked with the
// forward key and looked around with the mouse, while the kennels' enemies stay behind their
// bolted door; then the key, the machine room's door tried before it is used (the door says it is
// locked and rattles, and says so no more once unlocked) and the machine room, where the exit door
// holds shut, and says so, against a crate carried over and thrown at it, a drag of the mouse and a
// walk into it; then, with clicks, the code read off the pump terminal (left with a click on its
// "Leave") and typed on the keypad, and a walk out through the exit, up to the ending and the
// credits' statistics. Two more runs draw the kennels' bolt and swing their door open with a drag
// of the mouse (a bolt drawn by the first hand on it: the door never says it is locked), or jump
// right at the shut door: the enemies come out and attack. The last looks at each enemy in the lit
// kennels: each stands apart from what lies behind it.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Credits.h"
#include "CreditsRig.h"
#include "Ending.h"
#include "GameEnemy.h"
#include "GameGui.h"
#include "GameGuiHandler.h"
#include "GameItemType.h"
#include "GameSwingDoor.h"
#include "HandMouse.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "NumericalPanel.h"
#include "PhaseRig.h"
#include "ScenarioRig.h"
#include "gui/GuiSet.h"
#include "gui/Widget.h"
#include "math/Math.h"
#include "physics/PhysicsJoint.h"
#include "resources/Resources.h"
#include "scene/MeshEntity.h"

namespace {

using kes::cVector3f;
const float kPi = 3.14159265f;
const int kRandomSeed = 9191;
// The kennels' enemies (tools/make_cellars.py); the kennels lie north of z 10.
const char* const kDenEnemies[] = {"CellarsDog", "CellarsSpider", "CellarsInfected", "CellarsWorm"};
constexpr float kKennelsFromZ = 10.0f;
/// The cellars' rooms (x from, x to, z from, z to) and the highest ceiling: every place in the map
/// lies above the floor (y 0), below that and within one of them.
const float kRooms[][4] = {
    {500, 510, 0, 10}, {510, 524, 0, 10}, {510, 524, 10, 22}, {524, 536, 0, 10}, {536, 546, 4, 10}};
constexpr float kCeiling = 4.0f;
/// How far feet may dip below the floor for a step (a body pressed against the seam of two
/// rooms' floors and walls can be pushed down so far once); one that falls out goes on down.
constexpr float kBelowFloor = 0.5f;
// The search lasts this long, in game seconds, from the first step in the store.
constexpr double kSearchSeconds = 310;
const std::deque<int> kDoorCode = {5, 2, 8, 1};
// The middles of the exit door's leaf, of the terminal's screen and of the keypad.
const cVector3f kExitDoor(536.0f, 1.1f, 7.0f), kTerminalScreen(530.0f, 1.21f, 8.43f), kKeypad(535.93f, 1.19f, 5.8f);
// The middle of the machine room's door; the language file's entries of its and the exit door's
// locked messages.
const cVector3f kMachineDoor(524.0f, 1.1f, 3.0f);
const char* const kMachineDoorLocked = "MachineDoorLocked";
const char* const kCodeDoorLocked = "CodeDoorLocked";

/// The screen GUI's pointer, an arrow with its tip at its image's top left corner (12 x 16, white
/// inside a black outline), drawn with its tip at (alX, alY): every near white pixel (the label's
/// glyphs stay below 245) lies in the arrow's box, and there are enough of them to be the arrow.
void CheckPointerTip(const playrig::tPixels& avShot, int alX, int alY) {
  INFO("pointer at " << alX << ", " << alY);
  int lInside = 0, lOutside = 0;
  for (int y = alY - 10; y < alY + 26; ++y) {
    for (int x = alX - 10; x < alX + 22; ++x) {
      if (x < 0 || y < 0 || x >= playrig::kScreenW || y >= playrig::kScreenH) continue;
      const unsigned char* pPixel = &avShot[(static_cast<size_t>(y) * playrig::kScreenW + x) * 3];
      if (pPixel[0] < 245 || pPixel[1] < 245 || pPixel[2] < 245) continue;
      const bool bInBox = x >= alX && x < alX + 12 && y >= alY && y < alY + 16;
      ++(bInBox ? lInside : lOutside);
    }
  }
  CHECK(lInside >= 20);
  CHECK(lOutside == 0);
}

/// A point of a walk: where the feet go, and whether the player stops there to look around.
struct cWaypoint {
  float mfX, mfZ;
  bool mbLookAround;
};
// Once round the store (x 510..524, z 0..10), along the key row (x 521, z 4.5..6.3) and back,
// never nearer the kennels' door (x 516.4..517.6 in the south wall, z 10) than a player keeps
// who does not mean to open it.
const cWaypoint kStoreRound[] = {{512.5f, 5.0f, true},   {514.0f, 8.0f, false}, {519.5f, 8.0f, true},
                                 {522.8f, 8.5f, false},  {522.8f, 1.5f, true},  {520.2f, 1.5f, false},
                                 {520.2f, 7.0f, true},   {515.0f, 2.0f, false}, {512.5f, 3.5f, false}};

/// What the cellars' runs share: the change of map from the start map to the cellars' entry, the
/// kennels' enemies watched in every step, and the player's walk with the forward key.
class cCellarsDriver : public phaserig::cPhaseDriver {
 public:
  cCellarsDriver(const char* asName, cInit* apInit, double afTimeOut) : cPhaseDriver(asName, apInit, afTimeOut) {}

  /// The kennels' enemies found in the cellars, and those seen out of the kennels at any step.
  int mlEnemiesFound = 0;
  std::set<std::string> msetOut;
  /// The enemies that were ever in their attack state, the player's lowest health, and the
  /// game time the first enemy left the kennels (-1: none did).
  std::set<std::string> msetAttacked;
  float mfLowestHealth = 1000;
  double mfFirstOutAt = -1;
  bool mbPennedAtArrival = false;
  /// Empty unless an enemy left the map at some step: then the first one, where and when.
  std::string msOutOfMap;

 protected:
  /// The first phases of every run: off to the cellars; true once the player stands in the entry.
  bool ToCellars() {
    if (!ArriveIn("map03_cellars.dae", "FromVault", kRandomSeed)) return false;
    mbInCellars = true;
    mbPennedAtArrival = true;
    for (const char* sName : kDenEnemies) {
      iGameEnemy* pEnemy = Enemy(sName);
      mlEnemiesFound += pEnemy != nullptr;
      mbPennedAtArrival = mbPennedAtArrival && pEnemy && pEnemy->GetPenDoor() == "CellarsDenDoor";
    }
    return true;
  }

  iGameEnemy* Enemy(const char* asName) { return dynamic_cast<iGameEnemy*>(Entity(asName)); }
  cPlayer* Player() { return mpInit->mpPlayer; }

  /// One step of a walk to the point with the forward key held, the view turned to it; true once
  /// the feet are there and the key is let go.
  bool WalkTo(float afX, float afZ) {
    const cVector3f vFeet = PlayerBody()->GetFeetPosition();
    const bool bThere = std::hypot(afX - vFeet.x, afZ - vFeet.z) < 0.2f;
    if (bThere != !mbWalking) {
      mbWalking = !bThere;
      playrig::PushKey(SDL_SCANCODE_W, SDLK_w, mbWalking);
    }
    if (!bThere) playrig::FacePoint(Player(), cVector3f(afX, PlayerBody()->GetPosition().y, afZ));
    return bThere;
  }
  /// One step of a walk through the points (x, z) in turn; true once the feet are at the last.
  bool WalkThrough(std::initializer_list<std::pair<float, float>> alstPoints) {
    const std::pair<float, float>& point = *(alstPoints.begin() + std::min(mlRoutePoint, alstPoints.size() - 1));
    if (!WalkTo(point.first, point.second)) return false;
    if (++mlRoutePoint < alstPoints.size()) return false;
    mlRoutePoint = 0;
    return true;
  }
  /// The forward key let go, wherever the feet are.
  void StopWalking() {
    if (mbWalking) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
    mbWalking = false;
  }
  /// The mouse swept left and back at a hand's speed for 4 s from afSince; true when done.
  bool LookAround(double afSince) {
    const double fIn = PhaseTime() - afSince;
    if (fIn >= 4) return true;
    (fIn < 2 ? mLookLeft : mLookRight).Step(mpInit->mpGame->GetStepSize(), false);
    return false;
  }
  /// One step of the pointer carried at a hand's speed (600 pixels a second) to the middle of the
  /// open screen's widget (the screen's units are the 800 x 600 window's pixels); true once it
  /// rests there, the place in *apX, *apY.
  bool PointAt(const char* asWidget, int* apX, int* apY) {
    cGameGui* pGui = mpInit->mpGameGuiHandler->GetScreenGui();
    kes::iWidget* pWidget = pGui ? pGui->GetSet()->GetWidgetFromName(asWidget) : nullptr;
    if (pWidget == nullptr) return true;
    const cVector3f vPos = pWidget->GetGlobalPosition();
    *apX = static_cast<int>(vPos.x + pWidget->GetSize().x / 2);
    *apY = static_cast<int>(vPos.y + pWidget->GetSize().y / 2);
    const handmouse::cPointer& pointer = handmouse::Pointer();
    const int lDX = std::clamp(*apX - pointer.mlX, -10, 10), lDY = std::clamp(*apY - pointer.mlY, -10, 10);
    handmouse::Move(lDX, lDY, false);
    return lDX == 0 && lDY == 0;
  }
  /// How far the door stands open, in degrees; -1 without the door or its hinge.
  float DoorAngle(const char* asDoor) {
    auto* pDoor = dynamic_cast<cGameSwingDoor*>(Entity(asDoor));
    if (pDoor == nullptr || pDoor->GetJoints().empty() || pDoor->GetJoints()[0] == nullptr) return -1;
    return kes::cMath::ToDeg(std::fabs(pDoor->GetJoints()[0]->GetAngle()));
  }
  float DenDoorAngle() { return DoorAngle("CellarsDenDoor"); }
  /// The language file's entry of the category "Cellars".
  kes::tWString Text(const char* asEntry) { return mpInit->mpGame->GetResources()->Translate("Cellars", asEntry); }
  /// The subtitle line of that entry holds the screen or waits to.
  bool Says(const char* asEntry) { return SubTitleShows(Text(asEntry)); }
  /// A locked door's rattle plays.
  bool LockRattles() { return SoundPlays("door_locked"); }

 private:
  void EveryStep(bool abPlaying) override {
    if (!abPlaying || !mbInCellars || mpInit->mpMapHandler->IsChangingMap()) return;
    mfLowestHealth = std::min(mfLowestHealth, Player()->GetHealth());
    for (const char* sName : kDenEnemies) {
      iGameEnemy* pEnemy = Enemy(sName);
      if (pEnemy == nullptr || pEnemy->GetCharacterBody() == nullptr) continue;
      if (pEnemy->GetCurrentStateId() == eEnemyStateId_Attack) msetAttacked.insert(sName);
      const cVector3f vFeet = pEnemy->GetCharacterBody()->GetFeetPosition();
      const bool bInRoom = std::any_of(std::begin(kRooms), std::end(kRooms), [&](const float* r) {
        return vFeet.x >= r[0] && vFeet.x <= r[1] && vFeet.z >= r[2] && vFeet.z <= r[3];
      });
      if (msOutOfMap.empty() && !(bInRoom && vFeet.y > -kBelowFloor && vFeet.y < kCeiling))
        msOutOfMap = std::string(sName) + " at " + scenariorig::Fmt(vFeet) + ", " + std::to_string(PlayTime()) + " s";
      if (pEnemy->GetCharacterBody()->GetFeetPosition().z >= kKennelsFromZ) continue;
      if (msetOut.empty()) mfFirstOutAt = PlayTime();
      msetOut.insert(sName);
    }
  }

  bool mbInCellars = false;
  bool mbWalking = false;
  size_t mlRoutePoint = 0;
  handmouse::cSteadyDrag mLookLeft{-150, 0}, mLookRight{150, 0};
};

/// The search of the store, then the way out.
class cSearchDriver : public cCellarsDriver {
 public:
  explicit cSearchDriver(cInit* apInit) : cCellarsDriver("CellarsSearchDriver", apInit, kSearchSeconds + 180) {
    mbFullShots = true;
  }

  double mfSearched = 0;
  int mlRounds = 0;
  bool mbPennedAfterSearch = false, mbPennedAfterWall = false;
  float mfDenDoorAngle = -1;
  /// How far west the walk along the kennels' wall came.
  float mfAlongWallTo = 1000;
  bool mbKeyTaken = false, mbGuiOpened = false, mbLeaveShown = false, mbGuiLeft = false, mbPanelOpened = false, mbEnded = false, mbCredits = false;
  /// The exit door before its code: the crate held up to the throw and how near it came to the
  /// leaf, the door taken with the mouse, how far it ever stood open, and whether the game ended.
  bool mbCrateHeld = false, mbCrateThrown = false, mbCrateTakenAgain = false, mbExitTaken = false;
  bool mbEndedBeforeCode = false;
  /// The machine room's door tried before its key: it said it is locked and rattled; and whether it
  /// still said so once the key had unlocked it. The exit door said so when taken before its code.
  bool mbMachineSaidLocked = false, mbMachineRattled = false, mbMachineSaysAfterKey = true;
  bool mbExitSaidLocked = false, mbExitRattled = false;
  /// What the machine room's door says when locked, and the name of its key as the inventory shows it.
  kes::tWString msMachineSays, msMachineKey;
  float mfCrateNearest = 1000, mfExitOpenedTo = -1, mfExitAfterCode = -1;
  /// The code as the terminal's screen shows it, and the digits read from it.
  std::string msScreenCode;
  std::deque<int> mlstCodeRead;
  int mlCreditsStage = -1;
  /// The statistics page's lines, and the run's play time when they were read.
  std::vector<std::string> mvStatistics;
  double mfPlayedAtStatistics = 0;
  /// Where the pointer rested on "Leave" for its click.
  int mlLeaveX = -1, mlLeaveY = -1;

 private:
  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        return ToCellars();
      case 1:  // through the arch into the store
        if (!WalkTo(511.5f, 5.0f)) return false;
        mfSearchStart = PlayTime();
        return true;
      case 2:  // round after round of the store, until the search has taken long enough
        return Search();
      case 3: {
        mfSearched = PlayTime() - mfSearchStart;
        mfDenDoorAngle = DenDoorAngle();
        mbPennedAfterSearch = true;
        for (const char* sName : kDenEnemies)
          mbPennedAfterSearch = mbPennedAfterSearch && Enemy(sName) && Enemy(sName)->IsPenned();
        HoldAt(cVector3f(520.3f, 0, 5.7f), -kPi / 2, -0.6f);
        mbKeyTaken = Interact("CellarsKey") && Inventory()->GetItem("CellarsKey") != nullptr;
        return true;
      }
      case 4:  // west along the kennels' wall, a metre short of their door
        LetGo();
        return WalkTo(522.5f, 9.4f);
      case 5:
        if (!WalkTo(518.3f, 9.4f) && PhaseTime() < 4) return false;
        StopWalking();
        mfAlongWallTo = PlayerBody()->GetFeetPosition().x;
        mbPennedAfterWall = true;
        for (const char* sName : kDenEnemies)
          mbPennedAfterWall = mbPennedAfterWall && Enemy(sName) && Enemy(sName)->IsPenned();
        return true;
      case 6:  // to the machine room's door, and the button pressed on it without the key
        return WalkThrough({{522.8f, 8.5f}, {523.0f, 3.0f}});
      case 7:
        playrig::FacePoint(Player(), kMachineDoor);
        if (PhaseTime() < 0.3) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 8:  // the door said it is locked and rattled; the button let go
        if (PhaseTime() < 0.1) return false;
        mbMachineSaidLocked = Says(kMachineDoorLocked);
        msMachineSays = Text(kMachineDoorLocked);
        msMachineKey = mpInit->mpGame->GetResources()->Translate("Items", "machine_key_Name");
        mbMachineRattled = LockRattles();
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return true;
      case 9: {  // the key used on the machine room's door
        HoldAt(cVector3f(522.5f, 0, 3.0f), -kPi / 2, -0.1f);
        cInventoryItem* pKey = Inventory()->GetItem("CellarsKey");
        iGameEntity* pDoor = Entity("CellarsLockedDoor");
        if (pKey && pDoor) Inventory()->GetItemType(pKey->GetItemType())->OnUse(pKey, pDoor);
        Wait(2.0);
        return true;
      }
      case 10:  // unlocked, well within the three seconds its message was given for
        mbMachineSaysAfterKey = Says(kMachineDoorLocked);
        return true;
      case 11:  // into the machine room, up to the exit door
        LetGo();
        mbWatchExit = true;
        if (!WalkThrough({{526.0f, 3.0f}, {534.9f, 7.0f}})) return false;
        mpLeaf = Body("CellarsCodeDoor");
        return mpLeaf != nullptr;
      case 12:  // the door taken with the mouse, pulled and pushed
        playrig::FacePoint(Player(), LeafMiddle());
        if (PhaseTime() < 0.3) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 13:
        if (PhaseTime() < 0.1) return false;
        mbExitTaken = mbExitTaken || Player()->GetState() == ePlayerState_Move;
        mbExitSaidLocked = mbExitSaidLocked || Says(kCodeDoorLocked);
        mbExitRattled = mbExitRattled || LockRattles();
        if (PhaseTime() < 0.9) {
          mPull.Step(mpInit->mpGame->GetStepSize(), true);
          return false;
        }
        if (PhaseTime() < 1.7) {
          mShove.Step(mpInit->mpGame->GetStepSize(), true);
          return false;
        }
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return true;
      case 14:  // walked into, for a while
        if (PhaseTime() < 3.0) {
          WalkTo(537.5f, 7.0f);
          return false;
        }
        StopWalking();
        return true;
      case 15:  // back to the crate in the store's corner, taken with the button held
        return WalkThrough({{526.0f, 3.0f}, {522.5f, 3.0f}, {513.3f, 1.0f}});
      case 16:
        if (Body("CellarsCrate") == nullptr) return false;
        playrig::FacePoint(Player(), Body("CellarsCrate")->GetWorldPosition());
        if (PhaseTime() < 0.3) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 17:  // carried into the machine room, before the exit door
        return WalkThrough({{521.5f, 3.0f}, {526.0f, 3.0f}, {534.3f, 7.0f}});
      case 18:  // pressed against it, and thrown at it from there: a crate flies no farther than a stride
        mbCrateThrowing = true;
        if (PhaseTime() < 1.0) {
          WalkTo(535.0f, 7.0f);
          return false;
        }
        StopWalking();
        playrig::FacePoint(Player(), kExitDoor);
        if (PhaseTime() < 1.5) return false;
        mbCrateHeld = Player()->GetState() == ePlayerState_Grab;
        playrig::PushMouseButton(SDL_BUTTON_RIGHT, true);
        return true;
      case 19:
        if (PhaseTime() < 0.1) return false;
        playrig::PushMouseButton(SDL_BUTTON_RIGHT, false);
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(2.0);
        return true;
      case 20:  // taken up again where it fell and put down out of the way
        mbCrateThrown = Player()->GetState() == ePlayerState_Normal;
        mbEndedBeforeCode = mpInit->mpEnding->IsActive();
        if (Body("CellarsCrate") == nullptr) return false;
        playrig::FacePoint(Player(), Body("CellarsCrate")->GetWorldPosition());
        if (PhaseTime() < 0.3) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 21:
        if (PhaseTime() < 0.3) return false;
        mbCrateTakenAgain = Player()->GetState() == ePlayerState_Grab;
        return WalkTo(531.5f, 4.0f);
      case 22:
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(1.0);
        return true;
      case 23:  // to the pump terminal, and a click on its screen
        return WalkTo(530.0f, 7.5f);
      case 24:
        playrig::FacePoint(Player(), kTerminalScreen);
        if (PhaseTime() < 0.3) return false;
        Click();
        Wait(1.0);
        return true;
      case 25:  // the code read off the screen, then the pointer to "Leave", a look at it there
        if (!mbGuiOpened) {
          mbGuiOpened = mpInit->mpGameGuiHandler->HasOpenScreenGui();
          ReadCode();
        }
        if (!PointAt("leave", &mlLeaveX, &mlLeaveY)) return false;
        Shot("leave", 0.2);
        return true;
      case 26:  // and a click on it
        mbLeaveShown = mpInit->mpGameGuiHandler->HasOpenScreenGui();
        Click();
        Wait(0.5);
        return true;
      case 27:  // the screen gone, the game on
        mbGuiLeft = !mpInit->mpGameGuiHandler->HasOpenScreenGui();
        return true;
      case 28:  // to the keypad beside the exit door, a click on it, and the code typed
        return WalkTo(534.9f, 5.8f);
      case 29:
        playrig::FacePoint(Player(), kKeypad);
        if (PhaseTime() < 0.3) return false;
        Click();
        Wait(0.5);
        return true;
      case 30:
        mbPanelOpened = mpInit->mpNumericalPanel->IsActive();
        mbWatchExit = false;
        TypeOnKeypad(mlstCodeRead);
        return true;
      case 31:
        if (!TypeKeys()) return false;
        Wait(2.0);
        return true;
      case 32:  // out through the open door, walking
        mfExitAfterCode = DoorAngle("CellarsCodeDoor");
        return WalkTo(535.2f, 7.0f);
      case 33:
        return WalkTo(538.5f, 7.0f);
      case 34:
        if (!mpInit->mpEnding->IsActive()) {
          WalkTo(543.0f, 7.0f);
          return false;
        }
        StopWalking();
        mbEnded = true;
        return true;
      case 35:  // each press shows the rest of a mail or ends it, up to the credits
        if (!mpInit->mpCredits->IsActive()) {
          TapKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
          Wait(0.3);
          return false;
        }
        mbCredits = !mpInit->mpEnding->IsActive();
        Wait(6.0);
        return true;
      case 36:  // on from the rolling text to the player's statistics
        TapKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        Wait(1.0);
        return true;
      case 37:
        mlCreditsStage = mpInit->mpCredits->GetStage();
        mvStatistics = creditsrig::StatisticsLines(mpInit);
        mfPlayedAtStatistics = PlayTime();
        return Finish();
      default:
        return false;
    }
  }

  /// Before the code is typed: the exit door's widest angle, and how near the crate's middle came
  /// to the leaf's plane before it (half the crate's 0.7 and half the leaf's 0.06 when touching).
  void AfterPhase() override {
    if (!mbWatchExit) return;
    mfExitOpenedTo = std::max(mfExitOpenedTo, DoorAngle("CellarsCodeDoor"));
    if (mpLeaf == nullptr) mpLeaf = playrig::MovingBody(mpInit, "CellarsCodeDoor");
    if (mbCrateThrowing && mpLeaf && Body("CellarsCrate")) {
      const cVector3f vApart = Body("CellarsCrate")->GetWorldPosition() - LeafMiddle();
      if (std::fabs(vApart.z) < 0.55f) mfCrateNearest = std::min(mfCrateNearest, std::fabs(vApart.x));
    }
  }

  /// The terminal's code label, and its digits in order.
  void ReadCode() {
    cGameGui* pGui = mpInit->mpGameGuiHandler->GetScreenGui();
    kes::iWidget* pLabel = pGui ? pGui->GetSet()->GetWidgetFromName("code") : nullptr;
    if (pLabel == nullptr) return;
    msScreenCode = kes::cString::To8Char(pLabel->GetText());
    for (const char c : msScreenCode)
      if (c >= '0' && c <= '9') mlstCodeRead.push_back(c - '0');
  }

  kes::iPhysicsBody* Body(const char* asName) { return playrig::MovingBody(mpInit, asName); }
  cVector3f LeafMiddle() { return kes::cMath::MatrixMul(mpLeaf->GetWorldMatrix(), mpLeaf->GetMassCentre()); }

  /// One step of the search; true once it has lasted long enough and a round is done.
  bool Search() {
    const cWaypoint& point = kStoreRound[mlPoint];
    if (mfLookSince < 0) {
      if (!WalkTo(point.mfX, point.mfZ)) return false;
      mfLookSince = point.mbLookAround ? PhaseTime() : -2;
    }
    if (mfLookSince >= 0 && !LookAround(mfLookSince)) return false;
    mfLookSince = -1;
    mlPoint = (mlPoint + 1) % static_cast<int>(std::size(kStoreRound));
    if (mlPoint != 0) return false;
    ++mlRounds;
    return PlayTime() - mfSearchStart >= kSearchSeconds;
  }

  double mfSearchStart = 0;
  int mlPoint = 0;
  double mfLookSince = -1;
  bool mbWatchExit = false, mbCrateThrowing = false;
  kes::iPhysicsBody* mpLeaf = nullptr;
  handmouse::cSteadyDrag mPull{0, 300}, mShove{0, -300};
};

/// The kennels' bolt drawn and their door swung open with the mouse, or (abByNoise) a jump right
/// at the shut door; then the player backs off into the store while the enemies come.
class cChaseDriver : public cCellarsDriver {
 public:
  cChaseDriver(cInit* apInit, bool abByNoise)
      : cCellarsDriver("CellarsChaseDriver", apInit, 120), mbByNoise(abByNoise) {}

  bool mbBoltDrawn = false, mbDoorOnHinge = false;
  /// The door said it is bolted, or rattled in its lock, when the hand took it (the hand draws
  /// its bolt first, though the door has both a line and a rattle for its bolt).
  bool mbDenSaidBolted = false, mbDenRattled = false;
  /// Each enemy's state and place at the end.
  std::string msWhere;
  float mfOpenedTo = -1;
  double mfOpenedAt = -1;

 private:
  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        return ToCellars();
      case 1:
        return WalkTo(511.5f, 5.0f);
      case 2:  // before the door, out of reach of its noise
        return WalkTo(517.0f, 8.5f);
      case 3:
        if (mbByNoise) {  // up to the door's face, and a jump there
          if (!WalkTo(517.0f, 9.5f)) return false;
          mfOpenedAt = PlayTime();
          TapKey(SDL_SCANCODE_SPACE, SDLK_SPACE);
          return true;
        }
        if ((mpLeaf = playrig::MovingBody(mpInit, "CellarsDenDoor")) == nullptr) return false;
        playrig::FacePoint(Player(), kes::cMath::MatrixMul(mpLeaf->GetWorldMatrix(), mpLeaf->GetMassCentre()));
        return PhaseTime() > 0.3;
      case 4:  // the button pressed on the door: the bolt is drawn and the door taken
        if (mbByNoise) return true;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 5:  // and pulled open at a hand's speed
        if (mbByNoise) return PhaseTime() > 0.5;
        if (PhaseTime() < 0.1) return false;
        if (auto* pDoor = dynamic_cast<cGameSwingDoor*>(Entity("CellarsDenDoor"))) mbBoltDrawn = !pDoor->GetLocked();
        mbDenSaidBolted = mbDenSaidBolted || Says("DenDoorBolted");
        mbDenRattled = mbDenRattled || LockRattles();
        if (PhaseTime() < 0.9) {
          mPull.Step(mpInit->mpGame->GetStepSize(), true);
          return false;
        }
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        mfOpenedTo = DenDoorAngle();
        mfOpenedAt = PlayTime();
        return true;
      case 6:  // away from the door, and waiting for them until all are out and the player is dead
        // (after the noise, into the store's far corner, where the pack pins him against two walls)
        return mbByNoise ? WalkTo(523.6f, 0.4f) : WalkTo(512.5f, 3.0f);
      case 7:
        if ((msetOut.size() < std::size(kDenEnemies) || !Player()->IsDead()) && PhaseTime() < 40) return false;
        if (auto* pDoor = dynamic_cast<cGameSwingDoor*>(Entity("CellarsDenDoor")))
          mbDoorOnHinge = !pDoor->IsBroken() && !pDoor->GetJoints().empty();
        for (const char* sName : kDenEnemies) {
          iGameEnemy* pEnemy = Enemy(sName);
          if (pEnemy == nullptr || pEnemy->GetCharacterBody() == nullptr) continue;
          msWhere += std::string(sName) + " " + gvStateName[pEnemy->GetCurrentStateId()] + " at " +
                     scenariorig::Fmt(pEnemy->GetCharacterBody()->GetFeetPosition()) + "; ";
        }
        return Finish();
      default:
        return false;
    }
  }

  bool mbByNoise;
  kes::iPhysicsBody* mpLeaf = nullptr;
  handmouse::cSteadyDrag mPull{0, 300};
};

/// Each of the kennels' enemies looked at from a few metres, drawn with and without it; the
/// depth of each shot tells which pixels the enemy covers.
class cLookDriver : public cCellarsDriver {
 public:
  explicit cLookDriver(cInit* apInit) : cCellarsDriver("CellarsLookDriver", apInit, 60) { mbFullShots = true; }

  std::map<std::string, std::vector<float>> mDepths;

  void OnPostGUIDraw() override {
    const std::string sTaking = mlEnemy < static_cast<int>(std::size(kDenEnemies)) ? ShotName() : "";
    cPhaseDriver::OnPostGUIDraw();
    if (!sTaking.empty() && mShots.count(sTaking) && !mDepths.count(sTaking)) mDepths[sTaking] = playrig::ReadDepth();
  }

 private:
  std::string ShotName() const { return std::string(kDenEnemies[mlEnemy]) + (mbHidden ? " hidden" : ""); }

  bool RunPhase(int alPhase) override {
    if (alPhase == 0) return ToCellars();
    if (mlEnemy >= static_cast<int>(std::size(kDenEnemies))) return Finish();
    iGameEnemy* pEnemy = Enemy(kDenEnemies[mlEnemy]);
    if (pEnemy == nullptr || pEnemy->GetMeshEntity() == nullptr) return Finish();
    kes::cMeshEntity* pMesh = pEnemy->GetMeshEntity();
    if (alPhase % 2 == 1) {
      // From 3 m towards the middle of the kennels, at the eyes' height, looking at its middle.
      const cVector3f vAt = pMesh->GetBoundingVolume()->GetWorldCenter();
      cVector3f vAway = cVector3f(517.0f, vAt.y, 16.5f) - vAt;
      vAway.y = 0;
      vAway.Normalise();
      const cVector3f vFeet = cVector3f(vAt.x, 0, vAt.z) + vAway * 3.0f;
      const kes::cVector2f vAngles = scenariorig::ViewAngles(vFeet + cVector3f(0, 1.6f, 0), vAt);
      HoldAt(vFeet, vAngles.x, vAngles.y);
      mbHidden = false;
      Shot(ShotName(), 0.5);
      return true;
    }
    pMesh->SetVisible(false);
    mbHidden = true;
    if (!ShotPending() && mShots.count(ShotName())) {
      pMesh->SetVisible(true);
      ++mlEnemy;
      return true;
    }
    if (!ShotPending()) Shot(ShotName(), 0.05);
    return false;
  }

  int mlEnemy = 0;
  bool mbHidden = false;
};

}  // namespace

TEST_CASE("a player who searches the cellars' store for five minutes is left alone, then takes the key and leaves") {
  // A frame each second of game time: the search takes no shot, and its minutes are the longest run
  // of the suite; the outcome is the same for any step plan.
  playrig::cPlayRun run("cellars_search_home", {60});
  cSearchDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);
  CHECK(driver.mlEnemiesFound == 4);
  CHECK(driver.mbPennedAtArrival);

  // Minutes in the store, round after round: no enemy came out, none attacked, the door held.
  INFO("searched " << driver.mfSearched << " s in " << driver.mlRounds << " rounds");
  CHECK(driver.mfSearched >= 300);
  CHECK(driver.mlRounds >= 5);
  CHECK(driver.msetOut.empty());
  CHECK(driver.msetAttacked.empty());
  CHECK(driver.mfLowestHealth == doctest::Approx(100));
  CHECK(driver.mbPennedAfterSearch);
  CHECK(driver.mfDenDoorAngle >= 0);
  CHECK(driver.mfDenDoorAngle < 2);
  CHECK(sLog.find("are let out") == std::string::npos);

  // Nothing unseen stood in the way along the kennels' wall, and the walk there let nothing out.
  CHECK(driver.mfAlongWallTo < 518.5f);
  CHECK(driver.mbPennedAfterWall);

  // The machine room's door, tried without its key, said so and rattled in its lock; the key
  // opened it, and it said so no more.
  CHECK(driver.mbMachineSaidLocked);
  CHECK(driver.mbMachineRattled);
  INFO("the door says '" << kes::cString::To8Char(driver.msMachineSays) << "', its key is '"
                         << kes::cString::To8Char(driver.msMachineKey) << "'");
  CHECK_FALSE(driver.msMachineKey.empty());
  CHECK(driver.msMachineSays.find(driver.msMachineKey) != kes::tWString::npos);
  CHECK(driver.mbKeyTaken);
  CHECK(sLog.find("Unlocked 'CellarsLockedDoor'") != std::string::npos);
  CHECK_FALSE(driver.mbMachineSaysAfterKey);

  // The exit held shut before its code: the crate carried over and thrown came up to it, the
  // mouse took the door and pulled and pushed, and the player walked into it.
  INFO("the exit door opened to " << driver.mfExitOpenedTo << " degrees before its code; the crate came within "
                                  << driver.mfCrateNearest << " m of its leaf");
  CHECK(driver.mbCrateHeld);
  CHECK(driver.mbCrateThrown);
  CHECK(driver.mfCrateNearest < 0.5f);
  CHECK(driver.mbCrateTakenAgain);
  CHECK(driver.mbExitTaken);
  CHECK(driver.mbExitSaidLocked);
  CHECK(driver.mbExitRattled);
  CHECK(driver.mfExitOpenedTo >= 0);
  CHECK(driver.mfExitOpenedTo < 2);
  CHECK_FALSE(driver.mbEndedBeforeCode);

  // The code read off the terminal's screen and typed on the keypad opened it, and the walk
  // through it ended the game: the last mails, then the credits, on to the statistics.
  CHECK(driver.mbGuiOpened);
  // The pump screen's "Leave", clicked with the pointer resting on its middle, reached the screen's
  // script, which closed the screen; the pointer's tip was drawn where the click landed.
  CHECK(driver.mbLeaveShown);
  CHECK(sLog.find("Pump control: leave ButtonPressed") != std::string::npos);
  CHECK(driver.mbGuiLeft);
  REQUIRE(driver.mShots.count("leave"));
  CheckPointerTip(driver.mShots["leave"], driver.mlLeaveX, driver.mlLeaveY);
  INFO("the screen shows '" << driver.msScreenCode << "'");
  CHECK(driver.mlstCodeRead == kDoorCode);
  CHECK(driver.mbPanelOpened);
  CHECK(sLog.find("Keypad 'CellarsKeypad': right code") != std::string::npos);
  CHECK(driver.mfExitAfterCode > 45);
  CHECK(driver.mbEnded);
  CHECK(driver.mbCredits);
  CHECK(driver.mlCreditsStage == 1);
  // The page counts the player's own time: the whole search and the way out, no more than the run.
  REQUIRE(driver.mvStatistics.size() == 4);
  CAPTURE(driver.mvStatistics[0]);
  const int lShownSeconds = creditsrig::PlaySeconds(driver.mvStatistics[0]);
  CHECK(lShownSeconds >= kSearchSeconds);
  CHECK(lShownSeconds <= driver.mfPlayedAtStatistics + 1);
}

TEST_CASE("a player who opens the kennels' door, or makes a noise at it, is chased: the enemies come out and attack") {
  for (const bool bByNoise : {false, true}) {
    CAPTURE(bByNoise);
    playrig::cPlayRun run("cellars_chase_home");
    cChaseDriver driver(run.Root(), bByNoise);
    const std::string sLog = phaserig::PlayChecked(run, driver);
    REQUIRE(driver.mlEnemiesFound == 4);
    // The player drew the bolt and swung the door, or the noise set them at the door until the
    // bolt gave.
    if (!bByNoise) {
      CHECK(driver.mbBoltDrawn);
      CHECK_FALSE(driver.mbDenSaidBolted);
      CHECK_FALSE(driver.mbDenRattled);
      CHECK(driver.mfOpenedTo > 10);
    }
    CHECK(sLog.find("The enemies penned behind 'CellarsDenDoor' are let out") != std::string::npos);
    // None came before; then all of them did, and they fought.
    INFO("first out " << driver.mfFirstOutAt << " s, door opened or noise made " << driver.mfOpenedAt << " s");
    CHECK(driver.mfFirstOutAt >= driver.mfOpenedAt);
    std::string sOut, sAttacked;
    for (const std::string& sName : driver.msetOut) sOut += sName + " ";
    for (const std::string& sName : driver.msetAttacked) sAttacked += sName + " ";
    INFO("out: " << sOut << "; attacked: " << sAttacked << "; at the end: " << driver.msWhere);
    CHECK(driver.msetOut.size() == std::size(kDenEnemies));
    CHECK(driver.msetAttacked.size() >= 2);
    CHECK(driver.mfLowestHealth < 100);
    CHECK(driver.mbDoorOnHinge);
    CHECK(driver.msOutOfMap == "");
  }
}

TEST_CASE("each of the kennels' enemies stands apart from what lies behind it") {
  playrig::cPlayRun run("cellars_look_home");
  cLookDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mlEnemiesFound == 4);
  for (const char* sName : kDenEnemies) {
    CAPTURE(sName);
    const std::string sHidden = std::string(sName) + " hidden";
    REQUIRE(driver.mDepths.count(sName));
    REQUIRE(driver.mDepths.count(sHidden));
    const std::vector<float>& vWith = driver.mDepths[sName];
    const std::vector<float>& vWithout = driver.mDepths[sHidden];
    const playrig::tPixels& vShown = driver.mShots[sName];
    const playrig::tPixels& vBehind = driver.mShots[sHidden];
    // The enemy's pixels, and the mean colour there with it and without it.
    long lPixels = 0;
    double vMeanShown[3] = {0, 0, 0}, vMeanBehind[3] = {0, 0, 0};
    for (size_t i = 0; i < vWith.size(); ++i) {
      if (!(vWith[i] < vWithout[i])) continue;
      ++lPixels;
      for (int c = 0; c < 3; ++c) {
        vMeanShown[c] += vShown[i * 3 + c];
        vMeanBehind[c] += vBehind[i * 3 + c];
      }
    }
    REQUIRE(lPixels > 0);
    double fDistance = 0, fBrightest = 0;
    for (int c = 0; c < 3; ++c) {
      vMeanShown[c] /= static_cast<double>(lPixels);
      vMeanBehind[c] /= static_cast<double>(lPixels);
      fDistance += (vMeanShown[c] - vMeanBehind[c]) * (vMeanShown[c] - vMeanBehind[c]);
      fBrightest = std::max(fBrightest, vMeanShown[c]);
    }
    fDistance = std::sqrt(fDistance);
    const double vLumaOf[3] = {0.299, 0.587, 0.114};
    double fLuma = 0, fLumaBehind = 0;
    for (int c = 0; c < 3; ++c) {
      fLuma += vLumaOf[c] * vMeanShown[c];
      fLumaBehind += vLumaOf[c] * vMeanBehind[c];
    }
    INFO("pixels " << lPixels << ", mean colour " << vMeanShown[0] << " " << vMeanShown[1] << " " << vMeanShown[2]
                   << ", behind it " << vMeanBehind[0] << " " << vMeanBehind[1] << " " << vMeanBehind[2]
                   << "; luma " << fLuma << " against " << fLumaBehind);
    CHECK(lPixels > 3000);
    CHECK(fBrightest > 60);
    CHECK(fDistance > 40);
    // Never a dark shape against the lit kennels: as bright as what it hides, or brighter.
    CHECK(fLuma >= fLumaBehind);
  }
}
