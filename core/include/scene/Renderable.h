#pragma once
// The base of every 3D entity the renderer can draw or that takes part in visibility: what
// the render list asks of a drawable (material, vertex buffer, model matrix, kind), its
// volume tests, the per-frame counters the render list writes, and two values cached
// against the matrix update count (the inverse model matrix and the scale).

#include "math/Frustum.h"
#include "math/MathTypes.h"
#include "scene/Entity3D.h"

namespace kes {

class iMaterial;
class iVertexBuffer;
class cCamera3D;
class cRenderList;

/// What GetRenderType answers.
enum eRenderableType : int {
  eRenderableType_Normal = 0,      // ordinary drawable: sub mesh entities, particle emitters
  eRenderableType_Flat = 1,        // flat drawable: billboards, beams
  eRenderableType_Mesh = 2,        // container: the render list adds its sub mesh entities
  eRenderableType_Light = 3,       // filed as a light; its shadow casters are gathered
  eRenderableType_NeverDrawn = 4,  // collider entities
  eRenderableType_LastEnum
};

//---------------------------------------------------------------------------------------
/// Save record of iRenderable; abstract.
class cSaveData_iRenderable : public cSaveData_iEntity3D {
  kSerializableClassInit(cSaveData_iRenderable) public : bool mbStatic = false;
  bool mbRendered = true;
  float mfZ = 0;
};

//---------------------------------------------------------------------------------------
class iRenderable : public iEntity3D {
 public:
  explicit iRenderable(const tString& asName);
  virtual ~iRenderable() {}

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  /// Null: the record is abstract.
  iSaveData* CreateSaveData() override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// Whether the object is to be drawn; the kinds' IsVisible answer from it.
  virtual void SetRendered(bool abX) { mbRendered = abX; }
  /// The material to draw with, or null.
  virtual iMaterial* GetMaterial() = 0;
  /// The vertex buffer to draw, or null.
  virtual iVertexBuffer* GetVertexBuffer() = 0;
  virtual bool IsShadowCaster() = 0;
  /// Whether the world boxes of the object's volume and apBV overlap.
  virtual bool CollidesWithBV(cBoundingVolume* apBV);
  /// True unless the frustum finds the object's volume wholly outside.
  virtual bool CollidesWithFrustum(cFrustum* apFrustum);
  /// The matrix placing the vertex buffer in the world, or null when the vertices already
  /// are in world space. apCamera may be null.
  virtual cMatrixf* GetModelMatrix(cCamera3D* apCamera) = 0;
  virtual eRenderableType GetRenderType() = 0;
  /// Once per frame for objects the render list takes, before drawing; afFrameTime in
  /// seconds. Does nothing by default.
  virtual void UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList);
  /// A number that changes whenever the model matrix changes.
  virtual int GetMatrixUpdateCount() = 0;

  /// The inverse of the model matrix, recomputed only after the matrix update count changed;
  /// null when the object has no model matrix.
  cMatrixf* GetInvModelMatrix();
  /// Row lengths of the model matrix's upper 3x3 (x from row 0 and so on), recomputed only
  /// after a change; (1, 1, 1) (or the last value) without a model matrix.
  cVector3f& GetCalcScale();

  //------------------------------------------------------------------------------------
  // Plain state the render list, the portal container and the lights read and write.

  bool IsStatic() const { return mbStatic; }
  void SetStatic(bool abX) { mbStatic = abX; }
  bool IsRendered() const { return mbRendered; }
  int GetRenderCount() const { return mlRenderCount; }
  void SetRenderCount(int alX) { mlRenderCount = alX; }
  int GetPrevMatrixCount() const { return mlPrevMatrixCount; }
  void SetPrevMatrixCount(int alX) { mlPrevMatrixCount = alX; }
  float GetZ() const { return mfZ; }
  void SetZ(float afZ) { mfZ = afZ; }
  cMatrixf* GetPrevMatrix() { return &m_mtxPrevious; }
  void SetPrevMatrix(const cMatrixf& a_mtxPrev) { m_mtxPrevious = a_mtxPrev; }

  /// An ambient light of the object's own, drawn in place of its sector's ambient in the depth
  /// pass while abOn is set: for an object whose surroundings light it otherwise than its
  /// sector's ambient tells (the player's hand-held models, seen from the side the lamps
  /// ahead of him leave unlit). Off by default.
  virtual void SetOwnAmbient(bool abOn, const cColor& aColor);
  bool HasOwnAmbient() const { return mbOwnAmbient; }
  const cColor& GetOwnAmbient() const { return mOwnAmbient; }

 protected:
  cMatrixf m_mtxInvModel;
  cMatrixf m_mtxPrevious;
  int mlInvModelCount;
  bool mbStatic;
  int mlRenderCount;
  int mlPrevMatrixCount;
  int mlCalcScaleCount;
  cVector3f mvCalcScale;
  bool mbRendered;
  float mfZ;
  bool mbOwnAmbient = false;
  cColor mOwnAmbient = cColor(0, 1);
};

}  // namespace kes
