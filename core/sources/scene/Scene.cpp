// The scene module: cameras, worlds, map loading, the per-step update, frame drawing and
// the script variables.
#include "scene/Scene.h"

#include <algorithm>

#include "game/Updater.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/RenderList.h"
#include "graphics/Renderer2D.h"
#include "graphics/Renderer3D.h"
#include "graphics/RendererPostEffects.h"
#include "physics/Physics.h"
#include "resources/FileSearcher.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/Resources.h"
#include "scene/Camera2D.h"
#include "scene/Collider2D.h"
#include "scene/World2D.h"
#include "scene/World3D.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "sound/SoundManager.h"
#include "system/Log.h"
#include "system/Script.h"
#include "system/ScriptManager.h"

namespace kes {

// Owns the cameras and worlds, keeps one camera and one world of each dimension current, and
// drives them every step and frame. The active camera's type decides whether Update and Render
// work on the 3D or the 2D world. Loading a map clears the local script variables and makes the
// new world current, while global variables and the names of loaded maps last until Reset.
static const char* kSeparator = "--------------------------------------------------------\n";

namespace {
/// The lower-cased file name without folder and extension: the key of a loaded map.
tString MapKey(const tString& asFile) {
  // Folder, extension and case do not count: "maps/Level1.abc" gives "level1".
  return cString::ToLowerCase(cString::SetFileExt(cString::GetFileName(asFile), ""));
}
}  // namespace

cScene::cScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics, cSystem* apSystem,
               cAI* apAI, cHaptic* apHaptic)
    : iUpdateable("KES_Scene"),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpSound(apSound),
      mpPhysics(apPhysics),
      mpSystem(apSystem),
      mpAI(apAI),
      mpHaptic(apHaptic),
      mpCollider2D(new cCollider2D()),
      mbDrawScene(true),
      mbUpdateMap(true),
      mpCurrentWorld3D(nullptr),
      mpCurrentWorld2D(nullptr),
      mpActiveCamera(nullptr),
      mbCameraIsListener(true) {}

cScene::~cScene() {
  Log("Exiting Scene Module\n");
  Log("%s", kSeparator);
  STLDeleteAll(mlstWorld3D);
  STLDeleteAll(mlstCamera);
  // The 2D world was handed the collider when it was made, so the world goes first.
  delete mpCurrentWorld2D;
  delete mpCollider2D;
  Log("%s\n", kSeparator);
}

//---------------------------------------------------------------------------------------
// Update

void cScene::Update(float afTimeStep) {
  // Without an active camera neither world nor script is stepped, as the camera's type picks the
  // world.
  if (mpActiveCamera == nullptr) return;

  if (mpActiveCamera->GetType() == eCameraType_3D) {
    cCamera3D* pCamera3D = static_cast<cCamera3D*>(mpActiveCamera);
    if (mbCameraIsListener && mpSound && mpSound->GetLowLevel()) {
      mpSound->GetLowLevel()->SetListenerAttributes(pCamera3D->GetPosition(), cVector3f(0, 0, 0),
                                                    pCamera3D->GetForward() * -1.0f, pCamera3D->GetUp());
    }
    if (mbUpdateMap && mpCurrentWorld3D) {
      mpCurrentWorld3D->Update(afTimeStep);
      // Run after the world's own update, so the script sees the state of this step.
      if (mpCurrentWorld3D->GetScript()) mpCurrentWorld3D->GetScript()->Run("OnUpdate()");
    }
  } else {
    if (mbUpdateMap && mpCurrentWorld2D) {
      mpCurrentWorld2D->Update(afTimeStep);
      if (mpCurrentWorld2D->GetScript()) mpCurrentWorld2D->GetScript()->Run("OnUpdate()");
      if (mpGraphics && mpGraphics->GetDrawer()) mpGraphics->GetDrawer()->UpdateBackgrounds();
    }
  }
}

// Worlds and cameras stay. As the map names are forgotten, a 2D map loaded afterwards runs its
// OnStart again.
void cScene::Reset() {
  m_mapLocalVars.clear();
  m_mapGlobalVars.clear();
  m_setLoadedMaps.clear();
}

//---------------------------------------------------------------------------------------
// Drawing

void cScene::SetDrawScene(bool abX) {
  mbDrawScene = abX;
  cRenderer3D* pRenderer = mpGraphics ? mpGraphics->GetRenderer3D() : nullptr;
  // Emptied on every call, even if the value stays the same, so entries gathered before a switch
  // do not outlive it.
  if (pRenderer) pRenderer->GetRenderList()->Clear();
}

// Fills the render list for a drawn 3D scene; a 2D camera has no such list to prepare. Each early
// return leaves the list as it was.
void cScene::UpdateRenderList(float afFrameTime) {
  if (!mbDrawScene || mpActiveCamera == nullptr || mpActiveCamera->GetType() != eCameraType_3D) return;
  if (mpCurrentWorld3D == nullptr) return;
  cRenderer3D* pRenderer = mpGraphics ? mpGraphics->GetRenderer3D() : nullptr;
  if (pRenderer) pRenderer->UpdateRenderList(mpCurrentWorld3D, static_cast<cCamera3D*>(mpActiveCamera), afFrameTime);
}

// The order is world, post-scene callback, post effects, 2D drawer, post-GUI callback. The updater
// gets both callbacks even when the scene is not drawn, so it must not be null.
void cScene::Render(cUpdater* apUpdater, float afFrameTime) {
  if (mbDrawScene && mpActiveCamera) {
    if (mpActiveCamera->GetType() == eCameraType_3D) {
      cRenderer3D* pRenderer = mpGraphics ? mpGraphics->GetRenderer3D() : nullptr;
      if (mpCurrentWorld3D && pRenderer)
        pRenderer->RenderWorld(mpCurrentWorld3D, static_cast<cCamera3D*>(mpActiveCamera), afFrameTime);
    } else if (mpCurrentWorld2D) {
      RenderWorld2D(static_cast<cCamera2D*>(mpActiveCamera), mpCurrentWorld2D);
    }
    // Called before the post effects, so what the updater draws here is covered by them.
    apUpdater->OnPostSceneDraw();
    cRendererPostEffects* pPostEffects = mpGraphics ? mpGraphics->GetRendererPostEffects() : nullptr;
    if (pPostEffects) pPostEffects->Render();
  } else {
    apUpdater->OnPostSceneDraw();
  }
  // Drawn after the post effects, which therefore leave the drawer's output untouched.
  if (mpGraphics && mpGraphics->GetDrawer()) mpGraphics->GetDrawer()->DrawAll();
  apUpdater->OnPostGUIDraw();
}

//---------------------------------------------------------------------------------------
// Cameras

cCamera3D* cScene::CreateCamera3D(eCameraMoveMode aMoveMode) {
  // The camera keeps its own default move mode; the argument is the caller's wish only.
  (void)aMoveMode;
  cCamera3D* pCamera = new cCamera3D();
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  if (pLowLevel) {
    cVector2f vSize = pLowLevel->GetScreenSize();
    // The check avoids dividing by a zero height; a screen of 800 by 600 gives an aspect of about
    // 1.33.
    if (vSize.y > 0) pCamera->SetAspect(vSize.x / vSize.y);
  }
  // The scene owns the camera from here on; it is deleted by DestroyCamera or with the scene.
  mlstCamera.push_back(pCamera);
  return pCamera;
}

cCamera2D* cScene::CreateCamera2D(unsigned int alW, unsigned int alH) {
  cCamera2D* pCamera = new cCamera2D(alW, alH);
  mlstCamera.push_back(pCamera);
  return pCamera;
}

void cScene::DestroyCamera(iCamera* apCam) {
  tCameraListIt it = std::find(mlstCamera.begin(), mlstCamera.end(), apCam);
  // A camera the scene does not hold, null included, is ignored and not deleted.
  if (it == mlstCamera.end()) return;
  mlstCamera.erase(it);
  // Cleared before the delete, so Update and Render find no camera instead of a dangling one.
  if (mpActiveCamera == apCam) mpActiveCamera = nullptr;
  delete apCam;
}

// Update moves the listener for 3D cameras only, so for a 2D camera it is placed here and again in
// SetCameraPosition.
void cScene::SetCamera(iCamera* apCam) {
  mpActiveCamera = apCam;
  if (apCam && apCam->GetType() == eCameraType_2D && mbCameraIsListener && mpSound && mpSound->GetLowLevel())
    mpSound->GetLowLevel()->SetListenerPosition(static_cast<cCamera2D*>(apCam)->GetPosition());
}

void cScene::SetCameraPosition(const cVector3f& avPos) {
  if (mpActiveCamera == nullptr) return;
  if (mpActiveCamera->GetType() == eCameraType_2D) static_cast<cCamera2D*>(mpActiveCamera)->SetPosition(avPos);
  if (mbCameraIsListener && mpSound && mpSound->GetLowLevel()) mpSound->GetLowLevel()->SetListenerPosition(avPos);
}

// Reads 2D cameras only; with a 3D camera or none the origin is returned.
cVector3f cScene::GetCameraPosition() {
  if (mpActiveCamera == nullptr || mpActiveCamera->GetType() != eCameraType_2D) return cVector3f(0, 0, 0);
  return static_cast<cCamera2D*>(mpActiveCamera)->GetPosition();
}

//---------------------------------------------------------------------------------------
// Worlds

cWorld3D* cScene::CreateWorld3D(const tString& asName) {
  cWorld3D* pWorld = new cWorld3D(asName, mpGraphics, mpResources, mpSound, mpPhysics, this, mpSystem, mpAI, mpHaptic);
  // Listed for ownership only; the world becomes current through SetWorld3D.
  mlstWorld3D.push_back(pWorld);
  return pWorld;
}

// A world missing from the list is deleted all the same, so the pointer must be null or a live
// world.
void cScene::DestroyWorld3D(cWorld3D* apWorld) {
  if (apWorld == nullptr) return;
  tWorld3DListIt it = std::find(mlstWorld3D.begin(), mlstWorld3D.end(), apWorld);
  if (it != mlstWorld3D.end()) mlstWorld3D.erase(it);
  // The scene, the sound handler and the physics must not keep a deleted world as current.
  if (mpCurrentWorld3D == apWorld) SetWorld3D(nullptr);
  cRenderer3D* pRenderer = mpGraphics ? mpGraphics->GetRenderer3D() : nullptr;
  // SetWorld3D clears the list only when the current world changes. Clearing it here covers the
  // other worlds too, whose objects may still be listed.
  if (pRenderer) pRenderer->GetRenderList()->Clear();
  delete apWorld;
}

// Null is allowed and leaves no world current. The sound handler and the physics are told on each
// call, even when the world stays the same.
void cScene::SetWorld3D(cWorld3D* apWorld) {
  // The list and its occlusion queries point into the world that was drawn last.
  cRenderer3D* pRenderer = mpGraphics ? mpGraphics->GetRenderer3D() : nullptr;
  if (pRenderer && apWorld != mpCurrentWorld3D) {
    pRenderer->GetRenderList()->Clear();
    if (apWorld) pRenderer->WarmUpLightPasses();
  }
  mpCurrentWorld3D = apWorld;
  if (mpSound && mpSound->GetSoundHandler()) mpSound->GetSoundHandler()->SetWorld3D(apWorld);
  if (mpPhysics) mpPhysics->SetGameWorld(apWorld);
}

// On failure null is returned and the current world stays, but the local variables are already
// cleared by then.
cWorld3D* cScene::LoadWorld3D(const tString& asFile, bool abLoadScript, int alLoadFlags) {
  m_mapLocalVars.clear();

  tString sPath = mpResources ? mpResources->GetFileSearcher()->GetFilePath(asFile) : "";
  // The path is also empty when there are no resources, so the code below can use mpResources
  // without a check.
  if (sPath.empty()) {
    Error("World '%s' doesn't exist\n", asFile.c_str());
    return nullptr;
  }

  // What earlier maps' sound entities prepared and never played.
  if (cSoundManager* pSounds = mpResources->GetSoundManager()) pSounds->DropPreparedSoundData();
  cWorld3D* pWorld = mpResources->GetMeshLoaderHandler()->LoadWorld(sPath, alLoadFlags);
  if (pWorld == nullptr) {
    Error("Couldn't load world from '%s'\n", sPath.c_str());
    return nullptr;
  }

  if (abLoadScript) {
    // The script lies beside the map under the same name: "level1.abc" leads to "level1.ksc". If
    // it cannot be loaded, an error is logged and the world is used without one.
    tString sScriptFile = cString::SetFileExt(asFile, "ksc");
    iScript* pScript = mpResources->GetScriptManager()->CreateScript(sScriptFile);
    if (pScript)
      pWorld->SetScript(pScript);
    else
      Error("Couldn't load script '%s'\n", sScriptFile.c_str());
  }

  // The world that was current is not deleted here; that is left to DestroyWorld3D.
  SetWorld3D(pWorld);
  m_setLoadedMaps.insert(MapKey(asFile));
  return pWorld;
}

bool cScene::HasLoadedWorld(const tString& asFile) { return m_setLoadedMaps.count(MapKey(asFile)) != 0; }

void cScene::AddLoadedMap(const tString& asFile) { m_setLoadedMaps.insert(MapKey(asFile)); }

// The new world is built aside and replaces the old one only after it has loaded. Backgrounds and
// local variables are cleared before that, so they are gone even if loading fails.
bool cScene::LoadMap2D(const tString& asFile) {
  if (mpGraphics && mpGraphics->GetDrawer()) mpGraphics->GetDrawer()->ClearBackgrounds();
  m_mapLocalVars.clear();

  cWorld2D* pWorld = new cWorld2D("", mpGraphics, mpResources, mpSound, mpCollider2D);
  if (!pWorld->CreateFromFile(asFile)) {
    // A map that did not load is dropped; the previous world stays current.
    delete pWorld;
    return false;
  }

  if (pWorld->GetScript()) {
    tString sKey = MapKey(asFile);
    // The insert succeeds only for a key not yet in the set, so OnStart runs on the first load and
    // OnLoad on every one. A map noted through AddLoadedMap counts as loaded and skips OnStart.
    if (m_setLoadedMaps.insert(sKey).second) pWorld->GetScript()->Run("OnStart()");
    pWorld->GetScript()->Run("OnLoad()");
  }

  // The collider is moved to the new world before the old one is deleted, so it does not keep a
  // pointer to freed memory.
  mpCollider2D->SetWorld(pWorld);
  delete mpCurrentWorld2D;
  mpCurrentWorld2D = pWorld;
  return true;
}

void cScene::RenderWorld2D(cCamera2D* apCam, cWorld2D* apWorld) {
  if (apWorld == nullptr) return;
  // The world draws itself first, then the renderer adds the objects with the world's grid map
  // lights.
  apWorld->Render(apCam);
  cRenderer2D* pRenderer = mpGraphics ? mpGraphics->GetRenderer2D() : nullptr;
  if (pRenderer) pRenderer->RenderObjects(apCam, apWorld->GetGridMapLights(), apWorld);
}

//---------------------------------------------------------------------------------------
// Script variables

cScriptVar* cScene::CreateVar(tScriptVarMap& aMap, const tString& asName) {
  // Names are matched without regard to case: "DoorOpen" and "dooropen" are one variable.
  tString sKey = cString::ToLowerCase(asName);
  tScriptVarMapIt it = aMap.find(sKey);
  // Creating a variable that exists returns it with its value untouched.
  if (it != aMap.end()) return &it->second;
  cScriptVar var;
  var.msName = asName;
  // The pointer leads into the map, so it must not be kept past the next clear, which comes for
  // local variables with every map load.
  return &aMap.insert(tScriptVarMap::value_type(sKey, var)).first->second;
}

// Unlike CreateVar this adds nothing; an unknown name gives null, which the caller has to check.
cScriptVar* cScene::GetVar(tScriptVarMap& aMap, const tString& asName) {
  tScriptVarMapIt it = aMap.find(cString::ToLowerCase(asName));
  return it == aMap.end() ? nullptr : &it->second;
}

cScriptVar* cScene::CreateLocalVar(const tString& asName) { return CreateVar(m_mapLocalVars, asName); }
cScriptVar* cScene::GetLocalVar(const tString& asName) { return GetVar(m_mapLocalVars, asName); }
cScriptVar* cScene::CreateGlobalVar(const tString& asName) { return CreateVar(m_mapGlobalVars, asName); }
cScriptVar* cScene::GetGlobalVar(const tString& asName) { return GetVar(m_mapGlobalVars, asName); }

}  // namespace kes
