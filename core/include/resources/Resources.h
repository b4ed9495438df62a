#pragma once
// The resources module: owns the file searcher, every resource manager, the language file,
// the mesh loader registry and the registries of entity and area loaders. A global
// updateable ("Resources") that runs the managers' per-step work.

#include <list>
#include <map>

#include "game/Updateable.h"
#include "system/String.h"

namespace kes {

class iLowLevelResources;
class iLowLevelGraphics;
class iLowLevelSystem;
class iResourceManager;
class cFileSearcher;
class cGpuProgramManager;
class cTileSetManager;
class cImageEntityManager;
class cImageManager;
class cTextureManager;
class cMaterialManager;
class cFontManager;
class cGraphics;
class cSystem;
class cSound;
class cScene;
class cGui;
class cSoundEntityManager;
class cSoundManager;
class cParticleManager;
class cMeshManager;
class cAnimationManager;
class cVideoManager;
class cScriptManager;
class cMeshLoaderHandler;
class cLanguageFile;
class iEntity3DLoader;
class iArea3DLoader;
class iEntity2DLoader;
class iArea2DLoader;

/// Managers exist only after Init; folders can be registered from construction on. Main
/// thread only.
class cResources : public iUpdateable {
 public:
  /// Neither back end is owned. Makes the file searcher and the mesh loader registry (whose
  /// scene Init sets).
  cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics);
  /// Deletes the loaders, then the managers (each destroying the resources it still holds:
  /// meshes before their materials, materials before their textures), then the searcher, the
  /// registry and the language file.
  virtual ~cResources();

  cResources(const cResources&) = delete;
  cResources& operator=(const cResources&) = delete;

  /// Called once by the engine root after the scene module exists: takes the system back
  /// end, creates the managers in their fixed order and lets the resource back end register
  /// its model and video loaders. Any module may be null in tests. Always true.
  bool Init(cGraphics* apGraphics, cSystem* apSystem, cSound* apSound, cScene* apScene, cGui* apGui);

  /// Runs every manager's Update, in the order they were made. afTimeStep in seconds.
  void Update(float afTimeStep) override;

  ////////////////////////////////////////////////////////
  // Resource folders

  /// Registers a folder with the file searcher (see cFileSearcher::AddDirectory); with
  /// resource logging on, logs " Added resource directory '%s'\n" with asDir as given.
  /// Always true.
  bool AddResourceDir(const tString& asDir, const tString& asMask);
  /// Forgets every registered folder.
  void ClearResourceDirs();
  /// Registers the folders a folder list file names ("resources.cfg": one child element of
  /// the root per folder, attribute "Path", relative to the working directory; a leading
  /// separator is dropped; an empty or missing Path is skipped; a Path leading outside the
  /// working directory, such as "//etc" or "../../etc", is skipped with a warning), in file
  /// order. False, with an error line, and nothing registered when the file can't be read or
  /// parsed or has no root element.
  bool LoadResourceDirsFile(const tString& asFile);

  ////////////////////////////////////////////////////////
  // Language

  /// Replaces the language file by the file asFile (bare name) found in the resource folders.
  /// False with "Couldn't load language file '%s'\n" when no folder holds it (there is then
  /// no language file); otherwise the new file's load result (a file that fails to load stays
  /// current, without texts).
  bool SetLanguageFile(const tString& asFile);
  /// The language file's text of the entry; without a language file an empty text, silently.
  const tWString& Translate(const tString& asCat, const tString& asName);

  ////////////////////////////////////////////////////////
  // Accessors. The managers are null before Init.

  cFileSearcher* GetFileSearcher() { return mpFileSearcher; }
  iLowLevelResources* GetLowLevel() { return mpLowLevelResources; }
  iLowLevelSystem* GetLowLevelSystem() { return mpLowLevelSystem; }
  /// The graphics back end given at construction.
  iLowLevelGraphics* GetLowLevelGraphics() { return mpLowLevelGraphics; }
  cImageManager* GetImageManager() { return mpImageManager; }
  cGpuProgramManager* GetGpuProgramManager() { return mpGpuProgramManager; }
  /// The 2D world's tile sets and image-entity data.
  cTileSetManager* GetTileSetManager() { return mpTileSetManager; }
  cImageEntityManager* GetImageEntityManager() { return mpImageEntityManager; }
  cParticleManager* GetParticleManager() { return mpParticleManager; }
  /// Made by Init when it is given the sound module; null otherwise.
  cSoundManager* GetSoundManager() { return mpSoundManager; }
  cFontManager* GetFontManager() { return mpFontManager; }
  /// Made at construction, so scripts load before Init too.
  cScriptManager* GetScriptManager() { return mpScriptManager; }
  cTextureManager* GetTextureManager() { return mpTextureManager; }
  cMaterialManager* GetMaterialManager() { return mpMaterialManager; }
  cMeshManager* GetMeshManager() { return mpMeshManager; }
  /// Made by Init when it is given the sound module; null otherwise.
  cSoundEntityManager* GetSoundEntityManager() { return mpSoundEntityManager; }
  cAnimationManager* GetAnimationManager() { return mpAnimationManager; }
  cVideoManager* GetVideoManager() { return mpVideoManager; }
  /// Made at construction.
  cMeshLoaderHandler* GetMeshLoaderHandler() { return mpMeshLoaderHandler; }

  ////////////////////////////////////////////////////////
  // Entity and area loaders. Each add takes ownership; a loader is kept under its type name
  // exactly as spelled and the first of a name wins the look-ups (a later one of the name is
  // kept alive, as the default when so asked, and deleted with the module).

  /// With abIsDefault the loader answers every type that has no loader of its own.
  void AddEntity3DLoader(iEntity3DLoader* apLoader, bool abIsDefault = false);
  /// The loader of exactly asType. Otherwise the warning "No loader for type '%s' found!\n"
  /// and the default loader ("Using default loader!\n"), or null without one.
  iEntity3DLoader* GetEntity3DLoader(const tString& asType);
  void AddArea3DLoader(iArea3DLoader* apLoader, bool abIsDefault = false);
  /// As GetEntity3DLoader, with the warning "No loader for area type '%s' found!\n".
  iArea3DLoader* GetArea3DLoader(const tString& asType);
  void AddEntity2DLoader(iEntity2DLoader* apLoader);
  /// Null with "No loader for type '%s' found!\n" when absent.
  iEntity2DLoader* GetEntity2DLoader(const tString& asType);
  void AddArea2DLoader(iArea2DLoader* apLoader);
  iArea2DLoader* GetArea2DLoader(const tString& asType);

 private:
  /// Appends a made manager to the update list and returns it.
  template <class T>
  T* Made(T* apManager) {
    mlstManagers.push_back(apManager);
    return apManager;
  }

  iLowLevelResources* mpLowLevelResources;
  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelSystem* mpLowLevelSystem;
  cFileSearcher* mpFileSearcher;
  std::list<iResourceManager*> mlstManagers;

  cImageManager* mpImageManager;
  cGpuProgramManager* mpGpuProgramManager;
  cTileSetManager* mpTileSetManager;
  cImageEntityManager* mpImageEntityManager;
  cParticleManager* mpParticleManager;
  cSoundManager* mpSoundManager;
  cFontManager* mpFontManager;
  cScriptManager* mpScriptManager;
  cTextureManager* mpTextureManager;
  cMaterialManager* mpMaterialManager;
  cAnimationManager* mpAnimationManager;
  cVideoManager* mpVideoManager;

  cLanguageFile* mpLanguageFile;
  cMeshManager* mpMeshManager;
  cSoundEntityManager* mpSoundEntityManager;
  cMeshLoaderHandler* mpMeshLoaderHandler;

  std::map<tString, iEntity2DLoader*> m_mapEntity2DLoaders;
  std::map<tString, iArea2DLoader*> m_mapArea2DLoaders;
  std::map<tString, iEntity3DLoader*> m_mapEntity3DLoaders;
  iEntity3DLoader* mpDefaultEntity3DLoader;
  std::map<tString, iArea3DLoader*> m_mapArea3DLoaders;
  iArea3DLoader* mpDefaultArea3DLoader;
  /// Loaders refused by a registry because their type name was taken; owned.
  std::list<iEntity3DLoader*> mlstSpareEntity3DLoaders;
  std::list<iArea3DLoader*> mlstSpareArea3DLoaders;

  tWString mwsEmptyString;
};

}  // namespace kes
