// The additive 2D material.
#include "graphics/Material_DiffuseAdditive2D.h"

#include "Material2DParts.h"
#include "graphics/LowLevelGraphics.h"

namespace kes {

// Draws 2D surfaces that brighten what is already on screen, in the diffuse pass alone. UsesType
// announces that limit and StartRendering enforces it by returning false for other types. A
// successful StartRendering sets blending, the unit 0 environment and the texture; EndRendering
// then removes the texture and resets the unit's colour settings. The type class matches the
// keyword and creates the material directly with new.
cMaterial_DiffuseAdditive2D::cMaterial_DiffuseAdditive2D(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                         cImageManager* apImageManager,
                                                         cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                                                         cGpuProgramManager* apProgramManager,
                                                         eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D) {
  mbIsTransperant = true;
  mbIsGlowing = true;
  mType = 3;
}

bool cMaterial_DiffuseAdditive2D::UsesType(eMaterialRenderType aType) { return aType == eMaterialRenderType_Diffuse; }

// Returns false before touching the device when the type is not diffuse, so a refused pass leaves
// nothing to undo.
bool cMaterial_DiffuseAdditive2D::StartRendering(eMaterialRenderType aType, iCamera*, iLight*) {
  if (aType != eMaterialRenderType_Diffuse) return false;
  mpLowLevelGraphics->SetBlendActive(true);
  // The source is scaled by its alpha and added to the full background: 0.8 at alpha 0.5 over 0.4
  // gives 0.4 + 0.4 = 0.8. Black or fully transparent texels change nothing, and sums above 1
  // clamp in an ordinary colour buffer.
  mpLowLevelGraphics->SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_One);
  // The environment call below names no unit, so unit 0 is made active first to make sure it is
  // the one changed.
  mpLowLevelGraphics->SetActiveTextureUnit(0);
  mpLowLevelGraphics->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
  mpLowLevelGraphics->SetTexture(0, GetTexture(eMaterialTexture_Diffuse));
  return true;
}

// Blending stays on.
void cMaterial_DiffuseAdditive2D::EndRendering(eMaterialRenderType aType) {
  // Mirrors the check in StartRendering: other types set no state, so none is reset for them.
  if (aType != eMaterialRenderType_Diffuse) return;
  mpLowLevelGraphics->SetTexture(0, nullptr);
  mat2d::ResetUnit0Color(mpLowLevelGraphics);
}

tVtxBatchFlag cMaterial_DiffuseAdditive2D::GetBatchFlags(eMaterialRenderType) { return mat2d::kBatchFlags; }

bool cMaterial_DiffuseAdditive2D::NextPass(eMaterialRenderType) { return false; }
bool cMaterial_DiffuseAdditive2D::HasMultiplePasses(eMaterialRenderType) { return false; }
int cMaterial_DiffuseAdditive2D::GetType(eMaterialRenderType) { return mType; }

void cMaterial_DiffuseAdditive2D::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*,
                                               unsigned int) {}

//---------------------------------------------------------------------------------------

bool cMaterialType_DiffuseAdditive2D::IsCorrect(tString asName) {
  return cString::ToLowerCase(asName) == "diffadditive2d";
}

iMaterial* cMaterialType_DiffuseAdditive2D::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                   cImageManager* apImageManager, cTextureManager* apTextureManager,
                                                   cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                                   eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return new cMaterial_DiffuseAdditive2D(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                         apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
