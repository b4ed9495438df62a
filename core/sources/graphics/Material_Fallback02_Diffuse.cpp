// The second-fallback lit material.
#include "graphics/Material_Fallback02_Diffuse.h"

namespace kes {

// Adds nothing to the base but a concrete class: it forwards its arguments unchanged, and the
// two-unit base does the setup and chooses passes, programs and textures. There are no variant
// flags, since this level has no normal-mapped form.
cMaterial_Fallback02_Diffuse::cMaterial_Fallback02_Diffuse(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                           cImageManager* apImageManager,
                                                           cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                                                           cGpuProgramManager* apProgramManager,
                                                           eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial_Fallback02_BaseLight(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                     apProgramManager, aPicture, apRenderer3D) {}

}  // namespace kes
