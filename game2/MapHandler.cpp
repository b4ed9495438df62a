// The map handler's services: the entity registry, timers, light flashes, the queue of new
// entities, the item glow and its per-step update. Loading and changing maps is in
// MapHandlerLoad.cpp, the saved state in MapHandlerSave.cpp.
#include "MapHandler.h"

#include <algorithm>

#include "EffectLightFlash.h"
#include "GameEnemy.h"
#include "GameEntity.h"
#include "GameItem.h"
#include "GameMusicHandler.h"
#include "GameStickArea.h"
#include "GameTypes.h"
#include "Init.h"
#include "MapHandlerSoundCallback.h"
#include "WorldCache.h"
#include "game/Game.h"
#include "graphics/GpuProgram.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/RenderList.h"
#include "graphics/Renderer3D.h"
#include "graphics/VertexBuffer.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/Camera3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

namespace {
// Erases at most one match; an item that isn't in the list leaves it unchanged, so the Remove
// methods below may be called for something already gone.
template <class T>
void RemoveFirst(std::list<T*>& alstList, T* apItem) {
  auto it = std::find(alstList.begin(), alstList.end(), apItem);
  if (it != alstList.end()) alstList.erase(it);
}

// The type is checked before the static_cast, so callers get null both when no camera is set and
// when the current one isn't a 3D camera.
kes::cCamera3D* CurrentCamera3D(kes::cScene* apScene) {
  kes::iCamera* pCamera = apScene->GetCamera();
  if (pCamera == nullptr || pCamera->GetType() != kes::eCameraType_3D) return nullptr;
  return static_cast<kes::cCamera3D*>(pCamera);
}
}  // namespace

//---------------------------------------------------------------------------------------
// Construction

cMapHandler::cMapHandler(cInit* apInit)
    : iUpdateable("MapHandler"),
      mpInit(apInit),
      mpScene(apInit->mpGame->GetScene()),
      mpResources(apInit->mpGame->GetResources()) {
  // Made before Reset, which calls DecResources on it when mbResetCache is set.
  mpWorldCache = new cWorldCache(mpInit);
  Reset();
  mpSoundCallback = new cMapHandlerSoundCallback(mpInit);
  kes::cSoundEntity::AddGlobalCallback(mpSoundCallback);
  mpMapChangeTexture =
      mpResources->GetTextureManager()->Create2D("other_mapchange.jpg", false, false, kes::eTextureType_Normal, 0);
}

// DestroyAll may leave global timers in the list, so the loop after it frees whatever timers
// remain.
cMapHandler::~cMapHandler() {
  if (mpMapChangeTexture) mpResources->GetTextureManager()->Destroy(mpMapChangeTexture);
  // Taken off the sound entities' list, so that a sound started after this handler is gone
  // never reaches a deleted listener.
  kes::cSoundEntity::RemoveGlobalCallback(mpSoundCallback);
  delete mpSoundCallback;
  delete mpWorldCache;
  DestroyAll();
  for (cGameTimer* pTimer : mlstTimers) delete pTimer;
}

//---------------------------------------------------------------------------------------
// Per step

void cMapHandler::Update(float afTimeStep) {
  mfGameTime += afTimeStep;
  UpdateLightFlashes();
  UpdateTimers(afTimeStep);

  for (auto& entry : m_mapGameEntities) {
    if (entry.second->IsActive()) entry.second->OnUpdate(afTimeStep);
  }

  DestroyMarkedEntities();
  CreateQueuedEntities();
  CarryOutMapChange();
}

// The handler owns the flashes: a dead one is deleted here, and erase hands back the next element
// so the walk goes on.
void cMapHandler::UpdateLightFlashes() {
  for (auto it = mlstLightFlashes.begin(); it != mlstLightFlashes.end();) {
    cEffectLightFlash* pFlash = *it;
    pFlash->Update(0);
    if (pFlash->IsDead()) {
      delete pFlash;
      it = mlstLightFlashes.erase(it);
    } else {
      ++it;
    }
  }
}

// Either flag leads to deletion; the break flag also runs BreakAction first. An entity with both
// set breaks once and is deleted once.
void cMapHandler::DestroyMarkedEntities() {
  for (tGameEntityMapIt it = m_mapGameEntities.begin(); it != m_mapGameEntities.end();) {
    iGameEntity* pEntity = it->second;
    if (!pEntity->GetDestroyMe() && !pEntity->GetBreakMe()) {
      ++it;
      continue;
    }
    // Runs while the entity is still registered, so it can still be found by name. Entities
    // registered meanwhile don't upset the walk, since inserting into a multimap keeps its
    // iterators valid.
    if (pEntity->GetBreakMe()) pEntity->BreakAction();
    // Out of the enemy lists first, so that nothing walks a deleted enemy (items and stick
    // areas leave their lists in their destructors).
    ForgetEntity(pEntity);
    // Otherwise GetLatestEntity would hand out a deleted entity; it answers null until the next
    // registration.
    if (mpLatestEntity == pEntity) mpLatestEntity = nullptr;
    // Erased before the delete: a destructor may register new entities, never this one again.
    it = m_mapGameEntities.erase(it);
    delete pEntity;
  }
}

void cMapHandler::ForgetEntity(iGameEntity* apEntity) {
  // The cast gives null for anything but an enemy, so other entities pass through untouched.
  if (auto* pEnemy = dynamic_cast<iGameEnemy*>(apEntity)) {
    mlstGameEnemies.remove(pEnemy);
    // The music handler keeps the enemies hunting the player as well.
    if (mpInit->mpMusicHandler) mpInit->mpMusicHandler->RemoveAttacker(pEnemy);
  }
}

void cMapHandler::CreateQueuedEntities() {
  if (mlstNewEntities.empty()) return;
  // Taken out first: an entity's loader may queue further entities for the next update.
  tNewEntityList lstNew;
  lstNew.swap(mlstNewEntities);
  kes::cWorld3D* pWorld = mpScene->GetWorld3D();
  for (cNewEntity& newEntity : lstNew) {
    // The queue is already emptied, so without a world these entities are dropped with a warning,
    // not kept for a later update.
    if (pWorld == nullptr) {
      kes::Warning("No world to create entity '%s' in!\n", newEntity.msName.c_str());
      continue;
    }
    pWorld->CreateEntity(newEntity.msName, newEntity.m_mtxTransform, newEntity.msFile, true);
  }
}

void cMapHandler::OnDraw() {
  // Unlike Update, this doesn't check IsActive: inactive entities get the call too and must decide
  // for themselves whether to draw.
  for (auto& entry : m_mapGameEntities) entry.second->OnDraw();
}

void cMapHandler::OnPostSceneDraw() {
  RenderItemEffect();
  kes::cCamera3D* pCamera = CurrentCamera3D(mpScene);
  // The item glow leaves the model-view matrix of the last mesh it drew. Setting the plain view
  // matrix again lets the entities draw in world coordinates.
  if (pCamera)
    mpInit->mpGame->GetGraphics()->GetLowLevel()->SetMatrix(kes::eMatrix_ModelView, pCamera->GetViewMatrix());
  for (auto& entry : m_mapGameEntities) entry.second->OnPostSceneDraw();
}

//---------------------------------------------------------------------------------------
// Entity registry

void cMapHandler::AddGameEntity(iGameEntity* apEntity) {
  kes::tString sKey = kes::cString::ToLowerCase(apEntity->GetName());
  // The clash is only warned about. With "Door" and then "door" registered, both sit under the key
  // "door", and a lookup of "DOOR" finds the one registered first.
  tGameEntityMapIt it = FindFirst(sKey);
  if (it != m_mapGameEntities.end()) {
    kes::Warning("Entity '%s' with file '%s' has name already taken by '%s'!\n", apEntity->GetName().c_str(),
                 apEntity->GetFileName().c_str(), it->second->GetFileName().c_str());
  }
  m_mapGameEntities.insert(tGameEntityMap::value_type(sKey, apEntity));
  mpLatestEntity = apEntity;
}

iGameEntity* cMapHandler::GetGameEntity(const kes::tString& asName, bool abLogError) {
  tGameEntityMapIt it = FindFirst(kes::cString::ToLowerCase(asName));
  if (it == m_mapGameEntities.end()) {
    if (abLogError) {
      // The map may have refused the node that would have made it: name the map.
      kes::cWorld3D* pWorld = mpScene ? mpScene->GetWorld3D() : nullptr;
      const kes::tString sIn = pWorld && !pWorld->GetFileName().empty() ? " in '" + pWorld->GetFileName() + "'" : "";
      kes::Error("Couldn't find game entity '%s'%s\n", asName.c_str(), sIn.c_str());
    }
    return nullptr;
  }
  return it->second;
}

tGameEntityMapIt cMapHandler::FindFirst(const kes::tString& asLowerName) {
  // Equal names sit in the order they were registered, from the lower bound on.
  tGameEntityMapIt it = m_mapGameEntities.lower_bound(asLowerName);
  // The lower bound is the first key not less than the name, which may be a different one: with
  // only "door2" registered, looking for "door" lands on "door2", so the key is compared.
  if (it == m_mapGameEntities.end() || it->first != asLowerName) return m_mapGameEntities.end();
  return it;
}

// Deletion is left to DestroyMarkedEntities, so this may be called from an entity's own OnUpdate
// or a timer callback. Until then the entity gets no more updates but can still be found by name.
void cMapHandler::RemoveGameEntity(iGameEntity* apEntity) {
  apEntity->SetDestroyMe(true);
  apEntity->SetActive(false);
}

// A request made by a timer callback or an entity's OnUpdate is carried out at the end of that
// same Update; one made while the queue is being worked off waits for the next.
void cMapHandler::CreateNewEntity(const kes::tString& asName, const kes::tString& asFile,
                                  const kes::cMatrixf& a_mtxTransform) {
  kes::Log("adding...\n");
  cNewEntity newEntity;
  newEntity.m_mtxTransform = a_mtxTransform;
  newEntity.msName = asName;
  newEntity.msFile = asFile;
  mlstNewEntities.push_back(newEntity);
  kes::Log("Pushed back new entity!\n");
}

// Duplicates aren't checked for, so an enemy added twice is walked twice; ForgetEntity's remove
// takes out both entries.
void cMapHandler::AddGameEnemy(iGameEnemy* apEnemy) { mlstGameEnemies.push_back(apEnemy); }

tGameEnemyIterator cMapHandler::GetGameEnemyIterator() { return tGameEnemyIterator(&mlstGameEnemies); }

void cMapHandler::AddGameItem(cGameItem* apItem) { mlstGameItems.push_back(apItem); }

void cMapHandler::RemoveGameItem(cGameItem* apItem) { RemoveFirst(mlstGameItems, apItem); }

void cMapHandler::AddStickArea(cGameStickArea* apArea) { mlstStickAreas.push_back(apArea); }

void cMapHandler::RemoveStickArea(cGameStickArea* apArea) { RemoveFirst(mlstStickAreas, apArea); }

// Expects a real body: null would match the first area whose attached body is null.
cGameStickArea* cMapHandler::GetBodyStickArea(kes::iPhysicsBody* apBody) {
  for (cGameStickArea* pArea : mlstStickAreas) {
    if (pArea->GetAttachedBody() == apBody) return pArea;
  }
  return nullptr;
}

//---------------------------------------------------------------------------------------
// Timers

cGameTimer* cMapHandler::CreateTimer(const kes::tString& asName, float afTime, const kes::tString& asCallback,
                                     bool abGlobal) {
  // The list owns the timer, and UpdateTimers deletes it after it fires, so a caller shouldn't
  // keep the pointer for long. Names may repeat; GetTimer finds the oldest.
  cGameTimer* pTimer = new cGameTimer();
  pTimer->msName = asName;
  pTimer->mfTime = afTime;
  pTimer->msCallback = asCallback;
  pTimer->mbGlobal = abGlobal;
  mlstTimers.push_back(pTimer);
  return pTimer;
}

cGameTimer* cMapHandler::GetTimer(const kes::tString& asName) {
  for (cGameTimer* pTimer : mlstTimers) {
    // Letter case counts here, unlike for entities. A timer stays in the list while its callback
    // runs, so a callback that creates a timer of its own name still finds the old one here until
    // it returns.
    if (pTimer->msName == asName) return pTimer;
  }
  return nullptr;
}

void cMapHandler::UpdateTimers(float afTimeStep) {
  // Only the timers there are now: a callback's timers are appended behind them and wait for
  // the next step, so a callback that makes itself again with no time left can't hold the
  // walk forever.
  size_t lLeft = mlstTimers.size();
  for (tGameTimerListIt it = mlstTimers.begin(); lLeft > 0 && it != mlstTimers.end(); --lLeft) {
    cGameTimer* pTimer = *it;
    // Dropped without running its callback. This is how to cancel a timer from inside a callback,
    // since deleting it there would break the walk.
    if (pTimer->mbDeleteMe) {
      it = mlstTimers.erase(it);
      delete pTimer;
      continue;
    }
    if (!pTimer->mbPaused) pTimer->mfTime -= afTimeStep;
    // A timer of 0.05 seconds with steps of 0.02 goes to 0.03, 0.01 and -0.01 and fires on the
    // third step; the overshoot is lost.
    if (pTimer->mfTime > 0) {
      ++it;
      continue;
    }

    // A callback OnTime and the name t1 give the command OnTime("t1").
    kes::tString sCommand = pTimer->msCallback + "(\"" + pTimer->msName + "\")";
    // Read before the script runs: RemoveLocalTimers and Reset both raise the count, and a
    // difference afterwards means that it and pTimer may no longer be valid.
    unsigned int lEpoch = mlTimerListEpoch;
    mpInit->RunScriptCommand(sCommand);
    // The callback reset the game or left the map: the timers this walk held are gone.
    if (lEpoch != mlTimerListEpoch) return;
    it = mlstTimers.erase(it);
    delete pTimer;
  }
}

void cMapHandler::RemoveLocalTimers() {
  // Raised even when no local timer exists, so an UpdateTimers walk in progress stops in that case
  // too.
  ++mlTimerListEpoch;
  for (tGameTimerListIt it = mlstTimers.begin(); it != mlstTimers.end();) {
    if (!(*it)->mbGlobal) {
      delete *it;
      it = mlstTimers.erase(it);
    } else {
      ++it;
    }
  }
}

//---------------------------------------------------------------------------------------
// Effects

void cMapHandler::AddLightFlash(const kes::cVector3f& avPos, float afRadius, const kes::cColor& aColor, float afAddTime,
                                float afNegTime) {
  // The list takes ownership; UpdateLightFlashes deletes the flash once it reports itself dead.
  mlstLightFlashes.push_back(new cEffectLightFlash(mpInit, avPos, afRadius, aColor, afAddTime, afNegTime));
}

void cMapHandler::PrintSoundsPlaying() {
  kes::Log("Sounds: ");
  kes::tSoundEntryList* pList = mpInit->mpGame->GetSound()->GetSoundHandler()->GetWorldEntryList();
  for (kes::cSoundEntry& entry : *pList) {
    kes::Log("'%s', ", entry.msName.c_str());
  }
  kes::Log("\n");
}

void cMapHandler::RenderItemEffect() {
  if (!mpInit->mbFlashItems) return;
  kes::cCamera3D* pCamera = CurrentCamera3D(mpScene);
  if (pCamera == nullptr) return;

  // Looks for one glowing item first, so that no render state is touched when there is nothing to
  // draw. The drawing loop below applies the same three conditions.
  bool bFound = false;
  for (cGameItem* pItem : mlstGameItems) {
    if (pItem->IsActive() && pItem->GetFlashAlpha() > 0 && pItem->GetMeshEntity()) {
      bFound = true;
      break;
    }
  }
  if (!bFound) return;

  kes::iLowLevelGraphics* pLowGfx = mpInit->mpGame->GetGraphics()->GetLowLevel();
  pLowGfx->SetDepthTestActive(true);
  // The glow is tested against the scene's depth, so nearer geometry hides it, but it leaves that
  // depth unchanged. The blend adds the source, scaled by its alpha, to what is already on screen.
  pLowGfx->SetDepthWriteActive(false);
  pLowGfx->SetBlendActive(true);
  pLowGfx->SetBlendFunc(kes::eBlendFunc_SrcAlpha, kes::eBlendFunc_One);
  pLowGfx->SetActiveTextureUnit(0);
  // For materials without a fragment program: texture colour times constant colour. A texel of 0.8
  // with a glow of 0.5 gives 0.4 before blending.
  pLowGfx->SetTextureEnv(kes::eTextureParam_ColorSource1, kes::eTextureSource_Constant);
  pLowGfx->SetTextureEnv(kes::eTextureParam_ColorSource0, kes::eTextureSource_Texture);
  pLowGfx->SetTextureEnv(kes::eTextureParam_ColorFunc, kes::eTextureFunc_Modulate);

  for (cGameItem* pItem : mlstGameItems) {
    float fGlow = pItem->GetFlashAlpha();
    kes::cMeshEntity* pMeshEntity = pItem->GetMeshEntity();
    if (!pItem->IsActive() || fGlow <= 0 || pMeshEntity == nullptr) continue;

    pLowGfx->SetTextureConstantColor(kes::cColor(fGlow, 0));
    // Must be set before the vertex program below asks for the combined model-view-projection
    // matrix, or the mesh would be drawn with the previous item's transform.
    pLowGfx->SetMatrix(kes::eMatrix_ModelView,
                       kes::cMath::MatrixMul(pCamera->GetViewMatrix(), pMeshEntity->GetWorldMatrix()));

    for (int i = 0; i < pMeshEntity->GetMesh()->GetSubMeshNum(); ++i) {
      kes::cSubMeshEntity* pSub = pMeshEntity->GetSubMeshEntity(i);
      if (pSub == nullptr) continue;
      kes::iVertexBuffer* pVtxBuffer = pSub->GetVertexBuffer();
      kes::iMaterial* pMaterial = pSub->GetMaterial();
      if (pVtxBuffer == nullptr || pMaterial == nullptr) continue;

      // Both programs are optional; a missing one leaves that stage to the fixed pipeline, set up
      // above.
      kes::iGpuProgram* pVtxProg = pMaterial->GetVertexProgram(kes::eMaterialRenderType_Z, 0, nullptr);
      if (pVtxProg) {
        pVtxProg->Bind();
        pVtxProg->SetMatrixf("worldViewProj", kes::eGpuProgramMatrix_ModelViewProjection,
                             kes::eGpuProgramMatrixOp_Identity);
      }
      kes::iGpuProgram* pFragProg = pMaterial->GetFragmentProgram(kes::eMaterialRenderType_Z, 0, nullptr);
      if (pFragProg) {
        // The glow reaches a fragment program through this value, as the texture constant colour
        // serves the fixed pipeline.
        pFragProg->SetVec3f("ambientColor", fGlow, fGlow, fGlow);
        pFragProg->Bind();
      }

      pLowGfx->SetTexture(0, pMaterial->GetTexture(kes::eMaterialTexture_Diffuse));
      pVtxBuffer->Bind();
      pVtxBuffer->Draw();
      pVtxBuffer->UnBind();

      if (pFragProg) pFragProg->UnBind();
      if (pVtxProg) pVtxProg->UnBind();
    }
  }

  // Puts back the state changed above. With depth writes left off, later meshes would not enter
  // the depth buffer; with blending left on, they would be added to the picture.
  pLowGfx->SetTexture(0, nullptr);
  pLowGfx->SetActiveTextureUnit(0);
  pLowGfx->SetTextureEnv(kes::eTextureParam_ColorSource1, kes::eTextureSource_Previous);
  pLowGfx->SetTextureEnv(kes::eTextureParam_ColorSource0, kes::eTextureSource_Texture);
  pLowGfx->SetBlendActive(false);
  pLowGfx->SetDepthTestActive(true);
  pLowGfx->SetDepthWriteActive(true);
}

//---------------------------------------------------------------------------------------
// Reset

void cMapHandler::Reset() {
  mMapChanger.mbActive = false;
  msCurrentMap = "";
  if (mpInit->mbResetCache) mpWorldCache->DecResources();
  mvLoadedMaps.clear();
  // Reset may be called from a timer's callback, so the count is raised to stop the walk in
  // UpdateTimers before it touches its deleted element.
  ++mlTimerListEpoch;
  for (cGameTimer* pTimer : mlstTimers) delete pTimer;
  // Global timers go as well here. The list is emptied before DestroyAll, which deals with local
  // timers and must not meet pointers already deleted.
  mlstTimers.clear();
  DestroyAll();
  kes::cWorld3D* pWorld = mpScene->GetWorld3D();
  if (pWorld) {
    // The entities are gone by now, and the scene lets go of the world before it is destroyed, so
    // it doesn't keep a deleted world as current.
    mpScene->SetWorld3D(nullptr);
    mpScene->DestroyWorld3D(pWorld);
  }
  kes::cRenderer3D* pRenderer = mpInit->mpGame->GetGraphics()->GetRenderer3D();
  // The render list may still refer to objects of the destroyed world, so it is emptied before
  // anything is drawn from it.
  if (pRenderer && pRenderer->GetRenderList()) pRenderer->GetRenderList()->Clear();
}
