#include "GameLoaders.h"

#include "Init.h"
#include "game/Game.h"
#include "resources/Resources.h"

#include "StandInAreaLoaders.h"
#include "StandInEntityLoaders.h"

void AddGameLoaders(cInit* apInit) {
  kes::cResources* pResources = apInit->mpGame->GetResources();

  pResources->AddEntity3DLoader(new cEntityLoader_GameObject("Object", apInit), false);
  pResources->AddEntity3DLoader(new cEntityLoader_GameItem("Item", apInit), false);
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
