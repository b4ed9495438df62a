/*
 * Builds box-shaped map areas and implements the plain script area with its optional crosshair.
 * The loader creates the entity through CreateArea, SetupAreaEntity gives it a box body, and the
 * map handler then takes it over. The body's shape is also the one source of the area's size,
 * which is read back from it on saving.
 */
#include "GameArea.h"

#include "Init.h"
#include "MapHandler.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/World3D.h"
#include "system/Log.h"

kBeginSerialize(cGameArea_SaveData, iGameEntity_SaveData)
kSerializeVar(mbUseCustomIcon, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mCustomIcon, kes::eSerializeType_Int32)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kEndSerialize()

cGameArea::cGameArea(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_Area;
}

void cGameArea::SetCustomIcon(eCrossHairState aIcon) {
  mbUseCustomIcon = true;
  mCustomIcon = aIcon;
}

// The distance limit is inclusive here. The number is checked against the enum's range before the
// cast, because mCustomIcon is a plain int.
void cGameArea::OnPlayerPick() {
  // A saved record may carry any number; only a crosshair the player has is shown.
  if (mbUseCustomIcon && GetPickedDistance() <= mfMaxInteractDist && mCustomIcon >= 0 &&
      mCustomIcon < eCrossHairState_LastEnum) {
    SetPlayerCrossHair(static_cast<eCrossHairState>(mCustomIcon));
  }
}

void cGameArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = static_cast<cGameArea_SaveData*>(apSaveData);
  pData->mbUseCustomIcon = mbUseCustomIcon;
  pData->mCustomIcon = mCustomIcon;
  // Taken from the live body, so an area whose body could not be made saves a size of zero.
  pData->mvSize = GetAreaSize(this);
}

void cGameArea::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = static_cast<cGameArea_SaveData*>(apSaveData);
  mbUseCustomIcon = pData->mbUseCustomIcon;
  LoadSavedInt("mCustomIcon", pData->mCustomIcon, 0, eCrossHairState_LastEnum - 1, "no cross-hair", mCustomIcon,
               pData->msReadFrom, msName, "the area keeps its own");
}

//---------------------------------------------------------------------------------------

kes::cVector3f GetAreaSize(iGameEntity* apArea) {
  const std::vector<kes::iPhysicsBody*>& vBodies = apArea->GetBodies();
  // An area has one box, so the first body alone decides the size.
  if (vBodies.empty() || vBodies[0] == nullptr || vBodies[0]->GetShape() == nullptr) return kes::cVector3f(0, 0, 0);
  return vBodies[0]->GetShape()->GetSize();
}

void SetupAreaEntity(iGameEntity* apEntity, const kes::cVector3f& avSize, const kes::cMatrixf& a_mtxTransform,
                     kes::cWorld3D* apWorld) {
  // Placement and world are set before anything can fail, so an area left without a body still has
  // its position.
  apEntity->m_mtxTransform = a_mtxTransform;
  apEntity->mpWorld = apWorld;
  kes::iPhysicsWorld* pPhysicsWorld = apWorld ? apWorld->GetPhysicsWorld() : nullptr;
  if (pPhysicsWorld == nullptr) {
    kes::Warning("Area '%s' has no physics world to make its body in\n", apEntity->GetName().c_str());
    return;
  }
  kes::iCollideShape* pShape = pPhysicsWorld->CreateBoxShape(avSize, nullptr);
  kes::iPhysicsBody* pBody = pShape ? pPhysicsWorld->CreateBody(apEntity->GetName(), pShape) : nullptr;
  if (pBody == nullptr) {
    kes::Warning("Couldn't create the body of area '%s'\n", apEntity->GetName().c_str());
    return;
  }
  // The box serves overlap tests alone: it must not block bodies or characters. This also keeps it
  // out of GetCollidingBodiesNearArea, which skips bodies that do not collide.
  pBody->SetCollide(false);
  pBody->SetCollideCharacter(false);
  pBody->SetMatrix(a_mtxTransform);
  // Leads from a body found in the world back to its entity; users cast this pointer to
  // iGameEntity, so nothing else may be stored here.
  pBody->SetUserData(apEntity);
  apEntity->mvBodies.assign(1, pBody);
}

kes::iEntity3D* iGameAreaLoader::Load(const kes::tString& asName, const kes::cVector3f& avSize,
                                      const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) {
  if (mpInit == nullptr || mpInit->mpMapHandler == nullptr) {
    kes::Error("No map handler to take area '%s'\n", asName.c_str());
    return nullptr;
  }
  iGameEntity* pEntity = CreateArea(asName);
  SetupAreaEntity(pEntity, avSize, a_mtxTransform, apWorld);
  // The body, if one could be made, exists by now, so a derived loader can adjust it before the
  // map handler gets the entity.
  AfterCreate(pEntity);
  mpInit->mpMapHandler->AddGameEntity(pEntity);
  // Null is the result on success too, so a caller cannot tell failure from it.
  return nullptr;
}
