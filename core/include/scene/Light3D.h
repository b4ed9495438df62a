#pragma once
// The base of the 3D world's lights (point and spot): a light and a drawable at once. The
// render list pairs it with the objects it touches; around its pass the renderer calls
// BeginDraw (clip rectangle and stencil shadow volumes of its casters) and EndDraw. It keeps
// the casters the portal container offers, a sector visibility of its own, a falloff map and
// the billboards that follow its colour and visibility.

#include <set>
#include <vector>

#include "math/MathTypes.h"
#include "scene/Light.h"
#include "scene/Renderable.h"
#include "system/Container.h"
#include "system/String.h"

namespace kes {

class iTexture;
class iLowLevelGraphics;
class cResources;
class cTextureManager;
class cFileSearcher;
class cFrustum;
class cRenderList;
class cRenderSettings;
class cShadowVolumeBatch;
class iVertexBuffer;
class cBillboard;
class cSectorVisibilityContainer;
class cLightFileProperties;

/// The kinds of 3D light; the lit materials choose their programs by it.
enum eLight3DType : int { eLight3DType_Point = 0, eLight3DType_Spot = 1, eLight3DType_LastEnum };

typedef std::set<iRenderable*> tCasterCacheSet;

//---------------------------------------------------------------------------------------
/// Save record of iLight3D; abstract (the kinds' records recreate the light). Member names are
/// the save keys.
class cSaveData_iLight3D : public cSaveData_iRenderable {
  kSerializableClassInit(cSaveData_iLight3D)
 public:
  tString msFalloffMap;
  cContainerList<int> mlstBillboardIds;

  cColor mDiffuseColor;
  cColor mSpecularColor;
  float mfIntensity = 1;
  float mfFarAttenuation = 0;
  float mfNearAttenuation = 0;
  float mfSourceRadius = 10;
  bool mbCastShadows = false;
  bool mbAffectMaterial = true;

  cColor mColAdd;
  float mfRadiusAdd = 0;
  cColor mDestCol;
  float mfDestRadius = 0;
  float mfFadeTime = 0;

  bool mbFlickering = false;
  tString msFlickerOffSound;
  tString msFlickerOnSound;
  tString msFlickerOffPS;
  tString msFlickerOnPS;
  float mfFlickerOnMinLength = 0;
  float mfFlickerOffMinLength = 0;
  float mfFlickerOnMaxLength = 0;
  float mfFlickerOffMaxLength = 0;
  cColor mFlickerOffColor;
  float mfFlickerOffRadius = 0;
  bool mbFlickerFade = false;
  float mfFlickerOnFadeLength = 0;
  float mfFlickerOffFadeLength = 0;
  cColor mFlickerOnColor;
  float mfFlickerOnRadius = 0;
  bool mbFlickerOn = false;
  float mfFlickerTime = 0;
  float mfFlickerStateLength = 0;
};

/// Made by the 3D world (which deletes it). Owns its falloff map (released through the
/// texture manager) and its sector visibility; attached billboards are not owned. Main
/// thread only.
class iLight3D : public iLight, public iRenderable {
 public:
  /// apResources may be null (no textures, no light files).
  iLight3D(const tString& asName, cResources* apResources);
  ~iLight3D() override;

  eLight3DType GetLightType() const { return mLightType; }

  //------------------------------------------------------------------------------------
  // iLight

  /// Marks the volume for rebuilding and reports a transform change.
  void SetFarAttenuation(float afX) override;
  void SetNearAttenuation(float afX) override;
  /// The entity's world position.
  cVector3f GetLightPosition() override;
  void OnFlickerOff() override;
  void OnFlickerOn() override;
  /// Gives every attached billboard the diffuse colour's red, green and blue with alpha 1.
  void OnSetDiffuse() override;

  //------------------------------------------------------------------------------------
  // The drawable part: a light is filed and listed, never drawn itself.

  /// UpdateLight; while a fade or the flicker runs, the volume follows the range.
  void UpdateLogic(float afTimeStep) override;
  tString GetEntityType() override { return "iLight3D"; }
  /// Some channel of the diffuse colour (alpha included) above 0, the range above 0, and
  /// the rendered flag set.
  bool IsVisible() override;
  /// Sets the rendered flag and the attached billboards' visibility.
  void SetVisible(bool abVisible) override;
  iMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  bool IsShadowCaster() override { return false; }
  eRenderableType GetRenderType() override { return eRenderableType_Light; }
  /// Rebuilt through UpdateBoundingVolume when marked.
  cBoundingVolume* GetBoundingVolume() override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override;

  //------------------------------------------------------------------------------------
  // The light's pass

  /// Scissor from the clip rectangle; with shadows on, the shadow volumes of the casters into
  /// the cleared stencil buffer, leaving the stencil test passing where the value is 0, the
  /// depth function Equal, colour writes and culling on. False, with nothing done, when the
  /// light's volume covers no pixel of the screen.
  bool BeginDraw(cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel);
  /// Scissor and stencil tests off.
  void EndDraw(cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel);
  /// Whether BeginDraw draws the light's shadows with these settings.
  bool DrawsShadows(const cRenderSettings* apSettings) const;
  /// The states BeginDraw leaves for the light's objects once its shadows are in the stencil
  /// buffer: depth function Equal, colour writes and culling on, the stencil test passing where
  /// the value is 0.
  static void SetShadowedObjectStates(iLowLevelGraphics* apLowLevel);
  /// One caster's shadow volume into the stencil buffer (Z-fail or Z-pass).
  void RenderShadow(iRenderable* apObject, cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel);
  /// The same volume into the batch, which draws it with others of the light.
  void AddShadowToBatch(iRenderable* apObject, cShadowVolumeBatch* apBatch, cRenderSettings* apSettings,
                        iLowLevelGraphics* apLowLevel);

  //------------------------------------------------------------------------------------
  // Shadow casters and lit objects

  bool GetStaticCastersAdded() const { return mbStaticCasterAdded; }
  void SetStaticCastersAdded(bool abX) { mbStaticCasterAdded = abX; }
  bool HasStaticCasters() const { return !m_setStaticCasters.empty(); }
  /// Empties the dynamic casters, and the static ones too with abClearStatic.
  void ClearCasters(bool abClearStatic);
  /// Offers a caster: refused when the sector rule, visibility, shadow flag, material (no
  /// transparent or alpha material) or kind (plain drawable or mesh entity) rule it out, when
  /// already present, or when the light doesn't touch it. A mesh entity puts its sub mesh
  /// entities in instead.
  void AddShadowCaster(iRenderable* apObject, cFrustum* apFrustum, bool abStatic, cRenderList* apRenderList);
  const tCasterCacheSet& GetStaticCasters() const { return m_setStaticCasters; }
  const tCasterCacheSet& GetDynamicCasters() const { return m_setDynamicCasters; }
  /// Whether the light touches the object; a shadow-casting light asks its sector visibility.
  bool CheckObjectIntersection(iRenderable* apObject);

  /// The light takes casters and lights objects only in its own current sector.
  bool GetOnlyAffectInSector() const { return mbOnlyAffectInSector; }
  void SetOnlyAffectInSector(bool abX) { mbOnlyAffectInSector = abX; }

  //------------------------------------------------------------------------------------
  // Textures, billboards, light files

  /// The attenuation profile, owned. Setting releases the old one, clamps the new one to the
  /// edge and drops the attenuation texture made from the old one.
  iTexture* GetFalloffMap() const { return mpFalloffMap; }
  void SetFalloffMap(iTexture* apTexture);
  /// The texture the fallback light materials derive from the falloff map on first use and
  /// keep here (owned by the texture manager); null until then.
  iTexture* GetAttenuationTexture() const { return mpAttenuationTexture; }
  void SetAttenuationTexture(iTexture* apTexture) { mpAttenuationTexture = apTexture; }

  /// Appends the billboard and gives it the light's visibility.
  void AttachBillboard(cBillboard* apBillboard);
  /// Removes every occurrence.
  void RemoveBillboard(cBillboard* apBillboard);
  const std::vector<cBillboard*>& GetBillboards() const { return mvBillboards; }

  /// Null: the kinds create their records.
  iSaveData* CreateSaveData() override { return nullptr; }
  void SaveToSaveData(iSaveData* apSaveData) override;
  /// Copies every field back without calling OnSetDiffuse; a falloff map name makes that map.
  void LoadFromSaveData(iSaveData* apSaveData) override;
  /// Attaches the saved billboards; an id the handler lacks is logged and skipped.
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// Reads a light file ("MAIN": "CastsShadows", "Specular", "FalloffImage", then the
  /// kind's own attributes). A missing or damaged file is logged and leaves the light as it
  /// was; false then.
  bool LoadXMLProperties(const tString& asFile);

 protected:
  /// The kinds: the query over the portal container, the volume and the screen rectangle.
  virtual cSectorVisibilityContainer* CreateSectorVisibility() = 0;
  /// The kind's own attributes of the light file.
  virtual void ExtraXMLProperties(const cLightFileProperties& aProps) { (void)aProps; }
  virtual void UpdateBoundingVolume() = 0;
  /// The screen rectangle of the light's volume in front of the camera (empty when none of it
  /// is on screen). False when there is no camera to project with (the whole screen is used).
  virtual bool CreateClipRect(cRect2l& aClipRect, cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel);

  /// One caster's shadow volume, ready to draw.
  struct cShadowVolumeBuild {
    iVertexBuffer* mpVtxBuffer = nullptr;
    cMatrixf* mpModel = nullptr;
    cVector3f mvLightPos;  // in the caster's space
    bool mbZFail = true;
    int mlCount = 0;  // indices in the render settings' shadow index array
  };
  /// Culls the caster, chooses its method, sets the model-view matrix (and the render log's
  /// lines) and fills the shadow index array. False when the caster draws nothing.
  bool BuildShadowVolume(iRenderable* apObject, cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel,
                         cShadowVolumeBuild& aBuild);

  /// Whether the caster's triangles may go into the shadow index array; logs once per caster
  /// that is too large.
  bool ShadowArrayFits(iRenderable* apObject, int alNeeded, cRenderSettings* apSettings);

  eLight3DType mLightType;
  cTextureManager* mpTextureManager;
  cFileSearcher* mpFileSearcher;
  iTexture* mpFalloffMap;
  iTexture* mpAttenuationTexture;
  std::vector<cBillboard*> mvBillboards;
  cMatrixf m_mtxTemp;
  tCasterCacheSet m_setStaticCasters;
  tCasterCacheSet m_setDynamicCasters;
  bool mbStaticCasterAdded;
  bool mbOnlyAffectInSector;
  int mlSectorVisibilityCount;
  cSectorVisibilityContainer* mpVisSectorCont;
  std::set<iRenderable*> m_setTooLargeLogged;
};

}  // namespace kes
