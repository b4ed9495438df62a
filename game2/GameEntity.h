#pragma once
// The base of every game object of a map (objects, doors, lamps, items, enemies, areas): its
// name, kind and texts, the engine objects it is made of, its script callbacks, collide
// callbacks and variables, its per-step update with scripted moves, and its saved record.

#include <limits>
#include <list>
#include <map>
#include <vector>

#include "GameEntitySaveData.h"
#include "GameTypes.h"
#include "PlayerTypes.h"
#include "math/MathTypes.h"
#include "physics/PhysicsJointRef.h"
#include "scene/EntityRef.h"
#include "system/String.h"

namespace kes {
class cWorld3D;
class iPhysicsBody;
class iPhysicsJoint;
class iCharacterBody;
class cMeshEntity;
class cMesh;
class iMaterial;
class iLight3D;
class cParticleSystem3D;
class cBillboard;
class cBeam;
class cSoundEntity;
class cCollideData;
}  // namespace kes

class cInit;
class cInventoryItem;
class cPlayer;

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

/// The script callbacks an entity can carry; scripts name them "playerinteract", "playerexamine",
/// "playerlook", "onupdate" and "onbreak".
enum eGameEntityScriptType {
  eGameEntityScriptType_PlayerInteract = 0,
  eGameEntityScriptType_PlayerExamine = 1,
  eGameEntityScriptType_PlayerLook = 2,
  eGameEntityScriptType_OnUpdate = 3,
  eGameEntityScriptType_OnBreak = 4,
  eGameEntityScriptType_LastEnum = 5
};

/// The callback kind of a script keyword (lower case); eGameEntityScriptType_LastEnum for none.
eGameEntityScriptType GetGameEntityScriptType(const kes::tString& asKeyword);

/// Collide callbacks by the other entity's name exactly as the script gave it.

/// The numbers the player's hand takes a body up with, as an entity gives them to him before it
/// hands him the body: each 1, the entity files' default, unless the entity gives another.
struct cHoldNumbers {
  float mfForwardUpMul = 1;
  float mfForwardRightMul = 1;
  float mfUpMul = 1;
  float mfRightMul = 1;
  float mfGrabMassMul = 1;
};

class iGameEntity {

 public:
  iGameEntity(cInit* apInit, const kes::tString& asName);
  /// Destroys the attached mesh entities, makes the player and the other entities drop their
  /// collide callbacks against this one, then destroys the bodies, mesh entity, lights, particle
  /// systems, billboards, beams, sound entities and character body in its world, but only while
  /// the root's mbDestroyWorldObjects is set and that world is still the scene's current one:
  /// otherwise they go with the world.
  virtual ~iGameEntity();

  iGameEntity(const iGameEntity&) = delete;
  iGameEntity& operator=(const iGameEntity&) = delete;

  //------------------------------------------------------------------------------------
  // Accessors

  const kes::tString& GetName() const { return msName; }
  const kes::tString& GetFileName() const { return msFileName; }
  void SetFileName(const kes::tString& asFile) { msFileName = asFile; }
  eGameEntityType GetType() const { return mType; }
  const kes::tString& GetSubType() const { return msSubType; }

  /// Switches the bodies, the mesh, the character body, the attached meshes, particle systems,
  /// lights and billboards on or off; deactivating drops the player out of pushing, moving or
  /// grabbing one of the bodies first. The same value again does nothing, not even OnSetActive.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  float GetHealth() const { return mfHealth; }
  /// Dropping from above 0 to 0 or less calls OnDeath(0).
  void SetHealth(float afX);
  int GetToughness() const { return mlToughness; }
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
  /// The mass the entity file gave the body, which a save record may since have replaced (a body
  /// held by a stick area is saved weightless); -1 for a body not of this entity.
  float GetBodyFileMass(const kes::iPhysicsBody* apBody) const;
  /// The joints the entity file made that are still there, in the file's order: none broken or
  /// destroyed (by a script, a blow or a load that did not keep it).
  std::vector<kes::iPhysicsJoint*> GetJoints() const;
  /// The names of the joints the entity file made (also those left to the world) that have gone
  /// since; a save names them so that a load takes them away again.
  std::vector<kes::tString> GetGoneJointNames() const;
  /// Whether the entity file made a joint of that name, gone since or not.
  bool MadeJoint(const kes::tString& asName) const;
  const std::vector<kes::iLight3D*>& GetLights() const { return mvLights; }
  /// Shortens the reach of the entity's lights by the factor, 0 to 1 (a thrown flare that has
  /// burnt down glows weaker). The save record keeps the factor, so a loaded entity glows as it did.
  void DimLights(float afMul);
  const std::vector<kes::cBillboard*>& GetBillboards() const { return mvBillboards; }
  const std::vector<kes::cSoundEntity*>& GetSoundEntities() const { return mvSoundEntities; }

  //------------------------------------------------------------------------------------
  // The player's entry points

  /// The "playerlook" callback at any distance, then OnPlayerPick.
  void PlayerPick();
  /// The "playerinteract" callback within mfMaxInteractDist, then OnPlayerInteract in any case.
  void PlayerInteract();
  /// The "playerexamine" callback within mfMaxExamineDist, then OnPlayerExamine in any case.
  void PlayerExamine();

  //------------------------------------------------------------------------------------
  // Script callbacks, damage and variables

  /// The callback's command: its function, then the entity's name quoted in parentheses. The
  /// callback must exist.
  kes::tString GetScriptCommand(eGameEntityScriptType aType);
  bool HasScript(eGameEntityScriptType aType) const;
  void AddScript(eGameEntityScriptType aType, const kes::tString& asFunc);
  void RemoveScript(eGameEntityScriptType aType);

  /// Only while the health is above 0. An enemy at the hardest difficulty takes half; a strength
  /// of 0 or more scales by clamp(1 - 0.25 * (toughness - strength), 0, 1). The health falls by
  /// the absolute amount; OnDeath or OnDamage gets the scaled, signed amount.
  void Damage(float afDamage, int alStrength);

  /// Variables are named case-sensitively. Creating an existing one keeps its value; setting,
  /// adding to or reading a missing one logs "Entity '<name>' var '<var>' not found!" (reading
  /// answers 0).
  void CreateVar(const kes::tString& asName, int alVal);
  void SetVar(const kes::tString& asName, int alVal);
  void AddVar(const kes::tString& asName, int alVal);
  int GetVar(const kes::tString& asName);

  //------------------------------------------------------------------------------------
  // Collide callbacks and scripted moves (GameEntityUpdate.cpp)

  /// The per-step work of an active entity: scripted move, collide callbacks, the "onupdate"
  /// callback, then Update. Nothing while inactive.
  void OnUpdate(float afTimeStep);
  /// Sets one function against the entity named asEntity (exact key); a name the map handler
  /// does not know is warned about and nothing is added.
  void AddCollideScript(eGameCollideScriptType aType, const kes::tString& asFunc, const kes::tString& asEntity);
  /// Clears one function; an entry left without functions goes (after the pass when inside it).
  void RemoveCollideScript(eGameCollideScriptType aType, const kes::tString& asEntity);
  /// Removes every entry against that entity (after the pass when inside it).
  void RemoveCollideScriptWithChildEntity(iGameEntity* apEntity);
  const tGameCollideScriptMap& GetCollideScripts() const { return m_mapCollideScripts; }
  /// Slides the first body (or the mesh entity) to avGoal: speed in units per second,
  /// acceleration in units per second squared, slowing down within afSlowDownRange units of the
  /// goal; asCallback (may be empty) runs on arrival. Replaces a move under way.
  void MoveToPosition(const kes::cVector3f& avGoal, float afSpeed, float afAcceleration, float afSlowDownRange,
                      const kes::tString& asCallback);
  bool IsMoving() const { return mbMoving; }

  //------------------------------------------------------------------------------------
  // Models and materials

  /// Attaches the mesh entity to a bone of this entity's mesh; it is destroyed with the entity.
  /// False, with an error line, without a skeleton or bone.
  bool AttachMeshEntityToBone(kes::cMeshEntity* apMeshEntity, const kes::tString& asBone);
  /// Loads the model of an entity file (and those its mesh refers to) ahead of use; it stays
  /// loaded until this entity goes. A missing or broken file gives an error line.
  void PreloadEntityModel(const kes::tString& asFile);
  /// Prepares a transparent material per sub mesh with a diffuse texture.
  void SetUpTransMaterials();
  void SetTransActive(bool abX);

  /// Each takes the object out of the entity's list and destroys it in the world.
  void DestroyLight(kes::iLight3D* apLight);
  void DestroyParticleSystem(kes::cParticleSystem3D* apPS);
  void DestroyBillboard(kes::cBillboard* apBillboard);
  void SetSoundEntity(kes::cSoundEntity* apSound);

  //------------------------------------------------------------------------------------
  // Hooks

  virtual void OnSetActive(bool abX) { (void)abX; }
  virtual bool IsSaved() { return mbSaved; }
  virtual void OnWorldLoad() {}
  virtual void OnPostLoadScripts() {}
  virtual void OnWorldExit() {}
  virtual void Update(float afTimeStep) { (void)afTimeStep; }
  virtual void OnDraw() {}
  virtual void OnPostSceneDraw() {}
  virtual void OnPlayerPick() {}
  virtual void OnPlayerInteract() {}
  /// The numbers it gives the player's hand when it hands him a body (HandBodyToPlayer).
  virtual cHoldNumbers GetHoldNumbers() { return {}; }
  /// Within mfMaxExamineDist, a description becomes a message and the depth of field focuses
  /// on the picked body until the messages end.
  virtual void OnPlayerExamine();
  /// True when the entity took the item used on it.
  virtual bool OnUseItem(cInventoryItem* apItem) {
    (void)apItem;
    return false;
  }
  virtual void BreakAction() {}
  virtual void OnDamage(float afDamage) { (void)afDamage; }
  virtual void OnDeath(float afDamage) { (void)afDamage; }
  virtual void OnPlayerGravityCollide(kes::iCharacterBody* apCharBody, kes::cCollideData* apCollideData) {
    (void)apCharBody;
    (void)apCollideData;
  }
  /// The crosshair over one of the bodies: active within reach of an interactable entity,
  /// examine within examine reach of one with something to examine, else invalid or none.
  virtual eCrossHairState GetPickCrossHairState(kes::iPhysicsBody* apBody);
  /// The player's distance to the picked point.
  virtual float GetPickedDistance();

  //------------------------------------------------------------------------------------
  // Save records (GameEntitySave.cpp)

  virtual iGameEntity_SaveData* CreateSaveData() = 0;
  virtual void SaveToSaveData(iGameEntity_SaveData* apSaveData);
  virtual void LoadFromSaveData(iGameEntity_SaveData* apSaveData);
  /// The second pass once every entity of the map exists: the collide callbacks come back.
  virtual void SetupSaveData(iGameEntity_SaveData* apSaveData);
  /// The saved move (MoveToPosition): each number is taken when a move can use it (a goal in the
  /// map, speeds, acceleration and slow-down range within reach); one that can't is told and left
  /// at the entity's own, and a move under way is then not taken up. A move that is over leaves
  /// its goal out.
  void LoadSavedMove(iGameEntity_SaveData* apData);

  //------------------------------------------------------------------------------------
  // Read and set directly by the other game modules and the script functions; setting them
  // runs no other logic.

  std::list<kes::cMeshEntity*> mlstAttachedMeshEntities;
  cInit* mpInit;
  bool mbActive = true;
  kes::tString msFileName;
  bool mbSaved = true;
  bool mbDestroyMe = false;
  bool mbBreakMe = false;
  /// The crosshair offers interaction even without a "playerinteract" callback.
  bool mbHasInteraction = false;
  bool mbHasBeenExamined = false;
  /// The player may grab the entity's dynamic bodies.
  bool mbCanBeGrabbed = false;
  kes::tString msName;
  kes::tString msSubType;
  float mfHealth = 0;
  int mlToughness = 0;
  kes::tWString msGameName;
  kes::tWString msDescription;
  bool mbShowDescritionOnce = false;
  /// In world units.
  float mfMaxExamineDist = 6.0f;
  float mfMaxInteractDist = 1.5f;
  /// The reaches the map's script gave, which its record keeps: the script runs at the map's
  /// visits only, and a loaded save's refused reach falls back to them. NaN: none given.
  float mfScriptMaxExamineDist = std::numeric_limits<float>::quiet_NaN();
  float mfScriptMaxInteractDist = std::numeric_limits<float>::quiet_NaN();
  eGameEntityType mType = eGameEntityType_Unknown;
  /// Read by the player's move state.
  bool mbPauseControllers = false;
  bool mbPauseGravity = false;

  kes::cVector3f mvMoveGoal{0, 0, 0};
  float mfMoveAcceleration = 0;
  float mfMoveCurrentSpeed = 0;
  float mfMoveGoalSpeed = 0;
  float mfMoveSlowDownRange = 0;
  bool mbMoving = false;
  kes::tString msMoveOverCallback;

  kes::cMatrixf m_mtxTransform = kes::cMatrixf::Identity;
  iGameEntity_SaveData* mpSaveData = nullptr;
  kes::cWorld3D* mpWorld = nullptr;
  std::vector<kes::iPhysicsBody*> mvBodies;
  /// One of the joints the entity file made. Not destroyed by the entity: a joint goes with its
  /// bodies, a break or a destroy, and the hold then reads null; the name tells which it was.
  struct cHeldJoint {
    kes::cPhysicsJointRef mJoint;
    kes::tString msName;
  };
  std::vector<cHeldJoint> mvJoints;
  /// Every joint the entity file made, also those the entity leaves to the world (an object's).
  std::vector<cHeldJoint> mvFileJoints;
  std::vector<kes::iLight3D*> mvLights;
  /// An entry may be unset. A system that dies on its own (one that does not respawn) is deleted
  /// by the world.
  std::vector<kes::cParticleSystemRef> mvParticleSystems;
  std::vector<kes::cBillboard*> mvBillboards;
  std::vector<kes::cBeam*> mvBeams;
  std::vector<kes::cSoundEntity*> mvSoundEntities;
  /// The base record saves and restores the lights.
  bool mbSaveLights = true;
  /// The product of the DimLights factors so far.
  float mfLightDim = 1;
  kes::cMeshEntity* mpMeshEntity = nullptr;
  std::vector<kes::iMaterial*> mvNormalMaterials;
  /// Owned.
  std::vector<kes::iMaterial*> mvTransMaterials;
  bool mbTransActive = false;
  std::vector<kes::cMesh*> mvPreloadedMeshes;
  kes::iCharacterBody* mpCharBody = nullptr;
  /// The bodies' masses as the entity file gave them, by position; kept when the first save
  /// record is applied (before that, the bodies still have them).
  std::vector<float> mvBodyFileMasses;

 protected:
  /// The root's player, or null.
  cPlayer* GetPlayer();
  /// The player's crosshair (nothing without a player).
  void SetPlayerCrossHair(eCrossHairState aState);
  /// Runs a command through the root (nothing without one).
  void RunScript(const kes::tString& asCommand);
  /// The world the entity's objects live in now: the scene's current one.
  kes::cWorld3D* GetCurrentWorld();
  /// The mesh entity's bounding-volume centre, else the first body's position, else the placement.
  kes::cVector3f GetCentre();

  // The requests to the player that take more than one call; each does nothing without a
  // player (or an effect handler), so that the entities also run alone.
  /// The player takes apBody into aState (push, move or grab) with mfMaxInteractDist as its
  /// reach. The settings that state reads are written on the player before the call.
  void HandBodyToPlayer(kes::iPhysicsBody* apBody, ePlayerState aState);
  /// Whether the player may take apBody in hand: a body held by a stick area is loose only while
  /// that area lets it go; any other body only when it has mass.
  bool IsBodyLoose(kes::iPhysicsBody* apBody);
  /// The player lets go of the body it pushes, moves or grabs, when it is one of avBodies, as
  /// of any body that leaves (cPlayer::LetGoOfLeavingBody).
  void TakeBodyFromPlayer(const std::vector<kes::iPhysicsBody*>& avBodies);
  /// The subtitle for afTime seconds in place of the lines shown.
  void ShowSubTitle(const kes::tWString& asText, float afTime);
  /// The player's camera position; the origin without a player.
  kes::cVector3f GetPlayerCameraPos();

  cGameEntityScript* mvCallbackScripts[eGameEntityScriptType_LastEnum] = {};
  tGameCollideScriptMap m_mapCollideScripts;
  std::map<kes::tString, int> m_mapVars;
  bool mbUpdatingCollideScripts = false;

 private:
  /// For an entity on its way out: the player drops its collide scripts against it, the pick
  /// ray forgets a picked body of it, and a body of it in the player's hands is let go (back to
  /// interact mode when the holding state was entered from there, else to the normal state).
  void ForgetAtPlayer();
  void UpdateMove(float afTimeStep);
  void UpdateCollideScripts();
  bool Collides(iGameEntity* apOther);
  void DestroyWorldObjects();
};
