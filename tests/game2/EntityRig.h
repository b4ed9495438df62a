#pragma once
// The game's data folder with its entity and area loaders on the real physics kit (StandInRig),
// the real player, effect handler and message handler, and a map script that records every
// command the entities run and can act on one.

#include <functional>
#include <string>
#include <vector>

#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "GameMessageHandler.h"
#include "Player.h"
#include "PlayerPickRayCallback.h"
#include "StandInRig.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "system/Script.h"

namespace entityrig {

/// A map script that keeps the commands it is asked to run.
class cRecordingScript : public kes::iScript {
 public:
  cRecordingScript() : kes::iScript("entity_test.ksc") {}
  bool CreateFromFile(const kes::tString&) override { return true; }
  int GetFuncHandle(const kes::tString&) override { return -1; }
  void AddArg(const kes::tString&) override {}
  bool Run(const kes::tString& asCommand) override {
    mvCommands.push_back(asCommand);
    if (mOnRun) mOnRun(asCommand);
    return true;
  }
  bool Run(int) override { return false; }
  void ResumeStoppedRuns() override {}

  std::vector<std::string> mvCommands;
  /// Called after each command is recorded.
  std::function<void(const std::string&)> mOnRun;
};

/// The player's pick ray ends on apBody (may be null), afDist away as the player measures it.
inline void PlayerPicks(cPlayer* apPlayer, kes::iPhysicsBody* apBody, float afDist) {
  cPlayerPickRayCallback* pRay = apPlayer->GetPickRay();
  pRay->mpPickedBody = apBody;
  pRay->mfPickedDist = afDist;
  // With a body the player measures from it to the picked point.
  if (kes::iCharacterBody* pBody = apPlayer->GetCharacterBody())
    pRay->mvPickedPos = pBody->GetPosition() + kes::cVector3f(afDist, 0, 0);
}

struct cEntityRig : standinrig::cGameRig {
  cRecordingScript mScript;

  cEntityRig() {
    init.mpPlayer = new cPlayer(&init);
    init.mpEffectHandler = new cEffectHandler(&init);
    init.mpGameMessageHandler = new cGameMessageHandler(&init);
    SetScript();
  }
  ~cEntityRig() {
    if (mpWorld) mpWorld->SetScript(nullptr);
    // The entities go before the modules they call.
    init.mbDestroyWorldObjects = true;
    DeleteEntities();
    init.mpMapHandler->Reset();
    delete init.mpGameMessageHandler;
    delete init.mpEffectHandler;
    delete init.mpPlayer;
    init.mpGameMessageHandler = nullptr;
    init.mpEffectHandler = nullptr;
    init.mpPlayer = nullptr;
  }
  cEntityRig(const cEntityRig&) = delete;
  cEntityRig& operator=(const cEntityRig&) = delete;

  /// Leaves the map as the map handler does (entities go without their world objects, which go
  /// with the world) and enters a fresh, empty one.
  void ChangeToNewMap() {
    if (mpWorld) mpWorld->SetScript(nullptr);
    init.mbDestroyWorldObjects = false;
    DeleteEntities();
    init.mpMapHandler->Reset();
    init.mbDestroyWorldObjects = true;
    if (Scene()->GetWorld3D() != mpWorld) mpWorld = nullptr;
    DestroyMap();
    NewMap();
    SetScript();
  }
  cPlayer* Player() { return init.mpPlayer; }
  /// The point afDist ahead of the camera, level with it.
  kes::cVector3f Ahead(float afDist) {
    kes::cCamera3D* pCamera = Player()->GetCamera();
    kes::cVector3f vForward = pCamera->GetForward();
    vForward.y = 0;
    vForward.Normalise();
    return pCamera->GetPosition() + vForward * afDist;
  }
  /// A static floor 40 m across with its top at y 0, and the player on it with his feet at the
  /// origin (the caller lets him settle with its own steps).
  void StandPlayerOnFloor() {
    kes::iPhysicsWorld* pPhysics = mpWorld->GetPhysicsWorld();
    kes::iPhysicsBody* pFloor =
        pPhysics->CreateBody("Floor", pPhysics->CreateBoxShape(kes::cVector3f(40, 1, 40), nullptr));
    pFloor->SetMass(0);
    pFloor->SetMatrix(kes::cMath::MatrixTranslate(kes::cVector3f(0, -0.5f, 0)));
    Player()->OnWorldLoad();
    REQUIRE(Player()->GetCharacterBody() != nullptr);
    Player()->GetCharacterBody()->SetFeetPosition(kes::cVector3f(0, 0, 0));
  }
  /// The texts the message handler holds, in order.
  std::vector<kes::tWString> Messages() {
    std::vector<kes::tWString> vTexts;
    for (cGameMessage* pMessage : init.mpGameMessageHandler->GetMessages()) vTexts.push_back(pMessage->msText);
    return vTexts;
  }
  /// The subtitle lines listed, in order.
  std::vector<kes::tWString> SubTitles() {
    std::vector<kes::tWString> vTexts;
    for (const cSubTitle& line : init.mpEffectHandler->GetSubTitle()->GetSubTitles()) vTexts.push_back(line.msMessage);
    return vTexts;
  }
  /// The current map runs its commands in the recording script.
  void SetScript() {
    if (mpWorld) mpWorld->SetScript(&mScript);
  }
  /// The player looks at the body from afDist away.
  void Pick(kes::iPhysicsBody* apBody, float afDist) { PlayerPicks(Player(), apBody, afDist); }
  /// Logic steps as the game runs them: the world, the player, then the map handler's entities.
  void GameSteps(int alCount) {
    for (int i = 0; i < alCount; ++i) {
      mpWorld->Update(1.0f / 60.0f);
      Player()->Update(1.0f / 60.0f);
      init.mpMapHandler->Update(1.0f / 60.0f);
    }
  }
  /// The map handler's step: every active entity updates, marked ones break and go.
  void Step(int alCount = 1) {
    for (int i = 0; i < alCount; ++i) init.mpMapHandler->Update(1.0f / 60.0f);
  }
  /// Writes an entity file into a temporary resource folder.
  void AddEntityFile(const std::string& asName, const std::string& asText) {
    // The searcher indexes a folder once, when it is added: one folder per file.
    const std::string sDir = kestest::MakeTempDir("entity_" + asName);
    REQUIRE(kestest::WriteFile(sDir + "/" + asName, asText));
    mpGame->GetResources()->AddResourceDir(sDir, "*");
  }
};

/// An entity file of type asType on the crate's model with one body of mass afMass and the
/// given GAME element (none when empty).
inline std::string EntityFile(const std::string& asType, const std::string& asGame, float afMass = 6,
                              const std::string& asModel = "crate.dae") {
  return "<Entity><MAIN Type=\"" + asType + "\" Name=\"thing\"/><GRAPHICS ModelFile=\"" + asModel +
         "\"/><PHYSICS Collides=\"true\" HasPhysics=\"true\" Material=\"Wood\" Mass=\"" + std::to_string(afMass) +
         "\"/>" + asGame + "</Entity>";
}

}  // namespace entityrig
