#pragma once
// A reverb preset read from a sound environment file (root "SoundEnvironment", type "OpenAL").

#include "math/MathTypes.h"
#include "sound/SoundEnvironment.h"

namespace kes {

class cOpenALSoundEnvironment : public iSoundEnvironment {
 public:
  /// False, without a log line, when the file does not parse, has no Parameters element or its
  /// Main type is not "OpenAL".
  bool CreateFromFile(const tString& asFile) override;

  float mfDensity = 0;
  float mfDiffusion = 0;
  float mfGain = 0;
  float mfGainHF = 0;
  float mfGainLF = 0;
  float mfDecayTime = 0;
  float mfDecayHFRatio = 0;
  float mfDecayLFRatio = 0;
  float mfReflectionsGain = 0;
  float mfReflectionsDelay = 0;
  cVector3f mvReflectionsPan;
  float mfLateReverbGain = 0;
  float mfLateReverbDelay = 0;
  cVector3f mvLateReverbPan;
  float mfEchoTime = 0;
  float mfEchoDepth = 0;
  float mfModulationTime = 0;
  float mfModulationDepth = 0;
  float mfAirAbsorptionGainHF = 0;
  float mfHFReference = 0;
  float mfLFReference = 0;
  float mfRoomRolloffFactor = 0;
  /// Used as a flag.
  int mlDecayHFLimit = 0;
};

}  // namespace kes
