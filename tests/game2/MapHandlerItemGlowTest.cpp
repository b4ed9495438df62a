// The item glow drawn after the scene: an active item with a glow value above 0 brightens the
// screen where its mesh lies, while the setting is on; nothing else is drawn.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "GameItem.h"
#include "MapHandlerRig.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "scene/Camera3D.h"
#include "scene/World3D.h"

using namespace maptest;

namespace {

class cGlowItem : public cGameItem {
 public:
  cGlowItem(cInit* apInit, kes::cMeshEntity* apMesh) : cGameItem(apInit, "Glow") { mpMeshEntity = apMesh; }
  void SetGlow(float afX) { mfFlashAlpha = afX; }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
};

// The brightest channel at the middle of a frame that holds only the glow.
int GlowAtCentre(cMapRig& aRig, kes::cCamera3D* apCamera) {
  kes::iLowLevelGraphics* pLowGfx = aRig.mpGame->GetGraphics()->GetLowLevel();
  pLowGfx->SetClearColor(kes::cColor(0, 1));
  pLowGfx->ClearScreen();
  // The test floor faces down; seen from above it is a back face.
  pLowGfx->SetCullActive(false);
  // The renderer sets the projection before the post-scene hook; here the test does.
  pLowGfx->SetMatrix(kes::eMatrix_Projection, apCamera->GetProjectionMatrix());
  aRig.Maps()->RenderItemEffect();
  glFinish();
  unsigned char v[4] = {0, 0, 0, 0};
  glReadBuffer(GL_BACK);
  glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
  return std::max(v[0], std::max(v[1], v[2]));
}

}  // namespace

TEST_CASE("the item glow draws only for an active item with a glow above 0 while the setting is on") {
  cMapRig rig;
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  kes::cMeshEntity* pFloor = rig.Scene()->GetWorld3D()->GetMeshEntity("AlphaFloor");
  REQUIRE(pFloor != nullptr);
  kes::cCamera3D* pCamera = rig.Scene()->CreateCamera3D(kes::eCameraMoveMode_Fly);
  pCamera->SetAspect(1);
  pCamera->SetFOV(1.5f);
  pCamera->SetPosition(kes::cVector3f(0, 3, 0));
  pCamera->SetPitch(-1.5f);
  rig.Scene()->SetCamera(pCamera);

  auto* pItem = new cGlowItem(&rig.mInit, pFloor);
  rig.Maps()->AddGameEntity(pItem);
  rig.Maps()->AddGameItem(pItem);

  CHECK(GlowAtCentre(rig, pCamera) == 0);
  pItem->SetGlow(1);
  // The grey texture (128) times the glow, added to the black frame.
  CHECK(std::abs(GlowAtCentre(rig, pCamera) - 128) <= 2);
  pItem->SetGlow(0.25f);
  CHECK(std::abs(GlowAtCentre(rig, pCamera) - 32) <= 2);

  rig.mInit.mbFlashItems = false;
  CHECK(GlowAtCentre(rig, pCamera) == 0);
  rig.mInit.mbFlashItems = true;
  pItem->SetActive(false);
  CHECK(GlowAtCentre(rig, pCamera) == 0);
}
