/*
 * Drives the input module with real SDL events and checks what its actions answer. Each case
 * builds a cInputRig, registers actions under names, pushes events into SDL's queue and calls
 * Step, whose Update reads them; a pushed event has no effect before that. BecameTriggerd,
 * WasTriggerd and DoubleTriggerd use up what they report, so the order of the checks is part of
 * each test, and a query added between two others can change the later answers.
 */
#include <functional>

#include "InputRig.h"
#include "TestSupport.h"
#include "input/ActionKeyboard.h"
#include "input/ActionMouseButton.h"
#include "system/Log.h"

using namespace kes;
using namespace kestest;

namespace {

// Holds or releases a key over whole steps.
void Press(cInputRig& rig, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  // The event is only queued here; the step makes the module read it. On return the key has been
  // down for one step and stays down until a key-up is pushed.
  PushKey(true, key, mod);
  rig.Step();
}
// The first of releasedSteps reads the key-up, so the key counts as released for exactly that many
// steps. With 0 the key-up would stay queued until some later step.
void Release(cInputRig& rig, SDL_Keycode key, int releasedSteps = 1) {
  PushKey(false, key);
  rig.Step(releasedSteps);
}

}  // namespace

TEST_CASE("press and release latches are taken by the first query that sees them") {
  cInputRig rig;
  rig.input.AddAction(new cActionKeyboard("Jump", &rig.input, eKey_Space));

  SUBCASE("a hold queried every step") {
    Press(rig, SDLK_SPACE);
    // The first query takes the press latch, so the same query right after it must fail although
    // no step has run in between.
    CHECK(rig.input.BecameTriggerd("Jump"));
    CHECK_FALSE(rig.input.BecameTriggerd("Jump"));  // later queries of the same step
    CHECK_FALSE(rig.input.WasTriggerd("Jump"));
    for (int i = 0; i < 5; ++i) {
      rig.Step();
      CHECK(rig.input.IsTriggerd("Jump"));
      CHECK_FALSE(rig.input.BecameTriggerd("Jump"));
      CHECK_FALSE(rig.input.WasTriggerd("Jump"));
    }
    Release(rig, SDLK_SPACE);
    // IsTriggerd reports the present state and does not use up the release, which is still there
    // for WasTriggerd to report once.
    CHECK_FALSE(rig.input.IsTriggerd("Jump"));
    CHECK(rig.input.WasTriggerd("Jump"));
    CHECK_FALSE(rig.input.WasTriggerd("Jump"));
    rig.Step();
    CHECK_FALSE(rig.input.WasTriggerd("Jump"));

    Press(rig, SDLK_SPACE);
    CHECK(rig.input.BecameTriggerd("Jump"));  // the next hold answers again
  }

  SUBCASE("a hold and release that no query saw is reported once, however late") {
    // The key is down for 1 + 3 steps and then up for 20, all without a query. When the first
    // query comes the key is up, so the press is no longer reported, but the release still is.
    Press(rig, SDLK_SPACE);
    rig.Step(3);
    Release(rig, SDLK_SPACE, 20);
    CHECK_FALSE(rig.input.BecameTriggerd("Jump"));
    CHECK(rig.input.WasTriggerd("Jump"));
    CHECK_FALSE(rig.input.WasTriggerd("Jump"));
  }

  SUBCASE("a press and release within one step triggers for that step and ends in the next") {
    rig.input.AddAction(new cActionMouseButton("Click", &rig.input, eMButton_Left));
    const struct {
      const char* name;
      const char* action;
      std::function<void(bool)> push;
    } taps[] = {
        {"a key tap", "Jump", [](bool bDown) { PushKey(bDown, SDLK_SPACE); }},
        {"a click", "Click", [](bool bDown) { PushButton(bDown, SDL_BUTTON_LEFT); }},
    };
    for (const auto& tap : taps) {
      CAPTURE(tap.name);
      // Two whole taps between two steps: each is seen, one step down and one up.
      for (int i = 0; i < 2; ++i) {
        tap.push(true);
        tap.push(false);
      }
      // The four queued events take four steps: down in steps 1 and 3, up in steps 2 and 4.
      // Applied all at once, they would leave the key up and both taps unseen.
      for (int i = 0; i < 2; ++i) {
        rig.Step();
        CHECK(rig.input.IsTriggerd(tap.action));
        CHECK(rig.input.BecameTriggerd(tap.action));
        CHECK_FALSE(rig.input.BecameTriggerd(tap.action));
        rig.Step();
        CHECK_FALSE(rig.input.IsTriggerd(tap.action));
        CHECK(rig.input.WasTriggerd(tap.action));
      }
      // A fifth step finds no event left over, so no third tap may show up and the next entry of
      // the table starts from an idle rig.
      rig.Step();
      CHECK_FALSE(rig.input.IsTriggerd(tap.action));
      CHECK_FALSE(rig.input.WasTriggerd(tap.action));
    }
    CHECK(rig.input.GetKeyboard()->KeyIsPressed() == false);
  }

  SUBCASE("a wheel action triggers only in the step of its wheel event") {
    rig.input.AddAction(new cActionMouseButton("Next", &rig.input, eMButton_WheelUp));
    // SDL sends no release for the wheel. The state drops by itself in the next step, and that
    // drop counts as a release, so WasTriggerd answers there.
    PushWheel(1);
    rig.Step();
    CHECK(rig.input.IsTriggerd("Next"));
    CHECK(rig.input.GetAction("Next")->GetValue() == 1.0f);
    rig.Step();
    CHECK_FALSE(rig.input.IsTriggerd("Next"));
    CHECK(rig.input.GetAction("Next")->GetValue() == 0.0f);
    CHECK(rig.input.WasTriggerd("Next"));
  }
}

TEST_CASE("a double trigger measures the released steps since the previous measured press") {
  // At 60 steps a second the window is 12 steps long. The gaps below, 6 and 18 steps, stay well
  // away from that edge, so float rounding cannot decide a check.
  const float kWindow = 0.2f;  // the game's double-click window
  cInputRig rig;
  rig.input.AddAction(new cActionMouseButton("Click", &rig.input, eMButton_Left));
  // Waits, presses, and asks in the first held step. The button-up pushed at the end is read only
  // by a later step, normally the first waiting step of the next call, so releasedStepsBefore is
  // the whole released time. With heldSteps at 1 the second Step call runs nothing.
  auto click = [&](int releasedStepsBefore, int heldSteps = 1) {
    rig.Step(releasedStepsBefore);
    PushButton(true, SDL_BUTTON_LEFT);
    rig.Step();
    const bool result = rig.input.DoubleTriggerd("Click", kWindow);
    CHECK_FALSE(rig.input.DoubleTriggerd("Click", kWindow));  // once per hold
    rig.Step(heldSteps - 1);
    PushButton(false, SDL_BUTTON_LEFT);
    return result;
  };

  SUBCASE("the first press only starts the measurement") {
    CHECK_FALSE(click(0));
    CHECK(click(6));         // 0.1 s released
    CHECK(click(6));         // a third quick press again
    CHECK_FALSE(click(18));  // 0.3 s: too slow, and a new measurement starts
    CHECK(click(6));
  }

  SUBCASE("held time does not count") {
    // Both holds last 60 steps, a full second and five times the window. The second click still
    // succeeds because only the 6 released steps between them are counted.
    CHECK_FALSE(click(0, 60));
    CHECK(click(6, 60));
  }

  SUBCASE("a successful double trigger uses up the press") {
    CHECK_FALSE(click(0));
    CHECK(click(6));
    // The button is still down here, since click queued its release without stepping. A fresh hold
    // would make BecameTriggerd true, so the false answer shows that DoubleTriggerd took the same
    // press latch.
    CHECK_FALSE(rig.input.BecameTriggerd("Click"));
  }

  SUBCASE("a press that was not measured leaves the count running") {
    CHECK_FALSE(click(0));
    rig.Step(3);
    // Pressed by hand because click would call DoubleTriggerd and so measure this press, which
    // would restart the count.
    PushButton(true, SDL_BUTTON_LEFT);
    rig.Step();
    PushButton(false, SDL_BUTTON_LEFT);
    CHECK(click(3));  // 3 + 3 released steps, the unmeasured hold in between not counted
  }
}

TEST_CASE("keyboard bindings carry a key and any of several modifiers") {
  cInputRig rig;

  SUBCASE("a binding code splits into key and modifier bits") {
    // 578 is 0x242: 0x200 is the Shift bit and the remaining 0x42 is the key W.
    const cActionKeyboard shiftW("a", &rig.input, 578);
    CHECK(shiftW.GetKey() == eKey_W);
    CHECK(shiftW.GetModifier() == eKeyModifier_Shift);
    // The 0x7000 bits belong to neither the key nor the modifiers and must be dropped, or
    // GetModifier would not equal a plain Alt.
    const cActionKeyboard extraBits("b", &rig.input, 0x7000 | eKeyModifier_Alt | eKey_Tab);
    CHECK(extraBits.GetKey() == eKey_Tab);
    CHECK(extraBits.GetModifier() == eKeyModifier_Alt);
  }

  SUBCASE("the mask triggers when the keyboard's mask shares one of its bits") {
    // Either modifier is enough for Both, not the pair together. Plain asks for no modifier and
    // triggers whatever the mask is, so with KMOD_LALT held Both is false and Plain is true.
    rig.input.AddAction(new cActionKeyboard("Both", &rig.input, eKey_A | eKeyModifier_Shift | eKeyModifier_Ctrl));
    rig.input.AddAction(new cActionKeyboard("Plain", &rig.input, eKey_A));
    const struct {
      Uint16 sdlMod;
      bool both;
    } cases[] = {{KMOD_LSHIFT, true}, {KMOD_RCTRL, true}, {KMOD_LALT, false}, {KMOD_NONE, false}};
    for (const auto& c : cases) {
      CAPTURE(c.sdlMod);
      Press(rig, SDLK_a, c.sdlMod);
      CHECK(rig.input.IsTriggerd("Both") == c.both);
      CHECK(rig.input.IsTriggerd("Plain"));
      Release(rig, SDLK_a);
    }
  }

  SUBCASE("a binding on a code that names no key never triggers") {
    rig.input.AddAction(new cActionKeyboard("Odd", &rig.input, 200));
    Press(rig, SDLK_a);
    CHECK_FALSE(rig.input.IsTriggerd("Odd"));
  }
}

TEST_CASE("input names and types") {
  cInputRig rig;
  const struct {
    int code;
    const char* name;
  } keys[] = {
      {eKey_A | eKeyModifier_Shift | eKeyModifier_Ctrl, "Shift Control A"},
      {eKey_A | 0xf00, "Shift Alt Control Command A"},
      {eKey_W | eKeyModifier_Shift, "Shift W"},
      {200 | eKeyModifier_Shift, "Shift "},
      {200, "Unknown"},
      {eKey_QuoteDouble, "DblQoute"},
      {eKey_LeftParen, "LeftParent"},
      {eKey_KP_Period, "Period"},
      {eKey_KP0, "Kp0"},
      {eKey_KP9, "Kp9"},
      {eKey_F15, "F15"},
      {eKey_RightCtrl, "RightControl"},
      {eKey_LeftSuper, "LeftSuper"},
      {eKey_Euro, "Euro"},
      {eKey_None, "None"},
  };
  // Modifiers come first in the fixed order Shift, Alt, Control, Command, each followed by a
  // space, then the key's name. A code without a key is Unknown when alone but adds nothing after
  // a modifier, which is why 200 with Shift ends in a space.
  for (const auto& k : keys) {
    cActionKeyboard action("x", &rig.input, k.code);
    CHECK(action.GetInputName() == k.name);
    CHECK(action.GetInputType() == "Keyboard");
  }

  const char* const buttons[] = {"LeftMouse", "MiddleMouse", "RightMouse", "WheelUp", "WheelDown",
                                 "Mouse6",    "Mouse7",      "Mouse8",     "Mouse9"};
  // Goes one past each end of the enum: -1 and eMButton_LastEnum must be named Unknown and must
  // not trigger.
  for (int button = -1; button <= eMButton_LastEnum; ++button) {
    cActionMouseButton action("x", &rig.input, button);
    // Also guards the table lookup below, as buttons is indexed only when the value is in range.
    const bool known = button >= 0 && button < eMButton_LastEnum;
    CHECK(action.GetInputName() == (known ? buttons[button] : "Unknown"));
    CHECK(action.GetInputType() == "MouseButton");
    CHECK_FALSE(action.IsTriggerd());
  }
}

TEST_CASE("the module stores actions by exact name") {
  cInputRig rig;
  iAction* first = new cActionKeyboard("Use", &rig.input, eKey_E);
  rig.input.AddAction(first);
  rig.input.AddAction(new cActionKeyboard("Use", &rig.input, eKey_F));  // refused, not stored
  CHECK(rig.input.GetAction("Use") == first);
  CHECK(rig.input.GetAction("use") == nullptr);
  rig.input.AddAction(first);  // adding the stored action again keeps it
  CHECK(rig.input.GetAction("Use") == first);

  // The refused action was bound to F, so a trigger on E shows that the first binding is still the
  // one in use.
  Press(rig, SDLK_e);
  CHECK(rig.input.IsTriggerd("Use"));
  CHECK_FALSE(rig.input.IsTriggerd("Missing"));
  CHECK_FALSE(rig.input.BecameTriggerd("Missing"));
  CHECK_FALSE(rig.input.WasTriggerd("Missing"));
  CHECK_FALSE(rig.input.DoubleTriggerd("Missing", 1));

  rig.input.DestroyAction("Missing");
  rig.input.DestroyAction("Use");
  CHECK(rig.input.GetAction("Use") == nullptr);
  // E is still held, so the answer is false because the action is gone and not because the key
  // went up.
  CHECK_FALSE(rig.input.IsTriggerd("Use"));
}

TEST_CASE("binding by pressing takes what is held now") {
  cInputRig rig;
  CHECK_FALSE(rig.input.CheckForInput());

  SUBCASE("the lowest key wins and modifiers are not carried") {
    // Shift is held both as a key and as the modifier of W. W wins because it comes before
    // LeftShift in the key order, and the mouse button loses to any held key.
    PushKey(true, SDLK_LSHIFT, KMOD_LSHIFT);
    PushKey(true, SDLK_w, KMOD_LSHIFT);
    PushButton(true, SDL_BUTTON_LEFT);
    rig.Step();
    CHECK(rig.input.CheckForInput());
    auto* action = dynamic_cast<cActionKeyboard*>(rig.input.InputToAction("Forward"));
    REQUIRE(action);
    CHECK(action->GetKey() == eKey_W);
    CHECK(action->GetModifier() == 0);
    CHECK(action->GetInputName() == "W");
    CHECK(rig.input.GetAction("Forward") == action);

    // With W up, LeftShift is the lowest held key, so a modifier key can be bound by itself. The
    // earlier action pointer must not be used after this call.
    Release(rig, SDLK_w);
    CHECK(rig.input.InputToAction("Forward")->GetInputName() == "LeftShift");  // replaces the old one
  }

  SUBCASE("a mouse button when no key is down") {
    // Right goes down before Left, yet LeftMouse is bound: the order of the buttons decides, not
    // the order of the events.
    PushButton(true, SDL_BUTTON_RIGHT);
    PushButton(true, SDL_BUTTON_LEFT);
    rig.Step();
    iAction* action = rig.input.InputToAction("Fire");
    REQUIRE(action);
    CHECK(action->GetInputName() == "LeftMouse");
    CHECK(action->GetInputType() == "MouseButton");
  }

  SUBCASE("an unmapped key binds as None") {
    PushKey(true, SDLK_APPLICATION);
    rig.Step();
    CHECK(rig.input.CheckForInput());
    CHECK(rig.input.InputToAction("Odd")->GetInputName() == "None");
  }

  SUBCASE("nothing held keeps the existing action") {
    iAction* existing = new cActionKeyboard("Crouch", &rig.input, eKey_C);
    rig.input.AddAction(existing);
    rig.Step();
    // A null result means that nothing was held and nothing was bound, so callers must check it
    // before use.
    CHECK(rig.input.InputToAction("Crouch") == nullptr);
    CHECK(rig.input.GetAction("Crouch") == existing);
  }
}

TEST_CASE("the module logs its exit banner") {
  const std::string path = MakeTempDir("input_log") + "/kes.log";
  // Set before the rig exists, so that everything the rig logs lands in this file. The exact
  // comparison at the end also shows that building the rig and adding an action write nothing
  // there.
  SetLogFile(cString::To16Char(path));
  {
    // The banner is written when the rig is destroyed, so this inner scope has to close before the
    // file is read.
    cInputRig rig;
    rig.input.AddAction(new cActionKeyboard("Use", &rig.input, eKey_E));
  }
  const std::string bar(56, '-');
  CHECK(ReadFile(path) == "Exiting Input Module\n" + bar + "\n" + bar + "\n\n");
}
