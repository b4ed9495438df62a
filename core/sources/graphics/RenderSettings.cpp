// The render settings' cache reset and its rendering log.
#include "graphics/RenderSettings.h"

#include <cstdarg>
#include <cstdio>

#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/VertexBuffer.h"
#include "scene/Sector.h"
#include "system/Log.h"

namespace kes {

// Remembers which render states were last set, so that the render-state nodes can skip setting
// them again. Reset unbinds whatever the cache holds as bound, which has to happen before Clear
// forgets it. The ambient colour in force and the optional rendering log are also provided here.
cRenderSettings::cRenderSettings() { Clear(); }

void cRenderSettings::Clear() {
  mbDepthTest = true;
  mpSector = nullptr;
  mbOwnAmbient = false;
  mAlphaMode = 0;
  mBlendMode = 0;
  mChannelMode = 0;
  mpVertexProgram = nullptr;
  mpVtxProgramSetup = nullptr;
  mpFragmentProgram = nullptr;
  mlLastShadowAlgo = eRenderSettingsStencil_None;
  mbMatrixWasNULL = false;
  mbVtxUseLight = false;
  mbUsesEye = false;
  for (iTexture*& pTexture : mpTexture) pTexture = nullptr;
  mpVtxBuffer = nullptr;
}

void cRenderSettings::Reset(iLowLevelGraphics* apLowLevel) {
  if (mpVertexProgram) mpVertexProgram->UnBind();
  if (mpFragmentProgram) mpFragmentProgram->UnBind();
  if (mpVtxBuffer) mpVtxBuffer->UnBind();
  for (int i = 0; i < kMaxRenderTextureUnits; ++i) {
    if (mpTexture[i]) apLowLevel->SetTexture(i, nullptr);
  }
  Clear();
}

cColor cRenderSettings::SectorAmbientColor() const {
  // An object's own ambient replaces both the general colour and the sector's.
  if (mbOwnAmbient) return mOwnAmbient;
  return mpSector ? mAmbientColor * mpSector->GetAmbientColor() : mAmbientColor;
}

void cRenderSettings::LogLine(const char* fmt, ...) const {
  if (!mbLog) return;
  char sBuffer[2048];
  va_list ap;
  va_start(ap, fmt);
  // Longer text is cut to 2047 characters. Logging it through "%s" keeps percent signs in names
  // from being read as formats.
  vsnprintf(sBuffer, sizeof(sBuffer), fmt, ap);
  va_end(ap);
  Log("%s", sBuffer);
}

}  // namespace kes
