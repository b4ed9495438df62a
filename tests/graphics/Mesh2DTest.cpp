// 2D meshes: the turned vertex lists, edges and boxes of the four rotations, drawing vertices
// with atlas texture coordinates, the point test and world-space collision polygons.
#include <doctest/doctest.h>

#include <memory>

#include "TestSupport.h"
#include "graphics/Mesh2D.h"
#include "graphics/MeshCreator.h"

using namespace kes;

namespace {

// Checks 2D meshes against coordinates worked out by hand for the four quarter turns. Shape makes
// a mesh through the mesh creator and calls CreateTileVertexVec, which builds the turned vertices,
// edges and boxes that the edge, box, vertex and point queries read. Collision meshes come from
// the same outline, scaled and moved into the world. Meshes put together by hand cover the empty
// outline and an outline index without a point.
std::unique_ptr<cMesh2D> Shape(const char* asName, cVector2f avSize) {
  cMeshCreator creator(nullptr, nullptr);
  std::unique_ptr<cMesh2D> pMesh(creator.Create2D(asName, avSize));
  REQUIRE(pMesh != nullptr);
  pMesh->CreateTileVertexVec();
  return pMesh;
}

// Approx scales its tolerance by 1 plus the larger value, so a turned coordinate that should be 0
// may be off by about 1e-5 and still pass.
void CheckVec2(const cVector2f& avA, const cVector2f& avB) {
  CHECK(avA.x == doctest::Approx(avB.x).epsilon(1e-5));
  CHECK(avA.y == doctest::Approx(avB.y).epsilon(1e-5));
}

void CheckRect(const cRect2f& aA, const cRect2f& aB) {
  CHECK(aA.x == doctest::Approx(aB.x).epsilon(1e-5));
  CHECK(aA.y == doctest::Approx(aB.y).epsilon(1e-5));
  CHECK(aA.w == doctest::Approx(aB.w).epsilon(1e-5));
  CHECK(aA.h == doctest::Approx(aB.h).epsilon(1e-5));
}

}  // namespace

TEST_CASE("each rotation turns the outline's normals, mid points and box by quarter turns") {
  std::unique_ptr<cMesh2D> pSquare = Shape("square", cVector2f(2, 2));
  // Unequal sides make a turn visible in the box, which the square cannot show. The third edge
  // runs from (-1, 2) back to (1, -2), so its normal is (-4, -2) divided by the root of 20.
  std::unique_ptr<cMesh2D> pTri = Shape("tri_1_to_1", cVector2f(2, 4));
  struct cCase {
    cMesh2D* mpMesh;
    eTileRotation mRot;
    cVector2f mvFirstNormal, mvFirstMid;
    cRect2f mBox;
  };
  // A quarter turn takes (x, y) to (-y, x): normal (1, 0) becomes (0, 1). The triangle's corners
  // become (2, 1), (-2, 1) and (-2, -1), so its 2 by 4 box becomes 4 by 2.
  const cCase vCases[] = {
      {pSquare.get(), eTileRotation_0, cVector2f(1, 0), cVector2f(1, 0), cRect2f(-1, -1, 2, 2)},
      {pSquare.get(), eTileRotation_90, cVector2f(0, 1), cVector2f(0, 1), cRect2f(-1, -1, 2, 2)},
      {pSquare.get(), eTileRotation_180, cVector2f(-1, 0), cVector2f(-1, 0), cRect2f(-1, -1, 2, 2)},
      {pSquare.get(), eTileRotation_270, cVector2f(0, -1), cVector2f(0, -1), cRect2f(-1, -1, 2, 2)},
      // The triangle (1, -2), (1, 2), (-1, 2): its box turns with it.
      {pTri.get(), eTileRotation_0, cVector2f(1, 0), cVector2f(1, 0), cRect2f(-1, -2, 2, 4)},
      {pTri.get(), eTileRotation_90, cVector2f(0, 1), cVector2f(0, 1), cRect2f(-2, -1, 4, 2)},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mRot);
    const tMesh2DEdgeVec& vEdges = *c.mpMesh->GetEdgeVec(c.mRot);
    REQUIRE(vEdges.size() == c.mpMesh->GetEdgeIndexVec().size());
    CheckVec2(vEdges[0].mvNormal, c.mvFirstNormal);
    CheckVec2(vEdges[0].mvMidPos, c.mvFirstMid);
    // Edge i runs from point i to the next one, and the last edge goes back to point 0 to close
    // the outline.
    CHECK(vEdges[0].mlStartIndex == 0);
    CHECK(vEdges[0].mlEndIndex == 1);
    CHECK(vEdges.back().mlEndIndex == 0);
    CheckRect(c.mpMesh->GetBoundingBox(c.mRot), c.mBox);
  }
  // The triangle's slanted edge points away from its inside.
  CheckVec2((*pTri->GetEdgeVec(eTileRotation_0))[2].mvNormal, cVector2f(-0.894427f, -0.447214f));

  // Without points nothing narrows the starting box, and its width is negative: the right side
  // lies at 1000000 - 1100000 = -100000, left of the left side.
  cMesh2D empty;
  empty.CreateTileVertexVec();
  CheckRect(empty.GetBoundingBox(eTileRotation_0), cRect2f(1000000, 1000000, -1100000, -1100000));
}

TEST_CASE("drawing vertices take texture coordinates from the unturned polygon and mark the rotation") {
  std::unique_ptr<cMesh2D> pSquare = Shape("square", cVector2f(2, 2));
  // The right half and top quarter of the atlas. Corner (1, -1) of the 2 by 2 square maps to (0.5
  // + 0.5, 0) = (1, 0) and corner (-1, 1) to (0.5, 0.25).
  const cRect2f atlas(0.5f, 0, 0.5f, 0.25f);
  struct cCase {
    eTileRotation mRot;
    cVector3f mvNormal;
    cVector2f mvFirstPos;
  };
  // The normal's x and y name the rotation while z stays 3. The first corner turns from (1, -1)
  // through (1, 1) and (-1, 1) to (-1, -1), but its texture coordinates stay the same.
  const cCase vCases[] = {
      {eTileRotation_0, cVector3f(1, 0, 3), cVector2f(1, -1)},
      {eTileRotation_90, cVector3f(0, 1, 3), cVector2f(1, 1)},
      {eTileRotation_180, cVector3f(-1, 0, 3), cVector2f(-1, 1)},
      {eTileRotation_270, cVector3f(0, -1, 3), cVector2f(-1, -1)},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mRot);
    const tVertexVec& vVtx = *pSquare->GetVertexVec(atlas, cVector2f(2, 2), c.mRot);
    REQUIRE(vVtx.size() == 4);
    CheckVec2(cVector2f(vVtx[0].pos.x, vVtx[0].pos.y), c.mvFirstPos);
    // Vertex 0 is the unturned (1, -1): the atlas rectangle's top-right corner.
    CheckVec2(cVector2f(vVtx[0].tex.x, vVtx[0].tex.y), cVector2f(1, 0));
    CheckVec2(cVector2f(vVtx[2].tex.x, vVtx[2].tex.y), cVector2f(0.5f, 0.25f));
    CHECK(vVtx[1].norm == c.mvNormal);
    CHECK(vVtx[3].col == cColor(1, 1, 1, 1));
  }
}

TEST_CASE("a point on an edge is outside; a mesh without edges holds every point") {
  std::unique_ptr<cMesh2D> pSquare = Shape("square", cVector2f(2, 2));
  struct cCase {
    cVector2f mvPoint, mvMeshPos;
    eTileRotation mRot;
    bool mbInside;
  };
  // The mesh position is taken off first: (11, 10) becomes (1, 0), exactly on the right edge, and
  // (10.9, 9.1) becomes (0.9, -0.9), just inside the corner.
  const cCase vCases[] = {
      {cVector2f(10, 10), cVector2f(10, 10), eTileRotation_0, true},
      {cVector2f(11, 10), cVector2f(10, 10), eTileRotation_0, false},  // on the right edge
      {cVector2f(10.9f, 9.1f), cVector2f(10, 10), eTileRotation_90, true},
      {cVector2f(12, 10), cVector2f(10, 10), eTileRotation_0, false},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mvPoint.x);
    CHECK(pSquare->PointIsInside(c.mvPoint, c.mvMeshPos, c.mRot) == c.mbInside);
  }
  cMesh2D empty;
  empty.CreateTileVertexVec();
  // A point is refused by an edge it is not behind; with no edges nothing refuses it, however far
  // away it is.
  CHECK(empty.PointIsInside(cVector2f(1000, -3), cVector2f(0, 0), eTileRotation_0));
}

TEST_CASE("a collision mesh is the turned outline scaled by half the size at the position") {
  std::unique_ptr<cMesh2D> pSquare = Shape("square", cVector2f(2, 2));
  std::unique_ptr<cCollisionMesh2D> pColl(
      pSquare->CreateCollisonMesh(cVector2f(10, 20), cVector2f(4, 6), eTileRotation_0));
  REQUIRE(pColl->mvPos.size() == 4);
  REQUIRE(pColl->mvNormal.size() == 4);
  // Corner (1, -1) times half the size (2, 3) is (2, -3), and moved by (10, 20) it is (12, 17).
  // The normals are turned but not scaled, so they keep length 1.
  CheckVec2(pColl->mvPos[0], cVector2f(12, 17));
  CheckVec2(pColl->mvPos[2], cVector2f(8, 23));
  CheckVec2(pColl->mvNormal[1], cVector2f(0, 1));

  // A mesh straight from the mesh creator builds its rotations first.
  cMeshCreator creator(nullptr, nullptr);
  std::unique_ptr<cMesh2D> pFresh(creator.Create2D("square", cVector2f(2, 2)));
  std::unique_ptr<cCollisionMesh2D> pTurned(
      pFresh->CreateCollisonMesh(cVector2f(0, 0), cVector2f(2, 2), eTileRotation_90));
  REQUIRE(pTurned->mvPos.size() == 4);
  // Corner (1, -1) turned by 90 degrees is (1, 1), and half of size 2 leaves it unscaled.
  CheckVec2(pTurned->mvPos[0], cVector2f(1, 1));
  CheckVec2(pTurned->mvNormal[0], cVector2f(0, 1));
}

TEST_CASE("outline indices that name no point are dropped with a warning") {
  // Capturing starts before the mesh is built, so the warning from CreateTileVertexVec is caught.
  kestest::cLogCapture log("mesh2d_bad_outline");
  cMesh2D mesh;
  mesh.AddVertex(cVector2f(1, -1), cVector2f(0, 0), cColor(1));
  mesh.AddVertex(cVector2f(1, 1), cVector2f(0, 0), cColor(1));
  mesh.AddVertex(cVector2f(-1, 1), cVector2f(0, 0), cColor(1));
  // Three points allow the indices 0 to 2. AddEdgeIndex takes the 7 as it is; CreateTileVertexVec
  // drops it and keeps the others in order.
  for (unsigned int lIndex : {0u, 1u, 7u, 2u}) mesh.AddEdgeIndex(lIndex);
  mesh.CreateTileVertexVec();
  CHECK(mesh.GetEdgeIndexVec() == tUIntVec{0, 1, 2});
  // The turned lists are built from the cleaned outline, so they have three edges and not four, as
  // does the collision mesh below.
  CHECK(mesh.GetEdgeVec(eTileRotation_180)->size() == 3);
  std::unique_ptr<cCollisionMesh2D> pColl(mesh.CreateCollisonMesh(cVector2f(0, 0), cVector2f(2, 2), eTileRotation_0));
  CHECK(pColl->mvPos.size() == 3);
  CHECK(log.Has("2D mesh outline index 7 names no point (3 points); dropped"));
}
