// The scene, sky, fog, sector, mesh, particle, beam and light script functions.
#include "ScriptFuncsCommon.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/Graphics.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/Renderer3D.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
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

// Looks the area up and returns null after its own warning, so CreateParticleSystem_Generic and
// CreateBeam_Generic can return without a second message. apWorld must not be null; both callers
// test it first.
cAreaEntity* FindArea(cWorld3D* apWorld, const tString& asName) {
  cAreaEntity* pArea = apWorld->GetAreaEntity(asName);
  if (pArea == nullptr) Warning("Couldn't find area '%s'\n", asName.c_str());
  return pArea;
}

// Goes from the current world to its portal container and on to the sector; a gap at any step
// gives null. The warning depends on pWorld so that a missing world isn't also told as a missing
// sector, while a world without a portal container does count as one where the sector wasn't
// found.
cSector* FindSector(const char* asFunc, const tString& asName) {
  cWorld3D* pWorld = CurrentWorld(asFunc, asName);
  cPortalContainer* pContainer = pWorld ? pWorld->GetPortalContainer() : nullptr;
  cSector* pSector = pContainer ? pContainer->GetSector(asName) : nullptr;
  if (pWorld && pSector == nullptr) Warning("Could not find sector '%s'\n", asName.c_str());
  return pSector;
}

// Works as FindSector does, with one step less. The light functions below pass their own name in
// asFunc for CurrentWorld and need nothing but a null test on the result.
iLight3D* FindLight(const char* asFunc, const tString& asName) {
  cWorld3D* pWorld = CurrentWorld(asFunc, asName);
  iLight3D* pLight = pWorld ? pWorld->GetLight(asName) : nullptr;
  if (pWorld && pLight == nullptr) Warning("Couldn't find light '%s'\n", asName.c_str());
  return pLight;
}

/// The graphics module's 3D renderer, or null after a warning: scripts may run before the
/// graphics module is up (tools, tests without a window).
cRenderer3D* CurrentRenderer(const char* asFunc) {
  cRenderer3D* pRenderer = gpGraphics ? gpGraphics->GetRenderer3D() : nullptr;
  if (pRenderer == nullptr) Warning("%s: no 3D renderer\n", asFunc);
  return pRenderer;
}

/// The current world's record of what its script set of its look; null without a world.
cWorldScriptLook* ScriptLook() {
  // Gives no warning, unlike CurrentRenderer: callers have already applied their setting by the
  // time they ask for the record, and without a world they just skip recording it.
  cWorld3D* pWorld = gpScene ? gpScene->GetWorld3D() : nullptr;
  return pWorld ? &pWorld->GetScriptLook() : nullptr;
}

}  // namespace

//-----------------------------------------------------------------------
// Renderer: ambient colour, sky box and fog

void SetAmbientColor_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Alpha is fixed at 1 and the script gives only red, green and blue. The renderer and the
  // world's record get the same colour, so a change to one of the two writes belongs in the other
  // as well.
  cRenderer3D* pRenderer = CurrentRenderer("SetAmbientColor");
  if (pRenderer == nullptr) return;
  const cColor color(ArgFloat(apGen, 0), ArgFloat(apGen, 1), ArgFloat(apGen, 2), 1);
  pRenderer->SetAmbientColor(color);
  if (cWorldScriptLook* pLook = ScriptLook()) pLook->mAmbientColor = color;
}

// An empty name takes the sky box away by passing a null texture with false. Any other name passes
// true with whatever texture came back, which is null when there is no resources module. The
// choice of sky box isn't written to the world's record, though its colour is in
// SetSkyboxColor_Generic.
void SetSkybox_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  cRenderer3D* pRenderer = CurrentRenderer("SetSkybox");
  if (pRenderer == nullptr) return;
  if (sName.empty()) {
    pRenderer->SetSkyBox(nullptr, false);
    return;
  }
  // A cube map that fails to load still replaces (and so releases) the old sky box.
  iTexture* pTexture =
      gpResources ? gpResources->GetTextureManager()->CreateCubeMap(sName, false, false, eTextureType_Normal, 0)
                  : nullptr;
  pRenderer->SetSkyBox(pTexture, true);
}

// Switches the flag alone; the texture given by SetSkybox_Generic isn't passed again.
void SetSkyboxActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  cRenderer3D* pRenderer = CurrentRenderer("SetSkyboxActive");
  if (pRenderer) pRenderer->SetSkyBoxActive(ArgBool(apGen, 0));
}

// All four components come from the script, alpha included, whereas the ambient and fog colours
// fix alpha at 1.
void SetSkyboxColor_Generic(AngelScript::asIScriptGeneric* apGen) {
  cRenderer3D* pRenderer = CurrentRenderer("SetSkyboxColor");
  if (pRenderer == nullptr) return;
  const cColor color(ArgFloat(apGen, 0), ArgFloat(apGen, 1), ArgFloat(apGen, 2), ArgFloat(apGen, 3));
  pRenderer->SetSkyBoxColor(color);
  if (cWorldScriptLook* pLook = ScriptLook()) pLook->mSkyboxColor = color;
}

// Goes to the renderer alone: whether fog is on isn't part of what ScriptLook records here, but
// its distances and colour are.
void SetFogActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  cRenderer3D* pRenderer = CurrentRenderer("SetFogActive");
  if (pRenderer) pRenderer->SetFogActive(ArgBool(apGen, 0));
}

void SetFogCulling_Generic(AngelScript::asIScriptGeneric* apGen) {
  cRenderer3D* pRenderer = CurrentRenderer("SetFogCulling");
  if (pRenderer) pRenderer->SetFogCulling(ArgBool(apGen, 0));
}

// The script's order is start, end, red, green, blue. A call with 5, 40, 0.5, 0.5, 0.6 sets the
// start to 5, the end to 40 and the colour to (0.5, 0.5, 0.6, 1). Start and end are passed on as
// given, with no check that one lies below the other.
void SetFogProperties_Generic(AngelScript::asIScriptGeneric* apGen) {
  cRenderer3D* pRenderer = CurrentRenderer("SetFogProperties");
  if (pRenderer == nullptr) return;
  const cColor color(ArgFloat(apGen, 2), ArgFloat(apGen, 3), ArgFloat(apGen, 4), 1);
  pRenderer->SetFogStart(ArgFloat(apGen, 0));
  pRenderer->SetFogEnd(ArgFloat(apGen, 1));
  pRenderer->SetFogColor(color);
  // Reads arguments 0 and 1 again, so the record holds the same numbers the renderer has just been
  // given.
  if (cWorldScriptLook* pLook = ScriptLook()) {
    pLook->mfFogStart = ArgFloat(apGen, 0);
    pLook->mfFogEnd = ArgFloat(apGen, 1);
    pLook->mFogColor = color;
  }
}

//-----------------------------------------------------------------------
// Sectors and meshes

void SetSectorProperties_Generic(AngelScript::asIScriptGeneric* apGen) {
  // The colour is recorded under the sector's name, so a later call for the same sector replaces
  // the earlier entry and other sectors keep theirs.
  cSector* pSector = FindSector("SetSectorProperties", ArgString(apGen, 0));
  if (pSector == nullptr) return;
  const cColor color(ArgFloat(apGen, 1), ArgFloat(apGen, 2), ArgFloat(apGen, 3), 1);
  pSector->SetAmbientColor(color);
  if (cWorldScriptLook* pLook = ScriptLook()) pLook->m_mapSectorAmbients[pSector->GetName()] = color;
}

// A portal is named by its sector together with its number, as the number is looked up within that
// sector. Sector and number are read into locals first because the warning needs both.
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
  // One script flag drives both settings, so a mesh switched off here is neither active nor
  // visible, and switching it on restores both even if only one had been cleared elsewhere.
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
  // Affects the one system the world returns for the name; KillParticleSystem_Generic, by
  // contrast, goes through all that share it.
  cParticleSystem3D* pPS = pWorld->GetParticleSystem(sName);
  if (pPS == nullptr) {
    Warning("Didn't find particle system '%s'\n", sName.c_str());
    return;
  }
  pPS->SetActive(bActive);
  pPS->SetVisible(bActive);
}

// The system starts with size (1, 1, 1) and the identity transform because the camera it is
// attached to takes over its placing.
void CreateParticleSystemOnCamera_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  const tString sType = ArgString(apGen, 1);
  cWorld3D* pWorld = CurrentWorld("CreateParticleSystemOnCamera", sName);
  if (pWorld == nullptr) return;
  iCamera* pCamera = gpScene->GetCamera();
  // This test has to come before the cast to cCamera3D below: static_cast checks nothing, and a
  // camera of another type would be used as something it isn't.
  if (pCamera == nullptr || pCamera->GetType() != eCameraType_3D) {
    Warning("CreateParticleSystemOnCamera: no 3D camera for '%s'\n", sName.c_str());
    return;
  }
  cParticleSystem3D* pPS = pWorld->CreateParticleSystem(sName, sType, cVector3f(1, 1, 1), cMatrixf::Identity);
  if (pPS) static_cast<cCamera3D*>(pCamera)->AttachEntity(pPS);
}

// Arguments 3 to 5 are the size and the area supplies the placing. World and area are both found
// before anything is created, so a wrong area name leaves no system behind.
void CreateParticleSystem_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  const tString sType = ArgString(apGen, 1);
  const tString sArea = ArgString(apGen, 2);
  const cVector3f vSize(ArgFloat(apGen, 3), ArgFloat(apGen, 4), ArgFloat(apGen, 5));
  cWorld3D* pWorld = CurrentWorld("CreateParticleSystem", sName);
  if (pWorld == nullptr) return;
  cAreaEntity* pArea = FindArea(pWorld, sArea);
  if (pArea == nullptr) return;
  // The area's whole matrix is handed over, rotation included, unlike CreateBeam_Generic, which
  // takes just the translation.
  if (pWorld->CreateParticleSystem(sName, sType, vSize, pArea->m_mtxTransform) == nullptr)
    Warning("No particle system of type '%s'\n", sType.c_str());
}

void KillParticleSystem_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  cWorld3D* pWorld = CurrentWorld("KillParticleSystem", sName);
  if (pWorld == nullptr) return;
  // Remembers a match across the whole walk, so that the warning comes once at the end and only
  // when no system had the name.
  bool bFound = false;
  cParticleSystem3DIterator it = pWorld->GetParticleSystemIterator();
  while (it.HasNext()) {
    cParticleSystem3D* pPS = it.Next();
    // There is no break after a match, so two systems with the same name are both killed.
    if (pPS->GetName() != sName) continue;
    pPS->Kill();
    bFound = true;
  }
  if (!bFound) Warning("Didn't find particle system '%s'\n", sName.c_str());
}

// Both areas are looked up before the beam is made, so a wrong area name has nothing to undo. From
// CreateBeam on, a failure has to destroy the beam again, as the properties file branch does.
void CreateBeam_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  cWorld3D* pWorld = CurrentWorld("CreateBeam", sName);
  if (pWorld == nullptr) return;
  const tString sFile = ArgString(apGen, 1);
  cAreaEntity* pStart = FindArea(pWorld, ArgString(apGen, 2));
  if (pStart == nullptr) return;
  cAreaEntity* pEnd = FindArea(pWorld, ArgString(apGen, 3));
  if (pEnd == nullptr) return;
  cBeam* pBeam = pWorld->CreateBeam(sName);
  if (pBeam == nullptr) return;
  if (!pBeam->LoadXMLProperties(sFile)) {
    Error("Couldn't create beam from file '%s'\n", sFile.c_str());
    pWorld->DestroyBeam(pBeam);
    return;
  }
  // Only the areas' positions: a beam's direction comes from its two ends.
  pBeam->SetPosition(pStart->m_mtxTransform.GetTranslation());
  // The far end is an object of its own, reached through GetEnd, and needs its position set
  // separately from the beam's.
  pBeam->GetEnd()->SetPosition(pEnd->m_mtxTransform.GetTranslation());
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

// Arguments 1 to 4 form the target colour, and 5 and 6 go to FadeTo in that order.
void FadeLight3D_Generic(AngelScript::asIScriptGeneric* apGen) {
  iLight3D* pLight = FindLight("FadeLight3D", ArgString(apGen, 0));
  if (pLight == nullptr) return;
  pLight->FadeTo(cColor(ArgFloat(apGen, 1), ArgFloat(apGen, 2), ArgFloat(apGen, 3), ArgFloat(apGen, 4)),
                 ArgFloat(apGen, 5), ArgFloat(apGen, 6));
  // Makes a hidden light visible so that the fade can be seen. Nothing here hides it again, even
  // when the target colour is black.
  pLight->SetVisible(true);
  // One logic step at once, so that the fade has begun when the script goes on.
  pLight->UpdateLight(1.0f / 30.0f);
}

// The billboard's name comes first and the light's second, the reverse of the order in which they
// are looked up.
void AttachBillboardToLight3D_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sBillboard = ArgString(apGen, 0);
  iLight3D* pLight = FindLight("AttachBillboardToLight3D", ArgString(apGen, 1));
  if (pLight == nullptr) return;
  // The scene and world aren't tested again, because a light has just been found in the current
  // world.
  cBillboard* pBillboard = gpScene->GetWorld3D()->GetBillboard(sBillboard);
  if (pBillboard == nullptr) {
    Warning("Couldn't find billboard '%s'\n", sBillboard.c_str());
    return;
  }
  // True attaches the billboard and false removes it, so one script function serves both
  // directions.
  if (ArgBool(apGen, 2))
    pLight->AttachBillboard(pBillboard);
  else
    pLight->RemoveBillboard(pBillboard);
}

void SetLight3DFlickerActive_Generic(AngelScript::asIScriptGeneric* apGen) {
  iLight3D* pLight = FindLight("SetLight3DFlickerActive", ArgString(apGen, 0));
  if (pLight) pLight->SetFlickerActive(ArgBool(apGen, 1));
}

// Takes 17 arguments: the light's name, four colour components, then 5 to 16 in the order
// SetFlicker wants them. Numbers 8, 9, 12 and 13 are strings, 14 is a bool and the others are
// floats, so a change to either parameter list must be carried through by position.
void SetLight3DFlicker_Generic(AngelScript::asIScriptGeneric* apGen) {
  iLight3D* pLight = FindLight("SetLight3DFlicker", ArgString(apGen, 0));
  if (pLight == nullptr) return;
  pLight->SetFlicker(cColor(ArgFloat(apGen, 1), ArgFloat(apGen, 2), ArgFloat(apGen, 3), ArgFloat(apGen, 4)),
                     ArgFloat(apGen, 5), ArgFloat(apGen, 6), ArgFloat(apGen, 7), ArgString(apGen, 8),
                     ArgString(apGen, 9), ArgFloat(apGen, 10), ArgFloat(apGen, 11), ArgString(apGen, 12),
                     ArgString(apGen, 13), ArgBool(apGen, 14), ArgFloat(apGen, 15), ArgFloat(apGen, 16));
}

void SetLight3DOnlyAffectInSector_Generic(AngelScript::asIScriptGeneric* apGen) {
  iLight3D* pLight = FindLight("SetLight3DOnlyAffectInSector", ArgString(apGen, 0));
  if (pLight) pLight->SetOnlyAffectInSector(ArgBool(apGen, 1));
}

}  // namespace GenericScript
}  // namespace kes
