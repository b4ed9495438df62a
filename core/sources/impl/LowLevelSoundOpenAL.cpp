// The OpenAL sound back end.
#include "impl/LowLevelSoundOpenAL.h"

namespace kes {

bool cLowLevelSoundOpenAL::Init(bool, bool, bool, int, int, bool, bool, int, int, int, int, bool, const tString&) {
  return true;
}

}  // namespace kes
