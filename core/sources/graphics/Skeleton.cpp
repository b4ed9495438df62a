// Skeletons: the root bone, the flat bone list and its name index.
#include "graphics/Skeleton.h"

#include <algorithm>

namespace kes {

// Keeps the bones in a flat list and maps each name to a position in it. AddBone and RemoveBone
// change both together; a lookup by name goes through the map and answers -1 or null for an
// unknown name.
cSkeleton::cSkeleton() : mpRootBone(new cBone("__root_bone", this)) { mpRootBone->SetTransform(cMatrixf::Identity); }

cSkeleton::~cSkeleton() { delete mpRootBone; }

void cSkeleton::AddBone(cBone* apBone) {
  mvBones.push_back(apBone);
  m_mapBonesIdxByName.insert(std::make_pair(apBone->GetName(), static_cast<int>(mvBones.size()) - 1));
}

void cSkeleton::RemoveBone(cBone* apBone) {
  mvBones.erase(std::remove(mvBones.begin(), mvBones.end(), apBone), mvBones.end());
  // Erasing moves the later bones down, so their stored positions no longer hold and the whole
  // index is rebuilt.
  m_mapBonesIdxByName.clear();
  for (size_t i = 0; i < mvBones.size(); ++i) {
    m_mapBonesIdxByName.insert(std::make_pair(mvBones[i]->GetName(), static_cast<int>(i)));
  }
}

cBone* cSkeleton::GetBoneByName(const tString& asName) const {
  int lIdx = GetBoneIndexByName(asName);
  return lIdx < 0 ? nullptr : mvBones[lIdx];
}

int cSkeleton::GetBoneIndexByName(const tString& asName) const {
  auto it = m_mapBonesIdxByName.find(asName);
  return it == m_mapBonesIdxByName.end() ? -1 : it->second;
}

}  // namespace kes
