#pragma once
// Stand-in loaders of the area kinds that have no module of their own yet (damage, force,
// liquid, stick and vent areas): each makes one stand-in area entity of its kind with
// the area's name, size and placement, registered with the map handler (stick areas in its
// stick-area list too). These areas do nothing yet. Script, save, mess, link and ladder areas have their
// own loaders (GameArea.h, GameSaveArea.h, GameMessArea.h, GameLink.h, GameLadder.h).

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

KES_STANDIN_AREA_LOADER(cAreaLoader_GameDamageArea, eGameEntityType_DamageArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameForceArea, eGameEntityType_ForceArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameLiquidArea, eGameEntityType_LiquidArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameStickArea, eGameEntityType_StickArea)
KES_STANDIN_AREA_LOADER(cAreaLoader_GameVentArea, eGameEntityType_VentArea)

#undef KES_STANDIN_AREA_LOADER
