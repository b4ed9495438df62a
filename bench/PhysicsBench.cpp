// 500 boxes falling onto a static floor of 3,200 triangles for 600 steps of 1/60 s, in the same
// run: through the engine's physics world (bodies as entities, materials with contact
// callbacks, the world's step order), through the rigid-body kit underneath it (force and
// transform callbacks, contact callbacks on every pair, its own auto freeze) and on Bullet
// directly (world gravity, motion states). The sides take turns, round after round, in an order
// that changes (the physics world and Bullet always next to each other), and the median of the
// rounds' ratios is the figure; each side's times and ratios are printed as minimum, median and
// maximum over the rounds, so that the spread a busy machine gives is in plain sight. The goal:
// the physics world within 1.1 times plain Bullet; the kit's ratio is printed for information.
// Every side sleeps after 2 s below 0.1 m/s and 0.1 rad/s, so they do the same work, and the end
// states of the pile are compared, so that a side that simulated something else fails the
// program too. With a side's name as the argument, that side runs once alone, for a profile.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "graphics/VertexBuffer.h"
#include "impl/LowLevelPhysicsNewton.h"
#include "impl/VertexBufferOGL.h"
#include "impl/physkit/PhysicsKitBullet.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsWorld.h"

using benchsupport::cSpread;
using benchsupport::Median;
using benchsupport::Spread;

using namespace kes;
using namespace kes::physkit;

namespace {

// The physics world against plain Bullet; the kit's own goal is only reported.
constexpr double kWorldGoal = 1.1;
constexpr double kKitGoal = 1.5;
// Enough rounds that one slow round (the machine is shared) does not move the median.
constexpr int kRounds = 15;
constexpr int kSteps = 600;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kBoxesPerSide = 10;
constexpr int kLayers = 5;
constexpr float kBoxSize = 0.5f;
constexpr float kSpacing = 0.8f;
// The floor: 40 x 40 m in cells of 1 m, two triangles each: 3,200 triangles.
constexpr int kFloorCells = 40;
constexpr float kFloorCell = 1.0f;
// How far the piles' end states may differ and still be the same scene: the mean height and
// the mean spread from the pile's centre (m), and the share of boxes still awake.
constexpr float kSameHeight = 0.05f;
constexpr float kSameSpread = 0.25f;
constexpr float kSameAwake = 0.1f;

// Processor time of this thread: the machine may be shared, and waiting for a core is no work
// of either side.
using benchsupport::ThreadSeconds;

/// Where a side's boxes ended up, and its time.
struct cEndState {
  double mfSeconds = 0;
  int mlAwake = 0;
  float mfMeanHeight = 0;
  float mfMeanSpread = 0;
  float mfLowest = 0;

  void Measure(const std::vector<cVector3f>& avPositions) {
    mfMeanHeight = mfMeanSpread = 0;
    mfLowest = 1e30f;
    for (const cVector3f& p : avPositions) {
      mfMeanHeight += p.y;
      mfMeanSpread += std::sqrt(p.x * p.x + p.z * p.z);
      mfLowest = std::min(mfLowest, p.y);
    }
    mfMeanHeight /= static_cast<float>(avPositions.size());
    mfMeanSpread /= static_cast<float>(avPositions.size());
  }
};

/// Floor triangles, each three corners, counter-clockwise seen from above (the kit's and Bullet's
/// front faces up).
std::vector<cVector3f> FloorTriangles() {
  std::vector<cVector3f> v;
  const float fStart = -kFloorCells * kFloorCell / 2;
  for (int i = 0; i < kFloorCells; ++i) {
    for (int j = 0; j < kFloorCells; ++j) {
      float x0 = fStart + i * kFloorCell, z0 = fStart + j * kFloorCell;
      float x1 = x0 + kFloorCell, z1 = z0 + kFloorCell;
      for (const cVector3f& p : {cVector3f(x0, 0, z0), cVector3f(x1, 0, z1), cVector3f(x1, 0, z0), cVector3f(x0, 0, z0),
                                 cVector3f(x0, 0, z1), cVector3f(x1, 0, z1)}) {
        v.push_back(p);
      }
    }
  }
  return v;
}

std::vector<cVector3f> BoxPositions() {
  std::vector<cVector3f> v;
  const float fStart = -(kBoxesPerSide - 1) * kSpacing / 2;
  for (int l = 0; l < kLayers; ++l) {
    for (int i = 0; i < kBoxesPerSide; ++i) {
      for (int k = 0; k < kBoxesPerSide; ++k) {
        // Every other layer shifted a little, so the stacks topple rather than stand.
        float fShift = (l % 2) * 0.2f;
        v.push_back(cVector3f(fStart + i * kSpacing + fShift, 1 + l * kSpacing, fStart + k * kSpacing + fShift));
      }
    }
  }
  return v;
}

//---------------------------------------------------------------------------------------
// Through the kit, as the engine uses it.

iPhysicsKit* gpKit = nullptr;
std::vector<cKitMatrix> gvPlacements;
int glContacts = 0;

void KitGravity(cKitBody* apBody, void*) {
  float fMass, fIxx, fIyy, fIzz;
  gpKit->BodyGetMassMatrix(apBody, fMass, fIxx, fIyy, fIzz);
  gpKit->BodyAddForce(apBody, cVector3f(0, -9.81f * fMass, 0));
}
void KitPlace(cKitBody* apBody, void* apUserData, const cKitMatrix& a_mtxMatrix) {
  (void)apBody;
  gvPlacements[reinterpret_cast<size_t>(apUserData)] = a_mtxMatrix;
}
int KitBegin(cKitWorld*, void*, cKitBody*, cKitBody*) { return 1; }
int KitProcess(cKitWorld*, void*, const cKitContact* apContact) {
  glContacts += gpKit->ContactGetNormalSpeed(apContact) > 0 ? 1 : 0;
  return 1;
}
void KitEnd(cKitWorld*, void*) {}

cEndState RunKit() {
  cPhysicsKitBullet kit;
  gpKit = &kit;
  cKitWorld* pWorld = kit.CreateWorld();
  kit.MaterialSetCollisionCallback(pWorld, 0, 0, nullptr, KitBegin, KitProcess, KitEnd);

  cKitCollision* pTree = kit.CreateTree();
  kit.TreeBeginBuild(pTree);
  std::vector<cVector3f> vTris = FloorTriangles();
  for (size_t i = 0; i < vTris.size(); i += 3) kit.TreeAddFace(pTree, 3, &vTris[i].x, 3, 1);
  kit.TreeEndBuild(pTree, true);
  kit.CreateBody(pWorld, pTree);
  kit.ReleaseCollision(pTree);

  cKitCollision* pBox = kit.CreateBox(cVector3f(kBoxSize, kBoxSize, kBoxSize), nullptr);
  cVector3f vInertia, vOrigin;
  kit.ConvexCollisionCalculateInertialMatrix(pBox, vInertia, vOrigin);
  std::vector<cVector3f> vPositions = BoxPositions();
  std::vector<cKitBody*> vBodies;
  gvPlacements.assign(vPositions.size(), cKitMatrix::Identity());
  for (size_t i = 0; i < vPositions.size(); ++i) {
    cKitBody* pBody = kit.CreateBody(pWorld, pBox);
    cKitMatrix mtx = cKitMatrix::Identity();
    mtx.SetPosition(vPositions[i]);
    kit.BodySetMatrix(pBody, mtx);
    kit.BodySetMassMatrix(pBody, 1, vInertia.x, vInertia.y, vInertia.z);
    kit.BodySetFreezeThreshold(pBody, 0.01f, 0.01f, 120);
    kit.BodySetUserData(pBody, reinterpret_cast<void*>(i));
    kit.BodySetForceAndTorqueCallback(pBody, KitGravity);
    kit.BodySetTransformCallback(pBody, KitPlace);
    vBodies.push_back(pBody);
  }
  kit.ReleaseCollision(pBox);

  glContacts = 0;
  double fStart = ThreadSeconds();
  for (int s = 0; s < kSteps; ++s) kit.Update(pWorld, kStep);
  cEndState state;
  state.mfSeconds = ThreadSeconds() - fStart;
  std::vector<cVector3f> vEnd;
  for (cKitBody* pBody : vBodies) {
    state.mlAwake += kit.BodyIsAwake(pBody) ? 1 : 0;
    cKitMatrix mtx;
    kit.BodyGetMatrix(pBody, mtx);
    vEnd.push_back(mtx.GetPosition());
  }
  state.Measure(vEnd);
  kit.DestroyWorld(pWorld);
  gpKit = nullptr;
  return state;
}

//---------------------------------------------------------------------------------------
// Through the physics world, as the game uses it.

cEndState RunWorld() {
  cLowLevelPhysicsNewton lowLevel;
  std::unique_ptr<iPhysicsWorld> pWorld(lowLevel.CreateWorld());

  // The kit's own pair values, so that this run simulates the same scene as the kit run.
  iPhysicsMaterial* pMaterial = pWorld->GetMaterialFromName("Default");
  pMaterial->SetElasticity(0.4f);
  pMaterial->SetStaticFriction(0.9f);
  pMaterial->SetKineticFriction(0.5f);

  // The floor as a mesh would bring it: positions of 4 floats and triangles clockwise seen from
  // their front, which the mesh shape turns round into the kit's winding.
  std::vector<cVector3f> vTris = FloorTriangles();
  const int lVertices = static_cast<int>(vTris.size());
  cVertexBufferOGL floorBuffer(nullptr, eVertexFlag_Position, eVertexBufferDrawType_Tri, eVertexBufferUsageType_Static,
                               lVertices, lVertices);
  for (const cVector3f& v : vTris) floorBuffer.AddVertex(eVertexFlag_Position, v);
  for (int i = 0; i < lVertices; i += 3) {
    for (int c = 2; c >= 0; --c) floorBuffer.AddIndex(static_cast<unsigned>(i + c));
  }
  pWorld->CreateBody("floor", pWorld->CreateMeshShape(&floorBuffer));

  iCollideShape* pBox = pWorld->CreateBoxShape(cVector3f(kBoxSize, kBoxSize, kBoxSize), nullptr);
  std::vector<cVector3f> vPositions = BoxPositions();
  std::vector<iPhysicsBody*> vBodies;
  for (size_t i = 0; i < vPositions.size(); ++i) {
    iPhysicsBody* pBody = pWorld->CreateBody("box" + std::to_string(i), pBox);
    // Placed before it gets its mass, as the other sides make their boxes, so that every side
    // builds its pile in the same order (a pile is chaotic: the order of its pairs changes
    // where every box ends up).
    pBody->SetMatrix(cMath::MatrixTranslate(vPositions[i]));
    pBody->SetMass(1);
    pBody->SetAutoDisableLinearThreshold(0.01f);
    pBody->SetAutoDisableAngularThreshold(0.01f);
    pBody->SetAutoDisableNumSteps(120);
    vBodies.push_back(pBody);
  }

  double fStart = ThreadSeconds();
  for (int s = 0; s < kSteps; ++s) pWorld->Update(kStep);
  cEndState state;
  state.mfSeconds = ThreadSeconds() - fStart;
  std::vector<cVector3f> vEnd;
  for (iPhysicsBody* pBody : vBodies) {
    state.mlAwake += pBody->GetEnabled() ? 1 : 0;
    vEnd.push_back(pBody->GetLocalPosition());
  }
  state.Measure(vEnd);
  return state;
}

//---------------------------------------------------------------------------------------
// On Bullet directly.

// The same scene as the kit makes it: its damping, two friction directions and its pair values.
// Bullet multiplies the two bodies' values, so each gets the root; the kit's static friction is
// taken, as a settling pile slides slowly.
const float kBulletFriction = std::sqrt(0.9f);
const float kBulletRestitution = std::sqrt(0.4f);

cEndState RunBullet() {
  // The kit's pool sizes, so that both sides allocate their pairs alike.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kes::physkit::kBulletCollisionPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kes::physkit::kBulletCollisionPoolSize;
  btDefaultCollisionConfiguration config(info);
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;

  btTriangleMesh mesh(true, false);
  std::vector<cVector3f> vTris = FloorTriangles();
  for (size_t i = 0; i < vTris.size(); i += 3) {
    mesh.addTriangle(btVector3(vTris[i].x, vTris[i].y, vTris[i].z),
                     btVector3(vTris[i + 1].x, vTris[i + 1].y, vTris[i + 1].z),
                     btVector3(vTris[i + 2].x, vTris[i + 2].y, vTris[i + 2].z));
  }
  btBvhTriangleMeshShape floorShape(&mesh, true, true);
  btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
  floor.setFriction(kBulletFriction);
  floor.setRestitution(kBulletRestitution);
  world.addRigidBody(&floor);

  btBoxShape boxShape(btVector3(kBoxSize, kBoxSize, kBoxSize) * 0.5f);
  btVector3 vInertia;
  boxShape.calculateLocalInertia(1, vInertia);
  std::vector<cVector3f> vPositions = BoxPositions();
  std::vector<std::unique_ptr<btDefaultMotionState>> vStates;
  std::vector<std::unique_ptr<btRigidBody>> vBodies;
  for (const cVector3f& p : vPositions) {
    vStates.emplace_back(new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
    vBodies.emplace_back(
        new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(1, vStates.back().get(), &boxShape, vInertia)));
    vBodies.back()->setSleepingThresholds(0.1f, 0.1f);
    vBodies.back()->setDamping(0.1f, 0.1f);
    vBodies.back()->setFriction(kBulletFriction);
    vBodies.back()->setRestitution(kBulletRestitution);
    world.addRigidBody(vBodies.back().get());
  }

  double fStart = ThreadSeconds();
  for (int s = 0; s < kSteps; ++s) world.stepSimulation(kStep, 0, kStep);
  cEndState state;
  state.mfSeconds = ThreadSeconds() - fStart;
  std::vector<cVector3f> vEnd;
  for (auto& pBody : vBodies) {
    state.mlAwake += pBody->isActive() ? 1 : 0;
    const btVector3& p = pBody->getWorldTransform().getOrigin();
    vEnd.push_back(cVector3f(p.x(), p.y(), p.z()));
    world.removeRigidBody(pBody.get());
  }
  world.removeRigidBody(&floor);
  state.Measure(vEnd);
  return state;
}

/// Whether two sides' piles ended up alike; prints the difference when not.
bool SameScene(const char* asName, const cEndState& aSide, const cEndState& aBullet, int alBoxes) {
  const float fAwakeShare = std::fabs(aSide.mlAwake - aBullet.mlAwake) / static_cast<float>(alBoxes);
  const bool bSame = std::fabs(aSide.mfMeanHeight - aBullet.mfMeanHeight) <= kSameHeight &&
                     std::fabs(aSide.mfMeanSpread - aBullet.mfMeanSpread) <= kSameSpread && fAwakeShare <= kSameAwake &&
                     aSide.mfLowest > 0 && aBullet.mfLowest > 0;
  if (!bSame) std::printf("  %s and Bullet did not end in the same state\n", asName);
  return bSame;
}

/// Minimum, median and maximum of a side's figures over the rounds.
void PrintSpread(const char* asWhat, const std::vector<double>& avValues, const char* asUnit) {
  const cSpread spread = Spread(avValues);
  std::printf("  %-22s min %.3f%s, median %.3f%s, max %.3f%s\n", asWhat, spread.mfMin, asUnit, spread.mfMedian, asUnit,
              spread.mfMax, asUnit);
}

}  // namespace

int main(int argc, char** argv) {
  // One side, once, named as the argument ("world", "kit" or "bullet"): for a profile of it.
  if (argc == 2) {
    const std::string sSide = argv[1];
    if (sSide != "world" && sSide != "kit" && sSide != "bullet") {
      std::printf("usage: PhysicsBench [world|kit|bullet]\n");
      return 2;
    }
    const cEndState state = sSide == "world" ? RunWorld() : sSide == "kit" ? RunKit() : RunBullet();
    std::printf("  %s: %.3f s, %d awake, mean height %.3f m\n", sSide.c_str(), state.mfSeconds, state.mlAwake,
                state.mfMeanHeight);
    return 0;
  }
  const int lBoxes = kBoxesPerSide * kBoxesPerSide * kLayers;
  std::vector<double> vWorldSeconds, vKitSeconds, vBulletSeconds, vWorldRatios, vKitRatios;
  cEndState world, kit, bullet;
  for (int r = 0; r < kRounds; ++r) {
    // The physics world and Bullet run back to back, so that the load of a shared machine
    // changes as little as it can between the two runs of the goal's ratio. Which of them runs
    // first, and whether the kit runs before or after them, changes from round to round, so no
    // side always runs on a warmer machine.
    const bool bWorldFirst = r % 2 == 0;
    const bool bKitFirst = (r / 2) % 2 == 1;
    if (bKitFirst) kit = RunKit();
    if (bWorldFirst) {
      world = RunWorld();
      bullet = RunBullet();
    } else {
      bullet = RunBullet();
      world = RunWorld();
    }
    if (!bKitFirst) kit = RunKit();
    vWorldSeconds.push_back(world.mfSeconds);
    vKitSeconds.push_back(kit.mfSeconds);
    vBulletSeconds.push_back(bullet.mfSeconds);
    vWorldRatios.push_back(world.mfSeconds / bullet.mfSeconds);
    vKitRatios.push_back(kit.mfSeconds / bullet.mfSeconds);
  }
  const double worldRatio = Median(vWorldRatios);
  const double kitRatio = Median(vKitRatios);

  std::printf("%d boxes onto a floor of %d triangles, %d steps of 1/60 s, %d alternating rounds:\n", lBoxes,
              kFloorCells * kFloorCells * 2, kSteps, kRounds);
  auto printSide = [](const char* asName, const cEndState& aState) {
    std::printf("  %-16s end: %3d awake, mean height %.3f m, mean spread %.3f m, lowest %.3f m\n", asName,
                aState.mlAwake, aState.mfMeanHeight, aState.mfMeanSpread, aState.mfLowest);
  };
  printSide("physics world", world);
  printSide("through the kit", kit);
  printSide("Bullet directly", bullet);
  PrintSpread("physics world", vWorldSeconds, " s");
  PrintSpread("through the kit", vKitSeconds, " s");
  PrintSpread("Bullet directly", vBulletSeconds, " s");
  PrintSpread("world / Bullet", vWorldRatios, "");
  PrintSpread("kit / Bullet", vKitRatios, "");
  const bool bSame = SameScene("the physics world", world, bullet, lBoxes) & SameScene("the kit", kit, bullet, lBoxes);
  std::printf("  same scene on every side: %s\n", bSame ? "yes" : "NO");
  std::printf("  kit / Bullet median %.3f (kit goal at most %.1f: %s)\n", kitRatio, kKitGoal,
              kitRatio <= kKitGoal ? "met" : "missed");
  const bool bMet = worldRatio <= kWorldGoal;
  std::printf("  world / Bullet median %.3f, goal at most %.1f: %s\n", worldRatio, kWorldGoal, bMet ? "met" : "MISSED");
  return bMet && bSame ? 0 : 1;
}
