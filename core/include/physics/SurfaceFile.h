#pragma once
// The surface file as read: one entry per named "Material" element, with the defaults for what
// it leaves out. cPhysics makes its surfaces from these.

#include <vector>

#include "physics/PhysicsMaterial.h"
#include "system/String.h"

class TiXmlElement;

namespace kes {

/// An "Impact" or "Hit" element of a surface.
struct cSurfaceFileEffect {
  float mfMinSpeed = 1;
  tString msSoundName;
  tString msPSName;
  int mlPSPrio = 10;
};

/// A "Material" element of the surface file.
struct cSurfaceFileEntry {
  tString msName;
  float mfElasticity = 0.5f;
  float mfKineticFriction = 0.3f;
  float mfStaticFriction = 0.3f;
  int mlPriority = 0;
  ePhysicsMaterialCombMode mElasticityCombMode = ePhysicsMaterialCombMode_Average;
  ePhysicsMaterialCombMode mFrictionCombMode = ePhysicsMaterialCombMode_Average;
  tString msStepType;

  float mfMinScrapeSpeed = 0.7f;
  float mfMinScrapeFreq = 0.7f;
  float mfMinScrapeFreqSpeed = 0.7f;
  float mfMiddleScrapeSpeed = 1.2f;
  float mfMaxScrapeFreqSpeed = 3;
  float mfMaxScrapeFreq = 2;
  int mlMinScrapeContacts = 4;
  tString msScrapeSoundName;

  float mfMinRollSpeed = 0.7f;
  float mfMinRollFreq = 0.7f;
  float mfMinRollVolume = 0.7f;
  float mfMinRollFreqSpeed = 0.7f;
  float mfMiddleRollSpeed = 1.2f;
  float mfMaxRollFreqSpeed = 3;
  float mfMaxRollFreq = 2;
  float mfMaxRollVolume = 2;
  tString msRollSoundName;
  /// 1, 2 and 4 for the x, y and z axes named in "RollAxis".
  int mlRollAxisFlags = 0;

  /// In file order.
  std::vector<cSurfaceFileEffect> mvImpacts;
  std::vector<cSurfaceFileEffect> mvHits;
};

/// "average", "min", "multiply" or "max" in any case; anything else (or null) is average.
ePhysicsMaterialCombMode SurfaceCombMode(const char* apMode);

/// The "Material" elements under apRoot that have a name, in file order (a name may repeat).
/// Numbers that cannot be used keep their defaults, with a warning naming the attribute, the
/// surface and asFile.
std::vector<cSurfaceFileEntry> ReadSurfaceFile(TiXmlElement* apRoot, const tString& asFile);

}  // namespace kes
