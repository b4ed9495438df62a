/*
 * Turns a loaded entity file into a live enemy. The subtype picks the class, whose constructor
 * reads the game element; the engine objects are then attached, and the character body is built
 * from them. Only after that is the enemy registered and its body placed, since placing needs the
 * body's size.
 */
#include "GameEnemyLoader.h"

#include <tinyxml.h>

#include "GameEnemy_Dog.h"
#include "GameEnemy_Worm.h"
#include "GameEnemy_Infected.h"
#include "GameEnemy_Spider.h"
#include "Init.h"
#include "MapHandler.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/MeshEntity.h"
#include "system/Log.h"

void cEntityLoader_GameEnemy::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                        kes::cWorld3D* apWorld) {
  const kes::tString sName = GetEntityName();
  TiXmlElement* pMainElem = apRootElem ? apRootElem->FirstChildElement("MAIN") : nullptr;
  kes::tString sSubType;
  if (pMainElem == nullptr) kes::Error("Couldn't find main element for entity '%s'\n", sName.c_str());
  else sSubType = kes::cString::ToString(pMainElem->Attribute("Subtype"), "");
  if (!HasMapHandler(sName)) return;

  TiXmlElement* pGameElem = apRootElem ? apRootElem->FirstChildElement("GAME") : nullptr;
  iGameEnemy* pEnemy = nullptr;
  if (sSubType == "Dog") pEnemy = new cGameEnemy_Dog(mpInit, sName, pGameElem);
  if (sSubType == "Worm") pEnemy = new cGameEnemy_Worm(mpInit, sName, pGameElem);
  if (sSubType == "Infected") pEnemy = new cGameEnemy_Infected(mpInit, sName, pGameElem);
  if (sSubType == "Spider") pEnemy = new cGameEnemy_Spider(mpInit, sName, pGameElem);
  if (pEnemy == nullptr) {
    kes::Error("Enemy '%s' of '%s' has unknown subtype '%s'\n", sName.c_str(), msFileName.c_str(), sSubType.c_str());
    return;
  }

  pEnemy->msSubType = sSubType;
  pEnemy->msEnemyType = msName;
  SetupEntity(pEnemy, a_mtxTransform, apWorld);
  // A failed set-up deletes the enemy before Register and AddGameEnemy see it, so neither is
  // handed a pointer that is about to dangle.
  if (!pEnemy->Setup(apWorld)) {
    delete pEnemy;
    return;
  }
  Register(pEnemy);
  mpInit->mpMapHandler->AddGameEnemy(pEnemy);

  kes::iCharacterBody* pBody = pEnemy->GetCharacterBody();
  kes::cMatrixf mtxWorld = mpEntity ? mpEntity->GetWorldMatrix() : a_mtxTransform;
  // The body's position is its centre while the placement marks the feet, so it is raised by half
  // its height: 0.9 for a body 1.8 high.
  pBody->SetPosition(mtxWorld.GetTranslation() + kes::cVector3f(0, pBody->GetSize().y * 0.5f, 0), false);
  kes::cMatrixf mtxInv = kes::cMath::MatrixInverse(mtxWorld);
  // The negated third row of the inverse serves as the facing direction, and only its yaw is
  // taken, so a tilted placement still gives an upright body.
  kes::cVector3f vForward(-mtxInv.m[2][0], -mtxInv.m[2][1], -mtxInv.m[2][2]);
  pBody->SetYaw(kes::cMath::GetAngleFromPoints3D(kes::cVector3f(0, 0, 0), vForward).y);
}
