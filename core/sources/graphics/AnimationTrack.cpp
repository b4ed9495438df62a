// Animation tracks: sorted key frames, sampling and the weighted application to nodes.
#include "graphics/AnimationTrack.h"

#include <algorithm>

#include "graphics/Animation.h"
#include "math/Math.h"
#include "scene/Node3D.h"

namespace kes {

namespace {
// Reserving is only a hint; a count read from a damaged file must not allocate gigabytes.
constexpr int klMaxReserve = 1 << 20;
}  // namespace

// The node index starts at -1 until one is assigned. mpParent may be null; sampling then takes
// mfMaxFrameTime as the length.
cAnimationTrack::cAnimationTrack(const tString& asName, unsigned int aTransformFlags, cAnimation* apParent)
    : msName(asName), mlNodeIdx(-1), mTransformFlags(aTransformFlags), mfMaxFrameTime(0), mpParent(apParent) {}

cAnimationTrack::~cAnimationTrack() {
  for (cKeyFrame* pFrame : mvKeyFrames) delete pFrame;
}

void cAnimationTrack::ResizeKeyFrames(int alSize) {
  if (alSize <= 0) return;
  mvKeyFrames.reserve(static_cast<size_t>(std::min(alSize, klMaxReserve)));
}

// Keeps mvKeyFrames sorted by time, which GetKeyFramesAtTime relies on. The track owns the
// returned frame. Frames arriving in rising order are appended without a search.
cKeyFrame* cAnimationTrack::CreateKeyFrame(float afTime) {
  cKeyFrame* pFrame = new cKeyFrame();
  pFrame->mfTime = afTime;
  if (afTime > mfMaxFrameTime || mvKeyFrames.empty()) {
    mvKeyFrames.push_back(pFrame);
    mfMaxFrameTime = afTime;
    return pFrame;
  }
  for (tKeyFramePtrVec::iterator it = mvKeyFrames.begin(); it != mvKeyFrames.end(); ++it) {
    // Inserting before the first later frame puts equal times in order of creation: adding 1 to 0,
    // 1, 2 places it between the old 1 and 2.
    if ((*it)->mfTime > afTime) {
      mvKeyFrames.insert(it, pFrame);
      return pFrame;
    }
  }
  mvKeyFrames.push_back(pFrame);
  return pFrame;
}

// Returns the blend weight from frame A to frame B. The track must hold at least one frame;
// GetInterpolatedKeyFrame checks this first.
float cAnimationTrack::GetKeyFramesAtTime(float afTime, cKeyFrame** apKeyFrameA, cKeyFrame** apKeyFrameB) {
  const float fLength = mpParent ? mpParent->GetLength() : mfMaxFrameTime;
  float fTime = afTime;
  if (fTime > fLength) fTime = fLength;
  if (fTime < 0) fTime = 0;

  // At or past the last frame the weight is 0, so the pose holds on the last frame and B has no
  // influence.
  if (fTime >= mfMaxFrameTime) {
    *apKeyFrameA = mvKeyFrames.back();
    *apKeyFrameB = mvKeyFrames.front();
    return 0;
  }
  size_t lIdx = 0;
  while (lIdx < mvKeyFrames.size() && mvKeyFrames[lIdx]->mfTime < fTime) ++lIdx;
  // A frame at or past fTime exists, since fTime is below the last frame's time.
  if (lIdx == 0) {
    *apKeyFrameA = *apKeyFrameB = mvKeyFrames[0];
    return 0;
  }
  *apKeyFrameA = mvKeyFrames[lIdx - 1];
  *apKeyFrameB = mvKeyFrames[lIdx];
  const float fSpan = (*apKeyFrameB)->mfTime - (*apKeyFrameA)->mfTime;
  // A lies before fTime and B at or after it. With frames at 1 and 3, a time of 1.5 gives 0.25; a
  // time of exactly 3, if a later frame follows, gives 1.
  return fSpan > 0 ? (fTime - (*apKeyFrameA)->mfTime) / fSpan : 0;
}

cKeyFrame cAnimationTrack::GetInterpolatedKeyFrame(float afTime) {
  cKeyFrame result;
  result.mfTime = afTime;
  // A track without frames yields a default key frame carrying the requested time.
  if (mvKeyFrames.empty()) return result;

  cKeyFrame* pA = nullptr;
  cKeyFrame* pB = nullptr;
  const float fT = GetKeyFramesAtTime(afTime, &pA, &pB);
  if (fT != 0) {
    result.mRotation = cMath::QuaternionSlerp(fT, pA->mRotation, pB->mRotation, true);
    result.mvTrans = pA->mvTrans * (1 - fT) + pB->mvTrans * fT;
    result.mvScale = pA->mvScale * (1 - fT) + pB->mvScale * fT;
  } else {
    result.mRotation = pA->mRotation;
    result.mvTrans = pA->mvTrans;
    result.mvScale = pA->mvScale;
  }
  return result;
}

void cAnimationTrack::ApplyToNode(cNode3D* apNode, float afTime, float afWeight) {
  cKeyFrame frame = GetInterpolatedKeyFrame(afTime);
  // The weight scales the rotation by turning from the default quaternion towards the sampled one,
  // and the translation by plain multiplication: a weight of 0.5 passes on half the movement.
  apNode->AddRotation(cMath::QuaternionSlerp(afWeight, cQuaternion(), frame.mRotation, true));
  apNode->AddTranslation(frame.mvTrans * afWeight);
}

}  // namespace kes
