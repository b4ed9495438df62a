// The stepped output: the caller mixes the next frames into its own buffer, streams are refilled
// by OAL_Update, and sound advances with the frames rendered, never with the clock.
#include <AL/al.h>

#include <cmath>

#include "OAL_CustomStream.h"
#include "OAL_SourceManager.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

constexpr int kRate = 44100;
constexpr int kStepFrames = kRate / 60;

cOAL_Init_Params SteppedParams() {
  cOAL_Init_Params params = TestParams(4, true);  // the stepped output runs no thread all the same
  params.mbSteppedOutput = true;
  return params;
}

/// Renders alFrames frames; the interleaved stereo samples.
std::vector<int16_t> Render(int alFrames) {
  std::vector<int16_t> frames(2 * static_cast<size_t>(alFrames));
  CHECK(OAL_RenderFrames(frames.data(), alFrames));
  return frames;
}

/// RMS of one channel (0 left, 1 right) in fractions of full scale.
double Rms(const std::vector<int16_t>& avFrames, int alChannel) {
  double sum = 0;
  for (size_t i = static_cast<size_t>(alChannel); i < avFrames.size(); i += 2) {
    sum += std::pow(avFrames[i] / 32768.0, 2);
  }
  return std::sqrt(sum / static_cast<double>(avFrames.size() / 2));
}

bool AllZero(const std::vector<int16_t>& avFrames) {
  for (int16_t v : avFrames) {
    if (v != 0) return false;
  }
  return true;
}

/// A custom stream of a 440 Hz tone, 44100 Hz mono 16-bit, one second long.
PcmStream ToneStream() {
  PcmStream tone;
  tone.samples = Samples16(Tone16(440, kRate, 1.0, 1, 0.5));
  tone.rate = kRate;
  return tone;
}

}  // namespace

TEST_CASE("the stepped output mixes a tone into the caller's buffer at its level, on its side, the same on every run") {
  const std::string wav = Wav(1, kRate, 16, Tone16(440, kRate, 0.5, 1, 0.5));
  const double kToneRms = 0.5 / std::sqrt(2.0);
  std::vector<int16_t> first;
  for (int run = 0; run < 2; ++run) {
    CAPTURE(run);
    Library library(SteppedParams());
    CHECK(gpDevice->IsSteppedOutput());
    CHECK(LogText().find("[INFO] Attempting to open a stepped output...\n") != std::string::npos);
    CHECK(AllZero(Render(kStepFrames)));  // nothing plays: exact silence
    OAL_SetDistanceModel(eOAL_DistanceModel_None);
    cOAL_Sample* sample = OAL_Sample_LoadFromBuffer(wav.data(), wav.size());
    REQUIRE(sample != nullptr);
    std::vector<int16_t> both;
    for (const int side : {-1, 1}) {  // the listener faces -z: -x is to the left
      CAPTURE(side);
      const int handle = OAL_Sample_Play(-3, sample, 1.0f, true, 10);
      REQUIRE(handle >= 0);
      const float position[3] = {static_cast<float>(side), 0, 0};
      OAL_Source_SetPosition(handle, position);
      OAL_Source_SetPaused(handle, false);
      const std::vector<int16_t> mix = Render(kRate / 4);
      OAL_Source_Stop(handle);
      CHECK(Rms(mix, side < 0 ? 0 : 1) == doctest::Approx(kToneRms).epsilon(0.001));
      CHECK(Rms(mix, side < 0 ? 1 : 0) == 0);
      both.insert(both.end(), mix.begin(), mix.end());
    }
    if (run == 0) first = both;
    CHECK(both == first);
  }
}

TEST_CASE("rendering is refused without the stepped output, a buffer or a positive count") {
  std::vector<int16_t> buffer(64, 7);
  CHECK_FALSE(OAL_RenderFrames(buffer.data(), 32));  // no library
  for (const bool silent : {false, true}) {
    CAPTURE(silent);
    cOAL_Init_Params params = TestParams(4);
    params.mbSilentOutput = silent;
    Library library(params);
    CHECK_FALSE(OAL_RenderFrames(buffer.data(), 32));
  }
  CHECK(std::count(buffer.begin(), buffer.end(), 7) == 64);
  Library library(SteppedParams());
  CHECK_FALSE(OAL_RenderFrames(nullptr, 32));
  CHECK_FALSE(OAL_RenderFrames(buffer.data(), 0));
  CHECK_FALSE(OAL_RenderFrames(buffer.data(), -1));
  CHECK(std::count(buffer.begin(), buffer.end(), 7) == 64);
}

TEST_CASE("a stream plays in step with the frames rendered, however long the clock takes, and ends after its length") {
  // Small buffers, so that the second of sound needs many refills: the ring holds 4096 frames.
  cOAL_Init_Params params = SteppedParams();
  params.mlStreamingBufferSize = 4096;
  params.mlStreamingBufferCount = 4;
  PcmStream tone = ToneStream();
  Library library(params);
  CHECK_FALSE(gpDevice->GetSourceManager()->UsesThread());
  const int handle =
      OAL_Stream_Play(-3, OAL_Stream_LoadCustom(PcmStream::Callbacks(), tone.Info(), &tone), 1.0f, false);
  REQUIRE(handle >= 0);
  Sleep(0.3);  // the clock alone moves nothing
  OAL_Update();
  CHECK(OAL_Source_GetElapsedTime(handle) == 0);
  // Steps of 1/60 s, the last one a frame short: the second is not over yet.
  double quietest = 1;
  for (int step = 1; step <= 60; ++step) {
    CAPTURE(step);
    const std::vector<int16_t> mix = Render(step < 60 ? kStepFrames : kStepFrames - 1);
    OAL_Update();
    quietest = std::min(quietest, std::max(Rms(mix, 0), Rms(mix, 1)));
    REQUIRE(OAL_Source_IsPlaying(handle));
  }
  CHECK(quietest > 0.1);  // no step starved
  CHECK(OAL_Source_GetElapsedTime(handle) == doctest::Approx(1).epsilon(0.001));
  Render(1);
  OAL_Update();
  CHECK_FALSE(OAL_Source_IsPlaying(handle));
  CHECK(tone.position == tone.Frames());
  CHECK(AllZero(Render(kStepFrames)));
}

TEST_CASE("shutdown of the stepped output is clean while a stream plays, and the library starts again") {
  PcmStream tone = ToneStream();
  {
    Library library(SteppedParams());
    REQUIRE(OAL_Stream_Play(-3, OAL_Stream_LoadCustom(PcmStream::Callbacks(), tone.Info(), &tone), 1.0f, false) >= 0);
    Render(kStepFrames);
    OAL_Update();
  }
  CHECK(tone.destroys == 1);
  std::vector<int16_t> buffer(2 * kStepFrames);
  CHECK_FALSE(OAL_RenderFrames(buffer.data(), kStepFrames));
  CHECK(LogText().find("Launching updater thread") == std::string::npos);
  Library library(SteppedParams());
  CHECK(AllZero(Render(kStepFrames)));
}
