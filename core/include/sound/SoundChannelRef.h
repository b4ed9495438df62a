#pragma once
// A hold on a channel the sound handler plays and owns, by something that keeps it past the
// frame it was played in (a radio message's voice, an effect's loop, a ringing in the ears).

namespace kes {

class iSoundChannel;
class cSoundHandler;

/// The handler frees a channel once its sound is over and may give a later sound a channel at the
/// same address: the id the channel played under tells the two apart, where the address alone
/// would take the new sound for the old one.
class cSoundChannelRef {
 public:
  cSoundChannelRef() = default;
  /// Holds apChannel under the id it has now; null holds none.
  cSoundChannelRef(iSoundChannel* apChannel);

  /// The channel while apHandler still plays the sound it was held for; null otherwise.
  iSoundChannel* Get(cSoundHandler* apHandler) const;
  /// Whether a channel was given, whether or not its sound still plays.
  bool IsSet() const { return mpChannel != nullptr; }
  void Reset() { mpChannel = nullptr; }

 private:
  iSoundChannel* mpChannel = nullptr;
  int mlId = 0;
};

}  // namespace kes
