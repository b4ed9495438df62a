// The forced look: turn rates bounded only when positive, zoom stepping per update and the
// zoom's return when switched off.

#include "PlayerHelperRig.h"
#include "PlayerLookAt.h"

using helperrig::kStep;

TEST_CASE("look-at turns by the remaining angle times the multiplier, bounding only positive steps") {
  helperrig::cPlayerRig rig;
  kes::cCamera3D* pCamera = rig.Camera();
  pCamera->SetPitchLimits(0, 0);
  pCamera->SetYaw(0);
  pCamera->SetPitch(0);
  const kes::cVector3f vEye = pCamera->GetPosition();

  struct cCase {
    float mfYawToTarget;  // radians, positive to the left
    float mfSpeedMul;
    float mfMaxSpeed;
    float mfTurnPerSec;  // expected
  };
  const cCase vCases[] = {
      {3, 12, 30, 30},     // bounded
      {-3, 12, 30, -36},   // the other way is not
      {1, 2.1f, 4, 2.1f},  // below the bound
      {-0.5f, 4, 30, -2},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mfYawToTarget);
    pCamera->SetPitch(0);
    // A point on the level of the eye whose yaw from the camera is mfYawToTarget.
    pCamera->SetYaw(c.mfYawToTarget);
    kes::cVector3f vTarget = vEye + pCamera->GetForward() * 5;
    pCamera->SetYaw(0);
    cPlayerLookAt lookAt(rig.Player());
    lookAt.SetTarget(vTarget, c.mfSpeedMul, c.mfMaxSpeed);
    lookAt.SetActive(true);
    lookAt.Update(kStep);
    CHECK(kes::cMath::GetAngleDistanceRad(0, pCamera->GetYaw()) == doctest::Approx(c.mfTurnPerSec * kStep).epsilon(0.01));
    CHECK(rig.Body()->GetYaw() == doctest::Approx(pCamera->GetYaw()));
  }
}

TEST_CASE("look-at zooms a fraction of the remaining zoom per update and returns when switched off") {
  helperrig::cPlayerRig rig;
  kes::cCamera3D* pCamera = rig.Camera();
  const float fNormal = kes::cMath::ToRad(70);
  cPlayerLookAt lookAt(rig.Player());
  lookAt.SetTarget(pCamera->GetPosition() + kes::cVector3f(0, 0, -5), 1, 9999);

  // Set without switching on: nothing zooms in.
  lookAt.SetZoomTarget(0.61f, 0.075f, 1);
  lookAt.Update(kStep);
  CHECK(lookAt.GetFovMul() == 1);

  // Switching on does not bring back a goal set while off: an inactive update dropped it.
  lookAt.SetActive(true);
  lookAt.Update(kStep);
  CHECK(lookAt.GetFovMul() == 1);
  lookAt.SetZoomTarget(0.61f, 0.075f, 1);
  float fExpected = 1;
  for (int i = 0; i < 9; ++i) {
    fExpected -= (fExpected - 0.61f) * 0.075f;
    lookAt.Update(kStep * (i + 1));  // the step length does not matter
  }
  CHECK(lookAt.GetFovMul() == doctest::Approx(fExpected));
  CHECK(pCamera->GetFOV() == doctest::Approx(fNormal * fExpected));
  // Half of the remaining zoom in about 9 updates.
  CHECK((1 - fExpected) / (1 - 0.61f) == doctest::Approx(0.5).epsilon(0.05));

  // The maximum step bounds each update's change.
  lookAt.SetZoomTarget(0.1f, 1, 0.01f);
  float fBefore = lookAt.GetFovMul();
  lookAt.Update(kStep);
  CHECK(fBefore - lookAt.GetFovMul() == doctest::Approx(0.01f));

  lookAt.SetActive(false);
  CHECK(lookAt.GetDestFovMul() == 1);
  for (int i = 0; i < 200; ++i) lookAt.Update(kStep);
  CHECK(lookAt.GetFovMul() == 1);
  CHECK(pCamera->GetFOV() == doctest::Approx(fNormal));
}

TEST_CASE("a zoom goal of 1 or more while active leaves the field of view alone") {
  helperrig::cPlayerRig rig;
  kes::cCamera3D* pCamera = rig.Camera();
  pCamera->SetFOV(kes::cMath::ToRad(70));
  cPlayerLookAt lookAt(rig.Player());
  lookAt.SetTarget(pCamera->GetPosition() + kes::cVector3f(1, 0, -5), 1, 9999);
  lookAt.SetZoomTarget(1.5f, 0.5f, 1);
  lookAt.SetActive(true);
  for (int i = 0; i < 10; ++i) lookAt.Update(kStep);
  CHECK(lookAt.GetFovMul() == 1);
  CHECK(pCamera->GetFOV() == doctest::Approx(kes::cMath::ToRad(70)));
}
