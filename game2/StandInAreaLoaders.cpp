/*
 * Turns one loader call into a cStandInGameArea of the loader's kind and hands it to the map
 * handler; null comes back on success and failure alike, so callers can't tell them apart.
 */
#include "StandInAreaLoaders.h"

#include "Init.h"
#include "MapHandler.h"
#include "StandInEntity.h"
#include "system/Log.h"

kes::iEntity3D* cStandInAreaLoader::Load(const kes::tString& asName, const kes::cVector3f& avSize,
                                         const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) {
  (void)apWorld;
  if (mpInit == nullptr || mpInit->mpMapHandler == nullptr) {
    kes::Error("No map handler to take area '%s'\n", asName.c_str());
    return nullptr;
  }
  mpInit->mpMapHandler->AddGameEntity(new cStandInGameArea(mpInit, asName, mType, avSize, a_mtxTransform));
  return nullptr;
}
