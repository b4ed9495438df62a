#pragma once
// The rest pose of a skinned model: a bone tree under a root bone, with a flat bone list
// whose order gives the bone indices of the skinning weights.

#include <map>
#include <vector>

#include "graphics/Bone.h"
#include "system/String.h"

namespace kes {

typedef std::vector<cBone*> tBoneVec;

class cSkeleton {
 public:
  /// Creates the root bone "__root_bone" with the identity transform; the bone list is empty.
  cSkeleton();
  /// Deletes the root bone and with it every bone.
  ~cSkeleton();

  cSkeleton(const cSkeleton&) = delete;
  cSkeleton& operator=(const cSkeleton&) = delete;

  /// Appends to the flat list; the first bone of a name keeps the name index. Called by
  /// cBone::CreateChildBone.
  void AddBone(cBone* apBone);
  /// Removes every occurrence from the flat list and rebuilds the name index (the indices of
  /// later bones shift down).
  void RemoveBone(cBone* apBone);

  cBone* GetRootBone() const { return mpRootBone; }
  /// No range check.
  cBone* GetBoneByIndex(int alIndex) const { return mvBones[alIndex]; }
  /// Null when absent.
  cBone* GetBoneByName(const tString& asName) const;
  /// -1 when absent.
  int GetBoneIndexByName(const tString& asName) const;
  int GetBoneNum() const { return static_cast<int>(mvBones.size()); }

 private:
  cBone* mpRootBone;
  tBoneVec mvBones;
  std::map<tString, int> m_mapBonesIdxByName;
};

}  // namespace kes
