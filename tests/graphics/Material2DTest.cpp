// The 2D materials through the 2D protocol on a real back end, drawing atlas images as the 2D
// drawer does: the GL state each sets and leaves, and the pixels a quad gives over a
// coloured background.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "MaterialTestRig.h"
#include "graphics/Bitmap2D.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"
#include "resources/ImageManager.h"

using namespace kes;
using kestest::tRGBA;

namespace {

const cColor kBackground(0.8f, 0.4f, 0.2f, 1.0f);

int GetInt(GLenum aName) {
  GLint lValue = 0;
  glGetIntegerv(aName, &lValue);
  return lValue;
}

// Texture environment of a unit.
int GetTexEnv(int alUnit, GLenum aName) {
  glActiveTexture(GL_TEXTURE0 + alUnit);
  GLint lValue = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, aName, &lValue);
  return lValue;
}

bool Texture2DOnUnit0(iTexture* apTex) {
  glActiveTexture(GL_TEXTURE0);
  return glIsEnabled(GL_TEXTURE_2D) && GetInt(GL_TEXTURE_BINDING_2D) == apTex->GetHandle();
}

// A window-filling 2D projection over the background colour, fixed-function state back at
// its defaults.
void Reset(kestest::cMaterialRig& rig) {
  iLowLevelGraphics* pGfx = rig.mpLowLevel;
  pGfx->SetTexture(0, nullptr);
  pGfx->SetActiveTextureUnit(0);
  pGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
  pGfx->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Modulate);
  pGfx->SetTextureEnv(eTextureParam_ColorOp1, eTextureOp_Color);
  pGfx->SetBlendActive(false);
  pGfx->SetAlphaTestActive(false);
  pGfx->SetDepthTestActive(false);
  pGfx->SetOrthoProjection(cVector2f(64, 64), -1000, 1000);
  pGfx->SetIdentityMatrix(eMatrix_ModelView);
  pGfx->SetClearColor(kBackground);
  pGfx->ClearScreen();
}

// An atlas image of 4 by 4 pixels in one colour (alpha kept), uploaded to its frame. The
// caller holds one user and gives it back with the image manager's Destroy.
cResourceImage* SolidImage(kestest::cMaterialRig& rig, const cColor& aCol) {
  cImageManager* pImages = rig.mpResources->GetImageManager();
  iBitmap2D* pBmp = rig.mpLowLevel->CreateBitmap2D(cVector2l(4, 4), 32);
  REQUIRE(pBmp != nullptr);
  pBmp->FillRect(cRect2<int>(0, 0, 0, 0), aCol);
  cResourceImage* pImage = pImages->CreateFromBitmap("", pBmp, -1);
  delete pBmp;
  REQUIRE(pImage != nullptr);
  pImages->FlushAll();
  return pImage;
}

// An image-mode material of the keyword showing the image, which gains a user for it.
iMaterial* ImageMaterial(kestest::cMaterialRig& rig, const char* asKeyword, cResourceImage* apImage) {
  iMaterial* pMat = rig.Handler()->Create(asKeyword, eMaterialPicture_Image);
  REQUIRE(pMat != nullptr);
  apImage->IncUserCount();
  pMat->SetImage(apImage, eMaterialTexture_Diffuse);
  return pMat;
}

// The 2D drawer's part of the protocol for one quad from (8, 8) to (24, 24) in the vertex
// colour, showing the material's diffuse image; EndRendering is left to the caller.
void DrawQuad(iLowLevelGraphics* apGfx, iMaterial* apMat, eMaterialRenderType aType, const cColor& aVtxCol) {
  const cRect2f uv = apMat->GetTextureOffset(eMaterialTexture_Diffuse);
  const float vCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    const float* v = vCorners[i];
    apGfx->AddVertexToBatch_Raw(cVector3f(8 + 16 * v[0], 8 + 16 * v[1], 0), aVtxCol,
                                cVector3f(uv.x + uv.w * v[0], uv.y + uv.h * v[1], 0));
    apGfx->AddIndexToBatch(i);
  }
  do {
    apGfx->FlushQuadBatch(apMat->GetBatchFlags(aType), false);
  } while (apMat->NextPass(aType));
  apGfx->ClearBatch();
}

tRGBA RGB(int r, int g, int b) { return {r, g, b, 0}; }
tRGBA RGBOf(const tRGBA& c) { return {c[0], c[1], c[2], 0}; }

}  // namespace

TEST_CASE("the 2D materials report their kind, flags and one pass of 14") {
  kestest::cMaterialRig rig;
  struct cCase {
    const char* msKeyword;
    bool mbTrans, mbGlow;
    int mlTypeDiffuse, mlTypeZ;
    bool mbUsesDiffuse;
  };
  const cCase vCases[] = {
      {"diff2d", false, false, 1, 2, false},      {"diffalpha2d", true, true, 2, 2, false},
      {"diffadditive2d", true, true, 3, 3, true}, {"smoke2d", true, true, 7, 7, false},
      {"fontnormal", true, true, 8, 8, false},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msKeyword);
    iMaterial* pMat = rig.Create(c.msKeyword);
    CHECK(pMat->IsTransperant() == c.mbTrans);
    CHECK(pMat->IsGlowing() == c.mbGlow);
    CHECK_FALSE(pMat->UsesLights());
    CHECK(pMat->GetType(eMaterialRenderType_Diffuse) == c.mlTypeDiffuse);
    CHECK(pMat->GetType(eMaterialRenderType_Z) == c.mlTypeZ);
    CHECK(pMat->UsesType(eMaterialRenderType_Diffuse) == c.mbUsesDiffuse);
    CHECK_FALSE(pMat->UsesType(eMaterialRenderType_Z));
    CHECK_FALSE(pMat->UsesType(eMaterialRenderType_Light));
    CHECK(pMat->GetBatchFlags(eMaterialRenderType_Diffuse) == 14u);
    CHECK_FALSE(pMat->NextPass(eMaterialRenderType_Diffuse));
    CHECK_FALSE(pMat->HasMultiplePasses(eMaterialRenderType_Diffuse));
    pMat->Compile();
    delete pMat;
  }
}

TEST_CASE("each 2D material blends its image over the background as its kind says") {
  kestest::cMaterialRig rig;
  iLowLevelGraphics* pGfx = rig.mpLowLevel;
  // The vertex colour halves green: the texture is multiplied with it.
  const cColor kTexel(0.2f, 0.6f, 1.0f, 0.5f);
  const cColor kVertex(1.0f, 0.5f, 1.0f, 1.0f);
  cResourceImage* pImage = SolidImage(rig, kTexel);

  struct cCase {
    const char* msKeyword;
    GLenum mSrc, mDst;
    tRGBA mPixel;  // texel times vertex (0.2, 0.3, 1.0) alpha 0.5 over (0.8, 0.4, 0.2)
    bool mbBlendAfter, mbTextureAfter;
    bool mbSetsCombiner, mbSetsOperand;  // what StartRendering restores on unit 0
  };
  const cCase vCases[] = {
      {"diff2d", GL_ONE, GL_ZERO, RGB(51, 77, 255), false, false, false, false},
      {"diffalpha2d", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, RGB(128, 89, 153), true, true, false, false},
      {"fontnormal", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, RGB(128, 89, 153), true, true, false, false},
      {"diffadditive2d", GL_SRC_ALPHA, GL_ONE, RGB(230, 140, 179), true, false, true, false},
      {"smoke2d", GL_ZERO, GL_ONE_MINUS_SRC_COLOR, RGB(163, 71, 0), true, true, true, true},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msKeyword);
    Reset(rig);
    // Left by some earlier drawing on unit 0; a material that sets the combiner must undo it.
    pGfx->SetActiveTextureUnit(0);
    if (c.mbSetsCombiner) pGfx->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Replace);
    if (c.mbSetsOperand) pGfx->SetTextureEnv(eTextureParam_ColorOp1, eTextureOp_Alpha);

    iMaterial* pMat = ImageMaterial(rig, c.msKeyword, pImage);
    iTexture* pTex = pImage->GetTexture();

    REQUIRE(pMat->StartRendering(eMaterialRenderType_Diffuse, nullptr, nullptr));
    CHECK(glIsEnabled(GL_BLEND));
    CHECK(GetInt(GL_BLEND_SRC_RGB) == static_cast<int>(c.mSrc));
    CHECK(GetInt(GL_BLEND_DST_RGB) == static_cast<int>(c.mDst));
    CHECK(Texture2DOnUnit0(pTex));
    DrawQuad(pGfx, pMat, eMaterialRenderType_Diffuse, kVertex);
    pMat->EndRendering(eMaterialRenderType_Diffuse);

    CHECK(static_cast<bool>(glIsEnabled(GL_BLEND)) == c.mbBlendAfter);
    CHECK(Texture2DOnUnit0(pTex) == c.mbTextureAfter);
    if (c.mbSetsCombiner) {
      CHECK(GetInt(GL_ACTIVE_TEXTURE) == GL_TEXTURE0);
      CHECK(GetTexEnv(0, GL_COMBINE_RGB) == GL_MODULATE);
      CHECK(GetTexEnv(0, GL_OPERAND1_RGB) == GL_SRC_COLOR);
    }

    CHECK_MESSAGE(kestest::Near(RGBOf(rig.Pixel(16, 16)), c.mPixel), kestest::Str(rig.Pixel(16, 16)));
    CHECK(kestest::Near(RGBOf(rig.Pixel(40, 40)), RGB(204, 102, 51)));
    delete pMat;
  }
  CHECK(pImage->GetUserCount() == 1);
  rig.mpResources->GetImageManager()->Destroy(pImage);
}

TEST_CASE("the 2D materials other than diff2d refuse every render type but diffuse") {
  kestest::cMaterialRig rig;
  for (const char* sKeyword : {"diffalpha2d", "diffadditive2d", "smoke2d", "fontnormal"}) {
    CAPTURE(sKeyword);
    Reset(rig);
    iMaterial* pMat = rig.Create(sKeyword);
    for (eMaterialRenderType aType : {eMaterialRenderType_Z, eMaterialRenderType_Light}) {
      CHECK_FALSE(pMat->StartRendering(aType, nullptr, nullptr));
      pMat->EndRendering(aType);
    }
    // Nothing was touched.
    CHECK_FALSE(glIsEnabled(GL_BLEND));
    CHECK(GetTexEnv(0, GL_COMBINE_RGB) == GL_MODULATE);
    delete pMat;
  }
}

TEST_CASE("diff2d draws the 2D world's depth pass alpha-tested by the texture's alpha alone") {
  kestest::cMaterialRig rig;
  iLowLevelGraphics* pGfx = rig.mpLowLevel;
  // Vertex alpha 0.5 would drop every texel if it were multiplied in; the texture's alpha
  // alone decides: 0.8 passes the 0.6 reference, 0.5 does not.
  const cColor kVertex(1, 1, 1, 0.5f);
  struct cCase {
    float mfTexAlpha;
    bool mbDrawn;
  };
  for (const cCase& c : {cCase{0.8f, true}, cCase{0.5f, false}}) {
    CAPTURE(c.mfTexAlpha);
    Reset(rig);
    cResourceImage* pImage = SolidImage(rig, cColor(0, 1, 0, c.mfTexAlpha));
    iMaterial* pMat = ImageMaterial(rig, "diff2d", pImage);
    iTexture* pTex = pImage->GetTexture();
    pGfx->SetBlendActive(true);

    REQUIRE(pMat->StartRendering(eMaterialRenderType_Z, nullptr, nullptr));
    CHECK_FALSE(glIsEnabled(GL_BLEND));
    CHECK(glIsEnabled(GL_ALPHA_TEST));
    CHECK(GetInt(GL_ALPHA_TEST_FUNC) == GL_GEQUAL);
    GLfloat fRef = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &fRef);
    CHECK(fRef == doctest::Approx(0.6f));
    CHECK(GetTexEnv(0, GL_COMBINE_ALPHA) == GL_REPLACE);
    CHECK(Texture2DOnUnit0(pTex));
    DrawQuad(pGfx, pMat, eMaterialRenderType_Z, kVertex);
    pMat->EndRendering(eMaterialRenderType_Z);

    CHECK_FALSE(glIsEnabled(GL_ALPHA_TEST));
    CHECK_FALSE(Texture2DOnUnit0(pTex));
    CHECK(GetTexEnv(0, GL_COMBINE_ALPHA) == GL_MODULATE);
    CHECK(kestest::Near(RGBOf(rig.Pixel(16, 16)), c.mbDrawn ? RGB(0, 255, 0) : RGB(204, 102, 51)));
    delete pMat;
    rig.mpResources->GetImageManager()->Destroy(pImage);
  }
}

TEST_CASE("diff2d refuses the light pass and leaves the state alone for other render types") {
  kestest::cMaterialRig rig;
  Reset(rig);
  iMaterial* pMat = rig.Create("diff2d");
  rig.mpLowLevel->SetBlendActive(true);
  CHECK_FALSE(pMat->StartRendering(eMaterialRenderType_Light, nullptr, nullptr));
  CHECK(pMat->StartRendering(eMaterialRenderType_LastEnum, nullptr, nullptr));
  pMat->EndRendering(eMaterialRenderType_LastEnum);
  CHECK(glIsEnabled(GL_BLEND));
  CHECK_FALSE(glIsEnabled(GL_ALPHA_TEST));
  delete pMat;
}
