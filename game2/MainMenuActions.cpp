// The main menu's acting buttons: leaving the menu, tutorial questions, option back, key
// mapping and the save-game list.
#include "MainMenuActions.h"

#include "game/Game.h"
#include "game/Updater.h"
#include "input/Action.h"
#include "input/Input.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "system/ConfigFile.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/Platform.h"

#include "ButtonHandler.h"
#include "GraphicsHelper.h"
#include "Init.h"
#include "IntroStory.h"
#include "MapHandler.h"
#include "MenuSaves.h"

// Carries out what the menu's acting buttons do: start, continue, resume or quit a game, answer
// the tutorial questions, rebind keys and manage save files. The handlers work through mpInit,
// which leads to the menu, the game and the settings. Those that enter a map or a save close the
// menu before the load goes on, while those that change save files set mbUpdateWidgets and leave
// the rebuild to the next step. The save-list widgets share the arrays below by tab number, so a
// tab's list, file names and buttons must carry the same number.
cMainMenuWidget_SaveGameList* gpSaveGameList[3] = {nullptr, nullptr, nullptr};
// Bare file names without their folder. The handlers put msDir and a slash in front, so a row
// holding a.sav in the spot tab becomes save/spot/a.sav.
std::vector<kes::tWString> gvSaveGameFileVec[3];

// The closing step goes in as a callback, so MenuLoadSave decides when the menu closes. The lambda
// captures the root pointer by value and touches no widget, so it does not depend on the calling
// button.
bool LoadSaveFromMenu(cInit* apInit, const kes::tWString& asPath) {
  // A save that does not load leaves the menu where it is.
  return MenuLoadSave(apInit, asPath, [apInit]() { apInit->mpMainMenu->SetActive(false); });
}

//---------------------------------------------------------------------------------------

cMainMenuWidget_NewGame::cMainMenuWidget_NewGame(cInit* apInit, const kes::cVector3f& avPos,
                                                 const kes::tWString& asText, kes::cVector2f avFontSize,
                                                 kes::eFontAlign aAlign, eGameDifficulty aDifficulty)
    : cMainMenuWidget_Button(apInit, avPos, asText, eMainMenuState_None, avFontSize, aAlign),
      mDifficulty(aDifficulty) {
  // Indexed by the difficulty itself, so the order must follow the enum's values from Easy to
  // Hard.
  static const char* const vTips[] = {"TipDifficultyEasy", "TipDifficultyNormal", "TipDifficultyHard"};
  // A value outside the table leaves the tip unset instead of reading past the array.
  if (aDifficulty >= eGameDifficulty_Easy && aDifficulty <= eGameDifficulty_Hard)
    msTip = MenuText(apInit, vTips[aDifficulty]);
}

void cMainMenuWidget_NewGame::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  // Loading may open the menu again (a map that fails), deleting this widget.
  cInit* pInit = mpInit;
  pInit->mpGraphicsHelper->DrawLoadingScreen("");
  pInit->mpMainMenu->SetActive(false);
  pInit->ResetGame(true);
  // Set after the reset, so the chosen difficulty stands whatever ResetGame does to it.
  pInit->mDifficulty = mDifficulty;
  // With the intro on, the handler stops here: neither the updater container nor the start map is
  // touched, and going on from the story is left to mpIntroStory.
  if (pInit->mbShowIntro) {
    pInit->mpIntroStory->SetActive(true);
    return;
  }
  // Makes the game's own updateables run again in place of the menu's container before the map is
  // loaded.
  pInit->mpGame->GetUpdater()->SetContainer("Default");
  pInit->mpGame->GetScene()->SetDrawScene(true);
  pInit->mpMapHandler->Load(pInit->msStartMap, pInit->msStartPos);
}

cMainMenuWidget_Continue::cMainMenuWidget_Continue(cInit* apInit, const kes::cVector3f& avPos,
                                                   const kes::tWString& asText, kes::cVector2f avFontSize,
                                                   kes::eFontAlign aAlign)
    : cMainMenuWidget_Button(apInit, avPos, asText, eMainMenuState_None, avFontSize, aAlign) {}

void cMainMenuWidget_Continue::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  // The saves may have gone since the page was built: then there is nothing to continue, and
  // the menu stays.
  const kes::tWString sPath = MenuContinuePath(mpInit);
  if (sPath.empty()) {
    kes::Log("No saved game to continue from\n");
    return;
  }
  LoadSaveFromMenu(mpInit, sPath);
}

cMainMenuWidget_Quit::cMainMenuWidget_Quit(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                           kes::cVector2f avFontSize, kes::eFontAlign aAlign)
    : cMainMenuWidget_Button(apInit, avPos, asText, eMainMenuState_None, avFontSize, aAlign) {}

void cMainMenuWidget_Quit::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  mpInit->mpGame->Exit();
}

cMainMenuWidget_Resume::cMainMenuWidget_Resume(cInit* apInit, const kes::cVector3f& avPos,
                                               const kes::tWString& asText)
    : cMainMenuWidget_MainButton(apInit, avPos, asText, eMainMenuState_None) {}

void cMainMenuWidget_Resume::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  PlayMenuClick(mpInit);
  mpInit->mpMainMenu->SetActive(false);
}

//---------------------------------------------------------------------------------------

void cMainMenuWidget_AskTutYes::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  // A map that fails to load opens the menu again, which builds new pages and deletes this
  // widget: nothing of it is used after the load.
  cInit* pInit = mpInit;
  PlayMenuClick(pInit);
  pInit->mpMainMenu->SetActive(false);
  pInit->mpGraphicsHelper->DrawLoadingScreen("");
  pInit->ResetGame(false);
  // From the next build on, CreateTitlePage offers Tutorial and New Game as separate entries
  // instead of asking first.
  pInit->mbAskTutorial = false;
  pInit->mpMapHandler->Load("level00_tutorial.dae", "link01");
}

void cMainMenuWidget_AskTutNo::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  PlayMenuClick(mpInit);
  // SetState switches pages without rebuilding them, so this widget is still alive for the next
  // line. The title page picks up the cleared flag at its next build.
  mpInit->mpMainMenu->SetState(eMainMenuState_NewGame);
  mpInit->mbAskTutorial = false;
}

void cMainMenuWidget_FirstStartOK::OnMouseDown(kes::eMButton aButton) {
  mpInit->mpConfig->SetBool("Game", "FirstStart", false);
  // The base handler does the page switch, to the target given at construction.
  cMainMenuWidget_ActionButton::OnMouseDown(aButton);
}

void cMainMenuWidget_GfxBack::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  PlayMenuClick(mpInit);
  // The flag is used up by showing the notice. The notice's OK leads to the options page, so a
  // second Back without a new change goes straight there.
  if (gbMustRestart) {
    mpInit->mpMainMenu->SetState(eMainMenuState_GraphicsRestart);
    gbMustRestart = false;
  } else {
    mpInit->mpMainMenu->SetState(eMainMenuState_Options);
  }
}

//---------------------------------------------------------------------------------------

cMainMenuWidget_KeyButton::cMainMenuWidget_KeyButton(cInit* apInit, const kes::cVector3f& avPos,
                                                     const kes::tWString& asText, kes::cVector2f avFontSize,
                                                     kes::eFontAlign aAlign, cMainMenuWidget_Text* apKeyText,
                                                     const kes::tString& asActionName)
    : cMainMenuWidget_Button(apInit, avPos, asText, eMainMenuState_None, avFontSize, aAlign),
      mpKeyText(apKeyText),
      msActionName(asActionName) {
  // Fills the key text at once, so apKeyText must be a finished widget before this constructor
  // runs.
  Reset();
  mpKeyText->mpLinkedWidget = this;
}

void cMainMenuWidget_KeyButton::Reset() {
  // Looked up by name at each refresh instead of being kept, so the text follows a binding that
  // was replaced in the meantime.
  kes::iAction* pAction = mpInit->mpGame->GetInput()->GetAction(msActionName);
  if (pAction != nullptr) {
    mpKeyText->msText = cButtonHandler::InputDisplayName(mpInit->mpGame->GetResources(), pAction->GetInputName());
  } else {
    mpKeyText->msText = MenuText(mpInit, "Empty");
  }
  // The new text may be wider or narrower than the old one, and the widget's size has to follow
  // it.
  mpKeyText->UpdateSize();
}

void cMainMenuWidget_KeyButton::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  // Stands in for the binding while the capture waits for an input.
  mpKeyText->msText = L".....";
  mpInit->mpMainMenu->SetInputToAction(msActionName, mpKeyText);
}

void cMainMenuWidget_KeyReset::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  mpInit->mpButtonHandler->SetDefaultKeys();
  // The rows hold copies of the binding names, so the three key pages are refreshed here without a
  // rebuild.
  mpInit->mpMainMenu->ResetWidgets(eMainMenuState_OptionsKeyConfigMove);
  mpInit->mpMainMenu->ResetWidgets(eMainMenuState_OptionsKeyConfigAction);
  mpInit->mpMainMenu->ResetWidgets(eMainMenuState_OptionsKeyConfigMisc);
}

//---------------------------------------------------------------------------------------

cMainMenuWidget_SaveGameList::cMainMenuWidget_SaveGameList(cInit* apInit, const kes::cVector3f& avPos,
                                                           const kes::cVector2f& avSize, kes::cVector2f avFontSize,
                                                           const kes::tWString& asDir, int alNum)
    : cMainMenuWidget_List(apInit, avPos, avSize, avFontSize), msDir(asDir), mlNum(alNum) {}

void cMainMenuWidget_SaveGameList::OnDoubleClick(kes::eMButton aButton) {
  (void)aButton;
  // mlSelected is checked against the file names, not the visible entries, because it indexes that
  // vector next. A negative value means no selection.
  if (mlSelected < 0 || mlSelected >= static_cast<int>(gvSaveGameFileVec[mlNum].size())) return;
  // The joined path is a temporary that lives until the call returns, so it outlasts this widget
  // if the load replaces the pages.
  LoadSaveFromMenu(mpInit, msDir + L"/" + gvSaveGameFileVec[mlNum][mlSelected]);
}

cMainMenuWidget_SaveGameButton::cMainMenuWidget_SaveGameButton(cInit* apInit, const kes::cVector3f& avPos,
                                                               const kes::tWString& asText, kes::cVector2f avFontSize,
                                                               kes::eFontAlign aAlign, const kes::tWString& asDir,
                                                               int alNum)
    : cMainMenuWidget_Button(apInit, avPos, asText, eMainMenuState_None, avFontSize, aAlign),
      msDir(asDir),
      mlNum(alNum) {}

kes::tWString cMainMenuWidget_SaveGameButton::SelectedFile() const {
  const cMainMenuWidget_SaveGameList* pList = gpSaveGameList[mlNum];
  // Covers a tab without a list, no selection and a selection beyond the file names. The callers
  // take the empty result as nothing to do.
  if (pList == nullptr || pList->mlSelected < 0 ||
      pList->mlSelected >= static_cast<int>(gvSaveGameFileVec[mlNum].size()))
    return kes::tWString();
  return gvSaveGameFileVec[mlNum][pList->mlSelected];
}

void cMainMenuWidget_LoadSaveGame::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  const kes::tWString sFile = SelectedFile();
  if (!sFile.empty()) LoadSaveFromMenu(mpInit, msDir + L"/" + sFile);
}

void cMainMenuWidget_FavoriteSaveGame::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  const kes::tWString sFile = SelectedFile();
  if (sFile.empty()) return;
  const kes::tWString sBase = MenuSaveBaseFolder(mpInit);
  // The folder may not exist before the first favorite is made. The base folder is joined without
  // a slash, so it has to end with one itself.
  kes::CreateFolderWithParents(kes::cString::To8Char(sBase + L"save/favorite"));
  kes::CloneFile(sBase + msDir + L"/" + sFile, sBase + L"save/favorite/" + sFile, true);
  // The favorites tab was filled when the pages were built and shows the copy only after another
  // build.
  mpInit->mpMainMenu->mbUpdateWidgets = true;
}

void cMainMenuWidget_RemoveSaveGame::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  const kes::tWString sFile = SelectedFile();
  if (sFile.empty()) return;
  // File operations need the base folder in front, unlike LoadSaveFromMenu, which takes the path
  // relative to it.
  kes::RemoveFile(MenuSaveBaseFolder(mpInit) + msDir + L"/" + sFile);
  mpInit->mpMainMenu->mbUpdateWidgets = true;
}
