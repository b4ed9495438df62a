#pragma once
// The base of every module that runs once per logic step or once per frame.

#include "system/String.h"

namespace kes {

/// A named participant of the updater's hooks. Every hook has an empty default body.
/// The updater never deletes an updateable; owners delete their updateables through their
/// own types, so there is deliberately no virtual destructor here.
class iUpdateable {
 public:
  explicit iUpdateable(const tString& asName) : msName(asName) {}

  /// Before the scene is drawn in a frame.
  virtual void OnDraw() {}
  /// After the 3D or 2D scene is drawn and before the post effects.
  virtual void OnPostSceneDraw() {}
  /// After the 2D drawer has drawn its queue; the last drawing of a frame.
  virtual void OnPostGUIDraw() {}
  /// After the frame was shown.
  virtual void OnPostBufferSwap() {}
  /// Once when the main loop starts.
  virtual void OnStart() {}
  /// Once per logic step; afTimeStep is the step length in seconds (1/60 in the game).
  virtual void Update(float afTimeStep) { (void)afTimeStep; }
  /// Once when the main loop ends.
  virtual void OnExit() {}
  /// When the game resets its state (a new game, a reset of the game state).
  virtual void Reset() {}

  const tString& GetName() const { return msName; }

 protected:
  // Not deleted through this base; see the class comment.
  ~iUpdateable() = default;
  iUpdateable(const iUpdateable&) = default;
  iUpdateable& operator=(const iUpdateable&) = default;

 private:
  tString msName;
};

}  // namespace kes
