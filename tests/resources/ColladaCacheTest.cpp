// The COLLADA structure cache: what it stores reads back the same, it is used only when newer
// than the document, and a damaged or incomplete cache makes the document be read again.
#include <sys/stat.h>
#include <utime.h>

#include "ColladaTestSupport.h"
#include "resources/MeshLoader.h"

using namespace kes;
using namespace kestest;

namespace {

void SetTime(const std::string& asPath, time_t alTime) {
  struct utimbuf times = {alTime, alTime};
  REQUIRE(utime(asPath.c_str(), &times) == 0);
}

// A working copy of a test document with its own cache folder.
struct cCacheFolder {
  std::string msDir = MakeTempDir("collada_cache");
  std::string msOldCacheDir = iMeshLoader::msCacheDir;
  std::string msDoc;
  explicit cCacheFolder(const std::string& asFixture) {
    iMeshLoader::msCacheDir = msDir + "/";
    msDoc = msDir + "/" + cString::GetFileName(asFixture);
    REQUIRE(WriteFile(msDoc, ReadFile(DataPath(asFixture))));
  }
  ~cCacheFolder() { iMeshLoader::msCacheDir = msOldCacheDir; }
  std::string Cache() const { return cColladaReader::GetCachePath(msDoc); }
};

void CompareRecords(cColladaRecords& a, cColladaRecords& b) {
  REQUIRE(a.mvGeometries.size() == b.mvGeometries.size());
  for (size_t g = 0; g < a.mvGeometries.size(); ++g) {
    const cColladaGeometry &ga = a.mvGeometries[g], &gb = b.mvGeometries[g];
    CHECK(ga.msId == gb.msId);
    CHECK(ga.msName == gb.msName);
    CHECK(ga.msMaterial == gb.msMaterial);
    CHECK(ga.mvIndexVec == gb.mvIndexVec);
    REQUIRE(ga.mvVertexVec.size() == gb.mvVertexVec.size());
    for (size_t i = 0; i < ga.mvVertexVec.size(); ++i) {
      CheckVec3(ga.mvVertexVec[i].pos, gb.mvVertexVec[i].pos);
      CheckVec3(ga.mvVertexVec[i].norm, gb.mvVertexVec[i].norm);
      CheckVec3(ga.mvVertexVec[i].tex, gb.mvVertexVec[i].tex);
    }
    REQUIRE(ga.mvTangents.size() == gb.mvTangents.size());
    for (size_t i = 0; i < ga.mvTangents.size(); ++i) CHECK(ga.mvTangents[i] == doctest::Approx(gb.mvTangents[i]));
    REQUIRE(ga.mlstExtraVertexVec.size() == gb.mlstExtraVertexVec.size());
    for (size_t i = 0; i < ga.mlstExtraVertexVec.size(); ++i) {
      CHECK(ga.mlstExtraVertexVec[i].size() == gb.mlstExtraVertexVec[i].size());
    }
    CHECK(gb.mvArrayVec.empty());
    CHECK(gb.mlPosIdxNum == -1);
  }
  REQUIRE(a.mvControllers.size() == b.mvControllers.size());
  for (size_t c = 0; c < a.mvControllers.size(); ++c) {
    const cColladaController &ca = a.mvControllers[c], &cb = b.mvControllers[c];
    CHECK(ca.msTarget == cb.msTarget);
    CHECK(ca.mvJoints == cb.mvJoints);
    CHECK(ca.mvWeights == cb.mvWeights);
    REQUIRE(ca.mvMatrices.size() == cb.mvMatrices.size());
    for (size_t i = 0; i < ca.mvMatrices.size(); ++i) CheckMtx(ca.mvMatrices[i], cb.mvMatrices[i]);
    REQUIRE(ca.mvPairs.size() == cb.mvPairs.size());
    for (size_t i = 0; i < ca.mvPairs.size(); ++i) CHECK(ca.mvPairs[i].size() == cb.mvPairs[i].size());
    CHECK(cb.mlJointPairIdx == -1);
  }
  REQUIRE(a.mvAnimations.size() == b.mvAnimations.size());
  for (size_t i = 0; i < a.mvAnimations.size(); ++i) {
    CHECK(a.mvAnimations[i].msTargetNode == b.mvAnimations[i].msTargetNode);
    REQUIRE(a.mvAnimations[i].mvSources.size() == b.mvAnimations[i].mvSources.size());
    for (size_t s = 0; s < a.mvAnimations[i].mvSources.size(); ++s) {
      CHECK(a.mvAnimations[i].mvSources[s].mvValues == b.mvAnimations[i].mvSources[s].mvValues);
    }
    CHECK(a.mvAnimations[i].mvSamplers[0].msTarget == b.mvAnimations[i].mvSamplers[0].msTarget);
  }
  CHECK(a.mvImages.size() == b.mvImages.size());
  CHECK(a.mvMaterials.size() == b.mvMaterials.size());
  CHECK(cColladaReader::GetMaterialTextureFile("skin_mat", b.mvMaterials, b.mvTextures, b.mvImages) == "skin.png");
  CHECK(a.mScene.mfEndTime == b.mScene.mfEndTime);
  REQUIRE(a.mScene.mlstNodes.size() == b.mScene.mlstNodes.size());
  auto ita = a.mScene.mlstNodes.begin();
  for (cColladaNode* pNode : b.mScene.mlstNodes) {
    cColladaNode* pA = *ita++;
    CHECK(pA->msName == pNode->msName);
    CHECK(pA->msSource == pNode->msSource);
    CHECK(pA->msType == pNode->msType);
    CHECK(pA->mlstChildren.size() == pNode->mlstChildren.size());
    CHECK((pA->pParent == &a.mScene.mRoot) == (pNode->pParent == &b.mScene.mRoot));
    CheckMtx(pA->m_mtxWorldTransform, pNode->m_mtxWorldTransform);
    CHECK(pA->mlstTransforms.size() == pNode->mlstTransforms.size());
  }
}

}  // namespace

TEST_CASE("cache: written after parsing, used only when strictly newer, and reads back the same records") {
  cCacheFolder folder("resources/collada/skinned.dae");
  cColladaLog log("collada_cache_log");
  cColladaRecords parsed;
  REQUIRE(parsed.Fill(folder.msDoc));
  REQUIRE(FileExists(folder.Cache()));
  CHECK(log.Count("Cache out of date!") == 1);

  // As old as the document, to the second: not used.
  SetTime(folder.msDoc, 1700000000);
  SetTime(folder.Cache(), 1700000000);
  cColladaRecords same;
  REQUIRE(same.Fill(folder.msDoc));
  CHECK(log.Count("Cache out of date!") == 2);

  SetTime(folder.Cache(), 1700000001);
  cColladaRecords cached;
  REQUIRE(cached.Fill(folder.msDoc));
  CHECK(log.Count("Cache out of date!") == 2);
  CompareRecords(parsed, cached);

  // Without the document the cache is not trusted.
  REQUIRE(remove(folder.msDoc.c_str()) == 0);
  cColladaRecords missing;
  CHECK_FALSE(missing.Fill(folder.msDoc));
  CHECK(log.Has("Couldn't load Collada XML file"));
}

TEST_CASE("cache: a damaged cache, or one lacking a wanted kind, is reported and the document read again") {
  cCacheFolder folder("resources/collada/skinned.dae");
  cColladaLog log("collada_cache_bad");
  const char* kDamaged[] = {
      "not xml at all <",
      "<ColladaCache/>",
      "<ColladaCache><GeometryRoot Size=\"1\"><Geometry><IndexVec Size=\"3\"><Indices>0 1 7 </Indices></IndexVec>"
      "<VertexVec Size=\"0\"/><ExtraVertexVec Size=\"0\"/></Geometry></GeometryRoot></ColladaCache>",
      "<ColladaCache><GeometryRoot Size=\"100000000\"/></ColladaCache>",
  };
  for (const char* sCache : kDamaged) {
    REQUIRE(WriteFile(folder.Cache(), sCache));
    SetTime(folder.msDoc, 1700000000);
    SetTime(folder.Cache(), 1700000100);
    cColladaRecords rec;
    REQUIRE(rec.Fill(folder.msDoc));
    CHECK(rec.mvGeometries.size() == 1);
    CHECK(rec.mvGeometries[0].mvVertexVec.size() == 6);
    CHECK(rec.mScene.mlstNodes.size() == 3);
    // The cache was rewritten from the document and now reads.
    cColladaRecords again;
    SetTime(folder.Cache(), 1700000200);
    REQUIRE(again.Fill(folder.msDoc));
    CompareRecords(rec, again);
  }
  CHECK(log.Count("is unusable; the document is read again") == 4);
}

TEST_CASE("cache: a cache written for fewer kinds serves the animation import but not a full import") {
  cCacheFolder folder("resources/collada/skinned.dae");
  cColladaLog log("collada_cache_kinds");
  cColladaReader reader;
  tColladaControllerVec vControllers;
  tColladaAnimationVec vAnimations;
  cColladaScene scene;
  REQUIRE(reader.FillStructures(folder.msDoc, nullptr, nullptr, nullptr, nullptr, nullptr, &vControllers, &vAnimations,
                                &scene, true));
  CHECK(vControllers.size() == 1);
  CHECK(vAnimations.size() == 1);
  SetTime(folder.msDoc, 1700000000);
  SetTime(folder.Cache(), 1700000100);
  cColladaRecords full;
  REQUIRE(full.Fill(folder.msDoc));
  CHECK(full.mvGeometries.size() == 1);
  CHECK(log.Has("is unusable"));
}

TEST_CASE("cache: an unwritable cache folder is reported and the parsed records returned") {
  cCacheFolder folder("resources/collada/skinned.dae");
  iMeshLoader::msCacheDir = folder.msDir + "/missing/";
  cColladaLog log("collada_cache_unwritable");
  cColladaRecords rec;
  REQUIRE(rec.Fill(folder.msDoc));
  CHECK(rec.mvGeometries.size() == 1);
  CHECK(log.Has("Couldn't save XML file"));
}
