// Mesh entities: the three kinds of instance, playing and stopping, throttling of hidden
// entities, the ragdoll fade, events in [previous, current), attachments, bounding volumes,
// processor skinning with its shadow double, and the release of the mesh.
#include <doctest/doctest.h>

#include <memory>

#include "../sound/SoundTestRig.h"
#include "MeshRig.h"
#include "graphics/BoneState.h"
#include "graphics/RenderList.h"
#include "graphics/VertexBuffer.h"
#include "resources/MeshManager.h"
#include "scene/AnimationState.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/SerializeClass.h"

using namespace kes;
using meshrig::cHeadlessGfx;
using meshrig::CheckVec;
using meshrig::cLogCapture;

namespace {

/// A model of one sub mesh "DoorMesh" on a node "door" under the model root, with an
/// animation "Open" that moves the node by (0, 0, 2) over one second.
cMesh* MakeNodeModel(iLowLevelGraphics* apGfx, bool abWithJoint = false) {
  // Built without managers, so the tests delete the model themselves.
  cMesh* pMesh = new cMesh("door", nullptr, nullptr);
  cSubMesh* pSub = pMesh->CreateSubMesh("DoorMesh");
  pSub->SetVertexBuffer(
      meshrig::MakeBuffer(apGfx, {cVector3f(-1, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 2, 0)}, {0, 1, 2}));
  cNode3D* pNode = pMesh->GetRootNode()->CreateChild3D("door");
  // The source names the sub mesh this node carries. That link is what puts the sub mesh entity on
  // the node's state instead of directly under the entity.
  pNode->SetSource("DoorMesh");
  pNode->SetMatrix(cMath::MatrixTranslate(cVector3f(5, 0, 0)));
  pMesh->AddNode(pNode);
  cAnimation* pAnim = new cAnimation("Open", "open.dae");
  pAnim->SetLength(1);
  // The track finds its node by the name "door". Its keys hold whole positions, not offsets from
  // the rest pose: the first key repeats the rest x of 5, and the playing node stays at x = 5
  // instead of moving to 10.
  cAnimationTrack* pTrack = pAnim->CreateTrack("door", 7);
  pTrack->CreateKeyFrame(0)->mvTrans = cVector3f(5, 0, 0);
  pTrack->CreateKeyFrame(1)->mvTrans = cVector3f(5, 0, 2);
  pMesh->AddAnimation(pAnim);
  // The joint refers to the sub mesh by name. It makes the sub meshes keep their own placement
  // even when the model has no animation left.
  if (abWithJoint) pMesh->CreatePhysicsJoint(ePhysicsJointType_Hinge)->msChildBody = "DoorMesh";
  return pMesh;
}

/// A fresh frame: nothing is drawn until stamped with the new count.
void NextFrame() { ++cRenderList::mlGlobalRenderCount; }

// Makes AddResource callable from a test, so that a mesh built in code can be registered without a
// file to load it from.
class cTestMeshManager : public cMeshManager {
 public:
  cTestMeshManager() : cMeshManager(nullptr, nullptr) {}
  using iResourceManager::AddResource;
};

}  // namespace

TEST_CASE("The kind of instance follows from the model") {
  cHeadlessGfx gfx;
  SUBCASE("Node-animated: node states under the root node, sub meshes on them") {
    // The node model has an animation, so the entity builds a state for each model node, and the
    // sub mesh hangs on that state. This is why its entity parent is null here, while a skeletal
    // sub mesh has the entity as its parent.
    cMeshEntity entity("e", MakeNodeModel(&gfx), nullptr, nullptr, nullptr);
    CHECK(entity.HasSeparateSubMeshTransforms());
    REQUIRE(entity.GetNodeStateNum() == 1);
    CHECK(entity.GetBoneStateNum() == 0);
    REQUIRE(entity.GetRootNode() != nullptr);
    CHECK(entity.GetRootNode()->GetName() == "NodeRoot");
    CHECK(entity.GetNodeState(0)->GetParent() == entity.GetRootNode());
    CHECK(entity.GetSubMeshEntity(0)->GetLocalNode() == entity.GetNodeState(0));
    CHECK(entity.GetSubMeshEntity(0)->GetEntityParent() == nullptr);

    // Playing moves the sub mesh with its node; the entity's placement carries it.
    entity.SetMatrix(cMath::MatrixTranslate(cVector3f(0, 10, 0)));
    // Half of the one-second track gives z = 1, and the extra step of 0.01 can add no more than
    // 0.02, which the tolerance of 0.05 covers. The y of 10 comes from the entity's matrix, the x
    // of 5 from the track.
    entity.PlayName("Open", false, true);
    entity.UpdateLogic(0.5f);
    entity.UpdateLogic(0.01f);
    CheckVec(entity.GetSubMeshEntity(0)->GetWorldPosition(), cVector3f(5, 10, 1), 0.05f);
    delete entity.GetMesh();
  }
  SUBCASE("A node model with a joint and no animation keeps placed sub meshes, no node states") {
    cMesh* pMesh = MakeNodeModel(&gfx, true);
    // Clearing has to come before the entity is made, since the constructor chooses the kind of
    // instance. With no animation there is nothing to move a node, so no states are built, yet the
    // sub mesh still stands at its node's rest position.
    pMesh->ClearAnimations(true);
    cMeshEntity entity("e", pMesh, nullptr, nullptr, nullptr);
    CHECK(entity.HasSeparateSubMeshTransforms());
    CHECK(entity.GetNodeStateNum() == 0);
    CheckVec(entity.GetSubMeshEntity(0)->GetWorldPosition(), cVector3f(5, 0, 0));
    delete pMesh;
  }
  SUBCASE("Skeletal: bone states in skeleton order parented like the bones, sub meshes follow the entity") {
    cMesh* pMesh = meshrig::MakeBentBar(&gfx);
    cMeshEntity entity("e", pMesh, nullptr, nullptr, nullptr);
    CHECK_FALSE(entity.HasSeparateSubMeshTransforms());
    REQUIRE(entity.GetBoneStateNum() == 2);
    CHECK(entity.GetBoneStateIndex("tip") == 1);
    CHECK(entity.GetBoneStateFromName("nope") == nullptr);
    CHECK(entity.GetBoneState(0)->GetParent() == entity.GetRootNode());
    CHECK(entity.GetBoneState(1)->GetParent() == entity.GetBoneState(0));
    CHECK(entity.GetSubMeshEntity(0)->GetEntityParent() == &entity);
    CHECK(entity.GetSkinningMatrices().size() == 2);
    // The instance has a vertex buffer apart from the model's, so skinning one entity leaves the
    // model and its other instances unchanged.
    CHECK(entity.GetSubMeshEntity(0)->GetVertexBuffer() != pMesh->GetSubMesh(0)->GetVertexBuffer());
    // An index past the last sub mesh gives null, and so does an unknown bone name above.
    CHECK(entity.GetSubMeshEntity(1) == nullptr);
    CHECK(entity.GetSubMeshEntityName("Bar") == entity.GetSubMeshEntity(0));
    CHECK(entity.GetRenderType() == eRenderableType_Mesh);
    CHECK(entity.GetEntityType() == "Mesh");
    delete pMesh;
  }
}

TEST_CASE("Playing by name, stopping, and replacing the animations") {
  cHeadlessGfx gfx;
  cLogCapture log("meshentity_play");
  // Declared before the entity, so it is destroyed after it; the entity refers to the model for
  // its whole life. The other tests that own their model keep the same order.
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  cMeshEntity entity("guard", pMesh.get(), nullptr, nullptr, nullptr);
  // An unknown name is logged and leaves the states as they are.
  entity.PlayName("Jump", true, true);
  CHECK(log.Has("Can not find animation 'Jump' in meshentity 'guard'\n"));

  cAnimationState* pBend = entity.GetAnimationStateFromName("Bend");
  REQUIRE(pBend != nullptr);
  // A low weight is set first to show that PlayName puts it back to 1; otherwise a state that had
  // been faded down would start almost unseen.
  pBend->SetWeight(0.2f);
  entity.PlayName("Bend", true, true);
  CHECK(pBend->IsActive());
  CHECK(pBend->IsLooping());
  CHECK(pBend->GetWeight() == 1);
  entity.Stop();
  CHECK_FALSE(pBend->IsActive());

  cAnimation* pOther = new cAnimation("Other", "other.dae");
  entity.ClearAnimations();
  CHECK(entity.GetAnimationStateNum() == 0);
  // The state is found by the name given here, not by the animation's own: "Other" is played as
  // "Bend". The old state of that name is gone, so the lookup can return just the new one.
  cAnimationState* pNew = entity.AddAnimation(pOther, "Bend", 0.5f);
  CHECK(entity.GetAnimationStateFromName("Bend") == pNew);
  CHECK(pNew->GetBaseSpeed() == 0.5f);
  delete pOther;  // no animation manager was given, so the state does not release it
}

TEST_CASE("Tracks for bones the model lacks are reported and skipped") {
  cHeadlessGfx gfx;
  cLogCapture log("meshentity_tracks");
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  // The track is added before the entity exists because tracks are matched to bones while it is
  // constructed; the log line is there before the first update.
  pMesh->GetAnimation(0)->CreateTrack("tail", 7)->CreateKeyFrame(0);
  cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
  CHECK(log.Has("Animation 'Bend' has a track for 'tail', which mesh 'bar' lacks; the track is skipped"));
  entity.PlayName("Bend", true, true);
  entity.UpdateLogic(0.1f);
  // The valid track still plays. The tip bone turns about its own origin, so its position remains
  // (0, 1, 0) even though the bar bends.
  CheckVec(entity.GetBoneState(1)->GetWorldPosition(), cVector3f(0, 1, 0));
}

TEST_CASE("Hidden entities: 29 full updates, then one in 20 with the summed step") {
  cHeadlessGfx gfx;
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
  entity.PlayName("Bend", true, true);
  cAnimationState* pState = entity.GetAnimationState(0);
  // Moves the global count past the entity's stamp, so the entity counts as not drawn for the
  // updates that follow.
  NextFrame();

  // The first 29 updates of 0.01 reach 0.29. The next 19 change nothing, and the 20th applies all
  // twenty steps at once: 0.29 + 20 * 0.01 = 0.49. The same round again gives 0.69, so no time is
  // lost, it just arrives late.
  const struct {
    int mlUpdates;
    float mfTime;
  } vSchedule[] = {{29, 0.29f}, {19, 0.29f}, {1, 0.49f}, {19, 0.49f}, {1, 0.69f}};
  for (const auto& s : vSchedule) {
    for (int i = 0; i < s.mlUpdates; ++i) entity.UpdateLogic(0.01f);
    CHECK(pState->GetTimePosition() == doctest::Approx(s.mfTime).epsilon(1e-3));
  }
  // The counter stops at 30 although 69 updates have run; it marks that the full updates are used
  // up and doesn't count how many were hidden.
  CHECK(entity.GetHiddenUpdateCount() == 30);

  // A weapon on a bone that is drawn keeps the entity fully updated.
  cMeshEntity weapon("weapon", pMesh.get(), nullptr, nullptr, nullptr);
  CHECK(entity.AttachEntityToParent(&weapon, "tip"));
  // Only the weapon gets the stamp, not the entity that carries it. The next update is then a full
  // one, 0.69 + 0.01 = 0.70, and the hidden counter starts again from 0.
  weapon.SetLastRenderCount(cRenderList::mlGlobalRenderCount);
  entity.UpdateLogic(0.01f);
  CHECK(pState->GetTimePosition() == doctest::Approx(0.70f).epsilon(1e-3));
  CHECK(entity.GetHiddenUpdateCount() == 0);
  // The weapon was declared last and so is destroyed first; it is taken off the bone while both
  // still exist.
  entity.GetBoneState(1)->RemoveEntity(&weapon);
}

TEST_CASE("Fading the ragdoll out: weight falls by step / time, then the ragdoll is off at weight 1") {
  cHeadlessGfx gfx;
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
  entity.FadeSkeletonPhysicsWeight(0.5f);  // ignored while the ragdoll is off
  CHECK_FALSE(entity.IsSkeletonPhysicsFading());
  entity.SetSkeletonPhysicsActive(true);
  entity.FadeSkeletonPhysicsWeight(0.5f);
  // Each update takes step / time off the weight: 0.25 / 0.5 = 0.5, so it goes from 1 to 0.5 and
  // the ragdoll is still active.
  entity.UpdateLogic(0.25f);
  CHECK(entity.GetSkeletonPhysicsWeight() == doctest::Approx(0.5f));
  CHECK(entity.GetSkeletonPhysicsActive());
  entity.UpdateLogic(0.25f);
  // The second step brings the weight to 0, which ends the fade. The ragdoll is switched off and
  // the weight set back to 1, so a later activation starts at full strength and not at the 0 the
  // fade ended on.
  CHECK(entity.GetSkeletonPhysicsWeight() == 1.0f);
  CHECK_FALSE(entity.GetSkeletonPhysicsActive());
  CHECK_FALSE(entity.IsSkeletonPhysicsFading());
}

TEST_CASE("Events fire for times in [previous, current) of a playing state") {
  cHeadlessGfx gfx;
  soundtest::cSoundRig sounds("meshentity_events");
  // The names must match the event values built below, and the files have to be written before
  // they are indexed, or the events would find no sound to start.
  soundtest::WriteLoopingEntities(sounds, {"step0", "step1"});
  sounds.Index();
  // The world gets the resources and the sound system and null for the rest; starting a sound from
  // an event needs no more than these.
  cWorld3D world("map", nullptr, &sounds.resources, &sounds.sound, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  {
    cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
    entity.SetWorld(&world);
    cAnimationState* pState = entity.GetAnimationState(0);
    const float vTimes[] = {0.0f, 0.1f};
    for (float fTime : vTimes) {
      cAnimationEvent* pEvent = pState->CreateEvent();
      pEvent->mfTime = fTime;
      pEvent->mType = eAnimationEventType_PlaySound;
      // Turns the time into a file index: 0.0 gives "step0" and 0.1 gives "step1".
      pEvent->msValue = "step" + std::to_string(static_cast<int>(fTime * 10));
    }
    // Its type is left at the default. The value "never" lets the last count show that an event of
    // another type starts no sound.
    cAnimationEvent* pSilent = pState->CreateEvent();  // not a sound event
    pSilent->msValue = "never";
    entity.PlayName("Bend", false, true);

    // Matches both the sound file and the entity name "AnimEvent", which sounds started by an
    // animation event carry, so that a sound from elsewhere wouldn't be counted.
    auto Count = [&world](const std::string& asData) {
      int lCount = 0;
      cSoundEntityIterator it = world.GetSoundEntityIterator();
      while (it.HasNext()) {
        cSoundEntity* pSound = it.Next();
        if (pSound->GetData()->GetName() == asData + ".snt" && pSound->GetName() == "AnimEvent") ++lCount;
      }
      return lCount;
    };
    // The step ends exactly on the second event's time. With the end left out of the range, that
    // event waits for the next update and fires once; if both ends counted, it would fire in both
    // updates.
    entity.UpdateLogic(0.1f);  // [0, 0.1): the event at 0 only
    CHECK(Count("step0") == 1);
    CHECK(Count("step1") == 0);
    entity.UpdateLogic(0.1f);  // [0.1, 0.2)
    CHECK(Count("step1") == 1);
    // The time is put back to 0, where an unpaused state would fire the first event again. The
    // count staying at 1 shows that the pause holds it back.
    pState->SetPaused(true);
    pState->SetTimePosition(0);
    entity.UpdateLogic(0.1f);  // paused states fire nothing
    CHECK(Count("step0") == 1);
    CHECK(Count("never") == 0);
    // Sounds move with the model: they hang on the first bone.
    CHECK(world.GetSoundEntity("AnimEvent")->GetParentNode() == entity.GetBoneState(0));
  }
}

TEST_CASE("Attaching: sub mesh entities first, then node and bone states, else the entity itself") {
  cHeadlessGfx gfx;
  cLogCapture log("meshentity_attach");
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  // Added before the entity is made, so that a sub mesh entity and a bone state share the name
  // "tip" and the search order can be told apart. It needs no triangles, as only its name matters.
  cSubMesh* pTipMesh = pMesh->CreateSubMesh("tip");  // shares its name with a bone
  pTipMesh->SetVertexBuffer(meshrig::MakeBuffer(&gfx, {cVector3f(0, 0, 0)}, {}));
  cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
  cMeshEntity a("a", pMesh.get(), nullptr, nullptr, nullptr);
  cMeshEntity b("b", pMesh.get(), nullptr, nullptr, nullptr);
  cMeshEntity c("c", pMesh.get(), nullptr, nullptr, nullptr);
  cMeshEntity d("d", pMesh.get(), nullptr, nullptr, nullptr);

  CHECK(entity.AttachEntityToParent(&a, "tip"));
  // The sub mesh entity wins over the bone of the same name. "root" names just a bone, so the
  // second attachment goes to the bone's state.
  CHECK(a.GetEntityParent() == entity.GetSubMeshEntityName("tip"));
  CHECK(entity.AttachEntityToParent(&b, "root"));
  CHECK(b.GetParentNode() == entity.GetBoneState(0));
  // An empty name asks for the entity itself and counts as success. An unknown name ends in the
  // same place but returns false and logs, so a caller can tell the fallback from a real match.
  CHECK(entity.AttachEntityToParent(&c, ""));
  CHECK(c.GetEntityParent() == &entity);
  CHECK_FALSE(entity.AttachEntityToParent(&d, "elbow"));
  CHECK(d.GetEntityParent() == &entity);
  CHECK(log.Has("Parent 'elbow' couldn't be found! Failed to attach 'd' to 'e'.Attaching directly to mesh.\n"));
  // Unlike the others, this one hangs on a bone state and not on an entity, so it is taken off by
  // hand before the locals are destroyed.
  entity.GetBoneState(0)->RemoveEntity(&b);
}

TEST_CASE("A skeletal model's volume comes from its bones, grown by a tenth and 10 cm") {
  cHeadlessGfx gfx;
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
  entity.UpdateBVFromSubs();
  // The bones lie at y = 0 and y = 1. The minimum moves first: 0 - 0.1 * 1 - 0.1 = -0.2. The
  // maximum then grows by a tenth of the already larger size: 1 + 0.1 * 1.2 + 0.1 = 1.22, and 0 +
  // 0.1 * 0.1 + 0.1 = 0.11 on x and z. Swapping the two steps would change these numbers. Vertices
  // don't count: the bar reaches up to y = 2, outside this box.
  CheckVec(entity.GetBoundingVolume()->GetLocalMin(), cVector3f(-0.1f, -0.2f, -0.1f));
  CheckVec(entity.GetBoundingVolume()->GetLocalMax(), cVector3f(0.11f, 1.22f, 0.11f));
}

TEST_CASE("Skinning on the processor") {
  cHeadlessGfx gfx;
  SUBCASE("The rest pose leaves vertices as they are, tangent handedness included") {
    std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
    cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
    cSubMeshEntity* pSub = entity.GetSubMeshEntity(0);
    iVertexBuffer* pSrc = pMesh->GetSubMesh(0)->GetVertexBuffer();
    iVertexBuffer* pDst = pSub->GetVertexBuffer();
    float* pDstTan = pDst->GetArray(eVertexFlag_Texture1);
    REQUIRE(pDstTan != nullptr);
    // A marker no skinning would produce, so its survival shows that the fourth tangent component
    // is left alone.
    pDstTan[3] = 7;  // the skinning never writes the handedness
    // The entity goes first in each of these subcases: it holds the skinning matrices, and the sub
    // mesh then uses them to write its own vertices.
    entity.UpdateGraphics(nullptr, 0, nullptr);
    pSub->UpdateGraphics(nullptr, 0, nullptr);
    CHECK(pSub->GetGraphicsUpdated());
    for (int i = 0; i < pSrc->GetVertexNum(); ++i) CheckVec(meshrig::Pos(pDst, i), meshrig::Pos(pSrc, i));
    CHECK(pDstTan[3] == 7);
    CheckVec(pDst->GetVector3(eVertexFlag_Normal, 3), cVector3f(0, 0, 1));
  }
  SUBCASE("A vertex without weights keeps its values; the ones after it are skinned") {
    std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
    cSubMesh* pBar = pMesh->GetSubMesh(0);
    // Binds vertices 0 to 3 to the first bone and the later ones to the second, all with weight 1,
    // and leaves vertex 8 without a pair. The pairs have to be compiled again before an entity is
    // built from the model.
    pBar->ClearVertexBonePairs();
    for (int i = 0; i < pBar->GetVertexBuffer()->GetVertexNum(); ++i) {
      if (i != 8) pBar->AddVertexBonePair(cVertexBonePair(i, i < 4 ? 0 : 1, 1));
    }
    pBar->CompileBonePairs();
    cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
    cSubMeshEntity* pSub = entity.GetSubMeshEntity(0);
    float* pPos = pSub->GetVertexBuffer()->GetArray(eVertexFlag_Position);
    // Positions take four floats per vertex, so this is the x of vertex 8. The marker goes into
    // the entity's own buffer and would be overwritten if the vertex were skinned.
    pPos[8 * 4] = 42;
    entity.PlayName("Bend", true, true);
    entity.UpdateLogic(0.01f);
    entity.UpdateGraphics(nullptr, 0, nullptr);
    pSub->UpdateGraphics(nullptr, 0, nullptr);
    CHECK(pPos[8 * 4] == 42);
    // Vertex 9 at (0.1, 2) turns about (0, 1) by 90 degrees to (-1, 1.1).
    CheckVec(meshrig::Pos(pSub->GetVertexBuffer(), 9), cVector3f(-1, 1.1f, 0));
  }
  SUBCASE("A shadow caster's second half follows the skinned first half with w = 0") {
    std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx, 0.1f, 4, meshrig::kHalfPi, true, true));
    cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
    // Set before the graphics update, because the second half of the buffer is filled along with
    // the skinning.
    entity.SetCastsShadows(true);
    cSubMeshEntity* pSub = entity.GetSubMeshEntity(0);
    CHECK(pSub->IsShadowCaster());
    entity.PlayName("Bend", true, true);
    entity.UpdateLogic(0.01f);
    entity.UpdateGraphics(nullptr, 0, nullptr);
    pSub->UpdateGraphics(nullptr, 0, nullptr);
    iVertexBuffer* pDst = pSub->GetVertexBuffer();
    // The vertex number covers the first half alone, while the array holds twice as many
    // positions. The double of vertex i is therefore at (lNum + i) * 4.
    const int lNum = pDst->GetVertexNum();
    const float* pPos = pDst->GetArray(eVertexFlag_Position);
    for (int i = 0; i < lNum; ++i) {
      CHECK(pPos[(lNum + i) * 4 + 0] == pPos[i * 4 + 0]);
      CHECK(pPos[(lNum + i) * 4 + 1] == pPos[i * 4 + 1]);
      CHECK(pPos[(lNum + i) * 4 + 3] == 0);
    }
    // The shared joint row is blended half and half: (0.1, 1) stays on the root and turns
    // to (0, 1.1) on the tip, so it lands halfway between.
    CheckVec(meshrig::Pos(pDst, 5), cVector3f(0.05f, 1.05f, 0));
    // Skinned triangles face along z still.
    CHECK(pSub->GetTriangleNum() == 8);
    // Index 7 is the last of the eight triangles. The absolute value accepts either winding, since
    // just the direction along z matters here.
    CHECK(std::fabs(pSub->GetTriangle(7).normal.z) > 0);
  }
}

TEST_CASE("Model matrices of sub mesh entities") {
  cHeadlessGfx gfx;
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
  entity.SetMatrix(cMath::MatrixTranslate(cVector3f(1, 2, 3)));
  cSubMeshEntity* pSub = entity.GetSubMeshEntity(0);
  REQUIRE(pSub->GetModelMatrix(nullptr) != nullptr);
  // The sub mesh has no placement of its own, so it shows the entity's matrix, and its update
  // count is the entity's too.
  CheckVec(pSub->GetModelMatrix(nullptr)->GetTranslation(), cVector3f(1, 2, 3));
  CHECK(pSub->GetMatrixUpdateCount() == entity.GetMatrixUpdateCount());
  // A static entity gives no model matrix, and its sub meshes change from the mesh render type to
  // the normal one. Code that uses the matrix has to expect null.
  entity.SetStatic(true);
  CHECK(pSub->GetModelMatrix(nullptr) == nullptr);
  CHECK(pSub->GetRenderType() == eRenderableType_Normal);
}

TEST_CASE("A missing material is reported; the entity gives back its user of the mesh") {
  cHeadlessGfx gfx;
  cLogCapture log("meshentity_release");
  cTestMeshManager manager;
  cMesh* pMesh = meshrig::MakeBentBar(&gfx);
  manager.AddResource(pMesh, false);
  // Two users: one that the entity gives back when it is destroyed, and one held by the test. The
  // count goes from 2 to 1 and not to 0, so the mesh is still there for the checks after the
  // block.
  pMesh->IncUserCount();
  pMesh->IncUserCount();
  {
    // There is no material manager and the sub mesh has no material. The entity is still built;
    // the gap is logged and the material stays null.
    cMeshEntity entity("e", pMesh, nullptr, &manager, nullptr);
    CHECK(entity.GetSubMeshEntity(0)->GetMaterial() == nullptr);
    CHECK(log.Has("Materials for sub entity Bar are NULL!\n"));
  }
  CHECK(pMesh->GetUserCount() == 1);
  CHECK(manager.GetByName("bar") == pMesh);
}

TEST_CASE("Save records: registered under their names and parents, and a round trip through a file") {
  // Saved files name their classes, so these strings are part of the format. An empty parent means
  // that the class starts its own hierarchy.
  const struct {
    const char* msName;
    const char* msParent;
  } vClasses[] = {{"cSaveData_cMeshEntity", "cSaveData_iRenderable"},
                  {"cSaveData_cSubMeshEntity", "cSaveData_iRenderable"},
                  {"cSaveData_cAnimationState", ""}};
  for (const auto& c : vClasses) {
    cSerializeSavedClass* pClass = cSerializeClass::GetClass(c.msName);
    REQUIRE(pClass != nullptr);
    CHECK(std::string(pClass->msParentName) == c.msParent);
  }

  cHeadlessGfx gfx;
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  cMeshEntity entity("e", pMesh.get(), nullptr, nullptr, nullptr);
  entity.SetCastsShadows(true);
  entity.PlayName("Bend", true, true);
  entity.GetAnimationState(0)->SetTimePosition(0.3f);
  cSaveData_cMeshEntity data;
  entity.SaveToSaveData(&data);
  CHECK(data.msMeshName == "bar");
  // An id of -1 stands for no body. The counts below follow the model, which has one sub mesh and
  // one animation.
  CHECK(data.mlBodyId == -1);
  CHECK(data.mvSubEntities.Size() == 1);
  CHECK(data.mvAnimStates.Size() == 1);

  const std::string sFile = kestest::MakeTempDir("meshentity_save") + "/entity.sav";
  REQUIRE(cSerializeClass::SaveToFile(&data, cString::To16Char(sFile), "Save"));
  cSaveData_cMeshEntity loaded;
  REQUIRE(cSerializeClass::LoadFromFile(&loaded, cString::To16Char(sFile)));
  // A second, untouched entity of the same model. It is neither playing nor set to cast shadows by
  // the test, so what the checks find has come from the loaded record.
  cMeshEntity restored("e", pMesh.get(), nullptr, nullptr, nullptr);
  restored.LoadFromSaveData(&loaded);
  CHECK(restored.IsShadowCaster());
  CHECK(restored.GetAnimationState(0)->IsActive());
  CHECK(restored.GetAnimationState(0)->IsLooping());
  CHECK(restored.GetAnimationState(0)->GetTimePosition() == doctest::Approx(0.3f));
  CHECK(loaded.CreateSaveObject(nullptr, nullptr) == nullptr);  // no engine root: no world to make it in
}
