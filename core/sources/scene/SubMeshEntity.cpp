// Sub mesh entities: material choice, body links, processor skinning and the save record.
#include "scene/SubMeshEntity.h"

#include <cstring>

#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "resources/MaterialManager.h"
#include "scene/MeshEntity.h"
#include "scene/Node3D.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_cSubMeshEntity, cSaveData_iRenderable)
kSerializeVar(msMaterial, eSerializeType_String)
kSerializeVar(mbCastShadows, eSerializeType_Bool)
kSerializeVar(mlBodyId, eSerializeType_Int32)
kSerializeVar(mbUpdateBody, eSerializeType_Bool)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_cSubMeshEntity::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  (void)apSaveObjectHandler;
  (void)apGame;
  return nullptr;
}

int cSaveData_cSubMeshEntity::GetSaveCreatePrio() { return 0; }

//---------------------------------------------------------------------------------------

cSubMeshEntity::cSubMeshEntity(const tString& asName, cMeshEntity* apMeshEntity, cSubMesh* apSubMesh,
                               cMaterialManager* apMaterialManager)
    : iRenderable(asName),
      mbCastShadows(false),
      mpSubMesh(apSubMesh),
      mpMeshEntity(apMeshEntity),
      mpMaterial(nullptr),
      mpLocalNode(nullptr),
      mpMaterialManager(apMaterialManager),
      mpDynVtxBuffer(nullptr),
      mpEntityCallback(new cSubMeshEntityBodyUpdate()),
      mbUpdateBody(false),
      mbGraphicsUpdated(false),
      mpBody(nullptr),
      mlMaxBoneIdx(-1),
      mbReportedBadBones(false) {
  AddCallback(mpEntityCallback);

  cMesh* pMesh = apMeshEntity ? apMeshEntity->GetMesh() : nullptr;
  iVertexBuffer* pSrc = apSubMesh->GetVertexBuffer();
  if (pMesh && pMesh->GetSkeleton() && pSrc) {
    mpDynVtxBuffer = pSrc->CreateCopy(eVertexBufferUsageType_Dynamic);
    // The skinning writes the shadow double whenever the owner casts shadows; a copy of a
    // buffer made without one gets it here, so that write always has room.
    mpDynVtxBuffer->CreateShadowDouble(false);
    mvDynTriangles = *apSubMesh->GetTriangleVecPtr();

    const unsigned char* pBones = apSubMesh->GetVertexBoneArray();
    const float* pWeights = apSubMesh->GetVertexWeightArray();
    if (pBones && pWeights) {
      const int lCount = mpDynVtxBuffer->GetVertexNum() * klMaxVertexBones;
      for (int i = 0; i < lCount; ++i) {
        if (pWeights[i] != 0 && pBones[i] > mlMaxBoneIdx) mlMaxBoneIdx = pBones[i];
      }
    }
  }
}

cSubMeshEntity::~cSubMeshEntity() {
  if (mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  delete mpDynVtxBuffer;
  // Unlinked without RemoveCallback, which would delete it a second time.
  mlstCallbacks.remove(mpEntityCallback);
  delete mpEntityCallback;
}

//---------------------------------------------------------------------------------------

void cSubMeshEntity::UpdateLogic(float afTimeStep) {
  (void)afTimeStep;
  if (mbUpdateBody && mpBody) mpBody->SetMatrix(GetWorldMatrix());
}

cBoundingVolume* cSubMeshEntity::GetBoundingVolume() { return mpMeshEntity->GetBoundingVolume(); }

tSectorList* cSubMeshEntity::GetRenderContainerDataList() { return mpMeshEntity->GetRenderContainerDataList(); }

cSector* cSubMeshEntity::GetCurrentSector() const { return mpMeshEntity->GetCurrentSector(); }

iMaterial* cSubMeshEntity::GetMaterial() {
  if (mpMaterial) return mpMaterial;
  if (mpSubMesh->GetMaterial() == nullptr) {
    Error("Materials for sub entity %s are NULL!\n", msName.c_str());
    return nullptr;
  }
  return mpSubMesh->GetMaterial();
}

void cSubMeshEntity::SetCustomMaterial(iMaterial* apMaterial, bool abDestroyOld) {
  if (abDestroyOld && mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  mpMaterial = apMaterial;
}

iVertexBuffer* cSubMeshEntity::GetVertexBuffer() {
  return mpDynVtxBuffer ? mpDynVtxBuffer : mpSubMesh->GetVertexBuffer();
}

cMatrixf* cSubMeshEntity::GetModelMatrix(cCamera3D* apCamera) {
  if (mpMeshEntity->HasSeparateSubMeshTransforms()) return const_cast<cMatrixf*>(&GetWorldMatrix());
  if (mpMeshEntity->IsStatic()) return nullptr;
  return mpMeshEntity->GetModelMatrix(apCamera);
}

int cSubMeshEntity::GetMatrixUpdateCount() {
  if (mpMeshEntity->HasSeparateSubMeshTransforms()) return GetTransformUpdateCount();
  return mpMeshEntity->GetMatrixUpdateCount();
}

void cSubMeshEntity::SetLocalNode(cNode3D* apNode) {
  mpLocalNode = apNode;
  if (apNode) apNode->AddEntity(this);
}

cTriangleData& cSubMeshEntity::GetTriangle(int alIndex) { return (*GetTriangleVecPtr())[alIndex]; }

int cSubMeshEntity::GetTriangleNum() { return static_cast<int>(GetTriangleVecPtr()->size()); }

tTriangleDataVec* cSubMeshEntity::GetTriangleVecPtr() {
  return mpDynVtxBuffer ? &mvDynTriangles : mpSubMesh->GetTriangleVecPtr();
}

//---------------------------------------------------------------------------------------
// Skinning

namespace {

// dst = w (M p) for a point (translation included) and w (R v) for directions.
inline void SetPoint(float* apDst, const float* m, const float* p, float w) {
  apDst[0] = w * (m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3]);
  apDst[1] = w * (m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7]);
  apDst[2] = w * (m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]);
}
inline void AddPoint(float* apDst, const float* m, const float* p, float w) {
  apDst[0] += w * (m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3]);
  apDst[1] += w * (m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7]);
  apDst[2] += w * (m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]);
}
inline void SetDir(float* apDst, const float* m, const float* v, float w) {
  apDst[0] = w * (m[0] * v[0] + m[1] * v[1] + m[2] * v[2]);
  apDst[1] = w * (m[4] * v[0] + m[5] * v[1] + m[6] * v[2]);
  apDst[2] = w * (m[8] * v[0] + m[9] * v[1] + m[10] * v[2]);
}
inline void AddDir(float* apDst, const float* m, const float* v, float w) {
  apDst[0] += w * (m[0] * v[0] + m[1] * v[1] + m[2] * v[2]);
  apDst[1] += w * (m[4] * v[0] + m[5] * v[1] + m[6] * v[2]);
  apDst[2] += w * (m[8] * v[0] + m[9] * v[1] + m[10] * v[2]);
}

}  // namespace

void cSubMeshEntity::UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) {
  (void)apCamera;
  (void)afFrameTime;
  (void)apRenderList;
  if (mpDynVtxBuffer == nullptr) return;
  mbGraphicsUpdated = true;

  const std::vector<cMatrixf>& vMatrices = mpMeshEntity->GetSkinningMatrices();
  if (mlMaxBoneIdx >= static_cast<int>(vMatrices.size())) {
    if (!mbReportedBadBones) {
      Error("Sub mesh '%s' in mesh '%s' is weighted to bone %d but the skeleton has %d bones; not skinned\n",
            mpSubMesh->GetName().c_str(), mpMeshEntity->GetMesh()->GetName().c_str(), mlMaxBoneIdx,
            static_cast<int>(vMatrices.size()));
      mbReportedBadBones = true;
    }
    return;
  }

  iVertexBuffer* pSrc = mpSubMesh->GetVertexBuffer();
  const float* pWeights = mpSubMesh->GetVertexWeightArray();
  const unsigned char* pBones = mpSubMesh->GetVertexBoneArray();
  const float* pSrcPos = pSrc->GetArray(eVertexFlag_Position);
  float* pDstPos = mpDynVtxBuffer->GetArray(eVertexFlag_Position);
  if (pWeights == nullptr || pBones == nullptr || pSrcPos == nullptr || pDstPos == nullptr) return;

  const bool bNormals = (pSrc->GetFlags() & eVertexFlag_Normal) != 0;
  const bool bTangents = pSrc->GetTangents() && mpDynVtxBuffer->GetTangents();
  const float* pSrcNorm = bNormals ? pSrc->GetArray(eVertexFlag_Normal) : nullptr;
  float* pDstNorm = bNormals ? mpDynVtxBuffer->GetArray(eVertexFlag_Normal) : nullptr;
  const float* pSrcTan = bTangents ? pSrc->GetArray(eVertexFlag_Texture1) : nullptr;
  float* pDstTan = bTangents ? mpDynVtxBuffer->GetArray(eVertexFlag_Texture1) : nullptr;
  if (pSrcNorm == nullptr || pDstNorm == nullptr) pSrcNorm = nullptr;
  if (pSrcTan == nullptr || pDstTan == nullptr) pSrcTan = nullptr;

  const cMatrixf* pMatrices = vMatrices.data();
  const int lVtxNum = mpDynVtxBuffer->GetVertexNum();
  for (int lVtx = 0; lVtx < lVtxNum; ++lVtx) {
    const float* pW = pWeights + lVtx * klMaxVertexBones;
    if (pW[0] == 0) continue;
    const unsigned char* pB = pBones + lVtx * klMaxVertexBones;
    const float* p = pSrcPos + lVtx * 4;
    float* dp = pDstPos + lVtx * 4;

    const float* m = pMatrices[pB[0]].GetArray();
    SetPoint(dp, m, p, pW[0]);
    if (pSrcNorm) SetDir(pDstNorm + lVtx * 3, m, pSrcNorm + lVtx * 3, pW[0]);
    if (pSrcTan) SetDir(pDstTan + lVtx * 4, m, pSrcTan + lVtx * 4, pW[0]);
    for (int i = 1; i < klMaxVertexBones && pW[i] != 0; ++i) {
      m = pMatrices[pB[i]].GetArray();
      AddPoint(dp, m, p, pW[i]);
      if (pSrcNorm) AddDir(pDstNorm + lVtx * 3, m, pSrcNorm + lVtx * 3, pW[i]);
      if (pSrcTan) AddDir(pDstTan + lVtx * 4, m, pSrcTan + lVtx * 4, pW[i]);
    }
  }

  const bool bShadows = mpMeshEntity->IsShadowCaster();
  if (bShadows) {
    // The far cap of the shadow volume: the same positions with w = 0.
    float* pDouble = pDstPos + lVtxNum * 4;
    std::memcpy(pDouble, pDstPos, sizeof(float) * 4 * static_cast<size_t>(lVtxNum));
    for (int lVtx = 0; lVtx < lVtxNum; ++lVtx) pDouble[lVtx * 4 + 3] = 0;
  }

  mpDynVtxBuffer->UpdateData(eVertexFlag_Position | eVertexFlag_Normal | eVertexFlag_Texture1, false);

  if (bShadows) {
    cMath::CreateTriangleData(mvDynTriangles, mpDynVtxBuffer->GetIndices(), mpDynVtxBuffer->GetIndexNum(), pDstPos, 4,
                              lVtxNum);
  }
}

//---------------------------------------------------------------------------------------
// Save objects

iSaveData* cSubMeshEntity::CreateSaveData() { return new cSaveData_cSubMeshEntity(); }

void cSubMeshEntity::SaveToSaveData(iSaveData* apSaveData) {
  iRenderable::SaveToSaveData(apSaveData);
  cSaveData_cSubMeshEntity* pData = static_cast<cSaveData_cSubMeshEntity*>(apSaveData);
  pData->msMaterial = mpMaterial ? mpMaterial->GetName() : tString();
  pData->mbCastShadows = mbCastShadows;
  pData->mlBodyId = mpBody ? mpBody->GetSaveObjectId() : -1;
  pData->mbUpdateBody = mbUpdateBody;
}

void cSubMeshEntity::LoadFromSaveData(iSaveData* apSaveData) {
  iRenderable::LoadFromSaveData(apSaveData);
  cSaveData_cSubMeshEntity* pData = static_cast<cSaveData_cSubMeshEntity*>(apSaveData);
  mbCastShadows = pData->mbCastShadows;
  mbUpdateBody = pData->mbUpdateBody;
  if (!pData->msMaterial.empty() && mpMaterialManager) {
    iMaterial* pMat = mpMaterialManager->CreateMaterial(pData->msMaterial);
    if (pMat) SetCustomMaterial(pMat, true);
  }
}

void cSubMeshEntity::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iRenderable::SaveDataSetup(apSaveObjectHandler, apGame);
  cSaveData_cSubMeshEntity* pData = static_cast<cSaveData_cSubMeshEntity*>(mpSaveData);
  if (pData == nullptr) return;
  if (pData->mlBodyId != -1) {
    mpBody = dynamic_cast<iPhysicsBody*>(apSaveObjectHandler->Get(pData->mlBodyId));
    if (mpBody && !mbUpdateBody) mpBody->CreateNode()->AddEntity(this);
  }
}

}  // namespace kes
