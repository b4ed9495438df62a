// Mesh entities: construction of the instance from the model, the per-step animation,
// ragdoll and throttling work, skinning matrices, attachments and the save record.
#include "scene/MeshEntity.h"

#include <algorithm>

#include "game/Game.h"
#include "graphics/Animation.h"
#include "graphics/BoneState.h"
#include "graphics/Mesh.h"
#include "graphics/RenderList.h"
#include "graphics/Skeleton.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"

namespace kes {

namespace {
// An entity hidden this many updates in a row is throttled.
constexpr int klHiddenUpdatesBeforeThrottle = 29;
// The hidden count stops here; it only has to stay past the throttle threshold.
constexpr int klMaxHiddenUpdates = 30;
// A throttled entity runs one update in this many, with the summed step.
constexpr int klThrottledUpdateInterval = 20;
}  // namespace

// clang-format off
kBeginSerialize(cSaveData_cMeshEntity, cSaveData_iRenderable)
kSerializeVar(msMeshName, eSerializeType_String)
kSerializeVar(mbCastShadows, eSerializeType_Bool)
kSerializeVar(mlBodyId, eSerializeType_Int32)
kSerializeClassContainer(mvSubEntities, cSaveData_cSubMeshEntity, eSerializeType_Class)
kSerializeClassContainer(mvAnimStates, cSaveData_cAnimationState, eSerializeType_Class)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_cMeshEntity::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  // Game, scene, world and resources are each checked, so a load without a world ends in a warning
  // and a null object.
  cScene* pScene = apGame ? apGame->GetScene() : nullptr;
  cWorld3D* pWorld = pScene ? pScene->GetWorld3D() : nullptr;
  cResources* pResources = apGame ? apGame->GetResources() : nullptr;
  if (pWorld == nullptr || pResources == nullptr) {
    Warning("No world to recreate mesh entity '%s' in!\n", msName.c_str());
    return nullptr;
  }
  // The manager logs a model that cannot be found or read.
  cMesh* pMesh = pResources->GetMeshManager()->CreateMesh(msMeshName);
  if (pMesh == nullptr) return nullptr;

  cMeshEntity* pEntity = pWorld->CreateMeshEntity(msName, pMesh, true);
  if (pEntity == nullptr) return nullptr;
  // The record is loaded before the entity is added, as with the sub meshes below, so the handler
  // receives an object that already holds its saved state.
  pEntity->LoadFromSaveData(this);
  if (apSaveObjectHandler) apSaveObjectHandler->Add(pEntity);

  // The sub mesh entities were made anew from the model; each takes back its own record, so
  // that the ids saved in other records find them.
  const int lSubNum = pEntity->GetSubMeshEntityNum();
  // A changed model only causes a warning. Records are matched by position, not by name, and the
  // shorter list decides: five records against three sub meshes restore three, while three against
  // five leave the last two as the model made them.
  if (static_cast<int>(mvSubEntities.Size()) != lSubNum) {
    Warning("Mesh entity '%s' was saved with %d sub meshes but model '%s' has %d\n", msName.c_str(),
            static_cast<int>(mvSubEntities.Size()), msMeshName.c_str(), lSubNum);
  }
  int lIdx = 0;
  cContainerVecIterator<cSaveData_cSubMeshEntity> it = mvSubEntities.GetIterator();
  while (it.HasNext() && lIdx < lSubNum) {
    cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(lIdx++);
    pSub->LoadFromSaveData(&it.Next());
    if (apSaveObjectHandler) apSaveObjectHandler->Add(pSub);
  }
  return pEntity;
}

int cSaveData_cMeshEntity::GetSaveCreatePrio() { return 2; }

//---------------------------------------------------------------------------------------

void cMeshEntityRootNodeUpdate::OnTransformUpdate(iEntity3D* apEntity) {
  // Copies the entity's world matrix to the root node, so the bones and nodes parented to it
  // follow the entity. The cast requires that this callback be attached to mesh entities only.
  cMeshEntity* pMeshEntity = static_cast<cMeshEntity*>(apEntity);
  if (pMeshEntity->GetRootNode()) pMeshEntity->GetRootNode()->SetMatrix(apEntity->GetWorldMatrix(), true);
}

//---------------------------------------------------------------------------------------
// Construction

cMeshEntity::cMeshEntity(const tString& asName, cMesh* apMesh, cMaterialManager* apMaterialManager,
                         cMeshManager* apMeshManager, cAnimationManager* apAnimationManager)
    : iRenderable(asName),
      mpMaterialManager(apMaterialManager),
      mpMeshManager(apMeshManager),
      mpAnimationManager(apAnimationManager),
      mpWorld(nullptr),
      mbSkeletonPhysics(false),
      mbSkeletonPhysicsFading(false),
      mfSkeletonPhysicsFadeSpeed(1),
      mfSkeletonPhysicsWeight(1),
      mbSkeletonColliders(false),
      mbUpdatedBones(false),
      mbHasSeparateSubMeshTransforms(false),
      mlHiddenUpdateCount(0),
      mlSkipUpdateCount(0),
      mfSkipUpdateTime(0),
      mpMesh(apMesh),
      mpRootNode(nullptr),
      mpRootCallback(nullptr),
      mpCallback(nullptr),
      mpBody(nullptr),
      mbCastShadows(false) {
  // Decides where bounds are gathered: with nodes, each sub mesh gets a volume of its own for
  // UpdateBVFromSubs to merge; without them, all vertices go into one volume for the whole entity.
  const bool bHasNodes = mpMesh->GetNodeNum() > 0;

  for (int i = 0; i < mpMesh->GetSubMeshNum(); ++i) {
    cSubMesh* pSubMesh = mpMesh->GetSubMesh(i);
    cSubMeshEntity* pSub = new cSubMeshEntity(pSubMesh->GetName(), this, pSubMesh, mpMaterialManager);
    mvSubMeshes.push_back(pSub);
    // Insert keeps the first entry when names repeat. A later sub mesh of the same name can be
    // reached only by its index.
    m_mapSubMeshes.insert(std::make_pair(pSubMesh->GetName(), pSub));

    iVertexBuffer* pVtx = pSubMesh->GetVertexBuffer();
    // Skips only the bounds. The sub mesh entity is already in both lists, so the indices still
    // match those of the mesh.
    if (pVtx == nullptr || pVtx->GetArray(eVertexFlag_Position) == nullptr) continue;
    if (bHasNodes) {
      cBoundingVolume* pBV = pSub->GetOwnBoundingVolume();
      pBV->AddArrayPoints(pVtx->GetArray(eVertexFlag_Position), pVtx->GetVertexNum());
      pBV->CreateFromPoints(4);
    } else {
      mBoundingVolume.AddArrayPoints(pVtx->GetArray(eVertexFlag_Position), pVtx->GetVertexNum());
    }
  }
  if (!bHasNodes) mBoundingVolume.CreateFromPoints(4);

  for (int i = 0; i < mpMesh->GetAnimationNum(); ++i) {
    cAnimation* pAnim = mpMesh->GetAnimation(i);
    cAnimationState* pState = new cAnimationState(pAnim, pAnim->GetName(), nullptr);
    mvAnimationStates.push_back(pState);
    // The index is read after the push, hence the minus one. If two animations share a name, the
    // name leads to the first.
    m_mapAnimationStateIndices.insert(
        std::make_pair(pState->GetName(), static_cast<int>(mvAnimationStates.size()) - 1));
  }

  cSkeleton* pSkeleton = mpMesh->GetSkeleton();
  const bool bJointsAndSkeleton = mpMesh->GetPhysicsJointNum() > 0 && pSkeleton != nullptr;
  // Node states serve models animated through nodes rather than bones. A model with nodes and
  // animations but no skeleton gets them; one with both physics joints and a skeleton does not,
  // because its bones are driven instead.
  const bool bNodeStates = bHasNodes && mpMesh->GetAnimationNum() > 0 && !bJointsAndSkeleton;

  // A jointed or several-body model that needs no node states still has parts that move apart.
  // Each sub mesh is placed once at the world matrix of the node that names it as its source.
  if (!bNodeStates && (mpMesh->GetPhysicsJointNum() > 0 || mpMesh->HasSeveralBodies())) {
    mbHasSeparateSubMeshTransforms = true;
    for (int i = 0; i < mpMesh->GetNodeNum(); ++i) {
      cNode3D* pNode = mpMesh->GetNode(i);
      cSubMeshEntity* pSub = GetSubMeshEntityName(pNode->GetSource());
      if (pSub) pSub->SetMatrix(pNode->GetWorldMatrix());
    }
    UpdateBVFromSubs();
  }

  if (bNodeStates) {
    mbHasSeparateSubMeshTransforms = true;
    // The root must exist before the second pass below, which hangs every state without a known
    // parent on it.
    CreateRootNode();
    for (int i = 0; i < mpMesh->GetNodeNum(); ++i) {
      cNode3D* pNode = mpMesh->GetNode(i);
      cBoneState* pState = new cBoneState(pNode->GetName(), false);
      pState->SetMatrix(pNode->GetLocalMatrix());
      mvNodeStates.push_back(pState);
      m_mapNodeStateIndices.insert(std::make_pair(pNode->GetName(), static_cast<int>(mvNodeStates.size()) - 1));
      cSubMeshEntity* pSub = GetSubMeshEntityName(pNode->GetSource());
      if (pSub) pSub->SetLocalNode(pState);
    }
    // Parents are linked in a second pass because a node may be listed before its parent, whose
    // state would not exist yet in a single pass.
    for (int i = 0; i < mpMesh->GetNodeNum(); ++i) {
      cNode3D* pParent = mpMesh->GetNode(i)->GetParent();
      cBoneState* pParentState =
          pParent ? StateByName(mvNodeStates, m_mapNodeStateIndices, pParent->GetName()) : nullptr;
      mvNodeStates[i]->SetParent(pParentState ? static_cast<cNode3D*>(pParentState) : mpRootNode);
    }
    mpRootNode->SetMatrix(cMatrixf::Identity);
    UpdateBVFromSubs();
  }

  if (pSkeleton) {
    // For a skeleton with bones, UpdateBVFromSubs builds the box from the bones' world positions.
    // Applying the entity's transform to that box would count it twice.
    mbApplyTransformToBV = false;
    // The skeleton takes precedence over separate parts: clearing the flag sends UpdateLogic into
    // its bone branch and makes the sub meshes children of the entity below.
    mbHasSeparateSubMeshTransforms = false;
    // A root made for the node states is reused, so the entity has one root and one transform
    // callback.
    if (mpRootNode == nullptr) CreateRootNode();
    for (int i = 0; i < pSkeleton->GetBoneNum(); ++i) {
      cBone* pBone = pSkeleton->GetBoneByIndex(i);
      cBoneState* pState = new cBoneState(pBone->GetName(), false);
      pState->SetMatrix(pBone->GetLocalTransform());
      mvBoneStates.push_back(pState);
      m_mapBoneStateIndices.insert(std::make_pair(pBone->GetName(), static_cast<int>(mvBoneStates.size()) - 1));
    }
    // Linked after all bone states exist, for the same reason as the nodes above.
    for (int i = 0; i < pSkeleton->GetBoneNum(); ++i) {
      cBone* pParent = pSkeleton->GetBoneByIndex(i)->GetParent();
      cBoneState* pParentState =
          pParent ? StateByName(mvBoneStates, m_mapBoneStateIndices, pParent->GetName()) : nullptr;
      mvBoneStates[i]->SetParent(pParentState ? static_cast<cNode3D*>(pParentState) : mpRootNode);
    }
    // Bone states, skinning matrices and temporary states share the skeleton's bone indices. Code
    // below uses one index for all of them, so their order and length must stay equal.
    mvSkinningMatrices.resize(mvBoneStates.size());
    for (size_t i = 0; i < mvBoneStates.size(); ++i) {
      mvBoneStates[i]->SetMatrix(pSkeleton->GetBoneByIndex(static_cast<int>(i))->GetLocalTransform());
      // Temporary states get no parent; only their local matrices are used, as the rest pose in
      // the ragdoll blend.
      mvTempBoneStates.push_back(new cBoneState(mvBoneStates[i]->GetName(), false));
    }
  }

  // Parts with their own transforms are not made children here, since their placement comes from
  // nodes or bodies and not from the entity as a whole.
  if (!mbHasSeparateSubMeshTransforms) {
    for (cSubMeshEntity* pSub : mvSubMeshes) AddChild(pSub);
  }
  for (cAnimationState* pState : mvAnimationStates) WarnMissingTrackTargets(pState->GetAnimation());
}

// Picks the name table in the same order as UpdateLogic, the skeleton first and node states
// second, and logs each track whose target is in neither use. With no table to search there is
// nothing to check.
void cMeshEntity::WarnMissingTrackTargets(cAnimation* apAnimation) {
  if (apAnimation == nullptr) return;
  const std::map<tString, int>* pIndex = nullptr;
  if (mpMesh->GetSkeleton()) {
    pIndex = &m_mapBoneStateIndices;
  } else if (!mvNodeStates.empty()) {
    pIndex = &m_mapNodeStateIndices;
  } else {
    return;
  }
  for (int i = 0; i < apAnimation->GetTrackNum(); ++i) {
    const tString& sTarget = apAnimation->GetTrack(i)->GetName();
    if (pIndex->find(sTarget) == pIndex->end()) {
      Warning("Animation '%s' has a track for '%s', which mesh '%s' lacks; the track is skipped\n",
              apAnimation->GetName().c_str(), sTarget.c_str(), mpMesh->GetName().c_str());
    }
  }
}

void cMeshEntity::CreateRootNode() {
  // The entity deletes every state itself, so no node deletes its children.
  mpRootNode = new cNode3D("NodeRoot", false);
  mpRootCallback = new cMeshEntityRootNodeUpdate();
  AddCallback(mpRootCallback);
}

// The entity owns its sub mesh entities, root node and all states and deletes each directly. The
// mesh is shared through the manager, so it is handed back there rather than deleted.
cMeshEntity::~cMeshEntity() {
  for (cSubMeshEntity* pSub : mvSubMeshes) delete pSub;
  delete mpRootNode;
  if (mpRootCallback) RemoveCallback(mpRootCallback);
  if (mpMeshManager) mpMeshManager->Destroy(mpMesh);
  for (cBoneState* pState : mvNodeStates) delete pState;
  for (cBoneState* pState : mvBoneStates) delete pState;
  for (cBoneState* pState : mvTempBoneStates) delete pState;
  for (cAnimationState* pState : mvAnimationStates) delete pState;
}

//---------------------------------------------------------------------------------------
// Lookups

cSubMeshEntity* cMeshEntity::GetSubMeshEntity(unsigned int alIdx) {
  // The index is unsigned, so a -1 passed in becomes a huge number and gives null like any other
  // index past the end.
  return alIdx < mvSubMeshes.size() ? mvSubMeshes[alIdx] : nullptr;
}

cSubMeshEntity* cMeshEntity::GetSubMeshEntityName(const tString& asName) {
  auto it = m_mapSubMeshes.find(asName);
  return it == m_mapSubMeshes.end() ? nullptr : it->second;
}

// The index found is used without a range check, so the map must have been built together with the
// very vector passed in.
cBoneState* cMeshEntity::StateByName(const tBoneStateVec& avStates, const std::map<tString, int>& aMap,
                                     const tString& asName) {
  auto it = aMap.find(asName);
  return it == aMap.end() ? nullptr : avStates[it->second];
}

int cMeshEntity::GetBoneStateIndex(const tString& asName) const {
  auto it = m_mapBoneStateIndices.find(asName);
  return it == m_mapBoneStateIndices.end() ? -1 : it->second;
}

cBoneState* cMeshEntity::GetBoneStateFromName(const tString& asName) {
  return StateByName(mvBoneStates, m_mapBoneStateIndices, asName);
}

int cMeshEntity::GetNodeStateIndex(const tString& asName) const {
  auto it = m_mapNodeStateIndices.find(asName);
  return it == m_mapNodeStateIndices.end() ? -1 : it->second;
}

cBoneState* cMeshEntity::GetNodeStateFromName(const tString& asName) {
  return StateByName(mvNodeStates, m_mapNodeStateIndices, asName);
}

//---------------------------------------------------------------------------------------
// Animation states

cAnimationState* cMeshEntity::AddAnimation(cAnimation* apAnimation, const tString& asName, float afBaseSpeed) {
  cAnimationState* pState = new cAnimationState(apAnimation, asName, mpAnimationManager);
  pState->SetBaseSpeed(afBaseSpeed);
  mvAnimationStates.push_back(pState);
  // A name already present keeps its old index. Adding a second "Walk" gives a state that PlayName
  // does not reach; use its index or the returned pointer.
  m_mapAnimationStateIndices.insert(std::make_pair(asName, static_cast<int>(mvAnimationStates.size()) - 1));
  WarnMissingTrackTargets(apAnimation);
  return pState;
}

// The vector and the name map are emptied together, since the map holds indices into the vector.
// Pointers and indices obtained earlier are invalid afterwards.
void cMeshEntity::ClearAnimations() {
  for (cAnimationState* pState : mvAnimationStates) delete pState;
  mvAnimationStates.clear();
  m_mapAnimationStateIndices.clear();
}

int cMeshEntity::GetAnimationStateIndex(const tString& asName) const {
  auto it = m_mapAnimationStateIndices.find(asName);
  return it == m_mapAnimationStateIndices.end() ? -1 : it->second;
}

cAnimationState* cMeshEntity::GetAnimationStateFromName(const tString& asName) {
  int lIdx = GetAnimationStateIndex(asName);
  return lIdx < 0 ? nullptr : mvAnimationStates[lIdx];
}

// The index is not checked here, so callers must pass one below the number of states; PlayName
// does so by looking it up first.
void cMeshEntity::Play(int alIndex, bool abLoop, bool abStopOthers) {
  // Has to come before the chosen state is set up, because Stop deactivates that state too.
  if (abStopOthers) Stop();
  cAnimationState* pState = mvAnimationStates[alIndex];
  pState->SetActive(true);
  pState->SetTimePosition(0);
  pState->SetLoop(abLoop);
  pState->SetWeight(1);
}

void cMeshEntity::PlayName(const tString& asName, bool abLoop, bool abStopOthers) {
  int lIdx = GetAnimationStateIndex(asName);
  if (lIdx < 0) {
    Warning("Can not find animation '%s' in meshentity '%s'\n", asName.c_str(), msName.c_str());
    return;
  }
  Play(lIdx, abLoop, abStopOthers);
}

// Rewinds as well as deactivates, so a state started again does not resume at its old time. Weight
// and loop setting are left as they were.
void cMeshEntity::Stop() {
  for (cAnimationState* pState : mvAnimationStates) {
    pState->SetActive(false);
    pState->SetTimePosition(0);
  }
}

//---------------------------------------------------------------------------------------
// Ragdoll and colliders

void cMeshEntity::SetSkeletonPhysicsActive(bool abX) {
  // Switches between ragdoll and animation. UpdateLogic reads this flag to choose whether bones
  // follow their bodies, and marking the bones and sub meshes as not updated makes the next pass
  // work them out again.
  mbSkeletonPhysics = abX;
  mbUpdatedBones = false;
  for (cSubMeshEntity* pSub : mvSubMeshes) pSub->SetGraphicsUpdated(false);
  // Cancels a fade in progress and restores full weight, so the next ragdoll starts entirely from
  // the bodies.
  mbSkeletonPhysicsFading = false;
  mfSkeletonPhysicsWeight = 1;

  for (cBoneState* pState : mvBoneStates) {
    iPhysicsBody* pBody = pState->GetBody();
    if (pBody == nullptr) continue;
    pBody->SetActive(abX);
    if (abX) {
      pBody->SetEnabled(true);
    } else {
      pBody->SetEnabled(false);
      // Clears the motion left over from the ragdoll, so a later activation does not begin with
      // old velocities.
      pBody->SetLinearVelocity(cVector3f(0, 0, 0));
      pBody->SetAngularVelocity(cVector3f(0, 0, 0));
    }
    // Colliders and ragdoll bodies take turns: a bone's collider is active only while the ragdoll
    // is off.
    if (mbSkeletonColliders && pState->GetColliderBody()) pState->GetColliderBody()->SetActive(!abX);
  }
}

// Starts the blend from ragdoll to rest pose that UpdateLogic carries out. The ragdoll flag stays
// set meanwhile, because the poses of the bodies, now inactive, are still read until the weight
// runs out.
void cMeshEntity::FadeSkeletonPhysicsWeight(float afTime) {
  if (!mbSkeletonPhysics) return;
  mbSkeletonPhysicsFading = true;
  // Weight lost per second: a fade of 0.5 seconds gives a speed of 2, so a step of 0.1 takes off
  // 0.2 and the fade ends after about five steps.
  mfSkeletonPhysicsFadeSpeed = 1.0f / afTime;
  for (cBoneState* pState : mvBoneStates) {
    if (pState->GetBody()) pState->GetBody()->SetActive(false);
  }
}

void cMeshEntity::SetSkeletonCollidersActive(bool abX) {
  mbSkeletonColliders = abX;
  for (cBoneState* pState : mvBoneStates) {
    iPhysicsBody* pCollider = pState->GetColliderBody();
    if (pCollider == nullptr) continue;
    if (abX) {
      // While the ragdoll is active the request is only remembered in mbSkeletonColliders;
      // SetSkeletonPhysicsActive(false) later turns the colliders on.
      if (!mbSkeletonPhysics) pCollider->SetActive(true);
    } else {
      pCollider->SetActive(false);
    }
  }
}

void cMeshEntity::AlignBodiesToSkeleton(bool abCalculateSpeed) {
  (void)abCalculateSpeed;
  // Puts each body where its bone is: bone world matrix times the body's offset.
  // SetBoneMatrixFromBodies goes the other way with the inverse offset, so the two must use the
  // same pair of matrices.
  for (cBoneState* pState : mvBoneStates) {
    iPhysicsBody* pBody = pState->GetBody();
    if (pBody) pBody->SetMatrix(cMath::MatrixMul(pState->GetWorldMatrix(), pState->GetBodyMatrix()));
  }
}

// Derives an upright transform from the first bone below the root: its world position plus the
// difference in heading from the bind pose. Pitch and roll are dropped, so a ragdoll lying on its
// side still gives a level result. Without a skeleton, root or first bone the result is identity
// and the output pointers are not written.
cMatrixf cMeshEntity::CalculateTransformFromSkeleton(cVector3f* apPostion, cVector3f* apAngles) {
  cSkeleton* pSkeleton = mpMesh->GetSkeleton();
  if (pSkeleton == nullptr || mpRootNode == nullptr) return cMatrixf::Identity;
  cNodeIterator nodeIt = mpRootNode->GetChildIterator();
  cBoneIterator boneIt = pSkeleton->GetRootBone()->GetChildIterator();
  if (!nodeIt.HasNext() || !boneIt.HasNext()) return cMatrixf::Identity;
  cNode3D* pBoneState = static_cast<cNode3D*>(nodeIt.Next());
  cBone* pBone = boneIt.Next();

  // For a pure rotation, the third row of the inverse equals the third column of the matrix. These
  // two elements therefore give the bone's z axis on the ground plane, from which the angle is
  // taken.
  const cMatrixf& mtxInvBind = pBone->GetInvWorldTransform();
  const float fBindAngle =
      cMath::GetAngleFromPoints2D(cVector2f(0, 0), cVector2f(-mtxInvBind.m[2][0], -mtxInvBind.m[2][2]));
  const cMatrixf mtxInvState = cMath::MatrixInverse(pBoneState->GetWorldMatrix());
  const float fStateAngle =
      cMath::GetAngleFromPoints2D(cVector2f(0, 0), cVector2f(-mtxInvState.m[2][0], -mtxInvState.m[2][2]));
  // Bind angle minus present angle, in radians: a bind heading of 1.5 and a present one of 0.5
  // give a yaw of 1.0.
  const float fYaw = fBindAngle - fStateAngle;

  const cVector3f vPos = pBoneState->GetWorldPosition();
  cMatrixf mtxResult = cMath::MatrixRotateY(fYaw);
  mtxResult.SetTranslation(vPos);
  if (apPostion) *apPostion = vPos;
  if (apAngles) *apAngles = cVector3f(0, fYaw, 0);
  return mtxResult;
}

bool cMeshEntity::CheckColliderShapeCollision(iPhysicsWorld* apWorld, iCollideShape* apShape,
                                              const cMatrixf& a_mtxShape, std::vector<cVector3f>* apPosList,
                                              std::vector<int>* apNumList) {
  bool bCollision = false;
  cCollideData collideData;
  // One contact per bone is enough, as only the first point is ever read.
  collideData.SetMaxSize(1);
  for (size_t i = 0; i < mvBoneStates.size(); ++i) {
    cBoneState* pState = mvBoneStates[i];
    iPhysicsBody* pCollider = pState->GetColliderBody();
    if (pCollider == nullptr) continue;
    // The collider is moved to its bone before the test, since UpdateLogic keeps it there only
    // while colliders are on and the ragdoll is off.
    pCollider->SetMatrix(cMath::MatrixMul(pState->GetWorldMatrix(), pState->GetBodyMatrix()));
    if (!apWorld->CheckShapeCollision(pCollider->GetShape(), pCollider->GetLocalMatrix(), apShape, a_mtxShape,
                                      collideData, 1)) {
      continue;
    }
    bCollision = true;
    // With no list to fill, the first hit already settles the answer.
    if (apPosList == nullptr && apNumList == nullptr) break;
    // Results are appended without clearing the lists. A hit that reports no contact points adds a
    // bone index but no position, so the two lists need not have equal lengths.
    if (apPosList && collideData.mlNumOfPoints > 0) apPosList->push_back(collideData.mvContactPoints[0].mvPoint);
    if (apNumList) apNumList->push_back(static_cast<int>(i));
  }
  return bCollision;
}

//---------------------------------------------------------------------------------------
// Rendering

void cMeshEntity::SetCastsShadows(bool abX) {
  if (abX == mbCastShadows) return;
  mbCastShadows = abX;
  for (cSubMeshEntity* pSub : mvSubMeshes) pSub->SetCastsShadows(abX);
}

void cMeshEntity::SetOwnAmbient(bool abOn, const cColor& aColor) {
  iRenderable::SetOwnAmbient(abOn, aColor);
  for (cSubMeshEntity* pSub : mvSubMeshes) pSub->SetOwnAmbient(abOn, aColor);
}

// Marks bones and sub meshes as not updated, so an idle skeleton, which UpdateLogic would
// otherwise leave alone, is reset on its next pass.
void cMeshEntity::ResetGraphicsUpdated() {
  for (cSubMeshEntity* pSub : mvSubMeshes) pSub->SetGraphicsUpdated(false);
  mbUpdatedBones = false;
}

// Looks for the parent among sub meshes, then nodes, then bones, so a sub mesh wins when names
// coincide. An unknown name returns false, yet the entity is attached all the same, directly to
// the mesh.
bool cMeshEntity::AttachEntityToParent(iEntity3D* apEntity, const tString& asParent) {
  mvAttachedEntities.push_back(apEntity);
  if (asParent.empty()) {
    AddChild(apEntity);
    return true;
  }
  if (cSubMeshEntity* pSub = GetSubMeshEntityName(asParent)) {
    pSub->AddChild(apEntity);
    return true;
  }
  if (cBoneState* pNode = GetNodeStateFromName(asParent)) {
    pNode->AddEntity(apEntity);
    return true;
  }
  if (cBoneState* pBone = GetBoneStateFromName(asParent)) {
    pBone->AddEntity(apEntity);
    return true;
  }
  Warning("Parent '%s' couldn't be found! Failed to attach '%s' to '%s'.Attaching directly to mesh.\n",
          asParent.c_str(), apEntity->GetName().c_str(), msName.c_str());
  AddChild(apEntity);
  return false;
}

void cMeshEntity::SetRendered(bool abX) {
  if (abX == mbRendered) return;
  mbRendered = abX;
  for (cSubMeshEntity* pSub : mvSubMeshes) {
    pSub->SetRendered(abX);
    // Sub meshes and entity are stamped with the current render count, so the next UpdateLogic
    // with that count treats the entity as drawn. Clearing the hidden count also gives it a full
    // run of updates before throttling.
    pSub->SetLastRenderCount(cRenderList::mlGlobalRenderCount);
  }
  mlLastRenderCount = cRenderList::mlGlobalRenderCount;
  mlHiddenUpdateCount = 0;
}

cMatrixf* cMeshEntity::GetModelMatrix(cCamera3D* apCamera) {
  (void)apCamera;
  // Stored in a member because the caller receives a pointer, which has to outlive this call. The
  // next call overwrites it.
  m_mtxModel = GetWorldMatrix();
  return &m_mtxModel;
}

void cMeshEntity::UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) {
  (void)apCamera;
  (void)afFrameTime;
  (void)apRenderList;
  cSkeleton* pSkeleton = mpMesh->GetSkeleton();
  if (pSkeleton == nullptr) return;
  // Each matrix takes a vertex from the bind pose into bone space, out to the world by the bone's
  // present pose, and back into model space. When a bone stands in its bind pose and the model
  // matrix is identity, the product is identity and the vertex stays put.
  const cMatrixf mtxInvModel = *GetInvModelMatrix();
  for (size_t i = 0; i < mvBoneStates.size(); ++i) {
    cBone* pBone = pSkeleton->GetBoneByIndex(static_cast<int>(i));
    mvSkinningMatrices[i] = cMath::MatrixMul(cMath::MatrixMul(mtxInvModel, mvBoneStates[i]->GetWorldMatrix()),
                                             pBone->GetInvWorldTransform());
  }
}

//---------------------------------------------------------------------------------------
// Logic step

bool cMeshEntity::AttachmentsDrawn() {
  // Lets a visible attachment, such as an object held by a bone, keep an otherwise hidden skeleton
  // animating at full rate. Entities attached to node states are not looked at.
  for (cBoneState* pState : mvBoneStates) {
    cEntityIterator it = pState->GetEntityIterator();
    while (it.HasNext()) {
      iEntity3D* pEntity = dynamic_cast<iEntity3D*>(it.Next());
      if (pEntity && pEntity->GetLastRenderCount() == cRenderList::mlGlobalRenderCount) return true;
    }
  }
  return false;
}

// A non-null apIndex selects node tracks, which cache their index; null selects bone tracks,
// looked up by name on every call. Either way the states must be in the order their name map was
// built from.
void cMeshEntity::ApplyTracksToStates(cAnimationState* apState, const tBoneStateVec& avStates,
                                      const std::map<tString, int>* apIndex) {
  cAnimation* pAnim = apState->GetAnimation();
  if (pAnim == nullptr) return;
  for (int i = 0; i < pAnim->GetTrackNum(); ++i) {
    cAnimationTrack* pTrack = pAnim->GetTrack(i);
    int lIdx = pTrack->GetNodeIndex();
    if (apIndex) {
      // Node tracks find their node by name once; the index stays in the track.
      if (lIdx < 0) {
        auto it = apIndex->find(pTrack->GetName());
        if (it == apIndex->end()) continue;
        lIdx = it->second;
        pTrack->SetNodeIndex(lIdx);
      }
    } else {
      // Bone tracks are looked up by name: a track for a bone the skeleton lacks is skipped.
      auto it = m_mapBoneStateIndices.find(pTrack->GetName());
      if (it == m_mapBoneStateIndices.end()) continue;
      lIdx = it->second;
    }
    // An index cached in a track came from an earlier lookup, so it is checked against this vector
    // before use.
    if (lIdx < 0 || lIdx >= static_cast<int>(avStates.size())) continue;
    cBoneState* pState = avStates[lIdx];
    // An inactive state is left alone, which lets other code set its matrix without the animation
    // overwriting it.
    if (pState->IsActive()) pTrack->ApplyToNode(pState, apState->GetTimePosition(), apState->GetWeight());
  }
}

// Works from parent to child: a node's world matrix is brought up to date before its children are
// visited, because theirs build on it. The node passed in is not rebuilt itself.
void cMeshEntity::RebuildNodeMatrices(cNode3D* apNode) {
  cNodeIterator it = apNode->GetChildIterator();
  while (it.HasNext()) {
    cNode3D* pNode = static_cast<cNode3D*>(it.Next());
    if (pNode->IsActive()) {
      pNode->UpdateMatrix(false);
    } else {
      // Still recomputed: the parent above may have moved.
      pNode->SetMatrix(pNode->GetLocalMatrix(), false);
    }
    pNode->UpdateWorldTransform();
    RebuildNodeMatrices(pNode);
  }
}

// Walks down the bones and turns body poses into local matrices. The world matrix found here is
// passed on to the children, so their local matrices are relative to the new pose and not the old
// one.
void cMeshEntity::SetBoneMatrixFromBodies(cBoneState* apState, const cMatrixf& a_mtxParentWorld) {
  iPhysicsBody* pBody = apState->GetBody();
  cMatrixf mtxWorld;
  if (pBody) {
    // Undoes the body's offset to get the bone's world matrix.
    mtxWorld = cMath::MatrixMul(pBody->GetWorldMatrix(), apState->GetInvBodyMatrix());
    // Dividing out the parent makes the matrix local: with unrotated matrices, a parent at x = 2
    // and a bone at x = 5 give a local x of 3.
    apState->SetMatrix(cMath::MatrixMul(cMath::MatrixInverse(a_mtxParentWorld), mtxWorld), false);
  } else {
    // A bone without a body keeps its local matrix and is carried along by its parent.
    apState->UpdateWorldTransform();
    mtxWorld = apState->GetWorldMatrix();
  }
  cNodeIterator it = apState->GetChildIterator();
  while (it.HasNext()) SetBoneMatrixFromBodies(static_cast<cBoneState*>(it.Next()), mtxWorld);
}

// Runs one step in a fixed order: throttle, pose, callback and bounds, sub meshes, then animation
// events. Each stage reads what the one before has written, so moving one makes it work on the
// previous step's pose.
void cMeshEntity::UpdateLogic(float afTimeStep) {
  cSkeleton* pSkeleton = mpMesh->GetSkeleton();

  // 1. Hidden entities are throttled.
  const bool bDrawn = mlLastRenderCount == cRenderList::mlGlobalRenderCount || (pSkeleton && AttachmentsDrawn());
  if (bDrawn) {
    mlHiddenUpdateCount = 0;
  } else {
    const int lPrevHidden = mlHiddenUpdateCount;
    if (mlHiddenUpdateCount < klMaxHiddenUpdates) ++mlHiddenUpdateCount;
    // The old count is compared, so hidden updates 1 to 29 run normally and the 30th is the first
    // to be throttled. Updates 30 to 48 only add up their time, and the 49th runs with the sum of
    // 20 steps. At 0.05 seconds per step that is one second at once.
    if (lPrevHidden >= klHiddenUpdatesBeforeThrottle) {
      ++mlSkipUpdateCount;
      mfSkipUpdateTime += afTimeStep;
      // Leaving here skips everything below, including animation events and the sub meshes' own
      // update.
      if (mlSkipUpdateCount < klThrottledUpdateInterval) return;
      afTimeStep = mfSkipUpdateTime;
    }
  }
  // Reached by every update that really runs, so counting starts afresh after each throttled run
  // and as soon as the entity is drawn.
  mlSkipUpdateCount = 0;
  mfSkipUpdateTime = 0;

  // 2. Ragdoll fade.
  if (mbSkeletonPhysicsFading && mbSkeletonPhysics) {
    // Uses the summed step when throttled, so a hidden ragdoll fades over the same time as a
    // visible one. At zero the ragdoll is switched off, and the rest of this update already takes
    // the animated path.
    mfSkeletonPhysicsWeight -= mfSkeletonPhysicsFadeSpeed * afTimeStep;
    if (mfSkeletonPhysicsWeight <= 0) {
      mbSkeletonPhysicsFading = false;
      mfSkeletonPhysicsWeight = 1;
      SetSkeletonPhysicsActive(false);
    }
  }

  bool bAnimationUpdate = true;
  if (mbHasSeparateSubMeshTransforms) {
    // 3. Node-animated models.
    if (!mvAnimationStates.empty()) {
      // Active states start from identity, so the tracks do not build on the pose of the previous
      // update. Without animation states the matrices set by the constructor stay.
      for (cBoneState* pState : mvNodeStates) {
        if (pState->IsActive()) pState->SetMatrix(cMatrixf::Identity, false);
      }
    }
    bool bUpdated = false;
    for (cAnimationState* pState : mvAnimationStates) {
      if (!pState->IsActive()) continue;
      // The pose is taken at the present time and the clock advanced afterwards, so a state just
      // started shows its first frame at time 0.
      ApplyTracksToStates(pState, mvNodeStates, &m_mapNodeStateIndices);
      pState->Update(afTimeStep);
      bUpdated = true;
    }
    if (bUpdated && mpRootNode) RebuildNodeMatrices(mpRootNode);
  } else if (pSkeleton == nullptr) {
    // A rigid model has no pose to change, so the callback and the bounds update in step 9 are
    // skipped.
    bAnimationUpdate = false;
  } else {
    // 5. Bone reset.
    bool bAnimated = false;
    for (cAnimationState* pState : mvAnimationStates) bAnimated = bAnimated || pState->IsActive();
    // An idle skeleton already marked as updated is left alone. Otherwise the bones go back to
    // rest first, so that tracks and bodies start from a known pose.
    if (bAnimated || !mbUpdatedBones || mbSkeletonPhysics) {
      for (size_t i = 0; i < mvBoneStates.size(); ++i) {
        const cMatrixf& mtxRest = pSkeleton->GetBoneByIndex(static_cast<int>(i))->GetLocalTransform();
        if (mvBoneStates[i]->IsActive()) mvBoneStates[i]->SetMatrix(mtxRest, false);
        // The rest pose is kept aside only during a fade, where it is the other end of the blend
        // below.
        if (mbSkeletonPhysics && mfSkeletonPhysicsWeight != 1) mvTempBoneStates[i]->SetMatrix(mtxRest, false);
      }
    }

    // 6. Ragdoll pose.
    if (mbSkeletonPhysics) {
      mbUpdatedBones = true;
      cNodeIterator it = mpRootNode->GetChildIterator();
      const cMatrixf mtxRoot = mpRootNode->GetWorldMatrix();
      while (it.HasNext()) SetBoneMatrixFromBodies(static_cast<cBoneState*>(it.Next()), mtxRoot);
      // As the weight falls from 1 to 0 the local matrices move from the pose of the bodies to the
      // rest pose. At exactly 1 there is nothing to mix, and the temporary states were not filled.
      if (mfSkeletonPhysicsWeight != 1) {
        for (size_t i = 0; i < mvBoneStates.size(); ++i) {
          mvBoneStates[i]->SetMatrix(cMath::MatrixSlerp(mfSkeletonPhysicsWeight, mvTempBoneStates[i]->GetLocalMatrix(),
                                                        mvBoneStates[i]->GetLocalMatrix(), true),
                                     false);
        }
      }
    }

    // 7. Animation.
    for (cAnimationState* pState : mvAnimationStates) {
      if (!pState->IsActive()) continue;
      // Runs after the ragdoll pass, so active animations are applied on top of the pose taken
      // from the bodies.
      ApplyTracksToStates(pState, mvBoneStates, nullptr);
      pState->Update(afTimeStep);
    }
    // The ragdoll pass changes local matrices below nodes whose world matrices may already
    // be cached, so it rebuilds them too.
    if (bAnimated || mbSkeletonPhysics) RebuildNodeMatrices(mpRootNode);

    // 8. Bone colliders follow the animated bones.
    if (mbSkeletonColliders && !mbSkeletonPhysics) {
      // Has to follow the rebuild above, because it reads the bones' world matrices. With the
      // ragdoll on, the bodies lead the bones and the colliders stay off.
      for (cBoneState* pState : mvBoneStates) {
        iPhysicsBody* pCollider = pState->GetColliderBody();
        if (pCollider) pCollider->SetMatrix(cMath::MatrixMul(pState->GetWorldMatrix(), pState->GetBodyMatrix()));
      }
    }
  }

  // 9.
  if (bAnimationUpdate) {
    // Called before the bounds are computed, so changes the callback makes to the pose are
    // included in the box.
    if (mpCallback) mpCallback->AfterAnimationUpdate(this, afTimeStep);
    UpdateBVFromSubs();
    SetTransformUpdated(true);
  }

  // 10.
  for (cSubMeshEntity* pSub : mvSubMeshes) pSub->UpdateLogic(afTimeStep);

  // 11. Events in [previous, current) of every playing state.
  for (cAnimationState* pState : mvAnimationStates) {
    if (!pState->IsActive() || pState->IsPaused()) continue;
    for (int i = 0; i < pState->GetEventNum(); ++i) {
      cAnimationEvent* pEvent = pState->GetEvent(i);
      // The interval includes its start but not its end, so touching intervals do not fire an
      // event twice. With steps 0.4 to 0.5 and 0.5 to 0.6, an event at 0.5 waits for the second.
      // The test needs the times set by Update earlier in this step.
      if (pState->GetPreviousTimePosition() <= pEvent->mfTime && pEvent->mfTime < pState->GetTimePosition()) {
        HandleAnimationEvent(pEvent);
      }
    }
  }
}

//---------------------------------------------------------------------------------------

void cMeshEntity::UpdateBVFromSubs() {
  // Skinned models take their box from the bones, and other models merge the volumes of their sub
  // meshes. Both write mBoundingVolume, but the bone box is in world space while the merged one is
  // relative to the entity.
  if (mpMesh->GetSkeleton()) {
    if (!mvBoneStates.empty()) {
      // Starting from the first bone instead of zero keeps the world origin out of the box when
      // the entity stands far from it.
      cVector3f vMin = mvBoneStates[0]->GetWorldPosition();
      cVector3f vMax = vMin;
      for (cBoneState* pState : mvBoneStates) {
        const cVector3f vPos = pState->GetWorldPosition();
        vMin = cVector3f(std::min(vMin.x, vPos.x), std::min(vMin.y, vPos.y), std::min(vMin.z, vPos.z));
        vMax = cVector3f(std::max(vMax.x, vPos.x), std::max(vMax.y, vPos.y), std::max(vMax.z, vPos.z));
      }
      // Bones sit inside the flesh: the box grows by a tenth of its size and 10 cm.
      vMin = vMin - ((vMax - vMin) * 0.1f + cVector3f(0.1f, 0.1f, 0.1f));
      vMax = vMax + ((vMax - vMin) * 0.1f + cVector3f(0.1f, 0.1f, 0.1f));
      // The corners are already world positions, so the volume's own transform must be identity.
      mBoundingVolume.SetTransform(cMatrixf::Identity);
      mBoundingVolume.SetLocalMinMax(vMin, vMax);
    } else {
      // A skeleton without bones gives no positions, so the box falls back to the vertices of the
      // sub meshes.
      for (cSubMeshEntity* pSub : mvSubMeshes) {
        iVertexBuffer* pVtx = pSub->GetVertexBuffer();
        if (pVtx && pVtx->GetArray(eVertexFlag_Position)) {
          mBoundingVolume.AddArrayPoints(pVtx->GetArray(eVertexFlag_Position), pVtx->GetVertexNum());
        }
      }
      mBoundingVolume.CreateFromPoints(4);
    }
    return;
  }

  // Also protects the access to the first element below; without sub meshes the old volume stays.
  if (mvSubMeshes.empty()) return;
  cMatrixf mtxRoot;
  if (mpRootNode) {
    // The root is set to identity while the volumes are merged, so those that hang on it are
    // measured relative to the entity, and it gets its matrix back at the end. An early return
    // added in between would leave the nodes at the origin.
    mtxRoot = mpRootNode->GetWorldMatrix();
    mpRootNode->SetMatrix(cMatrixf::Identity);
  }
  cVector3f vMin = mvSubMeshes[0]->GetOwnBoundingVolume()->GetMin();
  cVector3f vMax = mvSubMeshes[0]->GetOwnBoundingVolume()->GetMax();
  for (cSubMeshEntity* pSub : mvSubMeshes) {
    const cVector3f vSubMin = pSub->GetOwnBoundingVolume()->GetMin();
    const cVector3f vSubMax = pSub->GetOwnBoundingVolume()->GetMax();
    vMin = cVector3f(std::min(vMin.x, vSubMin.x), std::min(vMin.y, vSubMin.y), std::min(vMin.z, vSubMin.z));
    vMax = cVector3f(std::max(vMax.x, vSubMax.x), std::max(vMax.y, vSubMax.y), std::max(vMax.z, vSubMax.z));
  }
  mBoundingVolume.SetLocalMinMax(vMin, vMax);
  if (mpRootNode) mpRootNode->SetMatrix(mtxRoot);
}

// Only sound events with a sound name have an effect, and only once the entity is in a world.
void cMeshEntity::HandleAnimationEvent(cAnimationEvent* apEvent) {
  if (apEvent->mType != eAnimationEventType_PlaySound || apEvent->msValue.empty() || mpWorld == nullptr) return;
  cSoundEntity* pSound = mpWorld->CreateSoundEntity("AnimEvent", apEvent->msValue, true);
  if (pSound == nullptr) return;
  if (mpRootNode) {
    // Attached to the first node below the root, the sound moves with the model. Without such a
    // node it is placed once at the centre of the bounds and does not follow.
    cNodeIterator it = mpRootNode->GetChildIterator();
    if (it.HasNext()) {
      it.Next()->AddEntity(pSound);
      return;
    }
  }
  pSound->SetPosition(mBoundingVolume.GetWorldCenter());
}

//---------------------------------------------------------------------------------------
// Save objects

iSaveData* cMeshEntity::CreateSaveData() { return new cSaveData_cMeshEntity(); }

void cMeshEntity::SaveToSaveData(iSaveData* apSaveData) {
  iRenderable::SaveToSaveData(apSaveData);
  cSaveData_cMeshEntity* pData = static_cast<cSaveData_cMeshEntity*>(apSaveData);
  pData->msMeshName = mpMesh->GetName();
  // Emptied first, so saving twice into the same record does not double the entries.
  pData->mvSubEntities.Clear();
  // Saved in list order, which is the order CreateSaveObject relies on when it gives each sub mesh
  // its record back.
  for (cSubMeshEntity* pSub : mvSubMeshes) {
    cSaveData_cSubMeshEntity subData;
    pSub->SaveToSaveData(&subData);
    pData->mvSubEntities.Add(subData);
  }
  pData->mvAnimStates.Clear();
  for (cAnimationState* pState : mvAnimationStates) {
    cSaveData_cAnimationState stateData;
    pState->SaveToSaveData(&stateData);
    pData->mvAnimStates.Add(stateData);
  }
  pData->mbCastShadows = mbCastShadows;
  // Only the body's id is stored, with -1 for no body; SaveDataSetup turns it back into a pointer.
  pData->mlBodyId = mpBody ? mpBody->GetSaveObjectId() : -1;
}

void cMeshEntity::LoadFromSaveData(iSaveData* apSaveData) {
  iRenderable::LoadFromSaveData(apSaveData);
  cSaveData_cMeshEntity* pData = static_cast<cSaveData_cMeshEntity*>(apSaveData);
  // Animation states are matched by position. Records beyond the states that exist now, such as
  // those of animations added after construction, are ignored. The sub mesh records are not read
  // here but in CreateSaveObject.
  size_t lIdx = 0;
  cContainerVecIterator<cSaveData_cAnimationState> it = pData->mvAnimStates.GetIterator();
  while (it.HasNext() && lIdx < mvAnimationStates.size()) {
    mvAnimationStates[lIdx++]->LoadFromSaveData(&it.Next());
  }
  mbCastShadows = pData->mbCastShadows;
}

// Links between objects are restored here and not in LoadFromSaveData, because looking up the body
// by id needs it to be registered with the handler already.
void cMeshEntity::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iRenderable::SaveDataSetup(apSaveObjectHandler, apGame);
  for (cSubMeshEntity* pSub : mvSubMeshes) pSub->SaveDataSetup(apSaveObjectHandler, apGame);
  cSaveData_cMeshEntity* pData = static_cast<cSaveData_cMeshEntity*>(mpSaveData);
  if (pData == nullptr || pData->mlBodyId == -1) return;
  // The cast gives null if the id belongs to something other than a physics body, and the entity
  // then stays unattached.
  mpBody = dynamic_cast<iPhysicsBody*>(apSaveObjectHandler->Get(pData->mlBodyId));
  if (mpBody) mpBody->CreateNode()->AddEntity(this);
}

}  // namespace kes
