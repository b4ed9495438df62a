// The first-fallback lit material without a normal map.
#include "graphics/Material_Fallback01_Diffuse.h"

namespace kes {

// Selects the variant of the two-pass base without a normal map: the first flag makes pass 0 use
// the flat-normal diffuse states and leaves texture unit 1 empty, and the second says that no
// vertex program needs the eye position.
cMaterial_Fallback01_Diffuse::cMaterial_Fallback01_Diffuse(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                           cImageManager* apImageManager,
                                                           cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                                                           cGpuProgramManager* apProgramManager,
                                                           eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_Fallback01_BaseLight(false, false, asName, apLowLevelGraphics, apImageManager, apTextureManager,
                                     apRenderer, apProgramManager, aPicture, apRenderer3D) {}

}  // namespace kes
