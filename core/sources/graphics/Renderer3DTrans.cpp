// The 3D renderer's transparent pass: transparent objects far to near, each with its state
// applied directly (no tree), refracting ones first drawn over a copy of the screen.
#include <cmath>
#include <cstdlib>

#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/RenderList.h"
#include "graphics/RenderState.h"
#include "graphics/Renderer3D.h"
#include "graphics/RendererPostEffects.h"
#include "graphics/Texture.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "scene/Camera3D.h"
#include "scene/Renderable.h"

namespace kes {

// Draws the transparent objects one by one, using mRenderSettings as a record of what the graphics
// device currently has set so that unchanged state is not sent again. RenderTrans walks the list,
// sets the depth test, and sends an object through RenderTransRefraction, RenderTransStandard or
// both in that order. The refraction step changes device state behind the standard step's back, so
// it writes its own changes into the same record. SetModelView and SetTransTextures are the shared
// helpers that keep device and record in step, and any new direct device call here must do
// likewise.
void cRenderer3D::SetModelView(cCamera3D* apCamera, cMatrixf* apModelMatrix) {
  if (apModelMatrix) {
    mpLowLevelGraphics->SetMatrix(eMatrix_ModelView, cMath::MatrixMul(apCamera->GetViewMatrix(), *apModelMatrix));
    mRenderSettings.mbMatrixWasNULL = false;
  } else {
    mpLowLevelGraphics->SetMatrix(eMatrix_ModelView, apCamera->GetViewMatrix());
    mRenderSettings.mbMatrixWasNULL = true;
  }
}

// Brings the texture units in line with apTextures, which must hold kMaxRenderTextureUnits
// entries. A null entry is meaningful: it switches that unit off, so callers must fill every slot.
void cRenderer3D::SetTransTextures(iTexture* const* apTextures, const char* asIndent) {
  for (int i = 0; i < kMaxRenderTextureUnits; ++i) {
    if (mRenderSettings.mpTexture[i] == apTextures[i]) continue;
    if (apTextures[i])
      Log("%sSet texture[%d] %s (%d)\n", asIndent, i, apTextures[i]->GetName().c_str(), LogId(apTextures[i]));
    else
      Log("%sSet texture[%d] NULL\n", asIndent, i);
    mpLowLevelGraphics->SetTexture(i, apTextures[i]);
    mRenderSettings.mpTexture[i] = apTextures[i];
  }
}

// Programs, textures and buffers stay bound from one object to the next, so neighbours that share
// them cost no extra binds.
void cRenderer3D::RenderTrans(cCamera3D* apCamera) {
  cRenderSettings& s = mRenderSettings;
  mpLowLevelGraphics->SetColorWriteActive(true, true, true, true);
  // Depth testing may still be on per material, but depth writes stay off so one transparent
  // surface cannot hide another drawn after it.
  mpLowLevelGraphics->SetDepthWriteActive(false);

  for (iRenderable* pObject : mpRenderList->GetTransperantObjects()) {
    iMaterial* pMat = pObject->GetMaterial();
    if (pMat == nullptr || pObject->GetVertexBuffer() == nullptr) continue;
    Log(" Rendering '%s'\n", pObject->GetName().c_str());

    // Done before the branch below, so the refraction and standard draws of an object use the same
    // depth test.
    if (pMat->GetDepthTest() != s.mbDepthTest) {
      mpLowLevelGraphics->SetDepthTestActive(pMat->GetDepthTest());
      s.mbDepthTest = pMat->GetDepthTest();
      Log("  Set depth test %d\n", s.mbDepthTest ? 1 : 0);
    }

    if (mbRefractionUsed && pMat->GetTexture(eMaterialTexture_Refraction) && GetRefractionAvailable()) {
      RenderTransRefraction(apCamera, pObject, pMat);
      // With no diffuse texture, or when the material asks for it, the refraction draw is the
      // object's whole appearance. Otherwise the standard draw is laid over it.
      if (pMat->GetRefractionSkipsStandardTrans() || pMat->GetTexture(eMaterialTexture_Diffuse) == nullptr) {
        Log("   Skipping normal trans rendering!\n");
        continue;
      }
    }
    RenderTransStandard(apCamera, pObject, pMat);
  }

  // Only the last object's bindings remain at this point, since earlier ones were released
  // whenever they were replaced.
  if (s.mpVtxBuffer) s.mpVtxBuffer->UnBind();
  if (s.mpVertexProgram) s.mpVertexProgram->UnBind();
  if (s.mpFragmentProgram) s.mpFragmentProgram->UnBind();
}

void cRenderer3D::RenderTransRefraction(cCamera3D* apCamera, iRenderable* apObject, iMaterial* apMaterial) {
  cRenderSettings& s = mRenderSettings;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  iVertexBuffer* pVtxBuffer = apObject->GetVertexBuffer();
  cMatrixf* pModel = apObject->GetModelMatrix(apCamera);

  Log("  Start render refraction\n");
  Log("   Unbind vtx buffer, vtx program and frag program\n");
  // The alpha step below draws a plain quad and then the object without programs, so whatever the
  // previous object left bound has to go first.
  if (s.mpVtxBuffer) s.mpVtxBuffer->UnBind();
  if (s.mpVertexProgram) s.mpVertexProgram->UnBind();
  if (s.mpFragmentProgram) s.mpFragmentProgram->UnBind();
  pLow->SetAlphaTestActive(false);
  // The record changes together with the device. If the object's material uses alpha blending, the
  // standard draw then sees None differ from Alpha and turns blending back on.
  s.mAlphaMode = eMaterialAlphaMode_Solid;
  pLow->SetBlendActive(false);
  s.mBlendMode = eMaterialBlendMode_None;

  const cVector2f vScreen = pLow->GetScreenSize();
  const int lW = static_cast<int>(vScreen.x), lH = static_cast<int>(vScreen.y);
  iTexture* pScreenTex = nullptr;
  // Takes the screen buffer that is not current: 1 when the current one is 0, otherwise 0.
  if (mpPostEffects) pScreenTex = mpPostEffects->GetScreenBuffer(mpPostEffects->GetCurrentScreenBuffer() == 0 ? 1 : 0);

  cRect2l rect;
  // Finds the screen rectangle covering the object's bounding volume, so only that part need be
  // copied. On false, the whole screen is used instead.
  const bool bVisible =
      cMath::GetClipRectFromBV(rect, *apObject->GetBoundingVolume(), apCamera->GetViewMatrix(),
                               apCamera->GetProjectionMatrix(), apCamera->GetNearClipPlane(), cVector2l(lW, lH));
  if (bVisible) {
    // The value is also the program's "scale", so the copied area grows with it in either sign. A
    // value of -7.5 gives a margin of 8 pixels.
    const int lMargin = std::abs(static_cast<int>(apMaterial->GetValue())) + 1;
    rect.x -= lMargin;
    if (rect.x < 0) {
      // rect.x is negative here, so this removes the part beyond the left edge and keeps the right
      // edge correct. With x 5, w 100 and margin 11, x becomes -6 and w 94; adding both margins
      // later gives 116, which is 5 + 100 + 11.
      rect.w += rect.x;
      rect.x = 0;
    }
    rect.y -= lMargin;
    if (rect.y < 0) {
      rect.h += rect.y;
      rect.y = 0;
    }
    rect.w += 2 * lMargin;
    if (rect.x + rect.w > lW) rect.w = lW - rect.x;
    rect.h += 2 * lMargin;
    if (rect.y + rect.h > lH) rect.h = lH - rect.y;
  }

  if (apMaterial->GetRefractionSkipsStandardTrans()) {
    // The object's coverage goes into the screen's alpha so the program can tell it apart.
    Log("   Render alpha to screen\n");
    // Without textures the quad's alpha comes from its vertex colour alone. The record is cleared
    // too, so SetTransTextures will set these units again.
    for (int i = 0; i < kMaxRenderTextureUnits; ++i) {
      if (s.mpTexture[i] == nullptr) continue;
      pLow->SetTexture(i, nullptr);
      s.mpTexture[i] = nullptr;
      Log("    Set texture[%d] NULL\n", i);
    }
    // Only alpha is written, leaving the visible picture untouched. First a quad clears alpha to 0
    // over the area, then the object writes its own alpha there.
    pLow->SetColorWriteActive(false, false, false, true);
    pLow->SetOrthoProjection(cVector2f(static_cast<float>(lW), static_cast<float>(lH)), -1000, 1000);
    pLow->SetIdentityMatrix(eMatrix_ModelView);
    if (bVisible) {
      const float x = static_cast<float>(rect.x), y = static_cast<float>(rect.y);
      const float w = static_cast<float>(rect.w), h = static_cast<float>(rect.h);
      mvVtxRect[0].pos = cVector3f(x, y, 0);
      mvVtxRect[1].pos = cVector3f(x + w, y, 0);
      mvVtxRect[2].pos = cVector3f(x + w, y + h, 0);
      mvVtxRect[3].pos = cVector3f(x, y + h, 0);
    } else {
      mvVtxRect[0].pos = cVector3f(0, 0, 0);
      mvVtxRect[1].pos = cVector3f(static_cast<float>(lW), 0, 0);
      mvVtxRect[2].pos = cVector3f(static_cast<float>(lW), static_cast<float>(lH), 0);
      mvVtxRect[3].pos = cVector3f(0, static_cast<float>(lH), 0);
    }
    for (cVertex& vtx : mvVtxRect) vtx.col.a = 0;
    pLow->DrawQuad(mvVtxRect);

    // The quad needed a pixel-sized projection and an identity model view; both must be replaced
    // before the object itself is drawn.
    pLow->SetMatrix(eMatrix_Projection, apCamera->GetProjectionMatrix());
    SetModelView(apCamera, pModel);
    pVtxBuffer->Bind();
    Log("    Drawing vtx buffer %d\n", LogId(pVtxBuffer));
    pVtxBuffer->Draw();
    pVtxBuffer->UnBind();
    pLow->SetColorWriteActive(true, true, true, true);
  }

  // Source and target offsets are equal, so each screen pixel lands at the same position in the
  // texture. The copy must come before the refraction draw, which reads it, and after the alpha
  // step, whose result it carries.
  if (bVisible) {
    pLow->CopyContextToTexure(pScreenTex, cVector2l(rect.x, rect.y), cVector2l(rect.w, rect.h),
                              cVector2l(rect.x, rect.y));
    Log("   Copy clipped screen texture\n");
  } else {
    pLow->CopyContextToTexure(pScreenTex, cVector2l(0, 0), cVector2l(lW, lH), cVector2l(0, 0));
    Log("   Copy full screen screen texture\n");
  }

  iTexture* pSpecular = apMaterial->GetTexture(eMaterialTexture_Specular);
  // A specular texture counts only if the refraction's diffuse slot is the ordinary diffuse one.
  // This choice affects the default fragment program, the time value and texture unit 2.
  const bool bSpecial = pSpecular && apMaterial->GetRefractionDiffuseTexture() == eMaterialTexture_Diffuse;
  if (bSpecial) Log("   Special = true\n");

  iGpuProgram* pVtxProg =
      apMaterial->GetRefractionVertexProgam() ? apMaterial->GetRefractionVertexProgam() : mpRefractVtxProgram;
  iGpuProgram* pFragProg = apMaterial->GetRefractionFragmentProgam();
  if (pFragProg == nullptr) pFragProg = bSpecial ? mpRefractSpecFragProgram : mpRefractFragProgram;

  pVtxProg->Bind();
  s.mpVertexProgram = pVtxProg;
  Log("   Binding vtx program '%s' (%d)\n", pVtxProg->GetName().c_str(), LogId(pVtxProg));
  SetModelView(apCamera, pModel);
  // No matrix is passed in: the program takes the current model view and projection, so
  // SetModelView has to run first.
  pVtxProg->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);

  if (apMaterial->GetRefractionUsesEye()) {
    cVector3f vEye = apCamera->GetEyePosition();
    // Moves the eye into the object's own space. For an object shifted by (10, 0, 0), an eye at
    // (12, 0, 0) becomes (2, 0, 0). A null model matrix means the vertices are already in world
    // space.
    if (pModel) vEye = cMath::MatrixMul(*apObject->GetInvModelMatrix(), vEye);
    pVtxProg->SetVec3f("EyePos", vEye.x, vEye.y, vEye.z);
  }

  Log("   Binding frag program '%s' (%d)\n", pFragProg->GetName().c_str(), LogId(pFragProg));
  pFragProg->Bind();
  s.mpFragmentProgram = pFragProg;
  pFragProg->SetVec2f("screenSize", static_cast<float>(lW), static_cast<float>(lH));

  iTexture* pRefraction = apMaterial->GetTexture(eMaterialTexture_Refraction);
  if (bSpecial)
    pFragProg->SetFloat("t", mfRenderTime * pRefraction->GetFrameTime());
  else if (apMaterial->GetRefractionUsesTime())
    pFragProg->SetFloat("t", mfRenderTime);
  pFragProg->SetFloat("scale", apMaterial->GetValue());

  // Starts as all null, so units not filled below are switched off rather than keeping an earlier
  // object's texture.
  iTexture* vTextures[kMaxRenderTextureUnits] = {};
  vTextures[0] = pScreenTex;
  vTextures[1] = pRefraction;
  if (bSpecial)
    vTextures[2] = pSpecular;
  else if (apMaterial->GetRefractionUsesDiffuse())
    vTextures[2] = apMaterial->GetTexture(apMaterial->GetRefractionDiffuseTexture());
  SetTransTextures(vTextures, "   ");

  Log("   Drawing vtx buffer %d\n", LogId(pVtxBuffer));
  pVtxBuffer->Bind();
  pVtxBuffer->Draw();
  pVtxBuffer->UnBind();
  // The arrays stay set up after UnBind, so the standard drawing below draws without binding.
  s.mpVtxBuffer = pVtxBuffer;
}

// Compares each piece of the material's state with the record and sends only the differences, then
// draws. It works the same whether or not a refraction draw came just before.
void cRenderer3D::RenderTransStandard(cCamera3D* apCamera, iRenderable* apObject, iMaterial* apMaterial) {
  cRenderSettings& s = mRenderSettings;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  const eMaterialRenderType type = eMaterialRenderType_Diffuse;

  const eMaterialAlphaMode alphaMode = apMaterial->GetAlphaMode(type, 0, nullptr);
  if (alphaMode != s.mAlphaMode) {
    s.mAlphaMode = alphaMode;
    if (alphaMode == eMaterialAlphaMode_Trans) {
      pLow->SetAlphaTestActive(true);
      // Fragments with alpha 0.6 or more are kept; one with 0.59 is dropped.
      pLow->SetAlphaTestFunc(eAlphaTestFunc_GreaterOrEqual, 0.6f);
      Log("  Set alpha test on!\n");
    } else {
      pLow->SetAlphaTestActive(false);
      Log("  Set alpha test off!\n");
    }
  }

  const eMaterialBlendMode blendMode = apMaterial->GetBlendMode(type, 0, nullptr);
  if (blendMode != s.mBlendMode) {
    s.mBlendMode = blendMode;
    if (blendMode == eMaterialBlendMode_None) {
      pLow->SetBlendActive(false);
      Log("  Set blend mode off!\n");
    } else {
      ApplyMaterialBlendFunc(pLow, blendMode);
      // The blend function is already set by the call above; this switch only picks the log text.
      switch (blendMode) {
        case eMaterialBlendMode_Add:
          Log("  Set blend mode one-one!\n");
          break;
        case eMaterialBlendMode_Mul:
          Log("  Set blend mode zero-srccolor!\n");
          break;
        case eMaterialBlendMode_MulX2:
          Log("  Set blend mode destcolor-srccolor!\n");
          break;
        case eMaterialBlendMode_Alpha:
          Log("  Set blend mode srcalpha-oneminussrcalpha!\n");
          break;
        case eMaterialBlendMode_DestAlphaAdd:
          Log("  Set blend mode destalpha-one!\n");
          break;
        default:
          Log("  Set blend mode one-zero!\n");
          break;
      }
    }
  }

  iGpuProgram* pVtxProg = apMaterial->GetVertexProgram(type, 0, nullptr);
  if (pVtxProg != s.mpVertexProgram) {
    if (pVtxProg)
      Log("  Set vtx program '%s' (%d)\n", pVtxProg->GetName().c_str(), LogId(pVtxProg));
    else
      Log("  Set vtx program NULL\n");
    if (s.mpVertexProgram) s.mpVertexProgram->UnBind();
    s.mpVertexProgram = pVtxProg;
    if (pVtxProg) {
      pVtxProg->Bind();
      iMaterialProgramSetup* pSetup = apMaterial->GetVertexProgramSetup(type, 0, nullptr);
      if (pSetup) pSetup->Setup(pVtxProg, &s);
      // Kept because later objects with the same program skip this block but still need
      // SetupMatrix called for their own matrices.
      s.mpVtxProgramSetup = pSetup;
      // A newly bound program has not been given this pass's matrix. Clearing the flag makes an
      // object with a null model matrix send it, even if the previous object's was null too.
      s.mbMatrixWasNULL = false;
    }
  }

  iGpuProgram* pFragProg = apMaterial->GetFragmentProgram(type, 0, nullptr);
  if (pFragProg != s.mpFragmentProgram) {
    if (pFragProg)
      Log("  Set frag program '%s' (%d)\n", pFragProg->GetName().c_str(), LogId(pFragProg));
    else
      Log("  Set frag program NULL\n");
    if (s.mpFragmentProgram) s.mpFragmentProgram->UnBind();
    s.mpFragmentProgram = pFragProg;
    if (pFragProg) pFragProg->Bind();
  }

  iTexture* vTextures[kMaxRenderTextureUnits];
  for (int i = 0; i < kMaxRenderTextureUnits; ++i) vTextures[i] = apMaterial->GetTexture(i, type, 0, nullptr);
  SetTransTextures(vTextures, "  ");

  iVertexBuffer* pVtxBuffer = apObject->GetVertexBuffer();
  if (pVtxBuffer != s.mpVtxBuffer) {
    if (s.mpVtxBuffer) s.mpVtxBuffer->UnBind();
    s.mpVtxBuffer = pVtxBuffer;
    pVtxBuffer->Bind();
    Log("  Set vtx buffer %d\n", LogId(pVtxBuffer));
  }

  cMatrixf* pModel = apObject->GetModelMatrix(apCamera);
  bool bSetMatrices = true;
  if (pModel) {
    // An object with its own matrix always sends it, as no comparison with the previous matrix is
    // made.
    SetModelView(apCamera, pModel);
  } else if (s.mbMatrixWasNULL) {
    // The previous matrix was null as well and the program is unchanged, so the camera's view
    // matrix is still in place and nothing needs sending.
    bSetMatrices = false;
  } else {
    SetModelView(apCamera, nullptr);
  }

  if (bSetMatrices && s.mpVertexProgram) {
    s.mpVertexProgram->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
    // Runs after the model view is set, and receives a null pModel for objects without a matrix.
    if (s.mpVtxProgramSetup) s.mpVtxProgramSetup->SetupMatrix(pModel, &s);
  }

  Log("  Draw\n");
  pVtxBuffer->Draw();
}

}  // namespace kes
