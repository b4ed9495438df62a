#pragma once
// Stand-in loaders of the area kinds that have no module of their own yet (the ladder): each
// makes one stand-in area entity of its kind with the area's name, size and placement,
// registered with the map handler. These areas do nothing yet. The other area kinds have their
// own loaders (GameArea.h, GameSaveArea.h, GameMessArea.h, GameLink.h, GameDamageArea.h,
// GameForceArea.h, GameLiquidArea.h, GameStickArea.h, GameVentArea.h).

#include "GameEntity.h"
#include "resources/EntityLoader.h"

class cInit;

class cStandInAreaLoader : public kes::iArea3DLoader {
 public:
  cStandInAreaLoader(const kes::tString& asName, cInit* apInit, eGameEntityType aType)
      : kes::iArea3DLoader(asName), mpInit(apInit), mType(aType) {}

  /// Makes no engine entity: always null.
  kes::iEntity3D* Load(const kes::tString& asName, const kes::cVector3f& avSize, const kes::cMatrixf& a_mtxTransform,
                       kes::cWorld3D* apWorld) override;

 protected:
  cInit* mpInit;
  eGameEntityType mType;
};

#define KES_STANDIN_AREA_LOADER(aClass, aType)                                                       \
  class aClass : public cStandInAreaLoader {                                                         \
   public:                                                                                           \
    aClass(const kes::tString& asName, cInit* apInit) : cStandInAreaLoader(asName, apInit, aType) {} \
  };

KES_STANDIN_AREA_LOADER(cAreaLoader_GameLadder, eGameEntityType_Ladder)

#undef KES_STANDIN_AREA_LOADER
