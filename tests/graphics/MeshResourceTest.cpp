// The model resource and its parts: name indices, ownership, records, bones and skeletons,
// and the compilation of the four-bone skinning weights.
#include <doctest/doctest.h>

#include <memory>

#include "../scene/MeshRig.h"
#include "graphics/Animation.h"
#include "graphics/Bone.h"
#include "graphics/Mesh.h"
#include "graphics/Skeleton.h"
#include "graphics/SubMesh.h"

using namespace kes;
using meshrig::cHeadlessGfx;
using meshrig::cLogCapture;

namespace {

// Counts its deletions, so a test can see who deleted an animation.
class cCountedAnimation : public cAnimation {
 public:
  cCountedAnimation(const tString& asName, int* apDeleted) : cAnimation(asName, ""), mpDeleted(apDeleted) {}
  // This overrides the base destructor, so a delete made by the mesh through a cAnimation pointer
  // is counted as well.
  ~cCountedAnimation() override { ++*mpDeleted; }

 private:
  // Not owned: the counter must outlive the animation, because the destructor writes through this
  // pointer.
  int* mpDeleted;
};

}  // namespace

TEST_CASE("Sub meshes and animations are indexed by name, the first of a name winning") {
  cMesh mesh("m", nullptr, nullptr);
  cSubMesh* pA = mesh.CreateSubMesh("a");
  // A repeated name is no error. The second sub mesh is stored and can be reached by index, but
  // the name still leads to the first.
  cSubMesh* pA2 = mesh.CreateSubMesh("a");
  CHECK(mesh.GetSubMeshNum() == 2);
  CHECK(mesh.GetSubMesh(1) == pA2);
  // An index equal to the count is already out of range and gives null.
  CHECK(mesh.GetSubMesh(2) == nullptr);
  CHECK(mesh.GetSubMeshName("a") == pA);
  CHECK(mesh.GetSubMeshName("A") == nullptr);
  CHECK(mesh.GetSubMeshName("") == nullptr);
  CHECK(pA->GetParent() == &mesh);

  cAnimation* pWalk = new cAnimation("walk", "walk.dae");
  cAnimation* pWalk2 = new cAnimation("walk", "walk2.dae");
  mesh.AddAnimation(pWalk);
  mesh.AddAnimation(pWalk2);
  CHECK(mesh.GetAnimationNum() == 2);
  CHECK(mesh.GetAnimationIndex("walk") == 0);
  CHECK(mesh.GetAnimationFromName("walk") == pWalk);
  // A missing name gives -1 as an index and null as a pointer.
  CHECK(mesh.GetAnimationIndex("run") == -1);
  CHECK(mesh.GetAnimationFromName("run") == nullptr);
  CHECK(mesh.GetSkeleton() == nullptr);
}

TEST_CASE("ClearAnimations deletes only when told to; the mesh owns what it still lists") {
  int lDeleted = 0;
  cCountedAnimation* pKept = new cCountedAnimation("kept", &lDeleted);
  {
    cMesh mesh("m", nullptr, nullptr);
    mesh.AddAnimation(pKept);
    // With false the mesh forgets the animation without deleting it, so pKept is the test's to
    // delete again.
    mesh.ClearAnimations(false);
    CHECK(mesh.GetAnimationNum() == 0);
    CHECK(mesh.GetAnimationIndex("kept") == -1);
    mesh.AddAnimation(new cCountedAnimation("owned", &lDeleted));
  }
  CHECK(lDeleted == 1);  // only the one still listed
  delete pKept;
  CHECK(lDeleted == 2);

  cMesh mesh("m", nullptr, nullptr);
  mesh.AddAnimation(new cCountedAnimation("x", &lDeleted));
  // With true the deletion happens during the call, while the mesh itself is still alive.
  mesh.ClearAnimations(true);
  CHECK(lDeleted == 3);
}

TEST_CASE("Records start zeroed and HasSeveralBodies compares groups with the first") {
  cMesh mesh("m", nullptr, nullptr);
  cMeshLight* pLight = mesh.CreateLight(eLight3DType_Spot);
  CHECK(pLight->mType == eLight3DType_Point);  // the caller writes the type
  CHECK(pLight->mfRadius == 0);
  // The transform starts as all zeros, not as the identity, so a caller that leaves it unset gets
  // a matrix that collapses everything.
  CHECK(pLight->m_mtxTransform.m[0][0] == 0);
  // Unlike the light, a joint does store the type it is created with.
  CHECK(mesh.CreatePhysicsJoint(ePhysicsJointType_Slider)->mType == ePhysicsJointType_Slider);
  CHECK(mesh.GetPhysicsJointNum() == 1);
  CHECK(mesh.CreateBillboard()->mvSize.x == 0);
  CHECK(mesh.CreateReference()->msFile.empty());
  CHECK(mesh.GetBeamNum() == 0);

  // A mesh without colliders has no first group to compare with and counts as a single body.
  CHECK_FALSE(mesh.HasSeveralBodies());
  // In {"a", "a", "b"} the third group differs from the first, so there are several bodies. An
  // empty group name is compared like any other, so {"", "b"} gives several as well.
  const struct {
    std::vector<const char*> mvGroups;
    bool mbSeveral;
  } vCases[] = {{{"a", "a", "b"}, true}, {{"a", "a"}, false}, {{"", "b"}, true}, {{""}, false}};
  for (const auto& c : vCases) {
    cMesh m("m", nullptr, nullptr);
    for (const char* sGroup : c.mvGroups) m.CreateCollider(eCollideShapeType_Box)->msGroup = sGroup;
    CHECK(m.HasSeveralBodies() == c.mbSeveral);
  }
}

TEST_CASE("Bone transforms are cached and follow changes above them") {
  cSkeleton skeleton;
  CHECK(skeleton.GetRootBone()->GetName() == "__root_bone");
  // The root bone exists from the start but is not part of the count.
  CHECK(skeleton.GetBoneNum() == 0);
  cBone* pA = skeleton.GetRootBone()->CreateChildBone("a");
  cBone* pB = pA->CreateChildBone("b");
  cBone* pC = pB->CreateChildBone("c");
  pA->SetTransform(cMath::MatrixTranslate(cVector3f(1, 0, 0)));
  pB->SetTransform(cMath::MatrixTranslate(cVector3f(0, 2, 0)));
  pC->SetTransform(cMath::MatrixTranslate(cVector3f(0, 0, 3)));
  // Each bone's transform is relative to its parent, so the offsets add up: (1, 0, 0) + (0, 2, 0)
  // + (0, 0, 3). Reading here also fills the caches that the next change to pA must make stale.
  meshrig::CheckVec(pC->GetWorldTransform().GetTranslation(), cVector3f(1, 2, 3));
  meshrig::CheckVec(pC->GetInvWorldTransform().GetTranslation(), cVector3f(-1, -2, -3));

  // Only a is set, yet b and c below it must give up their cached matrices: x goes from 1 to 5 in
  // both.
  pA->SetTransform(cMath::MatrixTranslate(cVector3f(5, 0, 0)));
  meshrig::CheckVec(pC->GetWorldTransform().GetTranslation(), cVector3f(5, 2, 3));
  meshrig::CheckVec(pB->GetWorldTransform().GetTranslation(), cVector3f(5, 2, 0));

  CHECK(skeleton.GetBoneIndexByName("c") == 2);
  CHECK(skeleton.GetBoneByName("missing") == nullptr);
  CHECK(skeleton.GetBoneIndexByName("missing") == -1);

  // Detaching b takes it out of its parent and the flat list; the caller owns it then.
  pB->Detach();
  CHECK(skeleton.GetBoneNum() == 2);
  // The flat list closes the gap left by b, so c moves from index 2 to 1. Bone indices must not be
  // kept across a detach.
  CHECK(skeleton.GetBoneIndexByName("c") == 1);
  CHECK_FALSE(pA->GetChildIterator().HasNext());
  skeleton.GetRootBone()->Detach();  // no parent: nothing happens
  CHECK(skeleton.GetBoneNum() == 2);
  // Detaching b left its child c in the flat list, so c is taken off that list before b is
  // deleted.
  skeleton.RemoveBone(pC);
  delete pB;
}

TEST_CASE("Compiling bone pairs: four slots per vertex in the order added, normalised") {
  cHeadlessGfx gfx;
  cLogCapture log("mesh_compile");
  cMesh mesh("model", nullptr, nullptr);
  cSkeleton* pSkeleton = new cSkeleton();
  // Six bones make 0 to 5 the valid bone indices; the root is not among them.
  for (int i = 0; i < 6; ++i) pSkeleton->GetRootBone()->CreateChildBone("b" + std::to_string(i));
  mesh.SetSkeleton(pSkeleton);

  cSubMesh* pSub = mesh.CreateSubMesh("body");
  pSub->SetVertexBuffer(meshrig::MakeBuffer(&gfx, std::vector<cVector3f>(4, cVector3f(0, 0, 0)), {}));
  pSub->ResizeVertexBonePairs(-5);       // a count read from a damaged file
  pSub->ResizeVertexBonePairs(1 << 30);  // must not reserve gigabytes
  // Vertex 0: five influences; vertex 1: 0.3 + 0.3; vertex 2: 0.1 .. 0.4; vertex 3: none.
  for (int b = 0; b < 5; ++b) pSub->AddVertexBonePair(cVertexBonePair(0, b, 0.2f));
  pSub->AddVertexBonePair(cVertexBonePair(1, 1, 0.3f));
  pSub->AddVertexBonePair(cVertexBonePair(1, 5, 0.3f));
  for (int b = 0; b < 4; ++b) pSub->AddVertexBonePair(cVertexBonePair(2, b, 0.1f * static_cast<float>(b + 1)));
  // Bad input: a vertex past the buffer and bones outside the skeleton.
  pSub->AddVertexBonePair(cVertexBonePair(9, 0, 1));
  // Bone 6 is the first index past the end and -1 lies below the start. Both pairs aim at vertex
  // 3, so dropping them leaves it with no influence.
  pSub->AddVertexBonePair(cVertexBonePair(3, 6, 1));
  pSub->AddVertexBonePair(cVertexBonePair(3, -1, 1));
  pSub->CompileBonePairs();

  // Both arrays hold four slots per vertex, so vertex v starts at v * 4.
  const float* w = pSub->GetVertexWeightArray();
  const unsigned char* b = pSub->GetVertexBoneArray();
  REQUIRE(w != nullptr);
  // Vertex 0 keeps its first four influences and loses bone 4. The kept weights sum to 0.8, and
  // 0.2 / 0.8 = 0.25.
  for (int i = 0; i < 4; ++i) {
    CHECK(w[i] == doctest::Approx(0.25f));
    CHECK(b[i] == i);
  }
  // Vertex 1 has a sum of 0.6, so each weight becomes 0.3 / 0.6 = 0.5 and the unused slots stay 0.
  CHECK(w[4] == doctest::Approx(0.5f));
  CHECK(w[5] == doctest::Approx(0.5f));
  CHECK(w[6] == 0);
  CHECK(b[5] == 5);
  // These weights already sum to 1 and keep the order they were added in; they are not sorted by
  // size.
  for (int i = 0; i < 4; ++i) CHECK(w[8 + i] == doctest::Approx(0.1f * static_cast<float>(i + 1)));
  // A sum of zero must not be divided by: a vertex without influences keeps zero weights.
  for (int i = 0; i < 4; ++i) CHECK(w[12 + i] == 0);

  CHECK(log.Count("WARNING: More than 4 bones on a vertex!\n") == 1);
  CHECK(log.Count("are not connected to a bone!") == 1);
  CHECK(log.Has("Some vertices in sub mesh 'body' in mesh 'model' are not connected to a bone!\n"));
  // Dropped pairs are counted and reported in one line for each kind, not one line for each pair.
  CHECK(log.Has("1 bone pairs of sub mesh 'body' in mesh 'model' name a vertex past the 4 vertices; dropped"));
  CHECK(log.Has("2 bone pairs of sub mesh 'body' in mesh 'model' name a bone past the 6 bones; dropped"));
}

TEST_CASE("A sub mesh without a vertex buffer compiles nothing and says so") {
  cLogCapture log("mesh_compile_nobuffer");
  cMesh mesh("model", nullptr, nullptr);
  cSubMesh* pSub = mesh.CreateSubMesh("empty");
  pSub->AddVertexBonePair(cVertexBonePair(0, 0, 1));
  pSub->CompileBonePairs();
  // With no buffer there are no vertices to size the arrays by, so none are made.
  CHECK(pSub->GetVertexWeightArray() == nullptr);
  CHECK(log.Has("Sub mesh 'empty' in mesh 'model' has no vertex buffer to weight!"));
}
