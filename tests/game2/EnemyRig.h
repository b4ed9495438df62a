#pragma once
// A headless map for the enemies' tests: the player's rig (real physics, a 40 by 40 floor and the
// real player), the map's path nodes, walls, an attack handler, and enemies of any kind made from
// a "GAME" element written by the test. Steps run the world, the player and the enemies as the
// game does.

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "AttackHandler.h"
#include "GameEnemy_Dog.h"
#include "MapHandler.h"
#include "PlayerRig.h"
#include "graphics/Graphics.h"
#include "graphics/Renderer3D.h"
#include "scene/World3D.h"
#include "system/SerializeClass.h"

namespace enemyrig {

constexpr float kStep = 1.0f / 60;

/// A dog whose values suit a small test map: quick to see, hear, hunt and bite.
inline const char* kDogKeys =
    R"(MaxHealth="50" MaxSeeDist="10" MaxForwardSpeed="1.5" Acceleration="6" Deacceleration="8" BodySize="0.6 0.6 0.6"
    BodyMass="10" MaxPushMass="5" PushForce="50" StoppedToWalkSpeed="0.1" WalkToStoppedSpeed="0.05"
    WalkToRunSpeed="2" RunToWalkSpeed="1.8" MoveAnimSpeedMul="1" IdleFOV="120" HuntFOV="180" HuntSpeed="3"
    HuntForLostPlayerTime="2" IdleMinSeeChance="0" IdleMinHearVolume="0.1" AttentionMinDist="100"
    AttackDistance="1.2" AttackSpeed="0" AttackDamageTime="0.2" AttackDamageSize="0.8 0.8 0.8" AttackDamageRange="0.6"
    AttackMinDamage="10" AttackMaxDamage="10" AttackMinMass="0" AttackMaxMass="100" AttackMinImpulse="1"
    AttackMaxImpulse="2" AttackStrength="2" MinKnockDamage="15" CertainKnockDamage="30"
    FleePositionMaxTime="3" FleePositionMinDistance="2" FleePositionMaxDistance="6" FleeBackChance="0"
    FleeBackTime="1" FleeBackSpeed="1" CallBackupRange="5" Disappear="true" DisappearMinTime="0"
    DisappearMaxTime="0" LengthBodyToAss="0.5")";

/// The entity's record (an enemy's, or a thing near it) written as a save file writes it and read
/// back into aLoaded, as a later visit of the map reads it; false when the text does not load.
inline bool RoundTrip(iGameEntity* apEntity, iGameEntity_SaveData& aLoaded) {
  std::unique_ptr<iGameEntity_SaveData> pData(apEntity->CreateSaveData());
  apEntity->SaveToSaveData(pData.get());
  TiXmlDocument doc;
  auto* pRoot = static_cast<TiXmlElement*>(doc.InsertEndChild(TiXmlElement("SaveGame")));
  kes::cSerializeClass::SaveToElement(pData.get(), "", pRoot);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  return kes::cSerializeClass::LoadFromText(&aLoaded, printer.CStr(), "map.sav");
}

struct cEnemyRig {
  playerrig::cPlayerRig mPlayer;
  cAttackHandler mAttacks{&mPlayer.rig.init};
  std::vector<std::unique_ptr<TiXmlDocument>> mvDocs;
  std::vector<iGameEnemy*> mvEnemies;

  /// avPlayerFeet: where the player stands; abLit: bright ambient light (else darkness).
  explicit cEnemyRig(const kes::cVector3f& avPlayerFeet = kes::cVector3f(0, 0, 0), bool abLit = true) {
    kes::cMath::Randomize(4242);
    Init().mpAttackHandler = &mAttacks;
    SetLight(abLit);
    mPlayer.Enter(avPlayerFeet);
  }
  ~cEnemyRig() {
    for (iGameEnemy* pEnemy : mvEnemies) Init().mpMapHandler->RemoveGameEntity(pEnemy);
    Init().mpMapHandler->Update(0);
    Init().mpAttackHandler = nullptr;
  }

  cInit& Init() { return mPlayer.rig.init; }
  kes::cWorld3D* World() { return mPlayer.rig.mpWorld; }
  kes::iPhysicsWorld* Physics() { return mPlayer.Physics(); }
  cPlayer& Player() { return mPlayer.Player(); }

  void SetLight(bool abLit) {
    float fLevel = abLit ? 1.0f : 0.0f;
    mPlayer.rig.mpGame->GetGraphics()->GetRenderer3D()->SetAmbientColor(kes::cColor(fLevel, fLevel, fLevel, 1));
  }

  /// A path node of type "ground" at the feet position; before the first dog is made.
  void Node(const std::string& asName, const kes::cVector3f& avPos) { World()->AddAINode(asName, "ground", avPos); }
  /// A grid of nodes "n<x>_<z>" every afSpacing metres from avMin over alX by alZ points.
  void NodeGrid(const kes::cVector3f& avMin, int alX, int alZ, float afSpacing) {
    for (int x = 0; x < alX; ++x)
      for (int z = 0; z < alZ; ++z)
        Node("n" + std::to_string(x) + "_" + std::to_string(z), avMin + kes::cVector3f(x * afSpacing, 0, z * afSpacing));
  }
  /// A static wall box.
  kes::iPhysicsBody* Wall(const std::string& asName, const kes::cVector3f& avSize, const kes::cVector3f& avCentre) {
    return mPlayer.Box(asName, avSize, avCentre);
  }

  /// A dog of type "dog" with kDogKeys plus asExtra (later keys of the same name win only when
  /// the reader takes the last: write each key once), its feet at avFeet facing +z.
  cGameEnemy_Dog* Dog(const std::string& asName, const kes::cVector3f& avFeet, const std::string& asKeys = kDogKeys) {
    return Enemy<cGameEnemy_Dog>(asName, avFeet, asKeys, "dog", "Dog");
  }

  /// An enemy of kind T (type asType, subtype asSubType) made from the keys asKeys, its feet at
  /// avFeet facing +z, registered and through its world load.
  template <class T>
  T* Enemy(const std::string& asName, const kes::cVector3f& avFeet, const std::string& asKeys,
           const std::string& asType, const std::string& asSubType) {
    mvDocs.push_back(std::make_unique<TiXmlDocument>());
    mvDocs.back()->Parse(("<GAME " + asKeys + " />").c_str());
    TiXmlElement* pGame = mvDocs.back()->RootElement();
    REQUIRE(pGame != nullptr);
    auto* pEnemy = new T(&Init(), asName, pGame);
    pEnemy->msEnemyType = asType;
    pEnemy->msSubType = asSubType;
    REQUIRE(pEnemy->Setup(World()));
    Init().mpMapHandler->AddGameEntity(pEnemy);
    Init().mpMapHandler->AddGameEnemy(pEnemy);
    pEnemy->GetCharacterBody()->SetFeetPosition(avFeet);
    pEnemy->OnWorldLoad();
    pEnemy->OnPostLoadScripts();
    mvEnemies.push_back(pEnemy);
    return pEnemy;
  }

  /// alSteps logic steps: the world, the player (moving forward by afForward), then each enemy.
  void Steps(int alSteps, float afForward = 0) {
    for (int i = 0; i < alSteps; ++i) {
      mPlayer.Steps(1, afForward);
      for (iGameEnemy* pEnemy : mvEnemies) static_cast<iGameEntity*>(pEnemy)->OnUpdate(kStep);
    }
  }
  /// Steps until the enemy is in state alState (true) or alMaxSteps have passed (false).
  bool StepUntil(iGameEnemy* apEnemy, int alState, int alMaxSteps) {
    for (int i = 0; i < alMaxSteps; ++i) {
      if (apEnemy->GetCurrentStateId() == alState) return true;
      Steps(1);
    }
    return apEnemy->GetCurrentStateId() == alState;
  }
  void PlaceOnFloor(iGameEnemy* apEnemy, const kes::cVector3f& avFeet) {
    apEnemy->GetCharacterBody()->SetFeetPosition(avFeet);
  }
};

}  // namespace enemyrig
