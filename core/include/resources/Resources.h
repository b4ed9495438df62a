#pragma once
// The resources module: the file searcher and the resource managers, a global updateable.
// Stand-in until the resources module is built: resource folders and the image, GPU program,
// texture and material managers.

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
class cScriptManager;
class cMeshLoaderHandler;
class iEntity3DLoader;

class cResources : public iUpdateable {
 public:
  /// Neither back end is owned. The file searcher exists from here on, so folders can be
  /// registered before Init.
  cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics);
  /// Deletes the managers (and with them every resource they still hold), then the searcher.
  virtual ~cResources();

  cResources(const cResources&) = delete;
  cResources& operator=(const cResources&) = delete;

  /// Called once by the engine root after the scene module exists: takes the system back end
  /// and creates the managers. Always true.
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
  /// order. False, with
  /// an error line, and nothing registered when the file can't be read or parsed or has no
  /// root element.
  bool LoadResourceDirsFile(const tString& asFile);

  ////////////////////////////////////////////////////////
  // Accessors

  cFileSearcher* GetFileSearcher() { return mpFileSearcher; }
  iLowLevelResources* GetLowLevel() { return mpLowLevelResources; }
  /// Null before Init.
  iLowLevelSystem* GetLowLevelSystem() { return mpLowLevelSystem; }
  /// Null before Init.
  cImageManager* GetImageManager() { return mpImageManager; }
  /// Null before Init.
  cGpuProgramManager* GetGpuProgramManager() { return mpGpuProgramManager; }
  /// Null before Init (part of the stand-in).
  cTextureManager* GetTextureManager() { return mpTextureManager; }
  /// Null before Init (part of the stand-in).
  cMaterialManager* GetMaterialManager() { return mpMaterialManager; }
  /// Null before Init.
  cFontManager* GetFontManager() { return mpFontManager; }
  /// The graphics back end given at construction (part of the stand-in).
  iLowLevelGraphics* GetLowLevelGraphics() { return mpLowLevelGraphics; }
  /// Made by Init when it is given the sound module; null otherwise.
  cSoundManager* GetSoundManager() { return mpSoundManager; }
  cSoundEntityManager* GetSoundEntityManager() { return mpSoundEntityManager; }
  /// Null before Init.
  cParticleManager* GetParticleManager() { return mpParticleManager; }
  /// Not made by this stand-in yet: null until the model managers are registered here.
  cMeshManager* GetMeshManager() { return nullptr; }
  cAnimationManager* GetAnimationManager() { return nullptr; }
  /// Made at construction; the script manager makes scripts only after Init.
  cScriptManager* GetScriptManager() { return mpScriptManager; }
  cMeshLoaderHandler* GetMeshLoaderHandler() { return mpMeshLoaderHandler; }

  ////////////////////////////////////////////////////////
  // Entity loaders

  /// Takes ownership; registered under its name exactly as spelled (the first one wins).
  void AddEntity3DLoader(iEntity3DLoader* apLoader);
  /// The loader registered under exactly asType, or null with the warning
  /// "No loader for type '%s' found!\n".
  iEntity3DLoader* GetEntity3DLoader(const tString& asType);

 private:
  iLowLevelResources* mpLowLevelResources;
  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelSystem* mpLowLevelSystem;
  cFileSearcher* mpFileSearcher;
  std::list<iResourceManager*> mlstManagers;
  cImageManager* mpImageManager;
  cGpuProgramManager* mpGpuProgramManager;
  cTextureManager* mpTextureManager;
  cMaterialManager* mpMaterialManager;
  cFontManager* mpFontManager;
  cSoundManager* mpSoundManager;
  cSoundEntityManager* mpSoundEntityManager;
  cScriptManager* mpScriptManager;
  cMeshLoaderHandler* mpMeshLoaderHandler;
  std::map<tString, iEntity3DLoader*> m_mapEntity3DLoaders;
  cParticleManager* mpParticleManager;
};

}  // namespace kes
