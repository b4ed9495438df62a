// 3D entities: lazy world transforms through parents and nodes, the order in which a
// change is announced, the child tree and its save links.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "TestSupport.h"
#include "scene/Node3D.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"
#include "system/SerializeClass.h"

using namespace kes;
using scenetest::CheckMatrix;
using scenetest::CheckVec;
using scenetest::cRecordingCallback;
using scenetest::cTestEntity;
using scenetest::Pose;

TEST_CASE("a new entity is unplaced, visible and active") {
  cTestEntity e("e");
  CheckMatrix(e.GetLocalMatrix(), cMatrixf::Identity);
  CheckMatrix(e.GetWorldMatrix(), cMatrixf::Identity);
  // Setting up an entity must not count as a change; the next test relies on this when it expects
  // exactly 3 after three moves.
  CHECK(e.GetTransformUpdateCount() == 0);
  CHECK(e.GetCurrentSector() == nullptr);
  CHECK(e.GetRenderContainerDataList()->empty());
  CHECK(e.IsVisible());
  CHECK(e.IsActive());
  CHECK(e.GetParentNode() == nullptr);
  CHECK(e.GetEntityParent() == nullptr);
}

TEST_CASE("every transform change raises the count, places the volume and runs the callbacks") {
  std::vector<std::string> log;
  cTestEntity e("e");
  e.GetBoundingVolume()->SetSize(cVector3f(2, 2, 2));
  cRecordingCallback callback(&log, "cb");
  e.AddCallback(&callback);

  // The volume's center is read after each move, so a volume placed only once, or one step late,
  // would fail here.
  for (int i = 1; i <= 3; ++i) {
    e.SetPosition(cVector3f(float(i), 0, 0));
    CheckVec(e.GetBoundingVolume()->GetWorldCenter(), cVector3f(float(i), 0, 0));
  }
  CHECK(e.GetTransformUpdateCount() == 3);
  CHECK(log.size() == 3);

  SUBCASE("an entity that places its volume itself keeps it where it was") {
    // The volume stays at (3, 0, 0), where the last move of the loop put it, while the entity
    // itself goes on to x = 9. The update flag is raised all the same.
    e.SetApplyTransformToBV(false);
    e.SetPosition(cVector3f(9, 0, 0));
    CheckVec(e.GetBoundingVolume()->GetWorldCenter(), cVector3f(3, 0, 0));
    CHECK(e.GetUpdateBoundingVolume());
  }
}

TEST_CASE("a grandchild's world matrix is parent x child x grandchild, and moving the parent reaches it") {
  cTestEntity parent("parent"), child("child"), grandchild("grandchild");
  REQUIRE(parent.AddChild(&child));
  REQUIRE(child.AddChild(&grandchild));
  parent.SetMatrix(Pose(0.5f, cVector3f(1, 2, 3)));
  child.SetMatrix(Pose(-1.0f, cVector3f(0, 1, 0)));
  grandchild.SetMatrix(Pose(0.25f, cVector3f(4, 0, 0)));

  // The outermost transform stands on the left. Swapping the factors would give another result,
  // because the poses both turn and move.
  cMatrixf expected =
      cMath::MatrixMul(cMath::MatrixMul(Pose(0.5f, cVector3f(1, 2, 3)), Pose(-1.0f, cVector3f(0, 1, 0))),
                       Pose(0.25f, cVector3f(4, 0, 0)));
  CheckMatrix(grandchild.GetWorldMatrix(), expected);

  // The poses set above have already raised these counts, so the checks below compare against a
  // starting value and not against fixed numbers.
  int childCount = child.GetTransformUpdateCount();
  int grandCount = grandchild.GetTransformUpdateCount();
  // This replaces only the translation: the expected position below still has the parent's turn of
  // 0.5. One move must raise each descendant's count by exactly 1, however deep it sits.
  parent.SetPosition(cVector3f(0, 0, 0));
  CHECK(child.GetTransformUpdateCount() == childCount + 1);
  CHECK(grandchild.GetTransformUpdateCount() == grandCount + 1);
  // The grandchild's own turn of 0.25 has no effect on where it is, so its offset (4, 0, 0) is
  // enough here.
  CheckVec(grandchild.GetWorldPosition(),
           cMath::MatrixMul(cMath::MatrixMul(Pose(0.5f, cVector3f(0, 0, 0)), Pose(-1.0f, cVector3f(0, 1, 0))),
                            cVector3f(4, 0, 0)));
}

TEST_CASE("the subtree hears of a change before the entity's own callbacks") {
  std::vector<std::string> log;
  cTestEntity parent("parent"), child("child"), grandchild("grandchild");
  parent.AddChild(&child);
  child.AddChild(&grandchild);
  // Callbacks are not owned by the entities.
  cRecordingCallback first(&log, "1"), second(&log, "2");
  parent.AddCallback(&first);
  parent.AddCallback(&second);
  child.AddCallback(&first);
  grandchild.AddCallback(&first);
  log.clear();

  parent.SetPosition(cVector3f(1, 0, 0));
  // The deepest entity reports first, and the callbacks of one entity run in the order they were
  // added. When a listener on the parent runs, the listeners below it have therefore already heard
  // of the change.
  CHECK(log == std::vector<std::string>{"1:grandchild", "1:child", "1:parent", "2:parent"});

  SUBCASE("without callbacks only the entity's own listeners are skipped") {
    log.clear();
    // The argument false silences the callbacks of this entity alone; its descendants still run
    // theirs.
    parent.SetTransformUpdated(false);
    CHECK(log == std::vector<std::string>{"1:grandchild", "1:child"});
  }
}

TEST_CASE("a node wins over a parent entity") {
  cNode3D node("node");
  node.SetMatrix(Pose(0, cVector3f(10, 0, 0)));
  cTestEntity parent("parent"), child("child");
  // The parent's offset is along y and the node's along x, so a parent that took part would show
  // up as y = 5 in the world position.
  parent.SetPosition(cVector3f(0, 5, 0));
  parent.AddChild(&child);
  REQUIRE(node.AddEntity(&child));
  child.SetPosition(cVector3f(1, 0, 0));
  CheckVec(child.GetWorldPosition(), cVector3f(11, 0, 0));

  // A move of the node must reach its entities without any call on the child: 20 + 1 = 21.
  node.SetPosition(cVector3f(20, 0, 0));
  CheckVec(child.GetWorldPosition(), cVector3f(21, 0, 0));
}

TEST_CASE("AddChild refuses null and adopted entities and leaves both trees alone") {
  cTestEntity a("a"), b("b"), c("c");
  CHECK_FALSE(a.AddChild(nullptr));
  REQUIRE(a.AddChild(&c));
  // Taken after the accepted link, so that the check at the end shows that the refused one
  // announced no change to the child.
  int count = c.GetTransformUpdateCount();
  // An entity has at most one parent entity, and a second AddChild does not move it over: it stays
  // with the first parent.
  CHECK_FALSE(b.AddChild(&c));
  CHECK(c.GetEntityParent() == &a);
  CHECK(a.IsChild(&c));
  CHECK_FALSE(b.IsChild(&c));
  CHECK(c.GetTransformUpdateCount() == count);
}

TEST_CASE("a removed child keeps its last world matrix until its next change") {
  cTestEntity parent("parent"), child("child");
  parent.SetPosition(cVector3f(5, 0, 0));
  parent.AddChild(&child);
  child.SetPosition(cVector3f(1, 0, 0));
  CheckVec(child.GetWorldPosition(), cVector3f(6, 0, 0));

  // Removal cuts the link but does not recompute the matrix, so the child still reads 5 + 1 = 6
  // although its local x is 1.
  parent.RemoveChild(&child);
  CHECK(child.GetEntityParent() == nullptr);
  CHECK_FALSE(parent.IsChild(&child));
  CheckVec(child.GetWorldPosition(), cVector3f(6, 0, 0));
  // The position is the same as before, yet setting it counts as a change and makes the world
  // matrix be built again, now without a parent.
  child.SetPosition(cVector3f(1, 0, 0));
  CheckVec(child.GetWorldPosition(), cVector3f(1, 0, 0));
}

TEST_CASE("world setters go through the parent entity") {
  cTestEntity parent("parent"), child("child");
  parent.SetMatrix(Pose(1.5707963f, cVector3f(1, 0, 0)));
  parent.AddChild(&child);

  SUBCASE("a world matrix becomes the local matrix through the parent's inverse") {
    cMatrixf target = Pose(0.3f, cVector3f(2, 3, 4));
    // The local matrix has to be inverse(parent) x target, so that parent x local gives the target
    // back, turn included.
    child.SetWorldMatrix(target);
    CheckMatrix(child.GetWorldMatrix(), target);
  }
  SUBCASE("a world position only subtracts the parent's translation") {
    // Local x becomes 3 - 1 = 2. The parent then turns (2, 0, 0) into (0, 0, -2) and adds its own
    // (1, 0, 0), which gives the (1, 0, -2) checked below.
    child.SetWorldPosition(cVector3f(3, 0, 0));
    CheckVec(child.GetLocalPosition(), cVector3f(2, 0, 0));
    // The parent's quarter turn is deliberately ignored, so the entity is not at (3, 0, 0).
    CheckVec(child.GetWorldPosition(), cVector3f(1, 0, -2));
  }
}

TEST_CASE("destroying a parent releases its children; destroying a child leaves its parent's list") {
  cTestEntity keeper("keeper");
  // Held by pointer so that the parent can be destroyed while its child is still alive.
  auto parent = std::make_unique<cTestEntity>("parent");
  cTestEntity child("child");
  parent->SetPosition(cVector3f(4, 0, 0));
  parent->AddChild(&child);
  // Reading the position here brings the child's world matrix up to date while the parent still
  // exists; that is the value it must keep afterwards.
  CheckVec(child.GetWorldPosition(), cVector3f(4, 0, 0));
  parent.reset();
  CHECK(child.GetEntityParent() == nullptr);
  CheckVec(child.GetWorldPosition(), cVector3f(4, 0, 0));

  {
    // The child dies at the end of this block, before its parent. If it did not take itself off
    // the list, the keeper would be left with a dangling pointer.
    cTestEntity temp("temp");
    keeper.AddChild(&temp);
  }
  CHECK(keeper.GetChildren().empty());
}

TEST_CASE("RemoveCallback takes the callback and deletes it") {
  std::vector<std::string> log;
  bool deleted = false;
  cTestEntity e("e");
  // Made with new because RemoveCallback deletes what it is given; a callback on the stack, as in
  // the tests above, must not be passed to it.
  cRecordingCallback* pCallback = new cRecordingCallback(&log, "cb", &deleted);
  e.AddCallback(pCallback);
  e.RemoveCallback(pCallback);
  CHECK(deleted);
  // A callback still listed after its deletion would be called here through a dangling pointer.
  e.SetPosition(cVector3f(1, 1, 1));
  CHECK(log.empty());
}

TEST_CASE("entity save records keep the tree links by id") {
  std::string logPath = kestest::MakeTempDir("entitysave") + "/kes.log";
  // The log goes to a file of its own so that the subcase at the end can search it for the error.
  SetLogFile(cString::To16Char(logPath));

  cTestEntity parent("parent"), child("child");
  parent.AddChild(&child);
  child.SetMatrix(Pose(0.2f, cVector3f(1, 2, 3)));
  child.SetSourceFile("crate.ent");
  child.SetVisible(false);

  // The records are abstract; a concrete stand-in record carries them through the test.
  struct cRecord : public cSaveData_iEntity3D {
    iSaveObject* CreateSaveObject(cSaveObjectHandler*, cGame*) override { return nullptr; }
    int GetSaveCreatePrio() override { return 0; }
  };
  cRecord parentRecord, childRecord;
  parent.SaveToSaveData(&parentRecord);
  child.SaveToSaveData(&childRecord);
  CHECK(childRecord.mlParentId == parent.GetSaveObjectId());
  CHECK(parentRecord.mlstChildren.Size() == 1);
  CHECK(childRecord.msSourceFile == "crate.ent");

  // The names differ from the saved ones, so the name check below shows that loading replaces
  // them.
  cTestEntity newParent("x"), newChild("y");
  newParent.LoadFromSaveData(&parentRecord);
  newChild.LoadFromSaveData(&childRecord);
  CHECK(newChild.GetName() == "child");
  CHECK_FALSE(newChild.IsVisible());
  CHECK(newChild.GetSourceFile() == "crate.ent");

  cSaveObjectHandler handler;
  // Both entities are added before either is set up, because the setup turns the saved ids into
  // pointers and needs the other entity to be known by then.
  handler.Add(&newParent);
  handler.Add(&newChild);
  // The child goes first, before its parent has been set up. The link is saved on both sides, in
  // mlParentId and in mlstChildren, and must still end up as a single child entry.
  newChild.SaveDataSetup(&handler, nullptr);
  newParent.SaveDataSetup(&handler, nullptr);
  CHECK(newChild.GetEntityParent() == &newParent);
  CHECK(newParent.GetChildren().size() == 1);
  // The new parent was saved unplaced, so the child's world matrix equals its local one.
  CheckMatrix(newChild.GetWorldMatrix(), Pose(0.2f, cVector3f(1, 2, 3)));

  SUBCASE("a missing parent is logged and loading goes on") {
    cTestEntity orphan("z");
    childRecord.mlParentId = 123456;
    orphan.LoadFromSaveData(&childRecord);
    orphan.SaveDataSetup(&handler, nullptr);
    CHECK(orphan.GetEntityParent() == nullptr);
    // The message names 'child' and not 'z', since the orphan took its name from the record.
    CHECK(kestest::ReadFile(logPath).find("ERROR: Couldn't find parent entity id 123456 for 'child'\n") !=
          std::string::npos);
  }
}

TEST_CASE("entity records are registered with their parents and keys") {
  // Each row lists only the members a class adds itself; those of its base are under the parent's
  // name. The order counts too, as the lists are compared element by element.
  struct {
    const char* name;
    const char* parent;
    std::vector<std::string> members;
  } cases[] = {
      {"cSaveData_iEntity", "iSaveData", {"mlParentNodeId", "msName", "mbIsVisible", "mbIsActive"}},
      {"cSaveData_iEntity3D",
       "cSaveData_iEntity",
       {"m_mtxLocalTransform", "mBoundingVolume", "msSourceFile", "mlParentId", "mlstChildren"}},
      {"cSaveData_iRenderable", "cSaveData_iEntity3D", {"mbStatic", "mbRendered", "mfZ"}},
      {"cSaveData_iNode", "iSaveData", {"mlstEntities", "mlstNodes"}},
      {"cSaveData_cNode3D",
       "cSaveData_iNode",
       {"msName", "msSource", "mbAutoDeleteChildren", "m_mtxLocalTransform", "mlParentId"}},
  };
  for (const auto& c : cases) {
    INFO(c.name);
    cSerializeSavedClass* pClass = cSerializeClass::GetClass(c.name);
    REQUIRE(pClass != nullptr);
    CHECK(std::string(pClass->msParentName) == c.parent);
    std::vector<std::string> names;
    // The field array carries no length: an entry of type eSerializeType_Last ends it and is not a
    // member itself.
    for (cSerializeMemberField* f = pClass->mpMemberFields; f->mType != eSerializeType_Last; ++f) {
      names.push_back(f->msName);
    }
    CHECK(names == c.members);
  }
}
