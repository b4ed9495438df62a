// The 3D world: the factory operations, the step update, map set-up, entity files, path
// nodes and the world's save record.
#include "scene/World3D.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "ai/AI.h"
#include "ai/AINodeContainer.h"
#include "ai/AStarHandler.h"
#include "game/Game.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/ParticleManager.h"
#include "graphics/ParticleEmitter3D.h"
#include "graphics/ParticleSystem3D.h"
#include "physics/Physics.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "resources/EntityLoader.h"
#include "resources/FileSearcher.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/ColliderEntity.h"
#include "scene/Light3DPoint.h"
#include "scene/MeshEntity.h"
#include "scene/Light3DSpot.h"
#include "scene/Node3D.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "sound/Sound.h"
#include "sound/SoundEntity.h"
#include "sound/SoundEntityData.h"
#include "sound/SoundEntityManager.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"
#include "system/Platform.h"
#include "system/SaveDataHandler.h"
#include "system/Script.h"
#include "system/ScriptManager.h"
#include "system/XmlFile.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_cWorld3D, iSaveData)
kSerializeClassContainer(mlstStartpos, cStartPosEntity, eSerializeType_Class)
kSerializeClassContainer(mlstAreaEntities, cAreaEntity, eSerializeType_Class)
kSerializeClassContainer(mlstScriptVars, cScriptVar, eSerializeType_Class)
kEndSerialize()
// clang-format on

namespace {

// The physics world's bounds reach this far past the map's geometry on every side.
const float kWorldSizeMargin = 10.0f;

/// The first object in the list whose name is exactly asName, or null.
template <class LIST>
typename LIST::value_type FindByName(LIST& aList, const tString& asName) {
  // Walks the list in order, so when several objects share a name the earliest in the list wins,
  // and the cost grows with the list's length.
  for (auto pObject : aList) {
    if (pObject->GetName() == asName) return pObject;
  }
  return nullptr;
}

// Widens the box avMin to avMax in place until it also covers the second box. Each axis is handled
// alone: growing (0,0,0)-(4,4,4) by (2,-1,3)-(6,2,9) gives (0,-1,0)-(6,4,9).
void GrowBox(cVector3f& avMin, cVector3f& avMax, const cVector3f& avBoxMin, const cVector3f& avBoxMax) {
  avMin.x = std::min(avMin.x, avBoxMin.x);
  avMin.y = std::min(avMin.y, avBoxMin.y);
  avMin.z = std::min(avMin.z, avBoxMin.z);
  avMax.x = std::max(avMax.x, avBoxMax.x);
  avMax.y = std::max(avMax.y, avBoxMax.y);
  avMax.z = std::max(avMax.z, avBoxMax.z);
}

}  // namespace

// Takes the first entry equal to apObject out of the list and reports whether there was one.
// Nothing is deleted here: the Destroy methods read true as proof that this world owned the
// object, and delete it themselves. The match is on the pointer value, so the object itself is not
// read.
template <class LIST, class T>
bool cWorld3D::Unlink(LIST& aList, T apObject) {
  auto it = std::find(aList.begin(), aList.end(), apObject);
  if (it == aList.end()) return false;
  aList.erase(it);
  return true;
}

//---------------------------------------------------------------------------------------
// Construction

cWorld3D::cWorld3D(const tString& asName, cGraphics* apGraphics, cResources* apResources, cSound* apSound,
                   cPhysics* apPhysics, cScene* apScene, cSystem* apSystem, cAI* apAI, cHaptic* apHaptic)
    : msName(asName),
      mpGraphics(apGraphics),
      mpSound(apSound),
      mpResources(apResources),
      mpPhysics(apPhysics),
      mpScene(apScene),
      mpSystem(apSystem),
      mpAI(apAI),
      mpHaptic(apHaptic),
      mpPhysicsWorld(nullptr),
      mbAutoDeletePhysicsWorld(false),
      mpPortalContainer(new cPortalContainer()),
      mpScript(nullptr),
      mpRootNode(new cNode3D("", true)) {}

cWorld3D::~cWorld3D() {
  STLDeleteAll(mlstMeshEntities);
  STLDeleteAll(mlstLights);
  STLDeleteAll(mlstBillboards);
  STLDeleteAll(mlstBeams);
  STLDeleteAll(mlstColliders);
  STLDeleteAll(mlstParticleSystems);
  STLDeleteAll(mlstStartPosEntities);
  STLMapDeleteAll(m_mapAreaEntities);
  // These areas lost the contest for their name in CreateAreaEntity and are not in the map, so the
  // line above does not reach them.
  STLDeleteAll(mlstShadowedAreas);
  STLDeleteAll(mlstAINodeContainers);
  STLDeleteAll(mlstAStarHandlers);
  m_mapTempNodes.clear();

  // The script goes back through the script manager when there is one. The plain delete covers a
  // world built without resources or whose resources have no script manager.
  if (mpScript) {
    cScriptManager* pManager = mpResources ? mpResources->GetScriptManager() : nullptr;
    if (pManager)
      pManager->Destroy(mpScript);
    else
      delete mpScript;
  }

  // Only a world handed over with abAutoDelete set is destroyed here; otherwise it stays with
  // whoever passed it to SetPhysicsWorld.
  if (mpPhysicsWorld && mbAutoDeletePhysicsWorld && mpPhysics) mpPhysics->DestroyWorld(mpPhysicsWorld);

  // Bodies and joints can point at sound entities, as DestroyAllSoundEntities shows, so the sounds
  // are kept until the physics world has been dealt with.
  STLDeleteAll(mlstSoundEntities);
  delete mpPortalContainer;
  delete mpRootNode;
}

//---------------------------------------------------------------------------------------
// Stepping

void cWorld3D::Update(float afTimeStep) {
  // Physics steps first, so the passes below run after the bodies have moved for this step.
  if (mpPhysicsWorld) mpPhysicsWorld->Update(afTimeStep);
  UpdateEntities(afTimeStep);
  UpdateParticles(afTimeStep);
  UpdateLights(afTimeStep);
  UpdateSoundEntities(afTimeStep);
}

void cWorld3D::UpdateEntities(float afTimeStep) {
  for (iRenderable* pEntity : mlstMeshEntities) {
    if (pEntity->IsActive()) pEntity->UpdateLogic(afTimeStep);
  }
}

void cWorld3D::UpdateBodies(float afTimeStep) { (void)afTimeStep; }

// Steps each particle system and deletes the ones that have died. This is one of the two places
// where the world deletes entities unasked, so code that keeps a pointer to a system between steps
// should hold it through cEntityRef.
void cWorld3D::UpdateParticles(float afTimeStep) {
  tParticleSystem3DListIt it = mlstParticleSystems.begin();
  while (it != mlstParticleSystems.end()) {
    cParticleSystem3D* pPS = *it;
    pPS->UpdateLogic(afTimeStep);
    if (pPS->IsDead()) {
      // erase hands back the next position, which keeps the loop valid without a separate advance.
      // The emitters were added to the container one by one, so they are taken out one by one, and
      // before the delete, because they are reached through the system.
      it = mlstParticleSystems.erase(it);
      for (int i = 0; i < pPS->GetEmitterNum(); ++i) mpPortalContainer->Remove(pPS->GetEmitter(i));
      delete pPS;
    } else {
      ++it;
    }
  }
}

void cWorld3D::UpdateLights(float afTimeStep) {
  for (iLight3D* pLight : mlstLights) {
    if (pLight->IsActive()) pLight->UpdateLogic(afTimeStep);
  }
}

// Steps the active sounds and deletes finished ones that were created with abRemoveWhenOver. A
// sound without that flag stays in the list after it stops, until it is destroyed by name of its
// pointer or with the world.
void cWorld3D::UpdateSoundEntities(float afTimeStep) {
  tSoundEntityListIt it = mlstSoundEntities.begin();
  while (it != mlstSoundEntities.end()) {
    cSoundEntity* pSound = *it;
    if (pSound->IsActive()) pSound->UpdateLogic(afTimeStep);
    // This test stands outside the active check, so an inactive sound that has stopped is removed
    // as well.
    if (pSound->IsStopped() && pSound->GetRemoveWhenOver()) {
      it = mlstSoundEntities.erase(it);
      delete pSound;
    } else {
      ++it;
    }
  }
}

// Runs physics and particles ahead of play, with the sound handler silenced so that the skipped
// time is not heard. Meshes, lights and sound entities are not stepped. Whole steps are taken
// until the time is used up, so the last may overshoot: 1.0 with a step of 0.3 runs four steps,
// 1.2 in all.
void cWorld3D::PreUpdate(float afTime, float afStep) {
  cSoundHandler* pHandler = mpSound ? mpSound->GetSoundHandler() : nullptr;
  if (pHandler) pHandler->SetSilent(true);
  // A step that is not positive would never use the time up.
  while (afTime > 0 && afStep > 0) {
    if (mpPhysicsWorld) mpPhysicsWorld->Update(afStep);
    UpdateParticles(afStep);
    afTime -= afStep;
  }
  // Must be reached whenever the handler was silenced above; an early return added between the two
  // would leave the game mute.
  if (pHandler) pHandler->SetSilent(false);
}

//---------------------------------------------------------------------------------------
// Physics and containers

void cWorld3D::SetPhysicsWorld(iPhysicsWorld* apWorld, bool abAutoDelete) {
  // The flag is read in the destructor alone. A null world is accepted and leaves this world
  // without physics, which is why the other methods test mpPhysicsWorld before using it.
  mpPhysicsWorld = apWorld;
  mbAutoDeletePhysicsWorld = abAutoDelete;
  if (mpPhysicsWorld) mpPhysicsWorld->SetWorld3D(this);
}

iRenderableContainer* cWorld3D::GetRenderContainer() const { return mpPortalContainer; }

// Finishes the map once its geometry is in place: compiles the portal container, works out the
// bounds unless SetMapBounds has already run, and passes them to physics.
void cWorld3D::SetUpData() {
  mpPortalContainer->Compile();
  if (!mbMapBoundsSet) SetMapBounds();
  // The physics layer stores an inverted box and reports it, but never lets it limit the
  // simulation.
  if (mpPhysicsWorld) mpPhysicsWorld->SetWorldSize(mvMapBoundsMin, mvMapBoundsMax);
}

// Works out two things from the same geometry: the place boxes, without margin, which
// UnusablePlace tests against, and the map bounds, with margin, which go to physics. A map with
// sectors is measured by its sectors alone; objects outside them count only when there are none.
void cWorld3D::SetMapBounds() {
  cVector3f vMin, vMax;
  // Cleared first so that a second call replaces the boxes instead of adding to them.
  mvPlaceBoxes.clear();
  tSectorMap* pSectors = mpPortalContainer->GetSectorMap();
  mbPlaceBoxesAreRooms = !pSectors->empty();
  if (!pSectors->empty()) {
    tSectorMapIt it = pSectors->begin();
    // The first sector seeds the box, so no made-up starting value can leak into the result. The
    // loop then begins at the second sector.
    vMin = it->second->GetBV()->GetMin();
    vMax = it->second->GetBV()->GetMax();
    for (++it; it != pSectors->end(); ++it)
      GrowBox(vMin, vMax, it->second->GetBV()->GetMin(), it->second->GetBV()->GetMax());
    // Taken now: static objects placed later may grow a room's box.
    for (auto& sector : *pSectors) {
      // An empty sector still counts towards the overall bounds, but gives no room box, so a place
      // inside it alone is not accepted as being in a room.
      if (!sector.second->IsEmpty())
        mvPlaceBoxes.emplace_back(sector.second->GetBV()->GetMin(), sector.second->GetBV()->GetMax());
    }
  } else {
    // Starts inside out, so that objects pull the corners to their own extent. With no objects it
    // stays inverted, and both the test below and PositionOutsideBounds recognise that state.
    vMin = cVector3f(10000, 10000, 100000);
    vMax = cVector3f(-10000, -10000, -100000);
    for (iRenderable* pObject : *mpPortalContainer->GetDynamicOutsideSectors())
      GrowBox(vMin, vMax, pObject->GetBoundingVolume()->GetMin(), pObject->GetBoundingVolume()->GetMax());
    for (iRenderable* pObject : *mpPortalContainer->GetStaticOutsideSectors())
      GrowBox(vMin, vMax, pObject->GetBoundingVolume()->GetMin(), pObject->GetBoundingVolume()->GetMax());
    // Equal corners pass, so perfectly flat geometry still gives a box. An inverted box is left
    // out, and the empty list then switches the position test in UnusablePlace off.
    if (vMin.x <= vMax.x && vMin.y <= vMax.y && vMin.z <= vMax.z) mvPlaceBoxes.emplace_back(vMin, vMax);
  }

  // The margin does not turn an inverted box round: for an empty map x runs from 10000 - 10 = 9990
  // to -10000 + 10 = -9990, which is still inverted.
  mvMapBoundsMin = vMin - cVector3f(kWorldSizeMargin, kWorldSizeMargin, kWorldSizeMargin);
  mvMapBoundsMax = vMax + cVector3f(kWorldSizeMargin, kWorldSizeMargin, kWorldSizeMargin);
  mbMapBoundsSet = true;
}

// Returns the reason why a transform cannot be used, worded to follow a subject in a message, or
// an empty string when it can. The number check comes first so that it also holds for a map with
// no place boxes.
tString cWorld3D::UnusablePlace(const cMatrixf& a_mtxPlace) const {
  for (int i = 0; i < 16; ++i) {
    if (!std::isfinite(a_mtxPlace.GetArray()[i])) return "holds a number that is not finite";
  }
  // The margin of the map's bounds is for bodies moving in play; a start or an entity the map
  // places there stands on nothing and falls for ever.
  if (mvPlaceBoxes.empty()) return "";
  // Only the translation is tested, so an entity whose origin is in a room passes even if its body
  // sticks out. One box is enough, and its faces count as inside.
  const cVector3f vPos = a_mtxPlace.GetTranslation();
  for (const auto& box : mvPlaceBoxes) {
    if (vPos.x >= box.first.x && vPos.y >= box.first.y && vPos.z >= box.first.z && vPos.x <= box.second.x &&
        vPos.y <= box.second.y && vPos.z <= box.second.z) {
      return "";
    }
  }
  // The wording follows what the boxes were built from: sectors, or the single box around loose
  // geometry.
  return mbPlaceBoxesAreRooms ? "lies outside the map's rooms" : "lies outside the map's geometry";
}

// The looser test, against bounds that already include the margin. If a map's geometry spans 0 to
// 50 on x, its bounds are -10 to 60, so x = 55 passes here while UnusablePlace turns it down. An
// empty result means the position is accepted.
tString cWorld3D::PositionOutsideBounds(const cVector3f& avPos, const cVector3f& avMin, const cVector3f& avMax) {
  // Nothing in the map to bound it.
  if (avMin.x >= avMax.x || avMin.y >= avMax.y || avMin.z >= avMax.z) return "";
  if (avPos.x < avMin.x || avPos.y < avMin.y || avPos.z < avMin.z || avPos.x > avMax.x || avPos.y > avMax.y ||
      avPos.z > avMax.z) {
    return "lies outside the map (its geometry and " + cString::ToString(static_cast<int>(kWorldSizeMargin)) +
           " around it)";
  }
  return "";
}

bool cWorld3D::CreateFromFile(const tString& asFile) {
  (void)asFile;
  return false;
}

// Opens log messages with the map's name, as in "Map 'cellar.dae': ". A world with no file name
// gets an empty prefix, so callers can put it in front of a message without a test.
tString cWorld3D::MapPrefix() const { return msFileName.empty() ? "" : "Map '" + msFileName + "': "; }

//---------------------------------------------------------------------------------------
// Entity files

iEntity3D* cWorld3D::CreateEntity(const tString& asName, const cMatrixf& a_mtxTransform, const tString& asFile,
                                  bool abLoadReferences) {
  // The extension is set to ent whatever the caller passed, so a name with another extension leads
  // to the same entity file. Without resources the path stays empty and the function returns just
  // below, which is why mpResources can be used unchecked further down.
  tString sFileName = cString::SetFileExt(asFile, "ent");
  tString sPath = mpResources ? mpResources->GetFileSearcher()->GetFilePath(sFileName) : "";
  if (sPath.empty()) {
    Log("%sEntity file '%s' was not found!\n", MapPrefix().c_str(), sFileName.c_str());
    return nullptr;
  }

  TiXmlDocument doc;
  tString sReason;
  if (!LoadXmlFile(doc, sPath, sReason)) {
    Log("%sCouldn't load '%s'!\n", MapPrefix().c_str(), sPath.c_str());
    return nullptr;
  }
  // Lives on the stack until this function returns, so it also spans the loader's work below.
  cReadingFileScope reading(sPath);

  TiXmlElement* pRoot = doc.RootElement();
  // A missing root, MAIN element or Type attribute becomes an empty type name instead of a null
  // pointer, and the loader lookup then decides what happens.
  TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("MAIN") : nullptr;
  const char* sType = pMain ? pMain->Attribute("Type") : nullptr;
  tString sTypeName = sType ? sType : "";

  iEntity3DLoader* pLoader = mpResources->GetEntity3DLoader(sTypeName);
  if (pLoader == nullptr) {
    Log("%sCouldn't find loader for type '%s' in file '%s'\n", MapPrefix().c_str(), sTypeName.c_str(),
        sFileName.c_str());
    return nullptr;
  }

  // The loader builds the entity in this world and may return null, which is passed on to the
  // caller. The source file is recorded as the name with its ent extension, not as the full path
  // that was found.
  iEntity3D* pEntity = pLoader->Load(asName, pRoot, a_mtxTransform, this, sFileName, abLoadReferences);
  if (pEntity) pEntity->SetSourceFile(sFileName);
  return pEntity;
}

void cWorld3D::SetEntityMapPlace(const tString& asName, const cMatrixf& a_mtxTransform) {
  // insert leaves an existing entry alone, so the first place given for a name is kept and later
  // calls with that name have no effect.
  m_mapEntityMapPlaces.insert({asName, a_mtxTransform});
}

// Writes to apTransform only when the name is known; on false the caller's matrix is unchanged.
// The pointer must not be null when the name exists.
bool cWorld3D::GetEntityMapPlace(const tString& asName, cMatrixf* apTransform) const {
  const auto it = m_mapEntityMapPlaces.find(asName);
  if (it == m_mapEntityMapPlaces.end()) return false;
  *apTransform = it->second;
  return true;
}

//---------------------------------------------------------------------------------------
// Mesh entities

cMeshEntity* cWorld3D::CreateMeshEntity(const tString& asName, cMesh* apMesh, bool abAddToContainer) {
  // Checked before anything is allocated, so a failed call leaves neither the list nor the
  // container changed.
  if (apMesh == nullptr) {
    Error("%sCouldn't create mesh entity '%s': no mesh\n", MapPrefix().c_str(), asName.c_str());
    return nullptr;
  }
  cMeshEntity* pEntity = new cMeshEntity(asName, apMesh, mpResources ? mpResources->GetMaterialManager() : nullptr,
                                         mpResources ? mpResources->GetMeshManager() : nullptr,
                                         mpResources ? mpResources->GetAnimationManager() : nullptr);
  pEntity->SetWorld(this);
  AddMeshEntity(pEntity, abAddToContainer);
  return pEntity;
}

// Takes ownership: from here on the entity is deleted by DestroyMeshEntity or by the destructor.
// Null is ignored. The entity joins the list even when abAddToContainer is false, so it is still
// stepped, found by name and saved.
void cWorld3D::AddMeshEntity(cMeshEntity* apEntity, bool abAddToContainer) {
  if (apEntity == nullptr) return;
  apEntity->SetWorld(this);
  mlstMeshEntities.push_back(apEntity);
  if (abAddToContainer) mpPortalContainer->Add(apEntity, false);
}

// An entity that is not in this world's list is left untouched, neither removed from the container
// nor deleted.
void cWorld3D::DestroyMeshEntity(cMeshEntity* apEntity) {
  if (apEntity == nullptr) return;
  if (!Unlink(mlstMeshEntities, apEntity)) return;
  mpPortalContainer->Remove(apEntity);
  delete apEntity;
}

cMeshEntity* cWorld3D::GetMeshEntity(const tString& asName) { return FindByName(mlstMeshEntities, asName); }

// Draws nothing without low level graphics. With abStatic false the static meshes are skipped;
// with true, static and moving ones are both drawn.
void cWorld3D::DrawMeshBoundingBoxes(const cColor& aColor, bool abStatic) {
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  if (pLowLevel == nullptr) return;
  for (iRenderable* pEntity : mlstMeshEntities) {
    if (!abStatic && pEntity->IsStatic()) continue;
    cBoundingVolume* pBV = pEntity->GetBoundingVolume();
    pLowLevel->DrawBoxMaxMin(pBV->GetMax(), pBV->GetMin(), aColor);
  }
}

//---------------------------------------------------------------------------------------
// Lights

cLight3DPoint* cWorld3D::CreateLightPoint(const tString& asName, bool abAddToContainer) {
  cLight3DPoint* pLight = new cLight3DPoint(asName, mpResources);
  mlstLights.push_back(pLight);
  if (abAddToContainer) mpPortalContainer->Add(pLight, false);
  pLight->SetWorld3D(this);
  return pLight;
}

// The gobo is optional. If its texture cannot be loaded the light is still created and returned,
// and a warning is logged, so a null result need not be expected for a bad texture name.
cLight3DSpot* cWorld3D::CreateLightSpot(const tString& asName, const tString& asGobo, bool abAddToContainer) {
  cLight3DSpot* pLight = new cLight3DSpot(asName, mpResources);
  mlstLights.push_back(pLight);

  if (!asGobo.empty()) {
    cTextureManager* pManager = mpResources ? mpResources->GetTextureManager() : nullptr;
    iTexture* pTexture = pManager ? pManager->Create2D(asGobo, true, false, eTextureType_Normal, 0) : nullptr;
    if (pTexture)
      pLight->SetTexture(pTexture);
    else
      Warning("%sCouldn't load texture '%s' for light '%s'\n", MapPrefix().c_str(), asGobo.c_str(), asName.c_str());
  }

  if (abAddToContainer) mpPortalContainer->Add(pLight, false);
  pLight->SetWorld3D(this);
  return pLight;
}

// The list decides ownership: the light is deleted only if Unlink finds it here. It leaves the
// container first, so that the container does not keep a pointer to a deleted light.
void cWorld3D::DestroyLight(iLight3D* apLight) {
  if (apLight == nullptr) return;
  mpPortalContainer->Remove(apLight);
  if (!Unlink(mlstLights, apLight)) return;
  delete apLight;
}

iLight3D* cWorld3D::GetLight(const tString& asName) { return FindByName(mlstLights, asName); }

//---------------------------------------------------------------------------------------
// Billboards and beams

cBillboard* cWorld3D::CreateBillboard(const tString& asName, const cVector2f& avSize, const tString& asMaterial,
                                      bool abAddToContainer, cMatrixf* a_mtxTransform) {
  cBillboard* pBillboard = new cBillboard(asName, avSize, mpResources, mpGraphics);
  // Placed before it is added to the container, so the container receives it at its final
  // position. A null transform keeps the matrix the billboard was constructed with.
  if (a_mtxTransform) pBillboard->SetMatrix(*a_mtxTransform);

  if (!asMaterial.empty()) {
    cMaterialManager* pManager = mpResources ? mpResources->GetMaterialManager() : nullptr;
    iMaterial* pMaterial = pManager ? pManager->CreateMaterial(asMaterial) : nullptr;
    // A material that could not be created is passed on as null, without a message; the billboard
    // is still made and returned.
    pBillboard->SetMaterial(pMaterial);
  }

  mlstBillboards.push_back(pBillboard);
  if (abAddToContainer) mpPortalContainer->Add(pBillboard, false);
  return pBillboard;
}

void cWorld3D::DestroyBillboard(cBillboard* apObject) {
  if (apObject == nullptr) return;
  mpPortalContainer->Remove(apObject);
  if (!Unlink(mlstBillboards, apObject)) return;
  delete apObject;
}

cBillboard* cWorld3D::GetBillboard(const tString& asName) { return FindByName(mlstBillboards, asName); }

// Unlike the other factory calls, this one offers no choice about the container: a beam is added
// to it straight away.
cBeam* cWorld3D::CreateBeam(const tString& asName) {
  cBeam* pBeam = new cBeam(asName, mpResources, mpGraphics);
  mlstBeams.push_back(pBeam);
  mpPortalContainer->Add(pBeam, false);
  return pBeam;
}

void cWorld3D::DestroyBeam(cBeam* apObject) {
  if (apObject == nullptr) return;
  mpPortalContainer->Remove(apObject);
  if (!Unlink(mlstBeams, apObject)) return;
  delete apObject;
}

cBeam* cWorld3D::GetBeam(const tString& asName) { return FindByName(mlstBeams, asName); }

//---------------------------------------------------------------------------------------
// Particle systems

cParticleSystem3D* cWorld3D::CreateParticleSystem(const tString& asName, const tString& asType, const cVector3f& avSize,
                                                  const cMatrixf& a_mtxTransform) {
  cParticleManager* pManager = mpResources ? mpResources->GetParticleManager() : nullptr;
  // A missing manager and a type that could not be created both end as null here and share the one
  // error message below.
  cParticleSystem3D* pPS = pManager ? pManager->CreatePS3D(asName, asType, avSize, a_mtxTransform) : nullptr;
  if (pPS == nullptr) {
    Error("%sCouldn't create particle system '%s' of type '%s'\n", MapPrefix().c_str(), asName.c_str(), asType.c_str());
    return nullptr;
  }

  // Emitters collide their particles with this world's physics.
  for (int i = 0; i < pPS->GetEmitterNum(); ++i) {
    // The emitters, not the system, are what the container holds, so both places that delete a
    // system must remove each emitter from it.
    pPS->GetEmitter(i)->SetWorld(this);
    mpPortalContainer->Add(pPS->GetEmitter(i), false);
  }
  mlstParticleSystems.push_back(pPS);
  return pPS;
}

// A system that UpdateParticles has already deleted is no longer in the list, so the call returns
// before apPS is read.
void cWorld3D::DestroyParticleSystem(cParticleSystem3D* apPS) {
  if (apPS == nullptr) return;
  if (!Unlink(mlstParticleSystems, apPS)) return;
  for (int i = 0; i < apPS->GetEmitterNum(); ++i) mpPortalContainer->Remove(apPS->GetEmitter(i));
  delete apPS;
}

cParticleSystem3D* cWorld3D::GetParticleSystem(const tString& asName) {
  return FindByName(mlstParticleSystems, asName);
}

// Compares pointer values without reading apPS, so it may be asked about a system that has since
// been deleted. A true answer does not prove it is the same system, since a new one can be
// allocated at the old address; cEntityRef adds the serial check for that.
bool cWorld3D::ParticleSystemExists(cParticleSystem3D* apPS) {
  return std::find(mlstParticleSystems.begin(), mlstParticleSystems.end(), apPS) != mlstParticleSystems.end();
}

//---------------------------------------------------------------------------------------
// Holds on entities the world may delete on its own

namespace {
// Overloads that let the one template below ask the right list for either kind of entity.
bool Lists(cWorld3D* apWorld, cSoundEntity* apEntity) { return apWorld->SoundEntityExists(apEntity); }
bool Lists(cWorld3D* apWorld, cParticleSystem3D* apEntity) { return apWorld->ParticleSystemExists(apEntity); }
}  // namespace

template <class T>
T* cEntityRef<T>::Get(cWorld3D* apWorld) const {
  // The list is searched first: only an entity still in it may be read.
  if (mpEntity == nullptr || apWorld == nullptr || !Lists(apWorld, mpEntity)) return nullptr;
  // A deleted entity's address can be given to a new one, which would then pass the list search.
  // Say a hold was taken on serial 7 and a new sound with serial 12 now sits at that address: the
  // serials differ and the hold gives null.
  return mpEntity->GetSerial() == mlSerial ? mpEntity : nullptr;
}

// The template's body is in this source file, so each type it is used with elsewhere has to be
// instantiated here. A third type would need its own line, and a Lists overload as well.
template class cEntityRef<cSoundEntity>;
template class cEntityRef<cParticleSystem3D>;

//---------------------------------------------------------------------------------------
// Collider entities

cColliderEntity* cWorld3D::CreateColliderEntity(const tString& asName, iPhysicsBody* apBody) {
  // The collider is given the physics world as it is at this moment, which may be null, so
  // SetPhysicsWorld should come first.
  cColliderEntity* pCollider = new cColliderEntity(asName, apBody, mpPhysicsWorld);
  mlstColliders.push_back(pCollider);
  return pCollider;
}

void cWorld3D::DestroyColliderEntity(cColliderEntity* apCollider) {
  if (apCollider == nullptr || !Unlink(mlstColliders, apCollider)) return;
  delete apCollider;
}

cColliderEntity* cWorld3D::GetColliderEntity(const tString& asName) { return FindByName(mlstColliders, asName); }

//---------------------------------------------------------------------------------------
// Sound entities

cSoundEntity* cWorld3D::CreateSoundEntity(const tString& asName, const tString& asSoundEntity, bool abRemoveWhenOver) {
  cSoundEntityManager* pManager = mpResources ? mpResources->GetSoundEntityManager() : nullptr;
  cSoundHandler* pHandler = mpSound ? mpSound->GetSoundHandler() : nullptr;
  // Data is asked for only when both the manager and the sound handler exist, so a world without
  // sound reports the same error as an unknown sound name and returns null.
  cSoundEntityData* pData = pManager && pHandler ? pManager->CreateSoundEntity(asSoundEntity) : nullptr;
  if (pData == nullptr) {
    Error("%sCannot find sound entity '%s'\n", MapPrefix().c_str(), asSoundEntity.c_str());
    return nullptr;
  }
  // With abRemoveWhenOver set, UpdateSoundEntities deletes this entity once it stops, and the
  // returned pointer then dangles. Callers that keep it should use a cEntityRef.
  cSoundEntity* pEntity = new cSoundEntity(asName, pData, pManager, this, pHandler, abRemoveWhenOver);
  mlstSoundEntities.push_back(pEntity);
  return pEntity;
}

// Needs no null test of its own: the search does not find null among the entities created here, so
// the function returns early.
void cWorld3D::DestroySoundEntity(cSoundEntity* apEntity) {
  if (!Unlink(mlstSoundEntities, apEntity)) return;
  delete apEntity;
}

cSoundEntity* cWorld3D::GetSoundEntity(const tString& asName) { return FindByName(mlstSoundEntities, asName); }

bool cWorld3D::SoundEntityExists(cSoundEntity* apEntity) {
  return std::find(mlstSoundEntities.begin(), mlstSoundEntities.end(), apEntity) != mlstSoundEntities.end();
}

// Clears the sound pointers held by bodies and joints before the sounds are deleted; otherwise the
// next physics step could reach a scrape, roll or joint sound that no longer exists.
void cWorld3D::DestroyAllSoundEntities() {
  if (mpPhysicsWorld) {
    cPhysicsBodyIterator bodyIt = mpPhysicsWorld->GetBodyIterator();
    while (bodyIt.HasNext()) {
      iPhysicsBody* pBody = bodyIt.Next();
      pBody->SetScrapeSoundEntity(nullptr);
      pBody->SetRollSoundEntity(nullptr);
    }
    cPhysicsJointIterator jointIt = mpPhysicsWorld->GetJointIterator();
    while (jointIt.HasNext()) jointIt.Next()->SetSound(nullptr);
  }
  STLDeleteAll(mlstSoundEntities);
}

//---------------------------------------------------------------------------------------
// Start positions and areas

cStartPosEntity* cWorld3D::CreateStartPos(const tString& asName) {
  // Names are not checked for duplicates. GetStartPosEntity returns the earliest with the name,
  // and GetFirstStartPosEntity the first created of all.
  cStartPosEntity* pStart = new cStartPosEntity(asName);
  mlstStartPosEntities.push_back(pStart);
  return pStart;
}

cStartPosEntity* cWorld3D::GetStartPosEntity(const tString& asName) { return FindByName(mlstStartPosEntities, asName); }

cStartPosEntity* cWorld3D::GetFirstStartPosEntity() {
  return mlstStartPosEntities.empty() ? nullptr : mlstStartPosEntities.front();
}

cAreaEntity* cWorld3D::CreateAreaEntity(const tString& asName) {
  cAreaEntity* pArea = new cAreaEntity(asName);
  // The first area with a name holds it in the map. A later one with the same name is still
  // returned to its creator, but goes to a side list so that the destructor can free it;
  // GetAreaEntity does not find it and CreateSaveData does not write it.
  if (!m_mapAreaEntities.insert(tAreaEntityMap::value_type(asName, pArea)).second) mlstShadowedAreas.push_back(pArea);
  return pArea;
}

cAreaEntity* cWorld3D::GetAreaEntity(const tString& asName) {
  tAreaEntityMapIt it = m_mapAreaEntities.find(asName);
  return it == m_mapAreaEntities.end() ? nullptr : it->second;
}

//---------------------------------------------------------------------------------------
// Path nodes

void cWorld3D::AddAINode(const tString& asName, const tString& asType, const cVector3f& avPosition) {
  GetAINodeList(asType)->push_back(cTempAiNode(avPosition, asName));
}

// Creates an empty list for a type seen for the first time, so the result is not null. Asking is
// therefore enough to make the type known to CreateAINodeContainer, even with no nodes added.
tTempAiNodeList* cWorld3D::GetAINodeList(const tString& asType) { return &m_mapTempNodes[asType]; }

// Gives an empty path when there are no resources or the world has no file name.
tString cWorld3D::GetMapPath() {
  if (mpResources == nullptr || msFileName.empty()) return "";
  return mpResources->GetFileSearcher()->GetFilePath(msFileName);
}

// Turns the temporary nodes collected under one type name into a container with edges. The nodes
// must have been added beforehand: they are read once here, and later AddAINode calls do not reach
// a finished container.
cAINodeContainer* cWorld3D::CreateAINodeContainer(const tString& asName, const tString& asNodeName,
                                                  const cVector3f& avSize, bool abNodeIsAtCenter, int alMinEdges,
                                                  int alMaxEdges, float afMaxEdgeDistance, float afMaxHeight) {
  // The container's name alone identifies it. A second request with the same name gets the
  // existing one, and its node type, size and edge limits are ignored.
  for (cAINodeContainer* pContainer : mlstAINodeContainers) {
    if (pContainer->GetName() == asName) return pContainer;
  }

  // find is used rather than GetAINodeList, which would create the missing type and hide the
  // error.
  auto typeIt = m_mapTempNodes.find(asNodeName);
  if (typeIt == m_mapTempNodes.end()) {
    Warning("AI node type '%s' does not exist!\n", asNodeName.c_str());
    return nullptr;
  }

  cAINodeContainer* pContainer = new cAINodeContainer(asName, asNodeName, this, avSize);
  mlstAINodeContainers.push_back(pContainer);
  // The limits and all the nodes have to be in place before the edges are loaded or built at the
  // end, since the edges join those nodes within those limits.
  pContainer->SetNodeIsAtCenter(abNodeIsAtCenter);
  pContainer->SetMinEdges(alMinEdges);
  pContainer->SetMaxEdges(alMaxEdges);
  pContainer->SetMaxEdgeDistance(afMaxEdgeDistance);
  pContainer->SetMaxHeight(afMaxHeight);
  pContainer->ReserveSpace(typeIt->second.size());
  for (const cTempAiNode& node : typeIt->second) pContainer->AddNode(node.msName, node.mvPos, nullptr);

  const tString sMapPath = GetMapPath();
  // The cache file's name comes from the map's path and the container's name, so containers of one
  // map are told apart by name.
  pContainer->LoadOrBuildEdges(cAINodeContainer::GetCacheFileName(sMapPath, asName), sMapPath);
  return pContainer;
}

cAStarHandler* cWorld3D::CreateAStarHandler(cAINodeContainer* apContainer) {
  // The world keeps and frees the handler. Each call makes a new one, even for a container that
  // already has a handler.
  cAStarHandler* pHandler = new cAStarHandler(apContainer);
  mlstAStarHandlers.push_back(pHandler);
  return pHandler;
}

void cWorld3D::GenerateAINodes(cAINodeGeneratorParams* apParams) {
  // Does nothing when the world was built without an AI module.
  if (mpAI) mpAI->GetNodeGenerator()->Generate(this, apParams);
}

//---------------------------------------------------------------------------------------
// Save record

namespace {
// Adds a record for every object marked as saved. CreateSaveData may return null, in which case
// the object is passed over; otherwise the fresh record is filled by SaveToSaveData before it is
// handed to the handler.
template <class LIST>
void AddObjectSaveData(LIST& aList, cSaveDataHandler* apHandler) {
  for (auto pObject : aList) {
    if (!pObject->IsSaved()) continue;
    iSaveData* pData = pObject->CreateSaveData();
    if (pData == nullptr) continue;
    pObject->SaveToSaveData(pData);
    apHandler->Add(pData);
  }
}
}  // namespace

// Saves the objects one record each, then the world's own record. Beams and colliders are not
// written here.
void cWorld3D::AddSaveData(cSaveDataHandler* apHandler) {
  AddObjectSaveData(mlstMeshEntities, apHandler);
  AddObjectSaveData(mlstBillboards, apHandler);
  AddObjectSaveData(mlstLights, apHandler);
  AddObjectSaveData(mlstSoundEntities, apHandler);
  AddObjectSaveData(mlstParticleSystems, apHandler);
  apHandler->Add(CreateSaveData());
}

// Builds the record that CreateSaveObject later reads back: start positions, areas and the scene's
// local script variables. Without a scene the variable list is left empty.
cSaveData_cWorld3D* cWorld3D::CreateSaveData() {
  cSaveData_cWorld3D* pData = new cSaveData_cWorld3D();
  for (cStartPosEntity* pStart : mlstStartPosEntities) pData->mlstStartpos.Add(*pStart);
  for (auto& entry : m_mapAreaEntities) pData->mlstAreaEntities.Add(*entry.second);
  if (mpScene) {
    for (auto& entry : *mpScene->GetLocalVarMap()) pData->mlstScriptVars.Add(entry.second);
  }
  return pData;
}

// Restores into the world that is already loaded instead of making a new object, so it returns
// null on success as well as when there is no game, scene or world. The current scene must
// therefore have its world before this runs.
iSaveObject* cSaveData_cWorld3D::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  (void)apSaveObjectHandler;
  cScene* pScene = apGame ? apGame->GetScene() : nullptr;
  cWorld3D* pWorld = pScene ? pScene->GetWorld3D() : nullptr;
  if (pWorld == nullptr) return nullptr;

  cContainerListIterator<cStartPosEntity> startIt = mlstStartpos.GetIterator();
  while (startIt.HasNext()) {
    cStartPosEntity& saved = startIt.Next();
    pWorld->CreateStartPos(saved.msName)->SetMatrix(saved.m_mtxTransform);
  }
  cContainerListIterator<cAreaEntity> areaIt = mlstAreaEntities.GetIterator();
  while (areaIt.HasNext()) {
    cAreaEntity& saved = areaIt.Next();
    // Creation goes through the normal factory so that the world owns the area; the remaining
    // saved fields are then copied over one by one. A field added to the area needs a line here
    // too.
    cAreaEntity* pArea = pWorld->CreateAreaEntity(saved.msName);
    pArea->msType = saved.msType;
    pArea->m_mtxTransform = saved.m_mtxTransform;
    pArea->mvSize = saved.mvSize;
  }
  cContainerListIterator<cScriptVar> varIt = mlstScriptVars.GetIterator();
  while (varIt.HasNext()) {
    cScriptVar& saved = varIt.Next();
    // The variable is created in the scene, not in the world, matching where CreateSaveData took
    // it from.
    cScriptVar* pVar = pScene->CreateLocalVar(saved.msName);
    // A value the file did not give as a whole number leaves the variable as it is.
    if (saved.mlVal != kSerializeIntNotGiven) pVar->mlVal = saved.mlVal;
  }
  return nullptr;
}

int cSaveData_cWorld3D::GetSaveCreatePrio() { return 4; }

}  // namespace kes
