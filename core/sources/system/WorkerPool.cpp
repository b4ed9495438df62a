#include "system/WorkerPool.h"

#include <pthread.h>

#include <algorithm>

namespace kes {

cWorkerPool::cWorkerPool(int alThreads) : mlMaxThreads(std::max(1, alThreads)) {}

cWorkerPool::~cWorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mbStopping = true;
  }
  mWake.notify_all();
  for (std::thread& thread : mvThreads) thread.join();
}

void cWorkerPool::Run(std::function<void()> aWork) {
  std::lock_guard<std::mutex> lock(mMutex);
  mQueue.push_back(std::move(aWork));
  // A thread is started only while none waits and the queue holds more than the busy ones take.
  if (mlIdle == 0 && static_cast<int>(mvThreads.size()) < mlMaxThreads) {
    mvThreads.emplace_back([this]() { Work(); });
    pthread_setname_np(mvThreads.back().native_handle(), "kes worker");
  } else {
    mWake.notify_one();
  }
}

int cWorkerPool::ThreadsBesideMain(int alMost) {
  const int lCores = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, std::min(alMost, lCores - 1));
}

void cWorkerPool::Work() {
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    if (mQueue.empty()) {
      if (mbStopping) return;
      ++mlIdle;
      mWake.wait(lock, [this]() { return mbStopping || !mQueue.empty(); });
      --mlIdle;
      continue;
    }
    std::function<void()> work = std::move(mQueue.front());
    mQueue.pop_front();
    lock.unlock();
    work();
    lock.lock();
  }
}

}  // namespace kes
