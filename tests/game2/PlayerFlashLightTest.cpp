// The flashlight: switching, the power drain and its pauses, the flicker near empty and the
// enemy check's distance, angle and line of sight.

#include <vector>

#include "MapHandler.h"
#include "PlayerFlashLight.h"
#include "PlayerHelperRig.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Light3DPoint.h"
#include "scene/World3D.h"

using helperrig::kStep;

namespace {
/// The flashlight with a hand that holds its model and a light for it.
class cTestFlashLight : public cPlayerFlashLight {
 public:
  cTestFlashLight(cInit* apInit, kes::iLight3D* apLight) : cPlayerFlashLight(apInit), mpLight(apLight) {}
  bool mbHeld = false;
  kes::iLight3D* mpLight;

 protected:
  eHandModelHeld ModelHeld() override { return mbHeld ? eHandModelHeld::Yes : eHandModelHeld::No; }
  void PutModelInHand(bool abX) override { mbHeld = abX; }
  // Null until the model is in hand, so the flashlight has a light only after
  // PutModelInHand(true).
  kes::iLight3D* ModelLight() override { return mbHeld ? mpLight : nullptr; }
};

/// A living enemy that records where the beams that fell on it came from.
class cLitEnemy : public helperrig::cTestEnemy {
 public:
  cLitEnemy(cInit* apInit, const kes::tString& asName, const kes::cVector3f& avPos)
      : helperrig::cTestEnemy(apInit, asName, avPos) {
    SetHealth(100);
  }
  // Adds one entry per call, so the size of the list tells how often the enemy was lit.
  void OnFlashlight(const kes::cVector3f& avFrom) override { mvLitFrom.push_back(avFrom); }
  std::vector<kes::cVector3f> mvLitFrom;
};

}  // namespace

TEST_CASE("switching on with no power or while disabled leaves the light off and says so every time") {
  helperrig::cPlayerRig rig;
  kes::iLight3D* pLight = rig.mpWorld->CreateLightPoint("beam");
  struct cCase {
    float mfPower;
    bool mbDisabled;
    bool mbOn;
  };
  // The last case shows that the smallest remainder of power is enough to switch on.
  const cCase vCases[] = {{100, false, true}, {0, false, false}, {100, true, false}, {0.01f, false, true}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mfPower);
    CAPTURE(c.mbDisabled);
    rig.StopSounds();
    rig.Player()->SetPower(c.mfPower);
    cTestFlashLight light(&rig.init, pLight);
    light.SetDisabled(c.mbDisabled);
    light.SetActive(true);
    // A refused switch leaves the light off, so the second call is a new attempt with its own
    // sound, making 2. After a successful one it changes nothing and stays silent.
    light.SetActive(true);
    CHECK(light.IsActive() == c.mbOn);
    CHECK(light.mbHeld == c.mbOn);
    CHECK(rig.GuiSounds("item_flashlight_nopower") == (c.mbOn ? 0 : 2));
  }
}

TEST_CASE("the power drains at 0.6 a second, not while a screen is open, and the light goes out at 0") {
  helperrig::cPlayerRig rig;
  kes::iLight3D* pLight = rig.mpWorld->CreateLightPoint("beam");
  struct cCase {
    const char* msOpen;
    float mfDrained;
  };
  const cCase vCases[] = {{"", 0.6f}, {"inventory", 0}, {"notebook", 0}, {"panel", 0}};
  for (const cCase& c : vCases) {
    CAPTURE(c.msOpen);
    const std::string sOpen = c.msOpen;
    // All three are set in every pass, which also closes the screen that the case before had
    // opened.
    rig.init.mpInventory->SetActive(sOpen == "inventory");
    rig.init.mpNotebook->SetActive(sOpen == "notebook");
    rig.init.mpNumericalPanel->SetActive(sOpen == "panel");
    rig.Player()->SetPower(50);
    cTestFlashLight light(&rig.init, pLight);
    light.SetActive(true);
    // Sixty updates are 1 s: 50 falls to 49.4 with no screen open and stays at 50 with one.
    for (int i = 0; i < 60; ++i) light.Update(kStep);
    CHECK(rig.Player()->GetPower() == doctest::Approx(50 - c.mfDrained).epsilon(0.001));
  }
  // The last case left the panel open, which would stop the drain checked below.
  rig.init.mpInventory->SetActive(false);
  rig.init.mpNotebook->SetActive(false);
  rig.init.mpNumericalPanel->SetActive(false);

  rig.StopSounds();
  // At 0.01 an update this lasts about 5 updates, well within the cap of 10.
  rig.Player()->SetPower(0.05f);
  cTestFlashLight light(&rig.init, pLight);
  light.SetActive(true);
  for (int i = 0; i < 10 && light.IsActive(); ++i) light.Update(kStep);
  CHECK_FALSE(light.IsActive());
  CHECK_FALSE(light.mbHeld);
  // Exactly 0: the last step must not take the power below it.
  CHECK(rig.Player()->GetPower() == 0);
  CHECK(rig.GuiSounds("item_flashlight_nopower") == 1);
}

TEST_CASE("the beam flickers below 3 power, not at 3") {
  helperrig::cPlayerRig rig;
  kes::iLight3D* pLight = rig.mpWorld->CreateLightPoint("beam");
  pLight->SetDiffuseColor(kes::cColor(1, 1, 1, 1));
  pLight->SetFarAttenuation(5);
  // An open notebook holds the power where it is; the flicker needs only the inventory closed.
  rig.init.mpNotebook->SetActive(true);
  struct cCase {
    float mfPower;
    bool mbFlickers;
  };
  const cCase vCases[] = {{3, false}, {2.9f, true}, {0.5f, true}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mfPower);
    rig.StopSounds();
    rig.Player()->SetPower(c.mfPower);
    // The case before may have ended with the beam out; it has to be visible here to agree with
    // bWasVisible.
    pLight->SetVisible(true);
    cTestFlashLight light(&rig.init, pLight);
    light.SetActive(true);
    int lOff = 0;
    int lOn = 0;
    bool bWasVisible = true;
    for (int i = 0; i < 600; ++i) {
      light.Update(kStep);
      // Counts changes and not updates, so a drop-out lasting several updates is one lOff and its
      // return one lOn.
      if (pLight->IsVisible() != bWasVisible) (pLight->IsVisible() ? lOn : lOff) += 1;
      bWasVisible = pLight->IsVisible();
    }
    // The slowest rhythm, 1.5 s between and 0.15 s out, fits about 6 times into the 600 updates
    // (10 s), hence the lower limit.
    if (c.mbFlickers) {
      // Out 0.04 to 0.15 s at moments 0.05 to 1.5 s apart: several drop-outs in 10 s.
      CHECK(lOff >= 6);
      // The run may end during a drop-out, which leaves one return uncounted.
      CHECK(lOn >= lOff - 1);
      CHECK(rig.GuiSounds("item_flashlight_flicker") >= 1);
    } else {
      CHECK(lOff == 0);
    }
  }
  rig.init.mpNotebook->SetActive(false);
}

TEST_CASE("the enemy check tells enemies within 10 units and 25 degrees of the beam and in plain view") {
  helperrig::cPlayerRig rig;
  kes::iLight3D* pLight = rig.mpWorld->CreateLightPoint("beam");
  kes::cCamera3D* pCamera = rig.Camera();
  // Level, so that the yaw alone makes the angle between beam and enemy.
  pCamera->SetPitch(0);
  kes::iPhysicsWorld* pPhysics = rig.mpWorld->GetPhysicsWorld();

  struct cCase {
    const char* msName;
    float mfDist;
    float mfAngleDeg;
    const char* msBetween;  // "", "wall" or "character"
    bool mbLit;
  };
  // The first three lie just inside or outside one limit: 9.9 and 10.1 around 10 units, 24 and
  // 25.5 around 25 degrees. The last two share distance and angle and differ only in what stands
  // between.
  const cCase vCases[] = {
      {"near", 9.9f, 24, "", true},       {"far", 10.1f, 0, "", false},
      {"wide", 5, 25.5f, "", false},      {"walled", 5, 0, "wall", false},
      {"crowd", 5, 0, "character", true},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    pCamera->SetYaw(0);
    // The check measures from the body's centre along the camera's forward direction.
    kes::cVector3f vCenter = rig.Body()->GetPosition();
    // Turned only to find the enemy's place at that angle; turned back below, so the beam points
    // straight ahead and the enemy stands beside it.
    pCamera->SetYaw(kes::cMath::ToRad(c.mfAngleDeg));
    kes::cVector3f vPos = vCenter + pCamera->GetForward() * c.mfDist;
    pCamera->SetYaw(0);

    kes::iPhysicsBody* pBetween = nullptr;
    if (std::string(c.msBetween) != "") {
      pBetween = pPhysics->CreateBody(c.msName, pPhysics->CreateBoxShape(kes::cVector3f(4, 4, 0.2f), nullptr));
      kes::cMatrixf mtx = kes::cMatrixf::Identity;
      mtx.SetTranslation((vCenter + vPos) * 0.5f);
      pBetween->SetMatrix(mtx);
      // The same box in the same place: as a character it must not hide the enemy, as a wall it
      // must.
      pBetween->SetIsCharacter(std::string(c.msBetween) == "character");
    }
    // A game entity starts with no health, and the check passes over dead enemies.
    auto* pEnemy = new cLitEnemy(&rig.init, c.msName, vPos);
    rig.init.mpMapHandler->AddGameEntity(pEnemy);
    // Entered as an enemy besides as an entity, for the enemy check; the rig's list is for
    // DeleteEntities.
    rig.init.mpMapHandler->AddGameEnemy(pEnemy);
    rig.mvEntities.push_back(pEnemy);

    cTestFlashLight light(&rig.init, pLight);
    light.SetActive(true);
    // Just over 1 s, in which a lit enemy must be told exactly once.
    for (int i = 0; i < 62; ++i) light.Update(kStep);
    CHECK(pEnemy->mvLitFrom.size() == (c.mbLit ? 1u : 0u));
    // The beam's origin handed to the enemy is the camera's position, although the distance is
    // measured from the body's centre.
    if (!pEnemy->mvLitFrom.empty()) CHECK(pEnemy->mvLitFrom[0] == pCamera->GetPosition());

    // Gone before the next case, so that only one enemy at a time can be lit.
    rig.DeleteEntities();
    if (pBetween != nullptr) pPhysics->DestroyBody(pBetween);
  }
}
