// The particle-file emitter definition: reading, materials, emitter creation and the
// collision ray test.
#include "graphics/ParticleEmitterData3D_UserData.h"

#include <tinyxml.h>

#include "graphics/ParticleEmitter3D_UserData.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"

namespace kes {

// Holds the settings and materials of one emitter kind, builds emitters from them and answers
// their collision tests. LoadFromElement has to run before Create, since the emitter's constructor
// copies settings and takes its capacity from them. CheckCollision clears the hit members and
// casts a ray; OnIntersect then fills them in, and the result is read as soon as the cast returns.
// Those members are shared by all emitters of the definition, so tests must not overlap.
cParticleEmitterData3D_UserData::cParticleEmitterData3D_UserData(const tString& asName, cResources* apResources,
                                                                 cGraphics* apGraphics)
    : iParticleEmitterData(asName, apResources, apGraphics),
      mfCollideShortestDist(99999),
      mbCollideFound(false),
      mpCollideNormal(nullptr),
      mpCollidePos(nullptr),
      mfFrameStep(0),
      mfMaxFrameTime(0) {}

iParticleEmitter3D* cParticleEmitterData3D_UserData::Create(const tString& asName, cVector3f avSize) {
  cParticleEmitter3D_UserData* pEmitter =
      new cParticleEmitter3D_UserData(asName, &mvMaterials, avSize, mpGraphics, mpResources, this);
  // The position offset is set after the rotation, so the angle offset does not turn it.
  cMatrixf mtxOffset = cMath::MatrixRotate(mSettings.mvAngleOffset, eEulerRotationOrder_XYZ);
  mtxOffset.SetTranslation(mSettings.mvPosOffset);
  pEmitter->SetMatrix(mtxOffset);
  return pEmitter;
}

void cParticleEmitterData3D_UserData::LoadFromElement(TiXmlElement* apElement) {
  mSettings.LoadFromElement(apElement);
  msName = mSettings.msName;
  mfWarmUpTime = mSettings.mfWarmUpTime;
  mfWarmUpStepsPerSec = mSettings.mfWarmUpStepsPerSec;

  cMaterialManager* pManager = mpResources ? mpResources->GetMaterialManager() : nullptr;
  if (pManager) {
    for (const tString& sFile : mSettings.GetMaterialFileNames()) {
      iMaterial* pMaterial = pManager->CreateMaterial(sFile);
      // A material that cannot be made is left out, and the frame timing below uses the number
      // actually loaded.
      if (pMaterial) AddMaterial(pMaterial);
    }
  }

  // An animation length of 0 (or less) would run the frames infinitely fast; it holds the
  // first frame instead.
  const float fNum = static_cast<float>(mvMaterials.size());
  // Frames per second: 4 materials over 2 seconds give 1 / (2 / 4) = 2.
  mfFrameStep = fNum > 0 && mSettings.mfAnimationLength > 0 ? 1.0f / (mSettings.mfAnimationLength / fNum) : 0;
  // Just below the material count, so a frame time under it truncates to a valid index.
  mfMaxFrameTime = fNum - 0.0001f;
}

bool cParticleEmitterData3D_UserData::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  if (!apBody->IsActive() || !apBody->GetCollide() || apBody->IsCharacter()) return true;
  // Keeps the nearest hit whatever order the bodies are reported in; at equal distance the first
  // one stays.
  if (apParams->mfDist >= mfCollideShortestDist) return true;

  mbCollideFound = true;
  mfCollideShortestDist = apParams->mfDist;
  if (mpCollideNormal) *mpCollideNormal = apParams->mvNormal;
  if (mpCollidePos) *mpCollidePos = apParams->mvPoint;
  return true;
}

bool cParticleEmitterData3D_UserData::CheckCollision(const cVector3f& avStart, const cVector3f& avEnd,
                                                     iPhysicsWorld* apPhysicsWorld, cVector3f* apNormalVec,
                                                     cVector3f* apPosVec) {
  // The reset must precede the cast, or a nearer hit from an earlier test would hide the new ones.
  mfCollideShortestDist = 99999;
  mbCollideFound = false;
  mpCollideNormal = apNormalVec;
  mpCollidePos = apPosVec;
  if (apPhysicsWorld) apPhysicsWorld->CastRay(this, avStart, avEnd, true, true, true, false);
  return mbCollideFound;
}

}  // namespace kes
