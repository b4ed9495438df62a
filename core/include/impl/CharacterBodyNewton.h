#pragma once
// The character body made by the physics world on the rigid-body kit; everything it does goes
// through the world's shape queries and its size bodies.

#include "physics/CharacterBody.h"

namespace kes {

class cCharacterBodyNewton : public iCharacterBody {
 public:
  /// Only the physics world calls it.
  cCharacterBodyNewton(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avSize)
      : iCharacterBody(asName, apWorld, avSize) {}
  ~cCharacterBodyNewton() {}
};

}  // namespace kes
