#pragma once
// A beam: one textured strip from the beam entity's position to the position of its end
// entity, turned about that axis towards the camera (rays of light, electric arcs). Its look
// comes from a beam file (extension "beam").

#include "scene/Renderable.h"

namespace kes {

class cResources;
class cGraphics;
class cMaterialManager;
class cFileSearcher;
class iLowLevelGraphics;
class cBeam;

//---------------------------------------------------------------------------------------
/// Marks the beam moved whenever its end moves.
class cBeamEnd_UpdateCallback : public iEntityCallback {
 public:
  void OnTransformUpdate(iEntity3D* apEntity) override;
};

//---------------------------------------------------------------------------------------
/// The far end of a beam: an entity of its own that callers place or attach.
class cBeamEnd : public iEntity3D {
  friend class cBeam;

 public:
  cBeamEnd(const tString& asName, cBeam* apBeam) : iEntity3D(asName), mColor(1, 1, 1, 1), mpBeam(apBeam) {}

  tString GetEntityType() override { return "BeamEnd"; }

  /// The colour of the end side; written (and uploaded) only when it changes.
  void SetColor(const cColor& aColor);
  const cColor& GetColor() const { return mColor; }
  cBeam* GetBeam() const { return mpBeam; }

 private:
  cColor mColor;
  cBeam* mpBeam;
};

//---------------------------------------------------------------------------------------
class cBeam : public iRenderable {
  friend class cBeamEnd;

 public:
  /// Neither module is owned. Makes the strip's buffer and the end (named asName + "_end").
  cBeam(const tString& asName, cResources* apResources, cGraphics* apGraphics);
  /// Deletes the end and the buffer; gives the material back to the material manager.
  ~cBeam() override;

  /// Reads the beam file asFile (extension set to "beam", found through the file searcher).
  /// True when it was read and its material loaded; false after an error line otherwise,
  /// keeping what had been applied before the failure.
  bool LoadXMLProperties(const tString& asFile);
  const tString& GetFileName() const { return msFileName; }

  /// x: width of the strip; y: length of one texture repeat.
  void SetSize(const cVector2f& avSize);
  const cVector2f& GetSize() const { return mvSize; }
  /// Repeat the texture every size.y along the beam (else stretch one over it).
  void SetTileHeight(bool abX);
  bool GetTileHeight() const { return mbTileHeight; }
  /// Takes effect with the next colour change.
  void SetMultiplyAlphaWithColor(bool abX) { mbMultiplyAlphaWithColor = abX; }
  bool GetMultiplyAlphaWithColor() const { return mbMultiplyAlphaWithColor; }
  /// The colour of the start side; written only when it changes.
  void SetColor(const cColor& aColor);
  const cColor& GetColor() const { return mColor; }
  /// Does not touch user counts.
  void SetMaterial(iMaterial* apMaterial) { mpMaterial = apMaterial; }

  cBeamEnd* GetEnd() const { return mpEnd; }
  /// The unit direction start to end at the last rebuild.
  const cVector3f& GetAxis() const { return mvAxis; }
  const cVector3f& GetMidPosition() const { return mvMidPosition; }

  tString GetEntityType() override { return "Beam"; }
  /// Some of r, g, b above 0 and rendered.
  bool IsVisible() override;
  void SetVisible(bool abVisible) override { SetRendered(abVisible); }
  /// Both ends, widened by the strip's width.
  cBoundingVolume* GetBoundingVolume() override;
  iMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  bool IsShadowCaster() override { return false; }
  /// With a camera: along the axis, turned about it towards the camera, at the mid position.
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override;
  eRenderableType GetRenderType() override { return eRenderableType_Flat; }
  /// Rebuilds the strip after the beam or its end moved.
  void UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

 private:
  void WriteColor(int alFirstVertex, const cColor& aColor);

  cMaterialManager* mpMaterialManager;
  cFileSearcher* mpFileSearcher;
  iLowLevelGraphics* mpLowLevelGraphics;
  iMaterial* mpMaterial;
  iVertexBuffer* mpVtxBuffer;
  cBeamEnd* mpEnd;
  tString msFileName;
  int mlStartTransformCount;
  int mlEndTransformCount;
  cMatrixf m_mtxTempTransform;
  cBeamEnd_UpdateCallback mEndCallback;
  cVector2f mvSize{1, 1};
  cVector3f mvAxis{0, 0, 0};
  cVector3f mvMidPosition{0, 0, 0};
  bool mbTileHeight;
  bool mbMultiplyAlphaWithColor;
  cColor mColor;
};

}  // namespace kes
