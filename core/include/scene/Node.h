#pragma once
// The common base of scene-graph nodes: the entities attached to a node and its child nodes.

#include <list>

#include "system/Container.h"
#include "system/SaveData.h"
#include "system/SaveObject.h"

namespace kes {

class iEntity;
class iNode;

typedef std::list<iEntity*> tEntityList;
typedef tEntityList::iterator tEntityListIt;
typedef cSTLIterator<iEntity*, tEntityList, tEntityListIt> cEntityIterator;

typedef std::list<iNode*> tNodeList;
typedef tNodeList::iterator tNodeListIt;
typedef cSTLIterator<iNode*, tNodeList, tNodeListIt> cNodeIterator;

//---------------------------------------------------------------------------------------
/// Save record of iNode; abstract.
class cSaveData_iNode : public iSaveData {
  kSerializableClassInit(cSaveData_iNode) public
      : cContainerList<int> mlstEntities;  // save ids of the attached entities, in order
  cContainerList<int> mlstNodes;           // save ids of the child nodes, in order
};

//---------------------------------------------------------------------------------------
class iNode : public iSaveObject {
 public:
  iNode() : mbActive(true) {}

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  /// Null: the record is abstract.
  iSaveData* CreateSaveData() override;
  /// Rebuilds the entity and child lists from the saved ids, leaving out ids that find no
  /// object; the entities' own node links are not touched.
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// Detaches every entity (clears its node link); child nodes are deleted only where the
  /// kind says so.
  virtual ~iNode();

  /// Makes a child node of the same kind, links it and returns it (owned as the kind says).
  virtual iNode* CreateChild() = 0;

  /// False when the entity already hangs on a node; else attaches it to this one.
  bool AddEntity(iEntity* apEntity);
  /// Detaches the first entry holding the entity; false when it was not attached here.
  bool RemoveEntity(iEntity* apEntity);
  /// Detaches every entity.
  void ClearEntities();

  /// SetVisible on every attached entity; with abCascade also on every child node.
  void SetVisible(bool abVisible, bool abCascade);

  cEntityIterator GetEntityIterator() { return cEntityIterator(&mlstEntities); }
  cNodeIterator GetChildIterator() { return cNodeIterator(&mlstNodes); }

  bool IsActive() const { return mbActive; }
  void SetActive(bool abX) { mbActive = abX; }

  iNode(const iNode&) = delete;
  iNode& operator=(const iNode&) = delete;

 protected:
  tEntityList mlstEntities;
  tNodeList mlstNodes;
  bool mbActive;
};

}  // namespace kes
