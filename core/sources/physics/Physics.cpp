// The physics module: worlds, surfaces from the surface file and the impact limiter.
#include "physics/Physics.h"

#include <tinyxml.h>

#include "physics/LowLevelPhysics.h"
#include "physics/PhysicsWorld.h"
#include "physics/SurfaceData.h"
#include "physics/SurfaceFile.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

// Owns every world it creates and every surface definition, and limits how many impacts count as
// active at one time. LoadSurfaceData turns the entries of an XML file into surface data kept by
// name, and CreateWorld can then push each of them into a new world as a material. Init has to
// come before surfaces are created, because each one is handed the resources pointer stored there.
// The impact limiter is separate: callers ask CanPlayImpact, report with AddImpact, and Update
// ages the reports until they expire.
static const char* kSeparator = "--------------------------------------------------------\n";

namespace {

// Shared by impacts and hits. The minimum speed is not set here because it was already passed when
// the data object was created; apData must not be null.
void ApplyEffect(const cSurfaceFileEffect& aEffect, cSurfaceImpactData* apData) {
  apData->SetSoundName(aEffect.msSoundName);
  apData->SetPSName(aEffect.msPSName);
  apData->SetPSPrio(aEffect.mlPSPrio);
}

}  // namespace

cPhysics::cPhysics(iLowLevelPhysics* apLowLevelPhysics)
    : iUpdateable("KES_Physics"),
      mpLowLevelPhysics(apLowLevelPhysics),
      mpResources(nullptr),
      mpGameWorld(nullptr),
      mfImpactDuration(0.4f),
      mlMaxImpacts(6) {}

cPhysics::~cPhysics() {
  Log("Exiting Physics Module\n");
  Log("%s", kSeparator);
  // Worlds go before surfaces, since materials hand out pointers to surface data and must not
  // outlive it.
  STLDeleteAll(mlstWorlds);
  STLMapDeleteAll(m_mapSurfaceData);
  Log("%s\n", kSeparator);
  mlstImpacts.clear();
}

void cPhysics::Init(cResources* apResources) { mpResources = apResources; }

void cPhysics::Update(float afTimeStep) { UpdateImpactCounts(afTimeStep); }

//---------------------------------------------------------------------------------------
// Worlds

iPhysicsWorld* cPhysics::CreateWorld(bool abLoadSurfaces) {
  iPhysicsWorld* pWorld = mpLowLevelPhysics->CreateWorld();
  mlstWorlds.push_back(pWorld);
  if (abLoadSurfaces) {
    // Only surfaces present at this moment reach the world; LoadSurfaceData itself does not visit
    // existing worlds, so surfaces have to be loaded first.
    for (tSurfaceDataMapIt it = m_mapSurfaceData.begin(); it != m_mapSurfaceData.end(); ++it) {
      it->second->ToMaterial(pWorld);
    }
  }
  return pWorld;
}

void cPhysics::DestroyWorld(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) return;
  // The world leaves the list before it is deleted or deferred, so the destructor of the module
  // cannot delete it a second time.
  for (tPhysicsWorldListIt it = mlstWorlds.begin(); it != mlstWorlds.end(); ++it) {
    if (*it == apWorld) {
      mlstWorlds.erase(it);
      break;
    }
  }
  // A world destroyed from inside its own step goes when the step has ended.
  if (apWorld->IsStepping()) {
    apWorld->DeleteAfterStep();
    return;
  }
  delete apWorld;
}

//---------------------------------------------------------------------------------------
// Surfaces

cSurfaceData* cPhysics::CreateSurfaceData(const tString& asName) {
  // Names are unique. A duplicate gives null instead of the existing object, so a caller cannot
  // overwrite the first definition by accident.
  if (m_mapSurfaceData.find(asName) != m_mapSurfaceData.end()) {
    Warning("Surface material '%s' already exists; the first definition is kept\n", asName.c_str());
    return nullptr;
  }
  cSurfaceData* pData = new cSurfaceData(asName, this, mpResources);
  m_mapSurfaceData.insert(tSurfaceDataMap::value_type(asName, pData));
  return pData;
}

cSurfaceData* cPhysics::GetSurfaceData(const tString& asName) {
  // Uses find rather than the index operator, which would insert a null entry for an unknown name
  // and make CreateWorld call through it.
  tSurfaceDataMapIt it = m_mapSurfaceData.find(asName);
  return it == m_mapSurfaceData.end() ? nullptr : it->second;
}

ePhysicsMaterialCombMode cPhysics::GetCombMode(const char* apMode) { return SurfaceCombMode(apMode); }

bool cPhysics::LoadSurfaceData(const tString& asFile, cHaptic* apHaptic) {
  // This system has no force-feedback device, so the "Haptic..." attributes are not read.
  (void)apHaptic;

  TiXmlDocument xmlDoc;
  tString sReason;
  // A file that parses but has no root element counts as a failure too, as there would be nothing
  // to read entries from.
  if (!LoadXmlFile(xmlDoc, asFile, sReason) || xmlDoc.RootElement() == nullptr) {
    Log("Couldn't load XML file '%s'!\n", asFile.c_str());
    return false;
  }

  for (const cSurfaceFileEntry& entry : ReadSurfaceFile(xmlDoc.RootElement(), asFile)) {
    cSurfaceData* pData = CreateSurfaceData(entry.msName);
    // A name that is already taken is skipped with all its settings and effects, yet the load
    // still returns true.
    if (pData == nullptr) continue;

    pData->SetElasticity(entry.mfElasticity);
    pData->SetKineticFriction(entry.mfKineticFriction);
    pData->SetStaticFriction(entry.mfStaticFriction);
    pData->SetPriority(entry.mlPriority);
    pData->SetElasticityCombMode(entry.mElasticityCombMode);
    pData->SetFrictionCombMode(entry.mFrictionCombMode);
    pData->SetStepType(entry.msStepType);

    pData->SetMinScrapeSpeed(entry.mfMinScrapeSpeed);
    pData->SetMinScrapeFreq(entry.mfMinScrapeFreq);
    pData->SetMinScrapeFreqSpeed(entry.mfMinScrapeFreqSpeed);
    pData->SetMiddleScrapeSpeed(entry.mfMiddleScrapeSpeed);
    pData->SetMaxScrapeFreqSpeed(entry.mfMaxScrapeFreqSpeed);
    pData->SetMaxScrapeFreq(entry.mfMaxScrapeFreq);
    pData->SetMinScrapeContacts(entry.mlMinScrapeContacts);
    pData->SetScrapeSoundName(entry.msScrapeSoundName);

    pData->SetMinRollSpeed(entry.mfMinRollSpeed);
    pData->SetMinRollFreq(entry.mfMinRollFreq);
    pData->SetMinRollVolume(entry.mfMinRollVolume);
    pData->SetMinRollFreqSpeed(entry.mfMinRollFreqSpeed);
    pData->SetMiddleRollSpeed(entry.mfMiddleRollSpeed);
    pData->SetMaxRollFreqSpeed(entry.mfMaxRollFreqSpeed);
    pData->SetMaxRollFreq(entry.mfMaxRollFreq);
    pData->SetMaxRollVolume(entry.mfMaxRollVolume);
    pData->SetRollSoundName(entry.msRollSoundName);
    pData->SetRollAxisFlags(entry.mlRollAxisFlags);

    for (const cSurfaceFileEffect& impact : entry.mvImpacts) {
      ApplyEffect(impact, pData->CreateImpactData(impact.mfMinSpeed));
    }
    for (const cSurfaceFileEffect& hit : entry.mvHits) ApplyEffect(hit, pData->CreateHitData(hit.mfMinSpeed));
  }
  return true;
}

//---------------------------------------------------------------------------------------
// Impact limiter

void cPhysics::UpdateImpactCounts(float afTimeStep) {
  tPhysicsImpactCountListIt it = mlstImpacts.begin();
  while (it != mlstImpacts.end()) {
    // Ages first, then tests: with the limit at 0.4, an entry at 0.25 becomes 0.5 after a step of
    // 0.25 and is removed.
    it->mfCount += afTimeStep;
    if (it->mfCount > mfImpactDuration) {
      // Erase returns the following entry, so the iterator moves on only in the other branch.
      it = mlstImpacts.erase(it);
    } else {
      ++it;
    }
  }
}

// With the limit at 6, five live entries allow another impact and six refuse it. Asking records
// nothing; the caller has to follow up with AddImpact.
bool cPhysics::CanPlayImpact() { return static_cast<int>(mlstImpacts.size()) < mlMaxImpacts; }

void cPhysics::AddImpact() { mlstImpacts.push_back(cPhysicsImpactCount()); }

}  // namespace kes
