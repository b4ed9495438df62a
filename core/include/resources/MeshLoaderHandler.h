#pragma once
// The registry of model loaders: picks a loader by the file's lower-case extension and
// keeps the list of every extension the loaders read, in registration order.

#include <list>
#include <vector>

#include "system/String.h"

namespace kes {

class iMeshLoader;
class cMesh;
class cAnimation;
class cFileSearcher;
class cResources;
class cScene;
class cSystem;
class cWorld3D;

/// The first loader (in registration order) that supports a path's extension performs the
/// operation; its result, null or false included, is final. With no such loader the
/// registry logs "No loader for '%s' found!\n" with the lower-case extension.
class cMeshLoaderHandler {
 public:
  /// Neither is owned. The resources module gives every loader added its material, mesh and
  /// animation managers; the scene makes the worlds of loaded maps. Either may be null in
  /// tests.
  cMeshLoaderHandler(cResources* apResources, cScene* apScene);
  /// Deletes every registered loader.
  ~cMeshLoaderHandler();

  cMeshLoaderHandler(const cMeshLoaderHandler&) = delete;
  cMeshLoaderHandler& operator=(const cMeshLoaderHandler&) = delete;

  /// The resources module makes the registry before the scene is known and sets both here.
  void SetScene(cScene* apScene) { mpScene = apScene; }
  void SetSystem(cSystem* apSystem) { mpSystem = apSystem; }

  /// Takes ownership, hands the loader the managers and the system module and appends its
  /// extensions to mvSupportedTypes.
  void AddLoader(iMeshLoader* apLoader);

  cMesh* LoadMesh(const tString& asFile, unsigned int alFlags);
  bool SaveMesh(cMesh* apMesh, const tString& asFile);
  /// The loader gets the scene given to the registry.
  cWorld3D* LoadWorld(const tString& asFile, int alFlags);
  cAnimation* LoadAnimation(const tString& asFile);

  /// The extensions of all loaders in registration order ("msh", then "dae"); duplicates
  /// stay. A name without extension tries them in this order.
  std::vector<tString> mvSupportedTypes;

  /// asName itself when it has an extension; else asName with the first of mvSupportedTypes
  /// under which apSearcher finds a file; "" when none is found (or there is no searcher).
  tString NameWithFoundExt(const tString& asName, cFileSearcher* apSearcher) const;

 private:
  /// The first loader that reads asFile's lower-case extension, or null after the log line.
  iMeshLoader* FindLoader(const tString& asFile);

  std::list<iMeshLoader*> mlstLoaders;
  cResources* mpResources;
  cScene* mpScene;
  cSystem* mpSystem;
};

}  // namespace kes
