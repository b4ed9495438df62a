// 2D bodies: one step of platform movement with gravity, friction, ground detection, pushing
// out through the collider and riding on another body.
#include "scene/Body2D.h"

#include <algorithm>

#include "math/Math.h"
#include "scene/Collider2D.h"
#include "scene/Node2D.h"

namespace kes {

namespace {
// The last collision coordinate after a step without a collision on that axis.
const float kNoCollision = -10000;
}  // namespace

cBody2D::cBody2D(const tString& asName, cMesh2D* apMesh, cVector2f avSize, cCollider2D* apCollider, int alID)
    : iEntity2D(asName),
      mfMaxMoveSpeed(0),
      mfMoveAcc(1),
      mfGravity(0.4f),
      mfMaxFallSpeed(3),
      mfAirFriction(0.005f),
      mfGroundFriction(0.3f),
      mbCollides(true),
      mbMoving(false),
      mvMovement(0, 0, 0),
      mbAttachToGround(false),
      mpParentBody(nullptr),
      mlID(alID),
      mlCollideFlag(eFlagBit_0),
      mlCollideType(0x2),
      mpMesh(apMesh),
      mpCollider(apCollider),
      mpNode(nullptr),
      mpCollMesh(nullptr),
      mpBaseCollMesh(nullptr),
      mbOnGround(false),
      mbGroundTouched(false),
      mvForce(0, 0),
      mvSize(avSize),
      mlStuckCountX(0),
      mlStuckCountY(0),
      mfLastCollideX(0),
      mfLastCollideY(0) {
  // Two equal meshes are made. The base one stays at the origin as the reference, and the other is
  // moved to the body's position.
  if (mpMesh) {
    mpCollMesh = mpMesh->CreateCollisonMesh(cVector2f(0, 0), mvSize, eTileRotation_0);
    mpBaseCollMesh = mpMesh->CreateCollisonMesh(cVector2f(0, 0), mvSize, eTileRotation_0);
  }
  UpdateBoundingBox();
}

cBody2D::~cBody2D() {
  // Neither the body this one rides on nor its riders may keep a pointer to it.
  LeaveParent();
  for (cBody2D* pBody : mlstAttachedBodies) {
    // The test protects a rider that has since moved to another parent.
    if (pBody->mpParentBody == this) pBody->mpParentBody = nullptr;
  }
  mlstAttachedBodies.clear();
  delete mpCollMesh;
  delete mpBaseCollMesh;
}

// Pushes the body along its facing direction up to the maximum speed. With a maximum of 3, an
// acceleration of 1 and a speed of 2.5, the step is cut to 0.5. The maximum starts at 0, so Move
// has no effect until it is set.
void cBody2D::Move(float afValue) {
  (void)afValue;
  const cVector2f vDir = cMath::GetVectorFromAngle2D(mvRotation.z, 1);
  float fSpeed = 0;
  cMath::GetAngleFromVector(cMath::ProjectVector2D(mvForce, vDir), nullptr, &fSpeed);
  if (fSpeed >= mfMaxMoveSpeed) return;

  float fStep = mfMoveAcc;
  if (fSpeed + fStep > mfMaxMoveSpeed) fStep -= fSpeed + fStep - mfMaxMoveSpeed;
  mvForce += vDir * fStep;
  mbMoving = true;
}

void cBody2D::SetForce(float afAngle, float afLength) { mvForce = cMath::GetVectorFromAngle2D(afAngle, afLength); }

void cBody2D::AddForce(float afAngle, float afLength) { mvForce += cMath::GetVectorFromAngle2D(afAngle, afLength); }

void cBody2D::AddPosXY(const cVector2f& avAdd) {
  SetPosition(cVector3f(mvPosition.x + avAdd.x, mvPosition.y + avAdd.y, mvPosition.z));
}

// Only the list is changed here; the caller must set the rider's parent pointer as well, as
// UpdateLogic does.
void cBody2D::AttachBody(cBody2D* apBody) { mlstAttachedBodies.push_back(apBody); }

void cBody2D::DetachBody(cBody2D* apBody) {
  tBody2DList::iterator it = std::find(mlstAttachedBodies.begin(), mlstAttachedBodies.end(), apBody);
  if (it != mlstAttachedBodies.end()) mlstAttachedBodies.erase(it);
}

void cBody2D::LeaveParent() {
  if (mpParentBody == nullptr) return;
  mpParentBody->DetachBody(this);
  mpParentBody = nullptr;
}

// Positions are computed from the base mesh each time rather than added up, so no rounding error
// builds up. Only the translation is applied, not the rotation.
void cBody2D::UpdateCollisionMesh() {
  if (mpCollMesh == nullptr) return;
  for (size_t i = 0; i < mpCollMesh->mvPos.size() && i < mpBaseCollMesh->mvPos.size(); ++i) {
    mpCollMesh->mvPos[i] = mpBaseCollMesh->mvPos[i] + cVector2f(mvPosition.x, mvPosition.y);
  }
}

bool cBody2D::UpdateBoundingBox() {
  const cVector3f vPos = GetWorldPosition();
  mBoundingBox = cRect2f(vPos.x - mvSize.x / 2, vPos.y - mvSize.y / 2, mvSize.x, mvSize.y);
  return true;
}

// Runs one step in a fixed order: ride, probe for ground, move vertically, move horizontally,
// apply friction. Positive y points down. The axes are moved and tested separately, so a wall
// stops the sideways motion without stopping a fall.
void cBody2D::UpdateLogic(float afTimeStep) {
  (void)afTimeStep;
  const cVector3f vStartPos = mvPosition;

  // The rider first follows its parent's last recorded movement, before its own forces apply.
  if (mbAttachToGround && mpParentBody) SetPosition(mvPosition + mpParentBody->GetMovement());

  cCollideData2D collideData;
  mbGroundTouched = false;

  // Gravity: the lower half, moved down by the gravity, probes for ground.
  if (mbCollides && mfGravity > 0 && mpCollider) {
    // The position is the body's centre. At y 100 with height 20 and gravity 0.4 the probe spans
    // 100.4 to 110.4, reaching 0.4 below the feet at 110.
    cRect2f probe(mvPosition.x - mvSize.x / 2, mvPosition.y + mfGravity, mvSize.x, mvSize.y / 2);
    if (mpCollider->CollideRect(probe, mlCollideFlag, nullptr, this)) {
      mbOnGround = true;
      mbGroundTouched = true;
    } else {
      // The first step off a ledge pulls down harder.
      if (mbOnGround) mvForce.y += mfGravity * 2;
      mbOnGround = false;
      // With gravity 0.4 a body at rest gains 1.2 in its first step off the ground and 0.4 in each
      // later one, up to the maximum fall speed.
      mvForce.y += mfGravity;
      if (mvForce.y > mfMaxFallSpeed) mvForce.y = mfMaxFallSpeed;
    }
  }

  // Vertical move.
  SetPosition(cVector3f(mvPosition.x, mvPosition.y + mvForce.y, mvPosition.z));
  if (mbCollides && mpCollider) {
    // The mesh and box must match the new position before the collider tests the body.
    UpdateCollisionMesh();
    UpdateBoundingBox();
    if (mpCollider->CollideBody(this, &collideData)) {
      // Ending at the same height in two collisions running means the body makes no progress. A
      // rising body thus keeps its force at the first hit on a ceiling and loses it at the second.
      if (mfLastCollideY == mvPosition.y) ++mlStuckCountY;
      // A downward force means the body has landed. It then rides the first body it hit, or leaves
      // its parent if it landed on something else.
      if (mvForce.y > 0) {
        if (mbAttachToGround) {
          if (!collideData.mlstBodies.empty()) {
            cBody2D* pGround = collideData.mlstBodies.front();
            if (pGround != mpParentBody) {
              LeaveParent();
              mpParentBody = pGround;
              pGround->AttachBody(this);
            }
          } else {
            LeaveParent();
          }
        }
        mbOnGround = true;
        mvForce.y = 0;
      }
      if (mlStuckCountY > 0) mvForce.y = 0;
      mfLastCollideY = mvPosition.y;
      mbGroundTouched = true;
      if (!mbOnGround && mbAttachToGround) LeaveParent();
    } else {
      mlStuckCountY = 0;
      if (!mbOnGround) {
        mfLastCollideY = kNoCollision;
        if (mbAttachToGround) LeaveParent();
      }
    }
  }

  // Horizontal move.
  SetPosition(cVector3f(mvPosition.x + mvForce.x, mvPosition.y, mvPosition.z));
  if (mbCollides && mpCollider) {
    UpdateCollisionMesh();
    UpdateBoundingBox();
    if (mpCollider->CollideBody(this, nullptr)) {
      if (mfLastCollideX == mvPosition.x) ++mlStuckCountX;
      // The sideways force survives the first hit and is dropped once the body is held at the same
      // x again.
      if (mlStuckCountX > 0) mvForce.x = 0;
      mfLastCollideX = mvPosition.x;
    } else {
      mlStuckCountX = 0;
      mfLastCollideX = kNoCollision;
    }
  }

  // Air friction shortens the force, keeping its direction.
  float fAngle = 0, fLength = 0;
  cMath::GetAngleFromVector(mvForce, &fAngle, &fLength);
  fLength -= mfAirFriction;
  if (fLength < 0) fLength = 0;
  mvForce = cMath::GetVectorFromAngle2D(fAngle, fLength);

  // Ground friction brakes the horizontal force towards 0, never past it.
  if (mbGroundTouched && mvForce.x != 0) {
    // A force of 0.2 with friction 0.3 would become -0.1 and push the body backwards, so it stops
    // at 0.
    if (mvForce.x > 0) {
      mvForce.x -= mfGroundFriction;
      if (mvForce.x < 0) mvForce.x = 0;
    } else {
      mvForce.x += mfGroundFriction;
      if (mvForce.x > 0) mvForce.x = 0;
    }
  }

  // Measured over the whole step, including the ride and any push out of a collision, so riders of
  // this body follow what it really did.
  mvMovement = mvPosition - vStartPos;
  if (mpNode) mpNode->SetPosition(GetWorldPosition());
  // Move sets the flag again, so it holds only from a call to Move until the end of the next step.
  mbMoving = false;
}

}  // namespace kes
