// The fog distances handed to the fog vertex programs.
#include "graphics/FogProgramSetup.h"

#include "graphics/GpuProgram.h"
#include "graphics/RenderSettings.h"

namespace kes {

cFogProgramSetup gFogProgramSetup;

void cFogProgramSetup::Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) {
  if (apProgram == nullptr || apRenderSettings == nullptr) return;
  apProgram->SetFloat("fogStart", apRenderSettings->mfFogStart);
  apProgram->SetFloat("fogEnd", apRenderSettings->mfFogEnd);
}

}  // namespace kes
