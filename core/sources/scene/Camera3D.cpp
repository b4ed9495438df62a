// The 3D camera: angle limits, the lazily rebuilt view, projection and move matrices, the
// frustum and the screen-to-world direction.
#include "scene/Camera3D.h"

#include <cmath>

#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "scene/Entity3D.h"

namespace kes {

namespace {
// Half a turn up or down: the player never looks past straight up or down by default.
const float kHalfPi = 1.5707964f;

/// The first three columns of a matrix row.
cVector3f Row(const cMatrixf& a_mtxM, int alRow) {
  return cVector3f(a_mtxM.m[alRow][0], a_mtxM.m[alRow][1], a_mtxM.m[alRow][2]);
}
}  // namespace

// Every matrix flag starts out true, so each matrix is built the first time it is asked for. The
// yaw limits are both zero, which ClampAngle takes as no limit, while pitch is held to a quarter
// turn either way.
cCamera3D::cCamera3D()
    : mvPosition(0, 0, 0),
      mfFOV(cMath::ToRad(70.0f)),
      mfAspect(4.0f / 3.0f),
      mfFarClipPlane(1000.0f),
      mfNearClipPlane(0.05f),
      mfPitch(0),
      mfYaw(0),
      mfRoll(0),
      mfMaxPitch(kHalfPi),
      mfMinPitch(-kHalfPi),
      mfMaxYaw(0),
      mfMinYaw(0),
      mRotateMode(eCameraRotateMode_EulerAngles),
      mMoveMode(eCameraMoveMode_Fly),
      m_mtxView(cMatrixf::Identity),
      m_mtxProjection(cMatrixf::Identity),
      m_mtxMove(cMatrixf::Identity),
      mNode("", true),
      mbInfFarPlane(true),
      mbViewUpdated(true),
      mbProjectionUpdated(true),
      mbMoveUpdated(true) {}

cCamera3D::~cCamera3D() = default;

void cCamera3D::SetModelViewMatrix(iLowLevelGraphics* apLowLevel) { (void)apLowLevel; }
void cCamera3D::SetProjectionMatrix(iLowLevelGraphics* apLowLevel) { (void)apLowLevel; }

//---------------------------------------------------------------------------------------
// Position

void cCamera3D::SetPosition(const cVector3f& avPos) {
  mvPosition = avPos;
  mbViewUpdated = true;
  // The node carries the attached entities, so it has to be told of each new position.
  mNode.SetPosition(mvPosition);
}

void cCamera3D::MoveForward(float afDist) {
  UpdateMoveMatrix();
  // The move matrix turns world space into camera space, so its rows are the camera's axes in
  // world space. Row 2 points backwards, hence the minus: with no rotation, a distance of 2
  // changes the position by (0, 0, -2).
  mvPosition -= Row(m_mtxMove, 2) * afDist;
  // Going through SetPosition marks the view matrix as stale and takes the node along.
  SetPosition(mvPosition);
}

void cCamera3D::MoveRight(float afDist) {
  UpdateMoveMatrix();
  mvPosition += Row(m_mtxMove, 0) * afDist;
  SetPosition(mvPosition);
}

void cCamera3D::MoveUp(float afDist) {
  UpdateMoveMatrix();
  mvPosition += Row(m_mtxMove, 1) * afDist;
  SetPosition(mvPosition);
}

//---------------------------------------------------------------------------------------
// Orientation

float cCamera3D::ClampAngle(float afAngle, float afMax, float afMin) {
  // Two zero limits mean that the angle is free. With the default pitch limits an angle of 2.0
  // comes back as 1.5707964.
  if (afMax == 0 && afMin == 0) return afAngle;
  if (afAngle > afMax) afAngle = afMax;
  if (afAngle < afMin) afAngle = afMin;
  return afAngle;
}

void cCamera3D::SetPitch(float afAngle) {
  // The limited angle is what gets stored, so AddPitch continues from the limit and not from the
  // larger sum that was asked for.
  mfPitch = ClampAngle(afAngle, mfMaxPitch, mfMinPitch);
  mbViewUpdated = true;
  mbMoveUpdated = true;
}

void cCamera3D::AddPitch(float afAngle) { SetPitch(mfPitch + afAngle); }

void cCamera3D::SetYaw(float afAngle) {
  mfYaw = ClampAngle(afAngle, mfMaxYaw, mfMinYaw);
  mbViewUpdated = true;
  mbMoveUpdated = true;
}

void cCamera3D::AddYaw(float afAngle) { SetYaw(mfYaw + afAngle); }

void cCamera3D::SetRoll(float afAngle) {
  // Roll has no limits. It goes into the view matrix but not into the move matrix, so a tilted
  // camera still moves along untilted axes.
  mfRoll = afAngle;
  mbViewUpdated = true;
  mbMoveUpdated = true;
}

void cCamera3D::AddRoll(float afAngle) { SetRoll(mfRoll + afAngle); }

void cCamera3D::ResetRotation() {
  mfPitch = 0;
  mfYaw = 0;
  mfRoll = 0;
  m_mtxView = cMatrixf::Identity;
  m_mtxMove = cMatrixf::Identity;
  mbViewUpdated = false;
  mbMoveUpdated = false;
}

void cCamera3D::SetRotateMode(eCameraRotateMode aMode) {
  mRotateMode = aMode;
  mbViewUpdated = true;
  mbMoveUpdated = true;
}

void cCamera3D::SetMoveMode(eCameraMoveMode aMode) {
  mMoveMode = aMode;
  mbMoveUpdated = true;
}

//---------------------------------------------------------------------------------------
// Matrices

void cCamera3D::UpdateViewMatrix() {
  if (!mbViewUpdated) return;
  // In any other rotate mode the matrix keeps its last contents, although the flag is still
  // cleared.
  if (mRotateMode == eCameraRotateMode_EulerAngles) {
    // The view undoes the camera's placement: the world is first shifted by minus the position,
    // then turned back by yaw, pitch and roll. Shifting after the turns would rotate the world
    // about its origin and not about the camera.
    cMatrixf mtxView = cMath::MatrixTranslate(mvPosition * -1);
    mtxView = cMath::MatrixMul(cMath::MatrixRotateY(-mfYaw), mtxView);
    mtxView = cMath::MatrixMul(cMath::MatrixRotateX(-mfPitch), mtxView);
    mtxView = cMath::MatrixMul(cMath::MatrixRotateZ(-mfRoll), mtxView);
    m_mtxView = mtxView;
  }
  mbViewUpdated = false;
}

void cCamera3D::UpdateMoveMatrix() {
  if (!mbMoveUpdated) return;
  if (mRotateMode == eCameraRotateMode_EulerAngles) {
    m_mtxMove = cMath::MatrixRotateY(-mfYaw);
    // Pitch counts in fly mode alone. In other modes the forward axis stays level, however far the
    // camera looks up or down.
    if (mMoveMode == eCameraMoveMode_Fly) m_mtxMove = cMath::MatrixMul(cMath::MatrixRotateX(-mfPitch), m_mtxMove);
  }
  mbMoveUpdated = false;
}

void cCamera3D::UpdateProjectionMatrix() {
  if (!mbProjectionUpdated) return;
  // The field of view is the vertical one, and this is half the height of the near plane. The
  // defaults give 0.05 * tan(35 degrees), about 0.035, and a half width of about 0.047.
  const float fTop = static_cast<float>(mfNearClipPlane * std::tan(static_cast<double>(mfFOV) / 2.0));
  const float fRight = mfAspect * fTop;

  float fA, fB;
  // These are the values the finite formulas approach as the far plane moves away. With near 0.05
  // they are -1 and -0.1; a far plane at 1000 gives about -1.0001 and -0.100005.
  if (mbInfFarPlane) {
    fA = -1;
    fB = -2 * mfNearClipPlane;
  } else {
    fA = -(mfFarClipPlane + mfNearClipPlane) / (mfFarClipPlane - mfNearClipPlane);
    fB = -2 * mfFarClipPlane * mfNearClipPlane / (mfFarClipPlane - mfNearClipPlane);
  }
  m_mtxProjection = cMatrixf(mfNearClipPlane / fRight, 0, 0, 0,  //
                             0, mfNearClipPlane / fTop, 0, 0,    //
                             0, 0, fA, fB,                       //
                             0, 0, -1, 0);
  mbProjectionUpdated = false;
}

const cMatrixf& cCamera3D::GetViewMatrix() {
  UpdateViewMatrix();
  // The reference is to the cached member, so a caller that holds on to it sees the values change
  // at the next rebuild.
  return m_mtxView;
}

const cMatrixf& cCamera3D::GetProjectionMatrix() {
  UpdateProjectionMatrix();
  return m_mtxProjection;
}

const cMatrixf& cCamera3D::GetMoveMatrix() {
  UpdateMoveMatrix();
  return m_mtxMove;
}

cFrustum* cCamera3D::GetFrustum() {
  // Culling needs a far plane even when the drawn projection has none.
  const bool bWasInfinite = mbInfFarPlane;
  // The cached projection may be the infinite one, so it is marked stale to force a finite
  // rebuild.
  if (bWasInfinite) {
    mbInfFarPlane = false;
    mbProjectionUpdated = true;
  }
  UpdateProjectionMatrix();
  mFrustum.SetViewProjMatrix(m_mtxProjection, GetViewMatrix(), mfFarClipPlane, mfNearClipPlane, mfFOV, mfAspect,
                             mvPosition, mbInfFarPlane);
  // Marking the projection stale again keeps the finite matrix from reaching the next caller of
  // GetProjectionMatrix.
  if (bWasInfinite) {
    mbInfFarPlane = true;
    mbProjectionUpdated = true;
  }
  return &mFrustum;
}

cVector3f cCamera3D::GetForward() {
  UpdateViewMatrix();
  // Row 2 of the view rotation is the backward axis in world space, so it is negated. Unlike the
  // move matrix, the view includes pitch in every move mode, and roll too.
  return Row(m_mtxView, 2) * -1.0f;
}

cVector3f cCamera3D::GetRight() {
  UpdateViewMatrix();
  return Row(m_mtxView, 0);
}

cVector3f cCamera3D::GetUp() {
  UpdateViewMatrix();
  return Row(m_mtxView, 1);
}

cVector3f cCamera3D::UnProject(const cVector2f& avScreenPos, iLowLevelGraphics* apLowLevel) {
  cVector2f vSize = apLowLevel->GetVirtualSize();
  // The screen centre becomes (0, 0) and the top left corner (-0.5, 0.5). Y is flipped because it
  // grows downwards on the screen and upwards in camera space.
  const float fX = avScreenPos.x / vSize.x - 0.5f;
  const float fY = 0.5f - avScreenPos.y / vSize.y;

  // The full height of the near plane scales the offsets to a point on that plane, as seen from
  // the eye.
  const float fH = 2.0f * std::tan(mfFOV / 2.0f) * mfNearClipPlane;
  cVector3f vDir(fX * fH * mfAspect, fY * fH, -mfNearClipPlane);

  const cMatrixf& mtxView = GetViewMatrix();
  // A direction must not be shifted, so the translation is left out before the matrix is inverted
  // to lead from camera space back to the world.
  cMatrixf mtxRot(mtxView.m[0][0], mtxView.m[0][1], mtxView.m[0][2], 0,  //
                  mtxView.m[1][0], mtxView.m[1][1], mtxView.m[1][2], 0,  //
                  mtxView.m[2][0], mtxView.m[2][1], mtxView.m[2][2], 0,  //
                  0, 0, 0, 1);
  vDir = cMath::MatrixMul(cMath::MatrixInverse(mtxRot), vDir);

  const float fLength = vDir.Length();
  // A vector of almost no length is returned as it is, which avoids dividing by nearly zero.
  if (fLength > 1e-8f) vDir = vDir / fLength;
  return vDir;
}

//---------------------------------------------------------------------------------------
// Attached entities

void cCamera3D::AttachEntity(iEntity3D* apEntity) { mNode.AddEntity(apEntity); }
void cCamera3D::RemoveEntity(iEntity3D* apEntity) { mNode.RemoveEntity(apEntity); }
void cCamera3D::ClearAttachedEntities() { mNode.ClearEntities(); }

}  // namespace kes
