#pragma once
// The second-fallback lit material: what every lit keyword gives at that level.

#include "graphics/Material_Fallback02_BaseLight.h"

namespace kes {

/// Diffuse light with the flat surface normal, for every lit keyword at the second fallback
/// level; normal and specular maps are not read.
class cMaterial_Fallback02_Diffuse : public iMaterial_Fallback02_BaseLight {
 public:
  cMaterial_Fallback02_Diffuse(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                               cImageManager* apImageManager, cTextureManager* apTextureManager,
                               cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager, eMaterialPicture aPicture,
                               cRenderer3D* apRenderer3D);
};

}  // namespace kes
