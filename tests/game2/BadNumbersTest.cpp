// Numbers no body can use, in the fuse's entity file and in a save of the warehouse: each is
// named in one line (the file, the entity or body, the key) and the fuse keeps a sound value, the
// loader's default or its place, with the socket that holds it agreeing. The socket holds only a
// body it would take in play (not the static pedestal), lying where it takes bodies, with a mass it
// can give back.
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "EntityRig.h"
#include "GameAreaContents.h"
#include "GameLamp.h"
#include "GameObject.h"
#include "GameStickArea.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "SaveEdit.h"
#include "SaveHandler.h"
#include "ScriptGameRig.h"
#include "TestSupport.h"
#include "physics/PhysicsBody.h"
#include "system/ConfigFile.h"

namespace {

/// The text with the first `asKey="..."` given asValue.
std::string WithValue(std::string asText, const std::string& asKey, const std::string& asValue) {
  const size_t lAt = asText.find(" " + asKey + "=\"");
  REQUIRE(lAt != std::string::npos);
  const size_t lFrom = lAt + asKey.size() + 3;
  asText.replace(lFrom, asText.find('"', lFrom) - lFrom, asValue);
  return asText;
}

/// The log's warning lines.
int Warnings(const std::string& asLog) { return scriptgame::Count(asLog, "WARNING: "); }

}  // namespace

TEST_CASE("a number of the fuse's entity file that no body can use is named once and the default is used") {
  entityrig::cEntityRig rig;
  const std::string sFuse = kestest::ReadFile(kestest::SourcePath("data/entities/fuse.ent"));
  REQUIRE_FALSE(sFuse.empty());
  const float fGrabReach = rig.init.mpGameConfig->GetFloat("Player", "MaxGrabDist", 0);
  REQUIRE(fGrabReach > 1);

  const struct {
    const char* msKey;
    const char* msValue;
    float mfMass, mfAngularDamping, mfGrabMassMul, mfReach;  // the fuse as loaded
  } kCases[] = {
      {"Mass", "-1", 1, 0.2f, 0.6f, 2},  // taken as it stood, nobody could take the fuse
      {"Mass", "1e30", 1, 0.2f, 0.6f, 2},
      {"Mass", "nan", 1, 0.2f, 0.6f, 2},
      {"AngularDamping", "-3", 0.8f, 0.1f, 0.6f, 2},
      {"GrabMassMul", "1e30", 0.8f, 0.2f, 1, 2},  // taken as it stood, a grab would fling the fuse
      {"MaxInteractDist", "-2", 0.8f, 0.2f, 0.6f, fGrabReach},
  };
  int i = 0;
  for (const auto& c : kCases) {
    const std::string sFile = "fuse_bad" + std::to_string(i) + ".ent", sName = "BadFuse" + std::to_string(i++);
    const std::string sCase = std::string(c.msKey) + "=" + c.msValue;
    INFO(sCase);
    rig.AddEntityFile(sFile, WithValue(sFuse, c.msKey, c.msValue));
    const std::string sBefore = rig.log.Text();
    auto* pFuse = dynamic_cast<cGameObject*>(rig.Create(sFile, sName, kes::cMatrixf::Identity));
    REQUIRE(pFuse != nullptr);
    const std::string sLog = rig.log.Text().substr(sBefore.size());
    INFO(sLog);
    CHECK(Warnings(sLog) == 1);
    CHECK(scriptgame::Has(sLog, "Entity file '" + sFile + "' entity '" + sName + "': attribute '" + c.msKey +
                                    "' value '" + c.msValue + "'"));

    REQUIRE(pFuse->GetBodies().size() == 1);
    kes::iPhysicsBody* pBody = pFuse->GetBodies()[0];
    CHECK(pBody->GetMass() == doctest::Approx(c.mfMass));
    CHECK(pBody->GetAngularDamping() == doctest::Approx(c.mfAngularDamping));
    CHECK(pFuse->mfMaxInteractDist == doctest::Approx(c.mfReach));
    // The player takes it up from a metre away, as from any sound fuse.
    rig.Player()->ChangeState(ePlayerState_Normal);
    rig.Pick(pBody, 1.0f);
    pFuse->PlayerInteract();
    CHECK(rig.Player()->GetState() == ePlayerState_Grab);
    CHECK(rig.Player()->mfGrabMassMul == doctest::Approx(c.mfGrabMassMul));
    rig.Player()->ChangeState(ePlayerState_Normal);
  }
}

namespace {

using saveedit::WithEntityValue;
using saveedit::WithSavedValue;

bool Near(const kes::cVector3f& avA, const kes::cVector3f& avB, float afWithin = 0.01f) {
  return (avA - avB).Length() < afWithin;
}

}  // namespace

TEST_CASE("a fuse's saved number that no body can use is named once; the fuse keeps its place and its socket agrees") {
  scriptgame::cScriptGame game;
  cSaveHandler* pSaves = game.init.mpSaveHandler;
  const std::string sSaveDir = kes::cString::To8Char(pSaves->msSavePath);
  auto Socket = [&] { return dynamic_cast<cGameStickArea*>(game.Entity("Socket")); };
  auto Lamp = [&] { return dynamic_cast<cGameLamp*>(game.Entity("SocketLamp")); };
  auto Fuse = [&]() -> kes::iPhysicsBody* {
    iGameEntity* pFuse = game.Entity("Fuse1");
    REQUIRE(pFuse != nullptr);
    REQUIRE(pFuse->GetBodies().size() == 1);
    return pFuse->GetBodies()[0];
  };
  REQUIRE(Socket() != nullptr);

  // Seated: the socket takes the fuse into its pose.
  Socket()->AttachBody(Fuse());
  for (int i = 0; i < 30 && Socket()->GetSetMtxTime() < 1; ++i) Socket()->OnUpdate(1.0f / 60);
  REQUIRE(Socket()->GetSetMtxTime() >= 1);
  // The socket's pose for the fuse: its centre of mass at the area's centre.
  const kes::cVector3f vSeated = GetAreaBody(Socket())->GetWorldPosition() - Fuse()->GetMassCentre();
  REQUIRE(Near(Fuse()->GetWorldPosition(), vSeated, 0.2f));
  // Lit while the fuse is in, as the map's script does it.
  REQUIRE(Lamp() != nullptr);
  Lamp()->SetLit(true, false, false);
  REQUIRE(pSaves->SaveGameToFile(L"seated.sav"));
  // Loose: out of the socket, a step aside of where it was.
  Socket()->DetachBody();
  Lamp()->SetLit(false, false, false);
  Fuse()->SetPosition(vSeated + kes::cVector3f(0, 0, 2));
  const kes::cVector3f vLoose = Fuse()->GetWorldPosition();
  // The hall's crate, far from the socket.
  kes::iPhysicsBody* pCrate = game.Entity("Crate1")->GetBodies().at(0);
  const kes::cVector3f vCrate = pCrate->GetWorldPosition();
  const float fCrateMass = pCrate->GetMass();
  REQUIRE((vCrate - vSeated).Length() > 10);
  REQUIRE(pSaves->SaveGameToFile(L"loose.sav"));

  auto Translation = [](const char* asY) {
    return [asY](std::vector<std::string>& avNumbers) { avNumbers.at(7) = asY; };
  };
  auto All = [](const char* asValue) {
    return [asValue](std::vector<std::string>& avNumbers) { avNumbers.assign(avNumbers.size(), asValue); };
  };
  const struct {
    const char* msSave;
    const char* msKey;
    std::function<void(std::vector<std::string>&)> mEdit;
    bool mbSeated;  // what the fuse is after the load: in the socket's pose, else its saved place...
    bool mbMapPlace;  // ...or its place in the map
  } kCases[] = {
      // The fuse at its place in the map, beside the pedestal: not where the socket takes bodies.
      {"seated.sav", "m_mtxTransform", Translation("1e30"), false, true},
      {"seated.sav", "m_mtxTransform", Translation("-1000"), false, true},
      {"seated.sav", "m_mtxTransform", Translation("nan"), false, true},
      {"loose.sav", "m_mtxTransform", Translation("-1000"), false, true},
      {"loose.sav", "mvLinearVelocity", All("1e30"), false, false},
      {"loose.sav", "mfMass", All("-5"), false, false},
  };
  int i = 0;
  for (const auto& c : kCases) {
    const std::string sFile = "bad" + std::to_string(i++) + ".sav";
    const std::string sCase = std::string(c.msSave) + " " + c.msKey;
    INFO(sCase);
    const std::string sSave = kestest::ReadFile(sSaveDir + c.msSave);
    REQUIRE(kestest::WriteFile(sSaveDir + sFile, WithSavedValue(sSave, "Fuse1", c.msKey, c.mEdit)));
    const std::string sBefore = game.mpLog->Text();
    REQUIRE(pSaves->LoadGameFromFile(kes::cString::To16Char(sFile)));
    const std::string sLog = game.mpLog->Text().substr(sBefore.size());
    INFO(sLog);
    const bool bLetGo = std::string(c.msSave) == "seated.sav" && !c.mbSeated;
    // A fuse the socket no longer holds is the socket's to tell too.
    CHECK(Warnings(sLog) == (bLetGo ? 2 : 1));
    CHECK(scriptgame::Has(sLog, "Save file '" + sSaveDir + sFile + "': entity 'Fuse1' body 'Fuse1': saved '" +
                                    c.msKey + "'"));
    if (bLetGo) {
      CHECK(scriptgame::Has(sLog, "Save file '" + sSaveDir + sFile + "': entity 'Socket': saved 'msAttachedBody'"));
      CHECK_FALSE(Lamp()->IsLit());
    }

    kes::iPhysicsBody* pBody = Fuse();
    const kes::cVector3f vMapPlace = game.Entity("Fuse1")->m_mtxTransform.GetTranslation();
    CHECK((Socket()->GetAttachedBody() == pBody) == c.mbSeated);
    CHECK((game.init.mpMapHandler->GetBodyStickArea(pBody) == Socket()) == c.mbSeated);
    const kes::cVector3f vPos = pBody->GetWorldPosition();
    INFO("at " << vPos.x << " " << vPos.y << " " << vPos.z << ", seated " << vSeated.x << " " << vSeated.y << " "
               << vSeated.z);
    CHECK(Near(vPos, c.mbSeated ? vSeated : c.mbMapPlace ? vMapPlace : vLoose));
    CHECK(pBody->GetLinearVelocity().Length() < 0.01f);
    if (!c.mbSeated) CHECK(pBody->GetMass() == doctest::Approx(0.8f));
  }

  // The socket's own numbers, and the fuse's placement as an entity.
  auto Holds = [&]() { return Socket()->GetAttachedBody() == Fuse(); };
  const kes::cVector3f vMapPlace(96.4f, 0.1f, 11.5f);
  const std::string sLooseSave = kestest::ReadFile(sSaveDir + "loose.sav");
  const std::string sSeatedSave = kestest::ReadFile(sSaveDir + "seated.sav");
  const struct {
    const char* msEntity;
    const char* msKey;
    std::string msSave;  // the edited save
    bool mbHolds;  // the socket holds the fuse
  } kSocketCases[] = {
      // Given to the fuse when it comes out, it would fall at 40 m/s, stay stuck or stay static.
      {"Socket", "mfAttachedBodyMass", WithEntityValue(sSeatedSave, "Socket", "mfAttachedBodyMass", "1e30"), true},
      {"Socket", "mfAttachedBodyMass", WithEntityValue(sSeatedSave, "Socket", "mfAttachedBodyMass", "-1"), true},
      {"Socket", "mfAttachedBodyMass", WithEntityValue(sSeatedSave, "Socket", "mfAttachedBodyMass", "nan"), true},
      // A body far away is not pulled in: the crate stays in the hall, the fuse where it lies.
      {"Socket", "msAttachedBody", WithEntityValue(sLooseSave, "Socket", "msAttachedBody", "Crate1"), false},
      // Seated, but naming another body or none the map holds: the fuse lying weightless in the
      // pose is the one the socket held, and it holds it again rather than leave it stuck there.
      {"Socket", "msAttachedBody", WithEntityValue(sSeatedSave, "Socket", "msAttachedBody", "Crate1"), true},
      {"Socket", "msAttachedBody", WithEntityValue(sSeatedSave, "Socket", "msAttachedBody", "NoSuchBody"), true},
      // The pedestal the socket stands on is static, never taken in play: not held, whether the
      // fuse lies loose or weightless in the pose, which is held again.
      {"Socket", "msAttachedBody", WithEntityValue(sLooseSave, "Socket", "msAttachedBody", "areas_pedestal"), false},
      {"Socket", "msAttachedBody", WithEntityValue(sSeatedSave, "Socket", "msAttachedBody", "areas_pedestal"), true},
      // Naming none while the fuse lies weightless in the pose, it would stay stuck there.
      {"Socket", "msAttachedBody", WithEntityValue(sSeatedSave, "Socket", "msAttachedBody", ""), true},
      // The body let go last, left alone until it has left the box: one the map does not hold is
      // forgotten.
      {"Socket", "msLastAttachedBody", WithEntityValue(sLooseSave, "Socket", "msLastAttachedBody", "NoSuchBody"),
       false},
      {"Socket", "msAttachedBody",
       WithSavedValue(sSeatedSave, "Fuse1", "m_mtxTransform",
                      [&](std::vector<std::string>& avNumbers) {
                        avNumbers.at(3) = std::to_string(vLoose.x);
                        avNumbers.at(7) = std::to_string(vLoose.y);
                        avNumbers.at(11) = std::to_string(vLoose.z);
                      }),
       false},
      // A time before the move's start would carry the fuse past its ends; one without end holds it
      // on its way for good.
      {"Socket", "mfSetMtxTime", WithEntityValue(sSeatedSave, "Socket", "mfSetMtxTime", "-3"), true},
      // Taken as done, it would be written into every later save.
      {"Socket", "mfSetMtxTime", WithEntityValue(sSeatedSave, "Socket", "mfSetMtxTime", "1e30"), true},
      {"Socket", "mfPoseTime", WithEntityValue(sSeatedSave, "Socket", "mfPoseTime", "1e30"), true},
      // The place a body falls back to: the map's.
      {"Fuse1", "m_mtxTransform", WithEntityValue(sLooseSave, "Fuse1", "m_mtxTransform", "nan"), false},
      {"Fuse1", "m_mtxTransform",
       WithEntityValue(sLooseSave, "Fuse1", "m_mtxTransform", "1 0 0 96.4 0 1 0 -1000 0 0 1 11.5 0 0 0 1"), false},
  };
  for (const auto& c : kSocketCases) {
    const std::string sFile = "bad" + std::to_string(i++) + ".sav";
    const std::string sCase = std::string(c.msEntity) + " " + c.msKey + " in " + sFile;
    INFO(sCase);
    REQUIRE(kestest::WriteFile(sSaveDir + sFile, c.msSave));
    const std::string sBefore = game.mpLog->Text();
    REQUIRE(pSaves->LoadGameFromFile(kes::cString::To16Char(sFile)));
    const std::string sLog = game.mpLog->Text().substr(sBefore.size());
    INFO(sLog);
    CHECK(Warnings(sLog) == 1);
    CHECK(scriptgame::Has(sLog, "Save file '" + sSaveDir + sFile + "': entity '" + c.msEntity + "': saved '" +
                                    c.msKey + "'"));
    REQUIRE(Socket() != nullptr);
    CHECK(Holds() == c.mbHolds);
    CHECK(Socket()->GetSetMtxTime() >= 0);
    CHECK(Lamp()->IsLit() == c.mbHolds);
    CHECK(Socket()->mfPoseTime == doctest::Approx(0.2f));
    kes::iPhysicsBody* pFuse = Fuse();
    kes::iPhysicsBody* pCrateNow = game.Entity("Crate1")->GetBodies().at(0);
    CHECK(Near(pCrateNow->GetWorldPosition(), vCrate));
    CHECK(pCrateNow->GetMass() == doctest::Approx(fCrateMass));
    CHECK(Near(game.Entity("Fuse1")->m_mtxTransform.GetTranslation(), vMapPlace));
    if (c.mbHolds) {
      // On its way into the pose or there, within the pose time, and weighing what its entity file
      // gives once let go.
      for (int k = 0; k < 30 && Socket()->GetSetMtxTime() < 1; ++k) Socket()->OnUpdate(1.0f / 60);
      CHECK(Socket()->GetSetMtxTime() >= 1);
      CHECK(Near(pFuse->GetWorldPosition(), vSeated, 0.2f));
      Socket()->DetachBody();
      CHECK(pFuse->GetMass() == doctest::Approx(0.8f));
    } else {
      CHECK(Near(pFuse->GetWorldPosition(), vLoose));
      CHECK(pFuse->GetMass() == doctest::Approx(0.8f));
    }
  }
}
