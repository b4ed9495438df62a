// The first-fallback lit material with a normal map.
#include "graphics/Material_Fallback01_Bump.h"

namespace kes {

// Selects the normal-mapped variant of the two-pass base: the first flag makes pass 0 use the bump
// states and bind the normal map on unit 1, and the second says that no vertex program needs the
// eye position.
cMaterial_Fallback01_Bump::cMaterial_Fallback01_Bump(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                     cImageManager* apImageManager, cTextureManager* apTextureManager,
                                                     cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                                     eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_Fallback01_BaseLight(true, false, asName, apLowLevelGraphics, apImageManager, apTextureManager,
                                     apRenderer, apProgramManager, aPicture, apRenderer3D) {}

}  // namespace kes
