#pragma once
// The mouse on SDL events: buttons (a wheel direction is down only in the step its event
// arrived), and pointer position and motion scaled from window pixels to the virtual screen.

#include <bitset>

#include "input/Mouse.h"

namespace kes {

class cLowLevelInputSDL;
class iLowLevelGraphics;

class cMouseSDL : public iMouse {
 public:
  /// Neither back end is owned.
  cMouseSDL(cLowLevelInputSDL* apLowLevelInputSDL, iLowLevelGraphics* apLowLevelGraphics);

  void Update() override;

  bool ButtonIsDown(eMButton aButton) override;
  cVector2<float> GetAbsPosition() override;
  cVector2<float> GetRelPosition() override;
  /// Forgets the relative motion gathered so far, SDL's included.
  void Reset() override;
  void SetSmoothProperties(float afFirst, float afSecond, unsigned int alCount) override;

 private:
  cVector2<float> mvMousePos;
  cVector2<float> mvMouseRelPos;
  std::bitset<eMButton_LastEnum> mvButtonState;
  float mfSmoothFirst;
  float mfSmoothSecond;
  unsigned int mlSmoothCount;
  cLowLevelInputSDL* mpLowLevelInputSDL;  // not owned
  iLowLevelGraphics* mpLowLevelGraphics;  // not owned
  bool mbWheelUpMoved;
  bool mbWheelDownMoved;
};

}  // namespace kes
