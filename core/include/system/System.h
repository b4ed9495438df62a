#pragma once
// The system module: the engine's handle on the system back end, and the maker of the logic
// timer.

namespace kes {

class iLowLevelSystem;
class cLogicTimer;

class cSystem {
 public:
  /// The back end is not owned: the platform setup owns and deletes it.
  explicit cSystem(iLowLevelSystem* apLowLevelSystem);
  /// Logs the module's exit lines; the back end stays.
  ~cSystem();

  cSystem(const cSystem&) = delete;
  cSystem& operator=(const cSystem&) = delete;

  iLowLevelSystem* GetLowLevel() const { return mpLowLevelSystem; }

  /// A new logic timer granting alUpdatesPerSec fixed steps a second; the caller owns it.
  cLogicTimer* CreateLogicTimer(unsigned int alUpdatesPerSec);

 private:
  iLowLevelSystem* mpLowLevelSystem;
};

}  // namespace kes
