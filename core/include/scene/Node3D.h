#pragma once
// A 3D scene-graph node: name and source, a local and a lazily computed world transform, a
// parent, and accumulators through which animation tracks add rotation and translation
// before the local matrix is rebuilt once per frame (UpdateMatrix).

#include "math/Math.h"
#include "math/MathTypes.h"
#include "math/Quaternion.h"
#include "scene/Node.h"
#include "system/String.h"

namespace kes {

//---------------------------------------------------------------------------------------
/// Save record of cNode3D; recreating it makes a node with the recorded name and flag.
class cSaveData_cNode3D : public cSaveData_iNode {
  kSerializableClassInit(cSaveData_cNode3D) public
      : iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 0: nodes come first.
  int GetSaveCreatePrio() override;

  tString msName;
  tString msSource;
  bool mbAutoDeleteChildren = false;
  cMatrixf m_mtxLocalTransform;
  int mlParentId = -1;  // save id of the parent node, -1 without one
};

//---------------------------------------------------------------------------------------
class cNode3D : public iNode {
 public:
  /// abAutoDeleteChildren: the destructor deletes the child nodes (whole trees are
  /// destroyed from the root down).
  cNode3D(const tString& asName = "", bool abAutoDeleteChildren = true);
  /// Deletes the child nodes when auto-delete is set; does not leave the parent's list.
  virtual ~cNode3D();

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// An unnamed child with auto-delete set.
  iNode* CreateChild() override;
  cNode3D* CreateChild3D(const tString& asName = "", bool abAutoDeleteChildren = true);

  /// Sets the parent and joins its child list; neither leaves the old parent's list nor
  /// marks the transform updated.
  void SetParent(cNode3D* apNode);
  /// Appends to the child list only; the child's parent is not set.
  void AddChild(iNode* apNode);
  cNode3D* GetParent() const { return mpParent; }

  const tString& GetName() const { return msName; }
  const tString& GetSource() const { return msSource; }
  void SetSource(const tString& asSource) { msSource = asSource; }
  bool GetAutoDeleteChildren() const { return mbAutoDeleteChildren; }

  //------------------------------------------------------------------------------------
  // Transforms

  const cMatrixf& GetLocalMatrix() const { return m_mtxLocalTransform; }
  cVector3f GetLocalPosition() const { return m_mtxLocalTransform.GetTranslation(); }
  const cMatrixf& GetWorldMatrix();
  cVector3f GetWorldPosition();

  /// With abTellDependants the attached entities and child nodes are marked updated; without,
  /// only this node's world transform is marked stale.
  void SetMatrix(const cMatrixf& a_mtxTransform, bool abTellDependants = true);
  void SetPosition(const cVector3f& avPos);
  void SetWorldMatrix(const cMatrixf& a_mtxWorld);
  /// Local translation = avWorldPos minus the parent's world translation (rotation ignored).
  void SetWorldPosition(const cVector3f& avWorldPos);

  /// Marks this node stale, then every attached entity and every child node, in order.
  void SetWorldTransformUpdated();
  void UpdateWorldTransform();

  //------------------------------------------------------------------------------------
  // Accumulators, folded into the local matrix by UpdateMatrix.

  /// The rotation acts after the ones accumulated so far.
  void AddRotation(const cVector3f& avRot, eEulerRotationOrder aOrder);
  void AddRotation(const cQuaternion& aqRotation);
  /// Gathered and reset by UpdateMatrix, but never applied to the matrix.
  void AddScale(const cVector3f& avScale);
  void AddTranslation(const cVector3f& avTrans);

  /// Local rotation × accumulated rotation (the accumulated one acts first), translation plus
  /// the accumulated translation; then the accumulators are reset.
  void UpdateMatrix(bool abTellDependants);

 private:
  tString msName;
  tString msSource;
  bool mbAutoDeleteChildren;
  cMatrixf m_mtxLocalTransform;
  cMatrixf m_mtxWorldTransform;
  cMatrixf m_mtxRotation;
  cVector3f mvScale;
  cVector3f mvTranslation;
  bool mbTransformUpdated;
  cNode3D* mpParent;
};

}  // namespace kes
