// The 3D camera: angle limits, the lazily built matrices, the frustum with its finite far
// plane, movement in fly and walk mode, screen-to-world directions and attached entities.
#include <doctest/doctest.h>

#include "RecordingGraphics.h"

#include <cmath>

#include "SceneTestSupport.h"
#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "scene/Camera3D.h"

using namespace kes;
using scenetest::CheckVec;
using scenetest::cTestEntity;

namespace {

const float kPi = 3.14159265f;
const float kHalfPi = 1.5707964f;

/// Only the virtual screen size (800 by 600) matters to UnProject.
using cVirtualScreen = kestest::cRecordingGraphics;

}  // namespace

TEST_CASE("pitch and yaw limits clamp at set and add, a pair of zeros means no limit") {
  cCamera3D camera;
  struct {
    const char* msName;
    bool mbPitch;
    float mfAngle;
    float mfExpected;
  } cases[] = {
      {"pitch above the default limit", true, 2, kHalfPi},
      {"pitch below the default limit", true, -2, -kHalfPi},
      {"pitch inside", true, 0.5f, 0.5f},
      {"yaw is unlimited by default", false, 20, 20},
      {"negative yaw too", false, -7, -7},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msName);
    if (c.mbPitch) {
      camera.SetPitch(c.mfAngle);
      CHECK(camera.GetPitch() == doctest::Approx(c.mfExpected));
    } else {
      camera.SetYaw(c.mfAngle);
      CHECK(camera.GetYaw() == doctest::Approx(c.mfExpected));
    }
  }

  // Limits set later wait for the next set or add; add clamps the sum.
  camera.SetYaw(3);
  camera.SetYawLimits(1, -1);
  CHECK(camera.GetYaw() == doctest::Approx(3));
  camera.AddYaw(0.5f);
  CHECK(camera.GetYaw() == doctest::Approx(1));
  camera.AddYaw(-5);
  CHECK(camera.GetYaw() == doctest::Approx(-1));
  // A maximum below the minimum: the minimum wins.
  camera.SetPitchLimits(-1, 1);
  camera.SetPitch(0);
  CHECK(camera.GetPitch() == doctest::Approx(1));
  // Roll has no limits.
  camera.AddRoll(10);
  CHECK(camera.GetRoll() == doctest::Approx(10));
}

TEST_CASE("the projection has no far plane, the frustum always has one") {
  cCamera3D camera;
  cMatrixf mtxProj = camera.GetProjectionMatrix();
  CHECK(mtxProj.m[2][0] == 0);
  CHECK(mtxProj.m[2][1] == 0);
  CHECK(mtxProj.m[2][2] == doctest::Approx(-1));
  CHECK(mtxProj.m[2][3] == doctest::Approx(-0.1f));
  CHECK(mtxProj.m[3][2] == doctest::Approx(-1));
  const float fTop = static_cast<float>(0.05 * std::tan(cMath::ToRad(70) / 2.0));
  CHECK(mtxProj.m[1][1] == doctest::Approx(0.05f / fTop));
  CHECK(mtxProj.m[0][0] == doctest::Approx(0.05f / (fTop * 4.0f / 3.0f)));

  // The frustum ends at 1000.
  cFrustum* pFrustum = camera.GetFrustum();
  cBoundingVolume nearBox, farBox;
  nearBox.SetSize(cVector3f(1, 1, 1));
  nearBox.SetPosition(cVector3f(0, 0, -990));
  farBox.SetSize(cVector3f(1, 1, 1));
  farBox.SetPosition(cVector3f(0, 0, -1010));
  CHECK(pFrustum->CollideBoundingVolume(&nearBox) != eFrustumCollision_Outside);
  CHECK(pFrustum->CollideBoundingVolume(&farBox) == eFrustumCollision_Outside);

  // And the projection is infinite again afterwards.
  CHECK(camera.GetProjectionMatrix().m[2][3] == doctest::Approx(-0.1f));
  CHECK(camera.GetInifintiveFarPlane());

  camera.SetFOV(cMath::ToRad(90));
  camera.SetAspect(2);
  CHECK(camera.GetProjectionMatrix().m[1][1] == doctest::Approx(1));
  CHECK(camera.GetProjectionMatrix().m[0][0] == doctest::Approx(0.5f));
}

TEST_CASE("the view matrix and the directions follow position and angles") {
  cCamera3D camera;
  camera.SetPosition(cVector3f(1, 2, 3));
  CheckVec(cMath::MatrixMul(camera.GetViewMatrix(), cVector3f(1, 2, 3)), cVector3f(0, 0, 0));
  CheckVec(camera.GetForward(), cVector3f(0, 0, -1));

  camera.SetYaw(-kPi / 2);  // turned to look along +x
  CheckVec(camera.GetForward(), cVector3f(1, 0, 0));
  CheckVec(camera.GetRight(), cVector3f(0, 0, 1));
  CheckVec(camera.GetUp(), cVector3f(0, 1, 0));
  CheckVec(cMath::MatrixMul(camera.GetViewMatrix(), cVector3f(2, 2, 3)), cVector3f(0, 0, -1));

  // Roll turns right and up, never the move directions.
  cCamera3D rolled;
  cMatrixf mtxMove = rolled.GetMoveMatrix();
  rolled.SetRoll(kPi / 2);
  CheckVec(rolled.GetRight(), cVector3f(0, 1, 0));
  CheckVec(rolled.GetUp(), cVector3f(-1, 0, 0));
  scenetest::CheckMatrix(rolled.GetMoveMatrix(), mtxMove);

  // In matrix mode the angles no longer rebuild the view.
  cCamera3D fixed;
  fixed.SetRotateMode(eCameraRotateMode_Matrix);
  fixed.SetYaw(1);
  scenetest::CheckMatrix(fixed.GetViewMatrix(), cMatrixf::Identity);

  // ResetRotation gives identity matrices until the next change.
  camera.ResetRotation();
  CHECK(camera.GetYaw() == 0);
  scenetest::CheckMatrix(camera.GetViewMatrix(), cMatrixf::Identity);
  CheckVec(camera.GetPosition(), cVector3f(1, 2, 3));
}

TEST_CASE("moving in fly and walk mode") {
  struct {
    const char* msName;
    eCameraMoveMode mMode;
    float mfPitch;
    float mfYaw;
    cVector3f mvForward;
  } cases[] = {
      {"straight", eCameraMoveMode_Fly, 0, 0, {0, 0, -1}},
      {"fly, looking up", eCameraMoveMode_Fly, kPi / 4, 0, {0, 0.7071068f, -0.7071068f}},
      {"walk, looking up", eCameraMoveMode_Walk, kPi / 4, 0, {0, 0, -1}},
      {"walk, turned", eCameraMoveMode_Walk, -kPi / 4, -kPi / 2, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msName);
    cCamera3D camera;
    camera.SetMoveMode(c.mMode);
    camera.SetPitch(c.mfPitch);
    camera.SetYaw(c.mfYaw);
    camera.MoveForward(1);
    CheckVec(camera.GetPosition(), c.mvForward);
  }

  cCamera3D camera;
  camera.MoveRight(2);
  camera.MoveUp(3);
  CheckVec(camera.GetPosition(), cVector3f(2, 3, 0));
  // The view follows the move.
  CheckVec(cMath::MatrixMul(camera.GetViewMatrix(), cVector3f(2, 3, 0)), cVector3f(0, 0, 0));
}

TEST_CASE("UnProject turns screen points into view directions") {
  cVirtualScreen screen;
  cCamera3D camera;
  camera.SetPosition(cVector3f(4, 5, 6));
  camera.SetYaw(0.7f);
  camera.SetPitch(-0.3f);
  CheckVec(camera.UnProject(cVector2f(400, 300), &screen), camera.GetForward());

  // The top-left corner lies up and to the left, at half the field of view vertically.
  cCamera3D straight;
  cVector3f vCorner = straight.UnProject(cVector2f(0, 0), &screen);
  CHECK(vCorner.Length() == doctest::Approx(1));
  CHECK(vCorner.x < 0);
  CHECK(vCorner.y > 0);
  CHECK(vCorner.y / -vCorner.z == doctest::Approx(std::tan(cMath::ToRad(70) / 2)));
  CHECK(vCorner.x / vCorner.z == doctest::Approx(std::tan(cMath::ToRad(70) / 2) * 4.0f / 3.0f));
}

TEST_CASE("attached entities follow the camera's position, not its turns") {
  cCamera3D camera;
  cTestEntity entity("lamp");
  entity.SetPosition(cVector3f(0, -0.5f, 0));
  camera.AttachEntity(&entity);
  camera.SetYaw(1);
  camera.SetPosition(cVector3f(3, 2, 1));
  CheckVec(entity.GetWorldPosition(), cVector3f(3, 1.5f, 1));
  camera.RemoveEntity(&entity);
  CHECK_FALSE(entity.HasParentNode());

  // The force-feedback side reads the same matrices.
  iHapticCamera* pHaptic = &camera;
  scenetest::CheckMatrix(pHaptic->GetViewMatrix(), camera.GetViewMatrix());
  CHECK(camera.GetType() == eCameraType_3D);
  CheckVec(camera.GetEyePosition(), cVector3f(3, 2, 1));
}
