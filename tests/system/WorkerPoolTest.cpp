// The worker pool: everything handed over runs once, on threads other than the caller's, as
// many at a time as it has threads, and what is still queued runs before the pool goes. Claimable
// work runs once, on a worker or on its owner, never after it was cancelled. A loop over indices
// runs each once, spread over the caller and helper threads.
#include <doctest/doctest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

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

TEST_CASE("claimable work runs once: on a worker, or on its owner when no worker has begun it") {
  cWorkerPool pool(1);
  // The pool's only thread is held in work of its own, so that what is queued behind waits.
  std::mutex mutex;
  std::condition_variable release;
  bool bReleased = false;
  std::atomic<bool> bHeld(false);
  pool.Run([&]() {
    bHeld = true;
    std::unique_lock<std::mutex> lock(mutex);
    release.wait(lock, [&]() { return bReleased; });
  });
  while (!bHeld.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto Release = [&]() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      bReleased = true;
    }
    release.notify_all();
  };

  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> lRuns(0);
  std::thread::id ranOn;
  cClaimableWork work;
  CHECK_FALSE(work.Finish());
  SUBCASE("finished before a worker comes to it: done by the owner at once") {
    work.Start(pool, [&]() {
      ++lRuns;
      ranOn = std::this_thread::get_id();
    });
    CHECK(work.IsStarted());
    CHECK(work.Finish());
    CHECK(ranOn == caller);
    CHECK_FALSE(work.IsStarted());
    Release();
  }
  SUBCASE("cancelled, or let go of, before a worker comes to it: never runs") {
    work.Start(pool, [&]() { ++lRuns; });
    work.Cancel();
    CHECK_FALSE(work.Finish());
    {
      cClaimableWork dropped;
      dropped.Start(pool, [&]() { ++lRuns; });
    }
    Release();
  }
  SUBCASE("begun by a worker: finishing waits for it") {
    Release();
    std::atomic<bool> bBegun(false);
    work.Start(pool, [&]() {
      bBegun = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ranOn = std::this_thread::get_id();
      ++lRuns;
    });
    while (!bBegun.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CHECK(work.Finish());
    CHECK(lRuns.load() == 1);
    CHECK(ranOn != caller);
  }
  // Everything queued has run or been skipped by the time the pool is idle again.
  std::atomic<bool> bDrained(false);
  pool.Run([&]() { bDrained = true; });
  while (!bDrained.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  CHECK(lRuns.load() <= 1);
}

TEST_CASE("each index runs once, on the caller and its helpers together, and the call returns after all") {
  SUBCASE("helpers") {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread::id> vThreads;
    std::vector<int> vRuns(40, 0);
    bool bTogether = true;
    cWorkerPool::ForEachIndex(vRuns.size(), 3, [&](size_t i) {
      std::unique_lock<std::mutex> lock(mutex);
      ++vRuns[i];
      if (std::find(vThreads.begin(), vThreads.end(), std::this_thread::get_id()) == vThreads.end()) {
        vThreads.push_back(std::this_thread::get_id());
        changed.notify_all();
      }
      // The first index waits for a second thread: a loop that ran alone would never get one.
      if (!changed.wait_for(lock, std::chrono::seconds(20), [&]() { return vThreads.size() >= 2; })) bTogether = false;
    });
    CHECK(bTogether);
    CHECK(std::count(vRuns.begin(), vRuns.end(), 1) == static_cast<long>(vRuns.size()));
  }
  SUBCASE("no helpers, or nothing to do") {
    const std::thread::id caller = std::this_thread::get_id();
    int lRuns = 0, lElsewhere = 0;
    cWorkerPool::ForEachIndex(5, 0, [&](size_t) {
      ++lRuns;
      if (std::this_thread::get_id() != caller) ++lElsewhere;
    });
    cWorkerPool::ForEachIndex(0, 4, [&](size_t) { ++lRuns; });
    CHECK(lRuns == 5);
    CHECK(lElsewhere == 0);
  }
}
