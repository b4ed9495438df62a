// Ogg Vorbis streaming.
#include "OAL_OggStream.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdio>

#include "OAL_Buffer.h"
#include "OAL_Helper.h"
#include "OAL_LoggerObject.h"

namespace {

// Consecutive holes after which a piece ends. A hole costs one request; a file made of little else
// would otherwise keep the reading going for as long as it lasts.
constexpr int kMaxHoles = 64;

}  // namespace

cOAL_OggStream::~cOAL_OggStream() {
  StopBoundSource();
  Destroy();
}

void cOAL_OggStream::Destroy() {
  if (!mbFileOpened) return;
  ov_clear(&mOggFile);
  mbFileOpened = false;
}

bool cOAL_OggStream::CreateFromFile(const std::wstring& asFilename) {
  if (!mbStatus) return false;
  FILE* file = OpenFileW(asFilename, L"rb");
  if (!file) return false;
  msFilename = asFilename;
  if (ov_open_callbacks(file, &mOggFile, nullptr, 0, OV_CALLBACKS_DEFAULT) < 0) {
    std::fclose(file);
    mbFileOpened = false;
    mbStatus = false;
    return false;
  }
  mbFileOpened = true;
  vorbis_info* info = ov_info(&mOggFile, -1);
  const ogg_int64_t total = ov_pcm_total(&mOggFile, -1);
  if (!info || info->channels <= 0 || info->rate <= 0 || total < 0) {
    Destroy();
    mbStatus = false;
    return false;
  }
  mlChannels = info->channels;
  mlFrequency = static_cast<int>(info->rate);
  mlTotalFrames = total;
  mlSamples = static_cast<int>(static_cast<uint32_t>(total));
  mlFormat = mlChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  mfTotalTime = ov_time_total(&mOggFile, -1);
  return true;
}

void cOAL_OggStream::Fail(const char* asWhat, long alCode) {
  mbStatus = false;
  mbEOF = true;
  iOAL_LoggerObject::LogMsg("", eOAL_LogVerbose_None, eOAL_LogMsg_Error, "Stream \"%s\": %s failed (%ld), stopped\n",
                            WString2String(msFilename).c_str(), asWhat, alCode);
}

bool cOAL_OggStream::Stream(cOAL_Buffer* apDestBuffer) {
  // A decoder that reported an error is never asked again: on damaged setup data libvorbis can
  // divide by zero in the next packet it decodes.
  if (mlRingBufferSize <= 0 || !mbFileOpened || !mbStatus) {
    mbEOF = true;
    return false;
  }
  const double startTime = GetTime();
  const int frameBytes = 2 * (mlChannels > 0 ? mlChannels : 1);
  char* pcm = reinterpret_cast<char*>(mpPCMBuffer.data());
  int read = 0;
  int holes = 0;
  while (read < mlRingBufferSize) {
    // Whole frames only: the decoder refuses a request smaller than one frame.
    const int want = (mlRingBufferSize - read) / frameBytes * frameBytes;
    if (want == 0) break;
    const long result = ov_read(&mOggFile, pcm + read, want, 0, 2, 1, &mlCurrentSection);
    if (result == 0) break;
    if (result == OV_HOLE) {
      if (++holes >= kMaxHoles) break;
      continue;
    }
    if (result < 0) {
      Fail("decoding", result);
      return false;
    }
    holes = 0;
    read += static_cast<int>(result);
  }
  if (read > 0) {
    mbStatus = apDestBuffer->Feed(pcm, read, startTime);
    return true;
  }
  mbEOF = true;
  return false;
}

void cOAL_OggStream::Seek(float afWhere, bool abForceRebuffer) {
  mbEOF = false;
  if (!(afWhere >= 0)) afWhere = 0;  // also catches NaN
  if (afWhere > 1) afWhere = 1;
  // A file without samples has nowhere to go, and libvorbisfile reads out of bounds when asked;
  // a failed decoder is left alone.
  if (mbFileOpened && mbStatus && mlTotalFrames > 0) {
    const ogg_int64_t target = static_cast<ogg_int64_t>(static_cast<float>(mlSamples) * afWhere);
    const int result = ov_pcm_seek_page_lap(&mOggFile, std::min<ogg_int64_t>(target, mlTotalFrames));
    if (result != 0) Fail("seeking", result);
  }
  if (abForceRebuffer) mbNeedsRebuffering = true;
}

double cOAL_OggStream::GetTime() {
  // Where a failed read or seek in a damaged file left the decoder without a place, libvorbisfile
  // would work its time out from the records before its first link's: no time then.
  if (!mbFileOpened || ov_pcm_tell(&mOggFile) < 0) return 0;
  return ov_time_tell(&mOggFile);
}
