// Script functions for buttons, levers and wheels, entity and collide callbacks, sound entities
// and sound environments. Buttons, levers and wheels are not in the game yet: their functions
// find the entity and wait for their module.
#include "GameScriptsCommon.h"
#include "GameSoundEnvHandler.h"
#include "Init.h"
#include "Player.h"
#include "game/Game.h"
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

const char* const kButton = "button";
const char* const kLever = "lever";
const char* const kWheel = "wheel";

kes::iSoundEnvironment* LoadSoundEnv(const kes::tString& asFile) {
  if (gpInit == nullptr || gpInit->mpGame == nullptr) return nullptr;
  kes::iLowLevelSound* pLowLevel = gpInit->mpGame->GetSound()->GetLowLevel();
  return pLowLevel ? pLowLevel->LoadSoundEnvironment(asFile) : nullptr;
}

cGameSoundEnvHandler* SoundEnvs() { return gpInit ? gpInit->mpSoundEnvHandler : nullptr; }

bool IsPlayer(const kes::tString& asName) { return kes::cString::ToLowerCase(asName) == "player"; }

}  // namespace

//-----------------------------------------------------------------------
// Buttons, levers and wheels

void SetupButton_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Button, kButton);
}
void SetButtonOn_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Button, kButton);
}
void SetLeverCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Lever, kLever);
}
void GetLeverState_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Lever, kLever);
  apGen->SetReturnDWord(0);
}
void SetLeverStuck_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Lever, kLever);
}
void SetWheelCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Wheel, kWheel);
}
void ConnectWheelToController_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Wheel, kWheel);
}
void ConnectWheelToJoint_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Wheel, kWheel);
}
void GetWheelState_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Wheel, kWheel);
  apGen->SetReturnDWord(0);
}
void SetWheelStuck_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Wheel, kWheel);
}
void GetWheelAngle_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Wheel, kWheel);
  apGen->SetReturnFloat(0.0f);
}
void GetWheelSpeed_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_Wheel, kWheel);
  apGen->SetReturnFloat(0.0f);
}

//-----------------------------------------------------------------------
// Entity and collide callbacks

void AddEntityCollideCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sType = ArgString(apGen, 0), sParent = ArgString(apGen, 1);
  const kes::tString sChild = ArgString(apGen, 2), sFunc = ArgString(apGen, 3);
  if (IsPlayer(sParent)) {
    const eGameCollideScriptType type = GetGameCollideScriptType(sType);
    if (type != eGameCollideScriptType_LastEnum && gpInit && gpInit->mpPlayer) {
      gpInit->mpPlayer->AddCollideScript(type, sFunc, sChild);
    }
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
  if (type != eGameEntityScriptType_LastEnum) pEntity->AddScript(type, sFunc);
}

void RemoveEntityCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sType = ArgString(apGen, 0), sName = ArgString(apGen, 1);
  iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, "entity");
  if (pEntity == nullptr) return;
  const eGameEntityScriptType type = GetGameScriptType(sType);
  if (type != eGameEntityScriptType_LastEnum) pEntity->RemoveScript(type);
}

//-----------------------------------------------------------------------
// Sound entities and sound environments

void CreateSoundEntityAt_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sType = ArgString(apGen, 0), sObject = ArgString(apGen, 1);
  const kes::tString sName = ArgString(apGen, 2), sFile = ArgString(apGen, 3);
  const kes::tString sLow = kes::cString::ToLowerCase(sType);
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
    vPos = pJoint->GetPivotPoint();
  } else if (sLow == "entity") {
    iGameEntity* pEntity = FindEntity(sObject, eGameEntityType_Unknown, "entity");
    if (pEntity == nullptr) return;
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
    kes::iSoundEnvironment* pEnv = LoadSoundEnv(sFile);
    if (pEnv == nullptr) {
      kes::Error("SoundEnv '%s' does not exist!\n", sFile.c_str());
      return;
    }
    pHandler->AddSectorSoundEnv(sector.second, pEnv, fFadeTime, 0);
  }
}

void LinkSoundEnvToSector_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sSector = ArgString(apGen, 0), sFile = ArgString(apGen, 1);
  const float fFadeTime = ArgFloat(apGen, 2);
  const int lPrio = ArgInt(apGen, 3);
  kes::cWorld3D* pWorld = CurrentWorld();
  kes::cPortalContainer* pPortals = pWorld ? pWorld->GetPortalContainer() : nullptr;
  kes::cSector* pSector = pPortals ? pPortals->GetSector(sSector) : nullptr;
  if (pSector == nullptr) {
    kes::Error("Sector '%s' does not exist!\n", sSector.c_str());
    return;
  }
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
