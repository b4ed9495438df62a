// The scene, sky, fog, sector, mesh, particle, beam and light script functions.
#include "ScriptFuncsCommon.h"
#include "graphics/Beam.h"
#include "graphics/ParticleSystem3D.h"
#include "scene/AreaEntity.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/World3D.h"
#include "system/Log.h"

namespace kes {
namespace GenericScript {

namespace {

cAreaEntity* FindArea(cWorld3D* apWorld, const tString& asName) {
  cAreaEntity* pArea = apWorld->GetAreaEntity(asName);
  if (pArea == nullptr) Warning("Couldn't find area '%s'\n", asName.c_str());
  return pArea;
}

cSector* FindSector(const char* asFunc, const tString& asName) {
  cWorld3D* pWorld = CurrentWorld(asFunc, asName);
  cPortalContainer* pContainer = pWorld ? pWorld->GetPortalContainer() : nullptr;
  cSector* pSector = pContainer ? pContainer->GetSector(asName) : nullptr;
  if (pWorld && pSector == nullptr) Warning("Could not find sector '%s'\n", asName.c_str());
  return pSector;
}

iLight3D* FindLight(const char* asFunc, const tString& asName) {
  cWorld3D* pWorld = CurrentWorld(asFunc, asName);
  iLight3D* pLight = pWorld ? pWorld->GetLight(asName) : nullptr;
  if (pWorld && pLight == nullptr) Warning("Couldn't find light '%s'\n", asName.c_str());
  return pLight;
}

}  // namespace

//-----------------------------------------------------------------------
// Renderer: ambient colour, sky box and fog

// TODO(renderer): the 3D renderer has no ambient colour, sky box or fog settings yet.
void SetAmbientColor_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("SetAmbientColor");
}
void SetSkybox_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("SetSkybox");
}
void SetSkyboxActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("SetSkyboxActive");
}
void SetSkyboxColor_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("SetSkyboxColor");
}
void SetFogActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("SetFogActive");
}
void SetFogCulling_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("SetFogCulling");
}
void SetFogProperties_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("SetFogProperties");
}

//-----------------------------------------------------------------------
// Sectors and meshes

void SetSectorProperties_Generic(AngelScript::asIScriptGeneric* apGen) {
  cSector* pSector = FindSector("SetSectorProperties", ArgString(apGen, 0));
  if (pSector) pSector->SetAmbientColor(cColor(ArgFloat(apGen, 1), ArgFloat(apGen, 2), ArgFloat(apGen, 3), 1));
}

void SetSectorPortalActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sSector = ArgString(apGen, 0);
  const int lId = ArgInt(apGen, 1);
  cSector* pSector = FindSector("SetSectorPortalActive", sSector);
  if (pSector == nullptr) return;
  cPortal* pPortal = pSector->GetPortal(lId);
  if (pPortal == nullptr) {
    Warning("Could not find portal %d in sector '%s'\n", lId, sSector.c_str());
    return;
  }
  pPortal->SetActive(ArgBool(apGen, 2));
}

void SetMeshActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  const bool bActive = ArgBool(apGen, 1);
  cWorld3D* pWorld = CurrentWorld("SetMeshActive", sName);
  if (pWorld == nullptr) return;
  cMeshEntity* pEntity = pWorld->GetMeshEntity(sName);
  if (pEntity == nullptr) {
    Warning("Didn't find mesh entity '%s'\n", sName.c_str());
    return;
  }
  pEntity->SetActive(bActive);
  pEntity->SetVisible(bActive);
}

//-----------------------------------------------------------------------
// Particle systems and beams

void SetParticleSystemActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  const bool bActive = ArgBool(apGen, 1);
  cWorld3D* pWorld = CurrentWorld("SetParticleSystemActive", sName);
  if (pWorld == nullptr) return;
  cParticleSystem3D* pPS = pWorld->GetParticleSystem(sName);
  if (pPS == nullptr) {
    Warning("Didn't find particle system '%s'\n", sName.c_str());
    return;
  }
  pPS->SetActive(bActive);
  pPS->SetVisible(bActive);
}

void CreateParticleSystemOnCamera_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  const tString sType = ArgString(apGen, 1);
  cWorld3D* pWorld = CurrentWorld("CreateParticleSystemOnCamera", sName);
  if (pWorld == nullptr) return;
  iCamera* pCamera = gpScene->GetCamera();
  if (pCamera == nullptr || pCamera->GetType() != eCameraType_3D) {
    Warning("CreateParticleSystemOnCamera: no 3D camera for '%s'\n", sName.c_str());
    return;
  }
  cParticleSystem3D* pPS = pWorld->CreateParticleSystem(sName, sType, cVector3f(1, 1, 1), cMatrixf::Identity);
  if (pPS) static_cast<cCamera3D*>(pCamera)->AttachEntity(pPS);
}

void CreateParticleSystem_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  const tString sType = ArgString(apGen, 1);
  const tString sArea = ArgString(apGen, 2);
  const cVector3f vSize(ArgFloat(apGen, 3), ArgFloat(apGen, 4), ArgFloat(apGen, 5));
  cWorld3D* pWorld = CurrentWorld("CreateParticleSystem", sName);
  if (pWorld == nullptr) return;
  cAreaEntity* pArea = FindArea(pWorld, sArea);
  if (pArea == nullptr) return;
  if (pWorld->CreateParticleSystem(sName, sType, vSize, pArea->m_mtxTransform) == nullptr)
    Warning("No particle system of type '%s'\n", sType.c_str());
}

void KillParticleSystem_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  cWorld3D* pWorld = CurrentWorld("KillParticleSystem", sName);
  if (pWorld == nullptr) return;
  bool bFound = false;
  cParticleSystem3DIterator it = pWorld->GetParticleSystemIterator();
  while (it.HasNext()) {
    cParticleSystem3D* pPS = it.Next();
    if (pPS->GetName() != sName) continue;
    pPS->Kill();
    bFound = true;
  }
  if (!bFound) Warning("Didn't find particle system '%s'\n", sName.c_str());
}

void CreateBeam_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  cWorld3D* pWorld = CurrentWorld("CreateBeam", sName);
  if (pWorld == nullptr) return;
  if (FindArea(pWorld, ArgString(apGen, 2)) == nullptr || FindArea(pWorld, ArgString(apGen, 3)) == nullptr) return;
  // TODO(beams): beams can't load their look from a beam file yet, and an unloaded beam is
  // destroyed again, so none is made.
  NotAvailable("CreateBeam");
}

void DestroyBeam_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  cWorld3D* pWorld = CurrentWorld("DestroyBeam", sName);
  if (pWorld == nullptr) return;
  cBeam* pBeam = pWorld->GetBeam(sName);
  if (pBeam == nullptr) {
    Warning("Couldn't find beam '%s'\n", sName.c_str());
    return;
  }
  pWorld->DestroyBeam(pBeam);
}

//-----------------------------------------------------------------------
// Lights

void SetLight3DVisible_Generic(AngelScript::asIScriptGeneric* apGen) {
  iLight3D* pLight = FindLight("SetLight3DVisible", ArgString(apGen, 0));
  if (pLight) pLight->SetVisible(ArgBool(apGen, 1));
}

// TODO(lights): the 3D lights have no fades, flicker, attached billboards or sector-only
// lighting yet. Until then each of these finds its light and does nothing else.
void FadeLight3D_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (FindLight("FadeLight3D", ArgString(apGen, 0))) NotAvailable("FadeLight3D");
}

void AttachBillboardToLight3D_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sBillboard = ArgString(apGen, 0);
  iLight3D* pLight = FindLight("AttachBillboardToLight3D", ArgString(apGen, 1));
  if (pLight == nullptr) return;
  if (gpScene->GetWorld3D()->GetBillboard(sBillboard) == nullptr) {
    Warning("Couldn't find billboard '%s'\n", sBillboard.c_str());
    return;
  }
  NotAvailable("AttachBillboardToLight3D");
}

void SetLight3DFlickerActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (FindLight("SetLight3DFlickerActive", ArgString(apGen, 0))) NotAvailable("SetLight3DFlickerActive");
}

void SetLight3DFlicker_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (FindLight("SetLight3DFlicker", ArgString(apGen, 0))) NotAvailable("SetLight3DFlicker");
}

void SetLight3DOnlyAffectInSector_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (FindLight("SetLight3DOnlyAffectInSector", ArgString(apGen, 0))) NotAvailable("SetLight3DOnlyAffectInSector");
}

}  // namespace GenericScript
}  // namespace kes
