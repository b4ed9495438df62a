// Mesh resources: ownership of the parts, name indices and the record factories.
#include "graphics/Mesh.h"

#include "graphics/Animation.h"
#include "graphics/Skeleton.h"
#include "graphics/SubMesh.h"
#include "scene/Node3D.h"

namespace kes {

namespace {
// Owns the parts of a mesh and finds them by index or name. Factories create a part, store it in
// its list and return a pointer that the mesh still owns; the destructor deletes the lists
// together with the skeleton and root node. Sub meshes are also mapped from name to pointer and
// animations from name to list position, so list and map must change together.
template <class T>
void DeleteAll(std::vector<T*>& avItems) {
  for (T* pItem : avItems) delete pItem;
  avItems.clear();
}

// The empty parentheses value-initialise the part, so plain records without a constructor of their
// own start zeroed. The list keeps ownership of the returned pointer.
template <class T>
T* Append(std::vector<T*>& avItems) {
  T* pItem = new T();
  avItems.push_back(pItem);
  return pItem;
}
}  // namespace

cMesh::cMesh(const tString& asName, cMaterialManager* apMaterialManager, cAnimationManager* apAnimationManager)
    : iResourceBase(asName, 0),
      mpMaterialManager(apMaterialManager),
      mpAnimationManager(apAnimationManager),
      mpSkeleton(nullptr),
      mpRootNode(new cNode3D("", true)) {}

cMesh::~cMesh() {
  DeleteAll(mvSubMeshes);
  // The skeleton may never have been set; deleting a null pointer does nothing.
  delete mpSkeleton;
  DeleteAll(mvAnimations);
  delete mpRootNode;
  DeleteAll(mvPhysicJoints);
  DeleteAll(mvColliders);
  DeleteAll(mvLights);
  DeleteAll(mvBillboards);
  DeleteAll(mvBeams);
  DeleteAll(mvParticleSystems);
  DeleteAll(mvSoundEntities);
  DeleteAll(mvReferences);
}

cSubMesh* cMesh::CreateSubMesh(const tString& asName) {
  cSubMesh* pSubMesh = new cSubMesh(asName, mpMaterialManager);
  pSubMesh->mpParent = this;
  mvSubMeshes.push_back(pSubMesh);
  // Insert does not overwrite an entry, so a sub mesh with a repeated name is still reachable by
  // index.
  m_mapSubMeshes.insert(std::make_pair(asName, pSubMesh));
  return pSubMesh;
}

cSubMesh* cMesh::GetSubMesh(unsigned int alIdx) const {
  // The index is unsigned, so a negative number passed in turns into a huge one and yields null.
  return alIdx < mvSubMeshes.size() ? mvSubMeshes[alIdx] : nullptr;
}

cSubMesh* cMesh::GetSubMeshName(const tString& asName) const {
  auto it = m_mapSubMeshes.find(asName);
  return it == m_mapSubMeshes.end() ? nullptr : it->second;
}

// The mesh takes ownership of the animation, which must not be null because its name is read here.
void cMesh::AddAnimation(cAnimation* apAnimation) {
  mvAnimations.push_back(apAnimation);
  // The position is taken after the push, so the third animation is mapped to 3 - 1 = 2.
  m_mapAnimIndices.insert(std::make_pair(apAnimation->GetName(), static_cast<int>(mvAnimations.size()) - 1));
}

int cMesh::GetAnimationIndex(const tString& asName) const {
  auto it = m_mapAnimIndices.find(asName);
  return it == m_mapAnimIndices.end() ? -1 : it->second;
}

cAnimation* cMesh::GetAnimationFromName(const tString& asName) const {
  // The lookup gives -1 for an unknown name, which must not reach the list.
  int lIdx = GetAnimationIndex(asName);
  return lIdx < 0 ? nullptr : mvAnimations[lIdx];
}

// With false the animations are forgotten but not deleted, so someone else must hold them.
void cMesh::ClearAnimations(bool abDeleteAll) {
  if (abDeleteAll) {
    DeleteAll(mvAnimations);
  }
  mvAnimations.clear();
  // The stored positions would otherwise point past the end of the emptied list.
  m_mapAnimIndices.clear();
}

cMeshJoint* cMesh::CreatePhysicsJoint(ePhysicsJointType aType) {
  cMeshJoint* pJoint = Append(mvPhysicJoints);
  pJoint->mType = aType;
  return pJoint;
}

cMeshCollider* cMesh::CreateCollider(eCollideShapeType aType) {
  cMeshCollider* pCollider = Append(mvColliders);
  pCollider->mType = aType;
  return pCollider;
}

// Colliders with equal group names form one body: groups "a", "a" give false and "a", "b" give
// true.
bool cMesh::HasSeveralBodies() const {
  // Guards the access to the first collider below.
  if (mvColliders.empty()) return false;
  const tString& sFirst = mvColliders[0]->msGroup;
  for (cMeshCollider* pCollider : mvColliders) {
    if (pCollider->msGroup != sFirst) return true;
  }
  return false;
}

cMeshLight* cMesh::CreateLight(eLight3DType aType) {
  (void)aType;
  return Append(mvLights);
}

cMeshBillboard* cMesh::CreateBillboard() { return Append(mvBillboards); }
cMeshBeam* cMesh::CreateBeam() { return Append(mvBeams); }
cMeshReference* cMesh::CreateReference() { return Append(mvReferences); }
cMeshParticleSystem* cMesh::CreateParticleSystem() { return Append(mvParticleSystems); }
cMeshSoundEntity* cMesh::CreateSoundEntity() { return Append(mvSoundEntities); }

}  // namespace kes
