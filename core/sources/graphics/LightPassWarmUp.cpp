// Light passes drawn once, empty, when a world starts.
#include "graphics/LightPassWarmUp.h"

#include <set>
#include <utility>

#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/RenderList.h"
#include "graphics/RenderSettings.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"

namespace kes {

/// What the render list files: a material and a buffer whose triangle has no area, placed
/// nowhere (no model matrix).
class cLightPassWarmUp::cEmptyTriangle : public iRenderable {
 public:
  cEmptyTriangle() : iRenderable("LightPassWarmUp") {}
  iMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  bool IsShadowCaster() override { return false; }
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override {
    (void)apCamera;
    // Null stands for the missing matrix, so whatever reads this result has to allow for it.
    return nullptr;
  }
  eRenderableType GetRenderType() override { return eRenderableType_Normal; }
  int GetMatrixUpdateCount() override { return 0; }
  tString GetEntityType() override { return "LightPassWarmUp"; }

  // Draw points these two at each material and buffer in turn and clears them afterwards. The
  // object deletes neither.
  iMaterial* mpMaterial = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
};

cLightPassWarmUp::cLightPassWarmUp(iLowLevelGraphics* apLowLevelGraphics)
    : mpLowLevelGraphics(apLowLevelGraphics), mpObject(new cEmptyTriangle()) {}

// The map owns the buffers. Entries may be null where creation or compiling failed, which delete
// ignores.
cLightPassWarmUp::~cLightPassWarmUp() {
  for (auto& entry : m_mapBuffers) delete entry.second;
}

// Returns the cached buffer for this pair of flags and tangents, building it on first request. The
// map keeps ownership, and null means that the buffer could not be made.
iVertexBuffer* cLightPassWarmUp::TriangleBuffer(tVertexFlag aFlags, bool abTangents) {
  const std::pair<tVertexFlag, bool> key(aFlags, abTangents);
  auto it = m_mapBuffers.find(key);
  if (it != m_mapBuffers.end()) return it->second;

  iVertexBuffer* pBuffer =
      mpLowLevelGraphics->CreateVertexBuffer(aFlags, eVertexBufferDrawType_Tri, eVertexBufferUsageType_Static, 3, 3);
  if (pBuffer != nullptr) {
    // Three corners at one point: the triangle covers no pixel wherever the camera is.
    for (int i = 0; i < 3; ++i) {
      // Each corner adds one element to every array named in aFlags, which keeps the arrays
      // equally long for the three indices.
      for (int f = 0; f < klNumOfVertexFlags; ++f) {
        const tVertexFlag flag = kvVertexFlags[f];
        if ((aFlags & flag) == 0) continue;
        if (flag == eVertexFlag_Color0 || flag == eVertexFlag_Color1) {
          pBuffer->AddColor(flag, cColor(1, 1));
        } else {
          // The normal gets unit length because a zero vector has no direction; the other arrays
          // stay at zero.
          pBuffer->AddVertex(flag, flag == eVertexFlag_Normal ? cVector3f(0, 0, 1) : cVector3f(0, 0, 0));
        }
      }
      pBuffer->AddIndex(static_cast<unsigned int>(i));
    }
    if (!pBuffer->Compile(abTangents ? eVertexCompileFlag_CreateTangents : 0)) {
      delete pBuffer;
      pBuffer = nullptr;
    }
  }
  // A failure is stored too, so a later request for the same pair returns null without trying
  // again.
  m_mapBuffers[key] = pBuffer;
  return pBuffer;
}

// Files the light's passes with empty triangles, renders them and empties the tree. False means a
// null argument or no light at that index: with three lights, 0 to 2 give true and 3 gives false,
// so a caller can count up until it fails.
bool cLightPassWarmUp::Draw(cWorld3D* apWorld, size_t alLight, cRenderList* apList, cRenderSettings* apSettings) {
  if (apWorld == nullptr || apList == nullptr || apSettings == nullptr) return false;
  iLight3D* pLight = nullptr;
  cLight3DListIterator lightIt = apWorld->GetLightIterator();
  // The iterator only moves forward, so for alLight 2 the first two lights are passed over and the
  // third is kept.
  for (size_t i = 0; pLight == nullptr && lightIt.HasNext(); ++i) {
    iLight3D* pNext = lightIt.Next();
    if (i == alLight) pLight = pNext;
  }
  if (pLight == nullptr) return false;
  apSettings->LogLine("Warming up the light passes of light %zu:\n", alLight);

  // Each lit material the light reaches, once for each set of arrays it is drawn from.
  std::set<std::pair<iMaterial*, std::pair<tVertexFlag, bool>>> setDone;
  cRenderNode* pRoot = nullptr;
  cMeshEntityIterator meshIt = apWorld->GetMeshEntityIterator();
  while (meshIt.HasNext()) {
    cMeshEntity* pMesh = meshIt.Next();
    for (int i = 0; i < pMesh->GetSubMeshEntityNum(); ++i) {
      cSubMeshEntity* pSub = pMesh->GetSubMeshEntity(static_cast<unsigned int>(i));
      iMaterial* pMat = pSub ? pSub->GetMaterial() : nullptr;
      iVertexBuffer* pVb = pSub ? pSub->GetVertexBuffer() : nullptr;
      // The null tests come first: a missing pSub leaves pMat null, so the bounding volume is
      // never asked of a null pointer.
      if (pMat == nullptr || pVb == nullptr || pMat->IsTransperant() || !pMat->UsesType(eMaterialRenderType_Light) ||
          !pLight->CollidesWithBV(pSub->GetBoundingVolume())) {
        continue;
      }
      const std::pair<tVertexFlag, bool> arrays(pVb->GetFlags(), pVb->GetTangents());
      // Two submeshes with the same material and arrays are filed once; the same material with and
      // without tangents is filed twice.
      if (!setDone.insert(std::make_pair(pMat, arrays)).second) continue;
      iVertexBuffer* pTriangle = TriangleBuffer(arrays.first, arrays.second);
      if (pTriangle == nullptr) continue;
      mpObject->mpMaterial = pMat;
      mpObject->mpVtxBuffer = pTriangle;
      // The number of passes can depend on the light, hence the question for this one; zero files
      // nothing.
      for (int lPass = 0; lPass < pMat->GetNumOfPasses(eMaterialRenderType_Light, pLight); ++lPass) {
        // Only the last returned node is kept and rendered, so this relies on the calls returning
        // the root of one shared tree.
        pRoot = apList->AddToSpareTree(mpObject.get(), pLight, lPass);
      }
    }
  }
  // Cleared before Render, so the material and buffer can be read from this object only while it
  // is being filed.
  mpObject->mpMaterial = nullptr;
  mpObject->mpVtxBuffer = nullptr;
  // The light exists but has nothing to draw, which still counts as done.
  if (pRoot == nullptr) return true;

  // The states the light's own drawing leaves for its objects; without shadows, those the frame
  // set before its lights.
  if (pLight->DrawsShadows(apSettings)) iLight3D::SetShadowedObjectStates(mpLowLevelGraphics);
  pRoot->Render(apSettings);
  // Emptying the tree keeps these entries from being drawn again with the next light's.
  pRoot->DeleteChildren();
  pLight->EndDraw(apSettings, mpLowLevelGraphics);
  return true;
}

}  // namespace kes
