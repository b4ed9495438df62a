// The transparent unlit materials' common part: fog programs and the one diffuse pass.
#include "graphics/Material_FogTrans.h"

#include "graphics/FogProgramSetup.h"
#include "graphics/GLStateProgram.h"
#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/RenderSettings.h"
#include "graphics/Renderer3D.h"
#include "resources/GpuProgramManager.h"

namespace kes {

// Answers the renderer's 3D material queries for unlit transparent surfaces drawn in a single
// diffuse pass. Subclasses choose the look through constructor arguments: the fragment program's
// file, the blend mode, the fog ramp and a GL state object. The program, setup and unit 1 texture
// queries test the fog flag on each call, so a surface switches between plain and fogged drawing
// without being rebuilt. The fog programs are created at the first fogged query and kept until the
// destructor. The 2D drawing calls at the end are inert stubs.
iMaterial_FogTrans::iMaterial_FogTrans(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                       cImageManager* apImageManager, cTextureManager* apTextureManager,
                                       cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                       eMaterialPicture aPicture, cRenderer3D* apRenderer3D,
                                       const tString& asFragmentProgram, eMaterialBlendMode aBlendMode,
                                       bool abAlphaFogRamp, iGLStateProgram* apFogState)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D),
      mpFogVtxProg(nullptr),
      mpFogFragProg(nullptr),
      msFogFragmentProgram(asFragmentProgram),
      mbFogProgramsLoaded(false),
      mBlendMode(aBlendMode),
      mbAlphaFogRamp(abAlphaFogRamp),
      mpFogState(apFogState) {
  mbIsTransperant = true;
  mbIsGlowing = false;

  // The state object is handed in by the subclass, shared between its materials and not deleted
  // here. Each new material repeats this call, and a null object simply leaves no fallback for
  // GetFragmentProgram.
  if (mpFogState) mpFogState->InitOnce(mpLowLevelGraphics);
}

// Creation waits for the first fogged query, so a material that is never drawn in fog creates no
// programs.
void iMaterial_FogTrans::LoadFogPrograms() {
  if (mbFogProgramsLoaded) return;
  // Set before the work, so a missing manager or a failed creation is not tried again on each
  // later query.
  mbFogProgramsLoaded = true;
  if (mpProgramManager) {
    mpFogVtxProg = mpProgramManager->CreateProgram("Fog_Trans_vp.cg", "main", eGpuProgramType_Vertex);
    // Without fragment program support mpFogFragProg stays null, which is what sends
    // GetFragmentProgram to mpFogState.
    if (mpLowLevelGraphics && mpLowLevelGraphics->GetCaps(eGraphicCaps_FragmentProgram)) {
      mpFogFragProg = mpProgramManager->CreateProgram(msFogFragmentProgram, "main", eGpuProgramType_Fragment);
    }
  }
}

iMaterial_FogTrans::~iMaterial_FogTrans() {
  if (mpProgramManager) {
    // Null here means the program was never requested or could not be created, so there is nothing
    // to give back.
    if (mpFogVtxProg) mpProgramManager->Destroy(mpFogVtxProg);
    if (mpFogFragProg) mpProgramManager->Destroy(mpFogFragProg);
  }
}

// Missing render settings count as fog off.
bool iMaterial_FogTrans::FogActive() const { return mpRenderSettings && mpRenderSettings->mbFogActive; }

//---------------------------------------------------------------------------------------

iGpuProgram* iMaterial_FogTrans::GetVertexProgram(eMaterialRenderType, int, iLight3D*) {
  if (!FogActive()) return nullptr;
  // Both program getters load, so it does not matter which of them the renderer asks first.
  LoadFogPrograms();
  return mpFogVtxProg;
}

bool iMaterial_FogTrans::VertexProgramUsesLight(eMaterialRenderType, int, iLight3D*) { return false; }
bool iMaterial_FogTrans::VertexProgramUsesEye(eMaterialRenderType, int, iLight3D*) { return false; }

iMaterialProgramSetup* iMaterial_FogTrans::GetVertexProgramSetup(eMaterialRenderType, int, iLight3D*) {
  // Uses the same fog test as GetVertexProgram, so the setup is offered only when the fog program
  // is in use.
  return FogActive() ? &gFogProgramSetup : nullptr;
}

iGpuProgram* iMaterial_FogTrans::GetFragmentProgram(eMaterialRenderType, int, iLight3D*) {
  if (!FogActive()) return nullptr;
  LoadFogPrograms();
  // A real fragment program wins; otherwise the GL state object takes its place, and the caller
  // receives either through the same base pointer.
  if (mpFogFragProg) return mpFogFragProg;
  return mpFogState;
}

eMaterialAlphaMode iMaterial_FogTrans::GetAlphaMode(eMaterialRenderType, int, iLight3D*) {
  return eMaterialAlphaMode_Solid;
}

eMaterialBlendMode iMaterial_FogTrans::GetBlendMode(eMaterialRenderType, int, iLight3D*) { return mBlendMode; }

eMaterialChannelMode iMaterial_FogTrans::GetChannelMode(eMaterialRenderType, int, iLight3D*) {
  return eMaterialChannelMode_RGBA;
}

iTexture* iMaterial_FogTrans::GetTexture(int alUnit, eMaterialRenderType, int, iLight3D*) {
  // The emptiness test must come first, because indexing an empty texture list is undefined.
  if (alUnit == 0) return mvTexture.empty() ? nullptr : mvTexture[eMaterialTexture_Diffuse];
  if (alUnit == 1 && FogActive() && mpRenderer3D) {
    // The ramp has to suit the blend mode, so the subclass fixes the choice at construction. With
    // fog off, unit 1 stays empty.
    return mbAlphaFogRamp ? mpRenderer3D->GetFogAlphaTexture() : mpRenderer3D->GetFogAddTexture();
  }
  return nullptr;
}

eMaterialBlendMode iMaterial_FogTrans::GetTextureBlend(int, eMaterialRenderType, int, iLight3D*) {
  return eMaterialBlendMode_Mul;
}

int iMaterial_FogTrans::GetNumOfPasses(eMaterialRenderType, iLight3D*) { return 1; }

bool iMaterial_FogTrans::UsesType(eMaterialRenderType aType) { return aType == eMaterialRenderType_Diffuse; }

tTextureTypeList iMaterial_FogTrans::GetTextureTypes() {
  tTextureTypeList vTypes;
  vTypes.push_back(cTextureType("", eMaterialTexture_Diffuse));
  vTypes.push_back(cTextureType("_ref", eMaterialTexture_Refraction));
  vTypes.push_back(cTextureType("_spec", eMaterialTexture_Specular));
  return vTypes;
}

//---------------------------------------------------------------------------------------

bool iMaterial_FogTrans::StartRendering(eMaterialRenderType, iCamera*, iLight*) { return false; }
void iMaterial_FogTrans::EndRendering(eMaterialRenderType) {}
tVtxBatchFlag iMaterial_FogTrans::GetBatchFlags(eMaterialRenderType) { return 0; }
bool iMaterial_FogTrans::NextPass(eMaterialRenderType) { return false; }
bool iMaterial_FogTrans::HasMultiplePasses(eMaterialRenderType) { return false; }
int iMaterial_FogTrans::GetType(eMaterialRenderType) { return 1; }
void iMaterial_FogTrans::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) {}

}  // namespace kes
