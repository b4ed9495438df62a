// Keyboard actions and the display names of the key codes.

#include "input/ActionKeyboard.h"

#include "input/Input.h"
#include "input/Keyboard.h"

namespace kes {

namespace {

// Display names by key code. Keypad keys share the names of their main-keyboard twins
// where bindings are shown to the player, so two bindings can show the same name.
// clang-format off
const char* const kKeyNames[eKey_LastEnum] = {
    /*   0 */ "BackSpace", "Tab", "Clear", "Return", "Pause", "Escape", "Space", "Exclaim",
    /*   8 */ "DblQoute", "Hash", "Dollar", "Ampersand", "Quote", "LeftParent", "RightParent", "Asterisk",
    /*  16 */ "Plus", "Comma", "Minus", "Period", "Slash", "0", "1", "2",
    /*  24 */ "3", "4", "5", "6", "7", "8", "9", "Colon",
    /*  32 */ "SemiColon", "Less", "Equals", "Greater", "Question", "At", "LeftBracket", "BackSlash",
    /*  40 */ "RightBracket", "Caret", "Underscore", "BackQuote", "A", "B", "C", "D",
    /*  48 */ "E", "F", "G", "H", "I", "J", "K", "L",
    /*  56 */ "M", "N", "O", "P", "Q", "R", "S", "T",
    /*  64 */ "U", "V", "W", "X", "Y", "Z", "Delete", "Kp0",
    /*  72 */ "Kp1", "Kp2", "Kp3", "Kp4", "Kp5", "Kp6", "Kp7", "Kp8",
    /*  80 */ "Kp9", "Period", "Divide", "Multiply", "Minus", "Plus", "Enter", "Equals",
    /*  88 */ "Up", "Down", "Right", "Left", "Insert", "Home", "End", "PageUp",
    /*  96 */ "PageDown", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    /* 104 */ "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15",
    /* 112 */ "NumLock", "CapsLock", "ScrollLock", "RightShift", "LeftShift", "RightControl", "LeftControl", "RightAlt",
    /* 120 */ "LeftAlt", "RightMeta", "LeftMeta", "LeftSuper", "RightSuper", "Mode", "Help", "Print",
    /* 128 */ "SysReq", "Break", "Menu", "Power", "Euro", "None",
};
// clang-format on

}  // namespace

// The low eight bits of alKey choose the key and bits 8 to 11 the modifiers; higher bits are
// dropped. For example, 0x241 gives mlKey 65, shown as "V", and mlMask 0x200. apInput is only kept
// as a pointer here and is read again at each trigger test, so it has to stay valid as long as the
// action is polled.
cActionKeyboard::cActionKeyboard(const std::string& asName, cInput* apInput, int alKey)
    : iAction(asName), mlKey(alKey & 0xff), mlMask(alKey & 0xf00), mpInput(apInput) {}

// One modifier from the mask is enough: with mask 0x300, a modifier state of 0x100 passes. A zero
// mask ignores modifiers, so a plain binding also triggers while one is held.
bool cActionKeyboard::IsTriggerd() {
  iKeyboard* pKeyboard = mpInput->GetKeyboard();
  if (!pKeyboard->KeyIsDown(GetKey())) return false;
  return mlMask == 0 || (pKeyboard->GetModifier() & mlMask) != 0;
}

float cActionKeyboard::GetValue() { return IsTriggerd() ? 1.0f : 0.0f; }

std::string cActionKeyboard::GetInputName() {
  std::string sName;
  if (mlMask & eKeyModifier_Shift) sName += "Shift ";
  if (mlMask & eKeyModifier_Alt) sName += "Alt ";
  if (mlMask & eKeyModifier_Ctrl) sName += "Control ";
  if (mlMask & eKeyModifier_Command) sName += "Command ";
  // mlKey can be as high as 255, so the range test keeps it inside the table. "Unknown" is
  // returned only when neither a modifier nor the key added text.
  if (mlKey >= 0 && mlKey < eKey_LastEnum) sName += kKeyNames[mlKey];
  return sName.empty() ? "Unknown" : sName;
}

std::string cActionKeyboard::GetInputType() { return "Keyboard"; }

}  // namespace kes
