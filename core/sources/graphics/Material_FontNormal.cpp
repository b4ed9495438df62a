// The 2D material of font glyphs.
#include "graphics/Material_FontNormal.h"

#include "Material2DParts.h"
#include "graphics/LowLevelGraphics.h"

namespace kes {

// Draws font glyphs in 2D by alpha blending their diffuse texture over what is already on screen.
// StartRendering sets up blending and texture for the diffuse pass, and EndRendering leaves that
// state in place. There is one pass and no vertex editing, and the type class below matches the
// material's name and builds instances.
cMaterial_FontNormal::cMaterial_FontNormal(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                           cImageManager* apImageManager, cTextureManager* apTextureManager,
                                           cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                           eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D) {
  mbIsTransperant = true;
  mbIsGlowing = true;
  mType = 8;
}

bool cMaterial_FontNormal::StartRendering(eMaterialRenderType aType, iCamera*, iLight*) {
  // False tells the caller that this render type draws nothing, and no graphics state has been
  // touched by then.
  if (aType != eMaterialRenderType_Diffuse) return false;
  // The glyph's alpha weighs both sides: at alpha 0.25 the result is a quarter glyph colour and
  // three quarters background, and at alpha 0 the background is unchanged.
  mat2d::StartBlended(mpLowLevelGraphics, eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha,
                      GetTexture(eMaterialTexture_Diffuse));
  return true;
}

// Blending and the texture stay: the next material's StartRendering sets what it needs.
void cMaterial_FontNormal::EndRendering(eMaterialRenderType) {}

tVtxBatchFlag cMaterial_FontNormal::GetBatchFlags(eMaterialRenderType) { return mat2d::kBatchFlags; }

bool cMaterial_FontNormal::NextPass(eMaterialRenderType) { return false; }
bool cMaterial_FontNormal::HasMultiplePasses(eMaterialRenderType) { return false; }
// The argument is ignored: the number set in the constructor is reported for each render type.
int cMaterial_FontNormal::GetType(eMaterialRenderType) { return mType; }

void cMaterial_FontNormal::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) {
}

//---------------------------------------------------------------------------------------

bool cMaterialType_FontNormal::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "fontnormal"; }

iMaterial* cMaterialType_FontNormal::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                            cImageManager* apImageManager, cTextureManager* apTextureManager,
                                            cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                            eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  // The caller receives a plain heap object and takes over its lifetime.
  return new cMaterial_FontNormal(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                  apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
