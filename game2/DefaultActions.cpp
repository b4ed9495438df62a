// The default bindings. The values are engine key codes and mouse buttons, so the settings
// files store the same numbers on every platform.

#include "DefaultActions.h"

#include "input/InputTypes.h"

using namespace kes;

// clang-format off
const cDefaultAction gvDefaultActions[kDefaultActionRows] = {
    {"Forward", "Keyboard", eKey_W, true},
    {"Backward", "Keyboard", eKey_S, true},
    {"Left", "Keyboard", eKey_A, true},
    {"Right", "Keyboard", eKey_D, true},
    {"LeanLeft", "Keyboard", eKey_Q, true},
    {"LeanRight", "Keyboard", eKey_E, true},
    {"Run", "Keyboard", eKey_LeftShift, true},
    {"Jump", "Keyboard", eKey_Space, true},
    {"Crouch", "Keyboard", eKey_LeftCtrl, true},
    {"InteractMode", "Keyboard", eKey_R, true},
    {"LookMode", "MouseButton", eMButton_Middle, true},
    {"Holster", "Keyboard", eKey_X, true},
    {"Rotate", "Keyboard", eKey_C, true},
    {"Examine", "MouseButton", eMButton_Right, true},
    {"Interact", "MouseButton", eMButton_Left, true},
    {"Inventory", "Keyboard", eKey_Tab, true},
    {"NoteBook", "Keyboard", eKey_N, true},
    {"PersonalNotes", "Keyboard", eKey_P, true},
    {"WheelUp", "MouseButton", eMButton_WheelUp, true},
    {"WheelDown", "MouseButton", eMButton_WheelDown, true},
    {"Flashlight", "Keyboard", eKey_F, true},
    {"GlowStick", "Keyboard", eKey_G, true},

    {"Escape", "Keyboard", eKey_Escape, false},
    {"RightClick", "MouseButton", eMButton_Right, false},
    {"LeftClick", "MouseButton", eMButton_Left, false},
    {"One", "Keyboard", eKey_1, false},
    {"Two", "Keyboard", eKey_2, false},
    {"Three", "Keyboard", eKey_3, false},
    {"Four", "Keyboard", eKey_4, false},
    {"Five", "Keyboard", eKey_5, false},
    {"Six", "Keyboard", eKey_6, false},
    {"Seven", "Keyboard", eKey_7, false},
    {"Eight", "Keyboard", eKey_8, false},
    {"Nine", "Keyboard", eKey_9, false},
    {"ResetGame", "Keyboard", eKey_F1, false},
    {"SaveGame", "Keyboard", eKey_F4, false},
    {"LoadGame", "Keyboard", eKey_F5, false},
    // Command is the Super key here; the value stays the same as on other systems.
    {"QuitGame", "Keyboard", eKeyModifier_Command | eKey_Q, false},
    {"Screenshot", "Keyboard", eKey_F12, false},
    {"PrintLog", "Keyboard", eKey_L, false},

    {"", "", 0, false},
};
// clang-format on

const kes::tString gsLastPlayerAction = "GlowStick";
