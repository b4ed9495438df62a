#pragma once
// The ringing in the ears after a loud blast: a looping ring swells in while the world's
// sounds fade out; the world returns faintly after a while and in full at the end.

#include "sound/SoundChannelRef.h"

namespace kes {
class cSoundEntry;
class cSoundHandler;
class iSoundChannel;
}  // namespace kes

class cInit;
class cPlayer;

/// Owned by the player; started by breaking objects with an ear-ring setting.
class cPlayerEarRing {
 public:
  cPlayerEarRing(cInit* apInit, cPlayer* apPlayer);

  /// Starts ringing for afTime seconds, or restarts the timing of a running ring without a
  /// second sound. Nothing while the player is dead.
  void Start(float afTime);
  /// Ends the ringing: abStopDirectly stops the sound at once, otherwise it fades out.
  void Stop(bool abStopDirectly);
  /// afTimeStep in seconds.
  void Update(float afTimeStep);
  /// Stops a ringing sound at once and fades the world volume back to 1.
  void Reset();

  /// Ringing time left in seconds; 0 or less: no ringing.
  float GetTime() const { return mfTime; }
  /// The deaf phase (the first 30 % of the ringing) runs.
  bool IsMuffled() const { return mbMuffled; }

 private:
  /// The ring's entry while the sound handler still holds its channel, else null: the handler
  /// drops entries on its own (a stop of all sounds), so the entry is looked up before each use.
  kes::cSoundEntry* LiveEntry();
  /// World volume back to 1 at 3.5 per second and the ring fading out.
  void FadeOut();
  kes::cSoundHandler* SoundHandler();

  cInit* mpInit;
  cPlayer* mpPlayer;
  kes::cSoundChannelRef mSoundChannel;
  float mfTime = 0;        // seconds
  float mfMuffleTime = 0;  // seconds
  bool mbMuffled = false;
};
