#include "system/WholeFile.h"

#include <sys/stat.h>

#include <cstdio>

#include "OAL_Helper.h"
#include "system/Log.h"

namespace kes {

static_assert(kMaxFileBytes == kOAL_MaxFileBytes, "the engine and the audio library take files up to one size");

namespace {

const char* const kTooLarge = "File larger than 64 MiB";

void WarnTooLarge(const tString& asPath) {
  Warning("File '%s' is larger than %lld MiB; not read\n", asPath.c_str(), kMaxFileBytes / (1024 * 1024));
}

template <class T>
bool ReadInto(const tString& asPath, T& aData, tString& asReason) {
  aData.clear();
  FILE* pFile = fopen(asPath.c_str(), "rb");
  if (pFile == nullptr) {
    asReason = "Failed to open file";
    return false;
  }
  // A regular file's size is known: one too large is refused before a byte is read, and the
  // others get room for the whole file at once. A pipe or a device is counted as it is read.
  struct stat info;
  if (fstat(fileno(pFile), &info) == 0 && S_ISREG(info.st_mode)) {
    if (info.st_size > kMaxFileBytes) {
      fclose(pFile);
      WarnTooLarge(asPath);
      asReason = kTooLarge;
      return false;
    }
    aData.reserve(static_cast<size_t>(info.st_size));
  }
  bool bTooLarge = false;
  char vBuffer[16384];
  size_t lRead;
  while ((lRead = fread(vBuffer, 1, sizeof(vBuffer), pFile)) > 0) {
    if (static_cast<long long>(aData.size() + lRead) > kMaxFileBytes) {
      bTooLarge = true;
      break;
    }
    aData.insert(aData.end(), vBuffer, vBuffer + lRead);
  }
  const bool bError = std::ferror(pFile) != 0;
  fclose(pFile);
  if (bError || bTooLarge) {
    if (bTooLarge) WarnTooLarge(asPath);
    asReason = bError ? "Failed to read file" : kTooLarge;
    aData.clear();
    return false;
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const tString& asPath, tString& asText, tString& asReason) {
  return ReadInto(asPath, asText, asReason);
}

bool ReadWholeFile(const tString& asPath, std::vector<unsigned char>& avData, tString& asReason) {
  return ReadInto(asPath, avData, asReason);
}

tString CheckTextSize(size_t alSize) {
  return static_cast<unsigned long long>(alSize) > static_cast<unsigned long long>(kMaxFileBytes)
             ? "Text larger than 64 MiB"
             : "";
}

}  // namespace kes
