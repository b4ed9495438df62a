#pragma once
// The base of every object placed in a 3D world: a local transform, a world transform
// computed lazily from the parent node or parent entity, child entities, listeners that
// hear of every transform change, a bounding volume and the sector bookkeeping of the
// portal container.

#include <list>

#include "math/BoundingVolume.h"
#include "haptic/HapticSceneLink.h"
#include "math/MathTypes.h"
#include "scene/Entity.h"
#include "system/Container.h"

namespace kes {

class iEntity3D;
class cSector;

typedef std::list<cSector*> tSectorList;
typedef tSectorList::iterator tSectorListIt;

typedef std::list<iEntity3D*> tEntity3DList;
typedef tEntity3DList::iterator tEntity3DListIt;

//---------------------------------------------------------------------------------------
/// Hears of every transform change of the entities it is added to.
class iEntityCallback {
 public:
  virtual ~iEntityCallback() {}
  /// Runs after apEntity's transform changed (its world matrix is then up to date when the
  /// entity applies its transform to its bounding volume, else stale until asked for).
  virtual void OnTransformUpdate(iEntity3D* apEntity) = 0;
};

typedef std::list<iEntityCallback*> tEntityCallbackList;
typedef tEntityCallbackList::iterator tEntityCallbackListIt;

//---------------------------------------------------------------------------------------
/// Save record of iEntity3D; abstract.
class cSaveData_iEntity3D : public cSaveData_iEntity {
  kSerializableClassInit(cSaveData_iEntity3D) public : cMatrixf m_mtxLocalTransform;
  cBoundingVolume mBoundingVolume;
  tString msSourceFile;
  int mlParentId = -1;               // save id of the parent entity, -1 without one
  cContainerList<int> mlstChildren;  // save ids of the children, in order
};

//---------------------------------------------------------------------------------------
/// Force-feedback shapes can follow any 3D entity (iHapticEntity).
class iEntity3D : public iEntity, public iHapticEntity {
 public:
  /// Identity transforms, no parent, no children, update count 0.
  explicit iEntity3D(const tString& asName);
  /// Leaves the parent's child list and releases the children (they keep their place and
  /// their last world matrix). Callbacks are not deleted. The owner takes the entity out
  /// of the portal container first.
  virtual ~iEntity3D();

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  /// Null: the record is abstract.
  iSaveData* CreateSaveData() override;
  /// Links the saved parent and children by id once every object of a restore exists.
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  virtual cBoundingVolume* GetBoundingVolume() { return &mBoundingVolume; }
  /// The sectors the portal container filed the entity in.
  virtual tSectorList* GetRenderContainerDataList() { return &mlstSectors; }
  virtual cSector* GetCurrentSector() const { return mpCurrentSector; }

  //------------------------------------------------------------------------------------
  // Transforms. Every setter ends in SetTransformUpdated(true).

  const cMatrixf& GetLocalMatrix() const { return m_mtxLocalTransform; }
  const cMatrixf& GetLocalMatrix() override { return m_mtxLocalTransform; }
  cVector3f GetLocalPosition() const { return m_mtxLocalTransform.GetTranslation(); }
  /// Brings the cached world transform up to date first.
  const cMatrixf& GetWorldMatrix() override;
  cVector3f GetWorldPosition();

  void SetMatrix(const cMatrixf& a_mtxTransform);
  /// Writes the local translation only.
  void SetPosition(const cVector3f& avPos);
  /// Sets the local matrix so that the world matrix becomes a_mtxWorld, through the
  /// inverse of the parent entity's world matrix (the parent node is not consulted).
  void SetWorldMatrix(const cMatrixf& a_mtxWorld);
  /// Local translation = avWorldPos minus the parent entity's world translation; the
  /// parent's rotation and scale are deliberately not taken into account.
  void SetWorldPosition(const cVector3f& avWorldPos);

  /// Marks the world transform stale and raises the update count, places the bounding
  /// volume (when it follows the transform), marks every child (whose callbacks always
  /// run), then, with abCallbacks, tells this entity's callbacks.
  void SetTransformUpdated(bool abCallbacks = true);
  bool GetTransformUpdated() const { return mbTransformUpdated; }
  int GetTransformUpdateCount() const { return mlTransformUpdateCount; }
  int GetTransformUpdateCount() override { return mlTransformUpdateCount; }

  /// Recomputes the world transform when it is stale: node world × local when the entity
  /// hangs on a node, else parent world × local, else local.
  void UpdateWorldTransform();

  //------------------------------------------------------------------------------------
  // Hierarchy

  /// False for null or an entity that already has a parent; else adopts it and marks its
  /// transform updated.
  bool AddChild(iEntity3D* apEntity);
  /// Removes every entry of apEntity and clears its parent; its world matrix keeps the
  /// last computed value until its next change.
  void RemoveChild(iEntity3D* apEntity);
  bool IsChild(iEntity3D* apEntity) const;
  iEntity3D* GetEntityParent() const { return mpParent; }
  const tEntity3DList& GetChildren() const { return mlstChildren; }

  /// Not owned while added.
  void AddCallback(iEntityCallback* apCallback);
  bool HasCallback(iEntityCallback* apCallback) const;
  /// Unlinks the first entry holding apCallback and then DELETES it: the entity takes
  /// ownership at removal. Never pass a callback held by value or shared between entities.
  void RemoveCallback(iEntityCallback* apCallback);

  /// Whether the entity is filed in the sector (as its current sector or in its list).
  bool IsInSector(cSector* apSector);

  //------------------------------------------------------------------------------------
  // Plain state

  const tString& GetSourceFile() const { return msSourceFile; }
  void SetSourceFile(const tString& asFile) { msSourceFile = asFile; }
  bool GetApplyTransformToBV() const { return mbApplyTransformToBV; }
  void SetApplyTransformToBV(bool abX) { mbApplyTransformToBV = abX; }
  bool GetUpdateBoundingVolume() const { return mbUpdateBoundingVolume; }
  void SetUpdateBoundingVolume(bool abX) { mbUpdateBoundingVolume = abX; }
  void SetCurrentSector(cSector* apSector) { mpCurrentSector = apSector; }
  int GetIteratorCount() const { return mlIteratorCount; }
  void SetIteratorCount(int alX) { mlIteratorCount = alX; }
  /// The render list's global count when the entity last joined a render list or a light's
  /// caster set.
  int GetLastRenderCount() const { return mlLastRenderCount; }
  void SetLastRenderCount(int alX) { mlLastRenderCount = alX; }

 protected:
  cMatrixf m_mtxLocalTransform;
  cMatrixf m_mtxWorldTransform;
  cBoundingVolume mBoundingVolume;
  bool mbUpdateBoundingVolume;
  bool mbApplyTransformToBV;
  bool mbTransformUpdated;
  int mlLastRenderCount;
  int mlTransformUpdateCount;
  tString msSourceFile;
  tEntityCallbackList mlstCallbacks;
  tSectorList mlstSectors;
  tEntity3DList mlstChildren;
  iEntity3D* mpParent;
  cSector* mpCurrentSector;
  int mlIteratorCount;
};

}  // namespace kes
