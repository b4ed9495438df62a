// Sound entities in a world: start-up without Play, one-shots that end, start and stop sounds,
// pre-empted voices and their retries, the range switch, interval repeats with a chance, fades,
// born-silent entities, 2D entities, and the save record.
#include <doctest/doctest.h>

#include "SoundTestRig.h"
#include "system/SerializeClass.h"

using namespace kes;
using namespace soundtest;

namespace {

// Records the name of the entity at each start, in order, so a restart shows as a second entry for
// the same name. Registration goes through a static call and not the rig, so a test that adds a
// counter has to remove it before the counter goes out of scope.
struct cStartCounter : public iSoundEntityGlobalCallback {
  void OnStart(cSoundEntity* apEntity) override { mvNames.push_back(apEntity->GetName()); }
  std::vector<std::string> mvNames;
};

}  // namespace

TEST_CASE("an entity starts at its first update, follows its position and a one-shot ends itself") {
  cSoundEntityRig rig("entity_oneshot");
  rig.Write("click.snt", Snt("click", "Loop=\"false\" MinDistance=\"1\" MaxDistance=\"20\" Priority=\"3\""));
  rig.Ready();
  cSoundEntity* pClick = rig.Make("click");
  REQUIRE(pClick != nullptr);
  CHECK(pClick->GetEntityType() == "SoundEntity");
  // The bounding volume spans twice the maximum distance: 2 * 20 = 40.
  CHECK(pClick->GetBoundingVolume()->GetSize().x == doctest::Approx(40));
  CHECK(rig.lowSound.mlVoicesAlive == 0);
  pClick->SetPosition(cVector3f(5, 0, 0));
  rig.Tick();
  cFakeChannel* pMain = rig.Main(pClick);
  REQUIRE(pMain != nullptr);
  CHECK(pMain->GetPosition().x == doctest::Approx(5));
  CHECK(pMain->GetPriorityModifier() == 3);
  CHECK(pMain->GetBlockVolumeMul() == doctest::Approx(0.6f));
  pClick->SetPosition(cVector3f(6, 0, 0));
  rig.Tick();
  CHECK(pMain->GetPosition().x == doctest::Approx(6));

  pMain->EndVoice();
  rig.Tick();  // the handler drops the ended voice
  rig.Tick();  // the entity sees it gone and stops; the world deletes it
  CHECK_FALSE(rig.world.SoundEntityExists(pClick));
  CHECK(rig.lowSound.mlVoicesAlive == 0);
}

TEST_CASE("an entity whose main sound is missing logs once and counts as stopped") {
  cLogCapture log("entity_missing");
  cSoundEntityRig rig("entity_missing");
  rig.Write("ghost.snt", Snt("nosuchsound", ""));
  rig.Ready();
  // With false as second argument the entity stays in the world after it stops, so it can still be
  // asked for its state.
  cSoundEntity* pGhost = rig.Make("ghost", false, "ghost");
  rig.Run(0.5f);
  CHECK(pGhost->IsStopped());
  // Half a second is about 30 updates, so a count of 1 shows that the failed play is not tried
  // again at each of them.
  CHECK(log.Count("ERROR: Couldn't play sound 'nosuchsound' for sound entity ghost\n") == 1);
}

TEST_CASE("an entity whose main sound file can't be loaded is told in the loader's one line and counts as stopped") {
  cSoundEntityRig rig("entity_refused");
  rig.Write("creak1.wav", "bad");
  rig.Write("door.snt", Snt("creak", ""));
  rig.Ready();
  // The capture starts after the set-up so that it holds only what playing writes. The comparison
  // below is with the whole text, so a second line from the entity would fail it.
  cLogCapture log("entity_refused");
  cSoundEntity* pDoor = rig.Make("door", false, "door");
  rig.Run(0.5f);
  CHECK(pDoor->IsStopped());
  CHECK(log.Text() == "ERROR: Couldn't load sound data '" + rig.msDir + "/creak1.wav'\n");
}

TEST_CASE("start sound, then the main sound; the stop sound keeps the entity alive until it ends") {
  cSoundEntityRig rig("entity_startstop");
  rig.Write("door.snt", Snt("hum", "MaxDistance=\"50\"", "open", "close"));
  rig.Ready();
  cSoundEntity* pDoor = rig.Make("door", false);
  // Play starts the start sound at once, without an update; the main sound is held back for as
  // long as that voice lives.
  pDoor->Play();
  CHECK(rig.Count("open1.wav") == 1);
  CHECK(rig.Count("hum1.wav") == 0);
  rig.Run(0.2f);
  CHECK(rig.Count("hum1.wav") == 0);
  rig.Fake(pDoor->GetSoundEntry(eSoundEntityType_Start)->mpSound)->EndVoice();
  // An ended voice takes two ticks to count: in the first the handler drops it, in the second the
  // entity finds it gone and moves on to the main sound.
  rig.Tick();
  rig.Tick();
  CHECK(rig.Count("hum1.wav") == 1);
  CHECK(rig.Main(pDoor)->GetLooping());

  pDoor->Stop();
  CHECK(rig.Count("close1.wav") == 1);
  CHECK_FALSE(pDoor->IsStopped());
  rig.Tick();
  CHECK(rig.Count("hum1.wav") == 0);
  rig.Fake(pDoor->GetSoundEntry(eSoundEntityType_Stop)->mpSound)->EndVoice();
  rig.Tick();
  rig.Tick();
  CHECK(pDoor->IsStopped());
  pDoor->Stop();  // already stopped: nothing
  // A second Stop that acted would have started close1.wav again and made this 1.
  CHECK(rig.Count("close1.wav") == 0);
}

TEST_CASE("a voice taken by a louder sound retries every 0.3 s silently and tells the global callbacks") {
  cLogCapture log("entity_preempt");
  cSoundEntityRig rig("entity_preempt");
  rig.Write("engine.snt", Snt("hum", "MaxDistance=\"50\""));
  rig.Ready();
  cStartCounter starts;
  cSoundEntity::AddGlobalCallback(&starts);
  cSoundEntity* pEngine = rig.Make("engine", false, "engine");
  rig.Tick();
  REQUIRE(rig.Main(pEngine) != nullptr);
  CHECK(starts.mvNames == std::vector<std::string>{"engine"});

  rig.lowSound.mlVoiceLimit = 0;  // every voice taken by louder sounds
  rig.Main(pEngine)->EndVoice();
  rig.Tick();  // the handler tells the entity
  rig.Tick();  // the entity forgets the channel, asks at once in vain and sleeps 0.3 s
  CHECK(rig.Main(pEngine) == nullptr);
  rig.Run(1.0f);  // three more retries fail
  CHECK(rig.Main(pEngine) == nullptr);
  CHECK_FALSE(pEngine->IsStopped());
  CHECK(log.Count("Couldn't play sound") == 0);
  // One attempt right after the loss and retries at about 0.3, 0.6 and 0.9 s make four; the bound
  // of 3 leaves room for rounding.
  CHECK(log.Count("Can't find sound 'hum'") >= 3);

  rig.lowSound.mlVoiceLimit = -1;
  // Longer than the 0.3 s sleep, so at least one retry falls in this span wherever the sleep stood
  // when the voices came back.
  rig.Run(0.35f);
  CHECK(rig.Main(pEngine) != nullptr);
  CHECK(starts.mvNames == std::vector<std::string>{"engine", "engine"});
  cSoundEntity::RemoveGlobalCallback(&starts);
}

TEST_CASE("a looping 3D entity stops one unit beyond its range and starts again inside it") {
  cSoundEntityRig rig("entity_range");
  rig.Write("river.snt", Snt("hum", "MinDistance=\"2\" MaxDistance=\"10\""));
  rig.Ready();
  cSoundEntity* pRiver = rig.Make("river", false);
  // 10.5 lies between the maximum distance 10 and the stop distance 11. A first start is allowed
  // there, but a sound stopped by range stays off until the listener is within 10, so a listener
  // hovering at the edge does not switch it on and off.
  rig.Listener(cVector3f(10.5f, 0, 0));
  rig.Run(0.1f);
  CHECK(rig.Count("hum1.wav") == 1);
  rig.Listener(cVector3f(11.5f, 0, 0));
  rig.Tick();
  CHECK(rig.Count("hum1.wav") == 0);
  rig.Listener(cVector3f(10.5f, 0, 0));
  rig.Run(0.1f);
  CHECK(rig.Count("hum1.wav") == 0);  // not yet inside the maximum distance
  rig.Listener(cVector3f(9.5f, 0, 0));
  rig.Tick();
  CHECK(rig.Count("hum1.wav") == 1);
  CHECK_FALSE(pRiver->IsStopped());
}

TEST_CASE("interval repeats play with the data's chance; 0 plays every time") {
  // A fixed seed gives the same draws on each run, so the bounds on the counts do not fail by
  // chance.
  cMath::Randomize(11);
  cSoundEntityRig rig("entity_interval");
  rig.Write("quarter.snt", Snt("click", "Interval=\"0.5\" Random=\"0.25\" MaxDistance=\"50\""));
  rig.Write("always.snt", Snt("click", "Interval=\"0.5\" Random=\"0\" MaxDistance=\"50\""));
  rig.Ready();
  for (const char* sName : {"quarter", "always"}) {
    CAPTURE(sName);
    cSoundEntity* pEntity = rig.Make(sName, false);
    int lPlays = 0;
    const int lIntervals = 400;
    // 400 intervals of 30 updates are 12000 updates. A chance of 0.25 gives about 100 plays,
    // accepted between 75 and 125; at 32 updates a play the other entity makes about 12000 / 32 =
    // 375, accepted above 365.
    for (int i = 0; i < lIntervals * 30; ++i) {
      rig.Tick();
      cFakeChannel* pMain = rig.Main(pEntity);
      // An ended channel can still hang on the entity for an update, so IsPlaying is asked as
      // well; otherwise one play could be counted twice.
      if (pMain && pMain->IsPlaying()) {
        ++lPlays;
        pMain->EndVoice();  // a short sound
      }
    }
    // An interval is 30 steps; a play holds the sound two steps more (its end is seen a step late).
    if (std::string(sName) == "quarter") {
      CHECK(lPlays > lIntervals / 4 * 0.75);
      CHECK(lPlays < lIntervals / 4 * 1.25);
    } else {
      CHECK(lPlays > lIntervals * 30 / 32 - 10);
    }
    CHECK_FALSE(pEntity->IsStopped());
    rig.world.DestroySoundEntity(pEntity);
  }
}

TEST_CASE("fades: FadeIn restarts from silence, FadeOut fades to a stop, and stops at once without a sound") {
  cSoundEntityRig rig("entity_fades");
  rig.Write("wind.snt", Snt("hum", "MaxDistance=\"50\""));
  rig.Ready();
  cSoundEntity* pWind = rig.Make("wind", true);
  // The sign given does not matter: FadeIn turns -2 into 2, and FadeOut below turns 4 into -4.
  pWind->FadeIn(-2);
  cSoundEntry* pEntry = pWind->GetSoundEntry(eSoundEntityType_Main);
  REQUIRE(pEntry != nullptr);
  CHECK(pEntry->mfNormalVolumeMul == 0);
  CHECK(pEntry->mfNormalVolumeFadeSpeed == 2);
  rig.Run(0.25f);
  CHECK(pEntry->mfNormalVolumeMul == doctest::Approx(0.5f).epsilon(0.05));
  pWind->FadeOut(4);
  CHECK(pWind->IsFadingOut());
  CHECK(pEntry->mfNormalVolumeFadeSpeed == -4);
  // From 0.5 at 4 per second the fade takes about 0.125 s. The rest of the 0.3 s leaves the
  // updates in which the sound is dropped, the entity stops and the world deletes it.
  rig.Run(0.3f);
  CHECK_FALSE(rig.world.SoundEntityExists(pWind));

  cSoundEntity* pQuiet = rig.Make("wind", false);
  // No update has run, so there is no sound whose fade could end the entity; it has to stop
  // directly.
  pQuiet->FadeOut(1);
  CHECK(pQuiet->IsStopped());
}

TEST_CASE("an entity made while the handler is silent never plays and its world removes it") {
  cSoundEntityRig rig("entity_silent");
  rig.Write("wind.snt", Snt("hum", "MaxDistance=\"50\""));
  rig.Ready();
  rig.Handler()->SetSilent(true);
  cSoundEntity* pWind = rig.Make("wind", false);
  // Make was given false, so it is the silent handler that turned this on.
  CHECK(pWind->GetRemoveWhenOver());
  CHECK(pWind->GetVolume() == 0);
  pWind->Play();
  rig.world.UpdateSoundEntities(1.0f / 60);
  CHECK_FALSE(rig.world.SoundEntityExists(pWind));
  rig.Handler()->SetSilent(false);
  CHECK(rig.lowSound.mlVoicesAlive == 0);
}

TEST_CASE("a 2D entity plays one unit in front of the listener at priority 255") {
  cSoundEntityRig rig("entity_2d");
  rig.Write("radio.snt", Snt("hum", "Use3D=\"false\" MaxDistance=\"5\" Volume=\"0.7\""));
  rig.Ready();
  cSoundEntity* pRadio = rig.Make("radio", false);
  // Far beyond the maximum distance of 5, which would switch off a looping 3D sound; a 2D entity
  // plays wherever it stands.
  pRadio->SetPosition(cVector3f(100, 0, 0));
  rig.Listener(cVector3f(1, 2, 3));
  rig.Run(0.1f);
  cFakeChannel* pMain = rig.Main(pRadio);
  REQUIRE(pMain != nullptr);
  CHECK(pMain->GetPositionRelative());
  CHECK(pMain->GetPriority() == 255);
  CHECK(pMain->GetVolume() == doctest::Approx(0.7f));
  CHECK(pMain->GetPosition().z == doctest::Approx(2));  // one unit along the negated forward
}

TEST_CASE("the save record holds six members; a finished one-shot is not recreated") {
  cSerializeSavedClass* pClass = cSerializeClass::GetClass("cSaveData_cSoundEntity");
  REQUIRE(pClass != nullptr);
  CHECK(std::string(pClass->msParentName) == "cSaveData_iEntity3D");
  cSaveData_cSoundEntity record;
  CHECK(record.GetSaveCreatePrio() == 3);
  std::vector<std::string> vMembers;
  cSerializeMemberFieldIterator it = cSerializeClass::GetMemberFieldIterator(&record);
  while (it.HasNext() && vMembers.size() < 6) vMembers.push_back(it.GetNext()->msName);
  CHECK(vMembers ==
        std::vector<std::string>{"msData", "mbStopped", "mbRemoveWhenOver", "mbStarted", "mbFadingOut", "mfVolume"});

  cSoundEntityRig rig("entity_save");
  rig.Write("wind.snt", Snt("hum", "MaxDistance=\"50\""));
  rig.Ready();
  cSoundEntity* pWind = rig.Make("wind", false, "gust");
  pWind->SetVolume(0.4f);
  // The tick starts the sound. Without it FadeOut would stop the entity at once, and the record
  // would say stopped instead of fading.
  rig.Tick();
  pWind->FadeOut(1);
  pWind->SaveToSaveData(&record);
  CHECK(record.msName == "gust");
  CHECK(record.msData == "wind.snt");
  CHECK(record.mbStarted);
  CHECK(record.mbFadingOut);
  CHECK_FALSE(record.mbStopped);
  CHECK(record.mfVolume == doctest::Approx(0.4f));

  cSoundEntity* pCopy = rig.Make("wind", true, "copy");
  pCopy->LoadFromSaveData(&record);
  CHECK(pCopy->GetVolume() == doctest::Approx(0.4f));
  CHECK_FALSE(pCopy->GetRemoveWhenOver());
  CHECK_FALSE(pCopy->IsFadingOut());  // not read back

  record.mbStopped = true;
  record.mbRemoveWhenOver = true;
  // Stopped together with remove when over marks a finished one-shot; the null result comes
  // without a handler or a game being needed.
  CHECK(record.CreateSaveObject(nullptr, nullptr) == nullptr);
}

TEST_CASE("every voice taken: a looping entity waits for one, a one-shot is over without an error line") {
  cLogCapture log("entity_novoice");
  cSoundEntityRig rig("entity_novoice");
  rig.Write("engine.snt", Snt("hum", "MaxDistance=\"50\""));
  rig.Write("drip.snt", Snt("click", "MaxDistance=\"50\" Interval=\"0.2\" Random=\"0\""));
  rig.Write("click.snt", Snt("click", "Loop=\"false\" MaxDistance=\"50\""));
  rig.Ready();
  rig.lowSound.mlVoiceLimit = 0;
  cSoundEntity* pEngine = rig.Make("engine", false, "engine");
  cSoundEntity* pDrip = rig.Make("drip", false, "drip");
  cSoundEntity* pClick = rig.Make("click", false, "click");
  // One second spans three of the loop's 0.3 s retries and several of drip's 0.2 s intervals, so
  // both fail repeatedly without giving up.
  rig.Run(1);
  CHECK_FALSE(pEngine->IsStopped());
  CHECK_FALSE(pDrip->IsStopped());
  CHECK(pClick->IsStopped());  // a one-shot that cannot play is over
  // A crowded pool is the handler's normal state, for loops and one-shots alike.
  CHECK(log.Count("Couldn't play sound") == 0);
  CHECK(log.Count("ERROR") == 0);
  rig.lowSound.mlVoiceLimit = -1;
  rig.Run(0.4f);
  CHECK(rig.Main(pEngine) != nullptr);
  // pClick is over and does not start again, so this voice comes from drip, which plays the same
  // sound.
  CHECK(rig.Count("click1.wav") >= 1);
}
