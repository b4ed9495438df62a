// Sound entity files and their manager: defaults, sharing by name, user counts, damaged files,
// preloading.
#include <doctest/doctest.h>

#include "SoundTestRig.h"

using namespace kes;
using namespace soundtest;

// Writes small sound entity files into the rig's folder, indexes them, and has the entity manager
// load them by name. The tests then read back the parsed values, the user counts, the log lines
// and which sounds are loaded. The manager hands out shared data, so each successful create adds a
// user that a Destroy takes away again.
TEST_CASE("an empty PROPERTIES element gives the file defaults; a full one every value") {
  cSoundRig rig("snt_defaults");
  // Snt takes the main sound, the attributes of PROPERTIES, then optional start and stop sounds.
  rig.Write("plain.snt", Snt("hum", ""));
  // Loop and Stream are on by default and Blockable is off, so "FALSE", "no" and "True" must
  // really be parsed, with case ignored, to give the values checked below.
  rig.Write("full.snt",
            Snt("a",
                "Use3D=\"false\" Loop=\"FALSE\" Stream=\"no\" Blockable=\"True\" BlockVolumeMul=\"0.25\" "
                "Volume=\"0.5\" MaxDistance=\"20\" MinDistance=\"3\" FadeStart=\"false\" FadeStop=\"false\" "
                "Random=\"0.3\" Interval=\"2.5\" Priority=\"7\"",
                "b", "c"));
  rig.Write("wild.snt", Snt("w",
                            "Volume=\"7\" MaxDistance=\"nan\" MinDistance=\"-4\" Random=\"inf\" "
                            "Interval=\"-1\" BlockVolumeMul=\"2\" Priority=\"99999999999\""));
  rig.Index();

  cSoundEntityData* pPlain = rig.EntityManager()->CreateSoundEntity("plain");
  REQUIRE(pPlain != nullptr);
  // The name carries the extension although the request had none.
  CHECK(pPlain->GetName() == "plain.snt");
  CHECK(pPlain->GetFilePath().empty());
  CHECK(pPlain->GetMainSoundName() == "hum");
  CHECK(pPlain->GetStartSoundName().empty());
  CHECK(pPlain->GetLoop());
  CHECK(pPlain->GetStream());
  CHECK(pPlain->GetUse3D());
  CHECK_FALSE(pPlain->GetBlockable());
  CHECK(pPlain->GetBlockVolumeMul() == doctest::Approx(0.6f));
  CHECK(pPlain->GetVolume() == 1);
  CHECK(pPlain->GetMinDistance() == 1);
  CHECK(pPlain->GetMaxDistance() == 1);
  CHECK(pPlain->GetRandom() == 1);
  CHECK(pPlain->GetInterval() == 0);
  CHECK(pPlain->GetPriority() == 0);
  CHECK(pPlain->GetFadeStart());
  CHECK(pPlain->GetFadeStop());

  cSoundEntityData* pFull = rig.EntityManager()->CreateSoundEntity("full");
  REQUIRE(pFull != nullptr);
  CHECK(pFull->GetStartSoundName() == "b");
  CHECK(pFull->GetStopSoundName() == "c");
  CHECK_FALSE(pFull->GetUse3D());
  CHECK_FALSE(pFull->GetLoop());
  CHECK_FALSE(pFull->GetStream());
  CHECK(pFull->GetBlockable());
  CHECK(pFull->GetBlockVolumeMul() == doctest::Approx(0.25f));
  CHECK(pFull->GetVolume() == doctest::Approx(0.5f));
  CHECK(pFull->GetMaxDistance() == 20);
  CHECK(pFull->GetMinDistance() == 3);
  CHECK(pFull->GetRandom() == doctest::Approx(0.3f));
  CHECK(pFull->GetInterval() == doctest::Approx(2.5f));
  CHECK(pFull->GetPriority() == 7);
  CHECK_FALSE(pFull->GetFadeStart());

  // Values out of range are limited; numbers that are not finite take the default.
  cSoundEntityData* pWild = rig.EntityManager()->CreateSoundEntity("wild");
  REQUIRE(pWild != nullptr);
  CHECK(pWild->GetVolume() == 1);
  CHECK(pWild->GetMaxDistance() == 1);
  // -4 is raised to the lower limit 0 and does not fall back to the default of 1, unlike the "nan"
  // above.
  CHECK(pWild->GetMinDistance() == 0);
  CHECK(pWild->GetRandom() == 1);
  CHECK(pWild->GetInterval() == 0);
  CHECK(pWild->GetBlockVolumeMul() == 1);
  // 99999999999 does not fit in 32 bits; it ends at the upper limit of 1000 instead of wrapping
  // round.
  CHECK(pWild->GetPriority() == 1000);
}

TEST_CASE("names with any extension share one data object; users are counted per request") {
  cLogCapture log("snt_users");
  cSoundRig rig("snt_users");
  rig.Write("bell.snt", Snt("bell", ""));
  rig.Index();
  cSoundEntityManager* pManager = rig.EntityManager();
  cSoundEntityData* pData = pManager->CreateSoundEntity("bell");
  // The given extension is replaced and case is ignored, so all three requests find the same
  // object and leave it with three users.
  CHECK(pManager->CreateSoundEntity("bell.foo") == pData);
  CHECK(pManager->CreateSoundEntity("BELL.snt") == pData);
  CHECK(pData->GetUserCount() == 3);
  pManager->Destroy(pData);
  pManager->Destroy(pData);
  CHECK(pData->GetUserCount() == 1);
  CHECK(pManager->GetByName("bell.snt") == pData);
  // The last user's Destroy removes the data, so pData must not be used after this; the check goes
  // by name instead.
  pManager->Destroy(pData);
  CHECK(pManager->GetByName("bell.snt") == nullptr);
  // The same request through the base interface loads the file afresh, since the earlier data is
  // gone.
  CHECK(static_cast<iResourceManager*>(pManager)->Create("bell") != nullptr);
}

TEST_CASE("a missing or damaged sound entity file is one error line and null") {
  cLogCapture log("snt_bad");
  cSoundRig rig("snt_bad");
  // The text breaks off inside the MAIN tag, so parsing itself fails.
  rig.Write("broken.snt", "<SOUNDENTITY><MAIN MainSound=\"x\"");
  rig.Write("nomain.snt", "<SOUNDENTITY><PROPERTIES/></SOUNDENTITY>");
  rig.Write("noprops.snt", "<SOUNDENTITY><MAIN MainSound=\"x\"/></SOUNDENTITY>");
  // A file with only a comment gets past loading and fails at the search for MAIN, while the empty
  // file below already fails to load.
  rig.Write("noroot.snt", "<!-- nothing -->");
  rig.Write("empty.snt", "");
  rig.Index();
  struct {
    const char* msName;
    // The start of the more specific error line, up to the file's path; null where there is no
    // file whose path could be reported.
    const char* msLine;
  } cases[] = {
      {"missing", nullptr},
      {"broken", "ERROR: Couldn't load '"},
      {"nomain", "ERROR: Couldn't find MAIN element in '"},
      {"noprops", "ERROR: Couldn't find PROPERTIES element in '"},
      {"noroot", "ERROR: Couldn't find MAIN element in '"},
      {"empty", "ERROR: Couldn't load '"},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msName);
    CHECK(rig.EntityManager()->CreateSoundEntity(c.msName) == nullptr);
    // This line is expected in every case, whatever the cause, and names the file with its
    // extension added.
    CHECK(log.Has(std::string("ERROR: Couldn't create SoundEntity '") + c.msName + ".snt'\n"));
    if (c.msLine) CHECK(log.Has(std::string(c.msLine) + rig.msDir + "/" + c.msName + ".snt'"));
  }
}

TEST_CASE("preloading loads the data and every variant of its sounds; a missing file warns") {
  cLogCapture log("snt_preload");
  cSoundRig rig("snt_preload");
  // No file is called "door_loop" itself; the name stands for the numbered variants 1 and 2, and
  // both have to be loaded.
  rig.Write("door.snt", Snt("door_loop", "", "door_open2", "stream_only"));
  rig.Write("door_loop1.wav");
  rig.Write("door_loop2.wav");
  rig.Write("door_open2.wav");
  rig.Write("stream_stream_only.ogg");
  rig.Index();
  rig.EntityManager()->Preload("door");
  cSoundManager* pSounds = rig.Manager();
  CHECK(pSounds->GetByName("door_loop1.wav") != nullptr);
  CHECK(pSounds->GetByName("door_loop2.wav") != nullptr);
  CHECK(pSounds->GetByName("door_open2.wav") != nullptr);
  // The stream loaded for the preload goes with its channel.
  CHECK(pSounds->GetByName("stream_stream_only.ogg") == nullptr);
  // Preloading leaves no voice behind, so it does not use up channels.
  CHECK(rig.lowSound.mlVoicesAlive == 0);
  // One user remains after Preload, which keeps the data loaded for later requests.
  CHECK(rig.EntityManager()->GetByName("door.snt")->GetUserCount() == 1);

  rig.EntityManager()->Preload("nosuch");
  // Two lines come from one failed preload: the error names the file with its extension, the
  // warning repeats the name as it was asked for.
  CHECK(log.Has("ERROR: Couldn't create SoundEntity 'nosuch.snt'\n"));
  CHECK(log.Has("WARNING: Couldn't preload sound 'nosuch'\n"));
}

TEST_CASE("the manager's destruction is logged") {
  cLogCapture log("snt_done");
  { cSoundRig rig("snt_done"); }
  // These lines are written while the rig is destroyed, so its scope closes before the checks and
  // the log outlives it.
  CHECK(log.Has(" Done with sound entities\n"));
  CHECK(log.Has(" Done with sounds\n"));
}
