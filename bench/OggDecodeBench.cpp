// Decodes a long Ogg Vorbis file through the audio library and through the reference
// command-line decoder in the same run, and compares the times. The library decodes a long file
// the way it plays one: as a stream, piece by piece through its ring of OpenAL buffers (the null
// device takes the uploads). Goal: at most 1.2 times the reference decoder's time.
// For information it also loads the file whole as a sample; that path keeps all of the decoded
// audio (twice: the decode and OpenAL's copy) and is bounded by the cost of fresh memory.
// The file is made here with sox and oggenc: five minutes of stereo noise at 44100 Hz.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "OAL.h"
#include "OAL_Buffer.h"
#include "OAL_Sample.h"
#include "OAL_Stream.h"

namespace {

constexpr double kGoal = 1.2;
constexpr int kRuns = 3;
// The engine's default stream buffer: 256 KB, two buffers.
constexpr int kStreamBufferSize = 262144;
constexpr int kStreamBufferCount = 2;

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Best of kRuns, in seconds; negative when a run failed.
template <typename Work>
double BestTime(Work work) {
  double best = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    const double start = Seconds();
    if (!work()) return -1;
    best = std::min(best, Seconds() - start);
  }
  return best;
}

// Decodes the whole stream into its ring, buffer after buffer, as the updater refills it.
bool DecodeAsStream(const std::string& file, double& seconds) {
  cOAL_Stream* stream = OAL_Stream_Load(file);
  if (!stream) return false;
  seconds = stream->GetTotalTime();
  double decoded = 0;
  for (int piece = 0;; ++piece) {
    cOAL_Buffer* buffer = stream->GetBufferByID(stream->GetOALBufferPointer()[piece % stream->GetBufferCount()]);
    if (!stream->Stream(buffer)) break;
    decoded += buffer->GetBufferTime();
  }
  const bool whole = stream->GetStatus() && decoded > seconds - 0.01;
  OAL_Stream_Unload(stream);
  return whole;
}

}  // namespace

int main() {
  if (!Run("command -v sox oggenc oggdec >/dev/null 2>&1")) {
    std::printf("OggDecodeBench: needs sox, oggenc and oggdec (packages sox, vorbis-tools)\n");
    return 1;
  }
  char folder[] = "/tmp/kes_bench_XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string dir = folder;
  const std::string wav = dir + "/long.wav", ogg = dir + "/long.ogg";
  std::printf("generating a 5-minute stereo Ogg Vorbis file...\n");
  std::fflush(stdout);
  const bool made = Run("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 300 pinknoise synth sine amod 0.3 vol 0.5") &&
                    Run("oggenc -Q -q 5 -o '" + ogg + "' '" + wav + "'");
  if (!made) {
    std::printf("OggDecodeBench: could not make the test file\n");
    Run("rm -rf '" + dir + "'");
    return 1;
  }

  if (!getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
  cOAL_Init_Params params;
  params.mlNumSourcesHint = 4;
  params.mbUseThread = false;
  params.mlStreamingBufferSize = kStreamBufferSize;
  params.mlStreamingBufferCount = kStreamBufferCount;
  if (!OAL_Init(params)) {
    std::printf("OggDecodeBench: could not start the audio library\n");
    Run("rm -rf '" + dir + "'");
    return 1;
  }
  double seconds = 0;
  const double stream = BestTime([&] { return DecodeAsStream(ogg, seconds); });
  const double sample = BestTime([&] {
    cOAL_Sample* loaded = OAL_Sample_Load(ogg);
    OAL_Sample_Unload(loaded);
    return loaded != nullptr;
  });
  OAL_Close();
  const double reference = BestTime([&] { return Run("oggdec -Q -o /dev/null '" + ogg + "'"); });
  Run("rm -rf '" + dir + "'");
  if (stream < 0 || sample < 0 || reference < 0) {
    std::printf("OggDecodeBench: a decode failed\n");
    return 1;
  }

  const double ratio = stream / reference;
  std::printf("decoding %.0f s of stereo Ogg Vorbis, best of %d runs:\n", seconds, kRuns);
  std::printf("  audio library, as a stream          %.3f s\n", stream);
  std::printf("  oggdec                              %.3f s\n", reference);
  std::printf("  ratio %.2f, goal at most %.1f: %s\n", ratio, kGoal, ratio <= kGoal ? "met" : "MISSED");
  std::printf("  (audio library, whole as a sample   %.3f s, ratio %.2f)\n", sample, sample / reference);
  return ratio <= kGoal ? 0 : 1;
}
