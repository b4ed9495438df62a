// The unlit flat material.
#include "graphics/Material_Flat.h"

#include "resources/GpuProgramManager.h"

namespace kes {

// Draws an unlit surface from its diffuse texture and, when an illumination texture is set, adds
// that texture in a second pass. It hands out no vertex or fragment program and answers only for
// the depth and diffuse render types. GetNumOfPasses() decides whether pass 1 exists, and
// GetTexture() and GetBlendMode() then pair that pass with the illumination texture and additive
// blending. cMaterialType_Flat recognises the material's type name in any letter case and creates
// the object.
cMaterial_Flat::cMaterial_Flat(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                               cImageManager* apImageManager, cTextureManager* apTextureManager,
                               cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager, eMaterialPicture aPicture,
                               cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D) {
  mbIsTransperant = false;
  mbIsGlowing = false;
  if (mpProgramManager) {
    mpProgram[0][0] = mpProgramManager->CreateProgram("Diffuse_Color_vp.cg", "main", eGpuProgramType_Vertex);
  }
}

iGpuProgram* cMaterial_Flat::GetVertexProgram(eMaterialRenderType, int, iLight3D*) { return nullptr; }
bool cMaterial_Flat::VertexProgramUsesLight(eMaterialRenderType, int, iLight3D*) { return false; }
bool cMaterial_Flat::VertexProgramUsesEye(eMaterialRenderType, int, iLight3D*) { return false; }
iGpuProgram* cMaterial_Flat::GetFragmentProgram(eMaterialRenderType, int, iLight3D*) { return nullptr; }

eMaterialAlphaMode cMaterial_Flat::GetAlphaMode(eMaterialRenderType aType, int, iLight3D*) {
  // Only the depth pass takes account of alpha; the colour passes stay solid.
  if (aType == eMaterialRenderType_Z && mbHasAlpha) return eMaterialAlphaMode_Trans;
  return eMaterialAlphaMode_Solid;
}

eMaterialBlendMode cMaterial_Flat::GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D*) {
  switch (aType) {
    case eMaterialRenderType_Z:
      return eMaterialBlendMode_None;
    case eMaterialRenderType_Diffuse:
      // Pass 1 adds the self-illumination to the diffuse colour.
      return alPass == 1 ? eMaterialBlendMode_Add : eMaterialBlendMode_Replace;
    default:
      return eMaterialBlendMode_None;
  }
}

eMaterialChannelMode cMaterial_Flat::GetChannelMode(eMaterialRenderType aType, int, iLight3D*) {
  // The depth pass writes depth without touching colour, which fits its blend mode of none.
  return aType == eMaterialRenderType_Z ? eMaterialChannelMode_Z : eMaterialChannelMode_RGBA;
}

iTexture* cMaterial_Flat::GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D*) {
  // Only unit 0 is used. The emptiness test guards the indexing below for a material whose
  // textures haven't been set.
  if (alUnit != 0 || mvTexture.empty()) return nullptr;
  switch (aType) {
    case eMaterialRenderType_Z:
      // Only an alpha-tested surface needs its texture in the depth pass.
      return mbHasAlpha ? mvTexture[eMaterialTexture_Diffuse] : nullptr;
    case eMaterialRenderType_Diffuse:
      // A pass number other than 0 selects the illumination texture; GetNumOfPasses() allows pass
      // 1 only when that slot is filled, so a caller that respects the count gets no null from it.
      return alPass == 0 ? mvTexture[eMaterialTexture_Diffuse] : mvTexture[eMaterialTexture_Illumination];
    default:
      return nullptr;
  }
}

eMaterialBlendMode cMaterial_Flat::GetTextureBlend(int, eMaterialRenderType, int, iLight3D*) {
  return eMaterialBlendMode_Mul;
}

int cMaterial_Flat::GetNumOfPasses(eMaterialRenderType aType, iLight3D*) {
  // Types this material doesn't draw, such as the light type, get zero passes, so a loop over the
  // count skips them.
  if (!UsesType(aType)) return 0;
  // The vector is tested before it is indexed, so a material without textures counts as having no
  // illumination and gets one pass.
  const bool bIllumination = !mvTexture.empty() && mvTexture[eMaterialTexture_Illumination] != nullptr;
  return bIllumination ? 2 : 1;
}

bool cMaterial_Flat::UsesType(eMaterialRenderType aType) {
  return aType == eMaterialRenderType_Z || aType == eMaterialRenderType_Diffuse;
}

tTextureTypeList cMaterial_Flat::GetTextureTypes() { return FlatTextureTypes(); }

bool cMaterial_Flat::StartRendering(eMaterialRenderType, iCamera*, iLight*) { return false; }
void cMaterial_Flat::EndRendering(eMaterialRenderType) {}
tVtxBatchFlag cMaterial_Flat::GetBatchFlags(eMaterialRenderType) { return 0; }
// The 2D calls start no pass and change no vertices; the 3D getters above carry the whole
// description.
bool cMaterial_Flat::NextPass(eMaterialRenderType) { return false; }
bool cMaterial_Flat::HasMultiplePasses(eMaterialRenderType) { return false; }
int cMaterial_Flat::GetType(eMaterialRenderType) { return 1; }
void cMaterial_Flat::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) {}

//---------------------------------------------------------------------------------------

bool cMaterialType_Flat::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "flat"; }

// Returns a newly allocated material that the caller must take over, as no pointer to it is kept
// here. The name isn't checked again; IsCorrect() is the separate test for that.
iMaterial* cMaterialType_Flat::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                      cImageManager* apImageManager, cTextureManager* apTextureManager,
                                      cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                      eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return new cMaterial_Flat(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager,
                            aPicture, apRenderer3D);
}

}  // namespace kes
