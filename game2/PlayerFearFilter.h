#pragma once
// The fear effect the map scripts switch: the previous frames blend into the new one with a
// strength that builds up over about a second.

class cInit;

/// Owned by the player; drives the renderer's image trail while active.
class cPlayerFearFilter {
 public:
  explicit cPlayerFearFilter(cInit* apInit);

  /// A change of state starts the build-up from 0; the present state changes nothing.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  /// Build-up of 0.5 per second up to 0.58; nothing while the player is dead.
  void Update(float afTimeStep);
  void Reset();
  void Draw() {}

  float GetAlpha() const { return mfAlpha; }

 private:
  bool mbActive = false;
  float mfAlpha = 0;
  float mfMaxAlpha = 0.58f;
  cInit* mpInit;
};
