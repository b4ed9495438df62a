#pragma once
// Drives the engine's depth-of-field post effect: its planes, a fade of its strength, an entity
// kept in focus, and the user's setting that keeps it off.

#include "system/String.h"

namespace kes {
class cRendererPostEffects;
class iPhysicsBody;
}  // namespace kes

class cInit;

/// Owned by the effect handler. Examining an entity focuses on it; the message handler fades it
/// out; the root applies the user's setting at start and reads it back at exit.
class cEffect_DepthOfField {
 public:
  /// Inactive, enabled, strength 0, no focus body.
  explicit cEffect_DepthOfField(cInit* apInit);

  /// Fades the strength up (abActive) or down over afFadeTime seconds (0 or less: within one
  /// step, which runs inside the call). While disabled only the wish is kept.
  void SetActive(bool abActive, float afFadeTime);
  bool IsActive() const { return mbActive; }
  /// While disabled the post effect's depth of field stays off; enabling it again turns it
  /// back on only when the effect is active.
  void SetDisabled(bool abX);
  bool IsDisabled() const { return mbDisabled; }

  /// The three planes, as distances from the eye in world units.
  void SetUp(float afNearPlane, float afFocalPlane, float afFarPlane);
  /// Sets the planes around the body once (a null body is ignored).
  void FocusOnBody(kes::iPhysicsBody* apBody);
  /// Keeps the planes around the named entity's first body every step while the strength is
  /// above 0; an empty name ends it. The entity is looked up each step, so one removed from the
  /// map, or a map left, simply ends the following.
  void SetFocusEntity(const kes::tString& asName) { msFocusEntity = asName; }
  const kes::tString& GetFocusEntity() const { return msFocusEntity; }

  /// Strength 0 to 1.
  float GetAmount() const { return mfAmount; }

  void Update(float afTimeStep);
  /// Inactive, strength 0, no focus body; the post effect's switch is left as it is.
  void Reset();

 private:
  void FocusOn(kes::iPhysicsBody* apBody);

  cInit* mpInit;
  kes::cRendererPostEffects* mpPostEffects;
  kes::tString msFocusEntity;
  bool mbActive = false;
  bool mbDisabled = false;
  /// Strength per second; one second for a whole fade until the first SetActive says more.
  float mfFadeSpeed = 1;
  float mfAmount = 0;
};
