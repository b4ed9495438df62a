#pragma once
// Stand-in game entities for the kinds that have no module of their own yet: one generic entity
// made of the engine objects of its entity file (buttons, levers, wheels, cameras), one generic
// area of a size (ladder, damage, force, liquid and vent areas), and the records that bring both
// back on a revisit: the bodies' placement and motion, the lit state, an area's size. Nothing of
// those kinds' own behaviour is here.

#include "GameEntity.h"
#include "system/Container.h"

/// One body of an entity as it was left.
class cStandInBody_SaveData : public kes::iSerializable {
  kSerializableClassInit(cStandInBody_SaveData)
 public:
  kes::tString msName;
  kes::cMatrixf m_mtxTransform = kes::cMatrixf::Identity;
  kes::cVector3f mvLinearVelocity;
  kes::cVector3f mvAngularVelocity;
};

class cStandInEntity_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cStandInEntity_SaveData)
 public:
  /// In the entity's body order.
  kes::cContainerVec<cStandInBody_SaveData> mvBodies;
  bool mbLit = true;
};

class cStandInArea_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cStandInArea_SaveData)
 public:
  /// The area's box; the loader needs it to make the area again.
  kes::cVector3f mvSize;
};

/// Fills the record's bodies from the entity's bodies, in order.
void SaveStandInBodies(iGameEntity* apEntity, cStandInEntity_SaveData* apData);
/// Puts the entity's bodies back where the record left them, moving as they moved; bodies
/// beyond the record's are left as they are.
void LoadStandInBodies(iGameEntity* apEntity, cStandInEntity_SaveData* apData);

class cStandInGameEntity : public iGameEntity {
 public:
  cStandInGameEntity(cInit* apInit, const kes::tString& asName, eGameEntityType aType);

  /// Switches the lights and billboards of the entity on or off at once.
  void SetLit(bool abLit);
  bool IsLit() const { return mbLit; }

  iGameEntity_SaveData* CreateSaveData() override;
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  bool mbLit = true;
};

class cStandInGameArea : public iGameEntity {
 public:
  cStandInGameArea(cInit* apInit, const kes::tString& asName, eGameEntityType aType, const kes::cVector3f& avSize,
                   const kes::cMatrixf& a_mtxTransform);

  const kes::cVector3f& GetSize() const { return mvSize; }

  iGameEntity_SaveData* CreateSaveData() override;
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  kes::cVector3f mvSize;
};
