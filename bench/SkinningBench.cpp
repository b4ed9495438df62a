// Processor skinning through a mesh entity against a plain loop, in the same run: a mesh of
// 20,000 vertices, each weighted to four of 16 bones, posed by a looping animation. The
// entity side runs the entity's logic step and both graphics updates (skinning matrices, then
// positions, normals and tangents into the dynamic copy); the plain side does the same
// arithmetic on the same arrays with the same matrices. The sides take turns in every round,
// the median of the rounds' ratios counts. The goal: the entity at most 1.3 times the plain loop; the program fails
// when it is missed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "RecordingGraphics.h"
#include "graphics/Animation.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Mesh.h"
#include "graphics/Skeleton.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"
#include "impl/VertexBufferOGL.h"
#include "math/Math.h"
#include "scene/AnimationState.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"

using benchsupport::AlternatingRounds;
using benchsupport::cSpread;
using benchsupport::RoundRatios;
using benchsupport::Spread;
using benchsupport::TimeOf;

using namespace kes;

namespace {

constexpr int kVertices = 20000;
constexpr int kBones = 16;
constexpr int kFrames = 40;
constexpr int kRuns = 30;  // even: each side starts as many rounds
constexpr float kGoal = 1.3f;

/// Buffers in main memory only, so both sides measure the arithmetic alone.
class cHeadlessGfx : public kestest::cRecordingGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(tVertexFlag aFlags, eVertexBufferDrawType aDrawType,
                                    eVertexBufferUsageType aUsageType, int alReserveVtxSize = 0,
                                    int alReserveIdxSize = 0) override {
    return new cVertexBufferOGL(this, aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize);
  }
};

/// A strip of 100 x 200 vertices along y on a chain of 16 bones; every vertex hangs on the
/// four bones nearest to it with weights 0.4, 0.3, 0.2, 0.1; a looping animation bends every
/// bone.
cMesh* MakeMesh(iLowLevelGraphics* apGfx) {
  cMesh* pMesh = new cMesh("strip", nullptr, nullptr);
  cSkeleton* pSkeleton = new cSkeleton();
  cBone* pBone = pSkeleton->GetRootBone();
  for (int b = 0; b < kBones; ++b) {
    pBone = pBone->CreateChildBone("b" + std::to_string(b));
    pBone->SetTransform(cMath::MatrixTranslate(cVector3f(0, b == 0 ? 0.0f : 1.0f, 0)));
  }
  pMesh->SetSkeleton(pSkeleton);

  iVertexBuffer* pVb = apGfx->CreateVertexBuffer(eVertexFlag_Position | eVertexFlag_Normal | eVertexFlag_Texture0,
                                                 eVertexBufferDrawType_Tri, eVertexBufferUsageType_Static, 0, 0);
  const int lCols = 100, lRows = kVertices / lCols;
  for (int r = 0; r < lRows; ++r) {
    for (int c = 0; c < lCols; ++c) {
      const float x = static_cast<float>(c) * 0.01f, y = static_cast<float>(r) * kBones / lRows;
      pVb->AddVertex(eVertexFlag_Position, cVector3f(x, y, 0));
      pVb->AddVertex(eVertexFlag_Normal, cVector3f(0, 0, 1));
      pVb->AddVertex(eVertexFlag_Texture0, cVector3f(x, y, 0));
    }
  }
  for (int r = 0; r + 1 < lRows; ++r) {
    for (int c = 0; c + 1 < lCols; ++c) {
      const unsigned b = static_cast<unsigned>(r * lCols + c), n = static_cast<unsigned>(lCols);
      for (unsigned i : {b, b + 1, b + n + 1, b + n + 1, b + n, b}) pVb->AddIndex(i);
    }
  }
  pVb->Compile(eVertexCompileFlag_CreateTangents);
  cSubMesh* pSub = pMesh->CreateSubMesh("strip");
  pSub->SetVertexBuffer(pVb);
  const float vWeights[4] = {0.4f, 0.3f, 0.2f, 0.1f};
  for (int v = 0; v < kVertices; ++v) {
    const int lNear = std::min(kBones - 4, (v / lCols) * kBones / lRows);
    for (int i = 0; i < 4; ++i) pSub->AddVertexBonePair(cVertexBonePair(v, lNear + i, vWeights[i]));
  }
  pSub->CompileBonePairs();

  cAnimation* pAnim = new cAnimation("Wave", "");
  pAnim->SetLength(1);
  for (int b = 0; b < kBones; ++b) {
    cAnimationTrack* pTrack = pAnim->CreateTrack("b" + std::to_string(b), 7);
    pTrack->CreateKeyFrame(0);
    pTrack->CreateKeyFrame(0.5f)->mRotation = cQuaternion(0.2f, cVector3f(0, 0, 1));
    pTrack->CreateKeyFrame(1);
  }
  pMesh->AddAnimation(pAnim);
  return pMesh;
}

/// The reference: the four weighted products per vertex summed in locals, straight through
/// the arrays, with nothing of the entity around it.
void PlainSkin(const float* apPos, const float* apNorm, const float* apTan, const float* apWeights,
               const unsigned char* apBones, const cMatrixf* apMatrices, float* apDstPos, float* apDstNorm,
               float* apDstTan) {
  for (int v = 0; v < kVertices; ++v) {
    const float* w = apWeights + v * 4;
    const unsigned char* b = apBones + v * 4;
    const float* p = apPos + v * 4;
    const float* n = apNorm + v * 3;
    const float* t = apTan + v * 4;
    float px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 0, tx = 0, ty = 0, tz = 0;
    for (int i = 0; i < 4; ++i) {
      const float* m = apMatrices[b[i]].GetArray();
      px += w[i] * (m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3]);
      py += w[i] * (m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7]);
      pz += w[i] * (m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]);
      nx += w[i] * (m[0] * n[0] + m[1] * n[1] + m[2] * n[2]);
      ny += w[i] * (m[4] * n[0] + m[5] * n[1] + m[6] * n[2]);
      nz += w[i] * (m[8] * n[0] + m[9] * n[1] + m[10] * n[2]);
      tx += w[i] * (m[0] * t[0] + m[1] * t[1] + m[2] * t[2]);
      ty += w[i] * (m[4] * t[0] + m[5] * t[1] + m[6] * t[2]);
      tz += w[i] * (m[8] * t[0] + m[9] * t[1] + m[10] * t[2]);
    }
    float* dp = apDstPos + v * 4;
    dp[0] = px;
    dp[1] = py;
    dp[2] = pz;
    float* dn = apDstNorm + v * 3;
    dn[0] = nx;
    dn[1] = ny;
    dn[2] = nz;
    float* dt = apDstTan + v * 4;
    dt[0] = tx;
    dt[1] = ty;
    dt[2] = tz;
  }
}

}  // namespace

int main() {
  cHeadlessGfx gfx;
  std::unique_ptr<cMesh> pMesh(MakeMesh(&gfx));
  cMeshEntity entity("strip", pMesh.get(), nullptr, nullptr, nullptr);
  cSubMeshEntity* pSub = entity.GetSubMeshEntity(0);
  entity.PlayName("Wave", true, true);
  // Never drawn: the render count would throttle a hidden entity, which is not what is measured.
  entity.SetRendered(false);
  entity.SetRendered(true);

  iVertexBuffer* pSrc = pMesh->GetSubMesh(0)->GetVertexBuffer();
  const float* pPos = pSrc->GetArray(eVertexFlag_Position);
  const float* pNorm = pSrc->GetArray(eVertexFlag_Normal);
  const float* pTan = pSrc->GetArray(eVertexFlag_Texture1);
  const float* pWeights = pMesh->GetSubMesh(0)->GetVertexWeightArray();
  const unsigned char* pBones = pMesh->GetSubMesh(0)->GetVertexBoneArray();
  std::vector<float> vDstPos(kVertices * 4), vDstNorm(kVertices * 3), vDstTan(kVertices * 4);

  auto EntitySide = [&] {
    return TimeOf([&] {
      for (int f = 0; f < kFrames; ++f) {
        entity.SetLastRenderCount(0);
        entity.UpdateLogic(1.0f / 60);
        entity.UpdateGraphics(nullptr, 1.0f / 60, nullptr);
        pSub->UpdateGraphics(nullptr, 1.0f / 60, nullptr);
      }
    });
  };
  auto PlainSide = [&] {
    const cMatrixf* pMatrices = entity.GetSkinningMatrices().data();
    return TimeOf([&] {
      for (int f = 0; f < kFrames; ++f) {
        PlainSkin(pPos, pNorm, pTan, pWeights, pBones, pMatrices, vDstPos.data(), vDstNorm.data(), vDstTan.data());
      }
    });
  };
  EntitySide();  // the first pose sets up the matrices the plain side reads
  const std::vector<std::vector<double>> vTimes = AlternatingRounds(kRuns, {EntitySide, PlainSide});
  const std::vector<double>&vEntity = vTimes[0], &vPlain = vTimes[1];

  // Both sides must have computed the same vertices for the comparison to mean anything.
  const float* pSkinned = pSub->GetVertexBuffer()->GetArray(eVertexFlag_Position);
  PlainSkin(pPos, pNorm, pTan, pWeights, pBones, entity.GetSkinningMatrices().data(), vDstPos.data(), vDstNorm.data(),
            vDstTan.data());
  float fMaxDiff = 0;
  for (int i = 0; i < kVertices * 4; ++i) {
    if (i % 4 != 3) fMaxDiff = std::max(fMaxDiff, std::abs(pSkinned[i] - vDstPos[i]));
  }

  const cSpread entityMs = Spread(vEntity), plainMs = Spread(vPlain);
  const cSpread ratio = Spread(RoundRatios(vEntity, vPlain));
  const double fMsPerFrame = 1000.0 / kFrames;
  std::printf("skinning %d vertices x 4 bones, %d alternating rounds of %d frames, min / median / max\n", kVertices,
              kRuns, kFrames);
  std::printf("  mesh entity (logic + graphics): %.3f / %.3f / %.3f ms/frame\n", entityMs.mfMin * fMsPerFrame,
              entityMs.mfMedian * fMsPerFrame, entityMs.mfMax * fMsPerFrame);
  std::printf("  plain loop:                     %.3f / %.3f / %.3f ms/frame\n", plainMs.mfMin * fMsPerFrame,
              plainMs.mfMedian * fMsPerFrame, plainMs.mfMax * fMsPerFrame);
  std::printf("  ratio in each round %.2f / %.2f / %.2f (goal: median <= %.2f), largest position difference %g\n",
              ratio.mfMin, ratio.mfMedian, ratio.mfMax, kGoal, fMaxDiff);
  if (fMaxDiff > 1e-3f) {
    std::printf("the two sides disagree\n");
    return 1;
  }
  return ratio.mfMedian <= kGoal ? 0 : 1;
}
