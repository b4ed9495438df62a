/*
 * Creates a hud model's mesh entity and attached parts in the current world, removes them again,
 * and fades its lights with the equip and unequip sounds. LoadEntities fills the part lists, the
 * two effects work on the lights in them, and DestroyEntities empties them. The lists of lights,
 * colours and radii run in parallel: one index means the same light in all three. mpInit has to be
 * set before entities are loaded or destroyed.
 */
#include "HudModel.h"

#include "Init.h"
#include "game/Game.h"
#include "graphics/Billboard.h"
#include "graphics/Mesh.h"
#include "graphics/ParticleSystem3D.h"
#include "math/Math.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "sound/SoundEntity.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace {
/// Seconds the lights take to fade in on equipping and out on putting away.
constexpr float kLightFadeTime = 0.3f;
}  // namespace

kes::cMatrixf cHudModelPose::ToMatrix() const {
  // The translation is set after the rotation, so mvPos is not turned by mvRot.
  kes::cMatrixf mtx = kes::cMath::MatrixRotate(mvRot, kes::eEulerRotationOrder_XYZ);
  mtx.SetTranslation(mvPos);
  return mtx;
}

kes::cMatrixf InterpolatePosesToMatrix(float afT, const cHudModelPose& aFrom, const cHudModelPose& aTo) {
  // Blends the two finished matrices and not the angles: 0 gives aFrom and 1 gives aTo. afT is
  // passed on unclamped.
  return kes::cMath::MatrixSlerp(afT, aFrom.ToMatrix(), aTo.ToMatrix(), true);
}

iHudModel::iHudModel(ePlayerHandType aType) : mType(aType) {}

bool iHudModel::UpdatePoseMatrix(kes::cMatrixf& a_mtxPose, float afTimeStep) {
  (void)a_mtxPose;
  (void)afTimeStep;
  return false;
}

void iHudModel::LoadEntities() {
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  // Without a world or a mesh the lists stay empty, and the kind's own LoadExtraEntites isn't
  // called either.
  if (pWorld == nullptr || mpMesh == nullptr) return;
  mpMesh->IncUserCount();
  mpEntity = pWorld->CreateMeshEntity(msName, mpMesh, true);

  for (int i = 0; i < mpMesh->GetLightNum(); ++i) {
    kes::iLight3D* pLight = mpMesh->CreateLightInWorld(msName, mpMesh->GetLight(i), mpEntity, pWorld);
    // A light that couldn't be made is left out of all three lists, which keeps their indices in
    // step.
    if (pLight == nullptr) continue;
    mvLights.push_back(pLight);
    // Taken before any fade has touched the light; EquipEffect needs these values as its goal.
    mvLightColors.push_back(pLight->GetDiffuseColor());
    mvLightRadii.push_back(pLight->GetFarAttenuation());
  }
  for (int i = 0; i < mpMesh->GetBillboardNum(); ++i) {
    kes::cBillboard* pBill = mpMesh->CreateBillboardInWorld(msName, mpMesh->GetBillboard(i), mpEntity, pWorld);
    if (pBill != nullptr) mvBillboards.push_back(pBill);
  }
  for (int i = 0; i < mpMesh->GetParticleSystemNum(); ++i) {
    kes::cParticleSystem3D* pPS =
        mpMesh->CreateParticleSystemInWorld(msName, mpMesh->GetParticleSystem(i), mpEntity, pWorld);
    if (pPS != nullptr) mvParticleSystems.push_back(pPS);
  }
  for (int i = 0; i < mpMesh->GetSoundEntityNum(); ++i) {
    kes::cSoundEntity* pSound = mpMesh->CreateSoundEntityInWorld(msName, mpMesh->GetSoundEntity(i), mpEntity, pWorld);
    if (pSound != nullptr) mvSoundEntities.push_back(pSound);
  }
  // Comes last, so the kind finds mpEntity and the part lists filled.
  LoadExtraEntites();
}

void iHudModel::DestroyEntities() {
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  // Without a world there is nothing to destroy the parts through, but the pointers are still
  // dropped below.
  if (pWorld != nullptr) {
    if (mpEntity != nullptr) pWorld->DestroyMeshEntity(mpEntity);
    for (const kes::cParticleSystemRef& ps : mvParticleSystems) pWorld->DestroyParticleSystem(ps.Get(pWorld));
    for (kes::cBillboard* pBill : mvBillboards) pWorld->DestroyBillboard(pBill);
    for (kes::iLight3D* pLight : mvLights) pWorld->DestroyLight(pLight);
    // A sound entity that finished playing may have removed itself already.
    for (kes::cSoundEntity* pSound : mvSoundEntities)
      if (pWorld->SoundEntityExists(pSound)) pWorld->DestroySoundEntity(pSound);
  }
  // Clearing everything means a second call finds no part to destroy twice.
  mpEntity = nullptr;
  mvParticleSystems.clear();
  mvBillboards.clear();
  mvLights.clear();
  mvLightColors.clear();
  mvLightRadii.clear();
  mvSoundEntities.clear();
  DestroyExtraEntities();
}

void iHudModel::Reset() {
  mfTime = 0;
  ResetExtraData();
}

void iHudModel::PlaySound(const kes::tString& asName) {
  // May be called before the model is added to the hands, while mpInit is still null.
  if (asName.empty() || mpInit == nullptr || mpInit->mpGame == nullptr) return;
  mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asName, false, 1, kes::cVector3f(0, 0, 1),
                                                         kes::eSoundDest_Gui);
}

void iHudModel::EquipEffect(bool abNew) {
  PlaySound(msEquipSound);
  for (size_t i = 0; i < mvLights.size(); ++i) {
    // With abNew false the fade goes on from the light's present colour, so a model caught while
    // being put away doesn't jump to black first.
    if (abNew) mvLights[i]->SetDiffuseColor(kes::cColor(0, 0, 0, 0));
    mvLights[i]->FadeTo(mvLightColors[i], mvLightRadii[i], kLightFadeTime);
  }
}

void iHudModel::UnequipEffect() {
  PlaySound(msUnequipSound);
  // The radius keeps its created value; the colour alone goes to black.
  for (size_t i = 0; i < mvLights.size(); ++i)
    mvLights[i]->FadeTo(kes::cColor(0, 0, 0, 0), mvLightRadii[i], kLightFadeTime);
}
