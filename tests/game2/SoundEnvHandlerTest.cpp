// The sound environment handler over a fake sound back end with environment audio: the choice of the camera's
// sector, the fades, entering and leaving a map, the map's saved state, and a back end without environment audio.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSoundEnvHandler.h"
#include "SoundDrawRig.h"
#include "scene/PortalContainer.h"
#include "scene/Sector.h"
#include "scene/World3D.h"
#include "system/Container.h"

namespace {

using shelltest::cEnvSound;
typedef std::vector<std::string> tCalls;

/// The handler with the camera at a chosen place.
class cTestSoundEnvHandler : public cGameSoundEnvHandler {
 public:
  using cGameSoundEnvHandler::cGameSoundEnvHandler;

  kes::cVector3f mvCamera{0, 0, 0};

 protected:
  bool GetCameraPosition(kes::cVector3f& avPos) override {
    avPos = mvCamera;
    return true;
  }
};

/// The fields a map's saved state keeps of one environment.
struct cTestSaveSoundEnv {
  kes::tString msSector;
  kes::tString msSoundEnvFile;
  float mfFadeTime = 0;
  int mlPriority = 0;
};
struct cTestSavedWorld {
  cTestSaveSoundEnv mDefaultSoundEnv;
  kes::cContainerList<cTestSaveSoundEnv> mlstSoundEnvs;
};

/// A world with three sectors, hall (0..10), cellar (5..15, overlapping the hall) and attic (20..30) along x, all
/// 10 high and deep, and four environments: cave, hall, room and yard.
struct cEnvFixture {
  shelltest::cShellRig rig;
  cEnvSound& sound;
  kes::cWorld3D* mpWorld = nullptr;
  std::unique_ptr<cTestSoundEnvHandler> mpHandler;
  kes::cSector *mpHall = nullptr, *mpCellar = nullptr, *mpAttic = nullptr;
  kes::iSoundEnvironment *mpCave = nullptr, *mpHallEnv = nullptr, *mpRoom = nullptr, *mpYard = nullptr;

  explicit cEnvFixture(const std::string& asTag, bool abEnvAudio = true)
      : rig(asTag, new kestest::cRecordingGraphics()), sound(rig.mSound) {
    kes::cGame* pGame = rig.mpGame;
    mpWorld = new kes::cWorld3D("map", pGame->GetGraphics(), pGame->GetResources(), pGame->GetSound(),
                                pGame->GetPhysics(), pGame->GetScene(), pGame->GetSystem(), pGame->GetAI(), nullptr);
    pGame->GetScene()->SetWorld3D(mpWorld);
    mpHall = AddSector("hall", 0);
    mpCellar = AddSector("cellar", 5);
    mpAttic = AddSector("attic", 20);

    sound.SetEnvironmentAudio(true);
    mpCave = sound.LoadSoundEnvironment("Cave.snv");
    mpHallEnv = sound.LoadSoundEnvironment("hall.snv");
    mpRoom = sound.LoadSoundEnvironment("room.snv");
    mpYard = sound.LoadSoundEnvironment("yard.snv");
    sound.SetEnvironmentAudio(abEnvAudio);

    mpHandler = std::make_unique<cTestSoundEnvHandler>(&rig.mInit);
    rig.mInit.mpSoundEnvHandler = mpHandler.get();
    sound.mvEnvCalls.clear();
  }
  ~cEnvFixture() {
    mpHandler.reset();
    rig.mpGame->GetScene()->SetWorld3D(nullptr);
    delete mpWorld;
  }

  kes::cSector* AddSector(const std::string& asName, float afX) {
    mpWorld->GetPortalContainer()->AddSector(asName);
    kes::cSector* pSector = mpWorld->GetPortalContainer()->GetSector(asName);
    pSector->GetBV()->SetLocalMinMax(kes::cVector3f(afX, 0, 0), kes::cVector3f(afX + 10, 10, 10));
    return pSector;
  }
  void Steps(int alCount, float afStep) {
    for (int i = 0; i < alCount; ++i) mpHandler->Update(afStep);
  }
  /// The entries as a map's saved state keeps them, "sector|file|fade time|priority" in list order.
  std::vector<std::string> Saved() {
    cTestSavedWorld saved;
    mpHandler->AddSaveData(&saved);
    std::vector<std::string> vRecords;
    auto it = saved.mlstSoundEnvs.GetIterator();
    while (it.HasNext()) {
      const cTestSaveSoundEnv& r = it.Next();
      vRecords.push_back(r.msSector + "|" + r.msSoundEnvFile + "|" + Num(r.mfFadeTime) + "|" + Num(r.mlPriority));
    }
    return vRecords;
  }
  static std::string Num(float afX) {
    std::string s = std::to_string(afX);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
  /// The back end's calls since the last Take.
  tCalls Take() {
    tCalls calls = sound.mvEnvCalls;
    sound.mvEnvCalls.clear();
    return calls;
  }
};

const kes::cVector3f kInHall(2, 5, 5), kInBoth(7, 5, 5), kInAttic(25, 5, 5), kOutside(50, 5, 5);

}  // namespace

TEST_CASE("the highest priority among the sectors holding the camera wins; ties go to the later entry") {
  struct cCase {
    const char* msName;
    int mlHallPrio, mlCellarPrio;
    bool mbHallFirst;
    kes::cVector3f mvCamera;
    const char* msChosen;
    int mlPrio;
  };
  const cCase vCases[] = {
      {"higher wins", 2, 5, true, kInBoth, "room", 5},
      {"higher wins, added first", 5, 2, false, kInBoth, "hall", 5},
      {"tie, cellar later", 3, 3, true, kInBoth, "room", 3},
      {"tie, hall later", 3, 3, false, kInBoth, "hall", 3},
      {"only the hall holds the camera", 0, 9, true, kInHall, "hall", 0},
      {"-1 can still be chosen", -1, 9, true, kInHall, "hall", -1},
      {"below -1 never", -3, 9, true, kInHall, "yard", -1},
      {"nothing holds the camera", 3, 3, true, kOutside, "yard", -1},
  };
  cEnvFixture fx("env_choice");
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    fx.mpHandler = std::make_unique<cTestSoundEnvHandler>(&fx.rig.mInit);
    fx.Take();
    cTestSoundEnvHandler& handler = *fx.mpHandler;
    handler.SetDefaultSoundEnv(fx.mpYard, 0);
    if (c.mbHallFirst) handler.AddSectorSoundEnv(fx.mpHall, fx.mpHallEnv, 0, c.mlHallPrio);
    handler.AddSectorSoundEnv(fx.mpCellar, fx.mpRoom, 0, c.mlCellarPrio);
    if (!c.mbHallFirst) handler.AddSectorSoundEnv(fx.mpHall, fx.mpHallEnv, 0, c.mlHallPrio);
    handler.mvCamera = c.mvCamera;

    handler.Update(1.0f / 60);
    CHECK(handler.IsFading());
    CHECK(handler.GetNewEnvName() == c.msChosen);
    CHECK(handler.GetPrio() == c.mlPrio);
    // A fade time of 0 applies it in full at the next step, without a blend.
    handler.Update(1.0f / 60);
    CHECK(fx.Take() == tCalls{std::string("set ") + c.msChosen});
    CHECK(handler.GetCurrentEnvName() == c.msChosen);
    CHECK_FALSE(handler.IsFading());
  }
}

TEST_CASE("a fade blends over its time and the camera's new sector is taken up only after it") {
  cEnvFixture fx("env_fade");
  cTestSoundEnvHandler& handler = *fx.mpHandler;
  CHECK(handler.GetName() == "GameSoundEnvHandler");
  handler.SetDefaultSoundEnv(fx.mpYard, 0.5f);
  handler.AddSectorSoundEnv(fx.mpHall, fx.mpHallEnv, 0.5f, 1);
  handler.AddSectorSoundEnv(fx.mpAttic, fx.mpCave, 0, 1);
  handler.mvCamera = kInHall;

  handler.Update(0.125f);  // chooses the hall; the fade advances from the next step
  CHECK(fx.Take().empty());
  CHECK(handler.GetCurrentSectorName() == "hall");
  fx.Steps(2, 0.125f);
  handler.mvCamera = kInAttic;
  fx.Steps(2, 0.125f);
  CHECK(fx.Take() == tCalls(4, "fade none>hall"));
  CHECK(fx.sound.mvFadeFractions == std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f});
  CHECK(handler.GetNewEnvName() == "hall");

  // The fade's count has reached its time: the hall applies in full, then the attic is chosen.
  handler.Update(0.125f);
  CHECK(fx.Take() == tCalls{"set hall"});
  CHECK(handler.GetCurrentEnvName() == "hall");
  CHECK(handler.GetCurrentSectorName() == "attic");
  handler.Update(0.125f);
  CHECK(fx.Take() == tCalls{"set Cave"});

  // Out of every sector the default fades in over its own time; once applied, nothing more happens.
  handler.mvCamera = kOutside;
  fx.Steps(6, 0.125f);
  CHECK(fx.Take() == tCalls{"fade Cave>yard", "fade Cave>yard", "fade Cave>yard", "fade Cave>yard", "set yard"});
  CHECK(handler.GetCurrentSectorName() == "None");
  CHECK(handler.GetPrio() == -1);
  fx.Steps(3, 0.125f);
  CHECK(fx.Take().empty());
  CHECK_FALSE(handler.IsFading());
}

TEST_CASE("adding a sector again replaces its entry in place; without a sector or with a negative fade, nothing") {
  cEnvFixture fx("env_replace");
  cTestSoundEnvHandler& handler = *fx.mpHandler;
  handler.AddSectorSoundEnv(fx.mpHall, fx.mpHallEnv, 0, 2);
  handler.AddSectorSoundEnv(fx.mpCellar, fx.mpRoom, 0, 2);
  handler.AddSectorSoundEnv(fx.mpHall, fx.mpCave, 0.5f, 2);
  handler.AddSectorSoundEnv(fx.mpHall, fx.mpYard, -1, 7);
  handler.AddSectorSoundEnv(nullptr, fx.mpYard, 1, 7);

  CHECK(fx.Saved() == std::vector<std::string>{"hall|cave.snv|0.5|2", "cellar|room.snv|0|2"});
  // The hall kept its place before the cellar, so the tie still goes to the cellar.
  handler.mvCamera = kInBoth;
  handler.Update(0.1f);
  CHECK(handler.GetNewEnvName() == "room");
}

TEST_CASE("entering a map applies its environment at once; leaving finishes the fade and forgets the map") {
  cEnvFixture fx("env_world");
  cTestSoundEnvHandler& handler = *fx.mpHandler;
  handler.AddSectorSoundEnv(fx.mpHall, fx.mpHallEnv, 2, 1);
  handler.AddSectorSoundEnv(fx.mpCellar, fx.mpRoom, 3, 4);
  handler.SetDefaultSoundEnv(fx.mpYard, 2);
  handler.mvCamera = kInHall;

  handler.OnWorldLoad();
  CHECK(fx.Take() == tCalls{"fade none>hall"});
  CHECK(fx.sound.mvFadeFractions.back() == 1.0f);
  handler.Update(0.1f);
  CHECK(fx.Take() == tCalls{"set hall"});

  // Left in the middle of a fade to the cellar's room.
  handler.mvCamera = kInBoth;
  fx.Steps(2, 0.1f);
  fx.Take();
  handler.OnWorldExit();
  CHECK(fx.Take() == tCalls{"set room"});
  CHECK_FALSE(handler.IsFading());
  CHECK(fx.Saved().empty());
  CHECK(handler.GetCurrentEnvName() == "room");

  // The world goes; the handler no longer refers to its sectors.
  fx.rig.mpGame->GetScene()->SetWorld3D(nullptr);
  delete fx.mpWorld;
  fx.mpWorld = nullptr;
  CHECK(handler.GetCurrentSectorName() == "None");

  // Until the next map sets its own, the default is none, faded to in 1 s.
  fx.Steps(2, 0.25f);
  CHECK(fx.Take() == tCalls{"fade room>none"});
  CHECK(fx.sound.mvFadeFractions.back() == 0.25f);

  handler.Reset();
  CHECK(fx.Take() == tCalls{"set none"});
  CHECK(handler.GetCurrentEnvName() == "None");
  CHECK(handler.GetPrio() == -1);
}

TEST_CASE("a map's saved state keeps the default and the entries in their order") {
  cEnvFixture fx("env_save");
  cTestSoundEnvHandler& handler = *fx.mpHandler;
  handler.AddSectorSoundEnv(fx.mpHall, fx.mpHallEnv, 0.5f, 2);
  handler.AddSectorSoundEnv(fx.mpCellar, fx.mpCave, 1.5f, 2);
  handler.AddSectorSoundEnv(fx.mpAttic, nullptr, 0, -3);
  handler.SetDefaultSoundEnv(fx.mpYard, 0.75f);

  cTestSavedWorld saved;
  saved.mDefaultSoundEnv.msSector = "kept";
  saved.mDefaultSoundEnv.mlPriority = 7;
  saved.mlstSoundEnvs.Add(cTestSaveSoundEnv{"stale", "", 0, 0});
  handler.AddSaveData(&saved);

  CHECK(saved.mDefaultSoundEnv.msSoundEnvFile == "yard.snv");
  CHECK(saved.mDefaultSoundEnv.mfFadeTime == 0.75f);
  CHECK(saved.mDefaultSoundEnv.msSector == "kept");
  CHECK(saved.mDefaultSoundEnv.mlPriority == 7);
  CHECK(saved.mlstSoundEnvs.Size() == 3);
  CHECK(fx.Saved() == std::vector<std::string>{"hall|hall.snv|0.5|2", "cellar|cave.snv|1.5|2", "attic||0|-3"});

  // A sector the map no longer has comes back as an entry without one.
  saved.mlstSoundEnvs.Add(cTestSaveSoundEnv{"vanished", "room.snv", 0, 9});
  handler.OnWorldExit();
  handler.LoadSaveData(&saved);
  CHECK(fx.Saved() ==
        std::vector<std::string>{"hall|hall.snv|0.5|2", "cellar|cave.snv|1.5|2", "attic||0|-3", "|room.snv|0|9"});

  // Ties resolve as before, and the default is back.
  handler.mvCamera = kInBoth;
  handler.Update(0.1f);
  CHECK(handler.GetNewEnvName() == "Cave");
  handler.Reset();
  handler.LoadSaveData(&saved);
  handler.mvCamera = kOutside;
  handler.Update(0.1f);
  CHECK(handler.GetNewEnvName() == "yard");

  // Restoring onto a list that already has the hall updates its entry instead of adding a second one.
  handler.LoadSaveData(&saved);
  CHECK(fx.Saved().size() == 5);
}

TEST_CASE("without environment audio the lists are kept and saved, but nothing is applied") {
  cEnvFixture fx("env_off", false);
  cTestSoundEnvHandler& handler = *fx.mpHandler;
  handler.AddSectorSoundEnv(fx.mpHall, fx.mpHallEnv, 0, 2);
  handler.AddSectorSoundEnv(fx.mpCellar, fx.mpCave, 0.5f, 4);
  handler.SetDefaultSoundEnv(fx.mpYard, 1);
  handler.mvCamera = kInBoth;

  handler.OnWorldLoad();
  fx.Steps(30, 0.1f);
  handler.mvCamera = kOutside;
  fx.Steps(30, 0.1f);
  CHECK_FALSE(handler.IsFading());
  CHECK(handler.GetCurrentSectorName() == "None");
  CHECK(handler.GetCurrentEnvName() == "None");
  CHECK(handler.GetNewEnvName() == "None");
  CHECK(fx.Take().empty());

  cTestSavedWorld saved;
  handler.AddSaveData(&saved);
  CHECK(saved.mlstSoundEnvs.Size() == 2);
  handler.OnWorldExit();
  handler.LoadSaveData(&saved);
  // The back end gives no environments back, but the sectors, times and priorities are restored.
  CHECK(fx.Saved() == std::vector<std::string>{"hall||0|2", "cellar||0.5|4"});
}

TEST_CASE("before there is a player camera, nothing is chosen") {
  cEnvFixture fx("env_no_player");
  cGameSoundEnvHandler plain(&fx.rig.mInit);
  plain.AddSectorSoundEnv(fx.mpHall, fx.mpHallEnv, 0, 2);
  plain.SetDefaultSoundEnv(fx.mpYard, 0);
  plain.OnWorldLoad();
  plain.Update(0.1f);
  CHECK_FALSE(plain.IsFading());
  CHECK(fx.Take().empty());
}
