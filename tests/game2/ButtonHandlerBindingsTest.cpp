// The button handler's bindings: the default table, the Keys and Controls settings read at
// start and written at exit, damaged bindings, the defaults reset and the options menu's
// search for a taken input.
#include <doctest/doctest.h>

#include <string>

#include "ButtonHandlerRig.h"
#include "DefaultActions.h"
#include "input/Action.h"

using namespace kestest;
using kes::eKey;

namespace {

// One expected row, kept apart from the handler's own table so that an accidental change there
// shows up as a difference. The type and value are compared both with the compiled table and with
// what the exit writes.
struct cRow {
  const char* msName;
  const char* msType;
  // The stored number packs a key and its modifiers: 66 is W and 578 = 66 + 512 is Shift W;
  // likewise 2108 = 2048 + 60 is Command Q, with 60 being Q.
  int mlValue;
  const char* msInputName;
};

// The table as the game documents it to the player: name, input type, stored value and the
// name the options menu shows for the input.
const cRow kDefaults[40] = {
    {"Forward", "Keyboard", 66, "W"},
    {"Backward", "Keyboard", 62, "S"},
    {"Left", "Keyboard", 44, "A"},
    {"Right", "Keyboard", 47, "D"},
    {"LeanLeft", "Keyboard", 60, "Q"},
    {"LeanRight", "Keyboard", 48, "E"},
    {"Run", "Keyboard", 116, "LeftShift"},
    {"Jump", "Keyboard", 6, "Space"},
    {"Crouch", "Keyboard", 118, "LeftControl"},
    {"InteractMode", "Keyboard", 61, "R"},
    {"LookMode", "MouseButton", 1, "MiddleMouse"},
    {"Holster", "Keyboard", 67, "X"},
    {"Rotate", "Keyboard", 46, "C"},
    {"Examine", "MouseButton", 2, "RightMouse"},
    {"Interact", "MouseButton", 0, "LeftMouse"},
    {"Inventory", "Keyboard", 1, "Tab"},
    {"NoteBook", "Keyboard", 57, "N"},
    {"PersonalNotes", "Keyboard", 59, "P"},
    {"WheelUp", "MouseButton", 3, "WheelUp"},
    {"WheelDown", "MouseButton", 4, "WheelDown"},
    {"Flashlight", "Keyboard", 49, "F"},
    {"GlowStick", "Keyboard", 50, "G"},
    {"Escape", "Keyboard", 5, "Escape"},
    {"RightClick", "MouseButton", 2, "RightMouse"},
    {"LeftClick", "MouseButton", 0, "LeftMouse"},
    {"One", "Keyboard", 22, "1"},
    {"Two", "Keyboard", 23, "2"},
    {"Three", "Keyboard", 24, "3"},
    {"Four", "Keyboard", 25, "4"},
    {"Five", "Keyboard", 26, "5"},
    {"Six", "Keyboard", 27, "6"},
    {"Seven", "Keyboard", 28, "7"},
    {"Eight", "Keyboard", 29, "8"},
    {"Nine", "Keyboard", 30, "9"},
    {"ResetGame", "Keyboard", 97, "F1"},
    {"SaveGame", "Keyboard", 100, "F4"},
    {"LoadGame", "Keyboard", 101, "F5"},
    {"QuitGame", "Keyboard", 2108, "Command Q"},
    {"Screenshot", "Keyboard", 108, "F12"},
    {"PrintLog", "Keyboard", 55, "L"},
};

// Reads a stored binding as text. A missing entry comes back as a null pointer, which std::string
// cannot be built from, so it turns into a marker that equals no expected value.
std::string Key(cButtonRig& rig, const std::string& asKey) {
  const char* s = rig.mpConfig->GetCharArray("Keys", asKey);
  return s ? s : "<missing>";
}

// Counts the attributes whose names end in asSuffix by searching for the suffix followed by =", so
// a suffix inside a value does not count unless that follows it. The search resumes one character
// after each hit.
int CountAttributes(const std::string& asText, const std::string& asSuffix) {
  int n = 0;
  for (size_t p = asText.find(asSuffix + "=\""); p != std::string::npos; p = asText.find(asSuffix + "=\"", p + 1)) ++n;
  return n;
}

}  // namespace

TEST_CASE("without settings every action gets its default and the exit writes all of them") {
  cLogCapture log("bindings_defaults");
  cButtonRig rig;

  // The compiled table itself: 40 rows, the player's controls first, then the end row.
  for (int i = 0; i < 40; ++i) {
    CAPTURE(i);
    CHECK(gvDefaultActions[i].msName == kDefaults[i].msName);
    CHECK(gvDefaultActions[i].msType == kDefaults[i].msType);
    CHECK(gvDefaultActions[i].mlValue == kDefaults[i].mlValue);
    // Rows 0 to 21, Forward to GlowStick, are the player's own; Escape at 22 is the first that is
    // not. The order of the table therefore matters, as gsLastPlayerAction has to name row 21.
    CHECK(gvDefaultActions[i].mbPlayerAction == (i < 22));
  }
  // The end row is recognised by its empty name, so a row added to the table has to go before it,
  // and the counts here have to follow.
  CHECK(gvDefaultActions[40].msName.empty());
  CHECK(gvDefaultActions[40].msType.empty());
  CHECK(gvDefaultActions[40].mlValue == 0);
  CHECK(gsLastPlayerAction == gvDefaultActions[21].msName);

  for (const cRow& row : kDefaults) {
    CAPTURE(row.msName);
    kes::iAction* pAction = rig.input.GetAction(row.msName);
    REQUIRE(pAction != nullptr);
    CHECK(pAction->GetInputType() == row.msType);
    CHECK(pAction->GetInputName() == row.msInputName);
  }
  CHECK(rig.Handler().mfMouseSensitivity == 1.0f);
  CHECK_FALSE(rig.Handler().mbInvertMouseY);
  CHECK(rig.Handler().mbToggleCrouch);

  // The exit fills the config in memory, which is why its text can be examined here without saving
  // a file.
  rig.Handler().OnExit();
  const std::string sText = rig.mpConfig->SaveToText();
  // The totals rule out extra entries and the loop below rules out missing or wrong ones; together
  // they pin the section to exactly these 40 rows.
  CHECK(CountAttributes(sText, "_Type") == 40);
  CHECK(CountAttributes(sText, "_Val") == 40);
  for (const cRow& row : kDefaults) {
    CAPTURE(row.msName);
    CHECK(Key(rig, std::string(row.msName) + "_Type") == row.msType);
    CHECK(Key(rig, std::string(row.msName) + "_Val") == std::to_string(row.mlValue));
  }
  // The fallback of -1 differs from the expected value, so a setting that was never written fails
  // the check.
  CHECK(rig.mpConfig->GetFloat("Controls", "MouseSensitivity", -1) == 1.0f);
  CHECK(rig.mpConfig->GetCharArray("Controls", "InvertMouseY") == std::string("false"));
  CHECK(rig.mpConfig->GetCharArray("Controls", "ToggleCrouch") == std::string("true"));
  CHECK(log.Count("  Saving to config\n") == 1);
  CHECK(log.Count("  Saving keys\n") == 1);
  CHECK(log.Count("WARNING") == 0);
}

TEST_CASE("bindings and mouse settings come from the settings file and go back to it") {
  // Jump keeps its device and gains a modifier, Run moves from the keyboard to a mouse button, and
  // Nonsense matches no row of the table, so no action is made for it.
  cButtonRig rig(
      "<Keys Jump_Type=\"Keyboard\" Jump_Val=\"578\" Run_Type=\"MouseButton\" Run_Val=\"1\""
      " Nonsense_Type=\"Keyboard\" Nonsense_Val=\"5\"/>"
      "<Controls MouseSensitivity=\"2.5\" InvertMouseY=\"true\" ToggleCrouch=\"false\"/>");
  cButtonHandler& handler = rig.Handler();
  CHECK(handler.mfMouseSensitivity == 2.5f);
  CHECK(handler.mbInvertMouseY);
  CHECK_FALSE(handler.mbToggleCrouch);
  CHECK(rig.input.GetAction("Nonsense") == nullptr);

  // W with Shift: held only while both are down, either Shift key will do.
  CHECK(rig.input.GetAction("Jump")->GetInputName() == "Shift W");
  rig.Set(kes::eKey_W, true);
  rig.Step();
  CHECK_FALSE(rig.input.IsTriggerd("Jump"));
  // The modifier state is set directly, with no Shift key pressed, so the binding has to read the
  // modifier and not a particular key. It stays set for the steps below.
  rig.Keyboard().mlModifier = kes::eKeyModifier_Shift;
  rig.Step();
  CHECK(rig.input.IsTriggerd("Jump"));
  rig.Set(kes::eKey_W, false);
  rig.Step();
  CHECK_FALSE(rig.input.IsTriggerd("Jump"));
  // Space is Jump's default. The binding from the file replaces it, so it must no longer trigger
  // the action.
  rig.Set(kes::eKey_Space, true);
  rig.Step();
  CHECK_FALSE(rig.input.IsTriggerd("Jump"));

  CHECK(rig.input.GetAction("Run")->GetInputName() == "MiddleMouse");
  rig.Set(kes::eMButton_Middle, true);
  rig.Step();
  CHECK(rig.input.IsTriggerd("Run"));

  // Changed after the start, so the exit has to write the handler's current value and not the 2.5
  // it read.
  handler.mfMouseSensitivity = 0.75f;
  handler.OnExit();
  CHECK(Key(rig, "Jump_Type") == "Keyboard");
  CHECK(Key(rig, "Jump_Val") == "578");
  CHECK(Key(rig, "Run_Type") == "MouseButton");
  CHECK(Key(rig, "Run_Val") == "1");
  // Forward was not in the settings, yet the exit writes it too: every row is stored, not just
  // those the file named.
  CHECK(Key(rig, "Forward_Val") == "66");
  CHECK(rig.mpConfig->GetFloat("Controls", "MouseSensitivity", -1) == 0.75f);
  // Each fallback is the opposite of the expected value, so a missing entry cannot pass for a
  // stored one.
  CHECK(rig.mpConfig->GetBool("Controls", "InvertMouseY", false));
  CHECK_FALSE(rig.mpConfig->GetBool("Controls", "ToggleCrouch", true));

  // What the exit wrote is what the next start binds.
  REQUIRE(rig.mpConfig->Save());
  cButtonRig next(ReadFile(rig.msDir + "/settings.cfg"));
  CHECK(next.input.GetAction("Jump")->GetInputName() == "Shift W");
  CHECK(next.Handler().mfMouseSensitivity == 0.75f);
}

TEST_CASE("a damaged binding falls back to the row's default, with a warning, and is stored as the default") {
  struct cCase {
    const char* msSettings;
    const char* msWarning;
    const char* msInputName;
  };
  // Type names must match exactly, so "keyboard" and "Mouse" are refused like "Joystick". The
  // warning quotes the row's default type and value, not the damaged ones.
  const cCase kCases[] = {
      {"<Keys Forward_Type=\"keyboard\" Forward_Val=\"66\"/>", "Couldn't create action from 'Keyboard' and 66\n", "W"},
      {"<Keys Forward_Type=\"\" Forward_Val=\"\"/>", "Couldn't create action from 'Keyboard' and 66\n", "W"},
      {"<Keys Forward_Type=\"Joystick\"/>", "Couldn't create action from 'Keyboard' and 66\n", "W"},
      {"<Keys Examine_Type=\"Mouse\" Examine_Val=\"2\"/>", "Couldn't create action from 'MouseButton' and 2\n",
       "RightMouse"},
  };
  for (const cCase& c : kCases) {
    CAPTURE(c.msSettings);
    cLogCapture log("bindings_damaged");
    cButtonRig rig(c.msSettings);
    CHECK(log.Count(std::string("WARNING: ") + c.msWarning) == 1);
    // Works only while each case names either Forward or Examine; a case for another action needs
    // its own name and expected values here and below.
    const std::string sName = std::string(c.msSettings).find("Forward") != std::string::npos ? "Forward" : "Examine";
    REQUIRE(rig.input.GetAction(sName) != nullptr);
    CHECK(rig.input.GetAction(sName)->GetInputName() == c.msInputName);

    rig.Handler().OnExit();
    // The exit overwrites the damaged text with the default, so the next start has nothing to warn
    // about.
    CHECK(Key(rig, sName + "_Type") == (sName == "Forward" ? "Keyboard" : "MouseButton"));
    CHECK(Key(rig, sName + "_Val") == (sName == "Forward" ? "66" : "2"));
  }

  // doctest runs the whole test case again for each subcase, so the loop above is repeated; its
  // log and rig are gone by the time this one's are made.
  SUBCASE("a value that is no number keeps the row's default, named in the log") {
    cLogCapture log("bindings_not_a_number");
    cButtonRig rig("<Keys Jump_Val=\"space\"/>");
    CHECK(rig.input.GetAction("Jump")->GetInputName() == "Space");
    // The message is checked in two pieces because the text between the quotes, after "in", is not
    // fixed by this test.
    CHECK(log.Count("Setting Keys/Jump_Val in '") == 1);
    CHECK(log.Count("': 'space' is not a decimal integer; the default " + std::to_string(kes::eKey_Space) +
                    " is used\n") == 1);
  }
  SUBCASE("an action removed since the start is stored with its default") {
    // Value 22 is the key "1". With the action gone there is nothing to convert, so the exit
    // stores the default 6 and the 22 from the file is lost.
    cButtonRig rig("<Keys Jump_Val=\"22\"/>");
    rig.input.DestroyAction("Jump");
    rig.Handler().OnExit();
    CHECK(Key(rig, "Jump_Type") == "Keyboard");
    CHECK(Key(rig, "Jump_Val") == "6");
  }
}

TEST_CASE("actions convert to and from their stored type and value") {
  cButtonRig rig;
  cButtonHandler& handler = rig.Handler();
  // An unknown type gives null, and the comparison is case-sensitive; falling back to a default is
  // left to the code that reads the settings.
  CHECK(handler.ActionFromTypeAndVal("X", "KEYBOARD", "5") == nullptr);
  CHECK(handler.ActionFromTypeAndVal("X", "", "5") == nullptr);

  struct cCase {
    const char* msType;
    const char* msValue;
    const char* msInputName;
    const char* msStored;
  };
  // The conversion is lenient with values: "66abc" gives its leading 66, an empty text gives 0,
  // which is BackSpace, and button 12 has no name but still makes an action that stores back as
  // 12.
  const cCase kCases[] = {
      {"Keyboard", "2108", "Command Q", "2108"}, {"Keyboard", "66abc", "W", "66"},
      {"Keyboard", "", "BackSpace", "0"},        {"MouseButton", "4", "WheelDown", "4"},
      {"MouseButton", "12", "Unknown", "12"},
  };
  for (const cCase& c : kCases) {
    CAPTURE(c.msType);
    CAPTURE(c.msValue);
    // The caller owns the action returned here, hence the unique_ptr.
    std::unique_ptr<kes::iAction> pAction(handler.ActionFromTypeAndVal("Test", c.msType, c.msValue));
    REQUIRE(pAction != nullptr);
    CHECK(pAction->GetName() == "Test");
    CHECK(pAction->GetInputName() == c.msInputName);
    std::string sType, sValue;
    handler.TypeAndValFromAction(pAction.get(), &sType, &sValue);
    CHECK(sType == c.msType);
    CHECK(sValue == c.msStored);
  }

  // Filled beforehand so the checks prove that a null action clears both outputs and does not
  // leave them as they were.
  std::string sType = "x", sValue = "y";
  handler.TypeAndValFromAction(nullptr, &sType, &sValue);
  CHECK(sType.empty());
  CHECK(sValue.empty());
}

TEST_CASE("the defaults reset rebinds every action and leaves the mouse settings alone") {
  // No types are given, so each value is read with its row's default type: 44 is the A key for
  // Jump, while 1 is the middle mouse button for Interact.
  cButtonRig rig("<Keys Jump_Val=\"44\" Interact_Val=\"1\"/><Controls MouseSensitivity=\"3\" ToggleCrouch=\"false\"/>");
  cButtonHandler& handler = rig.Handler();
  CHECK(rig.input.GetAction("Jump")->GetInputName() == "A");
  // Set only in the handler, not in the file, so a reset that reread the settings would lose it.
  handler.mbInvertMouseY = true;

  handler.SetDefaultKeys();
  CHECK(rig.input.GetAction("Jump")->GetInputName() == "Space");
  CHECK(rig.input.GetAction("Interact")->GetInputName() == "LeftMouse");
  CHECK(handler.mfMouseSensitivity == 3.0f);
  CHECK(handler.mbInvertMouseY);
  CHECK_FALSE(handler.mbToggleCrouch);
  CHECK(rig.mpConfig->GetCharArray("Keys", "Jump_Val") == std::string("44"));  // the file waits for the exit
}

TEST_CASE("the options menu finds the player action that already uses an input") {
  cButtonRig rig("<Keys Run_Val=\"578\"/>");
  cButtonHandler& handler = rig.Handler();
  // The second argument is the action being rebound, which the search leaves out so that an action
  // does not clash with itself. An empty result means the input is free.
  CHECK(handler.GetActionName("LeftMouse", "Examine") == "Interact");
  // "LeftClick" shares the button but lies after the player's actions.
  CHECK(handler.GetActionName("LeftMouse", "Interact") == "");
  // Escape is the first row after the player's actions, so the search stops just short of it.
  CHECK(handler.GetActionName("Escape", "Jump") == "");
  // An empty second argument leaves no action out. Whole names are compared, so Run on "Shift W"
  // and Forward on "W" do not clash.
  CHECK(handler.GetActionName("Shift W", "") == "Run");
  CHECK(handler.GetActionName("W", "") == "Forward");
  // GlowStick is the last player row, which shows that the search includes the end of its range.
  CHECK(handler.GetActionName("G", "") == "GlowStick");
  CHECK(handler.GetActionName("w", "") == "");
  // A row whose action no longer exists is passed over, so its default input counts as free.
  rig.input.DestroyAction("Forward");
  CHECK(handler.GetActionName("W", "") == "");
}
