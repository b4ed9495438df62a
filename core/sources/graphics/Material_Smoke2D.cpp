// The 2D material that darkens by the image's colour.
#include "graphics/Material_Smoke2D.h"

#include "graphics/LowLevelGraphics.h"

namespace kes {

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
  if (aType != eMaterialRenderType_Diffuse) return false;
  mpLowLevelGraphics->SetBlendActive(true);
  mpLowLevelGraphics->SetBlendFunc(eBlendFunc_Zero, eBlendFunc_OneMinusSrcColor);
  mpLowLevelGraphics->SetTexture(0, GetTexture(eMaterialTexture_Diffuse));
  mpLowLevelGraphics->SetActiveTextureUnit(0);
  mpLowLevelGraphics->SetTextureEnv(eTextureParam_ColorOp1, eTextureOp_Color);
  mpLowLevelGraphics->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
  return true;
}

void cMaterial_Smoke2D::EndRendering(eMaterialRenderType aType) {
  if (aType != eMaterialRenderType_Diffuse) return;
  mpLowLevelGraphics->SetActiveTextureUnit(0);
  mpLowLevelGraphics->SetTextureEnv(eTextureParam_ColorOp1, eTextureOp_Color);
  mpLowLevelGraphics->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
}

tVtxBatchFlag cMaterial_Smoke2D::GetBatchFlags(eMaterialRenderType) {
  return eVtxBatchFlag_Position | eVtxBatchFlag_Color0 | eVtxBatchFlag_Texture0;
}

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
  return new cMaterial_Smoke2D(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                               apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
