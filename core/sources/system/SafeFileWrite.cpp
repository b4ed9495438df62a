#include "system/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "system/Log.h"

namespace kes {

namespace {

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
    asTempOut = asTarget + ".tmp" + std::to_string(static_cast<long>(getpid())) + "_" + std::to_string(glCounter++);
    // 0666 lets the umask decide, as for a file created with fopen.
    const int lFd = open(asTempOut.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (lFd >= 0 || errno != EEXIST) return lFd;
  }
  return -1;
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

}  // namespace

bool SaveFileSafely(const tString& asPath, const std::function<bool(FILE*)>& aWriter) {
  const tString sTarget = ResolveTarget(asPath);
  tString sTemp;
  const int lFd = CreateTempFile(sTarget, sTemp);
  if (lFd < 0) {
    Warning("Could not write '%s': %s\n", asPath.c_str(), std::strerror(errno));
    return false;
  }

  struct stat oldInfo;
  if (stat(sTarget.c_str(), &oldInfo) == 0) fchmod(lFd, oldInfo.st_mode & 07777);

  FILE* pFile = fdopen(lFd, "w");
  if (pFile == nullptr) {
    const int lErr = errno;
    close(lFd);
    unlink(sTemp.c_str());
    Warning("Could not write '%s': %s\n", asPath.c_str(), std::strerror(lErr));
    return false;
  }

  const bool bWritten = aWriter(pFile);
  int lErr = 0;
  bool bOk = bWritten;
  if (bOk && (std::fflush(pFile) != 0 || std::ferror(pFile))) {
    lErr = errno;
    bOk = false;
  }
  if (bOk && fsync(fileno(pFile)) != 0) {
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
    if (!bWritten) {
      Warning("Could not write '%s': writing the content failed\n", asPath.c_str());
    } else {
      Warning("Could not write '%s': %s\n", asPath.c_str(), std::strerror(lErr));
    }
    return false;
  }
  SyncFolder(sTarget);
  return true;
}

}  // namespace kes
