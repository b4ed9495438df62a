#pragma once
// Stand-in for the notebook screen: it opens and closes but has no pages yet.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"

namespace kes {
class cStateMachine;
}

class cInit;

class cNotebook : public kes::iUpdateable {
 public:
  explicit cNotebook(cInit* apInit);
  ~cNotebook();
  bool IsActive() { return mbActive; }
  void SetActive(bool abX) { mbActive = abX; }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  void AddMousePos(const kes::cVector2f& avDelta) { (void)avDelta; }
  /// "Back": the stand-in closes from any page.
  void OnExit() override { mbActive = false; }
  /// The page shown: 0 front, 1 task list, 2 note list, 3 note (empty pages for now).
  kes::cStateMachine* GetStateMachine() { return mpStateMachine; }

 private:
  cInit* mpInit;
  bool mbActive = false;
  kes::cStateMachine* mpStateMachine;
};
