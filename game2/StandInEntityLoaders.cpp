/*
 * Wraps the engine objects held by the loader in one game entity. AfterLoad picks the class by
 * mType, copies the pointers to the mesh, bodies, joints, lights and effects across, and points
 * each body back at the entity. Registration comes last, so the map handler receives an entity
 * that is already filled in.
 */
#include "StandInEntityLoaders.h"

#include <tinyxml.h>

#include "GameEnemy.h"
#include "Init.h"
#include "MapHandler.h"
#include "StandInEntity.h"
#include "physics/PhysicsBody.h"
#include "scene/MeshEntity.h"
#include "system/Log.h"

void cStandInEntityLoader::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                     kes::cWorld3D* apWorld) {
  // The engine objects carry the instance name; msName is the file's own name for the model.
  const kes::tString sName = mpEntity ? mpEntity->GetName() : msName;
  // Checked before anything is allocated, so this early return leaves no half-made game entity
  // behind.
  if (mpInit == nullptr || mpInit->mpMapHandler == nullptr) {
    kes::Error("No map handler to take game entity '%s' of '%s'\n", sName.c_str(), msFileName.c_str());
    return;
  }

  iGameEntity* pEntity = nullptr;
  iGameEnemy* pEnemy = nullptr;
  if (mType == eGameEntityType_Enemy) {
    cStandInGameEnemy* pStandIn = new cStandInGameEnemy(mpInit, sName);
    // The argument is null both without a root element and when the root has no GAME child.
    pStandIn->LoadMusicProperties(apRootElem ? apRootElem->FirstChildElement("GAME") : nullptr);
    pEntity = pEnemy = pStandIn;
  } else {
    pEntity = new cStandInGameEntity(mpInit, sName, mType);
  }

  pEntity->msFileName = msFileName;
  pEntity->m_mtxTransform = a_mtxTransform;
  pEntity->mpWorld = apWorld;
  pEntity->mpMeshEntity = mpEntity;
  pEntity->mvBodies.assign(mvBodies.begin(), mvBodies.end());
  pEntity->mvJoints = mvJoints;
  pEntity->mvLights = mvLights;
  pEntity->mvParticleSystems = mvParticleSystems;
  pEntity->mvBillboards = mvBillboards;
  pEntity->mvBeams = mvBeams;
  pEntity->mvSoundEntities = mvSoundEntities;
  // A picked or touched body leads back to its game entity.
  for (kes::iPhysicsBody* pBody : mvBodies) pBody->SetUserData(pEntity);

  mpInit->mpMapHandler->AddGameEntity(pEntity);
  // Set in the enemy branch alone and pointing at the same object as pEntity, so an enemy is
  // registered twice but exists once.
  if (pEnemy) mpInit->mpMapHandler->AddGameEnemy(pEnemy);
}
