#pragma once
// The updater: runs the per-step and per-frame hooks of the engine's and the game's
// modules. A global list runs in every mode; named containers hold the modules of one
// mode each (the game uses "Default" during play), and one container is current at a time.

#include <list>
#include <map>

#include "system/String.h"

namespace kes {

class iUpdateable;
class iLowLevelSystem;

typedef std::list<iUpdateable*> tUpdateableList;
typedef std::map<tString, tUpdateableList> tUpdateContainerMap;

/// Never owns the updateables it calls. A container, once added, stays until the updater
/// is destroyed. Main thread only.
class cUpdater {
 public:
  /// The system back end is kept for the modules' sake and not used here.
  explicit cUpdater(iLowLevelSystem* apLowLevelSystem);
  ~cUpdater();

  cUpdater(const cUpdater&) = delete;
  cUpdater& operator=(const cUpdater&) = delete;

  /// Appends to the global list; a repeated entry is called once per entry. A null
  /// updateable is refused with a log line and false.
  bool AddGlobalUpdate(iUpdateable* apUpdate);
  /// Adds an empty container; an existing container of that name is left as it is. True.
  bool AddContainer(const tString& asName);
  /// Appends to a container. False for a null updateable (logged) or an unknown container
  /// (silent). The same updateable may stand in several containers.
  bool AddUpdate(const tString& asContainer, iUpdateable* apUpdate);
  /// Makes a container current and switches the update log on for "Default", off otherwise.
  /// An unknown name changes nothing and answers false. Calls no hook of either container.
  bool SetContainer(const tString& asContainer);
  /// The current container's name, empty while none is current.
  tString GetCurrentContainerName();

  // Global list first, then the current container (only the global list while none is).
  void OnDraw();
  void OnPostSceneDraw();
  void OnPostGUIDraw();
  void OnPostBufferSwap();
  void Update(float afTimeStep);

  // Global list first, then every container in ascending name order (byte order).
  void OnStart();
  void OnExit();
  void Reset();

 private:
  template <class tHook>
  void CallCurrent(tHook aHook);
  template <class tHook>
  void CallAll(tHook aHook);

  tString msCurrentUpdates;
  tUpdateContainerMap m_mapUpdateContainer;
  iLowLevelSystem* mpLowLevelSystem;
  tUpdateableList* mpCurrentUpdates;
  tUpdateableList mlstGlobalUpdateableList;
};

}  // namespace kes
