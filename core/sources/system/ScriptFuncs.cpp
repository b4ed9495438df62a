// Registration of the engine's script functions.
#include "system/ScriptFuncs.h"

namespace kes {

static cGraphics* gpGraphics = nullptr;
static cResources* gpResources = nullptr;
static cSystem* gpSystem = nullptr;
static cInput* gpInput = nullptr;
static cScene* gpScene = nullptr;
static cSound* gpSound = nullptr;
static cGame* gpGame = nullptr;

void cScriptFuncs::Init(cGraphics* apGraphics, cResources* apResources, cSystem* apSystem, cInput* apInput,
                        cScene* apScene, cSound* apSound, cGame* apGame) {
  gpGraphics = apGraphics;
  gpResources = apResources;
  gpSystem = apSystem;
  gpInput = apInput;
  gpScene = apScene;
  gpSound = apSound;
  gpGame = apGame;
}

}  // namespace kes
