#pragma once
// The first-fallback lit material without a normal map: the light's intensity follows the
// flat surface normal.

#include "graphics/Material_Fallback01_BaseLight.h"

namespace kes {

/// What the lit keywords ("diffuse", "diffusespecular") give at the first fallback level;
/// no specular light is drawn at this level.
class cMaterial_Fallback01_Diffuse : public iMaterial_Fallback01_BaseLight {
 public:
  cMaterial_Fallback01_Diffuse(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                               cImageManager* apImageManager, cTextureManager* apTextureManager,
                               cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager, eMaterialPicture aPicture,
                               cRenderer3D* apRenderer3D);
};

}  // namespace kes
