/*
 * Ties the names scripts call to the C++ functions that answer them. A single list of rows is
 * expanded with different macros to produce the wrapper declarations here and, in GameScripts.cpp,
 * the signature strings, the wrapper table and the declaration table, so they all share one order.
 * A wrapper receives its call through AngelScript's generic interface, and the helpers below take
 * it from there to the current map, an entity, an area or a body. Most of these lookups return
 * null when the thing is missing, so a wrapper has to test the result before using it.
 */
#pragma once
// What the game's script functions share: the declaration table, the wrappers' declarations and
// the helpers they use to reach the game. Only the GameScripts*.cpp files include this.

#include <angelscript.h>

#include "GameEntity.h"
#include "GameTypes.h"
#include "system/Log.h"
#include "system/ScriptArgs.h"
#include "system/String.h"

class cInit;
// The name alone is enough here, because MapHandler only returns a pointer. A source file that
// calls a member through that pointer must include MapHandler.h itself, as GameScripts.cpp does;
// otherwise the compiler rejects the call as a use of an incomplete type.
class cMapHandler;
namespace kes {
// These declarations have to stand inside namespace kes. Outside it they would introduce
// different, global classes, and the kes:: names in the helper signatures below would not resolve
// to them.
class cWorld3D;
class iPhysicsWorld;
// WorldBody returns this type and BodiesCollide takes it, both as pointers, so its size and
// members are not needed to read this header. Code that asks a body for its shape or matrix needs
// physics/PhysicsBody.h.
class iPhysicsBody;
}  // namespace kes

// Every game script function, in the order of registration: the name, the result word and the
// argument words joined by commas without blanks. The declaration is "<result> <name> (<args>)".
#define KES_GAME_SCRIPT_FUNCS(X) \
  X(AddToTempString, "void", "string")                                                                    \
  X(AddToTempStringTrans, "void", "string,string")                                                        \
  X(AddToTempStringAction, "void", "string")                                                              \
  X(ResetGame, "void", "")                                                                                \
  X(StartSchmup, "bool", "string")                                                                        \
  X(StartCredits, "void", "")                                                                             \
  X(StartEnding1, "void", "")                                                                             \
  X(StartEnding2, "void", "")                                                                             \
  X(StartDemoEndText, "void", "")                                                                         \
  X(ClearSavedMaps, "void", "")                                                                           \
  X(GetActionKeyString, "string", "string")                                                               \
  X(AddMessageTrans, "void", "string,string")                                                             \
  X(AddMessage, "void", "string")                                                                         \
  X(AddMessageTempString, "void", "")                                                                     \
  X(SetMessageBlackText, "void", "bool")                                                                  \
  X(AddSubTitleTrans, "void", "string,string,float")                                                      \
  X(AddSubTitle, "void", "string,float")                                                                  \
  X(AddSubTitleTempString, "void", "float")                                                               \
  X(SetSubTitleBlackText, "void", "bool")                                                                 \
  X(AddRadioMessage, "void", "string,string,string")                                                      \
  X(AddRadioMessageAtPos, "void", "string,string,string,string,float,float")                              \
  X(StopAllRadioMessages, "void", "float")                                                                \
  X(SetRadioOnEndCallback, "void", "string")                                                              \
  X(SetRadioOnEndCallbackGui, "void", "string")                                                           \
  X(SetMessagesOverCallback, "void", "string")                                                            \
  X(ChangeMap, "void", "string,string,string,string,float,float,string,string,string")                    \
  X(SetMapGameName, "void", "string")                                                                     \
  X(SetMapGameNameTrans, "void", "string,string")                                                         \
  X(AddNotebookTaskText, "void", "string,string")                                                         \
  X(AddNotebookTask, "void", "string,string,string")                                                      \
  X(RemoveNotebookTask, "void", "string")                                                                 \
  X(SetNotebookCloseCallback, "void", "string")                                                           \
  X(AddNotebookNote, "void", "string,string,string,string")                                               \
  X(StartNumericalPanel, "void", "string,int,int,int,int,float,string")                                   \
  X(SetInventoryActive, "void", "bool")                                                                   \
  X(FadeIn, "void", "float")                                                                              \
  X(FadeOut, "void", "float")                                                                             \
  X(IsFading, "bool", "")                                                                                 \
  X(SetWideScreenActive, "void", "bool")                                                                  \
  X(AutoSave, "void", "")                                                                                 \
  X(StartDreamFilter, "void", "float,float")                                                              \
  X(StopDreamFilter, "void", "float")                                                                     \
  X(StartFlash, "void", "float,float,float")                                                              \
  X(StartImageFlash, "void", "float,float,float,string,bool,bool")                                        \
  X(SetWaveGravityActive, "void", "bool")                                                                 \
  X(SetupWaveGravity, "void", "float,float,float,string")                                                 \
  X(SetDepthOfFieldActive, "void", "bool,float")                                                          \
  X(SetupDepthOfField, "void", "float,float,float")                                                       \
  X(FocusOnEntity, "void", "string")                                                                      \
  X(SetConstantFocusOnEntity, "void", "string")                                                           \
  X(PlayGameMusic, "void", "string,float,float,bool,int")                                                 \
  X(StopGameMusic, "void", "float,int")                                                                   \
  X(StartScreenShake, "void", "float,float,float,float")                                                  \
  X(CreateLightFlashAtArea, "void", "string,float,float,float,float,float,float,float")                   \
  X(OpenScreenGui, "void", "string")                                                                      \
  X(CloseScreenGui, "void", "")                                                                           \
  X(CreateGuiPopUp, "void", "string,string,string,string,string")                                         \
  X(CreateGuiPopUpTrans, "void", "string,string,string,string,string,string,string,string,string")        \
  X(CreateGuiTextView, "void", "string,string,string,string,string")                                      \
  X(SetWidgetCallback, "void", "string,string,string")                                                    \
  X(AddWidgetItem, "void", "string,string")                                                               \
  X(AddWidgetItemTrans, "void", "string,string,string")                                                   \
  X(RemoveWidgetItem, "void", "string,int")                                                               \
  X(SetWidgetBool, "void", "string,string,bool")                                                          \
  X(SetWidgetFloat, "void", "string,string,float")                                                        \
  X(SetWidgetInt, "void", "string,string,int")                                                            \
  X(SetWidgetColor, "void", "string,string,float,float,float,float")                                      \
  X(SetWidgetVec2, "void", "string,string,float,float")                                                   \
  X(SetWidgetVec3, "void", "string,string,float,float,float")                                             \
  X(SetWidgetString, "void", "string,string,string")                                                      \
  X(SetWidgetStringTrans, "void", "string,string,string,string")                                          \
  X(GetWidgetBool, "bool", "string,string")                                                               \
  X(GetWidgetInt, "int", "string,string")                                                                 \
  X(GetWidgetString, "string", "string,string")                                                           \
  X(SetAttentionWidget, "void", "string")                                                                 \
  X(CreateSplashDamage, "void", "string,float,float,float,float,float,float,int")                         \
  X(CreateTimer, "void", "string,float,string,bool")                                                      \
  X(DestroyTimer, "void", "string")                                                                       \
  X(SetTimerPaused, "void", "string,bool")                                                                \
  X(SetTimerTime, "void", "string,float")                                                                 \
  X(AddTimerTime, "void", "string,float")                                                                 \
  X(GetTimerTime, "float", "string")                                                                      \
  X(GetPlayerHasGasMask, "bool", "")                                                                      \
  X(SetNoFallDamage, "void", "bool")                                                                      \
  X(GivePlayerDamage, "void", "float,string")                                                             \
  X(SetPlayerHealth, "void", "float")                                                                     \
  X(GetPlayerHealth, "float", "")                                                                         \
  X(SetPlayerPose, "void", "string,bool")                                                                 \
  X(SetPlayerActive, "void", "bool")                                                                      \
  X(StartPlayerLookAt, "void", "string,float,float")                                                      \
  X(StopPlayerLookAt, "void", "")                                                                         \
  X(StartPlayerFearFilter, "void", "float")                                                               \
  X(StopPlayerFearFilter, "void", "")                                                                     \
  X(SetFlashlightDisabled, "void", "bool")                                                                \
  X(TurnOffGlowStick, "void", "")                                                                         \
  X(TeleportPlayerToArea, "void", "string")                                                               \
  X(SetLowPowerCallback, "void", "string,float")                                                          \
  X(AddPickupCallback, "void", "string,string")                                                           \
  X(AddUseCallback, "void", "string,string,string")                                                       \
  X(AddCombineCallback, "void", "string,string,string")                                                   \
  X(RemovePickupCallback, "void", "string")                                                               \
  X(RemoveUseCallback, "void", "string")                                                                  \
  X(RemoveCombineCallback, "void", "string")                                                              \
  X(HasItem, "bool", "string")                                                                            \
  X(RemoveItem, "void", "string")                                                                         \
  X(GiveItem, "void", "string,string,int")                                                                \
  X(SetInventoryMessage, "void", "string")                                                                \
  X(SetInventoryMessageTrans, "void", "string,string")                                                    \
  X(CheckBodyCollision, "bool", "string,string")                                                          \
  X(CheckEntityBodyCollision, "bool", "string,string")                                                    \
  X(CheckGameEntityCollision, "bool", "string,string")                                                    \
  X(ReplaceEntity, "void", "string,string,string,string")                                                 \
  X(MoveEntityToArea, "void", "string,string,float,float,float,string")                                   \
  X(TeleportEntityToArea, "void", "string,string,bool,bool,float,float,float")                            \
  X(TeleportBodyToArea, "void", "string,string,bool,bool,float,float,float")                              \
  X(SetGameEntityActive, "void", "string,bool")                                                           \
  X(GetGameEntityActive, "bool", "string")                                                                \
  X(SetGameEntityMaxExamineDist, "void", "string,float")                                                  \
  X(SetGameEntityMaxInteractDist, "void", "string,float")                                                 \
  X(CreateGameEntityVar, "void", "string,string,int")                                                     \
  X(SetGameEntityVar, "void", "string,string,int")                                                        \
  X(AddGameEntityVar, "void", "string,string,int")                                                        \
  X(GetGameEntityVar, "int", "string,string")                                                             \
  X(SetGameEntityDescriptionTrans, "void", "string,string,string")                                        \
  X(SetGameEntityDescriptionOnceTrans, "void", "string,string,string")                                    \
  X(SetGameEntityDescription, "void", "string,string")                                                    \
  X(SetGameEntityGameNameTrans, "void", "string,string,string")                                           \
  X(ChangeEntityAnimation, "void", "string,string,bool")                                                  \
  X(SetEntityHealth, "void", "string,float")                                                              \
  X(DamageEntity, "void", "string,float,int")                                                             \
  X(SetDoorState, "void", "string,string")                                                                \
  X(SetObjectInteractMode, "void", "string,string")                                                       \
  X(SetupSecurityCamera, "void", "string,float,float,float,float,float,string,string")                    \
  X(SetSecurityCameraAlerted, "void", "string,bool")                                                      \
  X(SetupLink, "void", "string,string,string,string,string,float,float,string")                           \
  X(SetupLinkLoadText, "void", "string,string,string,string,string,float,float,string,string,string")     \
  X(SetupLinkLockedProp, "void", "string,string,string,string")                                           \
  X(SetLinkLocked, "void", "string,bool")                                                                 \
  X(SetAreaCustomIcon, "void", "string,string")                                                           \
  X(AddEnemyPatrolNode, "void", "string,string,float,string")                                             \
  X(ClearEnemyPatrolNodes, "void", "string")                                                              \
  X(SetEnemyStopAtLastPatrolNode, "void", "string,bool")                                                  \
  X(SetEnemyDeathCallback, "void", "string,string")                                                       \
  X(SetEnemyAttackCallback, "void", "string,string")                                                      \
  X(SetEnemyHuntCallback, "void", "string,string")                                                        \
  X(GetEnemyHealth, "float", "string")                                                                    \
  X(SetEnemyUseTriggers, "void", "string,bool")                                                           \
  X(ShowEnemyPlayer, "void", "string")                                                                    \
  X(SetEnemyPenDoor, "void", "string,string")                                                            \
  X(SetEnemyAnimOverCallback, "void", "string,string")                                                    \
  X(SetEnemyPatrolOverCallback, "void", "string,string")                                                  \
  X(PlayEnemyAnim, "void", "string,string,bool")                                                          \
  X(SetInfectedWeapon, "void", "string,string,float,float,float,float,float,float,float")                 \
  X(AddInfectedFlashlight, "void", "string")                                                              \
  X(SetDoorLocked, "void", "string,bool")                                                                 \
  X(SetDoorLockedProperties, "void", "string,string,string,string,bool")                                  \
  X(SetupStickArea, "void", "string,bool,bool,bool,bool,float,string,string,string,string,string,string") \
  X(DetachBodyFromStickArea, "void", "string")                                                            \
  X(AttachBodyToStickArea, "void", "string,string")                                                       \
  X(AllowAttachment, "void", "")                                                                          \
  X(SetLampLit, "void", "string,bool,bool")                                                               \
  X(SetLampLitChangeCallback, "void", "string,string")                                                    \
  X(SetLampFlicker, "void", "string,bool")                                                                \
  X(SetupLadder, "void", "string,string,string,string")                                                   \
  X(SetupDamageArea, "void", "string,float,float,int,bool,bool,string,string")                            \
  X(SetupForceArea, "void", "string,float,float,float,float,bool,bool,bool,bool")                         \
  X(SetupLiquidArea, "void", "string,float,float,float,string,float,float,float,bool")                    \
  X(SetupSaveArea, "void", "string,string,string,string")                                                 \
  X(SetupButton, "void", "string,string,string")                                                          \
  X(SetButtonOn, "void", "string,bool,bool")                                                              \
  X(SetLeverCallback, "void", "string,string,string")                                                     \
  X(GetLeverState, "int", "string")                                                                       \
  X(SetLeverStuck, "void", "string,int")                                                                  \
  X(SetWheelCallback, "void", "string,string,string")                                                     \
  X(ConnectWheelToController, "void", "string,string,string,float,float")                                 \
  X(ConnectWheelToJoint, "void", "string,string,float,float,float")                                       \
  X(GetWheelState, "int", "string")                                                                       \
  X(SetWheelStuck, "void", "string,int")                                                                  \
  X(GetWheelAngle, "float", "string")                                                                     \
  X(GetWheelSpeed, "float", "string")                                                                     \
  X(AddEntityCollideCallback, "void", "string,string,string,string")                                      \
  X(RemoveEntityCollideCallback, "void", "string,string,string")                                          \
  X(AddEntityCallback, "void", "string,string,string")                                                    \
  X(RemoveEntityCallback, "void", "string,string")                                                        \
  X(CreateSoundEntityAt, "void", "string,string,string,string")                                           \
  X(LinkSoundEnvToAllSectors, "void", "string,float")                                                     \
  X(LinkSoundEnvToSector, "void", "string,string,float,int")                                              \
  X(SetDefaultSoundEnv, "void", "string,float")                                                          

namespace GenericScript {

// Turns one row into three declarations. The SetLampLit row gives SetLampLit_return,
// SetLampLit_arg and the function SetLampLit_Generic. The extern does more than avoid a definition
// here: a const variable at namespace scope is otherwise private to its source file in C++, so the
// strings defined in GameScripts.cpp would be invisible to the others. That file must therefore
// see these declarations before its definitions. The one parameter is AngelScript's generic call
// object, through which a wrapper reads its arguments and sets its result, so all wrappers share
// one signature and fit in one table.
#define KES_DECLARE_GAME_SCRIPT(name, ret, args) \
  extern const kes::tString name##_return;       \
  extern const kes::tString name##_arg;          \
  void name##_Generic(AngelScript::asIScriptGeneric* apGen);
// Adding a script function takes a row in the list, a body named after it with _Generic at the
// end, and a new count in the assertion in cGameScripts::Init. A row without a body still
// compiles, but fails to link because the wrapper table takes the function's address. A body
// without a row is never registered. The compiler does not compare a row's argument words with
// what the body reads, so the two must be kept in step by hand: "string,bool,bool" means a string
// at index 0 and bools at 1 and 2. The row's place is free, since the tables are expanded from the
// same list.
KES_GAME_SCRIPT_FUNCS(KES_DECLARE_GAME_SCRIPT)
#undef KES_DECLARE_GAME_SCRIPT

using kes::GenericScript::ArgBool;
using kes::GenericScript::ArgFloat;
using kes::GenericScript::ArgInt;
using kes::GenericScript::ArgString;
using kes::GenericScript::ReturnString;

/// The game root's map handler; null before the game has one.
cMapHandler* MapHandler();
/// The scene's current world and its physics world; null without a map.
kes::cWorld3D* CurrentWorld();
// The pointer is looked up through the scene on each call and nothing is cached, so the answer
// follows a change of map. A wrapper should ask again rather than keep the pointer between script
// calls, because a stored one would still refer to the world that was current then. Both WorldBody
// and BodiesCollide go through this function and treat null as "no such body" and "not touching",
// so a script call made without a map ends quietly there instead of reaching into a missing world.
kes::iPhysicsWorld* CurrentPhysicsWorld();
/// A body of the current world by its exact name; null when there is none.
kes::iPhysicsBody* WorldBody(const kes::tString& asName);

/// " in '<map file>'" for the current world, empty without one: ends the lines of names a
/// script asks for and the map lacks (a map may have refused the node that made it).
kes::tString InCurrentMap();

/// The game entity of that name in any letter case, through the map handler (which logs a
/// missing name). With a kind other than Unknown an entity of another kind counts as missing.
/// A missing entity logs "Couldn't find <asWhat> '<name>' in '<map file>'" unless asWhat is null.
iGameEntity* FindEntity(const kes::tString& asName, eGameEntityType aKind, const char* asWhat);
/// FindEntity for one class: an entity of the right kind but another class counts as missing.
template <class T>
T* FindEntityOf(const kes::tString& asName, eGameEntityType aKind, const char* asWhat) {
  // The label is held back on purpose: null is passed in place of asWhat so that FindEntity stays
  // silent about a failure. Had it been passed on, a missing entity would be reported there and
  // then again below, since the cast of a null pointer also fails. The kind is still checked in
  // this call, so an entity of another kind already comes back as null. With
  // eGameEntityType_Unknown the kind is not checked and the class alone decides.
  iGameEntity* pEntity = FindEntity(asName, aKind, nullptr);
  // Casting null yields null, so a missing name, a wrong kind and a wrong class all arrive at the
  // same test. The run-time check matters because the kind is only a stored value and does not
  // prove the class; a static_cast would hand back a pointer of the wrong type. A class derived
  // from T passes too. T must be fully defined where the template is used, so the caller includes
  // the header of the class it asks for. For example, FindEntityOf<cGameSaveArea> with
  // eGameEntityType_SaveArea, given the name of a crate, gets null from FindEntity and null again
  // here.
  T* pTyped = dynamic_cast<T*>(pEntity);
  // A null asWhat turns off this warning but not the failure: the caller still gets null. That
  // suits a caller that tries one class and then another, or one that words its own message.
  if (pTyped == nullptr && asWhat) {
    // With the label "save area", the name "save1" and a world loaded from "level1.dae", the line
    // reads: Couldn't find save area 'save1' in 'level1.dae'. Without a world, or with one that
    // has no file name, InCurrentMap gives an empty string and the line ends after the quoted
    // name. The strings are passed as C strings because the format uses %s. The temporary returned
    // by InCurrentMap lives until the end of the whole statement, so its characters stay valid
    // during the call.
    kes::Warning("Couldn't find %s '%s'%s\n", asWhat, asName.c_str(), InCurrentMap().c_str());
  }
  // Null is an ordinary result, since names come from scripts and may be misspelt or belong to
  // another map. Each caller must test it before the first member call. Otherwise the pointer
  // refers to the map's own entity, not a copy, so changes made through it act on the object in
  // the game.
  return pTyped;
}
/// A script or mess area (kinds 4 and 11); "Couldn't find area entity" otherwise.
iGameEntity* FindArea(const kes::tString& asName);

/// The language text of (category, entry); empty after the language file's warning.
kes::tWString Translate(const kes::tString& asCat, const kes::tString& asEntry);

/// The temporary text the temp-string functions fill; empty at start.
kes::tWString& TempString();

/// 0 "playerinteract" … 4 "onbreak" in any letter case; 5 with a warning for anything else.
eGameEntityScriptType GetGameScriptType(const kes::tString& asName);
/// 0 "enter", 1 "during", 2 "leave" in any letter case; 3 with a warning for anything else.
eGameCollideScriptType GetGameCollideScriptType(const kes::tString& asName);

/// A damage kind's script name in any letter case: 0 "bloodsplash", 1 "ice", 2 "poison"; 0 with a
/// warning for anything else.
int ScriptDamageType(const kes::tString& asName);

/// Whether two bodies touch: their bounding boxes first, then their shapes.
bool BodiesCollide(kes::iPhysicsBody* apA, kes::iPhysicsBody* apB);

}  // namespace GenericScript
