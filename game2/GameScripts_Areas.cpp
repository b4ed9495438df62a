// Script functions for swing doors, stick areas, lamps, ladders and the areas that map scripts
// set up by name. The stick, ladder, damage, force and liquid areas are not in the game yet:
// their functions find the entity and wait for their module.
#include "GameLamp.h"
#include "GameSaveArea.h"
#include "GameScriptsCommon.h"
#include "GameSwingDoor.h"

namespace GenericScript {

namespace {

const char* const kDoor = "swing door entity";
const char* const kStickArea = "stick area";
const char* const kLamp = "lamp";

cGameLamp* Lamp(const kes::tString& asName) { return FindEntityOf<cGameLamp>(asName, eGameEntityType_Lamp, kLamp); }

}  // namespace

//-----------------------------------------------------------------------
// Swing doors

void SetDoorLocked_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bLocked = ArgBool(apGen, 1);
  if (auto* pDoor = FindEntityOf<cGameSwingDoor>(sName, eGameEntityType_SwingDoor, kDoor)) pDoor->SetLocked(bLocked);
}

void SetDoorLockedProperties_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sCat = ArgString(apGen, 1), sEntry = ArgString(apGen, 2);
  const kes::tString sSound = ArgString(apGen, 3);
  // The bool is part of the declaration the scripts are written against; a door has no use for it.
  (void)ArgBool(apGen, 4);
  auto* pDoor = FindEntityOf<cGameSwingDoor>(sName, eGameEntityType_SwingDoor, kDoor);
  if (pDoor == nullptr) return;
  pDoor->msLockedMessage = Translate(sCat, sEntry);
  pDoor->msLockedSound = sSound;
}

//-----------------------------------------------------------------------
// Stick areas

void SetupStickArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  for (int i = 1; i < 5; ++i) (void)ArgBool(apGen, i);
  (void)ArgFloat(apGen, 5);
  for (int i = 6; i < 12; ++i) (void)ArgString(apGen, i);
  FindPendingKind(sName, eGameEntityType_StickArea, kStickArea);
}

void DetachBodyFromStickArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  FindPendingKind(ArgString(apGen, 0), eGameEntityType_StickArea, kStickArea);
}

void AttachBodyToStickArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sBody = ArgString(apGen, 1);
  if (FindEntity(sName, eGameEntityType_StickArea, kStickArea) == nullptr) return;
  if (WorldBody(sBody) == nullptr) {
    kes::Warning("Couldn't find body '%s'\n", sBody.c_str());
    return;
  }
  LogNotAvailable(kStickArea);
}

void AllowAttachment_Generic(AngelScript::asIScriptGeneric*) { LogNotAvailable(kStickArea); }

//-----------------------------------------------------------------------
// Lamps

void SetLampLit_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bLit = ArgBool(apGen, 1);
  // The fade flag also runs the lit-change callback.
  const bool bFade = ArgBool(apGen, 2);
  if (cGameLamp* pLamp = Lamp(sName)) pLamp->SetLit(bLit, bFade, bFade);
}

void SetLampLitChangeCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sFunc = ArgString(apGen, 1);
  if (cGameLamp* pLamp = Lamp(sName)) pLamp->msLitChangeCallback = sFunc;
}

void SetLampFlicker_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bFlicker = ArgBool(apGen, 1);
  if (cGameLamp* pLamp = Lamp(sName)) pLamp->SetFlicker(bFlicker);
}

//-----------------------------------------------------------------------
// Ladders and areas

void SetupLadder_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  for (int i = 1; i < 4; ++i) (void)ArgString(apGen, i);
  FindPendingKind(sName, eGameEntityType_Ladder, "ladder");
}

void SetupDamageArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  (void)ArgFloat(apGen, 1);
  (void)ArgFloat(apGen, 2);
  (void)ArgInt(apGen, 3);
  (void)ArgBool(apGen, 4);
  (void)ArgBool(apGen, 5);
  const kes::tString sType = ArgString(apGen, 6);
  (void)ArgString(apGen, 7);
  if (FindPendingKind(sName, eGameEntityType_DamageArea, "damage area")) ScriptDamageType(sType);
}

void SetupForceArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  for (int i = 1; i < 5; ++i) (void)ArgFloat(apGen, i);
  for (int i = 5; i < 9; ++i) (void)ArgBool(apGen, i);
  FindPendingKind(sName, eGameEntityType_ForceArea, "force area");
}

void SetupLiquidArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  for (int i = 1; i < 4; ++i) (void)ArgFloat(apGen, i);
  (void)ArgString(apGen, 4);
  for (int i = 5; i < 8; ++i) (void)ArgFloat(apGen, i);
  (void)ArgBool(apGen, 8);
  FindPendingKind(sName, eGameEntityType_LiquidArea, "liquid area");
}

void SetupSaveArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sCat = ArgString(apGen, 1), sEntry = ArgString(apGen, 2);
  const kes::tString sSound = ArgString(apGen, 3);
  auto* pArea = FindEntityOf<cGameSaveArea>(sName, eGameEntityType_SaveArea, "save area");
  if (pArea == nullptr) return;
  pArea->msMessageCat = sCat;
  pArea->msMessageEntry = sEntry;
  pArea->msSound = sSound;
}

}  // namespace GenericScript
