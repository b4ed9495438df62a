#pragma once
// A billboard: a flat textured quad that turns towards the viewer, fully (point) or about an
// axis of its own. As a halo its brightness follows how much of a small source volume is
// seen, measured each frame with two occlusion queries. Read from billboard files ("bnt").

#include "graphics/RenderList.h"
#include "scene/Renderable.h"

namespace kes {

class cResources;
class cGraphics;
class cMaterialManager;
class cFileSearcher;
class iLowLevelGraphics;
class iOcclusionQuery;

enum eBillboardType : int { eBillboardType_Point = 0, eBillboardType_Axis = 1, eBillboardType_LastEnum };

//---------------------------------------------------------------------------------------
class cSaveData_cBillboard : public cSaveData_iRenderable {
  kSerializableClassInit(cSaveData_cBillboard)
 public:
  /// Makes the billboard again in the scene's current world with the saved name, size and
  /// material, then loads the rest of the record. Null without a world or when a named
  /// material cannot be had.
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 3.
  int GetSaveCreatePrio() override;

  tString msMaterial;
  int mType = eBillboardType_Point;
  cVector2f mvSize{0, 0};
  cVector3f mvAxis{0, 1, 0};
  float mfForwardOffset = 0;
  cColor mColor{1, 1, 1, 1};
  float mfHaloAlpha = 1;
  bool mbIsHalo = false;
  cVector3f mvHaloSourceSize{1, 1, 1};
  bool mbHaloSourceIsParent = false;
};

//---------------------------------------------------------------------------------------
class cBillboard : public iRenderable {
 public:
  /// avSize: width and height of the quad. Neither module is owned.
  cBillboard(const tString& asName, const cVector2f& avSize, cResources* apResources, cGraphics* apGraphics);
  /// Gives the material back, deletes both buffers and the occlusion queries.
  ~cBillboard() override;

  /// Reads the billboard file asFile (extension set to "bnt", found through the file
  /// searcher). A missing or unreadable file, or one without "MAIN", logs an error and
  /// changes nothing.
  void LoadXMLProperties(const tString& asFile);

  void SetSize(const cVector2f& avSize);
  const cVector2f& GetSize() const { return mvSize; }
  /// The turning axis of an axis billboard, in the billboard's own space; kept normalised.
  void SetAxis(const cVector3f& avAxis);
  const cVector3f& GetAxis() const { return mvAxis; }
  void SetType(eBillboardType aType);
  eBillboardType GetType() const { return mType; }
  /// Distance by which the quad is drawn towards the camera.
  void SetForwardOffset(float afOffset) { mfForwardOffset = afOffset; }
  float GetForwardOffset() const { return mfForwardOffset; }
  /// The vertex colours are the colour times the halo alpha; nothing is written when unchanged.
  void SetColor(const cColor& aColor);
  const cColor& GetColor() const { return mColor; }
  void SetHaloAlpha(float afX);
  float GetHaloAlpha() const { return mfHaloAlpha; }
  /// Does not touch user counts.
  void SetMaterial(iMaterial* apMaterial) { mpMaterial = apMaterial; }

  /// Turning it on makes the two queries and starts unlit; off destroys them. Setting the
  /// current value does nothing.
  void SetIsHalo(bool abX);
  bool IsHalo() const { return mbIsHalo; }
  /// Measure the parent entity's own geometry instead of the source box.
  void SetHaloSourceIsParent(bool abX) { mbHaloSourceIsParent = abX; }
  bool GetHaloSourceIsParent() const { return mbHaloSourceIsParent; }
  void SetHaloSourceSize(const cVector3f& avSize);
  const cVector3f& GetHaloSourceSize() const { return mvHaloSourceSize; }
  /// Rebuilds the source box from the stored size.
  void UpdateSourceBufferSize();
  iVertexBuffer* GetHaloSourceBuffer() const { return mpHaloSourceBuffer; }
  /// The two queued queries: the depth-tested one and the total one.
  cOcclusionQueryObject* GetVisibleQuery() { return &mQueryObject; }
  cOcclusionQueryObject* GetTotalQuery() { return &mMaxQueryObject; }

  /// "point" or "axis" (any case); null or another text (logged) gives point.
  static eBillboardType ToType(const char* apString);

  tString GetEntityType() override { return "Billboard"; }
  /// Rendered and not black.
  bool IsVisible() override;
  void SetVisible(bool abVisible) override { SetRendered(abVisible); }
  iMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  bool IsShadowCaster() override { return false; }
  /// With a camera: the world matrix turned to face it (fully, or about the axis), moved
  /// the forward offset towards it.
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override;
  eRenderableType GetRenderType() override { return eRenderableType_Flat; }
  /// A halo takes the alpha its queries measured in the previous frame and queues new ones.
  void UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  iSaveData* CreateSaveData() override;
  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

 private:
  void UpdateAxisVolume();
  void WriteColors();

  cMaterialManager* mpMaterialManager;
  cFileSearcher* mpFileSearcher;
  iLowLevelGraphics* mpLowLevelGraphics;
  iMaterial* mpMaterial;
  iVertexBuffer* mpVtxBuffer;
  iVertexBuffer* mpHaloSourceBuffer;
  cMatrixf m_mtxTempTransform;
  cMatrixf m_mtxHaloSource;
  eBillboardType mType;
  cVector2f mvSize;
  cVector3f mvAxis{0, 1, 0};
  int mlHaloRenderCount;
  bool mbIsHalo;
  cVector3f mvHaloSourceSize{1, 1, 1};
  bool mbHaloSourceIsParent;
  cOcclusionQueryObject mQueryObject;
  cOcclusionQueryObject mMaxQueryObject;
  float mfForwardOffset;
  cColor mColor;
  float mfHaloAlpha;
};

}  // namespace kes
