// The COLLADA structure cache: what it stores reads back the same, it is used only when newer
// than the document, and a damaged or incomplete cache makes the document be read again.
#include <sys/stat.h>

#include <sstream>

#include "ColladaTestSupport.h"
#include "resources/MeshLoader.h"

using namespace kes;
using namespace kestest;

namespace {

// A working copy of a test document with its own cache folder.
struct cCacheFolder {
  std::string msDir = MakeTempDir("collada_cache");
  // Member initialisers run before the constructor body, so this keeps the folder that was set
  // before the body redirects the static.
  std::string msOldCacheDir = iMeshLoader::msCacheDir;
  std::string msDoc;
  explicit cCacheFolder(const std::string& asFixture) {
    iMeshLoader::msCacheDir = msDir + "/";
    // The copy keeps the fixture's file name but lies in its own folder, so its time can be
    // changed and it can be overwritten or removed without touching the test data.
    msDoc = msDir + "/" + cString::GetFileName(asFixture);
    REQUIRE(WriteFile(msDoc, ReadFile(DataPath(asFixture))));
  }
  // The cache folder is shared by all mesh loaders, so it has to go back to its former value
  // before the next test case runs.
  ~cCacheFolder() { iMeshLoader::msCacheDir = msOldCacheDir; }
  std::string Cache() const { return cColladaReader::GetCachePath(msDoc); }
};

// The order of the arguments matters: a holds records parsed from the document, b the ones read
// back from a cache, and some checks below hold for b alone. Sizes are tested with REQUIRE before
// a loop indexes both sides, so a mismatch ends the test case instead of reading past an array.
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
    // Tangents are compared with a tolerance here; the exact comparison of every bit is made
    // through Numbers further down.
    for (size_t i = 0; i < ga.mvTangents.size(); ++i) CHECK(ga.mvTangents[i] == doctest::Approx(gb.mvTangents[i]));
    REQUIRE(ga.mlstExtraVertexVec.size() == gb.mlstExtraVertexVec.size());
    for (size_t i = 0; i < ga.mlstExtraVertexVec.size(); ++i) {
      // Only the lengths of the lists are compared; the content of an entry is checked in the test
      // of the large cache.
      CHECK(ga.mlstExtraVertexVec[i].size() == gb.mlstExtraVertexVec[i].size());
    }
    // Source arrays and index offsets serve the parsing of a document. A geometry read back from
    // the cache has no arrays and -1 as its position offset, which also shows that b did not come
    // from the parser.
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
    // The same holds for controllers: the joint offset stays at -1 when the record comes from the
    // cache.
    CHECK(cb.mlJointPairIdx == -1);
  }
  REQUIRE(a.mvAnimations.size() == b.mvAnimations.size());
  for (size_t i = 0; i < a.mvAnimations.size(); ++i) {
    CHECK(a.mvAnimations[i].msTargetNode == b.mvAnimations[i].msTargetNode);
    REQUIRE(a.mvAnimations[i].mvSources.size() == b.mvAnimations[i].mvSources.size());
    for (size_t s = 0; s < a.mvAnimations[i].mvSources.size(); ++s) {
      CHECK(a.mvAnimations[i].mvSources[s].mvValues == b.mvAnimations[i].mvSources[s].mvValues);
    }
    // Needs at least one sampler in each animation of both records.
    CHECK(a.mvAnimations[i].mvSamplers[0].msTarget == b.mvAnimations[i].mvSamplers[0].msTarget);
  }
  CHECK(a.mvImages.size() == b.mvImages.size());
  CHECK(a.mvMaterials.size() == b.mvMaterials.size());
  // Ties this function to skinned.dae: the material must still lead through the texture and image
  // records of the cached side to skin.png.
  CHECK(cColladaReader::GetMaterialTextureFile("test.dae", "skin_mat", b.mvMaterials, b.mvTextures, b.mvImages) == "skin.png");
  CHECK(a.mScene.mfEndTime == b.mScene.mfEndTime);
  REQUIRE(a.mScene.mlstNodes.size() == b.mScene.mlstNodes.size());
  // Walks the nodes of a in step with those of b. The equal sizes required above keep the iterator
  // inside its list, and the nodes must have been stored in the same order.
  auto ita = a.mScene.mlstNodes.begin();
  for (cColladaNode* pNode : b.mScene.mlstNodes) {
    cColladaNode* pA = *ita++;
    CHECK(pA->msName == pNode->msName);
    CHECK(pA->msSource == pNode->msSource);
    CHECK(pA->msType == pNode->msType);
    CHECK(pA->mlstChildren.size() == pNode->mlstChildren.size());
    // Parent pointers of two records can never be equal, so the check is whether each node hangs
    // directly from the root of its own scene.
    CHECK((pA->pParent == &a.mScene.mRoot) == (pNode->pParent == &b.mScene.mRoot));
    CheckMtx(pA->m_mtxWorldTransform, pNode->m_mtxWorldTransform);
    CHECK(pA->mlstTransforms.size() == pNode->mlstTransforms.size());
  }
}

}  // namespace

// The log tells which way a load went: each load that finds no newer cache adds one "Cache out of
// date!". The count is 1 after the first load, when there is no cache yet, 2 after the load with
// equal times, and still 2 after the load that uses the cache.
TEST_CASE("cache: written after parsing, used only when strictly newer, and reads back the same records") {
  cCacheFolder folder("resources/collada/skinned.dae");
  cColladaLog log("collada_cache_log");
  cColladaRecords parsed;
  REQUIRE(parsed.Fill(folder.msDoc));
  REQUIRE(FileExists(folder.Cache()));
  CHECK(log.Count("Cache out of date!") == 1);

  // As old as the document, to the second: not used.
  SetFileTime(folder.msDoc, 1700000000);
  // Times are set after the first load, because that load writes the cache and so gives it the
  // current time.
  SetFileTime(folder.Cache(), 1700000000);
  cColladaRecords same;
  REQUIRE(same.Fill(folder.msDoc));
  CHECK(log.Count("Cache out of date!") == 2);

  // One second newer is enough: 1700000001 against 1700000000. The time has to be set again, as
  // the load before may have written the file anew.
  SetFileTime(folder.Cache(), 1700000001);
  cColladaRecords cached;
  REQUIRE(cached.Fill(folder.msDoc));
  CHECK(log.Count("Cache out of date!") == 2);
  CompareRecords(parsed, cached);

  // Without the document the cache is not trusted.
  REQUIRE(remove(folder.msDoc.c_str()) == 0);
  // The cache file is still in place and was good enough a moment ago, yet the load must fail and
  // report the document.
  cColladaRecords missing;
  CHECK_FALSE(missing.Fill(folder.msDoc));
  CHECK(log.Has("Couldn't load Collada XML file"));
}

TEST_CASE("cache: a damaged cache, or one lacking a wanted kind, is reported and the document read again") {
  cCacheFolder folder("resources/collada/skinned.dae");
  cColladaLog log("collada_cache_bad");
  // Each text fails in its own way: no XML at all, a root without any of the wanted kinds,
  // triangle indices up to 7 over a vertex list of size 0, and a declared size of 100000000
  // geometries with none following.
  const char* kDamaged[] = {
      "not xml at all <",
      "<ColladaCache/>",
      "<ColladaCache><GeometryRoot Size=\"1\"><Geometry><IndexVec Size=\"3\"><Indices>0 1 7 </Indices></IndexVec>"
      "<VertexVec Size=\"0\"/><ExtraVertexVec Size=\"0\"/></Geometry></GeometryRoot></ColladaCache>",
      "<ColladaCache><GeometryRoot Size=\"100000000\"/></ColladaCache>",
  };
  for (const char* sCache : kDamaged) {
    REQUIRE(WriteFile(folder.Cache(), sCache));
    SetFileTime(folder.msDoc, 1700000000);
    // The cache is made 100 seconds newer than the document, so its age does not rule it out and
    // only its content can.
    SetFileTime(folder.Cache(), 1700000100);
    cColladaRecords rec;
    REQUIRE(rec.Fill(folder.msDoc));
    // One geometry, six vertices and three nodes are what skinned.dae holds, so these counts show
    // that the document was read and nothing of the damaged text was kept.
    CHECK(rec.mvGeometries.size() == 1);
    CHECK(rec.mvGeometries[0].mvVertexVec.size() == 6);
    CHECK(rec.mScene.mlstNodes.size() == 3);
    // The cache was rewritten from the document and now reads.
    cColladaRecords again;
    // Rewriting gave the cache the current time; a fixed time newer than the document makes the
    // next load use it whatever the clock says.
    SetFileTime(folder.Cache(), 1700000200);
    REQUIRE(again.Fill(folder.msDoc));
    CompareRecords(rec, again);
  }
  // One report for each of the four damaged texts. The second load of each round must add none, or
  // the count would be above 4.
  CHECK(log.Count("is unusable; the document is read again") == 4);
}

TEST_CASE("cache: a cache written for fewer kinds serves the animation import but not a full import") {
  cCacheFolder folder("resources/collada/skinned.dae");
  cColladaLog log("collada_cache_kinds");
  cColladaReader reader;
  tColladaControllerVec vControllers;
  tColladaAnimationVec vAnimations;
  cColladaScene scene;
  // A null pointer marks a kind the caller does not want. Only controllers, animations and the
  // scene are asked for, so the cache written here holds no geometries.
  REQUIRE(reader.FillStructures(folder.msDoc, nullptr, nullptr, nullptr, nullptr, nullptr, &vControllers, &vAnimations,
                                &scene, true));
  CHECK(vControllers.size() == 1);
  CHECK(vAnimations.size() == 1);
  SetFileTime(folder.msDoc, 1700000000);
  SetFileTime(folder.Cache(), 1700000100);
  // The cache is new enough but lacks the geometries that a full load wants, so it is reported and
  // the document supplies them.
  cColladaRecords full;
  REQUIRE(full.Fill(folder.msDoc));
  CHECK(full.mvGeometries.size() == 1);
  CHECK(log.Has("is unusable"));
}

TEST_CASE("cache: an unwritable cache folder is reported and the parsed records returned") {
  cCacheFolder folder("resources/collada/skinned.dae");
  // This folder is never created, so the cache cannot be saved. The destructor of cCacheFolder
  // still restores the right value, since it saved the old folder before this change.
  iMeshLoader::msCacheDir = folder.msDir + "/missing/";
  cColladaLog log("collada_cache_unwritable");
  cColladaRecords rec;
  // Failing to save the cache costs only a log message; the load itself succeeds with the parsed
  // records.
  REQUIRE(rec.Fill(folder.msDoc));
  CHECK(rec.mvGeometries.size() == 1);
  CHECK(log.Has("Couldn't save XML file"));
}

// Every number of the records, exactly as held.
static std::string Numbers(cColladaRecords& aRec) {
  std::ostringstream s;
  // Hexadecimal output shows the exact binary value, so two strings match only if the numbers do:
  // 0.1f becomes 0x1.99999ap-4. The default six decimal digits would hide small differences.
  s << std::hexfloat;
  for (cColladaNode* pNode : aRec.mScene.mlstNodes) {
    // Names and messages go into the same string that is later searched for "inf" and "nan", so
    // neither may contain these letters in a row.
    s << pNode->msName << " (" << pNode->msUnusableNumbers << "):";
    for (int i = 0; i < 16; ++i) s << " " << pNode->m_mtxTransform.GetArray()[i];
    for (int i = 0; i < 16; ++i) s << " " << pNode->m_mtxWorldTransform.GetArray()[i];
    s << " " << pNode->mvScale.x << " " << pNode->mvScale.y << " " << pNode->mvScale.z;
    for (const cColladaTransform& transform : pNode->mlstTransforms) {
      for (float f : transform.mvValues) s << " " << f;
    }
    s << "\n";
  }
  for (const cColladaGeometry& geom : aRec.mvGeometries) {
    for (const cVertex& vtx : geom.mvVertexVec) {
      s << vtx.pos.x << " " << vtx.pos.y << " " << vtx.pos.z << " " << vtx.norm.x << " " << vtx.norm.y << " "
        << vtx.norm.z << " " << vtx.tex.x << " " << vtx.tex.y << "\n";
    }
    for (float f : geom.mvTangents) s << f << " ";
    s << "\n";
  }
  for (const cColladaLight& light : aRec.mvLights) {
    s << light.msId << " " << light.mfAngle << " " << light.mDiffuseColor.r << " " << light.mDiffuseColor.g << " "
      << light.mDiffuseColor.b << "\n";
  }
  for (const cColladaAnimation& anim : aRec.mvAnimations) {
    for (const cColladaAnimSource& source : anim.mvSources) {
      for (float f : source.mvValues) s << f << " ";
    }
    s << "\n";
  }
  // The test document puts start and end at -3e38 and 3e38, which lie 6e38 apart, more than a
  // float can hold, so the delta time has to be among the numbers searched.
  s << aRec.mScene.mfStartTime << " " << aRec.mScene.mfEndTime << " " << aRec.mScene.mfDeltaTime << "\n";
  return s.str();
}

TEST_CASE("cache: numbers that are not finite read as 0 with a warning, and a cached load equals a fresh one") {
  cCacheFolder folder("resources/collada/skinned.dae");
  cColladaLog log("collada_cache_nonfinite");
  // Positions, transforms, a light and animation values that are not finite, and numbers that
  // short decimal text does not hold exactly (a rotation of 30 degrees, thirds).
  std::string sDoc = ColladaDoc(
      "<library_lights><light id=\"lamp\"><technique_common><spot><color>1 nan 0.333333343</color>"
      "<falloff_angle>inf</falloff_angle></spot></technique_common></light></library_lights>"
      "<library_geometries><geometry id=\"g\" name=\"g\"><mesh>"
      "<source id=\"g-p\"><float_array>nan 0 0 1 inf 0 0.1 0.7 -1e39</float_array><technique_common>"
      "<accessor count=\"3\" stride=\"3\"/></technique_common></source>"
      "<source id=\"g-n\"><float_array>0 0.6 0.8</float_array><technique_common><accessor count=\"1\" stride=\"3\"/>"
      "</technique_common></source>"
      "<source id=\"g-t\"><float_array>0.1 0.2 0.3 0.4 0.7 0.9</float_array><technique_common>"
      "<accessor count=\"3\" stride=\"2\"/></technique_common></source>"
      "<vertices id=\"g-v\"><input semantic=\"POSITION\" source=\"#g-p\"/></vertices>"
      "<triangles><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/><input semantic=\"NORMAL\" "
      "source=\"#g-n\" offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#g-t\" offset=\"2\"/>"
      "<p>0 0 0 1 0 1 2 0 2</p></triangles></mesh></geometry></library_geometries>"
      "<library_animations><animation id=\"a\"><source id=\"a-t\"><float_array>0 inf</float_array></source>"
      "<source id=\"a-v\"><float_array>nan 0.1</float_array></source><sampler id=\"a-s\">"
      "<input semantic=\"INPUT\" source=\"#a-t\"/><input semantic=\"OUTPUT\" source=\"#a-v\"/></sampler>"
      "<channel source=\"#a-s\" target=\"Model/translate.X\"/></animation></library_animations>"
      "<library_visual_scenes><visual_scene id=\"s\">"
      "<node id=\"Model\" name=\"Model\"><translate sid=\"translate\">nan 0.1 0</translate>"
      "<rotate>0 1 0 30</rotate><scale>1 inf 3</scale><instance_geometry url=\"#g\"/>"
      "<node name=\"Child\"><translate>3e38 0 0</translate><node name=\"Far\"><translate>3e38 0 0</translate>"
      "</node></node></node>"
      "<node name=\"Lamp\"><rotate>1 0 0 inf</rotate><instance_light url=\"#lamp\"/></node>"
      "<node name=\"_start_P1\"><translate>1 -inf 3</translate></node>"
      "<extra><technique profile=\"MAYA\"><start_time>-3e38</start_time><end_time>3e38</end_time></technique>"
      "</extra></visual_scene></library_visual_scenes>");
  // Overwrites the copied fixture; only its path and cache name are still used.
  REQUIRE(WriteFile(folder.msDoc, sDoc));

  cColladaRecords fresh;
  // Passing false keeps the cache out of this load, which makes its numbers the reference for the
  // two loads below.
  REQUIRE(fresh.Fill(folder.msDoc, false));
  CHECK(log.Has("Collada file '" + folder.msDoc + "': numbers that are not finite read as 0"));
  const std::string sFresh = Numbers(fresh);
  // This also covers the -1e39 among the positions: it is written as an ordinary number but lies
  // beyond the float range of about 3.4e38.
  CHECK(sFresh.find("inf") == std::string::npos);
  CHECK(sFresh.find("nan") == std::string::npos);
  // Only the component that is not finite becomes 0: "1 -inf 3" reads as 1 0 3, and its neighbours
  // keep their values.
  CheckVec3(fresh.Node("_start_P1")->m_mtxWorldTransform.GetTranslation(), cVector3f(1, 0, 3));
  // Each node names the first of its numbers that was not finite, for its user to tell; the
  // products of finite numbers that overflow count alike.
  CHECK(fresh.Node("Model")->msUnusableNumbers == "its 'translate' holds a number that is not finite");
  CHECK(fresh.Node("Lamp")->msUnusableNumbers == "its 'rotate' holds a number that is not finite");
  CHECK(fresh.Node("_start_P1")->msUnusableNumbers == "its 'translate' holds a number that is not finite");
  // The bad numbers of Model are not charged to its child. They count as 0 in the product, and
  // 3e38 alone still fits a float.
  CHECK(fresh.Node("Child")->msUnusableNumbers.empty());
  // Far adds another 3e38 to that of Child. After Model's turn of 30 degrees this comes to about
  // 5.2e38 along x, past the float limit, although each number in the document is finite by
  // itself.
  CHECK(fresh.Node("Far")->msUnusableNumbers ==
        "its transforms and those of the nodes above it multiply to a number that is not finite");

  cColladaRecords written;
  REQUIRE(written.Fill(folder.msDoc));
  SetFileTime(folder.msDoc, 1700000000);
  SetFileTime(folder.Cache(), 1700000100);
  // Taken after the load that writes the cache, so an unchanged count below proves that the next
  // load read the cache and not the document.
  int lReloads = log.Count("Cache out of date!");
  cColladaRecords cached;
  REQUIRE(cached.Fill(folder.msDoc));
  CHECK(log.Count("Cache out of date!") == lReloads);
  // Parsing without the cache, parsing while writing it and reading it back must all give the same
  // bits.
  CHECK(Numbers(written) == sFresh);
  CHECK(Numbers(cached) == sFresh);
}

TEST_CASE("cache: the geometries of a large cache read back the same, and one bad geometry among them fails it") {
  // Enough geometries and text that the reader spreads them over threads.
  tColladaGeometryVec vWritten(48);
  for (size_t g = 0; g < vWritten.size(); ++g) {
    cColladaGeometry& geom = vWritten[g];
    geom.msId = "geom" + std::to_string(g);
    geom.msName = "Room" + std::to_string(g);
    geom.msMaterial = "mat" + std::to_string(g % 5);
    // The geometries have 150 to 197 vertices, each a different number, so results stored under
    // the wrong geometry show up in the sizes.
    const int lVertices = 150 + static_cast<int>(g);
    for (int v = 0; v < lVertices; ++v) {
      cVertex vtx;
      // Multiples of 0.25 up to about 11799 are exact in a float, as are their halves, which lets
      // the test compare with ==. Each geometry starts 250 above the one before, so no two share a
      // position.
      const float f = static_cast<float>(g * 1000 + static_cast<size_t>(v)) * 0.25f;
      vtx.pos = cVector3f(f, -f, f + 0.5f);
      vtx.norm = cVector3f(0, 1, 0);
      vtx.tex = cVector3f(f * 0.5f, 0.75f, 0);
      geom.mvVertexVec.push_back(vtx);
      for (float t : {1.0f, 0.0f, 0.0f, -1.0f}) geom.mvTangents.push_back(t);
    }
    // Overlapping triangles of three consecutive vertices: 150 vertices give 148 triangles and 444
    // indices, the highest being the last vertex.
    for (int t = 0; t + 2 < lVertices; ++t) {
      for (int c : {t, t + 1, t + 2}) geom.mvIndexVec.push_back(static_cast<unsigned>(c));
    }
    // One empty list and one with a single entry, to see that both survive the cache.
    geom.mlstExtraVertexVec.resize(2);
    geom.mlstExtraVertexVec[1].push_back(cColladaExtraVtx(1, 2, 3, lVertices - 1));
  }
  const std::string sDir = MakeTempDir("collada_cache_large");
  const std::string sCache = sDir + "/large.collcach";
  cColladaLog log("collada_cache_large_log");
  cColladaReader reader;
  // Only geometries are saved, and the load below asks for nothing else, so the other kinds are
  // not missed.
  REQUIRE(reader.SaveStructures(sCache, nullptr, nullptr, nullptr, nullptr, &vWritten, nullptr, nullptr, nullptr));
  const std::string sText = ReadFile(sCache);
  // Holds the test to its premise: if the cache text became much shorter, this fails instead of
  // letting the case go on with a small cache.
  REQUIRE(sText.size() > 256 * 1024);

  tColladaGeometryVec vRead;
  REQUIRE(reader.LoadStructures(sCache, nullptr, nullptr, nullptr, nullptr, &vRead, nullptr, nullptr, nullptr));
  REQUIRE(vRead.size() == vWritten.size());
  for (size_t g = 0; g < vRead.size(); ++g) {
    const cColladaGeometry &a = vWritten[g], &b = vRead[g];
    CHECK(b.msId == a.msId);
    CHECK(b.msName == a.msName);
    CHECK(b.msMaterial == a.msMaterial);
    CHECK(b.mvIndexVec == a.mvIndexVec);
    CHECK(b.mvTangents == a.mvTangents);
    REQUIRE(b.mvVertexVec.size() == a.mvVertexVec.size());
    // Gathered into one flag per geometry, giving 48 checks instead of one or more for each of
    // 8328 vertices.
    bool bSame = true;
    for (size_t v = 0; v < a.mvVertexVec.size(); ++v) {
      bSame = bSame && b.mvVertexVec[v].pos == a.mvVertexVec[v].pos && b.mvVertexVec[v].tex == a.mvVertexVec[v].tex &&
              b.mvVertexVec[v].norm == a.mvVertexVec[v].norm;
    }
    CHECK(bSame);
    REQUIRE(b.mlstExtraVertexVec.size() == 2);
    CHECK(b.mlstExtraVertexVec[0].empty());
    REQUIRE(b.mlstExtraVertexVec[1].size() == 1);
    CHECK(b.mlstExtraVertexVec[1].front().mlNewVt == a.mlstExtraVertexVec[1].front().mlNewVt);
  }

  // The 31st geometry's first index points past its vertices.
  std::string sDamaged = sText;
  size_t lAt = 0;
  // Each search starts one character past the previous hit, so the loop steps from tag to tag. A
  // last search that finds nothing gives npos + 1, which wraps to 0 and is caught below.
  for (int i = 0; i < 31; ++i) lAt = sDamaged.find("<Indices>", lAt) + 1;
  REQUIRE(lAt != 0);
  // Takes back the 1 added in the loop and skips the tag, which leads to the first digit of the
  // first index.
  const size_t lFirst = lAt - 1 + std::string("<Indices>").size();
  // Replaces the text up to the next space, here the index 0, with 99999, while this geometry has
  // only 180 vertices.
  sDamaged.replace(lFirst, sDamaged.find(' ', lFirst) - lFirst, "99999");
  tColladaGeometryVec vDamaged;
  // One bad geometry among 48 makes the whole load fail. The text comes from memory, so the name
  // passed in serves to identify it in the message.
  CHECK_FALSE(reader.LoadStructuresFromText(sDamaged, "damaged.collcach", nullptr, nullptr, nullptr, nullptr, &vDamaged,
                                            nullptr, nullptr, nullptr));
  CHECK(log.Has("Collada cache 'damaged.collcach': the geometries cannot be read"));
}
