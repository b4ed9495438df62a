#pragma once
// The base of the 3D world's lights: a light and a drawable at once, with a kind, a falloff
// map and the shadow casters the portal container offers it.
// Stand-in until the 3D lights are built: the kind, falloff map and attenuation texture that
// the lit materials read, the drawable and entity part the world and the portal container
// use, and caster sets that take every offered caster; no fades, no flicker, no light files,
// no shadow drawing and no sector visibility.

#include <set>

#include "scene/Light.h"
#include "scene/Renderable.h"
#include "system/String.h"

namespace kes {

class iTexture;
class cResources;
class cWorld3D;
class cFrustum;
class cRenderList;

/// The kinds of 3D light; the lit materials choose their programs by it.
enum eLight3DType : int { eLight3DType_Point = 0, eLight3DType_Spot = 1, eLight3DType_LastEnum };

/// The stand-in owns none of its textures: whoever sets them releases them.
class iLight3D : public iLight, public iRenderable {
 public:
  iLight3D(const tString& asName, eLight3DType aType, cResources* apResources = nullptr)
      : iRenderable(asName), mLightType(aType), mpResources(apResources) {}
  ~iLight3D() override = default;

  eLight3DType GetLightType() const { return mLightType; }

  /// The entity's world position.
  cVector3f GetLightPosition() override { return GetWorldPosition(); }

  //------------------------------------------------------------------------------------
  // The drawable part: a light is filed and listed, never drawn itself.
  tString GetEntityType() override { return "iLight3D"; }
  iMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  bool IsShadowCaster() override { return false; }
  eRenderableType GetRenderType() override { return eRenderableType_Light; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override {
    (void)apCamera;
    m_mtxModel = GetWorldMatrix();
    return &m_mtxModel;
  }

  /// The world that made the light (for the particle systems of its flicker).
  void SetWorld3D(cWorld3D* apWorld) { mpWorld3D = apWorld; }
  cWorld3D* GetWorld3D() const { return mpWorld3D; }

  //------------------------------------------------------------------------------------
  // Shadow casters

  bool GetCastShadows() const { return mbCastShadows; }
  void SetCastShadows(bool abX) { mbCastShadows = abX; }
  /// A static light has gathered its static casters (they are kept across frames).
  bool GetStaticCastersAdded() const { return mbStaticCastersAdded; }
  void SetStaticCastersAdded(bool abX) { mbStaticCastersAdded = abX; }
  bool HasStaticCasters() const { return !m_setStaticCasters.empty(); }
  /// Empties the dynamic casters, and the static ones too with abClearStatic.
  void ClearCasters(bool abClearStatic) {
    m_setDynamicCasters.clear();
    if (abClearStatic) m_setStaticCasters.clear();
  }
  /// The stand-in takes every offered caster into the set of its kind.
  void AddShadowCaster(iRenderable* apObject, cFrustum* apFrustum, bool abStatic, cRenderList* apRenderList) {
    (void)apFrustum;
    (void)apRenderList;
    (abStatic ? m_setStaticCasters : m_setDynamicCasters).insert(apObject);
  }
  const std::set<iRenderable*>& GetStaticCasters() const { return m_setStaticCasters; }
  const std::set<iRenderable*>& GetDynamicCasters() const { return m_setDynamicCasters; }

  //------------------------------------------------------------------------------------
  // What the lit materials read

  /// The attenuation profile: intensity over distance, from the light (left) to its range
  /// (right). Null when the light has none. Setting it drops the attenuation texture made from
  /// the previous one.
  iTexture* GetFalloffMap() const { return mpFalloffMap; }
  void SetFalloffMap(iTexture* apTexture) {
    mpFalloffMap = apTexture;
    mpAttenuationTexture = nullptr;
  }

  /// The texture the fallback light materials derive from the falloff map on first use and
  /// keep here; null until then.
  iTexture* GetAttenuationTexture() const { return mpAttenuationTexture; }
  void SetAttenuationTexture(iTexture* apTexture) { mpAttenuationTexture = apTexture; }

 protected:
  eLight3DType mLightType;
  cResources* mpResources;
  cWorld3D* mpWorld3D = nullptr;
  iTexture* mpFalloffMap = nullptr;
  iTexture* mpAttenuationTexture = nullptr;
  cMatrixf m_mtxModel;
  bool mbCastShadows = false;
  bool mbStaticCastersAdded = false;
  std::set<iRenderable*> m_setStaticCasters;
  std::set<iRenderable*> m_setDynamicCasters;
};

}  // namespace kes
