#pragma once
// Reading light files ("MAIN" element with the light's attributes) into a plain record that
// the 3D lights apply: apart from the lights, so that the reader stands alone.

#include "system/String.h"

namespace kes {

/// What a light file says; every "Has" flag tells whether the attribute was there (a missing
/// one leaves the light's value).
class cLightFileProperties {
 public:
  bool mbHasCastsShadows = false;
  bool mbCastsShadows = false;
  bool mbHasSpecular = false;
  float mfSpecular = 0;
  tString msFalloffImage;

  // Spot lights
  tString msProjectionImage;
  /// 0 none, 1 loop, 2 oscillate (the word compared in lower case; another word is none).
  int mlProjectionAnimMode = 0;
  float mfProjectionFrameTime = 1;
  bool mbHasAspect = false;
  float mfAspect = 0;
  bool mbHasNearClipPlane = false;
  float mfNearClipPlane = 0;
};

/// Parses a light file's text; asName names it in the log. Text that is not XML logs
/// "Couldn't load file '%s'\n", a file without "MAIN" under its root "Cannot find main element
/// in %s\n"; false then, with aProps untouched.
bool ParseLightFile(const tString& asText, const tString& asName, cLightFileProperties& aProps);

}  // namespace kes
