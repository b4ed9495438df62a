// The source pool: handles and stale handles, priorities and pre-emption, voices, and the
// clamped source parameters.
#include "OAL_Sample.h"
#include "OAL_Source.h"
#include "OAL_SourceManager.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

// The channel count matters to the callers: with voice management on, a mono sound costs one voice
// and a stereo one two. A failed load ends the test here, so callers use the pointer unchecked.
cOAL_Sample* LoadTone(int channels, double seconds = 0.3) {
  const std::string wav = Wav(channels, 22050, 16, Tone16(440, 22050, seconds, channels, 0.5));
  cOAL_Sample* sample = OAL_Sample_LoadFromBuffer(wav.data(), wav.size());
  REQUIRE(sample != nullptr);
  return sample;
}

// Making the file takes oggenc, so a test checks HaveTool before it calls this. A failed encode or
// load ends the test.
cOAL_Stream* LoadStream(const std::string& dir, const std::string& name) {
  const std::string ogg = MakeOgg(dir, name, 0.5, 1, 22050);
  REQUIRE_FALSE(ogg.empty());
  cOAL_Stream* stream = OAL_Stream_Load(ogg);
  REQUIRE(stream != nullptr);
  return stream;
}

// A started-paused sound stays busy however long the test takes.
int PlayPaused(cOAL_Sample* sample, int priority, int source = -3) {
  // With source -3 the pool chooses the source; an index from 0 up names the one to play on, even
  // if it is busy.
  return OAL_Sample_Play(source, sample, 1.0f, true, priority);
}

cOAL_SourceManager* Pool() { return gpDevice->GetSourceManager(); }

// A handle carries the source's reference count along with its index, so two bindings of one
// source give different handles. Tests compare the index to tell whether a source was reused.
int Index(int handle) { return cOAL_SourceManager::GetUnpackedSourceId(handle); }

}  // namespace

TEST_CASE("a handle names one binding of one source until the source is given another sound") {
  Library library(TestParams(4));
  cOAL_Sample* sample = LoadTone(1);
  const int first = PlayPaused(sample, 10);
  REQUIRE(first >= 0);
  CHECK(Index(first) == 0);
  CHECK(cOAL_SourceManager::GetUnpackedRefCount(first) == Pool()->GetSource(first, true)->GetRefCount());
  CHECK(OAL_Source_IsPlaying(first));

  const int second = PlayPaused(sample, 10, Index(first));  // the same source, named by index
  REQUIRE(second >= 0);
  CHECK(Index(second) == Index(first));
  // Each new binding raises the source's count by one. The first handle still holds the old count,
  // so it no longer matches and finds nothing.
  CHECK(cOAL_SourceManager::GetUnpackedRefCount(second) == cOAL_SourceManager::GetUnpackedRefCount(first) + 1);
  CHECK(Pool()->GetSource(first) == nullptr);
  CHECK_FALSE(OAL_Source_IsPlaying(first));
  // A stale handle reads priority 0, while the handle of a stopped source reads the idle value
  // 255, which tells the two cases apart.
  CHECK(OAL_Source_GetPriority(first) == 0);
  // Rebinding removed the first binding from the sample's list before adding the second; otherwise
  // the one source would be listed twice.
  CHECK(sample->GetBoundSources().size() == 1);

  OAL_Source_Stop(second);  // a stopped sound's handle still finds its source
  CHECK(Pool()->GetSource(second) != nullptr);
  CHECK_FALSE(OAL_Source_IsPlaying(second));
  CHECK(OAL_Source_GetPriority(second) == 255);
  CHECK(OAL_Source_GetElapsedTime(second) == 0);
  CHECK(sample->GetBoundSources().empty());
  CHECK(Pool()->GetAvailableVoices() == 4);
  // A second stop must not give the voice back again, or the pool of 4 would count 5.
  OAL_Source_Stop(second);  // stopping a reset source changes nothing
  CHECK(Pool()->GetAvailableVoices() == 4);

  // -1 is also what a refused play returns, so it must never find a source. The pool's indices run
  // from 0 to 3, which makes 4 the first one outside.
  CHECK(Pool()->GetSource(-1) == nullptr);
  CHECK(Pool()->GetSource(4) == nullptr);
  CHECK(OAL_Sample_Play(4, sample, 1, true, 10) == -1);  // index beyond the pool
  CHECK(OAL_Sample_Play(-3, nullptr, 1, true, 10) == -1);
}

TEST_CASE("reference counts wrap after 524288 bindings, making the old handle valid again") {
  Library library(TestParams(2));
  cOAL_Sample* sample = LoadTone(1);
  const int handle = PlayPaused(sample, 10);
  cOAL_Source* source = Pool()->GetSource(handle);
  REQUIRE(source != nullptr);
  // Raises the count directly instead of playing half a million sounds. After these steps it
  // stands one short of a full circle, so the handle is still stale; the next step brings it back
  // to the handle's own count.
  for (int i = 0; i < cOAL_Source::kMaxRefCount; ++i) source->IncRefCount();
  CHECK(Pool()->GetSource(handle) == nullptr);
  source->IncRefCount();
  CHECK(Pool()->GetSource(handle) == source);
  // The largest count fills 19 bits above the 12 bits of the largest index, 31 in all. The sign
  // bit stays clear, so no valid handle is negative or can be mistaken for -1.
  CHECK(cOAL_Source::GetPackedHandle(0x7FFFF, 4095) == 0x7FFFFFFF);
}

TEST_CASE("when voices run short the first source with the lowest priority below the request is pre-empted") {
  Library library(TestParams(4));
  cOAL_Sample* mono = LoadTone(1);
  cOAL_Sample* stereo = LoadTone(2);
  const int s0 = PlayPaused(mono, 50);
  const int s1 = PlayPaused(mono, 20);
  const int s2 = PlayPaused(mono, 20);
  REQUIRE((s0 >= 0 && s1 >= 0 && s2 >= 0));
  CHECK(Pool()->GetAvailableVoices() == 1);

  // One voice is free and stopping s1 frees a second, just enough. Afterwards s0 and s2 hold one
  // each and the stereo sound two, which makes the 4.
  const int wide = PlayPaused(stereo, 60);  // needs two voices: s1 goes, s2 (equal priority) stays
  REQUIRE(wide >= 0);
  CHECK(Index(wide) == Index(s1));
  CHECK_FALSE(OAL_Source_IsPlaying(s1));
  CHECK(Pool()->GetSource(s1) == nullptr);
  CHECK(OAL_Source_IsPlaying(s2));
  CHECK(OAL_Source_IsPlaying(s0));
  CHECK(Pool()->GetAvailableVoices() == 0);

  CHECK(PlayPaused(mono, 20) == -1);    // equal priorities never pre-empt each other
  CHECK(PlayPaused(mono, 0) == -1);     // nor does priority 0 pre-empt anything
  const int s3 = PlayPaused(mono, 21);  // s2 at 20 is the only lower one
  CHECK(Index(s3) == Index(s2));
  CHECK(OAL_Source_IsPlaying(s0));
}

TEST_CASE("sounds that ended on their own keep their voices until they are stopped, then give them to the next sounds") {
  Library library(TestParams(4));
  REQUIRE(Pool()->GetVoiceManagement());
  cOAL_Sample* mono = LoadTone(1, 0.05);
  cOAL_Sample* stereo = LoadTone(2, 0.05);
  std::vector<int> first;
  for (int i = 0; i < 4; ++i) first.push_back(OAL_Sample_Play(-3, mono, 1.0f, false, 10));
  for (int handle : first) REQUIRE(handle >= 0);
  CHECK(Pool()->GetAvailableVoices() == 0);
  // All four must have ended before the next request, or its refusal would only show that playing
  // sounds hold their voices.
  REQUIRE(WaitUntil([&] { return std::none_of(first.begin(), first.end(), OAL_Source_IsPlaying); }, 5));

  // How far the mixer has played decides nothing: the ended sounds still hold the pool, and an
  // equal priority pre-empts none of them.
  CHECK(OAL_Sample_Play(-3, mono, 1.0f, true, 10) == -1);
  CHECK(Pool()->GetAvailableVoices() == 0);
  for (int handle : first) CHECK(Pool()->GetSource(handle) != nullptr);

  for (int handle : first) OAL_Source_Stop(handle);
  CHECK(Pool()->GetAvailableVoices() == 4);
  // The stereo sound takes two voices and the mono ones one each, so three sounds use up all 4
  // voices while a source is still idle.
  const int wide = OAL_Sample_Play(-3, stereo, 1.0f, true, 10);
  const int narrow1 = OAL_Sample_Play(-3, mono, 1.0f, true, 10);
  const int narrow2 = OAL_Sample_Play(-3, mono, 1.0f, true, 10);
  CHECK(wide >= 0);
  CHECK(narrow1 >= 0);
  CHECK(narrow2 >= 0);
  CHECK(Pool()->GetAvailableVoices() == 0);
  CHECK(OAL_Sample_Play(-3, mono, 1.0f, true, 10) == -1);  // and no more than there are
  // Three of these handles are stale by now and the fourth names a stopped source; both read as
  // not playing.
  for (int handle : first) CHECK_FALSE(OAL_Source_IsPlaying(handle));
}

TEST_CASE("a stream request pre-empts samples but never another stream") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  const std::string dir = kestest::MakeTempDir("pool_streams");
  Library library(TestParams(2));
  cOAL_Stream* a = LoadStream(dir, "a");
  cOAL_Stream* b = LoadStream(dir, "b");
  cOAL_Stream* c = LoadStream(dir, "c");
  cOAL_Sample* mono = LoadTone(1);

  // doctest runs the whole test body again for each subcase, so each starts with a fresh library,
  // an empty pool and unbound streams.
  SUBCASE("the sample at 255 goes, then the streams hold the pool") {
    const int streamA = OAL_Stream_Play(-3, a, 1, true);
    REQUIRE(streamA >= 0);
    CHECK(OAL_Source_GetPriority(streamA) == 256);
    const int sample = PlayPaused(mono, 255);
    REQUIRE(sample >= 0);
    CHECK(PlayPaused(mono, 255) == -1);  // a sample never pre-empts a stream
    // 256 is above the sample's 255, so the sample's source is taken over. The next stream meets
    // only sources at 256, none of them lower, and is refused.
    const int streamB = OAL_Stream_Play(-3, b, 1, true);
    REQUIRE(streamB >= 0);
    CHECK(Index(streamB) == Index(sample));
    CHECK(OAL_Stream_Play(-3, c, 1, true) == -1);
    CHECK(OAL_Source_IsPlaying(streamA));
    CHECK(OAL_Stream_Play(-3, a, 1, true) == -1);  // already bound elsewhere
    CHECK(Pool()->GetActiveStreamCount() == 2);
  }
  SUBCASE("pre-empting an idle source frees no voice, so the request fails") {
    cOAL_Sample* stereo = LoadTone(2);
    // Both sources now stand at 255, and the stream's search takes the first of equals, source 0.
    // That one holds no voice, so there are still none free, and the stereo sample on source 1 is
    // left alone.
    const int sample = PlayPaused(stereo, 255, 1);  // source 0 stays idle at 255
    REQUIRE(sample >= 0);
    CHECK(Pool()->GetAvailableVoices() == 0);
    CHECK(OAL_Stream_Play(-3, a, 1, true) == -1);
    CHECK(OAL_Source_IsPlaying(sample));
  }
}

TEST_CASE("without voice management every sound needs one voice") {
  cOAL_Init_Params params = TestParams(4);
  params.mbVoiceManagement = false;
  Library library(params);
  cOAL_Sample* stereo = LoadTone(2);
  // Counted by channels, four stereo sounds would need 8 voices and the third would be refused.
  for (int i = 0; i < 4; ++i) CHECK(PlayPaused(stereo, 10) >= 0);
  CHECK(Pool()->GetAvailableVoices() == 0);
  CHECK(PlayPaused(stereo, 10) == -1);
}

TEST_CASE("source parameters are clamped and stored") {
  Library library(TestParams(2));
  cOAL_Sample* sample = LoadTone(1);
  const int handle = PlayPaused(sample, 10);
  // Each pair is the value set and the value read back. Gain is held between 0.00001 and 1, so
  // silence is stored as a tiny positive gain; the last pair is in range and comes back unchanged.
  const std::pair<float, float> gains[] = {{0.0f, 0.00001f}, {-3.0f, 0.00001f}, {2.0f, 1.0f}, {0.25f, 0.25f}};
  for (const auto& gain : gains) {
    OAL_Source_SetGain(handle, gain.first);
    CHECK(OAL_Source_GetGain(handle) == gain.second);
  }
  // Pitch is held between 0.0001 and 10. The order matters: the last pair leaves 1.5 set for the
  // OpenAL query below.
  const std::pair<float, float> pitches[] = {{-1.0f, 0.0001f}, {0.0f, 0.0001f}, {20.0f, 10.0f}, {1.5f, 1.5f}};
  for (const auto& pitch : pitches) {
    OAL_Source_SetPitch(handle, pitch.first);
    CHECK(OAL_Source_GetPitch(handle) == pitch.second);
  }
  float value = 0;
  // Asks OpenAL itself, which shows that the pitch reached the real source and not just the
  // wrapper's own field.
  alGetSourcef(Pool()->GetSource(handle)->GetObjectID(), AL_PITCH, &value);
  CHECK(value == 1.5f);
  // The ceiling of 255 keeps a sample below the 256 of a stream, however high a priority is asked
  // for.
  OAL_Source_SetPriority(handle, 300);
  CHECK(OAL_Source_GetPriority(handle) == 255);
  OAL_Source_SetPriority(handle, 1000);
  CHECK(OAL_Source_GetPriority(handle) == 255);
  OAL_Source_SetPriority(handle, 7);
  CHECK(OAL_Source_GetPriority(handle) == 7);

  const float pos[3] = {1, 2, 3}, vel[3] = {4, 5, 6};
  OAL_Source_SetAttributes(handle, pos, vel);
  OAL_Source_SetPositionRelative(handle, true);
  OAL_Source_SetMinMaxDistance(handle, 2, 40);
  const ALuint id = Pool()->GetSource(handle)->GetObjectID();
  float got[3] = {};
  alGetSourcefv(id, AL_POSITION, got);
  CHECK((got[0] == 1 && got[1] == 2 && got[2] == 3));
  alGetSourcefv(id, AL_VELOCITY, got);
  CHECK((got[0] == 4 && got[1] == 5 && got[2] == 6));
  ALint relative = AL_FALSE;
  alGetSourcei(id, AL_SOURCE_RELATIVE, &relative);
  CHECK(relative == AL_TRUE);
  alGetSourcef(id, AL_MAX_DISTANCE, &value);
  CHECK(value == 40);

  // The handle still finds its source after the stop, so the reset can be read through it: gain
  // falls to its lower bound and pitch returns to 1.
  OAL_Source_Stop(handle);  // the reset values
  CHECK(OAL_Source_GetGain(handle) == 0.00001f);
  CHECK(OAL_Source_GetPitch(handle) == 1.0f);
}

TEST_CASE("a stream's source always has priority 256") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  Library library(TestParams(2));
  cOAL_Stream* stream = LoadStream(kestest::MakeTempDir("stream_priority"), "s");
  const int handle = OAL_Stream_Play(-3, stream, 1, true);
  // A priority of 5 would let samples pre-empt the stream, so the request leaves 256 in place.
  OAL_Source_SetPriority(handle, 5);
  CHECK(OAL_Source_GetPriority(handle) == 256);
}
