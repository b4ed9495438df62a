// The game types and the save records reach the serializer under their class and member names,
// and a script timer and a collide script come back from a save file as they went in.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "EngineSaveData.h"
#include "GameEntity.h"
#include "GameTypes.h"
#include "Init.h"
#include "SaveGameTypes.h"
#include "TestSupport.h"
#include "system/SerializeClass.h"

using namespace kes;
using kestest::W;

namespace {

// The least a concrete entity needs here: a name that the collide script's record can take. Its
// own save data is not part of these tests, so CreateSaveData hands back null.
class cNamedEntity : public iGameEntity {
 public:
  cNamedEntity(cInit* apInit, const tString& asName) : iGameEntity(apInit, asName) {}
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
};

// Walks the registered fields with the serializer's iterator and keeps the order it gives, because
// the caller compares position by position. A class that is not registered gives an empty list,
// which then fails the comparison instead of dereferencing null.
std::vector<std::string> MemberNames(const char* asClass) {
  std::vector<std::string> vNames;
  cSerializeSavedClass* pClass = cSerializeClass::GetClass(asClass);
  if (pClass == nullptr) return vNames;
  cSerializeMemberFieldIterator it(pClass);
  while (it.HasNext()) vNames.push_back(it.GetNext()->msName);
  return vNames;
}

/// Writes the record to a file and reads it into a new record of the same class made by the
/// registered factory; the file's text goes to asText.
template <class T>
T* RoundTrip(T* apRecord, std::string& asText) {
  const std::string sPath = kestest::MakeTempDir("gametypes") + "/record.xml";
  // A failed REQUIRE ends the test case, so a save that did not work is reported here and not as a
  // confusing load failure below.
  REQUIRE(cSerializeClass::SaveToFile(apRecord, W(sPath), "SaveGame"));
  asText = kestest::ReadFile(sPath);
  // The class is looked up by the name the record reports for itself, not by T. The cast below
  // therefore holds only if T is exactly the class that name is registered for.
  cSerializeSavedClass* pClass = cSerializeClass::GetClass(apRecord->Serialize_GetTopClass());
  REQUIRE(pClass != nullptr);
  REQUIRE(static_cast<bool>(pClass->mpCreateFunc));
  // The factory allocates the copy and the caller owns it: each test deletes what RoundTrip
  // returns.
  T* pCopy = static_cast<T*>(pClass->mpCreateFunc());
  REQUIRE(cSerializeClass::LoadFromFile(pCopy, W(sPath)));
  return pCopy;
}

}  // namespace

TEST_CASE("save records are registered under their class names with their members in file order") {
  struct cCase {
    const char* msClass;
    std::vector<std::string> mvMembers;
  };
  // The lists are compared with vector equality, so length, spelling and order all count. Adding,
  // removing or moving a registered member of one of these classes means changing its row here
  // too.
  const std::vector<cCase> vCases = {
      {"cGameTimer", {"msName", "msCallback", "mbGlobal", "mfTime", "mbDeleteMe", "mbPaused"}},
      {"cSaveGame_cGameCollideScript", {"msFuncName", "msEntity", "mbCollides"}},
      {"cMapHandler_GlobalSave", {"mfGameTime", "msCurrentMap", "mvLoadedMaps", "mlstTimers"}},
      {"cMapHandlerLoadedMap_GlobalSave", {"msName", "mfTime"}},
      {"cMapHandlerTimer_GlobalSave", {"msName", "msCallback", "mbGlobal", "mfTime", "mbDeleteMe", "mbPaused"}},
      {"cGameMusicHandler_GlobalSave", {"mlCurrentMaxPrio", "mbAttackPlaying", "mbEnemyClosePlaying", "mvGameMusic"}},
      {"cGameMusic_GlobalSave", {"msFile", "mbLoop", "mfVolume"}},
      {"cSaveWorldSoundEnv", {"msSector", "msSoundEnvFile", "mfFadeTime", "mlPriority"}},
      {"cEngineJointController_SaveData", {"msName", "mfDestValue", "mbActive"}},
      {"cEngineJoint_SaveData",
       {"msName", "mfMinLimit", "mfMaxLimit", "msOnMinCallback", "msOnMaxCallback", "mvControllers", "mbGone"}},
      {"cEnginePSEmitter_SaveData", {"mbActive"}},
      {"cEnginePS_SaveData",
       {"msName", "mbActive", "mbVisible", "msType", "mvSize", "m_mtxTransform", "mvEmitterActive"}},
      {"cEngineBeam_SaveData", {"msName", "msFile", "mvStartPos", "mvEndPos"}},
      {"cEngineSound_SaveData", {"msName", "mbActive", "mbStopped"}},
      {"cEngineLightAttachBB_SaveData", {"msName"}},
      {"cEngineLight_SaveData",
       {"msName",
        "mbActive",
        "mbVisible",
        "mbOnlyAffectInSector",
        "mDiffuseColor",
        "mfFarAttenuation",
        "mvBillboards",
        "mbFlickering",
        "msFlickerOffSound",
        "msFlickerOnSound",
        "msFlickerOffPS",
        "msFlickerOnPS",
        "mfFlickerOnMinLength",
        "mfFlickerOffMinLength",
        "mfFlickerOnMaxLength",
        "mfFlickerOffMaxLength",
        "mFlickerOffColor",
        "mfFlickerOffRadius",
        "mbFlickerFade",
        "mfFlickerOnFadeLength",
        "mfFlickerOffFadeLength"}},
  };
  for (const cCase& c : vCases) {
    // Prints the class name with a failing check, since every row runs through the same lines.
    INFO(c.msClass);
    cSerializeSavedClass* pClass = cSerializeClass::GetClass(c.msClass);
    REQUIRE(pClass != nullptr);
    // With no parent class, the names listed for a record are its complete set and none are
    // inherited from elsewhere.
    CHECK(std::string(pClass->msParentName).empty());
    CHECK(MemberNames(c.msClass) == c.mvMembers);
    // Making an object and asking for its class catches a factory registered under another class's
    // name.
    iSerializable* pRecord = pClass->mpCreateFunc();
    CHECK(pRecord->Serialize_GetTopClass() == c.msClass);
    delete pRecord;
  }
}

TEST_CASE("a script timer keeps every member through a save file") {
  // The names and the two flags mbDeleteMe and mbPaused are set to differ from what the factory
  // gives, as checked at the end, so a member lost on the way shows up. 2.5 is exact in binary and
  // short in decimal, which lets the time be compared with ==.
  cGameTimer timer;
  timer.msName = "door_timer";
  timer.msCallback = "@OnDoor";
  timer.mbGlobal = true;
  timer.mfTime = 2.5f;
  timer.mbDeleteMe = true;
  timer.mbPaused = true;

  std::string sText;
  cGameTimer* pCopy = RoundTrip(&timer, sText);
  // The copy alone would match even if both directions used the same wrong names, so the file's
  // text is searched for the class and member names as well.
  CHECK(sText.find("type=\"cGameTimer\"") != std::string::npos);
  CHECK(sText.find("name=\"msCallback\"") != std::string::npos);
  CHECK(pCopy->msName == "door_timer");
  CHECK(pCopy->msCallback == "@OnDoor");
  CHECK(pCopy->mbGlobal);
  CHECK(pCopy->mfTime == 2.5f);
  CHECK(pCopy->mbDeleteMe);
  CHECK(pCopy->mbPaused);
  delete pCopy;

  // The factory's timer: empty names, not marked, not paused.
  cGameTimer* pDefault = static_cast<cGameTimer*>(cSerializeClass::GetClass("cGameTimer")->mpCreateFunc());
  CHECK(pDefault->msName.empty());
  CHECK(pDefault->msCallback.empty());
  CHECK_FALSE(pDefault->mbDeleteMe);
  CHECK_FALSE(pDefault->mbPaused);
  delete pDefault;
}

TEST_CASE("a collide script is saved with its entity's name and restored without touching the entity pointer") {
  cInit init;
  init.mpGame = nullptr;
  init.mbDestroyWorldObjects = false;
  cNamedEntity door(&init, "door01");
  // A second entity, so that the restored script can point at something other than the saved one
  // and any write to its pointer would be seen.
  cNamedEntity other(&init, "other");

  cGameCollideScript live;
  // The During name stays empty, which checks that a gap between two filled names keeps its place.
  live.msFuncName[eGameCollideScriptType_Enter] = "OnEnter";
  live.msFuncName[eGameCollideScriptType_Leave] = "OnLeave";
  live.mpEntity = &door;
  live.mbCollides = true;

  cSaveGame_cGameCollideScript record;
  // The record holds the entity's name where the live script holds a pointer, so "door01" is what
  // reaches the file.
  record.LoadFrom(&live);
  std::string sText;
  cSaveGame_cGameCollideScript* pCopy = RoundTrip(&record, sText);
  CHECK(sText.find("type=\"cSaveGame_cGameCollideScript\"") != std::string::npos);
  CHECK(pCopy->msEntity == "door01");

  cGameCollideScript restored;
  // Set before SaveTo, which must leave it alone although the record names door01: turning the
  // name back into an entity is left to the caller.
  restored.mpEntity = &other;
  pCopy->SaveTo(&restored);
  CHECK(restored.msFuncName[eGameCollideScriptType_Enter] == "OnEnter");
  CHECK(restored.msFuncName[eGameCollideScriptType_During].empty());
  CHECK(restored.msFuncName[eGameCollideScriptType_Leave] == "OnLeave");
  // Still in contact: the owner runs "during", not "enter", at its next check.
  CHECK(restored.mbCollides);
  CHECK(restored.mpEntity == &other);
  delete pCopy;

  SUBCASE("three empty names and no entity") {
    cGameCollideScript empty;
    cSaveGame_cGameCollideScript emptyRecord;
    // Without an entity there is no name to take, and msEntity has to come out empty.
    emptyRecord.LoadFrom(&empty);
    cSaveGame_cGameCollideScript* pEmpty = RoundTrip(&emptyRecord, sText);
    cGameCollideScript target;
    // A leftover name in the target proves that SaveTo also writes empty names over old ones; with
    // a fresh target the loop below would pass even if they were skipped.
    target.msFuncName[0] = "stale";
    pEmpty->SaveTo(&target);
    for (const tString& sName : target.msFuncName) CHECK(sName.empty());
    CHECK(pEmpty->msEntity.empty());
    CHECK_FALSE(target.mbCollides);
    delete pEmpty;
  }
}
