// The worm's tail keeps to the head's side of walls: laid out behind the head whichever way the
// worm was placed, never through a wall at its back, and never across a wall's end when the head
// crawls round it (a smoothed track cuts the corner). Made by the Enemy loader with the shipped
// model, on real physics.

#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnemyRig.h"
#include "GameEnemy_Worm.h"
#include "graphics/BoneState.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"

using kes::cVector3f;

namespace {

const char* kWormKeys =
    R"(MaxHealth="50" MaxSeeDist="10" MaxForwardSpeed="1.5" Acceleration="6" Deacceleration="8"
    BodySize="0.7 0.7 0.7" BodyMass="40" ModelOffset_Pos="0 -0.35 0" IdleFOV="120" HuntFOV="360" HuntSpeed="1.5"
    IdleMinSeeChance="0.5" IdleMinHearVolume="0.2" AttackInterval="2" AttackDamage="10" AttackDamageSize="1 0.8 1.2")";
constexpr float kPi = 3.14159265f;

/// Whether a ray between two points meets one of the given bodies.
struct cMeets : public kes::iPhysicsRayCallback {
  const std::vector<kes::iPhysicsBody*>* mpBodies = nullptr;
  bool mbMet = false;
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override {
    for (kes::iPhysicsBody* pBody : *mpBodies) mbMet = mbMet || (apBody == pBody && apParams->mfT >= 0);
    return true;
  }
};

struct cTailRig {
  enemyrig::cEnemyRig rig{cVector3f(0, 0, 15)};
  std::vector<kes::iPhysicsBody*> mvWalls;
  cGameEnemy_Worm* mpWorm = nullptr;

  ~cTailRig() {
    if (mpWorm) rig.Init().mpMapHandler->RemoveGameEntity(mpWorm);
    rig.Init().mpMapHandler->Update(0);
  }

  void Wall(const cVector3f& avSize, const cVector3f& avCentre) {
    mvWalls.push_back(rig.Wall("wall" + std::to_string(mvWalls.size()), avSize, avCentre));
  }

  /// A worm through the loader with its feet at avFeet, turned afYaw from the loader's turn; its
  /// world is not loaded yet (LoadWorld).
  cGameEnemy_Worm* Worm(const cVector3f& avFeet, float afYaw) {
    const std::string sDir = kestest::MakeTempDir("worm_wall_ent");
    REQUIRE(kestest::WriteFile(sDir + "/wormwalltest_worm.ent",
                               std::string("<Entity><MAIN Type=\"Enemy\" Subtype=\"Worm\" Name=\"worm\" />"
                                           "<GRAPHICS ModelFile=\"worm.dae\" /><ANIMATIONS /><GAME ") +
                                   kWormKeys + " /></Entity>"));
    rig.Init().mpGame->GetResources()->AddResourceDir(sDir, "*");
    iGameEntity* pBefore = rig.Init().mpMapHandler->GetLatestEntity();
    rig.World()->CreateEntity("worm", kes::cMath::MatrixTranslate(avFeet), "wormwalltest_worm.ent", true);
    mpWorm = dynamic_cast<cGameEnemy_Worm*>(rig.Init().mpMapHandler->GetLatestEntity());
    REQUIRE(mpWorm != nullptr);
    REQUIRE(static_cast<iGameEntity*>(mpWorm) != pBefore);
    mpWorm->GetCharacterBody()->SetFeetPosition(avFeet);
    mpWorm->GetCharacterBody()->SetYaw(mpWorm->GetCharacterBody()->GetYaw() + afYaw);
    return mpWorm;
  }
  /// The world's load, as the map handler runs it: the tail is laid.
  void LoadWorld() {
    mpWorm->OnWorldLoad();
    mpWorm->OnPostLoadScripts();
    REQUIRE(mpWorm->GetTailSegments().size() == 7);
  }
  /// Where the worm's body faces (its yaw's direction).
  cVector3f Forward() const {
    const float fYaw = mpWorm->GetCharacterBody()->GetYaw();
    return cVector3f(-std::sin(fYaw), 0, -std::cos(fYaw));
  }

  /// The first link of the chain head, segment 1, ..., segment 7 that a wall cuts, or -1; with
  /// abBones the drawn bones' places rather than the segments'.
  int CutLink(bool abBones = false) {
    cMeets meets;
    meets.mpBodies = &mvWalls;
    cVector3f vFrom = mpWorm->GetCharacterBody()->GetPosition();
    const auto& vTail = mpWorm->GetTailSegments();
    for (size_t i = 0; i < vTail.size(); ++i) {
      const cVector3f vTo = abBones ? vTail[i]->mpBone->GetWorldPosition() : vTail[i]->mvPos;
      rig.Physics()->CastRay(&meets, vFrom, vTo, true, false, false);
      if (meets.mbMet) return static_cast<int>(i);
      // Each segment's body is where the segment is.
      if ((vTail[i]->mpBody->GetWorldPosition() - vTail[i]->mvPos).Length() > 1e-3f) return static_cast<int>(i);
      vFrom = vTo;
    }
    return -1;
  }
};

}  // namespace

TEST_CASE(
    "a worm placed with a wall at its back, or turned from its model's pose, lays its tail behind its head and inside "
    "the wall") {
  struct {
    const char* msName;
    float mfYaw;
    bool mbWallBehind;
  } kCases[] = {
      {"as the model stands, a wall 1.5 m behind", 0, true},
      {"turned a quarter, a wall 1.5 m behind", kPi / 2, true},
      {"turned back to front, a wall 1.5 m behind", kPi, true},
      {"turned a quarter the other way, no wall", -kPi / 2, false},
  };
  for (const auto& c : kCases) {
    CAPTURE(std::string(c.msName));
    cTailRig rig;
    cGameEnemy_Worm* pWorm = rig.Worm(cVector3f(0, 0, 0), c.mfYaw);
    const cVector3f vForward = rig.Forward();
    if (c.mbWallBehind) {
      const cVector3f vBack = vForward * -1.5f;
      const bool bAlongX = std::fabs(vForward.x) > std::fabs(vForward.z);
      rig.Wall(bAlongX ? cVector3f(0.2f, 3, 8) : cVector3f(8, 3, 0.2f), cVector3f(vBack.x, 1.5f, vBack.z));
    }
    rig.LoadWorld();
    CHECK(rig.CutLink() == -1);
    rig.rig.mPlayer.Steps(1);  // the mesh's update places the bones on the segments
    CHECK(rig.CutLink(true) == -1);
    // Every segment straight behind the head: in the open 0.5 m apart, else short of the wall by
    // its girth (0.35 m) at most.
    float fPrev = 0;
    for (cWormTailSegment* pSegment : pWorm->GetTailSegments()) {
      const cVector3f vRel = pSegment->mvPos - pWorm->GetCharacterBody()->GetPosition();
      const float fAlong = kes::cMath::Vector3Dot(vRel, vForward);
      CHECK(std::fabs(kes::cMath::Vector3Dot(vRel, cVector3f(vForward.z, 0, -vForward.x))) < 0.05f);
      if (c.mbWallBehind)
        CHECK(fAlong >= -1.5f + 0.1f + 0.34f);
      else
        CHECK(fAlong == doctest::Approx(fPrev - 0.5f).epsilon(0.02));
      CHECK(fAlong <= fPrev + 0.01f);
      fPrev = fAlong;
    }
  }
}

TEST_CASE("a worm crawling round the end of a wall keeps its tail on its side of the wall") {
  cTailRig rig;
  // A wall along x to x 0 at z 0; the worm crawls along its north face towards +x, round its
  // end and back along its south face towards -x.
  rig.Wall(cVector3f(10, 3, 0.2f), cVector3f(-5, 1.5f, 0));
  cGameEnemy_Worm* pWorm = rig.Worm(cVector3f(-6, 0, 0.8f), 0);
  pWorm->GetCharacterBody()->SetYaw(-kPi / 2);  // towards +x
  rig.LoadWorld();
  pWorm->ChangeState(eEnemyStateId_Dead);  // no state moves the body: the test does
  kes::iCharacterBody* pBody = pWorm->GetCharacterBody();
  // The track: east along z 0.8 to x 0.8, a half turn of radius 0.8 round the wall's end, then
  // west along z -0.8.
  std::vector<cVector3f> vTrack;
  const float kSpeed = 1.5f / 60;
  for (float x = -6; x < 0; x += kSpeed) vTrack.emplace_back(x, 0, 0.8f);
  for (float a = 0; a < kPi; a += kSpeed / 0.8f) vTrack.emplace_back(0.8f * std::sin(a), 0, 0.8f * std::cos(a));
  for (float x = 0; x > -6; x -= kSpeed) vTrack.emplace_back(x, 0, -0.8f);
  int lFirstCut = -1;
  size_t lCutAt = 0;
  // The body is put on the track; it does not walk by itself.
  pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, 0);
  for (size_t i = 0; i < vTrack.size(); ++i) {
    pBody->SetFeetPosition(vTrack[i], false);
    pBody->SetMoveSpeed(kes::eCharDir_Forward, 1);
    // The world's step places the mesh's root on the head, which the tail's goal starts from.
    rig.rig.mPlayer.Steps(1);
    pWorm->OnUpdate(enemyrig::kStep);
    if (lFirstCut < 0 && (lFirstCut = rig.CutLink()) >= 0) lCutAt = i;
  }
  INFO("first cut at track point " << lCutAt << " of " << vTrack.size());
  CHECK(lFirstCut == -1);
  // The tail came round after the head: its end lies on the south side now.
  CHECK(pWorm->GetTailSegments().back()->mvPos.z < 0);
}
