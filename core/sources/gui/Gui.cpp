// GUI module start-up and shut-down.
#include "gui/Gui.h"

#include "system/Log.h"

namespace kes {

static const char* kSeparator = "--------------------------------------------------------\n";

cGui::cGui() : iUpdateable("KES_Gui"), mpResources(nullptr), mpGraphics(nullptr), mpSound(nullptr), mpScene(nullptr) {}

cGui::~cGui() {
  Log("Exiting Gui Module\n");
  Log("%s", kSeparator);
  Log("%s\n", kSeparator);
}

void cGui::Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene) {
  mpResources = apResources;
  mpGraphics = apGraphics;
  mpSound = apSound;
  mpScene = apScene;
}

}  // namespace kes
