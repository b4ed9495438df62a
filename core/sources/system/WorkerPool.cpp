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

void cWorkerPool::ForEachIndex(size_t alCount, int alHelpers, const std::function<void(size_t)>& aDo) {
  std::atomic<size_t> lNext{0};
  auto takeAll = [&]() {
    for (size_t i = lNext++; i < alCount; i = lNext++) aDo(i);
  };
  const size_t lHelpers = std::min(static_cast<size_t>(std::max(0, alHelpers)), alCount > 0 ? alCount - 1 : 0);
  if (lHelpers == 0) {
    takeAll();
    return;
  }
  // The pool's end waits for the helpers, which may still be on their last index when this
  // thread runs out of them.
  cWorkerPool helpers(static_cast<int>(lHelpers));
  for (size_t i = 0; i < lHelpers; ++i) helpers.Run(takeAll);
  takeAll();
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

//---------------------------------------------------------------------------------------

void cClaimableWork::Start(cWorkerPool& aPool, std::function<void()> aWork) {
  Cancel();
  mpState = std::make_shared<cState>();
  mpState->mWork = std::move(aWork);
  auto pTask = std::make_shared<std::packaged_task<void()>>([pState = mpState]() {
    if (!pState->mbClaimed.exchange(true)) pState->mWork();
  });
  mDone = pTask->get_future().share();
  aPool.Run([pTask]() { (*pTask)(); });
}

bool cClaimableWork::Finish() {
  if (!mpState) return false;
  if (!mpState->mbClaimed.exchange(true)) {
    mpState->mWork();
  } else {
    mDone.wait();
  }
  mpState.reset();
  mDone = std::shared_future<void>();
  return true;
}

void cClaimableWork::Cancel() {
  if (!mpState) return;
  // Claimed here, the work never runs and the worker only skips it; claimed by a worker, it is
  // waited for.
  if (mpState->mbClaimed.exchange(true)) mDone.wait();
  mpState.reset();
  mDone = std::shared_future<void>();
}

}  // namespace kes
