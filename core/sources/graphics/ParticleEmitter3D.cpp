// The drawable layer of particle emitters: quad vertices per draw kind, texture
// sub-divisions, the bounding volume and the model matrix.
#include "graphics/ParticleEmitter3D.h"

#include <cmath>

#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "scene/Camera3D.h"

namespace kes {

// clang-format off
kBeginSerializeVirtual(cSaveData_iParticleEmitter3D, cSaveData_iRenderable)
kEndSerialize()

kBeginSerializeBase(cSaveData_ParticleEmitter3D)
kSerializeVar(mbActive, eSerializeType_Bool)
kSerializeVar(mbDying, eSerializeType_Bool)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_iParticleEmitter3D::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  (void)apSaveObjectHandler;
  (void)apGame;
  // No object is built from this record when a save is loaded.
  return nullptr;
}

int cSaveData_iParticleEmitter3D::GetSaveCreatePrio() { return 3; }

namespace {

constexpr tVertexFlag kEmitterVtxFlags = eVertexFlag_Position | eVertexFlag_Color0 | eVertexFlag_Texture0;

// p transformed by m as a point (w = 1).
inline cVector3f Transform(const cMatrixf& m, const cVector3f& p) {
  // Vectors are columns, so the translation sits in the fourth column. The bottom row is not used,
  // which means only affine matrices give the right result.
  return cVector3f(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
                   m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
                   m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]);
}

// The colour is read into locals first: stores into the float arrays could otherwise alias it.
inline void SetColor(float* apCol, const cColor& aColor) {
  const float r = aColor.r, g = aColor.g, b = aColor.b, a = aColor.a;
  // The four corners of a quad share one colour, at four floats each, so one particle fills 16
  // floats.
  for (int j = 0; j < 4; ++j) {
    apCol[j * 4 + 0] = r;
    apCol[j * 4 + 1] = g;
    apCol[j * 4 + 2] = b;
    apCol[j * 4 + 3] = a;
  }
}

// Positions take four floats per vertex, so a quad fills 16 and particle i starts at i * 16.
inline void SetPos(float* apPos, const cVector3f& v) {
  apPos[0] = v.x;
  apPos[1] = v.y;
  apPos[2] = v.z;
  apPos[3] = 1;
}

}  // namespace

//---------------------------------------------------------------------------------------

iParticleEmitter3D::iParticleEmitter3D(const tString& asName, tMaterialVec* apMaterials, unsigned int alMaxParticles,
                                       cVector3f avSize, cGraphics* apGraphics, cResources* apResources)
    : iParticleEmitter(apMaterials, alMaxParticles, avSize, apGraphics, apResources),
      iRenderable(asName),
      mlFramesNotRendered(0),
      mpVtxBuffer(nullptr),
      mlAxisMatrixCount(-1),
      mpParentSystem(nullptr),
      mDrawType(ePEDrawType_Fixed),
      mCoordSystem(ePECoordSystem_World),
      mpWorld(nullptr),
      mbUsesDirection(false),
      mbUsePartSpin(false),
      mbUseRevolution(false),
      mPEType(eParticleEmitterKind_Normal) {
  // GetBoundingVolume sets the transform itself when one is needed. Applying the renderable's own
  // matrix as well would move the box twice.
  mbApplyTransformToBV = false;

  iLowLevelGraphics* pLowLevel = apGraphics ? apGraphics->GetLowLevel() : nullptr;
  if (pLowLevel) {
    // Room for the maximum is reserved once, with 4 vertices and 6 indices per particle; later
    // updates only change the contents and the number of indices drawn.
    mpVtxBuffer = pLowLevel->CreateVertexBuffer(kEmitterVtxFlags, eVertexBufferDrawType_Tri,
                                                eVertexBufferUsageType_Stream, alMaxParticles * 4, alMaxParticles * 6);
  }
  // Without a buffer the emitter still simulates. UpdateGraphics tests for this and returns early.
  if (mpVtxBuffer == nullptr) return;

  for (unsigned int i = 0; i < alMaxParticles; ++i) {
    const unsigned int lStart = i * 4;
    // Two triangles per quad, 0 1 2 and 2 3 0, which for the second particle become 4 5 6 and 6 7
    // 4. They depend only on the slot, so they are never rewritten.
    for (unsigned int j = 0; j < 3; ++j) mpVtxBuffer->AddIndex(lStart + j);
    for (unsigned int j = 2; j < 5; ++j) mpVtxBuffer->AddIndex(lStart + (j == 4 ? 0 : j));

    // The default coordinates show the whole texture. Their corner order must match the one
    // WriteQuads uses for positions and SetSubDivUV for its cells, or the image comes out mirrored
    // or turned.
    mpVtxBuffer->AddVertex(eVertexFlag_Texture0, cVector3f(1, 1, 0));
    mpVtxBuffer->AddVertex(eVertexFlag_Texture0, cVector3f(0, 1, 0));
    mpVtxBuffer->AddVertex(eVertexFlag_Texture0, cVector3f(0, 0, 0));
    mpVtxBuffer->AddVertex(eVertexFlag_Texture0, cVector3f(1, 0, 0));
    for (int j = 0; j < 4; ++j) {
      mpVtxBuffer->AddVertex(eVertexFlag_Position, cVector3f(0, 0, 0));
      mpVtxBuffer->AddColor(eVertexFlag_Color0, cColor(1, 1, 1, 1));
    }
  }
  mpVtxBuffer->Compile(0);
}

iParticleEmitter3D::~iParticleEmitter3D() { delete mpVtxBuffer; }

//---------------------------------------------------------------------------------------

void iParticleEmitter3D::UpdateLogic(float afTimeStep) {
  // An inactive emitter stands still: its particles neither move nor age until it is active again.
  if (IsActive()) Update(afTimeStep);
}

bool iParticleEmitter3D::IsVisible() { return IsActive() && IsRendered(); }

// Changes only the rendered flag, so an inactive emitter stays invisible even after
// SetVisible(true).
void iParticleEmitter3D::SetVisible(bool abVisible) { SetRendered(abVisible); }

iMaterial* iParticleEmitter3D::GetMaterial() {
  if (mvMaterials == nullptr || mvMaterials->empty()) return nullptr;
  // The frame is cut to a whole number and held inside the list: 2.7 picks material 2, a negative
  // frame picks 0, and a frame past the end picks the last.
  size_t lIdx = mfFrame > 0 ? static_cast<size_t>(mfFrame) : 0;
  if (lIdx >= mvMaterials->size()) lIdx = mvMaterials->size() - 1;
  return (*mvMaterials)[lIdx];
}

void iParticleEmitter3D::SetSubDivUV(const cVector2l& avGrid) {
  // A grid with fewer than two columns or no rows is ignored, and an earlier grid stays in use.
  if (avGrid.x < 2 || avGrid.y < 1) return;
  mvSubDivUV.resize(static_cast<size_t>(avGrid.x) * static_cast<size_t>(avGrid.y));
  const float fW = static_cast<float>(avGrid.x);
  const float fH = static_cast<float>(avGrid.y);
  for (int j = 0; j < avGrid.y; ++j) {
    for (int i = 0; i < avGrid.x; ++i) {
      // In a 4 by 2 grid, column 1 of row 1 covers u from 0.25 to 0.5 and v from 0.5 to 1, and is
      // stored at index 1 + 4 * 1 = 5.
      const float a = static_cast<float>(i) / fW, b = static_cast<float>(i + 1) / fW;
      const float c = static_cast<float>(j) / fH, d = static_cast<float>(j + 1) / fH;
      cPESubDivision& subDiv = mvSubDivUV[static_cast<size_t>(i + avGrid.x * j)];
      subDiv.mvUV[0] = cVector3f(b, d, 0);
      subDiv.mvUV[1] = cVector3f(a, d, 0);
      subDiv.mvUV[2] = cVector3f(a, c, 0);
      subDiv.mvUV[3] = cVector3f(b, c, 0);
    }
  }
}

//---------------------------------------------------------------------------------------

void iParticleEmitter3D::UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) {
  (void)afFrameTime;
  (void)apRenderList;
  // The flag is raised by Update and cleared below, so the vertices are rewritten at most once per
  // simulation step, however often this is called.
  if (apCamera == nullptr || !mbUpdateGfx || mpVtxBuffer == nullptr) return;

  const bool bSubDivs = mvSubDivUV.size() > 1;
  // Quads are not written for beam emitters here, but the element count and upload below still
  // apply to them.
  if (mPEType != eParticleEmitterKind_Beam) WriteQuads(apCamera);

  // Only live particles are drawn: 10 of them give 60 indices. Vertices of unused slots keep old
  // data that no drawn index refers to.
  mpVtxBuffer->SetElementNum(static_cast<int>(mlNumOfParticles * 6));
  mbUpdateGfx = false;
  // Texture coordinates only change when there are sub-divisions, so otherwise the ones from the
  // constructor stay in place and are not sent again.
  mpVtxBuffer->UpdateData(eVertexFlag_Position | eVertexFlag_Color0 | (bSubDivs ? eVertexFlag_Texture0 : 0), false);
}

// Fills slots 0 to mlNumOfParticles - 1. Axis quads are written in world space and the other kinds
// in view space; GetModelMatrix must return the matching matrix for each, so the two have to be
// changed together.
void iParticleEmitter3D::WriteQuads(cCamera3D* apCamera) {
  float* pPos = mpVtxBuffer->GetArray(eVertexFlag_Position);
  float* pCol = mpVtxBuffer->GetArray(eVertexFlag_Color0);
  const unsigned int lNum = mlNumOfParticles;

  if (mvSubDivUV.size() > 1) {
    float* pTex = mpVtxBuffer->GetArray(eVertexFlag_Texture0);
    const int lSubDivNum = static_cast<int>(mvSubDivUV.size());
    for (unsigned int i = 0; i < lNum; ++i) {
      int lIdx = mvParticles[i]->mlSubDivNum;
      // A frame index outside the grid (a grid changed after birth) shows the last frame.
      if (lIdx < 0 || lIdx >= lSubDivNum) lIdx = lIdx < 0 ? 0 : lSubDivNum - 1;
      const cPESubDivision& subDiv = mvSubDivUV[static_cast<size_t>(lIdx)];
      // Texture coordinates take three floats per vertex, so the step is 12 here and not the 16 of
      // positions and colours.
      float* pT = pTex + i * 12;
      for (int j = 0; j < 4; ++j) {
        pT[j * 3 + 0] = subDiv.mvUV[j].x;
        pT[j * 3 + 1] = subDiv.mvUV[j].y;
        pT[j * 3 + 2] = subDiv.mvUV[j].z;
      }
    }
  }

  // Particles in local coordinates are first taken into the world by the system's matrix.
  cMatrixf mtxToWorld = cMatrixf::Identity;
  // Local coordinates without a parent system keep the identity, so the particles are treated as
  // being in world space.
  if (mCoordSystem == ePECoordSystem_Local && mpParentSystem) mtxToWorld = mpParentSystem->GetWorldMatrix();
  const cMatrixf mtxToView = cMath::MatrixMul(apCamera->GetViewMatrix(), mtxToWorld);

  const float w = mvDrawSize.x, h = mvDrawSize.y;

  // The axes are cached until the transform count changes. The constructor sets the stored count
  // to -1 so that the first call computes them.
  if (mDrawType == ePEDrawType_Axis && mlAxisMatrixCount != GetTransformUpdateCount()) {
    const cMatrixf mtxInv = cMath::MatrixInverse(GetWorldMatrix());
    // For a pure rotation the inverse is the transpose, so its first and third rows are the
    // emitter's own X and Z axes in the world.
    mvAxisRight = cVector3f(mtxInv.m[0][0], mtxInv.m[0][1], mtxInv.m[0][2]);
    mvAxisForward = cVector3f(mtxInv.m[2][0], mtxInv.m[2][1], mtxInv.m[2][2]);
    mlAxisMatrixCount = GetTransformUpdateCount();
  }

  // One loop per draw kind keeps the kind test out of the per-particle work.
  cParticle* const* pParticles = mvParticles.data();
  switch (mDrawType) {
    case ePEDrawType_Point:
      if (mbUsePartSpin) {
        for (unsigned int i = 0; i < lNum; ++i) {
          const cParticle& p = *pParticles[i];
          const cVector3f v = Transform(mtxToView, p.mvPos);
          const float fX = w * p.mvSize.x, fY = h * p.mvSize.y;
          const float s = std::sin(p.mfSpin), c = std::cos(p.mfSpin);
          // The corners (+x, -y), (-x, -y), (-x, +y), (+x, +y) turned about the view Z axis.
          const float ax = c * fX + s * fY, ay = s * fX - c * fY;    // (+x, -y)
          const float bx = -c * fX + s * fY, by = -s * fX - c * fY;  // (-x, -y)
          float* pP = pPos + i * 16;
          // Opposite corners are negatives of each other, so turning two corners gives all four. A
          // quarter turn with fX = 2 and fY = 1 takes the corner (2, -1) to (1, 2), and the third
          // corner becomes (-1, -2).
          SetPos(pP + 0, cVector3f(v.x + ax, v.y + ay, v.z));
          SetPos(pP + 4, cVector3f(v.x + bx, v.y + by, v.z));
          SetPos(pP + 8, cVector3f(v.x - ax, v.y - ay, v.z));
          SetPos(pP + 12, cVector3f(v.x - bx, v.y - by, v.z));
          SetColor(pCol + i * 16, p.mColor);
        }
      } else {
        for (unsigned int i = 0; i < lNum; ++i) {
          const cParticle& p = *pParticles[i];
          const cVector3f v = Transform(mtxToView, p.mvPos);
          const float fX = w * p.mvSize.x, fY = h * p.mvSize.y;
          float* pP = pPos + i * 16;
          SetPos(pP + 0, cVector3f(v.x + fX, v.y - fY, v.z));
          SetPos(pP + 4, cVector3f(v.x - fX, v.y - fY, v.z));
          SetPos(pP + 8, cVector3f(v.x - fX, v.y + fY, v.z));
          SetPos(pP + 12, cVector3f(v.x + fX, v.y + fY, v.z));
          SetColor(pCol + i * 16, p.mColor);
        }
      }
      break;

    case ePEDrawType_Line:
      for (unsigned int i = 0; i < lNum; ++i) {
        const cParticle& p = *pParticles[i];
        const cVector3f v = Transform(mtxToView, p.mvPos);
        const cVector3f l = Transform(mtxToView, p.mvLastPos);
        // A particle that has not moved has no direction to normalise, so it falls back to an
        // upright quad.
        cVector3f vDir(0, 1, 0);
        cVector2f vPerp(1, 0);
        if (!(v == l)) {
          vDir = v - l;
          vDir.Normalise();
          // A quarter turn of the direction within the view plane gives the width axis, which
          // keeps the streak facing the camera.
          vPerp = cVector2f(vDir.y, -vDir.x);
          const float fLen = vPerp.Length();
          // Motion straight along the view axis leaves almost no length in the plane. Dividing by
          // it is skipped, and the quad then has next to no width.
          if (fLen > 1e-8f) vPerp = cVector2f(vPerp.x / fLen, vPerp.y / fLen);
        }
        // The streak reaches past both ends by this length: moving from y = 0 to y = 4 with a
        // length of 1, it covers -1 to 5.
        const cVector3f a = vDir * (h * p.mvSize.y);
        const cVector3f b(vPerp.x * w * p.mvSize.x, vPerp.y * w * p.mvSize.x, 0);
        float* pP = pPos + i * 16;
        SetPos(pP + 0, l - a + b);
        SetPos(pP + 4, l - a - b);
        SetPos(pP + 8, v + a - b);
        SetPos(pP + 12, v + a + b);
        SetColor(pCol + i * 16, p.mColor);
      }
      break;

    case ePEDrawType_Axis:
      for (unsigned int i = 0; i < lNum; ++i) {
        const cParticle& p = *pParticles[i];
        // Only the matrix to the world is applied, since these quads lie along fixed axes and do
        // not turn towards the camera.
        const cVector3f vP = Transform(mtxToWorld, p.mvPos);
        const cVector3f a = mvAxisRight * p.mvSize.x;
        const cVector3f b = mvAxisForward * p.mvSize.y;
        float* pP = pPos + i * 16;
        SetPos(pP + 0, vP + a + b);
        SetPos(pP + 4, vP - a + b);
        SetPos(pP + 8, vP - a - b);
        SetPos(pP + 12, vP + a - b);
        SetColor(pCol + i * 16, p.mColor);
      }
      break;

    default:
      // Fixed particles take their size from mvDrawSize alone; neither the particle's own size nor
      // its spin is read.
      for (unsigned int i = 0; i < lNum; ++i) {
        const cVector3f v = Transform(mtxToView, pParticles[i]->mvPos);
        float* pP = pPos + i * 16;
        SetPos(pP + 0, cVector3f(v.x + w, v.y - h, v.z));
        SetPos(pP + 4, cVector3f(v.x - w, v.y - h, v.z));
        SetPos(pP + 8, cVector3f(v.x - w, v.y + h, v.z));
        SetPos(pP + 12, cVector3f(v.x + w, v.y + h, v.z));
        SetColor(pCol + i * 16, pParticles[i]->mColor);
      }
      break;
  }
}

//---------------------------------------------------------------------------------------

cBoundingVolume* iParticleEmitter3D::GetBoundingVolume() {
  // The box is rebuilt on the first request after an Update, so repeated calls within one step
  // cost nothing more.
  if (mbUpdateBV) {
    // The limits start inverted so that the first particle replaces both ends.
    cVector3f vMin(100000, 100000, 100000);
    cVector3f vMax(-100000, -100000, -100000);
    for (unsigned int i = 0; i < mlNumOfParticles; ++i) {
      const cVector3f& p = mvParticles[i]->mvPos;
      if (p.x < vMin.x) vMin.x = p.x;
      if (p.x > vMax.x) vMax.x = p.x;
      if (p.y < vMin.y) vMin.y = p.y;
      if (p.y > vMax.y) vMax.y = p.y;
      if (p.z < vMin.z) vMin.z = p.z;
      if (p.z > vMax.z) vMax.z = p.z;
    }
    // Positions are quad centres, so the box grows by the largest draw size. With x from -2 to 5
    // and a size of 1 it runs from -3 to 6. The width is reused for depth.
    const cVector3f vMargin(mvMaxDrawSize.x, mvMaxDrawSize.y, mvMaxDrawSize.x);
    mBoundingVolume.SetLocalMinMax(vMin - vMargin, vMax + vMargin);
    // Local positions give a local box, which the system's matrix takes into the world. World
    // positions need no transform.
    if (mCoordSystem == ePECoordSystem_Local && mpParentSystem) {
      mBoundingVolume.SetTransform(mpParentSystem->GetWorldMatrix());
    }
    mbUpdateBV = false;
  }
  return &mBoundingVolume;
}

// Returns the matrix that takes the written vertices into the world. The pointer refers to a
// member that the next call overwrites, so callers must use or copy it before asking for another
// camera.
cMatrixf* iParticleEmitter3D::GetModelMatrix(cCamera3D* apCamera) {
  if (apCamera == nullptr) {
    m_mtxTemp = GetWorldMatrix();
  } else if (mDrawType == ePEDrawType_Axis) {
    // Axis quads are already in world space, so another matrix would move them a second time.
    m_mtxTemp = cMatrixf::Identity;
  } else {
    // The other quads were written in view space. The inverse view matrix cancels the one applied
    // when drawing.
    m_mtxTemp = cMath::MatrixInverse(apCamera->GetViewMatrix());
  }
  return &m_mtxTemp;
}

}  // namespace kes
