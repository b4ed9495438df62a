// Streams on the null device: the updater thread or OAL_Update refills the ring, a long stream plays
// to its end, looping streams wrap, seeks refill, and custom streams are fed by callbacks.
#include <chrono>

#include "OAL_Buffer.h"
#include "OAL_CustomStream.h"
#include "OAL_OggStream.h"
#include "OAL_Sample.h"
#include "OAL_Source.h"
#include "OAL_SourceManager.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Small buffers, so that a stream of a few seconds needs many refills: 8192 bytes of 22050 Hz mono
// last 0.19 s, a ring of four 0.74 s.
cOAL_Init_Params StreamParams(bool thread) {
  cOAL_Init_Params params = TestParams(4, thread);
  params.mlStreamingBufferSize = 8192;
  params.mlStreamingBufferCount = 4;
  params.mlUpdateFreq = 20;
  return params;
}

cOAL_Stream* LoadOggStream(const std::string& name, double seconds) {
  const std::string ogg = MakeOgg(kestest::MakeTempDir("streams"), name, seconds, 1, 22050);
  REQUIRE_FALSE(ogg.empty());
  cOAL_Stream* stream = OAL_Stream_Load(ogg);
  REQUIRE(stream != nullptr);
  return stream;
}

// Plays until the source is free, refilling by hand when no thread runs; the largest elapsed time seen.
double PlayToEnd(int handle, bool pumpByHand, double timeout) {
  double latest = 0;
  const double end = Now() + timeout;
  while (OAL_Source_IsPlaying(handle) && Now() < end) {
    if (pumpByHand) OAL_Update();
    latest = std::max(latest, OAL_Source_GetElapsedTime(handle));
    Sleep(0.02);
  }
  return latest;
}

}  // namespace

TEST_CASE("a long stream plays to its end, refilled by the updater thread or by OAL_Update") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  for (bool thread : {true, false}) {
    CAPTURE(thread);
    Library library(StreamParams(thread));
    cOAL_Stream* stream = LoadOggStream("long", 2.5);
    const double start = Now();
    const int handle = OAL_Stream_Play(-3, stream, 1.0f, false);
    REQUIRE(handle >= 0);
    const double latest = PlayToEnd(handle, !thread, 20);
    const double duration = Now() - start;
    CHECK_FALSE(OAL_Source_IsPlaying(handle));
    CHECK(latest > 2.2);    // it got near the end before it stopped
    CHECK(duration > 2.3);  // and took about as long as it lasts
    CHECK(stream->GetBuffersUsed() <= stream->GetBufferCount());
    // A finished stream stays bound, and listed, until its source is stopped or reused.
    CHECK(gpDevice->GetSourceManager()->GetActiveStreamCount() == 1);
  }
}

TEST_CASE("a looping stream wraps at its end, whether the stream or its source loops") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  for (bool streamLoops : {true, false}) {
    CAPTURE(streamLoops);
    Library library(StreamParams(true));
    cOAL_Stream* stream = LoadOggStream("loop", 0.6);
    OAL_Stream_SetLoop(stream, streamLoops);
    const int handle = OAL_Stream_Play(-3, stream, 1.0f, true);
    if (!streamLoops) OAL_Source_SetLoop(handle, true);
    OAL_Source_SetPaused(handle, false);
    // Watched for two seconds at least, and on until the first wrap is seen, however slowly the
    // mixer and the updater get through the sound.
    bool wrapped = false;
    double previous = 0;
    const double watched = Now() + 2.0;
    const double end = Now() + 20.0;
    while (Now() < watched || (!wrapped && Now() < end)) {
      REQUIRE(OAL_Source_IsPlaying(handle));
      const double elapsed = OAL_Source_GetElapsedTime(handle);
      CHECK(elapsed <= stream->GetTotalTime() + 1e-6);
      if (elapsed < previous - 0.2) wrapped = true;
      previous = elapsed;
      Sleep(0.02);
    }
    CHECK(wrapped);
    // The updater fills the ring under the source's lock.
    cOAL_Source* source = gpDevice->GetSource(handle);
    REQUIRE(source != nullptr);
    source->Lock();
    const int used = stream->GetBuffersUsed();
    source->Unlock();
    CHECK(used <= stream->GetBufferCount());
    OAL_Source_SetLoop(handle, false);
    OAL_Stream_SetLoop(stream, false);
    CHECK(PlayToEnd(handle, false, 5) <= stream->GetTotalTime());
    CHECK_FALSE(OAL_Source_IsPlaying(handle));
  }
}

TEST_CASE("seeking a stream refills it from the new place; a paused stream stays paused") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  Library library(StreamParams(false));
  cOAL_Stream* stream = LoadOggStream("seek", 3.0);
  const int handle = OAL_Stream_Play(-3, stream, 1.0f, true);
  OAL_Update();
  CHECK(OAL_Source_IsPlaying(handle));
  CHECK_FALSE(stream->NeedsRebuffering());
  CHECK(stream->GetBuffersUsed() == 4);

  // Seeks land on the start of the Ogg page that holds the target.
  OAL_Source_SetElapsedTime(handle, 2.0);
  CHECK(stream->NeedsRebuffering());
  OAL_Update();
  CHECK_FALSE(stream->NeedsRebuffering());
  const double sought = OAL_Source_GetElapsedTime(handle);
  CHECK(sought > 1.2);
  CHECK(sought <= 2.0);
  Sleep(0.1);
  OAL_Update();
  CHECK(OAL_Source_GetElapsedTime(handle) == sought);  // still paused
  CHECK(OAL_Source_IsPlaying(handle));

  OAL_Source_SetPaused(handle, false);
  const double latest = PlayToEnd(handle, true, 10);
  CHECK(latest > 2.7);

  static_cast<cOAL_OggStream*>(stream)->Seek(1.5f, false);  // clamped to the end
  CHECK(static_cast<cOAL_OggStream*>(stream)->GetTime() > 2.2);
  static_cast<cOAL_OggStream*>(stream)->Seek(-1.0f, false);  // clamped to the start
  CHECK(static_cast<cOAL_OggStream*>(stream)->GetTime() == doctest::Approx(0.0));
}

TEST_CASE("the active-stream list keeps a stream per start and drops stopped ones at the next pass") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  Library library(StreamParams(false));
  cOAL_Stream* stream = LoadOggStream("twice", 1.0);
  cOAL_SourceManager* pool = gpDevice->GetSourceManager();
  const int first = OAL_Stream_Play(0, stream, 1.0f, true);
  const int second = OAL_Stream_Play(0, stream, 1.0f, true);  // the same source again
  REQUIRE((first >= 0 && second >= 0));
  CHECK(pool->GetSource(first) == nullptr);
  CHECK(pool->GetActiveStreamCount() == 2);
  OAL_Update();
  CHECK(pool->GetActiveStreamCount() == 2);
  CHECK(OAL_Stream_Play(-3, stream, 1.0f, true) == -1);  // it plays already
  OAL_Source_Stop(second);
  CHECK(stream->GetBoundSource() == nullptr);
  OAL_Update();
  CHECK(pool->GetActiveStreamCount() == 0);

  const int third = OAL_Stream_Play(-3, stream, 1.0f, false);
  REQUIRE(third >= 0);
  OAL_Update();
  OAL_Stream_Unload(stream);  // stops its source
  CHECK_FALSE(OAL_Source_IsPlaying(third));
  OAL_Update();
  CHECK(pool->GetActiveStreamCount() == 0);
}

TEST_CASE("a stream decodes its whole length piece by piece, and an empty file plays nothing") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  Library library(StreamParams(false));
  cOAL_Stream* stream = LoadOggStream("pieces", 1.0);
  double total = 0;
  int pieces = 0;
  while (pieces < 1000) {
    cOAL_Buffer* target = stream->GetBufferByID(stream->GetOALBufferPointer()[0]);
    if (!stream->Stream(target)) break;
    total += target->GetBufferTime();
    ++pieces;
  }
  CHECK(stream->IsEOF());
  CHECK(pieces > 5);
  CHECK(total == doctest::Approx(stream->GetTotalTime()).epsilon(0.001));
  CHECK(stream->GetBuffersUsed() <= stream->GetBufferCount());

  const std::string dir = kestest::MakeTempDir("empty_stream");
  kestest::WriteFile(dir + "/empty.wav", Wav(1, 22050, 16, ""));
  REQUIRE(Run("oggenc -Q -o '" + dir + "/empty.ogg' '" + dir + "/empty.wav'"));
  cOAL_Stream* empty = OAL_Stream_Load(dir + "/empty.ogg");
  REQUIRE(empty != nullptr);
  const int handle = OAL_Stream_Play(-3, empty, 1.0f, false);
  REQUIRE(handle >= 0);
  for (int i = 0; i < 3; ++i) OAL_Update();
  CHECK(empty->NeedsRebuffering());
  CHECK(empty->GetBuffersUsed() == 0);
  CHECK_FALSE(OAL_Source_IsPlaying(handle));
  // It is never sought (the decoder cannot seek in nothing), so a seek leaves it usable.
  empty->Seek(0.5f, true);
  CHECK(empty->GetStatus());

  // As a sample it loads, and playing it queues no buffer.
  cOAL_Sample* emptySample = OAL_Sample_Load(dir + "/empty.ogg");
  REQUIRE(emptySample != nullptr);
  CHECK(emptySample->GetBuffersUsed() == 0);
  const int sampleHandle = OAL_Sample_Play(-3, emptySample, 1.0f, false, 10);
  REQUIRE(sampleHandle >= 0);
  CHECK(WaitUntil([&] { return !OAL_Source_IsPlaying(sampleHandle); }, 5));
}

namespace {

// A custom stream of a 330 Hz square wave, 22050 Hz mono 16-bit, half a second long.
PcmStream SquareTone() {
  PcmStream tone;
  for (int i = 0; i < 22050 / 2; ++i) tone.samples.push_back((i / 33) % 2 ? 8000 : -8000);
  return tone;
}

}  // namespace

TEST_CASE("a custom stream is fed by its callbacks and plays to its end") {
  PcmStream tone = SquareTone();
  {
    Library library(StreamParams(true));
    cOAL_CustomStream* stream = OAL_Stream_LoadCustom(PcmStream::Callbacks(), tone.Info(), &tone);
    REQUIRE(stream != nullptr);
    CHECK(tone.inits == 1);
    CHECK(OAL_Stream_GetChannels(stream) == 1);
    const int handle = OAL_Stream_Play(-3, stream, 1.0f, false);
    REQUIRE(handle >= 0);
    const double latest = PlayToEnd(handle, false, 10);
    CHECK(latest > 0.35);
    CHECK(tone.position == tone.Frames());
    CHECK(stream->GetStatus());
  }
  CHECK(tone.destroys == 1);  // the device deleted the stream at shutdown

  Library library(StreamParams(true));
  const tStreamCallbacks none = {nullptr, nullptr, nullptr, nullptr, nullptr};
  const tStreamInfo info = {1, 22050, AL_FORMAT_MONO16, 100, 0.1};
  cOAL_CustomStream* silent = OAL_Stream_LoadCustom(none, info, nullptr);
  cOAL_Buffer* buffer = silent->GetBufferByID(silent->GetOALBufferPointer()[0]);
  CHECK_FALSE(silent->Stream(buffer));
  CHECK_FALSE(silent->GetStatus());
  CHECK(OAL_Stream_Play(-3, silent, 1.0f, false) == -1);  // refused once its status is false
  CHECK(silent->GetTime() == 0);
}
