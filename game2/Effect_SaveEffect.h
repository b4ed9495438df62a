#pragma once
// A save of the game staged on screen: the save-point sequence (the view turns to the save point
// and narrows, an orange-to-white wash, the save, the save point's message and an after-save
// message) and the shorter auto-save sequence.

#include "graphics/GraphicsTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;
class cGameSaveArea;

/// Owned by the effect handler. The save-point area starts NormalSave, scripts AutoSave.
class cEffect_SaveEffect {
 public:
  /// Makes the white image "effect_white.jpg".
  cEffect_SaveEffect(cInit* apInit, kes::cGraphicsDrawer* apDrawer);
  ~cEffect_SaveEffect();

  cEffect_SaveEffect(const cEffect_SaveEffect&) = delete;
  cEffect_SaveEffect& operator=(const cEffect_SaveEffect&) = delete;

  /// The save-point sequence for apArea, the player made to look at avLookAtPos: saved into
  /// "spot" after 3 s. When the save fails the player is told so ("Save"/"SaveFailed") in place
  /// of the after-save message, and neither the save count nor the save point's use changes.
  void NormalSave(const kes::cVector3f& avLookAtPos, cGameSaveArea* apArea);
  /// The auto-save sequence: saved into "auto" as the wash passes 0.75; a failed save is told.
  void AutoSave();
  bool IsActive() const { return mbActive; }
  /// Wash level 0 to 1.
  float GetFlashAlpha() const { return mfFlashAlpha; }

  void Update(float afTimeStep);
  /// Queues the wash at depth 0 while a sequence runs.
  void OnDraw();
  /// Stops the sequence; the player, camera, forced look and image trail are left as they are.
  void Reset() { mbActive = false; }
  /// The save point is being destroyed (its map is left while the sequence still runs): the
  /// sequence goes on without it.
  void ForgetSaveArea(const cGameSaveArea* apArea) {
    if (mpSaveArea == apArea) mpSaveArea = nullptr;
  }

 private:
  void UpdateNormalSave(float afTimeStep);
  void UpdateAutoSave(float afTimeStep);
  /// Saves into the folder; false (with the failure message queued) when it failed.
  bool Save(const kes::tWString& asFolder);
  /// The end of the save-point sequence: control back and the after-save message.
  void EndNormalSave();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::cGfxObject* mpWhiteGfx;
  cGameSaveArea* mpSaveArea = nullptr;
  kes::tWString msMessage;
  bool mbActive = false;
  int mlStep = 0;
  bool mbAutoSave = false;
  /// Set at the save of the running sequence.
  bool mbSaveFailed = false;
  kes::cVector3f mvLookAtPos = kes::cVector3f(0, 0, 0);
  float mfFlashAlpha = 0;
  /// The warm orange the wash starts from, 216, 85, 5 of 255.
  kes::cColor mFlashColor = kes::cColor(216.0f / 255.0f, 85.0f / 255.0f, 5.0f / 255.0f, 0);
  /// Seconds since the sequence started.
  float mfTime = 0;
  /// Field of view in radians at the start, and the narrowing one.
  float mfStartFov = 0;
  float mfFov = 0;
};
