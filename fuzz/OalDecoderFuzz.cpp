// Feeds arbitrary bytes to the audio library's decoders: the RIFF WAVE parser, the whole-file Ogg
// Vorbis decoder over the in-memory reader, and the Ogg Vorbis stream (through a memory-backed
// file), which is also sought and read to its end. No OpenAL device is opened: uploads fail and
// are reported, which the decoders must take in their stride.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "OAL_Buffer.h"
#include "OAL_Helper.h"
#include "OAL_OggSample.h"
#include "OAL_OggStream.h"
#include "OAL_WAVSample.h"

namespace {

// Reads every byte the parser says belongs to the data, so that the sanitizer sees any overrun.
void FuzzWav(const uint8_t* data, size_t size) {
  tOAL_WAVInfo info;
  if (!cOAL_WAVSample::Parse(data, size, info)) return;
  unsigned sum = 0;
  for (size_t i = 0; i < info.mlDataSize; ++i) sum += info.mpData[i];
  if (info.mlSamples < 0 || sum == 0xFFFFFFFFu) __builtin_trap();
}

void FuzzOggSample(const uint8_t* data, size_t size) {
  tOAL_DecodedOgg decoded;
  if (!cOAL_OggSample::DecodeBuffer(data, size, decoded)) return;
  const size_t announced = static_cast<size_t>(static_cast<uint32_t>(decoded.mlSamples)) * decoded.mlChannels * 2;
  if (decoded.mvPCM.size() > announced) __builtin_trap();
}

void FuzzOggStream(const uint8_t* data, size_t size) {
  const int fd = memfd_create("oal_fuzz", 0);
  if (fd < 0) return;
  if (write(fd, data, size) == static_cast<ssize_t>(size)) {
    const std::wstring path = String2WString("/proc/self/fd/" + std::to_string(fd));
    cOAL_OggStream stream;
    if (stream.CreateFromFile(path)) {
      cOAL_Buffer* buffer = stream.GetBufferByID(stream.GetOALBufferPointer()[0]);
      for (int piece = 0; piece < 64 && stream.Stream(buffer); ++piece) {
      }
      stream.Seek(0.5f, true);
      for (int piece = 0; piece < 64 && stream.Stream(buffer); ++piece) {
      }
      if (stream.GetBuffersUsed() > stream.GetBufferCount()) __builtin_trap();
    }
  }
  close(fd);
}

}  // namespace

// libvorbisfile loses a few bytes of its own when it refuses some damaged chained files (made and
// dropped inside a failed ov_open_callbacks, which clears the decoder itself); the codebooks and
// header records it had libvorbis unpack for them go with them. The fuzzer's fast unwinder stops
// inside the libraries, so only their names can tell these apart. A decoder
// the audio library opened and failed to clear is still caught: its tests run under the leak
// checker without this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWav(data, size);
  FuzzOggSample(data, size);
  FuzzOggStream(data, size);
  return 0;
}
