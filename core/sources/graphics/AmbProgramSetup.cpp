// The ambient colour handed to the lit materials' depth pass.
#include "graphics/AmbProgramSetup.h"

#include "graphics/GpuProgram.h"
#include "graphics/RenderSettings.h"
#include "scene/Sector.h"

namespace kes {

cAmbProgramSetup gAmbProgramSetup;

void cAmbProgramSetup::Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) {
  if (apProgram == nullptr || apRenderSettings == nullptr) return;
  cColor ambient = apRenderSettings->mAmbientColor;
  if (apRenderSettings->mpSector) ambient = ambient * apRenderSettings->mpSector->GetAmbientColor();
  apProgram->SetVec3f("ambientColor", ambient.r, ambient.g, ambient.b);
}

}  // namespace kes
