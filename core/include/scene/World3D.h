#pragma once
// The 3D world of one map: the factory and owner of everything placed in it (mesh entities,
// lights, billboards, beams, particle systems, collider entities, sound entities, start
// positions, areas, path-node containers and A* handlers), the holder of its portal
// container, root node, map script and physics world, and the object whose Update moves
// the map forward by one step.

#include <limits>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ai/AINodeGenerator.h"
#include "game/ScriptVar.h"
#include "math/MathTypes.h"
#include "scene/AreaEntity.h"
#include "scene/StartPosEntity.h"
#include "system/Container.h"
#include "system/SaveData.h"
#include "system/String.h"

namespace kes {

/// The look a map's script gave its world: the renderer's ambient light, fog and sky colours and
/// its sectors' ambients. A map's script runs at its visits, never at a saved game's load, so the
/// world keeps what it gave for the game's saves; a number not given is NaN.
struct cWorldScriptLook {
  static constexpr float kNotGiven = std::numeric_limits<float>::quiet_NaN();
  cColor mAmbientColor{kNotGiven, kNotGiven, kNotGiven, kNotGiven};
  float mfFogStart = kNotGiven;
  float mfFogEnd = kNotGiven;
  cColor mFogColor{kNotGiven, kNotGiven, kNotGiven, kNotGiven};
  cColor mSkyboxColor{kNotGiven, kNotGiven, kNotGiven, kNotGiven};
  /// By sector name.
  std::map<tString, cColor> m_mapSectorAmbients;
};

class cGraphics;
class cResources;
class cSound;
class cPhysics;
class cScene;
class cSystem;
class cAI;
class cHaptic;
class iPhysicsWorld;
class iPhysicsBody;
class cPortalContainer;
class iRenderableContainer;
class iRenderable;
class iEntity3D;
class cNode3D;
class iScript;
class iLight3D;
class cMeshEntity;
class cMesh;
class cLight3DPoint;
class cLight3DSpot;
class cBillboard;
class cBeam;
class cParticleSystem3D;
class cColliderEntity;
class cSoundEntity;
class cAINodeContainer;
class cAStarHandler;
class cAINodeGeneratorParams;
class cSaveDataHandler;

//---------------------------------------------------------------------------------------
// Lists and iterators. Every list keeps creation order.

/// The mesh entities the world has created; the world deletes them.
typedef std::list<cMeshEntity*> tMeshEntityList;
typedef tMeshEntityList::iterator tMeshEntityListIt;
typedef cSTLIterator<cMeshEntity*, tMeshEntityList, tMeshEntityListIt> cMeshEntityIterator;

typedef std::list<iLight3D*> tLight3DList;
typedef tLight3DList::iterator tLight3DListIt;
typedef cSTLIterator<iLight3D*, tLight3DList, tLight3DListIt> cLight3DListIterator;

typedef std::list<cBillboard*> tBillboardList;
typedef tBillboardList::iterator tBillboardListIt;
typedef cSTLIterator<cBillboard*, tBillboardList, tBillboardListIt> cBillboardIterator;

typedef std::list<cBeam*> tBeamList;
typedef tBeamList::iterator tBeamListIt;
typedef cSTLIterator<cBeam*, tBeamList, tBeamListIt> cBeamIterator;

typedef std::list<cParticleSystem3D*> tParticleSystem3DList;
typedef tParticleSystem3DList::iterator tParticleSystem3DListIt;
typedef cSTLIterator<cParticleSystem3D*, tParticleSystem3DList, tParticleSystem3DListIt> cParticleSystem3DIterator;

typedef std::list<cColliderEntity*> tColliderEntityList;
typedef tColliderEntityList::iterator tColliderEntityListIt;

typedef std::list<cSoundEntity*> tSoundEntityList;
typedef tSoundEntityList::iterator tSoundEntityListIt;
typedef cSTLIterator<cSoundEntity*, tSoundEntityList, tSoundEntityListIt> cSoundEntityIterator;

typedef std::list<cStartPosEntity*> tStartPosEntityList;
typedef tStartPosEntityList::iterator tStartPosEntityListIt;

typedef std::map<tString, cAreaEntity*> tAreaEntityMap;
typedef tAreaEntityMap::iterator tAreaEntityMapIt;

typedef std::list<cAINodeContainer*> tAINodeContainerList;
typedef tAINodeContainerList::iterator tAINodeContainerListIt;

typedef std::list<cAStarHandler*> tAStarHandlerList;
typedef tAStarHandlerList::iterator tAStarHandlerListIt;

typedef std::map<tString, tTempAiNodeList> tTempNodeContainerMap;

//---------------------------------------------------------------------------------------
/// Save record of a world's start positions, areas and the scene's local script variables.
/// Registered as "cSaveData_cWorld3D"; AddSaveData writes it last, CreateSaveObject reads it back.
// clang-format off
class cSaveData_cWorld3D : public iSaveData {
  kSerializableClassInit(cSaveData_cWorld3D)

 public:
  /// Works on the scene's current world: adds the start positions, areas and variables.
  /// Returns null: the world itself is not recreated.
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 4: after the objects the world holds.
  int GetSaveCreatePrio() override;

  cContainerList<cStartPosEntity> mlstStartpos;
  cContainerList<cAreaEntity> mlstAreaEntities;
  cContainerList<cScriptVar> mlstScriptVars;
};
// clang-format on

//---------------------------------------------------------------------------------------
/// Made and destroyed by the scene (CreateWorld3D, DestroyWorld3D). Objects made by a create
/// operation are owned by the world and released by its destroy operation or with the world.
/// Look-ups by name are exact (letter case matters) and return the first created. Main
/// thread only.
class cWorld3D : public iAINodeGeneratorWorld {
 public:
  /// The modules are not owned; any may be null in tests. Makes the root node and the empty
  /// portal container.
  cWorld3D(const tString& asName, cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
           cScene* apScene, cSystem* apSystem, cAI* apAI, cHaptic* apHaptic);
  /// Deletes, in this order: mesh entities, lights, billboards, beams, collider entities,
  /// particle systems, start positions, areas, node containers, A* handlers, temporary node
  /// lists, the map script, an owned physics world, sound entities, the portal container and
  /// the root node.
  ~cWorld3D();

  cWorld3D(const cWorld3D&) = delete;
  cWorld3D& operator=(const cWorld3D&) = delete;

  //------------------------------------------------------------------------------------
  // Identity and modules

  const tString& GetName() const { return msName; }
  /// The map's file name; the path-node caches are named after it.
  const tString& GetFileName() const { return msFileName; }
  void SetFileName(const tString& asFile) { msFileName = asFile; }
  cSound* GetSound() const { return mpSound; }
  cScene* GetScene() const { return mpScene; }
  cResources* GetResources() const { return mpResources; }
  cNode3D* GetRootNode() const { return mpRootNode; }

  /// The map script, set by the scene; owned (released through the script manager).
  iScript* GetScript() const { return mpScript; }
  void SetScript(iScript* apScript) { mpScript = apScript; }

  //------------------------------------------------------------------------------------
  // Stepping

  /// One logic step (afTimeStep in seconds): physics, active mesh entities, particle systems
  /// (dead ones removed), active lights, sound entities (finished ones marked for removal
  /// deleted, active or not).
  void Update(float afTimeStep);
  /// Runs the physics and the particle systems ahead by afTime in steps of afStep with the
  /// sound handler silent, so that things settle before the first frame.
  void PreUpdate(float afTime, float afStep);
  void UpdateEntities(float afTimeStep);
  void UpdateBodies(float afTimeStep);
  void UpdateParticles(float afTimeStep);
  void UpdateLights(float afTimeStep);
  void UpdateSoundEntities(float afTimeStep);

  //------------------------------------------------------------------------------------
  // Physics and containers

  /// A non-null physics world is told this world; with abAutoDelete the world destroys it.
  void SetPhysicsWorld(iPhysicsWorld* apWorld, bool abAutoDelete = true);
  iPhysicsWorld* GetPhysicsWorld() const { return mpPhysicsWorld; }
  iPhysicsWorld* GetPhysicsWorld() override { return mpPhysicsWorld; }
  cPortalContainer* GetPortalContainer() const { return mpPortalContainer; }
  /// What the map's script set of the world's look; the script functions fill it.
  cWorldScriptLook& GetScriptLook() { return mScriptLook; }
  iRenderableContainer* GetRenderContainer() const;

  /// Compiles the portal container and gives the physics world the map's bounds (those
  /// SetMapBounds took, or taken now when it was not called). A box that stays inverted (an
  /// empty map) is passed on as it is.
  void SetUpData();
  /// Takes the map's bounds from what the world holds now: the sector boxes (or, without
  /// sectors, the box of what lies outside them) widened by 10 on every side, which the
  /// physics world is given and saved places are checked against. Also takes the boxes the
  /// map's own places must lie in (UnusablePlace): each room's, or the geometry's without rooms.
  /// A map loader calls it once the map's geometry is made and before it places starts and
  /// entities.
  void SetMapBounds();
  const cVector3f& GetMapBoundsMin() const { return mvMapBoundsMin; }
  const cVector3f& GetMapBoundsMax() const { return mvMapBoundsMax; }
  /// Why a place the map gives (a start's or an entity's transform) can't be used: it holds a
  /// number that is not finite, or its position lies in no room's box (without rooms: outside
  /// the geometry's box), as SetMapBounds took them. Empty when it can. A map with no geometry
  /// (or SetMapBounds not called) holds every finite place.
  tString UnusablePlace(const cMatrixf& a_mtxPlace) const;
  /// Why a position can't lie in a map of bounds avMin to avMax: it lies outside them. Empty when
  /// it lies within, or when the bounds hold nothing (inverted or flat: a map with no geometry, a
  /// world given no bounds), which holds every place.
  static tString PositionOutsideBounds(const cVector3f& avPos, const cVector3f& avMin, const cVector3f& avMax);
  /// Maps are loaded by the model loaders; always false.
  bool CreateFromFile(const tString& asFile);

  //------------------------------------------------------------------------------------
  // Entity files

  /// Makes an entity from the entity file asFile ("ent" extension) through the loader of the
  /// file's type. Null with a log line when the file is missing, unreadable or of no known
  /// type, or when the loader fails.
  iEntity3D* CreateEntity(const tString& asName, const cMatrixf& a_mtxTransform, const tString& asFile,
                          bool abLoadReferences);
  /// The placement the map gives the entity of that name, kept whether or not the map's loader
  /// built it (a saved state brings it back); the first given stands. False for a name the map
  /// does not place.
  void SetEntityMapPlace(const tString& asName, const cMatrixf& a_mtxTransform);
  bool GetEntityMapPlace(const tString& asName, cMatrixf* apTransform) const;

  //------------------------------------------------------------------------------------
  // Mesh entities

  /// A new instance of the mesh with the resources' material, mesh and animation managers,
  /// owned by the world, its world set to this one; with abAddToContainer filed in the portal
  /// container as dynamic. Null (with a log line) for a null mesh.
  cMeshEntity* CreateMeshEntity(const tString& asName, cMesh* apMesh, bool abAddToContainer = true);
  /// Takes ownership of an entity made elsewhere and files it when asked.
  void AddMeshEntity(cMeshEntity* apEntity, bool abAddToContainer);
  /// Null is ignored.
  void DestroyMeshEntity(cMeshEntity* apEntity);
  cMeshEntity* GetMeshEntity(const tString& asName);
  cMeshEntityIterator GetMeshEntityIterator() { return cMeshEntityIterator(&mlstMeshEntities); }
  /// Debugging aid: the world box of every mesh entity (static ones with abStatic).
  void DrawMeshBoundingBoxes(const cColor& aColor, bool abStatic);

  //------------------------------------------------------------------------------------
  // Lights

  cLight3DPoint* CreateLightPoint(const tString& asName, bool abAddToContainer = true);
  /// A texture that cannot be made leaves the light without one (with a warning).
  cLight3DSpot* CreateLightSpot(const tString& asName, const tString& asGobo = "", bool abAddToContainer = true);
  void DestroyLight(iLight3D* apLight);
  iLight3D* GetLight(const tString& asName);
  cLight3DListIterator GetLightIterator() { return cLight3DListIterator(&mlstLights); }

  //------------------------------------------------------------------------------------
  // Billboards and beams

  /// a_mtxTransform, when given, becomes the local matrix.
  cBillboard* CreateBillboard(const tString& asName, const cVector2f& avSize, const tString& asMaterial = "",
                              bool abAddToContainer = true, cMatrixf* a_mtxTransform = nullptr);
  void DestroyBillboard(cBillboard* apObject);
  cBillboard* GetBillboard(const tString& asName);
  cBillboardIterator GetBillboardIterator() { return cBillboardIterator(&mlstBillboards); }

  cBeam* CreateBeam(const tString& asName);
  void DestroyBeam(cBeam* apObject);
  cBeam* GetBeam(const tString& asName);
  cBeamIterator GetBeamIterator() { return cBeamIterator(&mlstBeams); }

  //------------------------------------------------------------------------------------
  // Particle systems. The world may delete a system on its own when it dies, and may make the
  // next one at its address: callers that keep one hold a cParticleSystemRef.

  /// Null, with a log line, when the type cannot be made (always in a world without a
  /// particle manager).
  cParticleSystem3D* CreateParticleSystem(const tString& asName, const tString& asType, const cVector3f& avSize,
                                          const cMatrixf& a_mtxTransform);
  /// Null is ignored.
  void DestroyParticleSystem(cParticleSystem3D* apPS);
  cParticleSystem3D* GetParticleSystem(const tString& asName);
  bool ParticleSystemExists(cParticleSystem3D* apPS);
  cParticleSystem3DIterator GetParticleSystemIterator() { return cParticleSystem3DIterator(&mlstParticleSystems); }

  //------------------------------------------------------------------------------------
  // Collider entities: physics bodies no model owns. Not filed in the portal container.

  cColliderEntity* CreateColliderEntity(const tString& asName, iPhysicsBody* apBody);
  /// Destroys the body too.
  void DestroyColliderEntity(cColliderEntity* apCollider);
  cColliderEntity* GetColliderEntity(const tString& asName);

  //------------------------------------------------------------------------------------
  // Sound entities. Not filed in the portal container. The world deletes a finished sound
  // marked for removal on its own, and may make the next one at its address: callers that keep
  // one hold a cSoundEntityRef.

  /// Null, with a log line, when the data cannot be found.
  cSoundEntity* CreateSoundEntity(const tString& asName, const tString& asSoundEntity, bool abRemoveWhenOver);
  /// Does nothing for an entity the world no longer holds.
  void DestroySoundEntity(cSoundEntity* apEntity);
  cSoundEntity* GetSoundEntity(const tString& asName);
  bool SoundEntityExists(cSoundEntity* apEntity);
  cSoundEntityIterator GetSoundEntityIterator() { return cSoundEntityIterator(&mlstSoundEntities); }
  /// Clears the bodies' scrape and roll sounds and the joints' sounds, then deletes every
  /// sound entity.
  void DestroyAllSoundEntities();

  //------------------------------------------------------------------------------------
  // Start positions and areas (records; deleted with the world)

  cStartPosEntity* CreateStartPos(const tString& asName);
  cStartPosEntity* GetStartPosEntity(const tString& asName);
  /// The first created, or null.
  cStartPosEntity* GetFirstStartPosEntity();
  /// A start position the map gives at a place it can't use is not made; its name is kept, so
  /// that asking for it later falls back without reporting it a second time.
  void AddRefusedStartPos(const tString& asName) { m_setRefusedStartPos.insert(asName); }
  bool IsRefusedStartPos(const tString& asName) const { return m_setRefusedStartPos.count(asName) > 0; }
  bool HasRefusedStartPos() const { return !m_setRefusedStartPos.empty(); }

  /// A name already present keeps its first record in the map; the new one is still returned
  /// (and deleted with the world).
  cAreaEntity* CreateAreaEntity(const tString& asName);
  cAreaEntity* GetAreaEntity(const tString& asName);
  tAreaEntityMap* GetAreaEntityMap() { return &m_mapAreaEntities; }

  //------------------------------------------------------------------------------------
  // Path nodes

  void AddAINode(const tString& asName, const tString& asType, const cVector3f& avPosition);
  /// The nodes of the type not yet in a container, made empty when missing.
  tTempAiNodeList* GetAINodeList(const tString& asType) override;
  /// The full path of the map file the world was made from, as the file searcher finds it;
  /// empty when the world has no file name or the file is not found.
  tString GetMapPath() override;
  /// The container of that name, else a new one over the type's nodes with its edges from
  /// the cache file beside the map (or built and saved there when the cache is older than
  /// the map). Null with a warning when the map has no node of the type.
  cAINodeContainer* CreateAINodeContainer(const tString& asName, const tString& asNodeName, const cVector3f& avSize,
                                          bool abNodeIsAtCenter, int alMinEdges, int alMaxEdges,
                                          float afMaxEdgeDistance, float afMaxHeight);
  cAStarHandler* CreateAStarHandler(cAINodeContainer* apContainer);
  /// Hands this world and the parameters to the AI module's node generator.
  void GenerateAINodes(cAINodeGeneratorParams* apParams);

  //------------------------------------------------------------------------------------
  // Save record

  /// A new record of the start positions, areas (in name order) and the scene's local
  /// variables; the caller owns it.
  cSaveData_cWorld3D* CreateSaveData();
  /// Hands the handler the records of every saved mesh entity, billboard, light, sound
  /// entity and particle system, then the world's own record.
  void AddSaveData(cSaveDataHandler* apHandler);

 private:
  /// Removes the first entry holding apObject; false when there is none.
  template <class LIST, class T>
  static bool Unlink(LIST& aList, T apObject);
  /// "Map '<file>': " for the log lines of a world made from a map file, else empty.
  tString MapPrefix() const;

  tString msName;
  tString msFileName;
  cGraphics* mpGraphics;
  cSound* mpSound;
  cResources* mpResources;
  cPhysics* mpPhysics;
  cScene* mpScene;
  cSystem* mpSystem;
  cAI* mpAI;
  cHaptic* mpHaptic;

  iPhysicsWorld* mpPhysicsWorld;
  bool mbAutoDeletePhysicsWorld;
  cPortalContainer* mpPortalContainer;
  iScript* mpScript;
  cWorldScriptLook mScriptLook;

  tLight3DList mlstLights;
  tMeshEntityList mlstMeshEntities;
  tBillboardList mlstBillboards;
  tBeamList mlstBeams;
  tParticleSystem3DList mlstParticleSystems;
  tColliderEntityList mlstColliders;
  tSoundEntityList mlstSoundEntities;
  tStartPosEntityList mlstStartPosEntities;
  std::set<tString> m_setRefusedStartPos;
  tAreaEntityMap m_mapAreaEntities;
  std::map<tString, cMatrixf> m_mapEntityMapPlaces;
  std::list<cAreaEntity*> mlstShadowedAreas;  // same-named records the map does not hold
  tAINodeContainerList mlstAINodeContainers;
  tAStarHandlerList mlstAStarHandlers;
  tTempNodeContainerMap m_mapTempNodes;

  cNode3D* mpRootNode;

  // The map's bounds; inverted until SetMapBounds is called.
  bool mbMapBoundsSet = false;
  cVector3f mvMapBoundsMin;
  cVector3f mvMapBoundsMax;
  // The boxes the map's starts and entities must lie in: the rooms', or the geometry's.
  std::vector<std::pair<cVector3f, cVector3f>> mvPlaceBoxes;
  bool mbPlaceBoxesAreRooms = false;
};

}  // namespace kes
