#pragma once
// The base of every resource manager: resources indexed by handle and by lower-case name,
// loaded once and counted by their users, load lines logged with their nesting depth.

#include <map>

#include "system/Container.h"
#include "system/String.h"

namespace kes {

class iResourceBase;
class cFileSearcher;
class iLowLevelResources;
class iLowLevelSystem;

typedef std::map<unsigned int, iResourceBase*> tResourceHandleMap;
typedef tResourceHandleMap::iterator tResourceHandleMapIt;

typedef std::map<tString, iResourceBase*> tResourceNameMap;
typedef tResourceNameMap::iterator tResourceNameMapIt;

/// Walks a manager's resources in ascending order of lower-case name.
typedef cSTLMapIterator<iResourceBase*, tResourceNameMap, tResourceNameMapIt> cResourceBaseIterator;

/// The order DestroyUnused keeps resources in: most users first, then most recently used.
class cSortResources {
 public:
  bool operator()(iResourceBase* apResourceA, iResourceBase* apResourceB) const;
};

/// A manager owns every resource it registered. Its create operation follows one pattern:
/// BeginLoad, FindLoadedResource (a hit gains a user), load from the path the file searcher
/// gives, AddResource, IncUserCount, EndLoad, and a failure is one error line and null.
/// Main thread only.
class iResourceManager {
 public:
  /// None of the three is owned.
  iResourceManager(cFileSearcher* apFileSearcher, iLowLevelResources* apLowLevelResources,
                   iLowLevelSystem* apLowLevelSystem);
  /// Frees only the indexes; managers that own loaded resources call DestroyAll first.
  virtual ~iResourceManager();

  iResourceManager(const iResourceManager&) = delete;
  iResourceManager& operator=(const iResourceManager&) = delete;

  /// Finds or loads a resource by name with the kind's default settings; null on failure.
  virtual iResourceBase* Create(const tString& asName) = 0;
  /// Releases one user; a resource left without users is removed and deleted.
  virtual void Destroy(iResourceBase* apResource) = 0;
  /// Destroys every resource, whatever its users: lowest handle first, count set to 0,
  /// then Destroy (which must remove a resource whose count is 0).
  virtual void DestroyAll();
  virtual void Unload(iResourceBase* apResource) = 0;
  /// Time step in seconds. Does nothing here.
  virtual void Update(float afTimeStep);

  /// Lookups by lower-cased name and by handle; null when absent, nothing logged.
  iResourceBase* GetByName(const tString& asName);
  iResourceBase* GetByHandle(unsigned int alHandle);
  cResourceBaseIterator GetResourceBaseIterator();

  /// Keeps the alMaxToKeep most valuable resources (cSortResources) and deletes every other
  /// one that has no users, through its destructor. Resources in use always stay. A
  /// negative count, or no more resources than it, deletes nothing.
  void DestroyUnused(int alMaxToKeep);

  /// Takes the resource out of both indexes without deleting it; entries that hold another
  /// resource under the same handle or name stay.
  void RemoveResource(iResourceBase* apResource);
  /// The usual Destroy: takes one user from the resource and, when that was its last (or it
  /// had none), removes it from the indexes and deletes it. Nothing for null.
  void DestroyWithLastUser(iResourceBase* apResource);
  /// Takes one user from the resource; true, with the count set to 0, when none is left, so
  /// that the caller removes and deletes it.
  static bool DropUser(iResourceBase* apResource);
  /// True when the handle index holds this very resource (not one made outside the manager).
  bool IsRegistered(iResourceBase* apResource);

  /// The loaded resource of that name (path set to ""), or null with the path set to the
  /// file searcher's full path for the name ("" when no resource folder holds it).
  iResourceBase* FindLoadedResource(const tString& asName, tString& asFilePath);

  /// Two blanks per level of nested loads.
  tString GetTabs();

  /// The current load depth, shared by all managers so that a load inside a load (a material
  /// loading its textures) logs one level deeper.
  static int mlTabCount;

 protected:
  /// Starts a load: notes the start time and goes one level deeper (the name is not used).
  void BeginLoad(const tString& asFile);
  /// Ends a load: one level up. Every path of a create operation calls it exactly once.
  void EndLoad();

  /// Registers a newly made resource under the next handle and, unless another resource
  /// already holds it, its lower-case name. With abLog set and logging on, logs
  /// "%sLoaded resource %s in %d ms\n" and marks the resource to log its destruction.
  void AddResource(iResourceBase* apResource, bool abLog = true);

  /// The next handle; handles of one manager start at 0 and are never reused.
  unsigned int GetHandle();

  unsigned int mlHandleCount;
  tResourceNameMap m_mapNameResources;
  tResourceHandleMap m_mapHandleResources;

  cFileSearcher* mpFileSearcher;
  iLowLevelResources* mpLowLevelResources;
  iLowLevelSystem* mpLowLevelSystem;

  /// Application-clock milliseconds at the latest BeginLoad of this manager.
  unsigned int mlTimeStart;
};

}  // namespace kes
