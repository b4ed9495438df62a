#pragma once
// Stand-in for the notebook screen: it opens and closes but has no pages yet.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"

class cInit;

class cNotebook : public kes::iUpdateable {
 public:
  explicit cNotebook(cInit* apInit);
  ~cNotebook();
  bool IsActive() { return mbActive; }
  void SetActive(bool abX) { mbActive = abX; }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  void AddMousePos(const kes::cVector2f& avDelta) { (void)avDelta; }
  /// "Back": without pages the notebook simply closes.
  void OnExit() override { mbActive = false; }

 private:
  cInit* mpInit;
  bool mbActive = false;
};
