#pragma once
// Key codes, mouse buttons, modifier bits and the key-press record shared by the
// input devices, the input module and everything that reads the keyboard.

namespace kes {

/// The engine's key codes (0 to 133). A keyboard binding stores one of these in its
/// low 8 bits, with the modifier bits (eKeyModifier) above.
enum eKey : int {
  eKey_BackSpace,
  eKey_Tab,
  eKey_Clear,
  eKey_Return,
  eKey_Pause,
  eKey_Escape,
  eKey_Space,
  eKey_Exclaim,
  eKey_QuoteDouble,
  eKey_Hash,
  eKey_Dollar,
  eKey_Ampersand,
  eKey_Quote,
  eKey_LeftParen,
  eKey_RightParen,
  eKey_Asterisk,
  eKey_Plus,
  eKey_Comma,
  eKey_Minus,
  eKey_Period,
  eKey_Slash,
  eKey_0,
  eKey_1,
  eKey_2,
  eKey_3,
  eKey_4,
  eKey_5,
  eKey_6,
  eKey_7,
  eKey_8,
  eKey_9,
  eKey_Colon,
  eKey_SemiColon,
  eKey_Less,
  eKey_Equals,
  eKey_Greater,
  eKey_Question,
  eKey_At,
  eKey_LeftBracket,
  eKey_BackSlash,
  eKey_RightBracket,
  eKey_Caret,
  eKey_Underscore,
  eKey_BackQuote,
  eKey_A,
  eKey_B,
  eKey_C,
  eKey_D,
  eKey_E,
  eKey_F,
  eKey_G,
  eKey_H,
  eKey_I,
  eKey_J,
  eKey_K,
  eKey_L,
  eKey_M,
  eKey_N,
  eKey_O,
  eKey_P,
  eKey_Q,
  eKey_R,
  eKey_S,
  eKey_T,
  eKey_U,
  eKey_V,
  eKey_W,
  eKey_X,
  eKey_Y,
  eKey_Z,
  eKey_Delete,
  eKey_KP0,
  eKey_KP1,
  eKey_KP2,
  eKey_KP3,
  eKey_KP4,
  eKey_KP5,
  eKey_KP6,
  eKey_KP7,
  eKey_KP8,
  eKey_KP9,
  eKey_KP_Period,
  eKey_KP_Divide,
  eKey_KP_Multiply,
  eKey_KP_Minus,
  eKey_KP_Plus,
  eKey_KP_Enter,
  eKey_KP_Equals,
  eKey_Up,
  eKey_Down,
  eKey_Right,
  eKey_Left,
  eKey_Insert,
  eKey_Home,
  eKey_End,
  eKey_PageUp,
  eKey_PageDown,
  eKey_F1,
  eKey_F2,
  eKey_F3,
  eKey_F4,
  eKey_F5,
  eKey_F6,
  eKey_F7,
  eKey_F8,
  eKey_F9,
  eKey_F10,
  eKey_F11,
  eKey_F12,
  eKey_F13,
  eKey_F14,
  eKey_F15,
  eKey_NumLock,
  eKey_CapsLock,
  eKey_ScrollLock,
  eKey_RightShift,
  eKey_LeftShift,
  eKey_RightCtrl,
  eKey_LeftCtrl,
  eKey_RightAlt,
  eKey_LeftAlt,
  eKey_RightMeta,
  eKey_LeftMeta,
  eKey_LeftSuper,
  eKey_RightSuper,
  eKey_Mode,
  eKey_Help,
  eKey_Print,
  eKey_SysReq,
  eKey_Break,
  eKey_Menu,
  eKey_Power,
  eKey_Euro,
  eKey_None,
  eKey_LastEnum
};
static_assert(eKey_None == 133 && eKey_LastEnum == 134, "key codes are stored in settings files");

/// Modifier bits. They sit above the key codes, so key + modifiers is one binding code.
/// "Command" is the GUI (Super) key.
enum eKeyModifier : int {
  eKeyModifier_None = 0,
  eKeyModifier_Ctrl = 0x100,
  eKeyModifier_Shift = 0x200,
  eKeyModifier_Alt = 0x400,
  eKeyModifier_Command = 0x800
};

/// Mouse buttons; the two wheel directions count as buttons that are down only in the
/// logic step in which the wheel turned.
enum eMButton : int {
  eMButton_Left,
  eMButton_Middle,
  eMButton_Right,
  eMButton_WheelUp,
  eMButton_WheelDown,
  eMButton_6,
  eMButton_7,
  eMButton_8,
  eMButton_9,
  eMButton_LastEnum
};

enum eInputDeviceType : int { eInputDeviceType_Keyboard, eInputDeviceType_Mouse, eInputDeviceType_LastEnum };

/// One queued key press. A key-down gives an entry with its key and no character; typed
/// text gives one entry per character with the key eKey_None.
class cKeyPress {
 public:
  cKeyPress() : mKey(eKey_None), mlUnicode(0), mlModifier(0) {}
  cKeyPress(eKey aKey, int alUnicode, int alModifier) : mKey(aKey), mlUnicode(alUnicode), mlModifier(alModifier) {}

  eKey mKey;
  int mlUnicode;   ///< Unicode code point; 0 when the entry carries no character.
  int mlModifier;  ///< eKeyModifier bits of the latest key-down event.
};

}  // namespace kes
