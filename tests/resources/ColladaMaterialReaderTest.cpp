// The COLLADA image, effect, material and controller readers.
#include "ColladaTestSupport.h"

using namespace kes;
using namespace kestest;

// Six textures and six materials pass through one lookup, so each document entry stands for one
// way the chain from material to file name can run or break off.
TEST_CASE("material chain: newparams, an extra first, direct images, Windows paths and the older layout") {
  cColladaLog log("collada_materials");
  cColladaRecords rec;
  // In fx the sampler comes before the surface it names, so a reader that resolved names while
  // reading would miss it. The extra element ahead of lambert must be stepped over to reach the
  // shader.
  REQUIRE(rec.Parse(ColladaDoc(
      "<library_images><image id=\"img\"><init_from>maps/wood/Oak.TGA</init_from></image>"
      "<image id=\"win\" source=\"C:\\art\\stone.jpg\"/></library_images>"
      "<library_effects>"
      "<effect id=\"fx\"><profile_COMMON><newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D>"
      "</newparam><newparam sid=\"surf\"><surface><init_from>img</init_from></surface></newparam>"
      "<technique><extra/><lambert><diffuse><texture texture=\"samp\"/></diffuse></lambert></technique>"
      "</profile_COMMON></effect>"
      "<effect id=\"direct\"><profile_COMMON><technique><phong><diffuse><texture texture=\"win\"/></diffuse>"
      "</phong></technique></profile_COMMON></effect>"
      "<effect id=\"loop\"><profile_COMMON><newparam sid=\"a\"><sampler2D><source>b</source></sampler2D></newparam>"
      "<newparam sid=\"b\"><sampler2D><source>a</source></sampler2D></newparam>"
      "<technique><phong><diffuse><texture texture=\"a\"/></diffuse></phong></technique></profile_COMMON></effect>"
      "<effect id=\"flat\"><profile_COMMON><technique><phong><diffuse><color>1 0 0 1</color></diffuse></phong>"
      "</technique></profile_COMMON></effect>"
      "<effect id=\"notech\"><profile_COMMON/></effect>"
      "</library_effects>"
      "<library type=\"TEXTURE\"><texture id=\"oldtex\"><technique><input semantic=\"IMAGE\" source=\"#win\"/>"
      "</technique></texture></library>"
      "<library_materials><material id=\"m1\"><instance_effect url=\"#fx\"/></material>"
      "<material id=\"m2\"><instance_effect url=\"#direct\"/></material>"
      "<material id=\"m3\"><instance_effect url=\"#flat\"/></material>"
      "<material id=\"empty\"><instance_effect/></material>"
      "<material id=\"noshader\"/></library_materials>"
      "<library type=\"MATERIAL\"><material id=\"old\"><shader><technique><pass>"
      "<input semantic=\"TEXTURE\" source=\"#oldtex\"/></pass></technique></shader></material></library>")));
  // Five effects and one old-layout texture are written, so one of the six leaves no record.
  CHECK(rec.mvTextures.size() == 5);
  CHECK(log.Has("No effect technique element found!"));
  CHECK(log.Has("No shader found!"));
  // Six material elements are written across the two layouts, and one of them leaves no record.
  CHECK(rec.mvMaterials.size() == 5);

  // Captures by reference, so it reads the lists that Parse filled. It must be called after Parse,
  // and log must still be alive for the messages checked between the calls.
  auto File = [&](const char* asMat) {
    return cColladaReader::GetMaterialTextureFile("test.dae", asMat, rec.mvMaterials, rec.mvTextures, rec.mvImages);
  };
  // The longest chain: m1 names fx, its texture names samp, samp names surf, surf names img, and
  // the directories of maps/wood/Oak.TGA are cut while the capitals stay.
  CHECK(File("m1") == "Oak.TGA");
  // Here the texture names an image with no newparam between, and the directory is cut at
  // backslashes too.
  CHECK(File("m2") == "stone.jpg");
  // The old layout joins the new one: the material's input leads to oldtex, whose IMAGE input
  // leads to win in library_images.
  CHECK(File("old") == "stone.jpg");
  // An effect with a plain colour has no image to name, so the result is empty and the message
  // names the effect, not the material.
  CHECK(File("m3").empty());
  CHECK(log.Has("Texture 'flat' was not found!"));
  CHECK(File("empty").empty());
  CHECK(log.Has("Material 'empty' was not found!"));
  CHECK(File("nothing").empty());
  // Index 2 is the third effect, loop. Its samplers name each other, so following a to b and on to
  // a must stop instead of running forever.
  CHECK(rec.mvTextures[2].msImage == "a");  // the loop ends where it started
}

namespace {

// Builds a controller with five joints, three identity matrices and five weights. Source ids carry
// asId as prefix, so several controllers can share a document without their references crossing.
// An empty asBind leaves the bind shape matrix out.
std::string Skin(const std::string& asId, const std::string& asInputs, const std::string& asVCount,
                 const std::string& asV,
                 const std::string& asBind =
                     "<bind_shape_matrix>1 0 0 2 0 1 0 0 0 0 1 0 "
                     "0 0 0 1</bind_shape_matrix>") {
  std::string sMatrices;
  for (int i = 0; i < 3; ++i) sMatrices += "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";
  // The count of 48 is three matrices of 16 numbers and must change along with the loop above.
  return "<controller id=\"" + asId + "\"><skin source=\"#geo\">" + asBind + "<source id=\"" + asId +
         "-j\"><Name_array>J0 J1 J2 J3 J4</Name_array></source>"
         "<source id=\"" +
         asId + "-m\"><float_array count=\"48\">" + sMatrices +
         "</float_array></source>"
         "<source id=\"" +
         asId +
         "-w\"><float_array>0.1 0.2 0.3 0.4 0.5</float_array></source>"
         "<joints><input semantic=\"JOINT\" source=\"#" +
         asId +
         "-j\"/><input semantic=\"INV_BIND_MATRIX\" "
         "source=\"#" +
         asId + "-m\"/></joints><vertex_weights>" + asInputs + "<vcount>" + asVCount + "</vcount><v>" + asV +
         "</v></vertex_weights></skin></controller>";
}

// The offsets say which number of each pair in the v list is the joint and which the weight, so
// swapping them reverses the reading of the same numbers.
std::string WeightInputs(int alJoint, int alWeight, const std::string& asId) {
  return "<input semantic=\"JOINT\" source=\"#" + asId + "-j\" offset=\"" + std::to_string(alJoint) +
         "\"/><input semantic=\"WEIGHT\" source=\"#" + asId + "-w\" offset=\"" + std::to_string(alWeight) + "\"/>";
}

// Copies the influences into plain pairs, joint first, so that a whole vertex compares with ==.
// alVertex must be a vertex the controller holds, as the index is not checked here.
std::vector<std::pair<int, int>> Pairs(const cColladaController& aCtrl, size_t alVertex) {
  std::vector<std::pair<int, int>> v;
  for (const cColladaJointPair& pair : aCtrl.mvPairs[alVertex]) v.emplace_back(pair.mlJoint, pair.mlWeight);
  return v;
}

}  // namespace

TEST_CASE("controller reader: influences by offset, empty counts, matrices by count, missing parts") {
  cColladaLog log("collada_controllers");
  cColladaRecords rec;
  // The vcount list cuts v into vertices: with "1 2" the first takes one pair and the second the
  // next two. In c3 the leading 0 takes nothing, so "3 4" belongs to the second vertex.
  REQUIRE(rec.Parse(ColladaDoc(
      "<library_controllers>" + Skin("c1", WeightInputs(0, 1, "c1"), "1 2", "0 0 1 1 2 2") +
      Skin("c2", WeightInputs(1, 0, "c2"), "1 2", "0 0 1 1 2 3") + Skin("c3", WeightInputs(0, 1, "c3"), "0 1", "3 4") +
      Skin("c4", WeightInputs(0, 1, "c4"), "1", "0 0", "") + Skin("c5", WeightInputs(0, 1, "c5"), "2", "0 0 9 1") +
      "<controller id=\"morph\"><morph/></controller>"
      "<controller id=\"stop\"><skin source=\"#geo\"><source id=\"w\"><float_array/></source><joints/>"
      "<vertex_weights><input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/></vertex_weights></skin></controller>"
      "<controller id=\"never\"/></library_controllers>")));
  // The morph controller keeps its place in the list though it has no skin: c1 to c5, morph and
  // stop make seven.
  REQUIRE(rec.mvControllers.size() == 7);
  const cColladaController& c1 = rec.mvControllers[0];
  CHECK(c1.msTarget == "geo");
  CHECK(c1.mvJoints.size() == 5);
  CHECK(c1.mvMatrices.size() == 3);
  // The matrix text runs row by row, so the fourth number, 2, is the x translation.
  CHECK(c1.m_mtxBindShapeMatrix.GetTranslation().x == 2);
  CHECK(c1.mlJointPairIdx == -1);
  CHECK(Pairs(c1, 0) == std::vector<std::pair<int, int>>{{0, 0}});
  CHECK(Pairs(c1, 1) == std::vector<std::pair<int, int>>{{1, 1}, {2, 2}});
  // c2 puts the weight first, so its last pair "2 3" is joint 3 with weight 2.
  CHECK(Pairs(rec.mvControllers[1], 1) == std::vector<std::pair<int, int>>{{1, 1}, {3, 2}});
  // A vertex without influences still has its own empty entry, which keeps later vertices at their
  // index.
  CHECK(Pairs(rec.mvControllers[2], 0).empty());
  CHECK(Pairs(rec.mvControllers[2], 1) == std::vector<std::pair<int, int>>{{3, 4}});
  CHECK(log.Has("No bind matrix in controller 'c4' using identity"));
  CheckMtx(rec.mvControllers[3].m_mtxBindShapeMatrix, cMatrixf::Identity);
  // Joint 9 does not exist: that influence is dropped with a warning.
  CHECK(Pairs(rec.mvControllers[4], 0) == std::vector<std::pair<int, int>>{{0, 0}});
  CHECK(log.Has("controller 'c5' has 1 influences naming a missing joint or weight"));
  CHECK(log.Has("No Skin found in controller!"));
  CHECK(log.Has("not read as written: a morph controller"));
  // The weight array without text ends the library: "never" is not read.
  CHECK(log.Has("No value data found!"));
  CHECK(rec.mvControllers.back().msId == "stop");
}

TEST_CASE("controller reader: the inverse bind count decides the number of matrices") {
  std::string sValues;
  for (int i = 0; i < 48; ++i) sValues += "1 ";
  // The text holds 48 numbers in both passes and only the count attribute differs: 48 / 16 gives 3
  // matrices, 40 / 16 gives 2, as the unfinished third is dropped.
  for (int lCount : {48, 40}) {
    cColladaRecords rec;
    REQUIRE(rec.Parse(
        ColladaDoc("<library_controllers><controller id=\"c\"><skin><source id=\"m\"><float_array count=\"" +
                   std::to_string(lCount) + "\">" + sValues +
                   "</float_array></source><joints><input semantic=\"INV_BIND_MATRIX\" source=\"#m\"/></joints>"
                   "<vertex_weights/></skin></controller></library_controllers>")));
    CHECK(rec.mvControllers[0].mvMatrices.size() == static_cast<size_t>(lCount / 16));
  }
}
