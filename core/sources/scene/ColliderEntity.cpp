// Collider entities and the serializer registration of the world's plain records.
#include "scene/ColliderEntity.h"

#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/AreaEntity.h"
#include "scene/StartPosEntity.h"

namespace kes {

// clang-format off
kBeginSerializeBase(cStartPosEntity)
kSerializeVar(m_mtxTransform, eSerializeType_Matrixf)
kSerializeVar(msName, eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cAreaEntity)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(msType, eSerializeType_String)
kSerializeVar(m_mtxTransform, eSerializeType_Matrixf)
kSerializeVar(mvSize, eSerializeType_Vector3f)
kEndSerialize()
// clang-format on

cColliderEntity::cColliderEntity(const tString& asName, iPhysicsBody* apBody, iPhysicsWorld* apWorld)
    : iRenderable(asName), mpPhysicsWorld(apWorld), mpBody(apBody) {
  // Without a body or a shape the bounding volume keeps its default.
  if (mpBody && mpBody->GetShape()) mBoundingVolume = mpBody->GetShape()->GetBoundingVolume();
}

cColliderEntity::~cColliderEntity() {
  // The entity destroys its body through the world that was passed in, so that world must outlive
  // the entity and nobody else may destroy the body. Without a world the body is left alone.
  if (mpBody && mpPhysicsWorld) mpPhysicsWorld->DestroyBody(mpBody);
}

void cColliderEntity::UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) {
  (void)apCamera;
  (void)afFrameTime;
  (void)apRenderList;
}

cMatrixf* cColliderEntity::GetModelMatrix(cCamera3D* apCamera) {
  (void)apCamera;
  // The world matrix is copied because the caller gets a pointer it can write through; a change
  // there does not reach the entity's transform. Each call refreshes the copy.
  m_mtxModel = GetWorldMatrix();
  return &m_mtxModel;
}

}  // namespace kes
