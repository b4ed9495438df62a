// 3D entities: lazy world transforms, the child tree, transform listeners and the 3D part
// of the save record.
#include "scene/Entity3D.h"

#include <algorithm>

#include "graphics/RenderList.h"
#include "math/Math.h"
#include "scene/Node3D.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerializeVirtual(cSaveData_iEntity3D, cSaveData_iEntity)
kSerializeVar(m_mtxLocalTransform, eSerializeType_Matrixf)
kSerializeVar(mBoundingVolume, eSerializeType_Class)
kSerializeVar(msSourceFile, eSerializeType_String)
kSerializeVar(mlParentId, eSerializeType_Int32)
kSerializeVarContainer(mlstChildren, eSerializeType_Int32)
kEndSerialize()
// clang-format on

iEntity3D::iEntity3D(const tString& asName)
    : iEntity(asName),
      mbUpdateBoundingVolume(true),
      mbApplyTransformToBV(true),
      mbTransformUpdated(true),
      mlLastRenderCount(cRenderList::mlGlobalRenderCount),
      mlTransformUpdateCount(0),
      mpParent(nullptr),
      mpCurrentSector(nullptr),
      mlIteratorCount(-1) {}

iEntity3D::~iEntity3D() {
  // Both directions of the tree are unhooked so that no relative keeps a pointer to this entity.
  // The children are not deleted; they live on without a parent.
  if (mpParent) mpParent->mlstChildren.remove(this);
  mpParent = nullptr;
  for (iEntity3D* pChild : mlstChildren) pChild->mpParent = nullptr;
  mlstChildren.clear();
  mlstCallbacks.clear();
  mlstSectors.clear();
}

//---------------------------------------------------------------------------------------
// Transforms

const cMatrixf& iEntity3D::GetWorldMatrix() {
  UpdateWorldTransform();
  return m_mtxWorldTransform;
}

cVector3f iEntity3D::GetWorldPosition() {
  UpdateWorldTransform();
  return m_mtxWorldTransform.GetTranslation();
}

void iEntity3D::SetMatrix(const cMatrixf& a_mtxTransform) {
  m_mtxLocalTransform = a_mtxTransform;
  SetTransformUpdated(true);
}

void iEntity3D::SetPosition(const cVector3f& avPos) {
  m_mtxLocalTransform.SetTranslation(avPos);
  SetTransformUpdated(true);
}

void iEntity3D::SetWorldMatrix(const cMatrixf& a_mtxWorld) {
  if (mpParent) {
    // The world matrix is the parent's world matrix times the local one, so the local matrix is
    // the parent's inverse times the wanted world matrix.
    m_mtxLocalTransform = cMath::MatrixMul(cMath::MatrixInverse(mpParent->GetWorldMatrix()), a_mtxWorld);
  } else {
    m_mtxLocalTransform = a_mtxWorld;
  }
  SetTransformUpdated(true);
}

void iEntity3D::SetWorldPosition(const cVector3f& avWorldPos) {
  if (mpParent) {
    m_mtxLocalTransform.SetTranslation(avWorldPos - mpParent->GetWorldPosition());
  } else {
    m_mtxLocalTransform.SetTranslation(avWorldPos);
  }
  SetTransformUpdated(true);
}

void iEntity3D::SetTransformUpdated(bool abCallbacks) {
  // The flag has to be set before the steps below: UpdateWorldTransform returns at once without
  // it, and children that rebuild their matrix would pick up this entity's old one.
  mbTransformUpdated = true;
  ++mlTransformUpdateCount;

  if (mbApplyTransformToBV) {
    // The bounding volume needs the new matrix now, so here the transform is worked out at once.
    // Entities that do not apply it to their volume wait until somebody asks for it.
    UpdateWorldTransform();
    mBoundingVolume.SetTransform(m_mtxWorldTransform);
  }
  mbUpdateBoundingVolume = true;

  // The whole subtree hears of the change before this entity's own listeners do.
  for (iEntity3D* pChild : mlstChildren) pChild->SetTransformUpdated(true);

  // Passing false silences this entity's own listeners alone; the children were called with true
  // and still tell theirs.
  if (abCallbacks) {
    for (iEntityCallback* pCallback : mlstCallbacks) pCallback->OnTransformUpdate(this);
  }
}

void iEntity3D::UpdateWorldTransform() {
  if (!mbTransformUpdated) return;
  mbTransformUpdated = false;

  // A node takes precedence: when it is set, the parent entity plays no part in the matrix.
  if (mpParentNode) {
    // Only 3D nodes carry 3D entities; 2D nodes carry 2D entities.
    cNode3D* pNode = static_cast<cNode3D*>(mpParentNode);
    m_mtxWorldTransform = cMath::MatrixMul(pNode->GetWorldMatrix(), m_mtxLocalTransform);
  } else if (mpParent) {
    // The parent is brought up to date first, which climbs the tree as far as stale matrices
    // reach. With no rotation or scale, a parent at x = 5 and a local x of 2 give a world x of 7.
    mpParent->UpdateWorldTransform();
    m_mtxWorldTransform = cMath::MatrixMul(mpParent->m_mtxWorldTransform, m_mtxLocalTransform);
  } else {
    m_mtxWorldTransform = m_mtxLocalTransform;
  }
}

//---------------------------------------------------------------------------------------
// Hierarchy

bool iEntity3D::AddChild(iEntity3D* apEntity) {
  // An entity has one parent at a time, so one that already has a parent is refused, even if that
  // parent is this entity.
  if (apEntity == nullptr || apEntity->mpParent != nullptr) return false;
  mlstChildren.push_back(apEntity);
  apEntity->mpParent = this;
  // The local matrix now counts from the new parent, so the world matrix of the child and its
  // subtree must be worked out again.
  apEntity->SetTransformUpdated(true);
  return true;
}

void iEntity3D::RemoveChild(iEntity3D* apEntity) {
  if (apEntity == nullptr) return;
  mlstChildren.remove(apEntity);
  apEntity->mpParent = nullptr;
}

bool iEntity3D::IsChild(iEntity3D* apEntity) const {
  return std::find(mlstChildren.begin(), mlstChildren.end(), apEntity) != mlstChildren.end();
}

bool iEntity3D::HasCallback(iEntityCallback* apCallback) const {
  for (iEntityCallback* pCallback : mlstCallbacks) {
    if (pCallback == apCallback) return true;
  }
  return false;
}

void iEntity3D::AddCallback(iEntityCallback* apCallback) { mlstCallbacks.push_back(apCallback); }

// Removing a listener also deletes it, so it must have been made with new and the caller's pointer
// is dead afterwards. A listener that is not in the list is left alone.
void iEntity3D::RemoveCallback(iEntityCallback* apCallback) {
  tEntityCallbackListIt it = std::find(mlstCallbacks.begin(), mlstCallbacks.end(), apCallback);
  if (it == mlstCallbacks.end()) return;
  mlstCallbacks.erase(it);
  delete apCallback;
}

bool iEntity3D::IsInSector(cSector* apSector) {
  if (GetCurrentSector() == apSector) return true;
  tSectorList* pList = GetRenderContainerDataList();
  return std::find(pList->begin(), pList->end(), apSector) != pList->end();
}

//---------------------------------------------------------------------------------------
// Save data

void iEntity3D::SaveToSaveData(iSaveData* apSaveData) {
  iEntity::SaveToSaveData(apSaveData);
  cSaveData_iEntity3D* pData = static_cast<cSaveData_iEntity3D*>(apSaveData);
  pData->m_mtxLocalTransform = m_mtxLocalTransform;
  pData->mBoundingVolume = mBoundingVolume;
  pData->msSourceFile = msSourceFile;
  // Links are saved as object ids, since pointers mean nothing in a later run. -1 stands for no
  // parent, and SaveDataSetup skips it.
  pData->mlParentId = mpParent ? mpParent->GetSaveObjectId() : -1;
  // The list is emptied first, so saving twice into one record does not double the children.
  pData->mlstChildren.Clear();
  for (iEntity3D* pChild : mlstChildren) pData->mlstChildren.Add(pChild->GetSaveObjectId());
}

void iEntity3D::LoadFromSaveData(iSaveData* apSaveData) {
  iEntity::LoadFromSaveData(apSaveData);
  cSaveData_iEntity3D* pData = static_cast<cSaveData_iEntity3D*>(apSaveData);
  m_mtxLocalTransform = pData->m_mtxLocalTransform;
  SetTransformUpdated(true);
  // The saved volume goes in after the transform update, which may have changed the present one,
  // so that the saved state wins. The parent and children are not linked here; SaveDataSetup does
  // that from their ids.
  mBoundingVolume = pData->mBoundingVolume;
  msSourceFile = pData->msSourceFile;
}

iSaveData* iEntity3D::CreateSaveData() { return nullptr; }

void iEntity3D::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iEntity::SaveDataSetup(apSaveObjectHandler, apGame);
  // The cast is unchecked, so the record set on this entity must be a cSaveData_iEntity3D or
  // derived from it.
  cSaveData_iEntity3D* pData = static_cast<cSaveData_iEntity3D*>(mpSaveData);
  if (pData == nullptr) return;

  // A link can be restored from either end, by the child here or by the parent in the loop below.
  // Whichever is set up first makes it, and the other finds the parent set and does nothing.
  if (pData->mlParentId != -1 && mpParent == nullptr) {
    iEntity3D* pParent = dynamic_cast<iEntity3D*>(apSaveObjectHandler->Get(pData->mlParentId));
    if (pParent) {
      if (mpParent == nullptr) pParent->AddChild(this);
    } else {
      Error("Couldn't find parent entity id %d for '%s'\n", pData->mlParentId, msName.c_str());
    }
  }

  cContainerListIterator<int> it = pData->mlstChildren.GetIterator();
  while (it.HasNext()) {
    int lId = it.Next();
    if (lId == -1) continue;
    iEntity3D* pChild = dynamic_cast<iEntity3D*>(apSaveObjectHandler->Get(lId));
    // The dynamic cast also gives null for an object that is not a 3D entity, so a wrong id is
    // logged and the other children are still linked.
    if (pChild == nullptr) {
      Error("Couldn't find child entity id %d for '%s'\n", lId, msName.c_str());
    } else if (pChild->GetEntityParent() == nullptr) {
      AddChild(pChild);
    }
  }

  // With the links in place, the world matrices of this entity and its children are marked stale
  // and the listeners are told.
  SetTransformUpdated(true);
}

}  // namespace kes
