#pragma once
// The pieces every lit 3D material level shares: the two light maps it keeps, the spot light's
// textures and the light's attenuation texture, and the textures of its passes without a light.

#include <vector>

#include "graphics/Material.h"

namespace kes {
namespace litparts {

/// Loads the normalisation cube map "Normalization" and the 1D spot negative-reject map
/// "core_spot_negative_reject", both clamped to the edge; a map that fails to load stays null.
void Load(cTextureManager* apTextureManager, iTexture** appNormalizationMap, iTexture** appSpotNegativeRejectMap);
/// Gives back what Load made.
void Release(cTextureManager* apTextureManager, iTexture* apNormalizationMap, iTexture* apSpotNegativeRejectMap);

/// Gives each non-null program of the first alCount entries back to the manager, in order.
void ReleasePrograms(cGpuProgramManager* apProgramManager, iGpuProgram* const* apPrograms, int alCount);

bool IsSpot(iLight3D* apLight);
/// The projected texture of a spot light; null for other kinds and a spot without one.
iTexture* SpotTexture(iLight3D* apLight);
/// The light's attenuation texture, made by the texture manager from its falloff map (and kept
/// on the light) when it has none yet. Null without a light.
iTexture* AttenuationTexture(cTextureManager* apTextureManager, iLight3D* apLight);

/// The combiners of the fallback levels' diffuse states: unit 0 dots the normalisation map's
/// light vector with the flat normal (0, 0, 1), given as the constant colour (0.5, 0.5, 1); the
/// result lands in every channel. Unbinding sets unit 0 back to modulating the previous colour.
/// Both do nothing without a back end.
void BindFlatNormalDot3(iLowLevelGraphics* apLowGfx);
void UnBindFlatNormalDot3(iLowLevelGraphics* apLowGfx);

/// The Z pass reads the diffuse texture on unit 0, the diffuse pass the illumination texture.
/// True with the answer in *appTexture for every render type but the light pass, which the
/// material answers itself.
bool PassTextureWithoutLight(const std::vector<iTexture*>& avTextures, int alUnit, eMaterialRenderType aType,
                             iTexture** appTexture);

}  // namespace litparts
}  // namespace kes
