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
  /// stands clear of the player's body; else at the camera. Null when nothing was made (the file
  /// is logged).
  iGameEntity* Throw(const kes::tString& asFile, float afImpulse, const kes::cVector3f& avTorque);

  /// Until a thrown thing has come to rest clear of the player, it passes through the characters
  /// whenever it comes near him (started at the camera, it does so from the start): a throw never
  /// moves the player.
  void Update();
  /// The thrown things meet the characters again, so that the map is saved as it is played.
  void OnWorldExit();
  /// While the map is saved, the bodies of things passing through the characters show their own
  /// flags (abSaving), so that a save does not keep a thing that never meets a character again.
  void SetSaving(bool abSaving);
  /// Forgets the thrown things (their world is gone).
  void Reset() { mvThrown.clear(); }

  /// "Throw", or "Throw_2", "Throw_3" ...: the first name no game entity of the map has.
  kes::tString FreeName() const;
  /// Thrown things that pass through the characters now.
  int PassingNum() const;
  /// Thrown things not yet at rest clear of the player.
  int WatchedNum() const { return static_cast<int>(mvThrown.size()); }

 private:
  /// A thrown thing by its entity's name (it may be gone by the next step), with its bodies' own
  /// collide-character flags.
  struct cThrown {
    kes::tString msEntity;
    std::vector<bool> mvCollideCharacter;
    bool mbPassing = false;
    int mlSteps = 0;
  };

  /// Where the thing can start: avOffset from the camera, along the view. False when no place
  /// in front is free and clear of the player.
  bool FindClearStart(iGameEntity* apEntity, kes::cVector3f* apOffset);
  /// The room a body may sweep as it spins: the radius of a ball about its centre, which goes
  /// to *apCentre.
  static float Reach(kes::iPhysicsBody* apBody, kes::cVector3f* apCentre);
  /// The bodies of apEntity, each moved by avOffset, come within the player's body however they
  /// turn, now or within the next steps at their speed.
  bool NearPlayer(iGameEntity* apEntity, const kes::cVector3f& avOffset);
  /// The thing's bodies pass through the characters (abX) or get their own flags back.
  static void SetPassing(iGameEntity* apEntity, cThrown& aThrown, bool abX);

  cInit* mpInit;
  std::vector<cThrown> mvThrown;
};
