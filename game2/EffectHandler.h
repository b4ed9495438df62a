#pragma once
// Stand-in for the screen effects: it keeps the depth-of-field effect with the user's switch that
// the settings read at start and write back at exit. The effects themselves come later.

#include "game/Updateable.h"
#include "system/String.h"

namespace kes {
class cRendererPostEffects;
}

class cInit;
class cSavedWorld;

/// The depth-of-field effect: wanted by the game while active, kept off by the user's setting
/// while disabled.
class cEffect_DepthOfField {
 public:
  explicit cEffect_DepthOfField(cInit* apInit);

  /// While disabled the post effect's depth of field stays off; enabling it again turns it
  /// back on only when the effect is active.
  void SetDisabled(bool abX);
  bool IsDisabled() const { return mbDisabled; }
  bool IsActive() const { return mbActive; }

 private:
  cInit* mpInit;
  kes::cRendererPostEffects* mpPostEffects;
  bool mbActive = false;
  bool mbDisabled = false;
};

class cEffectHandler : public kes::iUpdateable {
 public:
  explicit cEffectHandler(cInit* apInit);
  ~cEffectHandler();

  cEffectHandler(const cEffectHandler&) = delete;
  cEffectHandler& operator=(const cEffectHandler&) = delete;

  cEffect_DepthOfField* GetDepthOfField() { return mpDepthOfField; }

 private:
  cInit* mpInit;
  cEffect_DepthOfField* mpDepthOfField;
};
