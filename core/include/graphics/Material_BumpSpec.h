#pragma once
// The normal-mapped lit material with a specular highlight of uniform strength.

#include "graphics/Material_BaseLight.h"

namespace kes {

/// Light programs "DiffuseSpec_Light_vp.cg" and "BumpSpec_Light_fp.cg"; needs the eye
/// position and reads the normal map.
class cMaterial_BumpSpec : public iMaterial_BaseLight {
 public:
  cMaterial_BumpSpec(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                     cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                     eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

/// Keyword "bumpspecular". What it creates depends on the card and the shader quality at each
/// Create (see ChooseLitMaterialClass).
class cMaterialType_BumpSpec : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
  bool GetTextureTypes(iLowLevelGraphics* apLowLevelGraphics, tTextureTypeList& aTypes) override {
    aTypes = LitMaterialTextureTypes(eLitMaterialKind_BumpSpec, apLowLevelGraphics);
    return true;
  }
};

}  // namespace kes
