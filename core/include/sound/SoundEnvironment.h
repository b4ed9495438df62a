#pragma once
// A reverb preset loaded from a file, owned by the sound back end that loaded it.

#include "system/String.h"

namespace kes {

class iSoundEnvironment {
 public:
  virtual ~iSoundEnvironment() {}
  /// Reads the file; false in the base.
  virtual bool CreateFromFile(const tString& asFile) {
    (void)asFile;
    return false;
  }

  const tString& GetName() const { return msName; }
  /// The lower-case file name the back end caches the environment under.
  const tString& GetFileName() const { return msFileName; }
  void SetFileName(const tString& asName) { msFileName = asName; }

 protected:
  tString msName;
  tString msFileName;
};

}  // namespace kes
