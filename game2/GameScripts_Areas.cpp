// Script functions for swing doors, stick areas, lamps, ladders and the areas that map scripts
// set up by name.
#include "GameDamageArea.h"
#include "GameForceArea.h"
#include "GameLadder.h"
#include "GameLamp.h"
#include "GameLiquidArea.h"
#include "GameSaveArea.h"
#include "GameScriptsCommon.h"
#include "GameStickArea.h"
#include "GameSwingDoor.h"

namespace GenericScript {

namespace {

// Labels handed to FindEntityOf beside the type id. Lookups of the same kind share one label here;
// a kind that is looked up in a single function has its label written at the call.
const char* const kDoor = "swing door entity";
const char* const kStickArea = "stick area";
const char* const kLamp = "lamp";

// Lamp and StickArea may give null, and each caller tests for it before using the pointer, so a
// wrong name in a map script leaves the world as it was. The class and the type id are two
// separate arguments that have to name the same kind of entity; change them together.
cGameLamp* Lamp(const kes::tString& asName) { return FindEntityOf<cGameLamp>(asName, eGameEntityType_Lamp, kLamp); }
cGameStickArea* StickArea(const kes::tString& asName) {
  return FindEntityOf<cGameStickArea>(asName, eGameEntityType_StickArea, kStickArea);
}

}  // namespace

//-----------------------------------------------------------------------
// Swing doors

void SetDoorLocked_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Arguments are fetched by position, counted from 0, and each Arg function has to match the type
  // at that position in the declaration the script function is registered with. The compiler can't
  // check this, so a changed declaration means renumbering here by hand.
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
  // The text is looked up now and the door keeps the finished message, so what it shows is fixed
  // at the time of this call. SetupSaveArea differs: it stores the category and entry names
  // themselves.
  pDoor->msLockedMessage = Translate(sCat, sEntry);
  pDoor->msLockedSound = sSound;
}

//-----------------------------------------------------------------------
// Stick areas

void SetupStickArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Twelve arguments: the name at 0, four flags at 1 to 4, the pose time at 5, then six strings at
  // 6 to 11 in attach and detach pairs. Neighbours share a type, so two swapped indexes would
  // still compile.
  const kes::tString sName = ArgString(apGen, 0);
  const bool bCanDetach = ArgBool(apGen, 1), bMoveBody = ArgBool(apGen, 2), bRotateBody = ArgBool(apGen, 3);
  const bool bCheckCenter = ArgBool(apGen, 4);
  const float fPoseTime = ArgFloat(apGen, 5);
  const kes::tString sAttachSound = ArgString(apGen, 6), sDetachSound = ArgString(apGen, 7);
  const kes::tString sAttachPS = ArgString(apGen, 8), sDetachPS = ArgString(apGen, 9);
  const kes::tString sAttachFunc = ArgString(apGen, 10), sDetachFunc = ArgString(apGen, 11);
  cGameStickArea* pArea = StickArea(sName);
  if (pArea == nullptr) return;
  // Each setting is overwritten, empty strings included, so a second call replaces the whole
  // earlier setup and doesn't merge with it.
  pArea->mbCanDeatch = bCanDetach;
  pArea->mbMoveBody = bMoveBody;
  pArea->mbRotateBody = bRotateBody;
  pArea->mbCheckCenterInArea = bCheckCenter;
  pArea->mfPoseTime = fPoseTime;
  // The script's time goes into both pose time fields, so after a call with 0.5 both hold 0.5.
  // Keep the two assignments together.
  pArea->mfScriptPoseTime = fPoseTime;
  pArea->msAttachSound = sAttachSound;
  pArea->msDetachSound = sDetachSound;
  pArea->msAttachPS = sAttachPS;
  pArea->msDetachPS = sDetachPS;
  pArea->msAttachFunction = sAttachFunc;
  pArea->msDetachFunction = sDetachFunc;
}

void DetachBodyFromStickArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  // The script names only the area; which body is released is left to the area itself.
  if (cGameStickArea* pArea = StickArea(ArgString(apGen, 0))) pArea->DetachBody();
}

void AttachBodyToStickArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sBody = ArgString(apGen, 1);
  cGameStickArea* pArea = StickArea(sName);
  // The area is checked before the body is looked up, so when both names are wrong the body
  // warning below isn't printed.
  if (pArea == nullptr) return;
  kes::iPhysicsBody* pBody = WorldBody(sBody);
  if (pBody == nullptr) {
    kes::Warning("Couldn't find body '%s'\n", sBody.c_str());
    return;
  }
  pArea->AttachBody(pBody);
}

// The area clears the flag before it asks its attach function, which accepts the body by
// calling this.
void AllowAttachment_Generic(AngelScript::asIScriptGeneric*) { cGameStickArea::mbAllowAttachment = true; }

//-----------------------------------------------------------------------
// Lamps

void SetLampLit_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bLit = ArgBool(apGen, 1);
  // The fade flag also runs the lit-change callback.
  const bool bFade = ArgBool(apGen, 2);
  // The one script flag fills two parameters: a script call with lit true and fade false becomes
  // SetLit(true, false, false), which changes the lamp without running the callback.
  if (cGameLamp* pLamp = Lamp(sName)) pLamp->SetLit(bLit, bFade, bFade);
}

void SetLampLitChangeCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sFunc = ArgString(apGen, 1);
  // Only the name is stored. It isn't checked against the script here, so a misspelt function goes
  // unnoticed at this point, and a later call replaces the earlier name.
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
  const kes::tString sName = ArgString(apGen, 0), sAttach = ArgString(apGen, 1);
  const kes::tString sClimbUp = ArgString(apGen, 2), sClimbDown = ArgString(apGen, 3);
  auto* pLadder = FindEntityOf<cGameLadder>(sName, eGameEntityType_Ladder, "ladder");
  if (pLadder == nullptr) return;
  // The three sounds are replaced together; an empty argument overwrites the old name and doesn't
  // keep it.
  pLadder->msAttachSound = sAttach;
  pLadder->msClimbUpSound = sClimbUp;
  pLadder->msClimbDownSound = sClimbDown;
}

void SetupDamageArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fDamage = ArgFloat(apGen, 1), fUpdatesPerSec = ArgFloat(apGen, 2);
  const int lStrength = ArgInt(apGen, 3);
  const bool bDisableObjects = ArgBool(apGen, 4), bDisableEnemies = ArgBool(apGen, 5);
  const kes::tString sType = ArgString(apGen, 6), sSound = ArgString(apGen, 7);
  auto* pArea = FindEntityOf<cGameDamageArea>(sName, eGameEntityType_DamageArea, "damage area");
  if (pArea == nullptr) return;
  pArea->SetDamage(fDamage);
  pArea->SetUpdatesPerSec(fUpdatesPerSec);
  pArea->SetStrength(lStrength);
  pArea->SetDisableObjects(bDisableObjects);
  pArea->SetDisableEnemies(bDisableEnemies);
  // Scripts give the damage type as a word, and ScriptDamageType turns it into the value the area
  // works with.
  pArea->SetDamageType(ScriptDamageType(sType));
  pArea->SetDamageSound(sSound);
  // This takes no arguments, so it can only work from what the area already holds. It has to stay
  // after the setters; a new setter belongs above it.
  pArea->KeepScriptValues();
}

void SetupForceArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fMaxForce = ArgFloat(apGen, 1), fConstant = ArgFloat(apGen, 2);
  const float fDestSpeed = ArgFloat(apGen, 3), fMaxMass = ArgFloat(apGen, 4);
  // The order the scripts are written against: mass, point, bodies, characters.
  const bool bMulWithMass = ArgBool(apGen, 5), bForceAtPoint = ArgBool(apGen, 6);
  // Indexes 5 to 8 are four bools in a row, so a mix-up compiles without a warning and only shows
  // in how the area pushes things.
  const bool bAffectBodies = ArgBool(apGen, 7), bAffectCharacters = ArgBool(apGen, 8);
  auto* pArea = FindEntityOf<cGameForceArea>(sName, eGameEntityType_ForceArea, "force area");
  if (pArea == nullptr) return;
  pArea->SetMaxForce(fMaxForce);
  pArea->SetConstant(fConstant);
  pArea->SetDestSpeed(fDestSpeed);
  pArea->SetMaxMass(fMaxMass);
  pArea->SetMulWithMass(bMulWithMass);
  pArea->SetForceAtPoint(bForceAtPoint);
  pArea->SetAffectBodies(bAffectBodies);
  pArea->SetAffectCharacters(bAffectCharacters);
  // Last for the same reason as in SetupDamageArea: the new values must already be in the area.
  pArea->KeepScriptValues();
}

void SetupLiquidArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fDensity = ArgFloat(apGen, 1), fLinear = ArgFloat(apGen, 2), fAngular = ArgFloat(apGen, 3);
  const kes::tString sMaterial = ArgString(apGen, 4);
  // The underwater colour is always opaque.
  const kes::cColor color(ArgFloat(apGen, 5), ArgFloat(apGen, 6), ArgFloat(apGen, 7), 1.0f);
  // Index 8, because the red, green and blue parts take 5, 6 and 7. Reading by index also means
  // the order in which the compiler evaluates the colour's arguments doesn't matter.
  const bool bHasWaves = ArgBool(apGen, 8);
  auto* pArea = FindEntityOf<cGameLiquidArea>(sName, eGameEntityType_LiquidArea, "liquid area");
  if (pArea == nullptr) return;
  pArea->SetDensity(fDensity);
  pArea->SetLinearViscosity(fLinear);
  pArea->SetAngularViscosity(fAngular);
  pArea->SetPhysicsMaterial(sMaterial);
  pArea->SetColor(color);
  pArea->SetHasWaves(bHasWaves);
  // Comes after the setters, as in the other two areas that call it.
  pArea->KeepScriptValues();
}

void SetupSaveArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sCat = ArgString(apGen, 1), sEntry = ArgString(apGen, 2);
  const kes::tString sSound = ArgString(apGen, 3);
  auto* pArea = FindEntityOf<cGameSaveArea>(sName, eGameEntityType_SaveArea, "save area");
  if (pArea == nullptr) return;
  // Category and entry are kept apart and untranslated, so the text still has to be looked up from
  // them when it is needed.
  pArea->msMessageCat = sCat;
  pArea->msMessageEntry = sEntry;
  pArea->msSound = sSound;
}

}  // namespace GenericScript
