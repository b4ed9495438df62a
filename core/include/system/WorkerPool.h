#pragma once
// A few threads that run work handed to them, oldest first: pure computation that a caller
// starts early and collects later (decoding images while the main thread loads the rest).

#include <condition_variable>
#include <deque>
#include <functional>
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

}  // namespace kes
