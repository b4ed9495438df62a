// The physics module: worlds, surfaces from the surface file and the impact limiter.
#include "physics/Physics.h"

#include <tinyxml.h>

#include "physics/LowLevelPhysics.h"
#include "physics/PhysicsWorld.h"
#include "physics/SurfaceData.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

static const char* kSeparator = "--------------------------------------------------------\n";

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
    for (tSurfaceDataMapIt it = m_mapSurfaceData.begin(); it != m_mapSurfaceData.end(); ++it) {
      it->second->ToMaterial(pWorld);
    }
  }
  return pWorld;
}

void cPhysics::DestroyWorld(iPhysicsWorld* apWorld) {
  if (apWorld == nullptr) return;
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
  if (m_mapSurfaceData.find(asName) != m_mapSurfaceData.end()) {
    Warning("Surface material '%s' already exists; the first definition is kept\n", asName.c_str());
    return nullptr;
  }
  cSurfaceData* pData = new cSurfaceData(asName, this, mpResources);
  m_mapSurfaceData.insert(tSurfaceDataMap::value_type(asName, pData));
  return pData;
}

cSurfaceData* cPhysics::GetSurfaceData(const tString& asName) {
  tSurfaceDataMapIt it = m_mapSurfaceData.find(asName);
  return it == m_mapSurfaceData.end() ? nullptr : it->second;
}

ePhysicsMaterialCombMode cPhysics::GetCombMode(const char* apMode) {
  if (apMode == nullptr) return ePhysicsMaterialCombMode_Average;
  tString sMode = cString::ToLowerCase(apMode);
  if (sMode == "average") return ePhysicsMaterialCombMode_Average;
  if (sMode == "min") return ePhysicsMaterialCombMode_Min;
  if (sMode == "multiply") return ePhysicsMaterialCombMode_Multiply;
  if (sMode == "max") return ePhysicsMaterialCombMode_Max;
  return ePhysicsMaterialCombMode_Average;
}

namespace {

/// The warnings about a number name the attribute and the surface (asOf is " of '<surface>'"),
/// and the file being read.
float ReadFloat(TiXmlElement* apElem, const char* asAttr, float afDefault, const tString& asOf) {
  return cString::ToFloat(apElem->Attribute(asAttr), afDefault, (asAttr + asOf).c_str());
}

int ReadInt(TiXmlElement* apElem, const char* asAttr, int alDefault, const tString& asOf) {
  return cString::ToInt(apElem->Attribute(asAttr), alDefault, (asAttr + asOf).c_str());
}

int ReadRollAxis(const char* apText) {
  if (apText == nullptr) return 0;
  tStringVec vWords;
  cString::GetStringVec(apText, vWords);
  int lFlags = 0;
  for (const tString& sWord : vWords) {
    tString sAxis = cString::ToLowerCase(sWord);
    if (sAxis == "x")
      lFlags |= 1;
    else if (sAxis == "y")
      lFlags |= 2;
    else if (sAxis == "z")
      lFlags |= 4;
  }
  return lFlags;
}

void ReadEffect(TiXmlElement* apElem, cSurfaceImpactData* apData, const tString& asOf) {
  apData->SetSoundName(cString::ToString(apElem->Attribute("SoundName"), ""));
  apData->SetPSName(cString::ToString(apElem->Attribute("PSName"), ""));
  apData->SetPSPrio(ReadInt(apElem, "PSPrio", 10, asOf));
}

}  // namespace

bool cPhysics::LoadSurfaceData(const tString& asFile, cHaptic* apHaptic) {
  // This system has no force-feedback device, so the "Haptic..." attributes are not read.
  (void)apHaptic;

  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, asFile, sReason)) {
    Log("Couldn't load XML file '%s'!\n", asFile.c_str());
    return false;
  }
  TiXmlElement* pRoot = xmlDoc.RootElement();
  if (pRoot == nullptr) {
    Log("Couldn't load XML file '%s'!\n", asFile.c_str());
    return false;
  }

  cReadingFileScope reading(asFile);
  for (TiXmlElement* pMat = pRoot->FirstChildElement("Material"); pMat; pMat = pMat->NextSiblingElement("Material")) {
    tString sName = cString::ToString(pMat->Attribute("Name"), "");
    if (sName.empty()) continue;

    cSurfaceData* pData = CreateSurfaceData(sName);
    if (pData == nullptr) continue;
    const tString sOf = " of '" + sName + "'";

    pData->SetElasticity(ReadFloat(pMat, "Elasticity", 0.5f, sOf));
    pData->SetKineticFriction(ReadFloat(pMat, "KineticFriction", 0.3f, sOf));
    pData->SetStaticFriction(ReadFloat(pMat, "StaticFriction", 0.3f, sOf));
    pData->SetPriority(ReadInt(pMat, "Priority", 0, sOf));
    pData->SetElasticityCombMode(GetCombMode(pMat->Attribute("ElasticityMode")));
    pData->SetFrictionCombMode(GetCombMode(pMat->Attribute("FrictionMode")));
    pData->SetStepType(cString::ToString(pMat->Attribute("StepType"), ""));

    pData->SetMinScrapeSpeed(ReadFloat(pMat, "MinScrapeSpeed", 0.7f, sOf));
    pData->SetMinScrapeFreq(ReadFloat(pMat, "MinScrapeFreq", 0.7f, sOf));
    pData->SetMinScrapeFreqSpeed(ReadFloat(pMat, "MinScrapeFreqSpeed", 0.7f, sOf));
    pData->SetMiddleScrapeSpeed(ReadFloat(pMat, "MiddleScrapeSpeed", 1.2f, sOf));
    pData->SetMaxScrapeFreqSpeed(ReadFloat(pMat, "MaxScrapeFreqSpeed", 3, sOf));
    pData->SetMaxScrapeFreq(ReadFloat(pMat, "MaxScrapeFreq", 2, sOf));
    pData->SetMinScrapeContacts(ReadInt(pMat, "MinScrapeContacts", 4, sOf));
    pData->SetScrapeSoundName(cString::ToString(pMat->Attribute("ScrapeSoundName"), ""));

    pData->SetMinRollSpeed(ReadFloat(pMat, "MinRollSpeed", 0.7f, sOf));
    pData->SetMinRollFreq(ReadFloat(pMat, "MinRollFreq", 0.7f, sOf));
    pData->SetMinRollVolume(ReadFloat(pMat, "MinRollVolume", 0.7f, sOf));
    pData->SetMinRollFreqSpeed(ReadFloat(pMat, "MinRollFreqSpeed", 0.7f, sOf));
    pData->SetMiddleRollSpeed(ReadFloat(pMat, "MiddleRollSpeed", 1.2f, sOf));
    pData->SetMaxRollFreqSpeed(ReadFloat(pMat, "MaxRollFreqSpeed", 3, sOf));
    pData->SetMaxRollFreq(ReadFloat(pMat, "MaxRollFreq", 2, sOf));
    pData->SetMaxRollVolume(ReadFloat(pMat, "MaxRollVolume", 2, sOf));
    pData->SetRollSoundName(cString::ToString(pMat->Attribute("RollSoundName"), ""));
    pData->SetRollAxisFlags(ReadRollAxis(pMat->Attribute("RollAxis")));

    for (TiXmlElement* pImpact = pMat->FirstChildElement("Impact"); pImpact;
         pImpact = pImpact->NextSiblingElement("Impact")) {
      ReadEffect(pImpact, pData->CreateImpactData(ReadFloat(pImpact, "MinSpeed", 1, sOf)), sOf);
    }
    for (TiXmlElement* pHit = pMat->FirstChildElement("Hit"); pHit; pHit = pHit->NextSiblingElement("Hit")) {
      ReadEffect(pHit, pData->CreateHitData(ReadFloat(pHit, "MinSpeed", 1, sOf)), sOf);
    }
  }
  return true;
}

//---------------------------------------------------------------------------------------
// Impact limiter

void cPhysics::UpdateImpactCounts(float afTimeStep) {
  tPhysicsImpactCountListIt it = mlstImpacts.begin();
  while (it != mlstImpacts.end()) {
    it->mfCount += afTimeStep;
    if (it->mfCount > mfImpactDuration) {
      it = mlstImpacts.erase(it);
    } else {
      ++it;
    }
  }
}

bool cPhysics::CanPlayImpact() { return static_cast<int>(mlstImpacts.size()) < mlMaxImpacts; }

void cPhysics::AddImpact() { mlstImpacts.push_back(cPhysicsImpactCount()); }

}  // namespace kes
