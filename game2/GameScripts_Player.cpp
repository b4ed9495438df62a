// Script functions for script timers, the player and the inventory.
#include "EffectHandler.h"
#include "Effect_GasMask.h"
#include "GameMessageHandler.h"
#include "GameScriptsCommon.h"
#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerDamage.h"
#include "PlayerFearFilter.h"
#include "PlayerFlashLight.h"
#include "PlayerGlowStick.h"
#include "PlayerLookAt.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"

namespace GenericScript {

namespace {

// Null before gpInit or the player exists, for example while no game is set up. Each function
// below tests it and a getter falls back to a fixed value.
cPlayer* Player() { return gpInit ? gpInit->mpPlayer : nullptr; }
cInventory* Inventory() { return gpInit ? gpInit->mpInventory : nullptr; }

/// The first timer of exactly that name, or null after the warning.
cGameTimer* Timer(const kes::tString& asName) {
  // A missing map handler ends in the same warning as an unknown name, so the log line alone does
  // not prove that the name is wrong.
  cMapHandler* pMapHandler = MapHandler();
  cGameTimer* pTimer = pMapHandler ? pMapHandler->GetTimer(asName) : nullptr;
  if (pTimer == nullptr) kes::Warning("Couldn't find timer '%s'\n", asName.c_str());
  return pTimer;
}

// Turns a script name in any letter case into the enum: "Ice" becomes "ice" and gives the ice
// type. An unknown name is logged but still yields the blood splash type, so the damage is dealt
// all the same.
ePlayerDamageType ToDamageType(const kes::tString& asName) {
  const kes::tString sLow = kes::cString::ToLowerCase(asName);
  if (sLow == "bloodsplash") return ePlayerDamageType_BloodSplash;
  if (sLow == "ice") return ePlayerDamageType_Ice;
  if (sLow == "poison") return ePlayerDamageType_Poison;
  kes::Warning("Damage type %s does not exist!\n", asName.c_str());
  return ePlayerDamageType_BloodSplash;
}

}  // namespace

// ToDamageType() is local to this file through its unnamed namespace. This wrapper makes the same
// mapping, with its warning and fallback, available outside, as a plain int.
int ScriptDamageType(const kes::tString& asName) { return ToDamageType(asName); }

//-----------------------------------------------------------------------
// Timers

void CreateTimer_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fTime = ArgFloat(apGen, 1);
  const kes::tString sCallback = ArgString(apGen, 2);
  const bool bGlobal = ArgBool(apGen, 3);
  // The name is passed on without a check for a timer that already has it. The functions below act
  // on the first timer with a name, so a script should keep its timer names distinct.
  if (cMapHandler* pMapHandler = MapHandler()) pMapHandler->CreateTimer(sName, fTime, sCallback, bGlobal);
}

void DestroyTimer_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Marked only: the map handler removes it at its next step.
  if (cGameTimer* pTimer = Timer(ArgString(apGen, 0))) pTimer->mbDeleteMe = true;
}

void SetTimerPaused_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const bool bPaused = ArgBool(apGen, 1);
  // Pausing only sets a flag on the timer; its time stays as it is and can still be changed by
  // SetTimerTime and AddTimerTime.
  if (cGameTimer* pTimer = Timer(sName)) pTimer->mbPaused = bPaused;
}

void SetTimerTime_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fTime = ArgFloat(apGen, 1);
  if (cGameTimer* pTimer = Timer(sName)) pTimer->mfTime = fTime;
}

void AddTimerTime_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fTime = ArgFloat(apGen, 1);
  // The value is added to the present time, so a negative one shortens the timer: 2.5 with -1
  // gives 1.5. No limit is applied here.
  if (cGameTimer* pTimer = Timer(sName)) pTimer->mfTime += fTime;
}

void GetTimerTime_Generic(AngelScript::asIScriptGeneric* apGen) {
  cGameTimer* pTimer = Timer(ArgString(apGen, 0));
  // A timer that is not found gives 0 besides the warning, which a script cannot tell from a timer
  // whose time is 0.
  apGen->SetReturnFloat(pTimer ? pTimer->mfTime : 0.0f);
}

//-----------------------------------------------------------------------
// Player

void GetPlayerHasGasMask_Generic(AngelScript::asIScriptGeneric* apGen) {
  // The tests run from left to right and stop at the first failure, so the gas mask is only asked
  // for when the effect handler exists.
  const bool bMask = gpInit && gpInit->mpEffectHandler && gpInit->mpEffectHandler->GetGasMask()->IsActive();
  apGen->SetReturnByte(bMask ? 1 : 0);
}

void SetNoFallDamage_Generic(AngelScript::asIScriptGeneric* apGen) {
  const bool bNoDamage = ArgBool(apGen, 0);
  if (cPlayer* pPlayer = Player()) pPlayer->SetNoFallDamage(bNoDamage);
}

void GivePlayerDamage_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fAmount = ArgFloat(apGen, 0);
  // The type is worked out before the player is looked for, so a wrong type name is logged even
  // when there is nobody to hurt.
  const ePlayerDamageType type = ToDamageType(ArgString(apGen, 1));
  if (cPlayer* pPlayer = Player()) pPlayer->Damage(fAmount, type);
}

void SetPlayerHealth_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fHealth = ArgFloat(apGen, 0);
  // Sets the value directly without going through Damage(), so no damage type is involved.
  if (cPlayer* pPlayer = Player()) pPlayer->SetHealth(fHealth);
}

void GetPlayerHealth_Generic(AngelScript::asIScriptGeneric* apGen) {
  cPlayer* pPlayer = Player();
  apGen->SetReturnFloat(pPlayer ? pPlayer->GetHealth() : 0.0f);
}

void SetPlayerPose_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sPose = ArgString(apGen, 0);
  const bool bInstant = ArgBool(apGen, 1);
  const kes::tString sLow = kes::cString::ToLowerCase(sPose);
  // Left without a value on purpose: the two known poses set it and the third branch returns, so
  // it is always set when it is used. A new pose must set it too.
  ePlayerMoveState state;
  if (sLow == "stand") {
    state = ePlayerMoveState_Walk;
  } else if (sLow == "crouch") {
    state = ePlayerMoveState_Crouch;
  } else {
    kes::Warning("Player pose mode '%s' does not exist\n", sPose.c_str());
    return;
  }
  // "stand" means the walk state, as there is no separate standing one here. The name is checked
  // before the player, so a wrong pose is logged in either case.
  if (cPlayer* pPlayer = Player()) pPlayer->ChangeMoveState(state, bInstant);
}

void SetPlayerActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  const bool bActive = ArgBool(apGen, 0);
  if (cPlayer* pPlayer = Player()) pPlayer->SetActive(bActive);
  // Messages are cleared when the player is switched on as well as off, and even when there is no
  // player.
  if (gpInit && gpInit->mpGameMessageHandler) gpInit->mpGameMessageHandler->ClearMessages();
}

void StartPlayerLookAt_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  const float fSpeedMul = ArgFloat(apGen, 1), fMaxSpeed = ArgFloat(apGen, 2);
  // The unknown type lets the name match an entity of whatever kind; the last argument is the word
  // for the kind.
  iGameEntity* pEntity = FindEntity(sName, eGameEntityType_Unknown, "entity");
  if (pEntity == nullptr) return;
  // The look needs a point in the world, and that is taken from the entity's first body. An entity
  // without one is reported and the present look target stays.
  if (pEntity->GetBodies().empty() || pEntity->GetBodies()[0] == nullptr) {
    kes::Warning("Couldn't find a body in entity '%s'\n", sName.c_str());
    return;
  }
  cPlayer* pPlayer = Player();
  if (pPlayer == nullptr) return;
  // The target is set before the look is switched on, so that it does not start towards an old
  // one. What is passed is the body's position at this moment, not the entity, so a moving entity
  // needs further calls.
  pPlayer->GetLookAt()->SetTarget(pEntity->GetBodies()[0]->GetWorldPosition(), fSpeedMul, fMaxSpeed);
  pPlayer->GetLookAt()->SetActive(true);
}

void StopPlayerLookAt_Generic(AngelScript::asIScriptGeneric*) {
  if (cPlayer* pPlayer = Player()) pPlayer->GetLookAt()->SetActive(false);
}

void StartPlayerFearFilter_Generic(AngelScript::asIScriptGeneric* apGen) {
  // The number is part of the declaration the scripts are written against; the filter has no use for it.
  (void)ArgFloat(apGen, 0);
  if (cPlayer* pPlayer = Player()) pPlayer->GetFearFilter()->SetActive(true);
}

void StopPlayerFearFilter_Generic(AngelScript::asIScriptGeneric*) {
  if (cPlayer* pPlayer = Player()) pPlayer->GetFearFilter()->SetActive(false);
}

void SetFlashlightDisabled_Generic(AngelScript::asIScriptGeneric* apGen) {
  const bool bDisabled = ArgBool(apGen, 0);
  if (cPlayer* pPlayer = Player()) pPlayer->GetFlashLight()->SetDisabled(bDisabled);
}

void TurnOffGlowStick_Generic(AngelScript::asIScriptGeneric*) {
  cPlayer* pPlayer = Player();
  // The test keeps SetActive(false) from being called on a stick that is already off.
  if (pPlayer && pPlayer->GetGlowStick()->IsActive()) pPlayer->GetGlowStick()->SetActive(false);
}

void TeleportPlayerToArea_Generic(AngelScript::asIScriptGeneric* apGen) {
  iGameEntity* pArea = FindArea(ArgString(apGen, 0));
  cPlayer* pPlayer = Player();
  if (pArea == nullptr || pArea->GetBodies().empty() || pPlayer == nullptr) return;
  if (kes::iCharacterBody* pBody = pPlayer->GetCharacterBody()) {
    // The feet, not the centre of the body, are put at the position of the area's first body, so
    // an area should be placed at floor height.
    pBody->SetFeetPosition(pArea->GetBodies()[0]->GetWorldPosition(), false);
  }
}

void SetLowPowerCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFunc = ArgString(apGen, 0);
  const float fLimit = ArgFloat(apGen, 1);
  // One function name and one limit are handed to the player, which does the watching; nothing is
  // compared with the limit here.
  if (cPlayer* pPlayer = Player()) pPlayer->SetFlashLightLowCallback(sFunc, fLimit);
}

//-----------------------------------------------------------------------
// Inventory

void AddPickupCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sItem = ArgString(apGen, 0), sFunc = ArgString(apGen, 1);
  // The item name comes first and the function second. RemovePickupCallback takes the function
  // name only, so that is what a script has to remember.
  if (cInventory* pInventory = Inventory()) pInventory->AddPickupCallback(sItem, sFunc);
}

void AddUseCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sItem = ArgString(apGen, 0), sObject = ArgString(apGen, 1), sFunc = ArgString(apGen, 2);
  // All three are strings, in the order item, object, function; a swap would compile and simply
  // never match in the game.
  if (cInventory* pInventory = Inventory()) pInventory->AddUseCallback(sItem, sObject, sFunc);
}

void AddCombineCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sItem1 = ArgString(apGen, 0), sItem2 = ArgString(apGen, 1), sFunc = ArgString(apGen, 2);
  if (cInventory* pInventory = Inventory()) pInventory->AddCombineCallback(sItem1, sItem2, sFunc);
}

void RemovePickupCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFunc = ArgString(apGen, 0);
  if (cInventory* pInventory = Inventory()) pInventory->RemovePickupCallback(sFunc);
}

void RemoveUseCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFunc = ArgString(apGen, 0);
  if (cInventory* pInventory = Inventory()) pInventory->RemoveUseCallback(sFunc);
}

void RemoveCombineCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFunc = ArgString(apGen, 0);
  if (cInventory* pInventory = Inventory()) pInventory->RemoveCombineCallback(sFunc);
}

void HasItem_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sItem = ArgString(apGen, 0);
  cInventory* pInventory = Inventory();
  // The found pointer is reduced to 1 or 0 for the script. Without an inventory the answer is 0,
  // as for an item that is not carried.
  apGen->SetReturnByte(pInventory && pInventory->GetItem(sItem) ? 1 : 0);
}

void RemoveItem_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sItem = ArgString(apGen, 0);
  cInventory* pInventory = Inventory();
  cInventoryItem* pItem = pInventory ? pInventory->GetItem(sItem) : nullptr;
  // Covers both a missing inventory and a missing item, and past it pInventory is known to be
  // valid because the item came from it.
  if (pItem == nullptr) {
    kes::Warning("Cannot find item '%s' in inventory\n", sItem.c_str());
    return;
  }
  pInventory->RemoveItem(pItem);
}

void GiveItem_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sItem = ArgString(apGen, 0), sFile = ArgString(apGen, 1);
  const int lSlot = ArgInt(apGen, 2);
  // sItem is the name the item will have and sFile the file it is made from. The slot number goes
  // on unchecked, so its range is up to the inventory.
  if (cInventory* pInventory = Inventory()) pInventory->AddItemFromFile(sItem, sFile, lSlot);
}

}  // namespace GenericScript
