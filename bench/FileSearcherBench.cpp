// Registers resource folders given by very long paths, and compares the time with a plain walk
// doing the same file-system work: splitting the path and looking every part up from the
// folder reached before it. Goals: the searcher takes at most twice the plain walk, and a path
// four times as long takes at most five times as long (the work is linear in the path). The
// three runs take turns in every round; the medians of the rounds' ratios count.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "resources/FileSearcher.h"
#include "resources/LowLevelResources.h"
#include "system/Log.h"
#include "system/Platform.h"
#include "system/String.h"

using benchsupport::AlternatingRounds;
using benchsupport::cSpread;
using benchsupport::RoundRatios;
using benchsupport::Seconds;
using benchsupport::Spread;

namespace {

constexpr double kRatioGoal = 2.0;
constexpr double kScalingGoal = 5.0;
// A multiple of the three sides, so that each starts a round equally often.
constexpr int kRuns = 9;

class cLister : public kes::iLowLevelResources {
 public:
  void FindFilesInDir(kes::tWStringList& alstStrings, kes::tWString asDir, kes::tWString asMask) override {
    // A path this long is past the system's limit and lists nothing; its spelling counts.
    kes::Platform::FindFileInDir(alstStrings, asDir, asMask);
    msListed = kes::cString::To8Char(asDir);
  }
  void GetSupportedImageFormats(kes::tStringList&) override {}
  kes::iBitmap2D* LoadBitmap2D(kes::tString, kes::tString) override { return nullptr; }
  void AddVideoLoaders(kes::cVideoManager*) override {}

  std::string msListed;
};

// "Deep" written in another case, then parts that stay in it: each one is looked up on disk.
std::string LongPath(int alParts) {
  std::string sPath = "deep";
  sPath.reserve(2 * static_cast<size_t>(alParts) + 4);
  for (int i = 0; i < alParts; ++i) sPath += "/.";
  return sPath;
}

double TimeSearcher(const std::string& asPath) {
  cLister lister;
  kes::cFileSearcher searcher(&lister);
  const double start = Seconds();
  searcher.AddDirectory(asPath, "*.*");
  const double seconds = Seconds() - start;
  if (lister.msListed.size() != asPath.size() || lister.msListed.compare(0, 4, "Deep") != 0) std::exit(2);
  return seconds;
}

// The same work without the searcher: split, look each part up from the folder held open.
double TimeReference(const std::string& asPath) {
  const double start = Seconds();
  int lDirFd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string sPart, sOut;
  size_t lStart = 0;
  while (lStart <= asPath.size()) {
    size_t lEnd = asPath.find('/', lStart);
    if (lEnd == std::string::npos) lEnd = asPath.size();
    sPart.assign(asPath, lStart, lEnd - lStart);
    lStart = lEnd + 1;
    const int lNext = openat(lDirFd, sPart == "deep" ? "Deep" : sPart.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(lDirFd);
    lDirFd = lNext;
    sOut += '/';
    sOut += sPart;
  }
  if (lDirFd >= 0) close(lDirFd);
  const double seconds = Seconds() - start;
  if (sOut.size() != asPath.size() + 1) std::exit(2);
  return seconds;
}

}  // namespace

int main() {
  // No log file: messages are dropped without an open call each.
  kes::SetLogFile(L"");
  char vTemplate[] = "/tmp/kes_searchbench_XXXXXX";
  const char* sRoot = mkdtemp(vTemplate);
  if (sRoot == nullptr || chdir(sRoot) != 0 || mkdir("Deep", 0755) != 0) return 2;

  const int kShort = 100000, kLong = 400000;
  const std::string sShort = LongPath(kShort), sLong = LongPath(kLong);
  // The three take turns, a different one starting each round.
  const std::vector<std::vector<double>> vTimes =
      AlternatingRounds(kRuns, {[&] { return TimeReference(sLong); }, [&] { return TimeSearcher(sLong); },
                                [&] { return TimeSearcher(sShort); }});
  const std::vector<double>&vRefLong = vTimes[0], &vSearchLong = vTimes[1], &vSearchShort = vTimes[2];
  const cSpread ratio = Spread(RoundRatios(vSearchLong, vRefLong));
  const cSpread scaling = Spread(RoundRatios(vSearchLong, vSearchShort));
  std::printf("registering a folder path, %d alternating rounds, seconds min / median / max:\n", kRuns);
  auto PrintSide = [](const char* asName, int alParts, const std::vector<double>& avTimes) {
    const cSpread spread = Spread(avTimes);
    std::printf("  %-12s %d parts   %.3f / %.3f / %.3f\n", asName, alParts, spread.mfMin, spread.mfMedian,
                spread.mfMax);
  };
  PrintSide("searcher,", kShort, vSearchShort);
  PrintSide("searcher,", kLong, vSearchLong);
  PrintSide("plain walk,", kLong, vRefLong);
  std::printf("  ratio to the walk in each round %.2f / %.2f / %.2f, goal: median at most %.1f\n", ratio.mfMin,
              ratio.mfMedian, ratio.mfMax, kRatioGoal);
  std::printf("  four times the parts take %.2f / %.2f / %.2f times as long, goal: median at most %.1f\n",
              scaling.mfMin, scaling.mfMedian, scaling.mfMax, kScalingGoal);
  const bool met = ratio.mfMedian <= kRatioGoal && scaling.mfMedian <= kScalingGoal;
  std::printf("  %s\n", met ? "met" : "MISSED");

  rmdir("Deep");
  if (chdir("/") == 0) rmdir(sRoot);
  return met ? 0 : 1;
}
