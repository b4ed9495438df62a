// GUI module start-up and shut-down.
#include "gui/Gui.h"

#include "gui/GuiGfxElement.h"
#include "system/Log.h"

namespace kes {

static const char* kSeparator = "--------------------------------------------------------\n";

cGui::cGui() : iUpdateable("KES_Gui"), mpResources(nullptr), mpGraphics(nullptr), mpSound(nullptr), mpScene(nullptr) {}

cGui::~cGui() {
  Log("Exiting Gui Module\n");
  Log("%s", kSeparator);
  for (cGuiGfxElement* pGfx : mlstGfxElements) delete pGfx;
  mlstGfxElements.clear();
  Log("%s\n", kSeparator);
}

void cGui::Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene) {
  mpResources = apResources;
  mpGraphics = apGraphics;
  mpSound = apSound;
  mpScene = apScene;
}

cGuiGfxElement* cGui::CreateGfxFilledRect(const cColor& aColor, eGuiMaterial aMaterial, bool abAddToList) {
  (void)aMaterial;
  cGuiGfxElement* pGfx = new cGuiGfxElement(this);
  pGfx->SetColor(aColor);
  if (abAddToList) mlstGfxElements.push_back(pGfx);
  return pGfx;
}

}  // namespace kes
