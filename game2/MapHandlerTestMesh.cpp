// The debugging sphere: a textured unit sphere with shadow data, for looking at materials and
// lights in a map.
#include <cmath>

#include "Init.h"
#include "MapHandler.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Mesh.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {
/// Rings from pole to pole and vertices around each ring; the seam and the poles repeat.
constexpr int kSphereSteps = 26;
constexpr float kPi = 3.14159265358979f;
}  // namespace

// Builds the sphere in code, wraps it in a mesh and places one entity of it in the current world.
// The result is null when the scene, the resources or the 3D world is absent, and this is checked
// before anything is created.
kes::cMeshEntity* CreateTestMesh(cInit* apInit) {
  kes::cScene* pScene = apInit->mpGame->GetScene();
  kes::cResources* pResources = apInit->mpGame->GetResources();
  if (pScene == nullptr || pResources == nullptr || pScene->GetWorld3D() == nullptr) return nullptr;
  kes::cWorld3D* pWorld = pScene->GetWorld3D();

  kes::iMaterial* pMaterial = pResources->GetMaterialManager()->CreateMaterial("furniture_madrass.mat");
  kes::cMesh* pMesh = new kes::cMesh("test_mesh", pResources->GetMaterialManager(), pResources->GetAnimationManager());
  kes::cSubMesh* pSubMesh = pMesh->CreateSubMesh("test_boll");

  kes::iVertexBuffer* pVtxBuffer = apInit->mpGame->GetGraphics()->GetLowLevel()->CreateVertexBuffer(
      kes::eVertexFlag_Position | kes::eVertexFlag_Normal | kes::eVertexFlag_Texture0, kes::eVertexBufferDrawType_Tri,
      kes::eVertexBufferUsageType_Static);

  // Dividing by 25 rather than 26 lets the last step land on the full angle: ring 25 lies at pi,
  // and vertex 25 of a ring falls on the position of vertex 0, which closes the sphere.
  const float fDivs = static_cast<float>(kSphereSteps - 1);
  for (int lRing = 0; lRing < kSphereSteps; ++lRing) {
    float fPolar = static_cast<float>(lRing) * kPi / fDivs;
    for (int lVtx = 0; lVtx < kSphereSteps; ++lVtx) {
      float fAzimuth = static_cast<float>(lVtx) * 2.0f * kPi / fDivs;
      kes::cVector3f vPos(std::sin(fPolar) * std::sin(fAzimuth), std::cos(fPolar),
                          std::sin(fPolar) * std::cos(fAzimuth));
      // On a unit sphere around the origin the outward normal equals the position; normalising
      // only takes out rounding errors.
      kes::cVector3f vNormal = vPos;
      vNormal.Normalise();
      pVtxBuffer->AddVertex(kes::eVertexFlag_Position, vPos);
      pVtxBuffer->AddVertex(kes::eVertexFlag_Normal, vNormal);
      // The second coordinate runs from 0.0078125 at the top pole (cosine 1) to 0.9921875 at the
      // bottom (cosine -1), so it stays just inside 0 to 1. The first follows x and spans -1 to 1.
      pVtxBuffer->AddVertex(kes::eVertexFlag_Texture0,
                            kes::cVector3f(vPos.x, (1.0f - std::cos(fPolar)) * 0.4921875f + 0.0078125f, vPos.z));
    }
  }
  // Both loops stop one short because each cell also uses the next ring and the next vertex.
  for (int lRing = 0; lRing < kSphereSteps - 1; ++lRing) {
    for (int lVtx = 0; lVtx < kSphereSteps - 1; ++lVtx) {
      // For ring 1, vertex 2 the corners are 28, 29, 54 and 55, giving the triangles 28-54-29 and
      // 29-54-55. Both share the edge 29-54 and wind the same way.
      unsigned int lA = lRing * kSphereSteps + lVtx;
      unsigned int lB = lA + 1;
      unsigned int lC = lA + kSphereSteps;
      unsigned int lD = lC + 1;
      for (unsigned int lIdx : {lA, lC, lB, lB, lC, lD}) pVtxBuffer->AddIndex(lIdx);
    }
  }
  // Tangents are derived from the finished geometry, so this follows the last vertex and index.
  pVtxBuffer->Compile(kes::eVertexCompileFlag_CreateTangents);
  pVtxBuffer->CreateShadowDouble(true);

  pSubMesh->SetVertexBuffer(pVtxBuffer);
  pSubMesh->SetMaterial(pMaterial);
  // The triangle data and edges come from the vertex buffer, which therefore has to be set first.
  pSubMesh->CreateTriangleDataAndEdges();
  pSubMesh->Compile();

  kes::cMeshEntity* pEntity = pWorld->CreateMeshEntity("test_mesh_entity", pMesh);
  pEntity->SetCastsShadows(true);
  pEntity->SetPosition(kes::cVector3f(5, 1, 0));
  return pEntity;
}
