// Hiding in darkness: the light level from the ambient colour, the flashlight and the lights
// that reach the player; hiding after 1.4 s crouched still; leaving the hiding; the scare
// pulse of a close enemy.

#include "GameEntity.h"
#include "PlayerFlashLight.h"
#include "PlayerHelperRig.h"
#include "PlayerHidden.h"
#include "graphics/Material.h"
#include "graphics/Renderer3D.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Light3DPoint.h"
#include "scene/Light3DSpot.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"

using helperrig::kStep;

namespace {
/// Updates past the first light measurement (after 1/3 s).
void Measure(cPlayerHidden& aHidden) {
  for (int i = 0; i < 21; ++i) aHidden.Update(kStep);
}


kes::cRenderer3D* Renderer(helperrig::cPlayerRig& aRig) { return aRig.mpGame->GetGraphics()->GetRenderer3D(); }

/// Moves the player's body by one step of walking, so that it counts as moving.
void Step(helperrig::cPlayerRig& aRig) {
  aRig.Body()->SetForceVelocity(kes::cVector3f(1, 0, 0));
  aRig.Body()->Update(kStep);
}

/// Still again: the last position is the present one.
void Stand(helperrig::cPlayerRig& aRig) {
  aRig.Body()->SetPosition(aRig.Body()->GetPosition());
}
}  // namespace

TEST_CASE("the light level: ambient, flashlight and the lights that reach the body") {
  helperrig::cPlayerRig rig;
  rig.Body()->SetPosition(kes::cVector3f(0, 1, 0));
  kes::iPhysicsWorld* pPhysics = rig.mpWorld->GetPhysicsWorld();

  struct cCase {
    const char* msName;
    float mfAmbient;
    const char* msLight;  // "", "point", "hidden", "off", "spot away"
    bool mbWall;
    bool mbCastShadows;
    bool mbShadowsOff;
    bool mbFlashLight;
    float mfLevel;
  };
  const cCase vCases[] = {
      {"ambient only", 0.2f, "", false, true, false, false, 0.2f},
      {"limit is dark", 0.25f, "", false, true, false, false, 0.25f},
      {"flashlight", 0.1f, "", false, true, false, true, 0.6f},
      {"lamp in view", 0.1f, "point", false, true, false, false, 0.6f},
      {"lamp behind wall", 0.1f, "point", true, true, false, false, 0.1f},
      {"lamp without shadows", 0.1f, "point", true, false, false, false, 0.6f},
      {"shadows switched off", 0.1f, "point", true, true, true, false, 0.6f},
      {"hidden lamp", 0.1f, "hidden", false, true, false, false, 0.1f},
      {"lamp switched off", 0.1f, "off", false, true, false, false, 0.1f},
      {"spot facing away", 0.1f, "spot away", false, false, false, false, 0.1f},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    const std::string sLight = c.msLight;
    Renderer(rig)->SetAmbientColor(kes::cColor(c.mfAmbient * 0.5f, c.mfAmbient, 0, 1));
    Renderer(rig)->SetShowShadows(c.mbShadowsOff ? kes::eRendererShowShadows_None : kes::eRendererShowShadows_All);
    if (c.mbFlashLight) rig.Player()->GetFlashLight()->SetActive(true);

    // A lamp of reach 10 and strength 1, 5 units in front of the player: adds 0.5.
    kes::iLight3D* pLight = nullptr;
    if (sLight == "spot away") {
      pLight = rig.mpWorld->CreateLightSpot("lamp");
    } else if (!sLight.empty()) {
      pLight = rig.mpWorld->CreateLightPoint("lamp");
    }
    if (pLight != nullptr) {
      pLight->SetFarAttenuation(10);
      pLight->SetDiffuseColor(kes::cColor(0.3f, 1, 0.5f, 1));
      pLight->SetCastShadows(c.mbCastShadows);
      pLight->SetPosition(kes::cVector3f(0, 1, sLight == "spot away" ? -2.0f : -5.0f));
      pLight->SetVisible(sLight != "hidden");
      pLight->SetActive(sLight != "off");
    }
    kes::iPhysicsBody* pWall = nullptr;
    if (c.mbWall) {
      pWall = pPhysics->CreateBody("wall", pPhysics->CreateBoxShape(kes::cVector3f(20, 20, 0.2f), nullptr));
      kes::cMatrixf mtx = kes::cMatrixf::Identity;
      mtx.SetTranslation(kes::cVector3f(0, 1, -2.5f));
      pWall->SetMatrix(mtx);
    }

    cPlayerHidden hidden(&rig.init);
    Measure(hidden);
    CHECK(hidden.GetLightLevel() == doctest::Approx(c.mfLevel).epsilon(0.02));
    CHECK(hidden.InShadows() == (c.mfLevel <= 0.25f));

    rig.Player()->GetFlashLight()->SetActive(false);
    if (pLight != nullptr) rig.mpWorld->DestroyLight(pLight);
    if (pWall != nullptr) pPhysics->DestroyBody(pWall);
  }
  Renderer(rig)->SetAmbientColor(kes::cColor(0.2501f, 0, 0, 1));
  cPlayerHidden hidden(&rig.init);
  Measure(hidden);
  CHECK_FALSE(hidden.InShadows());
}

TEST_CASE("glass, leaves and meshes without shadows let the light by; other game bodies block it") {
  helperrig::cPlayerRig rig;
  rig.Body()->SetPosition(kes::cVector3f(0, 1, 0));
  Renderer(rig)->SetAmbientColor(kes::cColor(0.1f, 0.1f, 0.1f, 1));
  Renderer(rig)->SetShowShadows(kes::eRendererShowShadows_All);
  // The lamp sits inside a crate: every ray to it crosses the crate.
  kes::cMatrixf mtx = kes::cMatrixf::Identity;
  mtx.SetTranslation(kes::cVector3f(0, 1, -3));
  iGameEntity* pCrate = rig.Create("crate.ent", "crate", mtx);
  REQUIRE(pCrate->GetMeshEntity() != nullptr);
  REQUIRE(pCrate->GetMeshEntity()->GetSubMeshEntityNum() > 0);
  kes::iLight3D* pLight = rig.mpWorld->CreateLightPoint("lamp");
  pLight->SetFarAttenuation(10);
  pLight->SetDiffuseColor(kes::cColor(1, 1, 1, 1));
  pLight->SetCastShadows(true);
  pLight->SetPosition(kes::cVector3f(0, 1, -3));

  struct cCase {
    const char* msName;
    bool mbCastsShadows;
    bool mbAlphaTested;
    float mfLevel;
  };
  const cCase vCases[] = {
      {"solid crate", true, false, 0.1f},
      {"alpha-tested crate", true, true, 0.8f},
      {"crate without shadows", false, false, 0.8f},
  };
  kes::cMeshEntity* pMesh = pCrate->GetMeshEntity();
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    pMesh->SetCastsShadows(c.mbCastsShadows);
    for (int i = 0; i < pMesh->GetSubMeshEntityNum(); ++i) {
      kes::iMaterial* pMaterial = pMesh->GetSubMeshEntity(i)->GetMaterial();
      if (pMaterial != nullptr) pMaterial->SetHasAlpha(c.mbAlphaTested);
    }
    cPlayerHidden hidden(&rig.init);
    Measure(hidden);
    CHECK(hidden.GetLightLevel() == doctest::Approx(c.mfLevel).epsilon(0.02));
  }
  pMesh->SetCastsShadows(true);
  for (int i = 0; i < pMesh->GetSubMeshEntityNum(); ++i) {
    kes::iMaterial* pMaterial = pMesh->GetSubMeshEntity(i)->GetMaterial();
    if (pMaterial != nullptr) pMaterial->SetHasAlpha(false);
  }
}

TEST_CASE("crouched and still in darkness the player hides after 1.4 s; a step or standing up ends it") {
  helperrig::cPlayerRig rig;
  rig.StopSounds();
  Renderer(rig)->SetAmbientColor(kes::cColor(0, 0, 0, 1));
  rig.Body()->SetPosition(kes::cVector3f(0, 1, 0));
  rig.Player()->ChangeMoveState(ePlayerMoveState_Crouch);
  cPlayerHidden hidden(&rig.init);
  hidden.OnWorldLoad();
  REQUIRE(hidden.GetLight() != nullptr);

  Measure(hidden);  // 21 updates: now in darkness, stillness counting from the next update
  REQUIRE(hidden.InShadows());
  int lSteps = 0;
  while (!hidden.IsHidden() && lSteps < 200) {
    hidden.Update(kStep);
    ++lSteps;
  }
  // 1.4 s counted in whole updates, then the update that hides.
  CHECK(lSteps == doctest::Approx(1.4f / kStep + 1).epsilon(0.02));
  CHECK(rig.GuiSounds("player_hidden_on") == 1);
  CHECK(hidden.GetLight()->IsRendered());
  CHECK(hidden.GetLight()->GetFadeDestRadius() == 12);

  // The view widens and narrows over a second.
  for (int i = 0; i < 60; ++i) hidden.Update(kStep);
  CHECK(hidden.GetFov() == doctest::Approx(kes::cMath::ToRad(78)));
  CHECK(rig.Camera()->GetFOV() == doctest::Approx(kes::cMath::ToRad(78)));
  CHECK(hidden.GetBorder() == 0);

  // Out of hiding after 1 s hidden: no sound; after more than 2 s: "player_hidden_off".
  Step(rig);
  hidden.Update(kStep);
  Stand(rig);
  CHECK_FALSE(hidden.IsHidden());
  CHECK(hidden.GetStillCount() == 0);
  CHECK(rig.GuiSounds("player_hidden_off") == 0);
  for (int i = 0; i < 30; ++i) hidden.Update(kStep);
  CHECK(rig.Camera()->GetFOV() == doctest::Approx(kes::cMath::ToRad(70)));
  CHECK(rig.Camera()->GetAspect() == doctest::Approx(hidden.GetAspect()));

  while (!hidden.IsHidden()) hidden.Update(kStep);
  for (int i = 0; i < 150; ++i) hidden.Update(kStep);
  rig.Player()->ChangeMoveState(ePlayerMoveState_Walk);
  hidden.Update(kStep);
  CHECK_FALSE(hidden.IsHidden());
  CHECK(rig.GuiSounds("player_hidden_off") == 1);

  // Un-hiding a player who is not hidden plays nothing.
  hidden.UnHide();
  CHECK(rig.GuiSounds("player_hidden_off") == 1);
}

TEST_CASE("an enemy close and in view makes the crouching player's view pulse after 1.2 s") {
  // Outside hiding (standing, or moving) every update ends the hiding and its scare count.
  helperrig::cPlayerRig rig;
  rig.Player()->ChangeMoveState(ePlayerMoveState_Crouch);
  Renderer(rig)->SetAmbientColor(kes::cColor(0, 0, 0, 1));
  kes::cCamera3D* pCamera = rig.Camera();
  pCamera->SetYaw(0);
  pCamera->SetPitch(0);

  struct cCase {
    float mfDist;
    bool mbClose;
  };
  const cCase vCases[] = {{10.99f, true}, {11.2f, false}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mfDist);
    rig.StopSounds();
    // Game entities start with no health, and an enemy without health counts as dead.
    rig.AddEnemy("watcher", pCamera->GetPosition() + pCamera->GetForward() * c.mfDist)->mfHealth = 100;

    cPlayerHidden hidden(&rig.init);
    Measure(hidden);
    for (int i = 0; i < 120; ++i) hidden.Update(kStep);
    CHECK(hidden.IsEnemyTooClose() == c.mbClose);
    if (c.mbClose) {
      CHECK(hidden.GetEnemyTooCloseCount() > 1.2f);
      CHECK(hidden.GetCloseFovAdd() != 0);
      CHECK(rig.PostEffects()->GetImageTrailActive());
      CHECK(rig.GuiSounds("player_scare_mid") + rig.GuiSounds("player_scare_low") >= 1);
    } else {
      CHECK(hidden.GetEnemyTooCloseCount() == 0);
    }
    rig.DeleteEntities();
  }
}
