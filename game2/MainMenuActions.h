#pragma once
// The main menu's buttons that act on their own instead of switching to a fixed page: leaving
// the menu (new game, continue, quit, resume), the tutorial questions, the option pages' back
// button, the key mapping and the save-game list with its buttons.

#include <vector>

#include "GameTypes.h"
#include "MainMenuWidgets.h"

/// Starts a new game at its difficulty (through the intro story when that is on).
class cMainMenuWidget_NewGame : public cMainMenuWidget_Button {
 public:
  cMainMenuWidget_NewGame(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                          kes::cVector2f avFontSize, kes::eFontAlign aAlign, eGameDifficulty aDifficulty);
  void OnMouseDown(kes::eMButton aButton) override;

 private:
  eGameDifficulty mDifficulty;
};

/// Loads the newest save of "save/auto" and "save/spot"; with neither it stays in the menu.
class cMainMenuWidget_Continue : public cMainMenuWidget_Button {
 public:
  cMainMenuWidget_Continue(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                           kes::cVector2f avFontSize, kes::eFontAlign aAlign);
  void OnMouseDown(kes::eMButton aButton) override;
};

/// Ends the program.
class cMainMenuWidget_Quit : public cMainMenuWidget_Button {
 public:
  cMainMenuWidget_Quit(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                       kes::cVector2f avFontSize, kes::eFontAlign aAlign);
  void OnMouseDown(kes::eMButton aButton) override;
};

/// Back to the running game.
class cMainMenuWidget_Resume : public cMainMenuWidget_MainButton {
 public:
  cMainMenuWidget_Resume(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText);
  void OnMouseDown(kes::eMButton aButton) override;
};

/// The buttons below built with a target of their own are built with eMainMenuState_None.
class cMainMenuWidget_ActionButton : public cMainMenuWidget_Button {
 public:
  cMainMenuWidget_ActionButton(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                               eMainMenuState aNextState, kes::cVector2f avFontSize, kes::eFontAlign aAlign)
      : cMainMenuWidget_Button(apInit, avPos, asText, aNextState, avFontSize, aAlign) {}
};

/// Yes to a tutorial question: the tutorial map at once.
class cMainMenuWidget_AskTutYes : public cMainMenuWidget_ActionButton {
 public:
  using cMainMenuWidget_ActionButton::cMainMenuWidget_ActionButton;
  void OnMouseDown(kes::eMButton aButton) override;
};

/// No to the tutorial question: on to the difficulty choice.
class cMainMenuWidget_AskTutNo : public cMainMenuWidget_ActionButton {
 public:
  using cMainMenuWidget_ActionButton::cMainMenuWidget_ActionButton;
  void OnMouseDown(kes::eMButton aButton) override;
};

/// OK on the first-start page: the first start is over, in the settings too, and the title
/// page follows. Leaving the page any other way (Escape, quitting) shows it at the next start.
class cMainMenuWidget_FirstStartOK : public cMainMenuWidget_ActionButton {
 public:
  using cMainMenuWidget_ActionButton::cMainMenuWidget_ActionButton;
  void OnMouseDown(kes::eMButton aButton) override;
};

/// Back from an option page: the restart notice once after a change that needs a restart.
class cMainMenuWidget_GfxBack : public cMainMenuWidget_ActionButton {
 public:
  using cMainMenuWidget_ActionButton::cMainMenuWidget_ActionButton;
  void OnMouseDown(kes::eMButton aButton) override;
};

/// A key-mapping row's caption: a press (on it or on its key text) captures the next key or
/// mouse button for its action.
class cMainMenuWidget_KeyButton : public cMainMenuWidget_Button {
 public:
  /// apKeyText: the row's key text, which the page owns; it passes its presses here.
  cMainMenuWidget_KeyButton(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                            kes::cVector2f avFontSize, kes::eFontAlign aAlign, cMainMenuWidget_Text* apKeyText,
                            const kes::tString& asActionName);
  void OnMouseDown(kes::eMButton aButton) override;
  /// Shows the action's binding again.
  void Reset() override;

 private:
  cMainMenuWidget_Text* mpKeyText;
  kes::tString msActionName;
};

/// Restores every default binding and refreshes the three key pages.
class cMainMenuWidget_KeyReset : public cMainMenuWidget_ActionButton {
 public:
  using cMainMenuWidget_ActionButton::cMainMenuWidget_ActionButton;
  void OnMouseDown(kes::eMButton aButton) override;
};

/// The save files of one folder; a double click loads the selected one.
class cMainMenuWidget_SaveGameList : public cMainMenuWidget_List {
 public:
  cMainMenuWidget_SaveGameList(cInit* apInit, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                               kes::cVector2f avFontSize, const kes::tWString& asDir, int alNum);
  void OnDoubleClick(kes::eMButton aButton) override;

 private:
  kes::tWString msDir;
  int mlNum;
};

/// Base of the buttons under a save-game list; they act on its selected file.
class cMainMenuWidget_SaveGameButton : public cMainMenuWidget_Button {
 public:
  cMainMenuWidget_SaveGameButton(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                 kes::cVector2f avFontSize, kes::eFontAlign aAlign, const kes::tWString& asDir,
                                 int alNum);

 protected:
  /// The selected file's name in the tab's list, or empty when nothing is selected.
  kes::tWString SelectedFile() const;

  kes::tWString msDir;
  int mlNum;
};

class cMainMenuWidget_LoadSaveGame : public cMainMenuWidget_SaveGameButton {
 public:
  using cMainMenuWidget_SaveGameButton::cMainMenuWidget_SaveGameButton;
  void OnMouseDown(kes::eMButton aButton) override;
};

/// Copies the selected save into "save/favorite" unless a file of that name is there.
class cMainMenuWidget_FavoriteSaveGame : public cMainMenuWidget_SaveGameButton {
 public:
  using cMainMenuWidget_SaveGameButton::cMainMenuWidget_SaveGameButton;
  void OnMouseDown(kes::eMButton aButton) override;
};

/// Deletes the selected save, without asking.
class cMainMenuWidget_RemoveSaveGame : public cMainMenuWidget_SaveGameButton {
 public:
  using cMainMenuWidget_SaveGameButton::cMainMenuWidget_SaveGameButton;
  void OnMouseDown(kes::eMButton aButton) override;
};

/// Each load tab's list (0 "save/spot", 1 "save/auto", 2 "save/favorite") and the file names
/// of its entries, in the same order; replaced at every build of the pages.
extern cMainMenuWidget_SaveGameList* gpSaveGameList[3];
extern std::vector<kes::tWString> gvSaveGameFileVec[3];

/// Loads a save (relative to the save folder): once the file checks out the menu closes and the
/// game is restored from it; false, with the menu as it was, when it does not load.
bool LoadSaveFromMenu(cInit* apInit, const kes::tWString& asPath);
