/*
 * Swings the current world's gravity along a sine while keeping its strength at mfSize. Each
 * active Update wakes the bodies, advances the phase mfTime and writes the new vector; without a
 * physics world it returns early and the phase stands still.
 */
#include "Effect_WaveGravity.h"

#include <cmath>

#include "Init.h"
#include "game/Game.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

void cEffect_WaveGravity::Setup(float afMaxAngle, float afPeriod, float afSize, int alAxis) {
  // The phase is kept, so new values set in mid-swing carry on from the same point of the sine.
  mfMaxAngle = afMaxAngle;
  mfPeriod = afPeriod;
  mfSize = afSize;
  mlAxis = alAxis;
}

void cEffect_WaveGravity::Update(float afTimeStep) {
  if (!mbActive) return;
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  kes::iPhysicsWorld* pPhysicsWorld = pWorld != nullptr ? pWorld->GetPhysicsWorld() : nullptr;
  if (pPhysicsWorld == nullptr) return;

  kes::cPhysicsBodyIterator it = pPhysicsWorld->GetBodyIterator();
  while (it.HasNext()) {
    kes::iPhysicsBody* pBody = it.Next();
    // A body resting against its joint's limit is left asleep.
    if (pBody->GetJointNum() > 0 && pBody->GetJoint(0)->GetLimitAutoSleep()) continue;
    // A sleeping body would not follow the changed gravity; bodies of mass 0 are passed over.
    if (pBody->GetMass() != 0) pBody->SetEnabled(true);
  }

  // A period of 0 or less would give an infinite phase; the swing then stands still.
  if (mfPeriod > 0) mfTime += 2 * static_cast<float>(M_PI) / mfPeriod * afTimeStep;
  const float fAngle = static_cast<float>(mfMaxAngle * std::sin(static_cast<double>(mfTime)));
  // With size 9.8 and an angle of 0.5 the vector is about 4.70 sideways and -8.60 down, again 9.8
  // long.
  const float fSide = std::sin(fAngle) * mfSize;
  const float fDown = -std::cos(fAngle) * mfSize;
  pPhysicsWorld->SetGravity(mlAxis == 0 ? kes::cVector3f(fSide, fDown, 0) : kes::cVector3f(0, fDown, fSide));
}

void cEffect_WaveGravity::Reset() {
  mbActive = false;
  mfMaxAngle = 0;
  mfPeriod = 1;
  mfSize = 9.8f;
  mfTime = 0;
}
