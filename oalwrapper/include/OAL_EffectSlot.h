#pragma once
// An EFX auxiliary effect slot: holds at most one effect (not owned) and pushes the effect's
// changed parameters into OpenAL when updated. Sources send to it by its OpenAL name.

#include <SDL2/SDL_mutex.h>

#include "OAL_LowLevelObject.h"
#include "OAL_Types.h"

class cOAL_EffectSlot : public iOAL_LowLevelObject {
 public:
  /// Made by the EFX manager; has a lock only when the manager runs the slot updater thread.
  cOAL_EffectSlot(cOAL_EFXManager* apManager, int alId);
  ~cOAL_EffectSlot() override;

  /// Attaches the effect (null detaches); true unless OpenAL refused. The slot keeps the effect
  /// pointer either way.
  bool AttachEffect(cOAL_Effect* apEffect);
  /// Clamped to 0..1 and given to OpenAL.
  void SetGain(float afGain);
  void SetAutoAdjust(bool abAuto);
  /// Silent and empty: gain 0, no effect. The result of the detach.
  bool Reset();
  /// Gives OpenAL the attached effect's parameters again when they changed.
  void Update();
  void Lock();
  void Unlock();

  int GetSlotId() const { return mlSlotId; }
  cOAL_Effect* GetEffect() const { return mpEffect; }
  /// The values the slot was made with; SetGain and SetAutoAdjust go to OpenAL only.
  float GetGain() const { return mfGain; }
  bool GetAutoAdjust() const { return mbAutoAdjust; }

  bool CreateLowLevelID() override;
  bool DestroyLowLevelID() override;
  void SaveObjectState() override {}
  void RestoreObjectState() override {}
  bool IsValidObject() override;

 private:
  int mlSlotId;
  cOAL_Effect* mpEffect = nullptr;
  float mfGain = 1;
  bool mbAutoAdjust = true;
  cOAL_EFXManager* mpManager;
  SDL_mutex* mpMutex = nullptr;
};
