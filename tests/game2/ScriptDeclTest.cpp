// The game's script functions as the scripts see them: every declaration in its order, each
// registered once with the script host of a fresh game.
#include <doctest/doctest.h>

#include <map>
#include <string>
#include <vector>

#include "GameScripts.h"
#include "StandInRig.h"
#include "impl/LowLevelSystemSDL.h"
#include "system/System.h"

namespace {

// The declarations the shipped scripts are written against, in the order of registration.
const char* const kDeclarations[] = {
    "void AddToTempString (string)",
    "void AddToTempStringTrans (string,string)",
    "void AddToTempStringAction (string)",
    "void ResetGame ()",
    "bool StartSchmup (string)",
    "void StartCredits ()",
    "void StartEnding1 ()",
    "void StartEnding2 ()",
    "void StartDemoEndText ()",
    "void ClearSavedMaps ()",
    "string GetActionKeyString (string)",
    "void AddMessageTrans (string,string)",
    "void AddMessage (string)",
    "void AddMessageTempString ()",
    "void SetMessageBlackText (bool)",
    "void AddSubTitleTrans (string,string,float)",
    "void AddSubTitle (string,float)",
    "void AddSubTitleTempString (float)",
    "void SetSubTitleBlackText (bool)",
    "void AddRadioMessage (string,string,string)",
    "void AddRadioMessageAtPos (string,string,string,string,float,float)",
    "void StopAllRadioMessages (float)",
    "void SetRadioOnEndCallback (string)",
    "void SetRadioOnEndCallbackGui (string)",
    "void SetMessagesOverCallback (string)",
    "void ChangeMap (string,string,string,string,float,float,string,string,string)",
    "void SetMapGameName (string)",
    "void SetMapGameNameTrans (string,string)",
    "void AddNotebookTaskText (string,string)",
    "void AddNotebookTask (string,string,string)",
    "void RemoveNotebookTask (string)",
    "void SetNotebookCloseCallback (string)",
    "void AddNotebookNote (string,string,string,string)",
    "void StartNumericalPanel (string,int,int,int,int,float,string)",
    "void SetInventoryActive (bool)",
    "void FadeIn (float)",
    "void FadeOut (float)",
    "bool IsFading ()",
    "void SetWideScreenActive (bool)",
    "void AutoSave ()",
    "void StartDreamFilter (float,float)",
    "void StopDreamFilter (float)",
    "void StartFlash (float,float,float)",
    "void StartImageFlash (float,float,float,string,bool,bool)",
    "void SetWaveGravityActive (bool)",
    "void SetupWaveGravity (float,float,float,string)",
    "void SetDepthOfFieldActive (bool,float)",
    "void SetupDepthOfField (float,float,float)",
    "void FocusOnEntity (string)",
    "void SetConstantFocusOnEntity (string)",
    "void PlayGameMusic (string,float,float,bool,int)",
    "void StopGameMusic (float,int)",
    "void StartScreenShake (float,float,float,float)",
    "void CreateLightFlashAtArea (string,float,float,float,float,float,float,float)",
    "void OpenScreenGui (string)",
    "void CloseScreenGui ()",
    "void CreateGuiPopUp (string,string,string,string,string)",
    "void CreateGuiPopUpTrans (string,string,string,string,string,string,string,string,string)",
    "void CreateGuiTextView (string,string,string,string,string)",
    "void SetWidgetCallback (string,string,string)",
    "void AddWidgetItem (string,string)",
    "void AddWidgetItemTrans (string,string,string)",
    "void RemoveWidgetItem (string,int)",
    "void SetWidgetBool (string,string,bool)",
    "void SetWidgetFloat (string,string,float)",
    "void SetWidgetInt (string,string,int)",
    "void SetWidgetColor (string,string,float,float,float,float)",
    "void SetWidgetVec2 (string,string,float,float)",
    "void SetWidgetVec3 (string,string,float,float,float)",
    "void SetWidgetString (string,string,string)",
    "void SetWidgetStringTrans (string,string,string,string)",
    "bool GetWidgetBool (string,string)",
    "int GetWidgetInt (string,string)",
    "string GetWidgetString (string,string)",
    "void SetAttentionWidget (string)",
    "void CreateSplashDamage (string,float,float,float,float,float,float,int)",
    "void CreateTimer (string,float,string,bool)",
    "void DestroyTimer (string)",
    "void SetTimerPaused (string,bool)",
    "void SetTimerTime (string,float)",
    "void AddTimerTime (string,float)",
    "float GetTimerTime (string)",
    "bool GetPlayerHasGasMask ()",
    "void SetNoFallDamage (bool)",
    "void GivePlayerDamage (float,string)",
    "void SetPlayerHealth (float)",
    "float GetPlayerHealth ()",
    "void SetPlayerPose (string,bool)",
    "void SetPlayerActive (bool)",
    "void StartPlayerLookAt (string,float,float)",
    "void StopPlayerLookAt ()",
    "void StartPlayerFearFilter (float)",
    "void StopPlayerFearFilter ()",
    "void SetFlashlightDisabled (bool)",
    "void TurnOffGlowStick ()",
    "void TeleportPlayerToArea (string)",
    "void SetLowPowerCallback (string,float)",
    "void AddPickupCallback (string,string)",
    "void AddUseCallback (string,string,string)",
    "void AddCombineCallback (string,string,string)",
    "void RemovePickupCallback (string)",
    "void RemoveUseCallback (string)",
    "void RemoveCombineCallback (string)",
    "bool HasItem (string)",
    "void RemoveItem (string)",
    "void GiveItem (string,string,int)",
    "void SetInventoryMessage (string)",
    "void SetInventoryMessageTrans (string,string)",
    "bool CheckBodyCollision (string,string)",
    "bool CheckEntityBodyCollision (string,string)",
    "bool CheckGameEntityCollision (string,string)",
    "void ReplaceEntity (string,string,string,string)",
    "void MoveEntityToArea (string,string,float,float,float,string)",
    "void TeleportEntityToArea (string,string,bool,bool,float,float,float)",
    "void TeleportBodyToArea (string,string,bool,bool,float,float,float)",
    "void SetGameEntityActive (string,bool)",
    "bool GetGameEntityActive (string)",
    "void SetGameEntityMaxExamineDist (string,float)",
    "void SetGameEntityMaxInteractDist (string,float)",
    "void CreateGameEntityVar (string,string,int)",
    "void SetGameEntityVar (string,string,int)",
    "void AddGameEntityVar (string,string,int)",
    "int GetGameEntityVar (string,string)",
    "void SetGameEntityDescriptionTrans (string,string,string)",
    "void SetGameEntityDescriptionOnceTrans (string,string,string)",
    "void SetGameEntityDescription (string,string)",
    "void SetGameEntityGameNameTrans (string,string,string)",
    "void ChangeEntityAnimation (string,string,bool)",
    "void SetEntityHealth (string,float)",
    "void DamageEntity (string,float,int)",
    "void SetDoorState (string,string)",
    "void SetObjectInteractMode (string,string)",
    "void SetupSecurityCamera (string,float,float,float,float,float,string,string)",
    "void SetSecurityCameraAlerted (string,bool)",
    "void SetupLink (string,string,string,string,string,float,float,string)",
    "void SetupLinkLoadText (string,string,string,string,string,float,float,string,string,string)",
    "void SetupLinkLockedProp (string,string,string,string)",
    "void SetLinkLocked (string,bool)",
    "void SetAreaCustomIcon (string,string)",
    "void AddEnemyPatrolNode (string,string,float,string)",
    "void ClearEnemyPatrolNodes (string)",
    "void SetEnemyStopAtLastPatrolNode (string,bool)",
    "void SetEnemyDeathCallback (string,string)",
    "void SetEnemyAttackCallback (string,string)",
    "void SetEnemyHuntCallback (string,string)",
    "float GetEnemyHealth (string)",
    "void SetEnemyUseTriggers (string,bool)",
    "void ShowEnemyPlayer (string)",
    "void SetEnemyPenDoor (string,string)",
    "void SetEnemyAnimOverCallback (string,string)",
    "void SetEnemyPatrolOverCallback (string,string)",
    "void PlayEnemyAnim (string,string,bool)",
    "void SetInfectedWeapon (string,string,float,float,float,float,float,float,float)",
    "void AddInfectedFlashlight (string)",
    "void SetDoorLocked (string,bool)",
    "void SetDoorLockedProperties (string,string,string,string,bool)",
    "void SetupStickArea (string,bool,bool,bool,bool,float,string,string,string,string,string,string)",
    "void DetachBodyFromStickArea (string)",
    "void AttachBodyToStickArea (string,string)",
    "void AllowAttachment ()",
    "void SetLampLit (string,bool,bool)",
    "void SetLampLitChangeCallback (string,string)",
    "void SetLampFlicker (string,bool)",
    "void SetupLadder (string,string,string,string)",
    "void SetupDamageArea (string,float,float,int,bool,bool,string,string)",
    "void SetupForceArea (string,float,float,float,float,bool,bool,bool,bool)",
    "void SetupLiquidArea (string,float,float,float,string,float,float,float,bool)",
    "void SetupSaveArea (string,string,string,string)",
    "void SetupButton (string,string,string)",
    "void SetButtonOn (string,bool,bool)",
    "void SetLeverCallback (string,string,string)",
    "int GetLeverState (string)",
    "void SetLeverStuck (string,int)",
    "void SetWheelCallback (string,string,string)",
    "void ConnectWheelToController (string,string,string,float,float)",
    "void ConnectWheelToJoint (string,string,float,float,float)",
    "int GetWheelState (string)",
    "void SetWheelStuck (string,int)",
    "float GetWheelAngle (string)",
    "float GetWheelSpeed (string)",
    "void AddEntityCollideCallback (string,string,string,string)",
    "void RemoveEntityCollideCallback (string,string,string)",
    "void AddEntityCallback (string,string,string)",
    "void RemoveEntityCallback (string,string)",
    "void CreateSoundEntityAt (string,string,string,string)",
    "void LinkSoundEnvToAllSectors (string,float)",
    "void LinkSoundEnvToSector (string,string,float,int)",
    "void SetDefaultSoundEnv (string,float)",
};

}  // namespace

// Compares the table with the literal list above row by row, then tallies its type words as a
// second, coarser account. The two accounts overlap on purpose: adding, removing or retyping a
// script function has to be entered both in the list and in the three totals at the end.
TEST_CASE("the declaration table holds every script function in order, with its words") {
  const std::vector<std::string> vDecls = cGameScripts::GetDeclarations();
  // The count comes from the array itself, so a declaration added to the list is included without
  // touching a number. This holds while kDeclarations is a true array in scope here; passed on as
  // a pointer, the division would no longer give its length.
  const size_t lCount = sizeof(kDeclarations) / sizeof(kDeclarations[0]);
  // The sizes have to agree before the loop, which indexes both lists up to lCount; with fewer
  // entries in vDecls it would read past its end. REQUIRE ends the test here, where CHECK would
  // carry on into the loop.
  REQUIRE(vDecls.size() == lCount);
  for (size_t i = 0; i < lCount; ++i) {
    // The index is printed with a failing comparison. Since CHECK goes on after a failure, two
    // neighbours that changed places are reported as two failures, with the two positions to look
    // at.
    CAPTURE(i);
    // The comparison is of whole texts, so the spacing counts too: one blank between name and
    // bracket, as in "void ResetGame ()", and none after the commas, as in "void FadeIn (float)"
    // with more arguments added.
    CHECK(vDecls[i] == kDeclarations[i]);
  }

  // Results and arguments by type word, and the functions without arguments.
  std::map<std::string, int> mapResults, mapArgs;
  int lNoArgs = 0;
  // The second pass reads the table's separate fields rather than the joined declarations, so
  // return word and argument list are counted as they are stored, without having to be cut out of
  // a sentence.
  for (const cGameScriptDecl& decl : cGameScripts::GetDeclarationTable()) {
    ++mapResults[decl.msReturn];
    std::string sArgs = decl.msArgs;
    // A function without arguments has an empty list and is counted here alone. It must not reach
    // the splitting below, where the first round would find an empty word and add it to mapArgs
    // under an empty key.
    if (sArgs.empty()) ++lNoArgs;
    // Splits the argument list at its commas. For "string,float" (12 characters) the first word
    // runs from 0 to 6, start becomes 7, the second runs from 7 to 12, and start becomes 13, past
    // the size, which ends the loop. The comparison is <= so that a list ending in a comma yields
    // one last empty word: "string," is followed by a round at start 7, and the odd key makes the
    // totals differ.
    for (size_t start = 0; !sArgs.empty() && start <= sArgs.size();) {
      // After the last comma find returns npos, the largest size_t, and the minimum turns it into
      // the length of the text. Without that, end + 1 would wrap round to 0 and the splitting
      // would begin again from the front.
      const size_t end = std::min(sArgs.find(',', start), sArgs.size());
      ++mapArgs[sArgs.substr(start, end - start)];
      start = end + 1;
    }
  }
  // The results add up to 188, one for each row of the table. Maps are equal when both keys and
  // counts agree, so a return word outside these five fails the check even if the known counts
  // still fit.
  CHECK(mapResults == std::map<std::string, int>{{"void", 168}, {"bool", 9}, {"float", 5}, {"int", 4}, {"string", 2}});
  // The arguments come to 489 words. Words are counted exactly as written, so a blank left after a
  // comma would make " float" a key of its own and lower the count of "float".
  CHECK(mapArgs == std::map<std::string, int>{{"string", 309}, {"float", 117}, {"bool", 45}, {"int", 18}});
  // These 16 rows add nothing to mapArgs, which is why they have a count of their own: a function
  // that lost its last argument would show up here as well as in the totals above.
  CHECK(lNoArgs == 16);
}

// The rig supplies the game whose script host receives the functions, so it has to exist before
// cGameScripts::Init is called. The outcome is then read from three sides: the log, the number of
// functions under each name, and a lookup by full declaration.
TEST_CASE("a fresh game registers each script function once") {
  standinrig::cGameRig rig;
  cGameScripts::Init();
  CHECK_FALSE(rig.log.Has("Couldn't add func"));
  // The AngelScript engine is reached through the SDL version of the low-level system. The cast
  // gives null for any other class, and the REQUIRE after it stops the test before that null is
  // used.
  auto* pLowLevel = dynamic_cast<kes::cLowLevelSystemSDL*>(rig.mpGame->GetSystem()->GetLowLevel());
  REQUIRE(pLowLevel != nullptr);
  AngelScript::asIScriptEngine* pEngine = pLowLevel->GetScriptEngine();
  std::map<std::string, int> mapRegistered;
  // Counts what the engine holds by bare name, without return type or arguments. Functions
  // registered from elsewhere are counted as well and do no harm, because the checks below go
  // through the game's own table.
  for (AngelScript::asUINT i = 0; i < pEngine->GetGlobalFunctionCount(); ++i) {
    ++mapRegistered[pEngine->GetGlobalFunctionByIndex(i)->GetName()];
  }
  for (const cGameScriptDecl& decl : cGameScripts::GetDeclarationTable()) {
    CAPTURE(decl.msName);
    // Indexing the map creates a missing name with 0, so an unregistered function fails as 0 == 1
    // and one registered twice as 2 == 1. Overloads share a bare name, so a second version of a
    // function with other arguments would fail here too.
    CHECK(mapRegistered[decl.msName] == 1);
  }
  // A name found once says nothing of its types, so each declaration is also looked up in full.
  // AngelScript parses the text and returns null when no global function has that name, result and
  // argument list, which catches a function registered under the right name with other types.
  for (const std::string& sDecl : cGameScripts::GetDeclarations()) {
    CAPTURE(sDecl);
    CHECK(pEngine->GetGlobalFunctionByDecl(sDecl.c_str()) != nullptr);
  }
}
