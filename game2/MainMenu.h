#pragma once
// The main menu: the game's full-screen front end with its title page and the pages reached
// from it (new game, questions, load game, options, key mapping). It owns every widget of every
// page, routes the step, the drawing, the mouse and Escape to the current page's widgets and
// captures one key or mouse button for the key mapping. Main thread only.

#include <functional>
#include <list>
#include <vector>

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
class iTexture;
class iFontData;
}  // namespace kes

class cInit;
class cMainMenuWidget;
class cMainMenuWidget_Text;

/// The menu's pages; eMainMenuState_None is their number and, as a widget's target, no change.
enum eMainMenuState {
  eMainMenuState_Start,
  eMainMenuState_NewGame,
  eMainMenuState_Exit,
  eMainMenuState_Continue,
  eMainMenuState_LoadGame,
  eMainMenuState_LoadGameSpot,
  eMainMenuState_LoadGameAuto,
  eMainMenuState_LoadGameFavorite,
  eMainMenuState_Options,
  eMainMenuState_OptionsGraphics,
  eMainMenuState_OptionsGraphicsAdvanced,
  eMainMenuState_OptionsControls,
  eMainMenuState_OptionsGame,
  eMainMenuState_OptionsSound,
  eMainMenuState_OptionsKeyConfigMove,
  eMainMenuState_OptionsKeyConfigAction,
  eMainMenuState_OptionsKeyConfigMisc,
  eMainMenuState_GraphicsRestart,
  eMainMenuState_FirstStart,
  eMainMenuState_AskTutorial,
  eMainMenuState_AskStartTutorial,
  eMainMenuState_None,
};
const int kMainMenuStateNum = eMainMenuState_None;

/// A setting was changed that takes effect only after a restart; cleared when the menu opens
/// and when the restart notice shows.
extern bool gbMustRestart;
/// The screen sizes the resolution widget offers, read once from the graphics back end by the
/// first menu built; (-1, -1) is the desktop's size.
extern std::vector<kes::cVector2l> gvResolutions;
extern int glResolutionNum;
/// The page Escape leads to from each page.
extern const eMainMenuState gvMenuBackStates[kMainMenuStateNum];

/// The updateable "MainMenu", alone in the updater container "MainMenu".
class cMainMenu : public kes::iUpdateable {
 public:
  /// Needs the root's engine and settings. The five images are fatal when missing (the
  /// drawer's "Couldn't load image"); the pages are built only when the menu opens.
  explicit cMainMenu(cInit* apInit);
  ~cMainMenu();

  cMainMenu(const cMainMenu&) = delete;
  cMainMenu& operator=(const cMainMenu&) = delete;

  /// Opens or closes the menu; the value it already has changes nothing.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  /// Switches the current page (0 to 20): every widget goes inactive, then the page's become
  /// active with OnActivate.
  void SetState(eMainMenuState aState);
  eMainMenuState GetState() const { return mState; }
  eMainMenuState GetLastState() const { return mLastState; }

  /// Takes the widget over and puts it on the page.
  void AddWidgetToState(eMainMenuState aState, cMainMenuWidget* apWidget);
  /// Reset() on every widget of the page, in page order.
  void ResetWidgets(eMainMenuState aState);
  /// Deletes every widget and builds all pages anew (MainMenuPages.cpp); activates nothing.
  void CreateWidgets();
  const std::list<cMainMenuWidget*>& GetStateWidgets(eMainMenuState aState) const { return mvStateWidgets[aState]; }

  void OnDraw() override;
  void OnPostSceneDraw() override;
  void Update(float afTimeStep) override;
  /// Closes the menu when it is open.
  void OnExit() override;
  /// Counts as closed, without any closing step.
  void Reset() override;

  /// Moves the pointer, clamped to 0..800 by 0..600; ignored during key capture.
  void AddMousePos(const kes::cVector2f& avDelta);
  /// Ignored during key capture.
  void SetMousePos(const kes::cVector2f& avPos);
  const kes::cVector2f& GetMousePos() const { return mvMousePos; }

  /// A press goes to the first active widget under the pointer only; a release and a double
  /// click to every active widget under it. All ignored during key capture.
  void OnMouseDown(kes::eMButton aButton);
  void OnMouseUp(kes::eMButton aButton);
  void OnMouseDoubleClick(kes::eMButton aButton);

  /// The Escape key: ends a key capture, leaves to the game, shows the restart notice or goes
  /// back a page.
  void Exit();

  /// Starts capturing the next newly pressed key or mouse button for the named action; the
  /// text shows what gets bound.
  void SetInputToAction(const kes::tString& asAction, cMainMenuWidget_Text* apText);
  /// Records what is held now, so that only a new press is bound.
  void InitCheckInput();
  /// True when a key or button went down that was not held at the record.
  bool CheckForInput();
  bool IsCapturingInput() const { return mpInputText != nullptr; }

  /// Why the game is back at the menu (a text key of the "MainMenu" category, empty for none):
  /// the title page shows it until the menu closes. Set before the menu opens; an open menu
  /// builds its pages again to show it.
  void SetNotice(const kes::tString& asKey);
  const kes::tString& GetNotice() const { return msNotice; }

  /// Whether a map was loaded when the menu opened.
  bool IsGameActive() const { return mbGameActive; }
  bool IsFadingIn() const { return mbFadeIn; }

  /// The tip of the widget under the pointer, written by the widgets every step.
  kes::tWString msButtonTip;
  /// Asks for all pages to be built anew at the next step (a widget must never rebuild the
  /// pages itself: that would delete it while it runs).
  bool mbUpdateWidgets = false;

 private:
  /// Every widget inactive, then the current page's active with OnActivate.
  void ActivateCurrentPage();
  /// Binds the pressed input to the captured action and shows it.
  void FinishInputCapture();
  /// Plays the click and switches the page, for Escape.
  void EscapeTo(eMainMenuState aState);
  void DeleteWidgets();
  /// Calls aCall on every active widget under the pointer, in order, until the pages are
  /// built anew.
  void ForEachWidgetUnderPointer(const std::function<void(cMainMenuWidget*)>& aCall);

  // Page building (MainMenuPages.cpp).
  void CreateFirstStartPage();
  void CreateTitlePage();
  void CreateNewGamePage();
  void CreateQuestionPages();
  void CreateLoadGamePages();
  void CreateOptionsPage();
  void CreateControlsPage();
  void CreateKeyConfigPages();
  void CreateGamePage();
  void CreateSoundPage();
  void CreateGraphicsPage();
  void CreateAdvancedGraphicsPage();
  void CreateNoticePages();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::cGfxObject* mpGfxBlackQuad = nullptr;
  kes::cGfxObject* mpGfxMouse = nullptr;
  // Made and kept with the menu, drawn by nothing.
  kes::cGfxObject* mpGfxRainDrop = nullptr;
  kes::cGfxObject* mpGfxRainSplash = nullptr;
  kes::cGfxObject* mpGfxSnowFlake = nullptr;
  kes::iTexture* mpLogo = nullptr;
  kes::iTexture* mpBackground = nullptr;

  kes::tString msInputAction;
  /// Not null exactly while a key capture runs.
  cMainMenuWidget_Text* mpInputText = nullptr;
  kes::iFontData* mpTipFont = nullptr;
  bool mbMouseIsDown = false;
  bool mbFadeIn = false;
  float mfFadeAmount = 0;
  bool mbActive = false;
  bool mbFirstStart = false;
  eMainMenuState mLastState = eMainMenuState_Start;
  kes::iFontData* mpFont = nullptr;
  kes::cVector2f mvMousePos;
  std::list<cMainMenuWidget*> mlstWidgets;  // owning, in the order added
  eMainMenuState mState = eMainMenuState_Start;
  std::vector<std::list<cMainMenuWidget*>> mvStateWidgets;
  bool mbGameActive = false;
  /// Key codes 0 to 133, then mouse buttons 0 to 8.
  std::vector<bool> mvInputPressed;
  kes::tString msNotice;
  /// Counts the builds of the pages, so a walk over the widgets sees that they were replaced.
  int mlBuildCount = 0;
};
