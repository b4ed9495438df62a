#pragma once
// The base of every object a scene holds, in 3D and in 2D: a name, visible and active flags
// and the scene-graph node the object hangs on.

#include "system/SaveData.h"
#include "system/SaveObject.h"
#include "system/String.h"

namespace kes {

class iNode;

//---------------------------------------------------------------------------------------
/// Save record of iEntity; abstract (every entity kind has its own record derived from it).
class cSaveData_iEntity : public iSaveData {
  kSerializableClassInit(cSaveData_iEntity) public
      : int mlParentNodeId = -1;  // save id of the node the entity hangs on, -1 without one
  tString msName;
  bool mbIsVisible = true;
  bool mbIsActive = true;
};

//---------------------------------------------------------------------------------------
class iEntity : public iSaveObject {
  friend class iNode;

 public:
  /// Visible and active, on no node.
  explicit iEntity(const tString& asName);

  //------------------------------------------------------------------------------------
  // Save objects. Records are written and read by the derived kinds; these write and read
  // the entity part (the node as an id, the name and the two flags).
  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  /// Null: the entity record is abstract.
  iSaveData* CreateSaveData() override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// Leaves the node the entity hangs on.
  virtual ~iEntity();

  /// The kind's type name, such as "Mesh", "Body" or "SoundEntity".
  virtual tString GetEntityType() = 0;
  /// Once per logic step; afTimeStep in seconds. Does nothing by default.
  virtual void UpdateLogic(float afTimeStep);
  virtual bool IsVisible();
  virtual void SetVisible(bool abVisible);

  const tString& GetName() const { return msName; }
  /// Different for every entity the program makes, also for one made where a deleted one was
  /// (see cEntityRef); never saved.
  unsigned long long GetSerial() const { return mlSerial; }
  /// The order in which entities were made (their save object ids; names part the rare equal ids
  /// of a loaded save's objects beside later ones): the same on every run, where their addresses
  /// change with the heap, which other threads share.
  static bool MadeBefore(const iEntity* apA, const iEntity* apB) {
    if (apA->GetSaveObjectId() != apB->GetSaveObjectId()) return apA->GetSaveObjectId() < apB->GetSaveObjectId();
    return apA->GetName() < apB->GetName();
  }
  bool IsActive() const { return mbIsActive; }
  void SetActive(bool abX) { mbIsActive = abX; }
  /// The node the entity hangs on, or null; only the node changes it (iNode::AddEntity).
  iNode* GetParentNode() const { return mpParentNode; }
  bool HasParentNode() const { return mpParentNode != nullptr; }

  iEntity(const iEntity&) = delete;
  iEntity& operator=(const iEntity&) = delete;

 protected:
  iNode* mpParentNode;
  tString msName;
  bool mbIsVisible;
  bool mbIsActive;

 private:
  const unsigned long long mlSerial;
};

}  // namespace kes
