#pragma once
// Turns every sound that enemies can hear, when it starts, into a sound trigger.

#include <vector>

#include "sound/SoundEntity.h"
#include "system/String.h"

class cInit;

/// Owned by the map handler, which registers it as the sound entities' global callback.
class cMapHandlerSoundCallback : public kes::iSoundEntityGlobalCallback {
 public:
  /// Reads the heard sound-name prefixes from asFile (an XML file whose root holds one element
  /// per prefix with the attribute "name"). A file that can't be read is logged and leaves
  /// the list empty: enemies then hear no sound.
  explicit cMapHandlerSoundCallback(cInit* apInit, const kes::tString& asFile = "sounds/EnemySounds.dat");

  /// A sound whose data name begins with a listed prefix (letter case counts) becomes a sound
  /// trigger at the entity's position for one update, reaching as far as the sound does.
  void OnStart(kes::cSoundEntity* apSoundEntity) override;

  /// Whether a sound of that data name is heard by enemies.
  bool IsHeard(const kes::tString& asSoundName) const;
  const std::vector<kes::tString>& GetPrefixes() const { return mvSounds; }

 private:
  cInit* mpInit;
  std::vector<kes::tString> mvSounds;
};
