#pragma once
// The per-sector sound environments, chosen by the sector that holds the camera.

#include "game/Updateable.h"
#include "system/String.h"

class cInit;
class cSavedWorld;

class cGameSoundEnvHandler : public kes::iUpdateable {
 public:
  explicit cGameSoundEnvHandler(cInit* apInit);
  ~cGameSoundEnvHandler();

  void OnWorldExit();
  void OnWorldLoad();
  void AddSaveData(cSavedWorld* apSavedWorld);
  void LoadSaveData(cSavedWorld* apSavedWorld);

 private:
  cInit* mpInit;
};
