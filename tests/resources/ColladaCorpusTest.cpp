// Real COLLADA files made by other tools: each loads as records and as a model without a
// crash or a sanitizer report, and what the importer's subset cannot read is reported.
#include <dirent.h>

#include <vector>

#include "../scene/MeshRig.h"
#include "ColladaTestSupport.h"
#include "resources/MeshLoaderCollada.h"

using namespace kes;
using namespace kestest;

namespace {

// Read-only files shared by the project's checkouts, in the folder beside the checkout; the test
// says so when they are absent.
const std::string kCorpusDir = SourcePath("../shared/corpus/collada");

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> vFiles;
  DIR* pDir = opendir(kCorpusDir.c_str());
  if (pDir == nullptr) return vFiles;
  while (dirent* pEntry = readdir(pDir)) {
    std::string sName = pEntry->d_name;
    if (sName.size() > 4 && sName.substr(sName.size() - 4) == ".dae") vFiles.push_back(sName);
  }
  closedir(pDir);
  return vFiles;
}

}  // namespace

TEST_CASE("corpus: every document reads and imports; what the subset skips is reported") {
  std::vector<std::string> vFiles = CorpusFiles();
  if (vFiles.empty()) {
    MESSAGE("no COLLADA corpus at " << kCorpusDir);
    return;
  }
  meshrig::cHeadlessGfx gfx;
  cMeshLoaderCollada loader(&gfx);
  std::string sOldCacheDir = iMeshLoader::msCacheDir;
  iMeshLoader::msCacheDir = MakeTempDir("collada_corpus_cache") + "/";
  for (const std::string& sName : vFiles) {
    INFO(sName);
    std::string sPath = kCorpusDir + "/" + sName;
    cColladaLog log("collada_corpus");
    cColladaRecords rec;
    REQUIRE(rec.Fill(sPath, false));
    size_t lTriangles = 0;
    for (const cColladaGeometry& geom : rec.mvGeometries) lTriangles += geom.mvIndexVec.size() / 3;
    // A document the subset cannot read says why (no texture coordinates, strips, polygons).
    if (lTriangles == 0) {
      std::string sLog = log.Text();
      CHECK((sLog.find("WARNING") != std::string::npos || sLog.find("ERROR") != std::string::npos));
    }
    if (sName == "cube_tristrips.dae") CHECK(log.Has("not read as written: triangle strips and fans"));
    if (sName == "duck.dae") CHECK(lTriangles > 0);
    cMesh* pMesh = loader.LoadMesh(sPath, 0);
    CHECK(pMesh != nullptr);
    delete pMesh;
    // Twice through the cache gives the same records.
    cColladaRecords first, second;
    REQUIRE(first.Fill(sPath));
    REQUIRE(second.Fill(sPath));
    CHECK(first.mvGeometries.size() == second.mvGeometries.size());
  }
  iMeshLoader::msCacheDir = sOldCacheDir;
}
