#pragma once
// The mouse on SDL events: buttons (a wheel direction is down only in the step its event
// arrived), and pointer position and motion scaled from window pixels to the virtual screen.

#include <SDL.h>

#include <bitset>
#include <list>

#include "input/Mouse.h"

namespace kes {

class cLowLevelInputSDL;
class iLowLevelGraphics;

class cMouseSDL : public iMouse {
 public:
  /// Neither back end is owned.
  cMouseSDL(cLowLevelInputSDL* apLowLevelInputSDL, iLowLevelGraphics* apLowLevelGraphics);

  /// Applies the step's events in arrival order. A button pressed and let go within one step is
  /// down for that step and up in the next: its later events wait for the next step.
  void Update() override;

  bool ButtonIsDown(eMButton aButton) override;
  cVector2<float> GetAbsPosition() override;
  cVector2<float> GetRelPosition() override;
  /// Forgets the relative motion gathered so far, SDL's included.
  void Reset() override;
  void SetSmoothProperties(float afFirst, float afSecond, unsigned int alCount) override;

 private:
  /// eMButton of SDL's left, middle or right button; -1 for any other.
  static int ButtonIndex(Uint8 alSDLButton);

  cVector2<float> mvMousePos;
  cVector2<float> mvMouseRelPos;
  /// Relative motion of the events that were queued when the mouse was reset: their positions
  /// still count, their amounts do not.
  int mlDiscardRelX = 0;
  int mlDiscardRelY = 0;
  std::bitset<eMButton_LastEnum> mvButtonState;
  float mfSmoothFirst;
  float mfSmoothSecond;
  unsigned int mlSmoothCount;
  cLowLevelInputSDL* mpLowLevelInputSDL;  // not owned
  iLowLevelGraphics* mpLowLevelGraphics;  // not owned
  bool mbWheelUpMoved;
  bool mbWheelDownMoved;
  std::list<SDL_Event> mlstCarried;  // button events held back for the next step
};

}  // namespace kes
