#pragma once
// Fixed-step logic timing with a bounded catch-up: grants steps of 1000/rate milliseconds
// while the application clock is ahead of the logic time.

namespace kes {

class iLowLevelSystem;

/// Created by cSystem::CreateLogicTimer. The logic time and step length are kept in
/// milliseconds as 64-bit floats (16.666... ms at 60 updates a second, not rounded) against
/// the 64-bit application clock, so the timer does not stall when the 32-bit tick count wraps.
class cLogicTimer {
 public:
  /// alUpdatesPerSec is also the most steps one burst may take (one second of logic).
  /// A rate of 0 or below is taken as 1, with a warning.
  cLogicTimer(int alUpdatesPerSec, iLowLevelSystem* apLowLevelSystem);

  /// Asks for one more step in the current burst. False once the burst has had its
  /// maximum, or when the logic time has caught up with the clock.
  bool WantUpdate();
  /// Ends a burst. A burst that hit the maximum drops the remaining backlog: the logic
  /// time jumps to the clock.
  void EndUpdateLoop();

  /// Changes the step length and drops the backlog; the maximum steps per burst stays.
  /// A rate of 0 or below is taken as 1, with a warning.
  void SetUpdatesPerSec(int alUpdatesPerSec);
  void SetMaxUpdates(int alMax);
  /// 1000 / step length, truncated: 59 after a rate of 60 (the division lands just below).
  int GetUpdatesPerSec();
  /// The step length in seconds.
  float GetStepSize();

  /// Logic time = now: drops the backlog.
  void Reset();
  /// Advances the logic time by one step.
  void Update();

 private:
  static int CheckedRate(int alUpdatesPerSec);
  static double ClockMs();

  double mfLocalTime;
  double mfLocalTimeAdd;
  int mlMaxUpdates;
  int mlUpdateCount;
  iLowLevelSystem* mpLowLevelSystem;
};

}  // namespace kes
