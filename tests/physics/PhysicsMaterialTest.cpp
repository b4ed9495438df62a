// Physics materials: combined pair values, and the contact callbacks that filter pairs, add up
// a pair's contacts, pick which surface plays and tell the bodies' listeners.
#include <doctest/doctest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../scene/ParticleWorldSupport.h"
#include "PhysWorldRig.h"
#include "graphics/ParticleSystem3D.h"
#include "impl/PhysicsBodyNewton.h"
#include "impl/PhysicsMaterialNewton.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsMaterial.h"
#include "physics/SurfaceData.h"

using namespace kes;
using physrig::cBulletRig;
using physrig::cFakeRig;
using physrig::CheckVec;

namespace {

// The values of the last pair call for the two groups (either order): elasticity gives one,
// friction two (static, kinetic).
std::vector<float> PairValues(const physkit::cPhysicsKitFake& aKit, const std::string& asCall, int alA, int alB) {
  // Stays empty when no logged call names the two groups, so callers check the size before they
  // index into it.
  std::vector<float> vValues;
  for (const std::string& sLine : aKit.GetCalls(asCall)) {
    char sWorld[16];
    int lG0 = 0, lG1 = 0;
    float fV0 = 0, fV1 = 0;
    // The text after the call's name is the world, two group ids and one or two numbers, so a
    // friction line reads five fields and an elasticity line four. The width of 15 leaves room for
    // the terminator in sWorld.
    int lRead = std::sscanf(sLine.c_str() + asCall.size(), " %15s %d %d %f %f", sWorld, &lG0, &lG1, &fV0, &fV1);
    if ((lG0 == alA && lG1 == alB) || (lG0 == alB && lG1 == alA)) {
      // Assigning instead of appending drops what an earlier call for the same pair left, so the
      // values of the last call win.
      vValues.assign({fV0});
      if (lRead == 5) vValues.push_back(fV1);
    }
  }
  return vValues;
}

// The cast is unchecked and holds only for materials whose real type is cPhysicsMaterialNewton.
// The ids are what the fake kit's log prints for a pair.
int Id(iPhysicsMaterial* apMaterial) { return static_cast<cPhysicsMaterialNewton*>(apMaterial)->GetId(); }

// Records what the world tells one body. Collisions are noted by name when they begin, and the
// contact data is copied, so a test can read it after the step has ended.
class cListener : public iPhysicsBodyCallback {
 public:
  bool OnBeginCollision(iPhysicsBody* apBody, iPhysicsBody* apCollideBody) override {
    (void)apCollideBody;
    mvBegun.push_back(apBody->GetName());
    // The answer decides whether the pair may touch; a test sets mbAccept to false to refuse it.
    return mbAccept;
  }
  void OnCollide(iPhysicsBody* apBody, iPhysicsBody* apCollideBody, cPhysicsContactData* apData) override {
    (void)apBody;
    (void)apCollideBody;
    mvData.push_back(*apData);
  }
  bool mbAccept = true;
  std::vector<std::string> mvBegun;
  std::vector<cPhysicsContactData> mvData;
};

// A crate and a floor on the scripted kit, each with its own listener, so a test can tell which
// side was asked and which was told. Contacts come from Touch and not from the shapes' positions.
struct cContactScene {
  cFakeRig rig{true, {"sparks", "sparks_big", "splinters"}};
  iPhysicsBody* pCrate;
  iPhysicsBody* pFloor;
  cListener crateListener, floorListener;

  explicit cContactScene(const char* asCrateMat = "Metal", const char* asFloorMat = "Wood") {
    REQUIRE(rig.physics.LoadSurfaceData(kestest::DataPath("physics/materials.cfg")));
    // The surfaces must become materials of this world before the bodies look them up by name
    // below.
    rig.physics.GetSurfaceData("Metal")->ToMaterial(rig.world);
    rig.physics.GetSurfaceData("Wood")->ToMaterial(rig.world);
    pCrate = rig.world->CreateBody("crate", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
    pCrate->SetMass(1);
    pFloor = rig.world->CreateBody("floor", rig.world->CreateBoxShape(cVector3f(9, 1, 9), nullptr));
    pCrate->SetMaterial(rig.world->GetMaterialFromName(asCrateMat));
    pFloor->SetMaterial(rig.world->GetMaterialFromName(asFloorMat));
    pCrate->AddBodyCallback(&crateListener);
    pFloor->AddBodyCallback(&floorListener);
  }

  // Queues one scripted contact between the two bodies and runs a single step, in which the
  // callbacks see it. abCrateFirst only swaps the order in which the kit gets the pair, to show
  // that results don't depend on it.
  void Touch(const std::vector<physkit::cFakeContactPoint>& avPoints, bool abCrateFirst = true) {
    physkit::cKitBody* pA = static_cast<cPhysicsBodyNewton*>(pCrate)->GetNewtonBody();
    physkit::cKitBody* pB = static_cast<cPhysicsBodyNewton*>(pFloor)->GetNewtonBody();
    rig.kit.AddContact(abCrateFirst ? pA : pB, abCrateFirst ? pB : pA, avPoints);
    rig.world->Update(1.0f / 60);
  }
};

// The normal is fixed to straight up, so tests vary only speeds, position and force. The force
// defaults to zero for tests that don't read it.
physkit::cFakeContactPoint Point(float afNormalSpeed, float afTangent0, float afTangent1, const cVector3f& avPos,
                                 const cVector3f& avForce = cVector3f(0, 0, 0)) {
  physkit::cFakeContactPoint point;
  point.mfNormalSpeed = afNormalSpeed;
  point.mfTangentSpeed[0] = afTangent0;
  point.mfTangentSpeed[1] = afTangent1;
  point.mvPosition = avPos;
  point.mvNormal = cVector3f(0, 1, 0);
  point.mvForce = avForce;
  return point;
}

}  // namespace

// Average gives (0.2 + 0.8) / 2 = 0.5 and Multiply 0.5 * 0.4 = 0.2. LastEnum is no real mode and
// must fall back to the average.
TEST_CASE("combine modes") {
  struct {
    ePhysicsMaterialCombMode mode;
    float a, b, expected;
  } cases[] = {
      {ePhysicsMaterialCombMode_Average, 0.2f, 0.8f, 0.5f},  {ePhysicsMaterialCombMode_Min, 0.2f, 0.8f, 0.2f},
      {ePhysicsMaterialCombMode_Multiply, 0.5f, 0.4f, 0.2f}, {ePhysicsMaterialCombMode_Max, 0.2f, 0.8f, 0.8f},
      {ePhysicsMaterialCombMode_LastEnum, 0.2f, 0.8f, 0.5f},
  };
  for (const auto& c : cases) {
    INFO(static_cast<int>(c.mode));
    CHECK(cPhysicsMaterialNewton::Combine(c.mode, c.a, c.b) == doctest::Approx(c.expected));
  }
}

// The values are set after the materials exist, so each setter has to bring the kit's pair values
// up to date. Reading the last logged call per pair shows the final state.
TEST_CASE("each pair of materials gets values combined by the stronger mode") {
  cFakeRig rig;
  iPhysicsMaterial* pA = rig.world->CreateMaterial("A");
  pA->SetElasticityCombMode(ePhysicsMaterialCombMode_Min);
  pA->SetElasticity(0.2f);
  pA->SetKineticFriction(0.5f);
  pA->SetStaticFriction(0.6f);
  iPhysicsMaterial* pB = rig.world->CreateMaterial("B");
  pB->SetElasticityCombMode(ePhysicsMaterialCombMode_Max);
  pB->SetElasticity(0.8f);
  // A's friction mode is left as created, so B's Multiply must win for this pair: static 0.6 * 0.5
  // = 0.3 and kinetic 0.5 * 0.4 = 0.2.
  pB->SetFrictionCombMode(ePhysicsMaterialCombMode_Multiply);
  pB->SetKineticFriction(0.4f);
  pB->SetStaticFriction(0.5f);
  iPhysicsMaterial* pSelf = rig.world->CreateMaterial("Self");
  // Multiply would turn 0.5 into 0.25 if a material were combined with itself, so the expected 0.5
  // shows that this pair skips the combination.
  pSelf->SetElasticityCombMode(ePhysicsMaterialCombMode_Multiply);
  pSelf->SetElasticity(0.5f);

  // The rows with Self and Default also depend on the friction of 0.3 that a new material starts
  // with: B with the default gives 0.5 * 0.3 = 0.15 static and 0.4 * 0.3 = 0.12 kinetic.
  struct {
    const char* what;
    iPhysicsMaterial* a;
    iPhysicsMaterial* b;
    float elasticity, staticFriction, kineticFriction;
  } cases[] = {
      {"min against max", pA, pB, 0.8f, 0.3f, 0.2f},
      {"a material with itself keeps its values", pSelf, pSelf, 0.5f, 0.3f, 0.3f},
      {"B with the default", pB, rig.world->GetMaterialFromName("Default"), 0.8f, 0.15f, 0.12f},
  };
  for (const auto& c : cases) {
    INFO(c.what);
    std::vector<float> vElasticity = PairValues(rig.kit, "MaterialSetDefaultElasticity", Id(c.a), Id(c.b));
    std::vector<float> vFriction = PairValues(rig.kit, "MaterialSetDefaultFriction", Id(c.a), Id(c.b));
    // The sizes are required, not just checked, because the lines below index into the vectors.
    REQUIRE(vElasticity.size() == 1);
    REQUIRE(vFriction.size() == 2);
    CHECK(vElasticity[0] == doctest::Approx(c.elasticity));
    CHECK(vFriction[0] == doctest::Approx(c.staticFriction));
    CHECK(vFriction[1] == doctest::Approx(c.kineticFriction));
  }
  CHECK(rig.kit.CountCalls("MaterialSetCollisionCallback") > 0);
  // Creating a material under a name already in use returns the existing one instead of a second.
  CHECK(rig.world->CreateMaterial("A") == pA);
}

// Each figure is merged in its own way. The normal speed is the largest, max(1, 3) = 3; the
// tangent speed is the one of largest magnitude with its sign kept, -0.7 over 0.6; the position is
// the mean, (0 + 2) / 2 = 1; and the forces are summed, 1 + 2 = 3.
TEST_CASE("a pair's contacts add up to one report for both bodies") {
  cContactScene scene;
  scene.Touch({Point(1, 0.5f, -0.7f, cVector3f(0, 0, 0), cVector3f(0, 1, 0)),
               Point(3, 0.6f, 0.1f, cVector3f(2, 0, 0), cVector3f(0, 2, 0))});
  REQUIRE(scene.crateListener.mvData.size() == 1);
  REQUIRE(scene.floorListener.mvData.size() == 1);
  const cPhysicsContactData& data = scene.crateListener.mvData[0];
  CHECK(data.mfMaxContactNormalSpeed == doctest::Approx(3));
  CHECK(data.mfMaxContactTangentSpeed == doctest::Approx(-0.7f));
  CheckVec(data.mvContactPosition, cVector3f(1, 0, 0));
  CheckVec(data.mvContactNormal, cVector3f(0, 1, 0));
  CheckVec(data.mvForce, cVector3f(0, 3, 0));
  CHECK(scene.pCrate->HasCollision());
  CHECK(scene.pFloor->HasCollision());
}

TEST_CASE("the surface of higher priority plays its impact; equal priorities both play") {
  SUBCASE("metal (2) against wood (1), whichever body the kit names first") {
    // A fresh scene for each order keeps the sound counts and impact flags of one pass out of the
    // other.
    for (bool bCrateFirst : {true, false}) {
      cContactScene scene;
      scene.Touch({Point(3, 0, 0, cVector3f(0, 0, 0))}, bCrateFirst);
      CHECK(scene.rig.CountSounds("impact_metal_med") == 1);
      CHECK(scene.rig.CountSounds("impact_wood") == 0);
      cParticleSystem3D* pPS = scene.rig.world3D.GetParticleSystem("ImpactPS");
      REQUIRE(pPS != nullptr);
      CHECK(pPS->GetDataName() == "splinters");
      // Only the body whose surface was chosen is marked as having had an impact.
      CHECK(scene.pCrate->HasImpact());
      CHECK_FALSE(scene.pFloor->HasImpact());
    }
  }
  SUBCASE("speed picks the entry") {
    cContactScene scene;
    // Speed 6 selects the hard entry, where the speed of 3 used in the other cases selects the
    // medium one.
    scene.Touch({Point(6, 0, 0, cVector3f(0, 0, 0))});
    CHECK(scene.rig.CountSounds("impact_metal_hard") == 1);
  }
  SUBCASE("equal priorities with different materials play both; one shared material plays once") {
    cContactScene scene;
    // Raised after the surface was already turned into a material, so the choice has to use the
    // surface's priority as it is when the contact is handled.
    scene.rig.physics.GetSurfaceData("Wood")->SetPriority(2);
    scene.Touch({Point(3, 0, 0, cVector3f(0, 0, 0))});
    CHECK(scene.rig.CountSounds("impact_metal_med") == 1);
    CHECK(scene.rig.CountSounds("impact_wood") == 1);

    // Both sides share one surface here, so their priorities are equal too, yet the sound must be
    // counted once and not twice.
    cContactScene shared("Metal", "Metal");
    shared.Touch({Point(3, 0, 0, cVector3f(0, 0, 0))});
    CHECK(shared.rig.CountSounds("impact_metal_med") == 1);
  }
  SUBCASE("a side without a surface leaves the other side to play") {
    // The Default material has no surface data, so there is no priority to compare and metal plays
    // alone. The listeners still get their report.
    cContactScene scene("Metal", "Default");
    scene.Touch({Point(3, 0, 0, cVector3f(0, 0, 0))});
    CHECK(scene.rig.CountSounds("impact_metal_med") == 1);
    CHECK(scene.crateListener.mvData.size() == 1);
  }
}

// Each row spoils one condition of a pair that would otherwise touch and sound. The lambdas
// capture nothing, which lets them convert to the plain function pointer in the table.
TEST_CASE("pairs that must not touch make no contact") {
  struct {
    const char* what;
    void (*setup)(cContactScene&);
    // Tells whether the floor's listener gets asked at all. The body flags rule a pair out before
    // that, and a refusal by the crate's listener, asked first, ends the matter as well.
    bool floorAsked;
  } cases[] = {
      {"crate does not collide", [](cContactScene& s) { s.pCrate->SetCollide(false); }, false},
      {"floor inactive", [](cContactScene& s) { s.pFloor->SetActive(false); }, false},
      {"ragdoll against a body that ignores ragdolls",
       [](cContactScene& s) {
         // The rule needs both halves: one body is a ragdoll and the other ignores ragdolls.
         s.pCrate->SetIsRagDoll(true);
         s.pFloor->SetCollideRagDoll(false);
       },
       false},
      {"body that ignores characters against a character",
       [](cContactScene& s) {
         s.pFloor->SetIsCharacter(true);
         s.pCrate->SetCollideCharacter(false);
       },
       false},
      {"crate's listener refuses", [](cContactScene& s) { s.crateListener.mbAccept = false; }, false},
      {"floor's listener refuses", [](cContactScene& s) { s.floorListener.mbAccept = false; }, true},
  };
  for (const auto& c : cases) {
    INFO(c.what);
    cContactScene scene;
    c.setup(scene);
    // Speed 3 plays a sound for an accepted pair, so a count of zero below really shows that the
    // pair was dropped.
    scene.Touch({Point(3, 0.5f, 0, cVector3f(0, 0, 0))});
    CHECK(scene.crateListener.mvData.empty());
    CHECK(scene.floorListener.mvData.empty());
    CHECK(scene.rig.CountSounds() == 0);
    // Compares two truth values: the floor's listener was asked exactly once if the row says so,
    // and otherwise not exactly once.
    CHECK((scene.floorListener.mvBegun.size() == 1) == c.floorAsked);
  }
}

TEST_CASE("contacts are kept for drawing while asked, until the next step") {
  cContactScene scene;
  // Has to be switched on before the step, since the points are gathered while the contacts are
  // handled.
  scene.rig.world->SetSaveContactPoints(true);
  scene.Touch({Point(1, 0, 0, cVector3f(1, 0, 0)), Point(1, 0, 0, cVector3f(2, 0, 0))});
  REQUIRE(scene.rig.world->GetContactPoints()->size() == 2);
  CheckVec((*scene.rig.world->GetContactPoints())[1].mvPoint, cVector3f(2, 0, 0));
  // No contact is queued for this step, so the points of the previous one must be gone and not
  // carried over.
  scene.rig.world->Update(1.0f / 60);
  CHECK(scene.rig.world->GetContactPoints()->empty());
}

TEST_CASE("a crate dropped on a Bullet floor reports its approach speed once") {
  cBulletRig rig;
  REQUIRE(rig.physics.LoadSurfaceData(kestest::DataPath("physics/materials.cfg")));
  rig.physics.GetSurfaceData("Metal")->ToMaterial(rig.world);
  iPhysicsBody* pFloor = rig.world->CreateBody("floor", rig.world->CreateBoxShape(cVector3f(10, 1, 10), nullptr));
  // The floor is 1 m thick, so its centre at -0.5 puts its top at height 0.
  pFloor->SetPosition(cVector3f(0, -0.5f, 0));
  iPhysicsBody* pCrate = rig.world->CreateBody("crate", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  pCrate->SetMass(1);
  pCrate->SetPosition(cVector3f(0, 1.75f, 0));  // bottom 1.25 m above the floor
  pCrate->SetMaterial(rig.world->GetMaterialFromName("Metal"));
  cListener listener;
  pCrate->AddBodyCallback(&listener);

  // The fall takes sqrt(2 * 1.25 / 9.81) = 0.5 s, about 30 steps, so 60 leave a margin. The loop
  // ends at the first report, before later contacts can add more.
  for (int i = 0; i < 60 && listener.mvData.empty(); ++i) rig.world->Update(1.0f / 60);
  REQUIRE_FALSE(listener.mvData.empty());
  // sqrt(2 g h) = 4.95 m/s, measured before the solver stops the crate.
  CHECK(listener.mvData[0].mfMaxContactNormalSpeed == doctest::Approx(4.95f).epsilon(0.1));
  // The speed lies between 3, which plays the medium sound, and 6, which plays the hard one.
  // Adding the counts accepts either entry but still demands a single sound.
  CHECK(rig.CountSounds("impact_metal_med") + rig.CountSounds("impact_metal_hard") == 1);
}
