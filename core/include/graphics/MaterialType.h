#pragma once
// A material type: the factory of one material kind, which recognises its keyword and
// builds the material. Also the choice of class that the lit types make from the card's
// capabilities and the shader quality.

#include "graphics/Material.h"

namespace kes {

/// Registered with and owned by cMaterialHandler, which asks the types in registration order.
/// The handler deletes them through this interface.
class iMaterialType {
 public:
  virtual ~iMaterialType() = default;

  /// True when asName is this type's keyword, compared without regard to case.
  virtual bool IsCorrect(tString asName) = 0;
  /// A new material of the kind, owned by the caller; never null. The arguments are those
  /// of the iMaterial constructor.
  virtual iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                            cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                            cGpuProgramManager* apProgramManager, eMaterialPicture aPicture,
                            cRenderer3D* apRenderer3D) = 0;
  /// The slots a material of the kind made now would take its textures in, as its
  /// GetTextureTypes lists them, told without making one (which would load its programs);
  /// false when the kind cannot tell.
  virtual bool GetTextureTypes(iLowLevelGraphics* apLowLevelGraphics, tTextureTypeList& aTypes) {
    (void)apLowLevelGraphics;
    (void)aTypes;
    return false;
  }
};

//---------------------------------------------------------------------------------------
// Lit types

/// The five lit keywords: "diffuse", "bump", "diffusespecular", "bumpspecular",
/// "bumpcolorspecular".
enum eLitMaterialKind : int {
  eLitMaterialKind_Diffuse = 0,
  eLitMaterialKind_Bump = 1,
  eLitMaterialKind_DiffuseSpec = 2,
  eLitMaterialKind_BumpSpec = 3,
  eLitMaterialKind_BumpColorSpec = 4,
  eLitMaterialKind_LastEnum
};

/// The classes a lit type can create.
enum eLitMaterialClass : int {
  eLitMaterialClass_Diffuse = 0,             // cMaterial_Diffuse
  eLitMaterialClass_Bump = 1,                // cMaterial_Bump
  eLitMaterialClass_DiffuseSpec = 2,         // cMaterial_DiffuseSpec
  eLitMaterialClass_BumpSpec = 3,            // cMaterial_BumpSpec
  eLitMaterialClass_BumpColorSpec = 4,       // cMaterial_BumpColorSpec
  eLitMaterialClass_Fallback01_Bump = 5,     // cMaterial_Fallback01_Bump (normal map on)
  eLitMaterialClass_Fallback01_Diffuse = 6,  // cMaterial_Fallback01_Diffuse (normal map off)
  eLitMaterialClass_Fallback02_Diffuse = 7,  // cMaterial_Fallback02_Diffuse
  eLitMaterialClass_Flat = 8,                // cMaterial_Flat, unlit
  eLitMaterialClass_LastEnum
};

/// The class a lit type creates, decided at every Create from the card's capabilities
/// (fragment programs, texture image units, vertex programs) and iMaterial::mQuality:
/// quality 3 with fragment programs the full class ("bumpcolorspecular" needs 7 image units,
/// else bump); quality 2 or more with 3 image units the first fallback; quality 1 or more
/// with vertex programs the second fallback; otherwise flat. The back end must not be null.
eLitMaterialClass ChooseLitMaterialClass(eLitMaterialKind aKind, iLowLevelGraphics* apLowLevelGraphics);

/// The texture slots of a lit material: the diffuse map, the normal map and the specular map
/// where it uses them, then the illumination map.
tTextureTypeList LitTextureTypes(bool abNormalMap, bool abSpecularMap);
/// The texture slots of a flat material: the diffuse map, and the illumination map under the
/// same name.
tTextureTypeList FlatTextureTypes();

/// The texture slots of the class that a lit type of that kind creates now: what its
/// material's GetTextureTypes lists. The back end must not be null.
tTextureTypeList LitMaterialTextureTypes(eLitMaterialKind aKind, iLowLevelGraphics* apLowLevelGraphics);

}  // namespace kes
