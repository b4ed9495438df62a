// The sound back end's shared state: listener defaults and the loaded environments.
#include "sound/LowLevelSound.h"

#include "sound/SoundEnvironment.h"

namespace kes {

iLowLevelSound::iLowLevelSound()
    : mfVolume(1), mfEnvVolume(0), mbListenerAttenuation(true), mbEnvironmentActive(false) {}

iLowLevelSound::~iLowLevelSound() {
  for (iSoundEnvironment* pEnv : mlstSoundEnv) delete pEnv;
  mlstSoundEnv.clear();
}

iSoundEnvironment* iLowLevelSound::GetSoundEnvironmentFromFileName(const tString& asName) {
  const tString sLowName = cString::ToLowerCase(asName);
  for (iSoundEnvironment* pEnv : mlstSoundEnv) {
    if (pEnv->GetFileName() == sLowName) return pEnv;
  }
  return nullptr;
}

}  // namespace kes
