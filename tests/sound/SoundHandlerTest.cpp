// The sound handler: variants, the "stream_" fallback, priorities by distance, fades, global
// volume and speed, silent mode, the destination masks, occlusion and pre-empted voices.
#include <doctest/doctest.h>

#include <cmath>
#include <set>

#include "../physics/PhysWorldRig.h"
#include "SoundTestRig.h"
#include "impl/PhysicsBodyNewton.h"
#include "physics/PhysicsBody.h"

using namespace kes;
using namespace soundtest;

namespace {

// One counter is set on several channels at once, so its total tells how many of them reported a
// lost voice.
struct cCallbackCounter : public iSoundChannelCallback {
  void OnPriorityRelease() override { ++mlCalls; }
  int mlCalls = 0;
};

// Plays at volume 1 in the world with minimum distance 2 and maximum 10; the priorities and
// volumes expected below follow from these two numbers and the position given. Returns null when
// the handler does.
iSoundChannel* PlayWorld(cSoundRig& aRig, const std::string& asName, const cVector3f& avPos, bool abLoop = false,
                         int alPrio = 0) {
  return aRig.Handler()->Play(asName, abLoop, 1, avPos, 2, 10, eSoundDest_World, false, true, alPrio);
}

}  // namespace

TEST_CASE("a base name picks random variants; three or more never repeat back to back") {
  cMath::Randomize(7);
  cSoundRig rig("handler_variants");
  for (const char* sFile : {"drip1.wav", "drip2.wav", "drip3.wav", "tick1.wav", "tick2.ogg", "shot2.wav", "shot.wav",
                            "hum0.wav", "hum01.wav", "hum1.wav"})
    rig.Write(sFile);
  rig.Index();

  std::string sPrevious;
  std::set<std::string> setSeen;
  for (int i = 0; i < 200; ++i) {
    iSoundChannel* pSound = rig.Handler()->PlayGui("drip", false, 1);
    REQUIRE(pSound != nullptr);
    const std::string sFile = rig.FileOf(pSound);
    CHECK(sFile != sPrevious);
    sPrevious = sFile;
    setSeen.insert(sFile);
  }
  CHECK(setSeen == std::set<std::string>{"drip1.wav", "drip2.wav", "drip3.wav"});

  // Two variants may repeat; over many plays both come up, and so do repeats.
  int lRepeats = 0;
  sPrevious.clear();
  setSeen.clear();
  for (int i = 0; i < 100; ++i) {
    const std::string sFile = rig.FileOf(rig.Handler()->PlayGui("tick", false, 1));
    if (sFile == sPrevious) ++lRepeats;
    sPrevious = sFile;
    setSeen.insert(sFile);
  }
  CHECK(setSeen.size() == 2);
  CHECK(lRepeats > 0);

  // A last digit 1-9 names the file itself; 0 or a letter takes the variant route.
  CHECK(rig.FileOf(rig.Handler()->PlayGui("shot2", false, 1)) == "shot2.wav");
  CHECK(rig.Handler()->PlayGui("shot", false, 1) == nullptr);  // no "shot1": no variants, "shot.wav" unused
  // "hum0" ends in 0, so a variant number is appended: "hum0" and "1" give hum01.wav, while
  // hum0.wav and hum1.wav are passed over.
  CHECK(rig.FileOf(rig.Handler()->PlayGui("hum0", false, 1)) == "hum01.wav");
}

TEST_CASE("loading a sound ahead reads the files a play would and nothing more: no channel, no random draw") {
  cSoundRig rig("handler_load_ahead");
  for (const char* sFile : {"drip1.wav", "drip2.wav", "drip3.wav", "shot2.wav", "hum.wav"}) rig.Write(sFile);
  rig.Index();
  // Seeding, drawing once and seeding again the same way tells what the next draw has to be. Had
  // loading used up a random number, the draw compared at the end would come from further along
  // the sequence.
  cMath::Randomize(9);
  const int lNextDraw = cMath::RandRectl(0, 1000000);
  cMath::Randomize(9);
  struct cCase {
    const char* msName;
    int mlFound;
    size_t mlLoads;  // files read so far
  };
  const cCase cases[] = {
      {"drip", 3, 3},  {"drip", 3, 3},  // every variant once, and not again
      {"shot2", 1, 4},                  // a last digit 1-9 names the file itself
      {"hum", 0, 4},                    // no variants: a play would stream it, which is left to the play
      {"none", 0, 4},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.msName);
    // The return value counts the files found, loaded before or not, while mvLoads grows only when
    // a file is read: the second "drip" finds 3 again and the total stays 3.
    CHECK(rig.Handler()->LoadSoundData(c.msName) == c.mlFound);
    CHECK(rig.lowSound.mvLoads.size() == c.mlLoads);
  }
  CHECK(rig.lowSound.mvChannels.empty());
  CHECK(cMath::RandRectl(0, 1000000) == lNextDraw);
  // A play afterwards reads no file.
  CHECK(rig.Handler()->PlayGui("drip", false, 1) != nullptr);
  CHECK(rig.lowSound.mvLoads.size() == 4);
}

TEST_CASE("a name with no variant and no file falls back to its stream, else errors") {
  cLogCapture log("handler_stream_fallback");
  cSoundRig rig("handler_stream_fallback");
  rig.Write("stream_wind.ogg");
  rig.Index();

  iSoundChannel* pWind = rig.Handler()->PlayGui("wind", true, 1);
  REQUIRE(pWind != nullptr);
  CHECK(rig.FileOf(pWind) == "stream_wind.ogg");
  CHECK(pWind->GetData()->IsStream());

  CHECK(rig.Handler()->PlayGui("nothing", false, 1) == nullptr);
  // The line names every file looked for: the first variant's, then the stream's.
  CHECK(
      log.Has("ERROR: Couldn't stream sound 'nothing': no file 'nothing1.wav', 'nothing1.ogg', 'stream_nothing.wav' "
              "or 'stream_nothing.ogg' in the resource folders\n"));
  // The last digit is 3, so the name is the file itself and the error lists shot3.wav, where
  // "nothing" above got a variant number and lists nothing1.wav.
  CHECK(rig.Handler()->PlayGui("shot3", false, 1) == nullptr);
  CHECK(
      log.Has("ERROR: Couldn't stream sound 'shot3': no file 'shot3.wav', 'shot3.ogg', 'stream_shot3.wav' or "
              "'stream_shot3.ogg' in the resource folders\n"));
  CHECK(log.Has("WARNING: Can't find sound 'nothing' (may also be due too many sounds playing).\n"));
  CHECK(rig.Handler()->Play("", false, 1, cVector3f(0, 0, 0), 1, 2, eSoundDest_World, false) == nullptr);
  CHECK(rig.Handler()->PlayStream("", false, 1) == nullptr);
  CHECK(rig.Handler()->PlayStream("nostream", false, 1) == nullptr);
  CHECK(log.Has("ERROR: Couldn't load stream 'nostream'\n"));
}

TEST_CASE("world voices get their base plus 100, 10 or 0 by distance; other sounds 255") {
  cSoundRig rig("handler_prio");
  rig.Write("bell1.wav");
  rig.Index();
  rig.Listener(cVector3f(0, 0, 0));
  // With base 5: nearer than the minimum 2 adds 100, from 2 up to but not including 10 adds 10,
  // and from 10 on adds nothing. The distances 2 and 10 pin down which side each limit belongs to.
  struct {
    float mfDist;
    int mlPrio;
  } cases[] = {{1.9f, 105}, {2, 15}, {9.99f, 15}, {10, 5}, {50, 5}};
  for (const auto& c : cases) {
    CAPTURE(c.mfDist);
    iSoundChannel* pSound = PlayWorld(rig, "bell", cVector3f(c.mfDist, 0, 0), false, 5);
    REQUIRE(pSound != nullptr);
    CHECK(pSound->GetPriority() == c.mlPrio);
  }
  CHECK(rig.Handler()->PlayGui("bell", false, 1)->GetPriority() == 255);
  // A sound placed relative to the listener gets 255 outright; neither the distance of 50 nor the
  // base 5 counts.
  iSoundChannel* pRelative =
      rig.Handler()->Play("bell", false, 1, cVector3f(50, 0, 0), 2, 10, eSoundDest_World, true, true, 5);
  CHECK(pRelative->GetPriority() == 255);

  // At its maximum distance a world sound is silent and drops to its base.
  cWorld3D world("w", nullptr, &rig.resources, &rig.sound, nullptr, nullptr, nullptr, nullptr, nullptr);
  rig.Handler()->SetWorld3D(&world);
  iSoundChannel* pFar = PlayWorld(rig, "bell", cVector3f(10, 0, 0), true, 5);
  iSoundChannel* pMid = PlayWorld(rig, "bell", cVector3f(6, 0, 0), true, 5);
  iSoundChannel* pNear = PlayWorld(rig, "bell", cVector3f(1, 0, 0), true, 5);
  // The channel's own priority base (a sound entity's) is added to every priority the update sets.
  for (iSoundChannel* p : {pFar, pMid, pNear}) p->SetPriorityModifier(5);
  rig.Step(1.0f / 60);
  CHECK(pFar->GetVolume() == 0);
  CHECK(pFar->GetPriority() == 5);
  CHECK(pMid->GetPriority() == 15);
  CHECK(pMid->GetVolume() == doctest::Approx(0.5f));  // linear when clear: 1 - (6 - 2) / 8
  // The base 5 passed to Play is not added on top of the modifier 5: the near sound ends at 100 +
  // 5 = 105, not 110.
  CHECK(pNear->GetPriority() == 105);
  CHECK(pNear->GetVolume() == doctest::Approx(1));
  // The world is declared after the rig and so is destroyed first; the handler has to let go of it
  // before that.
  rig.Handler()->SetWorld3D(nullptr);
}

TEST_CASE("without a world a 3D sound keeps volume 0 until one is set") {
  cSoundRig rig("handler_noworld");
  rig.Write("bell1.wav");
  rig.Index();
  // Distance 1 is inside the minimum 2, so falloff cannot explain the 0 below; it comes from the
  // world not being set.
  iSoundChannel* pSound = PlayWorld(rig, "bell", cVector3f(1, 0, 0), true);
  rig.Step(0.5f);
  CHECK(pSound->GetVolume() == 0);
  cWorld3D world("w", nullptr, &rig.resources, &rig.sound, nullptr, nullptr, nullptr, nullptr, nullptr);
  rig.Handler()->SetWorld3D(&world);
  rig.Step(1.0f / 60);
  CHECK(pSound->GetVolume() == doctest::Approx(1));
  rig.Handler()->SetWorld3D(nullptr);
}

TEST_CASE("global volume: the rate takes the sign of the change; rate 0 jumps") {
  cSoundRig rig("handler_volume");
  rig.Write("beep1.wav");
  rig.Index();
  cSoundHandler* pHandler = rig.Handler();
  // This sound keeps its 0.8 whatever the distance and is heard without a world, so the checks see
  // the global factor alone.
  iSoundChannel* pSound =
      pHandler->Play("beep", true, 0.8f, cVector3f(0, 0, 1), 1, 1000, eSoundDest_World, true, false);
  // The rate is given as 3 but the change goes down, so it is applied as -3: from 1 to 0.3 takes
  // 0.7 / 3, about 0.23 s or 14 updates. The limit of 1 s ends the loop should the volume not
  // arrive.
  pHandler->SetVolume(0.3f, 3, eSoundDest_World);
  float fTime = 0;
  while (pHandler->GetVolume() > 0.3f && fTime < 1) {
    rig.Step(1.0f / 60);
    fTime += 1.0f / 60;
  }
  CHECK(fTime == doctest::Approx(0.7f / 3).epsilon(0.1));
  CHECK(pHandler->GetVolume() == doctest::Approx(0.3f));
  // One more update carries the final global volume to the channel: 0.8 * 0.3 = 0.24.
  rig.Step(1.0f / 60);
  CHECK(pSound->GetVolume() == doctest::Approx(0.8f * 0.3f));

  pHandler->SetVolume(1, -3, eSoundDest_World);  // a negative rate upwards turns positive
  rig.Step(0.1f);
  CHECK(pHandler->GetVolume() == doctest::Approx(0.6f).epsilon(0.05));
  pHandler->SetVolume(0.5f, 0, eSoundDest_World);
  CHECK(pHandler->GetVolume() == 0.5f);

  // A destination outside the mask keeps its own volume.
  pHandler->SetVolume(0.1f, 0, eSoundDest_Gui);
  rig.Step(1.0f / 60);
  // The mask moves with the call. The world is now outside it, so the 0.5 set for the world just
  // before no longer applies either: the sound is at 0.8, not at 0.8 * 0.5 = 0.4.
  CHECK(pSound->GetVolume() == doctest::Approx(0.8f));

  // Speed: the same rule, applied as playback speed.
  pHandler->SetSpeed(0.5f, 0, eSoundDest_World);
  rig.Step(1.0f / 60);
  CHECK(pSound->GetSpeed() == doctest::Approx(0.5f));
}

TEST_CASE("StopAll, PauseAll and ResumeAll act on the destinations of the mask") {
  cSoundRig rig("handler_stopall");
  rig.Write("beep1.wav");
  rig.Index();
  cSoundHandler* pHandler = rig.Handler();
  iSoundChannel* pGui = pHandler->PlayGui("beep", true, 1);
  iSoundChannel* pWorld = pHandler->Play("beep", true, 1, cVector3f(0, 0, 1), 1, 100, eSoundDest_World, true);
  // The ids are kept because the sounds are checked after they may have been deleted; by then a
  // pointer alone could belong to a new sound.
  const int lGuiId = pGui->GetId(), lWorldId = pWorld->GetId();

  pHandler->PauseAll(eSoundDest_World);
  CHECK(pWorld->GetPaused());
  CHECK_FALSE(pGui->GetPaused());
  pHandler->ResumeAll(3);
  CHECK_FALSE(pWorld->GetPaused());

  // Both sounds are named beep, so there is nothing to stop and the call returns false.
  CHECK_FALSE(pHandler->StopAllExcept("beep"));
  pHandler->StopAll(eSoundDest_Gui);
  // A stopped sound leaves the handler in the next update, so a step has to come before the
  // checks.
  rig.Step(1.0f / 60);
  CHECK_FALSE(pHandler->IsValidId(pGui, lGuiId));
  CHECK(pHandler->IsValidId(pWorld, lWorldId));
  // Names are looked up without regard to case, and with the GUI sound gone the one "beep" left is
  // the world's.
  CHECK(pHandler->GetEntry("BEEP") == pHandler->GetEntryFromSound(pWorld));
  pHandler->StopAll(3);
  rig.Step(1.0f / 60);
  CHECK_FALSE(pHandler->IsValid(pWorld));
  CHECK(pHandler->GetWorldEntryList()->empty());
  CHECK(rig.lowSound.mlVoicesAlive == 0);
  CHECK_FALSE(pHandler->IsValidId(nullptr, 0));
  CHECK_FALSE(pHandler->Stop("beep"));
}

TEST_CASE("while silent a new sound comes back stopped and is gone after the next update") {
  cSoundRig rig("handler_silent");
  rig.Write("beep1.wav");
  rig.Index();
  rig.Handler()->SetSilent(true);
  // A loop is asked for, yet the channel comes back neither looping nor playing. The caller gets a
  // channel to work with instead of null, but must not hold on to it beyond the next update.
  iSoundChannel* pSound = rig.Handler()->PlayGui("beep", true, 1);
  REQUIRE(pSound != nullptr);
  CHECK_FALSE(rig.Handler()->IsPlaying("beep"));
  CHECK_FALSE(pSound->GetLooping());
  rig.Step(1.0f / 60);
  CHECK(rig.Handler()->GetEntry("beep") == nullptr);
}

TEST_CASE("an entry fades to its target and a finished fade-out stops it") {
  cSoundRig rig("handler_fade");
  rig.Write("beep1.wav");
  rig.Index();
  iSoundChannel* pSound = rig.Handler()->PlayGui("beep", true, 0.5f);
  cSoundEntry* pEntry = rig.Handler()->GetEntryFromSound(pSound);
  // The fade is set on the entry by hand: current factor, target and signed change per second. The
  // factor multiplies the sound's own 0.5, so after 0.25 s it is 2 * 0.25 = 0.5 and the volume
  // 0.25.
  pEntry->mfNormalVolumeMul = 0;
  pEntry->mfNormalVolumeFadeDest = 1;
  pEntry->mfNormalVolumeFadeSpeed = 2;
  rig.Step(0.25f);
  CHECK(pSound->GetVolume() == doctest::Approx(0.25f).epsilon(0.05));
  // Another 0.5 s at this rate would carry the factor to 1.5; it is held at the target 1.
  rig.Step(0.5f);
  CHECK(pSound->GetVolume() == doctest::Approx(0.5f));
  pEntry->mfNormalVolumeFadeDest = 0;
  pEntry->mfNormalVolumeFadeSpeed = -4;
  // From 1 at 4 per second the fade takes 0.25 s. A sound that reaches 0 this way is dropped, not
  // kept running in silence.
  rig.Step(0.3f);
  CHECK_FALSE(rig.Handler()->IsValid(pSound));
}

TEST_CASE("a looping voice taken by the library tells its callback; a stopped one does not") {
  cSoundRig rig("handler_prio_release");
  rig.Write("hum1.wav");
  rig.Index();
  cCallbackCounter callback;
  iSoundChannel* pTaken = rig.Handler()->PlayGui("hum", true, 1);
  iSoundChannel* pStopped = rig.Handler()->PlayGui("hum", true, 1);
  iSoundChannel* pOneShot = rig.Handler()->PlayGui("hum", false, 1);
  for (iSoundChannel* p : {pTaken, pStopped, pOneShot}) p->SetCallback(&callback);
  // EndVoice ends a voice from the library's side, Stop from the program's. A loop does not run
  // out by itself, so its end without a Stop means that the voice was taken; a one-shot may simply
  // have finished, so it makes no call.
  rig.Fake(pTaken)->EndVoice();
  pStopped->Stop();
  rig.Fake(pOneShot)->EndVoice();
  rig.Step(1.0f / 60);
  CHECK(callback.mlCalls == 1);
  CHECK(rig.Handler()->GetGuiEntryList()->empty());
}

TEST_CASE("no free voice: the handler warns and returns null") {
  cLogCapture log("handler_novoice");
  cSoundRig rig("handler_novoice");
  rig.Write("beep1.wav");
  rig.Index();
  rig.lowSound.mlVoiceLimit = 1;
  CHECK(rig.Handler()->PlayGui("beep", false, 1) != nullptr);
  CHECK(rig.Handler()->PlayGui("beep", false, 1) == nullptr);
  CHECK(log.Has("WARNING: Can't find sound 'beep' (may also be due too many sounds playing).\n"));
}

TEST_CASE("occlusion: one ray in 30 in-range updates; blocked fades out in 0.55 s, or at once when new") {
  physrig::cFakeRig rig;
  cSoundRig& sounds = *rig.soundRig;
  cSoundHandler* pHandler = sounds.Handler();
  pHandler->SetWorld3D(&rig.world3D);
  sounds.Listener(cVector3f(0, 0, 0));
  iPhysicsBody* pWall = rig.world->CreateBody("wall", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  pWall->SetBlocksSound(true);
  physkit::cFakeRayHit hit;
  hit.mpBody = static_cast<cPhysicsBodyNewton*>(pWall)->GetNewtonBody();
  hit.mfT = 0.5f;

  auto Rays = [&] { return rig.kit.CountCalls("WorldRayCast"); };
  const cVector3f vPos(0, 0, 6);  // inside the maximum distance 10, outside the minimum 2

  // The test case runs anew for each subcase with a fresh rig and the set-up above repeated, so
  // rays and hits of one do not carry over to another.
  SUBCASE("a clear sound that becomes blocked fades over 0.55 s") {
    iSoundChannel* pSound = PlayWorld(sounds, "bell_snd", vPos, true);
    pSound->SetBlockable(true);
    cSoundEntry* pEntry = pHandler->GetEntryFromSound(pSound);
    sounds.Step(1.0f / 60);
    CHECK(Rays() == 1);
    CHECK(pEntry->mfBlockMul == 1);
    // The hit is added after the first ray, which therefore found the way clear. The next ray is
    // due 30 updates later: 1 + 29 updates leave the count at 1, and one more brings the second
    // ray and the start of the fade.
    rig.kit.AddRayHit(hit);
    sounds.Step(29.0f / 60);
    CHECK(Rays() == 1);  // not before the 31st update
    CHECK(pEntry->mfBlockMul == 1);
    sounds.Step(1.0f / 60);
    CHECK(Rays() == 2);
    CHECK(pEntry->mfBlockFadeSpeed == doctest::Approx(-1 / 0.55f));
    CHECK(sounds.Fake(pSound)->mbFiltering);
    CHECK(sounds.Fake(pSound)->mlFilterFlags == 15);
    sounds.Step(0.25f);
    // 0.25 / 0.55 of the way leaves about 0.545; the next 0.3 s complete the 0.55 s.
    CHECK(pEntry->mfBlockMul == doctest::Approx(1 - 0.25f / 0.55f).epsilon(0.05));
    sounds.Step(0.3f);
    CHECK(pEntry->mfBlockMul == doctest::Approx(0));
    // Fully blocked: quadratic falloff times the block volume factor 1 (the channel's default).
    const float fM = 1 - (6.0f - 2) / 8;
    // fM is 0.5, so the volume is 0.25, against 0.5 at the same distance when clear.
    CHECK(pSound->GetVolume() == doctest::Approx(fM * fM));
  }
  SUBCASE("a sound that starts blocked is muffled from its first update") {
    rig.kit.AddRayHit(hit);
    iSoundChannel* pSound = PlayWorld(sounds, "bell_snd", vPos, true);
    pSound->SetBlockable(true);
    pSound->SetBlockVolumeMul(0.5f);
    sounds.Step(1.0f / 60);
    cSoundEntry* pEntry = pHandler->GetEntryFromSound(pSound);
    // A new sound has no clear state to fade from, so its first ray sets the factor to 0 directly;
    // a fade would let it be heard clearly at first.
    CHECK(pEntry->mfBlockMul == 0);
    const float fM = 1 - (6.0f - 2) / 8;
    CHECK(pSound->GetVolume() == doctest::Approx(0.5f * fM * fM));
  }
  SUBCASE("a body that does not block sound, or a sound out of range, casts no blocking ray") {
    pWall->SetBlocksSound(false);
    rig.kit.AddRayHit(hit);
    iSoundChannel* pSound = PlayWorld(sounds, "bell_snd", vPos, true);
    pSound->SetBlockable(true);
    iSoundChannel* pFar = PlayWorld(sounds, "bell_snd", cVector3f(0, 0, 20), true);
    pFar->SetBlockable(true);
    sounds.Step(1.0f / 60);
    // Two sounds but one ray: at 20 the far one is beyond its maximum 10 and casts none. The near
    // one's ray does meet the wall, which is set not to block sound, so the factor stays 1.
    CHECK(Rays() == 1);
    CHECK(pHandler->GetEntryFromSound(pSound)->mfBlockMul == 1);
  }
  pHandler->SetWorld3D(nullptr);
}

TEST_CASE("a stream that gets no voice is not left loaded") {
  cLogCapture log("handler_stream_novoice");
  cSoundRig rig("handler_stream_novoice");
  rig.Write("stream_wind.ogg");
  rig.Write("voice.ogg");
  rig.Index();
  rig.lowSound.mlVoiceLimit = 0;
  CHECK(rig.Handler()->PlayGui("wind", true, 1) == nullptr);
  CHECK(rig.Handler()->PlayStream("voice", false, 1) == nullptr);
  CHECK(log.Has("ERROR: Can't create sound channel for 'voice'\n"));
  // The flag tells a full pool from a file that was not found, as a play returns null for both.
  CHECK(rig.Handler()->GetLastPlayHadNoVoice());
  // Neither failed play hands out a channel through which the stream's data could be released
  // later, so the handler has to release it before it returns; otherwise each failed try would
  // leave one more loaded.
  CHECK(rig.lowSound.mlDataAlive == 0);
}
