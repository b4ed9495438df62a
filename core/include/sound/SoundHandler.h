#pragma once
// The sound handler: plays sounds by name on world and interface channels, with fades and a
// silent mode.
// Stand-in until the audio module is built: only the entry fields and the silent mode that
// the physics and the 3D world use.

namespace kes {

class cWorld3D;

/// One channel the handler holds.
class cSoundEntry {
 public:
  /// Base playback speed (1 = normal).
  float mfNormalSpeed = 1;
  /// Current volume factor (0 to 1), faded towards mfNormalVolumeFadeDest at
  /// mfNormalVolumeFadeSpeed per second.
  float mfNormalVolumeMul = 1;
  float mfNormalVolumeFadeDest = 1;
  float mfNormalVolumeFadeSpeed = 0;
};

class cSoundHandler {
 public:
  /// While silent, every sound the handler is asked to play is stopped at once.
  void SetSilent(bool abX) { mbSilent = abX; }
  bool GetSilent() const { return mbSilent; }

  /// The world in which world sounds are placed.
  void SetWorld3D(cWorld3D* apWorld) { mpWorld3D = apWorld; }

 private:
  bool mbSilent = false;
  cWorld3D* mpWorld3D = nullptr;
};

}  // namespace kes
