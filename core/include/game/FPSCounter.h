#pragma once
// Frames per second, measured over spans of a settable length.

namespace kes {

class iLowLevelSystem;

class cFPSCounter {
 public:
  /// Starts with 60 frames per second and a one-second update rate.
  explicit cFPSCounter(iLowLevelSystem* apLowLevelSystem);

  /// Counts a drawn frame; once a span of at least mfUpdateRate seconds has passed,
  /// mfFPS becomes the frames counted divided by the span and a new span begins.
  void AddFrame();

  /// Frames per second of the latest completed span.
  float GetFPS() const { return mfFPS; }
  /// Seconds between two measurements.
  void SetUpdateRate(float afSec) { mfUpdateRate = afSec; }
  float GetUpdateRate() const { return mfUpdateRate; }

 private:
  static double ClockSeconds();

  float mfFPS;
  float mfUpdateRate;
  iLowLevelSystem* mpLowLevelSystem;
  int mlFramecounter;
  // Kept in 64-bit floats: a 32-bit float of the clock loses whole milliseconds after a
  // few hours of running.
  double mfFrametimestart;
  double mfFrametime;
};

}  // namespace kes
