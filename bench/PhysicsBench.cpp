// 500 boxes falling onto a static triangle floor for 600 steps of 1/60 s, once through the
// engine's rigid-body kit (force and transform callbacks, contact callbacks on every pair, its
// own auto freeze) and once on Bullet directly (world gravity, motion states), in the same run.
// The goal: the kit within 1.5 times plain Bullet. Both sides sleep after 2 s below 0.1 m/s and
// 0.1 rad/s, so they do the same work.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "impl/physkit/PhysicsKitBullet.h"

using namespace kes;
using namespace kes::physkit;

namespace {

constexpr double kGoal = 1.5;
constexpr int kRuns = 3;
constexpr int kSteps = 600;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kBoxesPerSide = 10;
constexpr int kLayers = 5;
constexpr float kBoxSize = 0.5f;
constexpr float kSpacing = 0.8f;
// The floor: 40 x 40 m in cells of 2 m, two triangles each.
constexpr int kFloorCells = 20;
constexpr float kFloorCell = 2.0f;

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

template <typename Work>
double BestTime(Work work) {
  double best = 1e30;
  for (int run = 0; run < kRuns; ++run) best = std::min(best, work());
  return best;
}

/// Floor triangles, each three corners, clockwise seen from above.
std::vector<cVector3f> FloorTriangles() {
  std::vector<cVector3f> v;
  const float fStart = -kFloorCells * kFloorCell / 2;
  for (int i = 0; i < kFloorCells; ++i) {
    for (int j = 0; j < kFloorCells; ++j) {
      float x0 = fStart + i * kFloorCell, z0 = fStart + j * kFloorCell;
      float x1 = x0 + kFloorCell, z1 = z0 + kFloorCell;
      for (const cVector3f& p : {cVector3f(x0, 0, z0), cVector3f(x1, 0, z0), cVector3f(x1, 0, z1), cVector3f(x0, 0, z0),
                                 cVector3f(x1, 0, z1), cVector3f(x0, 0, z1)}) {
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

void KitGravity(cKitBody* apBody) {
  float fMass, fIxx, fIyy, fIzz;
  gpKit->BodyGetMassMatrix(apBody, fMass, fIxx, fIyy, fIzz);
  gpKit->BodyAddForce(apBody, cVector3f(0, -9.81f * fMass, 0));
}
void KitPlace(cKitBody* apBody, const cKitMatrix& a_mtxMatrix) {
  gvPlacements[reinterpret_cast<size_t>(gpKit->BodyGetUserData(apBody))] = a_mtxMatrix;
}
int KitBegin(cKitWorld*, cKitBody*, cKitBody*) { return 1; }
int KitProcess(cKitWorld*, const cKitContact* apContact) {
  glContacts += gpKit->ContactGetNormalSpeed(apContact) > 0 ? 1 : 0;
  return 1;
}
void KitEnd(cKitWorld*) {}

double RunKit(int& alAwake) {
  cPhysicsKitBullet kit;
  gpKit = &kit;
  cKitWorld* pWorld = kit.CreateWorld();
  kit.MaterialSetCollisionCallback(pWorld, 0, 0, KitBegin, KitProcess, KitEnd);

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
  double fStart = Seconds();
  for (int s = 0; s < kSteps; ++s) kit.Update(pWorld, kStep);
  double fTime = Seconds() - fStart;
  alAwake = 0;
  for (cKitBody* pBody : vBodies) alAwake += kit.BodyIsAwake(pBody) ? 1 : 0;
  kit.DestroyWorld(pWorld);
  gpKit = nullptr;
  return fTime;
}

//---------------------------------------------------------------------------------------
// On Bullet directly.

double RunBullet(int& alAwake) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));

  btTriangleMesh mesh(true, false);
  std::vector<cVector3f> vTris = FloorTriangles();
  for (size_t i = 0; i < vTris.size(); i += 3) {
    mesh.addTriangle(btVector3(vTris[i].x, vTris[i].y, vTris[i].z),
                     btVector3(vTris[i + 2].x, vTris[i + 2].y, vTris[i + 2].z),
                     btVector3(vTris[i + 1].x, vTris[i + 1].y, vTris[i + 1].z));
  }
  btBvhTriangleMeshShape floorShape(&mesh, true, true);
  btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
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
    world.addRigidBody(vBodies.back().get());
  }

  double fStart = Seconds();
  for (int s = 0; s < kSteps; ++s) world.stepSimulation(kStep, 0, kStep);
  double fTime = Seconds() - fStart;
  alAwake = 0;
  for (auto& pBody : vBodies) {
    alAwake += pBody->isActive() ? 1 : 0;
    world.removeRigidBody(pBody.get());
  }
  world.removeRigidBody(&floor);
  return fTime;
}

}  // namespace

int main() {
  int lKitAwake = 0, lBulletAwake = 0;
  const double kit = BestTime([&] { return RunKit(lKitAwake); });
  const double bullet = BestTime([&] { return RunBullet(lBulletAwake); });
  const double ratio = kit / bullet;
  const int lBoxes = kBoxesPerSide * kBoxesPerSide * kLayers;
  std::printf("%d boxes onto a triangle floor, %d steps of 1/60 s, best of %d runs:\n", lBoxes, kSteps, kRuns);
  std::printf("  through the kit   %.3f s (%d boxes still awake)\n", kit, lKitAwake);
  std::printf("  Bullet directly   %.3f s (%d boxes still awake)\n", bullet, lBulletAwake);
  std::printf("  ratio %.2f, goal at most %.1f: %s\n", ratio, kGoal, ratio <= kGoal ? "met" : "MISSED");
  return ratio <= kGoal ? 0 : 1;
}
