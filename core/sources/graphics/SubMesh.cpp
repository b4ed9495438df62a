// Sub meshes: material ownership and the compilation of the skinning weights.
#include "graphics/SubMesh.h"

#include <algorithm>

#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/Skeleton.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "resources/MaterialManager.h"
#include "system/Log.h"

namespace kes {

namespace {
// Reserving is only a hint; a count read from a damaged file must not allocate gigabytes.
constexpr int klMaxReserve = 1 << 22;
}  // namespace

cSubMesh::cSubMesh(const tString& asName, cMaterialManager* apMaterialManager)
    : mpMaterial(nullptr),
      mpVtxBuffer(nullptr),
      mvModelScale(0, 0, 0),
      msName(asName),
      mbHasOpenEdges(false),
      mpMaterialManager(apMaterialManager),
      mpParent(nullptr) {}

cSubMesh::~cSubMesh() {
  if (mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  delete mpVtxBuffer;
}

void cSubMesh::SetMaterial(iMaterial* apMaterial) {
  if (mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  mpMaterial = apMaterial;
}

// Sets capacity only: the number of pairs stays the same, and a list that outgrows the reserve
// still grows as usual.
void cSubMesh::ResizeVertexBonePairs(int alSize) {
  if (alSize <= 0) return;
  mvVtxBonePairs.reserve(static_cast<size_t>(std::min(alSize, klMaxReserve)));
}

// Turns the loose vertex-bone pairs into two flat arrays with klMaxVertexBones slots per vertex,
// then scales the weights of each vertex to add up to 1. The pairs themselves are kept, and both
// arrays are reset first, so it can run again after the pairs or the vertex buffer change.
void cSubMesh::CompileBonePairs() {
  const tString sMeshName = mpParent ? mpParent->GetName() : tString();
  if (mpVtxBuffer == nullptr) {
    Warning("Sub mesh '%s' in mesh '%s' has no vertex buffer to weight!\n", msName.c_str(), sMeshName.c_str());
    return;
  }
  // A negative count becomes 0 here; cast to size_t below it would ask for an enormous array.
  const int lVtxNum = std::max(0, mpVtxBuffer->GetVertexNum());
  cSkeleton* pSkeleton = mpParent ? mpParent->GetSkeleton() : nullptr;
  // Bone indices are stored in one byte and index the skinning matrices of the skeleton. A
  // skeleton handed over later is checked against the weights by the sub mesh entity.
  const int lBoneNum = std::min(pSkeleton ? pSkeleton->GetBoneNum() : 256, 256);

  // The slots of vertex v start at v * klMaxVertexBones in both arrays. A weight of 0 marks a slot
  // as free, so the clearing is what makes the search below work.
  mvVertexWeights.assign(static_cast<size_t>(lVtxNum) * klMaxVertexBones, 0.0f);
  mvVertexBones.assign(static_cast<size_t>(lVtxNum) * klMaxVertexBones, 0);

  int lBadVertex = 0, lBadBone = 0;
  for (const cVertexBonePair& pair : mvVtxBonePairs) {
    // Both indices are checked before use, because they address the arrays here and the skinning
    // matrices later.
    if (pair.mlVtxIdx < 0 || pair.mlVtxIdx >= lVtxNum) {
      ++lBadVertex;
      continue;
    }
    if (pair.mlBoneIdx < 0 || pair.mlBoneIdx >= lBoneNum) {
      ++lBadBone;
      continue;
    }
    float* pWeights = &mvVertexWeights[static_cast<size_t>(pair.mlVtxIdx) * klMaxVertexBones];
    unsigned char* pBones = &mvVertexBones[static_cast<size_t>(pair.mlVtxIdx) * klMaxVertexBones];
    bool bAdded = false;
    for (int i = 0; i < klMaxVertexBones; ++i) {
      // Slots fill from the front without gaps. A pair whose weight is 0 leaves its slot free, and
      // the next pair of that vertex overwrites it.
      if (pWeights[i] == 0) {
        pWeights[i] = pair.mfWeight;
        pBones[i] = static_cast<unsigned char>(pair.mlBoneIdx);
        bAdded = true;
        break;
      }
    }
    // With every slot taken the pair is dropped; the weights already stored are kept, whatever
    // their size.
    if (!bAdded) Warning("More than 4 bones on a vertex!\n");
  }
  if (lBadVertex > 0) {
    Warning("%d bone pairs of sub mesh '%s' in mesh '%s' name a vertex past the %d vertices; dropped\n", lBadVertex,
            msName.c_str(), sMeshName.c_str(), lVtxNum);
  }
  if (lBadBone > 0) {
    Warning("%d bone pairs of sub mesh '%s' in mesh '%s' name a bone past the %d bones; dropped\n", lBadBone,
            msName.c_str(), sMeshName.c_str(), lBoneNum);
  }

  bool bUnconnected = false;
  for (int lVtx = 0; lVtx < lVtxNum; ++lVtx) {
    float* pWeights = &mvVertexWeights[static_cast<size_t>(lVtx) * klMaxVertexBones];
    // As slots fill from the front, an empty first slot means the vertex has no weights at all.
    // Skipping it also avoids a division by zero.
    if (pWeights[0] == 0) {
      bUnconnected = true;
      continue;
    }
    float fTotal = 0;
    int lCount = 0;
    while (lCount < klMaxVertexBones && pWeights[lCount] != 0) fTotal += pWeights[lCount++];
    // Weights of opposite signs can cancel; such a vertex keeps its raw weights.
    if (fTotal == 0) continue;
    // Weights 1 and 3 give a total of 4 and become 0.25 and 0.75.
    for (int i = 0; i < lCount; ++i) pWeights[i] /= fTotal;
  }
  if (bUnconnected) {
    Warning("Some vertices in sub mesh '%s' in mesh '%s' are not connected to a bone!\n", msName.c_str(),
            sMeshName.c_str());
  }
}

// Derives the triangles and edges from the positions and indices now in the vertex buffer, so it
// has to run again when those change. The 4 is the number of floats from one position to the next.
void cSubMesh::CreateTriangleDataAndEdges() {
  if (mpVtxBuffer == nullptr) return;
  const float* pPositions = mpVtxBuffer->GetArray(eVertexFlag_Position);
  cMath::CreateTriangleData(mvTriangles, mpVtxBuffer->GetIndices(), mpVtxBuffer->GetIndexNum(), pPositions, 4,
                            mpVtxBuffer->GetVertexNum());
  bool bOpen = false;
  cMath::CreateEdges(mvEdges, mpVtxBuffer->GetIndices(), mpVtxBuffer->GetIndexNum(), pPositions, 4,
                     mpVtxBuffer->GetVertexNum(), &bOpen);
  mbHasOpenEdges = bOpen;
}

}  // namespace kes
