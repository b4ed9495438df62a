#pragma once
// The scene module: worlds, cameras and script variables; builds the render list and draws
// the frame. A global updateable.
// Stand-in until the scene module is built: no world and no camera, so a frame only runs the updater's hooks.

#include "game/Updateable.h"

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

class cScene : public iUpdateable {
 public:
  /// The modules are not owned; the force-feedback module is null in this system.
  cScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics, cSystem* apSystem,
         cAI* apAI, cHaptic* apHaptic);
  virtual ~cScene();

  cScene(const cScene&) = delete;
  cScene& operator=(const cScene&) = delete;

  /// Rebuilds the render list of the current 3D world; afFrameTime in seconds.
  void UpdateRenderList(float afFrameTime);
  /// Draws one frame and runs the updater's post-scene and post-GUI hooks in it.
  void Render(cUpdater* apUpdater, float afFrameTime);

  /// Makes the world current: the scene's, the sound handler's and the physics module's
  /// game world. Null for none.
  void SetWorld3D(cWorld3D* apWorld);
  cWorld3D* GetWorld3D() const { return mpWorld3D; }

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
  cSound* mpSound;
  cPhysics* mpPhysics;
  cSystem* mpSystem;
  cAI* mpAI;
  cHaptic* mpHaptic;
  cWorld3D* mpWorld3D;
};

}  // namespace kes
