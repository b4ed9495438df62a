#pragma once
// One instance of a model placed in a 3D world: a sub mesh entity per sub mesh, an
// animation state per animation, a bone state per skeleton bone (or a node state per model
// node for models animated on their node tree). Each logic step it plays its animations onto
// those states, blends a ragdoll in and out, keeps its bounding volume around the posed
// model and fires animation events; before drawing it computes the skinning matrices its sub
// mesh entities deform their vertices with. Hidden entities are updated less often.

#include <map>
#include <vector>

#include "physics/PhysicsBodyRef.h"
#include "physics/PhysicsWorld.h"
#include "scene/AnimationState.h"
#include "scene/Renderable.h"
#include "scene/SubMeshEntity.h"

namespace kes {

class cMesh;
class cSubMeshEntity;
class cAnimationState;
class cAnimation;
class cAnimationEvent;
class cBoneState;
class cNode3D;
class cMaterialManager;
class cMeshManager;
class cAnimationManager;
class cWorld3D;
class iPhysicsBody;
class iCollideShape;
class cMeshEntity;

typedef std::vector<cSubMeshEntity*> tSubMeshEntityVec;
typedef std::vector<cAnimationState*> tAnimationStateVec;
typedef std::vector<cBoneState*> tBoneStateVec;

//---------------------------------------------------------------------------------------
/// Save record of cMeshEntity. Recreating it loads the model again by name into the current
/// world and hands each sub mesh entity its own record.
class cSaveData_cMeshEntity : public cSaveData_iRenderable {
  kSerializableClassInit(cSaveData_cMeshEntity)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 2.
  int GetSaveCreatePrio() override;

  tString msMeshName;
  bool mbCastShadows = false;
  int mlBodyId = -1;
  cContainerVec<cSaveData_cSubMeshEntity> mvSubEntities;
  cContainerVec<cSaveData_cAnimationState> mvAnimStates;
};

//---------------------------------------------------------------------------------------
/// Moves the entity's root node (under which bone and node states hang) with the entity.
class cMeshEntityRootNodeUpdate : public iEntityCallback {
 public:
  void OnTransformUpdate(iEntity3D* apEntity) override;
};

/// Told after every animation update of the entity it is set on (the worm enemy steers its
/// tail bones with it).
class cMeshEntityCallback {
 public:
  virtual ~cMeshEntityCallback() {}
  /// afTimeStep in seconds.
  virtual void AfterAnimationUpdate(cMeshEntity* apMeshEntity, float afTimeStep) = 0;
};

//---------------------------------------------------------------------------------------
class cMeshEntity : public iRenderable {
 public:
  /// Made by the 3D world only, which then sets the world. One user of the mesh is held
  /// and given back through the mesh manager when the entity dies. None of the managers is
  /// owned; any may be null in tools and tests.
  cMeshEntity(const tString& asName, cMesh* apMesh, cMaterialManager* apMaterialManager, cMeshManager* apMeshManager,
              cAnimationManager* apAnimationManager);
  /// Deletes the sub mesh entities, the states and the root node; releases the mesh.
  /// Attached entities are not deleted.
  ~cMeshEntity() override;

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  tString GetEntityType() override { return "Mesh"; }
  void SetWorld(cWorld3D* apWorld) { mpWorld = apWorld; }
  cWorld3D* GetWorld() const { return mpWorld; }
  cMesh* GetMesh() const { return mpMesh; }

  //------------------------------------------------------------------------------------
  // Sub mesh entities

  /// Null when the index is not below the count.
  cSubMeshEntity* GetSubMeshEntity(unsigned int alIdx);
  int GetSubMeshEntityNum() const { return static_cast<int>(mvSubMeshes.size()); }
  /// Exact name; null when absent.
  cSubMeshEntity* GetSubMeshEntityName(const tString& asName);
  /// Whether each sub mesh entity keeps its own transform instead of following the entity.
  bool HasSeparateSubMeshTransforms() const { return mbHasSeparateSubMeshTransforms; }

  //------------------------------------------------------------------------------------
  // Animation

  /// A state for the animation, released through the entity's animation manager when it
  /// is deleted, with the base speed given; appended and indexed by asName.
  cAnimationState* AddAnimation(cAnimation* apAnimation, const tString& asName, float afBaseSpeed);
  /// Deletes every state.
  void ClearAnimations();
  /// Index in range.
  cAnimationState* GetAnimationState(int alIndex) { return mvAnimationStates[alIndex]; }
  int GetAnimationStateNum() const { return static_cast<int>(mvAnimationStates.size()); }
  /// -1 when absent.
  int GetAnimationStateIndex(const tString& asName) const;
  /// Null when absent.
  cAnimationState* GetAnimationStateFromName(const tString& asName);

  /// With abStopOthers every state is stopped and rewound first; then the state at alIndex
  /// is activated at time 0 with weight 1 and the loop flag given.
  void Play(int alIndex, bool abLoop, bool abStopOthers);
  /// Play by name; an unknown name logs a warning and plays nothing.
  void PlayName(const tString& asName, bool abLoop, bool abStopOthers);
  /// Every state deactivated and rewound.
  void Stop();

  /// Set a listener told after each animation update; not owned, null for none.
  void SetCallback(cMeshEntityCallback* apCallback) { mpCallback = apCallback; }
  cMeshEntityCallback* GetCallback() const { return mpCallback; }

  //------------------------------------------------------------------------------------
  // Bone and node states

  int GetBoneStateNum() const { return static_cast<int>(mvBoneStates.size()); }
  /// Index in range.
  cBoneState* GetBoneState(int alIndex) { return mvBoneStates[alIndex]; }
  int GetBoneStateIndex(const tString& asName) const;
  cBoneState* GetBoneStateFromName(const tString& asName);

  int GetNodeStateNum() const { return static_cast<int>(mvNodeStates.size()); }
  cBoneState* GetNodeState(int alIndex) { return mvNodeStates[alIndex]; }
  int GetNodeStateIndex(const tString& asName) const;
  cBoneState* GetNodeStateFromName(const tString& asName);

  /// Null for rigid models.
  cNode3D* GetRootNode() const { return mpRootNode; }
  /// One per bone, written by UpdateGraphics: entity-local pose × inverse bind pose.
  const std::vector<cMatrixf>& GetSkinningMatrices() const { return mvSkinningMatrices; }

  //------------------------------------------------------------------------------------
  // Ragdoll and bone colliders

  /// On: the ragdoll bodies drive the bones (weight 1, bodies enabled). Off: the bodies are
  /// disabled and stopped and the animation drives the bones again.
  void SetSkeletonPhysicsActive(bool abX);
  bool GetSkeletonPhysicsActive() const { return mbSkeletonPhysics; }
  /// While the ragdoll is on: freezes its bodies and blends the pose back to the animation
  /// over afTime seconds, then switches the ragdoll off.
  void FadeSkeletonPhysicsWeight(float afTime);
  bool IsSkeletonPhysicsFading() const { return mbSkeletonPhysicsFading; }
  /// Share of the ragdoll pose in the final pose, 0 to 1.
  void SetSkeletonPhysicsWeight(float afX) { mfSkeletonPhysicsWeight = afX; }
  float GetSkeletonPhysicsWeight() const { return mfSkeletonPhysicsWeight; }

  /// Bone collider bodies follow the animated bones while on.
  void SetSkeletonCollidersActive(bool abX);
  bool GetSkeletonCollidersActive() const { return mbSkeletonColliders; }

  /// Moves every ragdoll body to its bone (the argument is not used).
  void AlignBodiesToSkeleton(bool abCalculateSpeed);
  /// A rotation about y by the skeleton's turn from its rest pose, translated to the root
  /// bone's world position; either output may be null.
  cMatrixf CalculateTransformFromSkeleton(cVector3f* apPostion, cVector3f* apAngles);
  /// Whether a bone collider touches apShape at a_mtxShape. Without output lists the search
  /// stops at the first hit; else every hit's point and bone index are appended.
  bool CheckColliderShapeCollision(iPhysicsWorld* apWorld, iCollideShape* apShape, const cMatrixf& a_mtxShape,
                                   std::vector<cVector3f>* apPosList, std::vector<int>* apNumList);

  /// The physics body the entity belongs to (set by the instancing); null if none.
  void SetBody(iPhysicsBody* apBody) { mpBody = apBody; }
  iPhysicsBody* GetBody() const { return mpBody; }

  //------------------------------------------------------------------------------------
  // Rendering

  /// A change is copied to every sub mesh entity.
  void SetCastsShadows(bool abX);
  /// Sets the own ambient light of the entity and of every sub mesh, which are what is drawn.
  void SetOwnAmbient(bool abOn, const cColor& aColor) override;
  bool IsShadowCaster() override { return mbCastShadows; }
  /// Clears every sub mesh entity's skinned mark and the ragdoll-posed flag.
  void ResetGraphicsUpdated();

  /// Hangs an entity on the sub mesh entity, node state or bone state of that name (in
  /// that order), or on the entity itself for an empty name. An unknown name logs a warning,
  /// attaches to the entity and answers false.
  bool AttachEntityToParent(iEntity3D* apEntity, const tString& asParent);

  void SetRendered(bool abX) override;
  bool IsVisible() override { return mbRendered; }
  void SetVisible(bool abVisible) override { SetRendered(abVisible); }
  iMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override;
  eRenderableType GetRenderType() override { return eRenderableType_Mesh; }
  /// Skeletal models: computes the skinning matrices.
  void UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) override;
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  /// One logic step (seconds): throttling of hidden entities, ragdoll fade, animation,
  /// ragdoll pose, colliders, volume, sub mesh entities, events.
  void UpdateLogic(float afTimeStep) override;
  /// Rebuilds the bounding volume around the bones (skeletal) or the sub mesh entities.
  void UpdateBVFromSubs();
  /// Plays a sound event's sound in the world.
  void HandleAnimationEvent(cAnimationEvent* apEvent);

  /// Consecutive updates with nothing of the entity drawn (stops at 30).
  int GetHiddenUpdateCount() const { return mlHiddenUpdateCount; }

 private:
  void CreateRootNode();
  /// One warning per track whose bone or node the model lacks (such tracks are skipped).
  void WarnMissingTrackTargets(cAnimation* apAnimation);
  cBoneState* StateByName(const tBoneStateVec& avStates, const std::map<tString, int>& aMap, const tString& asName);
  bool AttachmentsDrawn();
  void ApplyTracksToStates(cAnimationState* apState, const tBoneStateVec& avStates,
                           const std::map<tString, int>* apIndex);
  void RebuildNodeMatrices(cNode3D* apNode);
  void SetBoneMatrixFromBodies(cBoneState* apState, const cMatrixf& a_mtxParentWorld);

  cMaterialManager* mpMaterialManager;
  cMeshManager* mpMeshManager;
  cAnimationManager* mpAnimationManager;
  cWorld3D* mpWorld;

  tSubMeshEntityVec mvSubMeshes;
  std::map<tString, cSubMeshEntity*> m_mapSubMeshes;
  tAnimationStateVec mvAnimationStates;
  std::map<tString, int> m_mapAnimationStateIndices;
  tBoneStateVec mvBoneStates;
  std::map<tString, int> m_mapBoneStateIndices;
  tBoneStateVec mvTempBoneStates;
  std::vector<cMatrixf> mvSkinningMatrices;

  bool mbSkeletonPhysics;
  bool mbSkeletonPhysicsFading;
  float mfSkeletonPhysicsFadeSpeed;
  float mfSkeletonPhysicsWeight;
  bool mbSkeletonColliders;
  bool mbUpdatedBones;
  bool mbHasSeparateSubMeshTransforms;

  tBoneStateVec mvNodeStates;
  std::map<tString, int> m_mapNodeStateIndices;

  int mlHiddenUpdateCount;
  int mlSkipUpdateCount;
  float mfSkipUpdateTime;

  cMesh* mpMesh;
  cNode3D* mpRootNode;
  cMeshEntityRootNodeUpdate* mpRootCallback;
  cMeshEntityCallback* mpCallback;
  std::vector<iEntity3D*> mvAttachedEntities;
  cMatrixf m_mtxModel;
  cPhysicsBodyRef mpBody;
  bool mbCastShadows;
};

}  // namespace kes
