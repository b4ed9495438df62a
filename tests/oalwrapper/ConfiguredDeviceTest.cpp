// Runs that need OpenAL configured otherwise than the null device: the wave writer, whose mix is
// checked sample by sample, and a device that grants fewer sources than asked. OpenAL reads its
// configuration once per process, so each runs in a child process of this test program.
#include <algorithm>
#include <cmath>

#include "OAL_Sample.h"
#include "OAL_SourceManager.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

struct Window {
  double leftRms = 0, rightRms = 0, frequency = 0;
};

// Level of both channels and frequency (from the louder channel's zero crossings) of a stretch of
// interleaved stereo frames, in fractions of full scale and Hz.
Window Measure(const std::vector<int16_t>& frames, size_t first, size_t count, int rate) {
  Window window;
  double level[2] = {0, 0};
  int crossings[2] = {0, 0};
  for (size_t i = first; i < first + count; ++i) {
    for (int c = 0; c < 2; ++c) {
      const double value = frames[2 * i + c] / 32768.0;
      level[c] += value * value;
      if (i > first && (frames[2 * i + c] >= 0) != (frames[2 * (i - 1) + c] >= 0)) ++crossings[c];
    }
  }
  window.leftRms = std::sqrt(level[0] / count);
  window.rightRms = std::sqrt(level[1] / count);
  const int louder = window.leftRms >= window.rightRms ? 0 : 1;
  window.frequency = crossings[louder] / 2.0 / (static_cast<double>(count) / rate);
  return window;
}

// The first frame at or after `from` where either channel is clearly above silence.
size_t Onset(const std::vector<int16_t>& frames, size_t from) {
  for (size_t i = from; i < frames.size() / 2; ++i) {
    if (std::abs(frames[2 * i]) > 300 || std::abs(frames[2 * i + 1]) > 300) return i;
  }
  return frames.size() / 2;
}

void PlayToEnd(cOAL_Sample* sample, float gain, float pitch, const float* position) {
  const int handle = OAL_Sample_Play(-3, sample, 1.0f, true, 10);
  REQUIRE(handle >= 0);
  if (position) {
    const float still[3] = {0, 0, 0};
    OAL_Source_SetAttributes(handle, position, still);
  }
  OAL_Source_SetGain(handle, gain);
  OAL_Source_SetPitch(handle, pitch);
  OAL_Source_SetPaused(handle, false);
  REQUIRE(WaitUntil([&] { return !OAL_Source_IsPlaying(handle); }, 10));
}

}  // namespace

TEST_CASE("child: play tones through the wave writer" * doctest::skip()) {
  Library library(TestParams(4));
  OAL_SetDistanceModel(eOAL_DistanceModel_None);
  // A stereo 1000 Hz tone at amplitude 0.4, played at gain 0.5; then a mono 500 Hz tone at the
  // listener's left; then a mono 300 Hz tone of twice the length at pitch 2, to the right.
  const std::string stereo = Wav(2, 44100, 16, Tone16(1000, 44100, 0.6, 2, 0.4));
  const std::string mono = Wav(1, 44100, 16, Tone16(500, 44100, 0.6, 1, 0.4));
  const std::string low = Wav(1, 44100, 16, Tone16(300, 44100, 1.2, 1, 0.4));
  cOAL_Sample* stereoTone = OAL_Sample_LoadFromBuffer(stereo.data(), stereo.size());
  cOAL_Sample* monoTone = OAL_Sample_LoadFromBuffer(mono.data(), mono.size());
  cOAL_Sample* lowTone = OAL_Sample_LoadFromBuffer(low.data(), low.size());
  REQUIRE((stereoTone && monoTone && lowTone));
  const float left[3] = {-1, 0, 0}, right[3] = {1, 0, 0};
  PlayToEnd(stereoTone, 0.5f, 1.0f, nullptr);
  Sleep(0.3);
  PlayToEnd(monoTone, 1.0f, 1.0f, left);
  Sleep(0.3);
  PlayToEnd(lowTone, 1.0f, 2.0f, right);
  Sleep(0.1);
}

TEST_CASE("a generated tone is written with its frequency, level and position") {
  const std::string dir = kestest::MakeTempDir("wave_output");
  const std::string output = dir + "/mix.wav";
  kestest::WriteFile(dir + "/alsoft.conf",
                     "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                     "output-limiter = false\ndither = false\nhrtf = false\n[wave]\nfile = " +
                         output + "\n");
  REQUIRE(RunChildCase("child: play tones through the wave writer",
                       "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + dir + "/alsoft.conf'"));
  // The writer uses the extensible WAVE header: 16-bit stereo at 44100 Hz as configured.
  const std::string bytes = kestest::ReadFile(output);
  REQUIRE(bytes.size() > 100);
  CHECK(bytes.substr(22, 2) == std::string("\x02\x00", 2));
  CHECK(bytes.substr(34, 2) == std::string("\x10\x00", 2));
  const size_t data = bytes.find("data");
  REQUIRE(data != std::string::npos);
  const int rate = 44100;
  const std::vector<int16_t> frames = Samples16(bytes.substr(data + 8));

  const size_t first = Onset(frames, 0);
  REQUIRE(first + rate < frames.size() / 2);
  const Window tone = Measure(frames, first + rate / 10, rate * 4 / 10, rate);
  CHECK(tone.frequency == doctest::Approx(1000).epsilon(0.01));
  // Amplitude 0.4 at gain 0.5: a sine of peak 0.2, RMS 0.2 / sqrt(2), on both channels.
  CHECK(tone.leftRms == doctest::Approx(0.2 / std::sqrt(2.0)).epsilon(0.05));
  CHECK(tone.rightRms == doctest::Approx(0.2 / std::sqrt(2.0)).epsilon(0.05));

  const size_t second = Onset(frames, first + rate * 7 / 10);
  REQUIRE(second + rate / 2 < frames.size() / 2);
  const Window leftTone = Measure(frames, second + rate / 10, rate * 4 / 10, rate);
  CHECK(leftTone.frequency == doctest::Approx(500).epsilon(0.01));
  CHECK(leftTone.leftRms > 0.1);
  CHECK(leftTone.leftRms > 4 * leftTone.rightRms);

  // Pitch 2 doubles the frequency and halves the length.
  const size_t third = Onset(frames, second + rate * 7 / 10);
  REQUIRE(third + rate / 2 < frames.size() / 2);
  const Window pitched = Measure(frames, third + rate / 10, rate * 4 / 10, rate);
  CHECK(pitched.frequency == doctest::Approx(600).epsilon(0.01));
  CHECK(pitched.rightRms > 4 * pitched.leftRms);
  CHECK(Onset(frames, third + rate * 7 / 10) == frames.size() / 2);  // silent after 0.6 s
}

TEST_CASE("child: a device that grants 19 sources" * doctest::skip()) {
  Library library(TestParams(32));
  CHECK(OAL_Info_GetNumSources() == 19);
  CHECK(LogText().find("[INFO] Created 19 Low Level Sources, 32 hinted\n") != std::string::npos);
  const std::string wav = Wav(1, 22050, 16, Tone16(440, 22050, 0.2, 1, 0.5));
  cOAL_Sample* sample = OAL_Sample_LoadFromBuffer(wav.data(), wav.size());
  for (int i = 0; i < 19; ++i) CHECK(OAL_Sample_Play(-3, sample, 1, true, 10) >= 0);
  CHECK(OAL_Sample_Play(-3, sample, 1, true, 10) == -1);
}

TEST_CASE("the pool is as large as what the device grants") {
  const std::string dir = kestest::MakeTempDir("few_sources");
  kestest::WriteFile(dir + "/alsoft.conf", "[general]\nsources = 19\n");
  CHECK(RunChildCase("child: a device that grants 19 sources",
                     "ALSOFT_DRIVERS=null ALSOFT_CONF='" + dir + "/alsoft.conf'"));
}
