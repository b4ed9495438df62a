// The main menu's pages: which widgets each page holds, and where.
#include <OAL_Init.h>

#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Renderer3D.h"
#include "graphics/RendererPostEffects.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"

#include "ButtonHandler.h"
#include "EffectHandler.h"
#include "Init.h"
#include "MainMenu.h"
#include "MainMenuActions.h"
#include "MainMenuSettings.h"
#include "MapHandler.h"
#include "MenuSaves.h"

namespace {

// Builds the widgets of the menu's pages and places them in the pointer's 800 by 600 space, with
// captions looked up by key through MenuText. CreateWidgets drops the old widgets and runs the
// page builders in turn; they make widgets with new and hand them to AddWidgetToState, which takes
// ownership. Values and layout are read from the game's state at that moment, so a later change
// needs a text update or another build. Value texts and save lists are also kept in global
// pointers that do not own them.
kes::cVector2f Size(float afSize) { return kes::cVector2f(afSize, afSize); }
// Gives the widgets placed through it one common depth, 40, so the page builders deal with x and y
// alone.
kes::cVector3f Pos(float x, float y) { return kes::cVector3f(x, y, 40); }

/// A key-mapping row: its caption key and the input action it binds.
struct cKeyRow {
  // A key for MenuText, not the text on screen.
  const char* msCaption;
  // Has to be a name the input system knows: cMainMenuWidget_KeyButton looks it up with GetAction
  // and shows the text for "Empty" when there is no such action.
  const char* msAction;
};

// The array order is the row order from top to bottom. Caption and action may differ, as in
// "Strafe Left:", which binds "Left". The number of rows is repeated by hand in
// CreateKeyConfigPages and has to be changed along with the table.
const cKeyRow kMoveKeys[] = {{"Forward:", "Forward"},     {"Backward:", "Backward"},     {"Strafe Left:", "Left"},
                             {"Strafe Right:", "Right"},  {"Run:", "Run"},               {"Crouch:", "Crouch"},
                             {"Jump:", "Jump"},           {"Lean Left:", "LeanLeft"},    {"Lean Right:", "LeanRight"}};
const cKeyRow kActionKeys[] = {{"Interact:", "Interact"},         {"Examine:", "Examine"}, {"InteractMode:", "InteractMode"},
                               {"Holster:", "Holster"},           {"LookMode:", "LookMode"}, {"Rotate:", "Rotate"}};
const cKeyRow kMiscKeys[] = {{"Inventory:", "Inventory"},     {"Notebook:", "NoteBook"}, {"Pers. Notes:", "PersonalNotes"},
                             {"Flashlight:", "Flashlight"},   {"Glowstick:", "GlowStick"}};

}  // namespace

void cMainMenu::CreateWidgets() {
  // Has to come first: the builders append to the page lists, so without it a second build would
  // put new widgets beside the old ones.
  DeleteWidgets();
  // Without a first start this page stays empty.
  if (mbFirstStart) CreateFirstStartPage();
  CreateTitlePage();
  CreateNewGamePage();
  CreateQuestionPages();
  CreateLoadGamePages();
  CreateOptionsPage();
  CreateControlsPage();
  CreateKeyConfigPages();
  CreateGamePage();
  CreateSoundPage();
  CreateGraphicsPage();
  CreateAdvancedGraphicsPage();
  CreateNoticePages();
}

void cMainMenu::CreateFirstStartPage() {
  const eMainMenuState page = eMainMenuState_FirstStart;
  cInit* p = mpInit;
  // The lines land at 190, 208, 236, 254 and 272. The last step brings y to 300, which is the
  // height written out for the gamma row below.
  float y = 190;
  for (const char* sKey : {"Welcome", "Too Improve", "StartTip1", "StartTip2", "StartTip3"}) {
    AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(40, y), MenuText(p, sKey), Size(15), kes::eFontAlign_Left));
    // The wider step of 28 sets off the greeting from the tips and the tips from the gamma row.
    // Wrapping the key in tString makes this a comparison of characters, not of pointers.
    y += (sKey == kes::tString("Too Improve") || sKey == kes::tString("StartTip3")) ? 28 : 18;
  }
  // The last argument is 1 here and 0 for the gamma widget on the graphics page, which has its own
  // value text. Both widgets can exist in the same build, so the two must stay distinguishable.
  auto* pGamma = new cMainMenuWidget_Gamma(p, Pos(395, 300), MenuText(p, "Gamma:"), Size(20), kes::eFontAlign_Right, 1);
  AddWidgetToState(page, pGamma);
  // Read from the running graphics back end, so the number shown is the gamma in effect.
  const float fGamma = mpInit->mpGame->GetGraphics()->GetLowLevel()->GetGammaCorrection();
  // Placed 10 to the right of the caption's anchor: the caption ends at 395 and the value starts
  // at 405. The gamma widget is built first because the text takes it as its owner.
  gpGammaText2 = new cMainMenuWidget_Text(p, Pos(405, 300), MenuFormatFloat("%.1f", fGamma), Size(20),
                                          kes::eFontAlign_Left, pGamma);
  AddWidgetToState(page, gpGammaText2);
  // A picture under the gamma row, so that the player can judge the setting while changing it.
  AddWidgetToState(page, new cMainMenuWidget_Image(p, Pos(250, 331), kes::cVector2f(300, 200), "menu_gamma.bmp",
                                                   "diffalpha2d", kes::cColor(1, 1)));
  // Carries the title page as its target, because its handler writes the setting and then leaves
  // the switch to the base button.
  AddWidgetToState(page, new cMainMenuWidget_FirstStartOK(p, Pos(405, 536), MenuText(p, "OK"), eMainMenuState_Start,
                                                          Size(20), kes::eFontAlign_Center));
}

void cMainMenu::CreateTitlePage() {
  const eMainMenuState page = eMainMenuState_Start;
  cInit* p = mpInit;
  // Running height of the next button. The entries above depend on the game's state, so the lower
  // ones move. With a save, no map and the tutorial question already settled, the buttons stand at
  // 230, 281, 332, 383, 434 and 485.
  float y = 230;
  // A map name means a game is running. Resume then takes the place of Continue, even when saves
  // exist.
  if (!mpInit->mpMapHandler->GetCurrentMapName().empty()) {
    AddWidgetToState(page, new cMainMenuWidget_Resume(p, Pos(220, y), MenuText(p, "Resume")));
    // Resume is set off by 60 instead of the usual 51, so with a running game the next button
    // stands at 290.
    y += 60;
  } else if (MenuHasSave(p)) {
    // Leads to the question page, not straight into the save. The save is looked up again when the
    // player says yes.
    AddWidgetToState(page, new cMainMenuWidget_MainButton(p, Pos(220, y), MenuText(p, "Continue"),
                                                          eMainMenuState_Continue));
    y += 51;
  }
  // While the tutorial has not been offered, New Game goes through the question and there is no
  // Tutorial entry of its own. Afterwards the two are separate buttons and New Game leads directly
  // to the difficulty choice.
  if (mpInit->mbAskTutorial) {
    AddWidgetToState(page, new cMainMenuWidget_MainButton(p, Pos(220, y), MenuText(p, "New Game"),
                                                          eMainMenuState_AskTutorial));
  } else {
    AddWidgetToState(page, new cMainMenuWidget_MainButton(p, Pos(220, y), MenuText(p, "Tutorial"),
                                                          eMainMenuState_AskStartTutorial));
    y += 51;
    AddWidgetToState(page, new cMainMenuWidget_MainButton(p, Pos(220, y), MenuText(p, "New Game"),
                                                          eMainMenuState_NewGame));
  }
  // Load Game opens the spot-save tab directly; the other two tabs are reached from there.
  const std::pair<const char*, eMainMenuState> vRest[] = {
      {"Load Game", eMainMenuState_LoadGameSpot}, {"Options", eMainMenuState_Options}, {"Exit", eMainMenuState_Exit}};
  for (const auto& entry : vRest) {
    // Steps before placing, because y still holds the height of the New Game button at this point.
    y += 51;
    AddWidgetToState(page, new cMainMenuWidget_MainButton(p, Pos(220, y), MenuText(p, entry.first), entry.second));
  }
  // Below the buttons: why the game came back here (a map that could not be entered).
  if (!msNotice.empty()) {
    // The fixed height of 560 clears the longest layout: with a running game and a separate
    // Tutorial entry, Exit stands at 494.
    AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(400, 560), MenuText(p, msNotice), Size(16),
                                                    kes::eFontAlign_Center, nullptr, 700));
  }
}

void cMainMenu::CreateNewGamePage() {
  const eMainMenuState page = eMainMenuState_NewGame;
  cInit* p = mpInit;
  // Caption and description keys from easy to hard. The index becomes the difficulty below, so the
  // order here must match the enum's values 0, 1 and 2.
  const std::pair<const char*, const char*> vLevels[] = {{"Easy", "EasyDesc"}, {"Normal", "NormalDesc"},
                                                         {"Hard", "HardDesc"}};
  // A level takes 72 in height, 30 from name to description and 42 to the next name. The names
  // stand at 230, 302 and 374, y ends at 446 and Back lands at 450.
  float y = 230;
  for (int i = 0; i < 3; ++i) {
    // The name is the button; the description under it is plain text, so a press there starts
    // nothing.
    AddWidgetToState(page, new cMainMenuWidget_NewGame(p, Pos(220, y), MenuText(p, vLevels[i].first), Size(24),
                                                       kes::eFontAlign_Center, static_cast<eGameDifficulty>(i)));
    y += 30;
    AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(220, y), MenuText(p, vLevels[i].second), Size(16),
                                                    kes::eFontAlign_Center));
    y += 42;
  }
  AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(220, y + 4), MenuText(p, "Back"), eMainMenuState_Start,
                                                    Size(22), kes::eFontAlign_Center));
}

void cMainMenu::CreateQuestionPages() {
  cInit* p = mpInit;
  AddWidgetToState(eMainMenuState_Continue, new cMainMenuWidget_Text(p, Pos(220, 230), MenuText(p, "ContinueLastSave"),
                                                                     Size(20), kes::eFontAlign_Center));
  // Finds the save at the moment of the press, so a save made or removed after this build is taken
  // into account.
  AddWidgetToState(eMainMenuState_Continue, new cMainMenuWidget_Continue(p, Pos(220, 264), MenuText(p, "Yes"),
                                                                         Size(20), kes::eFontAlign_Center));
  AddWidgetToState(eMainMenuState_Continue, new cMainMenuWidget_Button(p, Pos(220, 293), MenuText(p, "No"),
                                                                       eMainMenuState_Start, Size(20),
                                                                       kes::eFontAlign_Center));
}

void cMainMenu::CreateLoadGamePages() {
  cInit* p = mpInit;
  // The position in this table is the tab number that list, file names and buttons share. It has
  // to agree with the order of gpSaveGameList and gvSaveGameFileVec.
  const struct {
    eMainMenuState mPage;
    const wchar_t* msDir;
    const char* msHeader;
  } vTabs[] = {{eMainMenuState_LoadGameSpot, L"save/spot", "Saved Games"},
               {eMainMenuState_LoadGameAuto, L"save/auto", "Auto Saves"},
               {eMainMenuState_LoadGameFavorite, L"save/favorite", "Favorites"}};
  // The tabs are three complete pages with the same frame. A tab button is an ordinary page
  // switch, and what differs is the header, the folder and the index i.
  for (int i = 0; i < 3; ++i) {
    const eMainMenuState page = vTabs[i].mPage;
    const kes::tWString sDir = vTabs[i].msDir;
    AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(220, 230), MenuText(p, "Load Game"), Size(27),
                                                    kes::eFontAlign_Center));
    AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(110, 272), MenuText(p, "Saved Games"),
                                                      eMainMenuState_LoadGameSpot, Size(25), kes::eFontAlign_Center));
    AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(110, 304), MenuText(p, "Auto Saves"),
                                                      eMainMenuState_LoadGameAuto, Size(25), kes::eFontAlign_Center));
    AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(110, 336), MenuText(p, "Favorites"),
                                                      eMainMenuState_LoadGameFavorite, Size(25), kes::eFontAlign_Center));
    AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(240, 518), MenuText(p, "Back"), eMainMenuState_Start,
                                                      Size(23), kes::eFontAlign_Center));
    AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(405, 272), MenuText(p, vTabs[i].msHeader) + L":", Size(21),
                                                    kes::eFontAlign_Center));
    // Stored before the buttons are used: SelectedFile reads the selection through this pointer
    // with the same i that is passed to the buttons below.
    gpSaveGameList[i] = new cMainMenuWidget_SaveGameList(p, Pos(235, 306), kes::cVector2f(355, 170), Size(15), sDir, i);
    AddWidgetToState(page, gpSaveGameList[i]);

    // The vector outlives the widgets, so names from the previous build have to go. Otherwise the
    // new list's first row would select an old file.
    gvSaveGameFileVec[i].clear();
    // Name and entry are added in the same pass, so row n of the list belongs to element n of the
    // vector. Sorting or filtering one of them alone would load or delete the wrong save.
    for (const cMenuSaveFile& file : MenuListSaves(p, sDir, L"*.sav")) {
      gvSaveGameFileVec[i].push_back(file.msName);
      // The entry is a readable form of the name. The handlers work with the raw file name from
      // the vector, so the display form can change freely.
      gpSaveGameList[i]->AddEntry(MenuSaveDisplayName(file.msName));
    }

    AddWidgetToState(page, new cMainMenuWidget_LoadSaveGame(p, Pos(240, 476), MenuText(p, "Load"), Size(17),
                                                            kes::eFontAlign_Left, sDir, i));
    // Tab 2 is the favorites folder itself, where the button would copy a file onto its own name.
    if (i != 2)
      AddWidgetToState(page, new cMainMenuWidget_FavoriteSaveGame(p, Pos(310, 476), MenuText(p, "Add To Favorites"),
                                                                  Size(17), kes::eFontAlign_Left, sDir, i));
    // Keeps its place at 515 on the favorites tab too, leaving a gap where the missing button
    // would be.
    AddWidgetToState(page, new cMainMenuWidget_RemoveSaveGame(p, Pos(515, 476), MenuText(p, "Remove"), Size(17),
                                                              kes::eFontAlign_Left, sDir, i));
  }

  // The quit question is built after the load pages.
  AddWidgetToState(eMainMenuState_Exit, new cMainMenuWidget_Text(p, Pos(220, 230), MenuText(p, "SureQuit"), Size(20),
                                                                  kes::eFontAlign_Center));
  AddWidgetToState(eMainMenuState_Exit, new cMainMenuWidget_Quit(p, Pos(220, 264), MenuText(p, "Yes"), Size(20),
                                                                 kes::eFontAlign_Center));
  // Backs out to the title page, while Yes just above ends the program.
  AddWidgetToState(eMainMenuState_Exit, new cMainMenuWidget_Button(p, Pos(220, 293), MenuText(p, "No"),
                                                                   eMainMenuState_Start, Size(20),
                                                                   kes::eFontAlign_Center));
}

void cMainMenu::CreateOptionsPage() {
  cInit* p = mpInit;
  // Rows come out in this order, 37 apart: Controls at 230, then 267, 304 and 341, and Back at
  // 378.
  const std::pair<const char*, eMainMenuState> vButtons[] = {{"Controls", eMainMenuState_OptionsControls},
                                                             {"Game", eMainMenuState_OptionsGame},
                                                             {"Sound", eMainMenuState_OptionsSound},
                                                             {"Graphics", eMainMenuState_OptionsGraphics},
                                                             {"Back", eMainMenuState_Start}};
  float y = 230;
  for (const auto& button : vButtons) {
    AddWidgetToState(eMainMenuState_Options, new cMainMenuWidget_Button(p, Pos(220, y), MenuText(p, button.first),
                                                                        button.second, Size(25), kes::eFontAlign_Center));
    y += 37;
  }
}

namespace {

/// A value text beside a setting caption at x + 12.
cMainMenuWidget_Text* ValueText(cInit* apInit, const kes::cVector3f& avCaption, const kes::tWString& asText,
                                cMainMenuWidget* apOwner) {
  // A right-aligned caption ends at its x and the left-aligned value starts 12 further on, so a
  // caption at 220 gets its value at 232. Caption and value keep that gap however long either text
  // is. The owner has to exist already, which is why the pages build the setting widget first.
  return new cMainMenuWidget_Text(apInit, kes::cVector3f(avCaption.x + 12, avCaption.y, 40), asText, Size(20),
                                  kes::eFontAlign_Left, apOwner);
}

}  // namespace

void cMainMenu::CreateControlsPage() {
  const eMainMenuState page = eMainMenuState_OptionsControls;
  cInit* p = mpInit;
  AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(220, 230), MenuText(p, "Controls"), Size(25),
                                                  kes::eFontAlign_Center));
  // The pointer is kept because the value text further down is tied to this widget. The caption's
  // position is repeated there, so the two have to be moved together.
  auto* pInvert = new cMainMenuWidget_InvertMouseY(p, Pos(220, 267), MenuText(p, "Invert Mouse Y:"), Size(20),
                                                   kes::eFontAlign_Right);
  AddWidgetToState(page, pInvert);
  auto* pSensitivity = new cMainMenuWidget_MouseSensitivity(p, Pos(220, 296), MenuText(p, "Mouse Sensitivity:"),
                                                            Size(20), kes::eFontAlign_Right);
  AddWidgetToState(page, pSensitivity);
  // Opens the movement tab first; the action and misc tabs are reached from it.
  AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(220, 325), MenuText(p, "Change Key Mapping"),
                                                    eMainMenuState_OptionsKeyConfigMove, Size(20),
                                                    kes::eFontAlign_Center));
  AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(220, 360), MenuText(p, "Back"), eMainMenuState_Options,
                                                    Size(23), kes::eFontAlign_Center));
  cButtonHandler* pButtons = mpInit->mpButtonHandler;
  // Current values come from the button handler, which holds the mouse settings. The global gives
  // other code a way to this text and stays usable until the pages are built again.
  gpInvertMouseYText = ValueText(p, Pos(220, 267), MenuOnOff(p, pButtons->mbInvertMouseY), pInvert);
  AddWidgetToState(page, gpInvertMouseYText);
  gpMouseSensitivityText = ValueText(p, Pos(220, 296), MenuFormatFloat("%.1f", pButtons->mfMouseSensitivity),
                                     pSensitivity);
  AddWidgetToState(page, gpMouseSensitivityText);
}

void cMainMenu::CreateKeyConfigPages() {
  cInit* p = mpInit;
  for (int i = 0; i < 3; ++i) {
    // Relies on Move, Action and Misc being neighbours in eMainMenuState, so i = 0, 1 and 2 give
    // the three pages. An enumerator put between them would send a frame to the wrong page.
    const eMainMenuState page = static_cast<eMainMenuState>(eMainMenuState_OptionsKeyConfigMove + i);
    AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(220, 230), MenuText(p, "Configure Keys"), Size(25),
                                                    kes::eFontAlign_Center));
    AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(110, 272), MenuText(p, "Movement"),
                                                      eMainMenuState_OptionsKeyConfigMove, Size(25),
                                                      kes::eFontAlign_Center));
    AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(110, 304), MenuText(p, "Actions"),
                                                      eMainMenuState_OptionsKeyConfigAction, Size(25),
                                                      kes::eFontAlign_Center));
    AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(110, 336), MenuText(p, "Misc"),
                                                      eMainMenuState_OptionsKeyConfigMisc, Size(25),
                                                      kes::eFontAlign_Center));
    // Has no target page: its handler restores the bindings and refreshes the key texts while the
    // player stays on the tab.
    AddWidgetToState(page, new cMainMenuWidget_KeyReset(p, Pos(240, 486), MenuText(p, "Reset to defaults"),
                                                        eMainMenuState_None, Size(23), kes::eFontAlign_Center));
    AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(240, 518), MenuText(p, "Back"),
                                                      eMainMenuState_OptionsControls, Size(23), kes::eFontAlign_Center));
  }
  // Adds one row for an entry of the table, with the caption button at 235 and the bound key's
  // text at 430.
  auto AddRows = [this, p](eMainMenuState aPage, const cKeyRow* apRows, int alCount) {
    for (int n = 0; n < alCount; ++n) {
      // Rows are 23 apart from 276 on. The nine movement rows end at 276 + 8 * 23 = 460, just
      // above the reset button at 486; a tenth row would stand at 483 and run into it.
      const float y = 276.0f + 23.0f * static_cast<float>(n);
      // Starts empty because the button's constructor fills in the binding. The text has to be
      // created first, since that constructor writes to it and links it back to the button.
      auto* pKeyText = new cMainMenuWidget_Text(p, Pos(430, y), L"", Size(18), kes::eFontAlign_Left);
      AddWidgetToState(aPage, pKeyText);
      AddWidgetToState(aPage, new cMainMenuWidget_KeyButton(p, Pos(235, y), MenuText(p, apRows[n].msCaption), Size(18),
                                                            kes::eFontAlign_Left, pKeyText, apRows[n].msAction));
    }
  };
  // The counts must equal the lengths of the tables. A larger number would read past the array, a
  // smaller one would drop the last rows.
  AddRows(eMainMenuState_OptionsKeyConfigMove, kMoveKeys, 9);
  AddRows(eMainMenuState_OptionsKeyConfigAction, kActionKeys, 6);
  AddRows(eMainMenuState_OptionsKeyConfigMisc, kMiscKeys, 5);
}

void cMainMenu::CreateGamePage() {
  const eMainMenuState page = eMainMenuState_OptionsGame;
  cInit* p = mpInit;
  // Read once, so the row and its value text further down are either both built or both left out.
  const bool bSwing = mpInit->mbSimpleSwingInOptions;
  AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(220, 230), MenuText(p, "Game"), Size(25),
                                                  kes::eFontAlign_Center));
  auto* pLanguage = new cMainMenuWidget_Language(p, Pos(220, 267), MenuText(p, "Language:"), Size(20),
                                                 kes::eFontAlign_Right);
  AddWidgetToState(page, pLanguage);
  // The next setting row is 50 lower instead of the usual 29, which leaves room for the small
  // voice-language hint at 321.
  auto* pSubtitles = new cMainMenuWidget_Subtitles(p, Pos(220, 296), MenuText(p, "Subtitle:"), Size(20),
                                                   kes::eFontAlign_Right);
  AddWidgetToState(page, pSubtitles);
  auto* pDifficulty = new cMainMenuWidget_Difficulty(p, Pos(220, 346), MenuText(p, "Difficulty:"), Size(20),
                                                     kes::eFontAlign_Right);
  AddWidgetToState(page, pDifficulty);
  // From here on heights depend on the optional row. Without it the crosshair row stands at 375
  // and Back at 468; with it they stand at 404 and 497.
  float y = 375;
  // Stays null without the row and is used again only under the same condition.
  cMainMenuWidget_SimpleSwing* pSwing = nullptr;
  if (bSwing) {
    pSwing = new cMainMenuWidget_SimpleSwing(p, Pos(220, y), MenuText(p, "SimpleSwing:"), eMainMenuState_None,
                                             Size(20), kes::eFontAlign_Right);
    AddWidgetToState(page, pSwing);
    y += 29;
  }
  // Keeps the crosshair row's height for the value texts below, which have to line up with their
  // captions in both layouts.
  const float yCross = y;
  auto* pCross = new cMainMenuWidget_ShowCrossHair(p, Pos(220, y), MenuText(p, "Show Crosshair:"), Size(20),
                                                   kes::eFontAlign_Right);
  AddWidgetToState(page, pCross);
  auto* pFlash = new cMainMenuWidget_FlashItems(p, Pos(220, y + 29), MenuText(p, "FlashItems:"), Size(20),
                                                kes::eFontAlign_Right);
  AddWidgetToState(page, pFlash);
  auto* pPersonal = new cMainMenuWidget_DisablePersonal(p, Pos(220, y + 58), MenuText(p, "DisablePersonal:"),
                                                        Size(20), kes::eFontAlign_Right);
  AddWidgetToState(page, pPersonal);
  // This page uses the back button that checks gbMustRestart, so a change here that needs a
  // restart brings up the notice before the options page.
  AddWidgetToState(page, new cMainMenuWidget_GfxBack(p, Pos(220, y + 93), MenuText(p, "Back"), eMainMenuState_None,
                                                     Size(23), kes::eFontAlign_Center));

  // The language is shown by the name of its file, with the extension removed.
  gpLanguageText = ValueText(p, Pos(220, 267), kes::cString::To16Char(kes::cString::SetFileExt(mpInit->msLanguageFile, "")),
                             pLanguage);
  AddWidgetToState(page, gpLanguageText);
  gpSubtitlesText = ValueText(p, Pos(220, 296), MenuOnOff(p, mpInit->mbSubtitles), pSubtitles);
  AddWidgetToState(page, gpSubtitlesText);
  // A hint in two halves, a caption and an explanation in small type. Neither is tied to a
  // setting, so there is nothing to change by pressing them.
  AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(220, 321), MenuText(p, "VoiceLanguange:"), Size(12),
                                                  kes::eFontAlign_Right));
  AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(232, 321), MenuText(p, "SetThisToLanguageOfVoice"), Size(12),
                                                  kes::eFontAlign_Left));
  // The setting is a number; the text comes from the table entry that belongs to it.
  gpDifficultyText = ValueText(p, Pos(220, 346),
                               MenuTableText(p, gvDifficultyLevel, glDifficultyLevelNum, mpInit->mDifficulty,
                                             "Game/Difficulty"),
                               pDifficulty);
  AddWidgetToState(page, gpDifficultyText);
  // Cleared first, so that without the row the pointer does not keep the address of a text deleted
  // with the previous build.
  gpSimpleSwingText = nullptr;
  if (bSwing) {
    // The height is written out because y has already moved on to the next row; 375 is where the
    // optional row started.
    gpSimpleSwingText = ValueText(p, Pos(220, 375), MenuOnOff(p, mpInit->mbSimpleWeaponSwing), pSwing);
    AddWidgetToState(page, gpSimpleSwingText);
  }
  gpShowCrossHairText = ValueText(p, Pos(220, yCross), MenuOnOff(p, mpInit->mbShowCrossHair), pCross);
  AddWidgetToState(page, gpShowCrossHairText);
  gpFlashItemsText = ValueText(p, Pos(220, yCross + 29), MenuOnOff(p, mpInit->mbFlashItems), pFlash);
  AddWidgetToState(page, gpFlashItemsText);
  // The flag says that the notes are disabled, and the text shows its opposite: with the flag
  // false the row reads as on.
  gpDisablePersonalText = ValueText(p, Pos(220, yCross + 58), MenuOnOff(p, !mpInit->mbDisablePersonalNotes), pPersonal);
  AddWidgetToState(page, gpDisablePersonalText);
}

void cMainMenu::CreateSoundPage() {
  const eMainMenuState page = eMainMenuState_OptionsSound;
  cInit* p = mpInit;
  AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(220, 230), MenuText(p, "Sound"), Size(25),
                                                  kes::eFontAlign_Center));
  auto* pVolume = new cMainMenuWidget_SoundVolume(p, Pos(220, 267), MenuText(p, "Sound Volume:"), Size(20),
                                                  kes::eFontAlign_Right);
  AddWidgetToState(page, pVolume);
  auto* pHardware = new cMainMenuWidget_SoundHardware(p, Pos(220, 296), MenuText(p, "Use Hardware:"), Size(20),
                                                      kes::eFontAlign_Right);
  AddWidgetToState(page, pHardware);
  auto* pDevice = new cMainMenuWidget_SoundOutputDevice(p, Pos(220, 325), MenuText(p, "Output Device:"), Size(20),
                                                        kes::eFontAlign_Right);
  AddWidgetToState(page, pDevice);
  // The caption is a fixed literal, the same in whatever language is loaded, unlike its
  // neighbours, which go through MenuText.
  auto* pEFX = new cMainMenuWidget_SoundEFX(p, Pos(220, 354), L"EFX:", Size(20), kes::eFontAlign_Right);
  AddWidgetToState(page, pEFX);
  AddWidgetToState(page, new cMainMenuWidget_GfxBack(p, Pos(220, 389), MenuText(p, "Back"), eMainMenuState_None,
                                                     Size(23), kes::eFontAlign_Center));

  // The back end's volume is a fraction and is shown as a whole percentage, so 0.75 reads 75.
  gpSoundVolumeText = ValueText(
      p, Pos(220, 267), MenuFormatFloat("%.0f", mpInit->mpGame->GetSound()->GetLowLevel()->GetVolume() * 100), pVolume);
  AddWidgetToState(page, gpSoundVolumeText);
  // Shows the stored setting, not the state of the sound back end, so a choice that waits for a
  // restart is already visible.
  gpSoundHardwareText = ValueText(p, Pos(220, 296), MenuOnOff(p, mpInit->mbUseSoundHardware), pHardware);
  AddWidgetToState(page, gpSoundHardwareText);

  // The setting names the open device, so that the one written back at exit is the one in
  // use; a device the player chose from the list is kept until the restart that opens it.
  bool bChosen = false;
  // Looks for the setting among the devices present now. If it names B and B is listed, it stays B
  // even while A is the open one; if B is gone, the setting becomes A.
  for (const std::string& sName : OAL_Info_GetOutputDevices())
    if (sName == mpInit->msDeviceName) bChosen = true;
  const char* sOpen = OAL_Info_GetDeviceName();
  // The null check matters because assigning a null pointer to a string is undefined. Without an
  // open device the setting keeps its name. Building this page can therefore change a setting, and
  // the text below has to be made after it.
  if (!bChosen && sOpen != nullptr) mpInit->msDeviceName = sOpen;
  gpSoundOutputDevice = ValueText(p, Pos(220, 325), kes::cString::To16Char(mpInit->msDeviceName), pDevice);
  AddWidgetToState(page, gpSoundOutputDevice);
  gpSoundEFX = ValueText(p, Pos(220, 354), MenuOnOff(p, mpInit->mbUseEnvironmentalAudio), pEFX);
  AddWidgetToState(page, gpSoundEFX);
}

void cMainMenu::CreateGraphicsPage() {
  const eMainMenuState page = eMainMenuState_OptionsGraphics;
  cInit* p = mpInit;
  kes::cGraphics* pGraphics = mpInit->mpGame->GetGraphics();
  AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(220, 230), MenuText(p, "Graphics"), Size(25),
                                                  kes::eFontAlign_Center));
  auto* pResolution = new cMainMenuWidget_Resolution(p, Pos(220, 267), MenuText(p, "Resolution:"), Size(20),
                                                     kes::eFontAlign_Right);
  AddWidgetToState(page, pResolution);
  auto* pNoise = new cMainMenuWidget_NoiseFilter(p, Pos(220, 296), MenuText(p, "Noise Filter:"), Size(20),
                                                 kes::eFontAlign_Right);
  AddWidgetToState(page, pNoise);
  auto* pBloom = new cMainMenuWidget_Bloom(p, Pos(220, 325), MenuText(p, "Bloom:"), Size(20), kes::eFontAlign_Right);
  AddWidgetToState(page, pBloom);
  // Number 0 marks the widget of this page, as opposed to the 1 on the first-start page. Its value
  // goes to gpGammaText.
  auto* pGamma = new cMainMenuWidget_Gamma(p, Pos(220, 354), MenuText(p, "Gamma:"), Size(20), kes::eFontAlign_Right, 0);
  AddWidgetToState(page, pGamma);
  auto* pShader = new cMainMenuWidget_ShaderQuality(p, Pos(220, 383), MenuText(p, "Shader Quality:"), Size(20),
                                                    kes::eFontAlign_Right);
  AddWidgetToState(page, pShader);
  // The advanced page returns here, not to the options page. A change made there is thus still
  // noticed by this page's back button when the player leaves.
  AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(220, 418), MenuText(p, "Advanced"),
                                                    eMainMenuState_OptionsGraphicsAdvanced, Size(23),
                                                    kes::eFontAlign_Center));
  AddWidgetToState(page, new cMainMenuWidget_GfxBack(p, Pos(220, 453), MenuText(p, "Back"), eMainMenuState_None,
                                                     Size(23), kes::eFontAlign_Center));

  // Built from the width and height in the settings, so a size chosen but not yet in use is the
  // one shown.
  gpResolutionText = ValueText(p, Pos(220, 267), MenuResolutionText(mpInit->mlScreenWidth, mpInit->mlScreenHeight),
                               pResolution);
  AddWidgetToState(page, gpResolutionText);
  gpNoiseFilterText = ValueText(p, Pos(220, 296), MenuOnOff(p, MenuNoiseFilterActive(p)), pNoise);
  AddWidgetToState(page, gpNoiseFilterText);
  // Bloom and gamma are read from the running renderer and back end, while the resolution comes
  // from the settings. The texts show what is stored or active at build time.
  gpBloomText = ValueText(p, Pos(220, 325), MenuOnOff(p, pGraphics->GetRendererPostEffects()->GetBloomActive()), pBloom);
  AddWidgetToState(page, gpBloomText);
  gpGammaText = ValueText(p, Pos(220, 354), MenuFormatFloat("%.1f", pGraphics->GetLowLevel()->GetGammaCorrection()),
                          pGamma);
  AddWidgetToState(page, gpGammaText);
  // The quality is a static member shared by the materials, so no particular material is needed to
  // read it.
  gpShaderQualityText = ValueText(
      p, Pos(220, 383),
      MenuTableText(p, gvShaderQuality, glShaderQualityNum, kes::iMaterial::mQuality, "Graphics/ShaderQuality"),
      pShader);
  AddWidgetToState(page, gpShaderQualityText);
}

void cMainMenu::CreateAdvancedGraphicsPage() {
  const eMainMenuState page = eMainMenuState_OptionsGraphicsAdvanced;
  cInit* p = mpInit;
  kes::cGraphics* pGraphics = mpInit->mpGame->GetGraphics();
  kes::cMaterialManager* pMaterials = mpInit->mpGame->GetResources()->GetMaterialManager();
  kes::cRendererPostEffects* pEffects = pGraphics->GetRendererPostEffects();
  // This page starts higher and further right than the others, at 260 and 210, to fit ten settings
  // above its back button.
  AddWidgetToState(page, new cMainMenuWidget_Text(p, Pos(260, 210), MenuText(p, "Advanced Graphics"), Size(25),
                                                  kes::eFontAlign_Center));
  // Collects the setting widgets in the order added. The loop at the end pairs them by index with
  // vValues and vGlobals, so a new setting needs an entry at the same place in the three of them.
  std::vector<cMainMenuWidget*> vRows;
  // Puts the widget on the page and remembers it in one step, so a row cannot end up on the page
  // without its place in vRows.
  auto Row = [&](cMainMenuWidget* apWidget) {
    AddWidgetToState(page, apWidget);
    vRows.push_back(apWidget);
  };
  const kes::eFontAlign right = kes::eFontAlign_Right;
  // Ten rows, 29 apart, from 247 down to 508. Their order fixes which value and which global they
  // get below.
  Row(new cMainMenuWidget_TextureQuality(p, Pos(260, 247), MenuText(p, "Texture Quality:"), Size(20), right));
  Row(new cMainMenuWidget_Shadows(p, Pos(260, 276), MenuText(p, "Shadows:"), Size(20), right));
  Row(new cMainMenuWidget_PostEffects(p, Pos(260, 305), MenuText(p, "Post Effects:"), Size(20), right));
  Row(new cMainMenuWidget_MotionBlur(p, Pos(260, 334), MenuText(p, "Motion Blur:"), Size(20), right));
  Row(new cMainMenuWidget_VSync(p, Pos(260, 363), MenuText(p, "VSync:"), Size(20), right));
  Row(new cMainMenuWidget_TextureFilter(p, Pos(260, 392), MenuText(p, "Texture Filter:"), Size(20), right));
  Row(new cMainMenuWidget_TextureAnisotropy(p, Pos(260, 421), MenuText(p, "Anisotropy:"), Size(20), right));
  Row(new cMainMenuWidget_FSAA(p, Pos(260, 450), MenuText(p, "Anti-Aliasing:"), Size(20), right));
  Row(new cMainMenuWidget_DOF(p, Pos(260, 479), MenuText(p, "Depth of Field:"), Size(20), right));
  Row(new cMainMenuWidget_Refractions(p, Pos(260, 508), MenuText(p, "Refractions:"), Size(20), right));
  // Added directly and not through Row, since it has no value text and would shift the pairing.
  AddWidgetToState(page, new cMainMenuWidget_Button(p, Pos(260, 543), MenuText(p, "Back"),
                                                    eMainMenuState_OptionsGraphics, Size(23), kes::eFontAlign_Center));

  // The manager's value is converted to a whole number for the text, which drops any fraction.
  const int lAnisotropy = static_cast<int>(pMaterials->GetTextureAnisotropy());
  // In the order of the rows above. Depth of field needs two conditions: without an effect handler
  // it reads as off instead of following a null pointer, and otherwise the effect's disabled state
  // is turned round. The settings supply VSync and anti-aliasing; the other values come from the
  // renderer, the effects and the material manager.
  const kes::tWString vValues[] = {
      MenuTableText(p, gvTextureQuality, glTextureQualityNum, static_cast<int>(pMaterials->GetTextureSizeLevel()),
                    "Graphics/TextureSizeLevel"),
      MenuTableText(p, gvShadowTypes, glShadowTypesNum, pGraphics->GetRenderer3D()->GetShowShadows(), "Graphics/Shadows"),
      MenuOnOff(p, pEffects->GetActive()),
      MenuOnOff(p, pEffects->GetMotionBlurActive()),
      MenuOnOff(p, mpInit->mbVsync),
      MenuTableText(p, gvTextureFilter, glTextureFilterNum, pMaterials->GetTextureFilter(), "Graphics/TextureFilter"),
      MenuTimesText(p, lAnisotropy, 1),
      MenuTimesText(p, mpInit->mlFSAA, 0),
      MenuOnOff(p, mpInit->mpEffectHandler != nullptr && !mpInit->mpEffectHandler->GetDepthOfField()->IsDisabled()),
      MenuOnOff(p, pGraphics->GetRenderer3D()->GetRefractionUsed()),
  };
  // Holds the addresses of the globals, not their values, so the loop can store the new texts in
  // them. The order is again that of the rows.
  cMainMenuWidget_Text** vGlobals[] = {&gpTextureQualityText, &gpShadowsText,     &gpPostEffectsText,
                                       &gpMotionBlurText,     &gpVSyncText,       &gpTextureFilterText,
                                       &gpTextureAnisotropyText, &gpFSAAText,     &gpDoFText,
                                       &gpRefractionText};
  // Runs over the rows and indexes the two arrays without a check of its own, so neither may be
  // shorter than vRows. Taking the position from the row itself saves repeating the heights:
  // Shadows at (260, 276) gets its value at (272, 276).
  for (size_t i = 0; i < vRows.size(); ++i) {
    *vGlobals[i] = ValueText(p, vRows[i]->GetPosition(), vValues[i], vRows[i]);
    AddWidgetToState(page, *vGlobals[i]);
  }
}

void cMainMenu::CreateNoticePages() {
  cInit* p = mpInit;
  // Adds the message that the three pages here have in common; the answers at 272 and 301 are
  // placed by the code after it.
  auto Question = [this, p](eMainMenuState aPage, const char* asKey) {
    AddWidgetToState(aPage, new cMainMenuWidget_Text(p, Pos(220, 230), MenuText(p, asKey), Size(16),
                                                     kes::eFontAlign_Center, nullptr, 400));
  };
  // Reached from cMainMenuWidget_GfxBack in place of the options page, so its single button leads
  // on to where the player was going.
  Question(eMainMenuState_GraphicsRestart, "GraphicsRestart");
  AddWidgetToState(eMainMenuState_GraphicsRestart,
                   new cMainMenuWidget_Button(p, Pos(220, 272), MenuText(p, "OK"), eMainMenuState_Options, Size(22),
                                              kes::eFontAlign_Center));
  Question(eMainMenuState_AskTutorial, "AskTutorial");
  // Needs no target page, because the handler closes the menu and loads the tutorial map itself.
  AddWidgetToState(eMainMenuState_AskTutorial, new cMainMenuWidget_AskTutYes(p, Pos(220, 272), MenuText(p, "Yes"),
                                                                             eMainMenuState_None, Size(22),
                                                                             kes::eFontAlign_Center));
  // A button of its own kind, because No here has to go on to the difficulty choice and also
  // record that the question was asked.
  AddWidgetToState(eMainMenuState_AskTutorial, new cMainMenuWidget_AskTutNo(p, Pos(220, 301), MenuText(p, "No"),
                                                                            eMainMenuState_None, Size(22),
                                                                            kes::eFontAlign_Center));
  // For the title page's separate Tutorial entry. Yes does the same as on the page before, but No
  // is a plain return to the title page: that entry exists only once the first question is
  // settled, so there is no flag left to clear.
  Question(eMainMenuState_AskStartTutorial, "AskStartTutorial");
  AddWidgetToState(eMainMenuState_AskStartTutorial,
                   new cMainMenuWidget_AskTutYes(p, Pos(220, 272), MenuText(p, "Yes"), eMainMenuState_None, Size(22),
                                                 kes::eFontAlign_Center));
  AddWidgetToState(eMainMenuState_AskStartTutorial,
                   new cMainMenuWidget_Button(p, Pos(220, 301), MenuText(p, "No"), eMainMenuState_Start, Size(22),
                                              kes::eFontAlign_Center));
}
