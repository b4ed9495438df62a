#pragma once
// Base of the EFX effects: one OpenAL effect with a flag telling the slots that its parameters
// changed. The effect's lock guards its fields and the flag (slot lock first, then effect lock).

#include <SDL2/SDL_mutex.h>

#include "OAL_LowLevelObject.h"

class cOAL_Effect : public iOAL_LowLevelObject {
 public:
  /// Needs EFX started. The status tells whether the OpenAL effect was made.
  cOAL_Effect();
  ~cOAL_Effect() override;

  void Lock();
  void Unlock();
  ALuint GetEffectID() const { return mlEffectId; }
  /// Parameters changed since the slots last took them; read and cleared under the lock.
  bool GetNeedsUpdate() const { return mbNeedsUpdate; }
  void SetNeedsUpdate(bool abNeedsUpdate) { mbNeedsUpdate = abNeedsUpdate; }

  bool CreateLowLevelID() override;
  bool DestroyLowLevelID() override;
  void SaveObjectState() override {}
  void RestoreObjectState() override {}
  bool IsValidObject() override;

 protected:
  ALuint mlEffectId = 0;
  bool mbNeedsUpdate = true;
  SDL_mutex* mpMutex = nullptr;
};
