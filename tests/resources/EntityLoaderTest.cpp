// The entity file loader: the file's sections, the model's animations and events, the one-body
// case with its defaults, joint keys with their limits, and joint controllers.
#include <doctest/doctest.h>
#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "../physics/PhysWorldRig.h"
#include "../scene/MeshRig.h"
#include "TestSupport.h"
#include "graphics/Animation.h"
#include "graphics/Mesh.h"
#include "graphics/SubMesh.h"
#include "impl/LowLevelResourcesSDL.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointSlider.h"
#include "resources/EntityLoader_Object.h"
#include "resources/MeshLoader.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/Resources.h"
#include "scene/AnimationState.h"
#include "scene/MeshEntity.h"
#include "scene/Node3D.h"
#include "scene/World3D.h"
#include "system/XmlFile.h"

using namespace kes;

namespace {

/// Models made in code by file name, for files of the extension "mdl".
class cCodeModelLoader : public iMeshLoader {
 public:
  // The loader keeps a pointer to the rig's map, not a copy, so a test can register a model after
  // the rig is built, as the "wave.mdl" and "gate.mdl" cases do. The map therefore has to outlive
  // every load.
  explicit cCodeModelLoader(std::map<std::string, std::function<cMesh*(const tString&)>>* apModels)
      : mpModels(apModels) {}
  // Strips the folder from the path, since the map is keyed by bare name, then runs the stored
  // maker, so each call builds a new mesh. An unknown name gives null.
  cMesh* LoadMesh(const tString& asFile, unsigned int) override {
    auto it = mpModels->find(cString::GetFileName(asFile));
    return it == mpModels->end() ? nullptr : it->second(cString::GetFileName(asFile));
  }
  // The comparison is exact, so only the lower-case extension without a dot is accepted.
  bool IsSupported(const tString asExt) override { return asExt == "mdl"; }
  void AddSupportedTypes(std::vector<tString>* apVec) override { apVec->push_back("mdl"); }
  std::map<std::string, std::function<cMesh*(const tString&)>>* mpModels;
};

/// Counts its hooks.
class cHookedLoader : public cEntityLoader_Object {
 public:
  cHookedLoader() : cEntityLoader_Object("Object") {}
  // The count tells a test how far a load got: a file without MAIN leaves it at 0, one without
  // GRAPHICS has already raised it.
  void BeforeLoad(TiXmlElement*, const cMatrixf&, cWorld3D*) override { ++mlBefore; }
  // The loader forgets what it made once AfterLoad has run: the bodies are taken here.
  void AfterLoad(TiXmlElement*, const cMatrixf&, cWorld3D*) override {
    ++mlAfter;
    // The copy replaces the previous list instead of adding to it, so after a second load in the
    // same test the size counts only the bodies of that load.
    mvMadeBodies = mvBodies;
  }
  // Holds the bodies of the last load that reached AfterLoad; a load that fails earlier leaves the
  // old list in place. The result is a reference, so the next successful load changes it under the
  // caller.
  const tPhysicsBodyVec& Bodies() const { return mvMadeBodies; }
  tPhysicsBodyVec mvMadeBodies;
  int mlBefore = 0;
  int mlAfter = 0;
};

// One complete loading setup per test. Member order matters: lowLevel comes before resources,
// which takes its address, and mModels comes before resources, so the makers are still there while
// resources is torn down.
struct cEntityRig {
  physrig::cBulletRig physics;
  meshrig::cLogCapture log{"entityloader"};
  meshrig::cHeadlessGfx gfx;
  std::string msDir = kestest::MakeTempDir("entityloader_files");
  // Makers by bare file name. An entry alone is not enough for a test to load it: a file of that
  // name also has to be put in msDir through Model and found through Index.
  std::map<std::string, std::function<cMesh*(const tString&)>> mModels;
  cLowLevelResourcesSDL lowLevel{nullptr};
  cResources resources{&lowLevel, nullptr};
  cWorld3D* mpWorld = nullptr;
  cHookedLoader loader;

  cEntityRig() {
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr);
    // Registers the code-made loader for "mdl", so the GRAPHICS and Animation files in these tests
    // are built from mModels instead of being read from disk.
    resources.GetMeshLoaderHandler()->AddLoader(new cCodeModelLoader(&mModels));
    mpWorld = new cWorld3D("map", nullptr, &resources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Gives the scene the same physics world that tests reach as rig.physics.world, which is how a
    // joint made by a load can be looked up there by name.
    mpWorld->SetPhysicsWorld(physics.world, false);
    // A crate: one sub mesh and one box collider; it also carries a walk animation.
    mModels["crate.mdl"] = [this](const tString& asName) {
      cMesh* pMesh = new cMesh(asName, resources.GetMaterialManager(), resources.GetAnimationManager());
      cSubMesh* pSub = pMesh->CreateSubMesh("Box");
      pSub->SetVertexBuffer(meshrig::MakeBuffer(&gfx, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
      // The collider is given no group, which leads to the one-body case: the body takes the
      // entity's plain name, without a suffix.
      cMeshCollider* pCollider = pMesh->CreateCollider(eCollideShapeType_Box);
      pCollider->mvSize = cVector3f(1, 1, 1);
      pCollider->m_mtxOffset = cMatrixf::Identity;
      cAnimation* pAnim = new cAnimation("Walk", asName);
      // The length of 2 is the upper bound for the random start position checked in the test
      // without physics.
      pAnim->SetLength(2);
      pMesh->AddAnimation(pAnim);
      return pMesh;
    };
  }
  // The body of the destructor runs before the members are destroyed, so the world goes while the
  // resources and the physics world it uses still exist.
  ~cEntityRig() { delete mpWorld; }

  // Writes a stand-by file so that the name can be found on disk; its text is not parsed, because
  // the mesh comes from mModels. Call it before Index.
  void Model(const std::string& asFile) { REQUIRE(kestest::WriteFile(msDir + "/" + asFile, "model")); }
  // Lists the folder, and a folder is listed only once, so a file written by Model after this call
  // would not be found.
  void Index() { resources.AddResourceDir(msDir, "*.*"); }

  // Parses the text and loads it under the fixed name "thing" and file "thing.ent", which is why
  // those appear in body names and log messages. The document is gone when this returns, so tests
  // look at the entity, the bodies and the log.
  iEntity3D* Load(const std::string& asXml, const cMatrixf& a_mtx = cMatrixf::Identity) {
    TiXmlDocument doc;
    tString sReason;
    // Stops the test on malformed XML; otherwise a typing slip could pass for an entity that was
    // rightly refused.
    REQUIRE(ParseXmlText(doc, asXml, sReason));
    return loader.Load("thing", doc.RootElement(), a_mtx, mpWorld, "thing.ent", true);
  }
};

// The Name here is "Crate" while Load passes "thing", so a check for "thing" shows that the entity
// is named by the caller and not by the file.
const char* kMain = "<MAIN Type=\"Object\" Name=\"Crate\" Subtype=\"Box\"/>";

}  // namespace

TEST_CASE("a file without MAIN or GRAPHICS, or with a missing model, gives no entity") {
  cEntityRig rig;
  rig.Model("crate.mdl");
  rig.Index();
  CHECK(rig.Load("<Entity><GRAPHICS ModelFile=\"crate.mdl\"/></Entity>") == nullptr);
  CHECK(rig.log.Has("ERROR: Couldn't load element MAIN"));
  // MAIN is looked for before the BeforeLoad hook runs, so the hook was not called.
  CHECK(rig.loader.mlBefore == 0);

  CHECK(rig.Load(std::string("<Entity>") + kMain + "</Entity>") == nullptr);
  CHECK(rig.log.Has("ERROR: Couldn't load element GRAPHICS"));
  // The counters add up over all loads of the rig. This is 1 because the first load stopped before
  // the hook and the second passed it, then failed on GRAPHICS before AfterLoad.
  CHECK(rig.loader.mlBefore == 1);
  CHECK(rig.loader.mlAfter == 0);

  // The name "barrel.mdl" is neither on disk nor in mModels, so the load fails at the mesh, the
  // last of the three stages.
  CHECK(rig.Load(std::string("<Entity>") + kMain + "<GRAPHICS ModelFile=\"barrel.mdl\"/></Entity>") == nullptr);
  CHECK(rig.log.Has("ERROR: Couldn't create mesh 'barrel.mdl'\n"));
  CHECK(rig.loader.mlAfter == 0);
}

TEST_CASE("an entity without physics stands where it is placed, with its first animation started") {
  cEntityRig rig;
  rig.Model("crate.mdl");
  rig.Index();
  const cMatrixf mtx = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  // "Lid" and "lamp" name parts the crate does not have. Each is logged and passed over, and the
  // load still succeeds.
  iEntity3D* pEntity = rig.Load(std::string("<Entity>") + kMain +
                                    "<GRAPHICS ModelFile=\"crate.mdl\" CastShadows=\"yes\" AnimationLoop=\"false\"/>"
                                    "<SUBMESH Name=\"Lid\" MaterialFile=\"lid.mat\"/>"
                                    "<PHYSICS HasPhysics=\"true\"/>"
                                    "<LIGHT Name=\"lamp\" Color=\"1 0 0\"/></Entity>",
                                mtx);
  REQUIRE(pEntity != nullptr);
  cMeshEntity* pMeshEntity = static_cast<cMeshEntity*>(pEntity);
  CHECK(pMeshEntity->GetName() == "thing");
  CHECK(rig.loader.mlAfter == 1);
  // HasPhysics alone makes no body. The section lacks Collides, which the one-body test sets to
  // get a body from the same crate.
  CHECK(rig.loader.Bodies().empty());
  CHECK(pMeshEntity->GetBody() == nullptr);
  meshrig::CheckVec(pMeshEntity->GetWorldPosition(), cVector3f(1, 2, 3));
  CHECK(rig.log.Has("WARNING: Sub mesh 'Lid' does not exist in mesh 'crate.mdl'!\n"));
  CHECK(rig.log.Has("ERROR: Couldn't find light lamp among entity thing type: thing.ent lights\n"));
  // Without an ANIMATIONS section the model's own "Walk" becomes the single state.
  REQUIRE(pMeshEntity->GetAnimationStateNum() == 1);
  cAnimationState* pState = pMeshEntity->GetAnimationState(0);
  CHECK(pState->IsActive());
  CHECK_FALSE(pState->IsLooping());
  // AnimationRandStart is not given, so the start may lie anywhere in the animation's length and
  // only the range 0 to 2 can be checked. The ANIMATIONS test turns it off and expects exactly 0.
  CHECK(pState->GetTimePosition() >= 0);
  CHECK(pState->GetTimePosition() <= 2);
}

TEST_CASE("one body: its defaults, HasPhysics, a missing material, and Collides") {
  cEntityRig rig;
  rig.Model("crate.mdl");
  rig.Index();
  iEntity3D* pEntity =
      rig.Load(std::string("<Entity>") + kMain +
                   "<GRAPHICS ModelFile=\"crate.mdl\"/>"
                   "<PHYSICS Collides=\"true\" Mass=\"5\" Material=\"Nothing\" BlocksSound=\"TRUE\""
                   " CollideNonCharacter=\"1\" MaxAngluarSpeed=\"7\" AutoDisableNumSteps=\"3\"/></Entity>",
               cMath::MatrixTranslate(cVector3f(0, 4, 0)));
  REQUIRE(pEntity != nullptr);
  REQUIRE(rig.loader.Bodies().size() == 1);
  iPhysicsBody* pBody = rig.loader.Bodies()[0];
  // A lone body without a group is named after the entity; grouped bodies get a suffix, such as
  // "thing_Door" in the gate test.
  CHECK(pBody->GetName() == "thing");
  CHECK(static_cast<cMeshEntity*>(pEntity)->GetBody() == pBody);
  CHECK(pBody->GetMass() == 0);  // HasPhysics missing: static whatever Mass says.
  // The text was "TRUE", so letter case does not matter for yes-or-no values.
  CHECK(pBody->GetBlocksSound());
  // CollideNonCharacter was given as "1", which does not count as true. Breakable="1" has the same
  // result in the joint keys test.
  CHECK_FALSE(pBody->GetCollide());
  // The value 7 arrives through the key spelled MaxAngluarSpeed, so that spelling is part of the
  // file format and has to match in the loader.
  CHECK(pBody->GetMaxAngularSpeed() == doctest::Approx(7));
  CHECK(pBody->GetAutoDisableNumSteps() == 3);
  // An unknown material is reported, but the body is still made and the load goes on.
  CHECK(rig.log.Has("ERROR: Physics Material 'Nothing' for body 'thing' in mesh 'crate.mdl' doesn't exist!\n"));
  // The collider's offset is the identity, so the body stands exactly at the entity's placement.
  meshrig::CheckVec(pBody->GetWorldPosition(), cVector3f(0, 4, 0));

  // The same crate with HasPhysics="true": now Mass is used and the body moves under gravity.
  iEntity3D* pMoving = rig.Load(std::string("<Entity>") + kMain +
                                "<GRAPHICS ModelFile=\"crate.mdl\"/><PHYSICS Collides=\"true\" HasPhysics=\"true\""
                                " Mass=\"5\"/></Entity>");
  REQUIRE(pMoving != nullptr);
  REQUIRE(rig.loader.Bodies().size() == 1);
  CHECK(rig.loader.Bodies()[0]->GetMass() == doctest::Approx(5));
  CHECK(rig.loader.Bodies()[0]->GetGravity());

  // A number that is not finite keeps its default, with a warning naming the file, the entity
  // and the key.
  REQUIRE(rig.Load(std::string("<Entity>") + kMain +
                   "<GRAPHICS ModelFile=\"crate.mdl\"/><PHYSICS HasPhysics=\"true\" Mass=\"nan\"/></Entity>") !=
          nullptr);
  CHECK(rig.log.Has("WARNING: Entity file 'thing.ent' entity 'thing': attribute 'Mass' value 'nan' is not a number "
                    "from 0 to 10000; the default is used\n"));
}

TEST_CASE("ANIMATIONS replaces the model's animations; events get their types") {
  cEntityRig rig;
  rig.Model("crate.mdl");
  rig.Model("wave.mdl");
  rig.Index();
  // Set after Index, which is fine because only the file has to exist when the folder is listed;
  // the maker is looked up at load time.
  rig.mModels["wave.mdl"] = [](const tString& asName) {
    cMesh* pMesh = new cMesh(asName, nullptr, nullptr);
    cAnimation* pAnim = new cAnimation("Wave", asName);
    pAnim->SetLength(1);
    pMesh->AddAnimation(pAnim);
    return pMesh;
  };
  // "gone.mdl" cannot be loaded and is skipped, so one state is left. The three events cover a
  // full one, one without any keys and one with an unknown type.
  iEntity3D* pEntity = rig.Load(std::string("<Entity>") + kMain +
                                "<GRAPHICS ModelFile=\"crate.mdl\" AnimationRandStart=\"false\"/><ANIMATIONS>"
                                "<Animation File=\"gone.mdl\" Name=\"Gone\"/>"
                                "<Animation File=\"wave.mdl\" Speed=\"2\" SpecialEventTime=\"0.5\">"
                                "<Event Time=\"0.25\" Type=\"PlaySound\" Value=\"step.snt\"/>"
                                "<Event/><Event Type=\"explode\"/></Animation></ANIMATIONS></Entity>");
  REQUIRE(pEntity != nullptr);
  cMeshEntity* pMeshEntity = static_cast<cMeshEntity*>(pEntity);
  REQUIRE(pMeshEntity->GetAnimationStateNum() == 1);
  cAnimationState* pState = pMeshEntity->GetAnimationState(0);
  // The Animation element has no Name, so the state is called "Unknown" and not "Wave", the name
  // the animation has in its model.
  CHECK(pState->GetName() == "Unknown");
  // Speed="2" does not scale the times: 0.5 stays 0.5, and the first event stays at 0.25.
  CHECK(pState->GetSpecialEventTime() == doctest::Approx(0.5f));
  CHECK(pState->GetTimePosition() == 0);
  REQUIRE(pState->GetEventNum() == 3);
  CHECK(pState->GetEvent(0)->mType == eAnimationEventType_PlaySound);
  CHECK(pState->GetEvent(0)->mfTime == doctest::Approx(0.25f));
  CHECK(pState->GetEvent(0)->msValue == "step.snt");
  CHECK(pState->GetEvent(1)->mType == eAnimationEventType_None);
  // An event without a Time gets 1, and without a Type it gets None.
  CHECK(pState->GetEvent(1)->mfTime == doctest::Approx(1));
  CHECK(pState->GetEvent(2)->mType == eAnimationEventType_None);
  CHECK(rig.log.Count("Animation event type 'explode' does not exist!\n") == 1);
  // The wider text also occurs just once, which shows that the event without a Type gave no such
  // message; only "explode" did.
  CHECK(rig.log.Count("does not exist!\n") == 1);

  // An ANIMATIONS section that is present but empty still replaces the model's animations, leaving
  // no states, whereas leaving the section out keeps "Walk".
  iEntity3D* pEmpty =
      rig.Load(std::string("<Entity>") + kMain + "<GRAPHICS ModelFile=\"crate.mdl\"/><ANIMATIONS/></Entity>");
  REQUIRE(pEmpty != nullptr);
  CHECK(static_cast<cMeshEntity*>(pEmpty)->GetAnimationStateNum() == 0);
}

TEST_CASE("joint keys: limits only with both values, hinge and slider units, limit effects") {
  cEntityRig rig;
  iPhysicsWorld* pWorld = rig.physics.world;
  cMatrixf mtx = cMatrixf::Identity;
  // The bodies and joints are made directly in the physics world, so SetJointProperties is tested
  // without loading an entity.
  iPhysicsBody* pA = pWorld->CreateBody("a", pWorld->CreateBoxShape(cVector3f(1, 1, 1), &mtx));
  iPhysicsBody* pB = pWorld->CreateBody("b", pWorld->CreateBoxShape(cVector3f(1, 1, 1), &mtx));
  // The caller supplies the document because it owns the returned element. Each one has to live
  // until SetJointProperties is done with the element.
  auto Element = [](const std::string& asXml, TiXmlDocument& aDoc) {
    tString sReason;
    REQUIRE(ParseXmlText(aDoc, asXml, sReason));
    return aDoc.RootElement();
  };

  iPhysicsJointHinge* pHinge = pWorld->CreateJointHinge("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), pA, pB);
  // Taken before the call, so the check holds whatever angle a new hinge starts with.
  const float fMaxBefore = pHinge->GetMaxAngle();
  TiXmlDocument doc1;
  rig.loader.SetJointProperties(pHinge, Element("<JOINT MaxValue=\"60\"/>", doc1), rig.mpWorld);
  // MaxValue was given without MinValue, so neither limit is touched.
  CHECK(pHinge->GetMaxAngle() == fMaxBefore);
  TiXmlDocument doc2;
  rig.loader.SetJointProperties(
      pHinge, Element("<JOINT MinValue=\"30\" MaxValue=\"60\" MoveType=\"ANGULAR\" Breakable=\"1\"/>", doc2),
      rig.mpWorld);
  // MinValue is written as a positive number of degrees but applied as a negative angle in
  // radians: 30 gives -30 * pi / 180 = -0.5235988. MaxValue keeps its sign: 60 gives 1.0471976.
  CHECK(pHinge->GetMinAngle() == doctest::Approx(-0.5235988f));
  CHECK(pHinge->GetMaxAngle() == doctest::Approx(1.0471976f));
  // MoveType is accepted in capitals, unlike the controller texts, which have to match exactly.
  CHECK(pHinge->GetMoveSpeedType() == ePhysicsJointSpeed_Angular);
  CHECK_FALSE(pHinge->IsBreakable());
  // The XML has no limit effect or break force keys, so 20, 10 and 1000 are the values in force
  // when they are left out.
  CHECK(pHinge->GetMinLimit()->mfMinSpeed == 20);
  CHECK(pHinge->GetMinLimit()->mfMaxSpeed == 10);
  CHECK(pHinge->GetBreakForce() == 1000);

  iPhysicsJointSlider* pSlider = pWorld->CreateJointSlider("slider", cVector3f(0, 0, 0), cVector3f(1, 0, 0), pA, pB);
  TiXmlDocument doc3;
  rig.loader.SetJointProperties(pSlider, Element("<JOINT MinValue=\"50\" MaxValue=\"150\"/>", doc3), rig.mpWorld);
  // Slider limits are divided by 100 instead of being turned into radians, and the minimum again
  // changes sign: 50 gives -0.5 and 150 gives 1.5.
  CHECK(pSlider->GetMinDistance() == doctest::Approx(-0.5f));
  CHECK(pSlider->GetMaxDistance() == doctest::Approx(1.5f));
}

TEST_CASE("joint controllers: exact texts, the angle destination in radians, duplicates kept") {
  cEntityRig rig;
  iPhysicsWorld* pWorld = rig.physics.world;
  cMatrixf mtx = cMatrixf::Identity;
  iPhysicsBody* pA = pWorld->CreateBody("a", pWorld->CreateBoxShape(cVector3f(1, 1, 1), &mtx));
  iPhysicsJointHinge* pHinge = pWorld->CreateJointHinge("hinge", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pA);
  TiXmlDocument doc;
  tString sReason;
  // "open" gives its texts in the expected form except for OutputAxis, "hold" has a wrongly cased
  // Type and a distance input, and "free" leaves nearly everything out.
  REQUIRE(ParseXmlText(doc,
                       "<JOINT>"
                       "<Controller Name=\"open\" Type=\"Pid\" Input=\"JointAngle\" DestValue=\"90\" InputAxis=\"Y\""
                       " Output=\"Torque\" OutputAxis=\"x\" EndType=\"OnDest\" NextController=\"hold\" A=\"2\""
                       " Active=\"True\"/>"
                       "<Controller Name=\"hold\" Type=\"pid\" Input=\"JointDist\" DestValue=\"90\"/>"
                       "<Controller Name=\"free\" DestValue=\"90\"/>"
                       "</JOINT>",
                       sReason));
  rig.loader.SetJointProperties(pHinge, doc.RootElement(), rig.mpWorld);

  iPhysicsController* pOpen = pHinge->GetController("open");
  REQUIRE(pOpen != nullptr);
  CHECK(pOpen->GetType() == ePhysicsControllerType_Pid);
  // With JointAngle as the input the destination is taken as degrees: 90 * pi / 180 = 1.5707964.
  // The other two controllers keep 90, one with JointDist and one without an input.
  CHECK(pOpen->GetDestValue() == doctest::Approx(1.5707964f));
  CHECK(pOpen->GetInputAxis() == ePhysicsControllerAxis_Y);
  CHECK(pOpen->GetOutputType() == ePhysicsControllerOutput_Torque);
  // A lower-case "x" is not recognised and gives LastEnum, while the upper-case "Y" of InputAxis
  // was.
  CHECK(pOpen->GetOutputAxis() == ePhysicsControllerAxis_LastEnum);
  CHECK(pOpen->GetEndType() == ePhysicsControllerEnd_OnDest);
  CHECK(pOpen->GetNextController() == "hold");
  CHECK(pOpen->GetA() == 2);
  // Active="True" still counts: the exact match applies to the named choices, not to yes-or-no
  // values.
  CHECK(pOpen->IsActive());

  iPhysicsController* pHold = pHinge->GetController("hold");
  REQUIRE(pHold != nullptr);
  // "pid" does not match "Pid", so the type is LastEnum, yet the controller is made and can be
  // found by name.
  CHECK(pHold->GetType() == ePhysicsControllerType_LastEnum);
  CHECK(pHold->GetDestValue() == 90);
  iPhysicsController* pFree = pHinge->GetController("free");
  REQUIRE(pFree != nullptr);
  // A missing Input gives LastEnum but a missing EndType gives Null, so the two defaults must not
  // be mixed up.
  CHECK(pFree->GetInputType() == ePhysicsControllerInput_LastEnum);
  CHECK(pFree->GetDestValue() == 90);
  CHECK(pFree->GetEndType() == ePhysicsControllerEnd_Null);
  CHECK_FALSE(pFree->IsActive());
}

TEST_CASE("bodies and joints from the model: sections address them by the entity's name") {
  cEntityRig rig;
  rig.Model("gate.mdl");
  rig.Index();
  // A frame and a door, each its own body group, hinged together.
  rig.mModels["gate.mdl"] = [&rig](const tString& asName) {
    cMesh* pMesh = new cMesh(asName, nullptr, nullptr);
    for (const char* sPart : {"Frame", "Door"}) {
      cSubMesh* pSub = pMesh->CreateSubMesh(sPart);
      // The sub mesh and the collider below share this group name, and two different groups are
      // what gives the entity two bodies.
      pSub->SetGroup(sPart);
      pSub->SetNodeName(tString(sPart) + "Node");
      pSub->SetVertexBuffer(meshrig::MakeBuffer(&rig.gfx, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
      cMeshCollider* pCollider = pMesh->CreateCollider(eCollideShapeType_Box);
      pCollider->msGroup = sPart;
      pCollider->mvSize = cVector3f(1, 2, 0.2f);
      pCollider->m_mtxOffset = cMatrixf::Identity;
    }
    cMeshJoint* pJoint = pMesh->CreatePhysicsJoint(ePhysicsJointType_Hinge);
    pJoint->msName = "Hinge";
    pJoint->mvPinDir = cVector3f(0, 1, 0);
    // The joint names its bodies by bare group. The entity's name is put in front only when the
    // entity is made, as in "thing_Door".
    pJoint->msChildBody = "Door";
    pJoint->msParentBody = "Frame";
    return pMesh;
  };
  // Only "Door" and "Hinge" exist in the model. The other sections ask for a missing body, a body
  // without a SubName and a missing joint.
  iEntity3D* pEntity = rig.Load(std::string("<Entity>") + kMain +
                                "<GRAPHICS ModelFile=\"gate.mdl\"/>"
                                "<PHYSICS SubName=\"Door\" Mass=\"3\"/><PHYSICS SubName=\"Wall\"/><PHYSICS/>"
                                "<JOINT Name=\"Hinge\" MinValue=\"0\" MaxValue=\"90\" BreakForce=\"50\"/>"
                                "<JOINT Name=\"Spring\"/></Entity>");
  REQUIRE(pEntity != nullptr);
  const tPhysicsBodyVec& vBodies = rig.loader.Bodies();
  REQUIRE(vBodies.size() == 2);
  // Does not rely on the order of the two bodies. If neither is the door this picks the second,
  // and the name check below fails.
  iPhysicsBody* pDoor = vBodies[0]->GetName() == "thing_Door" ? vBodies[0] : vBodies[1];
  CHECK(pDoor->GetName() == "thing_Door");
  CHECK(pDoor->GetMass() == doctest::Approx(3));
  CHECK(rig.log.Has("ERROR: Cannot find sub entity 'thing_Wall' in mesh 'gate.mdl'\n"));
  // With several bodies an absent SubName is not taken to mean the whole entity: it is searched
  // for as "thing_" and not found.
  CHECK(rig.log.Has("ERROR: Cannot find sub entity 'thing_' in mesh 'gate.mdl'\n"));
  CHECK(rig.log.Has("ERROR: Joint 'thing_Spring' not found in mesh 'gate.mdl'\n"));
  CHECK_FALSE(rig.log.Has("Joint 'thing_Hinge' not found"));
  iPhysicsJoint* pHinge = rig.physics.world->GetJoint("thing_Hinge");
  REQUIRE(pHinge != nullptr);
  CHECK(pHinge->GetBreakForce() == 50);
  // The cast is valid because the model created this joint as a hinge. 90 degrees becomes
  // 1.5707964.
  CHECK(static_cast<iPhysicsJointHinge*>(pHinge)->GetMaxAngle() == doctest::Approx(1.5707964f));
}

TEST_CASE("bodies of a node model: the entity's own body, and a static triangle body placed and kept") {
  cEntityRig rig;
  rig.Model("lever.mdl");
  rig.Index();
  rig.mModels["lever.mdl"] = [&rig](const tString& asName) {
    cMesh* pMesh = new cMesh(asName, nullptr, nullptr);
    cSubMesh* pSub = pMesh->CreateSubMesh("Handle");
    pSub->SetVertexBuffer(meshrig::MakeBuffer(&rig.gfx, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
    // The child node is created under the root and also has to be added to the mesh; this node is
    // what sets the model apart from the crate.
    pMesh->AddNode(pMesh->GetRootNode()->CreateChild3D("HandleNode"));
    cMeshCollider* pCollider = pMesh->CreateCollider(eCollideShapeType_Box);
    pCollider->mvSize = cVector3f(1, 1, 1);
    pCollider->m_mtxOffset = cMatrixf::Identity;
    return pMesh;
  };
  // The first section has no SubName and applies to the entity's own body. The other two ask for
  // triangle bodies from sub meshes, and "Knob" does not exist.
  iEntity3D* pEntity = rig.Load(std::string("<Entity>") + kMain +
                                    "<GRAPHICS ModelFile=\"lever.mdl\"/><PHYSICS BlocksSound=\"true\"/>"
                                    "<PHYSICS StaticMeshCollider=\"true\" ColliderMesh=\"Handle\"/>"
                                    "<PHYSICS StaticMeshCollider=\"true\" ColliderMesh=\"Knob\"/></Entity>",
                                cMath::MatrixTranslate(cVector3f(5, 0, 0)));
  REQUIRE(pEntity != nullptr);
  const tPhysicsBodyVec& vBodies = rig.loader.Bodies();
  // The own body comes first and the one from "Handle" second; the failed "Knob" section adds
  // nothing.
  REQUIRE(vBodies.size() == 2);
  CHECK(vBodies[0]->GetName() == "thing");
  CHECK(vBodies[0]->GetBlocksSound());
  // The triangle body stands where the entity was placed and does not fall.
  CHECK(vBodies[1]->GetName() == "Handle");
  CHECK(vBodies[1]->GetMass() == 0);
  // The handle's vertices start at the model's origin, so x = 5 can only come from the placement
  // matrix.
  meshrig::CheckVec(vBodies[1]->GetWorldPosition(), cVector3f(5, 0, 0));
  CHECK(rig.log.Has("ERROR: Couldn't find sub mesh 'Knob' to create collision mesh\n"));
}
