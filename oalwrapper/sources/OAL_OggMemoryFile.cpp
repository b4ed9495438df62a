// Memory callbacks for libvorbisfile.
#include "OAL_OggMemoryFile.h"

#include <cstring>

// Lets libvorbisfile read an Ogg stream from memory through file-like callbacks. Read, seek and
// tell share the cursor mlPos, which a seek may leave past the end, where reads give 0 bytes. The
// memory isn't owned here: closing frees nothing, and the caller must keep it alive while the
// decoder is open.
size_t OAL_OggBufferRead(void* apDest, size_t alSize, size_t alCount, void* apFile) {
  OAL_OggMemoryFile* file = static_cast<OAL_OggMemoryFile*>(apFile);
  size_t wanted = 0;
  // A product too large for size_t becomes the largest request, which is then cut to the bytes
  // left.
  if (__builtin_mul_overflow(alSize, alCount, &wanted)) wanted = SIZE_MAX;
  const int64_t left = file->mlPos < file->mlSize ? file->mlSize - file->mlPos : 0;
  if (static_cast<uint64_t>(left) < wanted) wanted = static_cast<size_t>(left);
  if (wanted == 0) return 0;
  std::memcpy(apDest, file->mpData + file->mlPos, wanted);
  file->mlPos += static_cast<int64_t>(wanted);
  return wanted;
}

int OAL_OggBufferSeek(void* apFile, ogg_int64_t alOffset, int alWhence) {
  OAL_OggMemoryFile* file = static_cast<OAL_OggMemoryFile*>(apFile);
  int64_t base = 0;
  switch (alWhence) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = file->mlPos;
      break;
    case SEEK_END:
      base = file->mlSize;
      break;
    default:
      return -1;
  }
  int64_t position = 0;
  if (__builtin_add_overflow(base, static_cast<int64_t>(alOffset), &position)) return -1;
  if (position < 0) {
    file->mlPos = 0;
    return -1;
  }
  file->mlPos = position;
  // A position past the end is kept but reported as a failure: with mlSize 100, seeking to 120
  // stores 120 and returns -1.
  return position > file->mlSize ? -1 : 0;
}

int OAL_OggBufferClose(void*) { return 0; }

long OAL_OggBufferTell(void* apFile) { return static_cast<long>(static_cast<OAL_OggMemoryFile*>(apFile)->mlPos); }

const ov_callbacks OAL_CALLBACKS_BUFFER = {OAL_OggBufferRead, OAL_OggBufferSeek, OAL_OggBufferClose, OAL_OggBufferTell};
