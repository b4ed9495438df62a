// The logic timer's burst accounting.
#include "game/LogicTimer.h"

#include "system/Log.h"
#include "system/LowLevelSystem.h"

namespace kes {

cLogicTimer::cLogicTimer(int alUpdatesPerSec, iLowLevelSystem* apLowLevelSystem) : mpLowLevelSystem(apLowLevelSystem) {
  const int lRate = CheckedRate(alUpdatesPerSec);
  mfLocalTimeAdd = 1000.0 / static_cast<double>(lRate);
  mlMaxUpdates = lRate;
  mlUpdateCount = 0;
  mfLocalTime = ClockMs();
}

int cLogicTimer::CheckedRate(int alUpdatesPerSec) {
  // A rate of 0 would make the step infinitely long and a negative one would run the
  // logic time backwards; one step a second keeps the loop alive.
  if (alUpdatesPerSec > 0) return alUpdatesPerSec;
  Warning("Logic update rate %d is not positive, using 1 update per second!\n", alUpdatesPerSec);
  return 1;
}

double cLogicTimer::ClockMs() { return static_cast<double>(GetApplicationTime64()); }

bool cLogicTimer::WantUpdate() {
  const int lAsked = mlUpdateCount++;
  if (lAsked >= mlMaxUpdates) return false;

  if (ClockMs() > mfLocalTime) {
    mfLocalTime += mfLocalTimeAdd;
    return true;
  }
  return false;
}

void cLogicTimer::EndUpdateLoop() {
  if (mlUpdateCount > mlMaxUpdates) mfLocalTime = ClockMs();
  mlUpdateCount = 0;
}

void cLogicTimer::SetUpdatesPerSec(int alUpdatesPerSec) {
  mfLocalTimeAdd = 1000.0 / static_cast<double>(CheckedRate(alUpdatesPerSec));
  mfLocalTime = ClockMs();
}

void cLogicTimer::SetMaxUpdates(int alMax) { mlMaxUpdates = alMax; }

int cLogicTimer::GetUpdatesPerSec() { return static_cast<int>(1000.0 / mfLocalTimeAdd); }

float cLogicTimer::GetStepSize() { return static_cast<float>(mfLocalTimeAdd) / 1000.0f; }

void cLogicTimer::Reset() { mfLocalTime = ClockMs(); }

void cLogicTimer::Update() { mfLocalTime += mfLocalTimeAdd; }

}  // namespace kes
