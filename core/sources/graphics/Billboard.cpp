// Billboards: the quad, its camera-facing matrix, halos measured by occlusion queries, the
// billboard file and the save record.
#include "graphics/Billboard.h"

#include <tinyxml.h>

#include <algorithm>

#include "game/Game.h"
#include "graphics/FlatEffectFiles.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/MeshCreator.h"
#include "graphics/OcclusionQuery.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "resources/FileSearcher.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"
#include "system/XmlFile.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_cBillboard, cSaveData_iRenderable)
kSerializeVar(msMaterial, eSerializeType_String)
kSerializeVar(mType, eSerializeType_Int32)
kSerializeVar(mvSize, eSerializeType_Vector2f)
kSerializeVar(mvAxis, eSerializeType_Vector3f)
kSerializeVar(mfForwardOffset, eSerializeType_Float32)
kSerializeVar(mColor, eSerializeType_Color)
kSerializeVar(mfHaloAlpha, eSerializeType_Float32)
kSerializeVar(mbIsHalo, eSerializeType_Bool)
kSerializeVar(mvHaloSourceSize, eSerializeType_Vector3f)
kSerializeVar(mbHaloSourceIsParent, eSerializeType_Bool)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_cBillboard::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  // Each step tolerates a null before it, so a missing game, scene or world all end at the same
  // check below.
  cScene* pScene = apGame ? apGame->GetScene() : nullptr;
  cWorld3D* pWorld = pScene ? pScene->GetWorld3D() : nullptr;
  if (pWorld == nullptr) {
    Warning("No world to recreate billboard '%s' in!\n", msName.c_str());
    return nullptr;
  }
  // The placement comes from the record's renderable part below, so no matrix is given here.
  cBillboard* pBillboard = pWorld->CreateBillboard(msName, mvSize, msMaterial, true, nullptr);
  if (pBillboard == nullptr) return nullptr;
  // A quad without its material would be drawn wrongly or not at all; the material manager has
  // logged why the file could not be had.
  if (!msMaterial.empty() && pBillboard->GetMaterial() == nullptr) {
    Warning("Couldn't recreate billboard '%s' without its material '%s'\n", msName.c_str(), msMaterial.c_str());
    // The world created the billboard, so it is also the one to destroy it; the caller then sees
    // null, as for the other failures.
    pWorld->DestroyBillboard(pBillboard);
    return nullptr;
  }
  // Size and material were already handed to CreateBillboard. The load stores the size without
  // rebuilding the quad and does not touch the material, so it depends on both having been given
  // there.
  pBillboard->LoadFromSaveData(this);
  if (apSaveObjectHandler) apSaveObjectHandler->Add(pBillboard);
  return pBillboard;
}

int cSaveData_cBillboard::GetSaveCreatePrio() { return 3; }

namespace {
// Diagonal of a unit square. Multiplied by the longer side of a quad it gives a length no shorter
// than the quad's own diagonal: 3 by 4 gives 4 * 1.414 = 5.66, against a diagonal of 5.
constexpr float kSqrt2 = 1.4142135f;
}  // namespace

//---------------------------------------------------------------------------------------

cBillboard::cBillboard(const tString& asName, const cVector2f& avSize, cResources* apResources, cGraphics* apGraphics)
    : iRenderable(asName),
      mpMaterialManager(apResources ? apResources->GetMaterialManager() : nullptr),
      mpFileSearcher(apResources ? apResources->GetFileSearcher() : nullptr),
      mpLowLevelGraphics(apGraphics ? apGraphics->GetLowLevel() : nullptr),
      mpMaterial(nullptr),
      mpVtxBuffer(nullptr),
      mpHaloSourceBuffer(nullptr),
      mType(eBillboardType_Point),
      mvSize(avSize),
      mlHaloRenderCount(-1),
      mbIsHalo(false),
      mbHaloSourceIsParent(false),
      mfForwardOffset(0),
      mColor(1, 1, 1, 1),
      mfHaloAlpha(1) {
  // Without low-level graphics both buffers stay null, which is why the methods that write
  // vertices test the pointers first.
  if (mpLowLevelGraphics) {
    cMeshCreator meshCreator(mpLowLevelGraphics, apResources);
    // UpdateSourceBufferSize later moves these same corners outwards or inwards by the sign of
    // each coordinate, so the box is built once and resized in place.
    mpHaloSourceBuffer = meshCreator.CreateBoxVertexBuffer(cVector3f(1, 1, 1));

    mpVtxBuffer = meshCreator.CreateQuadVertexBuffer(mvSize, false, 0);
  }

  // The width also serves as depth, because a quad that turns about its vertical axis sweeps as
  // far in z as in x.
  mBoundingVolume.SetSize(cVector3f(mvSize.x, mvSize.y, mvSize.x));
}

cBillboard::~cBillboard() {
  if (mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  delete mpVtxBuffer;
  delete mpHaloSourceBuffer;
  if (mpLowLevelGraphics) {
    // Queries are created in SetIsHalo and go back to the graphics layer that made them; SetIsHalo
    // leaves null pointers behind when it has already destroyed them.
    if (mQueryObject.mpQuery) mpLowLevelGraphics->DestroyOcclusionQuery(mQueryObject.mpQuery);
    if (mMaxQueryObject.mpQuery) mpLowLevelGraphics->DestroyOcclusionQuery(mMaxQueryObject.mpQuery);
  }
}

//---------------------------------------------------------------------------------------

void cBillboard::SetSize(const cVector2f& avSize) {
  mvSize = avSize;
  mBoundingVolume.SetSize(cVector3f(mvSize.x, mvSize.y, mvSize.x));

  if (mpVtxBuffer) {
    // Half sizes, because the quad is centred on its origin: a size of 4 by 2 puts the corners at
    // x = -2 and 2 and y = -1 and 1.
    const float w = mvSize.x / 2, h = mvSize.y / 2;
    // Only positions are rewritten, while the other vertex arrays stay as created. The corners
    // must therefore keep the vertex order of the quad: bottom right, bottom left, top left, top
    // right.
    const cVector3f vPos[4] = {cVector3f(w, -h, 0), cVector3f(-w, -h, 0), cVector3f(-w, h, 0), cVector3f(w, h, 0)};
    float* pPos = mpVtxBuffer->GetArray(eVertexFlag_Position);
    for (int i = 0; i < 4; ++i) {
      // Positions take four floats per vertex; the fourth is left as it was.
      pPos[i * 4 + 0] = vPos[i].x;
      pPos[i * 4 + 1] = vPos[i].y;
      pPos[i * 4 + 2] = vPos[i].z;
    }
    mpVtxBuffer->UpdateData(eVertexFlag_Position, false);
  }

  if (mType == eBillboardType_Axis) {
    // Normalising first makes the comparison below one of direction: an axis of (0, 2, 0) becomes
    // (0, 1, 0) and keeps the plain box set above.
    mvAxis.Normalise();
    if (mvAxis != cVector3f(0, 1, 0)) {
      // A tilted axis can swing the corners outside the upright box, so a cube that holds the quad
      // in any orientation replaces it.
      const float fSide = std::max(mvSize.x, mvSize.y) * kSqrt2;
      mBoundingVolume.SetSize(cVector3f(fSide, fSide, fSide));
    }
  }
  // The volume has a new size although the billboard has not moved, so the transform is flagged as
  // changed here too.
  SetTransformUpdated(true);
}

void cBillboard::SetAxis(const cVector3f& avAxis) {
  mvAxis = avAxis;
  mvAxis.Normalise();
  UpdateAxisVolume();
}

void cBillboard::SetType(eBillboardType aType) {
  mType = aType;
  // Passing the stored axis through SetAxis again lets a change to the axis type widen the
  // bounding volume.
  SetAxis(mvAxis);
}

void cBillboard::UpdateAxisVolume() {
  // Point billboards, and axis billboards that turn about +Y, keep the volume they have. The exact
  // comparison relies on the axis having been normalised by the caller.
  if (mType != eBillboardType_Axis || mvAxis == cVector3f(0, 1, 0)) return;
  const float fSide = std::max(mvSize.x, mvSize.y) * kSqrt2;
  mBoundingVolume.SetSize(cVector3f(fSide, fSide, fSide));
  SetTransformUpdated(true);
}

void cBillboard::SetColor(const cColor& aColor) {
  // An unchanged colour returns early and saves a vertex upload.
  if (mColor == aColor) return;
  mColor = aColor;
  WriteColors();
}

void cBillboard::SetHaloAlpha(float afX) {
  if (mfHaloAlpha == afX) return;
  mfHaloAlpha = afX;
  WriteColors();
}

void cBillboard::WriteColors() {
  if (mpVtxBuffer == nullptr) return;
  // Colour and halo alpha are stored apart and multiplied only on the way to the vertices, so
  // either can change without losing the other. All four corners get the same result.
  const cColor col = mColor * mfHaloAlpha;
  float* pCol = mpVtxBuffer->GetArray(eVertexFlag_Color0);
  for (int i = 0; i < 4; ++i) {
    pCol[i * 4 + 0] = col.r;
    pCol[i * 4 + 1] = col.g;
    pCol[i * 4 + 2] = col.b;
    pCol[i * 4 + 3] = col.a;
  }
  mpVtxBuffer->UpdateData(eVertexFlag_Color0, false);
}

void cBillboard::SetIsHalo(bool abX) {
  // Turning a halo on twice would make a second pair of queries and lose the first.
  if (mbIsHalo == abX) return;
  mbIsHalo = abX;

  if (mbIsHalo) {
    if (mpLowLevelGraphics) {
      mQueryObject.mpQuery = mpLowLevelGraphics->CreateOcclusionQuery();
      mMaxQueryObject.mpQuery = mpLowLevelGraphics->CreateOcclusionQuery();
    }
    // SetHaloAlpha ignores a value equal to the stored one. Storing 1 first guarantees that the
    // following 0 counts as a change and reaches the vertices, so a new halo starts dark until its
    // queries have counted something.
    mfHaloAlpha = 1;
    SetHaloAlpha(0);
  } else {
    if (mpLowLevelGraphics) {
      if (mQueryObject.mpQuery) mpLowLevelGraphics->DestroyOcclusionQuery(mQueryObject.mpQuery);
      if (mMaxQueryObject.mpQuery) mpLowLevelGraphics->DestroyOcclusionQuery(mMaxQueryObject.mpQuery);
    }
    // The pointers must be cleared, or the destructor would destroy the same queries again.
    mQueryObject.mpQuery = nullptr;
    mMaxQueryObject.mpQuery = nullptr;
  }
}

void cBillboard::SetHaloSourceSize(const cVector3f& avSize) {
  mvHaloSourceSize = avSize;
  UpdateSourceBufferSize();
}

void cBillboard::UpdateSourceBufferSize() {
  if (mpHaloSourceBuffer == nullptr) return;
  const int lNum = mpHaloSourceBuffer->GetVertexNum();
  float* pPos = mpHaloSourceBuffer->GetArray(eVertexFlag_Position);
  const float vHalf[3] = {mvHaloSourceSize.x / 2, mvHaloSourceSize.y / 2, mvHaloSourceSize.z / 2};
  for (int i = 0; i < lNum; ++i) {
    for (int j = 0; j < 3; ++j) {
      float& fX = pPos[i * 4 + j];
      // Only the sign of the old coordinate matters, so earlier sizes leave no trace. With a
      // source size of (4, 2, 2), a corner at (-0.5, 0.5, -0.5) moves to (-2, 1, -1).
      fX = fX < 0 ? -vHalf[j] : vHalf[j];
    }
  }
  mpHaloSourceBuffer->UpdateData(eVertexFlag_Position, false);
}

bool cBillboard::IsVisible() {
  // Only red, green and blue of the set colour count. Neither its alpha nor the halo alpha is
  // looked at, so a halo that is dark at the moment still passes this test.
  if (mColor.r <= 0 && mColor.g <= 0 && mColor.b <= 0) return false;
  return IsRendered();
}

eBillboardType cBillboard::ToType(const char* apString) {
  // The text is parsed by the file settings, and whatever does not come back as the axis type
  // becomes a point billboard.
  return cBillboardFileSettings::ToType(apString) == eBillboardType_Axis ? eBillboardType_Axis : eBillboardType_Point;
}

//---------------------------------------------------------------------------------------

void cBillboard::LoadXMLProperties(const tString& asFile) {
  const tString sName = cString::SetFileExt(asFile, "bnt");
  // Without a file searcher the path is empty, which is reported below just like a file that was
  // not found.
  const tString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(sName) : "";
  if (sPath.empty()) {
    Error("Couldn't find file '%s'\n", sName.c_str());
    return;
  }

  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, sPath, sReason)) {
    Error("Couldn't load file '%s'\n", sName.c_str());
    return;
  }
  cReadingFileScope reading(sPath);
  TiXmlElement* pRoot = xmlDoc.RootElement();
  TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("MAIN") : nullptr;
  if (pMain == nullptr) {
    Error("Cannot find main element in %s\n", sName.c_str());
    return;
  }

  cBillboardFileSettings settings;
  settings.LoadFromElement(pMain);
  mType = settings.mType == eBillboardType_Axis ? eBillboardType_Axis : eBillboardType_Point;
  // A file that does not use the offset clears it; one that does keeps the value set earlier,
  // since the file itself holds no distance.
  if (!settings.mbUseOffset) mfForwardOffset = 0;

  // The new material is requested before the old one is given back, so a failed load leaves the
  // old one in place.
  iMaterial* pMaterial = mpMaterialManager ? mpMaterialManager->CreateMaterial(settings.msMaterial) : nullptr;
  if (pMaterial) {
    // A second file replaces the material of the first: its user is given back.
    if (mpMaterial && mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
    mpMaterial = pMaterial;
  } else {
    Error("Couldn't load material '%s' in billboard file '%s'", settings.msMaterial.c_str(), sName.c_str());
  }

  // Loading a second halo file changes nothing in this call, so the existing queries are kept.
  SetIsHalo(settings.mbIsHalo);
  if (settings.mbIsHalo) {
    mbHaloSourceIsParent = settings.mbHaloSourceIsParent;
    // With the parent as source its vertex buffer is measured instead of the box, so the box needs
    // no size.
    if (!mbHaloSourceIsParent) SetHaloSourceSize(settings.mvHaloSourceSize);
  }
}

//---------------------------------------------------------------------------------------

cMatrixf* cBillboard::GetModelMatrix(cCamera3D* apCamera) {
  // Starting from the world matrix keeps the translation; the nine rotation entries are replaced
  // below. The result lives in a member, so the next call overwrites what an earlier returned
  // pointer shows.
  m_mtxTempTransform = GetWorldMatrix();
  if (apCamera == nullptr) return &m_mtxTempTransform;

  const cMatrixf& mtxWorld = GetWorldMatrix();
  cVector3f vToCam = apCamera->GetPosition() - GetWorldPosition();
  vToCam.Normalise();

  cVector3f vRight, vUp, vForward;
  if (mType == eBillboardType_Axis) {
    // The axis is stored in local space and turns with the entity, so it must be rotated into
    // world space before it meets the camera direction.
    vUp = cMath::MatrixMul(mtxWorld.GetRotation(), mvAxis);
    vUp.Normalise();
    if (vUp == cVector3f(0, 0, 0)) Warning("Billboard Right vector is not correct! Contact programmer!\n");
    // Axis and camera direction are seldom perpendicular, so their cross product is shorter than
    // one and needs normalising.
    vRight = cMath::Vector3Cross(vUp, vToCam);
    vRight.Normalise();
    // Forward is as close to the camera direction as the fixed axis allows. With up (0, 1, 0) and
    // the camera towards (0.6, 0.8, 0), right is (0, 0, -1) and forward (1, 0, 0): the quad turns
    // but does not tilt.
    vForward = cMath::Vector3Cross(vRight, vUp);
  } else {
    const cMatrixf mtxView = apCamera->GetViewMatrix();
    // The second row of a view matrix is the camera's up direction in world space.
    const cVector3f vCamUp(mtxView.m[1][0], mtxView.m[1][1], mtxView.m[1][2]);
    // Point billboards face the camera's position rather than its image plane, so forward is the
    // direction to the camera itself.
    vForward = vToCam;
    vRight = cMath::Vector3Cross(vCamUp, vForward);
    vUp = cMath::Vector3Cross(vForward, vRight);
  }

  // Right, up and forward become the first three columns, the images of the quad's local x, y and
  // z.
  const cVector3f vCols[3] = {vRight, vUp, vForward};
  for (int c = 0; c < 3; ++c) {
    m_mtxTempTransform.m[0][c] = vCols[c].x;
    m_mtxTempTransform.m[1][c] = vCols[c].y;
    m_mtxTempTransform.m[2][c] = vCols[c].z;
  }
  if (mfForwardOffset != 0) {
    // The shift follows the direction to the camera, not the quad's forward, so an axis billboard
    // also moves straight towards the viewer. The direction has unit length, so an offset of 0.5
    // moves it by 0.5.
    m_mtxTempTransform.SetTranslation(m_mtxTempTransform.GetTranslation() + vToCam * mfForwardOffset);
  }
  return &m_mtxTempTransform;
}

// Sets a halo's brightness to the visible share of its source. The same geometry is queried with
// and without depth test, and the ratio of the two counts is used one frame later: 50 samples of
// 200 give an alpha of 0.25.
void cBillboard::UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) {
  (void)afFrameTime;
  if (!mbIsHalo || apRenderList == nullptr) return;

  // The queries of the frame before have been drawn by now: their counts give the alpha.
  const int lTotal = mMaxQueryObject.mpQuery ? mMaxQueryObject.mpQuery->GetSampleCount() : 0;
  // Counts are used only if this halo also queued its queries for the last render; after a gap
  // they would describe an old view. The starting value of -1 marks a halo that has not been
  // queued yet, and the test for zero prevents a division by zero.
  if (mlHaloRenderCount == apRenderList->GetLastRenderCount() && lTotal != 0 && mQueryObject.mpQuery) {
    SetHaloAlpha(static_cast<float>(mQueryObject.mpQuery->GetSampleCount()) / static_cast<float>(lTotal));
  } else {
    SetHaloAlpha(0);
  }
  mlHaloRenderCount = apRenderList->GetRenderCount();

  iVertexBuffer* pVtxBuffer = nullptr;
  cMatrixf* pMatrix = nullptr;
  if (mbHaloSourceIsParent) {
    iEntity3D* pParent = GetEntityParent();
    if (pParent == nullptr) {
      Error("Billboard %s has no parent!\n", GetName().c_str());
      return;
    }
    iRenderable* pRenderable = dynamic_cast<iRenderable*>(pParent);
    pVtxBuffer = pRenderable ? pRenderable->GetVertexBuffer() : nullptr;
    if (pVtxBuffer == nullptr) {
      Error("Billboard '%s' parent '%s' as NULL vertex buffer!\n", GetName().c_str(), pParent->GetName().c_str());
      return;
    }
    pMatrix = pRenderable->GetModelMatrix(apCamera);
  } else {
    pVtxBuffer = mpHaloSourceBuffer;
    // The query objects store a pointer to the matrix, so the copy must be a member: a local would
    // be gone when the list is drawn.
    m_mtxHaloSource = GetWorldMatrix();
    pMatrix = &m_mtxHaloSource;
  }
  if (mQueryObject.mpQuery == nullptr || mMaxQueryObject.mpQuery == nullptr) return;

  mQueryObject.mpVtxBuffer = pVtxBuffer;
  mQueryObject.mpMatrix = pMatrix;
  // Counts the samples that pass the depth test; its partner below ignores depth and counts the
  // whole source, which makes it the divisor.
  mQueryObject.mbDepthTest = true;
  mMaxQueryObject.mpVtxBuffer = pVtxBuffer;
  mMaxQueryObject.mpMatrix = pMatrix;
  mMaxQueryObject.mbDepthTest = false;
  apRenderList->AddOcclusionQuery(&mQueryObject);
  apRenderList->AddOcclusionQuery(&mMaxQueryObject);
}

//---------------------------------------------------------------------------------------

iSaveData* cBillboard::CreateSaveData() { return new cSaveData_cBillboard(); }

void cBillboard::SaveToSaveData(iSaveData* apSaveData) {
  iRenderable::SaveToSaveData(apSaveData);
  // The cast is unchecked: the record must be one made by this class's CreateSaveData.
  cSaveData_cBillboard* pData = static_cast<cSaveData_cBillboard*>(apSaveData);
  // An empty name records that there was no material, which CreateSaveObject accepts without a
  // warning.
  pData->msMaterial = mpMaterial ? mpMaterial->GetName() : "";
  pData->mType = mType;
  pData->mvSize = mvSize;
  pData->mvAxis = mvAxis;
  pData->mfForwardOffset = mfForwardOffset;
  pData->mColor = mColor;
  pData->mfHaloAlpha = mfHaloAlpha;
  pData->mbIsHalo = mbIsHalo;
  pData->mvHaloSourceSize = mvHaloSourceSize;
  pData->mbHaloSourceIsParent = mbHaloSourceIsParent;
}

void cBillboard::LoadFromSaveData(iSaveData* apSaveData) {
  iRenderable::LoadFromSaveData(apSaveData);
  cSaveData_cBillboard* pData = static_cast<cSaveData_cBillboard*>(apSaveData);
  // A number in the record that is not the axis type falls back to point, so no unknown type gets
  // in.
  mType = pData->mType == eBillboardType_Axis ? eBillboardType_Axis : eBillboardType_Point;
  mvSize = pData->mvSize;
  mvAxis = pData->mvAxis;
  mfForwardOffset = pData->mfForwardOffset;
  mColor = pData->mColor;
  mfHaloAlpha = pData->mfHaloAlpha;
  // The vertices show what the record holds (a loaded halo then starts unlit below).
  WriteColors();
  SetIsHalo(pData->mbIsHalo);
  mvHaloSourceSize = pData->mvHaloSourceSize;
  // The size was assigned directly, so the box vertices have to be brought in line with it here.
  UpdateSourceBufferSize();
  mbHaloSourceIsParent = pData->mbHaloSourceIsParent;
}

void cBillboard::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iRenderable::SaveDataSetup(apSaveObjectHandler, apGame);
}

}  // namespace kes
