// The worker pool: everything handed over runs once, on threads other than the caller's, as
// many at a time as it has threads, and what is still queued runs before the pool goes.
#include <doctest/doctest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "system/WorkerPool.h"

using namespace kes;

TEST_CASE("a worker pool runs all its work off the caller's thread, with up to its threads at once") {
  std::atomic<int> lRan(0), lOnCaller(0), lBusy(0), lMostBusy(0);
  std::mutex mutex;
  std::condition_variable release;
  bool bReleased = false;
  const std::thread::id caller = std::this_thread::get_id();
  {
    cWorkerPool pool(2);
    for (int i = 0; i < 6; ++i) {
      pool.Run([&]() {
        if (std::this_thread::get_id() == caller) ++lOnCaller;
        const int lNow = ++lBusy;
        int lMost = lMostBusy.load();
        while (lNow > lMost && !lMostBusy.compare_exchange_weak(lMost, lNow)) {
        }
        std::unique_lock<std::mutex> lock(mutex);
        release.wait(lock, [&]() { return bReleased; });
        --lBusy;
        ++lRan;
      });
    }
    // Both threads take work and wait in it; the other four are queued behind them.
    while (lBusy.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CHECK(lRan.load() == 0);
    {
      std::lock_guard<std::mutex> lock(mutex);
      bReleased = true;
    }
    release.notify_all();
  }  // the pool goes: what is queued runs first
  CHECK(lRan.load() == 6);
  CHECK(lOnCaller.load() == 0);
  CHECK(lMostBusy.load() == 2);

  SUBCASE("work handed over after the threads went idle still runs") {
    cWorkerPool pool(1);
    std::atomic<int> lLater(0);
    pool.Run([&]() { ++lLater; });
    while (lLater.load() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pool.Run([&]() { ++lLater; });
    while (lLater.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CHECK(lLater.load() == 2);
  }
  CHECK(cWorkerPool::ThreadsBesideMain(4) >= 1);
  CHECK(cWorkerPool::ThreadsBesideMain(4) <= 4);
}
