// The stream updater thread: its name and pause, a clean start and join, and the main thread
// playing, seeking, stopping and unloading streams while it refills them. The library's threads
// start while another thread sets SDL hints.
#include <SDL2/SDL_hints.h>
#include <dirent.h>

#include <algorithm>
#include <string>
#include <thread>

#include "OAL_Source.h"
#include "OAL_SourceManager.h"
#include "OAL_Stream.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

// Names of this process's threads.
std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::string name = kestest::ReadFile(std::string("/proc/self/task/") + entry->d_name + "/comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    names.push_back(name);
  }
  closedir(dir);
  return names;
}

int CountThreads(const std::string& name) {
  const std::vector<std::string> names = ThreadNames();
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

}  // namespace

TEST_CASE("the updater thread runs while the library is up and is joined at shutdown") {
  REQUIRE(CountThreads("OAL Updater") == 0);
  {
    Library library(TestParams(4, true));
    // The thread names itself once it runs.
    CHECK(WaitUntil([] { return CountThreads("OAL Updater") == 1; }, 5));
    CHECK(gpDevice->GetSourceManager()->UsesThread());
  }
  // A joined thread may still be listed for a moment: the join returns before the kernel has
  // removed the thread's entry.
  CHECK(WaitUntil([] { return CountThreads("OAL Updater") == 0; }, 5));
  {
    Library library(TestParams(4, false));
    CHECK(CountThreads("OAL Updater") == 0);
    CHECK_FALSE(gpDevice->GetSourceManager()->UsesThread());
  }
}

TEST_CASE("the updater pauses 1000 / frequency milliseconds; a frequency of 0 or less takes the default") {
  const std::pair<int, int> rows[] = {{10, 100}, {15, 66}, {3, 333}, {0, 100}, {-5, 100}};
  for (const auto& row : rows) {
    CAPTURE(row.first);
    cOAL_Init_Params params = TestParams(2, true);
    params.mlUpdateFreq = row.first;
    Library library(params);
    CHECK(gpDevice->GetSourceManager()->GetThreadWaitTime() == row.second);
  }
}

TEST_CASE("streams are played, sought, stopped and unloaded while the updater refills them") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  const std::string dir = kestest::MakeTempDir("thread_streams");
  const std::string ogg = MakeOgg(dir, "busy", 1.0, 2, 22050);
  REQUIRE_FALSE(ogg.empty());
  cOAL_Init_Params params = TestParams(4, true);
  params.mlUpdateFreq = 200;  // a pass every 5 ms, to meet the main thread often
  params.mlStreamingBufferSize = 4096;
  for (int cycle = 0; cycle < 3; ++cycle) {
    Library library(params);
    std::vector<cOAL_Stream*> streams;
    for (int i = 0; i < 3; ++i) streams.push_back(OAL_Stream_Load(ogg));
    for (int round = 0; round < 40; ++round) {
      cOAL_Stream* stream = streams[round % streams.size()];
      const int handle = OAL_Stream_Play(-3, stream, 1.0f, round % 3 == 0);
      OAL_Stream_SetLoop(stream, round % 2 == 0);
      OAL_Source_SetPaused(handle, false);
      Sleep(0.004);
      OAL_Source_SetElapsedTime(handle, 0.5);
      OAL_Source_IsPlaying(handle);
      OAL_Source_GetElapsedTime(handle);
      if (round % 4 == 1) OAL_Source_Stop(handle);
      if (round % 10 == 9) {
        OAL_Stream_Unload(stream);
        streams[round % streams.size()] = OAL_Stream_Load(ogg);
      }
    }
    // The library is closed with streams still playing.
  }
  CHECK(WaitUntil([] { return CountThreads("OAL Updater") == 0; }, 5));
}

TEST_CASE("errors the main thread raises never cost the updater a buffer of the ring") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  const std::string ogg = MakeOgg(kestest::MakeTempDir("thread_errors"), "music", 1.0, 2, 44100);
  REQUIRE_FALSE(ogg.empty());
  cOAL_Init_Params params = TestParams(4, true);
  params.mlUpdateFreq = 1000;
  params.mlStreamingBufferSize = 4096;  // 23 ms of 44100 Hz stereo: the ring turns often
  params.mlStreamingBufferCount = 4;
  Library library(params, false);  // without logging the main thread raises errors all the time
  cOAL_Stream* music = OAL_Stream_Load(ogg);
  REQUIRE(music != nullptr);
  OAL_Stream_SetLoop(music, true);
  const int handle = OAL_Stream_Play(-3, music, 1.0f, false);
  REQUIRE(handle >= 0);
  cOAL_Source* source = gpDevice->GetSource(handle);
  REQUIRE(source != nullptr);

  // A position OpenAL refuses: every call raises AL_INVALID_VALUE on the main thread, outside the
  // music source's lock, while the updater unqueues and queues.
  const float bad[3] = {std::nanf(""), 0, 0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < end) OAL_Listener_SetAttributes(bad, nullptr, nullptr, nullptr);

  CHECK(OAL_Source_IsPlaying(handle));
  const double before = OAL_Source_GetElapsedTime(handle);
  source->Lock();
  const int queued = source->GetQueuedBuffers();
  source->Unlock();
  CHECK(queued == music->GetBufferCount());
  // And it still plays: its time moves on, however long the mixer takes to get to it.
  CHECK(WaitUntil([&] { return OAL_Source_GetElapsedTime(handle) != doctest::Approx(before).epsilon(0.01); }, 5));
}

TEST_CASE("the library starts on a thread of its own while the main thread sets SDL hints") {
  // The engine opens the device ahead, beside the window's start, which sets hints; SDL keeps
  // them in a list without a lock, so the library's threads must start without reading them.
  // Under ThreadSanitizer a read of that list is a race with the writes below.
  cOAL_Init_Params withThreads = TestParams(4, true);
  withThreads.mbUseEFX = true;  // the slot updater's thread as well as the stream updater's
  cOAL_Init_Params silent = TestParams(4, false);
  silent.mbSilentOutput = true;  // the silent mixer's thread
  for (const cOAL_Init_Params& params : {withThreads, silent}) {
    CAPTURE(params.mbSilentOutput);
    OAL_SetupLogging(true, eOAL_LogOutput_File, eOAL_LogVerbose_High, "oal_test");
    bool bStarted = false;
    std::thread opener([&] {
      cOAL_Init_Params started = params;
      bStarted = OAL_Init(started);
    });
    for (int i = 0; i < 50; ++i) SDL_SetHint(("KES_TEST_HINT_" + std::to_string(i)).c_str(), "1");
    opener.join();
    CHECK(bStarted);
    if (params.mbSilentOutput) {
      CHECK(WaitUntil([] { return CountThreads("OAL Silent Outp") == 1; }, 5));
    } else {
      CHECK(WaitUntil([] { return CountThreads("OAL Updater") == 1; }, 5));
    }
    OAL_Close();
  }
}
