// The button handler's per-step dispatch: the actions of every state, the order in which the
// overlays take the game's input, the marks on shared mouse buttons, the double-click
// intervals, the double update during play, screenshots and the rendering log.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "ButtonHandlerRig.h"
#include "DeathMenu.h"
#include "GameGuiHandler.h"
#include "Inventory.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "RadioHandler.h"
#include "ai/StateMachine.h"
#include "game/Updater.h"
#include "graphics/Renderer3D.h"

using namespace kestest;
using kes::eKey_1;
using kes::eKey_9;
using kes::eKey_Escape;
using kes::eKey_Tab;
using kes::eMButton_Left;
using kes::eMButton_Right;
using tCalls = std::vector<std::string>;

namespace {

// REQUIRE ends the test case at the first failed write, so the checks on free numbers never run
// against a half-filled folder.
void Touch(const std::string& asName) { REQUIRE(WriteFile(asName, "x")); }

}  // namespace

TEST_CASE("quit and screenshot work in every state, and nothing else does outside 1 to 8") {
  // States 0 and 9 lie just outside the range 1 to 8. They still get quit and screenshots, but
  // must ignore Escape and the left button.
  for (int lState : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    CAPTURE(lState);
    cButtonRig rig;
    // The screenshot name expected below has no folder, so the search for a free number depends on
    // the current directory. The guard is set up inside the loop, after the rig whose directory it
    // takes.
    kestest::cWorkingDirGuard dir(rig.msDir);
    rig.Handler().ChangeState(static_cast<eButtonHandlerState>(lState));

    // Quit is Command+Q: Q alone does nothing.
    rig.Tap(kes::eKey_Q);
    CHECK(rig.Calls().Count("QuitGame") == 0);
    // The test leaves the modifier set, so the F12, Escape and mouse parts of this pass run with
    // Command still reported as held.
    rig.Keyboard().mlModifier = kes::eKeyModifier_Command;
    rig.Set(kes::eKey_Q, true);
    // Q stays down for three steps and must give one QuitGame: a press counts once, however long
    // the key is held.
    rig.Step(3);
    CHECK(rig.Calls().Count("QuitGame") == 1);
    rig.Set(kes::eKey_Q, false);

    rig.Set(kes::eKey_F12, true);
    rig.Step(2);
    // The first count takes in a call with any argument, so it shows that two steps with F12 held
    // save one picture. The second pins the file name.
    CHECK(rig.graphics.Count("SaveScreenToBMP") == 1);
    CHECK(rig.graphics.Count("SaveScreenToBMP(\"screenshot000.bmp\")") == 1);

    if (lState == 0 || lState == 9) {
      // Take hands over the recorded calls and empties the log. Without it the QuitGame from above
      // would still be there and the check for an empty log would fail.
      rig.Calls().Take();
      rig.Tap(eKey_Escape);
      rig.Tap(eMButton_Left);
      CHECK(rig.Calls().mvCalls.empty());
    }
  }
}

TEST_CASE("screenshots take the first free number") {
  cButtonRig rig;
  kestest::cWorkingDirGuard dir(rig.msDir);
  CHECK(cButtonHandler::GetScreenshotName() == "screenshot000.bmp");
  // Numbers 1 to 9 are taken while 0 stays free, so the answer must still be 000. The search
  // starts at zero and does not continue from the highest number found.
  for (int i = 1; i <= 9; ++i) Touch("screenshot00" + std::to_string(i) + ".bmp");
  CHECK(cButtonHandler::GetScreenshotName() == "screenshot000.bmp");
  Touch("screenshot000.bmp");
  CHECK(cButtonHandler::GetScreenshotName() == "screenshot010.bmp");
  for (int i = 10; i <= 99; ++i) Touch("screenshot0" + std::to_string(i) + ".bmp");
  CHECK(cButtonHandler::GetScreenshotName() == "screenshot100.bmp");
  // With 000 to 999 all taken, the name grows to four digits. Three digits are a minimum width,
  // not a limit, and no existing picture is chosen again.
  for (int i = 100; i <= 999; ++i) Touch("screenshot" + std::to_string(i) + ".bmp");
  CHECK(cButtonHandler::GetScreenshotName() == "screenshot1000.bmp");

  // With a user folder they go there, numbered by what that folder holds.
  const std::string sUser = kestest::MakeTempDir("screenshots_user") + "/";
  // The name is joined directly to this global, so the folder string needs its trailing slash. The
  // working directory still holds 1000 pictures here, yet the next check expects 000, which shows
  // that the working directory is no longer searched.
  gsUserFolder = kestest::W(sUser);
  CHECK(cButtonHandler::GetScreenshotName() == sUser + "screenshot000.bmp");
  Touch(sUser + "screenshot000.bmp");
  CHECK(cButtonHandler::GetScreenshotName() == sUser + "screenshot001.bmp");
  // The folder is a global that outlives the test case. Left set, it would change the names that
  // later cases expect from their working directory.
  gsUserFolder.clear();
}

TEST_CASE("quick save and load only when allowed; a refused press stays unused") {
  cButtonRig rig;
  rig.Set(kes::eKey_F4, true);
  rig.Set(kes::eKey_F5, true);
  rig.Step();
  CHECK(rig.Calls().Calls("Auto").empty());

  // The keys are not pressed again: they have been down since the refused step. Allowing quick
  // save now lets those same presses through, once each over two steps and with the save ahead of
  // the load.
  rig.Calls().mbQuickSave = true;
  rig.Step(2);
  CHECK(rig.Calls().Calls("Auto") == tCalls{"AutoSave", "AutoLoad"});
}

TEST_CASE("the rendering log brackets the one frame after the press") {
  cLogCapture log("render_log");
  cButtonRig rig;
  // With no log started, the end of a frame must change no renderer flags.
  rig.Handler().OnPostSceneDraw();
  CHECK(rig.Calls().mvCalls.empty());

  // A flag is set beforehand to show what becomes of it: ending the log sets the flags to 0 and
  // does not bring DrawNormals back.
  rig.Calls().mlRendererFlags = kes::eRendererDebugFlag_DrawNormals;
  rig.Set(kes::eKey_L, true);
  // The log opens once during three steps with L held and stays open until a scene has been drawn,
  // since steps alone do not end it.
  rig.Step(3);
  CHECK(rig.Calls().Calls("SetRendererDebugFlags") == tCalls{"SetRendererDebugFlags(8)"});
  CHECK(log.Count("-------------- START RENDERING LOG ------------------------\n") == 1);

  rig.Handler().OnPostSceneDraw();
  rig.Handler().OnPostSceneDraw();  // registered twice: the second call finds the log ended
  CHECK(rig.Calls().Calls("SetRendererDebugFlags") == tCalls{"SetRendererDebugFlags(8)", "SetRendererDebugFlags(0)"});
  CHECK(log.Count("-------------- STOP RENDERING LOG ------------------------\n") == 1);
  const std::string sLog = log.Text();
  CHECK(sLog.find("START RENDERING") < sLog.find("STOP RENDERING"));

  // Typed into an open screen GUI's text box, the L is the GUI's letter and starts no log.
  cButtonRig typing;
  typing.Calls().mbScreenGui = true;
  typing.Keyboard().mlstPending = {kes::cKeyPress(kes::eKey_L, 'l', 0)};
  // The L arrives by both routes, as a queued key press and as a key held down. The GUI must get
  // the queued one while the held key starts nothing.
  typing.Set(kes::eKey_L, true);
  typing.Step(3);
  CHECK(typing.Calls().Calls("SetRendererDebugFlags").empty());
  CHECK(typing.Calls().Count("GuiKeyPress(" + std::to_string(static_cast<int>(kes::eKey_L)) + ")") == 1);
  // The capture also covers the first rig, so the count stays at the 1 from its log. A start by
  // the typing rig would make it 2.
  CHECK(log.Count("-------------- START RENDERING LOG ------------------------\n") == 1);
}

TEST_CASE("the first open overlay takes the game's input and the jump is never left held") {
  struct cCase {
    const char* msOwner;
    void (*mpOpen)(cRecordingTargets&);
    tCalls mvEscape;  // what "Escape" calls
  };
  // Most rows also open something of lower priority, so the expected calls prove the order. The
  // first row opens the GUI, the death menu and the inventory with a dead player, yet Escape may
  // only call CloseScreenGui. With the radio on, Escape asks for the next message and leaves the
  // GUI open. When adding an overlay, open it together with the one that should lose to it.
  const cCase kCases[] = {
      {"game GUI",
       [](cRecordingTargets& t) { t.mbScreenGui = t.mbDeathMenu = t.mbDead = t.mbInventory = true; },
       {"CloseScreenGui"}},
      {"game GUI with radio", [](cRecordingTargets& t) { t.mbScreenGui = t.mbRadio = true; }, {"RadioNextMessage"}},
      {"death menu",
       [](cRecordingTargets& t) { t.mbDeathMenu = t.mbDead = t.mbNumericalPanel = true; },
       {"ResetUpdateables", "MainMenuOpen"}},
      {"dead player", [](cRecordingTargets& t) { t.mbDead = t.mbNumericalPanel = true; }, {"MainMenuOpen"}},
      {"numerical panel",
       [](cRecordingTargets& t) { t.mbNumericalPanel = t.mbNotebook = true; },
       {"NumericalPanelExit"}},
      {"notebook", [](cRecordingTargets& t) { t.mbNotebook = t.mbInventory = true; }, {"NotebookExit"}},
      {"inventory", [](cRecordingTargets& t) { t.mbInventory = true; }, {"InventoryDown"}},
      {"player", [](cRecordingTargets&) {}, {"MainMenuOpen"}},
  };
  for (const cCase& c : kCases) {
    CAPTURE(c.msOwner);
    cButtonRig rig;
    c.mpOpen(rig.Calls());
    const bool bPlayer = std::string(c.msOwner) == "player";

    // Space goes down one step before Escape, and the calls of that first step are thrown away.
    // The counts below therefore start from a jump already held, without the initial press.
    rig.Set(kes::eKey_Space, true);  // "Jump" held throughout
    rig.Step();
    rig.Calls().Take();
    rig.Set(eKey_Escape, true);
    rig.Step();
    // The other calls of the step, such as movement and pointer positions, differ from owner to
    // owner, so only those that Escape can cause are compared.
    tCalls vEscape;
    for (const std::string& s : rig.Calls().mvCalls)
      if (s == "CloseScreenGui" || s == "RadioNextMessage" || s == "ResetUpdateables" || s == "MainMenuOpen" ||
          s == "NumericalPanelExit" || s == "NotebookExit" || s == "InventoryDown")
        vEscape.push_back(s);
    CHECK(vEscape == c.mvEscape);

    // An overlay releases the jump every step; the player keeps it while it is held.
    CHECK(rig.Calls().Count("PlayerSetJumpButtonDown(false)") == (bPlayer ? 0 : 1));
    CHECK(rig.Calls().Count("PlayerSetJumpButtonDown(true)") == (bPlayer ? 1 : 0));
    // The text matches both PlayerMoveForwards and PlayerMoveSideways, hence two calls for the
    // player although no movement key is down. Under an overlay neither is sent.
    CHECK(rig.Calls().Calls("PlayerMove").size() == (bPlayer ? 2u : 0u));
    rig.Set(kes::eKey_Space, false);
    rig.Step();
    // The log has not been emptied since the Escape step, so the counts add up. An overlay has now
    // released the jump in two steps, while the player releases it once, when Space comes up.
    CHECK(rig.Calls().Count("PlayerSetJumpButtonDown(false)") == (bPlayer ? 1 : 2));
  }
}

TEST_CASE("the game GUI gets clicks, double clicks, the raw pointer and every queued key") {
  cButtonRig rig("<Controls MouseSensitivity=\"2\"/>");
  rig.Calls().mbScreenGui = true;
  rig.Mouse().mvAbs = kes::cVector2f(400, 300);
  rig.Mouse().mvPendingRel = kes::cVector2f(3, -4);
  // The second press carries a character but eKey_None as its key. It must be passed on as well,
  // after the first, because the GUI receives the queue in order and unfiltered.
  rig.Keyboard().mlstPending = {kes::cKeyPress(kes::eKey_A, 'a', 0), kes::cKeyPress(kes::eKey_None, 'b', 0)};

  rig.Set(eMButton_Left, true);
  rig.Step();
  // The motion arrives as (3,-4) although the sensitivity is 2. Scaled it would be (6,-8), so the
  // GUI gets the mouse's own values. Buttons come first, then the pointer, then the keys.
  CHECK(rig.Calls().Take() == tCalls{"GuiMouseDown(Left)", "GuiMousePos(400,300,3,-4)", "GuiKeyPress(44)",
                                     "GuiKeyPress(133)", "PlayerSetJumpButtonDown(false)"});
  // The click was marked for "Interact": back in the game it starts no interaction.
  CHECK_FALSE(rig.input.BecameTriggerd("Interact"));

  rig.Set(eMButton_Left, false);
  rig.Step(5);
  rig.Set(eMButton_Left, true);
  rig.Step();
  // The button was up for 5 steps of 1/60 s, about 0.083 s, so the second press counts as a double
  // click. It is reported in addition to the normal mouse down, and the position still follows in
  // every step.
  CHECK(rig.Calls().Calls("GuiMouse") ==
        tCalls{"GuiMouseUp(Left)", "GuiMousePos(400,300,0,0)", "GuiMousePos(400,300,0,0)", "GuiMousePos(400,300,0,0)",
               "GuiMousePos(400,300,0,0)", "GuiMousePos(400,300,0,0)", "GuiMouseDown(Left)",
               "GuiMouseDoubleClick(Left)", "GuiMousePos(400,300,0,0)"});
  rig.Calls().Take();

  // The right button, with "Examine" marked; a second click after 0.25 s is no double click.
  rig.Set(eMButton_Left, false);
  rig.Tap(eMButton_Right);
  // The tap ends with one released step, so 14 more make 15 steps, or 0.25 s.
  rig.Step(14);
  rig.Set(eMButton_Right, true);
  rig.Step();
  // The shortened name matches GuiMouseDown as well as GuiMouseDoubleClick, so a list with two
  // downs also proves that no double click was sent.
  CHECK(rig.Calls().Calls("GuiMouseD") == tCalls{"GuiMouseDown(Right)", "GuiMouseDown(Right)"});
  CHECK_FALSE(rig.input.BecameTriggerd("Examine"));
}

TEST_CASE("overlays get their clicks and the mouse movement times the sensitivity") {
  SUBCASE("death menu") {
    cButtonRig rig("<Controls MouseSensitivity=\"2\"/>");
    rig.Calls().mbDeathMenu = true;
    rig.Mouse().mvPendingRel = kes::cVector2f(1, 2);
    rig.Set(eMButton_Right, true);
    rig.Set(eMButton_Left, true);
    rig.Step();
    rig.Set(eMButton_Left, false);
    rig.Step();
    // The motion (1,2) times the sensitivity 2 gives (2,4). With both buttons pressed in the same
    // step the right one is reported first. In the second step it is still held and is not
    // reported again.
    CHECK(rig.Calls().Take() == tCalls{"DeathMenuMouseDown(Right)", "DeathMenuMouseDown(Left)",
                                       "DeathMenuMousePos(2,4)", "PlayerSetJumpButtonDown(false)",
                                       "DeathMenuMouseUp(Left)", "DeathMenuMousePos(0,0)",
                                       "PlayerSetJumpButtonDown(false)"});
    CHECK_FALSE(rig.input.BecameTriggerd("Examine"));
  }
  SUBCASE("numerical panel: the right button closes it and Escape is not asked after Tab") {
    cButtonRig rig;
    rig.Calls().mbNumericalPanel = true;
    rig.Set(eKey_Tab, true);
    rig.Set(eKey_Escape, true);
    rig.Step();
    CHECK(rig.Calls().Count("NumericalPanelExit") == 1);
    // Asking for an action uses up its press, so a true answer here shows that the handler closed
    // the panel on Tab without asking for Escape. It also spends the Escape press, which leaves
    // the right button as the cause of the second exit below.
    CHECK(rig.input.BecameTriggerd("Escape"));
    rig.Set(eMButton_Right, true);
    rig.Step();
    CHECK(rig.Calls().Count("NumericalPanelExit") == 2);
    CHECK(rig.input.BecameTriggerd("Examine"));  // no mark here
    rig.Set(eMButton_Right, false);
    rig.Step();
    rig.Tap(eMButton_Left);
    // One position is sent for each of the five steps: the first, the right button down, the right
    // button up and the two of the tap. The right button closes the panel and is never passed on
    // as a click.
    CHECK(rig.Calls().Calls("NumericalPanelMouse") ==
          tCalls{"NumericalPanelMousePos(0,0)", "NumericalPanelMousePos(0,0)", "NumericalPanelMousePos(0,0)",
                 "NumericalPanelMouseDown(Left)", "NumericalPanelMousePos(0,0)", "NumericalPanelMouseUp(Left)",
                 "NumericalPanelMousePos(0,0)"});
  }
  SUBCASE("inventory: double click within 0.2 s, shortcuts") {
    cButtonRig rig;
    rig.Calls().mbInventory = true;
    rig.Tap(eMButton_Left);
    rig.Step(9);  // released 10 steps: 0.17 s
    rig.Tap(eMButton_Left);
    rig.Step(13);  // released 14 steps: 0.23 s
    rig.Tap(eMButton_Left);
    tCalls vClicks;
    for (const std::string& s : rig.Calls().mvCalls)
      if (s.find("Inventory") == 0 && s.find("Pos") == std::string::npos) vClicks.push_back(s);
    // The second press comes after 0.17 s and is a double click, the third after 0.23 s and is
    // not. A double click adds its own call after the mouse down and does not replace it.
    CHECK(vClicks == tCalls{"InventoryMouseDown(Left)", "InventoryMouseUp(Left)", "InventoryMouseDown(Left)",
                            "InventoryDoubleClick(Left)", "InventoryMouseUp(Left)", "InventoryMouseDown(Left)",
                            "InventoryMouseUp(Left)"});
    rig.Calls().Take();
    rig.Set(eMButton_Right, true);
    rig.Step();
    CHECK_FALSE(rig.input.BecameTriggerd("Examine"));
    rig.Set(eMButton_Right, false);
    rig.Step();
    CHECK(rig.Calls().Calls("InventoryMouse") == tCalls{"InventoryMouseDown(Right)", "InventoryMousePos(0,0)",
                                                        "InventoryMouseUp(Right)", "InventoryMousePos(0,0)"});
    // The loop relies on the number keys having consecutive values. All nine go down in one step
    // and each must be handled, with slots counted from zero: key 1 is slot 0 and key 9 is slot 8.
    for (int k = eKey_1; k <= eKey_9; ++k) rig.Set(static_cast<kes::eKey>(k), true);
    rig.Step();
    CHECK(rig.Calls().Calls("InventoryShortcut").size() == 9);
    CHECK(rig.Calls().Calls("InventoryShortcut").front() == "InventoryShortcut(0)");
    CHECK(rig.Calls().Calls("InventoryShortcut").back() == "InventoryShortcut(8)");
    // The player has shortcuts on the same keys. While the inventory is open it must be the only
    // one to answer them.
    CHECK(rig.Calls().Calls("PlayerStartInventoryShortCut").empty());
  }
}

TEST_CASE("the notebook goes back a page on Escape, Tab and N, and P toggles the task list") {
  cButtonRig rig;
  rig.Calls().mbNotebook = true;
  rig.Calls().mlNotebookPage = 3;

  rig.Set(eKey_Tab, true);
  rig.Set(eKey_Escape, true);
  rig.Step();
  CHECK(rig.Calls().Count("NotebookExit") == 1);
  // Tab also opens the inventory during play. Here it must close the notebook and do nothing more.
  CHECK(rig.Calls().Count("PlayerStartInventory") == 0);
  CHECK(rig.input.BecameTriggerd("Escape"));  // not asked once "Inventory" was pressed
  rig.Set(eKey_Tab, false);
  rig.Set(eKey_Escape, false);
  rig.Tap(kes::eKey_N);
  CHECK(rig.Calls().Count("NotebookExit") == 2);

  rig.Calls().Take();
  rig.Tap(kes::eKey_P);  // from the note to the task list
  // A tap takes two steps, which accounts for the two positions. The page is not set again before
  // the next tap, so that one depends on the recorder having taken over page 1 from this call.
  CHECK(rig.Calls().Calls("Notebook") ==
        tCalls{"NotebookChangePage(1)", "NotebookMousePos(0,0)", "NotebookMousePos(0,0)"});
  rig.Calls().Take();
  rig.Tap(kes::eKey_P);  // from the task list: the front page, then closed
  // The page goes back to 0 before the exit. The recorder keeps the notebook marked as open after
  // NotebookExit, which is why positions still follow.
  CHECK(rig.Calls().Calls("Notebook") ==
        tCalls{"NotebookChangePage(0)", "NotebookExit", "NotebookMousePos(0,0)", "NotebookMousePos(0,0)"});

  rig.Calls().Take();
  rig.Set(eMButton_Left, true);
  rig.Step();
  CHECK(rig.Calls().Count("NotebookMouseDown(Left)") == 1);
  CHECK_FALSE(rig.input.BecameTriggerd("Interact"));
}

TEST_CASE("the player gets movement, look, actions and shortcuts") {
  cButtonRig rig;
  // Look is the motion divided by the virtual screen size, times the sensitivity. A width unlike
  // the height exposes swapped axes: 80 / 800 * 2 gives a yaw of 0.2 and -20 / 400 * 2 a pitch of
  // -0.1.
  rig.graphics.mvVirtualSize = kes::cVector2f(800, 400);
  rig.Handler().mfMouseSensitivity = 2;

  SUBCASE("movement is passed every step, standing still included") {
    rig.Step();
    // Movement and look are sent with zero values when nothing is pressed, but PlayerLean is left
    // out until a lean key is held.
    CHECK(rig.Calls().Take() == tCalls{"PlayerMoveForwards(0,0.0166667)", "PlayerMoveSideways(0,0.0166667)",
                                       "PlayerAddYaw(0)", "PlayerAddPitch(0)", "PlayerSetJumpButtonDown(false)"});
    // Opposite keys are held together to show which one wins. They do not cancel out: forwards
    // beats backwards, left beats right, and the left lean beats the right lean.
    rig.Set(kes::eKey_W, true);
    rig.Set(kes::eKey_S, true);
    rig.Set(kes::eKey_A, true);
    rig.Set(kes::eKey_D, true);
    rig.Set(kes::eKey_Q, true);
    rig.Set(kes::eKey_E, true);
    rig.Mouse().mvPendingRel = kes::cVector2f(80, -20);
    rig.Step();
    CHECK(rig.Calls().Take() == tCalls{"PlayerMoveForwards(1,0.0166667)", "PlayerMoveSideways(-1,0.0166667)",
                                       "PlayerLean(-1,0.0166667)", "PlayerAddYaw(0.2)", "PlayerAddPitch(-0.1)",
                                       "PlayerSetJumpButtonDown(false)"});
    // Releasing the winning keys lets the ones still held take over without a new press, so all
    // three directions change sign.
    rig.Set(kes::eKey_W, false);
    rig.Set(kes::eKey_A, false);
    rig.Set(kes::eKey_Q, false);
    rig.Step();
    CHECK(rig.Calls().Calls("PlayerMo") ==
          tCalls{"PlayerMoveForwards(-1,0.0166667)", "PlayerMoveSideways(1,0.0166667)"});
    CHECK(rig.Calls().Take()[2] == "PlayerLean(1,0.0166667)");
  }

  SUBCASE("presses and releases") {
    // Each row holds the calls expected in the step where the key goes down and in the step where
    // it comes up. Key 5 gives slot 4, as slots count from zero.
    const struct {
      kes::eKey mKey;
      tCalls mvDown, mvUp;
    } kKeys[] = {
        {kes::eKey_Tab, {"PlayerStartInventory"}, {}},
        {kes::eKey_N, {"NotebookOpen"}, {}},
        {kes::eKey_P, {"NotebookOpen", "NotebookChangePage(1)"}, {}},
        {kes::eKey_F, {"PlayerStartFlashLight"}, {}},
        {kes::eKey_G, {"PlayerStartGlowStick"}, {}},
        {kes::eKey_Space, {"PlayerJump", "PlayerSetJumpButtonDown(true)"}, {"PlayerSetJumpButtonDown(false)"}},
        {kes::eKey_LeftShift, {"PlayerStartRun"}, {"PlayerStopRun"}},
        {kes::eKey_R, {"PlayerStartInteractMode"}, {}},
        {kes::eKey_X, {"PlayerStartHolster"}, {}},
        {kes::eKey_C, {"PlayerStartRotate"}, {"PlayerStopRotate"}},
        {kes::eKey_5, {"PlayerStartInventoryShortCut(4)"}, {}},
        {kes::eKey_Escape, {"MainMenuOpen"}, {}},
    };
    // Drops what is sent in steps without any press, so that only the effect of the key is left.
    // It also empties the log, so each use covers the steps since the one before.
    auto Filtered = [&rig]() {
      tCalls v;
      for (const std::string& s : rig.Calls().Take())
        if (s.find("PlayerMove") != 0 && s.find("PlayerAdd") != 0 && s != "PlayerSetJumpButtonDown(false)")
          v.push_back(s);
      return v;
    };
    // The targets only record, so NotebookOpen or MainMenuOpen opens nothing and the next row
    // still finds the player in control.
    for (const auto& k : kKeys) {
      CAPTURE(k.mKey);
      rig.Set(k.mKey, true);
      rig.Step();
      CHECK(Filtered() == k.mvDown);
      rig.Set(k.mKey, false);
      rig.Step();
      tCalls vUp = k.mvUp;
      // The filter removes this call because it also comes in steps where Space was never held.
      // The expected list has to lose it too, or the Space row could not match.
      if (vUp == tCalls{"PlayerSetJumpButtonDown(false)"}) vUp.clear();
      CHECK(Filtered() == vUp);
    }
    rig.Set(eMButton_Left, true);
    rig.Step();
    CHECK(Filtered() == tCalls{"PlayerStartInteract"});
    // Left serves both "Interact" and "LeftClick". Starting the interaction marks the press, so it
    // cannot be taken as a click afterwards.
    CHECK_FALSE(rig.input.BecameTriggerd("LeftClick"));
    rig.Set(eMButton_Right, true);
    rig.Set(eMButton_Left, false);
    rig.Step();
    // Both changes fall in one step, and the interaction ends before the examination starts.
    CHECK(Filtered() == tCalls{"PlayerStopInteract", "PlayerStartExamine"});
    rig.Set(eMButton_Right, false);
    rig.Step();
    CHECK(Filtered() == tCalls{"PlayerStopExamine"});
  }

  SUBCASE("crouch: released once with toggle-crouch, every step up without it") {
    rig.Tap(kes::eKey_LeftCtrl);
    rig.Step(2);
    CHECK(rig.Calls().Count("PlayerStartCrouch") == 1);
    CHECK(rig.Calls().Count("PlayerStopCrouch") == 1);
    rig.Calls().Take();
    // With toggling, the release is reported once. Without it, PlayerStopCrouch comes in each step
    // with the key up: none in the two held steps, then three in the three released ones.
    rig.Handler().mbToggleCrouch = false;
    rig.Set(kes::eKey_LeftCtrl, true);
    rig.Step(2);
    CHECK(rig.Calls().Count("PlayerStopCrouch") == 0);
    rig.Set(kes::eKey_LeftCtrl, false);
    rig.Step(3);
    CHECK(rig.Calls().Count("PlayerStartCrouch") == 1);
    CHECK(rig.Calls().Count("PlayerStopCrouch") == 3);
  }

  SUBCASE("an inactive player takes interaction only in the message state") {
    rig.Calls().mbPlayerActive = false;
    // State 5 is the message state. Interact, examine, holster and rotate get through there, while
    // walking, looking, the shortcut and the inventory stay blocked although their input is
    // present.
    rig.Calls().mlPlayerState = 5;
    for (kes::eKey k : {kes::eKey_W, kes::eKey_X, kes::eKey_C, kes::eKey_1, kes::eKey_Tab}) rig.Set(k, true);
    rig.Set(eMButton_Left, true);
    rig.Set(eMButton_Right, true);
    rig.Mouse().mvPendingRel = kes::cVector2f(5, 5);
    rig.Step();
    CHECK(rig.Calls().Take() == tCalls{"PlayerStartInteract", "PlayerStartExamine", "PlayerStartHolster",
                                       "PlayerStartRotate", "PlayerSetJumpButtonDown(false)"});
    rig.Calls().mlPlayerState = 0;
    for (kes::eKey k : {kes::eKey_W, kes::eKey_X, kes::eKey_C, kes::eKey_1, kes::eKey_Tab}) rig.Set(k, false);
    rig.Set(eMButton_Left, false);
    rig.Step();
    // Left and C were released in this step, yet neither PlayerStopInteract nor PlayerStopRotate
    // is sent: in state 0 an inactive player gets no releases either.
    CHECK(rig.Calls().Take() == tCalls{"PlayerSetJumpButtonDown(false)"});
  }
}

TEST_CASE(
    "registered globally and in Default, the handler runs twice a step and the second pass repeats only held input") {
  cButtonRig rig;
  kes::cUpdater updater(nullptr);
  updater.AddContainer("Default");
  // Global updates run as well as those of the current container, so one updater step calls the
  // handler twice.
  updater.AddGlobalUpdate(&rig.Handler());
  updater.AddUpdate("Default", &rig.Handler());
  updater.SetContainer("Default");

  rig.Set(kes::eKey_W, true);
  rig.Set(kes::eKey_Space, true);
  rig.Set(eMButton_Left, true);
  rig.Mouse().mvPendingRel = kes::cVector2f(40, 0);
  // The input is read once for both passes. The first uses up the presses and the mouse motion, so
  // PlayerJump, PlayerStartInteract and the yaw of 0.05 come once. Held keys remain, so movement
  // is passed twice, each time with the full step time. Dropping one registration would halve
  // those movement calls.
  rig.input.Update(cButtonRig::kStep);
  updater.Update(cButtonRig::kStep);
  CHECK(rig.Calls().Take() == tCalls{"PlayerMoveForwards(1,0.0166667)", "PlayerMoveSideways(0,0.0166667)", "PlayerJump",
                                     "PlayerSetJumpButtonDown(true)", "PlayerAddYaw(0.05)", "PlayerAddPitch(0)",
                                     "PlayerStartInteract",
                                     // the second pass
                                     "PlayerMoveForwards(1,0.0166667)", "PlayerMoveSideways(0,0.0166667)",
                                     "PlayerSetJumpButtonDown(true)", "PlayerAddYaw(0)", "PlayerAddPitch(0)"});
}

TEST_CASE("the main menu and the shooter take clicks with a 0.15 s double click") {
  // Both states must behave alike, so one script runs for each and only the prefix of the expected
  // calls changes.
  for (eButtonHandlerState state : {eButtonHandlerState_MainMenu, eButtonHandlerState_Shooter}) {
    const std::string sWho = state == eButtonHandlerState_MainMenu ? "MainMenu" : "Shooter";
    CAPTURE(sWho);
    cButtonRig rig("<Controls MouseSensitivity=\"0.5\"/>");
    rig.init.mbFullScreen = true;  // the pointer is locked and moves by the mouse's motion
    rig.Handler().ChangeState(state);
    rig.Mouse().mvPendingRel = kes::cVector2f(10, 20);
    rig.Set(eKey_Escape, true);
    rig.Set(eMButton_Right, true);
    rig.Step();
    // The motion (10,20) times the sensitivity 0.5 gives (5,10). Escape is handled before the
    // buttons, and the buttons before the pointer.
    CHECK(rig.Calls().Take() == tCalls{sWho + "Exit", sWho + "MouseDown(Right)", sWho + "MousePos(5,10)"});
    CHECK_FALSE(rig.input.BecameTriggerd("Examine"));
    rig.Set(eMButton_Right, false);
    rig.Step(8);  // released 8 steps: 0.133 s
    rig.Set(eMButton_Right, true);
    rig.Step();
    rig.Set(eMButton_Right, false);
    rig.Step(10);  // released 10 steps: 0.167 s
    rig.Set(eMButton_Right, true);
    rig.Step();
    // The limit lies between the two pauses: 0.133 s makes a double click and 0.167 s does not.
    tCalls vExpected = {sWho + "MouseUp(Right)", sWho + "MouseDown(Right)", sWho + "DoubleClick(Right)",
                        sWho + "MouseUp(Right)", sWho + "MouseDown(Right)"};
    tCalls vClicks;
    for (const std::string& s : rig.Calls().Take())
      if (s.find("Pos") == std::string::npos) vClicks.push_back(s);
    CHECK(vClicks == vExpected);

    rig.Set(eMButton_Right, false);
    rig.Set(eMButton_Left, true);
    rig.Step();
    CHECK_FALSE(rig.input.BecameTriggerd("Interact"));
    CHECK(rig.Calls().Count(sWho + "MouseDown(Left)") == 1);
    CHECK(rig.Calls().Calls("Player").empty());
  }
}

TEST_CASE("in a window the main menu's pointer stays on the system pointer; the shooter's ship moves by motion") {
  cButtonRig rig("<Controls MouseSensitivity=\"0.5\"/>");
  rig.Handler().ChangeState(eButtonHandlerState_MainMenu);
  // Motion with no new position (the pointer has not moved in the window) leaves the menu's
  // pointer alone: it is not sent to a stale corner.
  rig.Mouse().mvPendingRel = kes::cVector2f(10, 20);
  rig.Step();
  CHECK(rig.Calls().Calls("MainMenu").empty());
  rig.Mouse().mvAbs = kes::cVector2f(220, 345);
  rig.Mouse().mvPendingRel = kes::cVector2f(30, 5);
  rig.Step();
  // The position is passed as it is, without the sensitivity of 0.5, and the motion (30,5) has no
  // part in it.
  CHECK(rig.Calls().Take() == tCalls{"MainMenuSetMousePos(220,345)"});
  rig.Step();
  // An unchanged position sends nothing, unlike the overlays, which get a position in every step.
  CHECK(rig.Calls().Take().empty());

  rig.Handler().ChangeState(eButtonHandlerState_Shooter);
  rig.Mouse().mvAbs = kes::cVector2f(10, 10);
  rig.Mouse().mvPendingRel = kes::cVector2f(10, 20);
  rig.Step();
  // Here the roles are reversed: the new position (10,10) is ignored and the motion (10,20) is
  // halved to (5,10).
  CHECK(rig.Calls().Take() == tCalls{"ShooterMousePos(5,10)"});
}

TEST_CASE("the full-screen screens move on with any key or click") {
  struct cCase {
    eButtonHandlerState mState;
    bool mbEnding;
    kes::eKey mKey;
    // The value is cast straight to a mouse button: 0 is the left one and 2 the right one.
    int mlButton;  // -1 for none
    tCalls mvCalls;
  };
  // Some screens report a key and a click of the same step separately, while the map-load text
  // closes just once for both. In the Credits state the ending, if it is running, gets the calls
  // in place of the credits. The last row expects nothing: a right click does not leave the intro.
  const cCase kCases[] = {
      {eButtonHandlerState_MapLoadText, false, eKey_Escape, 0, {"MapLoadTextClose"}},
      {eButtonHandlerState_MapLoadText, false, kes::eKey_None, 2, {"MapLoadTextClose"}},
      {eButtonHandlerState_PreMenu, false, eKey_Escape, 2, {"PreMenuButtonDown", "PreMenuMouseDown(Right)"}},
      {eButtonHandlerState_PreMenu, false, kes::eKey_None, 0, {"PreMenuMouseDown(Left)"}},
      {eButtonHandlerState_Credits, true, eKey_Escape, 0, {"EndingButtonDown", "EndingMouseDown(Left)"}},
      {eButtonHandlerState_Credits, false, eKey_Escape, 2, {"CreditsButtonDown", "CreditsMouseDown(Right)"}},
      {eButtonHandlerState_DemoEndText, false, eKey_Escape, 0, {"DemoEndTextButtonDown", "DemoEndTextMouseDown(Left)"}},
      {eButtonHandlerState_Intro, false, eKey_Escape, 0, {"IntroStoryExit"}},
      {eButtonHandlerState_Intro, false, kes::eKey_None, 2, {}},
  };
  for (const cCase& c : kCases) {
    CAPTURE(c.mState);
    CAPTURE(c.mlButton);
    cButtonRig rig;
    rig.Handler().ChangeState(c.mState);
    rig.Calls().mbEnding = c.mbEnding;
    if (c.mKey != kes::eKey_None) rig.Set(c.mKey, true);
    if (c.mlButton >= 0) rig.Set(static_cast<kes::eMButton>(c.mlButton), true);
    rig.Step();
    // The whole log is compared, so a stray player or jump call in one of these states would fail
    // the check too.
    CHECK(rig.Calls().Take() == c.mvCalls);
    // The map-load text closes on Escape without using up the click of the same step.
    if (c.mState == eButtonHandlerState_MapLoadText && c.mKey == eKey_Escape)
      CHECK(rig.input.BecameTriggerd("LeftClick"));
  }
}

TEST_CASE("the handler's calls reach the game root's modules") {
  // The modules are given the address of init, so it is declared before them and destroyed after
  // them.
  cInit init;
  kes::cConfigFile config(W(MakeTempDir("buttons_forward") + "/settings.cfg"));
  init.mpConfig = &config;
  cPlayer player(&init);
  cNotebook notebook(&init);
  cInventory inventory(&init);
  cNumericalPanel panel(&init);
  cDeathMenu deathMenu(&init);
  cGameGuiHandler gameGui(&init);
  cRadioHandler radio(&init);
  init.mpPlayer = &player;
  init.mpNotebook = &notebook;
  init.mpInventory = &inventory;
  init.mpNumericalPanel = &panel;
  init.mpDeathMenu = &deathMenu;
  init.mpGameGuiHandler = &gameGui;
  init.mpRadioHandler = &radio;
  init.mbAllowQuickSave = false;
  cRecordingGraphics graphics;
  cFakeLowLevelInput lowLevel;
  kes::cInput input(&lowLevel);
  // No recorder is passed here, so what the handler calls shows up in the state of the modules
  // that init points to.
  cButtonHandler handler(&init, &input, &graphics, nullptr);
  handler.OnStart();
  // The input has to be updated before the handler, or the handler would see the keys of the step
  // before. The second half releases the key, without which a second tap of P would not count as a
  // new press.
  auto Tap = [&](kes::eKey aKey) {
    lowLevel.mpKeyboard->mvDown[aKey] = true;
    input.Update(cButtonRig::kStep);
    handler.Update(cButtonRig::kStep);
    lowLevel.mpKeyboard->mvDown[aKey] = false;
    input.Update(cButtonRig::kStep);
    handler.Update(cButtonRig::kStep);
  };

  Tap(kes::eKey_P);
  CHECK(notebook.IsActive());
  // Id 1 is the task list. P has to open the notebook and then change the page, so both the module
  // and its state machine are checked.
  CHECK(notebook.GetStateMachine()->CurrentState()->GetId() == 1);
  Tap(kes::eKey_P);
  CHECK_FALSE(notebook.IsActive());
  // Closing from the task list also returns the state machine to the front page, id 0.
  CHECK(notebook.GetStateMachine()->CurrentState()->GetId() == 0);

  // The notebook comes before the inventory in the order of overlays, so this part needs it
  // closed, as the checks above have shown.
  inventory.SetActive(true);
  Tap(eKey_Escape);
  CHECK_FALSE(inventory.IsActive());
  panel.SetActive(true);
  Tap(eKey_Tab);
  CHECK_FALSE(panel.IsActive());
}
