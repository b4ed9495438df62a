// RIFF WAVE parsing: formats, chunk walking, rejected input and real files against a reference decoder.
#include <dirent.h>

#include "OAL_WAVSample.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

// Feeds WAVE images, most of them built in memory chunk by chunk, to cOAL_WAVSample::Parse and
// checks the tOAL_WAVInfo it fills or its refusal. Parse here passes a string as pointer and
// length, so zero bytes inside an image count; tests that need the reason for a refusal call the
// class directly with a fourth argument. The last test compares real files with sox's output and
// is skipped when the folder or sox is missing.
bool Parse(const std::string& bytes, tOAL_WAVInfo& info) {
  return cOAL_WAVSample::Parse(bytes.data(), bytes.size(), info);
}

}  // namespace

TEST_CASE("PCM WAVE images give their OpenAL format, length and data") {
  struct Row {
    int channels;
    int bits;
    int format;
    int bytesPerFrame;
  };
  const Row rows[] = {{1, 8, AL_FORMAT_MONO8, 1},
                      {2, 8, AL_FORMAT_STEREO8, 2},
                      {1, 16, AL_FORMAT_MONO16, 2},
                      {2, 16, AL_FORMAT_STEREO16, 4}};
  for (const Row& row : rows) {
    CAPTURE(row.channels);
    CAPTURE(row.bits);
    const std::string pcm =
        row.bits == 8 ? Tone8(440, 22050, 0.1, row.channels, 0.5) : Tone16(440, 22050, 0.1 * 3 / 2, row.channels, 0.5);
    const std::string image = Wav(row.channels, 22050, row.bits, pcm);
    tOAL_WAVInfo info;
    REQUIRE(Parse(image, info));
    CHECK(info.mlFormat == row.format);
    CHECK(info.mlChannels == row.channels);
    CHECK(info.mlFrequency == 22050);
    // The length is in frames, not single samples: 16-bit stereo has 4 bytes to a frame, so 400
    // bytes of data would be 100.
    CHECK(info.mlSamples == static_cast<int>(pcm.size()) / row.bytesPerFrame);
    CHECK(std::string(reinterpret_cast<const char*>(info.mpData), info.mlDataSize) == pcm);
  }
}

TEST_CASE("the chunk walk skips other chunks and drops a trailing partial frame") {
  const std::string pcm = Tone16(440, 8000, 0.01, 1, 0.5);
  // The extra "x" makes the data chunk one byte longer than whole 16-bit mono frames, so the size
  // expected below is that of the tone alone.
  const std::string image = Riff(Chunk("JUNK", "1234") + Chunk("fmt ", FmtBody(1, 1, 8000, 16)) +
                                 Chunk("LIST", "abcd") + Chunk("data", pcm + "x"));
  tOAL_WAVInfo info;
  REQUIRE(Parse(image, info));
  CHECK(info.mlDataSize == pcm.size());
  CHECK(info.mlSamples == static_cast<int>(pcm.size() / 2));
}

TEST_CASE("input that is no readable PCM WAVE is refused") {
  const std::string pcm = Tone16(440, 8000, 0.01, 1, 0.5);
  const std::string fmt = Chunk("fmt ", FmtBody(1, 1, 8000, 16));
  const std::string good = Riff(fmt + Chunk("data", pcm));
  std::string hugeFmt = fmt;
  // Offset 4 of a chunk is its little-endian size, here 0xFFFFFFF0. Added in 32 bits to the
  // chunk's body offset, 20, it would wrap to 4, back inside the image, so a bounds check on the
  // sum would pass. The literal has no zero byte, so exactly four bytes are replaced.
  hugeFmt.replace(4, 4, "\xf0\xff\xff\xff");
  std::string hugeData = Chunk("data", pcm);
  hugeData.replace(4, 4, "\xff\xff\xff\xff");
  // Each row departs from the good image in one respect. After the odd LIST chunk a padding byte
  // is written by hand; since the walk does not skip it, the next header is read one byte early,
  // as "\0dat", and no data chunk is found. The short fmt body holds just the format and channel
  // fields, and is built with an explicit length because it contains zero bytes.
  const std::pair<const char*, std::string> rows[] = {
      {"empty", ""},
      {"wrong magic", "RIFX" + good.substr(4)},
      {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12)},
      {"shorter than a header", good.substr(0, 20)},
      {"truncated data", good.substr(0, good.size() - 10)},
      {"no data chunk", Riff(fmt + Chunk("LIST", "abcd"))},
      {"fmt as last chunk", Riff(Chunk("data", pcm) + fmt)},
      {"odd chunk before data (no padding byte is skipped)",
       Riff(fmt + Chunk("LIST", "abc") + std::string(1, '\0') + Chunk("data", pcm))},
      {"IEEE float", Riff(Chunk("fmt ", FmtBody(3, 1, 8000, 32)) + Chunk("data", pcm))},
      {"compressed", Riff(Chunk("fmt ", FmtBody(2, 1, 8000, 4)) + Chunk("data", pcm))},
      {"oversized fmt header", Riff(hugeFmt + Chunk("data", pcm))},
      {"oversized data header", Riff(fmt + hugeData)},
      {"fmt chunk too short for its fields",
       Riff(Chunk("fmt ", std::string("\x01\x00\x01\x00", 4)) + Chunk("data", pcm))},
      {"no channels", Riff(Chunk("fmt ", FmtBody(1, 0, 8000, 16)) + Chunk("data", pcm))},
      {"no sample rate", Riff(Chunk("fmt ", FmtBody(1, 1, 0, 16)) + Chunk("data", pcm))},
  };
  for (const auto& row : rows) {
    CAPTURE(row.first);
    tOAL_WAVInfo info;
    CHECK_FALSE(Parse(row.second, info));
  }
  tOAL_WAVInfo info;
  // The unchanged image must pass, or the refusals above would prove nothing about their rows.
  CHECK(Parse(good, info));
  // The length is not zero, so the null pointer itself has to be the ground for refusal.
  CHECK_FALSE(cOAL_WAVSample::Parse(nullptr, 100, info));
}

TEST_CASE("PCM that OpenAL can't play is refused with the reason, never played as another format") {
  const std::string pcm(4096, '\x40');
  // No row has both a bad channel count and a bad sample size, so each expected text is
  // unambiguous. 65535 is the largest value the 16-bit field holds and must not be read as -1; 0
  // channels or 0 bits would make a frame of 0 bytes.
  const struct {
    int channels;
    int bits;
    const char* why;
  } rows[] = {
      {0, 16, "0 channels; only 1 or 2 can be played"},
      {3, 16, "3 channels; only 1 or 2 can be played"},
      {4, 16, "4 channels; only 1 or 2 can be played"},
      {255, 16, "255 channels; only 1 or 2 can be played"},
      {65535, 8, "65535 channels; only 1 or 2 can be played"},
      {1, 0, "0 bits per sample; only 8 or 16 can be played"},
      {2, 7, "7 bits per sample; only 8 or 16 can be played"},
      {1, 12, "12 bits per sample; only 8 or 16 can be played"},
      {1, 24, "24 bits per sample; only 8 or 16 can be played"},
      {2, 32, "32 bits per sample; only 8 or 16 can be played"},
  };
  for (const auto& row : rows) {
    CAPTURE(row.channels);
    CAPTURE(row.bits);
    tOAL_WAVInfo info;
    std::string why;
    // 44 is the 12-byte RIFF header, 24 bytes of fmt chunk and the 8-byte data header, so the
    // length is 4140. The temporary image lives until the call has returned.
    CHECK_FALSE(cOAL_WAVSample::Parse(Wav(row.channels, 1000, row.bits, pcm).data(), pcm.size() + 44, info, &why));
    CHECK(why == row.why);
  }
  tOAL_WAVInfo info;
  std::string why;
  // 32 bits could not be played either, but the format is the reason reported.
  CHECK_FALSE(cOAL_WAVSample::Parse(Riff(Chunk("fmt ", FmtBody(3, 1, 8000, 32)) + Chunk("data", pcm)).data(),
                                    pcm.size() + 44, info, &why));
  CHECK(why == "format 3, not PCM (1)");
}

TEST_CASE("the WAV files of the system's sound folder decode to the reference decoder's samples") {
  const std::string folder = "/usr/share/sounds/alsa";
  DIR* dir = opendir(folder.c_str());
  if (!dir || !HaveTool("sox")) {
    MESSAGE("skipped: " << folder << " or sox is missing");
    // The folder may have opened with just sox missing, so the handle still has to be closed.
    if (dir) closedir(dir);
    return;
  }
  std::vector<std::string> files;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The length test comes first: it keeps size() - 4 from wrapping on short names, and leaves
    // out a file called just ".wav".
    if (name.size() > 4 && name.substr(name.size() - 4) == ".wav") files.push_back(folder + "/" + name);
  }
  closedir(dir);
  // Without this an empty folder would pass with nothing compared.
  REQUIRE_FALSE(files.empty());
  const std::string tmp = kestest::MakeTempDir("alsa_reference");
  for (const std::string& file : files) {
    CAPTURE(file);
    const std::string bytes = kestest::ReadFile(file);
    tOAL_WAVInfo info;
    REQUIRE(Parse(bytes, info));
    // The same ref.raw is written again for each file, so a failed run must end the test here, or
    // the samples of the file before would be compared.
    REQUIRE(Run("sox '" + file + "' -t raw '" + tmp + "/ref.raw'"));
    REQUIRE(
        Run("sox --i -c '" + file + "' > '" + tmp + "/channels' && sox --i -r '" + file + "' > '" + tmp + "/rate'"));
    const std::string reference = kestest::ReadFile(tmp + "/ref.raw");
    CHECK(info.mlChannels == std::stoi(kestest::ReadFile(tmp + "/channels")));
    CHECK(info.mlFrequency == std::stoi(kestest::ReadFile(tmp + "/rate")));
    CHECK(info.mlDataSize == reference.size());
    CHECK(std::string(reinterpret_cast<const char*>(info.mpData), info.mlDataSize) == reference);
  }
}
