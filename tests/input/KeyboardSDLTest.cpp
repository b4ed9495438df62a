/*
 * Checks how the SDL keyboard turns events into engine keys, key states, a modifier mask and a
 * queue of presses. PushKey and PushText queue events, rig.Step makes the keyboard read them, and
 * DrainQueue and CheckPress compare the entries that come out. Key states and the mask last from
 * step to step, while the queue holds one step's entries only, so a test has to drain it before it
 * steps again.
 */
#include <map>
#include <vector>

#include "InputRig.h"

using namespace kes;
using kestest::PushKey;
using kestest::PushText;

namespace {

// GetKey removes the entry it returns, oldest first, so draining ends when KeyIsPressed finds none
// left. A second call in the same step gives an empty list.
std::vector<cKeyPress> DrainQueue(iKeyboard& keyboard) {
  std::vector<cKeyPress> presses;
  while (keyboard.KeyIsPressed()) presses.push_back(keyboard.GetKey());
  return presses;
}

// An entry made by a key event has unicode 0, and one made by typed text has eKey_None with a code
// point, so the two values together tell which kind of event made the entry.
void CheckPress(const cKeyPress& press, eKey key, int unicode, int modifier) {
  CHECK(press.mKey == key);
  CHECK(press.mlUnicode == unicode);
  CHECK(press.mlModifier == modifier);
}

}  // namespace

TEST_CASE("SDL key codes map to engine keys") {
  kestest::cInputRig rig;
  cKeyboardSDL& keyboard = rig.Keyboard();

  SUBCASE("every key but the four without an SDL code comes from exactly one code") {
    // Counts how many SDL codes lead to each engine key. Two would mean that different SDL keys
    // cannot be told apart, and zero that no SDL code reaches the key.
    std::map<int, int> producers;
    auto count = [&](SDL_Keycode code) { ++producers[keyboard.SDLToKey(code)]; };
    // SDL key codes are either characters or scancodes marked with a high bit. This loop covers
    // the first kind and the next one the second; the ranges do not overlap, so no code is counted
    // twice.
    for (SDL_Keycode code = 0; code < 0x10000; ++code) count(code);
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) count(SDL_SCANCODE_TO_KEYCODE(scancode));
    // Stops before eKey_None, which many codes share and whose count would be far above 1.
    for (int key = 0; key < eKey_None; ++key) {
      const bool unreachable = key == eKey_RightMeta || key == eKey_LeftMeta || key == eKey_Break || key == eKey_Euro;
      // Looking up a key that was never produced inserts a count of 0, which is what the four
      // unreachable keys need.
      CHECK_MESSAGE(producers[key] == (unreachable ? 0 : 1), "key ", key);
    }
  }

  SUBCASE("letters are the small letters, keypad and function keys come from scancodes") {
    const struct {
      SDL_Keycode code;
      eKey key;
    } cases[] = {
        {SDLK_a, eKey_A},
        {SDLK_z, eKey_Z},
        {'A', eKey_None},
        {SDLK_0, eKey_0},
        {SDLK_9, eKey_9},
        {SDLK_QUOTEDBL, eKey_QuoteDouble},
        {SDLK_BACKQUOTE, eKey_BackQuote},
        {SDLK_PERCENT, eKey_None},
        {SDLK_DELETE, eKey_Delete},
        {SDLK_RETURN, eKey_Return},
        {SDLK_CLEAR, eKey_Clear},
        {SDLK_PAUSE, eKey_Pause},
        {SDLK_KP_0, eKey_KP0},
        {SDLK_KP_1, eKey_KP1},
        {SDLK_KP_9, eKey_KP9},
        {SDLK_KP_PERIOD, eKey_KP_Period},
        {SDLK_KP_DIVIDE, eKey_KP_Divide},
        {SDLK_KP_ENTER, eKey_KP_Enter},
        {SDLK_KP_EQUALS, eKey_KP_Equals},
        {SDLK_UP, eKey_Up},
        {SDLK_LEFT, eKey_Left},
        {SDLK_PAGEDOWN, eKey_PageDown},
        {SDLK_F1, eKey_F1},
        {SDLK_F12, eKey_F12},
        {SDLK_F13, eKey_F13},
        {SDLK_F15, eKey_F15},
        {SDLK_F16, eKey_None},
        {SDLK_NUMLOCKCLEAR, eKey_NumLock},
        {SDLK_CAPSLOCK, eKey_CapsLock},
        {SDLK_LSHIFT, eKey_LeftShift},
        {SDLK_RSHIFT, eKey_RightShift},
        {SDLK_RCTRL, eKey_RightCtrl},
        {SDLK_LALT, eKey_LeftAlt},
        {SDLK_LGUI, eKey_LeftSuper},
        {SDLK_RGUI, eKey_RightSuper},
        {SDLK_MODE, eKey_Mode},
        {SDLK_HELP, eKey_Help},
        {SDLK_PRINTSCREEN, eKey_Print},
        {SDLK_SYSREQ, eKey_SysReq},
        {SDLK_MENU, eKey_Menu},
        {SDLK_APPLICATION, eKey_None},
        {SDLK_POWER, eKey_Power},
        {-1, eKey_None},
    };
    // 'A' gives eKey_None because SDL names the letter keys by their small letters. The value -1
    // has every bit set, including the scancode mark, and must still come out as eKey_None.
    for (const auto& c : cases) CHECK_MESSAGE(keyboard.SDLToKey(c.code) == c.key, "SDL code ", c.code);
  }

  // This keyboard does not translate between keys and names; even A gives None both ways. The
  // names shown for bindings come from the actions' GetInputName.
  CHECK(keyboard.KeyToString(eKey_A) == "None");
  CHECK(keyboard.StringToKey("A") == eKey_None);
  CHECK(keyboard.GetName() == "SDL Portable Keyboard");
  CHECK(keyboard.GetType() == eInputDeviceType_Keyboard);
}

TEST_CASE("key states and the press queue follow the step's events") {
  kestest::cInputRig rig;
  cKeyboardSDL& keyboard = rig.Keyboard();

  SUBCASE("a press and release within one step is down and queued for that step and up in the next") {
    // The release of A is held back to the next step. Applied at once, it would leave A up before
    // anything could ask, and the tap would be lost to KeyIsDown.
    PushKey(true, SDLK_a);
    PushKey(false, SDLK_a);
    PushKey(true, SDLK_c);  // another key's events are not held back
    rig.Step();
    CHECK(keyboard.KeyIsDown(eKey_A));
    CHECK(keyboard.KeyIsDown(eKey_C));
    const auto presses = DrainQueue(keyboard);
    REQUIRE(presses.size() == 2);
    CheckPress(presses[0], eKey_A, 0, 0);
    CheckPress(presses[1], eKey_C, 0, 0);
    CheckPress(keyboard.GetKey(), eKey_None, 0, 0);  // an empty queue gives an empty press
    // No new event is pushed for this step. It only applies A's held-back release, while C was
    // never released and stays down.
    rig.Step();
    CHECK_FALSE(keyboard.KeyIsDown(eKey_A));
    CHECK(keyboard.KeyIsDown(eKey_C));
    CHECK_FALSE(keyboard.KeyIsPressed());

    PushKey(true, SDLK_b);
    rig.Step();
    rig.Step();
    CHECK(keyboard.KeyIsDown(eKey_B));
    CHECK_FALSE(keyboard.KeyIsPressed());  // the queue holds only the current step's presses
  }

  SUBCASE("an unmapped key is held and queued as None") {
    PushKey(true, SDLK_APPLICATION, KMOD_LCTRL);
    rig.Step();
    // Keys without an engine key share eKey_None, so this tells that some unmapped key is held,
    // not which one.
    CHECK(keyboard.KeyIsDown(eKey_None));
    const auto presses = DrainQueue(keyboard);
    REQUIRE(presses.size() == 1);
    CheckPress(presses[0], eKey_None, 0, eKeyModifier_Ctrl);
    PushKey(false, SDLK_APPLICATION);
    rig.Step();
    CHECK_FALSE(keyboard.KeyIsDown(eKey_None));
  }

  SUBCASE("codes that name no key are never down") {
    PushKey(true, SDLK_a);
    rig.Step();
    // Both values lie outside the enum, and the answer must be false even while a real key is
    // held.
    CHECK_FALSE(keyboard.KeyIsDown(static_cast<eKey>(200)));
    CHECK_FALSE(keyboard.KeyIsDown(static_cast<eKey>(-1)));
  }

  SUBCASE("ClearKeyList sets every key up") {
    PushKey(true, SDLK_a);
    PushKey(true, SDLK_F1);
    rig.Step();
    // No step runs between the clearing and the check, so the keys are up at once and without any
    // key-up event.
    keyboard.ClearKeyList();
    CHECK_FALSE(rig.input.CheckForInput());
  }
}

TEST_CASE("the modifier mask is the one of the latest key-down") {
  kestest::cInputRig rig;
  cKeyboardSDL& keyboard = rig.Keyboard();

  SUBCASE("releasing Shift keeps the mask until the next key goes down") {
    PushKey(true, SDLK_LSHIFT, KMOD_LSHIFT);
    PushKey(true, SDLK_w, KMOD_LSHIFT);
    rig.Step();
    CHECK(keyboard.GetModifier() == eKeyModifier_Shift);
    // The key-up carries KMOD_NONE, yet the mask stays at Shift for three more steps. Only the
    // key-down of E, which also carries KMOD_NONE, brings it to 0.
    PushKey(false, SDLK_LSHIFT, KMOD_NONE);
    rig.Step(3);
    CHECK(keyboard.GetModifier() == eKeyModifier_Shift);
    CHECK(keyboard.KeyIsDown(eKey_W));
    PushKey(true, SDLK_e, KMOD_NONE);
    rig.Step();
    CHECK(keyboard.GetModifier() == 0);
  }

  SUBCASE("the mask is built bit by bit from SDL's modifier state") {
    const struct {
      Uint16 sdlMod;
      int mask;
    } cases[] = {
        {KMOD_LCTRL, eKeyModifier_Ctrl},
        {KMOD_RCTRL, eKeyModifier_Ctrl},
        {KMOD_RSHIFT, eKeyModifier_Shift},
        {KMOD_LALT | KMOD_RSHIFT, eKeyModifier_Alt | eKeyModifier_Shift},
        {KMOD_RGUI, eKeyModifier_Command},
        {KMOD_LCTRL | KMOD_LSHIFT | KMOD_RALT | KMOD_LGUI, 0xf00},
        {KMOD_NUM | KMOD_CAPS | KMOD_MODE | KMOD_SCROLL, 0},
    };
    for (const auto& c : cases) {
      // The x key is never released, so from the second case on this is a key-down for a key
      // already held. It must still replace the mask and queue one press.
      PushKey(true, SDLK_x, c.sdlMod);
      rig.Step();
      CHECK_MESSAGE(keyboard.GetModifier() == c.mask, "SDL modifiers ", c.sdlMod);
      const auto presses = DrainQueue(keyboard);
      REQUIRE(presses.size() == 1);
      CHECK(presses[0].mlModifier == c.mask);
    }
  }
}

TEST_CASE("typed text is queued as code points after the key's own entry") {
  kestest::cInputRig rig;
  cKeyboardSDL& keyboard = rig.Keyboard();

  // Text events bring no modifier state of their own, so the text entries below take the mask that
  // this key-down sets.
  PushKey(true, SDLK_e, KMOD_RALT);
  PushText("\xc3\xa9\xe2\x82\xacx");  // é, €, x in UTF-8
  PushKey(false, SDLK_e, KMOD_NONE);
  // Pushed after the key-up of E, yet delivered in the same step: holding back a key's release
  // does not delay text.
  PushText("y");
  rig.Step();

  const auto presses = DrainQueue(keyboard);
  // The first text is six bytes, 2 for 0xe9, 3 for 0x20ac and 1 for x, which decode to three
  // entries. The key E and the y add one each.
  REQUIRE(presses.size() == 5);
  CheckPress(presses[0], eKey_E, 0, eKeyModifier_Alt);
  CheckPress(presses[1], eKey_None, 0xe9, eKeyModifier_Alt);
  CheckPress(presses[2], eKey_None, 0x20ac, eKeyModifier_Alt);
  CheckPress(presses[3], eKey_None, 'x', eKeyModifier_Alt);
  CheckPress(presses[4], eKey_None, 'y', eKeyModifier_Alt);  // a key-up leaves the mask alone
  CHECK_FALSE(keyboard.KeyIsDown(eKey_None));                // text never holds a key
}
