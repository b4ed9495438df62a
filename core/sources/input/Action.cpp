// Latches of named input actions.

#include "input/Action.h"

namespace kes {

iAction::iAction(const std::string& asName) : msName(asName) {}

void iAction::UpdateLogic(float) {}

void iAction::Update(float afTimeStep) {
  UpdateLogic(afTimeStep);
  if (IsTriggerd()) {
    mbHeld = true;
  } else {
    mbBecame = false;
    mbDouble = false;
    // Only released time counts towards a double press, and only once a press was measured.
    if (mfTimeCount >= 0) mfTimeCount += afTimeStep;
  }
}

bool iAction::WasTriggerd() {
  if (mbHeld && !IsTriggerd()) {
    mbHeld = false;
    return true;
  }
  return false;
}

bool iAction::BecameTriggerd() {
  if (!mbBecame && IsTriggerd()) {
    mbBecame = true;
    return true;
  }
  return false;
}

bool iAction::DoubleTriggerd(float afWindow) {
  if (mbDouble || !IsTriggerd()) return false;
  mbDouble = true;
  const double fReleased = mfTimeCount;
  mfTimeCount = 0;
  if (fReleased < 0 || fReleased > afWindow) return false;
  mbBecame = true;
  return true;
}

}  // namespace kes
