#pragma once
// The drawable part of a mesh entity for one sub mesh: its material (the sub mesh's or an
// override), the vertex buffer to draw (for skinned models its own dynamic copy, deformed on
// the processor with the owner's skinning matrices), the triangles of its shadow volumes, and
// an optional physics body that follows it or that it follows.

#include "math/MeshGeometry.h"
#include "physics/PhysicsBodyRef.h"
#include "scene/Renderable.h"

namespace kes {

class cMeshEntity;
class cSubMesh;
class cMaterialManager;
class cNode3D;
class iPhysicsBody;

//---------------------------------------------------------------------------------------
/// Save record of cSubMeshEntity; its mesh entity's record recreates the entity.
class cSaveData_cSubMeshEntity : public cSaveData_iRenderable {
  kSerializableClassInit(cSaveData_cSubMeshEntity)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 0.
  int GetSaveCreatePrio() override;

  tString msMaterial;
  bool mbCastShadows = false;
  int mlBodyId = -1;
  bool mbUpdateBody = false;
};

//---------------------------------------------------------------------------------------
/// A transform listener that does nothing; kept so that the entity has one of its own.
class cSubMeshEntityBodyUpdate : public iEntityCallback {
 public:
  void OnTransformUpdate(iEntity3D* apEntity) override { (void)apEntity; }
};

//---------------------------------------------------------------------------------------
class cSubMeshEntity : public iRenderable {
 public:
  /// Made by the owner only. A skeletal owner gives the entity a dynamic copy of the sub
  /// mesh's buffer (always with room for the shadow double) and of its triangle list.
  cSubMeshEntity(const tString& asName, cMeshEntity* apMeshEntity, cSubMesh* apSubMesh,
                 cMaterialManager* apMaterialManager);
  /// Releases the override material; deletes the skinned copy.
  ~cSubMeshEntity() override;

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  tString GetEntityType() override { return "SubMesh"; }
  /// Moves the linked body to the entity when the entity drives it.
  void UpdateLogic(float afTimeStep) override;
  bool IsVisible() override { return mbRendered; }
  void SetVisible(bool abVisible) override { SetRendered(abVisible); }

  /// The owner's.
  cBoundingVolume* GetBoundingVolume() override;
  tSectorList* GetRenderContainerDataList() override;
  cSector* GetCurrentSector() const override;
  /// The entity's own volume (used where the owner unites its parts).
  cBoundingVolume* GetOwnBoundingVolume() { return &mBoundingVolume; }

  /// The override, else the sub mesh's; logs and answers null when neither exists.
  iMaterial* GetMaterial() override;
  /// With abDestroyOld the current override is released through the material manager.
  /// Null removes the override.
  void SetCustomMaterial(iMaterial* apMaterial, bool abDestroyOld = true);
  iMaterial* GetCustomMaterial() const { return mpMaterial; }
  /// The skinned copy, else the sub mesh's buffer.
  iVertexBuffer* GetVertexBuffer() override;
  bool IsShadowCaster() override { return mbCastShadows; }
  void SetCastsShadows(bool abX) { mbCastShadows = abX; }
  /// Its own world matrix when the owner keeps separate transforms; null for a static
  /// owner (drawn in world space); else the owner's.
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override;
  eRenderableType GetRenderType() override { return eRenderableType_Normal; }
  /// Skins the vertices into the dynamic copy (skeletal owners only).
  void UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) override;
  int GetMatrixUpdateCount() override;

  /// Hangs the entity on a node state, so that it moves with it.
  void SetLocalNode(cNode3D* apNode);
  cNode3D* GetLocalNode() const { return mpLocalNode; }

  void SetUpdateBody(bool abX) { mbUpdateBody = abX; }
  bool GetUpdateBody() const { return mbUpdateBody; }
  void SetBody(iPhysicsBody* apBody) { mpBody = apBody; }
  iPhysicsBody* GetBody() const { return mpBody; }

  bool GetGraphicsUpdated() const { return mbGraphicsUpdated; }
  void SetGraphicsUpdated(bool abX) { mbGraphicsUpdated = abX; }

  /// The entity's own triangle list when it skins, else the sub mesh's.
  cTriangleData& GetTriangle(int alIndex);
  int GetTriangleNum();
  tTriangleDataVec* GetTriangleVecPtr();

  cSubMesh* GetSubMesh() const { return mpSubMesh; }
  cMeshEntity* GetOwner() const { return mpMeshEntity; }

 private:
  bool mbCastShadows;
  cSubMesh* mpSubMesh;
  cMeshEntity* mpMeshEntity;
  iMaterial* mpMaterial;
  cNode3D* mpLocalNode;
  cMaterialManager* mpMaterialManager;
  iVertexBuffer* mpDynVtxBuffer;
  tTriangleDataVec mvDynTriangles;
  cSubMeshEntityBodyUpdate* mpEntityCallback;
  bool mbUpdateBody;
  bool mbGraphicsUpdated;
  cPhysicsBodyRef mpBody;
  /// Highest bone index the compiled weights use, -1 without weights; a skeleton with fewer
  /// skinning matrices is refused rather than read past.
  int mlMaxBoneIdx;
  bool mbReportedBadBones;
};

}  // namespace kes
