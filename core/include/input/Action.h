#pragma once
// A named input action: the rest of the system asks by name whether a control is held,
// was just pressed, was just released or was pressed twice in quick succession.

#include <string>

namespace kes {

class cInput;

/// The latches are evaluated when queried, not in the per-step update, so any number of
/// queries may be made in a step and a press is reported to the first query that sees it.
class iAction {
 public:
  explicit iAction(const std::string& asName);
  virtual ~iAction() = default;

  iAction(const iAction&) = delete;
  iAction& operator=(const iAction&) = delete;

  /// Per-step hook run before the latches are updated; does nothing here.
  virtual void UpdateLogic(float afTimeStep);
  /// Whether the bound input is down now.
  virtual bool IsTriggerd() = 0;
  /// 1 while triggered, 0 otherwise.
  virtual float GetValue() = 0;
  /// Display name of the bound input, such as "Shift W" or "LeftMouse".
  virtual std::string GetInputName() = 0;
  /// "Keyboard" or "MouseButton": the type under which bindings are stored.
  virtual std::string GetInputType() = 0;

  /// True once after each release, at the first query after it, however late.
  bool WasTriggerd();
  /// True at the first query of each hold, false for every later query of that hold.
  bool BecameTriggerd();
  /// True at the first query of a hold when the released time since the first query of
  /// the previous hold (counted in logic steps, in seconds) is at most afWindow.
  /// A true result also uses up BecameTriggerd for that hold.
  bool DoubleTriggerd(float afWindow);

  std::string GetName() const { return msName; }

 private:
  friend class cInput;
  /// The per-step update; only the input module calls it, once per logic step.
  void Update(float afTimeStep);

  const std::string msName;
  bool mbHeld = false;      ///< set in steps the action is triggered, cleared by a true WasTriggerd
  bool mbBecame = false;    ///< this hold's BecameTriggerd has answered
  bool mbDouble = false;    ///< this hold's DoubleTriggerd has measured
  double mfTimeCount = -1;  ///< released seconds since the last measured press; below 0 before any
};

}  // namespace kes
