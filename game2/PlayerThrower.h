#pragma once
// Sends off what the player throws (a flare put away or burnt out, a throwable item): a new game
// entity of its own name, started clear of the player's body, pushed along the view and spun.

#include <vector>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class iPhysicsBody;
}

class cInit;
class iGameEntity;

/// The player's throws. Owned by the player, which updates it once per logic step.
class cPlayerThrower {
 public:
  explicit cPlayerThrower(cInit* apInit);

  cPlayerThrower(const cPlayerThrower&) = delete;
  cPlayerThrower& operator=(const cPlayerThrower&) = delete;

  /// Creates the entity file asFile in the current map, turned as the camera is, and gives each
  /// of its bodies the impulse afImpulse along the view and the torque avTorque turned by the
  /// view. It starts in front of the camera where a ray from the camera there is free and it
  /// stands clear of the player's body; else at the camera, passing through the characters until
  /// it is clear of the player. Null when nothing was made (the file is logged).
  iGameEntity* Throw(const kes::tString& asFile, float afImpulse, const kes::cVector3f& avTorque);

  /// A thing started at the camera meets the characters again once it is clear of the player.
  void Update();
  /// The thrown things meet the characters again, so that the map is saved as it is played.
  void OnWorldExit();
  /// Forgets the thrown things (their world is gone).
  void Reset() { mvPassing.clear(); }

  /// "Throw", or "Throw_2", "Throw_3" ...: the first name no game entity of the map has.
  kes::tString FreeName() const;
  /// Thrown things that pass through the characters now.
  int PassingNum() const { return static_cast<int>(mvPassing.size()); }

 private:
  /// A thrown thing passing through the characters, by its entity's name (it may be gone by the
  /// next step), with its bodies' own collide-character flags.
  struct cPassing {
    kes::tString msEntity;
    std::vector<bool> mvCollideCharacter;
  };

  /// Where the thing can start: avOffset from the camera, along the view. False when no place
  /// in front is free and clear of the player.
  bool FindClearStart(iGameEntity* apEntity, kes::cVector3f* apOffset);
  /// The room a body may sweep as it spins: the radius of a ball about its centre, which goes
  /// to *apCentre.
  static float Reach(kes::iPhysicsBody* apBody, kes::cVector3f* apCentre);
  /// The bodies of apEntity, each moved by avOffset, come within the player's body however
  /// they turn.
  bool OverlapsPlayer(iGameEntity* apEntity, const kes::cVector3f& avOffset);
  /// The thing starts at the camera and passes through the characters until it is clear.
  void PassThroughCharacters(iGameEntity* apEntity);
  /// The entity's bodies get their own flags back.
  static void Restore(iGameEntity* apEntity, const cPassing& aPassing);

  cInit* mpInit;
  std::vector<cPassing> mvPassing;
};
