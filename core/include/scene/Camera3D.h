#pragma once
// The perspective camera through which a 3D world is drawn and heard: a position and Euler
// angles (with optional pitch and yaw limits) from which the view, projection and move
// matrices are rebuilt lazily, a frustum for culling, and a node that carries the entities
// attached to the camera.

#include "haptic/HapticSceneLink.h"
#include "math/Frustum.h"
#include "math/MathTypes.h"
#include "scene/Camera.h"
#include "scene/Node3D.h"

namespace kes {

class iEntity3D;

/// How the view and move matrices are made: from the angles, or left as they are.
enum eCameraRotateMode : int {
  eCameraRotateMode_EulerAngles = 0,
  eCameraRotateMode_Matrix = 1,
  eCameraRotateMode_LastEnum
};

/// Whether free movement follows the pitch (fly) or stays horizontal (walk).
enum eCameraMoveMode : int { eCameraMoveMode_Walk = 0, eCameraMoveMode_Fly = 1, eCameraMoveMode_LastEnum };

/// Made and deleted by the scene. Setters only mark matrices stale; getters rebuild them.
/// Angles in radians, distances in world units.
class cCamera3D : public iCamera, public iHapticCamera {
 public:
  /// Field of view 70 degrees, aspect 4/3, near 0.05, far 1000 (the projection itself has no
  /// far plane), pitch limited to +-pi/2, yaw unlimited, fly mode.
  cCamera3D();
  ~cCamera3D() override;

  cCamera3D(const cCamera3D&) = delete;
  cCamera3D& operator=(const cCamera3D&) = delete;

  //------------------------------------------------------------------------------------
  // iCamera

  /// Nothing: the renderer loads the matrices itself.
  void SetModelViewMatrix(iLowLevelGraphics* apLowLevel) override;
  void SetProjectionMatrix(iLowLevelGraphics* apLowLevel) override;
  cVector3f GetEyePosition() override { return mvPosition; }
  eCameraType GetType() override { return eCameraType_3D; }

  //------------------------------------------------------------------------------------
  // Position and movement

  /// Also moves the attached entities.
  void SetPosition(const cVector3f& avPos);
  const cVector3f& GetPosition() const { return mvPosition; }
  /// Moves along the move matrix's rows: forward is the camera's -z, right its x, up its y.
  void MoveForward(float afDist);
  void MoveRight(float afDist);
  void MoveUp(float afDist);

  //------------------------------------------------------------------------------------
  // Orientation. A pair of limits both exactly 0 means no limit; otherwise the angle is
  // clamped to the maximum, then to the minimum, at every set or add.

  void SetPitch(float afAngle);
  void AddPitch(float afAngle);
  void SetYaw(float afAngle);
  void AddYaw(float afAngle);
  void SetRoll(float afAngle);
  void AddRoll(float afAngle);
  float GetPitch() const { return mfPitch; }
  float GetYaw() const { return mfYaw; }
  float GetRoll() const { return mfRoll; }
  /// Stored only; the angle is clamped at its next set or add.
  void SetPitchLimits(float afMax, float afMin) {
    mfMaxPitch = afMax;
    mfMinPitch = afMin;
  }
  void SetYawLimits(float afMax, float afMin) {
    mfMaxYaw = afMax;
    mfMinYaw = afMin;
  }
  float GetMaxPitch() const { return mfMaxPitch; }
  float GetMinPitch() const { return mfMinPitch; }
  /// Zero angles and identity view and move matrices, which stand until the next change.
  void ResetRotation();

  void SetRotateMode(eCameraRotateMode aMode);
  eCameraRotateMode GetRotateMode() const { return mRotateMode; }
  void SetMoveMode(eCameraMoveMode aMode);
  eCameraMoveMode GetMoveMode() const { return mMoveMode; }

  //------------------------------------------------------------------------------------
  // Projection

  /// The vertical field of view in radians.
  void SetFOV(float afAngle) {
    mfFOV = afAngle;
    mbProjectionUpdated = true;
  }
  float GetFOV() const { return mfFOV; }
  /// Width over height.
  void SetAspect(float afAspect) {
    mfAspect = afAspect;
    mbProjectionUpdated = true;
  }
  float GetAspect() const { return mfAspect; }
  float GetFarClipPlane() const { return mfFarClipPlane; }
  /// Whether the projection matrix has no far plane (the frustum always has one).
  bool GetInifintiveFarPlane() const { return mbInfFarPlane; }
  float GetNearClipPlane() const { return mfNearClipPlane; }

  //------------------------------------------------------------------------------------
  // Matrices and directions

  const cMatrixf& GetViewMatrix() override;
  const cMatrixf& GetProjectionMatrix() override;
  const cMatrixf& GetMoveMatrix();
  void UpdateMoveMatrix();
  /// Rebuilt on every call from the finite projection and the view matrix.
  cFrustum* GetFrustum();

  /// The view direction and the camera's right and up, in world space.
  cVector3f GetForward();
  cVector3f GetRight();
  cVector3f GetUp();

  /// The world-space unit direction from the eye through a point of the virtual screen
  /// (origin top-left, y down).
  cVector3f UnProject(const cVector2f& avScreenPos, iLowLevelGraphics* apLowLevel);

  //------------------------------------------------------------------------------------
  // Attached entities: they follow the camera's position, never its rotation. Not owned.

  void AttachEntity(iEntity3D* apEntity);
  void RemoveEntity(iEntity3D* apEntity);
  void ClearAttachedEntities();
  cNode3D* GetAttachmentNode() { return &mNode; }

 private:
  /// The angle clamp shared by pitch and yaw.
  static float ClampAngle(float afAngle, float afMax, float afMin);
  void UpdateViewMatrix();
  void UpdateProjectionMatrix();

  cVector3f mvPosition;
  float mfFOV;
  float mfAspect;
  float mfFarClipPlane;
  float mfNearClipPlane;
  float mfPitch;
  float mfYaw;
  float mfRoll;
  float mfMaxPitch;
  float mfMinPitch;
  float mfMaxYaw;
  float mfMinYaw;
  eCameraRotateMode mRotateMode;
  eCameraMoveMode mMoveMode;
  cMatrixf m_mtxView;
  cMatrixf m_mtxProjection;
  cMatrixf m_mtxMove;
  cNode3D mNode;
  cFrustum mFrustum;
  bool mbInfFarPlane;
  bool mbViewUpdated;
  bool mbProjectionUpdated;
  bool mbMoveUpdated;
};

}  // namespace kes
