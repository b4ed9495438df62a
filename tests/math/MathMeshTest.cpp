/*
 * Tests the cMath mesh helpers that derive triangle normals, shared edges and tangents from raw
 * index and vertex arrays. The normal and edge cases build a small Mesh, hand its arrays to cMath
 * and follow edges by position rather than by vertex index, since neighbouring triangles may meet
 * in separate vertices. The tangent cases use literal arrays with known texture mappings. The last
 * case builds a larger scrambled mesh and recomputes its tangents with a slow walk over vertex
 * pairs, which the result has to match exactly.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <vector>

#include "math/Math.h"

using namespace kes;

namespace {

// A mesh with separate vertices per triangle corner where the test wants them.
struct Mesh {
  std::vector<float> positions;  // stride 4: x, y, z and an unused fourth value
  std::vector<unsigned int> indices;

  // Adds a vertex without looking for an equal one and returns its index. The 7 in the fourth slot
  // would spoil a position if a reader stepped by three floats instead of four.
  unsigned int Add(const cVector3f& p) {
    positions.insert(positions.end(), {p.x, p.y, p.z, 7.0f});
    return static_cast<unsigned int>(positions.size() / 4 - 1);
  }
  void Tri(const cVector3f& a, const cVector3f& b, const cVector3f& c) {
    indices.push_back(Add(a));
    indices.push_back(Add(b));
    indices.push_back(Add(c));
  }
  cVector3f Pos(int idx) const { return cVector3f(positions[idx * 4], positions[idx * 4 + 1], positions[idx * 4 + 2]); }
  int IndexNum() const { return static_cast<int>(indices.size()); }
  int VertexNum() const { return static_cast<int>(positions.size() / 4); }

  // Takes the starting list by value, so the caller's own list stays as it was. The stride of 4
  // has to match Add.
  tTriEdgeVec Edges(bool* open, tTriEdgeVec edges = tTriEdgeVec()) const {
    cMath::CreateEdges(edges, indices.data(), IndexNum(), positions.data(), 4, VertexNum(), open);
    return edges;
  }

  // Whether triangle t runs from position a straight to position b.
  bool Runs(int t, const cVector3f& a, const cVector3f& b) const {
    for (int k = 0; k < 3; ++k) {
      // (k + 1) % 3 closes the loop, so the side from the third corner back to the first counts
      // too.
      if (Pos(indices[t * 3 + k]) == a && Pos(indices[t * 3 + (k + 1) % 3]) == b) return true;
    }
    return false;
  }
  bool Uses(int t, const cVector3f& p) const {
    for (int k = 0; k < 3; ++k)
      if (Pos(indices[t * 3 + k]) == p) return true;
    return false;
  }
};

// Unit cube around the origin, 24 vertices (4 per face), outward counter-clockwise winding.
Mesh Cube() {
  Mesh m;
  const cVector3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (float sign : {1.0f, -1.0f}) {
      const cVector3f n = axes[a] * sign;
      // The sign goes into n and u but not v, which keeps u x v = n on the negative faces. For a =
      // 0 and sign -1, (0, -1, 0) x (0, 0, 1) = (-1, 0, 0); with an unsigned u those faces would
      // be wound inwards.
      const cVector3f u = axes[(a + 1) % 3] * sign;
      const cVector3f v = axes[(a + 2) % 3];  // u x v = n
      const cVector3f c[4] = {(n - u - v) * 0.5f, (n + u - v) * 0.5f, (n + u + v) * 0.5f, (n - u + v) * 0.5f};
      // Taken before the four corners are added, so it is the index of the first of them.
      const unsigned int base = static_cast<unsigned int>(m.VertexNum());
      for (const cVector3f& p : c) m.Add(p);
      m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  return m;
}

}  // namespace

TEST_CASE("triangle data") {
  Mesh m;
  m.Tri(cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0));
  m.Tri(cVector3f(0, 0, 0), cVector3f(0, 2, 0), cVector3f(2, 0, 0));

  tTriangleDataVec tris;
  CHECK(cMath::CreateTriangleData(tris, m.indices.data(), m.IndexNum(), m.positions.data(), 4, m.VertexNum()));
  REQUIRE(tris.size() == 2);
  // The normal is the second side crossed with the first: (0, 1, 0) x (1, 0, 0) = (0, 0, -1). It
  // points away from the side that sees the corners counter-clockwise.
  CHECK(tris[0].normal == cVector3f(0, 0, -1));
  // (2, 0, 0) x (0, 2, 0) = (0, 0, 4): the length is twice the triangle's area of 2.
  CHECK(tris[1].normal == cVector3f(0, 0, 4));  // not normalised

  // A list already longer than the triangle count keeps its size and has its leading entries
  // filled.
  tTriangleDataVec longer(5);
  cMath::CreateTriangleData(longer, m.indices.data(), m.IndexNum(), m.positions.data(), 4, m.VertexNum());
  CHECK(longer.size() == 5);
  CHECK(longer[1].normal == cVector3f(0, 0, 4));
}

TEST_CASE("edges of small meshes") {
  SUBCASE("a single triangle: three border edges against its winding") {
    Mesh m;
    m.Tri(cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0));
    // Starts as the opposite of the expected answer, so a call that left it unwritten would fail
    // the check.
    bool open = false;
    tTriEdgeVec edges = m.Edges(&open);
    CHECK(open);
    REQUIRE(edges.size() == 3);
    for (const cTriEdge& e : edges) {
      CHECK(e.border);
      CHECK(e.tri1 == 0);
      CHECK(e.tri2 == -1);
      // An edge is stored against the winding of its first triangle: tri1 runs from point2 to
      // point1.
      CHECK(m.Runs(0, m.Pos(e.point2), m.Pos(e.point1)));
    }
  }

  SUBCASE("two triangles on a texture seam share one edge") {
    Mesh m;
    m.Tri(cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(1, 1, 0));
    m.Tri(cVector3f(0, 0, 0), cVector3f(1, 1, 0), cVector3f(0, 1, 0));  // duplicated vertices
    bool open = false;
    tTriEdgeVec edges = m.Edges(&open);
    CHECK(open);
    // Two triangles have six sides. The diagonal is matched by position, although its ends have
    // different indices in the two triangles, so 6 - 1 = 5 edges remain.
    REQUIRE(edges.size() == 5);
    int shared = 0;
    for (const cTriEdge& e : edges) {
      if (e.border) {
        CHECK(e.tri2 == -1);
        continue;
      }
      ++shared;
      CHECK(e.tri1 == 0);
      CHECK(e.tri2 == 1);
      CHECK(m.Runs(0, m.Pos(e.point2), m.Pos(e.point1)));
      CHECK(m.Runs(1, m.Pos(e.point1), m.Pos(e.point2)));
    }
    CHECK(shared == 1);
  }

  SUBCASE("a closed cube: 18 edges, none open") {
    Mesh m = Cube();
    bool open = true;
    tTriEdgeVec edges = m.Edges(&open);
    CHECK_FALSE(open);
    // 12 triangles have 36 sides and an edge takes two of them, giving 18: the cube's 12 edges and
    // a diagonal for each of its 6 faces.
    CHECK(edges.size() == 18);
    for (const cTriEdge& e : edges) {
      CHECK_FALSE(e.border);
      // Has to end the test on failure, because tri2 indexes the mesh below and -1 would read
      // before the start of the array.
      REQUIRE(e.tri2 >= 0);
      CHECK(e.tri1 != e.tri2);
      for (int t : {e.tri1, e.tri2}) {
        CHECK(m.Uses(t, m.Pos(e.point1)));
        CHECK(m.Uses(t, m.Pos(e.point2)));
      }
      // A closed, consistently wound mesh runs each edge one way in each triangle.
      CHECK(m.Runs(e.tri1, m.Pos(e.point2), m.Pos(e.point1)));
      CHECK(m.Runs(e.tri2, m.Pos(e.point1), m.Pos(e.point2)));
    }
  }

  SUBCASE("an edge used by three triangles keeps the first two") {
    Mesh m;
    m.Tri(cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0.5f, 1, 0));
    m.Tri(cVector3f(1, 0, 0), cVector3f(0, 0, 0), cVector3f(0.5f, -1, 0));
    m.Tri(cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0.5f, 0, 1));
    bool open = false;
    tTriEdgeVec edges = m.Edges(&open);
    // Of the nine sides, the three on the common line collapse into one edge and the other six
    // stay borders, which makes 7. The third triangle's side neither replaces tri2 nor gets an
    // entry of its own.
    CHECK(edges.size() == 7);
    int shared = 0;
    for (const cTriEdge& e : edges) {
      if (e.border) continue;
      ++shared;
      CHECK(e.tri1 == 0);
      CHECK(e.tri2 == 1);
    }
    CHECK(shared == 1);
  }

  SUBCASE("new edges are appended") {
    Mesh m;
    m.Tri(cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0));
    cTriEdge marker;
    marker.point1 = 42;
    bool open = false;
    tTriEdgeVec edges = m.Edges(&open, tTriEdgeVec(1, marker));
    REQUIRE(edges.size() == 4);
    CHECK(edges[0].point1 == 42);
  }
}

TEST_CASE("tangents") {
  // Two triangles of a quad in the z = 0 plane, facing +z, with duplicated shared corners.
  const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
  const unsigned int indices[] = {0, 1, 2, 3, 4, 5};
  const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  float tangents[6 * 4];

  struct Case {
    const char* what;
    float uv[18];  // u, v and an unused third value per vertex
    float tx, ty, w;
  };
  // The expected w is the sign of (normal x tangent) . bitangent, where the bitangent is the
  // direction in which v grows. In the mirrored case (0, 0, 1) x (-1, 0, 0) = (0, -1, 0) while v
  // grows along +y, so w is -1.
  const Case cases[] = {
      {"u along x, v along y", {0, 0, 9, 1, 0, 9, 1, 1, 9, 0, 0, 9, 1, 1, 9, 0, 1, 9}, 1, 0, 1},
      {"mirrored: u along -x", {1, 0, 9, 0, 0, 9, 0, 1, 9, 1, 0, 9, 0, 1, 9, 1, 1, 9}, -1, 0, -1},
      {"u along y, v along x", {0, 0, 9, 0, 1, 9, 1, 1, 9, 0, 0, 9, 1, 1, 9, 1, 0, 9}, 0, 1, -1},
  };
  for (const Case& c : cases) {
    INFO(c.what);
    CHECK(cMath::CreateTriTangentVectors(tangents, indices, 6, positions, 3, c.uv, normals, 6));
    for (int i = 0; i < 6; ++i) {
      INFO("vertex " << i);
      CHECK(tangents[i * 4 + 0] == doctest::Approx(c.tx));
      CHECK(tangents[i * 4 + 1] == doctest::Approx(c.ty));
      CHECK(tangents[i * 4 + 2] == doctest::Approx(0));
      CHECK(tangents[i * 4 + 3] == c.w);
    }
  }

  SUBCASE("corners shared by position and normal share their tangent") {
    // Second triangle mapped with v = x + y: its own tangent is (1, -1, 0).
    const float uv[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 2, 0, 0, 1, 0};
    cMath::CreateTriTangentVectors(tangents, indices, 6, positions, 3, uv, normals, 6);
    // The first triangle's tangent is (1, 0, 0), so the coinciding corners 0 and 3, and 2 and 4,
    // sum to (2, -1, 0), of length sqrt(5). The sum comes before normalising: adding unit tangents
    // would give about (1.71, -0.71, 0), another direction.
    const float k = 1.0f / std::sqrt(5.0f);
    for (int i : {0, 2, 3, 4}) {
      INFO("vertex " << i);
      CHECK(tangents[i * 4 + 0] == doctest::Approx(2 * k));
      CHECK(tangents[i * 4 + 1] == doctest::Approx(-k));
    }
    CHECK(tangents[1 * 4 + 0] == doctest::Approx(1));
    CHECK(tangents[5 * 4 + 0] == doctest::Approx(std::sqrt(0.5)));
    CHECK(tangents[5 * 4 + 1] == doctest::Approx(-std::sqrt(0.5)));
  }

  SUBCASE("the tangent is made orthogonal to the normal") {
    const float tilted[] = {0, 0.6f, 0.8f, 0, 0.6f, 0.8f, 0, 0.6f, 0.8f, 0, 0.6f, 0.8f, 0, 0.6f, 0.8f, 0, 0.6f, 0.8f};
    const float uv[] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0};  // u along y
    cMath::CreateTriTangentVectors(tangents, indices, 6, positions, 3, uv, tilted, 6);
    // The part along the normal is 0.6 * (0, 0.6, 0.8). Removing it leaves (0, 0.64, -0.48), and
    // dividing by the length 0.8 gives (0, 0.8, -0.6).
    CHECK(tangents[1] == doctest::Approx(0.8));  // (0, 1, 0) minus its part along the normal, normalised
    CHECK(tangents[2] == doctest::Approx(-0.6));
    CHECK(tangents[1] * 0.6f + tangents[2] * 0.8f == doctest::Approx(0).epsilon(1e-6));
  }

  SUBCASE("degenerate texture coordinates give finite tangents") {
    // The first triangle has one texture point at its three corners, so its determinant is 0 and
    // dividing by it would not give a finite number. Vertex 1 belongs to that triangle alone and
    // still has to come out finite.
    const float uv[] = {0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    cMath::CreateTriTangentVectors(tangents, indices, 6, positions, 3, uv, normals, 6);
    for (float f : tangents) CHECK(std::isfinite(f));
    // The mapped triangle still gives its corners their tangent.
    CHECK(tangents[5 * 4 + 0] == doctest::Approx(1));
  }
}

namespace {

// Every vertex against every later one, in index order: the sharing of directions that the
// tangents must reproduce exactly on meshes of any size.
void ShareByPairs(const std::vector<float>& avPos, const std::vector<float>& avNormal, std::vector<cVector3f>& avT) {
  const size_t lNum = avT.size();
  for (size_t i = 0; i < lNum; ++i) {
    const cVector3f vPosI(avPos[i * 3], avPos[i * 3 + 1], avPos[i * 3 + 2]);
    const cVector3f vNormI(avNormal[i * 3], avNormal[i * 3 + 1], avNormal[i * 3 + 2]);
    for (size_t j = i + 1; j < lNum; ++j) {
      if (cVector3f(avPos[j * 3], avPos[j * 3 + 1], avPos[j * 3 + 2]) != vPosI) continue;
      if (cVector3f(avNormal[j * 3], avNormal[j * 3 + 1], avNormal[j * 3 + 2]) != vNormI) continue;
      // Strongly opposed directions stay apart. The vectors are not unit length, so the limit
      // depends on their size as well as their angle. A NaN makes the comparison false and so does
      // not spread to other corners.
      if (cMath::Vector3Dot(avT[i], avT[j]) >= -1) avT[i] = avT[j] = avT[i] + avT[j];
    }
  }
}

}  // namespace

TEST_CASE("tangents of corners that share a place add up as a walk over all pairs would") {
  // 120 corners on 8 places, so that each place holds 15 corners in an order of their own;
  // half the corners at the origin are at -0, which is the same place, and one corner is not
  // a number, which shares with nothing.
  const int kCorners = 120;
  std::vector<float> vPos, vNormal, vTex;
  std::vector<unsigned int> vIndices;
  std::vector<cVector3f> vExpected;
  for (int i = 0; i < kCorners; ++i) {
    // 5 and 8 have no common factor, so the places come round as 0, 5, 2, 7, 4, 1, 6, 3 and the
    // corners of one place are 8 indices apart.
    const int lPlace = (i * 5) % 8;
    const float fX = lPlace == 0 && (i / 8) % 2 ? -0.0f : static_cast<float>(lPlace % 4);
    vPos.insert(vPos.end(), {fX, static_cast<float>(lPlace / 4), i == 77 ? NAN : 0.0f});
    vNormal.insert(vNormal.end(), {0, 0, 1});
  }
  for (int t = 0; t < kCorners / 3; ++t) {
    for (int k = 0; k < 3; ++k) vIndices.push_back(static_cast<unsigned int>(t * 3 + k));
  }
  vTex.resize(kCorners * 3, 0.0f);
  for (int i = 0; i < kCorners; ++i) {
    vTex[i * 3] = static_cast<float>((i * 7) % 5);
    vTex[i * 3 + 1] = static_cast<float>((i * 3) % 4);
  }

  std::vector<float> vTangents(kCorners * 4);
  REQUIRE(cMath::CreateTriTangentVectors(vTangents.data(), vIndices.data(), static_cast<int>(vIndices.size()),
                                         vPos.data(), 3, vTex.data(), vNormal.data(), kCorners));

  // The same per-triangle sums, shared by the walk over all pairs, then finished as the mesh
  // helper finishes them (tangent only: the handedness follows the same sums).
  std::vector<cVector3f> vT(kCorners);
  for (size_t f = 0; f + 2 < vIndices.size(); f += 3) {
    const unsigned int idx[3] = {vIndices[f], vIndices[f + 1], vIndices[f + 2]};
    auto pos = [&](unsigned int i) { return cVector3f(vPos[i * 3], vPos[i * 3 + 1], vPos[i * 3 + 2]); };
    const cVector3f vE1 = pos(idx[1]) - pos(idx[0]), vE2 = pos(idx[2]) - pos(idx[0]);
    const float s1 = vTex[idx[1] * 3] - vTex[idx[0] * 3], s2 = vTex[idx[2] * 3] - vTex[idx[0] * 3];
    const float t1 = vTex[idx[1] * 3 + 1] - vTex[idx[0] * 3 + 1], t2 = vTex[idx[2] * 3 + 1] - vTex[idx[0] * 3 + 1];
    const float fDet = s1 * t2 - s2 * t1;
    if (fDet == 0) continue;
    // The direction in which u grows. Corners 0, 1 and 2 have sides (1, 1, 0) and (2, 0, 0), u
    // steps 2 and 4 and v steps 3 and 2, so fDet = 2 * 2 - 4 * 3 = -8 and vS = ((2, 2, 0) - (6, 0,
    // 0)) / -8 = (0.5, -0.25, 0).
    const cVector3f vS = (vE1 * t2 - vE2 * t1) * (1.0f / fDet);
    for (unsigned int i : idx) vT[i] += vS;
  }
  // Has to come after the triangles are summed and before the part along the normal is removed,
  // because sharing works on the raw sums.
  ShareByPairs(vPos, vNormal, vT);
  for (int i = 0; i < kCorners; ++i) {
    INFO("corner " << i);
    const cVector3f vN(vNormal[i * 3], vNormal[i * 3 + 1], vNormal[i * 3 + 2]);
    cVector3f vTangent = vT[i] - vN * cMath::Vector3Dot(vN, vT[i]);
    vTangent.Normalise();
    // Exact rather than approximate: float addition depends on its order, so the sums must have
    // been formed in the same sequence. NaN does not equal itself, hence the separate branch.
    // Looking at x is enough there, because a NaN in z makes the dot product NaN and that reaches
    // x through vN.
    const bool bSame = (std::isnan(vTangent.x) && std::isnan(vTangents[i * 4])) ||
                       (vTangent.x == vTangents[i * 4] && vTangent.y == vTangents[i * 4 + 1] &&
                        vTangent.z == vTangents[i * 4 + 2]);
    CHECK(bSame);
  }
}
