// Beams: the strip between a beam and its end, its camera-facing matrix and the beam file.
#include "graphics/Beam.h"

#include <tinyxml.h>

#include <algorithm>

#include "graphics/FlatEffectFiles.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/MeshCreator.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "resources/FileSearcher.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

// Stretches a textured quad from a beam's position to that of its cBeamEnd and turns it towards
// the camera. A moved end marks the beam as updated through this callback. UpdateGraphics then
// rewrites the quad and stores the axis and midpoint that GetModelMatrix builds on, so it has to
// run first. Each end colours its own two vertices through WriteColor, and LoadXMLProperties fills
// size, colours and material from a file.
void cBeamEnd_UpdateCallback::OnTransformUpdate(iEntity3D* apEntity) {
  cBeamEnd* pEnd = static_cast<cBeamEnd*>(apEntity);
  pEnd->GetBeam()->SetTransformUpdated(true);
}

// Vertices 2 and 3 lie at the end's side of the quad; the beam's own colour goes to 0 and 1.
void cBeamEnd::SetColor(const cColor& aColor) {
  if (mColor == aColor) return;
  mColor = aColor;
  mpBeam->WriteColor(2, mColor);
}

//---------------------------------------------------------------------------------------

cBeam::cBeam(const tString& asName, cResources* apResources, cGraphics* apGraphics)
    : iRenderable(asName),
      mpMaterialManager(apResources ? apResources->GetMaterialManager() : nullptr),
      mpFileSearcher(apResources ? apResources->GetFileSearcher() : nullptr),
      mpLowLevelGraphics(apGraphics ? apGraphics->GetLowLevel() : nullptr),
      mpMaterial(nullptr),
      mpVtxBuffer(nullptr),
      mpEnd(nullptr),
      mlStartTransformCount(-1),
      mlEndTransformCount(-1),
      mbTileHeight(true),
      mbMultiplyAlphaWithColor(false),
      mColor(1, 1, 1, 1) {
  // The quad is a placeholder for its layout: UpdateGraphics overwrites positions and texture
  // coordinates, WriteColor the colours.
  mpVtxBuffer = cMeshCreator(mpLowLevelGraphics, nullptr)
                    .CreateQuadVertexBuffer(mvSize, true, eVertexCompileFlag_CreateTangents);

  mpEnd = new cBeamEnd(asName + "_end", this);
  // The callback lives in the beam, which deletes the end first: the end never calls it late.
  mpEnd->AddCallback(&mEndCallback);

  mBoundingVolume.SetSize(cVector3f(mvSize.x, mvSize.y, mvSize.x));
  // GetBoundingVolume builds the box from world positions, so the beam's transform must not be
  // applied on top.
  mbApplyTransformToBV = false;
}

cBeam::~cBeam() {
  delete mpEnd;
  // The material came from the manager and goes back to it instead of being deleted here.
  if (mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  delete mpVtxBuffer;
}

//---------------------------------------------------------------------------------------

bool cBeam::LoadXMLProperties(const tString& asFile) {
  msFileName = asFile;

  // Whatever extension the caller gives is replaced by "beam".
  const tString sName = cString::SetFileExt(asFile, "beam");
  // Without a file searcher the path stays empty and the load fails as for a file not found.
  const tString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(sName) : "";
  if (sPath.empty()) {
    Error("Couldn't find file '%s'\n", sName.c_str());
    return false;
  }

  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, sPath, sReason)) {
    Error("Couldn't load file '%s'\n", sName.c_str());
    return false;
  }
  cReadingFileScope reading(sPath);
  TiXmlElement* pRoot = xmlDoc.RootElement();
  TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("MAIN") : nullptr;
  if (pMain == nullptr) {
    Error("Cannot find main element in %s\n", sName.c_str());
    return false;
  }

  cBeamFileSettings settings;
  settings.LoadFromElement(pMain);
  const tString& sMaterial = settings.msMaterial;

  SetSize(settings.mvSize);
  SetTileHeight(settings.mbTileHeight);
  // Set before the colours, since WriteColor reads this flag when it fills the vertices.
  SetMultiplyAlphaWithColor(settings.mbMultiplyAlphaWithColor);
  SetColor(settings.mStartColor);
  mpEnd->SetColor(settings.mEndColor);

  // Created before the old material is given back, so a failed load leaves the old one in use.
  // Size and colours have already changed by then.
  iMaterial* pMaterial = mpMaterialManager ? mpMaterialManager->CreateMaterial(sMaterial) : nullptr;
  if (pMaterial == nullptr) {
    Error("Couldn't load material '%s' in Beam file '%s'", sMaterial.c_str(), sName.c_str());
    return false;
  }
  // A second file replaces the material of the first: its user is given back.
  if (mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  SetMaterial(pMaterial);
  return true;
}

void cBeam::SetSize(const cVector2f& avSize) {
  mvSize = avSize;
  mBoundingVolume.SetSize(cVector3f(mvSize.x, mvSize.y, mvSize.x));
  // Nothing has moved, but UpdateGraphics rebuilds the quad on a changed transform count, so a new
  // size has to count as a transform update.
  SetTransformUpdated(true);
}

void cBeam::SetTileHeight(bool abX) {
  if (mbTileHeight == abX) return;
  mbTileHeight = abX;
  SetTransformUpdated(true);
}

void cBeam::SetColor(const cColor& aColor) {
  if (mColor == aColor) return;
  mColor = aColor;
  WriteColor(0, mColor);
}

// Writes one end of the quad, two vertices of four floats each, starting at alFirstVertex: 0 for
// the beam, 2 for its end. With the multiply flag, (1, 0.5, 0, 0.5) is stored as (0.5, 0.25, 0,
// 0.5), while the caller's colour stays as it was.
void cBeam::WriteColor(int alFirstVertex, const cColor& aColor) {
  if (mpVtxBuffer == nullptr) return;
  cColor col = aColor;
  if (mbMultiplyAlphaWithColor) col = cColor(col.r * col.a, col.g * col.a, col.b * col.a, col.a);
  float* pCol = mpVtxBuffer->GetArray(eVertexFlag_Color0);
  for (int i = alFirstVertex; i < alFirstVertex + 2; ++i) {
    pCol[i * 4 + 0] = col.r;
    pCol[i * 4 + 1] = col.g;
    pCol[i * 4 + 2] = col.b;
    pCol[i * 4 + 3] = col.a;
  }
  mpVtxBuffer->UpdateData(eVertexFlag_Color0, false);
}

bool cBeam::IsVisible() {
  // A start colour with no channel above 0 hides the beam, whatever IsRendered would say.
  if (mColor.r <= 0 && mColor.g <= 0 && mColor.b <= 0) return false;
  return IsRendered();
}

//---------------------------------------------------------------------------------------

void cBeam::UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) {
  (void)apCamera;
  (void)afFrameTime;
  (void)apRenderList;
  // Both counts are compared because either end can move alone; if neither has, the buffer is
  // still right.
  if (mlStartTransformCount == GetTransformUpdateCount() && mlEndTransformCount == mpEnd->GetTransformUpdateCount()) {
    return;
  }

  const cVector3f vStart = GetWorldPosition();
  const cVector3f vEnd = mpEnd->GetWorldPosition();
  mvAxis = vEnd - vStart;
  mvMidPosition = vStart + mvAxis * 0.5f;
  const float fLength = mvAxis.Length();
  // Ends that practically coincide skip the division, which would otherwise be by zero or nearly
  // so.
  if (fLength > 1e-8f) mvAxis = mvAxis / fLength;

  if (mpVtxBuffer) {
    // The quad is centred on the origin because GetModelMatrix places it at mvMidPosition. Corners
    // 0 and 1 at -h fall on the start, 2 and 3 at +h on the end, matching the vertex order
    // WriteColor uses.
    const float w = mvSize.x / 2, h = fLength / 2;
    const cVector3f vPos[4] = {cVector3f(w, -h, 0), cVector3f(-w, -h, 0), cVector3f(-w, h, 0), cVector3f(w, h, 0)};
    // A length of 4 with mvSize.y of 2 gives t = -2 at the end, against 1 at the start. Without
    // tiling, or with a zero height, t is 0 and the texture is stretched once over the beam.
    const float t = mbTileHeight && mvSize.y != 0 ? -fLength / mvSize.y : 0;
    const cVector3f vTex[4] = {cVector3f(1, 1, 0), cVector3f(0, 1, 0), cVector3f(0, t, 0), cVector3f(1, t, 0)};
    float* pPos = mpVtxBuffer->GetArray(eVertexFlag_Position);
    float* pTex = mpVtxBuffer->GetArray(eVertexFlag_Texture0);
    for (int i = 0; i < 4; ++i) {
      // Positions take four floats per vertex and texture coordinates three; the fourth position
      // float is left untouched.
      pPos[i * 4 + 0] = vPos[i].x;
      pPos[i * 4 + 1] = vPos[i].y;
      pPos[i * 4 + 2] = vPos[i].z;
      pTex[i * 3 + 0] = vTex[i].x;
      pTex[i * 3 + 1] = vTex[i].y;
      pTex[i * 3 + 2] = vTex[i].z;
    }
    mpVtxBuffer->UpdateData(eVertexFlag_Position | eVertexFlag_Texture0, false);
  }

  mlStartTransformCount = GetTransformUpdateCount();
  mlEndTransformCount = mpEnd->GetTransformUpdateCount();
}

// Returns a pointer to a member that the next call overwrites. Without a camera it is the plain
// world matrix, not turned to any viewer.
cMatrixf* cBeam::GetModelMatrix(cCamera3D* apCamera) {
  m_mtxTempTransform = GetWorldMatrix();
  if (apCamera == nullptr) return &m_mtxTempTransform;

  cVector3f vToCam = apCamera->GetPosition() - GetWorldPosition();
  vToCam.Normalise();
  const cVector3f vUp = mvAxis;
  if (vUp == cVector3f(0, 0, 0)) Warning("Beam Right vector is not correct! Contact programmer!\n");
  // The quad may turn only about its axis, so right is taken across both axis and camera
  // direction, and forward is derived from those two instead of pointing straight at the camera.
  // An axis of (0, 1, 0) with the camera along (0, 0, 1) gives right (1, 0, 0) and forward (0, 0,
  // 1).
  cVector3f vRight = cMath::Vector3Cross(vUp, vToCam);
  vRight.Normalise();
  const cVector3f vForward = cMath::Vector3Cross(vRight, vUp);

  // The vectors become the matrix columns, with the midpoint as translation; the bottom row stays
  // that of the world matrix.
  const cVector3f vCols[4] = {vRight, vUp, vForward, mvMidPosition};
  for (int c = 0; c < 4; ++c) {
    m_mtxTempTransform.m[0][c] = vCols[c].x;
    m_mtxTempTransform.m[1][c] = vCols[c].y;
    m_mtxTempTransform.m[2][c] = vCols[c].z;
  }
  return &m_mtxTempTransform;
}

cBoundingVolume* cBeam::GetBoundingVolume() {
  // The box is cached and rebuilt on the first request after the flag is set.
  if (mbUpdateBoundingVolume) {
    const cVector3f vStart = GetWorldPosition();
    const cVector3f vEnd = mpEnd->GetWorldPosition();
    // The quad reaches half of mvSize.x from its axis and can face any way around it, so a full
    // width on every side encloses it.
    const cVector3f vMargin(mvSize.x, mvSize.x, mvSize.x);
    // The end may lie on either side of the start, so each axis is sorted. A start x of 0, an end
    // x of -3 and a width of 0.5 give -3.5 to 0.5.
    const cVector3f vMin(std::min(vStart.x, vEnd.x), std::min(vStart.y, vEnd.y), std::min(vStart.z, vEnd.z));
    const cVector3f vMax(std::max(vStart.x, vEnd.x), std::max(vStart.y, vEnd.y), std::max(vStart.z, vEnd.z));
    mBoundingVolume.SetLocalMinMax(vMin - vMargin, vMax + vMargin);
    mbUpdateBoundingVolume = false;
  }
  return &mBoundingVolume;
}

}  // namespace kes
