// What the engine plays, heard through OpenAL Soft's wave writer: a sound entity to the listener's
// left is louder on the left, music fades in and out over the time asked, and a sound that becomes
// blocked fades at the blocking rate. OpenAL reads its configuration once per process, so each
// recording runs in a child process of this test program, in real time.
#include <doctest/doctest.h>

#include <cmath>
#include <thread>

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

/// The engine's audio on the OpenAL back end, a 3D world over a Bullet physics world, and one
/// folder of generated sounds.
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

  cHearingRig() {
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
  /// Steps the world's sounds and the sound module in real time, as the game loop does.
  void Run(float afSeconds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < static_cast<int>(afSeconds / kStep + 0.5f); ++i) {
      world.UpdateSoundEntities(kStep);
      sound.Update(kStep);
      std::this_thread::sleep_until(start + std::chrono::duration<double>((i + 1) * kStep));
    }
  }
};

/// RMS of each channel over 20 ms windows of the recorded mix, in fractions of full scale.
struct cEnvelope {
  std::vector<double> mvLeft, mvRight;
  static constexpr double kWindow = 0.02;

  explicit cEnvelope(const std::string& asFile) {
    const std::string sBytes = kestest::ReadFile(asFile);
    const size_t lData = sBytes.find("data");
    if (lData == std::string::npos) return;
    const std::vector<int16_t> vFrames = oaltest::Samples16(sBytes.substr(lData + 8));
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

std::string Record(const std::string& asChildCase) {
  const std::string sDir = kestest::MakeTempDir("hearing_out");
  const std::string sOutput = sDir + "/mix.wav";
  kestest::WriteFile(sDir + "/alsoft.conf",
                     "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                     "output-limiter = false\ndither = false\nhrtf = false\n[wave]\nfile = " +
                         sOutput + "\n");
  // The recording runs in real time: at a higher priority (where the user may raise one) other
  // tests on a busy machine don't starve its steps or the mixer, which would bend its timeline.
  const bool bPassed =
      oaltest::RunChildCase(asChildCase, "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + sDir + "/alsoft.conf' nice -n -10");
  CHECK(bPassed);
  return sOutput;
}

std::string ToneWav(double afSeconds) {
  return oaltest::Wav(1, 22050, 16, oaltest::Tone16(440, 22050, afSeconds, 1, 0.5));
}

}  // namespace

TEST_CASE("child: a sound entity to the left" * doctest::skip()) {
  cHearingRig rig;
  rig.Write("engine1.wav", ToneWav(1));
  rig.Write("engine.snt", soundtest::Snt("engine", "MinDistance=\"1\" MaxDistance=\"20\""));
  rig.resources.AddResourceDir(rig.msDir, "*");
  cSoundEntity* pEntity = rig.world.CreateSoundEntity("engine", "engine", false);
  REQUIRE(pEntity != nullptr);
  pEntity->SetPosition(cVector3f(-3, 0, 0));
  rig.Run(1.2f);
}

TEST_CASE("a sound entity to the listener's left is louder in the left channel") {
  const cEnvelope envelope(Record("child: a sound entity to the left"));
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

TEST_CASE("child: music fades in and out" * doctest::skip()) {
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
}

TEST_CASE("music fades in and out over the time asked") {
  if (!oaltest::HaveTool("oggenc")) return;
  const cEnvelope envelope(Record("child: music fades in and out"));
  REQUIRE(envelope.mvLeft.size() > 100);
  const double fPeak = envelope.Peak();
  CHECK(fPeak > 0.1);
  // A linear fade crosses 10 % and 90 % of the level 0.8 of its length apart.
  const size_t lUp10 = envelope.Cross(0, fPeak * 0.1, true);
  const size_t lUp90 = envelope.Cross(lUp10, fPeak * 0.9, true);
  CHECK(envelope.Seconds(lUp90 - lUp10) == doctest::Approx(0.8).epsilon(0.2));
  const size_t lDown90 = envelope.Cross(lUp90, fPeak * 0.85, false);
  const size_t lDown10 = envelope.Cross(lDown90, fPeak * 0.1, false);
  CHECK(envelope.Seconds(lDown10 - lDown90) == doctest::Approx(1.5).epsilon(0.2));
  CHECK(envelope.Cross(lDown10 + 10, fPeak * 0.02, true) == envelope.mvLeft.size());  // silent after
}

TEST_CASE("child: a sound becomes blocked" * doctest::skip()) {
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
}

TEST_CASE("a sound that becomes blocked fades to its blocked volume in 0.55 s") {
  const cEnvelope envelope(Record("child: a sound becomes blocked"));
  REQUIRE(envelope.mvLeft.size() > 100);
  const double fPeak = envelope.Peak();
  CHECK(fPeak > 0.1);
  const size_t lOn = envelope.Cross(0, fPeak * 0.5, true);
  const size_t lDown90 = envelope.Cross(lOn + 5, fPeak * 0.9, false);
  const size_t lDown10 = envelope.Cross(lDown90, fPeak * 0.1, false);
  CHECK(envelope.Seconds(lDown90 - lOn) > 0.9);  // clear for the first second
  CHECK(envelope.Seconds(lDown10 - lDown90) == doctest::Approx(0.8 * 0.55).epsilon(0.25));
  CHECK(envelope.Cross(lDown10 + 5, fPeak * 0.05, true) == envelope.mvLeft.size());  // blocked: silent
}
