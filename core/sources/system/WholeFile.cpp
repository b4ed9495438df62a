/*
 * Reads a whole file into a string or byte vector through one shared template, and holds text
 * already in memory to the same size limit. Failure gives false and a reason; success leaves the
 * reason untouched.
 */
#include "system/WholeFile.h"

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

// The audio library reads its sound files the same way, so the two share the reading.
template <class T>
bool ReadInto(const tString& asPath, T& aData, tString& asReason) {
  // Emptied before the open, so a missing file leaves no earlier contents in the caller's buffer.
  aData.clear();
  FILE* pFile = fopen(asPath.c_str(), "rb");
  if (pFile == nullptr) {
    asReason = "Failed to open file";
    return false;
  }
  // The handle is given up here: nothing below uses or closes pFile.
  switch (OAL_ReadAndClose(pFile, aData, kMaxFileBytes)) {
    case eOAL_WholeFile_Read:
      return true;
    case eOAL_WholeFile_Failed:
      asReason = "Failed to read file";
      return false;
    default:
      WarnTooLarge(asPath);
      asReason = kTooLarge;
      return false;
  }
}

}  // namespace

bool ReadWholeFile(const tString& asPath, tString& asText, tString& asReason) {
  return ReadInto(asPath, asText, asReason);
}

bool ReadWholeFile(const tString& asPath, std::vector<unsigned char>& avData, tString& asReason) {
  return ReadInto(asPath, avData, asReason);
}

// An empty result means the size is accepted; a size equal to the limit still passes.
tString CheckTextSize(size_t alSize) {
  return static_cast<unsigned long long>(alSize) > static_cast<unsigned long long>(kMaxFileBytes)
             ? "Text larger than 64 MiB"
             : "";
}

}  // namespace kes
