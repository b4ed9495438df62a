#pragma once
// Stand-in loaders of the entity kinds that have no module of their own yet (buttons, levers,
// wheels, security cameras): each makes the model, bodies, joints and lights of its
// file exactly as the engine's loader does, then wraps them in one stand-in game entity of its
// kind that the map handler owns from then on. Objects, items, swing doors and lamps have their
// own loaders (GameObject.h, GameItemLoader.h, GameSwingDoor.h, GameLamp.h).

#include "GameEntity.h"
#include "resources/EntityLoader_Object.h"

class cInit;

class cStandInEntityLoader : public kes::cEntityLoader_Object {
 public:
  cStandInEntityLoader(const kes::tString& asName, cInit* apInit, eGameEntityType aType)
      : kes::cEntityLoader_Object(asName), mpInit(apInit), mType(aType) {}

  /// Makes the game entity and registers it with the map handler (enemies in their list too).
  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;

 protected:
  cInit* mpInit;
  eGameEntityType mType;
};

#define KES_STANDIN_ENTITY_LOADER(aClass, aType)                                                       \
  class aClass : public cStandInEntityLoader {                                                         \
   public:                                                                                             \
    aClass(const kes::tString& asName, cInit* apInit) : cStandInEntityLoader(asName, apInit, aType) {} \
  };

KES_STANDIN_ENTITY_LOADER(cEntityLoader_GameButton, eGameEntityType_Button)
KES_STANDIN_ENTITY_LOADER(cEntityLoader_GameLever, eGameEntityType_Lever)
KES_STANDIN_ENTITY_LOADER(cEntityLoader_GameWheel, eGameEntityType_Wheel)
KES_STANDIN_ENTITY_LOADER(cEntityLoader_GameCamera, eGameEntityType_Camera)

#undef KES_STANDIN_ENTITY_LOADER
