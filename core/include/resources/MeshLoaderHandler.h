#pragma once
// Picks the model loader for a file by its extension and lets it load a model or a map.
// Stand-in until the model loaders are built: the loaders and world loading only.

#include <list>

#include "resources/MeshLoader.h"
#include "system/Log.h"
#include "system/String.h"

namespace kes {

class cMeshLoaderHandler {
 public:
  /// apScene: the scene through which loaded maps make their worlds; not owned.
  explicit cMeshLoaderHandler(cScene* apScene = nullptr) : mpScene(apScene) {}
  /// Deletes the loaders.
  ~cMeshLoaderHandler() {
    for (iMeshLoader* pLoader : mlstLoaders) delete pLoader;
  }

  cMeshLoaderHandler(const cMeshLoaderHandler&) = delete;
  cMeshLoaderHandler& operator=(const cMeshLoaderHandler&) = delete;

  void SetScene(cScene* apScene) { mpScene = apScene; }
  /// Takes ownership; the first registered loader of an extension wins.
  void AddLoader(iMeshLoader* apLoader) { mlstLoaders.push_back(apLoader); }

  /// The world the first loader supporting the file's lower-cased extension loads; null,
  /// with "No loader for '%s' found!\n", when none supports it.
  cWorld3D* LoadWorld(const tString& asFile, int alFlags) {
    tString sType = cString::ToLowerCase(cString::GetFileExt(asFile));
    for (iMeshLoader* pLoader : mlstLoaders) {
      if (pLoader->IsSupported(sType)) return pLoader->LoadWorld(asFile, mpScene, alFlags);
    }
    Log("No loader for '%s' found!\n", sType.c_str());
    return nullptr;
  }

 private:
  cScene* mpScene;
  std::list<iMeshLoader*> mlstLoaders;
};

}  // namespace kes
