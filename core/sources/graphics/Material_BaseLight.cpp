// The lit materials' common base: programs per light kind, the texture of each unit per pass,
// and the choice of class for a lit keyword.
#include "graphics/Material_BaseLight.h"

#include "LitMaterialParts.h"
#include "graphics/AmbProgramSetup.h"
#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material_Bump.h"
#include "graphics/Material_BumpColorSpec.h"
#include "graphics/Material_BumpSpec.h"
#include "graphics/Material_Diffuse.h"
#include "graphics/Material_DiffuseSpec.h"
#include "graphics/Material_Fallback01_Bump.h"
#include "graphics/Material_Fallback01_Diffuse.h"
#include "graphics/Material_Fallback02_Diffuse.h"
#include "graphics/Material_Flat.h"
#include "resources/GpuProgramManager.h"
#include "resources/TextureManager.h"
#include "scene/Light3D.h"

namespace kes {

namespace {

// Light program entries by light kind.
const int kPointEntry = 0;
// LightProgramIndex gives this entry for any light that is not a point light. The constructor
// leaves entries 1 and 2 null.
const int kSpotEntry = 3;
// Filled only when the spot light is split into two passes, and only in the fragment table; both
// passes share the vertex program of kSpotEntry.
const int kSpotSecondPassEntry = 4;

// A spot light drawn in one pass reads seven textures (diffuse, normal map, normalisation,
// falloff, spot texture, negative reject, specular); cards with fewer than this many image
// units split it into an attenuation pass and a colour pass.
const int kOnePassSpotImageUnits = 5;

// "Diffuse_Light_vp.cg" without "vp.cg" gives the stem of "Diffuse_Light_Spot_vp.cg".
const int kProgramSuffixLength = 5;

// "Diffuse_Light_vp.cg" has 19 characters, so the first 14 remain: "Diffuse_Light_". A name
// shorter than the suffix gives a length of 0 instead of a negative one.
tString ProgramStem(const tString& asFile) {
  const int lLength = static_cast<int>(asFile.size()) - kProgramSuffixLength;
  return cString::Sub(asFile, 0, lLength > 0 ? lLength : 0);
}

}  // namespace

// The eye, normal map and specular map flags start false here, and later decide the eye input and
// the textures of units 1 and 6. A derived class that needs them must set them in its own
// constructor, after this one has run.
iMaterial_BaseLight::iMaterial_BaseLight(const tString& asLightVertexProgram, const tString& asLightFragmentProgram,
                                         const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                         cImageManager* apImageManager, cTextureManager* apTextureManager,
                                         cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                         eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D),
      mpNormalizationMap(nullptr),
      mpSpotNegativeRejectMap(nullptr),
      mbTwoPassSpot(false),
      mbUsesEye(false),
      mbUsesNormalMap(false),
      mbUsesSpecularMap(false),
      mpColorFragmentProgram(nullptr),
      mpAmbientFragmentProgram(nullptr),
      mvLightVertexPrograms{},
      mvLightFragmentPrograms{} {
  mbIsTransperant = false;
  mbIsGlowing = false;
  mbUsesLights = true;

  // Without a back end the count is 0, which selects the two-pass spot light.
  const int lImageUnits = mpLowLevelGraphics ? mpLowLevelGraphics->GetCaps(eGraphicCaps_MaxTextureImageUnits) : 0;
  // Decided once for the material's lifetime, since the programs loaded below depend on it: 4
  // units give two passes, 5 give one.
  mbTwoPassSpot = lImageUnits < kOnePassSpotImageUnits;

  if (mpProgramManager) {
    auto Vertex = [this](const tString& asFile) {
      return mpProgramManager->CreateProgram(asFile, "main", eGpuProgramType_Vertex);
    };
    auto Fragment = [this](const tString& asFile) {
      return mpProgramManager->CreateProgram(asFile, "main", eGpuProgramType_Fragment);
    };

    mvLightVertexPrograms[kPointEntry] = Vertex(asLightVertexProgram);
    // The spot file name is built from the point one, so a derived class that passes "X_vp.cg"
    // also needs "X_Spot_vp.cg" to exist.
    mvLightVertexPrograms[kSpotEntry] = Vertex(ProgramStem(asLightVertexProgram) + "Spot_vp.cg");

    mvLightFragmentPrograms[kPointEntry] = Fragment(asLightFragmentProgram);
    if (mbTwoPassSpot) {
      // The first pass only writes attenuation, so its program is the same for each lit material;
      // the second carries the material's own lighting and takes its name from the material's
      // fragment program.
      mvLightFragmentPrograms[kSpotEntry] = Fragment("Diffuse_Light_Spot_fp_pass1.cg");
      mvLightFragmentPrograms[kSpotSecondPassEntry] =
          Fragment(ProgramStem(asLightFragmentProgram) + "Spot_fp_pass2.cg");
    } else {
      mvLightFragmentPrograms[kSpotEntry] = Fragment(ProgramStem(asLightFragmentProgram) + "Spot_fp.cg");
    }

    // Stored in the base class's table, so iMaterial's destructor releases it and the destructor
    // here must not.
    mpProgram[0][1] = Vertex("Diffuse_Color_vp.cg");
    mpColorFragmentProgram = Fragment("Diffuse_Color_fp.cg");
    mpAmbientFragmentProgram = Fragment("Ambient_Color_fp.cg");
  }

  litparts::Load(mpTextureManager, &mpNormalizationMap, &mpSpotNegativeRejectMap);
}

// Releases what this class loaded itself. The manager pointers are still valid here because the
// base part is destroyed afterwards.
iMaterial_BaseLight::~iMaterial_BaseLight() {
  litparts::Release(mpTextureManager, mpNormalizationMap, mpSpotNegativeRejectMap);
  if (mpProgramManager) {
    // Goes over the whole table, because the filled entries are not adjacent and their number
    // depends on mbTwoPassSpot.
    for (int i = 0; i < kLightProgramCount; ++i) {
      if (mvLightVertexPrograms[i]) mpProgramManager->Destroy(mvLightVertexPrograms[i]);
      if (mvLightFragmentPrograms[i]) mpProgramManager->Destroy(mvLightFragmentPrograms[i]);
    }
    if (mpColorFragmentProgram) mpProgramManager->Destroy(mpColorFragmentProgram);
    if (mpAmbientFragmentProgram) mpProgramManager->Destroy(mpAmbientFragmentProgram);
  }
}

//---------------------------------------------------------------------------------------

bool iMaterial_BaseLight::IsTwoPassSpot(iLight3D* apLight) const {
  // True implies a non-null light, which lets GetTexture use apLight without a further test.
  return mbTwoPassSpot && apLight && apLight->GetLightType() == eLight3DType_Spot;
}

int iMaterial_BaseLight::LightProgramIndex(iLight3D* apLight) {
  // A null light also lands on the spot entry, so a caller that wants no program without a light
  // has to test for it first, as GetVertexProgram does.
  return apLight && apLight->GetLightType() == eLight3DType_Point ? kPointEntry : kSpotEntry;
}

//---------------------------------------------------------------------------------------

iGpuProgram* iMaterial_BaseLight::GetVertexProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) {
  (void)alPass;
  switch (aType) {
    case eMaterialRenderType_Z:
    case eMaterialRenderType_Diffuse:
      return mpProgram[0][1];
    case eMaterialRenderType_Light:
      // The pass number plays no part: both passes of a split spot light use the same vertex
      // program.
      return apLight ? mvLightVertexPrograms[LightProgramIndex(apLight)] : nullptr;
    default:
      return nullptr;
  }
}

bool iMaterial_BaseLight::VertexProgramUsesLight(eMaterialRenderType aType, int, iLight3D*) {
  return aType == eMaterialRenderType_Light;
}

bool iMaterial_BaseLight::VertexProgramUsesEye(eMaterialRenderType aType, int, iLight3D*) {
  return aType == eMaterialRenderType_Light && mbUsesEye;
}

iGpuProgram* iMaterial_BaseLight::GetFragmentProgram(eMaterialRenderType aType, int alPass, iLight3D* apLight) {
  switch (aType) {
    case eMaterialRenderType_Z:
      return mpAmbientFragmentProgram;
    case eMaterialRenderType_Diffuse:
      return mpColorFragmentProgram;
    case eMaterialRenderType_Light:
      if (IsTwoPassSpot(apLight)) {
        // Pass 0 gets the shared attenuation program and any later pass the material's colour
        // program. The choice has to match the blend mode, channel mode and textures given for the
        // same pass.
        return alPass == 0 ? mvLightFragmentPrograms[kSpotEntry] : mvLightFragmentPrograms[kSpotSecondPassEntry];
      }
      return mvLightFragmentPrograms[LightProgramIndex(apLight)];
    default:
      return nullptr;
  }
}

iMaterialProgramSetup* iMaterial_BaseLight::GetFragmentProgramSetup(eMaterialRenderType aType, int, iLight3D*) {
  // Only the Z pass runs the ambient fragment program, so only that pass gets its setup.
  return aType == eMaterialRenderType_Z ? &gAmbProgramSetup : nullptr;
}

eMaterialAlphaMode iMaterial_BaseLight::GetAlphaMode(eMaterialRenderType aType, int, iLight3D*) {
  // The Z pass is the one that has the diffuse texture on unit 0 without lighting, and it alone
  // asks for the alpha mode; the light and diffuse passes stay solid.
  return aType == eMaterialRenderType_Z && mbHasAlpha ? eMaterialAlphaMode_Trans : eMaterialAlphaMode_Solid;
}

eMaterialBlendMode iMaterial_BaseLight::GetBlendMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) {
  switch (aType) {
    case eMaterialRenderType_Z:
      // The Z pass replaces what is in the frame buffer, and the light and diffuse passes then add
      // to it, so it has to be drawn first.
      return eMaterialBlendMode_Replace;
    case eMaterialRenderType_Light:
      if (IsTwoPassSpot(apLight)) {
        // Pass 0 writes the attenuation to alpha; pass 1 adds the colour weighted by it.
        if (alPass == 0) return eMaterialBlendMode_Replace;
        // Relies on the alpha that pass 0 has just written for the same light; another light's
        // pass 0 in between would overwrite the weight.
        if (alPass == 1) return eMaterialBlendMode_DestAlphaAdd;
      }
      return eMaterialBlendMode_Add;
    case eMaterialRenderType_Diffuse:
      return eMaterialBlendMode_Add;
    default:
      return eMaterialBlendMode_Replace;
  }
}

eMaterialChannelMode iMaterial_BaseLight::GetChannelMode(eMaterialRenderType aType, int alPass, iLight3D* apLight) {
  // Pass 0 blends by replacing, so limiting it to alpha is what keeps the colour of earlier passes
  // in the frame buffer.
  if (aType == eMaterialRenderType_Light && IsTwoPassSpot(apLight) && alPass == 0) return eMaterialChannelMode_A;
  return eMaterialChannelMode_RGBA;
}

iTexture* iMaterial_BaseLight::GetTexture(int alUnit, eMaterialRenderType aType, int alPass, iLight3D* apLight) {
  iTexture* pTexture;
  // Also returns for an empty texture table, so the direct indexing of mvTexture below happens
  // only when the slots exist.
  if (litparts::PassTextureWithoutLight(mvTexture, alUnit, aType, &pTexture)) return pTexture;

  if (IsTwoPassSpot(apLight) && alPass == 0) {
    switch (alUnit) {
      case 0:
        return apLight->GetFalloffMap();
      case 1:
        return mpSpotNegativeRejectMap;
      default:
        return nullptr;
    }
  }

  // The one light pass, and the colour pass of a two-pass spot light, start alike.
  switch (alUnit) {
    case 0:
      return mvTexture[eMaterialTexture_Diffuse];
    case 1:
      // A material without a normal map leaves unit 1 empty instead of moving the others up, so
      // the unit numbers stay the same for all lit programs.
      return mbUsesNormalMap ? mvTexture[eMaterialTexture_NMap] : nullptr;
    case 2:
      return mpNormalizationMap;
    default:
      break;
  }

  const bool bSpot = litparts::IsSpot(apLight);
  // The falloff map was used up in pass 0, so the spot texture moves from unit 4 to unit 3. The
  // colour pass thus needs units 0 to 3 only and fits a card with 4 image units.
  if (IsTwoPassSpot(apLight)) return alUnit == 3 ? litparts::SpotTexture(apLight) : nullptr;

  switch (alUnit) {
    case 3:
      return apLight ? apLight->GetFalloffMap() : nullptr;
    case 4:
      return litparts::SpotTexture(apLight);
    case 5:
      // A point light leaves units 4 and 5 empty, while the specular map keeps its place on unit
      // 6.
      return bSpot ? mpSpotNegativeRejectMap : nullptr;
    case 6:
      return mbUsesSpecularMap ? mvTexture[eMaterialTexture_Specular] : nullptr;
    default:
      return nullptr;
  }
}

eMaterialBlendMode iMaterial_BaseLight::GetTextureBlend(int, eMaterialRenderType, int, iLight3D*) {
  return eMaterialBlendMode_None;
}

int iMaterial_BaseLight::GetNumOfPasses(eMaterialRenderType aType, iLight3D* apLight) {
  switch (aType) {
    case eMaterialRenderType_Z:
    case eMaterialRenderType_Diffuse:
      return 1;
    case eMaterialRenderType_Light:
      // Must agree with the per-pass answers of the other methods, which test the same
      // IsTwoPassSpot.
      return IsTwoPassSpot(apLight) ? 2 : 1;
    default:
      return 0;
  }
}

bool iMaterial_BaseLight::UsesType(eMaterialRenderType aType) {
  switch (aType) {
    case eMaterialRenderType_Z:
    case eMaterialRenderType_Light:
      return true;
    case eMaterialRenderType_Diffuse:
      // The diffuse pass draws the illumination texture, so without one there is nothing to add.
      // GetNumOfPasses still answers 1 for that pass, so callers need to ask here first.
      return GetTexture(eMaterialTexture_Illumination) != nullptr;
    default:
      return false;
  }
}

// Reflects the flags as they stand at the call, so it is complete only after the derived
// constructor has set them.
tTextureTypeList iMaterial_BaseLight::GetTextureTypes() { return LitTextureTypes(mbUsesNormalMap, mbUsesSpecularMap); }

//---------------------------------------------------------------------------------------

bool iMaterial_BaseLight::StartRendering(eMaterialRenderType, iCamera*, iLight*) { return false; }
void iMaterial_BaseLight::EndRendering(eMaterialRenderType) {}
tVtxBatchFlag iMaterial_BaseLight::GetBatchFlags(eMaterialRenderType) { return 0; }
// Together with StartRendering returning false and no batch flags, this leaves the batch rendering
// interface idle; the lit materials work through the 3D queries above.
bool iMaterial_BaseLight::NextPass(eMaterialRenderType) { return false; }
bool iMaterial_BaseLight::HasMultiplePasses(eMaterialRenderType) { return false; }
int iMaterial_BaseLight::GetType(eMaterialRenderType) { return 1; }
void iMaterial_BaseLight::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) {}

//---------------------------------------------------------------------------------------

iMaterial* CreateLitMaterial(eLitMaterialKind aKind, const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                             cImageManager* apImageManager, cTextureManager* apTextureManager, cRenderer2D* apRenderer,
                             cGpuProgramManager* apProgramManager, eMaterialPicture aPicture,
                             cRenderer3D* apRenderer3D) {
// The classes share one constructor signature, so the argument list is written once. It picks up
// this function's parameters by name, so renaming one means changing it here too.
#define KES_LIT_ARGS \
  asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture, apRenderer3D
  switch (ChooseLitMaterialClass(aKind, apLowLevelGraphics)) {
    case eLitMaterialClass_Diffuse:
      return new cMaterial_Diffuse(KES_LIT_ARGS);
    case eLitMaterialClass_Bump:
      return new cMaterial_Bump(KES_LIT_ARGS);
    case eLitMaterialClass_DiffuseSpec:
      return new cMaterial_DiffuseSpec(KES_LIT_ARGS);
    case eLitMaterialClass_BumpSpec:
      return new cMaterial_BumpSpec(KES_LIT_ARGS);
    case eLitMaterialClass_BumpColorSpec:
      return new cMaterial_BumpColorSpec(KES_LIT_ARGS);
    case eLitMaterialClass_Fallback01_Bump:
      return new cMaterial_Fallback01_Bump(KES_LIT_ARGS);
    case eLitMaterialClass_Fallback01_Diffuse:
      return new cMaterial_Fallback01_Diffuse(KES_LIT_ARGS);
    case eLitMaterialClass_Fallback02_Diffuse:
      return new cMaterial_Fallback02_Diffuse(KES_LIT_ARGS);
    default:
      // Flat is the class for cards or quality settings that meet none of the other conditions, so
      // this function returns a material for any kind.
      return new cMaterial_Flat(KES_LIT_ARGS);
  }
#undef KES_LIT_ARGS
}

}  // namespace kes
