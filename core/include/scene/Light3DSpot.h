#pragma once
// A spot light: lights a cone described by a perspective frustum along its negative z axis,
// projects a texture (optionally animated) along it, and gives the renderer the matrix that
// maps world positions to that texture. Its matrices and frustum are rebuilt lazily.

#include "scene/Light3D.h"

namespace kes {

class cFrustum;

/// Save record of cLight3DSpot: recreates a spot light of its name in the current world.
class cSaveData_cLight3DSpot : public cSaveData_iLight3D {
  kSerializableClassInit(cSaveData_cLight3DSpot)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 3.
  int GetSaveCreatePrio() override;

  tString msTexture;
  float mfFOV = 0;
  float mfAspect = 1;
  float mfNearClipPlane = 0.1f;
};

/// Maps the projection's clip range to texture coordinates.
extern const cMatrixf g_mtxTextureUnitFix;

class cLight3DSpot : public iLight3D {
 public:
  /// Range 100, opening angle 60 degrees, aspect 1, near plane 0.1. apResources may be null.
  explicit cLight3DSpot(const tString& asName, cResources* apResources = nullptr);
  /// Releases the projected texture and deletes the frustum.
  ~cLight3DSpot() override;

  iSaveData* CreateSaveData() override;
  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  /// Also marks the projection, texture matrix and frustum for rebuilding.
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// The projected texture, owned: setting releases the old one and clamps the new one to
  /// its border.
  void SetTexture(iTexture* apTexture);
  iTexture* GetTexture() const { return mpTexture; }

  void SetFarAttenuation(float afX) override;
  void SetNearAttenuation(float afX) override;

  /// Full vertical opening angle in radians.
  void SetFOV(float afAngle);
  float GetFOV() const { return mfFOV; }
  void SetAspect(float afAspect);
  float GetAspect() const { return mfAspect; }
  void SetNearClipPlane(float afX);
  float GetNearClipPlane() const { return mfNearClipPlane; }

  /// The inverse of the world matrix.
  const cMatrixf& GetViewMatrix();
  const cMatrixf& GetProjectionMatrix();
  /// g_mtxTextureUnitFix x projection x view: world position to projected-texture coordinates.
  virtual const cMatrixf& GetViewProjMatrix();
  /// The cone as a frustum (owned by the light).
  cFrustum* GetFrustum();

  /// The boxes overlap and the frustum does not find the volume outside.
  bool CollidesWithBV(cBoundingVolume* apBV) override;

 protected:
  cSectorVisibilityContainer* CreateSectorVisibility() override;
  /// A copy of the frustum's volume.
  void UpdateBoundingVolume() override;
  /// "ProjectionImage", "ProjectionAnimMode", "ProjectionFrameTime", "Aspect", "NearClipPlane".
  void ExtraXMLProperties(const cLightFileProperties& aProps) override;

 private:
  void UpdateProjection();
  void UpdateView();

  cMatrixf m_mtxProjection;
  cMatrixf m_mtxViewProj;
  cMatrixf m_mtxView;
  cFrustum* mpFrustum;
  iTexture* mpTexture;
  float mfFOV;
  float mfAspect;
  float mfNearClipPlane;
  bool mbProjectionUpdated;
  bool mbViewProjUpdated;
  bool mbFrustumUpdated;
  int mlViewProjMatrixCount;
  int mlViewMatrixCount;
  int mlFrustumCount;
};

}  // namespace kes
