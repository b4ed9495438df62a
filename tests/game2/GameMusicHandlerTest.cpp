// The game music handler over the engine's music handler and a fake sound back end: priority levels with their
// fall-back, enemy-close and attack music with their timers, leaving a map, and the save-game record.
#include <doctest/doctest.h>

#include <memory>
#include <vector>

#include "GameEnemy.h"
#include "GameMusicHandler.h"
#include "GameMusicHandlerSave.h"
#include "SoundDrawRig.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsWorld.h"
#include "system/SerializeClass.h"

namespace {

/// An enemy with a character body at a chosen place and chosen music.
class cTestEnemy : public iGameEnemy {
 public:
  cTestEnemy(cInit* apInit, const kes::tString& asName, kes::iCharacterBody* apBody)
      : iGameEnemy(apInit, asName), mpBody(apBody) {}

  kes::iCharacterBody* GetCharacterBody() override { return mpBody; }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }

  void SetCloseMusic(const kes::tString& asFile, int alPrio, float afStartDist) {
    msCloseMusic = asFile;
    mlCloseMusicPrio = alPrio;
    mfCloseMusicStartDist = afStartDist;
  }
  void SetAttackMusic(const kes::tString& asFile, int alPrio) {
    msAttackMusic = asFile;
    mlAttackMusicPrio = alPrio;
  }

 private:
  kes::iCharacterBody* mpBody;
};

/// The handler with the player's feet at a chosen place and the enemies of a list of its own.
class cTestMusicHandler : public cGameMusicHandler {
 public:
  using cGameMusicHandler::cGameMusicHandler;

  kes::cVector3f mvPlayerFeet{0, 0, 0};
  tGameEnemyList mlstEnemies;

 protected:
  bool GetPlayerFeetPosition(kes::cVector3f& avPos) override {
    avPos = mvPlayerFeet;
    return true;
  }
  tGameEnemyIterator GetEnemyIterator() override { return tGameEnemyIterator(&mlstEnemies); }
};

struct cMusicFixture {
  shelltest::cShellRig rig;
  std::unique_ptr<cTestMusicHandler> mpHandler;
  kes::iPhysicsWorld* mpPhysicsWorld = nullptr;
  std::vector<std::unique_ptr<cTestEnemy>> mvEnemies;

  explicit cMusicFixture(const std::string& asTag) : rig(asTag, new kestest::cRecordingGraphics()) {
    for (const char* sName : {"calm.ogg", "tense.ogg", "theme.ogg", "sting.ogg", "close_a.ogg", "close_b.ogg",
                              "attack_a.ogg", "attack_b.ogg"}) {
      rig.Write(sName);
    }
    rig.Index();
    mpHandler = std::make_unique<cTestMusicHandler>(&rig.mInit);
    rig.mInit.mpMusicHandler = mpHandler.get();
    mpPhysicsWorld = rig.mpGame->GetPhysics()->CreateWorld(false);
  }
  ~cMusicFixture() {
    mvEnemies.clear();
    rig.mpGame->GetPhysics()->DestroyWorld(mpPhysicsWorld);
  }

  /// An active, living enemy whose feet stand at avFeet; not yet near enough for any music.
  cTestEnemy* AddEnemy(const kes::cVector3f& avFeet) {
    const kes::tString sName = "enemy" + std::to_string(mvEnemies.size());
    kes::iCharacterBody* pBody = mpPhysicsWorld->CreateCharacterBody(sName, kes::cVector3f(0.5f, 1.8f, 0.5f));
    pBody->SetFeetPosition(avFeet);
    mvEnemies.push_back(std::make_unique<cTestEnemy>(&rig.mInit, sName, pBody));
    // A game entity starts without health; an enemy's file gives it some.
    mvEnemies.back()->SetHealth(100);
    mpHandler->mlstEnemies.push_back(mvEnemies.back().get());
    return mvEnemies.back().get();
  }
  void Steps(int alCount, float afStep) {
    for (int i = 0; i < alCount; ++i) mpHandler->Update(afStep);
  }

  kes::tString SongName() { return rig.Music()->GetCurrentSongName(); }
  /// The handler's state, as a save game would keep it.
  cGameMusicHandler_GlobalSave State() {
    cGameMusicHandler_GlobalSave state;
    mpHandler->SaveToGlobal(&state);
    return state;
  }
  int Prio() { return State().mlCurrentMaxPrio; }
  bool Attack() { return State().mbAttackPlaying; }
  bool Close() { return State().mbEnemyClosePlaying; }
  cGameMusic_GlobalSave Level(int alPrio) { return State().mvGameMusic[alPrio]; }
  /// The engine's current song: target volume, fade speed and loop.
  void CheckSong(const kes::tString& asName, float afVolume, float afFade, bool abLoop) {
    REQUIRE(rig.Song() != nullptr);
    CHECK(rig.Song()->msFileName == asName);
    CHECK(rig.Song()->mfMaxVolume == doctest::Approx(afVolume));
    CHECK(rig.Song()->mfVolumeAdd == doctest::Approx(afFade));
    CHECK(rig.Song()->mbLoop == abLoop);
  }
};

}  // namespace

TEST_CASE("a lower request waits; withdrawing the playing one falls back to the highest looping request") {
  cMusicFixture fx("music_levels");
  cTestMusicHandler& music = *fx.mpHandler;
  CHECK(music.GetName() == "GameMusicHandler");

  music.Play("tense.ogg", true, 0.9f, 1.0f, 7);
  fx.CheckSong("tense.ogg", 0.9f, 1.0f, true);
  CHECK(fx.Prio() == 7);

  music.Play("calm.ogg", true, 0.5f, 2.0f, 3);
  CHECK(fx.SongName() == "tense.ogg");
  CHECK(fx.Level(3).msFile == "calm.ogg");
  music.Play("theme.ogg", false, 0.7f, 2.0f, 5);

  // The same file again changes nothing, not even its volume.
  music.Play("tense.ogg", true, 0.2f, 3.0f, 7);
  CHECK(fx.Level(7).mfVolume == doctest::Approx(0.9f));
  fx.CheckSong("tense.ogg", 0.9f, 1.0f, true);

  // Withdrawing level 7 drops the non-looping request on the way down and resumes level 3 at fade 0.3.
  music.Stop(0.5f, 7);
  fx.CheckSong("calm.ogg", 0.5f, 0.3f, true);
  CHECK(fx.Prio() == 3);
  CHECK(fx.Level(5).msFile.empty());
  CHECK(fx.Level(7).msFile.empty());

  // Another file at the playing level plays at once.
  music.Play("theme.ogg", true, 0.6f, 0.5f, 3);
  fx.CheckSong("theme.ogg", 0.6f, 0.5f, true);

  // Withdrawing a level that does not play only empties it; an empty level is left alone.
  music.Play("sting.ogg", true, 1, 1, 1);
  music.Stop(0.1f, 1);
  CHECK(fx.Level(1).msFile.empty());
  music.Stop(0.1f, 8);
  CHECK(fx.SongName() == "theme.ogg");
  CHECK(fx.Prio() == 3);

  // Withdrawing the last request leaves nothing playing.
  music.Stop(0, 3);
  CHECK(fx.rig.Song() == nullptr);
  CHECK(fx.Prio() == -1);
}

TEST_CASE("priorities beyond the levels are brought into them") {
  cMusicFixture fx("music_clamp");
  cTestMusicHandler& music = *fx.mpHandler;

  music.Play("tense.ogg", true, 1, 1, 42);
  CHECK(fx.Prio() == 10);
  CHECK(fx.Level(10).msFile == "tense.ogg");

  // A script's negative priority is level 0, never a place before the first level.
  music.Play("calm.ogg", true, 1, 1, -4);
  CHECK(fx.Level(0).msFile == "calm.ogg");
  CHECK(fx.SongName() == "tense.ogg");
  music.Stop(1, -1);
  CHECK(fx.Level(0).msFile.empty());
  music.Stop(1, 99);
  CHECK(fx.rig.Song() == nullptr);
}

TEST_CASE("a song that ends or fails to load gives way to the highest looping request below it") {
  cMusicFixture fx("music_end");
  cTestMusicHandler& music = *fx.mpHandler;
  music.Play("calm.ogg", true, 0.4f, 1, 2);
  music.Play("sting.ogg", false, 1, 1, 6);
  REQUIRE(fx.SongName() == "sting.ogg");

  static_cast<soundtest::cFakeChannel*>(fx.rig.Song()->mpStream)->EndVoice();
  fx.rig.StepSound(1.0f / 60);
  REQUIRE(fx.rig.Song() == nullptr);
  music.Update(1.0f / 60);
  fx.CheckSong("calm.ogg", 0.4f, 0.3f, true);
  CHECK(fx.Level(6).msFile.empty());
  CHECK(fx.Prio() == 2);

  music.Play("missing.ogg", true, 1, 1, 8);
  CHECK(fx.rig.mLog.Has("Couldn't"));
  music.Update(1.0f / 60);
  CHECK(fx.Level(8).msFile.empty());
  fx.CheckSong("calm.ogg", 0.4f, 0.3f, true);
}

TEST_CASE("enemy-close music: the nearby enemy of highest priority, after more than 2 s of closeness in all") {
  cMusicFixture fx("music_close");
  cTestMusicHandler& music = *fx.mpHandler;
  music.Play("calm.ogg", true, 0.5f, 1, 2);

  fx.AddEnemy({5, 0, 0})->SetCloseMusic("close_a.ogg", 2, 10);
  fx.AddEnemy({0, 0, 6})->SetCloseMusic("close_b.ogg", 4, 10);
  // Nearer and of higher priority, but each passed over: dead, inactive, without music, 1 unit too far.
  cTestEnemy* pDead = fx.AddEnemy({1, 0, 0});
  pDead->SetCloseMusic("theme.ogg", 9, 10);
  pDead->SetHealth(0);
  cTestEnemy* pInactive = fx.AddEnemy({1, 0, 0});
  pInactive->SetCloseMusic("theme.ogg", 9, 10);
  pInactive->SetActive(false);
  fx.AddEnemy({1, 0, 0})->SetCloseMusic("", 9, 10);
  fx.AddEnemy({0, 4, 0})->SetCloseMusic("theme.ogg", 9, 3);

  // 1.5 s close, then away: the count is kept, not set back.
  fx.Steps(6, 0.25f);
  fx.mvEnemies[0]->SetActive(false);
  fx.mvEnemies[1]->SetActive(false);
  fx.Steps(12, 0.25f);
  fx.mvEnemies[0]->SetActive(true);
  fx.mvEnemies[1]->SetActive(true);
  fx.Steps(2, 0.25f);  // 2 s in all: not more than 2 yet
  CHECK_FALSE(fx.Close());
  CHECK(fx.SongName() == "calm.ogg");
  fx.mvEnemies[0]->SetActive(false);
  fx.mvEnemies[1]->SetActive(false);
  fx.Steps(4, 0.25f);
  fx.mvEnemies[1]->SetActive(true);
  fx.Steps(1, 0.25f);

  CHECK(fx.Close());
  CHECK(fx.Prio() == 5);
  fx.CheckSong("close_b.ogg", 0.8f, 0.25f, true);
  CHECK(fx.Level(5).msFile == "close_b.ogg");
  CHECK(fx.Level(5).mfVolume == doctest::Approx(0.8f));

  // It does not end by distance, nor does another close enemy replace it.
  fx.mvEnemies[1]->SetActive(false);
  fx.mvEnemies[0]->SetActive(true);
  fx.Steps(8, 0.25f);
  CHECK(fx.SongName() == "close_b.ogg");
}

TEST_CASE("attack music: starts after more than 1.5 s of attackers, ends enemy-close music, stops 1.2 s after") {
  cMusicFixture fx("music_attack");
  cTestMusicHandler& music = *fx.mpHandler;
  music.Play("calm.ogg", true, 0.5f, 1, 2);
  cTestEnemy* pClose = fx.AddEnemy({1, 0, 0});
  pClose->SetCloseMusic("close_a.ogg", 0, 5);
  fx.Steps(9, 0.25f);
  REQUIRE(fx.SongName() == "close_a.ogg");

  cTestEnemy* pLow = fx.AddEnemy({50, 0, 0});
  pLow->SetAttackMusic("attack_a.ogg", 1);
  cTestEnemy* pHigh = fx.AddEnemy({60, 0, 0});
  pHigh->SetAttackMusic("attack_b.ogg", 3);
  cTestEnemy* pSilent = fx.AddEnemy({70, 0, 0});
  pSilent->SetAttackMusic("", 9);

  // 1.4 s of attackers, a pause (the count stands), then 0.2 s more: 1.6 s in all.
  for (cTestEnemy* pEnemy : {pLow, pHigh, pSilent}) music.AddAttacker(pEnemy);
  music.AddAttacker(pHigh);
  CHECK(music.AttackerExist(pHigh));
  fx.Steps(7, 0.2f);
  for (cTestEnemy* pEnemy : {pLow, pHigh, pSilent}) music.RemoveAttacker(pEnemy);
  CHECK_FALSE(music.AttackerExist(pHigh));
  fx.Steps(10, 0.2f);
  CHECK_FALSE(fx.Attack());
  CHECK(fx.SongName() == "close_a.ogg");
  for (cTestEnemy* pEnemy : {pLow, pHigh, pSilent}) music.AddAttacker(pEnemy);
  fx.Steps(1, 0.2f);
  CHECK(fx.Attack());
  CHECK_FALSE(fx.Close());
  CHECK(fx.Level(5).msFile.empty());
  CHECK(fx.Prio() == 9);
  fx.CheckSong("attack_b.ogg", 0.8f, 1.3f, true);
  fx.rig.StepSound(1);
  kes::iSoundChannel* pAttackStream = fx.rig.Song()->mpStream;
  REQUIRE(pAttackStream->GetVolume() == doctest::Approx(0.8f));

  // The close enemy is still close, but enemy-close music does not start while attack music plays.
  for (cTestEnemy* pEnemy : {pLow, pHigh, pSilent}) music.RemoveAttacker(pEnemy);
  fx.Steps(4, 0.3f);  // 1.2 s without attackers: not more than 1.2 yet
  CHECK(fx.Attack());
  CHECK(fx.SongName() == "attack_b.ogg");
  fx.Steps(1, 0.3f);
  CHECK_FALSE(fx.Attack());
  CHECK(fx.Level(9).msFile.empty());
  fx.CheckSong("calm.ogg", 0.5f, 0.3f, true);
  // The attack song fades out at 0.2 per second.
  fx.rig.StepSound(1);
  CHECK(pAttackStream->GetVolume() == doctest::Approx(0.6f).epsilon(0.03));
}

TEST_CASE("leaving a map drops the attackers and stops attack music before the next map") {
  cMusicFixture fx("music_exit");
  cTestMusicHandler& music = *fx.mpHandler;
  music.Play("calm.ogg", true, 0.5f, 1, 2);
  cTestEnemy* pEnemy = fx.AddEnemy({50, 0, 0});
  pEnemy->SetAttackMusic("attack_a.ogg", 0);
  music.AddAttacker(pEnemy);
  fx.Steps(8, 0.25f);
  REQUIRE(fx.Attack());

  music.OnWorldExit();
  CHECK_FALSE(music.AttackerExist(pEnemy));
  CHECK_FALSE(fx.Attack());
  CHECK(fx.Level(9).msFile.empty());
  fx.CheckSong("calm.ogg", 0.5f, 0.3f, true);

  music.AddAttacker(pEnemy);
  music.OnWorldLoad();
  CHECK_FALSE(music.AttackerExist(pEnemy));
}

TEST_CASE("the save-game record keeps every level and the automatic music's flags; loading it plays nothing") {
  cMusicFixture fx("music_save");
  cTestMusicHandler& music = *fx.mpHandler;
  music.Play("calm.ogg", true, 0.5f, 1, 2);
  music.Play("sting.ogg", false, 0.7f, 1, 6);

  cGameMusicHandler_GlobalSave record;
  music.SaveToGlobal(&record);
  const std::wstring sFile = kestest::W(fx.rig.msDir + "/music.sav");
  REQUIRE(kes::cSerializeClass::SaveToFile(&record, sFile, "SaveGame"));
  cGameMusicHandler_GlobalSave loaded;
  REQUIRE(kes::cSerializeClass::LoadFromFile(&loaded, sFile));
  CHECK(loaded.mvGameMusic.Size() == 11);

  // Reset empties the levels but leaves the engine's song to the game root.
  music.Reset();
  CHECK(fx.Prio() == -1);
  CHECK(fx.Level(6).msFile.empty());
  CHECK(fx.SongName() == "sting.ogg");
  fx.rig.Music()->Stop(0);

  music.LoadFromGlobal(&loaded);
  CHECK(fx.rig.Song() == nullptr);
  CHECK(fx.Prio() == 6);
  CHECK(fx.Level(2).msFile == "calm.ogg");
  CHECK(fx.Level(2).mfVolume == doctest::Approx(0.5f));
  CHECK(fx.Level(2).mbLoop);
  CHECK(fx.Level(6).msFile == "sting.ogg");
  CHECK_FALSE(fx.Level(6).mbLoop);
}

TEST_CASE("a damaged save-game record cannot make the handler reach past its levels") {
  cMusicFixture fx("music_damaged");
  cTestMusicHandler& music = *fx.mpHandler;
  music.Play("calm.ogg", true, 0.5f, 1, 4);

  cGameMusicHandler_GlobalSave record;
  REQUIRE(kes::cSerializeClass::LoadFromText(&record,
                                             "<SaveGame><class type=\"cGameMusicHandler_GlobalSave\" name=\"\">"
                                             "<var type=\"2\" name=\"mlCurrentMaxPrio\" val=\"40\" />"
                                             "</class></SaveGame>",
                                             "damaged.sav"));
  record.mvGameMusic.Resize(2);
  record.mvGameMusic[1].msFile = "tense.ogg";
  record.mvGameMusic[1].mbLoop = true;
  record.msReadFrom = "Save file 'damaged.sav'";
  // A level past the handler's is refused with one line naming the save; the handler keeps its own.
  for (int lPrio : {40, -12}) {
    CAPTURE(lPrio);
    kestest::cLogCapture log("music-damaged-log");
    record.mlCurrentMaxPrio = lPrio;
    music.LoadFromGlobal(&record);
    CHECK(fx.Prio() == 4);
    CHECK(log.Text() == "WARNING: Save file 'damaged.sav': entity 'Game': saved 'mlCurrentMaxPrio' holds " +
                            std::to_string(lPrio) +
                            ", which is no level of the game's music; the music keeps its own level\n");
  }
  CHECK(fx.Level(1).msFile == "tense.ogg");
  CHECK(fx.Level(4).msFile == "calm.ogg");

  // The saved playing level is its last, which is empty, and the engine plays nothing: the next
  // step falls back to level 4.
  record.mlCurrentMaxPrio = 10;
  music.LoadFromGlobal(&record);
  CHECK(fx.Prio() == 10);
  fx.rig.Music()->Stop(0);
  music.Update(1.0f / 60);
  fx.CheckSong("calm.ogg", 0.5f, 0.3f, true);
}

TEST_CASE("before there is a player or a map, requests play and the automatic music waits") {
  cMusicFixture fx("music_no_player");
  cGameMusicHandler plain(&fx.rig.mInit);
  plain.Play("calm.ogg", true, 0.5f, 1, 2);
  plain.OnWorldExit();
  for (int i = 0; i < 100; ++i) plain.Update(0.1f);
  fx.CheckSong("calm.ogg", 0.5f, 1, true);
}
