#pragma once
// The base of every loadable asset (textures, GPU programs, materials, meshes, fonts, sounds …):
// a name, a user count, the handle its manager gave it and the time it was last asked for.

#include "system/Serial.h"
#include "system/String.h"

namespace kes {

/// A resource is owned by exactly one resource manager, which counts its users: every create
/// operation of the manager adds one, every Destroy removes one and deletes it at none.
class iResourceBase {
 public:
  /// asName is the name the manager indexes the resource under (lower-cased there). alPrio is
  /// kept unchanged and read by nothing; every resource passes 0. The last-use time starts
  /// at now, the user count and the handle at 0.
  iResourceBase(const tString& asName, unsigned long alPrio);
  /// Logs "  Destroyed resource '%s'\n" when the resource's load was logged and
  /// mbLogCreateAndDelete is on.
  virtual ~iResourceBase();

  iResourceBase(const iResourceBase&) = delete;
  iResourceBase& operator=(const iResourceBase&) = delete;

  /// The managers never call these three; the resources implement them as no-ops.
  virtual bool Reload() = 0;
  virtual void Unload() = 0;
  virtual void Destroy() = 0;

  /// One more user; the last-use time becomes now.
  void IncUserCount();
  /// One user less (the count may go below 0 only by a caller's mistake; nothing checks).
  void DecUserCount() { --mlUserCount; }
  void SetUserCount(int alX) { mlUserCount = alX; }
  int GetUserCount() const { return mlUserCount; }
  bool HasUsers() const { return mlUserCount > 0; }

  /// Seconds of the C library's calendar clock, low 32 bits.
  unsigned int GetTime() const { return mlTime; }
  unsigned long GetPrio() const { return mlPrio; }

  /// The manager's handle, assigned when the resource is registered.
  unsigned int GetHandle() const { return mlHandle; }
  void SetHandle(unsigned int alHandle) { mlHandle = alHandle; }

  const tString& GetName() const { return msName; }

  /// The creation serial (system/Serial.h): orders resources the same way in every run.
  unsigned long GetSerial() const { return mlSerial; }

  /// The file the resource was loaded from; empty until the resource fills it.
  const tString& GetFilePath() const { return msFilePath; }
  void SetFilePath(const tString& asPath) { msFilePath = asPath; }

  /// Set by the manager when it logged the load, so that the deletion is logged too.
  void SetLogDestruction(bool abX) { mbLogDestruction = abX; }
  bool GetLogDestruction() const { return mbLogDestruction; }

  /// Switch for the load, destruction and resource-folder log lines; off at start. Main
  /// thread only, no lock.
  static bool mbLogCreateAndDelete;

 protected:
  unsigned long mlPrio;
  unsigned int mlTime;
  int mlUserCount;
  unsigned int mlHandle;
  tString msName;
  tString msFilePath;
  bool mbLogDestruction;

 private:
  unsigned long mlSerial;
};

}  // namespace kes
