#pragma once
// Bobs the first-person camera up and down while the player walks, plays a footstep at the
// bottom of each bob, eases the head back to rest when the player stops, and holds the bob for
// a moment while the body climbs a step.

class cPlayer;

class cPlayerHeadMove {
 public:
  explicit cPlayerHeadMove(cPlayer* apPlayer);

  /// The body is moving: the head bobs. A speed that differs from the current one restarts
  /// the bob upwards; the same speed keeps its direction.
  void Start();
  void Stop() { mbActive = false; }
  /// One bob step of afTimeStep seconds.
  void Update(float afTimeStep);
  /// The camera height offset: the held one during a step climb, else the bob's.
  float GetPos() const { return mfClimbCount > 0 ? mfClimbPos : mfPos; }

  /// Written by the movement states when they start: highest and lowest offset (units), bob
  /// speed and return speed (units per second), and the footstep volume (0 or less: none).
  float mfMaxHeadMove = 0;
  float mfMinHeadMove = 0;
  float mfHeadMoveSpeed = 0;
  float mfHeadMoveBackSpeed = 0;
  float mfFootStepMul = 0;

  /// Signed current bob speed, units per second.
  float mfCurrentSpeed = 0;
  float mfPos = 0;
  bool mbActive = false;
  /// The bottom of a bob has been reached since the movement began.
  bool mbStepPlayed = false;
  /// The head bobbed in an earlier update of this movement.
  bool mbWasActive = false;
  /// Seconds the step-climb hold lasts yet, and the offset held meanwhile.
  float mfClimbCount = 0;
  float mfClimbPos = 0;

 private:
  cPlayer* mpPlayer;
};
