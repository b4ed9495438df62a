#include "system/SafeFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "system/Log.h"

namespace kes {

namespace {

std::atomic<bool> gbFileWritingEnabled{true};

const char kTempMark[] = ".tmp";

// The file that is really replaced: the target of a symbolic link, so the link survives.
tString ResolveTarget(const tString& asPath) {
  struct stat linkInfo;
  if (lstat(asPath.c_str(), &linkInfo) != 0 || !S_ISLNK(linkInfo.st_mode)) return asPath;
  char vResolved[PATH_MAX];
  if (realpath(asPath.c_str(), vResolved) == nullptr) return asPath;  // Dangling: replace the link itself.
  return vResolved;
}

// Creates a new, unique temporary file next to asTarget; -1 on failure (errno set).
int CreateTempFile(const tString& asTarget, tString& asTempOut) {
  // Unique within the process; the process id makes it unique between processes.
  static std::atomic<unsigned int> glCounter{0};
  for (int lTry = 0; lTry < 100; ++lTry) {
    asTempOut = asTarget + kTempMark + std::to_string(static_cast<long>(getpid())) + "_" + std::to_string(glCounter++);
    // 0666 lets the umask decide, as for a file created with fopen.
    const int lFd = open(asTempOut.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (lFd >= 0 || errno != EEXIST) return lFd;
  }
  return -1;
}

// The process id in asName when it is the name of a temporary file of this writer,
// "<target>.tmp<pid>_<n>" with the numbers as CreateTempFile writes them (no sign, no leading
// zero), and the target's name (asBaseOut) is not empty; 0 for any other name.
pid_t TempFileOwner(const tString& asName, tString* asBaseOut) {
  // Neither number holds a dot, so the last mark is the only one that can start the suffix.
  const size_t lMark = asName.rfind(kTempMark);
  if (lMark == tString::npos || lMark == 0) return 0;
  // A run of digits from lPos up to the end or a stop character; false unless it is a number
  // as std::to_string writes it and no larger than alMax.
  const auto ReadNumber = [&asName](size_t& lPos, unsigned long long alMax, unsigned long long& alValue) {
    const size_t lStart = lPos;
    alValue = 0;
    for (; lPos < asName.size() && asName[lPos] >= '0' && asName[lPos] <= '9'; ++lPos) {
      alValue = alValue * 10 + static_cast<unsigned long long>(asName[lPos] - '0');
      if (alValue > alMax) return false;
    }
    if (lPos == lStart) return false;
    return asName[lStart] != '0' || lPos == lStart + 1;
  };
  size_t lPos = lMark + sizeof(kTempMark) - 1;
  unsigned long long lPid = 0, lCounter = 0;
  if (!ReadNumber(lPos, INT_MAX, lPid) || lPid == 0) return 0;
  if (lPos >= asName.size() || asName[lPos] != '_') return 0;
  ++lPos;
  if (!ReadNumber(lPos, UINT_MAX, lCounter) || lPos != asName.size()) return 0;
  if (asBaseOut != nullptr) *asBaseOut = asName.substr(0, lMark);
  return static_cast<pid_t>(lPid);
}

// A process killed while saving leaves its temporary file beside the target. Such files are
// removed once their process is gone; those of running processes (this one included, whose
// other threads may be saving right now) may still become the file and are left alone, and so
// is anything that is not a plain file. With apBase only the temporary files of that target
// go. Returns how many were removed.
int RemoveStaleTempFilesOf(const tString& asFolder, const tString* apBase) {
  const tString sFolder = asFolder.empty() ? tString(".") : asFolder;
  DIR* pDir = opendir(sFolder.c_str());
  if (pDir == nullptr) return 0;
  const tString sShownFolder = asFolder.empty() || asFolder.back() == '/' ? asFolder : asFolder + "/";
  const pid_t lSelf = getpid();
  int lRemoved = 0;
  while (const dirent* pEntry = readdir(pDir)) {
    tString sBase;
    const pid_t lOwner = TempFileOwner(pEntry->d_name, &sBase);
    if (lOwner <= 0 || lOwner == lSelf || (apBase != nullptr && sBase != *apBase)) continue;
    if (kill(lOwner, 0) == 0 || errno != ESRCH) continue;
    struct stat info;
    if (fstatat(dirfd(pDir), pEntry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    if (unlinkat(dirfd(pDir), pEntry->d_name, 0) == 0) {
      Log("Removed '%s%s', left by an ended process\n", sShownFolder.c_str(), pEntry->d_name);
      ++lRemoved;
    }
  }
  closedir(pDir);
  return lRemoved;
}

void RemoveStaleTempFiles(const tString& asTarget) {
  const size_t lSlash = asTarget.rfind('/');
  const tString sFolder = lSlash == tString::npos ? tString() : asTarget.substr(0, lSlash + 1);
  const tString sBase = lSlash == tString::npos ? asTarget : asTarget.substr(lSlash + 1);
  RemoveStaleTempFilesOf(sFolder, &sBase);
}

// The folder whose writes fail on purpose in a test, and the system's reason they give. Never
// destroyed, as the background saver that reads it may still write at exit.
struct cWriteFault {
  std::mutex mMutex;
  tString msFolder;
  int mlErrno = 0;
};
cWriteFault& WriteFault() {
  static cWriteFault* const pFault = new cWriteFault();
  return *pFault;
}

// The reason a test's fault gives for a write of asTarget, or 0.
int FaultFor(const tString& asTarget) {
  cWriteFault& fault = WriteFault();
  std::lock_guard<std::mutex> lock(fault.mMutex);
  if (fault.msFolder.empty()) return 0;
  return asTarget.compare(0, fault.msFolder.size(), fault.msFolder) == 0 ? fault.mlErrno : 0;
}

// Makes the rename itself durable; failure only weakens crash safety, so it is not an error.
void SyncFolder(const tString& asTarget) {
  const size_t lSlash = asTarget.rfind('/');
  const tString sFolder = lSlash == tString::npos ? tString(".") : asTarget.substr(0, lSlash + 1);
  const int lFd = open(sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lFd < 0) return;
  fsync(lFd);
  close(lFd);
}

// The whole write; abSync waits for the disk before the rename and after it. A failure is
// logged with the file and the reason, or, with apWhy, only told there.
bool WriteAndReplace(const tString& asPath, const std::function<bool(FILE*)>& aWriter, bool abSync,
                     tString* apWhy = nullptr) {
  const auto Fail = [&asPath, apWhy](const tString& asWhy) {
    if (apWhy != nullptr) {
      *apWhy = asWhy;
    } else {
      Warning("Could not write '%s': %s\n", asPath.c_str(), asWhy.c_str());
    }
    return false;
  };
  if (!gbFileWritingEnabled.load()) return Fail("writing files is off");
  const tString sTarget = ResolveTarget(asPath);
  RemoveStaleTempFiles(sTarget);
  if (const int lFault = FaultFor(sTarget)) return Fail(std::strerror(lFault));
  tString sTemp;
  const int lFd = CreateTempFile(sTarget, sTemp);
  if (lFd < 0) return Fail(std::strerror(errno));

  struct stat oldInfo;
  if (stat(sTarget.c_str(), &oldInfo) == 0) fchmod(lFd, oldInfo.st_mode & 07777);

  FILE* pFile = fdopen(lFd, "w");
  if (pFile == nullptr) {
    const int lErr = errno;
    close(lFd);
    unlink(sTemp.c_str());
    return Fail(std::strerror(lErr));
  }

  // A write error inside aWriter leaves the stream's error flag and errno, which tell why.
  errno = 0;
  const bool bWritten = aWriter(pFile);
  int lErr = !bWritten && std::ferror(pFile) ? errno : 0;
  bool bOk = bWritten;
  if (bOk && (std::fflush(pFile) != 0 || std::ferror(pFile))) {
    lErr = errno;
    bOk = false;
  }
  if (bOk && abSync && fsync(fileno(pFile)) != 0) {
    lErr = errno;
    bOk = false;
  }
  if (std::fclose(pFile) != 0 && bOk) {
    lErr = errno;
    bOk = false;
  }
  if (bOk && std::rename(sTemp.c_str(), sTarget.c_str()) != 0) {
    lErr = errno;
    bOk = false;
  }

  if (!bOk) {
    unlink(sTemp.c_str());
    return Fail(!bWritten && lErr == 0 ? "writing the content failed" : std::strerror(lErr));
  }
  if (abSync) SyncFolder(sTarget);
  return true;
}

bool WriteText(FILE* apFile, const std::string& asText) {
  return std::fwrite(asText.data(), 1, asText.size(), apFile) == asText.size();
}

class cBackgroundSaver;
cBackgroundSaver& BackgroundSaver();

// One thread writes the files handed over in the background, in the order given. It starts
// with the first and is never destroyed, so that saves at exit can still wait for it; an exit
// handler writes what is still queued.
class cBackgroundSaver {
 public:
  cBackgroundSaver() {
    // A child process has no writer thread, and a lock held by it at the fork would never be
    // released there: the fork waits for the lock, and the child starts with an empty queue
    // (the parent writes what was queued).
    pthread_atfork([] { BackgroundSaver().mMutex.lock(); }, [] { BackgroundSaver().mMutex.unlock(); },
                   [] { BackgroundSaver().ForgetInChild(); });
  }

  void Queue(const tString& asPath, std::function<bool(FILE*)> aWriter, bool abSync) {
    std::lock_guard<std::mutex> lock(mMutex);
    mvJobs.push_back(cJob{asPath, std::move(aWriter), abSync});
    if (!mbStarted) {
      mbStarted = true;
      std::thread([this] { Run(); }).detach();
      std::atexit([] { WaitForBackgroundSaves(); });
    }
    mWake.notify_one();
  }

  /// Until no save of asPath (of any file when null) is queued or being written.
  void Wait(const tString* apPath) {
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this, apPath] {
      if (apPath == nullptr) return mvJobs.empty() && !mbWriting;
      if (mbWriting && msWritingPath == *apPath) return false;
      return std::none_of(mvJobs.begin(), mvJobs.end(), [apPath](const cJob& aJob) { return aJob.msPath == *apPath; });
    });
  }

 private:
  void ForgetInChild() {
    mvJobs.clear();
    mbWriting = false;
    mbStarted = false;
    mMutex.unlock();
  }

  struct cJob {
    tString msPath;
    std::function<bool(FILE*)> mWriter;
    bool mbSync;
  };

  void Run() {
    pthread_setname_np(pthread_self(), "kes file saver");
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      mWake.wait(lock, [this] { return !mvJobs.empty(); });
      const cJob job = std::move(mvJobs.front());
      mvJobs.pop_front();
      mbWriting = true;
      msWritingPath = job.msPath;
      lock.unlock();
      WriteAndReplace(job.msPath, job.mWriter, job.mbSync);
      lock.lock();
      mbWriting = false;
      mIdle.notify_all();
    }
  }

  std::mutex mMutex;
  std::condition_variable mWake, mIdle;
  std::deque<cJob> mvJobs;
  tString msWritingPath;
  bool mbStarted = false;
  bool mbWriting = false;
};

cBackgroundSaver& BackgroundSaver() {
  static cBackgroundSaver* const pSaver = new cBackgroundSaver();
  return *pSaver;
}

}  // namespace

void SetFileWritingEnabled(bool abEnabled) { gbFileWritingEnabled.store(abEnabled); }

bool IsFileWritingEnabled() { return gbFileWritingEnabled.load(); }

int RemoveStaleTempFilesIn(const tString& asFolder) { return RemoveStaleTempFilesOf(asFolder, nullptr); }

void IgnoreFileSizeLimitSignal() { signal(SIGXFSZ, SIG_IGN); }

void SetWriteFaultForTests(const tString& asFolder, int alErrno) {
  cWriteFault& fault = WriteFault();
  std::lock_guard<std::mutex> lock(fault.mMutex);
  fault.msFolder = asFolder.empty() || asFolder.back() == '/' ? asFolder : asFolder + "/";
  fault.mlErrno = alErrno;
}

bool SaveFileSafely(const tString& asPath, const std::function<bool(FILE*)>& aWriter) {
  // What was handed to the background for this file goes first: it is an older content.
  BackgroundSaver().Wait(&asPath);
  return WriteAndReplace(asPath, aWriter, true);
}

bool SaveFileSafely(const tString& asPath, const std::function<bool(FILE*)>& aWriter, tString& asWhy) {
  BackgroundSaver().Wait(&asPath);
  return WriteAndReplace(asPath, aWriter, true, &asWhy);
}

void SaveFileSafelyInBackground(const tString& asPath, std::string asContent) {
  BackgroundSaver().Queue(
      asPath, [sContent = std::move(asContent)](FILE* apFile) { return WriteText(apFile, sContent); }, true);
}

void SaveCacheFileInBackground(const tString& asPath, std::function<bool(FILE*)> aWriter) {
  BackgroundSaver().Queue(asPath, std::move(aWriter), false);
}

void WaitForBackgroundSaves() { BackgroundSaver().Wait(nullptr); }

void WaitForBackgroundSave(const tString& asPath) { BackgroundSaver().Wait(&asPath); }

bool SaveCacheFile(const tString& asPath, const std::function<bool(FILE*)>& aWriter) {
  BackgroundSaver().Wait(&asPath);
  return WriteAndReplace(asPath, aWriter, false);
}

}  // namespace kes
