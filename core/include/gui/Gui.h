#pragma once
// The GUI module: skins, GUI sets and their widgets, a global updateable.
// Stand-in until the GUI module is built: start-up and shut-down banners, and the filled
// rectangle elements that the fonts make for their glyphs.

#include <list>

#include "game/Updateable.h"
#include "gui/GuiTypes.h"
#include "math/MathTypes.h"

namespace kes {

class cResources;
class cGraphics;
class cSound;
class cScene;
class cGuiGfxElement;

class cGui : public iUpdateable {
 public:
  cGui();
  virtual ~cGui();

  cGui(const cGui&) = delete;
  cGui& operator=(const cGui&) = delete;

  /// Keeps the four modules.
  void Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene);

  /// A graphics element without image or texture, in aColor, with the module's material of
  /// that kind (none in this stand-in). With abAddToList the module keeps it and deletes it
  /// at its end; otherwise the caller deletes it.
  cGuiGfxElement* CreateGfxFilledRect(const cColor& aColor, eGuiMaterial aMaterial, bool abAddToList = true);

 private:
  cResources* mpResources;
  cGraphics* mpGraphics;
  cSound* mpSound;
  cScene* mpScene;
  std::list<cGuiGfxElement*> mlstGfxElements;
};

}  // namespace kes
