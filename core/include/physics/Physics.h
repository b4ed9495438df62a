#pragma once
// The physics module: owns the physics worlds made through it and the surface materials read
// from the surface file, and limits how many impact sounds may start within a short time.
// A global updateable; the worlds themselves are stepped by their 3D worlds.

#include <list>
#include <map>

#include "game/Updateable.h"
#include "physics/PhysicsMaterial.h"
#include "system/String.h"

namespace kes {

class iLowLevelPhysics;
class iPhysicsWorld;
class cResources;
class cWorld3D;
class cSurfaceData;
class cHaptic;

typedef std::list<iPhysicsWorld*> tPhysicsWorldList;
typedef tPhysicsWorldList::iterator tPhysicsWorldListIt;

typedef std::map<tString, cSurfaceData*> tSurfaceDataMap;
typedef tSurfaceDataMap::iterator tSurfaceDataMapIt;

/// One impact sound started recently.
class cPhysicsImpactCount {
 public:
  /// Seconds since the impact.
  float mfCount = 0;
};

typedef std::list<cPhysicsImpactCount> tPhysicsImpactCountList;
typedef tPhysicsImpactCountList::iterator tPhysicsImpactCountListIt;

class cPhysics : public iUpdateable {
 public:
  /// The back end is not owned.
  explicit cPhysics(iLowLevelPhysics* apLowLevelPhysics);
  /// Deletes the worlds still alive and every surface.
  virtual ~cPhysics();

  /// Keeps the resources module, through which surfaces preload their sounds and particle
  /// systems. Called once at start-up, before any surface is made.
  void Init(cResources* apResources);

  /// Ages the impact records; afTimeStep in seconds.
  void Update(float afTimeStep) override;

  //------------------------------------------------------------------------------------
  // Worlds

  /// A new world from the back end, owned by the module. With abLoadSurfaces every surface
  /// becomes a physics material of the world.
  iPhysicsWorld* CreateWorld(bool abLoadSurfaces);
  /// Deletes the world (also one this module did not make); null is ignored.
  void DestroyWorld(iPhysicsWorld* apWorld);

  //------------------------------------------------------------------------------------
  // Surfaces

  /// A new surface under its name. A name already taken keeps its first surface untouched: a
  /// warning is logged and null is returned (nothing is made).
  cSurfaceData* CreateSurfaceData(const tString& asName);
  /// The surface of exactly that name, or null.
  cSurfaceData* GetSurfaceData(const tString& asName);
  /// Reads the surface file and makes one surface per named "Material" element; a name seen
  /// before keeps its first definition (warning) and the element is skipped. False, after
  /// logging "Couldn't load XML file '<file>'!", when the file cannot be read or parsed; then
  /// no surface is made. apHaptic is unused (this system has no force-feedback device).
  bool LoadSurfaceData(const tString& asFile, cHaptic* apHaptic = nullptr);
  /// "average", "min", "multiply" or "max" in any case; anything else (or null) is average.
  ePhysicsMaterialCombMode GetCombMode(const char* apMode);

  //------------------------------------------------------------------------------------
  // Impact limiter: at most 6 impact sounds within 0.4 s.

  void UpdateImpactCounts(float afTimeStep);
  /// True while fewer impact sounds than the limit count.
  bool CanPlayImpact();
  /// Counts an impact sound started now.
  void AddImpact();

  /// The current 3D world, in which surface effects are made; null when none.
  void SetGameWorld(cWorld3D* apWorld) { mpGameWorld = apWorld; }
  cWorld3D* GetGameWorld() const { return mpGameWorld; }

  iLowLevelPhysics* GetLowLevel() const { return mpLowLevelPhysics; }
  cResources* GetResources() const { return mpResources; }

  cPhysics(const cPhysics&) = delete;
  cPhysics& operator=(const cPhysics&) = delete;

 private:
  iLowLevelPhysics* mpLowLevelPhysics;
  cResources* mpResources;
  cWorld3D* mpGameWorld;
  tPhysicsWorldList mlstWorlds;
  tSurfaceDataMap m_mapSurfaceData;
  tPhysicsImpactCountList mlstImpacts;
  float mfImpactDuration;
  int mlMaxImpacts;
};

}  // namespace kes
