#pragma once
// The collision object of a 2D world.
// Stand-in until the 2D world is built: it knows its world only.

namespace kes {

class cWorld2D;

class cCollider2D {
 public:
  void SetWorld(cWorld2D* apWorld) { mpWorld = apWorld; }
  cWorld2D* GetWorld() const { return mpWorld; }

 private:
  cWorld2D* mpWorld = nullptr;
};

}  // namespace kes
