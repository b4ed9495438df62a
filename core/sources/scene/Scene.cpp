// Scene module start-up, frame drawing and shut-down.
#include "scene/Scene.h"

#include "game/Updater.h"
#include "physics/Physics.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

namespace kes {

static const char* kSeparator = "--------------------------------------------------------\n";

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
      mpWorld3D(nullptr) {}

cScene::~cScene() {
  Log("Exiting Scene Module\n");
  Log("%s", kSeparator);
  Log("%s\n", kSeparator);
}

void cScene::SetWorld3D(cWorld3D* apWorld) {
  mpWorld3D = apWorld;
  if (mpSound && mpSound->GetSoundHandler()) mpSound->GetSoundHandler()->SetWorld3D(apWorld);
  if (mpPhysics) mpPhysics->SetGameWorld(apWorld);
}

void cScene::UpdateRenderList(float afFrameTime) { (void)afFrameTime; }

void cScene::Render(cUpdater* apUpdater, float afFrameTime) {
  (void)afFrameTime;
  // Without a camera nothing of a world is drawn; the hooks run all the same.
  apUpdater->OnPostSceneDraw();
  apUpdater->OnPostGUIDraw();
}

}  // namespace kes
