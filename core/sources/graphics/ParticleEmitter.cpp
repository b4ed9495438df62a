// The particle pool and the emitter definition base.
#include "graphics/ParticleEmitter.h"

#include <utility>

#include "graphics/Material.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"

namespace kes {

//---------------------------------------------------------------------------------------
// iParticleEmitterData

iParticleEmitterData::iParticleEmitterData(const tString& asName, cResources* apResources, cGraphics* apGraphics)
    : mpResources(apResources), mpGraphics(apGraphics), msName(asName), mfWarmUpTime(0), mfWarmUpStepsPerSec(20) {}

// Hands each material back to the manager instead of deleting it. Null entries are skipped, and
// without resources or a manager nothing is released.
iParticleEmitterData::~iParticleEmitterData() {
  cMaterialManager* pManager = mpResources ? mpResources->GetMaterialManager() : nullptr;
  if (pManager == nullptr) return;
  for (iMaterial* pMaterial : mvMaterials) {
    if (pMaterial) pManager->Destroy(pMaterial);
  }
}

void iParticleEmitterData::AddMaterial(iMaterial* apMaterial) { mvMaterials.push_back(apMaterial); }

//---------------------------------------------------------------------------------------
// iParticleEmitter

iParticleEmitter::iParticleEmitter(tMaterialVec* apMaterials, unsigned int alMaxParticles, cVector3f avSize,
                                   cGraphics* apGraphics, cResources* apResources)
    : mpGraphics(apGraphics),
      mpResources(apResources),
      mlNumOfParticles(0),
      mlMaxParticles(alMaxParticles),
      mvMaterials(apMaterials),
      mlUpdateCount(0),
      mbDying(false),
      mfFrame(0),
      mbUpdateGfx(true),
      mbUpdateBV(true) {
  (void)avSize;
  // The store owns the particles while mvParticles holds pointers into it, so the store must not
  // be resized later: its elements could move and leave the pointers dangling.
  mvParticleStore.resize(alMaxParticles);
  mvParticles.resize(alMaxParticles);
  for (unsigned int i = 0; i < alMaxParticles; ++i) mvParticles[i] = &mvParticleStore[i];
}

iParticleEmitter::~iParticleEmitter() {}

bool iParticleEmitter::IsDead() { return mlNumOfParticles == 0 && mbDying; }

// Only sets the flag. Live particles may run out first, and IsDead turns true when the last one is
// gone.
void iParticleEmitter::Kill() { mbDying = true; }

bool iParticleEmitter::IsDying() { return mbDying; }

// A maximum of zero also makes CreateParticle refuse from now on, so the emitter is dead at once
// and stays so.
void iParticleEmitter::KillInstantly() {
  mlMaxParticles = 0;
  mlNumOfParticles = 0;
  mbDying = true;
}

void iParticleEmitter::Update(float afTimeStep) {
  UpdateMotion(afTimeStep);
  ++mlUpdateCount;
  mbUpdateGfx = true;
  mbUpdateBV = true;
}

// The first mlNumOfParticles pointers are the live ones. A reused particle still holds its old
// values, so the caller must set each field it relies on.
cParticle* iParticleEmitter::CreateParticle() {
  if (mlNumOfParticles >= mlMaxParticles) return nullptr;
  return mvParticles[mlNumOfParticles++];
}

// With 5 alive, removing index 1 swaps pointers 1 and 4 and leaves 4 alive. Order is not kept, and
// a forward loop must look at the same index again.
void iParticleEmitter::SwapRemove(unsigned int alIndex) {
  if (alIndex >= mlNumOfParticles) return;
  const unsigned int lLast = mlNumOfParticles - 1;
  if (alIndex != lLast) std::swap(mvParticles[alIndex], mvParticles[lLast]);
  --mlNumOfParticles;
}

}  // namespace kes
