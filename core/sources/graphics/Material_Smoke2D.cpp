// The 2D material that darkens by the image's colour.
#include "graphics/Material_Smoke2D.h"

#include "Material2DParts.h"
#include "graphics/LowLevelGraphics.h"

namespace kes {

// Darkens the 2D background by the diffuse image's colour instead of painting the image itself.
// StartRendering sets the blending and texture for the diffuse pass and resets unit 0's colour,
// and EndRendering repeats that reset afterwards. The type class at the end matches the material's
// name and creates instances.
cMaterial_Smoke2D::cMaterial_Smoke2D(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                     cImageManager* apImageManager, cTextureManager* apTextureManager,
                                     cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                     eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D) {
  mbIsTransperant = true;
  mbIsGlowing = true;
  mType = 7;
}

bool cMaterial_Smoke2D::StartRendering(eMaterialRenderType aType, iCamera*, iLight*) {
  // Other render types are refused before any state changes, and EndRendering has the same test to
  // match.
  if (aType != eMaterialRenderType_Diffuse) return false;
  // The source factor is zero, so the image only scales the background by one minus its colour. A
  // background of 0.8 under an image value of 0.25 becomes 0.8 * 0.75 = 0.6; black leaves it
  // unchanged and white turns it black.
  mat2d::StartBlended(mpLowLevelGraphics, eBlendFunc_Zero, eBlendFunc_OneMinusSrcColor,
                      GetTexture(eMaterialTexture_Diffuse));
  mat2d::ResetUnit0Color(mpLowLevelGraphics);
  return true;
}

void cMaterial_Smoke2D::EndRendering(eMaterialRenderType aType) {
  // Mirrors the test in StartRendering, so a type that set nothing up also resets nothing.
  if (aType != eMaterialRenderType_Diffuse) return;
  mat2d::ResetUnit0Color(mpLowLevelGraphics);
}

tVtxBatchFlag cMaterial_Smoke2D::GetBatchFlags(eMaterialRenderType) { return mat2d::kBatchFlags; }

bool cMaterial_Smoke2D::NextPass(eMaterialRenderType) { return false; }
bool cMaterial_Smoke2D::HasMultiplePasses(eMaterialRenderType) { return false; }
int cMaterial_Smoke2D::GetType(eMaterialRenderType) { return mType; }

void cMaterial_Smoke2D::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) {}

//---------------------------------------------------------------------------------------

bool cMaterialType_Smoke2D::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "smoke2d"; }

iMaterial* cMaterialType_Smoke2D::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                         cImageManager* apImageManager, cTextureManager* apTextureManager,
                                         cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                         eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  // Ownership of the new material passes to the caller.
  return new cMaterial_Smoke2D(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                               apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
