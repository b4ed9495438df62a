// Script functions for buttons, levers and wheels, entity and collide callbacks, sound entities
// and sound environments.
#include "GameButton.h"
#include "GameLever.h"
#include "GameScriptsCommon.h"
#include "GameSoundEnvHandler.h"
#include "GameWheel.h"
#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/MeshEntity.h"
#include "scene/PortalContainer.h"
#include "sound/SoundEntity.h"
#include "scene/World3D.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"

namespace GenericScript {

namespace {

// Labels for the typed lookups below, used in the same way as those for lamps and stick areas.
const char* const kButton = "button";
const char* const kLever = "lever";
const char* const kWheel = "wheel";

// Gives null when the game isn't set up, when there is no low level sound, or when the loader
// itself returns null. Callers can't tell these apart, so the "does not exist" errors below may
// also appear while the file is there.
kes::iSoundEnvironment* LoadSoundEnv(const kes::tString& asFile) {
  if (gpInit == nullptr || gpInit->mpGame == nullptr) return nullptr;
  kes::iLowLevelSound* pLowLevel = gpInit->mpGame->GetSound()->GetLowLevel();
  return pLowLevel ? pLowLevel->LoadSoundEnvironment(asFile) : nullptr;
}

// Null before gpInit exists or while it has no handler; callers test the result before using it.
cGameSoundEnvHandler* SoundEnvs() { return gpInit ? gpInit->mpSoundEnvHandler : nullptr; }

// Letter case is ignored, so "Player" and "PLAYER" match too. Only the two collide callback
// functions ask this; AddEntityCallback and RemoveEntityCallback treat "player" like any other
// entity name.
bool IsPlayer(const kes::tString& asName) { return kes::cString::ToLowerCase(asName) == "player"; }

}  // namespace

//-----------------------------------------------------------------------
// Buttons, levers and wheels

namespace {

// Like Lever and Wheel below, this may return null. The helpers that take a lever or wheel accept
// null, which lets the script functions pass a lookup straight on.
cGameButton* Button(const kes::tString& asName) {
  return FindEntityOf<cGameButton>(asName, eGameEntityType_Button, kButton);
}
cGameLever* Lever(const kes::tString& asName) { return FindEntityOf<cGameLever>(asName, eGameEntityType_Lever, kLever); }
cGameWheel* Wheel(const kes::tString& asName) { return FindEntityOf<cGameWheel>(asName, eGameEntityType_Wheel, kWheel); }

/// "enter", "leave" or "during" in any letter case; any other word is ignored without a line.
void SetHingedCallback(iGameHingedEntity* apEntity, const kes::tString& asAction, const kes::tString& asFunc) {
  if (apEntity == nullptr) return;
  // Lower-cased once, so the comparisons below must stay in lower case to match at all.
  const kes::tString sAction = kes::cString::ToLowerCase(asAction);
  if (sAction == "enter") apEntity->SetCallback(eGameLeverAction_Enter, asFunc);
  else if (sAction == "leave") apEntity->SetCallback(eGameLeverAction_Leave, asFunc);
  else if (sAction == "during") apEntity->SetCallback(eGameLeverAction_During, asFunc);
}

/// Scripts read the ends as -1 and 1 and the middle as 0.
int ScriptState(const iGameHingedEntity* apEntity) {
  // A missing lever or wheel reads as 0, the same as one resting in the middle, so a script can't
  // use the result to find out whether the entity exists.
  if (apEntity == nullptr) return 0;
  switch (apEntity->GetState()) {
    case eGameLeverState_Min: return -1;
    case eGameLeverState_Max: return 1;
    default: return 0;
  }
}

/// -1 holds the minimum end, 1 the maximum, 0 frees it; anything else is ignored.
template <class T>
void SetHingedStuck(T* apEntity, int alEnd) {
  // T must offer both SetStuck and SetIsStuck; levers and wheels are the two types it is used
  // with. Null is accepted, as in SetHingedCallback.
  if (apEntity == nullptr) return;
  // The end is passed as a state, so -1 and 1 mean the same here as in ScriptState. A value such
  // as 2 matches no branch and leaves an earlier hold in place, while 0 releases it.
  if (alEnd == -1) apEntity->SetStuck(eGameLeverState_Min);
  else if (alEnd == 1) apEntity->SetStuck(eGameLeverState_Max);
  else if (alEnd == 0) apEntity->SetIsStuck(false);
}

}  // namespace

void SetupButton_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sFunc = ArgString(apGen, 1), sAffected = ArgString(apGen, 2);
  cGameButton* pButton = Button(sName);
  if (pButton == nullptr) return;
  // The callback is set even if the list of affected entities is empty. It replaces the previous
  // one, whereas the loop below only adds names and clears none from an earlier call.
  pButton->msCallbackFunc = sFunc;
  // Space, newline, tab and comma all separate names, so "lamp_1,door_2" and "lamp_1 door_2" both
  // give lamp_1 and door_2. It is static because the split takes a pointer to it and the text
  // doesn't change between calls.
  static const kes::tString sSeparators = " \n\t,";
  kes::tStringVec vNames;
  // GetStringVec is given vNames to fill; as a named local it stays alive for the whole loop.
  for (const kes::tString& sEntity : kes::cString::GetStringVec(sAffected, vNames, &sSeparators)) {
    // The name is handed over as text and not looked up here, so an affected entity that doesn't
    // exist isn't reported by this function.
    pButton->AddAffectedEntity(sEntity);
  }
}

void SetButtonOn_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bOn = ArgBool(apGen, 1), bEffects = ArgBool(apGen, 2);
  if (cGameButton* pButton = Button(sName)) pButton->SetOn(bOn, bEffects);
}

void SetLeverCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sAction = ArgString(apGen, 1), sFunc = ArgString(apGen, 2);
  SetHingedCallback(Lever(sName), sAction, sFunc);
}

void GetLeverState_Generic(AngelScript::asIScriptGeneric* apGen) {
  // The return slot is an unsigned 32-bit value. The cast turns -1 into 0xFFFFFFFF, the same bits
  // the script reads back as a signed -1.
  apGen->SetReturnDWord(static_cast<AngelScript::asDWORD>(ScriptState(Lever(ArgString(apGen, 0)))));
}

void SetLeverStuck_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const int lEnd = ArgInt(apGen, 1);
  SetHingedStuck(Lever(sName), lEnd);
}

void SetWheelCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sAction = ArgString(apGen, 1), sFunc = ArgString(apGen, 2);
  SetHingedCallback(Wheel(sName), sAction, sFunc);
}

void ConnectWheelToController_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sEntity = ArgString(apGen, 1), sController = ArgString(apGen, 2);
  const float fMin = ArgFloat(apGen, 3), fMax = ArgFloat(apGen, 4);
  cGameWheel* pWheel = Wheel(sName);
  if (pWheel == nullptr) return;
  // The script doesn't say what kind of entity owns the controller, so no particular type is asked
  // for.
  iGameEntity* pEntity = FindEntity(sEntity, eGameEntityType_Unknown, "controller entity");
  // The wheel logs a missing controller and equal limits, and then keeps its old connection.
  if (pEntity) pWheel->ConnectToController(pEntity, sController, fMin, fMax);
}

void ConnectWheelToJoint_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sJoint = ArgString(apGen, 1);
  const float fMin = ArgFloat(apGen, 2), fMax = ArgFloat(apGen, 3), fWidth = ArgFloat(apGen, 4);
  cGameWheel* pWheel = Wheel(sName);
  if (pWheel == nullptr) return;
  kes::iPhysicsWorld* pPhysicsWorld = CurrentPhysicsWorld();
  // Without a physics world the joint is null as well, so that case ends in the same warning as a
  // misspelt joint name.
  kes::iPhysicsJoint* pJoint = pPhysicsWorld ? pPhysicsWorld->GetJoint(sJoint) : nullptr;
  if (pJoint == nullptr) {
    kes::Warning("Couldn't find joint '%s'\n", sJoint.c_str());
    return;
  }
  pWheel->ConnectToJointLimit(pJoint, fMin, fMax, fWidth);
}

void GetWheelState_Generic(AngelScript::asIScriptGeneric* apGen) {
  // The same signed value in an unsigned slot as in GetLeverState.
  apGen->SetReturnDWord(static_cast<AngelScript::asDWORD>(ScriptState(Wheel(ArgString(apGen, 0)))));
}

void SetWheelStuck_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const int lEnd = ArgInt(apGen, 1);
  SetHingedStuck(Wheel(sName), lEnd);
}

void GetWheelAngle_Generic(AngelScript::asIScriptGeneric* apGen) {
  cGameWheel* pWheel = Wheel(ArgString(apGen, 0));
  // The wheel's angle is in radians and scripts get degrees: about 1.5708 comes back as 90. A
  // missing wheel gives 0, which is also a valid angle.
  apGen->SetReturnFloat(pWheel ? kes::cMath::ToDeg(pWheel->GetAngle()) : 0.0f);
}

void GetWheelSpeed_Generic(AngelScript::asIScriptGeneric* apGen) {
  cGameWheel* pWheel = Wheel(ArgString(apGen, 0));
  // Passed on as the wheel reports it, without the conversion to degrees that GetWheelAngle makes.
  apGen->SetReturnFloat(pWheel ? pWheel->GetSpeed() : 0.0f);
}

//-----------------------------------------------------------------------
// Entity and collide callbacks

void AddEntityCollideCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sType = ArgString(apGen, 0), sParent = ArgString(apGen, 1);
  const kes::tString sChild = ArgString(apGen, 2), sFunc = ArgString(apGen, 3);
  // The player is reached through gpInit and not through the entity lookup, so the name has to be
  // tested before FindEntity is called.
  if (IsPlayer(sParent)) {
    const eGameCollideScriptType type = GetGameCollideScriptType(sType);
    // LastEnum stands for a type word that wasn't recognised. Such a word registers nothing, and
    // this function prints no message about it.
    if (type != eGameCollideScriptType_LastEnum && gpInit && gpInit->mpPlayer) {
      // Scripts pass the child before the function, but AddCollideScript takes the function first.
      // Both are strings, so the wrong order would still compile.
      gpInit->mpPlayer->AddCollideScript(type, sFunc, sChild);
    }
    // Leaves even when nothing was added, so "player" never falls through to the entity lookup
    // below.
    return;
  }
  iGameEntity* pParent = FindEntity(sParent, eGameEntityType_Unknown, "entity");
  if (pParent == nullptr) return;
  const eGameCollideScriptType type = GetGameCollideScriptType(sType);
  if (type != eGameCollideScriptType_LastEnum) pParent->AddCollideScript(type, sFunc, sChild);
}

void RemoveEntityCollideCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sType = ArgString(apGen, 0), sParent = ArgString(apGen, 1), sChild = ArgString(apGen, 2);
  if (IsPlayer(sParent)) {
    const eGameCollideScriptType type = GetGameCollideScriptType(sType);
    if (type != eGameCollideScriptType_LastEnum && gpInit && gpInit->mpPlayer) {
      // Type and child are enough to pick the callback to remove; the function name isn't asked
      // for.
      gpInit->mpPlayer->RemoveCollideScript(type, sChild);
    }
    return;
  }
  iGameEntity* pParent = FindEntity(sParent, eGameEntityType_Unknown, "entity");
  if (pParent == nullptr) return;
  const eGameCollideScriptType type = GetGameCollideScriptType(sType);
  if (type != eGameCollideScriptType_LastEnum) pParent->RemoveCollideScript(type, sChild);
}

void AddEntityCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sType = ArgString(apGen, 0), sName = ArgString(apGen, 1), sFunc = ArgString(apGen, 2);
  iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, "entity");
  if (pEntity == nullptr) return;
  const eGameEntityScriptType type = GetGameScriptType(sType);
  // Here the entity's own events are meant, with their own enum and their own word list, so a
  // collide type can't be passed in place of one of these.
  if (type != eGameEntityScriptType_LastEnum) pEntity->AddScript(type, sFunc);
}

void RemoveEntityCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sType = ArgString(apGen, 0), sName = ArgString(apGen, 1);
  iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, "entity");
  if (pEntity == nullptr) return;
  const eGameEntityScriptType type = GetGameScriptType(sType);
  // Removal goes by type alone, without naming the function that was added.
  if (type != eGameEntityScriptType_LastEnum) pEntity->RemoveScript(type);
}

//-----------------------------------------------------------------------
// Sound entities and sound environments

void CreateSoundEntityAt_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sType = ArgString(apGen, 0), sObject = ArgString(apGen, 1);
  const kes::tString sName = ArgString(apGen, 2), sFile = ArgString(apGen, 3);
  // Only the comparisons use the lower-case copy; the warning at the end prints the word as the
  // script wrote it.
  const kes::tString sLow = kes::cString::ToLowerCase(sType);
  // Stays at the origin for an entity that has neither a mesh nor a usable first body; the sound
  // is still created, at 0, 0, 0.
  kes::cVector3f vPos(0, 0, 0);
  if (sLow == "body") {
    kes::iPhysicsBody* pBody = WorldBody(sObject);
    if (pBody == nullptr) {
      kes::Warning("Body '%s' coudln't be found!\n", sObject.c_str());
      return;
    }
    vPos = pBody->GetLocalPosition();
  } else if (sLow == "joint") {
    kes::iPhysicsWorld* pPhysicsWorld = CurrentPhysicsWorld();
    kes::iPhysicsJoint* pJoint = pPhysicsWorld ? pPhysicsWorld->GetJoint(sObject) : nullptr;
    if (pJoint == nullptr) {
      kes::Warning("Body '%s' coudln't be found!\n", sObject.c_str());
      return;
    }
    // A joint is placed by its pivot, the point its two sides share.
    vPos = pJoint->GetPivotPoint();
  } else if (sLow == "entity") {
    iGameEntity* pEntity = FindEntity(sObject, eGameEntityType_Unknown, "entity");
    if (pEntity == nullptr) return;
    // The mesh is preferred. Only without one does the first body count, and both the list and its
    // first entry are checked before use; further bodies are ignored.
    if (pEntity->GetMeshEntity()) {
      vPos = pEntity->GetMeshEntity()->GetWorldPosition();
    } else if (!pEntity->GetBodies().empty() && pEntity->GetBodies()[0]) {
      vPos = pEntity->GetBodies()[0]->GetLocalPosition();
    }
  } else {
    kes::Warning("Cannot find type '%s' for sound entity position.\n", sType.c_str());
    return;
  }
  kes::cWorld3D* pWorld = CurrentWorld();
  // Reached only once a position has been settled, so a failed lookup never leaves a sound entity
  // behind. Without a current world the call ends quietly.
  kes::cSoundEntity* pSound = pWorld ? pWorld->CreateSoundEntity(sName, sFile, true) : nullptr;
  if (pSound) pSound->SetPosition(vPos);
}

void LinkSoundEnvToAllSectors_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFile = ArgString(apGen, 0);
  const float fFadeTime = ArgFloat(apGen, 1);
  kes::cWorld3D* pWorld = CurrentWorld();
  kes::cPortalContainer* pPortals = pWorld ? pWorld->GetPortalContainer() : nullptr;
  cGameSoundEnvHandler* pHandler = SoundEnvs();
  if (pPortals == nullptr || pHandler == nullptr) return;
  for (auto& sector : *pPortals->GetSectorMap()) {
    // Loaded inside the loop, so a map with 12 sectors asks for the file 12 times and hands each
    // result to the handler. With no sectors the file isn't tried, and a wrong name goes
    // unreported.
    kes::iSoundEnvironment* pEnv = LoadSoundEnv(sFile);
    if (pEnv == nullptr) {
      kes::Error("SoundEnv '%s' does not exist!\n", sFile.c_str());
      // Gives up at the first failure; sectors already handled in this call keep their new
      // environment.
      return;
    }
    // Priority is fixed at 0 here, while LinkSoundEnvToSector lets the script choose it. The map's
    // second member is the sector, the first its key.
    pHandler->AddSectorSoundEnv(sector.second, pEnv, fFadeTime, 0);
  }
}

void LinkSoundEnvToSector_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sSector = ArgString(apGen, 0), sFile = ArgString(apGen, 1);
  const float fFadeTime = ArgFloat(apGen, 2);
  const int lPrio = ArgInt(apGen, 3);
  kes::cWorld3D* pWorld = CurrentWorld();
  kes::cPortalContainer* pPortals = pWorld ? pWorld->GetPortalContainer() : nullptr;
  // A missing world, portal container or sector all end as a null sector, so one error covers the
  // three cases.
  kes::cSector* pSector = pPortals ? pPortals->GetSector(sSector) : nullptr;
  if (pSector == nullptr) {
    kes::Error("Sector '%s' does not exist!\n", sSector.c_str());
    return;
  }
  // Loaded only after the sector is known, so a wrong sector name doesn't cost a file load.
  kes::iSoundEnvironment* pEnv = LoadSoundEnv(sFile);
  if (pEnv == nullptr) {
    kes::Error("SoundEnv '%s' does not exist!\n", sFile.c_str());
    return;
  }
  if (cGameSoundEnvHandler* pHandler = SoundEnvs()) pHandler->AddSectorSoundEnv(pSector, pEnv, fFadeTime, lPrio);
}

void SetDefaultSoundEnv_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFile = ArgString(apGen, 0);
  const float fFadeTime = ArgFloat(apGen, 1);
  // A file that does not load leaves no default environment, silently.
  if (cGameSoundEnvHandler* pHandler = SoundEnvs()) pHandler->SetDefaultSoundEnv(LoadSoundEnv(sFile), fFadeTime);
}

}  // namespace GenericScript
