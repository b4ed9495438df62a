#pragma once
// The scene module: owns the 3D worlds and the cameras, knows the current world and camera,
// moves the sound listener with the camera, advances the current world once per logic step
// and runs its map script, builds the render list and draws the frame, and keeps the
// scripts' local and global variables and the set of maps loaded so far. A global
// updateable named "KES_Scene".

#include <list>
#include <map>
#include <set>

#include "game/ScriptVar.h"
#include "game/Updateable.h"
#include "math/MathTypes.h"
#include "scene/Camera3D.h"
#include "system/String.h"

namespace kes {

class cGraphics;
class cResources;
class cSound;
class cPhysics;
class cSystem;
class cAI;
class cHaptic;
class cUpdater;
class cWorld3D;
class cWorld2D;
class cCamera2D;
class cCollider2D;

typedef std::list<cWorld3D*> tWorld3DList;
typedef tWorld3DList::iterator tWorld3DListIt;
typedef std::list<iCamera*> tCameraList;
typedef tCameraList::iterator tCameraListIt;
/// Script variables by lower-case name.
typedef std::map<tString, cScriptVar> tScriptVarMap;
typedef tScriptVarMap::iterator tScriptVarMapIt;

/// Made by the platform setup, deleted by the engine root. Main thread only.
class cScene : public iUpdateable {
 public:
  /// The modules are not owned; any may be null in tests (the force-feedback module is null
  /// in this system). Drawing and map updating on, no world, no camera.
  cScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics, cSystem* apSystem,
         cAI* apAI, cHaptic* apHaptic);
  /// Deletes every listed world, every camera and the current 2D world.
  virtual ~cScene();

  cScene(const cScene&) = delete;
  cScene& operator=(const cScene&) = delete;

  //------------------------------------------------------------------------------------
  // iUpdateable

  /// Once per logic step: the listener follows a 3D camera; the current world (and its map
  /// script's "OnUpdate()") advance while map updating is on. Nothing without a camera.
  void Update(float afTimeStep) override;
  /// Forgets the local and global variables and the loaded maps.
  void Reset() override;

  //------------------------------------------------------------------------------------
  // Drawing

  /// Rebuilds the render list of the current 3D world through a 3D camera; afFrameTime in
  /// seconds.
  void UpdateRenderList(float afFrameTime);
  /// Draws one frame: the world (when drawing is on and a camera is current), the post-scene
  /// hook, the post effects (only with the world drawn), the 2D drawer, the post-GUI hook.
  void Render(cUpdater* apUpdater, float afFrameTime);
  /// Also clears the 3D renderer's render list.
  void SetDrawScene(bool abX);
  bool GetDrawScene() const { return mbDrawScene; }
  void SetUpdateMap(bool abX) { mbUpdateMap = abX; }
  bool GetUpdateMap() const { return mbUpdateMap; }

  //------------------------------------------------------------------------------------
  // Cameras (owned by the scene)

  /// A 3D camera with the screen's aspect.
  cCamera3D* CreateCamera3D(eCameraMoveMode aMoveMode);
  cCamera2D* CreateCamera2D(unsigned int alW, unsigned int alH);
  /// A camera the scene did not make is left alone.
  void DestroyCamera(iCamera* apCam);
  /// Makes the camera current; a 2D listener camera moves the listener to itself.
  void SetCamera(iCamera* apCam);
  iCamera* GetCamera() const { return mpActiveCamera; }
  /// Sets a 2D camera's position, and moves the listener there when the camera is the
  /// listener. Without a current camera nothing happens.
  void SetCameraPosition(const cVector3f& avPos);
  /// A 2D camera's position; (0, 0, 0) for a 3D camera or without a camera.
  cVector3f GetCameraPosition();
  void SetCameraIsListener(bool abX) { mbCameraIsListener = abX; }
  bool GetCameraIsListener() const { return mbCameraIsListener; }

  //------------------------------------------------------------------------------------
  // Worlds (owned by the scene)

  /// A new empty world, listed but not current.
  cWorld3D* CreateWorld3D(const tString& asName);
  /// Unlisted and deleted (an unlisted world is deleted all the same); null is ignored.
  void DestroyWorld3D(cWorld3D* apWorld);
  /// Makes the world current for the scene, the sound handler and the physics module.
  void SetWorld3D(cWorld3D* apWorld);
  cWorld3D* GetWorld3D() const { return mpCurrentWorld3D; }
  /// The physics module the worlds are made with; null in tests without one.
  cPhysics* GetPhysics() const { return mpPhysics; }
  /// Loads a map through the model loaders (with its script "<map>.ksc" when asked) and
  /// makes it current; the previous world stays listed. Null, with a log line, when the
  /// file is missing or cannot be loaded. The local variables are cleared in every case.
  cWorld3D* LoadWorld3D(const tString& asFile, bool abLoadScript, int alLoadFlags);
  /// Whether the map (any letter case, any extension) was loaded since the last Reset.
  bool HasLoadedWorld(const tString& asFile);
  /// The maps loaded since the last Reset: lower-case names without extension.
  const std::set<tString>& GetLoadedMaps() const { return m_setLoadedMaps; }
  /// Counts a map as loaded before (a save game restores the maps it had visited).
  void AddLoadedMap(const tString& asFile);
  /// Forgets every loaded map: each counts as never visited and is loaded fresh when entered.
  void ClearLoadedMaps() { m_setLoadedMaps.clear(); }

  /// Loads a 2D map and makes it current; false (the previous 2D world stays) on failure.
  bool LoadMap2D(const tString& asFile);
  cWorld2D* GetWorld2D() const { return mpCurrentWorld2D; }
  void RenderWorld2D(cCamera2D* apCam, cWorld2D* apWorld);

  //------------------------------------------------------------------------------------
  // Script variables, by name in any letter case; a variable keeps the name first given.

  cScriptVar* CreateLocalVar(const tString& asName);
  cScriptVar* GetLocalVar(const tString& asName);
  tScriptVarMap* GetLocalVarMap() { return &m_mapLocalVars; }
  cScriptVar* CreateGlobalVar(const tString& asName);
  cScriptVar* GetGlobalVar(const tString& asName);
  tScriptVarMap* GetGlobalVarMap() { return &m_mapGlobalVars; }

 private:
  static cScriptVar* CreateVar(tScriptVarMap& aMap, const tString& asName);
  static cScriptVar* GetVar(tScriptVarMap& aMap, const tString& asName);

  cGraphics* mpGraphics;
  cResources* mpResources;
  cSound* mpSound;
  cPhysics* mpPhysics;
  cSystem* mpSystem;
  cAI* mpAI;
  cHaptic* mpHaptic;
  cCollider2D* mpCollider2D;
  bool mbDrawScene;
  bool mbUpdateMap;
  tWorld3DList mlstWorld3D;
  cWorld3D* mpCurrentWorld3D;
  cWorld2D* mpCurrentWorld2D;
  tCameraList mlstCamera;
  iCamera* mpActiveCamera;
  bool mbCameraIsListener;
  tScriptVarMap m_mapLocalVars;
  tScriptVarMap m_mapGlobalVars;
  std::set<tString> m_setLoadedMaps;
};

}  // namespace kes
