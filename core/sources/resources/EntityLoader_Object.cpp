// The engine's entity file loader: model, materials, animations, lights and what the model
// brings; the physics sections are in EntityLoader_ObjectPhysics.cpp.
#include "resources/EntityLoader_Object.h"

#include <tinyxml.h>

#include "graphics/Animation.h"
#include "graphics/Billboard.h"
#include "graphics/Mesh.h"
#include "math/Math.h"
#include "resources/AnimationManager.h"
#include "resources/MaterialManager.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/AnimationState.h"
#include "scene/Light3D.h"
#include "scene/Light3DSpot.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "system/Log.h"

namespace kes {

// Lower-case names of the entity files whose Load is still running. It is static because a
// reference may be loaded by another loader object, which has to see the same set.
std::set<tString> cEntityLoader_Object::msetLoadingFiles;

namespace {

// Creates the model's lights in the world and collects them in avLights. A light that could not be
// made is left out, so the list holds no null and OverrideLights can use its entries unchecked.
void MakeLights(cMesh* apMesh, const tString& asName, cMeshEntity* apEntity, cWorld3D* apWorld,
                std::vector<iLight3D*>& avLights) {
  for (int i = 0; i < apMesh->GetLightNum(); ++i) {
    iLight3D* pLight = apMesh->CreateLightInWorld(asName, apMesh->GetLight(i), apEntity, apWorld);
    if (pLight) avLights.push_back(pLight);
  }
}

// Collects in the same way as MakeLights. AttachBillboards later finds the billboards through the
// world by name, so this has to run before it.
void MakeBillboardsAndBeams(cMesh* apMesh, const tString& asName, cMeshEntity* apEntity, cWorld3D* apWorld,
                            std::vector<cBillboard*>& avBillboards, std::vector<cBeam*>& avBeams) {
  for (int i = 0; i < apMesh->GetBillboardNum(); ++i) {
    cBillboard* pBillboard = apMesh->CreateBillboardInWorld(asName, apMesh->GetBillboard(i), apEntity, apWorld);
    if (pBillboard) avBillboards.push_back(pBillboard);
  }
  for (int i = 0; i < apMesh->GetBeamNum(); ++i) {
    cBeam* pBeam = apMesh->CreateBeamInWorld(asName, apMesh->GetBeam(i), apEntity, apWorld);
    if (pBeam) avBeams.push_back(pBeam);
  }
}

// Keeps no record of what it creates. Since this may start further loads, Load calls it last and
// passes only its own locals.
void MakeReferences(cMesh* apMesh, const tString& asName, cMeshEntity* apEntity, cWorld3D* apWorld,
                    const cMatrixf& a_mtxTransform) {
  for (int i = 0; i < apMesh->GetReferenceNum(); ++i) {
    apMesh->CreateReferenceInWorld(asName, apMesh->GetReference(i), apEntity, apWorld, a_mtxTransform);
  }
}

// Takes only what the file gave, so a spot light with an FOV but no Aspect keeps the model's
// aspect.
void SetSpotShape(cLight3DSpot* apSpot, const cEntityFileLight& aLight) {
  // The file's field of view is in the light's own unit; both setters mark the projection
  // for recomputation.
  if (aLight.mbHasFOV) apSpot->SetFOV(aLight.mfFOV);
  if (aLight.mbHasAspect) apSpot->SetAspect(aLight.mfAspect);
}

/// Removes the file from the set of files being loaded when Load returns, on every path.
class cLoadingFileGuard {
 public:
  // insert().second is true only when the name was not in the set yet, which is how Added() tells
  // a fresh load from one that came back to a file still loading.
  cLoadingFileGuard(std::set<tString>& a_setFiles, const tString& asFile) : mSet(a_setFiles), msFile(asFile) {
    mbAdded = mSet.insert(msFile).second;
  }
  ~cLoadingFileGuard() {
    // Only the guard that added the name removes it. If A refers to B and B back to A, the inner
    // guard for A leaves the entry in place, and it stays until the outer load of A ends.
    if (mbAdded) mSet.erase(msFile);
  }
  bool Added() const { return mbAdded; }

 private:
  // Refers to the caller's set, which therefore has to outlive the guard; the static
  // msetLoadingFiles does.
  std::set<tString>& mSet;
  tString msFile;
  bool mbAdded;
};

}  // namespace

// Drops the loader's pointers and destroys nothing. Load calls it at its start, so nothing from an
// earlier load is mixed in, and again at its end.
void cEntityLoader_Object::ForgetMadeParts() {
  mvBodies.clear();
  mvJoints.clear();
  mvHapticShapes.clear();
  mvLights.clear();
  mvParticleSystems.clear();
  mvBillboards.clear();
  mvBeams.clear();
  mvSoundEntities.clear();
  mpEntity = nullptr;
  mpMesh = nullptr;
}

// Builds one entity: reads the whole file into a record, creates mesh and entity, applies
// materials and animations, then physics, lights and attached parts, and places the result.
// Returns null when the file is already loading, MAIN or GRAPHICS is missing, or no mesh can be
// had. Lesser faults, such as an unknown sub mesh, are logged or skipped and the load goes on.
iEntity3D* cEntityLoader_Object::Load(const tString& asName, TiXmlElement* apRootElem, const cMatrixf& a_mtxTransform,
                                      cWorld3D* apWorld, const tString& asFileName, bool abLoadReferences) {
  cReadingFileScope reading(asFileName);
  ForgetMadeParts();
  msFileName = asFileName;

  // A model whose references lead back to a file being loaded would load without end.
  cLoadingFileGuard loading(msetLoadingFiles, cString::ToLowerCase(asFileName));
  if (!loading.Added()) {
    Error("Entity file '%s' refers back to itself through its references; '%s' not loaded\n", asFileName.c_str(),
          asName.c_str());
    return nullptr;
  }

  cEntityFileData data;
  ReadEntityFileData(apRootElem, data, {asFileName, asName});
  if (!data.mbHasMain) {
    Error("Couldn't load element MAIN");
    return nullptr;
  }
  msName = data.msName;
  msSubType = data.msSubType;
  // msName and msSubType are set first so that the hook can read them. It runs before the GRAPHICS
  // check, so a BeforeLoad isn't always followed by an AfterLoad.
  BeforeLoad(apRootElem, a_mtxTransform, apWorld);

  if (!data.mbHasGraphics) {
    Error("Couldn't load element GRAPHICS");
    return nullptr;
  }

  cResources* pResources = apWorld ? apWorld->GetResources() : nullptr;
  cMeshManager* pMeshManager = pResources ? pResources->GetMeshManager() : nullptr;
  cMesh* pMesh = pMeshManager ? pMeshManager->CreateMesh(data.msModelFile) : nullptr;
  // Also covers a null world: without one there are no resources, no mesh manager and so no mesh.
  // Past this line apWorld and pResources can be used without a check.
  if (pMesh == nullptr) return nullptr;
  mpMesh = pMesh;

  // The entity takes the instance name from the caller, not the name in MAIN. The same name
  // prefixes its lights, billboards and bodies when they are looked up.
  cMeshEntity* pEntity = apWorld->CreateMeshEntity(asName, pMesh, true);
  mpEntity = pEntity;
  pEntity->SetCastsShadows(data.mbCastShadows);

  // Sub mesh materials.
  cMaterialManager* pMaterialManager = pResources->GetMaterialManager();
  for (const cEntityFileSubMesh& sub : data.mvSubMeshes) {
    cSubMeshEntity* pSubEntity = pEntity->GetSubMeshEntityName(sub.msName);
    if (pSubEntity == nullptr) {
      Warning("Sub mesh '%s' does not exist in mesh '%s'!\n", sub.msName.c_str(), pMesh->GetName().c_str());
      continue;
    }
    // Without a material file the sub mesh keeps the material it already has.
    if (sub.msMaterialFile.empty() || pMaterialManager == nullptr) continue;
    iMaterial* pMaterial = pMaterialManager->CreateMaterial(sub.msMaterialFile);
    if (pMaterial) pSubEntity->SetCustomMaterial(pMaterial, true);
  }

  // Animations.
  if (data.mbHasAnimations) {
    // The file's list replaces whatever animations the entity got from its mesh, instead of adding
    // to them.
    pEntity->ClearAnimations();
    cAnimationManager* pAnimManager = pResources->GetAnimationManager();
    for (const cEntityFileAnimation& anim : data.mvAnimations) {
      cAnimation* pAnimation = pAnimManager ? pAnimManager->CreateAnimation(anim.msFile) : nullptr;
      // One animation that can't be loaded is passed over and the next ones are still added, so
      // state 0 below is the first that worked.
      if (pAnimation == nullptr) continue;
      cAnimationState* pState = pEntity->AddAnimation(pAnimation, anim.msName, anim.mfSpeed);
      if (pState == nullptr) continue;
      pState->SetSpecialEventTime(anim.mfSpecialEventTime);
      for (const cEntityFileAnimEvent& event : anim.mvEvents) {
        cAnimationEvent* pEvent = pState->CreateEvent();
        pEvent->mfTime = event.mfTime;
        pEvent->mType = static_cast<eAnimationEventType>(event.mlType);
        pEvent->msValue = event.msValue;
      }
    }
  }

  // Relies on mpMesh and mpEntity set above, and fills mvBodies, which the placement below tests.
  LoadPhysics(data, asName, a_mtxTransform, apWorld);
  // Force feedback has no device in this system (cHaptic::mbIsUsed stays false): no shapes.

  MakeLights(pMesh, asName, pEntity, apWorld, mvLights);
  // Must follow MakeLights, since it searches mvLights.
  OverrideLights(data, asName);

  MakeBillboardsAndBeams(pMesh, asName, pEntity, apWorld, mvBillboards, mvBeams);
  for (int i = 0; i < pMesh->GetParticleSystemNum(); ++i) {
    cParticleSystem3D* pPS = pMesh->CreateParticleSystemInWorld(asName, pMesh->GetParticleSystem(i), pEntity, apWorld);
    if (pPS) mvParticleSystems.push_back(pPS);
  }
  for (int i = 0; i < pMesh->GetSoundEntityNum(); ++i) {
    cSoundEntity* pSound = pMesh->CreateSoundEntityInWorld(asName, pMesh->GetSoundEntity(i), pEntity, apWorld);
    if (pSound) mvSoundEntities.push_back(pSound);
  }
  // Needs both lights and billboards to be in the world already.
  AttachBillboards(data, asName, apWorld);

  // Placement: an entity without a body of its own stands where it was placed; one with
  // bodies follows them (bodies of a node-animated model carry only its parts).
  if ((mvBodies.empty() || GetPhysicsCase(pMesh) == ePhysicsCase_NodeBodies) && pEntity->GetBody() == nullptr) {
    pEntity->SetMatrix(a_mtxTransform);
    pEntity->UpdateLogic(0);
  }

  if (pEntity->GetAnimationStateNum() > 0) {
    cAnimationState* pState = pEntity->GetAnimationState(0);
    pState->SetActive(true);
    pState->SetLoop(data.mbAnimationLoop);
    // With a random start, a state of length 4 begins somewhere from 0 to 4, so copies of one
    // entity need not move in step. Otherwise it begins at 0.
    pState->SetTimePosition(data.mbAnimationRandStart ? cMath::RandRectf(0, pState->GetLength()) : 0.0f);
  } else if (pMesh->GetSkeleton()) {
    // Reached only when there is no animation state to play, so a skeleton is handed to physics
    // just when no animation drives it.
    pEntity->SetSkeletonPhysicsActive(true);
  }

  // Called while the mv lists, mpEntity and mpMesh are still filled, so the hook can read them;
  // they are emptied right after.
  AfterLoad(apRootElem, a_mtxTransform, apWorld);
  // What was made is the world's and the entity's now, and may go at any time: the loader keeps
  // none of it past this load.
  ForgetMadeParts();

  // References load further entity files through the world, which may come back to this
  // loader object and refill its members: only locals are used from here on.
  if (abLoadReferences) MakeReferences(pMesh, asName, pEntity, apWorld, a_mtxTransform);
  return pEntity;
}

// Applies the LIGHT sections to lights made by this load. The name is built as entity, underscore,
// light: "lamp" and "Bulb" look for "lamp_Bulb". A section with no such light is logged and
// skipped.
void cEntityLoader_Object::OverrideLights(const cEntityFileData& aData, const tString& asName) {
  for (const cEntityFileLight& light : aData.mvLights) {
    const tString sFullName = asName + "_" + light.msName;
    iLight3D* pLight = nullptr;
    for (iLight3D* pCandidate : mvLights) {
      if (pCandidate->GetName() == sFullName) {
        pLight = pCandidate;
        break;
      }
    }
    if (pLight == nullptr) {
      Error("Couldn't find light %s among entity %s type: %s lights\n", light.msName.c_str(), asName.c_str(),
            msFileName.c_str());
      continue;
    }
    if (light.mbHasAttenuation) pLight->SetFarAttenuation(light.mfAttenuation);
    if (light.mbHasColor) {
      pLight->SetDiffuseColor(cColor(light.mvColor[0], light.mvColor[1], light.mvColor[2], light.mvColor[3]));
    }
    if (light.mbHasCastShadows) pLight->SetCastShadows(light.mbCastShadows);
    // The type test is what makes the static_cast valid; FOV and Aspect given for another kind of
    // light have no effect.
    if (pLight->GetLightType() == eLight3DType_Spot) SetSpotShape(static_cast<cLight3DSpot*>(pLight), light);
  }
}

// Looks both partners up in the world by full name, unlike OverrideLights, which searches the
// loader's own list. If either is missing, only that pair is skipped.
void cEntityLoader_Object::AttachBillboards(const cEntityFileData& aData, const tString& asName, cWorld3D* apWorld) {
  for (const cEntityFileAttachment& attach : aData.mvAttachments) {
    const tString sLight = asName + "_" + attach.msLight;
    const tString sBillboard = asName + "_" + attach.msBillboard;
    iLight3D* pLight = apWorld->GetLight(sLight);
    if (pLight == nullptr) {
      Warning("Couldn't find light '%s'\n", sLight.c_str());
      continue;
    }
    cBillboard* pBillboard = apWorld->GetBillboard(sBillboard);
    if (pBillboard == nullptr) {
      Warning("Couldn't find billboard '%s'\n", sBillboard.c_str());
      continue;
    }
    pLight->AttachBillboard(pBillboard);
  }
}

}  // namespace kes
