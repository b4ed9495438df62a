#pragma once
// Stand-in for the shooter mini-game: it takes over the screen and the input; "Escape" leaves it.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cInit;

class cShooter : public kes::iUpdateable {
 public:
  explicit cShooter(cInit* apInit);
  ~cShooter();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  void Exit() { SetActive(false); }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  void OnMouseUp(kes::eMButton aButton) { (void)aButton; }
  void OnMouseDoubleClick(kes::eMButton aButton) { (void)aButton; }
  void AddMousePos(const kes::cVector2f& avDelta) { (void)avDelta; }

 private:
  cInit* mpInit;
  bool mbActive = false;
};
