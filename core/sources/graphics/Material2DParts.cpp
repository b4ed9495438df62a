// The back-end state the 2D materials share.
#include "Material2DParts.h"

#include "graphics/LowLevelGraphics.h"

namespace kes {
namespace mat2d {

// Sets up blending with a texture on unit 0, and restores that unit's colour combiner, for 2D
// materials.
void StartBlended(iLowLevelGraphics* apLowGfx, eBlendFunc aSrc, eBlendFunc aDest, iTexture* apTexture) {
  apLowGfx->SetBlendActive(true);
  apLowGfx->SetBlendFunc(aSrc, aDest);
  apLowGfx->SetTexture(0, apTexture);
}

void ResetUnit0Color(iLowLevelGraphics* apLowGfx) {
  // The environment calls act on the active unit, so this must come first.
  apLowGfx->SetActiveTextureUnit(0);
  apLowGfx->SetTextureEnv(eTextureParam_ColorOp1, eTextureOp_Color);
  apLowGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
}

}  // namespace mat2d
}  // namespace kes
