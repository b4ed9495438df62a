// The mesh creator: box and sky-box buffers, the box model and the 2D tile shapes.
#include <doctest/doctest.h>

#include <memory>

#include "../scene/MeshRig.h"
#include "graphics/Mesh2D.h"
#include "graphics/MeshCreator.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"

using namespace kes;
using meshrig::CheckVec;

// Has cMeshCreator build its shapes on a headless graphics rig and reads the vertices and indices
// back to check them. The box is made of triangles with outward normals, while the sky box is made
// of quads wound the other way because it is seen from inside. The model and the 2D shapes are
// checked for their parts, index order and corner positions. The tests hold the created objects in
// unique_ptr, as the caller owns what the creator returns.
TEST_CASE("The box buffer: 24 vertices within the half size, outward normals, 36 indices") {
  meshrig::cHeadlessGfx gfx;
  cMeshCreator creator(&gfx, nullptr);
  // The argument is the full size, so the corners lie at half of it: 1, 2 and 3 from the centre.
  std::unique_ptr<iVertexBuffer> pVb(creator.CreateBoxVertexBuffer(cVector3f(2, 4, 6)));
  REQUIRE(pVb != nullptr);
  // A corner needs a separate vertex for each of its three faces, since the normals differ: 6 * 4
  // = 24. Two triangles a face give 6 * 2 * 3 = 36 indices.
  REQUIRE(pVb->GetVertexNum() == 24);
  REQUIRE(pVb->GetIndexNum() == 36);
  CHECK(pVb->GetTangents());
  // The order matters: face f owns vertices f * 4 to f * 4 + 3 and indices f * 6 to f * 6 + 5.
  const cVector3f vNormals[6] = {cVector3f(-1, 0, 0), cVector3f(0, -1, 0), cVector3f(0, 0, -1),
                                 cVector3f(0, 0, 1),  cVector3f(0, 1, 0),  cVector3f(1, 0, 0)};
  for (int f = 0; f < 6; ++f) {
    CAPTURE(f);
    // These start at the wrong ends, so only the vertices read can bring them to 0 and 1.
    float fUMin = 1, fUMax = 0;
    for (int c = 0; c < 4; ++c) {
      const int v = f * 4 + c;
      const cVector3f vPos = pVb->GetVector4(eVertexFlag_Position, v);
      CHECK(std::fabs(vPos.x) == doctest::Approx(1));
      CHECK(std::fabs(vPos.y) == doctest::Approx(2));
      CHECK(std::fabs(vPos.z) == doctest::Approx(3));
      CheckVec(pVb->GetVector3(eVertexFlag_Normal, v), vNormals[f]);
      // The corner lies on the face the normal names.
      CHECK(cMath::Vector3Dot(vPos, vNormals[f]) > 0);
      const cVector3f vTex = pVb->GetVector3(eVertexFlag_Texture0, v);
      fUMin = std::min(fUMin, vTex.x);
      fUMax = std::max(fUMax, vTex.x);
    }
    CHECK(fUMin == 0);
    CHECK(fUMax == 1);
    // Every triangle winds the same way seen from outside: clockwise, the front faces of the
    // renderer's counter-clockwise culling.
    for (int t = 0; t < 2; ++t) {
      // For face 2 and triangle 1 this starts at index 2 * 6 + 3 = 15.
      const unsigned* pIdx = pVb->GetIndices() + f * 6 + t * 3;
      const cVector3f a = pVb->GetVector4(eVertexFlag_Position, pIdx[0]);
      const cVector3f b = pVb->GetVector4(eVertexFlag_Position, pIdx[1]);
      const cVector3f c = pVb->GetVector4(eVertexFlag_Position, pIdx[2]);
      CHECK(cMath::Vector3Dot(cMath::Vector3Cross(b - a, c - a), vNormals[f]) < 0);
    }
  }
}

TEST_CASE("The sky box: 24 quad corners at the size, looking in, textured by direction") {
  meshrig::cHeadlessGfx gfx;
  cMeshCreator creator(&gfx, nullptr);
  std::unique_ptr<iVertexBuffer> pVb(creator.CreateSkyBoxVertexBuffer(10));
  REQUIRE(pVb != nullptr);
  CHECK(pVb->GetVertexNum() == 24);
  CHECK(pVb->GetIndexNum() == 24);
  CHECK(pVb->GetDrawType() == eVertexBufferDrawType_Quad);
  for (int v = 0; v < 24; ++v) {
    const cVector3f vPos = pVb->GetVector4(eVertexFlag_Position, v);
    CHECK(std::fabs(vPos.x) == doctest::Approx(10));
    // Dividing by the size turns a corner into a direction: (10, -10, 10) becomes (1, -1, 1).
    CheckVec(pVb->GetVector3(eVertexFlag_Texture0, v), vPos * 0.1f);
  }
  for (int f = 0; f < 6; ++f) {
    // Three corners settle the winding of a flat quad. Corner a can stand in for the outward
    // normal because the box is centred on the origin.
    const cVector3f a = pVb->GetVector4(eVertexFlag_Position, f * 4);
    const cVector3f b = pVb->GetVector4(eVertexFlag_Position, f * 4 + 1);
    const cVector3f c = pVb->GetVector4(eVertexFlag_Position, f * 4 + 2);
    // The opposite winding of the box: seen from inside, each quad is what the box shows
    // from outside.
    CHECK(cMath::Vector3Dot(cMath::Vector3Cross(b - a, c - a), a) > 0);
  }
}

TEST_CASE("Box models, 2D shapes in any case, unknown shapes and a missing back end") {
  meshrig::cHeadlessGfx gfx;
  cMeshCreator creator(&gfx, nullptr);
  std::unique_ptr<cMesh> pBox(creator.CreateBox("crate", cVector3f(1, 1, 1), "wood.mat"));
  REQUIRE(pBox->GetSubMeshNum() == 1);
  CHECK(pBox->GetSubMesh(0)->GetName() == "Main");
  CHECK(pBox->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum() == 24);

  std::unique_ptr<cMesh2D> pSquare(creator.Create2D("SQUARE", cVector2f(2, 4)));
  std::unique_ptr<cMesh2D> pLower(creator.Create2D("square", cVector2f(2, 4)));
  REQUIRE(pSquare != nullptr);
  CHECK(pSquare->GetPositions().size() == 4);
  // The two triangles share the diagonal from corner 1 to corner 3.
  CHECK(*pSquare->GetIndexVec() == std::vector<unsigned>{1, 2, 3, 0, 1, 3});
  CHECK(*pSquare->GetIndexVec() == *pLower->GetIndexVec());
  // 2D sizes are full sizes too: (2, 4) puts this corner at (2 / 2, -4 / 2).
  CHECK(pSquare->GetPositions()[0] == cVector2f(1, -2));
  CHECK(pSquare->GetEdgeIndexVec().size() == 4);

  std::unique_ptr<cMesh2D> pTri(creator.Create2D("tri_1_to_1", cVector2f(2, 2)));
  REQUIRE(pTri != nullptr);
  CHECK(*pTri->GetIndexVec() == std::vector<unsigned>{0, 1, 2});
  CHECK(pTri->GetPositions()[2] == cVector2f(-1, 1));
  // An unknown name gives null and no substitute shape, so callers must check the result.
  CHECK(creator.Create2D("hexagon", cVector2f(1, 1)) == nullptr);

  // Without a graphics back end no buffer can be made, and both calls report that with null.
  cMeshCreator noGfx(nullptr, nullptr);
  CHECK(noGfx.CreateBoxVertexBuffer(cVector3f(1, 1, 1)) == nullptr);
  CHECK(noGfx.CreateSkyBoxVertexBuffer(1) == nullptr);
}
