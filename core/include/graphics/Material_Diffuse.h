#pragma once
// The plain lit material: the diffuse texture lit per pixel by each light.

#include "graphics/Material_BaseLight.h"

namespace kes {

/// Light programs "Diffuse_Light_vp.cg" and "Diffuse_Light_fp.cg"; reads only the diffuse slot.
class cMaterial_Diffuse : public iMaterial_BaseLight {
 public:
  cMaterial_Diffuse(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

/// Keyword "diffuse". What it creates depends on the card and the shader quality at each
/// Create (see ChooseLitMaterialClass).
class cMaterialType_Diffuse : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
  bool GetTextureTypes(iLowLevelGraphics* apLowLevelGraphics, tTextureTypeList& aTypes) override {
    aTypes = LitMaterialTextureTypes(eLitMaterialKind_Diffuse, apLowLevelGraphics);
    return true;
  }
};

}  // namespace kes
