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
  // The record holds no mesh entity or sub mesh, which the constructor needs, so no entity is
  // built from it. LoadFromSaveData applies it to one that already exists.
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
  // Only a mesh with a skeleton gets a buffer of its own. Other entities keep mpDynVtxBuffer null
  // and share the sub mesh's buffer and triangles.
  if (pMesh && pMesh->GetSkeleton() && pSrc) {
    mpDynVtxBuffer = pSrc->CreateCopy(eVertexBufferUsageType_Dynamic);
    // The skinning writes the shadow double whenever the owner casts shadows; a copy of a
    // buffer made without one gets it here, so that write always has room.
    mpDynVtxBuffer->CreateShadowDouble(true);
    // A copy, because UpdateGraphics rewrites the triangles from this entity's pose while the sub
    // mesh's list has to stay as loaded.
    mvDynTriangles = *apSubMesh->GetTriangleVecPtr();

    const unsigned char* pBones = apSubMesh->GetVertexBoneArray();
    const float* pWeights = apSubMesh->GetVertexWeightArray();
    if (pBones && pWeights) {
      // Finds the highest bone in use once, so that UpdateGraphics can check all indices with one
      // comparison. Bones with weight 0 do not count: bones 3 and 7 with weights 1 and 0 give 3.
      // With no weights at all it stays -1.
      const int lCount = mpDynVtxBuffer->GetVertexNum() * klMaxVertexBones;
      for (int i = 0; i < lCount; ++i) {
        if (pWeights[i] != 0 && pBones[i] > mlMaxBoneIdx) mlMaxBoneIdx = pBones[i];
      }
    }
  }
}

cSubMeshEntity::~cSubMeshEntity() {
  // Only a custom material goes back to the manager; the sub mesh's own material is not this
  // entity's to destroy.
  if (mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  delete mpDynVtxBuffer;
  // Unlinked without RemoveCallback, which would delete it a second time.
  mlstCallbacks.remove(mpEntityCallback);
  delete mpEntityCallback;
}

//---------------------------------------------------------------------------------------

void cSubMeshEntity::UpdateLogic(float afTimeStep) {
  (void)afTimeStep;
  // Here the entity moves the body. The opposite direction, where the body's node moves the
  // entity, is set up in SaveDataSetup when mbUpdateBody is off.
  if (mbUpdateBody && mpBody) mpBody->SetMatrix(GetWorldMatrix());
}

cBoundingVolume* cSubMeshEntity::GetBoundingVolume() { return mpMeshEntity->GetBoundingVolume(); }

// Bounds, sector list and current sector all come from the owning mesh entity, so a sector that
// files this sub mesh is recorded in the owner's list.
tSectorList* cSubMeshEntity::GetRenderContainerDataList() { return mpMeshEntity->GetRenderContainerDataList(); }

cSector* cSubMeshEntity::GetCurrentSector() const { return mpMeshEntity->GetCurrentSector(); }

// A custom material wins over the sub mesh's. With neither, each call logs an error and returns
// null, which callers have to expect.
iMaterial* cSubMeshEntity::GetMaterial() {
  if (mpMaterial) return mpMaterial;
  if (mpSubMesh->GetMaterial() == nullptr) {
    Error("Materials for sub entity %s are NULL!\n", msName.c_str());
    return nullptr;
  }
  return mpSubMesh->GetMaterial();
}

// Null goes back to the sub mesh's material. With abDestroyOld false the old custom material is
// not given back here, and the caller has to take care of it.
void cSubMeshEntity::SetCustomMaterial(iMaterial* apMaterial, bool abDestroyOld) {
  if (abDestroyOld && mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  mpMaterial = apMaterial;
}

iVertexBuffer* cSubMeshEntity::GetVertexBuffer() {
  return mpDynVtxBuffer ? mpDynVtxBuffer : mpSubMesh->GetVertexBuffer();
}

// Sub meshes that move on their own use their own world matrix; otherwise the owner decides. Null
// means that the owner is static and there is no matrix to apply.
cMatrixf* cSubMeshEntity::GetModelMatrix(cCamera3D* apCamera) {
  if (mpMeshEntity->HasSeparateSubMeshTransforms()) return const_cast<cMatrixf*>(&GetWorldMatrix());
  if (mpMeshEntity->IsStatic()) return nullptr;
  return mpMeshEntity->GetModelMatrix(apCamera);
}

// Has to choose the same source as GetModelMatrix, or a caller comparing counts would watch the
// wrong transform.
int cSubMeshEntity::GetMatrixUpdateCount() {
  if (mpMeshEntity->HasSeparateSubMeshTransforms()) return GetTransformUpdateCount();
  return mpMeshEntity->GetMatrixUpdateCount();
}

// Null only clears the pointer; the entity is not taken out of a node it was added to before.
void cSubMeshEntity::SetLocalNode(cNode3D* apNode) {
  mpLocalNode = apNode;
  if (apNode) apNode->AddEntity(this);
}

cTriangleData& cSubMeshEntity::GetTriangle(int alIndex) { return (*GetTriangleVecPtr())[alIndex]; }

int cSubMeshEntity::GetTriangleNum() { return static_cast<int>(GetTriangleVecPtr()->size()); }

// Follows the same choice as GetVertexBuffer, so triangles and vertices belong together.
tTriangleDataVec* cSubMeshEntity::GetTriangleVecPtr() {
  return mpDynVtxBuffer ? &mvDynTriangles : mpSubMesh->GetTriangleVecPtr();
}

//---------------------------------------------------------------------------------------
// Skinning

namespace {

// The skinning of one buffer: every vertex whose first weight is not 0 becomes the weighted
// sum of its bones' matrices applied to it, positions with translation, normals and tangents
// (xyz only) with the rotation part; the sum stops at the first zero weight. Sums are kept in
// locals and stored once, and the array kinds are fixed per instantiation, so the loop has no
// per-vertex tests beyond the weights.
template <bool tNormals, bool tTangents>
void SkinVertices(int alVtxNum, const float* __restrict apWeights, const unsigned char* __restrict apBones,
                  const cMatrixf* __restrict apMatrices, const float* __restrict apSrcPos, float* __restrict apDstPos,
                  const float* __restrict apSrcNorm, float* __restrict apDstNorm, const float* __restrict apSrcTan,
                  float* __restrict apDstTan) {
  // Positions and tangents take 4 floats a vertex and normals 3, so vertex 5 starts at float 20 in
  // the first two and at float 15 in the normals. The destination arrays must not overlap the
  // sources, as __restrict promises.
  for (int lVtx = 0; lVtx < alVtxNum; ++lVtx) {
    const float* w = apWeights + lVtx * klMaxVertexBones;
    // An unweighted vertex is not written, so it keeps the values that the buffer copy gave it.
    if (w[0] == 0) continue;
    const unsigned char* b = apBones + lVtx * klMaxVertexBones;
    const float* p = apSrcPos + lVtx * 4;
    const float* n = tNormals ? apSrcNorm + lVtx * 3 : nullptr;
    const float* t = tTangents ? apSrcTan + lVtx * 4 : nullptr;
    float px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 0, tx = 0, ty = 0, tz = 0;
    // Weights have to be packed to the front: 0.5, 0, 0.5 would use only the first half. They are
    // not normalised here, so a sum below 1 pulls the vertex towards the origin.
    for (int i = 0; i < klMaxVertexBones && w[i] != 0; ++i) {
      const float* m = apMatrices[b[i]].GetArray();
      const float f = w[i];
      // Matrices are stored by rows, with the translation in elements 3, 7 and 11. For a point at
      // x = 1 and two unrotated bones of weight 0.5 that shift x by 0 and 2, px is 0.5 * 1 + 0.5 *
      // 3 = 2.
      px += f * (m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3]);
      py += f * (m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7]);
      pz += f * (m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]);
      if (tNormals) {
        // The result is not brought back to unit length: two bones turned 90 degrees apart, each
        // with weight 0.5, can leave a normal about 0.71 long.
        nx += f * (m[0] * n[0] + m[1] * n[1] + m[2] * n[2]);
        ny += f * (m[4] * n[0] + m[5] * n[1] + m[6] * n[2]);
        nz += f * (m[8] * n[0] + m[9] * n[1] + m[10] * n[2]);
      }
      if (tTangents) {
        tx += f * (m[0] * t[0] + m[1] * t[1] + m[2] * t[2]);
        ty += f * (m[4] * t[0] + m[5] * t[1] + m[6] * t[2]);
        tz += f * (m[8] * t[0] + m[9] * t[1] + m[10] * t[2]);
      }
    }
    // The fourth float of the position is not written and keeps its value from the copy, as does
    // that of the tangent below.
    float* dp = apDstPos + lVtx * 4;
    dp[0] = px;
    dp[1] = py;
    dp[2] = pz;
    if (tNormals) {
      float* dn = apDstNorm + lVtx * 3;
      dn[0] = nx;
      dn[1] = ny;
      dn[2] = nz;
    }
    if (tTangents) {
      float* dt = apDstTan + lVtx * 4;
      dt[0] = tx;
      dt[1] = ty;
      dt[2] = tz;
    }
  }
}

}  // namespace

// Skins from the sub mesh's unchanged arrays into the entity's own buffer, so each call starts
// afresh and no error builds up from frame to frame. Then it refreshes the shadow data and
// uploads, in that order.
void cSubMeshEntity::UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) {
  (void)apCamera;
  (void)afFrameTime;
  (void)apRenderList;
  if (mpDynVtxBuffer == nullptr) return;
  mbGraphicsUpdated = true;

  const std::vector<cMatrixf>& vMatrices = mpMeshEntity->GetSkinningMatrices();
  // Checked before any matrix is read, since SkinVertices does not test its indices. With 20
  // matrices, index 19 passes and 20 fails. The cast keeps the comparison signed; otherwise -1,
  // for no weighted bone, would count as a huge index.
  if (mlMaxBoneIdx >= static_cast<int>(vMatrices.size())) {
    if (!mbReportedBadBones) {
      Error("Sub mesh '%s' in mesh '%s' is weighted to bone %d but the skeleton has %d bones; not skinned\n",
            mpSubMesh->GetName().c_str(), mpMeshEntity->GetMesh()->GetName().c_str(), mlMaxBoneIdx,
            static_cast<int>(vMatrices.size()));
      // The error is logged once per entity, though the check fails again on each call.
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
  // Tangents are kept in the Texture1 array, so both buffers must say that they hold tangents
  // before it is read as such.
  const bool bTangents = pSrc->GetTangents() && mpDynVtxBuffer->GetTangents();
  const float* pSrcNorm = bNormals ? pSrc->GetArray(eVertexFlag_Normal) : nullptr;
  float* pDstNorm = bNormals ? mpDynVtxBuffer->GetArray(eVertexFlag_Normal) : nullptr;
  const float* pSrcTan = bTangents ? pSrc->GetArray(eVertexFlag_Texture1) : nullptr;
  float* pDstTan = bTangents ? mpDynVtxBuffer->GetArray(eVertexFlag_Texture1) : nullptr;
  // From here a null source pointer alone means that the kind is skipped, which is what picks the
  // instantiation below.
  if (pSrcNorm == nullptr || pDstNorm == nullptr) pSrcNorm = nullptr;
  if (pSrcTan == nullptr || pDstTan == nullptr) pSrcTan = nullptr;

  const cMatrixf* pMatrices = vMatrices.data();
  const int lVtxNum = mpDynVtxBuffer->GetVertexNum();
  if (pSrcNorm && pSrcTan) {
    SkinVertices<true, true>(lVtxNum, pWeights, pBones, pMatrices, pSrcPos, pDstPos, pSrcNorm, pDstNorm, pSrcTan,
                             pDstTan);
  } else if (pSrcNorm) {
    SkinVertices<true, false>(lVtxNum, pWeights, pBones, pMatrices, pSrcPos, pDstPos, pSrcNorm, pDstNorm, nullptr,
                              nullptr);
  } else if (pSrcTan) {
    SkinVertices<false, true>(lVtxNum, pWeights, pBones, pMatrices, pSrcPos, pDstPos, nullptr, nullptr, pSrcTan,
                              pDstTan);
  } else {
    SkinVertices<false, false>(lVtxNum, pWeights, pBones, pMatrices, pSrcPos, pDstPos, nullptr, nullptr, nullptr,
                               nullptr);
  }

  const bool bShadows = mpMeshEntity->IsShadowCaster();
  if (bShadows) {
    // The far cap of the shadow volume: the same positions with w = 0.
    float* pDouble = pDstPos + lVtxNum * 4;
    // The double follows directly after the normal vertices. With 100 vertices it starts at float
    // 400, and the first w to be cleared is float 403. It has to be rebuilt after the skinning, as
    // it copies the new positions.
    std::memcpy(pDouble, pDstPos, sizeof(float) * 4 * static_cast<size_t>(lVtxNum));
    for (int lVtx = 0; lVtx < lVtxNum; ++lVtx) pDouble[lVtx * 4 + 3] = 0;
  }

  // Uploaded only now, so that the data sent includes the shadow double.
  mpDynVtxBuffer->UpdateData(eVertexFlag_Position | eVertexFlag_Normal | eVertexFlag_Texture1, false);

  if (bShadows) {
    // Recomputed from the skinned positions for shadow casters only; for other entities the
    // triangle data keeps its earlier state.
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
  // An empty name stands for no custom material, and a body id of -1 for no body; loading tests
  // for the same two values.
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
  // An empty name leaves the current material in place. The body is not looked up here: that needs
  // the handler, which only SaveDataSetup receives.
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
    // The cast gives null when the id belongs to an object of another kind, and the entity then
    // has no body.
    mpBody = dynamic_cast<iPhysicsBody*>(apSaveObjectHandler->Get(pData->mlBodyId));
    // Tests the member that LoadFromSaveData has set, so loading must come first. Linking only
    // when mbUpdateBody is off keeps body and entity from driving each other.
    if (mpBody && !mbUpdateBody) mpBody->CreateNode()->AddEntity(this);
  }
}

}  // namespace kes
