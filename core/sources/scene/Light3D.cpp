// The 3D light base: visibility, casters, the light file and the light's pass with its
// stencil shadow volumes.
#include "scene/Light3D.h"

#include <algorithm>

#include "graphics/Billboard.h"
#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/RenderList.h"
#include "graphics/RenderSettings.h"
#include "graphics/ShadowVolumeBatch.h"
#include "graphics/SubMesh.h"
#include "graphics/Texture.h"
#include "graphics/VertexBuffer.h"
#include "math/Frustum.h"
#include "math/Math.h"
#include "math/ScreenRect.h"
#include "resources/FileSearcher.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/Camera3D.h"
#include "scene/LightFile.h"
#include "scene/MeshEntity.h"
#include "scene/SectorVisibility.h"
#include "scene/SectorVisibilityContainer.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"
#include "system/XmlFile.h"

namespace kes {

// clang-format off
kBeginSerializeVirtual(cSaveData_iLight3D, cSaveData_iRenderable)
kSerializeVar(msFalloffMap, eSerializeType_String)
kSerializeVarContainer(mlstBillboardIds, eSerializeType_Int32)
kSerializeVar(mDiffuseColor, eSerializeType_Color)
kSerializeVar(mSpecularColor, eSerializeType_Color)
kSerializeVar(mfIntensity, eSerializeType_Float32)
kSerializeVar(mfFarAttenuation, eSerializeType_Float32)
kSerializeVar(mfNearAttenuation, eSerializeType_Float32)
kSerializeVar(mfSourceRadius, eSerializeType_Float32)
kSerializeVar(mbCastShadows, eSerializeType_Bool)
kSerializeVar(mbAffectMaterial, eSerializeType_Bool)
kSerializeVar(mColAdd, eSerializeType_Color)
kSerializeVar(mfRadiusAdd, eSerializeType_Float32)
kSerializeVar(mDestCol, eSerializeType_Color)
kSerializeVar(mfDestRadius, eSerializeType_Float32)
kSerializeVar(mfFadeTime, eSerializeType_Float32)
kSerializeVar(mbFlickering, eSerializeType_Bool)
kSerializeVar(msFlickerOffSound, eSerializeType_String)
kSerializeVar(msFlickerOnSound, eSerializeType_String)
kSerializeVar(msFlickerOffPS, eSerializeType_String)
kSerializeVar(msFlickerOnPS, eSerializeType_String)
kSerializeVar(mfFlickerOnMinLength, eSerializeType_Float32)
kSerializeVar(mfFlickerOffMinLength, eSerializeType_Float32)
kSerializeVar(mfFlickerOnMaxLength, eSerializeType_Float32)
kSerializeVar(mfFlickerOffMaxLength, eSerializeType_Float32)
kSerializeVar(mFlickerOffColor, eSerializeType_Color)
kSerializeVar(mfFlickerOffRadius, eSerializeType_Float32)
kSerializeVar(mbFlickerFade, eSerializeType_Bool)
kSerializeVar(mfFlickerOnFadeLength, eSerializeType_Float32)
kSerializeVar(mfFlickerOffFadeLength, eSerializeType_Float32)
kSerializeVar(mFlickerOnColor, eSerializeType_Color)
kSerializeVar(mfFlickerOnRadius, eSerializeType_Float32)
kSerializeVar(mbFlickerOn, eSerializeType_Bool)
kSerializeVar(mfFlickerTime, eSerializeType_Float32)
kSerializeVar(mfFlickerStateLength, eSerializeType_Float32)
kEndSerialize()
// clang-format on

iLight3D::iLight3D(const tString& asName, cResources* apResources)
    : iRenderable(asName),
      mLightType(eLight3DType_Point),
      mpTextureManager(apResources ? apResources->GetTextureManager() : nullptr),
      mpFileSearcher(apResources ? apResources->GetFileSearcher() : nullptr),
      mpFalloffMap(nullptr),
      mpAttenuationTexture(nullptr),
      mbStaticCasterAdded(false),
      mbOnlyAffectInSector(false),
      mlSectorVisibilityCount(-1),
      mpVisSectorCont(nullptr) {
  // A light computes its own volume from its range and position.
  mbApplyTransformToBV = false;
  // Without resources there is no texture manager, and the light starts with no falloff map. The
  // code that uses mpFalloffMap therefore has to allow for null.
  if (mpTextureManager) {
    iTexture* pFalloff = mpTextureManager->Create1D("core_falloff_linear", false, false, eTextureType_Normal, 0);
    if (pFalloff) {
      // Clamped, so that a lookup just past the end of the ramp keeps the end value and does not
      // wrap round to the other end.
      pFalloff->SetWrapS(eTextureWrap_ClampToEdge);
      pFalloff->SetWrapT(eTextureWrap_ClampToEdge);
    }
    // Stays null when the texture could not be created; the destructor and SetFalloffMap test for
    // that.
    mpFalloffMap = pFalloff;
  }
}

iLight3D::~iLight3D() {
  // The light gives its falloff map back to the manager it came from. The billboards are not
  // destroyed here, since the light merely holds pointers to them.
  if (mpFalloffMap && mpTextureManager) mpTextureManager->Destroy(mpFalloffMap);
  delete mpVisSectorCont;
}

//---------------------------------------------------------------------------------------
// iLight

void iLight3D::SetFarAttenuation(float afX) {
  // The range decides the size of the volume, so the volume is marked stale here and rebuilt at
  // the next GetBoundingVolume. SetTransformUpdated reports the change as a move, because
  // CheckObjectIntersection compares the transform count to know when its sector visibility is out
  // of date. Code that writes mfFarAttenuation directly gets neither.
  mfFarAttenuation = afX;
  mbUpdateBoundingVolume = true;
  SetTransformUpdated();
}

void iLight3D::SetNearAttenuation(float afX) {
  mfNearAttenuation = afX;
  // Keeps near from exceeding far by raising far, not by cutting near: near 8 on a light with far
  // 5 leaves both at 8. It goes through the setter so that the volume follows. Lowering far later
  // does not pull near down.
  if (mfNearAttenuation > mfFarAttenuation) SetFarAttenuation(mfNearAttenuation);
}

cVector3f iLight3D::GetLightPosition() { return GetWorldPosition(); }

void iLight3D::OnFlickerOff() {
  // Called by UpdateLight at the moment the flicker goes off. An empty name means no particle
  // effect for that change, and a light outside a world has nowhere to create one.
  if (msFlickerOffPS.empty() || mpWorld3D == nullptr) return;
  mpWorld3D->CreateParticleSystem(GetName() + "_PS", msFlickerOffPS, cVector3f(1, 1, 1), GetWorldMatrix());
}

void iLight3D::OnFlickerOn() {
  if (msFlickerOnPS.empty() || mpWorld3D == nullptr) return;
  mpWorld3D->CreateParticleSystem(GetName() + "_PS", msFlickerOnPS, cVector3f(1, 1, 1), GetWorldMatrix());
}

//---------------------------------------------------------------------------------------
// Drawable

// The range changes through SetFarAttenuation, which marks the volume: a light that only
// flickers in colour, or holds still, reports no transform change.
void iLight3D::UpdateLogic(float afTimeStep) { UpdateLight(afTimeStep); }

bool iLight3D::IsVisible() {
  // Alpha counts as well as red, green and blue, because LoadXMLProperties stores the specular
  // strength there: a light of colour (0, 0, 0, 0.5) can still add highlights. A light faded to
  // zero in the four channels, or to zero range, counts as invisible although its rendered flag is
  // still set.
  const bool bColor = mDiffuseColor.r > 0 || mDiffuseColor.g > 0 || mDiffuseColor.b > 0 || mDiffuseColor.a > 0;
  return bColor && mfFarAttenuation > 0 && IsRendered();
}

void iLight3D::SetVisible(bool abVisible) {
  SetRendered(abVisible);
  // The billboards get the flag as passed in, not the result of IsVisible, so a black light that
  // is switched on shows its billboards as visible.
  for (cBillboard* pBillboard : mvBillboards) pBillboard->SetVisible(abVisible);
}

cBoundingVolume* iLight3D::GetBoundingVolume() {
  // The volume is worked out on demand: several range changes between two calls cost one rebuild.
  // The pointer returned is to the light's own member, so its contents change with a later
  // rebuild.
  if (mbUpdateBoundingVolume) {
    UpdateBoundingVolume();
    mbUpdateBoundingVolume = false;
  }
  return &mBoundingVolume;
}

cMatrixf* iLight3D::GetModelMatrix(cCamera3D* apCamera) {
  (void)apCamera;
  // The result points to a member that the next call overwrites; a caller that needs the matrix
  // for longer has to copy it.
  m_mtxTemp = GetWorldMatrix();
  return &m_mtxTemp;
}

//---------------------------------------------------------------------------------------
// Textures, billboards

void iLight3D::SetFalloffMap(iTexture* apTexture) {
  // The light owns its map, so the old one is released before the new one takes its place. Passing
  // the map already held skips the release, which would otherwise destroy the texture about to be
  // kept.
  if (mpFalloffMap && mpTextureManager && mpFalloffMap != apTexture) mpTextureManager->Destroy(mpFalloffMap);
  mpFalloffMap = apTexture;
  if (mpFalloffMap) {
    mpFalloffMap->SetWrapS(eTextureWrap_ClampToEdge);
    mpFalloffMap->SetWrapT(eTextureWrap_ClampToEdge);
  }
  // The attenuation texture is dropped along with the old falloff map, also when the new map is
  // null.
  mpAttenuationTexture = nullptr;
}

void iLight3D::AttachBillboard(cBillboard* apBillboard) {
  if (apBillboard == nullptr) return;
  // Duplicates are not checked for: a billboard attached twice is in the list twice, and
  // RemoveBillboard takes out both entries.
  mvBillboards.push_back(apBillboard);
  // Colour and visibility are copied over at once, so the billboard matches the light before the
  // next colour change. Alpha is fixed at 1 because the light's own alpha carries specular
  // strength, not opacity.
  apBillboard->SetColor(cColor(mDiffuseColor.r, mDiffuseColor.g, mDiffuseColor.b, 1));
  apBillboard->SetVisible(IsVisible());
}

void iLight3D::OnSetDiffuse() {
  // Runs after each step of a fade and after each SetDiffuseColor, which is how the billboards
  // fade and flicker together with the light.
  for (cBillboard* pBillboard : mvBillboards)
    pBillboard->SetColor(cColor(mDiffuseColor.r, mDiffuseColor.g, mDiffuseColor.b, 1));
}

void iLight3D::RemoveBillboard(cBillboard* apBillboard) {
  // Forgets the billboard without destroying it. One that is not attached changes nothing.
  mvBillboards.erase(std::remove(mvBillboards.begin(), mvBillboards.end(), apBillboard), mvBillboards.end());
}

//---------------------------------------------------------------------------------------
// Light files

bool iLight3D::LoadXMLProperties(const tString& asFile) {
  // With no file searcher the path stays empty, and the load ends as it does for a file that
  // cannot be found.
  const tString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(asFile) : tString();
  if (sPath.empty()) {
    Error("Couldn't find file '%s'\n", asFile.c_str());
    return false;
  }
  tString sText, sReason;
  cLightFileProperties props;
  if (!ReadWholeFile(sPath, sText, sReason)) {
    Error("Couldn't load file '%s'\n", asFile.c_str());
    return false;
  }
  // The file is parsed into a separate property set first, so a failure up to this point leaves
  // the light exactly as it was.
  if (!ParseLightFile(sText, asFile, props)) return false;

  // The flags tell a value given in the file from one left out; a property that is left out keeps
  // the light's present value.
  if (props.mbHasCastsShadows) mbCastShadows = props.mbCastsShadows;
  // Specular strength lives in the alpha of the diffuse colour. Writing it directly, without
  // OnSetDiffuse, is enough because the billboards take just red, green and blue.
  if (props.mbHasSpecular) mDiffuseColor.a = props.mfSpecular;
  if (!props.msFalloffImage.empty() && mpTextureManager) {
    iTexture* pTexture = mpTextureManager->Create1D(props.msFalloffImage, false, false, eTextureType_Normal, 0);
    // If the image cannot be loaded, the light keeps the falloff map it has, and the load still
    // counts as successful.
    if (pTexture) SetFalloffMap(pTexture);
  }
  // Hands the same parsed properties on for the settings that belong to a particular kind of
  // light. It comes last, after the common ones are in place.
  ExtraXMLProperties(props);
  return true;
}

//---------------------------------------------------------------------------------------
// Save data

// Every iLight field under its own name, in one place for both directions.
#define KES_LIGHT_FIELDS(X)                                                                                    \
  X(mDiffuseColor)                                                                                             \
  X(mSpecularColor) X(mfIntensity) X(mfFarAttenuation) X(mfNearAttenuation) X(mfSourceRadius) X(mbCastShadows) \
      X(mbAffectMaterial) X(mColAdd) X(mfRadiusAdd) X(mDestCol) X(mfDestRadius) X(mfFadeTime) X(mbFlickering)  \
          X(msFlickerOffSound) X(msFlickerOnSound) X(msFlickerOffPS) X(msFlickerOnPS) X(mfFlickerOnMinLength)  \
              X(mfFlickerOffMinLength) X(mfFlickerOnMaxLength) X(mfFlickerOffMaxLength) X(mFlickerOffColor)    \
                  X(mfFlickerOffRadius) X(mbFlickerFade) X(mfFlickerOnFadeLength) X(mfFlickerOffFadeLength)    \
                      X(mFlickerOnColor) X(mfFlickerOnRadius) X(mbFlickerOn) X(mfFlickerTime) X(mfFlickerStateLength)

// The save object must be a cSaveData_iLight3D or derived from it, as the cast below is unchecked.
// Textures and billboards are stored by name and id because pointers mean nothing after a reload.
void iLight3D::SaveToSaveData(iSaveData* apSaveData) {
  iRenderable::SaveToSaveData(apSaveData);
  cSaveData_iLight3D* pData = static_cast<cSaveData_iLight3D*>(apSaveData);
  pData->msFalloffMap = mpFalloffMap ? mpFalloffMap->GetName() : "";
  // Cleared first, so that saving into the same object again does not pile up ids.
  pData->mlstBillboardIds.Clear();
  for (cBillboard* pBillboard : mvBillboards) pData->mlstBillboardIds.Add(pBillboard->GetSaveObjectId());
#define KES_SAVE(aField) pData->aField = aField;
  KES_LIGHT_FIELDS(KES_SAVE)
#undef KES_SAVE
}

void iLight3D::LoadFromSaveData(iSaveData* apSaveData) {
  iRenderable::LoadFromSaveData(apSaveData);
  cSaveData_iLight3D* pData = static_cast<cSaveData_iLight3D*>(apSaveData);
  // An empty name, or a texture that fails to load, leaves the present falloff map in place.
  if (!pData->msFalloffMap.empty() && mpTextureManager) {
    iTexture* pTexture = mpTextureManager->Create1D(pData->msFalloffMap, false, false, eTextureType_Normal, 0);
    if (pTexture) SetFalloffMap(pTexture);
  }
#define KES_LOAD(aField) aField = pData->aField;
  // Copies the fields straight across, including a fade or flicker in progress, so the next
  // UpdateLight carries on from the saved moment. The setters are not called here. A new iLight
  // field needs an entry both in the list and in the serialize block at the top.
  KES_LIGHT_FIELDS(KES_LOAD)
#undef KES_LOAD
}

void iLight3D::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iRenderable::SaveDataSetup(apSaveObjectHandler, apGame);
  cSaveData_iLight3D* pData = static_cast<cSaveData_iLight3D*>(GetSaveData());
  if (pData == nullptr) return;
  // Billboard ids become pointers here and not in LoadFromSaveData, because this call is the one
  // given the handler that looks them up. AttachBillboard then applies the light's colour and
  // visibility to each.
  cContainerListIterator<int> it = pData->mlstBillboardIds.GetIterator();
  while (it.HasNext()) {
    const int lId = it.Next();
    cBillboard* pBillboard = dynamic_cast<cBillboard*>(apSaveObjectHandler->Get(lId));
    // A missing object and an id that belongs to something other than a billboard both end here;
    // the rest of the list is still attached.
    if (pBillboard == nullptr) {
      Error("Couldn't find billboard id %d for light '%s'\n", lId, GetName().c_str());
      continue;
    }
    AttachBillboard(pBillboard);
  }
}

#undef KES_LIGHT_FIELDS

//---------------------------------------------------------------------------------------
// Casters and lit objects

void iLight3D::ClearCasters(bool abClearStatic) {
  // The dynamic casters are dropped on each call, while the static ones stay for reuse unless the
  // caller asks otherwise.
  m_setDynamicCasters.clear();
  if (abClearStatic) m_setStaticCasters.clear();
}

namespace {
bool MaterialCastsShadow(iMaterial* apMaterial) {
  // An object without a material counts as solid. Transparent materials and those with alpha cast
  // nothing, since a stencil volume follows the geometry and cannot show holes in a texture.
  return apMaterial == nullptr || (!apMaterial->IsTransperant() && !apMaterial->GetHasAlpha());
}
}  // namespace

void iLight3D::AddShadowCaster(iRenderable* apObject, cFrustum* apFrustum, bool abStatic, cRenderList* apRenderList) {
  (void)apFrustum;
  if (mbOnlyAffectInSector && !apObject->IsInSector(GetCurrentSector())) return;

  const eRenderableType type = apObject->GetRenderType();
  // The cheap tests come first; the intersection test, which may rebuild the sector visibility,
  // runs last.
  if (!apObject->IsVisible() || !apObject->IsShadowCaster()) return;
  if (!MaterialCastsShadow(apObject->GetMaterial())) return;
  if (type != eRenderableType_Normal && type != eRenderableType_Mesh) return;

  tCasterCacheSet& setCasters = abStatic ? m_setStaticCasters : m_setDynamicCasters;
  // Finds plain renderables already in the set. Meshes are stored as their submeshes, so for them
  // it is the insert below that drops repeats.
  if (setCasters.count(apObject)) return;
  if (!CheckObjectIntersection(apObject)) return;

  const int lGlobalCount = cRenderList::mlGlobalRenderCount;
  (void)apRenderList;
  if (type == eRenderableType_Normal) {
    setCasters.insert(apObject);
    if (!abStatic) apObject->SetLastRenderCount(lGlobalCount);
    return;
  }

  // A mesh is split up because BuildShadowVolume works on cSubMeshEntity objects. Each part is
  // judged on its own visibility and material, so the glass of a lamp can be left out while its
  // frame casts.
  cMeshEntity* pMesh = static_cast<cMeshEntity*>(apObject);
  for (int i = 0; i < pMesh->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = pMesh->GetSubMeshEntity(i);
    if (pSub == nullptr || !pSub->IsVisible() || !MaterialCastsShadow(pSub->GetMaterial())) continue;
    setCasters.insert(pSub);
    // Dynamic casters are stamped with the current render count; static ones are not, as they may
    // stay in the set over many frames.
    if (!abStatic) pSub->SetLastRenderCount(lGlobalCount);
  }
  if (!abStatic && pMesh->GetSubMeshEntityNum() > 0) pMesh->SetLastRenderCount(lGlobalCount);
}

bool iLight3D::CheckObjectIntersection(iRenderable* apObject) {
  // A light without shadows makes do with its plain volume and never builds sector visibility.
  if (!mbCastShadows) return CollidesWithBV(apObject->GetBoundingVolume());

  // The container is kept until the light's transform count changes, which SetFarAttenuation also
  // brings about. The count starts at -1 so that the first call builds it.
  if (mlSectorVisibilityCount != GetTransformUpdateCount()) {
    mlSectorVisibilityCount = GetTransformUpdateCount();
    delete mpVisSectorCont;
    mpVisSectorCont = CreateSectorVisibility();
  }

  tSectorList* pSectors = apObject->GetRenderContainerDataList();
  // An object that is in no sector, or a light with no visibility container, falls back to the
  // plain volume test.
  if (pSectors->empty() || mpVisSectorCont == nullptr) return CollidesWithBV(apObject->GetBoundingVolume());

  for (cSector* pSector : *pSectors) {
    // One sector through which the light reaches the object is enough. A sector with no entry is
    // one that adds nothing to the answer.
    cSectorVisibility* pVis = mpVisSectorCont->GetSectorVisibilty(pSector);
    if (pVis && pVis->IntersectionBV(apObject->GetBoundingVolume())) return true;
  }
  return false;
}

//---------------------------------------------------------------------------------------
// The light's pass

bool iLight3D::CreateClipRect(cRect2l& aClipRect, cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel) {
  cCamera3D* pCam = apSettings->mpCamera;
  // False means that no rectangle could be worked out, and BeginDraw then draws without a scissor.
  // This differs from an empty rectangle, which skips the light.
  if (pCam == nullptr) return false;
  const cVector2f vSize = apLowLevel->GetScreenSize();
  const cVector2l vScreen(static_cast<int>(vSize.x), static_cast<int>(vSize.y));
  // A point light reaches only the sphere of its range: the screen beside the sphere's outline
  // but within its box's gets nothing from it.
  const bool bSphere =
      GetLightType() == eLight3DType_Point &&
      GetClipRectFromSphere(aClipRect, cMath::MatrixMul(pCam->GetViewMatrix(), GetWorldPosition()), GetFarAttenuation(),
                            pCam->GetProjectionMatrix(), pCam->GetNearClipPlane(), vScreen);
  if (!bSphere && !cMath::GetClipRectFromBV(aClipRect, *GetBoundingVolume(), pCam->GetViewMatrix(),
                                            pCam->GetProjectionMatrix(), pCam->GetNearClipPlane(), vScreen)) {
    // A volume the camera stands in or beside still lights only the screen under the part in
    // front of the camera: a full-screen pass (and stencil clear) for it is wasted work.
    GetNearClippedRectFromBV(aClipRect, *GetBoundingVolume(), pCam->GetViewMatrix(), pCam->GetProjectionMatrix(),
                             pCam->GetNearClipPlane(), vScreen);
  }
  // A light in the next room, seen through a doorway, has nothing to draw beside the doorway
  // however much of the screen its volume covers.
  if (apSettings->mbLightSeenRect) aClipRect = IntersectScreenRects(aClipRect, apSettings->mLightSeenRect);
  // Still true when the rectangle is empty; BeginDraw makes that distinction itself.
  return true;
}

bool iLight3D::BeginDraw(cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel) {
  cRect2l clipRect;
  if (CreateClipRect(clipRect, apSettings, apLowLevel)) {
    // Leaves before any render state is touched, so a skipped light has nothing to undo.
    if (IsEmptyScreenRect(clipRect)) {
      apSettings->LogLine("Cliprect empty, light skipped\n");
      return false;
    }
    // The scissor is set before the stencil clear below, which confines both the clear and the
    // shadow volumes to the light's part of the screen.
    apLowLevel->SetScissorActive(true);
    apLowLevel->SetScissorRect(clipRect);
    apSettings->LogLine("Cliprect pos: (%d, %d) size: (%d, %d)\n", clipRect.x, clipRect.y, clipRect.w, clipRect.h);
  } else {
    apSettings->LogLine("Cliprect entire screen\n");
  }

  // DrawsShadows also guarantees that mpExtrudeProgram is set, which the unbatched path below uses
  // without a further check.
  if (DrawsShadows(apSettings)) {
    const bool bTwoSided = apLowLevel->GetCaps(eGraphicCaps_TwoSidedStencil) != 0;

    apLowLevel->SetStencilActive(true);
    // The volumes must leave their mark in the stencil alone, so colour writes are off until
    // SetShadowedObjectStates. The clear is likewise cut down to the stencil: colour and depth
    // hold the scene drawn so far.
    apLowLevel->SetColorWriteActive(false, false, false, false);
    apLowLevel->SetClearColorActive(false);
    apLowLevel->SetClearDepthActive(false);
    apLowLevel->SetClearStencilActive(true);
    apLowLevel->SetClearStencil(0);
    apLowLevel->ClearScreen();
    apLowLevel->SetClearColorActive(true);
    apLowLevel->SetClearDepthActive(true);
    apLowLevel->SetClearStencilActive(false);

    // With two-sided stencil, the front and back faces of a volume are counted in one draw, so
    // neither may be culled.
    if (bTwoSided) apLowLevel->SetCullActive(false);
    // The volumes are tested against the scene's depth but must not change it, or the later Equal
    // test would fail on the lit surfaces.
    apLowLevel->SetDepthWriteActive(false);
    apLowLevel->SetDepthTestFunc(eDepthTestFunc_Less);

    // Forgets the method and matrix state of the previous light, so the first caster sets up its
    // own instead of relying on leftovers.
    apSettings->mlLastShadowAlgo = eRenderSettingsStencil_None;
    apSettings->mbMatrixWasNULL = false;

    if (apSettings->mpExtrudeFragmentProgram) {
      if (apSettings->mbLog)
        apSettings->LogLine("Setting fragment program: '%s'\n",
                            apSettings->mpExtrudeFragmentProgram->GetName().c_str());
      apSettings->mpExtrudeFragmentProgram->Bind();
      apSettings->mpFragmentProgram = apSettings->mpExtrudeFragmentProgram;
    }
    // The casters' volumes go into the batch, a few draws for all of them, when there is one.
    cShadowVolumeBatch* pBatch = apSettings->mpShadowBatch;
    // An unusable batch is treated as none at all, and each caster is then drawn by itself through
    // RenderShadow.
    if (pBatch && !pBatch->IsUsable()) pBatch = nullptr;
    iGpuProgram* pVertexProgram = pBatch ? pBatch->GetProgram() : apSettings->mpExtrudeProgram;
    if (apSettings->mbLog) apSettings->LogLine("Setting vertex program: '%s'\n", pVertexProgram->GetName().c_str());
    pVertexProgram->Bind();
    apSettings->mpVertexProgram = pVertexProgram;

    auto Cast = [&](iRenderable* pCaster) {
      if (pBatch)
        AddShadowToBatch(pCaster, pBatch, apSettings, apLowLevel);
      else
        RenderShadow(pCaster, apSettings, apLowLevel);
    };
    // Dynamic casters take part at the All setting alone; the static ones are drawn at each
    // setting that gets past DrawsShadows.
    if (apSettings->mShowShadows == eRendererShowShadows_All) {
      for (iRenderable* pCaster : m_setDynamicCasters) Cast(pCaster);
    }
    for (iRenderable* pCaster : m_setStaticCasters) Cast(pCaster);
    // Volumes may still be waiting in the batch. They have to reach the stencil before the states
    // change for the lit objects.
    if (pBatch) pBatch->Flush(apSettings, apLowLevel);
    // The two-sided stencil stays on from caster to caster while their method is the same.
    if (bTwoSided && apSettings->mlLastShadowAlgo != eRenderSettingsStencil_None) {
      apLowLevel->SetStencilTwoSide(false);
      apSettings->mlLastShadowAlgo = eRenderSettingsStencil_None;
    }

    // From here on the stencil is read, not written: zero marks the pixels outside the shadow
    // volumes.
    SetShadowedObjectStates(apLowLevel);
  }

  apSettings->mbMatrixWasNULL = false;
  return true;
}

bool iLight3D::DrawsShadows(const cRenderSettings* apSettings) const {
  return mbCastShadows && apSettings->mShowShadows != eRendererShowShadows_None && apSettings->mpExtrudeProgram;
}

void iLight3D::SetShadowedObjectStates(iLowLevelGraphics* apLowLevel) {
  // Equal lets through just the surfaces already in the depth buffer, so light is added to the
  // nearest surface and not to what lies behind it.
  apLowLevel->SetDepthTestFunc(eDepthTestFunc_Equal);
  apLowLevel->SetColorWriteActive(true, true, true, true);
  apLowLevel->SetCullActive(true);
  apLowLevel->SetStencilActive(true);
  // A pixel passes where the count is 0, that is where no volume encloses it. Keep in all three
  // cases leaves the counts intact for the next object lit in this pass.
  apLowLevel->SetStencil(eStencilFunc_Equal, 0, 0xFF, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
}

void iLight3D::EndDraw(cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel) {
  (void)apSettings;
  apLowLevel->SetScissorActive(false);
  apLowLevel->SetStencilActive(false);
}

bool iLight3D::ShadowArrayFits(iRenderable* apObject, int alNeeded, cRenderSettings* apSettings) {
  std::vector<unsigned int>& vIndices = apSettings->mvShadowIndexArray;
  // The array is shared by the casters and grows on demand up to kShadowIndexArrayMax. Growing may
  // move its storage, so a pointer into it has to be taken after this call, as BuildShadowVolume
  // does.
  if (alNeeded <= static_cast<int>(vIndices.size())) return true;
  if (alNeeded <= kShadowIndexArrayMax) {
    vIndices.resize(static_cast<size_t>(std::max(alNeeded, kShadowIndexArraySize)));
    return true;
  }
  // The insert succeeds once per object, which limits the warning to one for each caster and light
  // instead of one per frame.
  if (m_setTooLargeLogged.insert(apObject).second) {
    Warning("Shadow caster '%s' needs %d shadow indices, more than the %d there is room for; it casts no shadow\n",
            apObject->GetName().c_str(), alNeeded, kShadowIndexArrayMax);
  }
  return false;
}

bool iLight3D::BuildShadowVolume(iRenderable* apObject, cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel,
                                 cShadowVolumeBuild& aBuild) {
  // Builds the index list of one caster's volume in the shared array and sets its model-view
  // matrix. False means there is nothing to draw and aBuild is unfilled. The next caster
  // overwrites the indices, so they must be used before another build.
  cSubMeshEntity* pSubEntity = dynamic_cast<cSubMeshEntity*>(apObject);
  if (pSubEntity == nullptr) return false;
  cSubMesh* pSubMesh = pSubEntity->GetSubMesh();
  iVertexBuffer* pVtxBuffer = pSubEntity->GetVertexBuffer();
  if (pSubMesh == nullptr || pVtxBuffer == nullptr) return false;

  apSettings->LogLine("Rendering shadow for '%s'\n", apObject->GetName().c_str());

  const cVector3f vWorldLightPos = GetWorldPosition();
  cBoundingVolume* pBV = apObject->GetBoundingVolume();
  cShadowVolumeBV* pVolume = pBV->GetShadowVolume(vWorldLightPos, mfFarAttenuation, true);
  cFrustum* pFrustum = apSettings->mpFrustum;

  // 1. Cull casters whose volume cannot be seen.
  if (pVolume && pFrustum) {
    // Both tests have to fail before the caster is dropped: a caster out of view may still throw
    // its shadow into view. Without a volume or a frustum nothing is culled.
    if (!pFrustum->CheckVolumeIntersection(pVolume) &&
        pFrustum->CollideBoundingVolume(pBV) == eFrustumCollision_Outside) {
      return false;
    }
  }

  // 2. Z-fail unless the eye is clear of the volume and of the caster.
  bool bZFail = true;
  // Z-pass counts the faces in front of the scene and goes wrong once the eye is inside a volume.
  // It is chosen only when the frustum's origin volume is clear of both the shadow volume and the
  // caster; if that cannot be tested, Z-fail stays.
  if (pVolume && pFrustum) {
    cBoundingVolume& originBV = pFrustum->GetOriginBV();
    if (!cMath::CheckSphereInPlanes(originBV.GetWorldCenter(), originBV.GetRadius(), pVolume->mvPlanes,
                                    pVolume->mlPlaneCount)) {
      bZFail = cMath::CheckCollisionBV(originBV, *pBV);
    }
  }
  apSettings->LogLine("Rendering shadow with '%s'\n", bZFail ? "ZFail" : "ZPass");

  // 3. Light in object space, model-view matrix.
  cMatrixf* pModel = apObject->GetModelMatrix(apSettings->mpCamera);
  cVector3f vLightPos = vWorldLightPos;
  // The light is moved into the caster's space, once per caster, so that its vertices and normals
  // can be used untransformed. A null model matrix means they are in world space already.
  if (pModel) {
    vLightPos = cMath::MatrixMul(*apObject->GetInvModelMatrix(), vLightPos);
    apLowLevel->SetMatrix(eMatrix_ModelView, cMath::MatrixMul(apSettings->mpCamera->GetViewMatrix(), *pModel));
  } else if (!apSettings->mbMatrixWasNULL) {
    apLowLevel->SetMatrix(eMatrix_ModelView, apSettings->mpCamera->GetViewMatrix());
  }

  // 4. Which triangles face the light.
  tTriangleDataVec* pTriangles = pSubEntity->GetTriangleVecPtr();
  tTriEdgeVec* pEdges = pSubMesh->GetEdgeVecPtr();
  const float* pPos = pVtxBuffer->GetArray(eVertexFlag_Position);
  const unsigned int* pIndices = pVtxBuffer->GetIndices();
  const int lIndexNum = pVtxBuffer->GetIndexNum();
  const int lVtxNum = pVtxBuffer->GetVertexNum();
  if (pTriangles == nullptr || pEdges == nullptr || pPos == nullptr || pIndices == nullptr) return false;
  // The smaller count wins, so neither the triangle data nor the index array is read past its end.
  const int lTriNum = std::min(static_cast<int>(pTriangles->size()), lIndexNum / 3);

  for (int t = 0; t < lTriNum; ++t) {
    cTriangleData& tri = (*pTriangles)[t];
    const unsigned int lIdx = pIndices[t * 3];
    // Tested before the position is read, since a bad index would reach beyond the vertex array.
    if (static_cast<int>(lIdx) >= lVtxNum) {
      tri.facingLight = false;
      continue;
    }
    // Positions are four floats apart. One corner is enough, because any point in the triangle's
    // plane gives the same dot product with the normal.
    const float* p = &pPos[lIdx * 4];
    const cVector3f vToVertex(p[0] - vLightPos.x, p[1] - vLightPos.y, p[2] - vLightPos.z);
    // With normal (0, 1, 0), a corner at the origin and the light at (0, 5, 0), the vector is (0,
    // -5, 0) and the dot product -5: facing. A light exactly in the plane gives 0 and counts as
    // facing away.
    tri.facingLight = cMath::Vector3Dot(tri.normal, vToVertex) < 0;
  }

  // The index list never outgrows the array: six per edge and six per triangle at most.
  const int lNeeded = 6 * static_cast<int>(pEdges->size()) + 6 * lTriNum;
  if (!ShadowArrayFits(apObject, lNeeded, apSettings)) return false;
  unsigned int* pOut = apSettings->mvShadowIndexArray.data();
  int lCount = 0;
  const unsigned int n = static_cast<unsigned int>(lVtxNum);

  // 5. Silhouette quads.
  for (const cTriEdge& edge : *pEdges) {
    if (edge.tri1 < 0 || edge.tri1 >= lTriNum || (edge.tri2 >= lTriNum)) continue;
    const bool bFacing1 = (*pTriangles)[edge.tri1].facingLight;
    bool bSilhouette;
    bool bFirstFacing = bFacing1;
    // A negative tri2 marks an edge with one triangle. It bounds the volume whenever that triangle
    // faces the light; a shared edge does so when its two triangles disagree.
    if (edge.tri2 < 0) {
      bSilhouette = bFacing1;
    } else {
      const bool bFacing2 = (*pTriangles)[edge.tri2].facingLight;
      bSilhouette = bFacing1 != bFacing2;
    }
    if (!bSilhouette) continue;
    unsigned int p1 = static_cast<unsigned int>(edge.point1);
    unsigned int p2 = static_cast<unsigned int>(edge.point2);
    // The edge runs in the direction of tri1. When tri2 is the lit one, the ends are swapped so
    // that the quad winds the same way relative to the lit side; the stencil count depends on
    // telling front faces from back faces.
    if (!bFirstFacing) std::swap(p1, p2);
    // Index p + n is the second copy of vertex p, at the far end of the volume. With p1 = 3, p2 =
    // 7 and n = 100 the quad is 3, 7, 107 and 3, 107, 103.
    pOut[lCount++] = p1;
    pOut[lCount++] = p2;
    pOut[lCount++] = p2 + n;
    pOut[lCount++] = p1;
    pOut[lCount++] = p2 + n;
    pOut[lCount++] = p1 + n;
  }

  // 6. Caps for Z-fail.
  if (bZFail) {
    const bool bOpen = pSubMesh->HasOpenEdges();
    for (int t = 0; t < lTriNum; ++t) {
      const unsigned int i0 = pIndices[t * 3], i1 = pIndices[t * 3 + 1], i2 = pIndices[t * 3 + 2];
      if ((*pTriangles)[t].facingLight) {
        pOut[lCount++] = i0;
        pOut[lCount++] = i1;
        pOut[lCount++] = i2;
        // An open mesh may have no triangles facing away to close the far end. The lit ones are
        // used a second time there, in reverse order so that they face outwards.
        if (bOpen) {
          pOut[lCount++] = i2 + n;
          pOut[lCount++] = i1 + n;
          pOut[lCount++] = i0 + n;
        }
      } else if (!bOpen) {
        pOut[lCount++] = i0 + n;
        pOut[lCount++] = i1 + n;
        pOut[lCount++] = i2 + n;
      }
    }
  }

  aBuild.mpVtxBuffer = pVtxBuffer;
  aBuild.mpModel = pModel;
  aBuild.mvLightPos = vLightPos;
  aBuild.mbZFail = bZFail;
  aBuild.mlCount = lCount;
  return true;
}

void iLight3D::RenderShadow(iRenderable* apObject, cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel) {
  cShadowVolumeBuild build;
  if (!BuildShadowVolume(apObject, apSettings, apLowLevel, build)) return;

  // Program parameters.
  iGpuProgram* pProgram = apSettings->mpExtrudeProgram;
  // Consecutive casters without a model matrix share the same light position and matrix, so the
  // parameters are sent for the first of them alone. One with its own matrix sends them again and
  // clears the flag.
  if (build.mpModel || !apSettings->mbMatrixWasNULL) {
    pProgram->SetVec3f("lightPosition", build.mvLightPos.x, build.mvLightPos.y, build.mvLightPos.z);
    pProgram->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
    apSettings->mbMatrixWasNULL = build.mpModel == nullptr;
  }

  UseShadowBuffer(build.mpVtxBuffer, apSettings);
  DrawShadowStencil(build.mpVtxBuffer, apSettings->mvShadowIndexArray.data(), build.mlCount, build.mbZFail, apSettings,
                    apLowLevel);
}

void iLight3D::AddShadowToBatch(iRenderable* apObject, cShadowVolumeBatch* apBatch, cRenderSettings* apSettings,
                                iLowLevelGraphics* apLowLevel) {
  cShadowVolumeBuild build;
  if (!BuildShadowVolume(apObject, apSettings, apLowLevel, build)) return;
  // The vertex array, the indices and the light position are all in the caster's own space;
  // BuildShadowVolume has just set the model-view matrix that goes with them.
  apBatch->Add(build.mpVtxBuffer->GetArray(eVertexFlag_Position), apSettings->mvShadowIndexArray.data(), build.mlCount,
               build.mvLightPos, build.mbZFail, apSettings, apLowLevel);
  apSettings->mbMatrixWasNULL = build.mpModel == nullptr;
}

}  // namespace kes
