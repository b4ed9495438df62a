// Mouse-button actions and the display names of the buttons.

#include "input/ActionMouseButton.h"

#include "input/Input.h"
#include "input/Mouse.h"

namespace kes {

namespace {

// Ties a named action to one mouse button, polled through the cInput it was given. The constructor
// stores the number unchecked; IsButton guards each later use, so a number outside the table never
// triggers, has value 0 and is named "Unknown". The names are indexed by eMButton and must keep
// its order.
const char* const kButtonNames[eMButton_LastEnum] = {"LeftMouse", "MiddleMouse", "RightMouse", "WheelUp", "WheelDown",
                                                     "Mouse6",    "Mouse7",      "Mouse8",     "Mouse9"};

bool IsButton(int alButton) { return alButton >= 0 && alButton < eMButton_LastEnum; }

}  // namespace

cActionMouseButton::cActionMouseButton(const std::string& asName, cInput* apInput, int alButton)
    : iAction(asName), mlButton(alButton), mpInput(apInput) {}

bool cActionMouseButton::IsTriggerd() {
  return IsButton(mlButton) && mpInput->GetMouse()->ButtonIsDown(static_cast<eMButton>(mlButton));
}

float cActionMouseButton::GetValue() { return IsTriggerd() ? 1.0f : 0.0f; }

std::string cActionMouseButton::GetInputName() { return IsButton(mlButton) ? kButtonNames[mlButton] : "Unknown"; }

std::string cActionMouseButton::GetInputType() { return "MouseButton"; }

}  // namespace kes
