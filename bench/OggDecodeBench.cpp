// Decodes a long Ogg Vorbis file through the audio library and, in the same process, through a
// plain libvorbisfile loop (ov_read into one small buffer until the end, the least any decoder
// must do), and compares the times. Runs alternate between the sides and the median of the
// per-round ratios is printed, so that a slow moment of the machine hits both sides alike.
// Two library paths are measured:
//   - the file loaded whole as one sample (decode into memory, one OpenAL upload, which copies the
//     50 MB into fresh memory of OpenAL's own); goal: at most 1.2 times the plain loop;
//   - the file decoded as a stream, piece by piece through its ring of OpenAL buffers, the way the
//     updater refills one (the null device takes the uploads); goal: at most 1.2 times the loop.
// Both library paths must decode exactly as many bytes as the loop.
// The file is made here with sox and oggenc: five minutes of stereo noise at 44100 Hz.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "OAL.h"
#include "OAL_Buffer.h"
#include "OAL_Sample.h"
#include "OAL_Stream.h"
#include "OAL_Vorbis.h"

using benchsupport::Median;
using benchsupport::Seconds;

namespace {

constexpr double kGoal = 1.2;
constexpr int kRounds = 5;
// The engine's default stream buffer: 256 KB, two buffers.
constexpr int kStreamBufferSize = 262144;
constexpr int kStreamBufferCount = 2;

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The reference: every byte of the file through ov_read into one 4096-byte buffer. The bytes
// decoded; -1 when the file could not be decoded.
long long PlainLoop(const std::string& file) {
  OggVorbis_File ogg;
  if (ov_fopen(file.c_str(), &ogg) != 0) return -1;
  char buffer[4096];
  long long total = 0;
  int section = 0;
  for (;;) {
    const long read = ov_read(&ogg, buffer, sizeof(buffer), 0, 2, 1, &section);
    if (read == 0) break;
    if (read < 0) {
      total = -1;
      break;
    }
    total += read;
  }
  ov_clear(&ogg);
  return total;
}

// The whole file as one sample: the bytes OpenAL holds; -1 when it failed.
long long LoadAsSample(const std::string& file) {
  cOAL_Sample* sample = OAL_Sample_Load(file);
  if (!sample) return -1;
  ALint bytes = -1;
  alGetBufferi(sample->GetOALBufferPointer()[0], AL_SIZE, &bytes);
  OAL_Sample_Unload(sample);
  return bytes;
}

// The whole stream into its ring, buffer after buffer, as the updater refills it: the bytes fed; -1
// when it failed.
long long DecodeAsStream(const std::string& file) {
  cOAL_Stream* stream = OAL_Stream_Load(file);
  if (!stream) return -1;
  long long bytes = 0;
  for (int piece = 0;; ++piece) {
    cOAL_Buffer* buffer = stream->GetBufferByID(stream->GetOALBufferPointer()[piece % stream->GetBufferCount()]);
    if (!stream->Stream(buffer)) break;
    bytes += static_cast<long long>(buffer->GetBufferTime() * stream->GetFrequency() + 0.5) * stream->GetChannels() * 2;
  }
  if (!stream->GetStatus()) bytes = -1;
  OAL_Stream_Unload(stream);
  return bytes;
}

template <typename Work>
double Time(Work work, long long& bytes) {
  const double start = Seconds();
  bytes = work();
  return Seconds() - start;
}

}  // namespace

int main() {
  if (!Run("command -v sox oggenc >/dev/null 2>&1")) {
    std::printf("OggDecodeBench: needs sox and oggenc (packages sox, vorbis-tools)\n");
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

  std::vector<double> loopTimes, sampleTimes, streamTimes, sampleRatios, streamRatios;
  long long loopBytes = 0, sampleBytes = 0, streamBytes = 0;
  bool same = true;
  for (int round = 0; round < kRounds; ++round) {
    // The order turns each round, so that neither side always runs on a warm or a cold cache.
    double loop = 0, sample = 0, stream = 0;
    for (int side = 0; side < 3; ++side) {
      switch ((round + side) % 3) {
        case 0:
          loop = Time([&] { return PlainLoop(ogg); }, loopBytes);
          break;
        case 1:
          sample = Time([&] { return LoadAsSample(ogg); }, sampleBytes);
          break;
        default:
          stream = Time([&] { return DecodeAsStream(ogg); }, streamBytes);
          break;
      }
    }
    same = same && loopBytes > 0 && sampleBytes == loopBytes && streamBytes == loopBytes;
    loopTimes.push_back(loop);
    sampleTimes.push_back(sample);
    streamTimes.push_back(stream);
    sampleRatios.push_back(sample / loop);
    streamRatios.push_back(stream / loop);
  }
  OAL_Close();
  Run("rm -rf '" + dir + "'");
  if (!same) {
    std::printf("OggDecodeBench: the sides decoded different amounts (loop %lld, sample %lld, stream %lld bytes)\n",
                loopBytes, sampleBytes, streamBytes);
    return 1;
  }

  const double sampleRatio = Median(sampleRatios), streamRatio = Median(streamRatios);
  std::printf("decoding 300 s of stereo Ogg Vorbis (%lld bytes of PCM), median of %d alternating rounds:\n", loopBytes,
              kRounds);
  std::printf("  plain ov_read loop                     %.3f s\n", Median(loopTimes));
  std::printf("  audio library, whole as one sample     %.3f s  ratio %.2f, goal at most %.1f: %s\n",
              Median(sampleTimes), sampleRatio, kGoal, sampleRatio <= kGoal ? "met" : "MISSED");
  std::printf("  audio library, as a stream             %.3f s  ratio %.2f, goal at most %.1f: %s\n",
              Median(streamTimes), streamRatio, kGoal, streamRatio <= kGoal ? "met" : "MISSED");
  return sampleRatio <= kGoal && streamRatio <= kGoal ? 0 : 1;
}
