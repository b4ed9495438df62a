#pragma once
// The path mover of an enemy's character body: path search over the map's path nodes, node by
// node following, smooth turning with braking, a stuck measure, and the distance and node-range
// questions the enemy states ask. Also the ray callbacks that serve it and the enemies.

#include <list>

#include "ai/AINodeContainer.h"
#include "ai/AStarHandler.h"
#include "math/MathTypes.h"
#include "physics/PhysicsWorld.h"

namespace kes {
class iCharacterBody;
class iLowLevelGraphics;
}  // namespace kes

class cInit;
class cCharacterMove;

/// The edge filter of the path search: with a door threshold set, an edge is usable only when no
/// blocking body lies along it.
class cCharacterAStarCallback : public kes::iAStarCallback, public kes::iAIFreePathCallback {
 public:
  explicit cCharacterAStarCallback(cCharacterMove* apMover) : mpMover(apMover) {}
  bool CanAddNode(kes::cAINode* apParentNode, kes::cAINode* apChildNode) override;
  /// Characters and non-character-colliding or static bodies never block; a swing door blocks
  /// when its toughness reaches the threshold; any other body when it is at least the push mass.
  bool Intersects(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  cCharacterMove* mpMover;
};

/// Hit test of the node-range ray: only static, colliding, non-character bodies stop it.
class cMoverRayCallback : public kes::iPhysicsRayCallback {
 public:
  void Reset() { mbIntersected = false; }
  bool BeforeIntersect(kes::iPhysicsBody* apBody) override;
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  bool mbIntersected = false;
};

/// The nearest walkable surface along a ray: characters and bodies that let characters through
/// are ignored.
class cEnemyFindGround : public kes::iPhysicsRayCallback {
 public:
  /// Casts from avStart along avDir (unit) for afLength metres in apWorld; on a hit the point and
  /// normal go to the outputs that are not null. False (outputs untouched) without a hit or world.
  bool GetGround(kes::iPhysicsWorld* apWorld, const kes::cVector3f& avStart, const kes::cVector3f& avDir,
                 kes::cVector3f* apDestPosition, kes::cVector3f* apDestNormal, float afLength);
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  bool mbIntersected = false;
  float mfMinDist = 0;
  kes::cVector3f mvPos{0, 0, 0};
  kes::cVector3f mvNormal{0, 1, 0};
  float mfMaxDist = 0;
};

class cCharacterMove {
 public:
  explicit cCharacterMove(cInit* apInit);
  ~cCharacterMove();
  cCharacterMove(const cCharacterMove&) = delete;
  cCharacterMove& operator=(const cCharacterMove&) = delete;

  void SetCharBody(kes::iCharacterBody* apCharBody) { mpCharBody = apCharBody; }
  kes::iCharacterBody* GetCharBody() const { return mpCharBody; }
  /// Null is allowed everywhere: a map without nodes of the enemy's type.
  void SetNodeContainer(kes::cAINodeContainer* apContainer) { mpNodeContainer = apContainer; }
  kes::cAINodeContainer* GetNodeContainer() const { return mpNodeContainer; }
  /// Makes this mover's edge filter the handler's; null only clears the handler.
  void SetAStar(kes::cAStarHandler* apAStar);

  /// Searches a path to avPos and starts walking it (straight at the goal when the search
  /// fails). False without a search handler (nothing changes) or when no path was found.
  bool MoveToPos(const kes::cVector3f& avPos);
  /// One step straight at avPos: heading towards it and full forward input; repeat each step.
  void MoveDirectToPos(const kes::cVector3f& avPos, float afTimeStep);
  void TurnToPos(const kes::cVector3f& avPos);
  /// afAngle: yaw in radians.
  void TurnToAngle(float afAngle);
  /// Ends the path move; a turn under way goes on.
  void Stop();
  /// One step: path following, turning, and the stuck measure; afTimeStep in seconds.
  void Update(float afTimeStep);

  /// A free straight way for a character between the two bodies' feet (false when their
  /// heights differ by more than 0.8).
  bool FreeDirectPathToChar(kes::iCharacterBody* apChar);
  float DistanceToChar(kes::iCharacterBody* apChar);
  float DistanceToChar2D(kes::iCharacterBody* apChar);

  /// A node whose distance from the body's feet is within [afMinDistance, afMaxDistance],
  /// searched from a random index; null when none (or no nodes).
  kes::cAINode* GetAINodeInRange(float afMinDistance, float afMaxDistance);
  /// As above around avPos; with abRayCheck the node also needs a clear static ray towards
  /// avPos ending afEndOffset short of it.
  kes::cAINode* GetAINodeAtPosInRange(const kes::cVector3f& avPos, float afMinDistance, float afMaxDistance,
                                      bool abRayCheck, float afEndOffset);
  /// The node of that name in the container, or null (also without a container).
  kes::cAINode* GetNodeFromName(const kes::tString& asName);

  void OnPostSceneDraw(kes::iLowLevelGraphics* apLowLevelGfx);

  bool IsMoving() const { return mbMoving; }
  bool IsTurning() const { return mbTurning; }
  /// Radians per second of the last step.
  float GetTurnSpeed() const { return mfTurnSpeed; }
  const kes::cVector3f& GetGoalPos() const { return mvGoalPos; }
  float GetGoalYaw() const { return mfGoalYaw; }
  const kes::tAINodeList& GetPath() const { return mlstPath; }
  /// Seconds of poor progress.
  float GetStuckCounter() const { return mfStuckCounter; }
  void SetStuckCounter(float afX) { mfStuckCounter = afX; }

  void SetMaxTurnSpeed(float afX) { mfMaxTurnSpeed = afX; }
  float GetMaxTurnSpeed() const { return mfMaxTurnSpeed; }
  void SetAngleDistTurnMul(float afX) { mfAngleDistTurnMul = afX; }
  /// Radians.
  void SetMinBreakAngle(float afX) { mfMinBreakAngle = afX; }
  float GetMinBreakAngle() const { return mfMinBreakAngle; }
  void SetBreakAngleMul(float afX) { mfBreakAngleMul = afX; }
  void SetMaxPushMass(float afX) { mfMaxPushMass = afX; }
  float GetMaxPushMass() const { return mfMaxPushMass; }
  /// -1: edges are not tested; 0 or more: a door at least this tough blocks an edge.
  void SetMaxDoorToughness(int alX) { mlMaxDoorToughness = alX; }
  int GetMaxDoorToughness() const { return mlMaxDoorToughness; }

 private:
  /// The heading from the body towards avPos, radians.
  float YawTowards(const kes::cVector3f& avPos) const;
  bool InArrivalBox(const kes::cVector3f& avPos) const;
  /// Random start index and wrap-around walk; afMin/afMax in metres around avPos.
  kes::cAINode* NodeInRange(const kes::cVector3f& avPos, float afMinDistance, float afMaxDistance, bool abRayCheck,
                            float afEndOffset);
  kes::iPhysicsWorld* PhysicsWorld() const;

  cInit* mpInit;
  kes::iCharacterBody* mpCharBody = nullptr;
  kes::cAINodeContainer* mpNodeContainer = nullptr;
  kes::cAStarHandler* mpAStar = nullptr;

  kes::tAINodeList mlstPath;
  bool mbMoving = false;
  bool mbTurning = false;
  float mfTurnSpeed = 0;
  kes::cVector3f mvGoalPos{0, 0, 0};
  float mfGoalYaw = 0;

  float mfStuckCounter = 0;
  float mfStuckLimit = 0.3f;
  /// Squared feet distances to the next point, one per step, at most mlMaxDistances.
  std::list<float> mlstDistances;
  int mlMaxDistances = 150;
  float mfNodeDistSum = 0;

  float mfMaxTurnSpeed = 9999;
  float mfAngleDistTurnMul = 1;
  float mfMinBreakAngle;
  float mfBreakAngleMul = 1;
  float mfMaxPushMass = 5;
  int mlMaxDoorToughness = -1;

  cMoverRayCallback mRayCallback;
  kes::cVector3f mvRayStart{0, 0, 0};
  kes::cVector3f mvRayEnd{0, 0, 0};
  cCharacterAStarCallback* mpAStarCallback;
};
