// Births and per-step motion of the particle-file emitter.
#include "graphics/ParticleEmitter3D_UserData.h"

#include <algorithm>
#include <cmath>

#include "graphics/ParticleEmitterData3D_UserData.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/RenderList.h"
#include "math/Math.h"
#include "scene/World3D.h"

namespace kes {

namespace {

// Gives birth to particles, moves them and ages them for one emitter, using the settings held by
// its shared definition. UpdateMotion drives it all: it may sleep or wait out the start offset,
// then handles pauses, births, motion, collision and death for the step. SetParticleDefaults draws
// the random start values both for new particles and for dead ones reborn in place. Life counts
// down, so the phase limits set at birth are amounts of life left, and UpdatePhases compares
// against them in falling order.
constexpr float kTwoPi = 6.2831855f;
// A respawning emitter out of every render list for longer than this many updates sleeps.
constexpr int kMaxFramesNotRendered = 120;

cVector2f RandRectVector2(const cVector2f& avMin, const cVector2f& avMax) {
  const float fX = cMath::RandRectf(avMin.x, avMax.x);
  return cVector2f(fX, cMath::RandRectf(avMin.y, avMax.y));
}

// a / b, or 0 when b is 0: a phase of no length has no fraction.
inline float Fraction(float a, float b) { return b != 0 ? a / b : 0; }

// The colour and size factors of the three phases, read once per step: the particle stores
// could otherwise alias the settings and force a reload per particle.
struct sPhases {
  // These are factors: UpdatePhases multiplies them by the start colour and start size of each
  // particle.
  cColor mStartColor, mMiddleColor, mEndColor;
  float mfStartSize, mfMiddleSize, mfEndSize;
  bool mbMultiplyAlpha;

  explicit sPhases(const cParticleEmitterSettings& s)
      : mStartColor(s.mStartRelColor),
        mMiddleColor(s.mMiddleRelColor),
        mEndColor(s.mEndRelColor),
        mfStartSize(s.mfStartRelSize),
        mfMiddleSize(s.mfMiddleRelSize),
        mfEndSize(s.mfEndRelSize),
        mbMultiplyAlpha(s.mbMultiplyRGBWithAlpha) {}
};

// Colour and size of the particle for its life left: blends from the start phase into the
// middle one, holds it, then blends into the end phase.
inline void UpdatePhases(cParticle& p, const sPhases& aPhases) {
  // Both blocks work from the start values and the life left, never from the last result, so
  // nothing builds up from step to step.
  const float fLife = p.mfLife;
  {
    const float fT1 = p.mfLifeColorMiddleStart, fT2 = p.mfLifeColorMiddleEnd;
    const cColor c0 = p.mStartColor;
    cColor col;
    if (fLife > fT1) {
      // f falls from 1 at birth to 0 where the middle phase begins. With a start life of 4 and a
      // middle start of 3, a life of 3.5 gives 0.5, an even mix of start and middle.
      const float f = Fraction(fLife - fT1, p.mfStartLife - fT1);
      col = c0 * aPhases.mStartColor * f + c0 * aPhases.mMiddleColor * (1 - f);
    } else if (fLife > fT2) {
      col = c0 * aPhases.mMiddleColor;
    } else {
      // Here f is 1 as the end phase begins and 0 at death, so a particle with no life left has
      // the pure end colour.
      const float f = Fraction(fLife, fT2);
      col = c0 * aPhases.mMiddleColor * f + c0 * aPhases.mEndColor * (1 - f);
    }
    // Done after the blend, so the colour channels are scaled by the blended alpha; alpha itself
    // stays as it is.
    if (aPhases.mbMultiplyAlpha) {
      col.r *= col.a;
      col.g *= col.a;
      col.b *= col.a;
    }
    p.mColor = col;
  }
  {
    const float fT1 = p.mfLifeSizeMiddleStart, fT2 = p.mfLifeSizeMiddleEnd;
    float fRel;
    if (fLife > fT1) {
      const float f = Fraction(fLife - fT1, p.mfStartLife - fT1);
      fRel = aPhases.mfStartSize * f + aPhases.mfMiddleSize * (1 - f);
    } else if (fLife > fT2) {
      fRel = aPhases.mfMiddleSize;
    } else {
      const float f = Fraction(fLife, fT2);
      fRel = aPhases.mfMiddleSize * f + aPhases.mfEndSize * (1 - f);
    }
    p.mvSize = cVector2f(p.mvStartSize.x * fRel, p.mvStartSize.y * fRel);
  }
}

}  // namespace

// The emitter keeps apData and reads its settings in every motion step, so the definition must
// outlive it. The cast to unsigned relies on LoadFromElement having clamped the particle count to
// 0 or more.
cParticleEmitter3D_UserData::cParticleEmitter3D_UserData(const tString& asName, tMaterialVec* apMaterials,
                                                         cVector3f avSize, cGraphics* apGraphics,
                                                         cResources* apResources,
                                                         cParticleEmitterData3D_UserData* apData)
    : iParticleEmitter3D(asName, apMaterials, static_cast<unsigned int>(apData->mSettings.mlMaxParticleNum), avSize,
                         apGraphics, apResources),
      mpData(apData),
      mfTime(0),
      mfCreateCount(0),
      mfCollideCount(0),
      mfPauseCount(0),
      mfPauseWaitCount(0),
      mbPaused(false),
      mbRespawn(false) {
  const cParticleEmitterSettings& s = apData->mSettings;
  mvDrawSize = cVector2f(1, 1);
  // Seconds between collision tests: a rate of 10 gives 0.1. A rate of 0 or less gives infinity,
  // which no countdown brings to 0, so no test ever runs.
  mfCollideCount = s.mlCollisionUpdateRate > 0 ? 1.0f / static_cast<float>(s.mlCollisionUpdateRate) : HUGE_VALF;

  mCoordSystem = s.mCoordSystem;
  mDrawType = s.mDrawType;
  mbUsesDirection = s.mbUsesDirection;
  // Copied because Kill clears it for this emitter alone, while the settings are shared with the
  // definition's other emitters.
  mbRespawn = s.mbRespawn;
  mbUsePartSpin = s.mbUsePartSpin;
  mbUseRevolution = s.mbUseRevolution;
  mPEType = s.mPEType;

  SetSubDivUV(s.mvSubDiv);

  // A blend of two factors never exceeds the larger one, so the largest of the three bounds the
  // relative size over a whole life.
  const float fMaxRel = std::max(s.mfStartRelSize, std::max(s.mfMiddleRelSize, s.mfEndRelSize));
  mvMaxDrawSize = cVector2f(s.mvMaxStartSize.x * fMaxRel, s.mvMaxStartSize.y * fMaxRel);
}

// Live particles are left to finish their lives; from now on UpdateMotion removes them at death
// instead of giving them a new life.
void cParticleEmitter3D_UserData::Kill() { mbRespawn = false; }

// An emitter that does not respawn counts as dying from the start, even while it still gives birth
// to particles.
bool cParticleEmitter3D_UserData::IsDying() { return mbRespawn ? mbDying : true; }

// The space in which particles are born and in which the centre of gravity lies.
const cMatrixf& cParticleEmitter3D_UserData::SpaceMatrix() {
  return mCoordSystem == ePECoordSystem_Local ? GetLocalMatrix() : GetWorldMatrix();
}

//---------------------------------------------------------------------------------------

void cParticleEmitter3D_UserData::SetParticleDefaults(cParticle* apParticle) {
  if (apParticle == nullptr) return;
  const cParticleEmitterSettings& s = mpData->mSettings;
  cParticle& p = *apParticle;

  p.mStartColor = cMath::RandRectColor(s.mMinStartColor, s.mMaxStartColor);
  p.mColor = p.mStartColor * s.mStartRelColor;

  // With both y sizes 0 the particle is square: x limits of 0.2 and 0.4 may draw 0.3 and give 0.3
  // by 0.3.
  if (s.mvMinStartSize.y != 0 || s.mvMaxStartSize.y != 0) {
    p.mvStartSize = RandRectVector2(s.mvMinStartSize, s.mvMaxStartSize);
  } else {
    const float fSize = cMath::RandRectf(s.mvMinStartSize.x, s.mvMaxStartSize.x);
    p.mvStartSize = cVector2f(fSize, fSize);
  }
  p.mvSize = cVector2f(p.mvStartSize.x * s.mfStartRelSize, p.mvStartSize.y * s.mfStartRelSize);

  if (mvSubDivUV.size() > 1) {
    p.mlSubDivNum =
        s.mSubDivType == ePESubDivType_Animation ? 0 : cMath::RandRectl(0, static_cast<int>(mvSubDivUV.size()) - 1);
  }

  p.mfBounceAmount = cMath::RandRectf(s.mfMinBounceAmount, s.mfMaxBounceAmount);
  p.mlBounceCount = cMath::RandRectl(s.mlMinCollisionMax, s.mlMaxCollisionMax);

  // Only the translation is used for the start position, so turning the emitter does not turn the
  // box or sphere of births.
  const cMatrixf& mtx = SpaceMatrix();
  const cVector3f vOrigin = mtx.GetTranslation();

  if (s.mStartPosType == ePEStartPosType_Sphere) {
    const cVector2f vAngles = RandRectVector2(s.mvMinStartAngles, s.mvMaxStartAngles);
    const float fRadius = cMath::RandRectf(s.mfMinStartRadius, s.mfMaxStartRadius);
    // The angles turn a vector of length fRadius that points along +Y, so angles of 0 place the
    // particle straight above the origin.
    const cMatrixf mtxRot = cMath::MatrixRotate(cVector3f(vAngles.x, vAngles.y, 0), eEulerRotationOrder_XYZ);
    p.mvPos = vOrigin + cMath::MatrixMul(mtxRot, cVector3f(0, fRadius, 0));
  } else {
    p.mvPos = vOrigin + cMath::RandRectVector3f(s.mvMinStartPos, s.mvMaxStartPos);
  }
  // Both must start at the birth place: a reborn particle would otherwise cast its next collision
  // ray from where the old one was last tested.
  p.mvLastPos = p.mvPos;
  p.mvLastCollidePos = p.mvPos;

  // The velocity type is tested against the constant of the position type, so the keyword lists of
  // both must keep the same order.
  if (s.mStartVelType == ePEStartPosType_Sphere) {
    const cVector2f vAngles = RandRectVector2(s.mvMinStartVelAngles, s.mvMaxStartVelAngles);
    const float fSpeed = cMath::RandRectf(s.mfMinStartVelSpeed, s.mfMaxStartVelSpeed);
    const cMatrixf mtxRot = cMath::MatrixRotate(cVector3f(vAngles.x, vAngles.y, 0), eEulerRotationOrder_XYZ);
    p.mvVel = cMath::MatrixMul(mtxRot, cVector3f(0, fSpeed, 0));
  } else {
    p.mvVel = cMath::RandRectVector3f(s.mvMinStartVel, s.mvMaxStartVel);
  }
  // Must follow the draw above, which knows nothing of the emitter's rotation.
  if (mbUsesDirection && mCoordSystem == ePECoordSystem_World) {
    p.mvVel = cMath::MatrixMul(mtx.GetRotation(), p.mvVel);
  }

  p.mfMaxSpeed = cMath::RandRectf(s.mfMinVelMaximum, s.mfMaxVelMaximum);
  p.mfSpeedMul = cMath::RandRectf(s.mfMinSpeedMultiply, s.mfMaxSpeedMultiply);
  p.mvAcc = cMath::RandRectVector3f(s.mvMinStartAcc, s.mvMaxStartAcc);

  // With movement spin the drawn range is a factor on speed. The spin velocity starts at 0 and is
  // set from the speed during motion.
  if (s.mPartSpinType == ePEPartSpinType_Movement) {
    p.mfSpinFactor = cMath::RandRectf(s.mfMinSpinRange, s.mfMaxSpinRange);
    p.mfSpinVel = 0;
  } else {
    p.mfSpinVel = cMath::RandRectf(s.mfMinSpinRange, s.mfMaxSpinRange);
  }
  p.mfSpin = cMath::RandRectf(0, kTwoPi);

  p.mvRevolutionVel = cMath::RandRectVector3f(s.mvMinRevVel, s.mvMaxRevVel);

  p.mfLife = cMath::RandRectf(s.mfMinLifeSpan, s.mfMaxLifeSpan);
  p.mfStartLife = p.mfLife;
  // Limits are stored as life left. A life of 4, a middle time of 0.25 and a length of 0.5 give 3
  // and 1: blend in from 4 to 3, hold until 1, then blend out. If time and length add up to more
  // than 1, the lower limit is negative and the end phase is not reached.
  p.mfLifeSizeMiddleStart = (1 - s.mfMiddleRelSizeTime) * p.mfLife;
  p.mfLifeSizeMiddleEnd = (1 - (s.mfMiddleRelSizeTime + s.mfMiddleRelSizeLength)) * p.mfLife;
  p.mfLifeColorMiddleStart = (1 - s.mfMiddleRelColorTime) * p.mfLife;
  p.mfLifeColorMiddleEnd = (1 - (s.mfMiddleRelColorTime + s.mfMiddleRelColorLength)) * p.mfLife;
}

//---------------------------------------------------------------------------------------

void cParticleEmitter3D_UserData::UpdateMotion(float afTimeStep) {
  const cParticleEmitterSettings& s = mpData->mSettings;
  const float t = afTimeStep;

  // Sleep while unseen: a respawning emitter left out of every render list stops until it is
  // drawn again (emitters on a node move with it and keep going).
  if (!mbDying && mbRespawn && (mpParentSystem == nullptr || !mpParentSystem->HasParentNode())) {
    if (mlLastRenderCount == cRenderList::mlGlobalRenderCount) {
      mlFramesNotRendered = 0;
    } else {
      // The test comes before the increment, so counting from 0 the emitter runs 121 unseen
      // updates, stops at a count of 121 and stays there until it is drawn.
      if (mlFramesNotRendered > kMaxFramesNotRendered) return;
      ++mlFramesNotRendered;
    }
  }

  // The step that reaches the offset still returns here; births begin with the next one. Time
  // spent asleep does not count towards the offset.
  if (mfTime < s.mfStartTimeOffset) {
    mfTime += t;
    return;
  }

  bool bBirths = true;
  // Both minimum values must be above 0 for pauses to happen. The wait starts at 0, so such an
  // emitter opens with a pause.
  if ((s.mfMinPauseLength > 0 && s.mfMinPauseInterval > 0) || mbPaused) {
    if (!mbPaused) {
      mfPauseWaitCount -= t;
      if (mfPauseWaitCount <= 0) {
        mfPauseCount = cMath::RandRectf(s.mfMinPauseLength, s.mfMaxPauseLength);
        mbPaused = true;
        bBirths = false;
      }
    } else {
      mfPauseCount -= t;
      if (mfPauseCount > 0) {
        bBirths = false;
      } else {
        mbPaused = false;
        mfPauseWaitCount = cMath::RandRectf(s.mfMinPauseInterval, s.mfMaxPauseInterval);
      }
    }
  }

  if (bBirths && mlNumOfParticles < mlMaxParticles) {
    // The count stands still during a pause or at full capacity, so no backlog of births builds up
    // meanwhile. Newborns join the motion loop below in this same step.
    mfCreateCount += s.mfParticlesPerSecond * t;
    // The fraction left over is carried on: a count of 2.5 gives two births and leaves 0.5. The
    // limit just under 1 keeps rounding in the sums from delaying a birth by a step.
    while (mfCreateCount >= 0.99999f && mlNumOfParticles < mlMaxParticles) {
      SetParticleDefaults(CreateParticle());
      mfCreateCount -= 1;
    }
  }

  bool bCollide = false;
  if (s.mbCollides) {
    mfCollideCount -= t;
    if (mfCollideCount <= 0) {
      // Restarts from the full interval without carrying the overshoot, so a long step still makes
      // only one test.
      mfCollideCount = s.mlCollisionUpdateRate > 0 ? 1.0f / static_cast<float>(s.mlCollisionUpdateRate) : HUGE_VALF;
      bCollide = true;
    }
  }
  iPhysicsWorld* pPhysicsWorld = bCollide && mpWorld ? mpWorld->GetPhysicsWorld() : nullptr;

  const cVector3f vCenter = s.mGravityType == ePEGravityType_Center ? SpaceMatrix().GetTranslation() : cVector3f();
  const cVector3f vGravityStep = s.mvGravityAcc * t;
  // Centre gravity uses only the y part of the acceleration. The direction below points away from
  // the centre, so a negative y pulls inwards.
  const float fCenterPull = s.mvGravityAcc.y * t;
  const bool bAnimSubDiv = s.mSubDivType == ePESubDivType_Animation && mvSubDivUV.size() > 1;
  const float fSubDivNum = static_cast<float>(mvSubDivUV.size());
  const sPhases phases(s);
  const int lGravityType = s.mGravityType;
  const bool bMovementSpin = s.mPartSpinType == ePEPartSpinType_Movement;

  for (unsigned int i = 0; i < mlNumOfParticles; ++i) {
    cParticle* pParticle = mvParticles[i];
    cParticle& p = *pParticle;

    p.mvLastPos = p.mvPos;
    // Position moves with the velocity from before this step's acceleration and gravity.
    p.mvPos += p.mvVel * t;
    p.mvVel += p.mvAcc * t;

    if (lGravityType == ePEGravityType_Center) {
      cVector3f vDir = p.mvPos - vCenter;
      vDir.Normalise();
      p.mvVel += vDir * fCenterPull;
    } else if (lGravityType == ePEGravityType_Vector) {
      p.mvVel += vGravityStep;
    }

    // A maximum of 0 or less means no limit.
    if (p.mfMaxSpeed > 0) {
      const float fSpeed = p.mvVel.Length();
      if (fSpeed > p.mfMaxSpeed) p.mvVel *= p.mfMaxSpeed / fSpeed;
    }

    // The multiplier applies per second, so the result does not depend on step length: 0.5 over
    // half a second gives about 0.707. A value of 0 means off, not stop.
    if (p.mfSpeedMul != 0 && p.mfSpeedMul != 1) p.mvVel *= std::pow(p.mfSpeedMul, t);

    if (mbUsePartSpin) {
      p.mfSpin += p.mfSpinVel * t;
      if (bMovementSpin) p.mfSpinVel = p.mvVel.Length() * p.mfSpinFactor;
      if (p.mfSpin >= kTwoPi) {
        p.mfSpin -= kTwoPi;
      } else if (p.mfSpin <= -kTwoPi) {
        p.mfSpin += kTwoPi;
      }
    }

    // The turn is about the origin of the particle's coordinates, not the emitter's place.
    // Velocity turns by the same matrix, so the heading follows the new position.
    if (mbUseRevolution) {
      const cMatrixf mtxRev = cMath::MatrixRotate(p.mvRevolutionVel * t, eEulerRotationOrder_XYZ);
      p.mvPos = cMath::MatrixMul(mtxRev, p.mvPos);
      p.mvVel = cMath::MatrixMul(mtxRev, p.mvVel);
    }

    if (pPhysicsWorld) {
      cVector3f vNormal, vPoint;
      // The ray starts at the last tested position, so it also covers the steps in which no test
      // was made.
      if (mpData->CheckCollision(p.mvLastCollidePos, p.mvPos, pPhysicsWorld, &vNormal, &vPoint)) {
        p.mvPos = vPoint;
        const float fSpeed = p.mvVel.Length();
        // Mirrors the velocity on the surface: (1, -2, 0) against the normal (0, 1, 0) becomes (1,
        // 2, 0). The old speed is then scaled by the bounce amount.
        cVector3f vRef = p.mvVel - vNormal * (2 * cMath::Vector3Dot(p.mvVel, vNormal));
        vRef.Normalise();
        p.mvVel = vRef * (fSpeed * p.mfBounceAmount);
        // Counts of 0 and 1 both end the particle at its first hit, and 2 allows one bounce. The
        // zero life is picked up by the death test below in this same step.
        if (p.mlBounceCount < 2) p.mfLife = 0;
        --p.mlBounceCount;
      }
      p.mvLastCollidePos = p.mvPos;
    }

    p.mfLife -= t;
    if (p.mfLife <= 0) {
      if (!mbRespawn) {
        SwapRemove(i);
        // Capacity shrinks with each death, so the births still to come stay the same: 4 live of
        // 10 leaves 6, and after a death 3 of 9 still leaves 6. The emitter is dying once capacity
        // reaches 0.
        if (mlMaxParticles > 0) --mlMaxParticles;
        if (mlMaxParticles == 0) mbDying = true;
        continue;
      }
      // During a pause the dead are removed, not reborn; the birth count fills their places
      // afterwards.
      if (mbPaused) {
        SwapRemove(i);
        continue;
      }
      // Rebirth reuses the slot at once and bypasses the birth rate, which only matters while the
      // emitter is below capacity.
      SetParticleDefaults(pParticle);
    }

    if (bAnimSubDiv) {
      const float fAge = Fraction(p.mfLife, p.mfStartLife);
      // fAge is the share of life left. With 4 images and a quarter of life left, 4 * 0.75 -
      // 0.0001 truncates to 2. The small subtraction keeps the index at 3 when no life is left,
      // and max keeps it at 0 at birth.
      p.mlSubDivNum = static_cast<int>(std::max(0.0f, fSubDivNum * (1 - fAge) - 0.0001f));
    }

    UpdatePhases(p, phases);
  }

  if (mvMaterials && mvMaterials->size() > 1) {
    mfFrame += t * mpData->mfFrameStep;
    if (mfFrame >= mpData->mfMaxFrameTime) mfFrame = 0;
  }
}

}  // namespace kes
