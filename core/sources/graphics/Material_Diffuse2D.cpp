// An opaque 2D material, and the alpha-tested depth pass of the 2D world.
#include "graphics/Material_Diffuse2D.h"

#include "Material2DParts.h"
#include "graphics/LowLevelGraphics.h"

namespace kes {

namespace {
// Pixels of the depth pass with less alpha leave no depth.
const float kDepthAlphaRef = 0.6f;
}  // namespace

// Stores batch kind 1 for GetType to report outside the depth pass. Both flags are false, unlike
// in the additive and alpha-blended 2D materials, which set them to true.
cMaterial_Diffuse2D::cMaterial_Diffuse2D(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                         cImageManager* apImageManager, cTextureManager* apTextureManager,
                                         cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                         eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D) {
  mbIsTransperant = false;
  mbIsGlowing = false;
  mType = 1;
}

// Returns false for the light pass, for which this material sets nothing. Depth and diffuse change
// device state and need a matching EndRendering; other types return true with no state touched.
bool cMaterial_Diffuse2D::StartRendering(eMaterialRenderType aType, iCamera*, iLight*) {
  switch (aType) {
    case eMaterialRenderType_Diffuse:
      // One and Zero write the source unchanged: 0.7 over 0.2 gives 0.7 * 1 + 0.2 * 0 = 0.7, so
      // the texture's alpha does not make the surface see-through.
      mat2d::StartBlended(mpLowLevelGraphics, eBlendFunc_One, eBlendFunc_Zero, GetTexture(eMaterialTexture_Diffuse));
      return true;
    case eMaterialRenderType_Z:
      mpLowLevelGraphics->SetBlendActive(false);
      mpLowLevelGraphics->SetTexture(0, GetTexture(eMaterialTexture_Diffuse));
      // The texel's alpha is passed on without the vertex alpha, so a faded vertex colour does not
      // punch holes in the depth. An alpha of exactly 0.6 is kept, 0.59 is dropped.
      mpLowLevelGraphics->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Replace);
      mpLowLevelGraphics->SetAlphaTestActive(true);
      mpLowLevelGraphics->SetAlphaTestFunc(eAlphaTestFunc_GreaterOrEqual, kDepthAlphaRef);
      return true;
    case eMaterialRenderType_Light:
      return false;
    default:
      return true;
  }
}

// Undoes what the same type set in StartRendering. The depth branch has to put AlphaFunc back to
// Modulate, or later draws would ignore vertex alpha, and has to end the alpha test, or they would
// lose texels below 0.6.
void cMaterial_Diffuse2D::EndRendering(eMaterialRenderType aType) {
  if (aType == eMaterialRenderType_Diffuse) {
    mpLowLevelGraphics->SetBlendActive(false);
    mpLowLevelGraphics->SetTexture(0, nullptr);
  } else if (aType == eMaterialRenderType_Z) {
    mpLowLevelGraphics->SetAlphaTestActive(false);
    mpLowLevelGraphics->SetTexture(0, nullptr);
    mpLowLevelGraphics->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Modulate);
  }
}

tVtxBatchFlag cMaterial_Diffuse2D::GetBatchFlags(eMaterialRenderType) { return mat2d::kBatchFlags; }

bool cMaterial_Diffuse2D::NextPass(eMaterialRenderType) { return false; }
bool cMaterial_Diffuse2D::HasMultiplePasses(eMaterialRenderType) { return false; }
// Depth batches get kind 2, the same value cMaterial_BumpSpec2D reports for its depth pass.
int cMaterial_Diffuse2D::GetType(eMaterialRenderType aType) { return aType == eMaterialRenderType_Z ? 2 : mType; }

void cMaterial_Diffuse2D::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) {}

//---------------------------------------------------------------------------------------

bool cMaterialType_Diffuse2D::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "diff2d"; }

iMaterial* cMaterialType_Diffuse2D::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                           cImageManager* apImageManager, cTextureManager* apTextureManager,
                                           cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                           eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return new cMaterial_Diffuse2D(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                 apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
