// Force-feedback module: start-up and per-step update of the back end while the module is used.
#include "haptic/Haptic.h"

#include "haptic/LowLevelHaptic.h"
#include "system/Log.h"

namespace kes {

namespace {
const char* kSeparator = "--------------------------------------------------------\n";
}  // namespace

bool cHaptic::mbIsUsed = false;

cHaptic::cHaptic(iLowLevelHaptic* apLowLevelHaptic) : iUpdateable("KES_Haptic"), mpLowLevelHaptic(apLowLevelHaptic) {}

cHaptic::~cHaptic() {
  Log("Exiting Haptic Module\n");
  Log("%s", kSeparator);
  Log("%s\n", kSeparator);
}

void cHaptic::Init(cResources* apResources) {
  if (!mbIsUsed) return;

  Log("Initializing Haptic Module\n");
  Log("%s", kSeparator);
  // Without a back end there is no device to drive, the same as a failed start-up.
  if (!mpLowLevelHaptic || !mpLowLevelHaptic->Init(apResources)) mbIsUsed = false;
  Log("%s\n", kSeparator);
}

void cHaptic::Update(float afTimeStep) {
  if (mbIsUsed && mpLowLevelHaptic) mpLowLevelHaptic->Update(afTimeStep);
}

}  // namespace kes
