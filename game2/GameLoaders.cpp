/*
 * Registers the loaders for the game's entities and areas, and gives the entity loaders their
 * common steps. The engine loader builds the file's parts into its own lists; SetupEntity copies
 * them into the new game entity, and Register then ties the bodies to it and passes it to the map
 * handler. SetupEntity has to come first, because Register goes over the bodies the entity holds.
 * GetGameElement and HasMapHandler report what is missing and leave the decision to the caller.
 */
#include "GameLoaders.h"

#include "GameArea.h"
#include "GameButton.h"
#include "GameDamageArea.h"
#include "GameEnemyLoader.h"
#include "GameForceArea.h"
#include "GameItemLoader.h"
#include "GameLadder.h"
#include "GameLamp.h"
#include "GameLever.h"
#include "GameLink.h"
#include "GameLiquidArea.h"
#include "GameMessArea.h"
#include "GameObject.h"
#include "GameSaveArea.h"
#include "GameSecurityCamera.h"
#include "GameStickArea.h"
#include "GameSwingDoor.h"
#include "GameVentArea.h"
#include "GameWheel.h"
#include "Init.h"
#include "MapHandler.h"
#include "game/Game.h"
#include "graphics/ParticleSystem3D.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "resources/Resources.h"
#include "scene/MeshEntity.h"
#include "system/Log.h"

void AddGameLoaders(cInit* apInit) {
  // apInit and its game must be in place already. A new kind of entity or area needs its own line
  // below, or this function registers no loader for it.
  kes::cResources* pResources = apInit->mpGame->GetResources();

  pResources->AddEntity3DLoader(new cEntityLoader_GameObject("Object", apInit), false);
  pResources->AddEntity3DLoader(new cItemEntityLoader("Item", apInit), false);
  pResources->AddEntity3DLoader(new cEntityLoader_GameSwingDoor("SwingDoor", apInit), false);
  pResources->AddEntity3DLoader(new cEntityLoader_GameLamp("Lamp", apInit), false);
  pResources->AddEntity3DLoader(new cEntityLoader_GameButton("Button", apInit), false);
  pResources->AddEntity3DLoader(new cEntityLoader_GameLever("Lever", apInit), false);
  pResources->AddEntity3DLoader(new cEntityLoader_GameWheel("Wheel", apInit), false);
  pResources->AddEntity3DLoader(new cEntityLoader_GameCamera("Camera", apInit), false);
  pResources->AddEntity3DLoader(new cEntityLoader_GameEnemy("Enemy", apInit), false);

  pResources->AddArea3DLoader(new cAreaLoader_GameArea("script", apInit), false);
  pResources->AddArea3DLoader(new cAreaLoader_GameLink("link", apInit), false);
  pResources->AddArea3DLoader(new cAreaLoader_GameSaveArea("save", apInit), false);
  pResources->AddArea3DLoader(new cAreaLoader_GameLadder("ladder", apInit), false);
  pResources->AddArea3DLoader(new cAreaLoader_GameDamageArea("damage", apInit), false);
  pResources->AddArea3DLoader(new cAreaLoader_GameForceArea("force", apInit), false);
  pResources->AddArea3DLoader(new cAreaLoader_GameLiquidArea("liquid", apInit), false);
  pResources->AddArea3DLoader(new cAreaLoader_GameStickArea("stick", apInit), false);
  pResources->AddArea3DLoader(new cAreaLoader_GameMessArea("mess", apInit), false);
  pResources->AddArea3DLoader(new cAreaLoader_GameVentArea("vent", apInit), false);
}

//---------------------------------------------------------------------------------------

kes::tString iGameEntityLoader::GetEntityName() const { return mpEntity ? mpEntity->GetName() : msName; }

void iGameEntityLoader::SetupEntity(iGameEntity* apEntity, const kes::cMatrixf& a_mtxTransform,
                                    kes::cWorld3D* apWorld, int alLeft) {
  apEntity->msFileName = msFileName;
  apEntity->m_mtxTransform = a_mtxTransform;
  apEntity->mpWorld = apWorld;
  apEntity->mpMeshEntity = mpEntity;
  apEntity->mvBodies.assign(mvBodies.begin(), mvBodies.end());
  apEntity->mvFileJoints.clear();
  // Filled whatever alLeft says, so the entity knows each file joint and its name even when the
  // joints are kept out of mvJoints. Null joints are dropped, and the clear above keeps a second
  // call from doubling the list.
  for (kes::iPhysicsJoint* pJoint : mvJoints) {
    if (pJoint) apEntity->mvFileJoints.push_back({pJoint, pJoint->GetName()});
  }
  // A set flag leaves that list of the entity as it was. With joints and lights left out alLeft is
  // 1 | 2 = 3; 3 & 4 is 0, so the particle systems are still taken.
  if (!(alLeft & eEntityPartsLeft_Joints)) apEntity->mvJoints = apEntity->mvFileJoints;
  if (!(alLeft & eEntityPartsLeft_Lights)) apEntity->mvLights = mvLights;
  if (!(alLeft & eEntityPartsLeft_ParticleSystems))
    apEntity->mvParticleSystems.assign(mvParticleSystems.begin(), mvParticleSystems.end());
  if (!(alLeft & eEntityPartsLeft_Billboards)) apEntity->mvBillboards = mvBillboards;
  if (!(alLeft & eEntityPartsLeft_Beams)) apEntity->mvBeams = mvBeams;
  if (!(alLeft & eEntityPartsLeft_Sounds)) apEntity->mvSoundEntities = mvSoundEntities;
}

bool iGameEntityLoader::HasMapHandler(const kes::tString& asName) const {
  if (mpInit && mpInit->mpMapHandler) return true;
  kes::Error("No map handler to take game entity '%s' of '%s'\n", asName.c_str(), msFileName.c_str());
  return false;
}

TiXmlElement* iGameEntityLoader::GetGameElement(TiXmlElement* apRootElem, iGameEntity* apEntity) {
  // A missing root counts as a missing element; the entity must exist, as the error line asks for
  // its name.
  TiXmlElement* pGame = apRootElem ? apRootElem->FirstChildElement("GAME") : nullptr;
  if (pGame == nullptr) {
    kes::Error("Couldn't find game element for entity '%s'\n", apEntity->GetName().c_str());
    kes::Log("  (entity file '%s')\n", msFileName.c_str());
  }
  return pGame;
}

bool iGameEntityLoader::Register(iGameEntity* apEntity) {
  for (kes::iPhysicsBody* pBody : apEntity->mvBodies) {
    if (pBody) pBody->SetUserData(apEntity);
  }
  // On false nothing is deleted here: the entity stays with the caller.
  if (!HasMapHandler(apEntity->GetName())) return false;
  mpInit->mpMapHandler->AddGameEntity(apEntity);
  return true;
}
