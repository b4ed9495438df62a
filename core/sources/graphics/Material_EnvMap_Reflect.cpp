// The cube-map reflecting unlit material and its program setup.
#include "graphics/Material_EnvMap_Reflect.h"

#include "graphics/GLStateProgram.h"
#include "graphics/GpuProgram.h"
#include "graphics/RenderSettings.h"
#include "resources/GpuProgramManager.h"
#include "scene/Camera3D.h"

namespace kes {

// Describes an unlit surface that combines a diffuse texture with a cube-map reflection, drawn in
// one depth pass and one diffuse pass. The material answers the renderer's questions about
// programs, textures and blending per pass instead of setting state itself. For the diffuse pass
// it also hands out this one setup object, shared by its instances, which feeds the eye position
// and object matrix to the vertex program. The setup object stores nothing of its own here; its
// input comes from the arguments.
cEnvMapReflect_SetUp gEnvMaterialSetup;

// Supplies the eye in world space, to go with the object-to-world matrix from SetupMatrix. If the
// program, the settings or the camera is null it returns without writing, and the program keeps
// its earlier value.
void cEnvMapReflect_SetUp::Setup(iGpuProgram* apProgram, cRenderSettings* apRenderSettings) {
  if (apProgram == nullptr || apRenderSettings == nullptr || apRenderSettings->mpCamera == nullptr) return;
  const cVector3f vEye = apRenderSettings->mpCamera->GetPosition();
  apProgram->SetVec3f("eyeWorldPos", vEye.x, vEye.y, vEye.z);
}

// Writes to the vertex program recorded in the render settings, not to one passed in, so that
// field must already hold this material's program. A null model matrix counts as identity, which
// treats the vertices as being in world space already.
void cEnvMapReflect_SetUp::SetupMatrix(cMatrixf* apModelMatrix, cRenderSettings* apRenderSettings) {
  if (apRenderSettings == nullptr || apRenderSettings->mpVertexProgram == nullptr) return;
  apRenderSettings->mpVertexProgram->SetMatrixf("objectWorldMatrix",
                                                apModelMatrix ? *apModelMatrix : cMatrixf::Identity);
}

//---------------------------------------------------------------------------------------

cMaterial_EnvMap_Reflect::cMaterial_EnvMap_Reflect(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                   cImageManager* apImageManager, cTextureManager* apTextureManager,
                                                   cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                                   eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D) {
  mbIsTransperant = false;
  mbIsGlowing = false;

  // This state program is a global that GetFragmentProgram hands out, so it is set up before the
  // material can be used. Each new material makes the call, so it has to tolerate repeats.
  gGLState_EnvMapReflect.InitOnce(mpLowLevelGraphics);

  if (mpProgramManager) {
    // Both are vertex programs, hence the same first index; the second tells the depth program (0)
    // from the reflecting one (1).
    mpProgram[0][0] = mpProgramManager->CreateProgram("Diffuse_Color_vp.cg", "main", eGpuProgramType_Vertex);
    mpProgram[0][1] = mpProgramManager->CreateProgram("Diffuse_EnvMap_Reflect_vp.cg", "main", eGpuProgramType_Vertex);
  }
}

// Types other than depth get the reflecting program, though GetNumOfPasses gives passes to depth
// and diffuse alone.
iGpuProgram* cMaterial_EnvMap_Reflect::GetVertexProgram(eMaterialRenderType aType, int, iLight3D*) {
  return aType == eMaterialRenderType_Z ? mpProgram[0][0] : mpProgram[0][1];
}

bool cMaterial_EnvMap_Reflect::VertexProgramUsesLight(eMaterialRenderType, int, iLight3D*) { return false; }
// False although the reflection needs the eye: the position arrives through the setup object as
// eyeWorldPos instead.
bool cMaterial_EnvMap_Reflect::VertexProgramUsesEye(eMaterialRenderType, int, iLight3D*) { return false; }

iMaterialProgramSetup* cMaterial_EnvMap_Reflect::GetVertexProgramSetup(eMaterialRenderType aType, int, iLight3D*) {
  return aType == eMaterialRenderType_Diffuse ? &gEnvMaterialSetup : nullptr;
}

// The diffuse pass gets the shared state program in place of a loaded fragment program; depth gets
// null, as it needs no texture combining.
iGpuProgram* cMaterial_EnvMap_Reflect::GetFragmentProgram(eMaterialRenderType aType, int, iLight3D*) {
  return aType == eMaterialRenderType_Diffuse ? &gGLState_EnvMapReflect : nullptr;
}

eMaterialAlphaMode cMaterial_EnvMap_Reflect::GetAlphaMode(eMaterialRenderType, int, iLight3D*) {
  return eMaterialAlphaMode_Solid;
}

eMaterialBlendMode cMaterial_EnvMap_Reflect::GetBlendMode(eMaterialRenderType aType, int, iLight3D*) {
  switch (aType) {
    case eMaterialRenderType_Diffuse:
      return eMaterialBlendMode_Replace;
    default:
      return eMaterialBlendMode_None;
  }
}

eMaterialChannelMode cMaterial_EnvMap_Reflect::GetChannelMode(eMaterialRenderType aType, int, iLight3D*) {
  // Depth writes no colour, so the later diffuse pass can use Replace on the visible surface.
  return aType == eMaterialRenderType_Z ? eMaterialChannelMode_Z : eMaterialChannelMode_RGBA;
}

// Unit 0 holds the diffuse texture and unit 1 the cube map; other units and passes get null. An
// empty array is handled, but a filled one is expected to reach both slots.
iTexture* cMaterial_EnvMap_Reflect::GetTexture(int alUnit, eMaterialRenderType aType, int, iLight3D*) {
  if (aType != eMaterialRenderType_Diffuse || mvTexture.empty()) return nullptr;
  if (alUnit == 0) return mvTexture[eMaterialTexture_Diffuse];
  if (alUnit == 1) return mvTexture[eMaterialTexture_CubeMap];
  return nullptr;
}

eMaterialBlendMode cMaterial_EnvMap_Reflect::GetTextureBlend(int, eMaterialRenderType, int, iLight3D*) {
  return eMaterialBlendMode_Mul;
}

// Derives the count from UsesType, so depth and diffuse give 1 and a light pass gives 0;
// supporting a new type starts in UsesType.
int cMaterial_EnvMap_Reflect::GetNumOfPasses(eMaterialRenderType aType, iLight3D*) { return UsesType(aType) ? 1 : 0; }

bool cMaterial_EnvMap_Reflect::UsesType(eMaterialRenderType aType) {
  return aType == eMaterialRenderType_Z || aType == eMaterialRenderType_Diffuse;
}

tTextureTypeList cMaterial_EnvMap_Reflect::GetTextureTypes() {
  tTextureTypeList vTypes;
  vTypes.push_back(cTextureType("", eMaterialTexture_Diffuse));
  vTypes.push_back(cTextureType("cube", eMaterialTexture_CubeMap));
  return vTypes;
}

// The Start/End style of drawing used by the 2D materials is declined here: false is returned and
// no state is set.
bool cMaterial_EnvMap_Reflect::StartRendering(eMaterialRenderType, iCamera*, iLight*) { return false; }
void cMaterial_EnvMap_Reflect::EndRendering(eMaterialRenderType) {}
tVtxBatchFlag cMaterial_EnvMap_Reflect::GetBatchFlags(eMaterialRenderType) { return 0; }
bool cMaterial_EnvMap_Reflect::NextPass(eMaterialRenderType) { return false; }
bool cMaterial_EnvMap_Reflect::HasMultiplePasses(eMaterialRenderType) { return false; }
int cMaterial_EnvMap_Reflect::GetType(eMaterialRenderType) { return 1; }
void cMaterial_EnvMap_Reflect::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*,
                                            unsigned int) {}

//---------------------------------------------------------------------------------------

bool cMaterialType_EnvMap_Reflect::IsCorrect(tString asName) {
  // The comparison covers the whole lower-cased name, so mixed case is accepted but a shortened
  // form is not.
  return cString::ToLowerCase(asName) == "environmentmapreflect";
}

iMaterial* cMaterialType_EnvMap_Reflect::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                                cImageManager* apImageManager, cTextureManager* apTextureManager,
                                                cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                                eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return new cMaterial_EnvMap_Reflect(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                      apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
