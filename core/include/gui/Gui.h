#pragma once
// The GUI module: skins, GUI sets and their widgets, a global updateable.
// Stand-in until the GUI module is built: start-up and shut-down banners only.

#include "game/Updateable.h"

namespace kes {

class cResources;
class cGraphics;
class cSound;
class cScene;

class cGui : public iUpdateable {
 public:
  cGui();
  virtual ~cGui();

  cGui(const cGui&) = delete;
  cGui& operator=(const cGui&) = delete;

  /// Keeps the four modules.
  void Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene);

 private:
  cResources* mpResources;
  cGraphics* mpGraphics;
  cSound* mpSound;
  cScene* mpScene;
};

}  // namespace kes
