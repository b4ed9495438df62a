// The music handler: fades in and out, replacing songs, the same song again, stop, pause, the
// lock, and songs that end or fail to load.
#include <doctest/doctest.h>

#include "SoundTestRig.h"

using namespace kes;
using namespace soundtest;

namespace {

// Drives the music handler over a low level sound layer whose voices the tests can count, limit
// and end by hand. Each test builds a fresh rig with two indexed songs, calls Play, Stop, Pause or
// Lock, and moves time on with Step. Fades advance in Step, so a check straight after Play sees
// the starting volume. Results are read from the current song's entry, its stream channel and the
// counts of living voices and data.
struct cMusicRig : cSoundRig {
  explicit cMusicRig(const std::string& asTag) : cSoundRig(asTag) {
    Write("calm.ogg");
    Write("tense.ogg");
    Index();
  }
  cMusicEntry* Song() { return Music()->GetCurrentSong(); }
};

}  // namespace

TEST_CASE("a song fades in to its volume; the same file again only retargets") {
  cMusicRig rig("music_fadein");
  cMusicHandler* pMusic = rig.Music();
  // The numbers are the target volume and the fade step in volume per second; the flag is looping.
  REQUIRE(pMusic->Play("calm", 0.8f, 0.4f, true));
  iSoundChannel* pStream = rig.Song()->mpStream;
  CHECK(pStream->GetVolume() == 0);
  CHECK(pStream->GetData()->IsStream());
  CHECK(pStream->GetData()->GetLoopStream());
  rig.Step(1);
  // doctest scales epsilon by one plus the larger value, so 0.03 allows about 0.04 here, a tenth
  // of a second of this fade.
  CHECK(pMusic->GetCurrentSongVolume() == doctest::Approx(0.4f).epsilon(0.03));
  // Two more seconds at 0.4 would reach 1.2, so this also shows the fade halting at its target.
  rig.Step(2);
  CHECK(pMusic->GetCurrentSongVolume() == doctest::Approx(0.8f));
  CHECK(pStream->GetVolume() == doctest::Approx(0.8f));

  CHECK(pMusic->Play("calm", 0.8f, 5, true));  // same volume: nothing changes
  CHECK(rig.Song()->mfVolumeAdd == doctest::Approx(0.4f));
  CHECK(pMusic->Play("calm", 0.2f, 0.3f, true));
  CHECK(rig.Song()->mpStream == pStream);
  // The step is passed without a sign; going from 0.8 down to 0.2 stores it as -0.3.
  CHECK(rig.Song()->mfVolumeAdd == doctest::Approx(-0.3f));
  rig.Step(1);
  CHECK(pMusic->GetCurrentSongVolume() == doctest::Approx(0.5f).epsilon(0.03));
  rig.Step(2);
  CHECK(pMusic->GetCurrentSongVolume() == doctest::Approx(0.2f));
  CHECK(pMusic->GetCurrentSongName() == "calm");
}

TEST_CASE("fade step 0 reaches the volume at the first update; another song silences the old at once") {
  cMusicRig rig("music_instant");
  cMusicHandler* pMusic = rig.Music();
  REQUIRE(pMusic->Play("calm", 0.7f, 0, false));
  rig.Step(1.0f / 60);
  CHECK(pMusic->GetCurrentSongVolume() == doctest::Approx(0.7f));
  iSoundChannel* pOld = rig.Song()->mpStream;
  // The step of 0 given for the new song also applies to the old one. pOld is read before the next
  // Step, after which only one voice is left.
  REQUIRE(pMusic->Play("tense", 0.5f, 0, true));
  CHECK(pOld->GetVolume() == 0);
  CHECK_FALSE(pOld->IsPlaying());
  rig.Step(1.0f / 60);
  CHECK(pMusic->GetCurrentSongVolume() == doctest::Approx(0.5f));
  CHECK(rig.lowSound.mlVoicesAlive == 1);
}

TEST_CASE("a replaced song fades out beside the new one; playing it again restarts it from silence") {
  cMusicRig rig("music_replace");
  cMusicHandler* pMusic = rig.Music();
  pMusic->Play("calm", 1, 0, true);
  rig.Step(1.0f / 60);
  // The old song fades out at the new song's step, so after one second both are near 0.5 and both
  // voices live.
  pMusic->Play("tense", 1, 0.5f, true);
  rig.Step(1);
  CHECK(rig.lowSound.mlVoicesAlive == 2);
  CHECK(pMusic->GetCurrentSongName() == "tense");
  CHECK(pMusic->GetCurrentSongVolume() == doctest::Approx(0.5f).epsilon(0.03));

  pMusic->Play("calm", 1, 0.5f, true);  // "calm" was fading: that copy goes now
  // Still two, not three: the fading "calm" is removed, a new one starts, and "tense" takes over
  // the fading place.
  CHECK(rig.lowSound.mlVoicesAlive == 2);
  CHECK(pMusic->GetCurrentSongVolume() == 0);
  rig.Step(1.2f);  // "tense" fades from about 0.5 at 0.5 per second
  CHECK(rig.lowSound.mlVoicesAlive == 1);
}

TEST_CASE("stop fades out, or with 0 silences at once; a song that ends is dropped") {
  cMusicRig rig("music_stop");
  cMusicHandler* pMusic = rig.Music();
  pMusic->Play("calm", 1, 0, true);
  rig.Step(1.0f / 60);
  pMusic->Stop(0.5f);
  // The current song is cleared as soon as Stop is called, while its voice fades on for two
  // seconds (from 1 at 0.5 per second).
  CHECK(pMusic->GetCurrentSong() == nullptr);
  CHECK(pMusic->GetCurrentSongName().empty());
  CHECK(pMusic->GetCurrentSongVolume() == 0);
  rig.Step(1);
  CHECK(rig.lowSound.mlVoicesAlive == 1);
  rig.Step(1.1f);
  CHECK(rig.lowSound.mlVoicesAlive == 0);

  pMusic->Play("calm", 1, 0, true);
  iSoundChannel* pStream = rig.Song()->mpStream;
  pMusic->Stop(0);
  CHECK(pStream->GetVolume() == 0);
  CHECK_FALSE(pStream->IsPlaying());
  rig.Step(1.0f / 60);
  CHECK(rig.lowSound.mlVoicesAlive == 0);
  pMusic->Stop(1);  // nothing to stop

  pMusic->Play("tense", 1, 1, false);
  // Ends the voice from the outside, as when a song without looping runs out; the next update then
  // drops the entry.
  rig.Fake(rig.Song()->mpStream)->EndVoice();
  rig.Step(1.0f / 60);
  CHECK(pMusic->GetCurrentSong() == nullptr);
}

TEST_CASE("while paused no song changes volume") {
  cMusicRig rig("music_pause");
  cMusicHandler* pMusic = rig.Music();
  pMusic->Play("calm", 1, 0, true);
  rig.Step(1.0f / 60);
  pMusic->Play("tense", 1, 1, true);
  rig.Step(0.5f);
  iSoundChannel* pTense = rig.Song()->mpStream;
  const float fVolume = pMusic->GetCurrentSongVolume();
  pMusic->Pause();
  CHECK(pTense->GetPaused());
  // Half a second into the fades at 1 per second, a further second would finish both. Unchanged
  // volume and two living voices show that neither moved.
  rig.Step(1);
  CHECK(pMusic->GetCurrentSongVolume() == fVolume);
  CHECK(rig.lowSound.mlVoicesAlive == 2);
  pMusic->Resume();
  CHECK_FALSE(pTense->GetPaused());
  rig.Step(1);
  CHECK(pMusic->GetCurrentSongVolume() == doctest::Approx(1));
}

TEST_CASE("locked, Play only records the request") {
  cMusicRig rig("music_lock");
  cMusicHandler* pMusic = rig.Music();
  // Play writes through the pointer given to Lock, so this object has to stay valid until UnLock.
  cMusicLock lock;
  pMusic->Lock(&lock);
  // True here means that the request was recorded, not that a song started.
  CHECK(pMusic->Play("calm", 0.6f, 1, true));
  CHECK(lock.msFileName == "calm");
  CHECK(lock.mfVolume == doctest::Approx(0.6f));
  CHECK(lock.mbLoop);
  CHECK(pMusic->GetCurrentSong() == nullptr);
  pMusic->UnLock();
  CHECK(pMusic->Play("calm", 0.6f, 1, true));
  CHECK(pMusic->GetCurrentSong() != nullptr);
}

TEST_CASE("a song that cannot be loaded or gets no voice leaves no current song") {
  cLogCapture log("music_bad");
  cMusicRig rig("music_bad");
  cMusicHandler* pMusic = rig.Music();
  pMusic->Play("calm", 1, 0, true);
  CHECK_FALSE(pMusic->Play("missing", 1, 1, true));
  CHECK(log.Has("ERROR: Couldn't load music 'missing'\n"));
  CHECK(pMusic->GetCurrentSong() == nullptr);
  // No Step has run, so "calm" still holds its voice and a limit of one refuses the next.
  rig.lowSound.mlVoiceLimit = 1;
  CHECK_FALSE(pMusic->Play("tense", 1, 1, true));
  CHECK(log.Has("ERROR: Couldn't stream music 'tense'!\n"));
  // The stream loaded for it does not stay behind without a channel.
  CHECK(rig.lowSound.mlDataAlive == 1);
  CHECK(rig.Manager()->GetByName("tense.ogg") == nullptr);
  rig.lowSound.mlVoiceLimit = -1;
  CHECK(pMusic->Play("tense", 1, 1, true));
}
