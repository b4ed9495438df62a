// The ambient colour handed to the lit materials' depth pass.
#include "graphics/AmbProgramSetup.h"

#include "graphics/GpuProgram.h"
#include "graphics/RenderSettings.h"

namespace kes {

cAmbProgramSetup gAmbProgramSetup;

void cAmbProgramSetup::Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) {
  if (apProgram == nullptr || apRenderSettings == nullptr) return;
  const cColor ambient = apRenderSettings->SectorAmbientColor();
  apProgram->SetVec3f("ambientColor", ambient.r, ambient.g, ambient.b);
}

}  // namespace kes
