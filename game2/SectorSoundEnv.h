#pragma once
// One sector's sound environment entry of the sound environment handler.

namespace kes {
class cSector;
class iSoundEnvironment;
}  // namespace kes

class cSectorSoundEnv {
 public:
  /// Not owned; none when a restored entry names a sector the map lacks.
  kes::cSector* mpSector = nullptr;
  /// Owned by the sound back end; none when it has no environment audio.
  kes::iSoundEnvironment* mpSoundEnv = nullptr;
  /// Seconds to cross-fade to this environment.
  float mfFadeTime = 0;
  /// The highest priority among the entries whose sectors hold the camera wins; below -1 never.
  int mlPriority = 0;
};
