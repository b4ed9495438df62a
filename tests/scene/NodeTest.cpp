// Scene-graph nodes: world transforms down the tree, who hears of a change, the animation
// accumulators, entity attachment and 2D node moves.
#include <doctest/doctest.h>

#include <memory>
#include <vector>

#include "SceneTestSupport.h"
#include "scene/Entity2D.h"
#include "scene/Node2D.h"
#include "scene/Node3D.h"
#include "system/SaveObjectHandler.h"

using namespace kes;
using scenetest::CheckMatrix;
using scenetest::CheckVec;
using scenetest::cTestEntity;
using scenetest::Pose;

namespace {

// Reports its own destruction through a counter owned by the test, which must outlive the node.
class cCountedNode : public cNode3D {
 public:
  explicit cCountedNode(int* apDeleted) : cNode3D("counted", true), mpDeleted(apDeleted) {}
  ~cCountedNode() override { ++*mpDeleted; }

 private:
  int* mpDeleted;
};

class cTestEntity2D : public iEntity2D {
 public:
  explicit cTestEntity2D(const tString& asName) : iEntity2D(asName) {}
  tString GetEntityType() override { return "Test2D"; }
  const cRect2f& GetBoundingBox() override { return mBoundingBox; }
  bool UpdateBoundingBox() override { return true; }
  // Counts each placement, including the test's own calls, so a test has to zero mlPlaced before
  // the step it measures.
  void SetPosition(const cVector3f& avPos) override {
    ++mlPlaced;
    iEntity2D::SetPosition(avPos);
  }
  int mlPlaced = 0;
};

}  // namespace

TEST_CASE("a child node's world matrix is parent world x child local") {
  cNode3D root("root");
  cNode3D* pChild = root.CreateChild3D("child");
  CHECK(pChild->GetParent() == &root);
  // Both matrices turn and shift, so multiplying them in the wrong order would give a different
  // translation and fail the check.
  root.SetMatrix(Pose(0.7f, cVector3f(1, 0, 0)));
  pChild->SetMatrix(Pose(0.4f, cVector3f(0, 0, 2)));
  CheckMatrix(pChild->GetWorldMatrix(),
              cMath::MatrixMul(Pose(0.7f, cVector3f(1, 0, 0)), Pose(0.4f, cVector3f(0, 0, 2))));
}

TEST_CASE("SetMatrix tells the entities and child nodes only when asked to") {
  cNode3D root("root");
  cNode3D* pChild = root.CreateChild3D("child");
  cTestEntity onRoot("onRoot"), onChild("onChild");
  root.AddEntity(&onRoot);
  pChild->AddEntity(&onChild);
  // Reading the world matrices first settles the entities, and the counts taken next serve as a
  // baseline, so whatever attaching them did is left out.
  onRoot.GetWorldMatrix();
  onChild.GetWorldMatrix();
  int rootCount = onRoot.GetTransformUpdateCount();
  int childCount = onChild.GetTransformUpdateCount();

  // The entity on the child must hear of the change exactly once as well, which shows that the
  // message travels down through the child node.
  root.SetMatrix(Pose(0, cVector3f(1, 0, 0)), true);
  CHECK(onRoot.GetTransformUpdateCount() == rootCount + 1);
  CHECK(onChild.GetTransformUpdateCount() == childCount + 1);
  CheckVec(onChild.GetWorldPosition(), cVector3f(1, 0, 0));

  root.SetMatrix(Pose(0, cVector3f(2, 0, 0)), false);
  CHECK(onRoot.GetTransformUpdateCount() == rootCount + 1);
  CHECK(onChild.GetTransformUpdateCount() == childCount + 1);
  // The child node was not told, so it keeps its cached world matrix.
  CheckVec(pChild->GetWorldPosition(), cVector3f(1, 0, 0));
  // The root's own world matrix is fresh even though nobody else was told.
  CheckVec(root.GetWorldPosition(), cVector3f(2, 0, 0));
}

TEST_CASE("UpdateMatrix folds the accumulators in and resets them") {
  cNode3D node("bone");
  node.SetMatrix(Pose(0, cVector3f(1, 2, 3)));
  cQuaternion first(0.5f, cVector3f(0, 1, 0));
  cQuaternion second(0.8f, cVector3f(1, 0, 0));
  node.AddRotation(first);
  node.AddRotation(second);
  node.AddTranslation(cVector3f(0, 1, 0));
  // Added so that the check can prove it has no effect: the expected matrix below holds no scale.
  node.AddScale(cVector3f(3, 3, 3));
  node.UpdateMatrix(true);

  // The rotation added later stands on the left, so the first one added is applied first.
  cMatrixf expected = cMath::MatrixMul(cMath::MatrixQuaternion(second), cMath::MatrixQuaternion(first));
  // The added translation is summed with the old position, (1, 2, 3) + (0, 1, 0) = (1, 3, 3), and
  // is not turned by the accumulated rotations.
  expected.SetTranslation(cVector3f(1, 3, 3));
  CheckMatrix(node.GetLocalMatrix(), expected);

  // Accumulators are back at identity and zero, and the scale was never applied.
  node.UpdateMatrix(true);
  CheckMatrix(node.GetLocalMatrix(), expected);
}

TEST_CASE("Euler rotations accumulate in the same order") {
  cNode3D node("n");
  // Each call turns about a single axis, so the Euler order cannot matter and the result depends
  // on the order of the calls alone.
  node.AddRotation(cVector3f(0, 0.3f, 0), eEulerRotationOrder_XYZ);
  node.AddRotation(cVector3f(0.2f, 0, 0), eEulerRotationOrder_XYZ);
  node.UpdateMatrix(false);
  CheckMatrix(node.GetLocalMatrix(), cMath::MatrixMul(cMath::MatrixRotateX(0.2f), cMath::MatrixRotateY(0.3f)));
}

TEST_CASE("an entity hangs on one node at a time") {
  cNode3D a("a"), b("b");
  cTestEntity e("e");
  REQUIRE(a.AddEntity(&e));
  // A node refuses an entity that already has a parent node, and the refusal leaves the old link
  // as it was.
  CHECK_FALSE(b.AddEntity(&e));
  CHECK(e.GetParentNode() == &a);
  // Only the node that holds the entity can let it go; after that b accepts it.
  CHECK_FALSE(b.RemoveEntity(&e));
  CHECK(a.RemoveEntity(&e));
  CHECK(e.GetParentNode() == nullptr);
  CHECK(b.AddEntity(&e));
}

TEST_CASE("a node with auto-delete takes its subtree with it; its entities survive without a node") {
  int deleted = 0;
  // Declared outside the block so that it outlives the nodes and its link can be checked
  // afterwards.
  cTestEntity e("e");
  {
    cNode3D root("root", true);
    cNode3D* pMiddle = root.CreateChild3D("middle", true);
    // Handed over as a raw pointer: the middle node auto-deletes its children, so nothing here
    // deletes it.
    pMiddle->AddChild(new cCountedNode(&deleted));
    pMiddle->AddEntity(&e);
  }
  // The deletion passes through two levels, root to middle to this node, and a count of one also
  // rules out a second delete.
  CHECK(deleted == 1);
  // A dying node clears the link in its entities, so none is left pointing at freed memory.
  CHECK(e.GetParentNode() == nullptr);

  SUBCASE("an entity destroyed first leaves its node") {
    cNode3D node("n");
    {
      cTestEntity temp("temp");
      node.AddEntity(&temp);
    }
    CHECK_FALSE(node.GetEntityIterator().HasNext());
  }
}

TEST_CASE("node world setters work through the parent node") {
  cNode3D root("root");
  cNode3D* pChild = root.CreateChild3D("child");
  root.SetMatrix(Pose(1.5707963f, cVector3f(1, 0, 0)));
  cMatrixf target = Pose(0.3f, cVector3f(2, 3, 4));
  // The node has to store the target relative to the turned and shifted root, so that the world
  // matrix read back equals the target again.
  pChild->SetWorldMatrix(target);
  CheckMatrix(pChild->GetWorldMatrix(), target);

  pChild->SetWorldPosition(cVector3f(3, 0, 0));
  // The root's position is taken off the wanted one, 3 - 1 = 2 along x, and the root's turn leaves
  // no trace in the result.
  CheckVec(pChild->GetLocalPosition(), cVector3f(2, 0, 0));
}

TEST_CASE("moving a 2D node moves its children by the offset and re-places its entities") {
  cNode2D root;
  cNode2D* pChild = root.CreateChild2D();
  cNode2D* pGrandchild = pChild->CreateChild2D();
  // This also carries the grandchild, which is never placed directly, from the origin to (5, 5,
  // 0).
  pChild->SetPosition(cVector3f(5, 5, 0));
  cTestEntity2D e("e");
  e.SetPosition(cVector3f(7, 0, 0));
  root.AddEntity(&e);
  // Forgets the placements made while setting up, so that the count below covers the root's move
  // alone.
  e.mlPlaced = 0;

  root.SetPosition(cVector3f(1, 0, 0));
  CheckVec(pChild->GetPosition(), cVector3f(6, 5, 0));
  // Both nodes gain the root's offset of (1, 0, 0) exactly once: (5, 5, 0) becomes (6, 5, 0).
  CheckVec(pGrandchild->GetPosition(), cVector3f(6, 5, 0));
  CHECK(e.mlPlaced == 1);
  // The entity is placed again at the position it already had; unlike a child node, it is not
  // shifted by the offset.
  CheckVec(e.GetPosition(), cVector3f(7, 0, 0));
}

TEST_CASE("a node tree is rebuilt from its records by id") {
  cNode3D root("root");
  cNode3D* pChild = root.CreateChild3D("child", false);
  pChild->SetSource("door_frame");
  pChild->SetMatrix(Pose(0.3f, cVector3f(1, 2, 3)));
  cTestEntity entity("e");
  pChild->AddEntity(&entity);

  cSaveData_cNode3D rootRecord, childRecord;
  root.SaveToSaveData(&rootRecord);
  pChild->SaveToSaveData(&childRecord);
  // The parent is stored as an id and not a pointer, which is what lets the tree be joined up
  // again later.
  CHECK(childRecord.mlParentId == root.GetSaveObjectId());
  CHECK(childRecord.GetSaveCreatePrio() == 0);

  cSaveObjectHandler handler;
  // The entity is not rebuilt, so it is entered in the handler for the new child to find by its
  // id.
  handler.Add(&entity);
  // The rebuilt root deletes the rebuilt child (it auto-deletes, as the original did).
  std::unique_ptr<iSaveObject> pNewRoot(rootRecord.CreateSaveObject(&handler, nullptr));
  cNode3D* pRebuilt = static_cast<cNode3D*>(childRecord.CreateSaveObject(&handler, nullptr));
  // Setup joins the nodes by id, so it starts only after both have been created.
  pNewRoot->SaveDataSetup(&handler, nullptr);
  pRebuilt->SaveDataSetup(&handler, nullptr);

  CHECK(pRebuilt->GetName() == "child");
  CHECK(pRebuilt->GetSource() == "door_frame");
  CHECK_FALSE(pRebuilt->GetAutoDeleteChildren());
  CHECK(pRebuilt->GetParent() == pNewRoot.get());
  // The root was never moved, so the child's world matrix equals the local one saved in its
  // record.
  CheckMatrix(pRebuilt->GetWorldMatrix(), Pose(0.3f, cVector3f(1, 2, 3)));
  cEntityIterator entities = pRebuilt->GetEntityIterator();
  CHECK(entities.Next() == &entity);
  cNodeIterator children = static_cast<cNode3D*>(pNewRoot.get())->GetChildIterator();
  CHECK(children.Next() == pRebuilt);
  // Only the original child holds the entity's link; let it go before the copies are deleted.
  pChild->RemoveEntity(&entity);
}
