/*
 * Walks a character body along a searched list of path nodes and turns it smoothly towards its
 * heading. MoveToPos fills the path and Update uses it up step by step: it pushes the body
 * forward, drops nodes as they are reached, then turns the body towards mfGoalYaw and keeps the
 * stuck counter. The turn requests merely set mfGoalYaw and mbTurning, so nothing turns until
 * Update runs. During a search the edge callback reads the door and push limits back from the
 * mover, while the node-range search casts rays of its own.
 */
#include "CharacterMove.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "GameEntity.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

/// The game entity a body belongs to, or null.
iGameEntity* EntityOf(kes::iPhysicsBody* apBody) { return static_cast<iGameEntity*>(apBody->GetUserData()); }

}  // namespace

//-----------------------------------------------------------------------------------------
// Ray callbacks

bool cCharacterAStarCallback::CanAddNode(kes::cAINode* apParentNode, kes::cAINode* apChildNode) {
  // A negative threshold switches the whole edge test off, push mass included, so the search uses
  // the edges as the map has them.
  if (mpMover->GetMaxDoorToughness() < 0) return true;
  kes::cAINodeContainer* pContainer = mpMover->GetNodeContainer();
  if (pContainer == nullptr) return true;
  // Passing this object makes FreePath put the bodies it meets to Intersects below, which decides
  // whether they block the edge.
  return pContainer->FreePath(apParentNode->GetPosition(), apChildNode->GetPosition(), 1, 0, this);
}

bool cCharacterAStarCallback::Intersects(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  (void)apParams;
  if (apBody->IsCharacter() || !apBody->GetCollideCharacter()) return false;
  // Static geometry is already part of the node edges.
  if (apBody->GetMass() <= 0) return false;
  iGameEntity* pEntity = EntityOf(apBody);
  // A door is judged by toughness alone and its mass is not looked at. With a threshold of 3, a
  // door of toughness 3 blocks and one of 2 does not.
  if (pEntity && pEntity->GetType() == eGameEntityType_SwingDoor) {
    return mpMover->GetMaxDoorToughness() >= 0 && pEntity->GetToughness() >= mpMover->GetMaxDoorToughness();
  }
  // The limit itself blocks: with the default push mass of 5, a body of mass 5 closes the edge and
  // one of 4.9 leaves it open.
  return apBody->GetMass() >= mpMover->GetMaxPushMass();
}

bool cMoverRayCallback::BeforeIntersect(kes::iPhysicsBody* apBody) {
  return !apBody->IsCharacter() && apBody->GetCollide() && apBody->GetCollideCharacter() && apBody->GetMass() <= 0;
}

bool cMoverRayCallback::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  (void)apParams;
  // The filter is applied again here, so a body that should not count leaves the flag alone even
  // if it gets this far.
  if (!BeforeIntersect(apBody)) return true;
  mbIntersected = true;
  // One blocking body settles the question, so no further hits are needed.
  return false;
}

bool cEnemyFindGround::GetGround(kes::iPhysicsWorld* apWorld, const kes::cVector3f& avStart,
                                 const kes::cVector3f& avDir, kes::cVector3f* apDestPosition,
                                 kes::cVector3f* apDestNormal, float afLength) {
  // The object can be used for several casts, so the last result is cleared before the world
  // check; a call without a world then leaves no old hit behind.
  mbIntersected = false;
  mfMinDist = mfMaxDist = afLength;
  if (apWorld == nullptr) return false;
  apWorld->CastRay(this, avStart, avStart + avDir * afLength, true, true, true);
  if (!mbIntersected) return false;
  if (apDestPosition) *apDestPosition = mvPos;
  if (apDestNormal) *apDestNormal = mvNormal;
  return true;
}

bool cEnemyFindGround::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  if (apParams->mfT < 0 || !apBody->GetCollideCharacter() || apBody->IsCharacter()) return true;
  // Hits may come in any order, so each is compared with the nearest so far. The first one is
  // taken whatever its distance, which means a hit exactly at afLength still counts.
  if (!mbIntersected || apParams->mfDist < mfMinDist) {
    mbIntersected = true;
    mfMinDist = apParams->mfDist;
    mvPos = apParams->mvPoint;
    mvNormal = apParams->mvNormal;
  }
  return true;
}

//-----------------------------------------------------------------------------------------
// The mover

cCharacterMove::cCharacterMove(cInit* apInit)
    : mpInit(apInit), mfMinBreakAngle(kes::cMath::ToRad(20)), mpAStarCallback(new cCharacterAStarCallback(this)) {}

// The mover owns the callback; the handler given to SetAStar merely gets a pointer to it.
cCharacterMove::~cCharacterMove() { delete mpAStarCallback; }

void cCharacterMove::SetAStar(kes::cAStarHandler* apAStar) {
  mpAStar = apAStar;
  if (mpAStar) mpAStar->SetCallback(mpAStarCallback);
}

kes::iPhysicsWorld* cCharacterMove::PhysicsWorld() const {
  if (mpInit == nullptr || mpInit->mpGame == nullptr) return nullptr;
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  // Null here makes a node search with a ray check find nothing, see NodeInRange.
  return pWorld ? pWorld->GetPhysicsWorld() : nullptr;
}

float cCharacterMove::YawTowards(const kes::cVector3f& avPos) const {
  const kes::cVector3f& vBody = mpCharBody->GetPosition();
  // Only x and z enter, so a height difference does not change the heading. The negated angle is
  // in the same sense as the body's yaw, with which Update compares it.
  return -kes::cMath::GetAngleFromPoints2D(kes::cVector2f(vBody.x, vBody.z), kes::cVector2f(avPos.x, avPos.z));
}

bool cCharacterMove::MoveToPos(const kes::cVector3f& avPos) {
  if (mpAStar == nullptr || mpCharBody == nullptr) return false;
  kes::cVector3f vStart = mpCharBody->GetPosition();
  // Where the nodes do not lie at body centre height, the search starts half a body height lower:
  // a body 1.8 tall starts 0.9 below its position.
  if (mpNodeContainer && !mpNodeContainer->GetNodeIsAtCenter()) vStart.y -= mpCharBody->GetSize().y * 0.5f;

  mlstPath.clear();
  bool bFound = mpAStar->GetPath(vStart, avPos, &mlstPath);
  // With an empty list Update heads straight for mvGoalPos, so a failed search still sets the body
  // walking.
  if (!bFound) mlstPath.clear();
  mvGoalPos = avPos;
  mbMoving = true;
  // The old distances were measured to another point and would spoil the drift test for the new
  // one.
  mlstDistances.clear();
  return bFound;
}

void cCharacterMove::MoveDirectToPos(const kes::cVector3f& avPos, float afTimeStep) {
  if (mpCharBody == nullptr) return;
  // The heading is only requested here; the body turns in Update, so that has to run as well. A
  // path move under way overwrites this goal yaw on its next step.
  mfGoalYaw = YawTowards(avPos);
  mbTurning = true;
  mpCharBody->Move(kes::eCharDir_Forward, 1.0f, afTimeStep);
}

void cCharacterMove::TurnToPos(const kes::cVector3f& avPos) {
  if (mpCharBody == nullptr) return;
  // The yaw is worked out once from the present position, so a moving body or target needs the
  // call repeated.
  mfGoalYaw = YawTowards(avPos);
  mbTurning = true;
}

void cCharacterMove::TurnToAngle(float afAngle) {
  mfGoalYaw = afAngle;
  mbTurning = true;
}

void cCharacterMove::Stop() {
  mbMoving = false;
  mlstPath.clear();
  mlstDistances.clear();
}

bool cCharacterMove::InArrivalBox(const kes::cVector3f& avPos) const {
  const kes::cVector3f& vSize = mpCharBody->GetSize();
  kes::cVector3f vDiff = avPos - mpCharBody->GetPosition();
  // The box reaches half a body width to each side but 1.25 body heights up and down, since a node
  // may lie at floor or centre height. A body of 0.8 by 1.8 by 0.8 arrives within 0.4 sideways and
  // 2.25 in height.
  return std::fabs(vDiff.x) <= vSize.x * 0.5f && std::fabs(vDiff.y) <= vSize.y * 2.5f * 0.5f &&
         std::fabs(vDiff.z) <= vSize.z * 0.5f;
}

void cCharacterMove::Update(float afTimeStep) {
  // An inactive body freezes everything, including the stuck counter, and the path is kept for
  // later.
  if (mpCharBody == nullptr || !mpCharBody->IsActive()) return;

  if (mbMoving) {
    // The path is stored from the goal end to the near end, so the next node is at the back. Once
    // the list is empty the goal itself is the last point.
    kes::cVector3f vNext = mlstPath.empty() ? mvGoalPos : mlstPath.back()->GetPosition();
    mfGoalYaw = YawTowards(vNext);
    mbTurning = true;
    mpCharBody->SetPitch(0);
    mpCharBody->Move(kes::eCharDir_Forward, 1.0f, afTimeStep);

    float fSqrDist = (mpCharBody->GetFeetPosition() - vNext).SqrLength();
    mlstDistances.push_back(fSqrDist);

    // A body that cannot get any closer counts as arrived once its history shows it drifting
    // away while it is near, so that it is never held at one node for ever.
    bool bReached = false;
    bool bRecomputed = false;
    // The drift test needs a full history: the first 150 steps towards a point only collect, and
    // from then on the oldest entry leaves as a new one comes.
    if (static_cast<int>(mlstDistances.size()) > mlMaxDistances) {
      mlstDistances.pop_front();
      float fFirst = mlstDistances.front();
      mfNodeDistSum = 0;
      // Sums how much farther each later distance is than the oldest. From 4, 5, 3, 6 come 1 - 1 +
      // 2 = 2, and a sum above zero means the body has been farther away on average than when the
      // window began.
      for (auto it = std::next(mlstDistances.begin()); it != mlstDistances.end(); ++it) mfNodeDistSum += *it - fFirst;
      bRecomputed = true;
    }
    if (bRecomputed && mfNodeDistSum > 0 && fSqrDist < 1.5f * mpCharBody->GetSize().x) bReached = true;
    else bReached = InArrivalBox(vNext);

    if (bReached) {
      if (mlstPath.empty()) mbMoving = false;
      else mlstPath.pop_back();
      // The next point starts a history of its own, as distances to different points cannot be
      // compared.
      mlstDistances.clear();
    }
  }

  // Runs after the path step, so a goal yaw set there already takes effect in this step.
  if (mbTurning) {
    float fErr = kes::cMath::GetAngleDistanceRad(mpCharBody->GetYaw(), mfGoalYaw);
    float fAbs = std::fabs(fErr);
    if (fAbs < 0.001f) {
      mbTurning = false;
      mfTurnSpeed = 0;
    } else {
      // The speed shrinks with the remaining angle, so the turn eases out instead of swinging
      // past. With a multiplier of 1, an error of 0.5 radians turns at 0.5 radians per second, or
      // about 0.008 in a step of 1/60 second.
      mfTurnSpeed = std::min(mfAngleDistTurnMul * fAbs, mfMaxTurnSpeed);
      mpCharBody->AddYaw(fErr < 0 ? -mfTurnSpeed * afTimeStep : mfTurnSpeed * afTimeStep);
      if (fAbs >= mfMinBreakAngle && mpCharBody->GetMoveSpeed(kes::eCharDir_Forward) > 0.15f) {
        // Backward input takes away from the full forward input in sharp turns, so the body does
        // not run wide. The default limit is 20 degrees, about 0.35 radians; an error of 0.5 with
        // a multiplier of 1 gives an input of -0.5.
        mpCharBody->Move(kes::eCharDir_Forward, -(fAbs * mfBreakAngleMul), afTimeStep);
      }
    }
  }

  // Stuck measure: real speed against the speed the body means to go.
  if (afTimeStep > 0) {
    kes::cVector3f vMoved = mpCharBody->GetPosition() - mpCharBody->GetLastPosition();
    float fRealSpeed = vMoved.Length() / afTimeStep;
    kes::cVector3f vMoveDir = vMoved;
    // A body that stood still has no direction. Its zero vector stays as it is and gives an
    // alignment of 0, which counts as stuck if the body means to move.
    if (vMoveDir.Length() > 1e-8f) vMoveDir.Normalise();
    float fSpeed = mpCharBody->GetMoveSpeed(kes::eCharDir_Forward);
    float fAlign = std::fabs(kes::cMath::Vector3Dot(mpCharBody->GetForward(), vMoveDir));
    // Two signs of trouble: going at under 0.3 of the intended speed, such as 0.5 when 2 is meant,
    // or sliding more than about 72 degrees away from the facing axis.
    bool bStuck = (fSpeed != 0 && fRealSpeed / fSpeed < mfStuckLimit) || (fAlign < 0.3f && fSpeed > 0.001f);
    if (bStuck) mfStuckCounter += afTimeStep;
    else mfStuckCounter = std::max(0.0f, mfStuckCounter - afTimeStep);
  }
}

bool cCharacterMove::FreeDirectPathToChar(kes::iCharacterBody* apChar) {
  if (mpCharBody == nullptr || apChar == nullptr) return false;
  kes::cVector3f vStart = mpCharBody->GetFeetPosition();
  kes::cVector3f vEnd = apChar->GetFeetPosition();
  if (std::fabs(vStart.y - vEnd.y) > 0.8f) return false;
  if (mpNodeContainer == nullptr) return false;
  // Both ends are lifted a little so that the line does not run along the floor itself.
  vStart.y += 0.05f;
  vEnd.y += 0.05f;
  return mpNodeContainer->FreePath(vStart, vEnd, 5, kes::eAIFreePath_SkipDynamic, nullptr);
}

float cCharacterMove::DistanceToChar(kes::iCharacterBody* apChar) {
  // A missing body also gives 0, which a caller cannot tell from two bodies standing at the same
  // spot.
  if (mpCharBody == nullptr || apChar == nullptr) return 0;
  return (mpCharBody->GetFeetPosition() - apChar->GetFeetPosition()).Length();
}

float cCharacterMove::DistanceToChar2D(kes::iCharacterBody* apChar) {
  if (mpCharBody == nullptr || apChar == nullptr) return 0;
  kes::cVector3f vDiff = mpCharBody->GetFeetPosition() - apChar->GetFeetPosition();
  vDiff.y = 0;
  return vDiff.Length();
}

kes::cAINode* cCharacterMove::GetAINodeInRange(float afMinDistance, float afMaxDistance) {
  if (mpCharBody == nullptr) return nullptr;
  return NodeInRange(mpCharBody->GetFeetPosition(), afMinDistance, afMaxDistance, false, 0);
}

kes::cAINode* cCharacterMove::GetAINodeAtPosInRange(const kes::cVector3f& avPos, float afMinDistance,
                                                    float afMaxDistance, bool abRayCheck, float afEndOffset) {
  return NodeInRange(avPos, afMinDistance, afMaxDistance, abRayCheck, afEndOffset);
}

kes::cAINode* cCharacterMove::GetNodeFromName(const kes::tString& asName) {
  return mpNodeContainer ? mpNodeContainer->GetNodeFromName(asName) : nullptr;
}

kes::cAINode* cCharacterMove::NodeInRange(const kes::cVector3f& avPos, float afMinDistance, float afMaxDistance,
                                          bool abRayCheck, float afEndOffset) {
  // An empty container would make the random start an empty range.
  if (mpNodeContainer == nullptr || mpNodeContainer->GetNodeNum() <= 0) return nullptr;
  int lCount = mpNodeContainer->GetNodeNum();
  float fMinSqr = afMinDistance * afMinDistance;
  float fMaxSqr = afMaxDistance * afMaxDistance;
  // The random start varies the answer between calls. With 10 nodes and a start of 7 the order is
  // 7, 8, 9, 0 to 6, so each node is tried once and the first that fits is returned, not the
  // nearest.
  int lStart = kes::cMath::RandRectl(0, lCount - 1);
  kes::iPhysicsWorld* pPhysics = abRayCheck ? PhysicsWorld() : nullptr;
  for (int i = 0; i < lCount; ++i) {
    kes::cAINode* pNode = mpNodeContainer->GetNode((lStart + i) % lCount);
    kes::cVector3f vDiff = pNode->GetPosition() - avPos;
    float fSqr = vDiff.SqrLength();
    // Squared values are compared to save a root for each node; both limits belong to the range.
    if (fSqr < fMinSqr || fSqr > fMaxSqr) continue;
    if (!abRayCheck) return pNode;
    // The ray was asked for but there is no world to cast it in, so no node can pass.
    if (pPhysics == nullptr) continue;
    float fDist = std::sqrt(fSqr);
    kes::cVector3f vStart = pNode->GetPosition();
    kes::cVector3f vDir = fDist > 1e-8f ? (avPos - vStart) / fDist : kes::cVector3f(0, 0, 0);
    // The ray stops short of the position: at a distance of 5 with an offset of 1 it is 4 long. An
    // offset beyond the distance gives a length of zero instead of a ray pointing backwards.
    kes::cVector3f vEnd = vStart + vDir * std::max(0.0f, fDist - afEndOffset);
    // The flag stays set after a hit, so without this one blocked node would rule out those after
    // it.
    mRayCallback.Reset();
    pPhysics->CastRay(&mRayCallback, vStart, vEnd, false, false, false, true);
    if (mRayCallback.mbIntersected) continue;
    // Kept for OnPostSceneDraw, which shows the last ray that found a node.
    mvRayStart = vStart;
    mvRayEnd = vEnd;
    return pNode;
  }
  return nullptr;
}

void cCharacterMove::OnPostSceneDraw(kes::iLowLevelGraphics* apLowLevelGfx) {
  if (apLowLevelGfx == nullptr) return;
  apLowLevelGfx->SetDepthTestActive(true);
  if (mpNodeContainer) {
    for (int i = 0; i < mpNodeContainer->GetNodeNum(); ++i) {
      kes::cAINode* pNode = mpNodeContainer->GetNode(i);
      apLowLevelGfx->DrawSphere(pNode->GetPosition(), 0.15f, kes::cColor(0.6f, 0.6f, 0.6f, 1));
      for (int j = 0; j < pNode->GetEdgeNum(); ++j) {
        apLowLevelGfx->DrawLine(pNode->GetPosition(), pNode->GetEdge(j)->mpNode->GetPosition(),
                                kes::cColor(0.4f, 0.4f, 0.4f, 1));
      }
    }
  }
  if (mpCharBody && mpCharBody->GetBody()) mpCharBody->GetBody()->RenderDebugGeometry(apLowLevelGfx, kes::cColor(1, 1));
  if (mbMoving && mpCharBody) {
    kes::cColor magenta(1, 0, 1, 1);
    kes::cVector3f vLast = mvGoalPos;
    if (mpNodeContainer && !mpNodeContainer->GetNodeIsAtCenter())
      vLast.y += mpNodeContainer->GetCollideSize().y * 0.5f;
    apLowLevelGfx->DrawSphere(vLast, 0.2f, magenta);
    // Going from front to back follows the path from the goal towards the body, so the last line
    // can join the nearest node to the body.
    for (kes::cAINode* pNode : mlstPath) {
      apLowLevelGfx->DrawSphere(pNode->GetPosition(), 0.2f, magenta);
      apLowLevelGfx->DrawLine(vLast, pNode->GetPosition(), magenta);
      vLast = pNode->GetPosition();
    }
    apLowLevelGfx->DrawSphere(mpCharBody->GetPosition(), 0.2f, magenta);
    apLowLevelGfx->DrawLine(vLast, mpCharBody->GetPosition(), magenta);
  }
  kes::cColor cyan(0, 1, 1, 1);
  apLowLevelGfx->DrawSphere(mvRayStart, 0.2f, cyan);
  apLowLevelGfx->DrawSphere(mvRayEnd, 0.2f, cyan);
  apLowLevelGfx->DrawLine(mvRayStart, mvRayEnd, cyan);
}
