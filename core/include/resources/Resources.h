#pragma once
// The resources module: the file searcher and the resource managers, a global updateable.
// Stand-in until the resources module is built: start-up and shut-down banners only.

#include "game/Updateable.h"

namespace kes {

class iLowLevelResources;
class iLowLevelGraphics;
class cGraphics;
class cSystem;
class cSound;
class cScene;
class cGui;
class cSoundEntityManager;
class cParticleManager;

class cResources : public iUpdateable {
 public:
  /// Neither back end is owned.
  cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics);
  virtual ~cResources();

  cResources(const cResources&) = delete;
  cResources& operator=(const cResources&) = delete;

  /// Called once by the engine root after the scene module exists. Always true.
  bool Init(cGraphics* apGraphics, cSystem* apSystem, cSound* apSound, cScene* apScene, cGui* apGui);

  iLowLevelResources* GetLowLevel() { return mpLowLevelResources; }
  /// Not made by this stand-in yet: null until the audio and particle managers exist.
  cSoundEntityManager* GetSoundEntityManager() { return nullptr; }
  cParticleManager* GetParticleManager() { return nullptr; }

 private:
  iLowLevelResources* mpLowLevelResources;
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace kes
