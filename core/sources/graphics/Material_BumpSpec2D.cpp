// The 2D world's lit material.
#include "graphics/Material_BumpSpec2D.h"

#include "Material2DParts.h"
#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Renderer2D.h"
#include "resources/GpuProgramManager.h"
#include "scene/Camera.h"
#include "scene/Light.h"

namespace kes {

namespace {
// The depth pass keeps texels of at least this alpha, as the other 2D depth passes do.
const float kDepthAlphaRef = 0.6f;
// The batch kind of the light and diffuse passes.
const int kBumpSpec2DType = 6;
}  // namespace

// Loads the one program pair that the light pass uses; the depth and diffuse passes run on texture
// environment settings instead. The first index of mpProgram separates vertex (0) from fragment
// (1) programs, and StartRendering and EndRendering rely on that layout.
cMaterial_BumpSpec2D::cMaterial_BumpSpec2D(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                           cImageManager* apImageManager, cTextureManager* apTextureManager,
                                           cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                           eMaterialPicture aPicture, cRenderer3D* apRenderer3D)
    : iMaterial(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer, apProgramManager, aPicture,
                apRenderer3D),
      mbUsesSpecular(true) {
  mbIsTransperant = false;
  mbIsGlowing = false;
  mbUsesLights = true;
  mType = kBumpSpec2DType;
  // Without a program manager no programs are requested, which is why the light pass tests both
  // pointers before using them.
  if (mpProgramManager) {
    mpProgram[1][0] = mpProgramManager->CreateProgram("BumpSpec2D_Light_fp.cg", "main", eGpuProgramType_Fragment);
    mpProgram[0][0] = mpProgramManager->CreateProgram("BumpSpec2D_Light_vp.cg", "main", eGpuProgramType_Vertex);
  }
}

// Sets the state for one pass and must be paired with EndRendering of the same type, which undoes
// texture and environment changes. Light passes add up in the frame buffer first, and the diffuse
// pass then multiplies the texture by that sum, so the order matters. Types without a case set
// nothing and still return true.
bool cMaterial_BumpSpec2D::StartRendering(eMaterialRenderType aType, iCamera* apCam, iLight* apLight) {
  iLowLevelGraphics* pGfx = mpLowLevelGraphics;
  switch (aType) {
    case eMaterialRenderType_Z:
      pGfx->SetBlendActive(false);
      pGfx->SetTexture(0, GetTexture(eMaterialTexture_Diffuse));
      // Replace makes the alpha test see the texel's own alpha. Under Modulate a texel of 0.8 with
      // a vertex alpha of 0.5 would give 0.4, fail the 0.6 test and leave no depth.
      pGfx->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Replace);
      pGfx->SetAlphaTestActive(true);
      pGfx->SetAlphaTestFunc(eAlphaTestFunc_GreaterOrEqual, kDepthAlphaRef);
      break;

    case eMaterialRenderType_Light: {
      pGfx->SetBlendActive(true);
      // One plus One sums the lights: contributions of 0.3 and 0.2 on black leave 0.5, whatever
      // their order.
      pGfx->SetBlendFunc(eBlendFunc_One, eBlendFunc_One);
      pGfx->SetTexture(0, GetTexture(eMaterialTexture_NMap));
      pGfx->SetTexture(1, mpRenderer ? mpRenderer->GetLightTexture() : nullptr);

      iGpuProgram* pVertex = mpProgram[0][0];
      iGpuProgram* pFragment = mpProgram[1][0];
      if (pVertex) {
        pVertex->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
        if (apLight) {
          const cVector3f vLightPos = apLight->GetLightPosition();
          pVertex->SetVec3f("LightPos", vLightPos.x, vLightPos.y, vLightPos.z);
        }
        if (mbUsesSpecular) {
          // With no camera the eye falls back to the origin, so the program still receives a
          // defined value.
          const cVector3f vEye = apCam ? apCam->GetEyePosition() : cVector3f(0, 0, 0);
          pVertex->SetVec3f("EyePos", vEye.x, vEye.y, vEye.z);
        }
        // Without a light the radius and colour, like the position above, are left unset and keep
        // whatever the program held before.
        if (apLight) {
          pVertex->SetFloat("LightRadius", apLight->GetFarAttenuation());
          const cColor& color = apLight->GetDiffuseColor();
          pVertex->SetVec4f("LightColor", color.r, color.g, color.b, color.a);
        }
        pVertex->Bind();
      }
      if (pFragment) pFragment->Bind();
      break;
    }

    case eMaterialRenderType_Diffuse:
      pGfx->SetBlendActive(true);
      // The result is texture times stored colour, plus stored colour times stored alpha. A
      // texture value of 0.5 over light 0.8 with stored alpha 0.25 gives 0.4 + 0.2 = 0.6.
      pGfx->SetBlendFunc(eBlendFunc_DestColor, eBlendFunc_DestAlpha);
      pGfx->SetTexture(0, GetTexture(eMaterialTexture_Diffuse));
      pGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Add);
      // Add then uses one minus alpha as its argument 1, so an alpha of 1 adds nothing and an
      // alpha of 0.25 adds 0.75 to the texture colour.
      pGfx->SetTextureEnv(eTextureParam_ColorOp1, eTextureOp_OneMinusAlpha);
      break;

    default:
      break;
  }
  return true;
}

// Returns the texture environment to Modulate and Color, the settings that later materials may
// count on. The light case leaves blending on; the depth and diffuse cases of StartRendering set
// blending themselves.
void cMaterial_BumpSpec2D::EndRendering(eMaterialRenderType aType) {
  iLowLevelGraphics* pGfx = mpLowLevelGraphics;
  switch (aType) {
    case eMaterialRenderType_Z:
      pGfx->SetAlphaTestActive(false);
      pGfx->SetTexture(0, nullptr);
      pGfx->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Modulate);
      break;

    case eMaterialRenderType_Light:
      pGfx->SetTexture(0, nullptr);
      pGfx->SetTexture(1, nullptr);
      if (mpProgram[0][0]) mpProgram[0][0]->UnBind();
      if (mpProgram[1][0]) mpProgram[1][0]->UnBind();
      break;

    case eMaterialRenderType_Diffuse:
      pGfx->SetTexture(0, nullptr);
      pGfx->SetBlendActive(false);
      pGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
      pGfx->SetTextureEnv(eTextureParam_ColorOp1, eTextureOp_Color);
      break;

    default:
      break;
  }
}

tVtxBatchFlag cMaterial_BumpSpec2D::GetBatchFlags(eMaterialRenderType aType) {
  tVtxBatchFlag flags = mat2d::kBatchFlags;
  // The light pass alone asks for normals, on top of the arrays that the 2D materials share.
  if (aType == eMaterialRenderType_Light) flags |= eVtxBatchFlag_Normal;
  return flags;
}

bool cMaterial_BumpSpec2D::NextPass(eMaterialRenderType) { return false; }
bool cMaterial_BumpSpec2D::HasMultiplePasses(eMaterialRenderType) { return false; }
// Depth batches report 2 instead of this material's own 6, as cMaterial_Diffuse2D also does.
int cMaterial_BumpSpec2D::GetType(eMaterialRenderType aType) { return aType == eMaterialRenderType_Z ? 2 : mType; }
void cMaterial_BumpSpec2D::EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) {
}

tTextureTypeList cMaterial_BumpSpec2D::GetTextureTypes() {
  tTextureTypeList lstTypes;
  lstTypes.push_back(cTextureType("", eMaterialTexture_Diffuse));
  // The slot named here is the one the light pass reads for unit 0, so the two must stay in step.
  lstTypes.push_back(cTextureType("_bump", eMaterialTexture_NMap));
  return lstTypes;
}

//---------------------------------------------------------------------------------------

bool cMaterialType_BumpSpec2D::IsCorrect(tString asName) { return cString::ToLowerCase(asName) == "bumpspec2d"; }

iMaterial* cMaterialType_BumpSpec2D::Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics,
                                            cImageManager* apImageManager, cTextureManager* apTextureManager,
                                            cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                                            eMaterialPicture aPicture, cRenderer3D* apRenderer3D) {
  return new cMaterial_BumpSpec2D(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                  apProgramManager, aPicture, apRenderer3D);
}

}  // namespace kes
