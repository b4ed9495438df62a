#pragma once
// The lit material with a specular highlight: diffuse light plus a highlight towards the eye.

#include "graphics/Material_BaseLight.h"

namespace kes {

/// Light programs "DiffuseSpec_Light_vp.cg" and "DiffuseSpec_Light_fp.cg"; needs the eye position.
class cMaterial_DiffuseSpec : public iMaterial_BaseLight {
 public:
  cMaterial_DiffuseSpec(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                        cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                        cGpuProgramManager* apProgramManager, eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

/// Keyword "diffusespecular". What it creates depends on the card and the shader quality at each
/// Create (see ChooseLitMaterialClass).
class cMaterialType_DiffuseSpec : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
  bool GetTextureTypes(iLowLevelGraphics* apLowLevelGraphics, tTextureTypeList& aTypes) override {
    aTypes = LitMaterialTextureTypes(eLitMaterialKind_DiffuseSpec, apLowLevelGraphics);
    return true;
  }
};

}  // namespace kes
