/*
 * Draws textured quads and the loading screen by calling the low-level graphics directly.
 * DrawLoadingScreen is built from the other steps: it loads the image, clears, draws the quad,
 * adds the text, flushes the drawer and swaps the buffers. The engine's objects are fetched once
 * in the constructor and kept as plain pointers, so the engine has to be running before a helper
 * is made and must outlive its use. The quad's vertices are shared scratch space that each
 * DrawTexture call overwrites.
 */
#include "GraphicsHelper.h"

#include "Init.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Texture.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"

namespace {

/// Texture units cleared before drawing, so that nothing a material left bound is multiplied in.
const unsigned int kClearedTextureUnits = 6;

/// The part of a normalised texture left off each side: keeps border texels from bleeding in when filtered.
const float kTexMargin = 0.01f;

/// The loading screen fills the virtual screen; its text sits in the middle, in front of the image.
const kes::cVector3f kLoadingScreenSize(800, 600, 0);
const kes::cVector3f kLoadingTextPos(400, 300, 50);
const kes::cVector2f kLoadingTextSize(22, 22);

}  // namespace

// The quad gets its four vertices here and keeps that size; DrawTexture writes to indices 0 to 3
// without resizing.
cGraphicsHelper::cGraphicsHelper(cInit* apInit)
    : mvVtx(4, kes::cVertex(kes::cColor(0, 0, 0, 1))),
      mpInit(apInit),
      mpLowLevelGraphics(apInit->mpGame->GetGraphics()->GetLowLevel()),
      mpTextureManager(apInit->mpGame->GetResources()->GetTextureManager()),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mpFont(apInit->mpGame->GetResources()->GetFontManager()->CreateFontData("font_menu_small.fnt", 16, 32, 255)) {}

cGraphicsHelper::~cGraphicsHelper() = default;

void cGraphicsHelper::ClearScreen(const kes::cColor& aColor) {
  mpLowLevelGraphics->SetClearColor(aColor);
  mpLowLevelGraphics->ClearScreen();
}

void cGraphicsHelper::DrawTexture(kes::iTexture* apTex, const kes::cVector3f& avPos, const kes::cVector3f& avSize,
                                  const kes::cColor& aColor, kes::eBlendFunc aSrcFactor, kes::eBlendFunc aDestFactor,
                                  const kes::cVector2f& avTexSize, bool abTexelCoords) {
  mpLowLevelGraphics->SetDepthTestActive(false);
  // Only the model-view matrix is saved and restored. The projection set below has no matching
  // pop.
  mpLowLevelGraphics->PushMatrix(kes::eMatrix_ModelView);
  mpLowLevelGraphics->SetIdentityMatrix(kes::eMatrix_ModelView);
  mpLowLevelGraphics->SetOrthoProjection(mpLowLevelGraphics->GetVirtualSize(), -1000, 1000);

  const float fX0 = avPos.x, fX1 = avPos.x + avSize.x;
  const float fY0 = avPos.y, fY1 = avPos.y + avSize.y;
  // Corners go top-left, top-right, bottom-right, bottom-left. The texture coordinates below use
  // the same order, since the two are paired by index.
  const kes::cVector3f vPos[4] = {{fX0, fY0, avPos.z}, {fX1, fY0, avPos.z}, {fX1, fY1, avPos.z}, {fX0, fY1, avPos.z}};
  kes::cVector3f vTex[4];
  if (abTexelCoords) {
    // Texel rows of a rectangle texture run from the bottom of the screen rectangle to the top.
    vTex[0] = kes::cVector3f(0, avTexSize.y, 0);
    // For a texel size of (800, 600) the top-left corner gets (0, 600) and the bottom-right (800,
    // 0).
    vTex[1] = kes::cVector3f(avTexSize.x, avTexSize.y, 0);
    vTex[2] = kes::cVector3f(avTexSize.x, 0, 0);
    vTex[3] = kes::cVector3f(0, 0, 0);
  } else {
    // With avTexSize (1, 1) the coordinates run from 0.01 to 0.99; with 2 in x they run from 0.02
    // to 1.98 there.
    const float fLo = kTexMargin, fHi = 1 - kTexMargin;
    vTex[0] = kes::cVector3f(fLo * avTexSize.x, fLo * avTexSize.y, 0);
    vTex[1] = kes::cVector3f(fHi * avTexSize.x, fLo * avTexSize.y, 0);
    vTex[2] = kes::cVector3f(fHi * avTexSize.x, fHi * avTexSize.y, 0);
    vTex[3] = kes::cVector3f(fLo * avTexSize.x, fHi * avTexSize.y, 0);
  }
  for (int i = 0; i < 4; ++i) {
    mvVtx[i].pos = vPos[i];
    mvVtx[i].tex = vTex[i];
    mvVtx[i].col = aColor;
  }

  mpLowLevelGraphics->SetBlendActive(true);
  mpLowLevelGraphics->SetBlendFunc(aSrcFactor, aDestFactor);
  for (unsigned int lUnit = 0; lUnit < kClearedTextureUnits; ++lUnit) mpLowLevelGraphics->SetTexture(lUnit, nullptr);
  // Has to follow the loop, which clears unit 0 as well.
  mpLowLevelGraphics->SetTexture(0, apTex);

  mpLowLevelGraphics->DrawQuad(mvVtx);

  // Unbound again because the caller may destroy the texture straight after, as DrawLoadingScreen
  // does.
  mpLowLevelGraphics->SetTexture(0, nullptr);
  mpLowLevelGraphics->SetBlendActive(false);
  mpLowLevelGraphics->PopMatrix(kes::eMatrix_ModelView);
}

void cGraphicsHelper::DrawLoadingScreen(const kes::tString& asFile) {
  kes::iTexture* pTex = nullptr;
  // Loading comes before the clear, so that a failed load can still leave the old picture
  // standing.
  if (!asFile.empty()) {
    pTex = mpTextureManager->Create2D(asFile, false, false, kes::eTextureType_Normal, 0, kes::eTextureTarget_2D);
    // The texture manager has logged the missing image; what is on screen stays.
    if (pTex == nullptr) return;
  }

  ClearScreen(kes::cColor(0, 0, 0, 0));
  if (pTex != nullptr) {
    // Factors One and Zero replace what is on screen, so the image's alpha has no effect.
    DrawTexture(pTex, kes::cVector3f(0, 0, 0), kLoadingScreenSize, kes::cColor(1, 1), kes::eBlendFunc_One,
                kes::eBlendFunc_Zero, kes::cVector2f(1, 1), false);
  }

  if (mpFont != nullptr) {
    const kes::tWString& sText = mpInit->mpGame->GetResources()->Translate("LoadTexts", "Loading");
    // The translation is passed as an argument and not as the format, so a percent sign in it is
    // printed as it stands.
    mpFont->Draw(kLoadingTextPos, kLoadingTextSize, kes::cColor(1, 1), kes::eFontAlign_Center, L"%ls", sText.c_str());
  }
  mpDrawer->DrawAll();
  mpLowLevelGraphics->SwapBuffers();

  // The image lives for this one call; it is given back after the frame has been shown.
  if (pTex != nullptr) mpTextureManager->Destroy(pTex);
}

void cGraphicsHelper::SwapBuffers() { mpLowLevelGraphics->SwapBuffers(); }
