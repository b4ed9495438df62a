#pragma once
// An invisible drawable that stands for a physics body no model owns (a map's loose
// collision geometry); deleting it destroys the body.

#include "physics/PhysicsBodyRef.h"
#include "scene/Renderable.h"

namespace kes {

class iPhysicsBody;
class iPhysicsWorld;

/// Made and owned by the world (CreateColliderEntity).
class cColliderEntity : public iRenderable {
 public:
  /// Takes the body's shape's bounding volume as its own. Neither pointer is owned, but the
  /// body is destroyed through the physics world with the entity.
  cColliderEntity(const tString& asName, iPhysicsBody* apBody, iPhysicsWorld* apWorld);
  ~cColliderEntity() override;

  tString GetEntityType() override { return "Collider"; }
  void UpdateLogic(float afTimeStep) override { (void)afTimeStep; }
  void UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) override;
  bool IsVisible() override { return false; }
  iMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  bool IsShadowCaster() override { return false; }
  eRenderableType GetRenderType() override { return eRenderableType_NeverDrawn; }
  cBoundingVolume* GetBoundingVolume() override { return &mBoundingVolume; }
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  iPhysicsBody* GetBody() const { return mpBody; }

 private:
  iPhysicsWorld* mpPhysicsWorld;
  cPhysicsBodyRef mpBody;
  cMatrixf m_mtxModel;
};

}  // namespace kes
