#pragma once
// A video stream resource and the base of the loaders that make streams of one video format.
// The program registers no video loader; the interfaces are the resources module's part.

#include <vector>

#include "resources/ResourceBase.h"

namespace kes {

/// A video being played from a file; owned by the video manager.
class iVideoStream : public iResourceBase {
 public:
  explicit iVideoStream(const tString& asName) : iResourceBase(asName, 0) {}

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Opens the video at the full path asFilePath; false when it can't be read.
  virtual bool LoadFromFile(const tString& asFilePath) = 0;
  /// Advances playback by afTimeStep seconds.
  virtual void Update(float afTimeStep) = 0;
};

/// Makes the streams of the files whose extensions it lists (lower case, without the dot).
class iVideoStreamLoader {
 public:
  virtual ~iVideoStreamLoader() {}
  /// A new, empty stream named asName; the caller loads it.
  virtual iVideoStream* Create(const tString& asName) = 0;

  const std::vector<tString>& GetExtensions() const { return mvExtensions; }

 protected:
  std::vector<tString> mvExtensions;
};

}  // namespace kes
