// Sound data by name: the extension order, sharing, users per channel, streams that go with
// their last channel; and the module's update order.
#include <doctest/doctest.h>

#include "SoundTestRig.h"

using namespace kes;
using namespace soundtest;

// The fake back end records each file it is asked to load in mvLoads, so the size of that list
// tells a shared sample from a fresh load.
TEST_CASE("a bare name loads the WAV before the OGG; a loaded sample is shared without users") {
  cSoundRig rig("manager_formats");
  rig.Write("both.wav");
  rig.Write("both.ogg");
  rig.Write("only.ogg");
  rig.Index();
  cSoundManager* pManager = rig.Manager();
  iSoundData* pBoth = pManager->CreateSoundData("both", false);
  REQUIRE(pBoth != nullptr);
  CHECK(pBoth->GetName() == "both.wav");
  CHECK(pManager->CreateSoundData("both", false) == pBoth);
  // Asks for a stream, in other letter case and with the extension, and still gets the sample
  // already loaded.
  CHECK(pManager->CreateSoundData("BOTH.wav", true) == pBoth);  // loaded flags win
  CHECK(pBoth->GetUserCount() == 0);
  CHECK(pBoth->GetSoundManager() == pManager);
  CHECK(pManager->CreateSoundData("only", false)->GetName() == "only.ogg");
  // One load for both.wav and one for only.ogg; the repeated requests for "both" added none.
  CHECK(rig.lowSound.mvLoads.size() == 2);

  // Nothing found: null, and the next request searches again.
  CHECK(pManager->CreateSoundData("none", false) == nullptr);
  CHECK(pManager->CreateSoundData("none", false) == nullptr);
  // Still 2, because a name with no file never reaches the back end's LoadSoundData.
  CHECK(rig.lowSound.mvLoads.size() == 2);

  // Users come from channels; a sample stays without them, Destroy on none changes nothing.
  iSoundChannel* pChannel = pBoth->CreateChannel(10);
  // The fake's CreateChannel adds the user, and the channel's destructor gives it back through the
  // manager's Destroy.
  CHECK(pBoth->GetUserCount() == 1);
  delete pChannel;
  CHECK(pBoth->GetUserCount() == 0);
  pManager->Destroy(pBoth);
  CHECK(pBoth->GetUserCount() == 0);
  CHECK(pManager->GetByName("both.wav") == pBoth);
  CHECK(static_cast<iResourceManager*>(pManager)->Create("both") == pBoth);
}

// Unlike a sample, stream data is deleted when its user count falls back to zero.
TEST_CASE("a stream goes with its last channel and loads again from the file") {
  cSoundRig rig("manager_streams");
  rig.Write("song.ogg");
  rig.Index();
  cSoundManager* pManager = rig.Manager();
  iSoundData* pSong = pManager->CreateSoundData("song", true, true);
  REQUIRE(pSong != nullptr);
  CHECK(pSong->GetLoopStream());
  iSoundChannel* pA = pSong->CreateChannel(256);
  iSoundChannel* pB = pSong->CreateChannel(256);
  // Two channels made two users, so this delete leaves one and the stream must survive it.
  delete pA;
  CHECK(pManager->GetByName("song.ogg") == pSong);
  // The last user goes here and takes the data with it, so pSong must not be used after this line.
  delete pB;
  CHECK(pManager->GetByName("song.ogg") == nullptr);
  CHECK(rig.lowSound.mlDataAlive == 0);
  REQUIRE(pManager->CreateSoundData("song", true, false) != nullptr);
  // The first load plus the reload; a stream kept in the manager would have left this at 1.
  CHECK(rig.lowSound.mvLoads.size() == 2);
}

TEST_CASE("a file the back end cannot decode is reported with its name and gives null") {
  cLogCapture log("manager_bad");
  cSoundRig rig("manager_bad");
  // The text "bad" is what makes the fake log the error and return null.
  rig.Write("noise1.wav", "bad");
  rig.Index();
  CHECK(rig.Handler()->PlayGui("noise", false, 1) == nullptr);
  CHECK(log.Has("Couldn't load sound data '" + rig.msDir + "/noise1.wav'\n"));
}

TEST_CASE("one module update runs the handler's fades, then the music's, then the back end") {
  cSoundRig rig("module_order");
  rig.Write("beep1.wav");
  rig.Write("song.ogg");
  rig.Index();
  iSoundChannel* pSound = rig.Handler()->PlayGui("beep", true, 1);
  cSoundEntry* pEntry = rig.Handler()->GetEntryFromSound(pSound);
  // A fade set by hand: from 0 towards 1 at 6 per second, so a 0.1 second update gives 0.6, short
  // of the target where clamping could hide a wrong step.
  pEntry->mfNormalVolumeMul = 0;
  pEntry->mfNormalVolumeFadeDest = 1;
  pEntry->mfNormalVolumeFadeSpeed = 6;
  REQUIRE(rig.Music()->Play("song", 1, 6, true));
  rig.sound.Update(0.1f);
  CHECK(pSound->GetVolume() == doctest::Approx(0.6f));
  CHECK(rig.Music()->GetCurrentSongVolume() == doctest::Approx(0.6f));
  CHECK(rig.lowSound.mvCalls == std::vector<std::string>{"backend"});
  CHECK(rig.sound.GetName() == "KES_Sound");
}

// Built by hand instead of with cSoundRig, whose module is a member, so that the module can be
// deleted while the back end and the resources live on to be checked.
TEST_CASE("deleting the module stops every handler channel before the music's streams go") {
  cLogCapture log("module_exit");
  const std::string sDir = kestest::MakeTempDir("module_exit");
  kestest::WriteFile(sDir + "/beep1.wav", "wave");
  kestest::WriteFile(sDir + "/song.ogg", "wave");
  // Declared before the resources so that it is destroyed after them: fake sound data counts
  // itself out in this object when deleted.
  cFakeLowLevelSound lowSound;
  cLowLevelResourcesSDL lowResources(nullptr);
  cResources resources(&lowResources, nullptr);
  cSound* pSound = new cSound(&lowSound);
  resources.Init(nullptr, nullptr, pSound, nullptr, nullptr);
  pSound->Init(&resources, true, false, false, 32, 10, true, true, 0, 0, 262144, 2, false, "");
  resources.AddResourceDir(sDir, "*");
  pSound->GetSoundHandler()->PlayGui("beep", true, 1);
  pSound->GetMusicHandler()->Play("song", 1, 1, true);
  CHECK(lowSound.mlVoicesAlive == 2);
  delete pSound;
  // The count drops in the fake channel's destructor, so zero means the channels were deleted, not
  // just stopped.
  CHECK(lowSound.mlVoicesAlive == 0);
  CHECK(log.Has("Exiting Sound Module\n"));
  // The stream went with its channel; the sample stays with the resources.
  CHECK(lowSound.mlDataAlive == 1);
}
