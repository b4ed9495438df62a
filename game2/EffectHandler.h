#pragma once
// The owner of the game's screen and camera effects: flashes, image flashes, wave gravity,
// subtitles, depth of field, the save effect, screen shake, underwater, gas mask and dream filter.

#include <memory>

#include "EffectTargets.h"
#include "Effect_DepthOfField.h"
#include "Effect_DreamFilter.h"
#include "Effect_Flash.h"
#include "Effect_GasMask.h"
#include "Effect_ImageFlash.h"
#include "Effect_SaveEffect.h"
#include "Effect_ShakeScreen.h"
#include "Effect_SubTitle.h"
#include "Effect_Underwater.h"
#include "Effect_WaveGravity.h"
#include "game/Updateable.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cSoundHandler;
class iSoundChannel;
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;

/// Destroys the gfx object made by CreateEffectGfx and forgets it (null does nothing). The
/// graphics back end remembers the last texture bound to a unit and reads it at the next bind;
/// a whole texture deleted while bound would be read after it is freed, so unit 0, where 2D
/// images are bound, is cleared first.
void DestroyEffectGfx(cInit* apInit, kes::cGfxObject** apGfx);

/// 1 over afTime seconds per second, or 1000000 for a time of 0: such a phase passes within
/// one step.
inline float EffectSpeed(float afTime) { return afTime == 0 ? 1000000.0f : 1.0f / afTime; }

/// The image asFile as a gfx object of the drawer with asMaterial (abWholeTexture: a whole
/// texture, else an atlas image), owned by the caller. A file the resources can't find is
/// logged with its name and gives null, where the drawer would end the program.
kes::cGfxObject* CreateEffectGfx(cInit* apInit, const kes::tString& asFile, const kes::tString& asMaterial,
                                 bool abWholeTexture);

/// Plays asName as an interface sound at volume 1 in front of the listener; the channel, or null
/// when it can't play.
kes::iSoundChannel* PlayEffectSound(cInit* apInit, const kes::tString& asName, bool abLoop);
/// Fades *apChannel out at 3 per second while the sound handler still holds it (the handler
/// stops it when silent), and forgets it.
void FadeOutEffectSound(kes::cSoundHandler* apSoundHandler, kes::cSoundChannelRef* apChannel);

/// A per-frame module of the container "Default", named "EffectHandler". It owns one of each
/// effect for the whole run: pointers from the accessors stay valid until the handler goes.
/// Main thread only.
class cEffectHandler final : public kes::iUpdateable {
 public:
  /// Makes the effects, then resets them. apTargets (kept, not owned) replaces the calls into
  /// the rest of the game; null makes the handler's own.
  explicit cEffectHandler(cInit* apInit, cEffectTargets* apTargets = nullptr);
  ~cEffectHandler();

  cEffectHandler(const cEffectHandler&) = delete;
  cEffectHandler& operator=(const cEffectHandler&) = delete;

  cEffect_Flash* GetFlash() { return mpFlash; }
  cEffect_ImageFlash* GetImageFlash() { return mpImageFlash; }
  cEffect_WaveGravity* GetWaveGravity() { return mpWaveGravity; }
  cEffect_SubTitle* GetSubTitle() { return mpSubTitle; }
  cEffect_DepthOfField* GetDepthOfField() { return mpDepthOfField; }
  cEffect_SaveEffect* GetSaveEffect() { return mpSaveEffect; }
  cEffect_ShakeScreen* GetShakeScreen() { return mpShakeScreen; }
  cEffect_Underwater* GetUnderwater() { return mpUnderwater; }
  cEffect_GasMask* GetGasMask() { return mpGasMask; }
  cEffect_DreamFilter* GetDreamFilter() { return mpDreamFilter; }

  cEffectTargets* GetTargets() { return mpTargets; }

  void OnStart() override {}
  /// Advances every effect by afTimeStep seconds, the white flash first.
  void Update(float afTimeStep) override;
  /// Queues the 2D layers of the flashes, subtitles, save effect, underwater tint and gas mask.
  void OnDraw() override;
  /// Draws the dream filter over the rendered scene.
  void OnPostSceneDraw() override;
  /// Puts every effect back to rest.
  void Reset() override;

 private:
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  std::unique_ptr<cEffectTargets> mpOwnTargets;
  cEffectTargets* mpTargets;

  cEffect_Flash* mpFlash;
  cEffect_ImageFlash* mpImageFlash;
  cEffect_WaveGravity* mpWaveGravity;
  cEffect_SubTitle* mpSubTitle;
  cEffect_DepthOfField* mpDepthOfField;
  cEffect_SaveEffect* mpSaveEffect;
  cEffect_ShakeScreen* mpShakeScreen;
  cEffect_Underwater* mpUnderwater;
  cEffect_GasMask* mpGasMask;
  cEffect_DreamFilter* mpDreamFilter;
};
