#pragma once
// One track of an animation: the key frames of one node or bone, kept sorted by time,
// sampled with linear and spherical interpolation and added, weighted, to a node.

#include <vector>

#include "math/MathTypes.h"
#include "math/Quaternion.h"
#include "system/String.h"

namespace kes {

class cAnimation;
class cNode3D;

/// A pose at a time: translation, scale (interpolated but never applied) and rotation.
class cKeyFrame {
 public:
  cVector3f mvTrans{0, 0, 0};
  cVector3f mvScale{0, 0, 0};
  cQuaternion mRotation;
  /// Seconds from the start of the animation.
  float mfTime = 0;
};

typedef std::vector<cKeyFrame*> tKeyFramePtrVec;

class cAnimationTrack {
 public:
  /// aTransformFlags is stored and read by nothing (the loaders pass 7).
  cAnimationTrack(const tString& asName, unsigned int aTransformFlags, cAnimation* apParent);
  /// Deletes every key frame.
  ~cAnimationTrack();

  cAnimationTrack(const cAnimationTrack&) = delete;
  cAnimationTrack& operator=(const cAnimationTrack&) = delete;

  /// Reserves room only; a negative count reserves nothing and a huge one is capped.
  void ResizeKeyFrames(int alSize);
  /// A key frame at afTime (zero translation and scale, identity rotation), inserted after
  /// every frame of the same or an earlier time; the caller fills it.
  cKeyFrame* CreateKeyFrame(float afTime);
  int GetKeyFrameNum() const { return static_cast<int>(mvKeyFrames.size()); }
  /// No range check.
  cKeyFrame* GetKeyFrame(int alIndex) const { return mvKeyFrames[alIndex]; }

  /// The frames around afTime (clamped to the animation's length) and the blend factor
  /// from A to B. Past the last frame A is the last and B the first frame, factor 0.
  /// Needs at least one key frame.
  float GetKeyFramesAtTime(float afTime, cKeyFrame** apKeyFrameA, cKeyFrame** apKeyFrameB);
  /// The pose at afTime; its time is afTime as asked. An empty track gives the rest pose.
  cKeyFrame GetInterpolatedKeyFrame(float afTime);
  /// Adds the pose at afTime, weighted by afWeight (0 to 1), to the node's accumulators.
  void ApplyToNode(cNode3D* apNode, float afTime, float afWeight);

  const tString& GetName() const { return msName; }
  unsigned int GetTransformFlags() const { return mTransformFlags; }
  cAnimation* GetParent() const { return mpParent; }
  /// The index of the driven node in a mesh entity's node list, -1 until resolved.
  int GetNodeIndex() const { return mlNodeIdx; }
  void SetNodeIndex(int alIndex) { mlNodeIdx = alIndex; }

 private:
  tString msName;
  int mlNodeIdx;
  tKeyFramePtrVec mvKeyFrames;
  unsigned int mTransformFlags;
  float mfMaxFrameTime;
  cAnimation* mpParent;
};

}  // namespace kes
