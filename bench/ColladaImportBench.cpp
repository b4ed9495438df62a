// Imports a generated map document of about 100,000 triangles in 50 rooms (tools/
// make_collada_map.py) into the importer's records, as a map load does: once parsing the
// document and writing its cache, once from the cache. The reference is Debian's assimp
// command reading the same document ("assimp info"). Goals: uncached at most assimp's time,
// from the cache at most a fifth of it. Rounds alternate the three; medians are compared, and
// the margin to each goal is printed with the spread of the rounds' own ratios.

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
  if (std::system("command -v assimp >/dev/null") != 0) {
    fprintf(stderr, "assimp is not installed (tools/setup.sh bench)\n");
    return 2;
  }
  std::string sAssimp = "assimp info " + sDoc + " >/dev/null 2>&1";

  std::vector<double> vUncached, vCached, vAssimp;
  size_t lTriangles = 0;
  for (int r = 0; r < kRounds; ++r) {
    remove(sCache.c_str());
    double t0 = Seconds();
    if (!Import(sDoc, lTriangles)) return 2;
    vUncached.push_back(Seconds() - t0);

    // The cache must be strictly newer than the document, to the second.
    struct stat st;
    if (stat(sDoc.c_str(), &st) != 0) return 2;
    std::string sTouch = "touch -d @" + std::to_string(static_cast<long long>(st.st_mtime) + 2) + " " + sCache;
    if (std::system(sTouch.c_str()) != 0) return 2;
    t0 = Seconds();
    size_t lCachedTriangles = 0;
    if (!Import(sDoc, lCachedTriangles) || lCachedTriangles != lTriangles) return 2;
    vCached.push_back(Seconds() - t0);

    t0 = Seconds();
    if (std::system(sAssimp.c_str()) != 0) {
      fprintf(stderr, "assimp could not read the document\n");
      return 2;
    }
    vAssimp.push_back(Seconds() - t0);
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
  Times("assimp info:", vAssimp);
  // The ratio of each round to the assimp run beside it shows how much the load moved.
  auto Margin = [&](const char* asWhat, const std::vector<double>& avOurs, double afMedian, double afGoal) {
    const cSpread ratios = Spread(RoundRatios(avOurs, vAssimp));
    double fRatio = afMedian / fAssimp;
    printf("  %s: %.2f of assimp (rounds %.2f / %.2f / %.2f), goal <= %.2f: %.2f %s\n", asWhat, fRatio,
           ratios.mfMin, ratios.mfMedian, ratios.mfMax, afGoal, std::fabs(afGoal - fRatio),
           fRatio <= afGoal ? "under" : "over");
  };
  Margin("parsing   ", vUncached, fUncached, kUncachedGoal);
  Margin("from cache", vCached, fCached, kCachedGoal);
  bool bOk = fUncached <= fAssimp * kUncachedGoal && fCached <= fAssimp * kCachedGoal;
  if (!bOk) printf("  goal missed\n");
  return bOk ? 0 : 1;
}
