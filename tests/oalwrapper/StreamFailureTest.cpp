// Streams of damaged or empty Ogg Vorbis files: a decoder error or a failed rewind ends the stream
// with a failure instead of feeding the decoder more of what it cannot read.
#include <sys/wait.h>

#include "OAL_Buffer.h"
#include "OAL_OggStream.h"
#include "OAL_Source.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

cOAL_Init_Params SmallRing() {
  cOAL_Init_Params params = TestParams(4, false);
  params.mlStreamingBufferSize = 4096;
  params.mlStreamingBufferCount = 4;
  return params;
}

struct Outcome {
  bool loaded = false;
  bool played = false;
  bool failed = false;
};

// Loads, plays and refills the stream by hand until its source is free (for at most 10 s: the
// mixer plays in real time, however busy the machine).
Outcome PlayStream(const std::string& file) {
  Outcome outcome;
  cOAL_Stream* stream = OAL_Stream_Load(file);
  if (!stream) return outcome;
  outcome.loaded = true;
  const int handle = OAL_Stream_Play(-3, stream, 1.0f, false);
  outcome.played = handle >= 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (OAL_Source_IsPlaying(handle) && std::chrono::steady_clock::now() < end) {
    OAL_Update();
    Sleep(0.002);
  }
  CHECK_FALSE(OAL_Source_IsPlaying(handle));
  outcome.failed = !stream->GetStatus();
  OAL_Stream_Unload(stream);
  return outcome;
}

}  // namespace

TEST_CASE("streams of files with a damaged header byte end with a failure, never in the decoder") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  const std::string dir = kestest::MakeTempDir("damaged_streams");
  const std::string ogg = kestest::ReadFile(MakeOgg(dir, "tone", 0.3, 2, 22050));
  REQUIRE_FALSE(ogg.empty());
  Library library(SmallRing());
  int unreadable = 0, rewindFailed = 0, failed = 0, whole = 0;
  for (uint32_t seed = 0; seed < 120; ++seed) {
    CAPTURE(seed);
    const std::string file = dir + "/damaged" + std::to_string(seed) + ".ogg";
    kestest::WriteFile(file, FlipHeaderByte(ogg, seed));
    const Outcome outcome = PlayStream(file);
    if (!outcome.loaded) {
      ++unreadable;
    } else if (!outcome.played) {
      ++rewindFailed;
      CHECK(outcome.failed);
    } else if (outcome.failed) {
      ++failed;
    } else {
      ++whole;
    }
  }
  MESSAGE("unreadable " << unreadable << ", rewind failed " << rewindFailed << ", failed while playing " << failed
                        << ", played " << whole);
  // Each way of ending occurs among these files, so each is taken without a crash.
  CHECK(rewindFailed > 0);
  CHECK(failed > 0);
  CHECK(whole > 0);
  CHECK(LogText().find("failed (") != std::string::npos);
}

TEST_CASE("a stream whose decoder lost its place after a failed read tells no time (found by fuzzing)") {
  // Read and rewound as the fuzzer reads it, without a device: a damaged page in the first piece
  // leaves the decoder without a place in the file.
  const std::string file = kestest::SourcePath("fuzz/corpus/OalDecoderFuzz/lost_place_after_failed_read.ogg");
  cOAL_OggStream stream;
  REQUIRE(stream.CreateFromFile(String2WString(file)));
  cOAL_Buffer* buffer = stream.GetBufferByID(stream.GetOALBufferPointer()[0]);
  REQUIRE(buffer != nullptr);
  const double total = stream.GetTotalTime();
  auto CheckTime = [&]() {
    const double time = stream.GetTime();
    CHECK(time >= 0);
    CHECK(time <= total + 1e-6);
  };
  for (int piece = 0; piece < 64 && stream.Stream(buffer); ++piece) CheckTime();
  CheckTime();
  stream.Seek(0.5f, true);
  for (int piece = 0; piece < 64 && stream.Stream(buffer); ++piece) CheckTime();
  CheckTime();
}
