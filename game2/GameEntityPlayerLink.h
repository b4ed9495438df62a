#pragma once
// The requests of the game entities to the player and the interface modules that take more than
// one call: handing a body to the player's push, move or grab state and taking it back, the
// player forgetting an entity that goes, subtitles and the camera position. Each
// does nothing when the root lacks the module it needs, so that the entities also run alone.

#include <vector>

#include "PlayerTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class iPhysicsBody;
}

class cInit;
class iGameEntity;

/// The player takes apBody into aState (push, move or grab), with afMaxInteractDist as its
/// reach. The settings that state reads are written on the player before the call.
void HandBodyToPlayer(cInit* apInit, kes::iPhysicsBody* apBody, float afMaxInteractDist, ePlayerState aState);
/// True while the player pushes, moves or grabs one of the bodies.
bool PlayerHoldsOneOf(cInit* apInit, const std::vector<kes::iPhysicsBody*>& avBodies);
/// The player lets go of the body it pushes, moves or grabs, when it is one of avBodies, and
/// goes back to the normal state.
void TakeBodyFromPlayer(cInit* apInit, const std::vector<kes::iPhysicsBody*>& avBodies);
/// For an entity on its way out: the player drops its collide scripts against it, the pick ray
/// forgets a picked body of it, and a body of it in the player's hands is let go (back to
/// interact mode when the holding state was entered from there, else to the normal state).
void ForgetEntityAtPlayer(cInit* apInit, iGameEntity* apEntity);

/// The subtitle for afTime seconds in place of the lines shown.
void ShowEntitySubTitle(cInit* apInit, const kes::tWString& asText, float afTime);
/// The player's camera position; the origin without a player.
kes::cVector3f GetPlayerCameraPos(cInit* apInit);
