/*
 * Runs a pool of liquid: an update sorts the bodies near the area's box into those outside and
 * those touching it, and writes the result into their buoyancy settings, which the physics then
 * acts on. The active flag in those settings doubles as the memory of who is already in, so a
 * splash comes once per entry and the area keeps no list of its own. Setup has to run once the
 * area body exists, since the flat surface comes from it. Loading checks the liquid's numbers,
 * colour and surface before they are used.
 */
#include "GameLiquidArea.h"

#include <cmath>

#include "EffectHandler.h"
#include "GameAreaContents.h"
#include "Init.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideData.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsWorld.h"
#include "physics/SurfaceData.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

kBeginSerialize(cGameLiquidArea_SaveData, iGameEntity_SaveData)
kSerializeVarLeftToOwner(mvSize, kes::eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mfDensity, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfLinearViscosity, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfAngularViscosity, kes::eSerializeType_Float32)
kSerializeVar(msPhysicsMaterial, kes::eSerializeType_String)
kSerializeVarLeftToOwner(mColor, kes::eSerializeType_Color)
kSerializeVar(mbHasWaves, kes::eSerializeType_Bool)
kSerializeVarLeftToOwner(mSurfacePlane, kes::eSerializeType_Planef)
kSerializeVarLeftToOwner(mfScriptDensity, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptLinearViscosity, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptAngularViscosity, kes::eSerializeType_Float32)
kSerializeVarLeftToOwner(mScriptColor, kes::eSerializeType_Color)
kEndSerialize()

namespace {
/// Each of the two wave terms moves the surface by this share of the amplitude.
constexpr float kWaveTermMul = 0.3f;
/// Waves per metre along x and z.
constexpr float kWaveSpatialFreq = 15;
}  // namespace

cGameLiquidArea::cGameLiquidArea(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_LiquidArea;
}

// The body's position is taken as the middle of its box, so half the height goes on top: at y 2
// with a height of 3 the surface lies at 3.5. Without an area body the answer is 0, the same as
// for a real surface at 0.
float cGameLiquidArea::SurfaceHeight() {
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  if (pAreaBody == nullptr) return 0;
  return pAreaBody->GetWorldPosition().y + pAreaBody->GetShape()->GetSize().y / 2;
}

void cGameLiquidArea::Setup() {
  const float fHeight = SurfaceHeight();
  // The plane is y - height = 0: for a surface at 3.5, d is -3.5, and a point at y 3 gives -0.5,
  // below the surface.
  mSurfacePlane.a = 0;
  mSurfacePlane.b = 1;
  mSurfacePlane.c = 0;
  mSurfacePlane.d = -fHeight;
}

void cGameLiquidArea::SetPhysicsMaterial(const kes::tString& asName) {
  if (asName.empty()) return;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  kes::iPhysicsWorld* pPhysicsWorld = pWorld ? pWorld->GetPhysicsWorld() : nullptr;
  mpPhysicsMaterial = pPhysicsWorld ? pPhysicsWorld->GetMaterialFromName(asName) : nullptr;
  if (mpPhysicsMaterial == nullptr)
    kes::Error("Liquid '%s' could not find material '%s'\n", msName.c_str(), asName.c_str());
}

// Copies whatever the area holds now, so it belongs after the script's setters; later setter calls
// do not reach the copies.
void cGameLiquidArea::KeepScriptValues() {
  mfScriptDensity = mfDensity;
  mfScriptLinearViscosity = mfLinearViscosity;
  mfScriptAngularViscosity = mfAngularViscosity;
  mScriptColor = mColor;
}

void cGameLiquidArea::UpdateUnderwaterEffect() {
  cEffect_Underwater* pEffect = mpInit && mpInit->mpEffectHandler ? mpInit->mpEffectHandler->GetUnderwater() : nullptr;
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  if (pEffect == nullptr || pAreaBody == nullptr || GetPlayer() == nullptr) return;
  // With several liquids the last one updated decides.
  if (kes::cMath::PointBVCollision(GetPlayerCameraPos(), *pAreaBody->GetBoundingVolume())) {
    // The colour goes in only as the effect switches on, so a colour set while the camera is
    // inside waits until the effect has been off.
    if (!pEffect->IsActive()) {
      pEffect->SetActive(true);
      pEffect->SetColor(mColor);
    }
  } else {
    pEffect->SetActive(false);
  }
}

void cGameLiquidArea::Update(float afTimeStep) {
  kes::iPhysicsBody* pAreaBody = GetAreaBody(this);
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pAreaBody == nullptr || pWorld == nullptr) return;
  mfTimeCount += afTimeStep;
  const float fHeight = SurfaceHeight();
  UpdateUnderwaterEffect();

  cPlayer* pPlayer = GetPlayer();
  kes::iCharacterBody* pPlayerChar = pPlayer ? pPlayer->GetCharacterBody() : nullptr;
  // Gathered in the loop and applied after it; a climbing player does not count as touched, so the
  // call after the loop then leaves the state alone.
  bool bPlayerTouched = false;
  bool bUnderWater = false;

  kes::cCollideData collideData;
  // Only whether the shapes touch matters; the contact points are not read here, so one is enough.
  collideData.SetMaxSize(1);
  for (kes::iPhysicsBody* pBody : GetCollidingBodiesNearArea(pWorld, pAreaBody)) {
    kes::iCharacterBody* pChar = pBody->GetCharacterBody();
    // A body of mass 0 is static and cannot float; a character goes on whatever its body's mass.
    if (pBody->GetMass() == 0 && pChar == nullptr) continue;

    // This is a copy: a change reaches the body only through SetBuoyancy, so each branch that
    // alters it has to make that call.
    kes::cPhysicsBody_Buoyancy buoyancy = pBody->GetBuoyancy();
    // The cheap test on bounding volumes comes before the one on the shapes. Clearing the flag is
    // what lets the body splash and take fresh settings on its next entry.
    if (!kes::cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), *pAreaBody->GetBoundingVolume())) {
      buoyancy.mbActive = false;
      pBody->SetBuoyancy(buoyancy);
      if (pChar && pChar == pPlayerChar && pPlayer->IsUnderWater()) pPlayer->SetIsUnderWater(false);
      continue;
    }
    if (!BodyTouchesArea(pWorld->GetPhysicsWorld(), pBody, pAreaBody, collideData)) {
      buoyancy.mbActive = false;
      pBody->SetBuoyancy(buoyancy);
      continue;
    }

    if (pChar) {
      if (pChar == pPlayerChar && pPlayer->GetState() != ePlayerState_Climb) {
        bPlayerTouched = true;
        // The surface has to be above the character's position: with it at 3.5, a player at y 3.2
        // is under water and one at 3.6 is not, though both touch the liquid.
        bUnderWater = fHeight > pChar->GetPosition().y;
        if (bUnderWater) pPlayer->SetWaterSurfaceY(fHeight);
      }
      // Characters float by their own movement: only the splash and the mark.
      if (!buoyancy.mbActive) {
        SplashEffect(pBody);
        buoyancy.mbActive = true;
        pBody->SetBuoyancy(buoyancy);
      }
      continue;
    }

    if (!buoyancy.mbActive) {
      // The settings are taken on entry only; a floating body keeps them until it leaves.
      buoyancy.mSurface = mSurfacePlane;
      buoyancy.mfDensity = mfDensity;
      buoyancy.mfLinearViscosity = mfLinearViscosity;
      buoyancy.mfAngularViscosity = mfAngularViscosity;
      SplashEffect(pBody);
      buoyancy.mbActive = true;
    }
    if (mbHasWaves) {
      // The wave is measured at the body's centre only, and the body gets a level plane at that
      // height, renewed each update. With amplitude 0.04 each term adds at most 0.012, so a
      // surface at 3.5 stays between 3.476 and 3.524. The sines take radians: 15 per metre puts
      // crests about 0.42 m apart, and the phase grows by 3 a second.
      const kes::cVector3f vCentre = GetBodyMassCentre(pBody);
      const float fPhase = mfTimeCount * mfWaveFreq;
      const float fWave = fHeight + kWaveTermMul * mfWaveAmp * std::sin(kWaveSpatialFreq * vCentre.x + fPhase) +
                          kWaveTermMul * mfWaveAmp * std::sin(kWaveSpatialFreq * vCentre.z + fPhase);
      buoyancy.mSurface = kes::cPlanef(0, 1, 0, -fWave);
      pBody->SetBuoyancy(buoyancy);
      // A resting body would fall asleep and stop bobbing.
      pBody->SetEnabled(true);
    } else {
      pBody->SetBuoyancy(buoyancy);
    }
  }

  if (bPlayerTouched) pPlayer->SetIsUnderWater(bUnderWater);
}

void cGameLiquidArea::SplashEffect(kes::iPhysicsBody* apBody) {
  kes::cSurfaceData* pSurface = mpPhysicsMaterial ? mpPhysicsMaterial->GetSurfaceData() : nullptr;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pSurface == nullptr || pWorld == nullptr) return;
  kes::iCharacterBody* pChar = apBody->GetCharacterBody();
  const float fSpeed = pChar ? pChar->GetForceVelocity().Length() : apBody->GetLinearVelocity().Length();
  kes::cSurfaceImpactData* pImpact = pSurface->GetImpactDataFromSpeed(fSpeed);
  if (pImpact == nullptr) return;

  kes::cVector3f vPos = GetBodyMassCentre(apBody);
  // The splash sits on the flat surface, waves left out: a body whose centre is at (2, 3.1, 5)
  // splashes at (2, 3.5, 5) when the surface is at 3.5.
  vPos.y = SurfaceHeight();
  if (!pImpact->GetPSName().empty())
    pWorld->CreateParticleSystem("Splash", pImpact->GetPSName(), kes::cVector3f(1, 1, 1), kes::cMath::MatrixTranslate(vPos));
  if (!pImpact->GetSoundName().empty()) {
    if (kes::cSoundEntity* pSound = pWorld->CreateSoundEntity("Splash", pImpact->GetSoundName(), true))
      pSound->SetPosition(vPos);
  }
}

void cGameLiquidArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  auto* pData = static_cast<cGameLiquidArea_SaveData*>(apSaveData);
  pData->mvSize = GetAreaSize(this);
  pData->mfDensity = mfDensity;
  pData->mfLinearViscosity = mfLinearViscosity;
  pData->mfAngularViscosity = mfAngularViscosity;
  // Saved by name, as the pointer means nothing in another run; loading looks the name up again.
  pData->msPhysicsMaterial = mpPhysicsMaterial ? mpPhysicsMaterial->GetName() : "";
  pData->mColor = mColor;
  pData->mbHasWaves = mbHasWaves;
  pData->mSurfacePlane = mSurfacePlane;
  pData->mfScriptDensity = mfScriptDensity;
  pData->mfScriptLinearViscosity = mfScriptLinearViscosity;
  pData->mfScriptAngularViscosity = mfScriptAngularViscosity;
  pData->mScriptColor = mScriptColor;
}

void cGameLiquidArea::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  auto* pData = static_cast<cGameLiquidArea_SaveData*>(apSaveData);
  // The script's values first: the area saves them again, and falls back to them below.
  mfScriptDensity = pData->mfScriptDensity;
  mfScriptLinearViscosity = pData->mfScriptLinearViscosity;
  mfScriptAngularViscosity = pData->mfScriptAngularViscosity;
  mScriptColor = pData->mScriptColor;
  // Buoyancy and drag grow with these: past them a body in the liquid is flung out of the map.
  const char* const sDrag = "a drag no liquid has";
  const cSavedAreaNumber vNumbers[] = {
      {{"mfDensity", pData->mfDensity, kSavedDensityRange, "a density no liquid has", mfDensity}, mfScriptDensity},
      {{"mfLinearViscosity", pData->mfLinearViscosity, kes::kFactorRange, sDrag, mfLinearViscosity},
       mfScriptLinearViscosity},
      {{"mfAngularViscosity", pData->mfAngularViscosity, kes::kFactorRange, sDrag, mfAngularViscosity},
       mfScriptAngularViscosity},
  };
  LoadSavedAreaNumbers(vNumbers, pData->msReadFrom, msName);
  {
    // A surface that is no plane, or far off, floats bodies nowhere or everywhere.
    const kes::cPlanef& plane = pData->mSurfacePlane;
    // Holds the first reason found against the plane; each later test runs only while it is empty.
    kes::tString sWhy;
    for (float fNumber : {plane.a, plane.b, plane.c}) {
      if (sWhy.empty()) sWhy = UnusableSavedNumber(fNumber, kes::cNumberRange{-1.01f, 1.01f}, "no plane's normal");
    }
    if (sWhy.empty()) sWhy = UnusableSavedPosition(kes::cVector3f(0, plane.d, 0), nullptr);
    // In range is not enough: a normal of (0, 0, 0) passes the tests above, but its length of 0
    // gives no direction.
    if (sWhy.empty() && kes::cVector3f(plane.a, plane.b, plane.c).Length() < 0.5f) sWhy = "is no plane";
    LoadSavedValue("mSurfacePlane", plane, sWhy, mSurfacePlane, pData->msReadFrom, msName, kAreaKeepsOwn);
  }
  LoadSavedAreaValue("mColor", pData->mColor, UnusableSavedColor(pData->mColor), mScriptColor,
                     UnusableSavedColor(mScriptColor), mColor, pData->msReadFrom, msName);
  mbHasWaves = pData->mbHasWaves;
  SetPhysicsMaterial(pData->msPhysicsMaterial);
}
