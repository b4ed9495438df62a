#pragma once
// A physics surface: how a kind of material bounces, rubs and sounds when bodies touch. Its
// elasticity, frictions and combine modes become a physics material in every world; its
// impact and hit entries pick sounds and particle systems by speed; its scrape and roll
// sounds follow the sliding and rolling speed. Read from the surface file by cPhysics.

#include <vector>

#include "math/MathTypes.h"
#include "physics/PhysicsMaterial.h"
#include "system/String.h"

namespace kes {

class cResources;
class cPhysics;
class iPhysicsWorld;
class iPhysicsBody;
class cWorld3D;

/// One effect chosen by speed: the first entry in file order whose minimum speed a contact
/// reaches is taken.
class cSurfaceImpactData {
  friend class cSurfaceData;

 public:
  /// m/s.
  float GetMinSpeed() const { return mfMinSpeed; }
  const tString& GetSoundName() const { return msSoundName; }
  void SetSoundName(const tString& asName) { msSoundName = asName; }
  /// Particle system type; empty for none.
  const tString& GetPSName() const { return msPSName; }
  void SetPSName(const tString& asName) { msPSName = asName; }
  /// Which of two surfaces' particle systems wins (the higher; the own one on a tie).
  int GetPSPrio() const { return mlPSPrio; }
  void SetPSPrio(int alPrio) { mlPSPrio = alPrio; }

 private:
  explicit cSurfaceImpactData(float afMinSpeed) : mfMinSpeed(afMinSpeed), mlPSPrio(0) {}

  float mfMinSpeed;
  tString msSoundName;  // sound entity data; empty for none
  tString msPSName;
  int mlPSPrio;
};

typedef std::vector<cSurfaceImpactData*> tSurfaceImpactDataVec;
typedef tSurfaceImpactDataVec::iterator tSurfaceImpactDataVecIt;

class cSurfaceData {
 public:
  /// Neither module is owned. The values are the construction defaults; the loader sets every
  /// one of them from the file or its own defaults.
  cSurfaceData(const tString& asName, cPhysics* apPhysics, cResources* apResources);
  ~cSurfaceData();

  //------------------------------------------------------------------------------------
  // Contact effects, called by the contact callbacks and the bodies' post-step. Effects are
  // made in the physics module's current 3D world and never while its sound handler is
  // silent.

  /// An impact sound for apBody, at most one per contact and within the impact limiter.
  void OnImpact(float afSpeed, const cVector3f& avPos, int alContacts, iPhysicsBody* apBody);
  /// Starts, drives or fades apBody's scrape sound from the contact's tangent speed.
  void OnSlide(float afSpeed, const cVector3f& avPos, int alContacts, iPhysicsBody* apBody,
               iPhysicsBody* apSlideAgainstBody);
  /// The impact particle system, chosen between this surface's and apSecondSurface's entries.
  void CreateImpactEffect(float afSpeed, const cVector3f& avPos, int alContacts, cSurfaceData* apSecondSurface);
  /// Starts, drives or fades apBody's roll sound from its angular speed; once per step.
  void UpdateRollEffect(iPhysicsBody* apBody);

  /// The world's material of this surface's name (made when missing), set to this surface's
  /// values.
  iPhysicsMaterial* ToMaterial(iPhysicsWorld* apWorld);
  /// Loads the sounds and particle systems the surface may start.
  void PreloadData();

  //------------------------------------------------------------------------------------
  // Effect entries, in file order; owned.

  cSurfaceImpactData* CreateImpactData(float afMinSpeed);
  cSurfaceImpactData* GetImpactData(int alIdx) { return mvImpactData[alIdx]; }
  int GetImpactDataNum() const { return static_cast<int>(mvImpactData.size()); }
  /// The first impact entry whose minimum speed afSpeed reaches, or null.
  cSurfaceImpactData* GetImpactDataFromSpeed(float afSpeed);

  cSurfaceImpactData* CreateHitData(float afMinSpeed);
  cSurfaceImpactData* GetHitData(int alIdx) { return mvHitData[alIdx]; }
  int GetHitDataNum() const { return static_cast<int>(mvHitData.size()); }
  cSurfaceImpactData* GetHitDataFromSpeed(float afSpeed);

  //------------------------------------------------------------------------------------
  // Values. Speeds in m/s; frequencies are playback-speed factors (1 = normal).

  const tString& GetName() const { return msName; }

  void SetElasticity(float afX) { mfElasticity = afX; }
  float GetElasticity() const { return mfElasticity; }
  void SetStaticFriction(float afX) { mfStaticFriction = afX; }
  float GetStaticFriction() const { return mfStaticFriction; }
  void SetKineticFriction(float afX) { mfKineticFriction = afX; }
  float GetKineticFriction() const { return mfKineticFriction; }
  /// Which surface of a contact plays its sounds: the higher one (both on a tie).
  void SetPriority(int alX) { mlPriority = alX; }
  int GetPriority() const { return mlPriority; }
  void SetFrictionCombMode(ePhysicsMaterialCombMode aMode) { mFrictionCombMode = aMode; }
  ePhysicsMaterialCombMode GetFrictionCombMode() const { return mFrictionCombMode; }
  void SetElasticityCombMode(ePhysicsMaterialCombMode aMode) { mElasticityCombMode = aMode; }
  ePhysicsMaterialCombMode GetElasticityCombMode() const { return mElasticityCombMode; }

  void SetMinScrapeSpeed(float afX) { mfMinScrapeSpeed = afX; }
  float GetMinScrapeSpeed() const { return mfMinScrapeSpeed; }
  void SetMinScrapeFreq(float afX) { mfMinScrapeFreq = afX; }
  float GetMinScrapeFreq() const { return mfMinScrapeFreq; }
  void SetMinScrapeFreqSpeed(float afX) { mfMinScrapeFreqSpeed = afX; }
  float GetMinScrapeFreqSpeed() const { return mfMinScrapeFreqSpeed; }
  void SetMaxScrapeFreq(float afX) { mfMaxScrapeFreq = afX; }
  float GetMaxScrapeFreq() const { return mfMaxScrapeFreq; }
  void SetMaxScrapeFreqSpeed(float afX) { mfMaxScrapeFreqSpeed = afX; }
  float GetMaxScrapeFreqSpeed() const { return mfMaxScrapeFreqSpeed; }
  void SetMiddleScrapeSpeed(float afX) { mfMiddleScrapeSpeed = afX; }
  float GetMiddleScrapeSpeed() const { return mfMiddleScrapeSpeed; }
  /// Contacts a body pair needs in one update for a scrape.
  void SetMinScrapeContacts(int alX) { mlMinScrapeContacts = alX; }
  int GetMinScrapeContacts() const { return mlMinScrapeContacts; }
  void SetScrapeSoundName(const tString& asName) { msScrapeSoundName = asName; }
  const tString& GetScrapeSoundName() const { return msScrapeSoundName; }

  void SetMinRollSpeed(float afX) { mfMinRollSpeed = afX; }
  float GetMinRollSpeed() const { return mfMinRollSpeed; }
  void SetMinRollFreq(float afX) { mfMinRollFreq = afX; }
  float GetMinRollFreq() const { return mfMinRollFreq; }
  void SetMinRollVolume(float afX) { mfMinRollVolume = afX; }
  float GetMinRollVolume() const { return mfMinRollVolume; }
  void SetMinRollFreqSpeed(float afX) { mfMinRollFreqSpeed = afX; }
  float GetMinRollFreqSpeed() const { return mfMinRollFreqSpeed; }
  void SetMaxRollFreq(float afX) { mfMaxRollFreq = afX; }
  float GetMaxRollFreq() const { return mfMaxRollFreq; }
  void SetMaxRollVolume(float afX) { mfMaxRollVolume = afX; }
  float GetMaxRollVolume() const { return mfMaxRollVolume; }
  void SetMaxRollFreqSpeed(float afX) { mfMaxRollFreqSpeed = afX; }
  float GetMaxRollFreqSpeed() const { return mfMaxRollFreqSpeed; }
  void SetMiddleRollSpeed(float afX) { mfMiddleRollSpeed = afX; }
  float GetMiddleRollSpeed() const { return mfMiddleRollSpeed; }
  void SetRollSoundName(const tString& asName) { msRollSoundName = asName; }
  const tString& GetRollSoundName() const { return msRollSoundName; }
  /// Axes whose rotation counts as rolling: 1 x, 2 y, 4 z.
  void SetRollAxisFlags(int alX) { mlRollAxisFlags = alX; }
  int GetRollAxisFlags() const { return mlRollAxisFlags; }

  /// Footstep kind for the game.
  void SetStepType(const tString& asType) { msStepType = asType; }
  const tString& GetStepType() const { return msStepType; }

  cSurfaceData(const cSurfaceData&) = delete;
  cSurfaceData& operator=(const cSurfaceData&) = delete;

 private:
  // The current 3D world when effects may start in it (one exists and its sound handler is
  // not silent), else null.
  cWorld3D* GetEffectWorld();

  cResources* mpResources;
  cPhysics* mpPhysics;
  tString msName;

  ePhysicsMaterialCombMode mFrictionCombMode;
  ePhysicsMaterialCombMode mElasticityCombMode;
  float mfElasticity;
  float mfStaticFriction;
  float mfKineticFriction;
  int mlPriority;

  float mfMinScrapeSpeed;
  float mfMinScrapeFreq;
  float mfMinScrapeFreqSpeed;
  float mfMaxScrapeFreq;
  float mfMaxScrapeFreqSpeed;
  float mfMiddleScrapeSpeed;
  int mlMinScrapeContacts;
  tString msScrapeSoundName;

  float mfMinRollSpeed;
  float mfMinRollFreq;
  float mfMinRollVolume;
  float mfMinRollFreqSpeed;
  float mfMaxRollFreq;
  float mfMaxRollVolume;
  float mfMaxRollFreqSpeed;
  float mfMiddleRollSpeed;
  tString msRollSoundName;
  int mlRollAxisFlags;

  tString msStepType;

  tSurfaceImpactDataVec mvImpactData;
  tSurfaceImpactDataVec mvHitData;
};

}  // namespace kes
