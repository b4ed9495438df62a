#include "sound/SoundChannelRef.h"

#include "sound/SoundChannel.h"
#include "sound/SoundHandler.h"

namespace kes {

cSoundChannelRef::cSoundChannelRef(iSoundChannel* apChannel)
    : mpChannel(apChannel), mlId(apChannel ? apChannel->GetId() : 0) {}

iSoundChannel* cSoundChannelRef::Get(cSoundHandler* apHandler) const {
  // The handler's lists are searched first: only a channel still in them may be read.
  return apHandler && apHandler->IsValidId(mpChannel, mlId) ? mpChannel : nullptr;
}

}  // namespace kes
