// Imports a generated map document of about 100,000 triangles in 50 rooms (tools/
// make_collada_map.py) into the importer's records, as a map load does: once parsing the
// document and writing its cache, once from the cache. The reference is Debian's Assimp library
// importing the same document in the same process into its own records, with the work our
// importer does on top of the parse asked of it too: identical vertices joined into indexed
// meshes and tangents made (post-processing it is not asked for is left off). Goals: uncached at
// most Assimp's time, from the cache at most a fifth of it. Rounds alternate the three sides,
// each round starting with another; medians are compared, and the margin to each goal is
// printed with the spread of the rounds' own ratios. The triangle counts of both importers must
// agree.

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "resources/ColladaReader.h"
#include "resources/MeshLoader.h"
#include "system/Log.h"

using benchsupport::AlternatingRounds;
using benchsupport::cSpread;
using benchsupport::Median;
using benchsupport::RoundRatios;
using benchsupport::Spread;
using benchsupport::Seconds;

namespace {

constexpr int kRounds = 7;
constexpr double kUncachedGoal = 1.0;
constexpr double kCachedGoal = 0.2;

// The records a map load asks for; false when the import failed.
bool Import(const std::string& asDoc, size_t& alTriangles) {
  kes::tColladaImageVec vImages;
  kes::tColladaTextureVec vTextures;
  kes::tColladaMaterialVec vMaterials;
  kes::tColladaLightVec vLights;
  kes::tColladaGeometryVec vGeometries;
  kes::cColladaScene scene;
  kes::cColladaReader reader;
  if (!reader.FillStructures(asDoc, &vImages, &vTextures, &vMaterials, &vLights, &vGeometries, nullptr, nullptr, &scene,
                             true)) {
    return false;
  }
  alTriangles = 0;
  for (const kes::cColladaGeometry& geom : vGeometries) alTriangles += geom.mvIndexVec.size() / 3;
  return true;
}

// The reference: Assimp's import of the document with the same work asked for; false when it
// failed.
bool ImportAssimp(const std::string& asDoc, size_t& alTriangles) {
  Assimp::Importer importer;
  const aiScene* pScene = importer.ReadFile(asDoc, aiProcess_JoinIdenticalVertices | aiProcess_CalcTangentSpace);
  if (pScene == nullptr) return false;
  alTriangles = 0;
  for (unsigned i = 0; i < pScene->mNumMeshes; ++i) alTriangles += pScene->mMeshes[i]->mNumFaces;
  return true;
}

}  // namespace

int main() {
  char vDir[] = "/tmp/kes_collada_bench_XXXXXX";
  if (mkdtemp(vDir) == nullptr) return 2;
  std::string sDir = vDir;
  std::string sDoc = sDir + "/map.dae";
  kes::SetLogFile(kes::cString::To16Char(sDir + "/bench.log"));
  kes::iMeshLoader::msCacheDir = sDir + "/";
  std::string sCache = kes::cColladaReader::GetCachePath(sDoc);

  if (std::system(("python3 tools/make_collada_map.py " + sDoc + " 50 100000").c_str()) != 0) {
    fprintf(stderr, "the map generator failed\n");
    return 2;
  }
  // The cache must be strictly newer than the document, to the second.
  struct stat st;
  if (stat(sDoc.c_str(), &st) != 0) return 2;
  const std::string sTouch = "touch -d @" + std::to_string(static_cast<long long>(st.st_mtime) + 2) + " ";

  size_t lTriangles = 0, lCachedTriangles = 0, lAssimpTriangles = 0;
  bool bFailed = false;
  auto Uncached = [&] {
    remove(sCache.c_str());
    const double t0 = Seconds();
    bFailed = !Import(sDoc, lTriangles) || bFailed;
    const double fTime = Seconds() - t0;
    bFailed = std::system((sTouch + sCache).c_str()) != 0 || bFailed;
    return fTime;
  };
  auto Cached = [&] {
    // Needs the cache of an uncached import: made once before the rounds.
    const double t0 = Seconds();
    bFailed = !Import(sDoc, lCachedTriangles) || bFailed;
    return Seconds() - t0;
  };
  auto Reference = [&] {
    const double t0 = Seconds();
    bFailed = !ImportAssimp(sDoc, lAssimpTriangles) || bFailed;
    return Seconds() - t0;
  };
  // One of each untimed, to warm the file cache and make the cache file.
  Uncached();
  Cached();
  Reference();
  const std::vector<std::vector<double>> vTimes = AlternatingRounds(kRounds, {Uncached, Cached, Reference});
  const std::vector<double>&vUncached = vTimes[0], &vCached = vTimes[1], &vAssimp = vTimes[2];
  if (bFailed || lTriangles == 0 || lCachedTriangles != lTriangles || lAssimpTriangles != lTriangles) {
    fprintf(stderr, "the imports failed or disagree: ours %zu triangles, from the cache %zu, Assimp %zu\n", lTriangles,
            lCachedTriangles, lAssimpTriangles);
    std::system(("rm -rf " + sDir).c_str());
    return 2;
  }
  std::system(("rm -rf " + sDir).c_str());

  double fUncached = Median(vUncached), fCached = Median(vCached), fAssimp = Median(vAssimp);
  printf("map of %zu triangles in 50 rooms, %d alternating rounds, min / median / max\n", lTriangles, kRounds);
  auto Times = [](const char* asWhat, const std::vector<double>& avTimes) {
    const cSpread times = Spread(avTimes);
    printf("  %-34s %8.1f / %8.1f / %8.1f ms\n", asWhat, times.mfMin * 1000, times.mfMedian * 1000,
           times.mfMax * 1000);
  };
  Times("our import, parsing the document:", vUncached);
  Times("our import, from the cache:", vCached);
  Times("Assimp's import:", vAssimp);
  // The ratio of each round to the assimp run beside it shows how much the load moved.
  auto Margin = [&](const char* asWhat, const std::vector<double>& avOurs, double afMedian, double afGoal) {
    const cSpread ratios = Spread(RoundRatios(avOurs, vAssimp));
    double fRatio = afMedian / fAssimp;
    printf("  %s: %.2f of Assimp's (rounds %.2f / %.2f / %.2f), goal <= %.2f: %.2f %s\n", asWhat, fRatio,
           ratios.mfMin, ratios.mfMedian, ratios.mfMax, afGoal, std::fabs(afGoal - fRatio),
           fRatio <= afGoal ? "under" : "over");
  };
  Margin("parsing   ", vUncached, fUncached, kUncachedGoal);
  Margin("from cache", vCached, fCached, kCachedGoal);
  bool bOk = fUncached <= fAssimp * kUncachedGoal && fCached <= fAssimp * kCachedGoal;
  if (!bOk) printf("  goal missed\n");
  return bOk ? 0 : 1;
}
