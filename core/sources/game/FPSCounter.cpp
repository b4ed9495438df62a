// The frame counter.
#include "game/FPSCounter.h"

#include "system/LowLevelSystem.h"

namespace kes {

// Measures the frame rate as an average over windows of at least mfUpdateRate seconds, reporting
// 60 until the first window closes.
cFPSCounter::cFPSCounter(iLowLevelSystem* apLowLevelSystem)
    : mfFPS(60.0f),
      mfUpdateRate(1.0f),
      mpLowLevelSystem(apLowLevelSystem),
      mlFramecounter(0),
      mfFrametimestart(ClockSeconds()),
      mfFrametime(0.0) {}

double cFPSCounter::ClockSeconds() { return static_cast<double>(GetApplicationTime64()) / 1000.0; }

void cFPSCounter::AddFrame() {
  mlFramecounter++;
  const double fNow = ClockSeconds();
  mfFrametime = fNow - mfFrametimestart;
  // With a rate of 1, 50 frames in 1.25 seconds give 40, and counting restarts from this frame.
  if (mfFrametime >= static_cast<double>(mfUpdateRate)) {
    mfFPS = static_cast<float>(static_cast<double>(mlFramecounter) / mfFrametime);
    mlFramecounter = 0;
    mfFrametimestart = fNow;
  }
}

}  // namespace kes
