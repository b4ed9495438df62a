// The particle-system entity: warm-up, updates, death, and its save record.
#include "graphics/ParticleSystem3D.h"

#include "game/Game.h"
#include "graphics/ParticleManager.h"
#include "graphics/ParticleSystemData3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"

namespace kes {

namespace {
// Two minutes at 60 steps a second: far longer than any effect needs to settle.
constexpr int kMaxWarmUpSteps = 7200;
}  // namespace

// clang-format off
kBeginSerialize(cSaveData_cParticleSystem3D, cSaveData_iEntity3D)
kSerializeVar(msDataName, eSerializeType_String)
kSerializeVar(mvDataSize, eSerializeType_Vector3f)
kSerializeClassContainer(mvEmitters, cSaveData_ParticleEmitter3D, eSerializeType_Class)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_cParticleSystem3D::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  // A missing game, scene or world ends the restore here with null, before anything is created or
  // registered.
  cScene* pScene = apGame ? apGame->GetScene() : nullptr;
  cWorld3D* pWorld = pScene ? pScene->GetWorld3D() : nullptr;
  if (pWorld == nullptr) return nullptr;

  // The system is built anew from its saved data name, size and local transform. LoadFromSaveData
  // adds no emitters and only sets flags on them, so they must exist by the time it runs.
  cParticleSystem3D* pPS = pWorld->CreateParticleSystem(msName, msDataName, mvDataSize, m_mtxLocalTransform);
  if (pPS == nullptr) return nullptr;
  pPS->LoadFromSaveData(this);
  if (apSaveObjectHandler) apSaveObjectHandler->Add(pPS);
  return pPS;
}

int cSaveData_cParticleSystem3D::GetSaveCreatePrio() { return 3; }

//---------------------------------------------------------------------------------------

cParticleSystem3D::cParticleSystem3D(const tString& asName, cParticleSystemData3D* apData, cResources* apResources,
                                     cGraphics* apGraphics)
    : iEntity3D(asName),
      mpResources(apResources),
      mpGraphics(apGraphics),
      mpParticleManager(nullptr),
      mpData(apData),
      mbFirstUpdate(true) {}

// The emitters belong to the system and are deleted here. The data is not: it goes back through
// the manager, and a system that never got a manager leaves it alone.
cParticleSystem3D::~cParticleSystem3D() {
  for (iParticleEmitter3D* pEmitter : mvEmitters) delete pEmitter;
  if (mpParticleManager && mpData) mpParticleManager->Destroy(mpData);
}

//---------------------------------------------------------------------------------------

void cParticleSystem3D::UpdateLogic(float afTimeStep) {
  // An inactive system returns before mbFirstUpdate is cleared, so its warm-up waits for the first
  // update made while it is active.
  if (!IsActive()) return;

  for (size_t i = 0; i < mvEmitters.size(); ++i) {
    iParticleEmitter3D* pEmitter = mvEmitters[i];
    // Emitter i is matched with data entry i, which holds because cParticleSystemData3D::Create
    // adds emitters in the order of its data. An emitter past the last entry gets no warm-up.
    if (mbFirstUpdate && mpData && static_cast<int>(i) < mpData->GetEmitterDataNum()) {
      iParticleEmitterData* pData = mpData->GetEmitterData(static_cast<int>(i));
      const float fRate = pData->GetWarmUpStepsPerSec();
      // A rate of 0 (or less) would never finish the warm-up; there is none then. The step
      // count is bounded too, so a file asking for hours of warm-up cannot stall the game.
      if (fRate > 0) {
        const float fStep = 1.0f / fRate;
        float fTime = pData->GetWarmUpTime();
        // With 4 steps a second and 2 seconds of warm-up the step is 0.25 and the loop runs 8
        // times. With 100 steps a second the bound ends it after 72 simulated seconds.
        for (int lStep = 0; fTime > 0 && lStep < kMaxWarmUpSteps; ++lStep) {
          pEmitter->UpdateLogic(fStep);
          fTime -= fStep;
        }
      }
    }
    pEmitter->UpdateLogic(afTimeStep);
  }
  mbFirstUpdate = false;
}

void cParticleSystem3D::SetVisible(bool abVisible) {
  if (mbIsVisible == abVisible) return;
  mbIsVisible = abVisible;
  for (iParticleEmitter3D* pEmitter : mvEmitters) pEmitter->SetVisible(abVisible);
}

// One living emitter keeps the whole system alive; with no emitters at all it counts as dead.
bool cParticleSystem3D::IsDead() {
  for (iParticleEmitter3D* pEmitter : mvEmitters) {
    if (!pEmitter->IsDead()) return false;
  }
  return true;
}

bool cParticleSystem3D::IsDying() {
  for (iParticleEmitter3D* pEmitter : mvEmitters) {
    if (!pEmitter->IsDying()) return false;
  }
  return true;
}

// The saved flag is dropped as soon as the system starts to die, not when its last emitter is
// gone.
void cParticleSystem3D::Kill() {
  SetIsSaved(false);
  for (iParticleEmitter3D* pEmitter : mvEmitters) pEmitter->Kill();
}

void cParticleSystem3D::KillInstantly() {
  SetIsSaved(false);
  for (iParticleEmitter3D* pEmitter : mvEmitters) pEmitter->KillInstantly();
}

// The position in mvEmitters matters: the warm-up pairs it with the data entry, and the save
// record stores its flags by it.
void cParticleSystem3D::AddEmitter(iParticleEmitter3D* apEmitter) {
  mvEmitters.push_back(apEmitter);
  AddChild(apEmitter);
}

//---------------------------------------------------------------------------------------

iSaveData* cParticleSystem3D::CreateSaveData() { return new cSaveData_cParticleSystem3D(); }

void cParticleSystem3D::SaveToSaveData(iSaveData* apSaveData) {
  iEntity3D::SaveToSaveData(apSaveData);
  cSaveData_cParticleSystem3D* pData = static_cast<cSaveData_cParticleSystem3D*>(apSaveData);
  pData->msDataName = msDataName;
  pData->mvDataSize = mvDataSize;
  pData->mvEmitters.Resize(mvEmitters.size());
  for (size_t i = 0; i < mvEmitters.size(); ++i) {
    pData->mvEmitters[i].mbActive = mvEmitters[i]->IsActive();
    pData->mvEmitters[i].mbDying = mvEmitters[i]->IsDying();
  }
}

void cParticleSystem3D::LoadFromSaveData(iSaveData* apSaveData) {
  iEntity3D::LoadFromSaveData(apSaveData);
  cSaveData_cParticleSystem3D* pData = static_cast<cSaveData_cParticleSystem3D*>(apSaveData);
  msDataName = pData->msDataName;
  mvDataSize = pData->mvDataSize;

  // Flags are stored by position alone, so with 3 saved and 2 present nothing tells which belongs
  // to which. All emitters are then killed and no flag is applied.
  if (pData->mvEmitters.Size() != mvEmitters.size()) {
    Error("Saved emitter number in %s/%d does not match loaded, killing system!\n", GetName().c_str(),
          GetSaveObjectId());
    for (iParticleEmitter3D* pEmitter : mvEmitters) pEmitter->KillInstantly();
    return;
  }
  for (size_t i = 0; i < mvEmitters.size(); ++i) {
    mvEmitters[i]->SetActive(pData->mvEmitters[i].mbActive);
    // The record holds only the fact of dying, not how far it had got, so such an emitter is ended
    // at once rather than resumed.
    if (pData->mvEmitters[i].mbDying) mvEmitters[i]->KillInstantly();
  }
}

void cParticleSystem3D::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iEntity3D::SaveDataSetup(apSaveObjectHandler, apGame);
}

}  // namespace kes
