// A map-sized load on the real back end (OpenAL Soft's null device): 200 sound entities and
// changing music over 10 minutes of game time stepped fast, with the listener walking through
// them. The voices in use stay within the channel limit, pre-empted voices come back, and nothing
// is left in the library after the world and the music are gone.
#include <doctest/doctest.h>

#include "../oalwrapper/OalTestSupport.h"
#include "OAL_Device.h"
#include "OAL_SourceManager.h"
#include "SoundTestRig.h"
#include "impl/LowLevelSoundOpenAL.h"
#include "scene/World3D.h"

using namespace kes;

namespace {

constexpr int kChannels = 32;
constexpr float kStep = 1.0f / 60;

int BusyVoices() {
  cOAL_SourceManager* pManager = gpDevice->GetSourceManager();
  return pManager->GetNumVoices() - pManager->GetAvailableVoices();
}

}  // namespace

TEST_CASE("200 sound entities and music for 10 minutes stay within the channels and leave nothing behind") {
  cMath::Randomize(3);
  soundtest::cLogCapture log("sound_load");
  const std::string sDir = kestest::MakeTempDir("sound_load");
  auto Write = [&](const std::string& asName, const std::string& asText) {
    REQUIRE(kestest::WriteFile(sDir + "/" + asName, asText));
  };
  for (int i = 0; i < 4; ++i) {
    const std::string sSound = std::string("hum_") + static_cast<char>('a' + i);
    Write(sSound + "1.wav", oaltest::Wav(1, 22050, 16, oaltest::Tone16(200 + 50 * i, 22050, 0.5, 1, 0.3)));
    Write("loop" + std::to_string(i) + ".snt",
          soundtest::Snt(sSound, "MinDistance=\"2\" MaxDistance=\"" + std::to_string(8 + 4 * i) + "\" Priority=\"" +
                                     std::to_string(i * 20) + "\""));
  }
  Write("drip1.wav", oaltest::Wav(1, 22050, 16, oaltest::Tone16(900, 22050, 0.1, 1, 0.3)));
  Write("drip2.wav", oaltest::Wav(1, 22050, 16, oaltest::Tone16(950, 22050, 0.1, 1, 0.3)));
  Write("drip3.wav", oaltest::Wav(1, 22050, 16, oaltest::Tone16(1000, 22050, 0.1, 1, 0.3)));
  Write("drip.snt", soundtest::Snt("drip", "MaxDistance=\"15\" Interval=\"1.5\" Random=\"0.5\""));
  // Mono songs: with voice management a stereo stream needs two voices at once, which a full pool
  // of mono voices does not always give up.
  bool bMusic = oaltest::HaveTool("oggenc") && !oaltest::MakeOgg(sDir, "song_a", 2, 1).empty() &&
                !oaltest::MakeOgg(sDir, "song_b", 2, 1).empty();
  if (bMusic) {
    std::remove((sDir + "/song_a.wav").c_str());
    std::remove((sDir + "/song_b.wav").c_str());
  }

  cLowLevelSoundOpenAL lowSound;
  cLowLevelResourcesSDL lowResources(nullptr);
  cResources resources(&lowResources, nullptr);
  cSound sound(&lowSound);
  resources.Init(nullptr, nullptr, &sound, nullptr, nullptr);
  sound.Init(&resources, true, false, false, kChannels, 10, true, true, 0, 0, 65536, 2, false, "");
  resources.AddResourceDir(sDir, "*");
  REQUIRE(gpDevice != nullptr);
  const int lVoices = gpDevice->GetSourceManager()->GetNumVoices();
  CHECK(lVoices <= kChannels);

  cWorld3D* pWorld = new cWorld3D("map", nullptr, &resources, &sound, nullptr, nullptr, nullptr, nullptr, nullptr);
  sound.GetSoundHandler()->SetWorld3D(pWorld);
  std::vector<cSoundEntity*> vLoops;
  for (int i = 0; i < 200; ++i) {
    const bool bDrip = i % 4 == 3;
    cSoundEntity* pEntity =
        pWorld->CreateSoundEntity("s" + std::to_string(i), bDrip ? "drip" : "loop" + std::to_string(i % 4), false);
    REQUIRE(pEntity != nullptr);
    // 2 units apart on a 40 by 20 grid: far more sounds in range than voices.
    pEntity->SetPosition(cVector3f(static_cast<float>(i % 20) * 2, 0, static_cast<float>(i / 20) * 2));
    if (!bDrip) vLoops.push_back(pEntity);
  }
  cMusicHandler* pMusic = sound.GetMusicHandler();
  if (bMusic) REQUIRE(pMusic->Play("song_a", 0.8f, 0.5f, true));

  int lMaxBusy = 0;
  const int lSteps = static_cast<int>(600 / kStep);
  for (int lStep = 0; lStep < lSteps; ++lStep) {
    // The listener walks a loop through the grid once a minute.
    const float fAngle = lStep * kStep / 60 * 2 * 3.14159265f;
    const cVector3f vPos(19 + 25 * std::cos(fAngle), 0, 9 + 15 * std::sin(fAngle));
    lowSound.SetListenerAttributes(vPos, cVector3f(0, 0, 0), cVector3f(0, 0, 1), cVector3f(0, 1, 0));
    pWorld->UpdateSoundEntities(kStep);
    sound.Update(kStep);
    if (bMusic && lStep % 7200 == 3600) pMusic->Play(lStep % 14400 == 3600 ? "song_b" : "song_a", 0.8f, 0.5f, true);
    if (lStep % 60 == 0) {
      lMaxBusy = std::max(lMaxBusy, BusyVoices());
      REQUIRE(gpDevice->GetSourceManager()->GetAvailableVoices() >= 0);
    }
  }
  CHECK(lMaxBusy <= lVoices);
  CHECK(lMaxBusy == lVoices);  // the pool was full
  CHECK(log.Has("WARNING: Can't find sound 'hum_a' (may also be due too many sounds playing).\n"));
  CHECK_FALSE(log.Has("Couldn't play sound"));
  if (bMusic) CHECK(pMusic->GetCurrentSong() != nullptr);

  // Every looping entity is still alive: playing, out of range, or waiting for a voice.
  for (cSoundEntity* pEntity : vLoops) CHECK_FALSE(pEntity->IsStopped());
  // With the crowd gone, the few in range get their voices back within a retry.
  const cVector3f vCentre(19, 0, 9);
  lowSound.SetListenerAttributes(vCentre, cVector3f(0, 0, 0), cVector3f(0, 0, 1), cVector3f(0, 1, 0));
  std::vector<cSoundEntity*> vKept;
  for (cSoundEntity* pEntity : vLoops) {
    if (pEntity->GetListenerSqrLength() < 36 && vKept.size() < 8) {
      vKept.push_back(pEntity);
    } else {
      pWorld->DestroySoundEntity(pEntity);
    }
  }
  REQUIRE(vKept.size() >= 4);
  for (int i = 0; i < 40; ++i) {
    pWorld->UpdateSoundEntities(kStep);
    sound.Update(kStep);
  }
  for (cSoundEntity* pEntity : vKept) {
    cSoundEntry* pEntry = pEntity->GetSoundEntry(eSoundEntityType_Main);
    CHECK(pEntry != nullptr);
    if (pEntry) CHECK(pEntry->mpSound->IsPlaying());
  }

  // The world and the music go; nothing stays in the library.
  sound.GetSoundHandler()->SetWorld3D(nullptr);
  delete pWorld;
  pMusic->Stop(0);
  sound.Update(kStep);
  sound.Update(kStep);
  CHECK(sound.GetSoundHandler()->GetWorldEntryList()->empty());
  // The library's updater thread may hand a stopped stream's voices back a moment later.
  CHECK(oaltest::WaitUntil(
      [&] {
        sound.Update(kStep);
        return BusyVoices() == 0;
      },
      10));
  CHECK(gpDevice->GetStreams().empty());
  resources.GetSoundManager()->DestroyAll();
  CHECK(gpDevice->GetSamples().empty());
}
