#pragma once
// The resource manager of sound data: finds a sound file by name in the resource folders (trying
// the back end's extensions in order when the name has none), has the back end load it as a
// sample or a stream, and keeps it for reuse.

#include <list>

#include "resources/ResourceManager.h"

namespace kes {

class cSound;
class cResources;
class iSoundData;

/// Loading adds no user; each channel made from the data adds one and gives it back through
/// Destroy. Samples stay loaded without users until DestroyAll or DestroyUnused; a stream goes
/// with its last channel. Main thread only.
class cSoundManager : public iResourceManager {
 public:
  /// Neither is owned; the supported extensions come from the sound module's back end.
  cSoundManager(cSound* apSound, cResources* apResources);
  /// Deletes every sound data, whatever its users, and logs " Done with sounds\n".
  ~cSoundManager() override;

  /// CreateSoundData(asName, false, false).
  iResourceBase* Create(const tString& asName) override;
  /// The loaded data of that name (whatever flags it was loaded with), or the file loaded now;
  /// null when no folder holds it or it cannot be loaded (the back end tells that, with the
  /// file and the reason).
  iSoundData* CreateSoundData(const tString& asName, bool abStream, bool abLoopStream = false);
  /// True when the last CreateSoundData found the file but could not load it, which has been
  /// told: the callers then add no line of their own.
  bool GetLastLoadRefused() const { return mbLastLoadRefused; }
  /// One user less; a stream left without users is removed and deleted. Nothing on a resource
  /// without users.
  void Destroy(iResourceBase* apResource) override;
  void DestroyAll() override;
  /// Removes and deletes a stream that has no users, as its last channel would have: for callers
  /// that loaded a stream and then got no channel of it. Samples and used streams stay.
  void DestroyUnusedStream(iSoundData* apData);
  void Unload(iResourceBase* apResource) override;

  /// Starts getting the file of that name ready for its CreateSoundData on another thread,
  /// unless it is loaded (see iLowLevelSound::PrepareSoundData). False when no folder holds it.
  bool PrepareSoundData(const tString& asName);
  /// Drops what was prepared and not loaded.
  void DropPreparedSoundData();

  /// A loaded data of that name, or null with the path of the file that would be loaded ("" when
  /// none).
  iSoundData* FindData(const tString& asName, tString& asFilePath);
  /// The files CreateSoundData looks for under a name, in the order it tries them: the name
  /// itself when it has an extension, else the name with each extension the back end reads.
  std::list<tString> FileNamesOf(const tString& asName) const;

 private:
  cSound* mpSound;
  cResources* mpResources;
  std::list<tString> mlstFileFormats;
  bool mbLastLoadRefused = false;
};

}  // namespace kes
