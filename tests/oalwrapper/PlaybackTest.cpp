// Playing samples through the playback interface on the null device: play to the end, pause,
// start paused, loop, stop, seek, pitch, and unloading what plays.
#include <chrono>

#include "OAL_Sample.h"
#include "OAL_SourceManager.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

cOAL_Sample* LoadTone(double seconds, int channels = 1) {
  const std::string wav = Wav(channels, 22050, 16, Tone16(440, 22050, seconds, channels, 0.5));
  cOAL_Sample* sample = OAL_Sample_LoadFromBuffer(wav.data(), wav.size());
  REQUIRE(sample != nullptr);
  return sample;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

TEST_CASE("a sample plays to its end and its source is free again once it is stopped") {
  Library library(TestParams(4));
  // A second long, so that a test thread held up by a busy machine still finds it playing.
  cOAL_Sample* sample = LoadTone(1.0);
  const double start = Now();
  const int handle = OAL_Sample_Play(-3, sample, 1.0f, false, 10);
  REQUIRE(handle >= 0);
  CHECK(OAL_Source_IsPlaying(handle));
  CHECK(OAL_Source_GetTotalTime(handle) == doctest::Approx(1.0));
  CHECK(WaitUntil([&] { return OAL_Source_GetElapsedTime(handle) > 0.1; }, 5));
  CHECK(OAL_Source_IsPlaying(handle));
  REQUIRE(WaitUntil([&] { return !OAL_Source_IsPlaying(handle); }, 5));
  CHECK(Now() - start >= 0.95);
  CHECK_FALSE(OAL_Source_IsBufferUnderrun(handle));
  // Finished by the mixer, the source is still its sound's until stopped; then it is the first
  // free one again.
  const int other = OAL_Sample_Play(-3, sample, 1.0f, true, 10);
  CHECK(cOAL_SourceManager::GetUnpackedSourceId(other) != cOAL_SourceManager::GetUnpackedSourceId(handle));
  OAL_Source_Stop(handle);
  const int next = OAL_Sample_Play(-3, sample, 1.0f, true, 10);
  CHECK(cOAL_SourceManager::GetUnpackedSourceId(next) == cOAL_SourceManager::GetUnpackedSourceId(handle));
  CHECK_FALSE(OAL_Source_IsPlaying(handle));
}

TEST_CASE("a sound started paused is silent and counted as playing until it is un-paused") {
  Library library(TestParams(4));
  cOAL_Sample* sample = LoadTone(1.0);
  const int handle = OAL_Sample_Play(-3, sample, 1.0f, true, 10);
  Sleep(0.15);
  CHECK(OAL_Source_IsPlaying(handle));
  CHECK(OAL_Source_GetElapsedTime(handle) == 0);
  OAL_Source_SetPaused(handle, false);
  REQUIRE(WaitUntil([&] { return OAL_Source_GetElapsedTime(handle) > 0.05; }, 5));

  OAL_Source_SetPaused(handle, true);
  const double pausedAt = OAL_Source_GetElapsedTime(handle);
  Sleep(0.15);
  CHECK(OAL_Source_GetElapsedTime(handle) == pausedAt);
  CHECK(OAL_Source_IsPlaying(handle));
  OAL_Source_SetPaused(handle, false);
  OAL_Source_SetPaused(handle, false);  // un-pausing a playing sound changes nothing
  CHECK(WaitUntil([&] { return OAL_Source_GetElapsedTime(handle) > pausedAt + 0.05; }, 5));

  OAL_Source_Stop(handle);
  CHECK_FALSE(OAL_Source_IsPlaying(handle));
}

TEST_CASE("a looping sample keeps playing past its length until looping is turned off") {
  Library library(TestParams(4));
  cOAL_Sample* sample = LoadTone(0.2);
  const int handle = OAL_Sample_Play(-3, sample, 1.0f, true, 10);
  OAL_Source_SetLoop(handle, true);
  OAL_Source_SetPaused(handle, false);
  for (int i = 0; i < 6; ++i) {
    Sleep(0.1);
    CHECK(OAL_Source_IsPlaying(handle));
    CHECK(OAL_Source_GetElapsedTime(handle) <= 0.2);
  }
  OAL_Source_SetLoop(handle, false);
  CHECK(WaitUntil([&] { return !OAL_Source_IsPlaying(handle); }, 5));
}

TEST_CASE("the elapsed time of a playing sample can be set") {
  Library library(TestParams(4));
  cOAL_Sample* sample = LoadTone(2.0);
  // Paused, so that the time read back is the time set however long the machine takes.
  const int handle = OAL_Sample_Play(-3, sample, 1.0f, false, 10);
  OAL_Source_SetPaused(handle, true);
  OAL_Source_SetElapsedTime(handle, 1.5);
  CHECK(OAL_Source_GetElapsedTime(handle) == doctest::Approx(1.5).epsilon(0.001));
  CHECK(OAL_Source_IsPlaying(handle));
  OAL_Source_SetPaused(handle, false);
  CHECK(WaitUntil([&] { return OAL_Source_GetElapsedTime(handle) > 1.55; }, 5));
}

TEST_CASE("unloading a sample stops every source playing it") {
  Library library(TestParams(4));
  cOAL_Sample* sample = LoadTone(2.0);
  cOAL_Sample* other = LoadTone(2.0);
  int handles[3];
  for (int& handle : handles) {
    handle = OAL_Sample_Play(-3, sample, 1.0f, false, 10);
    REQUIRE(handle >= 0);
  }
  // Started paused, so that it is still playing when looked at however long the machine takes.
  const int kept = OAL_Sample_Play(-3, other, 1.0f, true, 10);
  CHECK(sample->GetBoundSources().size() == 3);
  OAL_Sample_Unload(sample);
  for (int handle : handles) {
    CHECK_FALSE(OAL_Source_IsPlaying(handle));
    CHECK(OAL_Source_GetPriority(handle) == 255);
  }
  CHECK(OAL_Source_IsPlaying(kept));
  CHECK(gpDevice->GetSourceManager()->GetAvailableVoices() == 3);
}
