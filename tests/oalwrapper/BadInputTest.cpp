// Damaged, empty, missing and mislabelled sound files: every load fails with a log line naming the
// file and the library goes on; a decode whose upload fails is not reported as loaded.
#include <unistd.h>

#include "OAL_OggSample.h"
#include "OAL_WAVSample.h"
#include "OalTestSupport.h"

using namespace oaltest;

TEST_CASE("damaged sound files fail with a log line naming the file") {
  Library library(TestParams(4));
  const std::string dir = kestest::MakeTempDir("bad_input");
  const std::string wav = Wav(2, 22050, 16, Tone16(440, 22050, 0.3, 2, 0.5));
  std::string hugeHeader = wav;
  hugeHeader.replace(16, 4, "\xff\xff\xff\x7f");  // the "fmt " chunk claims 2 GB
  std::string hugeData = wav;
  hugeData.replace(40, 4, "\xff\xff\xff\xff");  // the "data" chunk claims 4 GB
  std::vector<std::pair<std::string, std::string>> files = {
      {"empty.wav", ""},
      {"truncated.wav", wav.substr(0, wav.size() / 2)},
      {"header_only.wav", wav.substr(0, 30)},
      {"wrong_magic.wav", "RIFX" + wav.substr(4)},
      {"huge_header.wav", hugeHeader},
      {"huge_data.wav", hugeData},
      {"empty.ogg", ""},
      {"wav_inside.ogg", wav},
      {"text.ogg", std::string(3000, 'a')},
  };
  if (HaveTool("oggenc")) {
    const std::string ogg = kestest::ReadFile(MakeOgg(dir, "good", 1.0, 1, 22050));
    REQUIRE(ogg.size() > 4000);
    std::string wrongMagic = ogg;
    wrongMagic[0] = 'X';
    std::string hugeSegments = ogg;
    hugeSegments[26] = '\xff';  // the first page claims 255 lacing values
    files.push_back({"truncated.ogg", ogg.substr(0, 1000)});
    files.push_back({"wrong_magic.ogg", wrongMagic});
    files.push_back({"huge_header.ogg", hugeSegments});
  }
  for (const auto& file : files) kestest::WriteFile(dir + "/" + file.first, file.second);
  files.push_back({"missing.wav", ""});
  files.push_back({"missing.ogg", ""});

  for (const auto& file : files) {
    const std::string path = dir + "/" + file.first;
    CAPTURE(path);
    CHECK(OAL_Sample_Load(path) == nullptr);
    CHECK(LogText().find("[ERROR] Couldn't load sample '" + path + "'") != std::string::npos);
    CHECK_FALSE(OAL_GetLoadFailure().empty());
    if (file.first.find(".ogg") != std::string::npos) {
      CHECK(OAL_Stream_Load(path) == nullptr);
      CHECK(LogText().find("[ERROR] Couldn't load stream '" + path + "': it can't be opened or is not Ogg Vorbis\n") !=
            std::string::npos);
      CHECK(OAL_GetLoadFailure() == "it can't be opened or is not Ogg Vorbis");
    }
    if (file.first != "wav_inside.ogg") {  // in memory the bytes, not the name, tell the format
      CHECK(OAL_Sample_LoadFromBuffer(file.second.data(), file.second.size()) == nullptr);
    }
  }
  CHECK(gpDevice->GetSamples().empty());
  CHECK(gpDevice->GetStreams().empty());
  CHECK(OAL_Sample_Load(dir) == nullptr);  // a folder
  CHECK(OAL_Sample_Load(dir + "/unknown.mp3") == nullptr);
  CHECK(LogText().find("[ERROR] Couldn't load sample '" + dir +
                       "/unknown.mp3': its name ends in neither .wav nor .ogg\n") != std::string::npos);
  CHECK(OAL_GetLoadFailure() == "its name ends in neither .wav nor .ogg");

  // The library goes on as before.
  cOAL_Sample* good = OAL_Sample_LoadFromBuffer(wav.data(), wav.size());
  REQUIRE(good != nullptr);
  CHECK(OAL_GetLoadFailure().empty());
  CHECK(OAL_Sample_Play(-3, good, 1, false, 10) >= 0);
}

TEST_CASE(
    "WAV files OpenAL can't play, and files over 64 MiB, fail with a line naming the file and why, for the caller "
    "too") {
  Library library(TestParams(4));
  const std::string dir = kestest::MakeTempDir("unplayable");
  const std::string pcm = Tone16(440, 22050, 0.1, 2, 0.5);
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
    bool sparse = false;  // made 65 MiB long after its bytes
  } files[] = {
      {"many_channels.wav", Wav(255, 22050, 16, pcm), "255 channels; only 1 or 2 can be played"},
      {"no_channels.wav", Wav(0, 22050, 16, pcm), "0 channels; only 1 or 2 can be played"},
      {"no_bits.wav", Wav(1, 22050, 0, pcm), "0 bits per sample; only 8 or 16 can be played"},
      {"odd_bits.wav", Wav(1, 22050, 7, pcm), "7 bits per sample; only 8 or 16 can be played"},
      {"float.wav", Riff(Chunk("fmt ", FmtBody(3, 1, 22050, 32)) + Chunk("data", pcm)), "format 3, not PCM (1)"},
      {"huge.wav", Wav(2, 22050, 16, pcm), "the file is larger than 64 MiB", true},
  };
  for (const auto& file : files) {
    const std::string path = dir + "/" + file.name;
    CAPTURE(path);
    REQUIRE(kestest::WriteFile(path, file.bytes));
    // A sparse file: its size costs neither disk nor time.
    if (file.sparse) REQUIRE(truncate(path.c_str(), 65LL * 1024 * 1024) == 0);
    CHECK(OAL_Sample_Load(path) == nullptr);
    CHECK(LogText().find("[ERROR] Couldn't load sample '" + path + "': " + file.why + "\n") != std::string::npos);
    // The reason, for the caller's own line.
    CHECK(OAL_GetLoadFailure() == file.why);
  }
  CHECK(gpDevice->GetSamples().empty());
}

TEST_CASE("a decoded sample whose upload fails is not reported as loaded") {
  // Without a device no OpenAL buffer exists, so every upload fails.
  REQUIRE(gpDevice == nullptr);
  const std::string wav = Wav(1, 22050, 16, Tone16(440, 22050, 0.1, 1, 0.5));
  cOAL_WAVSample wavSample;
  CHECK_FALSE(wavSample.CreateFromBuffer(wav.data(), wav.size()));
  CHECK_FALSE(wavSample.GetStatus());
  if (HaveTool("oggenc")) {
    const std::string ogg = kestest::ReadFile(MakeOgg(kestest::MakeTempDir("no_upload"), "tone", 0.2, 1, 22050));
    cOAL_OggSample oggSample;
    CHECK_FALSE(oggSample.CreateFromBuffer(ogg.data(), ogg.size()));
    CHECK_FALSE(oggSample.GetStatus());
    CHECK_FALSE(oggSample.CreateFromBuffer(ogg.data(), ogg.size()));  // a failed sample refuses to load again
  }
}
