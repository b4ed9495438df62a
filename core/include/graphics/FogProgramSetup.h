#pragma once
// The program setup that tells the fog vertex programs where the renderer's fog starts and
// ends.

#include "graphics/Material.h"

namespace kes {

/// Sets "fogStart" and "fogEnd" from the render settings.
class cFogProgramSetup : public iMaterialProgramSetup {
 public:
  void Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) override;
};

/// The one instance, constructed at program start.
extern cFogProgramSetup gFogProgramSetup;

}  // namespace kes
