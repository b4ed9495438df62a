// Resources module start-up and shut-down.
#include "resources/Resources.h"

#include "system/Log.h"

namespace kes {

static const char* kSeparator = "--------------------------------------------------------\n";

cResources::cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics)
    : iUpdateable("Resources"), mpLowLevelResources(apLowLevelResources), mpLowLevelGraphics(apLowLevelGraphics) {}

cResources::~cResources() {
  Log("Exiting Resources Module\n");
  Log("%s", kSeparator);
  Log("%s\n", kSeparator);
}

bool cResources::Init(cGraphics* apGraphics, cSystem* apSystem, cSound* apSound, cScene* apScene, cGui* apGui) {
  (void)apGraphics;
  (void)apSystem;
  (void)apSound;
  (void)apScene;
  (void)apGui;
  Log("Initializing Resources Module\n");
  Log("%s", kSeparator);
  Log("%s\n", kSeparator);
  return true;
}

}  // namespace kes
