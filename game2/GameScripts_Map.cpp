// Script functions for map changes, the notebook, the numerical panel, fades and screen effects.
#include "EffectHandler.h"
#include "Effect_DreamFilter.h"
#include "Effect_Flash.h"
#include "Effect_ImageFlash.h"
#include "Effect_SaveEffect.h"
#include "Effect_ShakeScreen.h"
#include "Effect_WaveGravity.h"
#include "FadeHandler.h"
#include "GameScriptsCommon.h"
#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "math/Math.h"

namespace GenericScript {

namespace {

// Like its two neighbours, this gives null before gpInit or the object exists. The script
// functions test the result, so a call made too early has no effect.
cEffectHandler* Effects() { return gpInit ? gpInit->mpEffectHandler : nullptr; }
cFadeHandler* Fades() { return gpInit ? gpInit->mpFadeHandler : nullptr; }
cNotebook* Notebook() { return gpInit ? gpInit->mpNotebook : nullptr; }

// Both task functions meet here. asName is the key by which RemoveNotebookTask later takes the
// task out again; asText is only what is shown.
void AddTask(const kes::tString& asName, const kes::tWString& asText) {
  // The notebook itself skips tasks while personal notes are off and warns about a duplicate.
  if (cNotebook* pNotebook = Notebook()) pNotebook->AddTask(asName, asText);
}

}  // namespace

//-----------------------------------------------------------------------
// Map

void ChangeMap_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Nine arguments, read in the order of the script declaration. Many neighbours share a type, so
  // a swapped pair would still compile and only show up in the game.
  const kes::tString sMap = ArgString(apGen, 0), sPos = ArgString(apGen, 1);
  const kes::tString sStartSound = ArgString(apGen, 2), sStopSound = ArgString(apGen, 3);
  const float fFadeOut = ArgFloat(apGen, 4), fFadeIn = ArgFloat(apGen, 5);
  const kes::tString sCat = ArgString(apGen, 6), sEntry = ArgString(apGen, 7), sScreen = ArgString(apGen, 8);
  if (cMapHandler* pMapHandler = MapHandler()) {
    // Category and entry go on untranslated, unlike in SetMapGameNameTrans, where the text itself
    // is handed over.
    pMapHandler->ChangeMap(sMap, sPos, sStartSound, sStopSound, fFadeOut, fFadeIn, sCat, sEntry, sScreen);
  }
}

void SetMapGameName_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  // The name is taken literally and only widened; SetMapGameNameTrans sets the same name from a
  // language entry.
  if (cMapHandler* pMapHandler = MapHandler()) pMapHandler->SetMapGameName(kes::cString::To16Char(sName));
}

void SetMapGameNameTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sCat = ArgString(apGen, 0), sEntry = ArgString(apGen, 1);
  if (cMapHandler* pMapHandler = MapHandler()) pMapHandler->SetMapGameName(Translate(sCat, sEntry));
}

//-----------------------------------------------------------------------
// Notebook and numerical panel

void AddNotebookTaskText_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sText = ArgString(apGen, 1);
  AddTask(sName, kes::cString::To16Char(sText));
}

void AddNotebookTask_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0), sCat = ArgString(apGen, 1), sEntry = ArgString(apGen, 2);
  // The text is translated when the task is added, so the notebook receives finished text and not
  // the category and entry.
  AddTask(sName, Translate(sCat, sEntry));
}

void RemoveNotebookTask_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  if (cNotebook* pNotebook = Notebook()) pNotebook->RemoveTask(sName);
}

void SetNotebookCloseCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFunc = ArgString(apGen, 0);
  // There is one callback slot. A later call replaces the earlier function name, it does not add a
  // second one.
  if (cNotebook* pNotebook = Notebook()) pNotebook->msOnCloseCallback = sFunc;
}

void AddNotebookNote_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sTitleCat = ArgString(apGen, 0), sTitleEntry = ArgString(apGen, 1);
  const kes::tString sTextCat = ArgString(apGen, 2), sTextEntry = ArgString(apGen, 3);
  // Only the title is translated here; the body goes in as category and entry, the pair that
  // CreateGuiTextView checks with NoteExists(). This function makes no such check of its own.
  if (cNotebook* pNotebook = Notebook()) pNotebook->AddNote(Translate(sTitleCat, sTitleEntry), sTextCat, sTextEntry);
}

void StartNumericalPanel_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sName = ArgString(apGen, 0);
  // The code is four numbers, arguments 1 to 4, kept in that order: a script that passes 3, 1, 4,
  // 1 gets the code {3, 1, 4, 1}. A braced list is also evaluated from left to right.
  const std::vector<int> vCode = {ArgInt(apGen, 1), ArgInt(apGen, 2), ArgInt(apGen, 3), ArgInt(apGen, 4)};
  // The float is part of the declaration the scripts are written against; the panel has no use for it.
  (void)ArgFloat(apGen, 5);
  const kes::tString sCallback = ArgString(apGen, 6);
  cNumericalPanel* pPanel = gpInit ? gpInit->mpNumericalPanel : nullptr;
  if (pPanel == nullptr) return;
  // The panel is made active first, then given its name and callback, and the code comes last.
  // Keep this order unless SetActive() and SetUp() are known to leave the later values alone.
  pPanel->SetActive(true);
  pPanel->SetUp(sName, sCallback);
  pPanel->SetCode(vCode);
}

void SetInventoryActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  const bool bActive = ArgBool(apGen, 0);
  if (gpInit && gpInit->mpInventory) gpInit->mpInventory->SetActive(bActive);
}

//-----------------------------------------------------------------------
// Fades

void FadeIn_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fTime = ArgFloat(apGen, 0);
  if (cFadeHandler* pFades = Fades()) pFades->FadeIn(fTime);
}

void FadeOut_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fTime = ArgFloat(apGen, 0);
  if (cFadeHandler* pFades = Fades()) pFades->FadeOut(fTime);
}

void IsFading_Generic(AngelScript::asIScriptGeneric* apGen) {
  cFadeHandler* pFades = Fades();
  // The && binds tighter than the ?:, so a missing fade handler gives 0, the same as no fade
  // running. A script that waits for a fade to end is then not held up.
  apGen->SetReturnByte(pFades && pFades->IsActive() ? 1 : 0);
}

void SetWideScreenActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  const bool bActive = ArgBool(apGen, 0);
  if (cFadeHandler* pFades = Fades()) pFades->SetWideScreenActive(bActive);
}

//-----------------------------------------------------------------------
// Screen effects

void AutoSave_Generic(AngelScript::asIScriptGeneric*) {
  // Nothing is saved without a player or once health is down to 0, so an auto save cannot capture
  // a dead player. A health of 0.5 still saves.
  if (gpInit == nullptr || gpInit->mpPlayer == nullptr || gpInit->mpPlayer->GetHealth() <= 0) return;
  if (cEffectHandler* pEffects = Effects()) pEffects->GetSaveEffect()->AutoSave();
}

void StartDreamFilter_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fTarget = ArgFloat(apGen, 0), fSpeed = ArgFloat(apGen, 1);
  // Start takes a target and a speed, while StopDreamFilter passes a speed alone.
  if (cEffectHandler* pEffects = Effects()) pEffects->GetDreamFilter()->Start(fTarget, fSpeed);
}

void StopDreamFilter_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fSpeed = ArgFloat(apGen, 0);
  if (cEffectHandler* pEffects = Effects()) pEffects->GetDreamFilter()->Stop(fSpeed);
}

void StartFlash_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fIn = ArgFloat(apGen, 0), fHold = ArgFloat(apGen, 1), fOut = ArgFloat(apGen, 2);
  // The three values are all floats and must stay in the order in, hold, out, because the compiler
  // would not notice a swap.
  if (cEffectHandler* pEffects = Effects()) pEffects->GetFlash()->Start(fIn, fHold, fOut);
}

void StartImageFlash_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fIn = ArgFloat(apGen, 0), fHold = ArgFloat(apGen, 1), fOut = ArgFloat(apGen, 2);
  const kes::tString sFile = ArgString(apGen, 3);
  // The two switches are separate, so a flash can be asked for at the start, at the end, at both
  // or at neither.
  const bool bFlashAtStart = ArgBool(apGen, 4), bFlashAtEnd = ArgBool(apGen, 5);
  if (cEffectHandler* pEffects = Effects()) {
    pEffects->GetImageFlash()->Start(fIn, fHold, fOut, sFile, bFlashAtStart, bFlashAtEnd);
  }
}

void SetWaveGravityActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  const bool bActive = ArgBool(apGen, 0);
  if (cEffectHandler* pEffects = Effects()) pEffects->GetWaveGravity()->SetActive(bActive);
}

void SetupWaveGravity_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fAngle = ArgFloat(apGen, 0), fPeriod = ArgFloat(apGen, 1), fSize = ArgFloat(apGen, 2);
  // Only "x" swings about the x axis; every other name means the other axis.
  const int lAxis = kes::cString::ToLowerCase(ArgString(apGen, 3)) == "x" ? 0 : 1;
  if (cEffectHandler* pEffects = Effects()) {
    // Scripts give the angle in degrees and the effect takes radians, so 90 becomes about 1.571.
    // Period and size pass through unchanged.
    pEffects->GetWaveGravity()->Setup(kes::cMath::ToRad(fAngle), fPeriod, fSize, lAxis);
  }
}

void StartScreenShake_Generic(AngelScript::asIScriptGeneric* apGen) {
  const float fAmount = ArgFloat(apGen, 0), fTime = ArgFloat(apGen, 1);
  const float fIn = ArgFloat(apGen, 2), fOut = ArgFloat(apGen, 3);
  // Amount and full time come first, then the in and out times, the same order as in the script
  // call.
  if (cEffectHandler* pEffects = Effects()) pEffects->GetShakeScreen()->Start(fAmount, fTime, fIn, fOut);
}

}  // namespace GenericScript
