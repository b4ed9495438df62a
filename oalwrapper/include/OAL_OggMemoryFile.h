#pragma once
// An Ogg Vorbis image in the caller's memory, read through libvorbisfile's callback interface.

#include <cstddef>
#include <cstdint>

#include "OAL_Vorbis.h"

struct OAL_OggMemoryFile {
  const unsigned char* mpData;  ///< the caller's bytes; not owned
  int64_t mlSize;
  int64_t mlPos;
};

/// Copies up to size*count bytes from the position; returns the byte count (0 at the end).
size_t OAL_OggBufferRead(void* apDest, size_t alSize, size_t alCount, void* apFile);
/// whence 0, 1, 2 as fseek; -1 for another whence, a position before the start (which becomes 0)
/// or past the end (which stays).
int OAL_OggBufferSeek(void* apFile, ogg_int64_t alOffset, int alWhence);
/// The bytes belong to the caller: nothing to close.
int OAL_OggBufferClose(void* apFile);
long OAL_OggBufferTell(void* apFile);

extern const ov_callbacks OAL_CALLBACKS_BUFFER;
