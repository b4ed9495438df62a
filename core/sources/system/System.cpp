/*
 * Hands the low-level system it was built with to each logic timer it creates, and keeps no record
 * of those timers, so freeing one falls to the caller.
 */
#include "system/System.h"

#include "game/LogicTimer.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"

namespace kes {

cSystem::cSystem(iLowLevelSystem* apLowLevelSystem) : mpLowLevelSystem(apLowLevelSystem) {}

cSystem::~cSystem() {
  Log("Exiting System Module\n");
  Log("--------------------------------------------------------\n");
  Log("--------------------------------------------------------\n\n");
}

cLogicTimer* cSystem::CreateLogicTimer(unsigned int alUpdatesPerSec) {
  return new cLogicTimer(static_cast<int>(alUpdatesPerSec), mpLowLevelSystem);
}

}  // namespace kes
