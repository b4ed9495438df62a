#pragma once
// A few threads that run work handed to them, oldest first: pure computation that a caller
// starts early and collects later (decoding images while the main thread loads the rest).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kes {

class cWorkerPool {
 public:
  /// alThreads threads at most (at least one), started when the first work is handed over.
  explicit cWorkerPool(int alThreads);
  /// Runs what is still queued, then joins the threads.
  ~cWorkerPool();
  cWorkerPool(const cWorkerPool&) = delete;
  cWorkerPool& operator=(const cWorkerPool&) = delete;

  /// Queues aWork; it must not throw. The caller waits for its result on its own terms.
  void Run(std::function<void()> aWork);

  /// One thread fewer than the machine has, at most alMost, at least one.
  static int ThreadsBesideMain(int alMost);
  /// Runs aDo(0) to aDo(alCount - 1), each once, on the calling thread and on up to alHelpers
  /// threads started for the call, and returns when every one has run. aDo must not throw.
  static void ForEachIndex(size_t alCount, int alHelpers, const std::function<void(size_t)>& aDo);

 private:
  void Work();

  int mlMaxThreads;
  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<std::function<void()>> mQueue;
  std::vector<std::thread> mvThreads;
  int mlIdle = 0;
  bool mbStopping = false;
};

/// Work started on a pool that its owner may still do itself: whoever claims it first runs it,
/// a worker or the owner, so an owner that needs the result before a worker has come to it
/// does not wait behind the rest of the queue. The work writes only what the owner reads after
/// Finish; it must not throw.
class cClaimableWork {
 public:
  cClaimableWork() = default;
  /// Cancels the work: what it writes may go with its owner.
  ~cClaimableWork() { Cancel(); }
  cClaimableWork(cClaimableWork&&) = default;
  cClaimableWork& operator=(cClaimableWork&& aOther) {
    Cancel();
    mpState = std::move(aOther.mpState);
    mDone = std::move(aOther.mDone);
    return *this;
  }
  cClaimableWork(const cClaimableWork&) = delete;
  cClaimableWork& operator=(const cClaimableWork&) = delete;

  /// Queues aWork on apPool; a work already started is cancelled first.
  void Start(cWorkerPool& aPool, std::function<void()> aWork);
  /// Does the work here when no worker has begun it, else waits for the worker. False when no
  /// work is started.
  bool Finish();
  /// Keeps the work from running, or waits for it to end when a worker has begun it. Afterwards
  /// no thread touches what the work would write.
  void Cancel();
  /// True between Start and Finish or Cancel.
  bool IsStarted() const { return mpState != nullptr; }

 private:
  struct cState {
    std::function<void()> mWork;
    std::atomic<bool> mbClaimed{false};
  };
  std::shared_ptr<cState> mpState;
  std::shared_future<void> mDone;
};

}  // namespace kes
