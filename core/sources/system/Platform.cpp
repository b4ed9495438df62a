#include "system/Platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <cwctype>

#include "system/Log.h"
#include "system/SafeFileWrite.h"

namespace kes {

namespace {

tString ToPath(const tWString& asPath) { return cString::To8Char(asPath); }

cCalendarDate DateFromTm(const struct tm& aTime) {
  cCalendarDate date;
  date.seconds = aTime.tm_sec;
  date.minutes = aTime.tm_min;
  date.hours = aTime.tm_hour;
  date.month_day = aTime.tm_mday;
  date.month = aTime.tm_mon;
  date.year = aTime.tm_year + 1900;
  date.week_day = aTime.tm_wday;
  date.year_day = aTime.tm_yday;
  return date;
}

cCalendarDate UtcDate(time_t alTime) {
  struct tm tmUtc;
  return gmtime_r(&alTime, &tmUtc) == nullptr ? cCalendarDate() : DateFromTm(tmUtc);
}

int ClampedSize(off_t alSize) { return alSize > INT_MAX ? INT_MAX : static_cast<int>(alSize); }

bool CharsMatch(wchar_t aMask, wchar_t aName) {
  return std::towupper(static_cast<wint_t>(aMask)) == std::towupper(static_cast<wint_t>(aName));
}

}  // namespace

bool FileExists(const tWString& asFileName) {
  FILE* pFile = fopen(ToPath(asFileName).c_str(), "rb");
  if (pFile == nullptr) return false;
  fclose(pFile);
  return true;
}

void RemoveFile(const tWString& asFileName) { std::remove(ToPath(asFileName).c_str()); }

bool CloneFile(const tWString& asSrcFileName, const tWString& asDestFileName, bool abFailIfExists) {
  if (abFailIfExists && FileExists(asDestFileName)) return true;

  const tString sSource = ToPath(asSrcFileName);
  FILE* pSource = fopen(sSource.c_str(), "rb");
  if (pSource == nullptr) {
    Warning("Could not copy '%s': %s\n", sSource.c_str(), std::strerror(errno));
    return false;
  }
  // The copy goes to a temporary file first, so a failed read or write never leaves a
  // truncated target, and copying a file onto itself keeps its content.
  const bool bCopied = SaveFileSafely(ToPath(asDestFileName), [pSource](FILE* apTarget) {
    char vBuffer[64 * 1024];
    size_t lRead;
    while ((lRead = fread(vBuffer, 1, sizeof(vBuffer), pSource)) > 0) {
      if (fwrite(vBuffer, 1, lRead, apTarget) != lRead) return false;
    }
    return ferror(pSource) == 0;
  });
  fclose(pSource);
  return bCopied;
}

tString WorkingDirectory() {
  std::string sBuffer(4096, '\0');
  while (getcwd(&sBuffer[0], sBuffer.size()) == nullptr) {
    if (errno != ERANGE || sBuffer.size() >= (1u << 20)) return ".";
    sBuffer.resize(sBuffer.size() * 2);
  }
  return sBuffer.c_str();
}

bool CreateFolder(const tWString& asPath) { return IsFileWritingEnabled() && mkdir(ToPath(asPath).c_str(), 0755) == 0; }

bool FolderExists(const tWString& asPath) {
  struct stat info;
  return stat(ToPath(asPath).c_str(), &info) == 0;
}

bool IsFileLink(const tWString& asPath) {
  struct stat info;
  return lstat(ToPath(asPath).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool LinkFile(const tWString& asPointsTo, const tWString& asLinkPath) {
  return symlink(ToPath(asPointsTo).c_str(), ToPath(asLinkPath).c_str()) == 0;
}

bool RenameFile(const tWString& asFrom, const tWString& asTo) {
  return std::rename(ToPath(asFrom).c_str(), ToPath(asTo).c_str()) == 0;
}

cCalendarDate LocalDateNow() {
  const time_t lNow = time(nullptr);
  struct tm tmLocal;
  return localtime_r(&lNow, &tmLocal) == nullptr ? cCalendarDate() : DateFromTm(tmLocal);
}

cCalendarDate FileModifiedDate(const tWString& asFilePath) {
  struct stat info;
  if (stat(ToPath(asFilePath).c_str(), &info) != 0) return cCalendarDate();
  return UtcDate(info.st_mtime);
}

cCalendarDate FileCreationDate(const tWString& asFilePath) {
  struct stat info;
  if (stat(ToPath(asFilePath).c_str(), &info) != 0) return cCalendarDate();
  return UtcDate(info.st_ctime);
}

bool Platform::GetFileStamp(const tString& asPath, cFileStamp& aStamp) {
  struct stat info;
  if (stat(asPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  aStamp.mlSize = static_cast<uint64_t>(info.st_size);
  aStamp.mlModifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return true;
}

bool patiMatch(const wchar_t* asMask, const wchar_t* asName) {
  // Iterative form of the recursive definition: on a mismatch, the last "*" takes one more
  // character and matching resumes after it. Earlier stars never need to take more, so this
  // answers the same as full backtracking in time proportional to mask times name length.
  const wchar_t* pStarMask = nullptr;
  const wchar_t* pStarName = nullptr;
  while (*asName != L'\0') {
    if (*asMask == L'*') {
      pStarMask = ++asMask;
      pStarName = asName;
    } else if (*asMask != L'\0' && (*asMask == L'?' || CharsMatch(*asMask, *asName))) {
      ++asMask;
      ++asName;
    } else if (pStarMask != nullptr) {
      asMask = pStarMask;
      asName = ++pStarName;
    } else {
      return false;
    }
  }
  while (*asMask == L'*') ++asMask;
  return *asMask == L'\0';
}

namespace Platform {

int FileLength(const tWString& asFileName) {
  struct stat info;
  if (stat(ToPath(asFileName).c_str(), &info) != 0) return 0;
  return ClampedSize(info.st_size);
}

int FileLength(FILE* apFile) {
  if (apFile == nullptr) return 0;
  struct stat info;
  if (fstat(fileno(apFile), &info) != 0) return 0;
  return ClampedSize(info.st_size);
}

void FindFileInDir(tWStringList& alstStrings, const tWString& asDir, const tWString& asMask) {
  const tString sDir = ToPath(asDir);
  DIR* pDir = opendir(sDir.c_str());
  if (pDir == nullptr) return;

  const tString sPrefix = !sDir.empty() && sDir.back() == '/' ? sDir : sDir + "/";
  while (struct dirent* pEntry = readdir(pDir)) {
    // Only regular files: opening a pipe or device found here would block. The listing gives
    // most entries' type; a link, or an entry of a type the file system leaves unknown, is
    // queried under its name as the system gives it (so a name the locale can't decode is
    // still found). Links are followed: a link to a file is listed, a link to a folder is not.
    if (pEntry->d_type != DT_REG) {
      if (pEntry->d_type != DT_LNK && pEntry->d_type != DT_UNKNOWN) continue;
      cFileStamp stamp;
      if (!GetFileStamp(sPrefix + pEntry->d_name, stamp)) continue;
    }
    const tWString sName = cString::To16Char(pEntry->d_name);
    if (patiMatch(asMask.c_str(), sName.c_str())) alstStrings.push_back(sName);
  }
  closedir(pDir);
}

}  // namespace Platform

}  // namespace kes
