/*
 * Lets a test feed key and mouse input to a cButtonHandler and read back, as text, what it did
 * with it. State put on the fake devices is picked up when Step updates the input module; the
 * handler's Update then acts on it, and the resulting calls land in mvCalls. The handler's
 * questions are answered from plain fields, which a test changes between steps to put the game in
 * another state. The rig's constructor loads the settings, makes the handler and starts it, in
 * that order, so a rig can be stepped as soon as it exists.
 */
#pragma once
// The button handler on the engine's real input module (SDL events, no window) with a call
// receiver that records every call it gets and answers the handler's questions from fields.

#include <doctest/doctest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ButtonHandler.h"
#include "ButtonTargets.h"
#include "Init.h"
#include "Player.h"
#include "RecordingGraphics.h"
#include "TestSupport.h"
#include "input/Input.h"
#include "input/Keyboard.h"
#include "input/LowLevelInput.h"
#include "input/Mouse.h"
#include "system/ConfigFile.h"

namespace kestest {

/// Records calls as "Name(arg,arg)"; mouse buttons are written "Left" and "Right".
class cRecordingTargets : public cButtonTargets {
 public:
  explicit cRecordingTargets(cInit* apInit) : cButtonTargets(apInit) {}

  // In the order the calls came; it grows over all steps until Take empties it.
  std::vector<std::string> mvCalls;

  // What the handler's questions answer.
  bool mbQuickSave = false;
  bool mbScreenGui = false;
  bool mbRadio = false;
  bool mbDeathMenu = false;
  bool mbDead = false;
  bool mbNumericalPanel = false;
  bool mbNotebook = false;
  bool mbInventory = false;
  // The one yes-or-no answer that starts as true; the others start as false.
  bool mbPlayerActive = true;
  int mlPlayerState = 0;
  bool mbEnding = false;
  int mlNotebookPage = 0;
  int mlRendererFlags = 0;

  /// The calls whose text starts with asPrefix.
  std::vector<std::string> Calls(const std::string& asPrefix) const {
    // A prefix can catch more than one method: "PlayerStartInteract" also returns
    // "PlayerStartInteractMode". An empty prefix returns everything.
    std::vector<std::string> v;
    for (const std::string& s : mvCalls)
      if (s.compare(0, asPrefix.size(), asPrefix) == 0) v.push_back(s);
    return v;
  }
  int Count(const std::string& asCall) const {
    int n = 0;
    // The whole text has to match, arguments included: "GuiMouseDown" does not count
    // "GuiMouseDown(Left)". Each match adds 1.
    for (const std::string& s : mvCalls) n += s == asCall;
    return n;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> v;
    // The swap leaves mvCalls empty, so the next Take returns only calls made after this one.
    v.swap(mvCalls);
    return v;
  }

  static std::string Arg(kes::eMButton a) {
    return a == kes::eMButton_Left ? "Left" : a == kes::eMButton_Right ? "Right" : std::to_string(a);
  }
  static std::string Arg(kes::eGuiMouseButton a) {
    return a == kes::eGuiMouseButton_Left ? "Left" : a == kes::eGuiMouseButton_Right ? "Right" : std::to_string(a);
  }
  // "%g" drops trailing zeros and keeps six significant digits: 1.0f is written "1", 0.5f "0.5"
  // and 1.0f / 60.0f "0.0166667". Expected texts must be spelled that way.
  static std::string Arg(float f) {
    char s[32];
    std::snprintf(s, sizeof(s), "%g", f);
    return s;
  }
  static std::string Arg(int i) { return std::to_string(i); }
  // Without this overload a bool would promote to int and be written "1" or "0".
  static std::string Arg(bool b) { return b ? "true" : "false"; }
  // A vector reads like two separate numbers, so a method that takes two vectors records four:
  // "GuiMousePos(1,2,3,4)".
  static std::string Arg(const kes::cVector2f& v) { return Arg(v.x) + "," + Arg(v.y); }

  void Rec(const char* asName) { mvCalls.push_back(std::string(asName)); }
  template <class A>
  void Rec(const char* asName, A a) {
    mvCalls.push_back(std::string(asName) + "(" + Arg(a) + ")");
  }
  template <class A, class B>
  void Rec(const char* asName, A a, B b) {
    mvCalls.push_back(std::string(asName) + "(" + Arg(a) + "," + Arg(b) + ")");
  }

// #F turns the method's own name into the recorded text, so the two cannot drift apart; override
// stops the build if the base class has no such virtual method.
#define KES_REC0(F) \
  void F() override { Rec(#F); }
#define KES_REC1(F, T) \
  void F(T a) override { Rec(#F, a); }
// Both parameters share the type T.
#define KES_REC2(F, T) \
  void F(T a, T b) override { Rec(#F, a, b); }
  // These methods only record. NotebookOpen, for instance, leaves mbNotebook as it was, so the
  // test must set it if the handler is to find the notebook open. GuiKeyPress is written out
  // because Arg has no overload for cKeyPress; it records mKey alone, as a number.
  KES_REC0(QuitGame)
  KES_REC0(ResetUpdateables)
  KES_REC2(GuiMousePos, const kes::cVector2f&)
  KES_REC1(GuiMouseDown, kes::eGuiMouseButton)
  KES_REC1(GuiMouseUp, kes::eGuiMouseButton)
  KES_REC1(GuiMouseDoubleClick, kes::eGuiMouseButton)
  void GuiKeyPress(const kes::cKeyPress& aKey) override { Rec("GuiKeyPress", static_cast<int>(aKey.mKey)); }
  KES_REC0(AutoSave)
  KES_REC0(AutoLoad)
  KES_REC0(CloseScreenGui)
  KES_REC0(RadioNextMessage)
  KES_REC1(DeathMenuMouseDown, kes::eMButton)
  KES_REC1(DeathMenuMouseUp, kes::eMButton)
  KES_REC1(DeathMenuMousePos, const kes::cVector2f&)
  KES_REC0(NumericalPanelExit)
  KES_REC1(NumericalPanelMouseDown, kes::eMButton)
  KES_REC1(NumericalPanelMouseUp, kes::eMButton)
  KES_REC1(NumericalPanelMousePos, const kes::cVector2f&)
  KES_REC0(NotebookOpen)
  KES_REC0(NotebookExit)
  KES_REC1(NotebookMouseDown, kes::eMButton)
  KES_REC1(NotebookMousePos, const kes::cVector2f&)
  KES_REC0(InventoryDown)
  KES_REC1(InventoryMouseDown, kes::eMButton)
  KES_REC1(InventoryMouseUp, kes::eMButton)
  KES_REC1(InventoryDoubleClick, kes::eMButton)
  KES_REC1(InventoryShortcut, int)
  KES_REC1(InventoryMousePos, const kes::cVector2f&)
  KES_REC2(PlayerMoveForwards, float)
  KES_REC2(PlayerMoveSideways, float)
  KES_REC2(PlayerLean, float)
  KES_REC0(PlayerJump)
  KES_REC1(PlayerSetJumpButtonDown, bool)
  KES_REC0(PlayerStartRun)
  KES_REC0(PlayerStopRun)
  KES_REC0(PlayerStartCrouch)
  KES_REC0(PlayerStopCrouch)
  KES_REC0(PlayerStartInteractMode)
  KES_REC0(PlayerStartInteract)
  KES_REC0(PlayerStopInteract)
  KES_REC0(PlayerStartExamine)
  KES_REC0(PlayerStopExamine)
  KES_REC0(PlayerStartHolster)
  KES_REC0(PlayerStartRotate)
  KES_REC0(PlayerStopRotate)
  KES_REC0(PlayerStartInventory)
  KES_REC1(PlayerStartInventoryShortCut, int)
  KES_REC0(PlayerStartFlashLight)
  KES_REC0(PlayerStartGlowStick)
  KES_REC1(PlayerAddYaw, float)
  KES_REC1(PlayerAddPitch, float)
  KES_REC0(MainMenuOpen)
  KES_REC0(MainMenuExit)
  KES_REC1(MainMenuMouseDown, kes::eMButton)
  KES_REC1(MainMenuMouseUp, kes::eMButton)
  KES_REC1(MainMenuDoubleClick, kes::eMButton)
  KES_REC1(MainMenuMousePos, const kes::cVector2f&)
  KES_REC1(MainMenuSetMousePos, const kes::cVector2f&)
  KES_REC0(ShooterExit)
  KES_REC1(ShooterMouseDown, kes::eMButton)
  KES_REC1(ShooterMouseUp, kes::eMButton)
  KES_REC1(ShooterDoubleClick, kes::eMButton)
  KES_REC1(ShooterMousePos, const kes::cVector2f&)
  KES_REC0(MapLoadTextClose)
  KES_REC0(PreMenuButtonDown)
  KES_REC1(PreMenuMouseDown, kes::eMButton)
  KES_REC0(EndingButtonDown)
  KES_REC1(EndingMouseDown, kes::eMButton)
  KES_REC0(CreditsButtonDown)
  KES_REC1(CreditsMouseDown, kes::eMButton)
  KES_REC0(DemoEndTextButtonDown)
  KES_REC1(DemoEndTextMouseDown, kes::eMButton)
  KES_REC0(IntroStoryExit)
#undef KES_REC0
#undef KES_REC1
#undef KES_REC2

  bool QuickSaveAllowed() override { return mbQuickSave; }
  int GetRendererDebugFlags() override { return mlRendererFlags; }
  void SetRendererDebugFlags(int alFlags) override {
    Rec("SetRendererDebugFlags", alFlags);
    // Stored as well as recorded, so the next GetRendererDebugFlags answers with what was last
    // written.
    mlRendererFlags = alFlags;
  }
  // Questions leave no trace in mvCalls, so a test can compare its whole content with the expected
  // actions.
  bool HasOpenScreenGui() override { return mbScreenGui; }
  bool RadioIsActive() override { return mbRadio; }
  bool DeathMenuIsActive() override { return mbDeathMenu; }
  bool NumericalPanelIsActive() override { return mbNumericalPanel; }
  bool NotebookIsActive() override { return mbNotebook; }
  int NotebookPage() override { return mlNotebookPage; }
  void NotebookChangePage(int alPage) override {
    Rec("NotebookChangePage", alPage);
    // The next NotebookPage answers with this page, so several page turns in a row add up.
    mlNotebookPage = alPage;
  }
  bool InventoryIsActive() override { return mbInventory; }
  bool PlayerIsDead() override { return mbDead; }
  bool PlayerIsActive() override { return mbPlayerActive; }
  int PlayerState() override { return mlPlayerState; }
  bool EndingIsActive() override { return mbEnding; }
};

/// Keyboard and mouse whose state the test sets; the input module reads them as it would the
/// window system's. Key presses and mouse motion set before a step are that step's.
class cFakeKeyboard : public kes::iKeyboard {
 public:
  cFakeKeyboard() : kes::iKeyboard("fake keyboard") {}
  void Update() override {
    // Replaces the queue instead of adding to it: presses nobody read in the last step are
    // dropped.
    mlstQueue = mlstPending;
    mlstPending.clear();
  }
  // A key outside the array counts as up. The state is read live, not latched by Update.
  bool KeyIsDown(kes::eKey aKey) override { return aKey >= 0 && aKey < kes::eKey_LastEnum && mvDown[aKey]; }
  kes::cKeyPress GetKey() override {
    // With nothing queued, the caller gets a default-made cKeyPress; KeyIsPressed tells the two
    // cases apart.
    if (mlstQueue.empty()) return kes::cKeyPress();
    kes::cKeyPress key = mlstQueue.front();
    mlstQueue.erase(mlstQueue.begin());
    return key;
  }
  bool KeyIsPressed() override { return !mlstQueue.empty(); }
  int GetModifier() override { return mlModifier; }
  std::string KeyToString(kes::eKey) override { return ""; }
  kes::eKey StringToKey(const std::string&) override { return kes::eKey_None; }

  bool mvDown[kes::eKey_LastEnum] = {};
  int mlModifier = 0;
  // The test fills mlstPending and Update moves it to mlstQueue. Setting mvDown queues no press
  // here; a test that needs both sets both.
  std::vector<kes::cKeyPress> mlstPending, mlstQueue;
};

class cFakeMouse : public kes::iMouse {
 public:
  cFakeMouse() : kes::iMouse("fake mouse") {}
  void Update() override {
    mvRel = mvPendingRel;
    // Cleared so that one motion is reported for one step and not repeated in the next.
    mvPendingRel = kes::cVector2f(0, 0);
  }
  // The 9 must stay equal to the size of mvDown.
  bool ButtonIsDown(kes::eMButton aButton) override { return aButton >= 0 && aButton < 9 && mvDown[aButton]; }
  kes::cVector2f GetAbsPosition() override { return mvAbs; }
  kes::cVector2f GetRelPosition() override {
    // Reading uses the motion up: a second call in the same step returns (0, 0).
    kes::cVector2f v = mvRel;
    mvRel = kes::cVector2f(0, 0);
    return v;
  }
  // Drops the current step's motion; what is pending for the next step stays.
  void Reset() override { mvRel = kes::cVector2f(0, 0); }
  void SetSmoothProperties(float, float, unsigned int) override {}

  bool mvDown[9] = {};
  // Moving mvAbs produces no relative motion; a test that needs both sets mvPendingRel too.
  kes::cVector2f mvAbs{0, 0}, mvRel{0, 0}, mvPendingRel{0, 0};
};

class cFakeLowLevelInput : public kes::iLowLevelInput {
 public:
  void LockInput(bool) override {}
  void BeginInputUpdate() override {}
  void EndInputUpdate() override {}
  // Keeps a second pointer to the device so that the test can reach it; it stays null until the
  // input module asks for its mouse.
  kes::iMouse* CreateMouse() override { return mpMouse = new cFakeMouse(); }
  kes::iKeyboard* CreateKeyboard() override { return mpKeyboard = new cFakeKeyboard(); }
  bool isQuitMessagePosted() override { return false; }
  void resetQuitMessagePosted() override {}

  cFakeMouse* mpMouse = nullptr;        // owned by the input module
  cFakeKeyboard* mpKeyboard = nullptr;  // owned by the input module
};

/// A game root without Init: settings in memory (bound to a file in a fresh folder), a stand-in
/// player, and the handler on the engine's input module over the fake devices, with a
/// recording graphics back end (800 by 600 virtual screen).
struct cButtonRig {
  static constexpr float kStep = 1.0f / 60.0f;

  // Members are made in the order they are declared and destroyed in reverse. The folder must come
  // before mpConfig, init before player, and lowLevel before input; mpHandler comes after the
  // objects it is given, so it goes first.
  std::string msDir = MakeTempDir("buttons");
  cInit init;
  std::unique_ptr<kes::cConfigFile> mpConfig{new kes::cConfigFile(W(msDir + "/settings.cfg"))};
  cPlayer player{&init};
  cRecordingGraphics graphics;
  cFakeLowLevelInput lowLevel;
  kes::cInput input{&lowLevel};
  std::unique_ptr<cButtonHandler> mpHandler;
  cRecordingTargets* mpTargets = nullptr;  // owned by the handler

  /// asSettings: the settings file's text, loaded before the handler is made (none when empty).
  explicit cButtonRig(const std::string& asSettings = "") {
    init.mpConfig = mpConfig.get();
    init.mpPlayer = &player;
    // A text that does not load ends the test here, before a handler is made with the wrong
    // bindings.
    if (!asSettings.empty()) REQUIRE(mpConfig->LoadFromText(asSettings, "settings.cfg"));
    mpTargets = new cRecordingTargets(&init);
    mpHandler.reset(new cButtonHandler(&init, &input, &graphics, mpTargets));
    // No updater runs in the rig, so OnStart is called by hand.
    mpHandler->OnStart();
  }

  cButtonHandler& Handler() { return *mpHandler; }
  cRecordingTargets& Calls() { return *mpTargets; }
  cFakeKeyboard& Keyboard() { return *lowLevel.mpKeyboard; }
  cFakeMouse& Mouse() { return *lowLevel.mpMouse; }

  /// Logic steps: the input module, then the handler alPasses times (twice as during play).
  void Step(int alSteps = 1, int alPasses = 1) {
    for (int i = 0; i < alSteps; ++i) {
      // The devices are read first, so the handler sees input set just before this step. Step(3,
      // 2) updates the module 3 times and the handler 6 times.
      input.Update(kStep);
      for (int p = 0; p < alPasses; ++p) mpHandler->Update(kStep);
    }
  }
  /// Key or button down or up from the next step on.
  void Set(kes::eKey aKey, bool abDown) { Keyboard().mvDown[aKey] = abDown; }
  // There is no range check here, unlike in ButtonIsDown: the button must be 0 to 8.
  void Set(kes::eMButton aButton, bool abDown) { Mouse().mvDown[aButton] = abDown; }
  /// Down for one step, then up for one step.
  template <class tInput>
  void Tap(tInput aInput) {
    // The step with the input up lets the next Tap of the same input count as a new press; two
    // taps take four steps.
    Set(aInput, true);
    Step();
    Set(aInput, false);
    Step();
  }
};

}  // namespace kestest
