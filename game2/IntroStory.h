#pragma once
// Stand-in for the intro story: it takes over the screen until "Escape" ends it, which loads
// the start map.

#include "game/Updateable.h"

#include "ButtonHandler.h"

class cInit;

class cIntroStory : public kes::iUpdateable {
 public:
  explicit cIntroStory(cInit* apInit);
  ~cIntroStory();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  /// Ends the story: back to the game container with the input state kept at opening, and the
  /// start map loaded.
  void Exit();

 private:
  cInit* mpInit;
  bool mbActive = false;
  eButtonHandlerState mKeptState = eButtonHandlerState_Game;
};
