#include "GameItemLoader.h"

#include <tinyxml.h>

#include "GameItem.h"
#include "Init.h"
#include "InventoryItem.h"
#include "ItemTargets.h"
#include "MapHandler.h"
#include "physics/PhysicsBody.h"
#include "scene/MeshEntity.h"
#include "system/Log.h"

cItemEntityLoader::cItemEntityLoader(const kes::tString& asName, cInit* apInit)
    : kes::cEntityLoader_Object(asName), mpInit(apInit), mpTargets(new cItemTargets(apInit)) {}

cItemEntityLoader::~cItemEntityLoader() { delete mpTargets; }

void cItemEntityLoader::AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                                  kes::cWorld3D* apWorld) {
  // The engine objects carry the instance name; msName is the file's own name for the model.
  const kes::tString sName = mpEntity ? mpEntity->GetName() : msName;
  if (mpInit == nullptr || mpInit->mpMapHandler == nullptr) {
    kes::Error("No map handler to take item '%s' of '%s'\n", sName.c_str(), msFileName.c_str());
    return;
  }
  cGameItem* pItem = new cGameItem(mpInit, sName);
  pItem->msSubType = msSubType;
  pItem->SetFileName(msFileName);
  pItem->m_mtxTransform = a_mtxTransform;
  pItem->mpWorld = apWorld;
  pItem->mpMeshEntity = mpEntity;
  pItem->mvBodies.assign(mvBodies.begin(), mvBodies.end());
  pItem->mvJoints = mvJoints;
  pItem->mvLights = mvLights;
  pItem->mvParticleSystems = mvParticleSystems;
  pItem->mvBillboards = mvBillboards;
  pItem->mvBeams = mvBeams;
  pItem->mvSoundEntities = mvSoundEntities;
  // A picked body leads back to the item.
  for (kes::iPhysicsBody* pBody : mvBodies) pBody->SetUserData(pItem);

  ReadGameElement(pItem, apRootElem, msFileName, mpTargets);

  mpInit->mpMapHandler->AddGameEntity(pItem);
  mpInit->mpMapHandler->AddGameItem(pItem);
}

void cItemEntityLoader::ReadGameElement(cGameItem* apItem, TiXmlElement* apRootElem, const kes::tString& asFile,
                                        cItemTargets* apTargets) {
  TiXmlElement* pGame = apRootElem ? apRootElem->FirstChildElement("GAME") : nullptr;
  if (pGame == nullptr) {
    kes::Error("Couldn't find game element for entity '%s'\n", apItem->GetName().c_str());
    kes::Error("Item file '%s' has no GAME element\n", asFile.c_str());
    return;
  }
  apItem->mfEnterFlashDist = kes::cString::ToFloat(pGame->Attribute("EnterFlashDist"), 3);
  apItem->mfExitFlashDist = kes::cString::ToFloat(pGame->Attribute("ExitFlashDistt"), 6);
  apItem->mbSkipRayCheck = kes::cString::ToBool(pGame->Attribute("SkipRayCheck"), false);
  apItem->msImageFile = kes::cString::ToString(pGame->Attribute("ImageFile"), "");
  apItem->mbCanBeDropped = kes::cString::ToBool(pGame->Attribute("CanBeDropped"), true);
  apItem->mbHasCount = kes::cString::ToBool(pGame->Attribute("HasCount"), false);
  apItem->mlCount = kes::cString::ToInt(pGame->Attribute("Count"), 1);
  apItem->msPickUpSound = kes::cString::ToString(pGame->Attribute("PickUpSound"), "player_pickup_generic");
  apItem->mItemType = ReadItemType(pGame->Attribute("ItemType"), asFile);
  apItem->msHudModelFile = kes::cString::ToString(pGame->Attribute("HudModelFile"), "");
  apItem->msHudModelName = kes::cString::ToString(pGame->Attribute("HudModelName"), "");
  apItem->msGameName =
      TranslateItemText(apTargets, pGame->Attribute("NameCat"), pGame->Attribute("NameEntry"), asFile);
  apItem->msDescription =
      TranslateItemText(apTargets, pGame->Attribute("DescCat"), pGame->Attribute("DescEntry"), asFile);
  if (!apItem->msImageFile.empty() && apTargets->FindFile(apItem->msImageFile).empty())
    kes::Error("Couldn't find image '%s' of item file '%s'\n", apItem->msImageFile.c_str(), asFile.c_str());
}
