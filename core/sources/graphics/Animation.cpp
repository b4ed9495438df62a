// Animations: the owned track list.
#include "graphics/Animation.h"

#include <algorithm>

namespace kes {

namespace {
// Reserving is only a hint; a count read from a damaged file must not allocate gigabytes.
constexpr int klMaxReserve = 1 << 16;
}  // namespace

cAnimation::cAnimation(const tString& asName, const tString& asFile)
    : iResourceBase(asName, 0), msFileName(asFile), mfLength(0) {}

cAnimation::~cAnimation() {
  for (cAnimationTrack* pTrack : mvTracks) delete pTrack;
}

cAnimationTrack* cAnimation::CreateTrack(const tString& asName, unsigned int aFlags) {
  cAnimationTrack* pTrack = new cAnimationTrack(asName, aFlags, this);
  mvTracks.push_back(pTrack);
  return pTrack;
}

cAnimationTrack* cAnimation::GetTrackByName(const tString& asName) const {
  for (cAnimationTrack* pTrack : mvTracks) {
    if (pTrack->GetName() == asName) return pTrack;
  }
  return nullptr;
}

void cAnimation::ResizeTracks(int alNum) {
  if (alNum <= 0) return;
  mvTracks.reserve(static_cast<size_t>(std::min(alNum, klMaxReserve)));
}

}  // namespace kes
