#pragma once
// Models built in code for the mesh, animation and mesh entity tests: a graphics back end
// whose vertex buffers live in main memory (no window needed), a two-bone bar, key-framed
// animations, and log capture.

#include <doctest/doctest.h>

#include <cmath>
#include <string>

#include "RecordingGraphics.h"
#include "TestSupport.h"
#include "graphics/Animation.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Mesh.h"
#include "graphics/Skeleton.h"
#include "graphics/SubMesh.h"
#include "impl/VertexBufferOGL.h"
#include "math/Math.h"
#include "system/Log.h"
#include "system/String.h"

namespace meshrig {

constexpr float kHalfPi = 1.57079633f;

/// Vertex buffers with arrays in main memory only; nothing is sent to a card.
class cHeadlessGfx : public kestest::cRecordingGraphics {
 public:
  kes::iVertexBuffer* CreateVertexBuffer(kes::tVertexFlag aFlags, kes::eVertexBufferDrawType aDrawType,
                                         kes::eVertexBufferUsageType aUsageType, int alReserveVtxSize = 0,
                                         int alReserveIdxSize = 0) override {
    return new kes::cVertexBufferOGL(this, aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize);
  }
};

using kestest::cLogCapture;

inline kes::cVector3f Pos(kes::iVertexBuffer* apVb, int alIdx) {
  const float* p = apVb->GetArray(kes::eVertexFlag_Position) + alIdx * 4;
  return kes::cVector3f(p[0], p[1], p[2]);
}

inline void CheckVec(const kes::cVector3f& a, const kes::cVector3f& b, float eps = 1e-4f) {
  INFO(a.ToString() << " vs " << b.ToString());
  CHECK(std::fabs(a.x - b.x) <= eps);
  CHECK(std::fabs(a.y - b.y) <= eps);
  CHECK(std::fabs(a.z - b.z) <= eps);
}

/// A buffer of the given points (w = 1), normals (0, 0, 1), white, one triangle per three
/// points (or a strip of quads for a bar).
inline kes::iVertexBuffer* MakeBuffer(kes::iLowLevelGraphics* apGfx, const std::vector<kes::cVector3f>& avPoints,
                                      const std::vector<unsigned>& avIndices) {
  kes::iVertexBuffer* pVb = apGfx->CreateVertexBuffer(
      kes::eVertexFlag_Position | kes::eVertexFlag_Normal | kes::eVertexFlag_Color0 | kes::eVertexFlag_Texture0,
      kes::eVertexBufferDrawType_Tri, kes::eVertexBufferUsageType_Static, 0, 0);
  for (const kes::cVector3f& v : avPoints) {
    pVb->AddVertex(kes::eVertexFlag_Position, v);
    pVb->AddVertex(kes::eVertexFlag_Normal, kes::cVector3f(0, 0, 1));
    pVb->AddColor(kes::eVertexFlag_Color0, kes::cColor(1, 1, 1, 1));
    pVb->AddVertex(kes::eVertexFlag_Texture0, kes::cVector3f(v.x, v.y, 0));
  }
  for (unsigned i : avIndices) pVb->AddIndex(i);
  return pVb;
}

/// A bar of width 2 * afHalfWidth from y = 0 to y = 2 in alSegments rows of quads, on two
/// bones: "root" at the origin and its child "tip" at (0, 1, 0). Vertices below y = 1 hang on
/// the root, the others on the tip; with abBlend the row at y = 1 is shared half and half.
/// The sub mesh is "Bar"; an animation "Bend" (length 1) turns the tip by afBendAngle about
/// z from time 0 on.
inline kes::cMesh* MakeBentBar(kes::iLowLevelGraphics* apGfx, float afHalfWidth = 0.1f, int alSegments = 4,
                               float afBendAngle = kHalfPi, bool abBlend = false, bool abShadowDouble = false) {
  using namespace kes;
  cMesh* pMesh = new cMesh("bar", nullptr, nullptr);
  cSkeleton* pSkeleton = new cSkeleton();
  cBone* pRoot = pSkeleton->GetRootBone()->CreateChildBone("root");
  pRoot->SetTransform(cMatrixf::Identity);
  cBone* pTip = pRoot->CreateChildBone("tip");
  pTip->SetTransform(cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  pMesh->SetSkeleton(pSkeleton);

  std::vector<cVector3f> vPoints;
  std::vector<unsigned> vIndices;
  for (int r = 0; r <= alSegments; ++r) {
    const float y = 2.0f * static_cast<float>(r) / static_cast<float>(alSegments);
    vPoints.push_back(cVector3f(-afHalfWidth, y, 0));
    vPoints.push_back(cVector3f(afHalfWidth, y, 0));
  }
  for (int r = 0; r < alSegments; ++r) {
    const unsigned b = static_cast<unsigned>(r * 2);
    for (unsigned i : {b, b + 1, b + 3, b + 3, b + 2, b}) vIndices.push_back(i);
  }
  cSubMesh* pSub = pMesh->CreateSubMesh("Bar");
  iVertexBuffer* pVb = MakeBuffer(apGfx, vPoints, vIndices);
  if (abShadowDouble) pVb->CreateShadowDouble(false);
  pVb->Compile(kes::eVertexCompileFlag_CreateTangents);
  pSub->SetVertexBuffer(pVb);
  for (size_t i = 0; i < vPoints.size(); ++i) {
    const int lVtx = static_cast<int>(i);
    const float y = vPoints[i].y;
    if (abBlend && std::fabs(y - 1) < 1e-4f) {
      pSub->AddVertexBonePair(cVertexBonePair(lVtx, 0, 0.5f));
      pSub->AddVertexBonePair(cVertexBonePair(lVtx, 1, 0.5f));
    } else {
      pSub->AddVertexBonePair(cVertexBonePair(lVtx, y < 1 - 1e-4f ? 0 : 1, 1));
    }
  }
  pSub->CompileBonePairs();
  cMath::CreateTriangleData(*pSub->GetTriangleVecPtr(), pVb->GetIndices(), pVb->GetIndexNum(),
                            pVb->GetArray(eVertexFlag_Position), 4, pVb->GetVertexNum());

  cAnimation* pAnim = new cAnimation("Bend", "bend.dae");
  pAnim->SetLength(1);
  cAnimationTrack* pTrack = pAnim->CreateTrack("tip", 7);
  pTrack->CreateKeyFrame(0)->mRotation = cQuaternion(afBendAngle, cVector3f(0, 0, 1));
  pTrack->CreateKeyFrame(1)->mRotation = cQuaternion(afBendAngle, cVector3f(0, 0, 1));
  pMesh->AddAnimation(pAnim);
  return pMesh;
}

}  // namespace meshrig
