#pragma once
// One sound loaded by the OpenAL wrapper library: a whole sample or a stream.

#include "sound/SoundData.h"

class cOAL_Sample;
class cOAL_Stream;
struct tOAL_DecodedOgg;

namespace kes {

class cOpenALSoundData : public iSoundData {
 public:
  cOpenALSoundData(const tString& asName, bool abStream);
  /// Unloads the sample or stream.
  ~cOpenALSoundData() override;

  /// Loads the file (format told by the file) as a stream or a sample; false with
  /// "Couldn't load sound stream '%s': <reason>\n" or "Couldn't load sound data '%s': <reason>\n",
  /// the reason the audio library gave.
  bool CreateFromFile(const tString& asFile) override;
  /// A sample of a decode of the file asFile made earlier; false with
  /// "Couldn't load sound data '%s': <reason>\n".
  bool CreateFromDecoded(const tString& asFile, const tOAL_DecodedOgg& aDecoded);
  /// A paused channel on any free voice, holding one user of this data; null when nothing is
  /// loaded or no voice can be had. Streams ignore the priority.
  iSoundChannel* CreateChannel(int alPriority) override;
  bool IsStereo() override;

 private:
  /// Keeps the loaded sample; false, logged, for none.
  bool TakeSample(const tString& asFile, cOAL_Sample* apSample);

  cOAL_Sample* mpSample = nullptr;
  cOAL_Stream* mpStream = nullptr;
};

}  // namespace kes
