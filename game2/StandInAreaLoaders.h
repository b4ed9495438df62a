#pragma once
// Stand-in loaders of the map's areas until the areas' own module exists: each makes one
// stand-in area entity of its kind with the area's name, size and placement, registered with
// the map handler (stick areas in its stick-area list too). The areas do nothing yet.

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

KES_STANDIN_AREA_LOADER(cAreaLoader_GameArea, eGameEntityType_Area)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameLink, eGameEntityType_Link)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameSaveArea, eGameEntityType_SaveArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameLadder, eGameEntityType_Ladder)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameDamageArea, eGameEntityType_DamageArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameForceArea, eGameEntityType_ForceArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameLiquidArea, eGameEntityType_LiquidArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameStickArea, eGameEntityType_StickArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameMessArea, eGameEntityType_MessArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameVentArea, eGameEntityType_VentArea)

#undef KES_STANDIN_AREA_LOADER
