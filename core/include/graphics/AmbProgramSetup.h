#pragma once
// The program setup that tells the lit materials' depth pass the ambient colour of the
// sector being drawn.

#include "graphics/Material.h"

namespace kes {

/// Sets the float3 "ambientColor": the render settings' ambient colour, multiplied channel by
/// channel with the current sector's when there is one.
class cAmbProgramSetup : public iMaterialProgramSetup {
 public:
  void Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) override;
};

/// The one instance, constructed at program start.
extern cAmbProgramSetup gAmbProgramSetup;

}  // namespace kes
