// What the engine plays, heard through the audio library's stepped output: a sound entity to the
// listener's left is louder on the left, music fades in and out over the time asked, and a sound
// that becomes blocked fades at the blocking rate. Each logic step updates the world and the sound
// module, then mixes that step's frames into the recording, so a recording follows the steps alone
// and is the same on every run, however busy the machine.
#include <doctest/doctest.h>

#include <cmath>

#include "../oalwrapper/OalTestSupport.h"
#include "SoundTestRig.h"
#include "impl/LowLevelPhysicsNewton.h"
#include "impl/LowLevelSoundOpenAL.h"
#include "impl/PhysicsWorldNewton.h"
#include "impl/physkit/PhysicsKitBullet.h"
#include "physics/Physics.h"
#include "physics/PhysicsBody.h"
#include "scene/World3D.h"

using namespace kes;

namespace {

constexpr int kRate = 44100;
constexpr float kStep = 1.0f / 60;
constexpr int kStepFrames = kRate / 60;

/// The engine's audio on the OpenAL back end's stepped output, a 3D world over a Bullet physics
/// world, one folder of generated sounds, and the recording of what was mixed.
struct cHearingRig {
  std::string msDir = kestest::MakeTempDir("hearing");
  cLowLevelSoundOpenAL lowSound;
  cLowLevelResourcesSDL lowResources{nullptr};
  cResources resources{&lowResources, nullptr};
  cSound sound{&lowSound};
  physkit::cPhysicsKitBullet kit;
  cLowLevelPhysicsNewton lowPhysics{&kit};
  cPhysics physics{&lowPhysics};
  iPhysicsWorld* pPhysicsWorld = nullptr;
  cWorld3D world{"map", nullptr, &resources, &sound, nullptr, nullptr, nullptr, nullptr, nullptr};
  std::vector<int16_t> mvRecording;  // interleaved stereo at kRate

  cHearingRig() {
    lowSound.SetSteppedOutput(true);
    resources.Init(nullptr, nullptr, &sound, nullptr, nullptr);
    sound.Init(&resources, true, false, false, 16, 20, true, true, 0, 0, 65536, 4, false, "");
    pPhysicsWorld = physics.CreateWorld(false);
    world.SetPhysicsWorld(pPhysicsWorld, false);
    sound.GetSoundHandler()->SetWorld3D(&world);
    // Facing -z (the engine passes the negated view direction): +x is to the right.
    lowSound.SetListenerAttributes(cVector3f(0, 0, 0), cVector3f(0, 0, 0), cVector3f(0, 0, 1), cVector3f(0, 1, 0));
  }
  ~cHearingRig() {
    sound.GetSoundHandler()->SetWorld3D(nullptr);
    world.DestroyAllSoundEntities();
  }
  void Write(const std::string& asName, const std::string& asText) {
    REQUIRE(kestest::WriteFile(msDir + "/" + asName, asText));
  }
  /// Steps the world's sounds and the sound module as the game loop does, and records each
  /// step's 1/60 s of the mix after it.
  void Run(float afSeconds) {
    for (int i = 0; i < static_cast<int>(afSeconds / kStep + 0.5f); ++i) {
      world.UpdateSoundEntities(kStep);
      sound.Update(kStep);
      const size_t lAt = mvRecording.size();
      mvRecording.resize(lAt + 2 * kStepFrames);
      REQUIRE(OAL_RenderFrames(&mvRecording[lAt], kStepFrames));
    }
  }
};

/// RMS of each channel over 20 ms windows of the recorded mix, in fractions of full scale.
struct cEnvelope {
  std::vector<double> mvLeft, mvRight;
  static constexpr double kWindow = 0.02;

  explicit cEnvelope(const std::vector<int16_t>& vFrames) {
    const size_t lWindow = static_cast<size_t>(kRate * kWindow);
    for (size_t first = 0; first + lWindow <= vFrames.size() / 2; first += lWindow) {
      double fLeft = 0, fRight = 0;
      for (size_t i = first; i < first + lWindow; ++i) {
        fLeft += std::pow(vFrames[2 * i] / 32768.0, 2);
        fRight += std::pow(vFrames[2 * i + 1] / 32768.0, 2);
      }
      mvLeft.push_back(std::sqrt(fLeft / lWindow));
      mvRight.push_back(std::sqrt(fRight / lWindow));
    }
  }
  double Level(size_t i) const { return std::max(mvLeft[i], mvRight[i]); }
  double Peak() const {
    double fPeak = 0;
    for (size_t i = 0; i < mvLeft.size(); ++i) fPeak = std::max(fPeak, Level(i));
    return fPeak;
  }
  /// The first window at or after alFrom whose level is above (abAbove) or below afLevel.
  size_t Cross(size_t alFrom, double afLevel, bool abAbove) const {
    for (size_t i = alFrom; i < mvLeft.size(); ++i) {
      if ((Level(i) > afLevel) == abAbove) return i;
    }
    return mvLeft.size();
  }
  double Seconds(size_t alWindows) const { return alWindows * kWindow; }
};

/// Each crossing is found to its 20 ms window, so the time between two is exact to two windows.
void CheckSpan(double afMeasured, double afExpected) {
  CAPTURE(afMeasured);
  CAPTURE(afExpected);
  CHECK(std::abs(afMeasured - afExpected) <= 2 * cEnvelope::kWindow + 1e-9);
}

std::string ToneWav(double afSeconds) {
  return oaltest::Wav(1, 22050, 16, oaltest::Tone16(440, 22050, afSeconds, 1, 0.5));
}

}  // namespace

TEST_CASE("a sound entity to the listener's left is louder in the left channel") {
  cHearingRig rig;
  rig.Write("engine1.wav", ToneWav(1));
  rig.Write("engine.snt", soundtest::Snt("engine", "MinDistance=\"1\" MaxDistance=\"20\""));
  rig.resources.AddResourceDir(rig.msDir, "*");
  cSoundEntity* pEntity = rig.world.CreateSoundEntity("engine", "engine", false);
  REQUIRE(pEntity != nullptr);
  pEntity->SetPosition(cVector3f(-3, 0, 0));
  rig.Run(1.2f);
  const cEnvelope envelope(rig.mvRecording);
  REQUIRE(envelope.mvLeft.size() > 30);
  const double fPeak = envelope.Peak();
  CHECK(fPeak > 0.1);
  int lLoud = 0;
  for (size_t i = 0; i < envelope.mvLeft.size(); ++i) {
    if (envelope.Level(i) < fPeak / 2) continue;
    ++lLoud;
    CHECK(envelope.mvLeft[i] > 3 * envelope.mvRight[i]);
  }
  CHECK(lLoud > 20);
}

TEST_CASE("music fades in and out over the time asked") {
  if (!oaltest::HaveTool("oggenc")) return;
  cHearingRig rig;
  REQUIRE(!oaltest::MakeOgg(rig.msDir, "song", 6, 2, 44100, 330).empty());
  std::remove((rig.msDir + "/song.wav").c_str());
  rig.resources.AddResourceDir(rig.msDir, "*");
  cMusicHandler* pMusic = rig.sound.GetMusicHandler();
  REQUIRE(pMusic->Play("song", 1, 1, true));  // in over 1 s
  rig.Run(1.6f);
  pMusic->Stop(0.5f);  // out over 2 s
  rig.Run(2.4f);
  const cEnvelope envelope(rig.mvRecording);
  REQUIRE(envelope.mvLeft.size() > 100);
  const double fPeak = envelope.Peak();
  CHECK(fPeak > 0.1);
  // A linear fade crosses 10 % and 90 % of the level 0.8 of its length apart.
  const size_t lUp10 = envelope.Cross(0, fPeak * 0.1, true);
  const size_t lUp90 = envelope.Cross(lUp10, fPeak * 0.9, true);
  CheckSpan(envelope.Seconds(lUp90 - lUp10), 0.8);
  const size_t lDown90 = envelope.Cross(lUp90, fPeak * 0.85, false);
  const size_t lDown10 = envelope.Cross(lDown90, fPeak * 0.1, false);
  CheckSpan(envelope.Seconds(lDown10 - lDown90), 1.5);
  CHECK(envelope.Cross(lDown10 + 10, fPeak * 0.02, true) == envelope.mvLeft.size());  // silent after
}

TEST_CASE("a sound that becomes blocked fades to its blocked volume in 0.55 s") {
  cHearingRig rig;
  rig.Write("drone1.wav", ToneWav(1));
  rig.Write("drone.snt", soundtest::Snt("drone",
                                        "MinDistance=\"4\" MaxDistance=\"20\" Blockable=\"true\" "
                                        "BlockVolumeMul=\"0\""));
  rig.resources.AddResourceDir(rig.msDir, "*");
  iPhysicsBody* pWall =
      rig.pPhysicsWorld->CreateBody("wall", rig.pPhysicsWorld->CreateBoxShape(cVector3f(4, 4, 0.2f), nullptr));
  pWall->SetMass(0);
  pWall->SetPosition(cVector3f(0, 0, -1));
  pWall->SetBlocksSound(false);
  cSoundEntity* pEntity = rig.world.CreateSoundEntity("drone", "drone", false);
  REQUIRE(pEntity != nullptr);
  pEntity->SetPosition(cVector3f(0, 0, -2));
  rig.Run(1.0f);
  pWall->SetBlocksSound(true);  // seen at the next ray, at most 30 updates later
  rig.Run(1.6f);
  const cEnvelope envelope(rig.mvRecording);
  REQUIRE(envelope.mvLeft.size() > 100);
  const double fPeak = envelope.Peak();
  CHECK(fPeak > 0.1);
  const size_t lOn = envelope.Cross(0, fPeak * 0.5, true);
  const size_t lDown90 = envelope.Cross(lOn + 5, fPeak * 0.9, false);
  const size_t lDown10 = envelope.Cross(lDown90, fPeak * 0.1, false);
  // Clear until the wall blocks at 1 s, and fading once the next ray (at most 30 steps on) sees it.
  CHECK(envelope.Seconds(lDown90 - lOn) > 0.99);
  CHECK(envelope.Seconds(lDown90 - lOn) < 1.6);
  CheckSpan(envelope.Seconds(lDown10 - lDown90), 0.8 * 0.55);
  CHECK(envelope.Cross(lDown10 + 5, fPeak * 0.05, true) == envelope.mvLeft.size());  // blocked: silent
}
