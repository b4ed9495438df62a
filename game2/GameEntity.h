#pragma once
// The base of every game object of a map (objects, doors, lamps, items, enemies, areas): its
// name and file, the engine objects it is made of, its per-step work and its saved record.
// Stand-in until the game entities' own module exists: it keeps what the shell asks of an
// entity and nothing of the entities' own behaviour.

#include <vector>

#include "math/MathTypes.h"
#include "system/SerializeClass.h"
#include "system/String.h"

namespace kes {
class cWorld3D;
class iPhysicsBody;
class iPhysicsJoint;
class cMeshEntity;
class iLight3D;
class cParticleSystem3D;
class cBillboard;
class cBeam;
class cSoundEntity;
}  // namespace kes

class cInit;
class cStandInEntityLoader;

/// The kinds of game entity, as saved in every record. 2 and 3 are not used.
enum eGameEntityType {
  eGameEntityType_Unknown = 0,
  eGameEntityType_Object = 1,
  eGameEntityType_Area = 4,
  eGameEntityType_Item = 5,
  eGameEntityType_Link = 6,
  eGameEntityType_Enemy = 7,
  eGameEntityType_SwingDoor = 8,
  eGameEntityType_StickArea = 9,
  eGameEntityType_SaveArea = 10,
  eGameEntityType_MessArea = 11,
  eGameEntityType_Lamp = 12,
  eGameEntityType_Ladder = 13,
  eGameEntityType_DamageArea = 14,
  eGameEntityType_ForceArea = 15,
  eGameEntityType_LiquidArea = 16,
  eGameEntityType_Button = 17,
  eGameEntityType_Lever = 18,
  eGameEntityType_Wheel = 19,
  eGameEntityType_Camera = 20,
  eGameEntityType_VentArea = 21,
};

/// A game entity's saved record: enough to create it anew from its entity file (or, for an
/// area, from its loader) and put it back as it was.
class iGameEntity_SaveData : public kes::iSerializable {
  kSerializableClassInit(iGameEntity_SaveData)
 public:
  bool mbActive = true;
  kes::tString msFileName;
  kes::tString msName;
  float mfHealth = 0;
  /// An eGameEntityType value.
  int mType = eGameEntityType_Unknown;
  /// The placement the entity was created with.
  kes::cMatrixf m_mtxTransform = kes::cMatrixf::Identity;
};

/// The box size an area's record keeps in its member "mvSize", which every area record has;
/// false for a record without one (an entity made from a file).
bool GetAreaSaveDataSize(iGameEntity_SaveData* apData, kes::cVector3f* apSize);

class iGameEntity {
  friend class cStandInEntityLoader;

 public:
  iGameEntity(cInit* apInit, const kes::tString& asName);
  /// Destroys the entity's bodies, mesh entity, lights, particle systems, billboards, beams
  /// and sound entities in its world, but only while the root's mbDestroyWorldObjects is set
  /// and that world is still the scene's current one: otherwise they go with the world.
  virtual ~iGameEntity();

  iGameEntity(const iGameEntity&) = delete;
  iGameEntity& operator=(const iGameEntity&) = delete;

  const kes::tString& GetName() const { return msName; }
  const kes::tString& GetFileName() const { return msFileName; }
  void SetFileName(const kes::tString& asFile) { msFileName = asFile; }
  eGameEntityType GetType() const { return mType; }

  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }
  float GetHealth() const { return mfHealth; }
  void SetHealth(float afX) { mfHealth = afX; }
  void SetDestroyMe(bool abX) { mbDestroyMe = abX; }
  bool GetDestroyMe() const { return mbDestroyMe; }
  void SetBreakMe(bool abX) { mbBreakMe = abX; }
  bool GetBreakMe() const { return mbBreakMe; }
  void SetSaveData(iGameEntity_SaveData* apData) { mpSaveData = apData; }
  iGameEntity_SaveData* GetSaveData() { return mpSaveData; }

  /// The world the entity was made in.
  kes::cWorld3D* GetWorld() { return mpWorld; }
  const kes::cMatrixf& GetTransform() const { return m_mtxTransform; }
  kes::cMeshEntity* GetMeshEntity() { return mpMeshEntity; }
  /// The bodies in the order they were built.
  const std::vector<kes::iPhysicsBody*>& GetBodies() const { return mvBodies; }
  const std::vector<kes::iPhysicsJoint*>& GetJoints() const { return mvJoints; }
  const std::vector<kes::iLight3D*>& GetLights() const { return mvLights; }

  /// The per-step work: collide scripts, the "onupdate" callback, then Update.
  void OnUpdate(float afTimeStep);

  virtual void OnWorldExit() {}
  virtual void OnWorldLoad() {}
  virtual void OnPostLoadScripts() {}
  virtual void Update(float afTimeStep) { (void)afTimeStep; }
  virtual void OnDraw() {}
  virtual void OnPostSceneDraw() {}
  virtual void BreakAction() {}

  virtual bool IsSaved() { return true; }
  virtual iGameEntity_SaveData* CreateSaveData() = 0;
  /// The base's share: file, name, kind, placement, active flag and health.
  virtual void SaveToSaveData(iGameEntity_SaveData* apSaveData);
  virtual void LoadFromSaveData(iGameEntity_SaveData* apSaveData);
  virtual void SetupSaveData(iGameEntity_SaveData* apSaveData) { (void)apSaveData; }

 protected:
  cInit* mpInit;
  kes::tString msName;
  kes::tString msFileName;
  eGameEntityType mType = eGameEntityType_Unknown;
  kes::cMatrixf m_mtxTransform = kes::cMatrixf::Identity;
  bool mbActive = true;
  float mfHealth = 100.0f;
  bool mbDestroyMe = false;
  bool mbBreakMe = false;
  iGameEntity_SaveData* mpSaveData = nullptr;

  kes::cWorld3D* mpWorld = nullptr;
  kes::cMeshEntity* mpMeshEntity = nullptr;
  std::vector<kes::iPhysicsBody*> mvBodies;
  /// Not destroyed by the entity: a joint goes when its bodies do.
  std::vector<kes::iPhysicsJoint*> mvJoints;
  std::vector<kes::iLight3D*> mvLights;
  std::vector<kes::cParticleSystem3D*> mvParticleSystems;
  std::vector<kes::cBillboard*> mvBillboards;
  std::vector<kes::cBeam*> mvBeams;
  std::vector<kes::cSoundEntity*> mvSoundEntities;
};
