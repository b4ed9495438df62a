#pragma once
// The normal-mapped lit material whose highlight is coloured and weighted by a specular map.

#include "graphics/Material_BaseLight.h"

namespace kes {

/// Light programs "DiffuseSpec_Light_vp.cg" and "BumpColorSpec_Light_fp.cg"; needs the eye
/// position and reads the normal and specular maps.
class cMaterial_BumpColorSpec : public iMaterial_BaseLight {
 public:
  cMaterial_BumpColorSpec(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                          cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                          cGpuProgramManager* apProgramManager, eMaterialPicture aPicture, cRenderer3D* apRenderer3D);
};

/// Keyword "bumpcolorspecular". What it creates depends on the card and the shader quality at each
/// Create (see ChooseLitMaterialClass).
class cMaterialType_BumpColorSpec : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
  bool GetTextureTypes(iLowLevelGraphics* apLowLevelGraphics, tTextureTypeList& aTypes) override {
    aTypes = LitMaterialTextureTypes(eLitMaterialKind_BumpColorSpec, apLowLevelGraphics);
    return true;
  }
};

}  // namespace kes
