#include "Effect_ShakeScreen.h"

#include <algorithm>

#include "math/Math.h"

void cEffect_ShakeScreen::Start(float afAmount, float afTime, float afFadeInTime, float afFadeOutTime) {
  mlstShakes.push_back({afAmount, afAmount, afTime, afFadeInTime, afFadeInTime, afFadeOutTime, afFadeOutTime});
}

void cEffect_ShakeScreen::Update(float afTimeStep) {
  // Without shakes no random number is drawn, so an idle effect leaves the game's random
  // sequence alone.
  if (mlstShakes.empty()) {
    mvOffset = kes::cVector3f(0, 0, 0);
    return;
  }
  float fLargest = 0;
  for (auto it = mlstShakes.begin(); it != mlstShakes.end();) {
    cScreenShake& shake = *it;
    if (shake.mfFadeInTime > 0) {
      shake.mfFadeInTime = std::max(0.0f, shake.mfFadeInTime - afTimeStep);
      shake.mfSize = (1 - shake.mfFadeInTime / shake.mfMaxFadeInTime) * shake.mfMaxSize;
    } else if (shake.mfTime > 0) {
      shake.mfTime = std::max(0.0f, shake.mfTime - afTimeStep);
      shake.mfSize = shake.mfMaxSize;
    } else {
      shake.mfFadeOutTime = std::max(0.0f, shake.mfFadeOutTime - afTimeStep);
      // A shake without fade out ends at its full time; 0/0 must not reach the camera.
      shake.mfSize =
          shake.mfMaxFadeOutTime > 0 ? shake.mfFadeOutTime / shake.mfMaxFadeOutTime * shake.mfMaxSize : 0.0f;
    }
    fLargest = std::max(fLargest, shake.mfSize);

    if (shake.mfTime <= 0 && shake.mfFadeInTime <= 0 && shake.mfFadeOutTime <= 0)
      it = mlstShakes.erase(it);
    else
      ++it;
  }

  mvOffset.x = kes::cMath::RandRectf(-fLargest, fLargest);
  mvOffset.y = kes::cMath::RandRectf(-fLargest, fLargest);
  mvOffset.z = kes::cMath::RandRectf(-fLargest, fLargest);
}
