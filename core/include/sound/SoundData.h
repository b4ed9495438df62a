#pragma once
// One loaded sound, a whole sample or a stream: a resource of the sound data manager that
// makes playing channels of itself.

#include "resources/ResourceBase.h"

namespace kes {

class iSoundChannel;
class cSoundManager;

/// Users are counted per channel, not per load: every channel made adds one and gives it back
/// through the sound data manager when it is deleted.
class iSoundData : public iResourceBase {
 public:
  iSoundData(const tString& asName, bool abStream) : iResourceBase(asName, 0), mbStream(abStream) {}
  ~iSoundData() override {}

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Loads the file; false (logged by the back end) when it cannot be decoded.
  virtual bool CreateFromFile(const tString& asFile) = 0;
  /// A new, paused channel of this data at the given voice priority (0 to 255, higher keeps its
  /// voice longer), or null when no voice can be had. The caller owns the channel.
  virtual iSoundChannel* CreateChannel(int alPriority) = 0;
  virtual bool IsStereo() = 0;

  bool IsStream() const { return mbStream; }
  void SetLoopStream(bool abX) { mbLoopStream = abX; }
  bool GetLoopStream() const { return mbLoopStream; }
  void SetSoundManager(cSoundManager* apSoundManager) { mpSoundManager = apSoundManager; }
  cSoundManager* GetSoundManager() const { return mpSoundManager; }

 protected:
  bool mbStream;
  bool mbLoopStream = false;
  cSoundManager* mpSoundManager = nullptr;
};

}  // namespace kes
