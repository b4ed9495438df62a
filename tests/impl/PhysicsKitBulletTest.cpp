// The Bullet kit against real simulation: resting and sleeping, placement callbacks, rays,
// shape tests, collision extents, mass and centre of mass, auto freeze, buoyancy, contact
// callbacks and joint limits.
#include <doctest/doctest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "impl/physkit/PhysicsKitBullet.h"

using namespace kes;
using namespace kes::physkit;

namespace {

const float kStep = 1.0f / 60.0f;
const cVector3f kGravity(0, -9.81f, 0);

iPhysicsKit* gpKit = nullptr;

/// The force callback of the engine in small: gravity times mass.
void ApplyGravity(cKitBody* apBody, void*) {
  float fMass, fIxx, fIyy, fIzz;
  gpKit->BodyGetMassMatrix(apBody, fMass, fIxx, fIyy, fIzz);
  gpKit->BodyAddForce(apBody, kGravity * fMass);
}

cKitMatrix At(const cVector3f& avPos) {
  cKitMatrix mtx = cKitMatrix::Identity();
  mtx.SetPosition(avPos);
  return mtx;
}

/// At avPos, turned by afTurn radians about x.
cKitMatrix AtTurnedAboutX(const cVector3f& avPos, float afTurn) {
  cKitMatrix mtx = At(avPos);
  mtx.m[5] = std::cos(afTurn);
  mtx.m[6] = std::sin(afTurn);
  mtx.m[9] = -std::sin(afTurn);
  mtx.m[10] = std::cos(afTurn);
  return mtx;
}

/// A kit world with a 20 x 20 m static triangle floor at y = 0 (front face up).
struct cScene {
  cPhysicsKitBullet kit;
  cKitWorld* mpWorld;
  cKitCollision* mpFloorTree;
  cKitBody* mpFloor;

  cScene() {
    gpKit = &kit;
    mpWorld = kit.CreateWorld();
    mpFloorTree = MakeTree({0.0f});
    mpFloor = kit.CreateBody(mpWorld, mpFloorTree);
  }
  ~cScene() {
    kit.DestroyWorld(mpWorld);
    kit.ReleaseCollision(mpFloorTree);
    gpKit = nullptr;
  }

  /// A tree of horizontal 20 x 20 m squares at the given heights, each face up, attribute 1.
  cKitCollision* MakeTree(const std::vector<float>& avHeights) {
    cKitCollision* pTree = kit.CreateTree();
    kit.TreeBeginBuild(pTree);
    for (float y : avHeights) {
      // Counter-clockwise seen from above: the front faces up.
      const float vFace0[] = {-10, y, -10, 10, y, 10, 10, y, -10};
      const float vFace1[] = {-10, y, -10, -10, y, 10, 10, y, 10};
      kit.TreeAddFace(pTree, 3, vFace0, 3, 1);
      kit.TreeAddFace(pTree, 3, vFace1, 3, 1);
    }
    kit.TreeEndBuild(pTree, true);
    return pTree;
  }

  /// A body of the collision (released here: the body keeps it) at a position, with gravity.
  cKitBody* MakeBody(cKitCollision* apColl, const cVector3f& avPos, float afMass) {
    cKitBody* pBody = kit.CreateBody(mpWorld, apColl);
    kit.ReleaseCollision(apColl);
    kit.BodySetMatrix(pBody, At(avPos));
    if (afMass > 0) {
      cVector3f vInertia, vOrigin;
      kit.ConvexCollisionCalculateInertialMatrix(apColl, vInertia, vOrigin);
      kit.BodySetCentreOfMass(pBody, vOrigin);
      kit.BodySetMassMatrix(pBody, afMass, vInertia.x * afMass, vInertia.y * afMass, vInertia.z * afMass);
    }
    kit.BodySetForceAndTorqueCallback(pBody, ApplyGravity);
    return pBody;
  }
  cKitBody* MakeBox(const cVector3f& avSize, const cVector3f& avPos, float afMass) {
    return MakeBody(kit.CreateBox(avSize, nullptr), avPos, afMass);
  }

  void Step(int alSteps) {
    for (int i = 0; i < alSteps; ++i) kit.Update(mpWorld, kStep);
  }
  cVector3f Pos(cKitBody* apBody) {
    cKitMatrix mtx;
    kit.BodyGetMatrix(apBody, mtx);
    return mtx.GetPosition();
  }
};

//---------------------------------------------------------------------------------------
// Ray recording.

struct cRayLog {
  struct cHit {
    cKitBody* mpBody;
    float mfT;
    cVector3f mvNormal;
    int mlAttribute;
  };
  std::vector<cHit> mvHits;
};

float LogRayHit(cKitBody* apBody, const cVector3f& avNormal, int alAttribute, void* apUserData, float afT) {
  cRayLog* pLog = static_cast<cRayLog*>(apUserData);
  pLog->mvHits.push_back({apBody, afT, avNormal, alAttribute});
  return 1;
}

//---------------------------------------------------------------------------------------
// Contact recording: the pair data of the callbacks is the log.

struct cContactLog {
  iPhysicsKit* mpKit = nullptr;
  cKitBody* mpBody0 = nullptr;
  int mlBegins = 0, mlProcessed = 0, mlEnds = 0;
  float mfMaxNormalSpeed = 0;
  float mfMaxTangent0 = 0, mfMaxTangent1 = 0;
  cVector3f mvLastNormal;
  bool mbVeto = false;
};
int LogBegin(cKitWorld*, void* apLog, cKitBody* apBody0, cKitBody*) {
  cContactLog& log = *static_cast<cContactLog*>(apLog);
  log.mpBody0 = apBody0;
  log.mlBegins++;
  return log.mbVeto ? 0 : 1;
}

int LogProcess(cKitWorld*, void* apLog, const cKitContact* apContact) {
  cContactLog& log = *static_cast<cContactLog*>(apLog);
  log.mlProcessed++;
  log.mfMaxNormalSpeed = std::max(log.mfMaxNormalSpeed, log.mpKit->ContactGetNormalSpeed(apContact));
  log.mfMaxTangent0 = std::max(log.mfMaxTangent0, std::fabs(log.mpKit->ContactGetTangentSpeed(apContact, 0)));
  log.mfMaxTangent1 = std::max(log.mfMaxTangent1, std::fabs(log.mpKit->ContactGetTangentSpeed(apContact, 1)));
  cVector3f vPos;
  log.mpKit->ContactGetPositionAndNormal(apContact, vPos, log.mvLastNormal);
  return 1;
}

void LogEnd(cKitWorld*, void* apLog) { static_cast<cContactLog*>(apLog)->mlEnds++; }

}  // namespace

//---------------------------------------------------------------------------------------

TEST_CASE("A box dropped on a triangle floor comes to rest on it and falls asleep") {
  cScene scene;
  cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0.3f, 3, -0.2f), 2);
  CHECK(scene.kit.BodyIsAwake(pBox));
  scene.Step(600);
  CHECK(scene.Pos(pBox).y == doctest::Approx(0.5).epsilon(0.04));
  cKitMatrix mtx;
  scene.kit.BodyGetMatrix(pBox, mtx);
  CHECK(std::fabs(mtx.GetAxis(1).y) == doctest::Approx(1).epsilon(0.01));
  CHECK_FALSE(scene.kit.BodyIsAwake(pBox));
  CHECK_FALSE(scene.kit.BodyIsAwake(scene.mpFloor));
}

TEST_CASE("Thin items dropped on a triangle floor rest on it, flat or a little askew") {
  // The sizes of the game's small items: a coin, a note, a key, a battery, a notebook.
  const cVector3f vSizes[] = {cVector3f(0.04f, 0.005f, 0.04f), cVector3f(0.15f, 0.005f, 0.2f),
                              cVector3f(0.03f, 0.01f, 0.1f), cVector3f(0.03f, 0.03f, 0.06f),
                              cVector3f(0.15f, 0.02f, 0.2f), cVector3f(0.1f, 0.05f, 0.1f)};
  // From where the maps place them (0.1 m up), and those 1 cm or thicker from half a metre too;
  // the floor's two triangles meet along x = z, so the items land inside one of them.
  const float vHeights[] = {0.1f, 0.5f};
  for (const cVector3f& vSize : vSizes) {
    for (float fHeight : vHeights) {
      CAPTURE(vSize.x);
      CAPTURE(vSize.y);
      CAPTURE(fHeight);
      if (fHeight > 0.2f && vSize.y < 0.01f) continue;
      cScene scene;
      cKitBody* pFlat = scene.MakeBox(vSize, cVector3f(2, fHeight + vSize.y / 2, 0), 0.2f);
      // The same item turned a little about x, as a map may place it, lands on an edge first.
      cKitBody* pAskew = scene.MakeBox(vSize, cVector3f(-2, fHeight + vSize.z / 2, 0), 0.2f);
      scene.kit.BodySetMatrix(pAskew, AtTurnedAboutX(cVector3f(-2, fHeight + vSize.z / 2, 0), 0.4f));
      scene.Step(240);
      CHECK(scene.Pos(pFlat).y == doctest::Approx(vSize.y / 2).epsilon(0.01).scale(0.3f));
      if (fHeight > 0.2f) continue;
      // On its face or its edge, but above the floor and no higher than it stands.
      CHECK(scene.Pos(pAskew).y > 0);
      CHECK(scene.Pos(pAskew).y < std::max(vSize.y, vSize.z) / 2 + 0.005f);
    }
  }
}

namespace {

/// The floor of a 12 x 14 m room far from the origin, made as the map generator and the mesh
/// loader make it: one quad split along its diagonal from (x0, z1) to (x1, z0), or a grid of such
/// quads (many triangles, many shared edges).
cKitCollision* MakeRoomFloor(cScene& aScene, float afX0, float afZ0, int alCells) {
  cKitCollision* pTree = aScene.kit.CreateTree();
  aScene.kit.TreeBeginBuild(pTree);
  const float fCellX = 12.0f / alCells, fCellZ = 14.0f / alCells;
  for (int i = 0; i < alCells; ++i) {
    for (int j = 0; j < alCells; ++j) {
      const float x0 = afX0 + fCellX * i, x1 = x0 + fCellX, z0 = afZ0 + fCellZ * j, z1 = z0 + fCellZ;
      // The generator's triangles (x0,z1) (x1,z1) (x1,z0) and (x0,z1) (x1,z0) (x0,z0), reversed.
      const float vFace0[] = {x1, 0, z0, x1, 0, z1, x0, 0, z1};
      const float vFace1[] = {x0, 0, z0, x1, 0, z0, x0, 0, z1};
      aScene.kit.TreeAddFace(pTree, 3, vFace0, 3, 1);
      aScene.kit.TreeAddFace(pTree, 3, vFace1, 3, 1);
    }
  }
  aScene.kit.TreeEndBuild(pTree, true);
  return pTree;
}

}  // namespace

TEST_CASE("Small items 5 mm to 5 cm thick rest on large floor triangles wherever they land, on shared edges too") {
  // The sizes of the game's small items: a coin, a note, a key, a notebook, a block, a battery, a
  // box, a flashlight.
  const cVector3f vSizes[] = {cVector3f(0.04f, 0.005f, 0.04f), cVector3f(0.15f, 0.005f, 0.2f),
                              cVector3f(0.03f, 0.01f, 0.1f),   cVector3f(0.15f, 0.02f, 0.2f),
                              cVector3f(0.06f, 0.02f, 0.03f),  cVector3f(0.03f, 0.03f, 0.06f),
                              cVector3f(0.1f, 0.03f, 0.1f),    cVector3f(0.05f, 0.05f, 0.2f)};
  // Spots in the room (from its corner x0, z0): inside a triangle (where the warehouse's key and
  // note lay), on the quad's diagonal, and 1 cm beside it.
  const cVector3f vSpots[] = {cVector3f(4.5f, 0, 5.5f),   cVector3f(7.5f, 0, 5.5f),    cVector3f(2.0f, 0, 2.2f),
                              cVector3f(10.2f, 0, 11.3f), cVector3f(2.76f, 0, 10.78f), cVector3f(6.0f, 0, 7.0f),
                              cVector3f(9.24f, 0, 3.22f), cVector3f(4.51f, 0, 8.763f)};
  const float fX0 = 114, fZ0 = 0;
  // One quad of two triangles, and a grid of 12 x 12 quads.
  for (int lCells : {1, 12}) {
    for (const cVector3f& vSize : vSizes) {
      CAPTURE(lCells);
      CAPTURE(vSize.x);
      CAPTURE(vSize.y);
      CAPTURE(vSize.z);
      cScene scene;
      cKitCollision* pRoom = MakeRoomFloor(scene, fX0, fZ0, lCells);
      scene.kit.CreateBody(scene.mpWorld, pRoom);
      scene.kit.ReleaseCollision(pRoom);
      // Each spot gets the item flat, and 0.4 m further along the diagonal turned a little about
      // x, both from the maps' placement height of 0.1 m; the items lie far enough apart not to
      // meet.
      std::vector<cKitBody*> vFlat, vAskew;
      for (const cVector3f& vSpot : vSpots) {
        const cVector3f vAt(fX0 + vSpot.x, 0.1f + vSize.y / 2, fZ0 + vSpot.z);
        vFlat.push_back(scene.MakeBox(vSize, vAt, 0.2f));
        const cVector3f vTurnedAt(fX0 + vSpot.x + 0.26f, 0.1f + vSize.z / 2, fZ0 + vSpot.z - 0.3033f);
        cKitBody* pAskew = scene.MakeBox(vSize, vTurnedAt, 0.2f);
        scene.kit.BodySetMatrix(pAskew, AtTurnedAboutX(vTurnedAt, 0.4f));
        vAskew.push_back(pAskew);
      }
      scene.Step(240);
      for (size_t i = 0; i < vFlat.size(); ++i) {
        CAPTURE(vSpots[i].x);
        CAPTURE(vSpots[i].z);
        CHECK(scene.Pos(vFlat[i]).y == doctest::Approx(vSize.y / 2).epsilon(0.01).scale(0.3f));
        // On its face or its edge, but above the floor and no higher than it stands.
        CHECK(scene.Pos(vAskew[i]).y > 0);
        CHECK(scene.Pos(vAskew[i]).y < std::max(vSize.y, vSize.z) / 2 + 0.005f);
      }
    }
  }
}

TEST_CASE("Thin compound items dropped from their placement height rest on a triangle floor") {
  // A key of a blade and a bow side by side in one compound, its centre of mass off both
  // pieces' centres, and a sheet whose centre of mass is off its middle.
  struct cCase {
    std::string msName;
    float mfThickness;
  };
  const cCase vCases[] = {{"5 mm", 0.005f}, {"1 cm", 0.01f}, {"2 cm", 0.02f}, {"5 cm", 0.05f}};
  const float vHeights[] = {0.1f, 0.5f};
  for (const cCase& thin : vCases) {
    for (float fHeight : vHeights) {
      CAPTURE(thin.msName);
      CAPTURE(fHeight);
      const float fT = thin.mfThickness;
      cScene scene;
      // Two pieces side by side: a long blade and a square bow, wider than thick so that it
      // lies flat.
      auto makeKey = [&]() {
        cKitMatrix mtxBlade = At(cVector3f(0, 0, 0.03f)), mtxBow = At(cVector3f(0, 0, -0.05f));
        cKitCollision* pBlade = scene.kit.CreateBox(cVector3f(0.015f + 2 * fT, fT, 0.08f), &mtxBlade);
        cKitCollision* pBow = scene.kit.CreateBox(cVector3f(0.04f + 2 * fT, fT, 0.03f), &mtxBow);
        cKitCollision* pKey = scene.kit.CreateCompound({pBlade, pBow});
        scene.kit.ReleaseCollision(pBlade);
        scene.kit.ReleaseCollision(pBow);
        return pKey;
      };
      cKitBody* pKeyBody = scene.MakeBody(makeKey(), cVector3f(2, fHeight + fT / 2, 0), 0.2f);
      // One sheet, its centre of mass moved off its middle: Bullet sees a compound then too.
      cKitBody* pSheet = scene.MakeBox(cVector3f(0.15f, fT, 0.2f), cVector3f(-2, fHeight + fT / 2, 0), 0.2f);
      scene.kit.BodySetCentreOfMass(pSheet, cVector3f(0.03f, 0, 0.02f));
      // The same key turned a little about x, as a map may place it: it lands on an edge first.
      cKitBody* pAskew = scene.MakeBody(makeKey(), cVector3f(0, fHeight + 0.05f, 3), 0.2f);
      scene.kit.BodySetMatrix(pAskew, AtTurnedAboutX(cVector3f(0, fHeight + 0.05f, 3), 0.4f));
      scene.Step(240);
      CHECK(scene.Pos(pKeyBody).y == doctest::Approx(fT / 2).epsilon(0.01).scale(0.3f));
      CHECK(scene.Pos(pSheet).y == doctest::Approx(fT / 2).epsilon(0.01).scale(0.3f));
      // On its face or its edge, but above the floor and no higher than it is long.
      CHECK(scene.Pos(pAskew).y > 0);
      CHECK(scene.Pos(pAskew).y < 0.09f);
    }
  }
}

namespace {
cKitMatrix gLastTransform;
int glTransformCalls = 0;
void LogTransform(cKitBody*, void*, const cKitMatrix& a_mtxMatrix) {
  gLastTransform = a_mtxMatrix;
  ++glTransformCalls;
}
}  // namespace

TEST_CASE("The transform callback hands over the engine matrix transposed") {
  cScene scene;
  cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 5, 0), 1);
  scene.kit.BodySetForceAndTorqueCallback(pBox, nullptr);
  scene.kit.BodySetTransformCallback(pBox, LogTransform);

  // Engine layout: rotation of 90 degrees about y, translation in the last column.
  cMatrixf mtxEngine(0, 0, 1, 4, 0, 1, 0, 5, -1, 0, 0, 6, 0, 0, 0, 1);
  cKitMatrix mtxKit = cKitMatrix::FromEngine(mtxEngine);
  CHECK(mtxKit.m[12] == 4);
  CHECK(mtxKit.m[13] == 5);
  CHECK(mtxKit.m[14] == 6);
  CHECK(mtxKit.m[2] == -1);  // the body's x axis, turned to -z
  scene.kit.BodySetMatrix(pBox, mtxKit);
  scene.kit.BodySetVelocity(pBox, cVector3f(6, 0, 0));

  glTransformCalls = 0;
  scene.Step(1);
  REQUIRE(glTransformCalls == 1);
  cMatrixf mtxBack = gLastTransform.ToEngine();
  // 6 m/s for a step, less the default damping of 10% a second.
  CHECK(mtxBack.m[0][3] == doctest::Approx(4 + 0.1 * std::pow(0.9, 1.0 / 60)).epsilon(1e-4));
  CHECK(mtxBack.m[1][3] == doctest::Approx(5));
  CHECK(mtxBack.m[2][3] == doctest::Approx(6));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) CHECK(mtxBack.m[r][c] == doctest::Approx(mtxEngine.m[r][c]).epsilon(1e-4));
  }
  // A sleeping body gets no transform callbacks.
  scene.kit.FreezeBody(scene.mpWorld, pBox);
  scene.Step(3);
  CHECK(glTransformCalls == 1);
}

TEST_CASE("Rays report one hit per body and surface, front faces only") {
  cScene scene;
  cKitCollision* pStoreys = scene.MakeTree({1.0f, 3.0f});
  cKitBody* pBuilding = scene.kit.CreateBody(scene.mpWorld, pStoreys);
  scene.kit.ReleaseCollision(pStoreys);
  scene.kit.BodySetMatrix(pBuilding, At(cVector3f(0, 0, 0)));

  SUBCASE("a ray through the floor's diagonal edge, half way down, hits it once") {
    scene.kit.BodySetMatrix(pBuilding, At(cVector3f(100, 0, 0)));
    cRayLog log;
    scene.kit.WorldRayCast(scene.mpWorld, cVector3f(0, 1, 0), cVector3f(0, -1, 0), LogRayHit, &log, nullptr);
    REQUIRE(log.mvHits.size() == 1);
    CHECK(log.mvHits[0].mpBody == scene.mpFloor);
    CHECK(log.mvHits[0].mfT == doctest::Approx(0.5));
    CHECK(log.mvHits[0].mvNormal.y == doctest::Approx(1));
    CHECK(log.mvHits[0].mlAttribute == 1);
  }
  SUBCASE("down through two storeys and the floor: one hit per surface, nearest first") {
    cRayLog log;
    scene.kit.WorldRayCast(scene.mpWorld, cVector3f(2, 4, 2), cVector3f(2, -4, 2), LogRayHit, &log, nullptr);
    REQUIRE(log.mvHits.size() == 3);
    CHECK(log.mvHits[0].mpBody == pBuilding);
    CHECK(log.mvHits[0].mfT == doctest::Approx(0.125));
    CHECK(log.mvHits[1].mpBody == pBuilding);
    CHECK(log.mvHits[1].mfT == doctest::Approx(0.375));
    CHECK(log.mvHits[2].mpBody == scene.mpFloor);
    CHECK(log.mvHits[2].mfT == doctest::Approx(0.5));
  }
  SUBCASE("a compound whose two parts lie on the ray gives one hit, at its entry") {
    scene.kit.BodySetMatrix(pBuilding, At(cVector3f(100, 0, 0)));
    cKitMatrix mtxLow = At(cVector3f(0, -1, 0)), mtxHigh = At(cVector3f(0, 1, 0));
    cKitCollision* pLow = scene.kit.CreateBox(cVector3f(1, 1, 1), &mtxLow);
    cKitCollision* pHigh = scene.kit.CreateBox(cVector3f(1, 1, 1), &mtxHigh);
    cKitCollision* pPair = scene.kit.CreateCompound({pLow, pHigh});
    scene.kit.ReleaseCollision(pLow);
    scene.kit.ReleaseCollision(pHigh);
    cKitBody* pTower = scene.MakeBody(pPair, cVector3f(-5, 5, -5), 0);
    cRayLog log;
    scene.kit.WorldRayCast(scene.mpWorld, cVector3f(-5, 8, -5), cVector3f(-5, -1, -5), LogRayHit, &log, nullptr);
    REQUIRE(log.mvHits.size() == 2);
    CHECK(log.mvHits[0].mpBody == pTower);
    CHECK(log.mvHits[0].mfT == doctest::Approx(1.5 / 9));
    CHECK(log.mvHits[1].mpBody == scene.mpFloor);
  }
  SUBCASE("from below, the faces' backs are not hit") {
    cRayLog log;
    scene.kit.WorldRayCast(scene.mpWorld, cVector3f(2, -4, 2), cVector3f(2, 4, 2), LogRayHit, &log, nullptr);
    CHECK(log.mvHits.empty());
  }
}

TEST_CASE("Shape tests give points whose normal times depth pushes the first shape out") {
  cScene scene;
  cKitCollision* pBox = scene.kit.CreateBox(cVector3f(1, 1, 1), nullptr);
  const int kMax = 16;
  float vPoints[kMax * 3], vNormals[kMax * 3], vDepths[kMax];

  int lCount = scene.kit.CollisionCollide(scene.mpWorld, kMax, pBox, At(cVector3f(0, 0.4f, 0)), scene.mpFloorTree,
                                          At(cVector3f()), vPoints, vNormals, vDepths);
  REQUIRE(lCount >= 1);
  for (int i = 0; i < lCount; ++i) {
    CHECK(vNormals[i * 3 + 1] == doctest::Approx(1).epsilon(0.01));
    CHECK(vDepths[i] == doctest::Approx(0.1).epsilon(0.1));
    CHECK(vPoints[i * 3 + 1] == doctest::Approx(0).epsilon(0.1));
  }

  // The other way round the push is downwards, out of the box.
  lCount = scene.kit.CollisionCollide(scene.mpWorld, kMax, scene.mpFloorTree, At(cVector3f()), pBox,
                                      At(cVector3f(0, 0.4f, 0)), vPoints, vNormals, vDepths);
  REQUIRE(lCount >= 1);
  CHECK(vNormals[1] == doctest::Approx(-1).epsilon(0.01));

  // Two boxes side by side: the first is pushed along -x.
  cKitCollision* pOther = scene.kit.CreateBox(cVector3f(1, 1, 1), nullptr);
  lCount = scene.kit.CollisionCollide(scene.mpWorld, kMax, pBox, At(cVector3f(0, 5, 0)), pOther,
                                      At(cVector3f(0.8f, 5, 0)), vPoints, vNormals, vDepths);
  REQUIRE(lCount >= 1);
  CHECK(vNormals[0] * vDepths[0] == doctest::Approx(-0.2).epsilon(0.05));

  CHECK(scene.kit.CollisionCollide(scene.mpWorld, 1, pBox, At(cVector3f(0, 0.4f, 0)), scene.mpFloorTree,
                                   At(cVector3f()), vPoints, vNormals, vDepths) == 1);
  CHECK(scene.kit.CollisionCollide(scene.mpWorld, kMax, pBox, At(cVector3f(0, 2, 0)), scene.mpFloorTree,
                                   At(cVector3f()), vPoints, vNormals, vDepths) == 0);
  CHECK(scene.kit.CollisionCollide(scene.mpWorld, kMax, pBox, At(cVector3f(0, 5, 0)), pOther, At(cVector3f(1.2f, 5, 0)),
                                   vPoints, vNormals, vDepths) == 0);
  scene.kit.ReleaseCollision(pOther);
  scene.kit.ReleaseCollision(pBox);
}

TEST_CASE("Collisions have the extents their sizes and offsets give") {
  struct cShapeCase {
    const char* mpName;
    int mlKind;  // 0 box, 1 sphere, 2 cylinder, 3 capsule
    cVector3f mvSize;
    int mlOffset;       // 0 none, 1 moved 0.2 along x, 2 turned a quarter about z
    float mvExtent[3];  // distance from the body's origin to the surface along +x, +y, +z
  };
  const cShapeCase vCases[] = {
      {"box", 0, cVector3f(1, 2, 3), 0, {0.5f, 1, 1.5f}},
      {"ellipsoid", 1, cVector3f(1, 2, 3), 0, {1, 2, 3}},
      {"sphere", 1, cVector3f(0.5f, 0.5f, 0.5f), 0, {0.5f, 0.5f, 0.5f}},
      {"cylinder along x", 2, cVector3f(0.5f, 2, 0.5f), 0, {1, 0.5f, 0.5f}},
      {"cylinder turned upright", 2, cVector3f(0.25f, 1.8f, 0.25f), 2, {0.25f, 0.9f, 0.25f}},
      {"capsule along x", 3, cVector3f(0.5f, 3, 0.5f), 0, {1.5f, 0.5f, 0.5f}},
      {"capsule shorter than its caps", 3, cVector3f(0.5f, 0.8f, 0.5f), 0, {0.5f, 0.5f, 0.5f}},
      {"box moved by its offset", 0, cVector3f(1, 1, 1), 1, {0.7f, 0.5f, 0.5f}},
  };
  for (const cShapeCase& c : vCases) {
    CAPTURE(c.mpName);
    cScene scene;
    cKitMatrix mtxOffset = At(cVector3f(0.2f, 0, 0));
    if (c.mlOffset == 2) {
      // Engine rotation about z by 90 degrees, in the kit layout: x axis to +y, y axis to -x.
      mtxOffset = cKitMatrix::FromEngine(cMatrixf(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    }
    const cKitMatrix* pOffset = c.mlOffset == 0 ? nullptr : &mtxOffset;
    cKitCollision* pColl = c.mlKind == 0   ? scene.kit.CreateBox(c.mvSize, pOffset)
                           : c.mlKind == 1 ? scene.kit.CreateSphere(c.mvSize, pOffset)
                           : c.mlKind == 2 ? scene.kit.CreateCylinder(c.mvSize.x, c.mvSize.y, pOffset)
                                           : scene.kit.CreateCapsule(c.mvSize.x, c.mvSize.y, pOffset);
    scene.MakeBody(pColl, cVector3f(0, 20, 0), 0);
    for (int axis = 0; axis < 3; ++axis) {
      cVector3f vFrom(0, 20, 0);
      (axis == 0 ? vFrom.x : axis == 1 ? vFrom.y : vFrom.z) += 10;
      cRayLog log;
      scene.kit.WorldRayCast(scene.mpWorld, vFrom, cVector3f(0, 20, 0), LogRayHit, &log, nullptr);
      REQUIRE(log.mvHits.size() == 1);
      CHECK(10 * (1 - log.mvHits[0].mfT) == doctest::Approx(c.mvExtent[axis]).epsilon(0.01));
    }
  }
}

TEST_CASE("Unit inertia and centre follow the shape, its offset and a compound's parts") {
  cPhysicsKitBullet kit;
  cVector3f vInertia, vOrigin;
  cKitCollision* pBox = kit.CreateBox(cVector3f(1, 2, 3), nullptr);
  kit.ConvexCollisionCalculateInertialMatrix(pBox, vInertia, vOrigin);
  CHECK(vInertia.x == doctest::Approx(13.0 / 12));
  CHECK(vInertia.y == doctest::Approx(10.0 / 12));
  CHECK(vInertia.z == doctest::Approx(5.0 / 12));

  cKitCollision* pShortCapsule = kit.CreateCapsule(0.5f, 0.8f, nullptr);
  kit.ConvexCollisionCalculateInertialMatrix(pShortCapsule, vInertia, vOrigin);
  CHECK(vInertia.x == doctest::Approx(0.1));
  CHECK(vInertia.y == doctest::Approx(0.1));

  // Two equal boxes side by side: the centre between them, the parallel axes added.
  cKitMatrix mtxLeft = At(cVector3f(-1, 0, 0)), mtxRight = At(cVector3f(1, 0, 0));
  cKitCollision* pLeft = kit.CreateBox(cVector3f(1, 1, 1), &mtxLeft);
  cKitCollision* pRight = kit.CreateBox(cVector3f(1, 1, 1), &mtxRight);
  cKitCollision* pCompound = kit.CreateCompound({pLeft, nullptr, pRight});
  kit.ReleaseCollision(pLeft);
  kit.ReleaseCollision(pRight);
  kit.ConvexCollisionCalculateInertialMatrix(pCompound, vInertia, vOrigin);
  CHECK(vOrigin.x == doctest::Approx(0));
  CHECK(vInertia.x == doctest::Approx(1.0 / 6));
  CHECK(vInertia.y == doctest::Approx(1.0 / 6 + 1));

  cKitMatrix mtxUp = At(cVector3f(0, 2, 0));
  cKitCollision* pRaised = kit.CreateSphere(cVector3f(1, 1, 1), &mtxUp);
  kit.ConvexCollisionCalculateInertialMatrix(pRaised, vInertia, vOrigin);
  CHECK(vOrigin.y == doctest::Approx(2));
  CHECK(vInertia.x == doctest::Approx(0.4));

  for (cKitCollision* pColl : {pBox, pShortCapsule, pCompound, pRaised}) kit.ReleaseCollision(pColl);
}

TEST_CASE("Mass 0 makes a body static and a mass makes it dynamic again") {
  cScene scene;
  cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 5, 0), 0);
  scene.Step(30);
  CHECK(scene.Pos(pBox).y == doctest::Approx(5));
  CHECK_FALSE(scene.kit.BodyIsAwake(pBox));

  scene.kit.BodySetMassMatrix(pBox, 1, 1.0f / 6, 1.0f / 6, 1.0f / 6);
  CHECK(scene.kit.BodyIsAwake(pBox));
  scene.Step(30);
  float fFallen = scene.Pos(pBox).y;
  CHECK(fFallen < 4);

  scene.kit.BodySetMassMatrix(pBox, 0, 0, 0, 0);
  CHECK(scene.kit.BodyGetVelocity(pBox) == cVector3f());
  scene.Step(30);
  CHECK(scene.Pos(pBox).y == doctest::Approx(fFallen));

  // A triangle tree stays static whatever mass it gets.
  scene.kit.BodySetMassMatrix(scene.mpFloor, 10, 1, 1, 1);
  scene.Step(10);
  CHECK(scene.Pos(scene.mpFloor).y == 0);
  CHECK_FALSE(scene.kit.BodyIsAwake(scene.mpFloor));
}

TEST_CASE("The centre of mass is where an impulse turns nothing, and the body keeps its placement") {
  cScene scene;
  cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 10, 0), 1);
  scene.kit.BodySetForceAndTorqueCallback(pBox, nullptr);
  scene.kit.BodySetCentreOfMass(pBox, cVector3f(0.5f, 0, 0));
  CHECK(scene.Pos(pBox) == cVector3f(0, 10, 0));
  CHECK(scene.kit.BodyGetCentreOfMass(pBox) == cVector3f(0.5f, 0, 0));

  SUBCASE("at the centre of mass the body only moves") {
    scene.kit.BodyAddImpulse(pBox, cVector3f(0, 1, 0), cVector3f(0.5f, 10, 0));
    CHECK(scene.kit.BodyGetVelocity(pBox).y == doctest::Approx(1));
    CHECK(scene.kit.BodyGetOmega(pBox).Length() == doctest::Approx(0));
  }
  SUBCASE("at the body's origin it also turns, and that point gets the asked velocity") {
    scene.kit.BodyAddImpulse(pBox, cVector3f(0, 1, 0), cVector3f(0, 10, 0));
    cVector3f w = scene.kit.BodyGetOmega(pBox);
    CHECK(w.z < -0.1f);
    // Velocity of the origin, 0.5 to the -x side of the centre: v + w x (-0.5, 0, 0).
    cVector3f r(-0.5f, 0, 0);
    cVector3f vPoint = scene.kit.BodyGetVelocity(pBox) +
                       cVector3f(w.y * r.z - w.z * r.y, w.z * r.x - w.x * r.z, w.x * r.y - w.y * r.x);
    CHECK(vPoint.x == doctest::Approx(0).epsilon(1e-3));
    CHECK(vPoint.y == doctest::Approx(1).epsilon(1e-3));
  }
}

TEST_CASE("Auto freeze puts a resting body to sleep after its step count") {
  struct cFreezeCase {
    bool mbAutoFreeze;
    int mlSteps;
    bool mbAsleepAfter;
  };
  const cFreezeCase vCases[] = {{true, 10, true}, {true, 100000, false}, {false, 10, false}};
  for (const cFreezeCase& c : vCases) {
    CAPTURE(c.mbAutoFreeze);
    CAPTURE(c.mlSteps);
    cScene scene;
    cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 0.5f, 0), 1);
    scene.kit.BodySetAutoFreeze(pBox, c.mbAutoFreeze);
    scene.kit.BodySetFreezeThreshold(pBox, 0.01f, 0.01f, c.mlSteps);
    scene.Step(300);
    CHECK(scene.kit.BodyIsAwake(pBox) == !c.mbAsleepAfter);
  }

  cScene scene;
  cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 0.5f, 0), 1);
  scene.kit.FreezeBody(scene.mpWorld, pBox);
  CHECK_FALSE(scene.kit.BodyIsAwake(pBox));
  scene.kit.UnfreezeBody(scene.mpWorld, pBox);
  CHECK(scene.kit.BodyIsAwake(pBox));
  // A frozen body wakes when an awake one lands on it.
  scene.kit.FreezeBody(scene.mpWorld, pBox);
  cKitBody* pFalling = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 2, 0), 1);
  scene.kit.BodySetAutoFreeze(pFalling, false);
  scene.Step(60);
  CHECK(scene.kit.BodyIsAwake(pBox));
}

namespace {
bool WaterAtZero(int, void*, const cKitMatrix&, cPlanef& aPlane) {
  aPlane = cPlanef(0, 1, 0, 0);
  return true;
}
void FloatInWater(cKitBody* apBody, void*) {
  ApplyGravity(apBody, nullptr);
  gpKit->BodyAddBuoyancyForce(apBody, 100, 1, 1, kGravity, WaterAtZero, nullptr);
}
}  // namespace

TEST_CASE("Buoyancy floats a box lighter than the fluid half way and sinks a heavier one") {
  cScene scene;
  cKitBody* pLight = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, -3, 0), 50);
  cKitBody* pHeavy = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(3, -3, 0), 200);
  for (cKitBody* pBody : {pLight, pHeavy}) {
    scene.kit.BodySetForceAndTorqueCallback(pBody, FloatInWater);
    scene.kit.BodySetAutoFreeze(pBody, false);
  }
  scene.kit.BodySetMatrix(scene.mpFloor, At(cVector3f(0, -50, 0)));
  scene.Step(600);
  // Density 50 in a fluid of 100: it bobs about the height that keeps half of it under.
  float fMean = 0;
  for (int i = 0; i < 120; ++i) {
    scene.Step(1);
    fMean += scene.Pos(pLight).y / 120;
  }
  CHECK(fMean == doctest::Approx(0).epsilon(0.03));
  CHECK(scene.Pos(pHeavy).y < -10);
}

TEST_CASE("Contact callbacks see the approach speed before the solver, and begin can veto the pair") {
  cScene scene;
  cContactLog log;
  log.mpKit = &scene.kit;
  int lGroup = scene.kit.MaterialCreateGroupID(scene.mpWorld);
  scene.kit.MaterialSetCollisionCallback(scene.mpWorld, 0, lGroup, &log, LogBegin, LogProcess, LogEnd);

  SUBCASE("a box dropped from 1.25 m hits at about 5 m/s") {
    cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 1.75f, 0), 1);
    scene.kit.BodySetMaterialGroupID(pBox, lGroup);
    scene.Step(120);
    CHECK(log.mfMaxNormalSpeed == doctest::Approx(std::sqrt(2 * 9.81 * 1.25)).epsilon(0.1));
    CHECK(log.mlProcessed >= 1);
    CHECK(log.mlEnds >= 1);
    CHECK(log.mlEnds <= log.mlBegins);
    // The normal points towards body 0, whichever of the two it is.
    CHECK(log.mvLastNormal.y == doctest::Approx(log.mpBody0 == pBox ? 1 : -1).epsilon(0.01));
  }
  SUBCASE("a box sliding along the floor reports the slide on the first tangent") {
    cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 0.5f, 0), 1);
    scene.kit.BodySetMaterialGroupID(pBox, lGroup);
    scene.kit.BodySetLinearDamping(pBox, 0);
    scene.kit.MaterialSetDefaultFriction(scene.mpWorld, 0, lGroup, 0, 0);
    scene.kit.BodySetVelocity(pBox, cVector3f(3, 0, 0));
    scene.Step(10);
    CHECK(log.mfMaxTangent0 == doctest::Approx(3).epsilon(0.05));
    CHECK(log.mfMaxTangent1 < 0.05f);
    CHECK(scene.kit.BodyGetVelocity(pBox).x == doctest::Approx(3).epsilon(0.05));
  }
  SUBCASE("a vetoed pair never touches: the box falls through the floor") {
    log.mbVeto = true;
    cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 1, 0), 1);
    scene.kit.BodySetMaterialGroupID(pBox, lGroup);
    scene.Step(60);
    CHECK(scene.Pos(pBox).y < -2);
    CHECK(log.mlBegins > 0);
    CHECK(log.mlProcessed == 0);
    CHECK(log.mlEnds == 0);
  }
  SUBCASE("a small fast body flies through a static box its pair vetoes, and stops at one it does not") {
    // A fuse-sized body thrown at 8 m/s moves past the continuous sweep's threshold in every step.
    for (bool bVeto : {true, false}) {
      CAPTURE(bVeto);
      log.mbVeto = bVeto;
      cKitBody* pWall = scene.MakeBox(cVector3f(0.56f, 1, 0.56f), cVector3f(1, 2, 0), 0);
      scene.kit.BodySetMaterialGroupID(pWall, lGroup);
      cKitBody* pItem = scene.MakeBox(cVector3f(0.1f, 0.18f, 0.1f), cVector3f(0, 2, 0), 0.8f);
      scene.kit.BodySetLinearDamping(pItem, 0);
      scene.kit.BodySetVelocity(pItem, cVector3f(8, 0, 0));
      scene.Step(15);
      if (bVeto) {
        CHECK(scene.Pos(pItem).x > 1.8f);
        CHECK(scene.kit.BodyGetVelocity(pItem).x == doctest::Approx(8).epsilon(0.01));
      } else {
        CHECK(scene.Pos(pItem).x < 0.72f);
      }
      scene.kit.DestroyBody(scene.mpWorld, pItem);
      scene.kit.DestroyBody(scene.mpWorld, pWall);
    }
  }
}

TEST_CASE("Pair friction decides whether a sliding box stops") {
  const float vFriction[] = {0.0f, 1.0f};
  for (float fFriction : vFriction) {
    CAPTURE(fFriction);
    cScene scene;
    int lGroup = scene.kit.MaterialCreateGroupID(scene.mpWorld);
    scene.kit.MaterialSetDefaultFriction(scene.mpWorld, lGroup, 0, fFriction, fFriction);
    cKitBody* pBox = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 0.5f, 0), 1);
    scene.kit.BodySetMaterialGroupID(pBox, lGroup);
    scene.kit.BodySetLinearDamping(pBox, 0);
    scene.kit.BodySetVelocity(pBox, cVector3f(4, 0, 0));
    scene.Step(60);
    float fSpeed = scene.kit.BodyGetVelocity(pBox).x;
    if (fFriction == 0) {
      CHECK(fSpeed == doctest::Approx(4).epsilon(0.05));
    } else {
      CHECK(std::fabs(fSpeed) < 0.1f);
    }
  }
}

//---------------------------------------------------------------------------------------
// Joint limits, driven the way the joint classes drive them: past a limit, a row with the stop
// acceleration that may only push back.

namespace {

struct cLimitLog {
  float mfMin = 0, mfMax = 0;
  int mlAtLimit = 0;
  int mlCalls = 0;
};
cLimitLog* gpLimit = nullptr;

unsigned LimitCallback(cKitJoint* apJoint, cKitJointRow* apRows, float afValue, bool abTurning) {
  cLimitLog& log = *gpLimit;
  log.mlCalls++;
  auto stop = [&](float afTarget) {
    return abTurning ? gpKit->HingeCalculateStopAlpha(apJoint, apRows, afTarget)
                     : gpKit->SliderCalculateStopAccel(apJoint, apRows, afTarget);
  };
  if (afValue > log.mfMax) {
    log.mlAtLimit++;
    apRows[0].mfAccel = stop(log.mfMax);
    apRows[0].mfMaxFriction = 0;
    return 1;
  }
  if (afValue < log.mfMin) {
    log.mlAtLimit++;
    apRows[0].mfAccel = stop(log.mfMin);
    apRows[0].mfMinFriction = 0;
    return 1;
  }
  return 0;
}

unsigned HingeLimit(cKitJoint* apJoint, void*, cKitJointRow* apRows) {
  return LimitCallback(apJoint, apRows, gpKit->HingeGetJointAngle(apJoint), true);
}
unsigned SliderLimit(cKitJoint* apJoint, void*, cKitJointRow* apRows) {
  return LimitCallback(apJoint, apRows, gpKit->SliderGetJointPosit(apJoint), false);
}
unsigned CorkscrewLimit(cKitJoint* apJoint, void*, cKitJointRow* apRows) {
  return LimitCallback(apJoint, apRows, gpKit->CorkscrewGetJointPosit(apJoint), false);
}

cVector3f gvPush, gvTwist;
void PushAndTwist(cKitBody* apBody, void*) {
  gpKit->BodyAddForce(apBody, gvPush);
  gpKit->BodyAddTorque(apBody, gvTwist);
}

}  // namespace

TEST_CASE("Hinge, slider and corkscrew limit callbacks hold their limits") {
  cScene scene;
  cLimitLog log;
  gpLimit = &log;
  log.mfMin = -0.2f;
  cKitBody* pDoor = scene.MakeBox(cVector3f(1, 2, 0.1f), cVector3f(0.5f, 5, 0), 10);
  scene.kit.BodySetForceAndTorqueCallback(pDoor, PushAndTwist);
  scene.kit.BodySetAutoFreeze(pDoor, false);

  SUBCASE("hinge: a door turned about +y opens to positive angles and stops at the maximum") {
    log.mfMax = 0.5f;
    cKitJoint* pHinge = scene.kit.CreateHinge(scene.mpWorld, cVector3f(0, 5, 0), cVector3f(0, 1, 0), pDoor, nullptr);
    scene.kit.HingeSetUserCallback(pHinge, HingeLimit);
    gvPush = cVector3f();
    gvTwist = cVector3f(0, 40, 0);
    scene.Step(5);
    CHECK(scene.kit.HingeGetJointAngle(pHinge) > 0.01f);
    CHECK(scene.kit.HingeGetJointOmega(pHinge) > 0);
    scene.Step(120);
    CHECK(log.mlAtLimit > 0);
    CHECK(scene.kit.HingeGetJointAngle(pHinge) == doctest::Approx(0.5).epsilon(0.03));
    CHECK(scene.Pos(pDoor).y == doctest::Approx(5).epsilon(0.01));
    gvTwist = cVector3f(0, -40, 0);
    scene.Step(120);
    CHECK(scene.kit.HingeGetJointAngle(pHinge) == doctest::Approx(-0.2).epsilon(0.03));
  }
  SUBCASE("hinge: swung into its maximum, a door stops just past it instead of bouncing off") {
    log.mfMax = 0.5f;
    cKitJoint* pHinge = scene.kit.CreateHinge(scene.mpWorld, cVector3f(0, 5, 0), cVector3f(0, 1, 0), pDoor, nullptr);
    scene.kit.HingeSetUserCallback(pHinge, HingeLimit);
    gvPush = gvTwist = cVector3f();
    scene.kit.BodySetOmega(pDoor, cVector3f(0, 3, 0));
    scene.kit.BodySetVelocity(pDoor, cVector3f(0, 0, -1.5f));
    scene.Step(60);
    float fAngle = scene.kit.HingeGetJointAngle(pHinge);
    CHECK(fAngle > 0.5f);
    CHECK(fAngle < 0.5f + 3 * kStep);
    CHECK(std::fabs(scene.kit.HingeGetJointOmega(pHinge)) < 0.01f);
    // It stays past the limit: every later callback finds it there (one contact, never left).
    int lCallsBefore = log.mlCalls, lAtLimitBefore = log.mlAtLimit;
    scene.Step(10);
    CHECK(log.mlAtLimit - lAtLimitBefore == log.mlCalls - lCallsBefore);
  }
  SUBCASE("slider: a box pushed along +x moves to positive positions and stops at the maximum") {
    log.mfMax = 0.3f;
    cKitJoint* pSlider =
        scene.kit.CreateSlider(scene.mpWorld, cVector3f(0.5f, 5, 0), cVector3f(1, 0, 0), pDoor, nullptr);
    scene.kit.SliderSetUserCallback(pSlider, SliderLimit);
    gvPush = cVector3f(200, 0, 0);
    gvTwist = cVector3f(0, 40, 0);
    scene.Step(5);
    CHECK(scene.kit.SliderGetJointPosit(pSlider) > 0.01f);
    CHECK(scene.kit.SliderGetJointVeloc(pSlider) > 0);
    scene.Step(120);
    CHECK(log.mlAtLimit > 0);
    CHECK(scene.kit.SliderGetJointPosit(pSlider) == doctest::Approx(0.3).epsilon(0.03));
    // No turning and no sagging on a slider.
    CHECK(scene.kit.BodyGetOmega(pDoor).Length() < 0.01f);
    CHECK(scene.Pos(pDoor).y == doctest::Approx(5).epsilon(0.01));
    gvPush = cVector3f(-200, 0, 0);
    scene.Step(120);
    CHECK(scene.kit.SliderGetJointPosit(pSlider) == doctest::Approx(-0.2).epsilon(0.03));
  }
  SUBCASE("corkscrew: slides to its limit and turns freely about the pin") {
    log.mfMax = 0.3f;
    cKitJoint* pScrew =
        scene.kit.CreateCorkscrew(scene.mpWorld, cVector3f(0.5f, 5, 0), cVector3f(1, 0, 0), pDoor, nullptr);
    scene.kit.CorkscrewSetUserCallback(pScrew, CorkscrewLimit);
    gvPush = cVector3f(200, 0, 0);
    gvTwist = cVector3f(10, 0, 0);
    scene.Step(120);
    CHECK(log.mlAtLimit > 0);
    CHECK(scene.kit.CorkscrewGetJointPosit(pScrew) == doctest::Approx(0.3).epsilon(0.03));
    CHECK(std::fabs(scene.kit.CorkscrewGetJointAngle(pScrew)) > 0.1f);
    CHECK(scene.Pos(pDoor).y == doctest::Approx(5).epsilon(0.01));
  }
  gpLimit = nullptr;
}

TEST_CASE("A limit callback without limits leaves the joint free, and a joint without its body goes quiet") {
  cScene scene;
  cLimitLog log;
  gpLimit = &log;
  log.mfMin = -100;
  log.mfMax = 100;
  cKitBody* pDoor = scene.MakeBox(cVector3f(1, 2, 0.1f), cVector3f(0.5f, 5, 0), 10);
  scene.kit.BodySetForceAndTorqueCallback(pDoor, PushAndTwist);
  gvPush = cVector3f();
  gvTwist = cVector3f(0, 40, 0);
  cKitJoint* pHinge = scene.kit.CreateHinge(scene.mpWorld, cVector3f(0, 5, 0), cVector3f(0, 1, 0), pDoor, nullptr);
  scene.kit.HingeSetUserCallback(pHinge, HingeLimit);
  scene.Step(30);
  CHECK(log.mlCalls == 30);
  CHECK(log.mlAtLimit == 0);
  CHECK(scene.kit.HingeGetJointAngle(pHinge) > 0.5f);

  scene.kit.DestroyBody(scene.mpWorld, pDoor);
  scene.Step(5);
  CHECK(log.mlCalls == 30);
  CHECK(scene.kit.HingeGetJointAngle(pHinge) == 0);
  scene.kit.DestroyJoint(scene.mpWorld, pHinge);
  gpLimit = nullptr;
}

TEST_CASE("The collision state of a joint decides whether its two bodies touch") {
  const bool vStates[] = {true, false};
  for (bool bCollide : vStates) {
    CAPTURE(bCollide);
    cScene scene;
    cContactLog log;
    log.mpKit = &scene.kit;
    int lGroup = scene.kit.MaterialCreateGroupID(scene.mpWorld);
    scene.kit.MaterialSetCollisionCallback(scene.mpWorld, 0, lGroup, &log, LogBegin, LogProcess, LogEnd);
    // An arm hanging from a hinge inside a static block, well above the floor.
    cKitBody* pBlock = scene.MakeBox(cVector3f(1, 1, 1), cVector3f(0, 5.5f, 0), 0);
    cKitBody* pArm = scene.MakeBox(cVector3f(0.4f, 2, 0.4f), cVector3f(0, 5.4f, 0), 1);
    scene.kit.BodySetMaterialGroupID(pArm, lGroup);
    cKitJoint* pHinge = scene.kit.CreateHinge(scene.mpWorld, cVector3f(0, 6, 0), cVector3f(0, 0, 1), pArm, pBlock);
    scene.kit.JointSetCollisionState(pHinge, bCollide);
    CHECK(scene.kit.JointGetCollisionState(pHinge) == bCollide);
    scene.Step(10);
    if (bCollide) {
      CHECK(log.mlBegins > 0);
    } else {
      CHECK(log.mlBegins == 0);
      CHECK(scene.Pos(pArm).y == doctest::Approx(5.4).epsilon(0.01));
    }
  }
}

TEST_CASE("A ball joint carries its body's weight and its cone limit holds") {
  const float vCones[] = {0.0f, 0.3f};
  for (float fCone : vCones) {
    CAPTURE(fCone);
    cScene scene;
    // A 1 m rod hanging from its top end.
    cKitBody* pRod = scene.MakeBox(cVector3f(0.1f, 1, 0.1f), cVector3f(0, 4.5f, 0), 2);
    scene.kit.BodySetAutoFreeze(pRod, false);
    cKitJoint* pBall = scene.kit.CreateBall(scene.mpWorld, cVector3f(0, 5, 0), pRod, nullptr);
    scene.kit.BallSetConeLimits(pBall, cVector3f(0, -1, 0), fCone, 0);
    scene.Step(30);
    CHECK(scene.kit.BallGetJointForce(pBall).Length() == doctest::Approx(2 * 9.81).epsilon(0.05));

    // Swung hard about z: without a cone it passes the horizontal.
    scene.kit.BodySetOmega(pRod, cVector3f(0, 0, 6));
    scene.kit.BodySetVelocity(pRod, cVector3f(3, 0, 0));
    float fWidest = 0;
    for (int i = 0; i < 90; ++i) {
      scene.Step(1);
      cVector3f vArm = (scene.Pos(pRod) - cVector3f(0, 5, 0)) * 2;
      fWidest = std::max(fWidest, std::acos(std::min(1.0f, -vArm.y / vArm.Length())));
      CHECK(vArm.Length() == doctest::Approx(1).epsilon(0.01));
    }
    CHECK(scene.kit.BallGetJointAngle(pBall).Length() <= doctest::Approx(fWidest + 0.01));
    if (fCone > 0) {
      CHECK(fWidest == doctest::Approx(fCone).epsilon(0.05));
    } else {
      CHECK(fWidest > 1.5f);
    }
  }
}

namespace {
struct cPolygonLog {
  int mlPolygons = 0;
  int mlOffSurface = 0;
  int mlAttributeSum = 0;
  cVector3f mvCentre, mvHalf;
};
void LogPolygon(void* apUserData, int alCount, const cVector3f* apVertices, int alAttribute) {
  cPolygonLog& log = *static_cast<cPolygonLog*>(apUserData);
  log.mlPolygons++;
  log.mlAttributeSum += alAttribute;
  for (int i = 0; i < alCount; ++i) {
    cVector3f d = apVertices[i] - log.mvCentre;
    float fOut =
        std::max(std::fabs(d.x) - log.mvHalf.x, std::max(std::fabs(d.y) - log.mvHalf.y, std::fabs(d.z) - log.mvHalf.z));
    if (std::fabs(fOut) > 0.02f) log.mlOffSurface++;
  }
}
}  // namespace

TEST_CASE("The polygon visit walks the collision's surface where the body is") {
  cScene scene;
  cKitBody* pBox = scene.MakeBox(cVector3f(1, 2, 3), cVector3f(4, 5, 6), 0);
  cPolygonLog boxLog;
  boxLog.mvCentre = cVector3f(4, 5, 6);
  boxLog.mvHalf = cVector3f(0.5f, 1, 1.5f);
  scene.kit.BodyForEachPolygonDo(pBox, LogPolygon, &boxLog);
  CHECK(boxLog.mlPolygons >= 6);
  CHECK(boxLog.mlOffSurface == 0);

  cPolygonLog floorLog;
  floorLog.mvHalf = cVector3f(10, 0, 10);
  scene.kit.BodyForEachPolygonDo(scene.mpFloor, LogPolygon, &floorLog);
  CHECK(floorLog.mlPolygons == 2);
  CHECK(floorLog.mlAttributeSum == 2);
  CHECK(floorLog.mlOffSurface == 0);
}
