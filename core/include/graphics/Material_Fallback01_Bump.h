#pragma once
// The first-fallback lit material with a normal map: the light's intensity follows the
// normal map's normals.

#include "graphics/Material_Fallback01_BaseLight.h"

namespace kes {

/// What the lit keywords ("bump", "bumpspecular", "bumpcolorspecular") give at the first fallback level;
/// no specular light is drawn at this level.
class cMaterial_Fallback01_Bump : public iMaterial_Fallback01_BaseLight {
 public:
  cMaterial_Fallback01_Bump(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                            cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                            cGpuProgramManager* apProgramManager, eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

}  // namespace kes
