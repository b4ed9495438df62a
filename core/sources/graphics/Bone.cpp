// Skeleton bones: the child tree and the lazily cached model-space transforms.
#include "graphics/Bone.h"

#include "graphics/Skeleton.h"
#include "math/Math.h"

namespace kes {

// Setting a bone's transform marks it and its whole subtree stale, and the next read recomputes
// the matrix together with its inverse. That read first brings the parent up to date, so the work
// climbs only as far as stale ancestors reach. Bones own their children, and a new child is also
// registered with the skeleton if there is one.
cBone::cBone(const tString& asName, cSkeleton* apSkeleton)
    : msName(asName), mpParent(nullptr), mpSkeleton(apSkeleton), mbNeedsUpdate(true) {}

cBone::~cBone() {
  for (cBone* pChild : mlstChildren) delete pChild;
}

cBone* cBone::CreateChildBone(const tString& asName) {
  cBone* pBone = new cBone(asName, mpSkeleton);
  pBone->mpParent = this;
  mlstChildren.push_back(pBone);
  if (mpSkeleton) mpSkeleton->AddBone(pBone);
  return pBone;
}

void cBone::SetTransform(const cMatrixf& a_mtxTransform) {
  m_mtxTransform = a_mtxTransform;
  NeedsUpdate();
}

const cMatrixf& cBone::GetWorldTransform() {
  UpdateMatrix();
  return m_mtxWorldTransform;
}

const cMatrixf& cBone::GetInvWorldTransform() {
  UpdateMatrix();
  return m_mtxInvWorldTransform;
}

void cBone::NeedsUpdate() {
  mbNeedsUpdate = true;
  for (cBone* pChild : mlstChildren) pChild->NeedsUpdate();
}

void cBone::UpdateMatrix() {
  if (!mbNeedsUpdate) return;
  if (mpParent == nullptr) {
    m_mtxWorldTransform = m_mtxTransform;
  } else {
    // Local transforms are relative to the parent, which therefore multiplies from the left: an
    // offset of 2 under a parent at 3 ends at 5.
    m_mtxWorldTransform = cMath::MatrixMul(mpParent->GetWorldTransform(), m_mtxTransform);
  }
  m_mtxInvWorldTransform = cMath::MatrixInverse(m_mtxWorldTransform);
  mbNeedsUpdate = false;
}

void cBone::Detach() {
  if (mpParent == nullptr) return;
  for (tBoneListIt it = mpParent->mlstChildren.begin(); it != mpParent->mlstChildren.end(); ++it) {
    if (*it == this) {
      // Erasing invalidates the iterator, so the loop has to end here.
      mpParent->mlstChildren.erase(it);
      break;
    }
  }
  if (mpSkeleton) mpSkeleton->RemoveBone(this);
}

}  // namespace kes
