#pragma once
// One bone of a skeleton's rest pose: a local transform relative to its parent bone and the
// model-space transform and its inverse (the bind-pose inverse of skinning), cached lazily.

#include <list>

#include "math/MathTypes.h"
#include "system/Container.h"
#include "system/String.h"

namespace kes {

class cSkeleton;
class cBone;

typedef std::list<cBone*> tBoneList;
typedef tBoneList::iterator tBoneListIt;
typedef cSTLIterator<cBone*, tBoneList, tBoneListIt> cBoneIterator;

class cBone {
 public:
  /// No parent; the cached transforms start stale.
  cBone(const tString& asName, cSkeleton* apSkeleton);
  /// Deletes every child bone, recursively.
  ~cBone();

  cBone(const cBone&) = delete;
  cBone& operator=(const cBone&) = delete;

  /// A new bone under this one, in the same skeleton, registered with it; owned by this bone.
  cBone* CreateChildBone(const tString& asName);

  /// Sets the transform relative to the parent and marks this bone and all below it stale.
  void SetTransform(const cMatrixf& a_mtxTransform);
  const cMatrixf& GetLocalTransform() const { return m_mtxTransform; }
  /// Model-space transform (parent's model space × local), recomputed when stale.
  const cMatrixf& GetWorldTransform();
  /// Inverse of GetWorldTransform, recomputed with it.
  const cMatrixf& GetInvWorldTransform();

  /// Marks this bone and, recursively, every descendant stale.
  void NeedsUpdate();
  /// Recomputes the caches when stale.
  void UpdateMatrix();

  /// Unhooks the bone from its parent and its skeleton's lists; neither it nor its children
  /// are deleted (the caller takes them over). A bone without parent is left as it is.
  void Detach();

  const tString& GetName() const { return msName; }
  cBone* GetParent() const { return mpParent; }
  cSkeleton* GetSkeleton() const { return mpSkeleton; }
  cBoneIterator GetChildIterator() { return cBoneIterator(&mlstChildren); }

 private:
  tString msName;
  cMatrixf m_mtxTransform;
  cMatrixf m_mtxWorldTransform;
  cMatrixf m_mtxInvWorldTransform;
  cBone* mpParent;
  tBoneList mlstChildren;
  cSkeleton* mpSkeleton;
  bool mbNeedsUpdate;
};

}  // namespace kes
