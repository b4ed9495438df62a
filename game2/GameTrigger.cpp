// Perception triggers.
#include "GameTrigger.h"

cGameTrigger::cGameTrigger() : iEntity3D("") { SetRadius(1); }

// Sides are twice the radius: 1 gives a cube of side 2.
void cGameTrigger::SetRadius(float afRadius) {
  mfRadius = afRadius;
  mBoundingVolume.SetSize(kes::cVector3f(afRadius * 2, afRadius * 2, afRadius * 2));
}
