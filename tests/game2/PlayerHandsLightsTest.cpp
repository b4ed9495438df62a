// The hand-held lights with the real hands and the shipped hud models: each takes its model in
// hand, the flashlight's beam lights what the camera sees, and death empties both hands.

#include <epoxy/gl.h>

#include <vector>

#include "PlayerDeath.h"
#include "PlayerFlare.h"
#include "PlayerFlashLight.h"
#include "PlayerGlowStick.h"
#include "PlayerHandsRig.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Renderer3D.h"
#include "math/Math.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

using handsrig::cHandsRig;

namespace {
/// Sum of every channel of the frame the scene draws now (the rig's window is 64 x 48).
long FrameBrightness(cHandsRig& aRig) {
  kes::cScene* pScene = aRig.Scene();
  pScene->UpdateRenderList(helperrig::kStep);
  pScene->Render(aRig.mpGame->GetUpdater(), helperrig::kStep);
  glFinish();
  std::vector<unsigned char> vPixels(64 * 48 * 4);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
  long lSum = 0;
  for (size_t i = 0; i < vPixels.size(); ++i)
    if (i % 4 != 3) lSum += vPixels[i];
  return lSum;
}
}  // namespace

TEST_CASE("the lights take their shipped models in hand and put them away") {
  cHandsRig rig;
  cPlayer* pPlayer = rig.Player();
  cPlayerHands* pHands = rig.Hands();
  for (const char* sName : {"flashlight", "GLOWSTICK", "Flare"}) CHECK(pHands->GetModel(sName) != nullptr);
  CHECK_FALSE(rig.log.Has("Couldn't"));

  struct cCase {
    const char* msModel;
    void (*mpSwitch)(cPlayer*, bool);
  };
  const cCase vCases[] = {
      {"Flashlight", [](cPlayer* p, bool b) { p->GetFlashLight()->SetActive(b); }},
      {"Glowstick", [](cPlayer* p, bool b) { p->GetGlowStick()->SetActive(b); }},
      {"Flare", [](cPlayer* p, bool b) { p->GetFlare()->SetActive(b); }},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msModel);
    iHudModel* pModel = pHands->GetModel(c.msModel);
    c.mpSwitch(pPlayer, true);
    CHECK(pHands->GetCurrentModel(0) == pModel);
    rig.Step(30);
    REQUIRE_FALSE(pModel->mvLights.empty());
    CHECK(pModel->mvLights[0]->IsVisible());
    c.mpSwitch(pPlayer, false);
    CHECK(pHands->IsUnequipping(0));
    rig.Step(30);
    CHECK(pHands->GetCurrentModel(0) == nullptr);
  }
}

TEST_CASE("the flare finds its model's light once it is in hand") {
  cHandsRig rig;
  cPlayerFlare* pFlare = rig.Player()->GetFlare();
  pFlare->SetActive(true);
  rig.Step(1);
  pFlare->Update(helperrig::kStep);
  iHudModel* pModel = rig.Hands()->GetModel("Flare");
  REQUIRE_FALSE(pModel->mvLights.empty());
  CHECK(pFlare->GetLight() == pModel->mvLights[0]);
  CHECK_FALSE(rig.log.Has("No lights in flare!"));
}

TEST_CASE("death empties both hands") {
  cHandsRig rig;
  cPlayerHands* pHands = rig.Hands();
  rig.Player()->GetGlowStick()->SetActive(true);
  pHands->SetCurrentModel(1, "Flare");
  rig.Step(30);
  REQUIRE(pHands->GetCurrentModel(1) != nullptr);

  rig.Player()->SetHealth(0);
  REQUIRE(rig.Player()->GetDeath()->IsActive());
  CHECK(pHands->IsUnequipping(0));
  CHECK(pHands->IsUnequipping(1));
  rig.Step(30);
  CHECK(pHands->GetCurrentModel(0) == nullptr);
  CHECK(pHands->GetCurrentModel(1) == nullptr);
}

TEST_CASE("the flashlight switched on lights the wall before the camera") {
  cHandsRig rig;
  rig.mpGame->GetGraphics()->GetRenderer3D()->SetAmbientColor(kes::cColor(0, 0, 0, 1));
  kes::cMesh* pMesh = rig.mpGame->GetResources()->GetMeshManager()->CreateMesh("crate.dae");
  REQUIRE(pMesh != nullptr);
  kes::cMeshEntity* pWall = rig.mpWorld->CreateMeshEntity("wall", pMesh, true);
  kes::cCamera3D* pCamera = rig.Camera();
  pCamera->SetPitch(0);
  pCamera->SetYaw(0);
  kes::cMatrixf mtx = kes::cMatrixf::Identity;
  mtx.SetTranslation(pCamera->GetPosition() + kes::cVector3f(0, 0, -2.5f));
  pWall->SetMatrix(mtx);

  const long lDark = FrameBrightness(rig);
  rig.Player()->GetFlashLight()->SetActive(true);
  rig.Step(30);
  const long lLit = FrameBrightness(rig);
  CAPTURE(lDark);
  CHECK(lLit > lDark + 64 * 48 * 3 * 4);
  // The light, not the model's body, brightens it: with the beam out (a flicker) it is dark,
  // and from the next step on the body too, which the beam lit from around it.
  iHudModel* pModel = rig.Hands()->GetModel("Flashlight");
  REQUIRE_FALSE(pModel->mvLights.empty());
  // The enemy check takes the model's -y as the beam: held, it points where the camera looks.
  kes::cVector3f vBeam =
      kes::cMath::MatrixMul(pModel->mpEntity->GetWorldMatrix().GetRotation(), kes::cVector3f(0, -1, 0));
  CHECK(vBeam == handsrig::Near(pCamera->GetForward()));
  pModel->mvLights[0]->SetVisible(false);
  rig.Step(1);
  const long lOut = FrameBrightness(rig);
  CHECK(lOut < lDark + 64 * 48 * 3);
}
