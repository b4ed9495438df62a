#pragma once
// A moving box of the 2D world for platform-style movement: a force that moves it every step,
// gravity with a fall-speed cap, air and ground friction, walking along its facing, ground
// detection, pushing out of tiles and bodies through the collider, and riding on the body it
// stands on. Every rate is per update step.

#include <list>

#include "graphics/Mesh2D.h"
#include "scene/Entity2D.h"

namespace kes {

class cCollider2D;
class cNode2D;
class cBody2D;

typedef std::list<cBody2D*> tBody2DList;

/// Made by the 2D world with its running body number.
class cBody2D : public iEntity2D {
 public:
  /// apMesh is the body's shape (not owned); both collision meshes are made from it with the
  /// size. A null mesh gives a body without collision meshes, which never collides.
  cBody2D(const tString& asName, cMesh2D* apMesh, cVector2f avSize, cCollider2D* apCollider, int alID);
  /// Frees both collision meshes; leaves the body it rides on and drops its riders.
  ~cBody2D() override;

  tString GetEntityType() override { return "Body"; }

  /// One step of movement; the step length is not used.
  void UpdateLogic(float afTimeStep) override;

  /// Accelerates along the facing (the rotation's z) while slower than the max move speed.
  void Move(float afValue);

  /// The force from an angle (0 up, clockwise) and a length, or as a vector.
  void SetForce(float afAngle, float afLength);
  void AddForce(float afAngle, float afLength);
  void SetForce(const cVector2f& avForce) { mvForce = avForce; }
  void AddForce(const cVector2f& avForce) { mvForce += avForce; }
  const cVector2f& GetForce() const { return mvForce; }

  void AddPosXY(const cVector2f& avAdd);

  void SetMaxMoveSpeed(float afX) { mfMaxMoveSpeed = afX; }
  float GetMaxMoveSpeed() const { return mfMaxMoveSpeed; }
  void SetMoveAcc(float afX) { mfMoveAcc = afX; }
  float GetMoveAcc() const { return mfMoveAcc; }
  void SetGravity(float afX) { mfGravity = afX; }
  float GetGravity() const { return mfGravity; }
  void SetMaxFallSpeed(float afX) { mfMaxFallSpeed = afX; }
  float GetMaxFallSpeed() const { return mfMaxFallSpeed; }
  void SetAirFriction(float afX) { mfAirFriction = afX; }
  float GetAirFriction() const { return mfAirFriction; }
  void SetGroundFriction(float afX) { mfGroundFriction = afX; }
  float GetGroundFriction() const { return mfGroundFriction; }

  void SetCollides(bool abX) { mbCollides = abX; }
  bool GetCollides() const { return mbCollides; }
  bool IsMoving() const { return mbMoving; }
  bool OnGround() const { return mbOnGround; }
  const cVector3f& GetMovement() const { return mvMovement; }
  int GetID() const { return mlID; }

  void SetCollideFlag(unsigned int alX) { mlCollideFlag = alX; }
  unsigned int GetCollideFlag() const { return mlCollideFlag; }
  void SetCollideType(unsigned int alX) { mlCollideType = alX; }
  unsigned int GetCollideType() const { return mlCollideType; }

  /// Riding: a body with attach-to-ground moves with the body it landed on.
  void SetAttachToGround(bool abX) { mbAttachToGround = abX; }
  bool GetAttachToGround() const { return mbAttachToGround; }
  void AttachBody(cBody2D* apBody);
  void DetachBody(cBody2D* apBody);
  void SetParentBody(cBody2D* apBody) { mpParentBody = apBody; }
  cBody2D* GetParentBody() const { return mpParentBody; }
  const tBody2DList& GetAttachedBodies() const { return mlstAttachedBodies; }

  /// A node that follows the body's world position after every update; not owned.
  void SetNode(cNode2D* apNode) { mpNode = apNode; }
  cNode2D* GetNode() const { return mpNode; }

  cMesh2D* GetMesh() const { return mpMesh; }
  const cVector2f& GetSize() const { return mvSize; }
  /// Moves the world-space collision mesh to the body's position.
  void UpdateCollisionMesh();
  /// The world-space collision mesh; null for a body without a mesh.
  cCollisionMesh2D* GetCollisionMesh() { return mpCollMesh; }

  const cRect2f& GetBoundingBox() override { return mBoundingBox; }
  /// The box of the body's size centred on its world position; true.
  bool UpdateBoundingBox() override;

 private:
  /// Leaves the body this one rides on, if any.
  void LeaveParent();

  float mfMaxMoveSpeed;
  float mfMoveAcc;
  float mfGravity;
  float mfMaxFallSpeed;
  float mfAirFriction;
  float mfGroundFriction;
  bool mbCollides;
  bool mbMoving;
  cVector3f mvMovement;
  bool mbAttachToGround;
  tBody2DList mlstAttachedBodies;
  cBody2D* mpParentBody;
  int mlID;
  unsigned int mlCollideFlag;
  unsigned int mlCollideType;
  cMesh2D* mpMesh;
  cCollider2D* mpCollider;
  cNode2D* mpNode;
  cCollisionMesh2D* mpCollMesh;
  cCollisionMesh2D* mpBaseCollMesh;
  bool mbOnGround;
  bool mbGroundTouched;
  cVector2f mvForce;
  cVector2f mvSize;
  int mlStuckCountX;
  int mlStuckCountY;
  float mfLastCollideX;
  float mfLastCollideY;
};

}  // namespace kes
