#pragma once
// The registry of model loaders: picks a loader by the file's lower-case extension and
// keeps the list of every extension the loaders read, in registration order.
// Stand-in until the resources module is built: model and world loading only.

#include <list>
#include <vector>

#include "system/String.h"

namespace kes {

class iMeshLoader;
class cMesh;
class cMaterialManager;
class cMeshManager;
class cAnimationManager;
class cWorld3D;
class cScene;

class cMeshLoaderHandler {
 public:
  /// None of the managers is owned; they are handed to every loader added. apScene: the scene
  /// through which loaded maps make their worlds; not owned.
  cMeshLoaderHandler(cMaterialManager* apMaterialManager, cMeshManager* apMeshManager,
                     cAnimationManager* apAnimationManager, cScene* apScene = nullptr);
  /// Deletes every registered loader.
  ~cMeshLoaderHandler();

  cMeshLoaderHandler(const cMeshLoaderHandler&) = delete;
  cMeshLoaderHandler& operator=(const cMeshLoaderHandler&) = delete;

  void SetScene(cScene* apScene) { mpScene = apScene; }

  /// Takes ownership, hands the loader the managers and appends its extensions.
  void AddLoader(iMeshLoader* apLoader);
  /// The first loader supporting the path's lower-case extension loads it; null, with
  /// "No loader for '%s' found!", when none does.
  cMesh* LoadMesh(const tString& asFile, unsigned int alFlags);
  /// The world the first loader supporting the file's lower-case extension loads; null, with
  /// "No loader for '%s' found!", when none does.
  cWorld3D* LoadWorld(const tString& asFile, int alFlags);

  /// The extensions of all loaders in registration order.
  std::vector<tString> mvSupportedTypes;

 private:
  /// The first loader that reads asFile's lower-case extension, or null after the log line.
  iMeshLoader* FindLoader(const tString& asFile);

  std::list<iMeshLoader*> mlstLoaders;
  cMaterialManager* mpMaterialManager;
  cMeshManager* mpMeshManager;
  cAnimationManager* mpAnimationManager;
  cScene* mpScene;
};

}  // namespace kes
