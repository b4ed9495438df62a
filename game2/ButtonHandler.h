#pragma once
// The game's input dispatcher: polls the named input actions once per logic step and turns
// them into calls on the player, the overlays, the menus and the screens, by state. It also
// owns the key bindings and the mouse settings, which it keeps in the user settings.

#include <memory>

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cInput;
class iAction;
class iLowLevelGraphics;
class cResources;
}  // namespace kes

class cInit;
class cPlayer;
class cButtonTargets;

/// Which full-screen mode owns the input; 0 is not used. The screens set it when they open
/// and close; the handler never changes it itself.
enum eButtonHandlerState {
  eButtonHandlerState_Game = 1,
  eButtonHandlerState_MainMenu = 2,
  eButtonHandlerState_MapLoadText = 3,
  eButtonHandlerState_PreMenu = 4,
  eButtonHandlerState_Credits = 5,
  eButtonHandlerState_DemoEndText = 6,
  eButtonHandlerState_Intro = 7,
  eButtonHandlerState_Shooter = 8,
};

/// The game root registers it globally and as the first updateable of "Default", so during
/// play Update runs twice a step: the first pass takes every press, release and the mouse
/// movement, the second repeats only what held actions do. The player's tuning counts on it.
/// Main thread only.
class cButtonHandler final : public kes::iUpdateable {
 public:
  /// Makes one input action per row of the default table, bound as the user settings
  /// (mpInit->mpConfig, section Keys) say or else by the table, and reads the Controls
  /// settings. A binding that can't be made is logged as a warning and the row's default
  /// binding is used instead. Needs the root's engine (mpGame) and settings.
  explicit cButtonHandler(cInit* apInit);
  /// The same with the engine's input module (which receives the actions), the graphics back
  /// end (virtual screen size, screenshots) and the receiver of the handler's calls given;
  /// the handler owns apTargets, and makes its own forwarding one when it is null.
  cButtonHandler(cInit* apInit, kes::cInput* apInput, kes::iLowLevelGraphics* apLowLevelGraphics,
                 cButtonTargets* apTargets);
  /// The actions stay with the input module.
  ~cButtonHandler();

  cButtonHandler(const cButtonHandler&) = delete;
  cButtonHandler& operator=(const cButtonHandler&) = delete;

  /// Ends the rendering log that "PrintLog" started, after the one frame it covers.
  void OnPostSceneDraw() override;
  /// Takes the player from the game root; Update must not run before it.
  void OnStart() override;
  /// The per-step dispatch by state; afTimeStep is the logic step in seconds.
  void Update(float afTimeStep) override;
  /// Writes the mouse settings and every binding into the user settings (not to disk).
  void OnExit() override;
  void Reset() override;

  void ChangeState(eButtonHandlerState aState) { mState = aState; }
  eButtonHandlerState GetState() const { return mState; }

  // Bindings.
  /// A new action named asName, not yet added to the input module (the caller owns it):
  /// "Keyboard" (exact case) makes a key binding, "MouseButton" a mouse-button binding, from
  /// the leading decimal digits of asValue (0 without any). Null for any other type.
  kes::iAction* ActionFromTypeAndVal(const kes::tString& asName, const kes::tString& asType,
                                     const kes::tString& asValue);
  /// The reverse: the action's input type and its binding as decimal text. A null action
  /// empties both; an input type other than the two leaves apValue as it was.
  void TypeAndValFromAction(kes::iAction* apAction, kes::tString* apType, kes::tString* apValue);
  /// Binds every action to its default from the table again; the mouse settings and the
  /// settings file stay as they are.
  void SetDefaultKeys();
  /// The first player action (the table's rows up to gsLastPlayerAction) other than
  /// asSkipAction whose input shows as asInputName ("LeftMouse", "Shift W"); empty when none.
  kes::tString GetActionName(const kes::tString& asInputName, const kes::tString& asSkipAction);

  /// The name the player reads for an input ("LeftShift" shows as "Left Shift"): its text in
  /// the language file's category "ButtonNames", or the input name itself when there is none.
  /// Every screen and message that names a key gets it here, so that they all agree; the
  /// settings file keeps the bindings as numbers and never sees this name.
  static kes::tWString InputDisplayName(kes::cResources* apResources, const kes::tString& asInputName);

  /// The first of "screenshot000.bmp", "screenshot001.bmp" and on that no file in the working
  /// directory has; past 999 the number just grows ("screenshot1000.bmp").
  static kes::tString GetScreenshotName();

  /// Factor on all mouse movement but the GUI's (Controls/"MouseSensitivity").
  float mfMouseSensitivity = 1.0f;
  /// Read by the player, which turns the pitch round when set (Controls/"InvertMouseY").
  bool mbInvertMouseY = false;
  /// Crouch toggles on each press instead of while held (Controls/"ToggleCrouch").
  bool mbToggleCrouch = true;

 private:
  // The per-state dispatch; each reads the mouse movement at most once.
  void UpdateGame(float afTimeStep);
  void UpdateGameGui();
  void UpdateDeathMenu();
  void UpdateNumericalPanel();
  void UpdateNotebook();
  void UpdateInventory();
  void UpdatePlayer(float afTimeStep);
  void UpdateMenu(bool abShooter);
  /// The screens that any key or click moves on: "Escape" to apButtonDown, clicks to apMouseDown.
  void UpdateScreen(void (cButtonTargets::*apButtonDown)(), void (cButtonTargets::*apMouseDown)(kes::eMButton));
  /// The mouse movement of this step times the sensitivity; reading it uses it up.
  kes::cVector2f MouseDelta();

  /// Rows of the default table processed at construction.
  int mlNumOfActions = 0;
  cInit* mpInit;                               // not owned
  kes::cInput* mpInput;                        // not owned
  kes::iLowLevelGraphics* mpLowLevelGraphics;  // not owned
  cPlayer* mpPlayer = nullptr;                 // not owned; set by OnStart
  eButtonHandlerState mState = eButtonHandlerState_Game;
  /// The mouse's absolute position at the end of the last update: it changes only when the
  /// window system moved its pointer.
  kes::cVector2f mvLastAbsMouse = kes::cVector2f(0, 0);
  std::unique_ptr<cButtonTargets> mpTargets;
};
