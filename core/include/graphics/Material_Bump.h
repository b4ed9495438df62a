#pragma once
// The normal-mapped lit material: a diffuse texture lit through a normal map.

#include "graphics/Material_BaseLight.h"

namespace kes {

/// Light programs "Diffuse_Light_vp.cg" and "Bump_Light_fp.cg"; reads the normal map.
class cMaterial_Bump : public iMaterial_BaseLight {
 public:
  cMaterial_Bump(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                 cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                 eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

/// Keyword "bump". What it creates depends on the card and the shader quality at each
/// Create (see ChooseLitMaterialClass).
class cMaterialType_Bump : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
  bool GetTextureTypes(iLowLevelGraphics* apLowLevelGraphics, tTextureTypeList& aTypes) override {
    aTypes = LitMaterialTextureTypes(eLitMaterialKind_Bump, apLowLevelGraphics);
    return true;
  }
};

}  // namespace kes
