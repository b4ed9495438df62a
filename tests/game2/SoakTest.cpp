// Every map of the data set (data/maps/*.dae, listed when the test runs) played in the whole
// game, headless, from a clean user folder whose settings start that map at its first start
// position, for a minute of game time: first the use of every item, then random input from a
// fixed seed: the default bindings' keys (walking, running, crouching, jumping, leaning, the
// flashlight, the inventory, the notebook, now and then Escape into the main menu and back), the
// pointer moved and clicked, all through the window system's event queue. The minute is shared
// out among the map's start positions: each in turn, the next one reached through the map-change
// script command. No error line, and resident memory at the end within 10% of what it was after
// a warm-up, both read in that map (a player who went through a link into another map is taken
// back to it first).
//
// The item use, at the map's first start position (about 25 seconds of the minute): the player
// is given every item of the data set that the inventory takes (the item entity files of
// data/entities) and, standing still, uses each as a player does: the inventory opened with its
// key, the pointer moved onto the item and the item double-clicked, then the item's use (a throw,
// a swing, a click, a light's key) and putting it away (the holster key). Last a flare is lit and
// left to burn out in the hand, lit with a few seconds left. In every step of play the player's
// feet and every enemy's stay within the box of the map's solid bodies, and a throw made while he stands still
// leaves him where he stood (unless an enemy is at his side).
//
// The input is drawn once per logic step, so a seed and a step number name a moment of a run.
// KES_SOAK_SECONDS and KES_SOAK_SEED change the game time and the seed (tools/soak.sh sets them);
// KES_SOAK_MAP plays only the maps whose file names start with it (tools/soak.sh's third argument).
// KES_SOAK_TRACE names a file that gets a line per step of play: the map, the step and a hash of
// the camera and of every physics body's place, turn and speed, bit for bit. With the same seed,
// two runs must write the same file however the heap lays out their objects
// (tools/heap_order.sh); KES_SOAK_TRACE_BODIES=1 adds each body's values under its step.
#include <SDL2/SDL.h>
#include <dirent.h>
#include <doctest/doctest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DataSetMaps.h"
#include "DeathMenu.h"
#include "GameEnemy.h"
#include "GameEntity.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "InventoryWidgets.h"
#include "ItemFile.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerFlare.h"
#include "PlayerFlashLight.h"
#include "PlayerGlowStick.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/LowLevelSystem.h"

namespace {

const double kDefaultSeconds = 60.0;
const unsigned kDefaultSeed = 20240611;
/// Memory is first read this long into play, once the map's first frames have filled the caches
/// (and not before the items have been used).
const double kWarmUpSeconds = 5.0;
/// Glow time the flare left to burn out in the hand is lit with.
const float kBurnOutSeconds = 2.0f;
/// How far the feet may stray from the box of the map's solid bodies, and how far a throw
/// may move a player who stands still (metres), and for how many steps after it.
const float kHeightSlack = 0.25f;
const float kThrowDrift = 0.01f;
const int kThrowWatchSteps = 60;
/// An enemy this near the player (metres) may be what moves him.
const float kEnemyReach = 3.0f;
/// Steps one step of the item use may take before it counts as stuck.
const int kItemStepLimit = 600;

/// Error lines the shipped data gives under random play, each with its reason. None today.
const std::vector<playrig::cExpectedError> kExpectedErrors = {};

double EnvNumber(const char* asName, double afDefault) {
  const char* sValue = getenv(asName);
  if (sValue == nullptr || *sValue == 0) return afDefault;
  char* pEnd = nullptr;
  const double fValue = strtod(sValue, &pEnd);
  return pEnd != sValue && fValue > 0 ? fValue : afDefault;
}

/// An item entity file of the data set and the kind its "ItemType" gives.
struct cDataSetItem {
  std::string msFile;
  eGameItemType mKind;
};

/// The entity files of the folder whose "MAIN" element is of the type "Item", in name order.
std::vector<cDataSetItem> DataSetItems(const std::string& asFolder) {
  std::vector<std::string> vFiles;
  if (DIR* pDir = opendir(asFolder.c_str())) {
    while (dirent* pEntry = readdir(pDir)) {
      const std::string sName = pEntry->d_name;
      if (sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".ent") == 0) vFiles.push_back(sName);
    }
    closedir(pDir);
  }
  std::sort(vFiles.begin(), vFiles.end());
  std::vector<cDataSetItem> vItems;
  for (const std::string& sFile : vFiles) {
    TiXmlDocument doc;
    doc.Parse(kestest::ReadFile(asFolder + "/" + sFile).c_str());
    if (doc.Error()) continue;
    TiXmlElement* pRoot = doc.RootElement();
    TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("MAIN") : nullptr;
    if (pMain == nullptr || pMain->Attribute("Type") == nullptr || std::string(pMain->Attribute("Type")) != "Item")
      continue;
    TiXmlElement* pGame = pRoot->FirstChildElement("GAME");
    vItems.push_back({sFile, ItemTypeFromText(pGame ? pGame->Attribute("ItemType") : nullptr)});
  }
  return vItems;
}

/// The state of play a step leaves, written as a line of KES_SOAK_TRACE (see the top).
class cStepTrace {
 public:
  cStepTrace() {
    const char* sPath = getenv("KES_SOAK_TRACE");
    if (sPath != nullptr && *sPath != 0) mpFile = fopen(sPath, "a");
    const char* sBodies = getenv("KES_SOAK_TRACE_BODIES");
    mbBodies = sBodies != nullptr && strcmp(sBodies, "1") == 0;
  }
  ~cStepTrace() {
    if (mpFile != nullptr) fclose(mpFile);
  }
  cStepTrace(const cStepTrace&) = delete;
  cStepTrace& operator=(const cStepTrace&) = delete;

  void Write(const std::string& asMap, long alStep, cInit* apInit) {
    if (mpFile == nullptr) return;
    uint64_t lHash = kFnvStart;
    std::string sBodies;
    if (kes::cCamera3D* pCamera = apInit->mpPlayer->GetCamera()) {
      const float vCamera[5] = {pCamera->GetPosition().x, pCamera->GetPosition().y, pCamera->GetPosition().z,
                                pCamera->GetYaw(), pCamera->GetPitch()};
      lHash = Hash(lHash, vCamera, sizeof(vCamera));
    }
    kes::cWorld3D* pWorld = apInit->mpGame->GetScene()->GetWorld3D();
    kes::iPhysicsWorld* pPhysics = pWorld != nullptr ? pWorld->GetPhysicsWorld() : nullptr;
    if (pPhysics != nullptr) {
      kes::cPhysicsBodyIterator bodies = pPhysics->GetBodyIterator();
      while (bodies.HasNext()) {
        kes::iPhysicsBody* pBody = bodies.Next();
        const kes::cMatrixf& mtx = pBody->GetWorldMatrix();
        const kes::cVector3f vSpeed = pBody->GetLinearVelocity();
        lHash = Hash(lHash, pBody->GetName().data(), pBody->GetName().size());
        lHash = Hash(lHash, mtx.m, sizeof(mtx.m));
        lHash = Hash(lHash, &vSpeed.x, sizeof(float) * 3);
        if (mbBodies) {
          char vLine[256];
          const kes::cVector3f vPos = mtx.GetTranslation();
          snprintf(vLine, sizeof(vLine), "  %s %a %a %a speed %a %a %a\n", pBody->GetName().c_str(), vPos.x, vPos.y,
                   vPos.z, vSpeed.x, vSpeed.y, vSpeed.z);
          sBodies += vLine;
        }
      }
    }
    fprintf(mpFile, "%s %ld %016llx\n%s", asMap.c_str(), alStep, static_cast<unsigned long long>(lHash),
            sBodies.c_str());
  }

 private:
  static constexpr uint64_t kFnvStart = 14695981039346656037ull;
  static uint64_t Hash(uint64_t alHash, const void* apData, size_t alBytes) {
    const unsigned char* pByte = static_cast<const unsigned char*>(apData);
    for (size_t i = 0; i < alBytes; ++i) alHash = (alHash ^ pByte[i]) * 1099511628211ull;
    return alHash;
  }

  FILE* mpFile = nullptr;
  bool mbBodies = false;
};

/// A key of the default bindings, how often it is pressed against the others and for how many
/// steps it is held.
struct cSoakKey {
  SDL_Scancode mCode;
  SDL_Keycode mSym;
  int mlWeight;
  int mlMinHold, mlMaxHold;
};

const cSoakKey kKeys[] = {
    {SDL_SCANCODE_W, SDLK_w, 30, 20, 150},         {SDL_SCANCODE_S, SDLK_s, 10, 10, 60},
    {SDL_SCANCODE_A, SDLK_a, 12, 10, 80},          {SDL_SCANCODE_D, SDLK_d, 12, 10, 80},
    {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 8, 30, 200}, {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 4, 2, 4},
    {SDL_SCANCODE_SPACE, SDLK_SPACE, 6, 2, 20},    {SDL_SCANCODE_Q, SDLK_q, 3, 10, 60},
    {SDL_SCANCODE_E, SDLK_e, 3, 10, 60},           {SDL_SCANCODE_F, SDLK_f, 3, 2, 4},
    {SDL_SCANCODE_TAB, SDLK_TAB, 2, 2, 4},         {SDL_SCANCODE_N, SDLK_n, 2, 2, 4},
};

/// One map's run: the start at the first of avStartPositions, then random input in every logic
/// step until the game time is over, each start position taking its share of that time.
class cSoakDriver : public phaserig::cPhaseDriver {
 public:
  cSoakDriver(cInit* apInit, const std::string& asMap, const std::vector<std::string>& avStartPositions,
              const std::vector<cDataSetItem>& avItems, double afSeconds, unsigned alSeed)
      // The run ends itself, done, when its time is over (and the item use and the start
      // positions, however short the time); the time-out only catches a hang.
      : cPhaseDriver("SoakDriver", apInit, afSeconds + 90),
        msMap(asMap),
        mvStartPositions(avStartPositions),
        mvItems(avItems),
        mfSeconds(afSeconds),
        mlSeed(alSeed),
        mRandom(alSeed) {
    StartPhasesAt(0);
  }

  /// Logic steps since play began: with the seed, where a run went wrong.
  long mlStep = 0;
  long mlResidentAfterWarmUp = 0;
  /// Escapes pressed into the main menu.
  int mlEscapes = 0;
  /// Start positions played so far, the first included.
  size_t mlPositionsPlayed = 1;
  /// The start position played now.
  std::string CurrentStartPosition() const { return mvStartPositions[mlPositionsPlayed - 1]; }
  /// Items the inventory took, and double-clicks on them in it.
  int mlItemsHeld = 0, mlItemsUsed = 0;
  /// Empty unless a death or a menu cut the item use short: then when.
  std::string msItemUseCut;
  /// Things thrown while the player stood still, and flares that burnt out in the hand.
  int mlThrows = 0, mlBurntOut = 0;
  /// Returns into this map from another one at the end of the run.
  int mlReturns = 0;
  /// Empty unless the item use stuck, the player or an enemy left the map or a throw moved him:
  /// then the first of these, with its step.
  std::string msFault;

 private:
  void EveryStep(bool abPlaying) override {
    if (!abPlaying) return;
    if (mlStep == 0) kes::cMath::Randomize(static_cast<int>(mlSeed));
    ++mlStep;
    mTrace.Write(msMap, mlStep, mpInit);
    CheckPlayer();
    CheckEnemies();
  }

  void Fault(const std::string& asWhat) {
    if (msFault.empty()) msFault = asWhat + " at step " + std::to_string(mlStep) + ", start position " +
                                   CurrentStartPosition();
  }

  /// The feet within the map; a thing thrown while the player
  /// stands still leaves him where he stood.
  void CheckPlayer() {
    kes::iCharacterBody* pBody = PlayerBody();
    if (pBody == nullptr || World() == nullptr || mpInit->mpMapHandler->IsChangingMap()) return;
    const kes::cVector3f vFeet = pBody->GetFeetPosition();
    CheckInMap("the player's feet", vFeet);

    iGameEntity* pLatest = mpInit->mpMapHandler->GetLatestEntity();
    const std::string sLatest = pLatest ? pLatest->GetName() : "";
    if (pLatest != mpLatest || sLatest != msLatest) {
      mpLatest = pLatest;
      msLatest = sLatest;
      // Only the item use stands still; under random input the player moves by himself.
      if (sLatest.compare(0, 5, "Throw") == 0 && !ItemsDone()) {
        ++mlThrows;
        mvFeetAtThrow = mvLastFeet;
        mlThrowWatch = kThrowWatchSteps;
      }
    }
    // An enemy at the player's side moves him by its attacks: that throw is not judged.
    if (mlThrowWatch > 0 && EnemyNear(vFeet)) mlThrowWatch = 0;
    if (mlThrowWatch > 0) {
      --mlThrowWatch;
      if ((vFeet - mvFeetAtThrow).Length() > kThrowDrift)
        Fault("the throw of " + msLatest + " moved the player " + std::to_string((vFeet - mvFeetAtThrow).Length()));
    }
    mvLastFeet = vFeet;
  }

  /// Every enemy's feet, living or dead, as the player's.
  void CheckEnemies() {
    if (World() == nullptr || mpInit->mpMapHandler->IsChangingMap()) return;
    tGameEnemyIterator enemies = mpInit->mpMapHandler->GetGameEnemyIterator();
    while (enemies.HasNext()) {
      iGameEnemy* pEnemy = enemies.Next();
      if (kes::iCharacterBody* pBody = pEnemy->GetCharacterBody())
        CheckInMap("the feet of enemy " + pEnemy->GetName(), pBody->GetFeetPosition());
    }
  }

  /// A point within the box of the map's solid bodies, give or take kHeightSlack.
  void CheckInMap(const std::string& asWhat, const kes::cVector3f& avPos) {
    if (World() != mpMapBoxOf) FindMapBox();
    const kes::cVector3f vSlack(kHeightSlack, kHeightSlack, kHeightSlack);
    const kes::cVector3f vLow = mvLowest - vSlack, vHigh = mvHighest + vSlack;
    if (avPos.y < vLow.y || avPos.y > vHigh.y)
      Fault(asWhat + " at height " + std::to_string(avPos.y) + " outside " + std::to_string(mvLowest.y) + " to " +
            std::to_string(mvHighest.y));
    else if (avPos.x < vLow.x || avPos.x > vHigh.x || avPos.z < vLow.z || avPos.z > vHigh.z)
      Fault(asWhat + " at x " + std::to_string(avPos.x) + ", z " + std::to_string(avPos.z) + " outside the map");
  }

  /// A living, active enemy within kEnemyReach of the point.
  bool EnemyNear(const kes::cVector3f& avPos) {
    tGameEnemyIterator enemies = mpInit->mpMapHandler->GetGameEnemyIterator();
    while (enemies.HasNext()) {
      iGameEnemy* pEnemy = enemies.Next();
      if (pEnemy->IsActive() && pEnemy->GetHealth() > 0 && (pEnemy->GetPosition() - avPos).Length() < kEnemyReach)
        return true;
    }
    return false;
  }

  /// The box of the map's solid bodies that do not move.
  void FindMapBox() {
    mpMapBoxOf = World();
    mvLowest = kes::cVector3f(1e9f, 1e9f, 1e9f);
    mvHighest = kes::cVector3f(-1e9f, -1e9f, -1e9f);
    kes::cPhysicsBodyIterator bodies = World()->GetPhysicsWorld()->GetBodyIterator();
    while (bodies.HasNext()) {
      kes::iPhysicsBody* pBody = bodies.Next();
      if (pBody->GetMass() != 0 || !pBody->GetCollide() || pBody->IsCharacter()) continue;
      const kes::cVector3f vMin = pBody->GetBoundingVolume()->GetMin(), vMax = pBody->GetBoundingVolume()->GetMax();
      mvLowest = kes::cVector3f(std::min(mvLowest.x, vMin.x), std::min(mvLowest.y, vMin.y), std::min(mvLowest.z, vMin.z));
      mvHighest =
          kes::cVector3f(std::max(mvHighest.x, vMax.x), std::max(mvHighest.y, vMax.y), std::max(mvHighest.z, vMax.z));
    }
  }

  /// Random input in every step of play; a phase is a start position's share of the time.
  bool RunPhase(int) override {
    const double t = PlayTime();
    if (!mbItemsQueued) QueueItemUse();
    if (mlResidentAfterWarmUp == 0 && t >= kWarmUpSeconds && ItemsDone())
      mlResidentAfterWarmUp = playrig::ResidentKiB();
    if (t >= mfSeconds && ItemsDone() && mlPositionsPlayed >= mvStartPositions.size()) {
      ReleaseAll();
      if (BackInMap()) Finish();
      return false;
    }
    const bool bNext = ItemsDone() && t >= mfSeconds * mlPositionsPlayed / mvStartPositions.size() && InPlay() &&
                       NextStartPosition();
    RandomInput();
    return bNext;
  }

  int Roll(int alMin, int alMax) { return std::uniform_int_distribution<int>(alMin, alMax)(mRandom); }
  bool Chance(int alOneIn) { return Roll(1, alOneIn) == 1; }

  /// No menu over the game and no map change under way, so a change now is the only one.
  bool InPlay() const {
    return !mpInit->mpMainMenu->IsActive() && !mpInit->mpDeathMenu->IsActive() && !mpInit->mpMapHandler->IsChangingMap();
  }
  /// Memory is compared in the map it was first read in: a player who went through a link into
  /// another map is taken back to this map's last start position (a menu over the game closed
  /// first), without more input. True once he has been back a second, or never left, or no game
  /// runs (a map's script reset the game).
  bool BackInMap() {
    const std::string sMapName = msMap.substr(0, msMap.rfind('.'));
    const std::string sCurrent = mpInit->mpMapHandler->GetCurrentMapName();
    if (!sCurrent.empty() && sCurrent != sMapName) {
      mfBackSince = -1;
      if (!InPlay()) {
        if (!mpInit->mpMapHandler->IsChangingMap()) RandomInput();  // the menu is left with Escape
      } else {
        EnterAt(CurrentStartPosition());
        ++mlReturns;
      }
      return false;
    }
    if (mfBackSince < 0) mfBackSince = PlayTime();
    return mlReturns == 0 || PlayTime() - mfBackSince >= 1.0;
  }

  /// The map entered anew at its next start position, as a script moves the player there; false
  /// after the last.
  bool NextStartPosition() {
    if (mlPositionsPlayed >= mvStartPositions.size()) return false;
    EnterAt(mvStartPositions[mlPositionsPlayed++]);
    return true;
  }
  /// The map entered at the start position, as a script moves the player there.
  void EnterAt(const std::string& asPos) {
    mpInit->RunScriptCommand("ChangeMap(\"" + msMap + "\", \"" + asPos + "\", \"\", \"\", 0.2f, 0.2f, \"\", \"\", \"\")");
  }

  void RandomInput() {
    // Every draw is made in every step, whatever the game shows, so that a step's input
    // depends on the seed and the step alone.
    const bool bEscape = Chance(2400);
    const bool bNewKey = Chance(12);
    int lPick = Roll(0, TotalWeight() - 1);
    const int lHold = Roll(0, 1000);
    const int lMoveX = Roll(-24, 24), lMoveY = Roll(-16, 16);
    const bool bMove = Chance(2);
    const int lClick = Roll(0, 199);
    const int lClickHold = Roll(2, 30);
    const int lMenuWait = Roll(30, 150);

    for (cHeld& held : mvHeld)
      if (held.mlSteps > 0 && --held.mlSteps == 0) Release(held);
    mvHeld.erase(std::remove_if(mvHeld.begin(), mvHeld.end(), [](const cHeld& h) { return h.mlSteps == 0; }),
                 mvHeld.end());

    if (!ItemsDone()) {
      UseItems();
      return;
    }

    // A menu over the game (Escape, or death) is left with Escape after a while; nothing else
    // is pressed there, as its buttons could end the game.
    if (mpInit->mpMainMenu->IsActive() || mpInit->mpDeathMenu->IsActive()) {
      if (mlMenuSteps == 0) mlMenuSteps = lMenuWait;
      if (--mlMenuSteps == 0) Tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
      return;
    }
    mlMenuSteps = 0;

    if (bEscape) {
      ReleaseAll();
      ++mlEscapes;
      Tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
      return;
    }
    if (bNewKey) {
      const cSoakKey* pKey = kKeys;
      for (const cSoakKey& key : kKeys) {
        if (lPick < key.mlWeight) {
          pKey = &key;
          break;
        }
        lPick -= key.mlWeight;
      }
      if (!IsHeld(pKey->mCode)) {
        playrig::PushKey(pKey->mCode, pKey->mSym, true);
        mvHeld.push_back({pKey->mCode, pKey->mSym, 0, pKey->mlMinHold + lHold % (pKey->mlMaxHold - pKey->mlMinHold + 1)});
      }
    }
    if (bMove) MovePointer(lMoveX, lMoveY);
    // Clicks: mostly the left button (interact), sometimes the right (examine) and the middle
    // (look mode), and the wheel.
    Uint8 lButton = 0;
    if (lClick < 4)
      lButton = SDL_BUTTON_LEFT;
    else if (lClick < 5)
      lButton = SDL_BUTTON_RIGHT;
    else if (lClick < 6)
      lButton = SDL_BUTTON_MIDDLE;
    else if (lClick < 8)
      PushWheel(lClick == 6 ? 1 : -1);
    if (lButton != 0 && !IsHeld(-lButton)) {
      playrig::PushMouseButton(lButton, true);
      mvHeld.push_back({SDL_SCANCODE_UNKNOWN, 0, lButton, lClickHold});
    }
  }

  //------------------------------------------------------------------------------------
  // Item use: steps run one a logic step from the front of the list, each until it answers true.

  using tItemStep = std::function<bool()>;

  bool ItemsDone() const { return mbItemsQueued && mlstItemSteps.empty(); }

  void UseItems() {
    // A death (an enemy's work) or a menu ends the item use where it is.
    if (mpInit->mpMainMenu->IsActive() || mpInit->mpDeathMenu->IsActive() || Player()->GetHealth() <= 0) {
      msItemUseCut = "at step " + std::to_string(mlStep);
      mlstItemSteps.clear();
      ReleaseAll();
      return;
    }
    if (++mlItemStepSteps > kItemStepLimit) {
      Fault("the item use stuck, " + std::to_string(mlstItemSteps.size()) + " steps from its end");
      mlstItemSteps.clear();
      ReleaseAll();
      return;
    }
    if (mlstItemSteps.front()()) {
      mlstItemSteps.pop_front();
      mlItemStepSteps = 0;
    }
  }

  /// Every item given, then each used and put away in turn, and a flare left to burn out.
  void QueueItemUse() {
    mbItemsQueued = true;
    std::vector<std::pair<std::string, eGameItemType>> vHeld;
    Then(WaitFor(0.5));  // the body settles at its start
    for (const cDataSetItem& item : mvItems) {
      cInventory* pInventory = mpInit->mpInventory;
      // Food and maps have no behaviour: the inventory would refuse them with an error.
      if (pInventory->GetItemType(item.mKind) == nullptr) continue;
      const std::string sName = item.msFile.substr(0, item.msFile.size() - 4);
      pInventory->AddItemFromFile(sName, item.msFile, -1);
      if (pInventory->GetItem(sName) == nullptr) continue;  // a note goes into the notebook
      vHeld.emplace_back(sName, item.mKind);
    }
    mlItemsHeld = static_cast<int>(vHeld.size());

    const std::string* pFlare = nullptr;
    for (const auto& held : vHeld) {
      const std::string& sName = held.first;
      Then(OpenInventory());
      Then(DoubleClick(sName));
      switch (held.second) {
        case eGameItemType_Normal:  // in hand for use: a click uses it on what is ahead
          Then(CloseScreens());
          Then(WaitFor(0.3));
          Then(Clicks(1));
          Then(WaitFor(0.3));
          Then([this] {
            // Used on nothing, the item is put back with the inventory's key.
            if (Player()->GetState() == ePlayerState_UseItem) Tap(SDL_SCANCODE_TAB, SDLK_TAB);
            return true;
          });
          Then(WaitFor(0.2));
          break;
        case eGameItemType_Flashlight:
        case eGameItemType_GlowStick: {
          const bool bFlashlight = held.second == eGameItemType_Flashlight;
          Then(CloseScreens());
          Then(WaitFor(0.8));
          Then([this, bFlashlight] {
            cPlayer* pPlayer = Player();
            if (bFlashlight && pPlayer->GetFlashLight()->IsActive()) Tap(SDL_SCANCODE_F, SDLK_f);
            if (!bFlashlight && pPlayer->GetGlowStick()->IsActive()) Tap(SDL_SCANCODE_G, SDLK_g);
            return true;
          });
          break;
        }
        case eGameItemType_Flare:
          pFlare = &sName;
          Then(CloseScreens());
          Then(WaitFor(0.8));
          Then(TapStep(SDL_SCANCODE_X, SDLK_x));  // holstered: thrown
          break;
        case eGameItemType_WeaponMelee:
          Then(CloseScreens());
          Then(WaitFor(0.6));
          Then(Swing());
          Then(WaitFor(0.5));
          Then(TapStep(SDL_SCANCODE_X, SDLK_x));
          break;
        case eGameItemType_Throw:
          Then(CloseScreens());
          Then(WaitFor(0.6));
          Then(Press(SDL_BUTTON_LEFT, true));
          Then(WaitFor(0.4));
          Then(Press(SDL_BUTTON_LEFT, false));
          Then(WaitFor(1.0));
          Then([this] {
            if (Player()->GetState() == ePlayerState_Throw) Tap(SDL_SCANCODE_X, SDLK_x);
            return true;
          });
          break;
        case eGameItemType_GasMask:  // put on and taken off again
          Then(WaitFor(0.5));
          Then(DoubleClick(sName));
          break;
        default:  // used up or opened at once (batteries, painkillers, the notebook, a coin)
          Then(WaitFor(0.3));
          break;
      }
      Then(CloseScreens());
      Then(WaitFor(0.6));
    }

    if (pFlare != nullptr) {
      const std::string sFlare = *pFlare;
      Then(OpenInventory());
      Then(DoubleClick(sFlare));
      Then(CloseScreens());
      Then([this] {
        cPlayerFlare* pLit = Player()->GetFlare();
        if (pLit->IsActive()) pLit->SetTime(kBurnOutSeconds);
        return true;
      });
      Then([this] {
        if (Player()->GetFlare()->IsActive()) return false;
        ++mlBurntOut;
        return true;
      });
    }
    Then(WaitFor(1.0));
  }

  void Then(tItemStep aStep) { mlstItemSteps.push_back(std::move(aStep)); }
  cPlayer* Player() { return mpInit->mpPlayer; }

  tItemStep WaitFor(double afSeconds) {
    auto pUntil = std::make_shared<double>(-1);
    return [this, afSeconds, pUntil] {
      if (*pUntil < 0) *pUntil = PlayTime() + afSeconds;
      return PlayTime() >= *pUntil;
    };
  }
  tItemStep TapStep(SDL_Scancode aCode, SDL_Keycode aSym) {
    return [this, aCode, aSym] {
      Tap(aCode, aSym);
      return true;
    };
  }
  static tItemStep Press(Uint8 alButton, bool abDown) {
    return [alButton, abDown] {
      playrig::PushMouseButton(alButton, abDown);
      return true;
    };
  }
  /// The inventory's key pressed until the inventory is open; a message on the screen is
  /// clicked away first.
  tItemStep OpenInventory() {
    return [this] {
      if (mpInit->mpInventory->IsActive()) return true;
      if (Player()->GetState() == ePlayerState_Message) {
        playrig::PushMouseButton(SDL_BUTTON_LEFT, mbMessageClick = !mbMessageClick);
        return false;
      }
      if (mbMessageClick) playrig::PushMouseButton(SDL_BUTTON_LEFT, mbMessageClick = false);
      if (!IsHeld(SDL_SCANCODE_TAB)) Tap(SDL_SCANCODE_TAB, SDLK_TAB);
      return false;
    };
  }
  /// The inventory's key pressed until neither the inventory nor the notebook is open.
  tItemStep CloseScreens() {
    return [this] {
      if (!mpInit->mpInventory->IsActive() && !mpInit->mpNotebook->IsActive()) return true;
      if (!IsHeld(SDL_SCANCODE_TAB)) Tap(SDL_SCANCODE_TAB, SDLK_TAB);
      return false;
    };
  }
  /// Left clicks, one step down and one up each.
  tItemStep Clicks(int alCount) {
    auto pStep = std::make_shared<int>(0);
    return [alCount, pStep] {
      playrig::PushMouseButton(SDL_BUTTON_LEFT, *pStep % 2 == 0);
      return ++*pStep >= 2 * alCount;
    };
  }
  /// The pointer moved onto the item's slot at a hand's speed, then a double click; nothing when
  /// no slot holds the item (any more).
  tItemStep DoubleClick(const std::string& asName) {
    auto pClicks = std::make_shared<tItemStep>(Clicks(2));
    auto pOnSlot = std::make_shared<bool>(false);
    return [this, asName, pClicks, pOnSlot] {
      if (*pOnSlot) return (*pClicks)();
      cInventory* pInventory = mpInit->mpInventory;
      cInventorySlot* pSlot = SlotOf(asName);
      if (pSlot == nullptr || !pInventory->IsActive()) return true;
      const kes::cRect2f& rect = pSlot->GetRect();
      const kes::cVector2f vTo(rect.x + rect.w / 2, rect.y + rect.h / 2);
      const kes::cVector2f vAt = pInventory->GetMousePos();
      if (std::fabs(vTo.x - vAt.x) < 6 && std::fabs(vTo.y - vAt.y) < 6) {
        *pOnSlot = true;
        ++mlItemsUsed;
        return false;
      }
      // Window pixels, at most 10 a step.
      auto* pLowLevel = static_cast<kes::cLowLevelGraphicsSDL*>(mpInit->mpGame->GetGraphics()->GetLowLevel());
      int lW = 0, lH = 0;
      SDL_GetWindowSize(pLowLevel->GetWindow(), &lW, &lH);
      const kes::cVector2f vSize = pLowLevel->GetVirtualSize();
      const int lDX = std::clamp(static_cast<int>((vTo.x - vAt.x) * lW / vSize.x), -10, 10);
      const int lDY = std::clamp(static_cast<int>((vTo.y - vAt.y) * lH / vSize.y), -10, 10);
      MovePointer(lDX != 0 ? lDX : (vTo.x > vAt.x ? 1 : -1), lDY != 0 ? lDY : (vTo.y > vAt.y ? 1 : -1));
      return false;
    };
  }
  /// A swing of the weapon in hand: the button held while the mouse goes right and back left.
  tItemStep Swing() {
    auto pStep = std::make_shared<int>(0);
    return [this, pStep] {
      const int lStep = (*pStep)++;
      if (lStep == 0) playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
      if (lStep >= 1 && lStep <= 8) MovePointer(6, 0);
      if (lStep >= 9 && lStep <= 16) MovePointer(-6, 0);
      if (lStep < 17) return false;
      playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
      return true;
    };
  }

  /// A key or button held down; released when its steps run out.
  struct cHeld {
    SDL_Scancode mCode;
    SDL_Keycode mSym;
    Uint8 mlButton;  // 0 for a key
    int mlSteps;
  };

  bool IsHeld(int alCodeOrMinusButton) const {
    for (const cHeld& held : mvHeld) {
      const int lId = held.mlButton != 0 ? -held.mlButton : static_cast<int>(held.mCode);
      if (lId == alCodeOrMinusButton) return true;
    }
    return false;
  }
  static void Release(const cHeld& aHeld) {
    if (aHeld.mlButton != 0)
      playrig::PushMouseButton(aHeld.mlButton, false);
    else
      playrig::PushKey(aHeld.mCode, aHeld.mSym, false);
  }
  void ReleaseAll() {
    for (const cHeld& held : mvHeld) Release(held);
    mvHeld.clear();
  }
  /// A press now and its release in the next step.
  void Tap(SDL_Scancode aCode, SDL_Keycode aSym) {
    playrig::PushKey(aCode, aSym, true);
    mvHeld.push_back({aCode, aSym, 0, 1});
  }
  static int TotalWeight() {
    int lSum = 0;
    for (const cSoakKey& key : kKeys) lSum += key.mlWeight;
    return lSum;
  }

  /// The pointer moved. The window system's warp gives the game its new place (the game GUI's
  /// pointer) but a motion event without relative amounts, so the motion is handed on as the
  /// button handler hands a real mouse's: to the player's look, or to the pointer of the
  /// inventory or notebook.
  void MovePointer(int alDX, int alDY) {
    auto* pLowLevel = static_cast<kes::cLowLevelGraphicsSDL*>(mpInit->mpGame->GetGraphics()->GetLowLevel());
    SDL_Window* pWindow = pLowLevel->GetWindow();
    int lW = 0, lH = 0;
    SDL_GetWindowSize(pWindow, &lW, &lH);
    mlPointerX = std::clamp(mlPointerX + alDX, 0, std::max(lW - 1, 0));
    mlPointerY = std::clamp(mlPointerY + alDY, 0, std::max(lH - 1, 0));
    SDL_WarpMouseInWindow(pWindow, mlPointerX, mlPointerY);

    // In virtual-screen units, as the mouse reports its motion.
    const kes::cVector2f vSize = pLowLevel->GetVirtualSize();
    const kes::cVector2f vDelta(alDX * vSize.x / std::max(lW, 1), alDY * vSize.y / std::max(lH, 1));
    if (mpInit->mpInventory->IsActive()) {
      mpInit->mpInventory->AddMousePos(vDelta);
    } else if (mpInit->mpNotebook->IsActive()) {
      mpInit->mpNotebook->AddMousePos(vDelta);
    } else if (mpInit->mpPlayer->IsActive()) {
      mpInit->mpPlayer->AddYaw(vDelta.x / vSize.x);
      mpInit->mpPlayer->AddPitch(vDelta.y / vSize.y);
    }
  }
  static void PushWheel(int alY) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = alY;
    SDL_PushEvent(&event);
  }

  std::string msMap;
  std::vector<std::string> mvStartPositions;
  std::vector<cDataSetItem> mvItems;
  double mfSeconds;
  unsigned mlSeed;
  std::mt19937 mRandom;
  std::vector<cHeld> mvHeld;
  int mlMenuSteps = 0;
  int mlPointerX = 200, mlPointerY = 150;
  cStepTrace mTrace;

  bool mbItemsQueued = false;
  std::deque<tItemStep> mlstItemSteps;
  int mlItemStepSteps = 0;
  bool mbMessageClick = false;
  kes::cWorld3D* mpMapBoxOf = nullptr;
  kes::cVector3f mvLowest, mvHighest;
  iGameEntity* mpLatest = nullptr;
  std::string msLatest;
  kes::cVector3f mvLastFeet, mvFeetAtThrow;
  int mlThrowWatch = 0;
  double mfBackSince = -1;
};

}  // namespace

TEST_CASE("every start position of every map of the data set stands its share of a minute of random play") {
  const double fSeconds = EnvNumber("KES_SOAK_SECONDS", kDefaultSeconds);
  const unsigned lSeed = static_cast<unsigned>(EnvNumber("KES_SOAK_SEED", kDefaultSeed));
  std::vector<std::string> vOnly;
  if (const char* sOnly = getenv("KES_SOAK_MAP"); sOnly != nullptr && *sOnly != 0) vOnly.push_back(sOnly);
  const std::vector<std::string> vMaps = datasetmaps::MapFiles(kestest::SourcePath("data/maps"), vOnly);
  REQUIRE_FALSE(vMaps.empty());
  const std::vector<cDataSetItem> vItems = DataSetItems(kestest::SourcePath("data/entities"));
  REQUIRE_FALSE(vItems.empty());
  for (const std::string& sMap : vMaps) {
    INFO("map " << sMap << ", seed " << lSeed);
    const std::vector<std::string> vStartPositions =
        datasetmaps::StartPositions(kestest::SourcePath("data/maps/" + sMap));
    REQUIRE_FALSE(vStartPositions.empty());
    playrig::cPlayRun run("soak_home");
    const std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), sMap, vStartPositions[0]);
    REQUIRE_FALSE(sSettings.empty());
    run.WriteSettings(sSettings);
    cSoakDriver driver(run.Root(), sMap, vStartPositions, vItems, fSeconds, lSeed);
    INFO("stopped at step " << driver.mlStep << " at start position " << driver.CurrentStartPosition() << ", after "
                            << driver.mlEscapes << " trips to the main menu");
    long lResidentAtEnd = 0;
    const std::string sLog = phaserig::PlayChecked(run, driver, kExpectedErrors, [&] { lResidentAtEnd = playrig::ResidentKiB(); });
    CHECK(driver.mlPositionsPlayed == vStartPositions.size());
    CHECK(driver.msFault == "");
    // Every item the inventory took was used; the flare, the rock and the flare left to burn out
    // were thrown.
    CHECK(driver.mlItemsHeld > 0);
    if (driver.msItemUseCut.empty()) {
      CHECK(driver.mlItemsUsed >= driver.mlItemsHeld);
      CHECK(driver.mlThrows >= 3);
      CHECK(driver.mlBurntOut == 1);
    } else {
      MESSAGE("a death or a menu cut the item use short " << driver.msItemUseCut);
    }
    CHECK(sLog.find(" Saving last config") != std::string::npos);
    CHECK(sLog.find("Couldn't find start position") == std::string::npos);
    if (driver.mlReturns > 0) MESSAGE("the player went through a link into another map and was taken back at the end");
    INFO("resident after the warm-up " << driver.mlResidentAfterWarmUp << " KiB, at the end " << lResidentAtEnd << " KiB");
    CHECK(driver.mlResidentAfterWarmUp > 0);
    CHECK(static_cast<double>(lResidentAtEnd) <= driver.mlResidentAfterWarmUp * 1.10);
  }
}
