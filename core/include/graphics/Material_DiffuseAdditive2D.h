#pragma once
// A 2D material that adds the image, weighted by its alpha, to what lies behind it. The
// only 2D material that also takes part in a 3D render list (diffuse render type).

#include "graphics/MaterialType.h"

namespace kes {

/// Drawn through the 2D protocol in one pass with positions, colours and unit-0 texture
/// coordinates; sets the back end's fixed-function state itself.
class cMaterial_DiffuseAdditive2D : public iMaterial {
 public:
  cMaterial_DiffuseAdditive2D(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                              cImageManager* apImageManager, cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                              cGpuProgramManager* apProgramManager, eMaterialPicture aPicture,
                              cRenderer3D* apRenderer3D);

  void Compile() override {}

  /// True for the diffuse render type only.
  bool UsesType(eMaterialRenderType aType) override;

  bool StartRendering(eMaterialRenderType aType, iCamera* apCam, iLight* apLight) override;
  void EndRendering(eMaterialRenderType aType) override;
  tVtxBatchFlag GetBatchFlags(eMaterialRenderType aType) override;
  bool NextPass(eMaterialRenderType aType) override;
  bool HasMultiplePasses(eMaterialRenderType aType) override;
  int GetType(eMaterialRenderType aType) override;
  void EditVertexes(eMaterialRenderType aType, iCamera* apCam, iLight* apLight, tVertexVec* apVtxVec,
                    cVector3f* apTransform, unsigned int alCount) override;
};

/// Keyword "diffadditive2d".
class cMaterialType_DiffuseAdditive2D : public iMaterialType {
 public:
  bool IsCorrect(tString asName) override;
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override;
};

}  // namespace kes
