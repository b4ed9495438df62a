#pragma once
// Particle emitters, the part independent of drawing: the particle record, the shared
// definition emitters are made from, and the fixed pool in which particles are born and die.

#include <cstddef>
#include <vector>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cResources;
class cGraphics;
class iMaterial;
class iParticleEmitter3D;

typedef std::vector<iMaterial*> tMaterialVec;

//---------------------------------------------------------------------------------------
/// One particle. A record belongs to one pool slot for the emitter's life and is reused by
/// every particle born in it; SetParticleDefaults sets every field a particle uses.
class alignas(64) cParticle {
 public:
  // The fields every motion step reads come first and fill exactly two cache lines, so that
  // a step over many particles touches as few lines as it can; collision, sub-division, spin
  // and revolution data follow.
  cVector3f mvPos{0, 0, 0};      // world space, or the system's space (local coordinates)
  cVector3f mvLastPos{0, 0, 0};  // before the latest motion step
  cVector3f mvAcc{0, 0, 0};      // units per second squared
  cVector3f mvVel{0, 0, 0};      // units per second
  float mfSpeedMul = 0;          // velocity scale per second
  float mfMaxSpeed = 0;          // 0 or less: no cap
  cColor mStartColor;
  cColor mColor;
  cVector2f mvStartSize{0, 0};
  cVector2f mvSize{0, 0};           // x across, y along or up
  float mfStartLife = 0;            // seconds
  float mfLife = 0;                 // seconds left
  float mfLifeSizeMiddleStart = 0;  // life left when the middle size phase begins
  float mfLifeSizeMiddleEnd = 0;
  float mfLifeColorMiddleStart = 0;
  float mfLifeColorMiddleEnd = 0;
  cVector3f mvLastCollidePos{0, 0, 0};  // start of the next collision ray
  int mlSubDivNum = 0;                  // index into the emitter's sub-divisions
  float mfBounceAmount = 0;             // fraction of the speed kept by a bounce
  int mlBounceCount = 0;                // collisions the particle survives
  float mfSpin = 0;                     // radians, within (-2 pi, 2 pi)
  float mfSpinVel = 0;                  // radians per second
  float mfSpinFactor = 0;               // spin per unit of speed (spin that follows movement)
  cVector3f mvRevolutionVel{0, 0, 0};   // Euler angles per second about the origin
};
static_assert(offsetof(cParticle, mvLastCollidePos) == 128, "the per-step fields fill two cache lines");

//---------------------------------------------------------------------------------------
/// The loaded definition of one kind of emitter: its material frames and warm-up settings.
/// Makes emitters that share its materials.
class iParticleEmitterData {
 public:
  /// Neither module is owned; apResources may be null (no materials are then released).
  iParticleEmitterData(const tString& asName, cResources* apResources, cGraphics* apGraphics);
  /// Gives every material back to the resources' material manager.
  virtual ~iParticleEmitterData();

  iParticleEmitterData(const iParticleEmitterData&) = delete;
  iParticleEmitterData& operator=(const iParticleEmitterData&) = delete;

  /// A new emitter named asName; the caller owns it. avSize is passed on and not used.
  virtual iParticleEmitter3D* Create(const tString& asName, cVector3f avSize) = 0;

  /// Appends a material frame; the data owns one user of it.
  void AddMaterial(iMaterial* apMaterial);
  tMaterialVec* GetMaterials() { return &mvMaterials; }

  const tString& GetName() const { return msName; }
  /// Seconds simulated before a system's first update.
  float GetWarmUpTime() const { return mfWarmUpTime; }
  /// Steps per second of that simulation.
  float GetWarmUpStepsPerSec() const { return mfWarmUpStepsPerSec; }

 protected:
  cResources* mpResources;
  cGraphics* mpGraphics;
  tString msName;
  tMaterialVec mvMaterials;
  float mfWarmUpTime;
  float mfWarmUpStepsPerSec;
};

//---------------------------------------------------------------------------------------
/// A fixed pool of particles: slots [0, live count) hold the live ones in no particular
/// order. All records are made at construction; births and deaths only move pointers.
class iParticleEmitter {
 public:
  /// apMaterials belongs to the definition. alMaxParticles is the pool size.
  iParticleEmitter(tMaterialVec* apMaterials, unsigned int alMaxParticles, cVector3f avSize, cGraphics* apGraphics,
                   cResources* apResources);
  virtual ~iParticleEmitter();

  iParticleEmitter(const iParticleEmitter&) = delete;
  iParticleEmitter& operator=(const iParticleEmitter&) = delete;

  virtual void Render() = 0;
  /// 1 for a 3D emitter.
  virtual int GetType() = 0;
  /// Dying and without live particles.
  virtual bool IsDead();
  /// No more births are wanted.
  virtual void Kill();
  virtual bool IsDying();

  /// Dead at once: no particles, no births.
  void KillInstantly();

  /// One motion step of afTimeStep seconds; vertices and volume are then stale.
  void Update(float afTimeStep);

  /// The record of the next free slot, now live; null when max particles are live.
  cParticle* CreateParticle();
  /// Removes the live particle alIndex by swapping it with the last live one.
  void SwapRemove(unsigned int alIndex);

  unsigned int GetParticleNum() const { return mlNumOfParticles; }
  unsigned int GetMaxParticleNum() const { return mlMaxParticles; }
  /// The record in slot alIndex (live or not); alIndex must be below the pool size.
  cParticle* GetParticle(unsigned int alIndex) { return mvParticles[alIndex]; }
  int GetUpdateCount() const { return mlUpdateCount; }

 protected:
  virtual void UpdateMotion(float afTimeStep) = 0;
  virtual void SetParticleDefaults(cParticle* apParticle) = 0;

  cGraphics* mpGraphics;
  cResources* mpResources;
  std::vector<cParticle*> mvParticles;
  unsigned int mlNumOfParticles;
  unsigned int mlMaxParticles;
  cMatrixf m_mtxTemp;
  tMaterialVec* mvMaterials;
  int mlUpdateCount;
  bool mbDying;
  float mfFrame;  // material frame; its whole part indexes the materials
  bool mbUpdateGfx;
  bool mbUpdateBV;

 private:
  // The records, one block for the whole pool so that walking the live ones stays in cache.
  std::vector<cParticle> mvParticleStore;
};

}  // namespace kes
