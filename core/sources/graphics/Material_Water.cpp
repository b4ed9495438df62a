// The water material and the setups that hand its vertex programs the running time.
#include "graphics/Material_Water.h"

#include "graphics/GpuProgram.h"
#include "graphics/RenderSettings.h"
#include "graphics/Renderer3D.h"
#include "resources/GpuProgramManager.h"

namespace kes {

// Draws water as one diffuse pass that multiplies the background, with a vertex program driven by
// a running time. Update adds up the time and copies it into these two file-wide setups, which
// pass it to the program when it is set up for drawing. One fog test picks both the program and
// its setup, so the two stay matched. The setups are shared by all water materials, so the time
// used is that of the material updated last.
cWaterProgramSetup gWaterProgramSetup;
cFogWaterProgramSetup gFogWaterProgramSetup;

void cWaterProgramSetup::Setup(iGpuProgram* apProgram, cRenderSettings*) {
  // The program can be null when its creation failed or there was no manager, and then there is
  // nothing to set.
  if (apProgram) apProgram->SetFloat("timeCount", mfTime);
}

void cFogWaterProgramSetup::Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) {
  if (apProgram == nullptr) return;
  // The time goes in before the settings are checked, so the water keeps moving even when no fog
  // range is available.
  apProgram->SetFloat("timeCount", mfTime);
  if (apRenderSettings == nullptr) return;
  // These two values exist only for the fog program, which is why the plain setup above does not
  // send them.
  apProgram->SetFloat("fogStart", apRenderSettings->mfFogStart);
  apProgram->SetFloat("fogEnd", apRenderSettings->mfFogEnd);
}

//---------------------------------------------------------------------------------------

cMaterial_Water::cMaterial_Water(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                 cImageManager* apImageManager, cTextureManager* apTextureManager,
                                 cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                 eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D),
      mpFogVtxProg(nullptr),
      mpRefractVtxProg(nullptr),
      mpRefractFragProg(nullptr),
      mfTime(0) {
  mbIsTransperant = true;
  mbIsGlowing = false;
  mbUsesLights = false;

  // The programs are created up front rather than at the first fogged query as in
  // iMaterial_FogTrans, because one vertex program is needed with or without fog.
  if (mpProgramManager) {
    // This slot is the one GetVertexProgram returns while fog is off.
    mpProgram[0][0] = mpProgramManager->CreateProgram("Water_Diffuse_vp.cg", "main", eGpuProgramType_Vertex);
    mpFogVtxProg = mpProgramManager->CreateProgram("Water_Fog_vp.cg", "main", eGpuProgramType_Vertex);
    mpRefractVtxProg = mpProgramManager->CreateProgram("refract_water_vp.cg", "main", eGpuProgramType_Vertex);
    mpRefractFragProg = mpProgramManager->CreateProgram("refract_water_fp.cg", "main", eGpuProgramType_Fragment);
  }
}

cMaterial_Water::~cMaterial_Water() {
  // Without a manager the constructor created nothing, so there is nothing to destroy.
  if (mpProgramManager == nullptr) return;
  if (mpFogVtxProg) mpProgramManager->Destroy(mpFogVtxProg);
  if (mpRefractVtxProg) mpProgramManager->Destroy(mpRefractVtxProg);
  if (mpRefractFragProg) mpProgramManager->Destroy(mpRefractFragProg);
}

void cMaterial_Water::Update(float afTimeStep) {
  // The time is a running sum of steps: fifty updates of 0.02 bring it to about 1.0. It is never
  // wrapped or reset here.
  mfTime += afTimeStep;
  // Both setups get the time, whichever is in use, so switching fog on or off does not make the
  // waves jump.
  gWaterProgramSetup.SetTime(mfTime);
  gFogWaterProgramSetup.SetTime(mfTime);
}

// Evaluated on each query, with missing render settings counting as no fog.
bool cMaterial_Water::FogActive() const { return mpRenderSettings && mpRenderSettings->mbFogActive; }

//---------------------------------------------------------------------------------------
// 3D protocol

iGpuProgram* cMaterial_Water::GetVertexProgram(eMaterialRenderType, int, iLight3D*) {
  // Either choice may be null if the program could not be created; the setups accept that.
  return FogActive() ? mpFogVtxProg : mpProgram[0][0];
}

bool cMaterial_Water::VertexProgramUsesLight(eMaterialRenderType, int, iLight3D*) { return false; }
bool cMaterial_Water::VertexProgramUsesEye(eMaterialRenderType, int, iLight3D*) { return false; }

iMaterialProgramSetup* cMaterial_Water::GetVertexProgramSetup(eMaterialRenderType, int, iLight3D*) {
  // This must follow the same condition as GetVertexProgram. The plain setup paired with the fog
  // program would leave fogStart and fogEnd unset.
  if (FogActive()) return &gFogWaterProgramSetup;
  return &gWaterProgramSetup;
}

// With no fragment program the surface colour comes from the texture units alone: the diffuse
// image on unit 0, multiplied by the fog ramp on unit 1 when fog is active.
iGpuProgram* cMaterial_Water::GetFragmentProgram(eMaterialRenderType, int, iLight3D*) { return nullptr; }

iMaterialProgramSetup* cMaterial_Water::GetFragmentProgramSetup(eMaterialRenderType, int, iLight3D*) { return nullptr; }

eMaterialAlphaMode cMaterial_Water::GetAlphaMode(eMaterialRenderType, int, iLight3D*) {
  return eMaterialAlphaMode_Solid;
}

eMaterialBlendMode cMaterial_Water::GetBlendMode(eMaterialRenderType, int, iLight3D*) { return eMaterialBlendMode_Mul; }

eMaterialChannelMode cMaterial_Water::GetChannelMode(eMaterialRenderType, int, iLight3D*) {
  return eMaterialChannelMode_RGBA;
}

iTexture* cMaterial_Water::GetTexture(int alUnit, eMaterialRenderType, int, iLight3D*) {
  // An empty texture list must be caught before it is indexed.
  if (alUnit == 0) return mvTexture.empty() ? nullptr : mvTexture[eMaterialTexture_Diffuse];
  // The ramp is offered under the same fog test as the fog vertex program, so unit 1 is empty in
  // plain drawing.
  if (alUnit == 1 && FogActive() && mpRenderer3D) return mpRenderer3D->GetFogAddTexture();
  return nullptr;
}

eMaterialBlendMode cMaterial_Water::GetTextureBlend(int, eMaterialRenderType, int, iLight3D*) {
  return eMaterialBlendMode_Mul;
}

int cMaterial_Water::GetNumOfPasses(eMaterialRenderType, iLight3D*) { return 1; }

bool cMaterial_Water::UsesType(eMaterialRenderType aType) { return aType == eMaterialRenderType_Diffuse; }

tTextureTypeList cMaterial_Water::GetTextureTypes() {
  tTextureTypeList vTypes;
  vTypes.push_back(cTextureType("", eMaterialTexture_Diffuse));
  vTypes.push_back(cTextureType("", eMaterialTexture_Specular));
  // Without its programs there is no refraction to distort, so the map is not read.
  if (mpRefractVtxProg && mpRefractFragProg) vTypes.push_back(cTextureType("", eMaterialTexture_Refraction));
  return vTypes;
}

//---------------------------------------------------------------------------------------
// 2D protocol

bool cMaterial_Water::StartRendering(eMaterialRenderType, iCamera*, iLight*) { return false; }
// The 2D calls do nothing, because StartRendering has already declined each render type.
void cMaterial_Water::EndRendering(eMaterialRenderType) {}
tVtxBatchFlag cMaterial_Water::GetBatchFlags(eMaterialRenderType) { return 0; }
bool cMaterial_Water::NextPass(eMaterialRenderType) { return false; }
bool cMaterial_Water::HasMultiplePasses(eMaterialRenderType) { return false; }
int cMaterial_Water::GetType(eMaterialRenderType) { return 1; }
void cMaterial_Water::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) {}

//---------------------------------------------------------------------------------------

bool cMaterialType_Water::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "water"; }

iMaterial* cMaterialType_Water::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                       cImageManager* apImageManager, cTextureManager* apTextureManager,
                                       cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                       eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  // The caller owns the result, whose destructor gives the fog and refraction programs back to the
  // manager.
  return new cMaterial_Water(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager,
                             aPicture, apRenderer3D);
}

}  // namespace kes
