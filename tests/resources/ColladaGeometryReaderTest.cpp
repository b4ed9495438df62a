// The COLLADA geometry reader: vertex splitting, repeated faces, sources and offsets, and the
// checks of every index and count against its array.
#include "ColladaTestSupport.h"

using namespace kes;
using namespace kestest;

namespace {

// Builds small COLLADA documents as text, has cColladaRecords parse them and checks the vertices,
// indices and log messages that result. Source writes one number array with its accessor, Geometry
// joins such sources with a vertices element and a primitive, and Inputs writes the inputs that
// refer to them. The pieces find each other by the id endings -pos, -norm, -uv and -vtx, so the
// same id must go to Geometry and Inputs. Counts are passed apart from the values, which lets a
// test make them disagree.
std::string Source(const std::string& asId, const std::string& asValues, int alCount, int alStride) {
  return "<source id=\"" + asId + "\"><float_array>" + asValues + "</float_array><technique_common><accessor count=\"" +
         std::to_string(alCount) + "\" stride=\"" + std::to_string(alStride) + "\"/></technique_common></source>";
}

// A geometry with positions, normals and texture coordinates, and the given primitive.
std::string Geometry(const std::string& asId, const std::string& asPos, int alPosNum, const std::string& asNorm,
                     int alNormNum, const std::string& asUv, int alUvNum, const std::string& asPrimitive,
                     const std::string& asName = "") {
  // An empty name leaves the attribute out, and the reader then has to take the name from the id.
  std::string sName = asName.empty() ? "" : " name=\"" + asName + "\"";
  // Without texture coordinates the source is left out, so Inputs must be called with abUv false
  // or it would refer to a source that does not exist.
  std::string sUv = asUv.empty() ? "" : Source(asId + "-uv", asUv, alUvNum, 2);
  return "<geometry id=\"" + asId + "\"" + sName + "><mesh>" + Source(asId + "-pos", asPos, alPosNum, 3) +
         Source(asId + "-norm", asNorm, alNormNum, 3) + sUv + "<vertices id=\"" + asId +
         "-vtx\"><input semantic=\"POSITION\" source=\"#" + asId + "-pos\"/></vertices>" + asPrimitive +
         "</mesh></geometry>";
}

// The offsets 0, 1 and 2 fix the order of numbers in a p element: position, normal, texture
// coordinate for each corner, or just the first two when abUv is false.
std::string Inputs(const std::string& asId, bool abUv = true) {
  return "<input semantic=\"VERTEX\" source=\"#" + asId + "-vtx\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#" +
         asId + "-norm\" offset=\"1\"/>" +
         (abUv ? "<input semantic=\"TEXCOORD\" source=\"#" + asId + "-uv\" offset=\"2\"/>" : "");
}

const char* kCubePos = "0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 1 1 1 0 1 1";
// One normal per face in the order of kFaces below: -z, +z, -y, +x, +y, -x.
const char* kCubeNorm = "0 0 -1 0 0 1 0 -1 0 1 0 0 0 1 0 -1 0 0";

}  // namespace

TEST_CASE("geometry reader: the skinned test model splits, flips v and resolves its material") {
  cColladaRecords rec;
  REQUIRE(rec.Fill(DataPath("resources/collada/skinned.dae"), false));
  REQUIRE(rec.mvGeometries.size() == 1);
  const cColladaGeometry& geom = rec.mvGeometries[0];
  CHECK(geom.msName == "bar");
  CHECK(geom.msMaterial == "skin_mat");
  CHECK(geom.mvVertexVec.size() == 6);
  CHECK(geom.mvIndexVec == tUIntVec{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4});
  // Four numbers for each of the six vertices.
  CHECK(geom.mvTangents.size() == 24);
  CHECK(geom.mvTangents[0] == doctest::Approx(1));
  CheckVec3(geom.mvVertexVec[2].tex, cVector3f(0, 0.5f, 0));
  CheckVec3(geom.mvVertexVec[4].tex, cVector3f(0, 0, 0));
  CHECK(geom.mvVertexVec[0].col == cColor(1, 1, 1, 1));
  CHECK(geom.mvArrayVec.size() == 3);
  // Once the vertices are built, the entry of the source remains but its numbers are gone, as are
  // the corner indices.
  CHECK(geom.mvArrayVec[0].mvArray.empty());
  CHECK(geom.mvIndexes.empty());
  CHECK(cColladaReader::GetMaterialTextureFile("test.dae", "skin_mat", rec.mvMaterials, rec.mvTextures, rec.mvImages) ==
        "skin.png");
}

TEST_CASE("geometry reader: a cube with a normal per face and a texture index per position gives 24 vertices") {
  std::string sP;
  // Two triangles per face; corners: position, normal index of the face, texture index = position.
  const int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (int f = 0; f < 6; ++f) {
    const int* q = kFaces[f];
    // Splits the quad along the diagonal from its first to its third corner.
    for (int c : {q[0], q[1], q[2], q[0], q[2], q[3]}) {
      // The texture index equals the position index, so the normal is the only reason for a
      // position to be split.
      sP += std::to_string(c) + " " + std::to_string(f) + " " + std::to_string(c) + " ";
    }
  }
  cColladaRecords rec;
  REQUIRE(rec.Parse(ColladaDoc("<library_geometries>" +
                               Geometry("cube", kCubePos, 8, kCubeNorm, 6, "0 0 1 0 1 1 0 1 0 0 1 0 1 1 0 1", 8,
                                        "<triangles>" + Inputs("cube") + "<p>" + sP + "</p></triangles>") +
                               "</library_geometries>")));
  const cColladaGeometry& geom = rec.mvGeometries[0];
  // Eight positions, each met with the normals of three faces, give 24 vertices; six faces of two
  // triangles give 36 indices.
  CHECK(geom.mvVertexVec.size() == 24);
  CHECK(geom.mvIndexVec.size() == 36);
  REQUIRE(geom.mlstExtraVertexVec.size() == 8);
  for (const tColladaExtraVtxList& lst : geom.mlstExtraVertexVec) CHECK(lst.size() == 3);
  // The first combination met at a position keeps the position's own number.
  CHECK(geom.mlstExtraVertexVec[3].front().mlNewVt == 3);
  for (unsigned int i : geom.mvIndexVec) CHECK(i < 24);
}

TEST_CASE("geometry reader: repeated faces, normals through vertices, unnamed geometries, strides") {
  cColladaLog log("collada_geometry");
  std::string sTri = "0 0 0 1 0 1 2 0 2";
  std::string sGeoms =
      // The second face repeats the first one's positions in reverse winding.
      Geometry("dup", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
               "<triangles>" + Inputs("dup") + "<p>" + sTri + " 2 0 2 1 0 1 0 0 0</p></triangles>", "Dup") +
      // Normals listed in the vertices element use the position offset: no split.
      "<geometry id=\"vn-lib\"><mesh>" + Source("vn-pos", "0 0 0 1 0 0 0 1 0", 3, 3) +
      Source("vn-norm", "0 0 1 0 0 1 0 0 1", 3, 3) + Source("vn-uv", "0 0 1 0 0 1", 3, 2) +
      "<vertices id=\"vn-vtx\"><input semantic=\"POSITION\" source=\"#vn-pos\"/>"
      "<input semantic=\"NORMAL\" source=\"#vn-norm\"/></vertices><triangles>"
      "<input semantic=\"VERTEX\" source=\"#vn-vtx\" offset=\"0\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#vn-uv\" offset=\"1\"/><input semantic=\"COLOR\" offset=\"3\"/>"
      "<p>0 0 9 9 1 1 9 9 2 2 9 9</p></triangles></mesh></geometry>" +
      // An underscore geometry without texture coordinates is read.
      Geometry("_helper", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "", 0,
               "<triangles>" + Inputs("_helper", false) + "<p>0 0 1 0 2 0</p></triangles>", "_helper") +
      Geometry("-lonely", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0.25 0.75 0 0 0 0", 3,
               "<polygons>" + Inputs("-lonely") + "<p>0 0 0 1 0 1 2 0 2 2 0 2</p></polygons>");
  cColladaRecords rec;
  REQUIRE(rec.Parse(ColladaDoc("<library_geometries>" + sGeoms + "</library_geometries>")));
  REQUIRE(rec.mvGeometries.size() == 4);
  // Two triangles were given and one is kept. Faces are compared by their positions, whatever the
  // winding, so the reversed one counts as a repeat.
  CHECK(rec.mvGeometries[0].mvIndexVec.size() == 3);
  CHECK(
      log.Has("Geometry 'dup' has two faces using same vertices! Skipping face. (note: the geometry node could "
              "not be found either!)"));

  const cColladaGeometry& vn = rec.mvGeometries[1];
  // With no name attribute the name comes from the id "vn-lib", without its ending.
  CHECK(vn.msName == "vn");
  CHECK(vn.mlNormIdxNum == vn.mlPosIdxNum);
  // The COLOR input at offset 3 makes each corner four numbers wide, though it is not needed
  // itself. "0 0 9 9" is position 0 and texture coordinate 0, and the two 9s are skipped; with a
  // narrower step they would be taken for indices outside the sources.
  CHECK(vn.mvVertexVec.size() == 3);
  CHECK(vn.mvIndexVec == tUIntVec{0, 1, 2});

  const cColladaGeometry& helper = rec.mvGeometries[2];
  REQUIRE(helper.mvVertexVec.size() == 3);
  // Without a texture source a vertex gets what a coordinate of 0 0 becomes when v is flipped.
  CheckVec3(helper.mvVertexVec[1].tex, cVector3f(0, 1, 0));

  const cColladaGeometry& lonely = rec.mvGeometries[3];
  // Cutting this id at its dash would leave nothing, so it is kept whole.
  CHECK(lonely.msName == "-lonely");
  REQUIRE(lonely.mvVertexVec.size() == 3);
  // The second texture coordinate is stored as 1 - v: 0.75 becomes 0.25.
  CheckVec3(lonely.mvVertexVec[0].tex, cVector3f(0.25f, 0.25f, 0));
}

TEST_CASE("geometry reader: Z-up positions are compared after conversion; an unused position stays zero") {
  cColladaRecords rec;
  REQUIRE(rec.Parse(ColladaDoc("<library_geometries>" +
                                   Geometry("g", "1 2 3 0 0 0 4 5 6 7 8 9", 4, "0 0 1", 1, "0 0 0 0 0 0 0 0", 4,
                                            "<triangles>" + Inputs("g") + "<p>0 0 0 2 0 2 3 0 3</p></triangles>") +
                                   "</library_geometries>",
                               "Z_UP")));
  const cColladaGeometry& geom = rec.mvGeometries[0];
  // Z-up turns x y z into -x z y: 1 2 3 becomes -1 3 2, and the normal 0 0 1 becomes 0 1 0.
  CheckVec3(geom.mvVertexVec[0].pos, cVector3f(-1, 3, 2));
  CheckVec3(geom.mvVertexVec[0].norm, cVector3f(0, 1, 0));
  // No corner names position 1. Its vertex stays in place so that later indices still fit, but it
  // does not get the white that used vertices have.
  CHECK(geom.mvVertexVec[1].col == cColor(0, 0, 0, 1));
}

TEST_CASE("geometry reader: indices outside their sources and short sources are refused, not read") {
  cColladaLog log("collada_geometry_bad");
  cColladaRecords rec;
  REQUIRE(rec.Parse(ColladaDoc(
      "<library_geometries>" +
      Geometry("range", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
               "<triangles>" + Inputs("range") +
                   "<p>0 0 0 1 0 1 2 0 2  0 0 0 1 5 1 2 0 2  0 0 0 7 0 1 2 0 2 "
                   "-1 0 0 1 0 1 2 0 2  0 0 0 1 0 1 2222222222 0 2</p></triangles>") +
      Geometry("short", "0 0 0 1 0 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
               "<triangles>" + Inputs("short") + "<p>0 0 0 1 0 1 2 0 2</p></triangles>") +
      Geometry("nopos", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
               "<triangles><input semantic=\"NORMAL\" source=\"#nopos-norm\" offset=\"0\"/>"
               "<input semantic=\"TEXCOORD\" source=\"#nopos-uv\" offset=\"1\"/><p>0 0 0 0 0 0</p></triangles>") +
      Geometry("huge", "0 0 0 1 0 0 0 1 0", 2000000000, "0 0 1", 1, "0 0 1 0 0 1", 3,
               "<triangles>" + Inputs("huge") + "<p>0 0 0 1 0 1 2 0 2</p></triangles>") +
      "</library_geometries>")));
  REQUIRE(rec.mvGeometries.size() == 4);
  // Only the first of five triangles is kept. The others name normal 5 of 1, position 7 of 3, a
  // negative index, and 2222222222, which is more than a 32-bit signed integer holds.
  CHECK(rec.mvGeometries[0].mvIndexVec.size() == 3);
  CHECK(log.Has("geometry 'range' has 4 triangles with an index outside its sources"));
  // The accessor promises three positions of three numbers, nine in all, but the array holds six.
  // The geometry stays in the list without triangles.
  CHECK(rec.mvGeometries[1].mvIndexVec.empty());
  CHECK(log.Has("source 'short-pos' holds fewer numbers than its accessor"));
  CHECK(rec.mvGeometries[2].mvVertexVec.empty());
  CHECK(log.Has("geometry 'nopos' lacks a position source"));
  // A count of 2000000000 times a stride of 3 is 6000000000, beyond 32 bits, while the array holds
  // nine numbers; the product must not wrap to something that seems to fit.
  CHECK(rec.mvGeometries[3].mvVertexVec.empty());
}

TEST_CASE("geometry reader: library-ending errors keep what was read, and warnings name the geometry") {
  cColladaLog log("collada_geometry_end");
  cColladaRecords rec;
  REQUIRE(
      rec.Parse(ColladaDoc("<library_geometries><geometry id=\"nomesh\" name=\"NoMesh\"/>"
                           "<geometry id=\"_ref_door\"><mesh/></geometry>"
                           "<geometry id=\"strip\"><mesh><vertices id=\"v\"/><tristrips/></mesh></geometry>"
                           "<geometry id=\"after\"><mesh/></geometry></library_geometries>")));
  // Three of the four geometries end up in the records, and the parse as a whole still succeeds.
  CHECK(rec.mvGeometries.size() == 3);
  CHECK(log.Has("No Mesh element found in geometry element 'NoMesh'!"));
  CHECK(log.Has("No Polygons found!"));
  CHECK(log.Has("not read as written: triangle strips and fans"));
}
