// The 2D material blended by alpha.
#include "graphics/Material_DiffuseAlpha2D.h"

#include "Material2DParts.h"
#include "graphics/LowLevelGraphics.h"

namespace kes {

// Draws see-through 2D surfaces in the diffuse pass by mixing the texture with the background
// according to alpha. StartRendering does the setup through the shared mat2d helper and refuses
// other types, while EndRendering leaves the state as it is. The type class matches the keyword
// and creates the material with new.
cMaterial_DiffuseAlpha2D::cMaterial_DiffuseAlpha2D(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                   cImageManager* apImageManager, cTextureManager* apTextureManager,
                                                   cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                                   eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D) {
  mbIsTransperant = true;
  mbIsGlowing = true;
  mType = 2;
}

// True means that blending and the diffuse texture are set; for a depth or light pass it returns
// false and changes nothing.
bool cMaterial_DiffuseAlpha2D::StartRendering(eMaterialRenderType aType, iCamera*, iLight*) {
  if (aType != eMaterialRenderType_Diffuse) return false;
  // The two factors sum to 1, so the result lies between texture and background: 0.8 at alpha 0.25
  // over 0.4 gives 0.2 + 0.3 = 0.5. Because the background counts, what lies behind has to be
  // drawn first.
  mat2d::StartBlended(mpLowLevelGraphics, eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha,
                      GetTexture(eMaterialTexture_Diffuse));
  return true;
}

// Blending and the texture stay: the next material's StartRendering sets what it needs.
void cMaterial_DiffuseAlpha2D::EndRendering(eMaterialRenderType) {}

tVtxBatchFlag cMaterial_DiffuseAlpha2D::GetBatchFlags(eMaterialRenderType) { return mat2d::kBatchFlags; }

bool cMaterial_DiffuseAlpha2D::NextPass(eMaterialRenderType) { return false; }
bool cMaterial_DiffuseAlpha2D::HasMultiplePasses(eMaterialRenderType) { return false; }
// Reports 2 for whichever pass is asked, the number the opaque 2D materials use for their depth
// pass.
int cMaterial_DiffuseAlpha2D::GetType(eMaterialRenderType) { return mType; }

void cMaterial_DiffuseAlpha2D::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*,
                                            unsigned int) {}

//---------------------------------------------------------------------------------------

bool cMaterialType_DiffuseAlpha2D::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "diffalpha2d"; }

iMaterial* cMaterialType_DiffuseAlpha2D::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                cImageManager* apImageManager, cTextureManager* apTextureManager,
                                                cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                                eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return new cMaterial_DiffuseAlpha2D(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                      apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
