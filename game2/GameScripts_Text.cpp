// Script functions for texts, messages, subtitles, radio messages and the flow of the game.
#include "ButtonHandler.h"
#include "Credits.h"
#include "DemoEndText.h"
#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "Ending.h"
#include "GameMessageHandler.h"
#include "GameScriptsCommon.h"
#include "Init.h"
#include "Inventory.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "RadioHandler.h"
#include "SaveHandler.h"
#include "Shooter.h"
#include "game/Game.h"
#include "input/Action.h"
#include "input/Input.h"
#include "scene/Scene.h"

namespace GenericScript {

namespace {

// Null while gpInit is null, and the member itself may be null too, so callers test the result in
// the same if that declares it.
cGameMessageHandler* Messages() { return gpInit ? gpInit->mpGameMessageHandler : nullptr; }
// The subtitle effect hangs off the effect handler, so two pointers have to be there before it can
// be asked for.
cEffect_SubTitle* SubTitles() {
  return gpInit && gpInit->mpEffectHandler ? gpInit->mpEffectHandler->GetSubTitle() : nullptr;
}
cRadioHandler* Radio() { return gpInit ? gpInit->mpRadioHandler : nullptr; }

// A non-null result also proves that gpInit and its mpGame exist; AddToTempStringAction_Generic
// leans on that when it uses both without a test of its own.
kes::iAction* Action(const kes::tString& asName) {
  if (gpInit == nullptr || gpInit->mpGame == nullptr) return nullptr;
  return gpInit->mpGame->GetInput()->GetAction(asName);
}

// Common end of the plain, translated and temp string variants. Without a message handler the text
// is dropped silently, so a script need not know whether one exists.
void AddMessageText(const kes::tWString& asText) {
  if (cGameMessageHandler* pMessages = Messages()) pMessages->Add(asText);
}
void AddSubTitleText(const kes::tWString& asText, float afTime) {
  // A script's subtitle never cuts the queued lines short.
  if (cEffect_SubTitle* pSubTitles = SubTitles()) pSubTitles->Add(asText, afTime, false);
}
void SetInventoryMessageText(const kes::tWString& asText) {
  if (gpInit && gpInit->mpInventory) gpInit->mpInventory->SetMessage(asText);
}
// Name and flag are written together, so a new function name is never paired with the flag of an
// earlier call. There is one slot: the plain and the GUI setter replace each other's callback.
void SetRadioCallback(const kes::tString& asFunc, bool abGui) {
  if (cRadioHandler* pRadio = Radio()) {
    pRadio->msOnEndCallback = asFunc;
    pRadio->mbOnEndCallbackInGui = abGui;
  }
}

}  // namespace

//-----------------------------------------------------------------------
// Temp string and input names

void AddToTempString_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Appends rather than assigns, so a script builds one text over several calls. The buffer is
  // shared by all these functions and is emptied by AddMessageTempString_Generic and
  // AddSubTitleTempString_Generic.
  TempString() += kes::cString::To16Char(ArgString(apGen, 0));
}

void AddToTempStringTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sCat = ArgString(apGen, 0), sEntry = ArgString(apGen, 1);
  TempString() += Translate(sCat, sEntry);
}

void AddToTempStringAction_Generic(AngelScript::asIScriptGeneric* apGen) {
  kes::iAction* pAction = Action(ArgString(apGen, 0));
  // An unknown action still adds a translated word, so the sentence being built does not end up
  // with a gap where the key should stand.
  if (pAction == nullptr) {
    TempString() += Translate("ButtonNames", "None");
    return;
  }
  // Adds the display name of the input, not the raw one that GetActionKeyString_Generic hands out.
  TempString() += cButtonHandler::InputDisplayName(gpInit->mpGame->GetResources(), pAction->GetInputName());
}

void GetActionKeyString_Generic(AngelScript::asIScriptGeneric* apGen) {
  kes::iAction* pAction = Action(ArgString(apGen, 0));
  // The fallback is a fixed, untranslated word, so a script can compare the result with it
  // whatever the language.
  ReturnString(apGen, pAction ? pAction->GetInputName() : kes::tString("ActionNotFound"));
}

//-----------------------------------------------------------------------
// Messages, subtitles and the inventory message

void AddMessage_Generic(AngelScript::asIScriptGeneric* apGen) {
  AddMessageText(kes::cString::To16Char(ArgString(apGen, 0)));
}

void AddMessageTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sCat = ArgString(apGen, 0), sEntry = ArgString(apGen, 1);
  AddMessageText(Translate(sCat, sEntry));
}

// The buffer is cleared after the text is handed over, and also when no handler took it; otherwise
// the old text would turn up at the front of the next one.
void AddMessageTempString_Generic(AngelScript::asIScriptGeneric*) {
  AddMessageText(TempString());
  TempString().clear();
}

void SetMessageBlackText_Generic(AngelScript::asIScriptGeneric* apGen) {
  const bool bBlack = ArgBool(apGen, 0);
  // A setting of the handler, not of one message: it is not passed along with the texts that Add
  // receives.
  if (cGameMessageHandler* pMessages = Messages()) pMessages->mbBlackText = bBlack;
}

void SetMessagesOverCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFunc = ArgString(apGen, 0);
  if (cGameMessageHandler* pMessages = Messages()) pMessages->SetOnMessagesOverCallback(sFunc);
}

void AddSubTitle_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sText = ArgString(apGen, 0);
  AddSubTitleText(kes::cString::To16Char(sText), ArgFloat(apGen, 1));
}

void AddSubTitleTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sCat = ArgString(apGen, 0), sEntry = ArgString(apGen, 1);
  AddSubTitleText(Translate(sCat, sEntry), ArgFloat(apGen, 2));
}

// The text comes from the shared buffer, so the time is argument 0 here, not 1 as in
// AddSubTitle_Generic or 2 as in AddSubTitleTrans_Generic.
void AddSubTitleTempString_Generic(AngelScript::asIScriptGeneric* apGen) {
  AddSubTitleText(TempString(), ArgFloat(apGen, 0));
  TempString().clear();
}

void SetSubTitleBlackText_Generic(AngelScript::asIScriptGeneric* apGen) {
  const bool bBlack = ArgBool(apGen, 0);
  if (cEffect_SubTitle* pSubTitles = SubTitles()) pSubTitles->SetBlackText(bBlack);
}

void SetInventoryMessage_Generic(AngelScript::asIScriptGeneric* apGen) {
  SetInventoryMessageText(kes::cString::To16Char(ArgString(apGen, 0)));
}

void SetInventoryMessageTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sCat = ArgString(apGen, 0), sEntry = ArgString(apGen, 1);
  SetInventoryMessageText(Translate(sCat, sEntry));
}

//-----------------------------------------------------------------------
// Radio messages

void AddRadioMessage_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sCat = ArgString(apGen, 0), sEntry = ArgString(apGen, 1), sSound = ArgString(apGen, 2);
  // The text is translated now, at the call, so the handler receives finished text next to the
  // name of the sound.
  if (cRadioHandler* pRadio = Radio()) pRadio->Add(Translate(sCat, sEntry), sSound);
}

void AddRadioMessageAtPos_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sCat = ArgString(apGen, 0), sEntry = ArgString(apGen, 1), sSound = ArgString(apGen, 2);
  const kes::tString sEntity = ArgString(apGen, 3);
  const float fMin = ArgFloat(apGen, 4), fMax = ArgFloat(apGen, 5);
  // A failed search is only logged. The null entity goes on to Add together with both distances,
  // so the text and its sound are not lost to a misspelt name.
  iGameEntity* pEntity = FindEntity(sEntity, eGameEntityType_Unknown, nullptr);
  // Without its entity the message still plays, at full volume.
  if (pEntity == nullptr) kes::Error("Could not find game entity %s\n", sEntity.c_str());
  if (cRadioHandler* pRadio = Radio()) pRadio->Add(Translate(sCat, sEntry), sSound, pEntity, fMin, fMax);
}

void StopAllRadioMessages_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fSpeed = ArgFloat(apGen, 0);
  if (cRadioHandler* pRadio = Radio()) pRadio->StopAll(fSpeed);
}

void SetRadioOnEndCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  SetRadioCallback(ArgString(apGen, 0), false);
}

void SetRadioOnEndCallbackGui_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Runs in the screen GUI's script; one opened before the messages end still gets it, so only
  // the radio handler can tell when it is lost.
  SetRadioCallback(ArgString(apGen, 0), true);
}

//-----------------------------------------------------------------------
// Game flow

void ResetGame_Generic(AngelScript::asIScriptGeneric*) {
  // Each part below is tested on its own, so a missing one skips just its own step and the rest of
  // the reset still runs.
  if (gpInit == nullptr) return;
  if (gpInit->mpGame) gpInit->mpGame->ResetLogicTimer();
  // Without a current map the menu opens as when no game runs, and the next map load stores
  // nothing for the map left behind.
  if (gpInit->mpMapHandler) gpInit->mpMapHandler->ForgetCurrentMap();
  // Has to come last: the menu must find the map already forgotten when it opens.
  if (gpInit->mpMainMenu) gpInit->mpMainMenu->SetActive(true);
}

void StartSchmup_Generic(AngelScript::asIScriptGeneric* apGen) {
  // A wrong code is what a player typed, not a fault: it is refused without a log line.
  const bool bOpen = ArgString(apGen, 0) == kShooterAccessCode;
  // The return value tells whether the code matched, not whether the shooter opened: a right code
  // without mpShooter still gives 1.
  if (bOpen && gpInit && gpInit->mpShooter) gpInit->mpShooter->SetActive(true);
  // AngelScript passes a bool back as a single byte, hence SetReturnByte with 1 or 0.
  apGen->SetReturnByte(bOpen ? 1 : 0);
}

void StartCredits_Generic(AngelScript::asIScriptGeneric*) {
  if (gpInit && gpInit->mpCredits) gpInit->mpCredits->SetActive(true);
}

void StartEnding1_Generic(AngelScript::asIScriptGeneric*) {
  // Both endings run on the same mpEnding object and differ in the number given to SetActive: 0
  // here, 3 in StartEnding2_Generic.
  if (gpInit && gpInit->mpEnding) gpInit->mpEnding->SetActive(true, 0);
}

void StartEnding2_Generic(AngelScript::asIScriptGeneric*) {
  if (gpInit && gpInit->mpEnding) gpInit->mpEnding->SetActive(true, 3);
}

void StartDemoEndText_Generic(AngelScript::asIScriptGeneric*) {
  if (gpInit && gpInit->mpDemoEndText) gpInit->mpDemoEndText->SetActive(true);
}

void ClearSavedMaps_Generic(AngelScript::asIScriptGeneric*) {
  if (gpInit == nullptr) return;
  // Two records are cleared: the states kept by the save handler and, further down, the scene's
  // list of visited maps. The first goes even when there is no game to ask for a scene.
  if (gpInit->mpSaveHandler) gpInit->mpSaveHandler->ClearSavedMaps();
  if (gpInit->mpGame == nullptr) return;
  // Every other map is entered fresh again; the current one stays visited, so its state is
  // stored when it is left and its first-visit calls do not run again.
  kes::cScene* pScene = gpInit->mpGame->GetScene();
  // The whole list is emptied first and the current map put back after it. With A, B and C visited
  // and the player in B, the list ends up holding B alone.
  pScene->ClearLoadedMaps();
  // An empty name means that no map is current, so nothing is put back and the list stays empty.
  if (gpInit->mpMapHandler && !gpInit->mpMapHandler->GetCurrentMapName().empty())
    pScene->AddLoadedMap(gpInit->mpMapHandler->GetCurrentMapName());
}

}  // namespace GenericScript
