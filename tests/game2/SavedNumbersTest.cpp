// Finite numbers of a save that no body, area, joint or player can use where the save puts them:
// a place outside the map, a size of nothing or past any map, a speed, force, density or limit
// beyond reach. Each is named in one line (the file, the entity, the key) and the loaded game
// keeps the map's place or the value the entity had before the record; a save with sound numbers
// loads without a word.
#include <doctest/doctest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameAreaContents.h"
#include "GameDamageArea.h"
#include "GameEnemy.h"
#include "GameEntity.h"
#include "GameForceArea.h"
#include "GameLever.h"
#include "GameLink.h"
#include "GameLiquidArea.h"
#include "GameObject.h"
#include "GameSaveArea.h"
#include "GameStickArea.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "SaveEdit.h"
#include "SaveHandler.h"
#include "ScriptGameRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/Renderer3D.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointSlider.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/World3D.h"
#include "system/SerializeClass.h"

namespace {

using kes::cVector3f;

using saveedit::Named;

bool Near(const cVector3f& avA, const cVector3f& avB, float afWithin = 0.01f) {
  return (avA - avB).Length() < afWithin;
}

/// A game whose saves are edited and loaded back.
struct cSaveEditor {
  scriptgame::cScriptGame& mGame;
  std::string msDir = kes::cString::To8Char(mGame.init.mpSaveHandler->msSavePath);
  int mlFile = 0;

  /// Saves the game; answers the file's text.
  std::string Save() {
    REQUIRE(mGame.init.mpSaveHandler->SaveGameToFile(L"base.sav"));
    return kestest::ReadFile(msDir + "base.sav");
  }
  struct cLoaded {
    std::string msPath, msLog;
  };
  /// Loads the text as a save; answers the file's path and what the load logged.
  cLoaded Load(const std::string& asText) {
    const std::string sFile = "edited" + std::to_string(mlFile++) + ".sav";
    REQUIRE(kestest::WriteFile(msDir + sFile, asText));
    const std::string sBefore = mGame.mpLog->Text();
    REQUIRE(mGame.init.mpSaveHandler->LoadGameFromFile(kes::cString::To16Char(sFile)));
    return {msDir + sFile, mGame.mpLog->Text().substr(sBefore.size())};
  }
};

struct cCase {
  std::string msWho;     // what the line names before the key: "entity 'Pool'", "joint 'Hinge'"
  std::string msAnchor;  // what finds the record in the save...
  std::string msAfter;   // ...after this, when not empty
  const char* msKey;
  const char* msValue;
  std::function<bool()> mKept;  // the value kept after the load
  std::string msRecord = "<class";  // what starts the record, before the anchor
};

/// Each case's edit, loaded: one warning naming the file, the entity and the key, and the value kept.
void CheckCases(cSaveEditor& aEditor, const std::string& asSave, const std::vector<cCase>& avCases) {
  for (const cCase& c : avCases) {
    const std::string sCase = c.msWho + " " + c.msKey + "=" + c.msValue;
    INFO(sCase);
    const size_t lAfter = c.msAfter.empty() ? 0 : asSave.find(c.msAfter);
    REQUIRE(lAfter != std::string::npos);
    const std::string sEdited =
        asSave.substr(0, lAfter) +
        saveedit::WithRecordValue(asSave.substr(lAfter), c.msAnchor, c.msKey, c.msValue, c.msRecord);
    const cSaveEditor::cLoaded loaded = aEditor.Load(sEdited);
    const std::string& sPath = loaded.msPath;
    const std::string& sLog = loaded.msLog;
    INFO(sLog);
    CHECK(scriptgame::Count(sLog, "WARNING: ") == 1);
    CHECK(scriptgame::Count(sLog, "ERROR: ") == 0);
    CHECK(scriptgame::Has(sLog, "WARNING: Save file '" + sPath + "': entity '"));
    CHECK(scriptgame::Has(sLog, c.msWho + ": saved '" + c.msKey + "' "));
    CHECK(c.mKept());
  }
}

std::string Entity(const std::string& asName) { return "entity '" + asName + "'"; }

}  // namespace

TEST_CASE("a saved number that no area, joint, move or player can use is named once and a sound one is kept") {
  scriptgame::cScriptGame game;
  cSaveEditor editor{game};
  cMapHandler* pMap = game.init.mpMapHandler;
  cPlayer* pPlayer = game.init.mpPlayer;
  kes::cWorld3D* pWorld = game.init.mpGame->GetScene()->GetWorld3D();
  REQUIRE(pWorld != nullptr);
  kes::iPhysicsWorld* pPhysics = pWorld->GetPhysicsWorld();

  // Where the map puts the player when no start is named (its first start position), and how
  // he faces at the game's start.
  REQUIRE(pWorld->GetFirstStartPosEntity() != nullptr);
  const cVector3f vStart = pWorld->GetFirstStartPosEntity()->m_mtxTransform.GetTranslation() +
                           cVector3f(0, pPlayer->GetCharacterBody()->GetSize().y / 2, 0);
  const float fStartYaw = pPlayer->GetCharacterBody()->GetYaw();
  auto AtStart = [&] { return Near(pPlayer->GetCharacterBody()->GetPosition(), vStart); };
  // Saved a step aside, turned, holding a crate's numbers.
  const cVector3f vSaved = pPlayer->GetCharacterBody()->GetPosition() + cVector3f(1, 0, 0);
  pPlayer->GetCharacterBody()->SetPosition(vSaved);
  pPlayer->GetCharacterBody()->SetYaw(fStartYaw + 1);
  pPlayer->GetCamera()->SetYaw(fStartYaw + 1);
  pPlayer->mfGrabMassMul = 0.5f;
  pPlayer->mfUpMul = 2;
  pPlayer->msHoldEntity = "Crate1";

  // The crate on its way to a point a metre above it.
  auto Crate = [&] { return game.Entity("Crate1"); };
  REQUIRE(Crate() != nullptr);
  const cVector3f vGoal = Crate()->GetBodies().at(0)->GetWorldPosition() + cVector3f(0, 1, 0);
  Crate()->MoveToPosition(vGoal, 1, 2, 0.5f, "");

  // A joint of the map with a limit, and one with a controller.
  kes::iPhysicsJoint* pLimited = nullptr;
  kes::iPhysicsJoint* pDriven = nullptr;
  kes::cPhysicsJointIterator jointIt = pPhysics->GetJointIterator();
  while (jointIt.HasNext()) {
    kes::iPhysicsJoint* pJoint = jointIt.Next();
    if (!pJoint->IsSaved()) continue;
    const bool bLimited =
        pJoint->GetType() == kes::ePhysicsJointType_Hinge || pJoint->GetType() == kes::ePhysicsJointType_Slider;
    if (pLimited == nullptr && bLimited) pLimited = pJoint;
    if (pDriven == nullptr && pJoint->GetControllerIterator().HasNext()) pDriven = pJoint;
  }
  REQUIRE(pLimited != nullptr);
  REQUIRE(pDriven != nullptr);
  const std::string sLimited = pLimited->GetName(), sDriven = pDriven->GetName();
  auto Joint = [&](const std::string& asName) {
    return game.init.mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld()->GetJoint(asName);
  };
  auto Limits = [&](kes::iPhysicsJoint* apJoint) {
    if (auto* pHinge = dynamic_cast<kes::iPhysicsJointHinge*>(apJoint))
      return std::make_pair(pHinge->GetMinAngle(), pHinge->GetMaxAngle());
    auto* pSlider = dynamic_cast<kes::iPhysicsJointSlider*>(apJoint);
    REQUIRE(pSlider != nullptr);
    return std::make_pair(pSlider->GetMinDistance(), pSlider->GetMaxDistance());
  };
  const auto fileLimits = Limits(pLimited);
  // The one not refused comes back through the file's text, to six places.
  auto SameLimits = [](std::pair<float, float> aA, std::pair<float, float> aB) {
    return std::fabs(aA.first - aB.first) < 1e-5f && std::fabs(aA.second - aB.second) < 1e-5f;
  };
  kes::iPhysicsController* pController = pDriven->GetControllerIterator().Next();
  const std::string sController = pController->GetName();
  const float fFileDest = pController->GetDestValue();
  // Driven elsewhere when saved.
  pController->SetDestValue(fFileDest + 0.25f);
  auto Dest = [&] { return Joint(sDriven)->GetController(sController)->GetDestValue(); };

  const std::string sSave = editor.Save();

  // As saved, it all comes back without a word.
  {
    const std::string sLog = editor.Load(sSave).msLog;
    INFO(sLog);
    CHECK(scriptgame::Count(sLog, "WARNING: ") == 0);
    CHECK(Near(pPlayer->GetCharacterBody()->GetPosition(), vSaved));
    CHECK(pPlayer->mfGrabMassMul == doctest::Approx(0.5f));
    CHECK(pPlayer->mfUpMul == doctest::Approx(2));
    CHECK(Crate()->IsMoving());
  }

  auto MapSize = [&](const char* asArea) {
    kes::cWorld3D* pNow = game.init.mpGame->GetScene()->GetWorld3D();
    return Near(GetAreaSize(game.Entity(asArea)), pNow->GetAreaEntity(asArea)->mvSize);
  };
  auto Pool = [&] { return dynamic_cast<cGameLiquidArea*>(game.Entity("Pool")); };
  auto Draught = [&] { return dynamic_cast<cGameForceArea*>(game.Entity("Draught")); };
  REQUIRE(Pool() != nullptr);
  REQUIRE(Draught() != nullptr);
  REQUIRE(cGameForceArea(&game.init, "fresh").GetConstant() != 100);
  const std::string sPlayer = "type=\"cPlayer_GlobalSave\"";
  auto Yaw = [&] { return std::fabs(pPlayer->GetCharacterBody()->GetYaw() - fStartYaw) < 0.01f; };
  auto CrateStops = [&] { return !Crate()->IsMoving(); };
  const std::vector<cCase> vCases = {
      // An area's box: none, turned inside out, or past any map: the map's box.
      {Entity("Pool"), Named("Pool"), "", "mvSize", "0 1 1", [&] { return MapSize("Pool"); }},
      {Entity("Pool"), Named("Pool"), "", "mvSize", "2 -1 2", [&] { return MapSize("Pool"); }},
      {Entity("Draught"), Named("Draught"), "", "mvSize", "1e30 1 1", [&] { return MapSize("Draught"); }},
      {Entity("Draught"), Named("Draught"), "", "mvSize", "nan 1 1", [&] { return MapSize("Draught"); }},
      // A liquid or a draught past reach: what the map's script gave it (SetupLiquidArea("Pool", 100,
      // 1, 1, ...), SetupForceArea("Draught", 0, 100, 4, 0, ...)), which runs at the map's start only.
      {Entity("Pool"), Named("Pool"), "", "mfDensity", "1e30", [&] { return Pool()->GetDensity() == 100; }},
      {Entity("Pool"), Named("Pool"), "", "mfLinearViscosity", "-1", [&] { return Pool()->GetLinearViscosity() == 1; }},
      {Entity("Pool"), Named("Pool"), "", "mfAngularViscosity", "1e30",
       [&] { return Pool()->GetAngularViscosity() == 1; }},
      {Entity("Draught"), Named("Draught"), "", "mfMaxForce", "1e30", [&] { return Draught()->GetMaxForce() == 0; }},
      {Entity("Draught"), Named("Draught"), "", "mfConstant", "-5", [&] { return Draught()->GetConstant() == 100; }},
      {Entity("Draught"), Named("Draught"), "", "mfDestSpeed", "1e30", [&] { return Draught()->GetDestSpeed() == 4; }},
      {Entity("Draught"), Named("Draught"), "", "mfMaxMass", "-1", [&] { return Draught()->GetMaxMass() == 0; }},
      // A move that would carry the crate out of the map in a step, or never: it stops where it is.
      {Entity("Crate1"), Named("Crate1"), "", "mvMoveGoal", "0 90000 0", CrateStops},
      {Entity("Crate1"), Named("Crate1"), "", "mfMoveGoalSpeed", "1e30", CrateStops},
      {Entity("Crate1"), Named("Crate1"), "", "mfMoveCurrentSpeed", "-3", CrateStops},
      {Entity("Crate1"), Named("Crate1"), "", "mfMoveAcceleration", "1e30", CrateStops},
      {Entity("Crate1"), Named("Crate1"), "", "mfMoveSlowDownRange", "1e30", CrateStops},
      // A joint's limit or destination past its reach: what its entity file gives.
      {"joint '" + sLimited + "'", Named(sLimited), "", "mfMinLimit", "1e30",
       [&] { return SameLimits(Limits(Joint(sLimited)), fileLimits); }},
      {"joint '" + sLimited + "'", Named(sLimited), "", "mfMaxLimit", "-1e30",
       [&] { return SameLimits(Limits(Joint(sLimited)), fileLimits); }},
      {"joint '" + sDriven + "'", Named(sController), Named(sDriven), "mfDestValue", "1e30",
       [&] { return Dest() == fFileDest; }},
      // The player out of the map starts where it places him; turned past reach, he faces as he starts.
      {Entity("Player"), sPlayer, "", "mvPosition", "0 90000 0", AtStart},
      {Entity("Player"), sPlayer, "", "mfYaw", "1e30", Yaw},
      {Entity("Player"), sPlayer, "", "mfPitch", "-7", Yaw},
      {Entity("Player"), sPlayer, "", "mfYaw", "nan", Yaw},
      // A hold's number the crate's file gives: its own, and the entity files' default.
      {Entity("Player"), sPlayer, "", "mfGrabMassMul", "1e30", [&] { return pPlayer->mfGrabMassMul == 0.6f; }},
      {Entity("Player"), sPlayer, "", "mfUpMul", "-1e30", [&] { return pPlayer->mfUpMul == 1; }},
  };
  CheckCases(editor, sSave, vCases);
}

TEST_CASE("an enemy saved out of its map or turned past reach keeps its place and heading in the map") {
  scriptgame::cScriptGame game("map_worm.dae", "WormStart");
  cSaveEditor editor{game};
  auto Body = [&] {
    auto* pWorm = dynamic_cast<iGameEnemy*>(game.Entity("Worm1"));
    REQUIRE(pWorm != nullptr);
    return pWorm->GetCharacterBody();
  };
  // The map's place for the worm, and a saved one beside it, turned.
  const cVector3f vMapPlace = Body()->GetPosition();
  const float fMapYaw = Body()->GetYaw();
  const float fDisappear = dynamic_cast<iGameEnemy*>(game.Entity("Worm1"))->mfDisappearTime;
  const cVector3f vLastSeen = dynamic_cast<iGameEnemy*>(game.Entity("Worm1"))->mvLastPlayerPos;
  Body()->SetPosition(vMapPlace + cVector3f(0.5f, 0, 0));
  Body()->SetYaw(fMapYaw + 1);
  const std::string sSave = editor.Save();
  {
    const std::string sLog = editor.Load(sSave).msLog;
    INFO(sLog);
    CHECK(scriptgame::Count(sLog, "WARNING: ") == 0);
    CHECK(Near(Body()->GetPosition(), vMapPlace + cVector3f(0.5f, 0, 0)));
  }
  auto InMapPlace = [&] { return Near(Body()->GetPosition(), vMapPlace); };
  auto MapHeading = [&] { return std::fabs(Body()->GetYaw() - fMapYaw) < 0.01f; };
  auto LastSeenKept = [&] {
    auto* pWorm = dynamic_cast<iGameEnemy*>(game.Entity("Worm1"));
    return pWorm && Near(pWorm->mvLastPlayerPos, vLastSeen);
  };
  CheckCases(editor, sSave,
             {
                 {Entity("Worm1"), Named("Worm1"), "", "mvCharBodyPosition", "0 1e30 0", InMapPlace},
                 {Entity("Worm1"), Named("Worm1"), "", "mvCharBodyPosition", "-90000 0 0", InMapPlace},
                 // Not a number is the enemy's to tell too, in the same one line.
                 {Entity("Worm1"), Named("Worm1"), "", "mvCharBodyPosition", "nan 0 0", InMapPlace},
                 {Entity("Worm1"), Named("Worm1"), "", "mvCharBodyRotation", "0 1e30 0", MapHeading},
                 {Entity("Worm1"), Named("Worm1"), "", "mvCharBodyRotation", "9 0 0", MapHeading},
                 // Where it last saw the player: hunted towards a place out of the map, it walked
                 // off for good.
                 {Entity("Worm1"), Named("Worm1"), "", "mvLastPlayerPos", "nan 0 0", LastSeenKept},
                 {Entity("Worm1"), Named("Worm1"), "", "mvLastPlayerPos", "0 1e30 0", LastSeenKept},
                 {Entity("Worm1"), Named("Worm1"), "", "mfDisappearTime", "inf",
                  [&] {
                    auto* pWorm = dynamic_cast<iGameEnemy*>(game.Entity("Worm1"));
                    return pWorm && pWorm->mfDisappearTime == fDisappear;
                  }},
             });
}

namespace {

/// Whether values of the type hold float numbers.
bool HoldsFloats(unsigned int alType) {
  switch (alType) {
    case kes::eSerializeType_Float32:
    case kes::eSerializeType_Vector2f:
    case kes::eSerializeType_Vector3f:
    case kes::eSerializeType_Matrixf:
    case kes::eSerializeType_Color:
    case kes::eSerializeType_Rect2f:
    case kes::eSerializeType_Planef:
      return true;
    default:
      return false;
  }
}

/// Whether values of the type hold whole numbers.
bool HoldsInts(unsigned int alType) {
  return alType == kes::eSerializeType_Int32 || alType == kes::eSerializeType_Vector2l ||
         alType == kes::eSerializeType_Vector3l || alType == kes::eSerializeType_Rect2l;
}

/// The class along apClass's parent chain whose own table holds the member.
std::string DeclaringClass(kes::cSerializeSavedClass* apClass, const kes::cSerializeMemberField* apField) {
  kes::tSerializeSavedClassList lstClasses;
  kes::cSerializeClass::FillSaveClassMembersList(&lstClasses, apClass);
  for (kes::cSerializeSavedClass* pClass : lstClasses) {
    for (const kes::cSerializeMemberField* pOwn = pClass->mpMemberFields;
         pOwn && pOwn->mType != kes::eSerializeType_Last; ++pOwn) {
      if (pOwn == apField) return pClass->msName;
    }
  }
  return apClass->msName;
}

/// The value members of every class a save file can hold (the saved game, every class its members
/// hold, and every class derived from one of those, since a pointer member may hold any of them),
/// each as "declaring class::member" once for each class that has it; also fills apReached with
/// the classes.
std::vector<std::pair<std::string, const kes::cSerializeMemberField*>> SaveValueMembers(
    std::set<std::string>* apReached) {
  kes::cSerializeClass::SetUpData();
  std::vector<std::pair<std::string, const kes::cSerializeMemberField*>> vMembers;
  std::vector<std::string> todo{"cSavedGame"};
  while (!todo.empty()) {
    const std::string sClass = todo.back();
    todo.pop_back();
    if (!apReached->insert(sClass).second) continue;
    kes::cSerializeSavedClass* pClass = kes::cSerializeClass::GetClass(sClass);
    REQUIRE_MESSAGE(pClass != nullptr, sClass);
    for (auto& entry : kes::cSerializeClass::m_mapSavedClasses) {
      if (sClass == entry.second.msParentName) todo.push_back(entry.first);
    }
    kes::cSerializeMemberFieldIterator it(pClass);
    while (it.HasNext()) {
      const kes::cSerializeMemberField* pField = it.GetNext();
      if (pField->mType == kes::eSerializeType_Class || pField->mType == kes::eSerializeType_ClassPointer) {
        todo.push_back(pField->msClassType);
      } else {
        vMembers.emplace_back(DeclaringClass(pClass, pField) + "::" + pField->msName, pField);
      }
    }
  }
  return vMembers;
}

/// Checks that each value member of a save whose type aHolds is one value left to its owner, but
/// those of aKept ("class::member"); answers how many members of such types there are.
int CheckLeftToOwner(bool (*aHolds)(unsigned int), const std::set<std::string>& aKept,
                     std::set<std::string>* apReached) {
  int lCount = 0;
  for (const auto& member : SaveValueMembers(apReached)) {
    const kes::cSerializeMemberField* pField = member.second;
    if (!aHolds(pField->mType)) continue;
    ++lCount;
    if (aKept.count(member.first) != 0) continue;
    CHECK_MESSAGE(pField->mBadValue == kes::eSerializeBadValue_LeftToOwner, member.first);
    CHECK_MESSAGE(pField->mlMainType == kes::eSerializeMainType_Variable, member.first);
  }
  return lCount;
}

}  // namespace

TEST_CASE("every float number a save can hold is left to the object it belongs to") {
  std::set<std::string> reached;
  const int lFloats = CheckLeftToOwner(HoldsFloats, {}, &reached);
  // The walk reaches the entity records, the engine objects' and the player's.
  for (const char* sClass : {"cGameWheel_SaveData", "cGameCamera_SaveData", "cGameStickArea_SaveData",
                             "cEngineLight_SaveData", "cEnginePS_SaveData", "cEngineBeam_SaveData", "cGameTimer",
                             "cPlayer_GlobalSave", "cGameEnemy_Infected_SaveData", "cMapHandlerTimer_GlobalSave"}) {
    CHECK_MESSAGE(reached.count(sClass) == 1, sClass);
  }
  CHECK(lFloats > 100);
}

TEST_CASE("every whole number a save can hold is left to the object it belongs to, but those only the save gives") {
  // The reader keeps its own check where the owner has no value of its own to fall back to.
  const std::set<std::string> readerChecks = {
      // Counters of the play so far: a new game's are 0, and the save is all there is.
      "cPlayer_GlobalSave::mlStat_NumOfSaves", "cPlayer_GlobalSave::mlStat_NumOfNotes",
      "cPlayer_GlobalSave::mlStat_Collectables", "cPlayer_GlobalSave::mlStat_GameTime",
      // The inventory holds what the save gives: an item of no kind or count is left out.
      "cInventoryItem_GlobalSave::mItemType", "cInventoryItem_GlobalSave::mlCount",
      // A sound environment's record is made from the save alone, and any whole number ranks it.
      "cSaveWorldSoundEnv::mlPriority",
      // The entity's kind, decided where the map handler makes the entity from its record.
      "iGameEntity_SaveData::mType"};
  std::set<std::string> reached;
  const int lInts = CheckLeftToOwner(HoldsInts, readerChecks, &reached);
  for (const char* sClass : {"cGameLever_SaveData", "iGameEnemy_SaveData", "cGameDamageArea_SaveData"}) {
    CHECK_MESSAGE(reached.count(sClass) == 1, sClass);
  }
  CHECK(lInts > 15);
}

TEST_CASE("a saved whole number or flag no owner can use is named once with the save file and the entity") {
  scriptgame::cScriptGame game;
  cSaveEditor editor{game};
  cPlayer* pPlayer = game.init.mpPlayer;
  auto Lever = [&] { return dynamic_cast<iGameHingedEntity*>(game.Entity("WorksLever")); };
  auto Wheel = [&] { return dynamic_cast<iGameHingedEntity*>(game.Entity("WorksWheel")); };
  auto Fire = [&] { return dynamic_cast<cGameDamageArea*>(game.Entity("Fire")); };
  auto Crate = [&] { return dynamic_cast<cGameObject*>(game.Entity("Crate1")); };
  REQUIRE(Lever() != nullptr);
  REQUIRE(Wheel() != nullptr);
  REQUIRE(Fire() != nullptr);
  REQUIRE(Crate() != nullptr);
  // The values as the map and the entity files make them, which a refused value falls back to.
  const eGameLeverState leverState = Lever()->GetState(), wheelState = Wheel()->GetState();
  const ePlayerDamageType damageType = Fire()->GetDamageType();
  const int lStrength = Fire()->GetStrength();
  const eObjectInteractMode interactMode = Crate()->GetInteractMode();
  const ePlayerMoveState moveState = pPlayer->GetMoveState();
  const eGameDifficulty difficulty = game.init.mDifficulty;
  const std::string sSave = editor.Save();
  {
    const std::string sLog = editor.Load(sSave).msLog;
    INFO(sLog);
    CHECK(scriptgame::Count(sLog, "WARNING: ") == 0);
  }

  const std::string sPlayer = "type=\"cPlayer_GlobalSave\"";
  const std::string sGame = "type=\"cSavedGame\"";
  // An entity's record starts before its own kind's members, which may hold records of their own.
  const std::string kRecord = "<class_ptr";
  std::vector<cCase> vCases;
  for (const char* sBad : {"x", "99", "-2147483648"}) {
    const std::vector<cCase> vRows = {
        {Entity("WorksLever"), Named("WorksLever"), "", "mlState", sBad, [&] { return Lever()->GetState() == leverState; },
         kRecord},
        {Entity("WorksWheel"), Named("WorksWheel"), "", "mlState", sBad, [&] { return Wheel()->GetState() == wheelState; },
         kRecord},
        {Entity("Fire"), Named("Fire"), "", "mDamageType", sBad, [&] { return Fire()->GetDamageType() == damageType; },
         kRecord},
        {Entity("Crate1"), Named("Crate1"), "", "mInteractMode", sBad,
         [&] { return Crate()->GetInteractMode() == interactMode; }, kRecord},
        {Entity("Player"), sPlayer, "", "mMoveState", sBad, [&] { return pPlayer->GetMoveState() == moveState; }},
        {Entity("Game"), sGame, "", "mDifficulty", sBad, [&] { return game.init.mDifficulty == difficulty; }},
    };
    vCases.insert(vCases.end(), vRows.begin(), vRows.end());
  }
  vCases.push_back(
      {Entity("Fire"), Named("Fire"), "", "mlStrength", "1.5", [&] { return Fire()->GetStrength() == lStrength; }, kRecord});
  // The reader's own check of a flag names the entity too; the record's flag keeps its value.
  vCases.push_back(
      {Entity("Crate1"), Named("Crate1"), "", "mbActive", "maybe", [&] { return Crate()->IsActive(); }, kRecord});
  CheckCases(editor, sSave, vCases);
}

TEST_CASE("a saved patrol index, pen door or duplicate record of the cellars is named with the save file and the enemy") {
  scriptgame::cScriptGame game("map03_cellars.dae", "FromVault");
  cSaveEditor editor{game};
  auto Dog = [&] { return dynamic_cast<iGameEnemy*>(game.Entity("CellarsDog")); };
  REQUIRE(Dog() != nullptr);
  REQUIRE(Dog()->GetPenDoor() == "CellarsDenDoor");
  const std::string sSave = editor.Save();
  // The index the dog's record holds after a load, in the next save.
  auto SavedIndex = [&] {
    const std::string sAgain = editor.Save();
    const size_t lDog = sAgain.find(Named("CellarsDog"));
    const std::string sKey = "name=\"mlCurrentPatrolNode\" val=\"";
    const size_t lKey = sAgain.find(sKey, sAgain.rfind("<class_ptr", lDog));
    return sAgain.substr(lKey + sKey.size(), sAgain.find('"', lKey + sKey.size()) - lKey - sKey.size());
  };
  // A refused index keeps the one the enemy is made with from its file, the route's start; a door
  // the map lacks pens nothing, as the enemy is made.
  const std::string kRecord = "<class_ptr";
  const std::vector<cCase> vCases = {
      {Entity("CellarsDog"), Named("CellarsDog"), "", "mlCurrentPatrolNode", "40", [&] { return SavedIndex() == "0"; },
       kRecord},
      {Entity("CellarsDog"), Named("CellarsDog"), "", "mlCurrentPatrolNode", "two", [&] { return SavedIndex() == "0"; },
       kRecord},
      {Entity("CellarsDog"), Named("CellarsDog"), "", "msPenDoor", "Nowhere", [&] { return !Dog()->IsPenned(); },
       kRecord},
  };
  CheckCases(editor, sSave, vCases);

  // A second record of the dog: the first makes it, the second is left out with one line.
  const size_t lDog = sSave.find(Named("CellarsDog"));
  const size_t lFrom = sSave.rfind("<class_ptr", lDog);
  const size_t lTo = sSave.find("</class_ptr>", lDog) + std::string("</class_ptr>").size();
  const std::string sTwice = sSave.substr(0, lTo) + sSave.substr(lFrom, lTo - lFrom) + sSave.substr(lTo);
  const cSaveEditor::cLoaded loaded = editor.Load(sTwice);
  INFO(loaded.msLog);
  CHECK(scriptgame::Count(loaded.msLog, "WARNING: ") == 1);
  CHECK(scriptgame::Has(loaded.msLog, "WARNING: Save file '" + loaded.msPath +
                                          "': entity 'CellarsDog': saved 'msName' names an entity an earlier record "
                                          "made; this record is left out"));
  CHECK(Dog() != nullptr);
}

TEST_CASE("a saved number of any record that is not a number, infinite or past reach is named once by its owner") {
  scriptgame::cScriptGame game;
  cSaveEditor editor{game};
  cPlayer* pPlayer = game.init.mpPlayer;
  cMapHandler* pMap = game.init.mpMapHandler;
  auto World = [&] { return game.init.mpGame->GetScene()->GetWorld3D(); };
  REQUIRE(World() != nullptr);

  // The map's own values, as it starts.
  auto Crate = [&] { return game.Entity("Crate1"); };
  REQUIRE(Crate() != nullptr);
  REQUIRE(Crate()->GetMeshEntity() != nullptr);
  const kes::cMatrixf mtxMesh = Crate()->GetMeshEntity()->GetLocalMatrix();
  const float fHealth = Crate()->mfHealth;
  auto Light = [&] { return World()->GetLight("HallLight"); };
  REQUIRE(Light() != nullptr);
  const float fRadius = Light()->GetFarAttenuation();
  const float fFlickerOn = Light()->GetFlickerOnMinLength();
  auto Pool = [&] { return dynamic_cast<cGameLiquidArea*>(game.Entity("Pool")); };
  REQUIRE(Pool() != nullptr);
  // The map's script sets the pool's colour and the draught's push up at the map's start only: a
  // loaded area falls back to what the script gave, not to its kind's own.
  const kes::cColor scriptColor(0.1f, 0.3f, 0.35f, 1.0f);
  REQUIRE(Pool()->GetColor() == scriptColor);
  REQUIRE(!(cGameLiquidArea(&game.init, "freshPool").GetColor() == scriptColor));
  const float fHeightAdd = pPlayer->GetHeightAdd();
  REQUIRE(pMap->GetTimer("HallFlicker") != nullptr);
  auto Draught = [&] { return dynamic_cast<cGameForceArea*>(game.Entity("Draught")); };
  REQUIRE(Draught() != nullptr);
  REQUIRE(Draught()->GetConstant() == 100);
  // A joint of the map with a span: the hall's door or a drawer.
  kes::iPhysicsJoint* pSpan = nullptr;
  kes::cPhysicsJointIterator jointIt = World()->GetPhysicsWorld()->GetJointIterator();
  while (jointIt.HasNext() && pSpan == nullptr) {
    kes::iPhysicsJoint* pJoint = jointIt.Next();
    if (pJoint->IsSaved() && pJoint->GetType() == kes::ePhysicsJointType_Hinge) pSpan = pJoint;
  }
  REQUIRE(pSpan != nullptr);
  const std::string sSpan = pSpan->GetName();
  auto Hinge = [&] { return dynamic_cast<kes::iPhysicsJointHinge*>(World()->GetPhysicsWorld()->GetJoint(sSpan)); };
  const float fMin = Hinge()->GetMinAngle(), fMax = Hinge()->GetMaxAngle();
  REQUIRE(fMin < fMax);

  const std::string sSave = editor.Save();
  // As saved, it loads without a word.
  {
    const std::string sLog = editor.Load(sSave).msLog;
    INFO(sLog);
    CHECK(scriptgame::Count(sLog, "WARNING: ") == 0);
  }

  auto MeshKept = [&] {
    const kes::cMatrixf& mtx = Crate()->GetMeshEntity()->GetLocalMatrix();
    return Near(mtx.GetTranslation(), mtxMesh.GetTranslation()) && std::isfinite(mtx.m[0][0]);
  };
  const std::string sPlayer = "type=\"cPlayer_GlobalSave\"";
  const std::string sJoint = "joint '" + sSpan + "'";
  const std::string sLight = "light 'HallLight'";
  // The light's record among the map's, after the entities' records.
  const std::string sLights = "type=\"cEngineLight_SaveData\"";
  auto SpanKept = [&] { return Hinge()->GetMinAngle() == fMin && Hinge()->GetMaxAngle() == fMax; };
  // The edited values' texts, which the cases point into.
  std::deque<std::string> vTexts;
  auto Text = [&](const std::string& asText) { return vTexts.emplace_back(asText).c_str(); };
  std::vector<cCase> vCases;
  for (const std::string sBad : {"nan", "inf", "1e30"}) {
    const char* sNumber = Text(sBad);
    // A matrix or a colour with the bad number in one of its places.
    const char* sMatrix = Text(sBad + " 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
    const char* sColor = Text("1 " + sBad + " 1 1");
    const std::vector<cCase> vRows = {
        // An entity's own numbers and its mesh's placement.
        {Entity("Crate1"), Named("Crate1"), "", "mfHealth", sNumber, [&] { return Crate()->mfHealth == fHealth; }},
        {Entity("Crate1"), Named("Crate1"), "", "m_mtxMeshTransform", sMatrix, MeshKept},
        // A light of the map.
        {sLight, Named("HallLight"), sLights, "mfFarAttenuation", sNumber,
         [&] { return Light()->GetFarAttenuation() == fRadius; }},
        {sLight, Named("HallLight"), sLights, "mfFlickerOnMinLength", sNumber,
         [&] { return Light()->GetFlickerOnMinLength() == fFlickerOn; }},
        // An area's.
        {Entity("Pool"), Named("Pool"), "", "mColor", sColor, [&] { return Pool()->GetColor() == scriptColor; }},
        {Entity("Draught"), Named("Draught"), "", "mfConstant", sNumber,
         [&] { return Draught()->GetConstant() == 100; }},
        // A joint's.
        {sJoint, Named(sSpan), "", "mfMaxLimit", sNumber, SpanKept},
        // The player's: a height past reach was a black screen, kept by every later save.
        {Entity("Player"), sPlayer, "", "mfHeightAdd", sNumber, [&] { return pPlayer->GetHeightAdd() == fHeightAdd; }},
        // A map timer's: it runs out at once rather than never.
        {"timer 'HallFlicker'", Named("HallFlicker"), "", "mfTime", sNumber,
         [&] { return pMap->GetTimer("HallFlicker") && pMap->GetTimer("HallFlicker")->mfTime == 0; }},
    };
    vCases.insert(vCases.end(), vRows.begin(), vRows.end());
  }
  // A span turned inside out: the drawer jumps out, the door sticks.
  vCases.push_back({sJoint, Named(sSpan), "", "mfMinLimit", Text(std::to_string(fMax + 0.5f)), SpanKept});
  CheckCases(editor, sSave, vCases);
}

TEST_CASE("a refused saved number of an area falls back to what its map's script gave, through later saves too") {
  scriptgame::cScriptGame game;
  cSaveEditor editor{game};
  auto Pool = [&] { return dynamic_cast<cGameLiquidArea*>(game.Entity("Pool")); };
  auto Draught = [&] { return dynamic_cast<cGameForceArea*>(game.Entity("Draught")); };
  REQUIRE(Pool() != nullptr);
  REQUIRE(Draught() != nullptr);
  // The script sets the pool up anew with numbers its kind has not; after it, the play changes
  // both areas' numbers, so that neither what was saved nor the kind's own passes for the script's.
  game.Run(R"(SetupLiquidArea("Pool", 300.0f, 2.0f, 3.0f, "Water", 0.5f, 0.25f, 0.75f, true);)");
  REQUIRE(Pool()->GetDensity() == 300);
  const kes::cColor scriptColor(0.5f, 0.25f, 0.75f, 1.0f);
  Pool()->SetDensity(50);
  Pool()->SetLinearViscosity(5);
  Pool()->SetAngularViscosity(6);
  Pool()->SetColor(kes::cColor(1, 1, 1, 1));
  Draught()->SetMaxForce(7);
  Draught()->SetConstant(50);
  Draught()->SetDestSpeed(2);
  const std::string sSave = editor.Save();

  const std::string sScripts = "; the area keeps the value its map's script gave";
  struct cRow {
    std::string msArea;
    const char* msKey;
    const char* msValue;
    std::function<bool()> mKept;
  };
  const std::vector<cRow> vRows = {
      {"Pool", "mfDensity", "nan", [&] { return Pool()->GetDensity() == 300; }},
      {"Pool", "mfLinearViscosity", "1e30", [&] { return Pool()->GetLinearViscosity() == 2; }},
      {"Pool", "mfAngularViscosity", "-1", [&] { return Pool()->GetAngularViscosity() == 3; }},
      {"Pool", "mColor", "1 inf 1 1", [&] { return Pool()->GetColor() == scriptColor; }},
      {"Draught", "mfMaxForce", "inf", [&] { return Draught()->GetMaxForce() == 0; }},
      {"Draught", "mfConstant", "nan", [&] { return Draught()->GetConstant() == 100; }},
      {"Draught", "mfDestSpeed", "1e30", [&] { return Draught()->GetDestSpeed() == 4; }},
  };
  for (const cRow& row : vRows) {
    INFO(row.msArea << " " << row.msKey << "=" << row.msValue);
    // Loaded from the save, and from a save made after that load: the area saves again what its
    // script gave.
    std::string sFrom = sSave;
    for (int lSave = 0; lSave < 2; ++lSave) {
      INFO("save " << lSave);
      const std::string sLog =
          editor.Load(saveedit::WithRecordValue(sFrom, Named(row.msArea), row.msKey, row.msValue)).msLog;
      INFO(sLog);
      CHECK(scriptgame::Count(sLog, "WARNING: ") == 1);
      CHECK(scriptgame::Has(sLog, Entity(row.msArea) + ": saved '" + row.msKey + "' "));
      CHECK(scriptgame::Has(sLog, sScripts));
      CHECK(row.mKept());
      sFrom = editor.Save();
    }
  }

  // A save made before areas kept their script's values has none: it loads as it did, and a
  // refused number leaves the area its kind's own.
  std::string sOld;
  {
    std::istringstream lines(sSave);
    for (std::string sLine; std::getline(lines, sLine);) {
      if (!scriptgame::Has(sLine, "name=\"mfScript") && !scriptgame::Has(sLine, "name=\"mScriptColor\""))
        sOld += sLine + "\n";
    }
  }
  REQUIRE(sOld.size() < sSave.size());
  {
    const std::string sLog = editor.Load(sOld).msLog;
    INFO(sLog);
    CHECK(scriptgame::Count(sLog, "WARNING: ") == 0);
    CHECK(Draught()->GetConstant() == 50);
    CHECK(Pool()->GetDensity() == 50);
  }
  const cGameForceArea freshDraught(&game.init, "freshDraught");
  const cGameLiquidArea freshPool(&game.init, "freshPool");
  const std::vector<cRow> vOldRows = {
      {"Draught", "mfConstant", "inf", [&] { return Draught()->GetConstant() == freshDraught.GetConstant(); }},
      {"Pool", "mColor", "nan 0 0 1", [&] { return Pool()->GetColor() == freshPool.GetColor(); }},
  };
  for (const cRow& row : vOldRows) {
    INFO(row.msArea << " " << row.msKey << "=" << row.msValue);
    const std::string sLog =
        editor.Load(saveedit::WithRecordValue(sOld, Named(row.msArea), row.msKey, row.msValue)).msLog;
    INFO(sLog);
    CHECK(scriptgame::Count(sLog, "WARNING: ") == 1);
    CHECK(scriptgame::Has(sLog, Entity(row.msArea) + ": saved '" + row.msKey + "' "));
    CHECK(scriptgame::Has(sLog, "; the area keeps its own"));
    CHECK(row.mKept());
  }
}

TEST_CASE("a refused saved number a map's script gave falls back to it, and a saved kind never changes the map's") {
  // The ambient the cellars' script gives, and the kennels' sector ambient.
  const kes::cColor scriptAmbient(0.1f, 0.1f, 0.1f, 1), kennelsAmbient(2.0f, 1.9f, 1.75f, 1);
  auto Ambient = [](scriptgame::cScriptGame& aGame) {
    return aGame.init.mpGame->GetGraphics()->GetRenderer3D()->GetAmbientColor();
  };
  auto SectorAmbient = [](scriptgame::cScriptGame& aGame, const char* asSector) {
    kes::cSector* pSector = aGame.init.mpGame->GetScene()->GetWorld3D()->GetPortalContainer()->GetSector(asSector);
    REQUIRE(pSector != nullptr);
    return pSector->GetAmbientColor();
  };
  const std::string sWorld = "type=\"cSavedWorld\"", sPlayer = "type=\"cPlayer_GlobalSave\"";
  std::string sAmbientEdited;  // the cellars' save with its ambient refused, for a fresh game
  struct cRow {
    std::string msEntity;  // as the line names it
    std::string msAnchor;  // what finds the record; empty for the entity's name
    const char* msKey;
    const char* msValue;
    std::string msLine;  // what the one line says after the key's name
    std::function<bool()> mKept;
  };
  // Each row's edit loaded from the save, and from a save made after that load (what the script
  // gave is saved again): one line naming the file, the entity and the key, and the value kept.
  auto CheckRows = [&](cSaveEditor& aEditor, const std::string& asSave, const std::vector<cRow>& avRows) {
    for (const cRow& row : avRows) {
      INFO(row.msEntity << " " << std::string(row.msKey) << "=" << std::string(row.msValue));
      std::string sFrom = asSave;
      for (int lSave = 0; lSave < 2; ++lSave) {
        INFO("save " << lSave);
        const std::string sEdited = saveedit::WithRecordValue(
            sFrom, row.msAnchor.empty() ? Named(row.msEntity) : row.msAnchor, row.msKey, row.msValue);
        const cSaveEditor::cLoaded loaded = aEditor.Load(sEdited);
        INFO(loaded.msLog);
        CHECK(scriptgame::Count(loaded.msLog, "WARNING: ") == 1);
        CHECK(scriptgame::Count(loaded.msLog, "ERROR: ") == 0);
        CHECK(scriptgame::Has(loaded.msLog, "WARNING: Save file '" + loaded.msPath + "': entity '" + row.msEntity +
                                                "'"));
        CHECK(scriptgame::Has(loaded.msLog, "saved '" + std::string(row.msKey) + "' "));
        CHECK(scriptgame::Has(loaded.msLog, "; " + row.msLine));
        CHECK(row.mKept());
        if (row.msAnchor == sWorld && std::string(row.msKey) == "mAmbientColor") sAmbientEdited = sEdited;
        sFrom = aEditor.Save();
      }
    }
  };
  {
    // The cellars' script sets the link to the vault up with fades of 1 s and the dog's route with
    // waits of 1.5 s at its first visit only, and gives the map and its rooms their ambients at
    // each visit; the map makes the save point a save area.
    scriptgame::cScriptGame game("map03_cellars.dae", "FromVault");
    cSaveEditor editor{game};
    kes::cRenderer3D* pRenderer = game.init.mpGame->GetGraphics()->GetRenderer3D();
    cPlayer* pPlayer = game.init.mpPlayer;
    auto Link = [&] { return dynamic_cast<cGameLink*>(game.Entity("ToVault")); };
    auto Dog = [&] { return dynamic_cast<iGameEnemy*>(game.Entity("CellarsDog")); };
    REQUIRE(Link() != nullptr);
    REQUIRE(Dog() != nullptr);
    REQUIRE(Link()->mfFadeInTime == 1);
    REQUIRE(Dog()->mvPatrolNodes.size() == 4);
    REQUIRE(Dog()->mvPatrolNodes[0].mfWaitTime == 1.5f);
    REQUIRE(dynamic_cast<cGameSaveArea*>(game.Entity("CellarsSave")) != nullptr);
    REQUIRE(Ambient(game) == scriptAmbient);
    REQUIRE(SectorAmbient(game, "CellarsKennels") == kennelsAmbient);
    // A script's fog, which the play then changes; the crate's numbers, which the play changes
    // too, in the player's hand.
    game.Run("SetFogProperties(2.0f, 30.0f, 0.2f, 0.3f, 0.4f);");
    pRenderer->SetFogEnd(50);
    pRenderer->SetFogColor(kes::cColor(1, 1, 1, 1));
    REQUIRE(game.Entity("CellarsCrate") != nullptr);
    pPlayer->msHoldEntity = "CellarsCrate";
    pPlayer->mfGrabMassMul = 0.25f;
    const std::string sSave = editor.Save();
    {
      const cSaveEditor::cLoaded loaded = editor.Load(sSave);
      INFO(loaded.msLog);
      CHECK(scriptgame::Count(loaded.msLog, "WARNING: ") == 0);
      CHECK(pRenderer->GetFogEnd() == 50);
      CHECK(pPlayer->mfGrabMassMul == 0.25f);
    }

    const std::string sScripts = "the area keeps the value its map's script gave";
    const std::string sNodeScripts = "the node keeps the wait the map's script gave";
    const std::string sMapScripts = "the map keeps the value its script gave";
    const std::string sKind = "the entity keeps the kind the map gives it";
    const std::vector<cRow> vRows = {
        // What the script gave, not nothing.
        {"ToVault", "", "mfFadeInTime", "1e30", sScripts, [&] { return Link()->mfFadeInTime == 1; }},
        {"ToVault", "", "mfFadeOutTime", "nan", sScripts, [&] { return Link()->mfFadeOutTime == 1; }},
        {"CellarsDog", "", "mfWaitTime", "-1", sNodeScripts,
         [&] { return Dog()->mvPatrolNodes[0].mfWaitTime == 1.5f; }},
        {"map03_cellars", sWorld, "mAmbientColor", "0.1 nan 0.1 1", sMapScripts,
         [&] { return Ambient(game) == scriptAmbient; }},
        {"map03_cellars", sWorld, "mfFogEndDist", "1e30", sMapScripts, [&] { return pRenderer->GetFogEnd() == 30; }},
        {"map03_cellars", sWorld, "mFogColor", "1 1 inf 1", sMapScripts,
         [&] { return pRenderer->GetFogColor() == kes::cColor(0.2f, 0.3f, 0.4f, 1); }},
        {"map03_cellars", "name=\"msId\" val=\"CellarsKennels\"", "mAmbientColor", "1e30 1 1 1", sMapScripts,
         [&] { return SectorAmbient(game, "CellarsKennels") == kennelsAmbient; }},
        // What the crate the player holds gives, not nothing.
        {"Player", sPlayer, "mfGrabMassMul", "-5", "the player keeps what 'CellarsCrate' gives",
         [&] { return pPlayer->mfGrabMassMul == 0.6f; }},
        // The kind the map makes, whatever the record says: no save area as a ladder, no link as
        // a save area, and a save point whose kind is text is still one.
        {"ToVault", "", "mType", "10", sKind, [&] { return Link() != nullptr && Link()->mfFadeInTime == 1; }},
        {"CellarsSave", "", "mType", "13", sKind,
         [&] { return dynamic_cast<cGameSaveArea*>(game.Entity("CellarsSave")) != nullptr; }},
        {"CellarsSave", "", "mType", "save point", sKind,
         [&] { return dynamic_cast<cGameSaveArea*>(game.Entity("CellarsSave")) != nullptr; }},
        // An entity file's kind holds too.
        {"CellarsDog", "", "mType", "15", "the entity keeps the kind its file gives it",
         [&] { return Dog() != nullptr && Dog()->GetType() == eGameEntityType_Enemy; }},
    };
    CheckRows(editor, sSave, vRows);
  }

  // One game at a time: the sound device is the process's.
  {
    // A fresh game, whose cellars' script has never run, loads the cellars' save with its ambient
    // refused: the ambient the script gave holds. A save without the script's values (made before
    // the world kept them) leaves the map's own, black.
    scriptgame::cScriptGame fresh;
    cSaveEditor editor{fresh};
    REQUIRE_FALSE(sAmbientEdited.empty());
    for (bool bScriptValues : {true, false}) {
      INFO("script values saved: " << bScriptValues);
      std::string sText;
      std::istringstream lines(sAmbientEdited);
      for (std::string sLine; std::getline(lines, sLine);) {
        if (bScriptValues || !scriptgame::Has(sLine, "name=\"mScript")) sText += sLine + "\n";
      }
      const cSaveEditor::cLoaded loaded = editor.Load(sText);
      INFO(loaded.msLog);
      CHECK(scriptgame::Count(loaded.msLog, "WARNING: ") == 1);
      CHECK(scriptgame::Has(loaded.msLog, "entity 'map03_cellars': saved 'mAmbientColor' "));
      CHECK(scriptgame::Has(loaded.msLog, bScriptValues ? "; the map keeps the value its script gave"
                                                        : "; the map keeps its own"));
      CHECK(Ambient(fresh) == (bScriptValues ? scriptAmbient : kes::cColor(0, 1)));
      CHECK(SectorAmbient(fresh, "CellarsKennels") == kennelsAmbient);
    }
  }

  // One game at a time: the sound device is the process's.
  {
    // The warehouse's script sets its camera's sweep and its socket's pose time up; here it also
    // sets its fire up and gives a crate a reach.
    scriptgame::cScriptGame warehouse;
    cSaveEditor warehouseEditor{warehouse};
    warehouse.Run(R"(SetupDamageArea("Fire", 7.0f, 2.0f, 1, false, false, "BloodSplash", "");
                     SetGameEntityMaxExamineDist("Crate1", 3.0f);)");
    auto Fire = [&] { return dynamic_cast<cGameDamageArea*>(warehouse.Entity("Fire")); };
    REQUIRE(Fire() != nullptr);
    REQUIRE(Fire()->GetDamage() == 7);
    // What a save made now holds of an entity's key.
    auto Saved = [&](const char* asEntity, const char* asKey) {
      const std::string sText = warehouseEditor.Save();
      // A record lists its own kind's members before the entity's name.
      const size_t lKey = sText.find("name=\"" + std::string(asKey) + "\" val=\"",
                                     sText.rfind("<class_ptr", sText.find(Named(asEntity))));
      REQUIRE(lKey != std::string::npos);
      return std::stof(sText.substr(sText.find("val=\"", lKey) + 5));
    };
    // The pool's colour as the script gave it stays through saves and loads.
    auto SavedColor = [](const std::string& asText) {
      const size_t lKey = asText.find("name=\"mColor\" val=\"", asText.rfind("<class_ptr", asText.find(Named("Pool"))));
      REQUIRE(lKey != std::string::npos);
      const size_t lFrom = asText.find("val=\"", lKey) + 5;
      return asText.substr(lFrom, asText.find('"', lFrom) - lFrom);
    };
    for (int lSave = 0; lSave < 2; ++lSave) {
      const std::string sText = warehouseEditor.Save();
      CHECK(SavedColor(sText) == "0.100000 0.300000 0.350000 1.000000");
      CHECK(scriptgame::Count(warehouseEditor.Load(sText).msLog, "WARNING: ") == 0);
    }
    const std::string sWarehouse = warehouseEditor.Save();
    const std::string sScripts = "the area keeps the value its map's script gave";
    const std::string sCamera = "the camera keeps what its script gave";
    CheckRows(warehouseEditor, sWarehouse,
              {
                  {"WorksCamera", "", "mfMaxSearchAngle", "1e30", sCamera,
                   [&] { return Saved("WorksCamera", "mfMaxSearchAngle") == doctest::Approx(0.261799f); }},
                  {"WorksCamera", "", "mfRotateSpeed", "nan", sCamera,
                   [&] { return Saved("WorksCamera", "mfRotateSpeed") == doctest::Approx(0.3f); }},
                  {"Socket", "", "mfPoseTime", "inf", sScripts,
                   [&] { return Saved("Socket", "mfPoseTime") == doctest::Approx(0.2f); }},
                  {"Fire", "", "mfDamage", "nan", sScripts, [&] { return Fire()->GetDamage() == 7; }},
                  {"Fire", "", "mfUpdatesPerSec", "-3", sScripts, [&] { return Fire()->GetUpdatesPerSec() == 2; }},
                  {"Crate1", "", "mfMaxExamineDist", "1e30", "the entity keeps the value its map's script gave",
                   [&] { return warehouse.Entity("Crate1")->mfMaxExamineDist == 3; }},
              });

    // The warehouse's socket saved as a force area and its pool as a ladder stay what the map makes.
    for (const auto& edit : {std::make_pair("Socket", "15"), std::make_pair("Pool", "13")}) {
      INFO(edit.first);
      const cSaveEditor::cLoaded loaded =
          warehouseEditor.Load(saveedit::WithRecordValue(sWarehouse, Named(edit.first), "mType", edit.second));
      INFO(loaded.msLog);
      CHECK(scriptgame::Count(loaded.msLog, "WARNING: ") == 1);
      CHECK(scriptgame::Has(loaded.msLog, "entity '" + std::string(edit.first) + "': saved 'mType' "));
    }
    CHECK(dynamic_cast<cGameLiquidArea*>(warehouse.Entity("Pool")) != nullptr);
    CHECK(dynamic_cast<cGameStickArea*>(warehouse.Entity("Socket")) != nullptr);
  }
}
