#pragma once
// The model resource: everything a model file describes, held once and shared by every
// instance placed in a world: sub meshes, an optional skeleton, the animations found in the
// file, a tree of scene-graph nodes and the description records of what the model carries
// besides geometry. The mesh draws nothing; its instances are mesh entities, and the
// operations at the end turn the records into objects of a world when an instance is placed.

#include <map>
#include <vector>

#include "graphics/MeshRecords.h"
#include "math/MathTypes.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/ResourceBase.h"

namespace kes {

class cMaterialManager;
class cAnimationManager;
class cSubMesh;
class cSkeleton;
class cAnimation;
class cNode3D;
class iEntity3D;
class cBillboard;
class cBeam;
class cMeshEntity;
class cWorld3D;
class cParticleSystem3D;
class cSoundEntity;
class iLight3D;

typedef std::vector<cSubMesh*> tSubMeshVec;
typedef std::vector<cAnimation*> tAnimationVec;
typedef std::vector<cNode3D*> tNode3DVec;

class cMesh : public iResourceBase {
 public:
  /// No sub meshes, skeleton or animations, empty records and a fresh unnamed root node.
  /// Neither manager is owned; the animation manager is only kept.
  cMesh(const tString& asName, cMaterialManager* apMaterialManager, cAnimationManager* apAnimationManager);
  /// Deletes the sub meshes, the skeleton, the animations, the node tree and every record.
  ~cMesh() override;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
  /// Meshes are made only by the loaders: always false.
  bool CreateFromFile(const tString& asFile) {
    (void)asFile;
    return false;
  }

  //------------------------------------------------------------------------------------
  // Sub meshes

  /// A new sub mesh of this mesh, appended; the first of a name keeps the name index.
  cSubMesh* CreateSubMesh(const tString& asName);
  /// Null when the index is not below the count.
  cSubMesh* GetSubMesh(unsigned int alIdx) const;
  /// Exact name; null when none.
  cSubMesh* GetSubMeshName(const tString& asName) const;
  int GetSubMeshNum() const { return static_cast<int>(mvSubMeshes.size()); }

  //------------------------------------------------------------------------------------
  // Skeleton and animations

  /// Takes ownership.
  void SetSkeleton(cSkeleton* apSkeleton) { mpSkeleton = apSkeleton; }
  /// Null when the model has none.
  cSkeleton* GetSkeleton() const { return mpSkeleton; }

  /// Takes ownership; indexed by the animation's resource name, the first of a name winning.
  void AddAnimation(cAnimation* apAnimation);
  /// No range check.
  cAnimation* GetAnimation(int alIndex) const { return mvAnimations[alIndex]; }
  int GetAnimationNum() const { return static_cast<int>(mvAnimations.size()); }
  /// -1 when absent.
  int GetAnimationIndex(const tString& asName) const;
  /// Null when absent.
  cAnimation* GetAnimationFromName(const tString& asName) const;
  /// Empties the list and the index; deletes the animations only with abDeleteAll.
  void ClearAnimations(bool abDeleteAll);

  void SetupBones() {}

  //------------------------------------------------------------------------------------
  // Node tree

  cNode3D* GetRootNode() const { return mpRootNode; }
  /// Lists a node the loader already placed in the tree under the root (the root owns it).
  void AddNode(cNode3D* apNode) { mvNodes.push_back(apNode); }
  int GetNodeNum() const { return static_cast<int>(mvNodes.size()); }
  /// No range check.
  cNode3D* GetNode(int alIdx) const { return mvNodes[alIdx]; }

  //------------------------------------------------------------------------------------
  // Description records: each factory appends a zeroed record and returns it for the loader
  // to fill. Accessors take an index in range.

  cMeshJoint* CreatePhysicsJoint(ePhysicsJointType aType);
  cMeshJoint* GetPhysicsJoint(int alIdx) const { return mvPhysicJoints[alIdx]; }
  int GetPhysicsJointNum() const { return static_cast<int>(mvPhysicJoints.size()); }

  cMeshCollider* CreateCollider(eCollideShapeType aType);
  cMeshCollider* GetCollider(int alIdx) const { return mvColliders[alIdx]; }
  int GetColliderNum() const { return static_cast<int>(mvColliders.size()); }
  /// False without colliders; else whether some collider's group differs from the first's.
  bool HasSeveralBodies() const;

  /// The type is not stored: the caller writes mType.
  cMeshLight* CreateLight(eLight3DType aType);
  cMeshLight* GetLight(int alIdx) const { return mvLights[alIdx]; }
  int GetLightNum() const { return static_cast<int>(mvLights.size()); }

  cMeshBillboard* CreateBillboard();
  cMeshBillboard* GetBillboard(int alIdx) const { return mvBillboards[alIdx]; }
  int GetBillboardNum() const { return static_cast<int>(mvBillboards.size()); }

  cMeshBeam* CreateBeam();
  cMeshBeam* GetBeam(int alIdx) const { return mvBeams[alIdx]; }
  int GetBeamNum() const { return static_cast<int>(mvBeams.size()); }

  cMeshReference* CreateReference();
  cMeshReference* GetReference(int alIdx) const { return mvReferences[alIdx]; }
  int GetReferenceNum() const { return static_cast<int>(mvReferences.size()); }

  cMeshParticleSystem* CreateParticleSystem();
  cMeshParticleSystem* GetParticleSystem(int alIdx) const { return mvParticleSystems[alIdx]; }
  int GetParticleSystemNum() const { return static_cast<int>(mvParticleSystems.size()); }

  cMeshSoundEntity* CreateSoundEntity();
  cMeshSoundEntity* GetSoundEntity(int alIdx) const { return mvSoundEntities[alIdx]; }
  int GetSoundEntityNum() const { return static_cast<int>(mvSoundEntities.size()); }

  //------------------------------------------------------------------------------------
  // Placing an instance in a world. The mesh keeps no state of these; what they create
  // belongs to the world or physics world that made it. Objects are named after the
  // instance: prefix, "_", record name.

  /// The shape of one collider placed at its own offset; null for an unrecognised kind.
  iCollideShape* CreateCollideShapeFromCollider(cMeshCollider* apCollider, iPhysicsWorld* apWorld);
  /// One shape for all colliders (a compound for several); null without any.
  iCollideShape* CreateCollideShape(iPhysicsWorld* apWorld);
  /// The joint named asNamePrefix + record name, placed through the entity's world matrix,
  /// with the record's limits; null for an unrecognised kind or a refused joint.
  iPhysicsJoint* CreateJointInWorld(const tString& asNamePrefix, cMeshJoint* apMeshJoint, iPhysicsBody* apParentBody,
                                    iPhysicsBody* apChildBody, const cMatrixf& a_mtxWorld, iPhysicsWorld* apWorld);
  /// Static bodies that follow the sub mesh entities of a node-animated model, plus one for
  /// the group-less colliders; appended to apBodies when given.
  void CreateNodeBodies(tPhysicsBodyVec* apBodies, cMeshEntity* apEntity, iPhysicsWorld* apWorld,
                        const cMatrixf& a_mtxWorld);
  /// Ragdoll and collider bodies per bone (skeletal models) or one body per sub mesh group,
  /// then the joints between them. Either output list may be null.
  void CreateJointsAndBodies(tPhysicsBodyVec* apBodies, cMeshEntity* apEntity, std::vector<iPhysicsJoint*>* apJoints,
                             const cMatrixf& a_mtxWorld, iPhysicsWorld* apWorld);

  /// The world's particle system of the record's type, attached to its parent; null (logged)
  /// when the world can't make it.
  /// The light of the record, named prefix "_" name, attached to its parent part of the
  /// entity; null when the record's type is neither point nor spot.
  iLight3D* CreateLightInWorld(const tString& asNamePrefix, cMeshLight* apMeshLight, cMeshEntity* apEntity,
                               cWorld3D* apWorld);
  cParticleSystem3D* CreateParticleSystemInWorld(const tString& asNamePrefix, cMeshParticleSystem* apMeshPS,
                                                 cMeshEntity* apEntity, cWorld3D* apWorld);
  /// The world's sound entity of the record's type at its position, attached to its parent;
  /// null (logged) when the world can't make it.
  cSoundEntity* CreateSoundEntityInWorld(const tString& asNamePrefix, cMeshSoundEntity* apMeshSound,
                                         cMeshEntity* apEntity, cWorld3D* apWorld);
  /// The world's billboard of the record's size, axis, position and offset, with its file
  /// read, attached to its parent. Never null.
  cBillboard* CreateBillboardInWorld(const tString& asNamePrefix, cMeshBillboard* apMeshBillboard,
                                     cMeshEntity* apEntity, cWorld3D* apWorld);
  /// The world's beam with its file read; its start hangs on the start parent and its end on
  /// the end parent, so it may span two moving parts. Never null.
  cBeam* CreateBeamInWorld(const tString& asNamePrefix, cMeshBeam* apMeshBeam, cMeshEntity* apEntity,
                           cWorld3D* apWorld);
  /// The entity of the record's entity file: attached to its parent (the record's transform
  /// then local to it), or without a parent placed at a_mtxWorld times that transform. Null
  /// (logged by the world) when the file cannot be made into an entity.
  iEntity3D* CreateReferenceInWorld(const tString& asNamePrefix, cMeshReference* apMeshRef, cMeshEntity* apEntity,
                                    cWorld3D* apWorld, const cMatrixf& a_mtxWorld);

  cMaterialManager* GetMaterialManager() const { return mpMaterialManager; }
  cAnimationManager* GetAnimationManager() const { return mpAnimationManager; }

  cMesh(const cMesh&) = delete;
  cMesh& operator=(const cMesh&) = delete;

 private:
  /// A collider's shape at a given offset; null for an unrecognised kind.
  iCollideShape* ShapeFromCollider(cMeshCollider* apCollider, const cMatrixf& a_mtxOffset, iPhysicsWorld* apWorld);
  /// The single shape, a compound of several, or null when none (null entries skipped).
  iCollideShape* CombineShapes(tCollideShapeVec& avShapes, iPhysicsWorld* apWorld);
  void CreateRagdollBodies(tPhysicsBodyVec* apBodies, tPhysicsBodyVec* apPrivate, cMeshEntity* apEntity,
                           const cMatrixf& a_mtxWorld, iPhysicsWorld* apWorld);
  void CreateGroupBodies(tPhysicsBodyVec* apBodies, tPhysicsBodyVec* apPrivate, cMeshEntity* apEntity,
                         const cMatrixf& a_mtxWorld, iPhysicsWorld* apWorld);

  cMaterialManager* mpMaterialManager;
  cAnimationManager* mpAnimationManager;
  tSubMeshVec mvSubMeshes;
  std::map<tString, cSubMesh*> m_mapSubMeshes;
  cSkeleton* mpSkeleton;
  tAnimationVec mvAnimations;
  std::map<tString, int> m_mapAnimIndices;
  cNode3D* mpRootNode;
  tNode3DVec mvNodes;
  std::vector<cMeshJoint*> mvPhysicJoints;
  std::vector<cMeshCollider*> mvColliders;
  std::vector<cMeshLight*> mvLights;
  std::vector<cMeshBillboard*> mvBillboards;
  std::vector<cMeshBeam*> mvBeams;
  std::vector<cMeshParticleSystem*> mvParticleSystems;
  std::vector<cMeshSoundEntity*> mvSoundEntities;
  std::vector<cMeshReference*> mvReferences;
};

}  // namespace kes
