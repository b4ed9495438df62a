// Depth of field, motion blur, bloom and the image trail.
#include "graphics/RendererPostEffects.h"

#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/RenderList.h"
#include "graphics/Renderer3D.h"
#include "graphics/Texture.h"
#include "math/Math.h"
#include "resources/GpuProgramManager.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Renderable.h"
#include "system/Log.h"
#include "system/String.h"

namespace kes {

namespace {
// The blur textures are this size whatever the screen; only this region is copied back.
const int kBlurTextureSize = 256;
// Quads of the orthographic passes lie at this depth inside the -1000..1000 range.
const float kQuadZ = 40;
}  // namespace

// Runs the screen effects that follow the 3D scene, each working from a copy of the frame drawn so
// far. Render makes the textures and programs on first use, then runs depth of field and motion
// blur, which redraw scene objects against the existing depth buffer, and after them bloom and the
// image trail, which draw flat quads. The effects share two screen-sized textures: the one at
// mlCurrentBuffer keeps the trail's accumulated picture, the other is scratch space that an effect
// refills before reading it. The quad in mvTexRectVtx is shared too and is refilled through
// SetQuad.
cRendererPostEffects::cRendererPostEffects(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources,
                                           cRenderList* apRenderList, cRenderer3D* apRenderer3D)
    : mpLowLevelGraphics(apLowLevelGraphics),
      mpLowLevelResources(apResources ? apResources->GetLowLevel() : nullptr),
      mpResources(apResources),
      mpGpuManager(apResources ? apResources->GetGpuProgramManager() : nullptr),
      mpRenderer3D(apRenderer3D),
      mpRenderList(apRenderList),
      mpScreenBuffer{nullptr, nullptr},
      mbImageTrailActive(false),
      mbImageTrailFirstFrame(false),
      mlCurrentBuffer(0),
      mfImageTrailAmount(0),
      mpBlurVP(nullptr),
      mpBlur2dFP(nullptr),
      mpBlurRectFP(nullptr),
      mpBloomVP(nullptr),
      mpBloomFP(nullptr),
      mpBloomBlurTexture(nullptr),
      mpMotionBlurVP(nullptr),
      mpMotionBlurFP(nullptr),
      mpDofVP(nullptr),
      mpDofFP(nullptr),
      mpDofBlurTexture(nullptr),
      mvTexRectVtx(4, cVertex(cColor(1, 1, 1, 1))),
      mbBloomActive(false),
      mfBloomSpread(2.0f),
      mbMotionBlurActive(false),
      mfMotionBlurAmount(1.0f),
      mbMotionBlurFirstTime(true),
      mbDofActive(false),
      mfDofMaxBlur(1.0f),
      mfDofFocalPlane(1.0f),
      mfDofNearPlane(2.0f),
      mfDofFarPlane(3.0f),
      mbActive(false),
      m_mtxPrevView(cMatrixf::Identity),
      m_mtxPrevProjection(cMatrixf::Identity),
      mpPrevCamera(nullptr),
      mbResourcesCreated(false) {
  // The graphics pointer is used without a check, unlike apResources, so it must not be null.
  mvScreenSize = mpLowLevelGraphics->GetScreenSize();
  Log(" Creating screen buffers size %s\n",
      (cString::ToString(mvScreenSize.x) + " : " + cString::ToString(mvScreenSize.y)).c_str());
  Log(" Creating programs\n");
  Log("Dynamic loops in motion blur fp not supported, loading static instead.\n");
  Log("  RendererPostEffects created\n");
}

// The screen buffers, blur textures and programs take as much memory as a map's textures
// and are used only once the effects are switched on or a refracting material is drawn,
// which the default settings never do: they are made on that first need, once (the
// construction's log announces them as before; a failure is logged when it happens).
void cRendererPostEffects::CreateResources() {
  if (mbResourcesCreated) return;
  // Set before the work is done, so a failed creation is not tried again, and logged again, on
  // each frame.
  mbResourcesCreated = true;
  mvScreenSize = mpLowLevelGraphics->GetScreenSize();

  const cVector2l vSize(static_cast<int>(mvScreenSize.x), static_cast<int>(mvScreenSize.y));
  for (int i = 0; i < 2; ++i) {
    // Rectangle textures take the screen's exact size and are addressed in pixels, which is why
    // the quads that read them use W and H as texture coordinates instead of 1.
    if (mpLowLevelGraphics->GetCaps(eGraphicCaps_TextureRectangle)) {
      mpScreenBuffer[i] = mpLowLevelGraphics->CreateTexture(vSize, 32, cColor(0, 0, 0, 0), false, eTextureType_Normal,
                                                            eTextureTarget_Rect);
      if (mpScreenBuffer[i] == nullptr) {
        Error("Couldn't create screenbuffer!\n");
        // The pair is kept whole or not at all. If the second texture fails, the first is deleted
        // here; if the first fails, this deletes null, which does nothing. Render then needs no
        // more than a null check to give up.
        delete mpScreenBuffer[0];
        mpScreenBuffer[0] = nullptr;
        mpScreenBuffer[1] = nullptr;
        break;
      }
      // Blur samples that fall outside the picture repeat its edge pixel instead of wrapping round
      // to the opposite side.
      mpScreenBuffer[i]->SetWrapS(eTextureWrap_ClampToEdge);
      mpScreenBuffer[i]->SetWrapT(eTextureWrap_ClampToEdge);
    } else {
      Error("Texture rectangle not supported. Posteffects will be turned off.");
    }
  }

  mpBlurVP = LoadProgram("PostEffect_Blur_vp.cg", eGpuProgramType_Vertex, "Couldn't load 'PostEffect_Blur_vp.cg'!\n");
  // Two fragment programs serve one blur: the rectangle one reads the screen copy, the 2D one
  // reads the small texture. Neither reports a failure here, as RenderBlurTexture checks for all
  // three blur programs and can run without them.
  mpBlur2dFP = LoadProgram("PostEffect_Blur_2D_fp.cg", eGpuProgramType_Fragment, nullptr);
  mpBlurRectFP = LoadProgram("PostEffect_Blur_Rect_fp.cg", eGpuProgramType_Fragment, nullptr);

  mpBloomVP =
      LoadProgram("PostEffect_Bloom_vp.cg", eGpuProgramType_Vertex, "Couldn't load 'PostEffect_Bloom_vp.cg'!\n");
  mpBloomFP =
      LoadProgram("PostEffect_Bloom_fp.cg", eGpuProgramType_Fragment, "Couldn't load 'PostEffect_Bloom_fp.cg'!\n");
  // Bloom and depth of field each get their own texture of this size, so the result of one blur is
  // not overwritten by the other.
  const cVector2l vBlurSize(kBlurTextureSize, kBlurTextureSize);
  mpBloomBlurTexture = mpLowLevelGraphics->CreateTexture(vBlurSize, 32, cColor(0, 0, 0, 0), false, eTextureType_Normal,
                                                         eTextureTarget_2D);
  if (mpBloomBlurTexture == nullptr) {
    Error("Couldn't create bloom blur textures!\n");
  } else {
    mpBloomBlurTexture->SetWrapS(eTextureWrap_ClampToEdge);
    mpBloomBlurTexture->SetWrapT(eTextureWrap_ClampToEdge);
  }

  mpMotionBlurVP =
      LoadProgram("PostEffect_Motion_vp.cg", eGpuProgramType_Vertex, "Couldn't load 'PostEffect_Motion_vp.cg'!\n");
  mpMotionBlurFP = LoadProgram("PostEffect_Motion_staticloop_fp.cg", eGpuProgramType_Fragment,
                               "Couldn't load 'PostEffect_Motion_fp.cg'!\n");

  mpDofVP = LoadProgram("PostEffect_DoF_vp.cg", eGpuProgramType_Vertex, "Couldn't load 'PostEffect_DoF_vp.cg'!\n");
  mpDofFP = LoadProgram("PostEffect_DoF_fp.cg", eGpuProgramType_Fragment, "Couldn't load 'PostEffect_DoF_fp.cg'!\n");
  mpDofBlurTexture = mpLowLevelGraphics->CreateTexture(vBlurSize, 32, cColor(0, 0, 0, 0), false, eTextureType_Normal,
                                                       eTextureTarget_2D);
  if (mpDofBlurTexture == nullptr) {
    Error("Couldn't create Depth of Field blur textures!\n");
  } else {
    mpDofBlurTexture->SetWrapS(eTextureWrap_ClampToEdge);
    mpDofBlurTexture->SetWrapT(eTextureWrap_ClampToEdge);
  }
}

// If CreateResources never ran, the pointers are still the nulls set by the constructor, and both
// the deletes and the loop pass over them.
cRendererPostEffects::~cRendererPostEffects() {
  delete mpScreenBuffer[0];
  delete mpScreenBuffer[1];
  delete mpBloomBlurTexture;
  delete mpDofBlurTexture;
  iGpuProgram* vPrograms[] = {mpBlurVP,       mpBlur2dFP,     mpBlurRectFP, mpBloomVP, mpBloomFP,
                              mpMotionBlurVP, mpMotionBlurFP, mpDofVP,      mpDofFP};
  for (iGpuProgram* pProgram : vPrograms) {
    // Programs go back to the manager that created them instead of being deleted. The textures
    // above came straight from the graphics layer and are owned here.
    if (pProgram && mpGpuManager) mpGpuManager->Destroy(pProgram);
  }
}

// Returns null when there is no manager or the program can't be made. Callers store that null, and
// the effect that needs the program checks for it, so one missing program turns off its own effect
// and leaves the others running. A null asError makes the failure silent.
iGpuProgram* cRendererPostEffects::LoadProgram(const tString& asFile, eGpuProgramType aType, const char* asError) {
  iGpuProgram* pProgram = mpGpuManager ? mpGpuManager->CreateProgram(asFile, "main", aType) : nullptr;
  if (pProgram == nullptr && asError) Error("%s", asError);
  return pProgram;
}

// Lets code outside Render use the buffers even while the effects are off, creating them on
// demand. The result can be null if creation failed, and alNum must be 0 or 1 because it is not
// checked.
iTexture* cRendererPostEffects::GetScreenBuffer(int alNum) {
  CreateResources();
  return mpScreenBuffer[alNum];
}

void cRendererPostEffects::SetMotionBlurActive(bool abX) {
  mbMotionBlurActive = abX;
  // Makes the next blurred frame start from its own matrices. Without this, switching the effect
  // back on would compare the view with one stored before the pause and smear the whole picture.
  mbMotionBlurFirstTime = true;
}

void cRendererPostEffects::SetImageTrailActive(bool abX) {
  // The first-frame flag is raised on the change from off to on, so calling this again with true
  // while the trail runs keeps the accumulated picture.
  if (abX && !mbImageTrailActive) mbImageTrailFirstFrame = true;
  mbImageTrailActive = abX;
}

//---------------------------------------------------------------------------------------

void cRendererPostEffects::CopyScreen(iTexture* apTexture) {
  // Copies the whole frame from the origin, using mvScreenSize, which therefore has to be set
  // before any effect runs.
  mpLowLevelGraphics->CopyContextToTexure(apTexture, cVector2l(0, 0),
                                          cVector2l(static_cast<int>(mvScreenSize.x), static_cast<int>(mvScreenSize.y)),
                                          cVector2l(0, 0));
}

void cRendererPostEffects::SetQuad(const cVector3f* apPos, const cVector3f* apTex) {
  for (int i = 0; i < 4; ++i) {
    mvTexRectVtx[i].pos = apPos[i];
    mvTexRectVtx[i].tex = apTex[i];
    // White is written back each time because RenderImageTrail changes the vertex alpha of this
    // shared quad, and the next user would otherwise inherit it.
    mvTexRectVtx[i].col = cColor(1, 1, 1, 1);
  }
}

void cRendererPostEffects::Render() {
  // Checked before CreateResources, so that nothing is allocated while the effects are switched
  // off.
  if (!mbActive || (!mbImageTrailActive && !mbBloomActive && !mbMotionBlurActive && !mbDofActive)) return;
  CreateResources();
  if (mpScreenBuffer[0] == nullptr || mpScreenBuffer[1] == nullptr) return;
  if (!mpLowLevelGraphics->GetCaps(eGraphicCaps_TextureRectangle)) return;

  mvScreenSize = mpLowLevelGraphics->GetScreenSize();

  // These two come first because they need the scene's depth buffer and the camera's projection.
  // Bloom and the trail then work on the picture they leave behind.
  RenderDepthOfField();
  RenderMotionBlur();

  // Bloom and the trail rely on this state and don't set it themselves: no depth test, an identity
  // model-view matrix and an orthographic projection in virtual screen units.
  mpLowLevelGraphics->SetDepthTestActive(false);
  mpLowLevelGraphics->PushMatrix(eMatrix_ModelView);
  mpLowLevelGraphics->SetIdentityMatrix(eMatrix_ModelView);
  mpLowLevelGraphics->SetOrthoProjection(mpLowLevelGraphics->GetVirtualSize(), -1000, 1000);

  RenderBloom();
  // Last of all, so the picture kept for the next frame already contains the other effects.
  RenderImageTrail();

  // Just the model-view matrix is put back. The depth test stays off and the projection stays
  // orthographic, so code that draws 3D after this has to set both.
  mpLowLevelGraphics->PopMatrix(eMatrix_ModelView);
}

// Blurs apSource into apDestination in two passes, one per axis, which costs far fewer samples
// than one square blur. It has no separate render target: both passes draw into a corner of the
// frame and copy it out, so the caller must have saved the screen first and must paint over that
// corner afterwards. It also expects an orthographic projection in virtual units.
void cRendererPostEffects::RenderBlurTexture(iTexture* apDestination, iTexture* apSource, float afBlurAmount) {
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  // All or nothing: if one of the three is missing, both passes still run, but without binding a
  // program.
  const bool bPrograms = mpBlurVP && mpBlur2dFP && mpBlurRectFP;
  const cVector2f vVirt = pLow->GetVirtualSize();
  const float W = mvScreenSize.x, H = mvScreenSize.y;
  const float fTW = static_cast<float>(apDestination->GetWidth());
  const float fTH = static_cast<float>(apDestination->GetHeight());
  // Sizes the quad so that it covers as many screen pixels as the texture has texels. With a 256
  // texel texture, a screen 1024 pixels wide and a virtual width of 800, qw is 256 / 1024 * 800 =
  // 200 units, which is again 256 pixels.
  const float qw = fTW / W * vVirt.x, qh = fTH / H * vVirt.y;
  const cVector2l vRegion(static_cast<int>(fTW), static_cast<int>(fTH));

  pLow->SetBlendActive(false);

  const cVector3f vPos[4] = {cVector3f(0, 0, kQuadZ), cVector3f(qw, 0, kQuadZ), cVector3f(qw, qh, kQuadZ),
                             cVector3f(0, qh, kQuadZ)};

  // Horizontal pass over the rectangle screen copy (pixel coordinates).
  if (bPrograms) {
    mpBlurVP->Bind();
    mpBlurVP->SetFloat("xOffset", 1);
    mpBlurVP->SetFloat("yOffset", 0);
    mpBlurVP->SetFloat("amount", afBlurAmount);
    mpBlurVP->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
    mpBlurRectFP->Bind();
  }
  pLow->SetTexture(0, apSource);
  // The vertical coordinate runs from H at y = 0 to 0 at the far edge, because virtual y and
  // texture v grow in opposite directions. The other quads here are flipped in the same way.
  const cVector3f vTexRect[4] = {cVector3f(0, H, 0), cVector3f(W, H, 0), cVector3f(W, 0, 0), cVector3f(0, 0, 0)};
  SetQuad(vPos, vTexRect);
  pLow->DrawQuad(mvTexRectVtx);
  // The second pass reads this result, so it has to be copied out before the corner is drawn over.
  pLow->CopyContextToTexure(apDestination, cVector2l(0, 0), vRegion, cVector2l(0, 0));

  // Vertical pass over the 2D target (normalised coordinates).
  if (bPrograms) {
    mpBlurVP->SetFloat("xOffset", 0);
    mpBlurVP->SetFloat("yOffset", 1);
    // Texture coordinates now run from 0 to 1, so the pixel amount is divided by the screen width:
    // 2 on a 1024 pixel screen becomes about 0.002.
    mpBlurVP->SetFloat("amount", afBlurAmount / W);
    mpBlurRectFP->UnBind();
    mpBlur2dFP->Bind();
  }
  pLow->SetTexture(0, apDestination);
  const cVector3f vTex2D[4] = {cVector3f(0, 1, 0), cVector3f(1, 1, 0), cVector3f(1, 0, 0), cVector3f(0, 0, 0)};
  SetQuad(vPos, vTex2D);
  pLow->DrawQuad(mvTexRectVtx);
  if (bPrograms) {
    mpBlur2dFP->UnBind();
    mpBlurVP->UnBind();
  }
  pLow->CopyContextToTexure(apDestination, cVector2l(0, 0), vRegion, cVector2l(0, 0));
}

// Mixes the sharp screen with a blurred copy according to distance. The scene's objects are drawn
// again over the finished frame, and the depth already stored decides which of their pixels count.
void cRendererPostEffects::RenderDepthOfField() {
  if (!mbDofActive || mpDofVP == nullptr || mpDofFP == nullptr || mpDofBlurTexture == nullptr) return;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  cCamera3D* pCam = mpRenderList->GetCamera();
  if (pCam == nullptr) return;
  const cVector2f vVirt = pLow->GetVirtualSize();
  const float W = mvScreenSize.x, H = mvScreenSize.y;

  // Picks the buffer that does not hold the trail: with mlCurrentBuffer at 0 this is buffer 1.
  // Using the other one would destroy the picture RenderImageTrail still has to read this frame.
  iTexture* pScreen = mpScreenBuffer[mlCurrentBuffer == 0 ? 1 : 0];
  CopyScreen(pScreen);

  // The quads below must leave the scene's depth untouched, since the Equal test further down
  // compares against it.
  pLow->SetDepthWriteActive(false);
  pLow->SetDepthTestActive(false);
  pLow->SetIdentityMatrix(eMatrix_ModelView);
  pLow->SetOrthoProjection(vVirt, -1000, 1000);

  RenderBlurTexture(mpDofBlurTexture, pScreen, 2.0f);

  pLow->SetTexture(0, pScreen);
  pLow->SetTexture(1, mpDofBlurTexture);

  // The sky is not redrawn with the objects below, so the whole screen first gets the strongest
  // blur, and the objects then cover their own pixels.
  if (mpRenderer3D && mpRenderer3D->GetSkyBoxActive()) {
    pLow->SetActiveTextureUnit(1);
    pLow->SetTextureEnv(eTextureParam_ColorSource0, eTextureSource_Texture);
    pLow->SetTextureEnv(eTextureParam_ColorSource1, eTextureSource_Previous);
    pLow->SetTextureEnv(eTextureParam_ColorSource2, eTextureSource_Constant);
    // Interpolate gives source 0 times source 2 plus source 1 times the rest. With mfDofMaxBlur at
    // 0.75, a pixel becomes 0.75 of the blurred texture and 0.25 of the sharp one coming from unit
    // 0.
    pLow->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Interpolate);
    pLow->SetTextureConstantColor(cColor(mfDofMaxBlur, mfDofMaxBlur, mfDofMaxBlur, mfDofMaxBlur));

    const cVector3f vPos[4] = {cVector3f(0, 0, kQuadZ), cVector3f(vVirt.x, 0, kQuadZ),
                               cVector3f(vVirt.x, vVirt.y, kQuadZ), cVector3f(0, vVirt.y, kQuadZ)};
    const cVector3f vTex0[4] = {cVector3f(0, H, 0), cVector3f(W, H, 0), cVector3f(W, 0, 0), cVector3f(0, 0, 0)};
    const tVector3fVec vTex1 = {cVector3f(0, 1, 0), cVector3f(1, 1, 0), cVector3f(1, 0, 0), cVector3f(0, 0, 0)};
    SetQuad(vPos, vTex0);
    pLow->DrawQuadMultiTex(mvTexRectVtx, vTex1);
    // Texture environment settings persist, so unit 1 goes back to Modulate and unit 0 is made
    // active again before anything else draws.
    pLow->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
    pLow->SetActiveTextureUnit(0);
  }

  // The blur left an orthographic projection. The camera's own one has to return, or the redrawn
  // objects would not land on the depths stored for them.
  pLow->SetMatrix(eMatrix_Projection, pCam->GetProjectionMatrix());
  // Equal lets through just the surface that is already visible, so hidden parts of an object
  // can't paint over what stands in front of them.
  pLow->SetDepthTestFunc(eDepthTestFunc_Equal);
  pLow->SetDepthTestActive(true);
  pLow->SetBlendActive(false);

  mpDofVP->Bind();
  mpDofFP->Bind();
  mpDofFP->SetVec3f("planes", mfDofNearPlane, mfDofFocalPlane, mfDofFarPlane);
  mpDofFP->SetFloat("maxBlur", mfDofMaxBlur);
  mpDofFP->SetVec2f("screenSize", W, H);

  const cMatrixf& mtxView = pCam->GetViewMatrix();
  for (iRenderable* pObject : mpRenderList->GetMotionBlurObjects()) {
    iVertexBuffer* pVtx = pObject->GetVertexBuffer();
    if (pVtx == nullptr) continue;
    cMatrixf* pModel = pObject->GetModelMatrix(pCam);
    // An object without a model matrix has its vertices in world space already, so the view matrix
    // alone is enough.
    pLow->SetMatrix(eMatrix_ModelView, pModel ? cMath::MatrixMul(mtxView, *pModel) : mtxView);
    // Taken from the current matrix state, so it has to follow SetMatrix and be repeated for each
    // object.
    mpDofVP->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
    pVtx->Bind();
    pVtx->Draw();
    pVtx->UnBind();
    if (pModel) pObject->SetPrevMatrix(*pModel);
  }

  // RenderMotionBlur turns the depth test on without choosing a function, so Equal must not be
  // left behind.
  pLow->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  pLow->SetDepthWriteActive(true);
  mpDofVP->UnBind();
  mpDofFP->UnBind();
  pLow->SetTexture(0, nullptr);
  pLow->SetTexture(1, nullptr);
}

// Redraws the objects with the screen copy as texture, giving the program each object's current
// and previous transforms so that it can derive the movement between the two frames.
void cRendererPostEffects::RenderMotionBlur() {
  if (!mbMotionBlurActive || mpMotionBlurVP == nullptr || mpMotionBlurFP == nullptr) return;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  cCamera3D* pCam = mpRenderList->GetCamera();
  if (pCam == nullptr) return;

  iTexture* pScreen = mpScreenBuffer[mlCurrentBuffer == 0 ? 1 : 0];
  CopyScreen(pScreen);
  pLow->SetDepthTestActive(true);
  pLow->SetBlendActive(false);

  const cMatrixf& mtxView = pCam->GetViewMatrix();
  const cMatrixf& mtxProj = pCam->GetProjectionMatrix();
  // With no usable history, or after a change of camera, the previous matrices are set to the
  // current ones. The camera then adds no movement this frame, where a cut between two cameras
  // would otherwise streak across the screen.
  if (mbMotionBlurFirstTime || mpPrevCamera != pCam) {
    m_mtxPrevView = mtxView;
    m_mtxPrevProjection = mtxProj;
    mpPrevCamera = pCam;
    mbMotionBlurFirstTime = false;
  }

  mpMotionBlurVP->Bind();
  mpMotionBlurVP->SetFloat("blurScale", mfMotionBlurAmount);
  mpMotionBlurFP->Bind();
  // Half the size of the copy in pixels, for example 512 by 384 for 1024 by 768, matching a
  // texture that is addressed in pixels.
  mpMotionBlurFP->SetVec2f("halfScreenSize", static_cast<float>(pScreen->GetWidth()) * 0.5f,
                           static_cast<float>(pScreen->GetHeight()) * 0.5f);
  pLow->SetTexture(0, pScreen);

  // The camera's part is the same for all objects, so it is multiplied once here. An object's
  // previous model matrix is added on the right.
  const cMatrixf mtxPrevViewProj = cMath::MatrixMul(m_mtxPrevProjection, m_mtxPrevView);
  for (iRenderable* pObject : mpRenderList->GetMotionBlurObjects()) {
    iVertexBuffer* pVtx = pObject->GetVertexBuffer();
    if (pVtx == nullptr) continue;
    cMatrixf* pModel = pObject->GetModelMatrix(pCam);
    // Without a model matrix the object can't move by itself, so any blur on it comes from the
    // camera.
    if (pModel == nullptr) {
      pLow->SetMatrix(eMatrix_ModelView, mtxView);
      mpMotionBlurVP->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
      mpMotionBlurVP->SetMatrixf("prevWorldViewProj", mtxPrevViewProj);
      mpMotionBlurVP->SetMatrixf("modelView", mtxView);
      mpMotionBlurVP->SetMatrixf("prevModelView", m_mtxPrevView);
    } else {
      const cMatrixf mtxModelView = cMath::MatrixMul(mtxView, *pModel);
      pLow->SetMatrix(eMatrix_ModelView, mtxModelView);
      mpMotionBlurVP->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
      // GetPrevMatrix is dereferenced directly, so an object that has a model matrix must also
      // have a previous one. If neither object nor camera moved, this equals worldViewProj and
      // there is no movement to blur.
      mpMotionBlurVP->SetMatrixf("prevWorldViewProj", cMath::MatrixMul(mtxPrevViewProj, *pObject->GetPrevMatrix()));
      mpMotionBlurVP->SetMatrixf("modelView", mtxModelView);
      mpMotionBlurVP->SetMatrixf("prevModelView", cMath::MatrixMul(m_mtxPrevView, *pObject->GetPrevMatrix()));
    }
    pVtx->Bind();
    pVtx->Draw();
    pVtx->UnBind();
    // Must follow the reads of GetPrevMatrix above: done earlier, it would make the previous and
    // current positions identical.
    if (pModel) pObject->SetPrevMatrix(*pModel);
  }

  mpMotionBlurVP->UnBind();
  mpMotionBlurFP->UnBind();
  pLow->SetTexture(0, nullptr);
  pLow->SetTexture(1, nullptr);
  // Stored after the loop, as the objects above still needed last frame's values.
  m_mtxPrevView = mtxView;
  m_mtxPrevProjection = mtxProj;
}

// Combines the screen with a blurred copy of itself through the bloom program. It depends on the
// projection and depth state set up by Render.
void cRendererPostEffects::RenderBloom() {
  if (!mbBloomActive || mpBloomVP == nullptr || mpBloomFP == nullptr || mpBloomBlurTexture == nullptr) return;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  const cVector2f vVirt = pLow->GetVirtualSize();
  const float W = mvScreenSize.x, H = mvScreenSize.y;

  iTexture* pScreen = mpScreenBuffer[mlCurrentBuffer == 0 ? 1 : 0];
  CopyScreen(pScreen);
  // This spoils a corner of the frame. The full-screen quad below covers it, reading the screen
  // from the copy taken beforehand.
  RenderBlurTexture(mpBloomBlurTexture, pScreen, mfBloomSpread);

  mpBloomVP->Bind();
  mpBloomVP->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
  mpBloomFP->Bind();

  pLow->SetTexture(0, mpBloomBlurTexture);
  pLow->SetTexture(1, pScreen);
  const cVector3f vPos[4] = {cVector3f(0, 0, kQuadZ), cVector3f(vVirt.x, 0, kQuadZ),
                             cVector3f(vVirt.x, vVirt.y, kQuadZ), cVector3f(0, vVirt.y, kQuadZ)};
  // The two textures need different coordinates for the same corners: 0 to 1 for the small 2D
  // texture on unit 0, pixels for the rectangle screen copy on unit 1.
  const cVector3f vTex0[4] = {cVector3f(0, 1, 0), cVector3f(1, 1, 0), cVector3f(1, 0, 0), cVector3f(0, 0, 0)};
  const tVector3fVec vTex1 = {cVector3f(0, H, 0), cVector3f(W, H, 0), cVector3f(W, 0, 0), cVector3f(0, 0, 0)};
  SetQuad(vPos, vTex0);
  pLow->DrawQuadMultiTex(mvTexRectVtx, vTex1);

  mpBloomVP->UnBind();
  mpBloomFP->UnBind();
  pLow->SetTexture(0, nullptr);
  pLow->SetTexture(1, nullptr);
}

// Blends the new frame with the accumulated result of the frames before it, then stores the blend
// as the history for the next frame.
void cRendererPostEffects::RenderImageTrail() {
  if (!mbImageTrailActive) return;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  const float W = mvScreenSize.x, H = mvScreenSize.y;

  const cVector3f vPos[4] = {cVector3f(0, 0, kQuadZ), cVector3f(800, 0, kQuadZ), cVector3f(800, 600, kQuadZ),
                             cVector3f(0, 600, kQuadZ)};
  const cVector3f vTex[4] = {cVector3f(0, H, 0), cVector3f(W, H, 0), cVector3f(W, 0, 0), cVector3f(0, 0, 0)};
  SetQuad(vPos, vTex);
  for (cVertex& vtx : mvTexRectVtx) vtx.col = cColor(1, 1, 1, 0.6f);

  iTexture* pNew = mpScreenBuffer[mlCurrentBuffer == 0 ? 1 : 0];
  CopyScreen(pNew);

  // There is no history yet and the current buffer may hold anything, so the new picture is drawn
  // alone. The swap below then makes it the start of the trail.
  if (mbImageTrailFirstFrame) {
    pLow->SetBlendActive(false);
    pLow->SetTexture(0, pNew);
    pLow->DrawQuad(mvTexRectVtx);
    mbImageTrailFirstFrame = false;
  } else {
    // Clears the colour but keeps the scene's depth, and switches depth clearing back on straight
    // afterwards for later clears.
    pLow->SetClearDepthActive(false);
    pLow->SetClearColor(cColor(0, 0, 0, 0));
    pLow->ClearScreen();
    pLow->SetClearDepthActive(true);

    pLow->SetBlendActive(true);
    // Writes the new frame scaled by 1 - mfImageTrailAmount. The alpha comes from the constant
    // colour through Replace, so the alpha stored in the screen copy has no influence.
    pLow->SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_Zero);
    pLow->SetTexture(0, pNew);
    pLow->SetTextureConstantColor(cColor(1, 1, 1, 1 - mfImageTrailAmount));
    pLow->SetTextureEnv(eTextureParam_AlphaSource0, eTextureSource_Constant);
    pLow->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Replace);
    pLow->DrawQuad(mvTexRectVtx);

    // Adds the history scaled by mfImageTrailAmount. With an amount of 0.75, a new pixel of 1.0
    // over a history of 0.2 gives 0.25 + 0.15 = 0.40. The two weights add up to 1, so a still
    // picture keeps its brightness.
    pLow->SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_One);
    pLow->SetTexture(0, mpScreenBuffer[mlCurrentBuffer]);
    pLow->SetTextureConstantColor(cColor(1, 1, 1, mfImageTrailAmount));
    pLow->SetTextureEnv(eTextureParam_AlphaSource0, eTextureSource_Constant);
    pLow->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Replace);
    pLow->DrawQuad(mvTexRectVtx);
  }

  // The scratch buffer becomes the history and receives the blended frame. The old history becomes
  // the scratch buffer for the next frame's effects.
  mlCurrentBuffer = mlCurrentBuffer == 0 ? 1 : 0;
  CopyScreen(mpScreenBuffer[mlCurrentBuffer]);

  // Returns the texture environment to plain modulation of texture and previous colour. Otherwise
  // the constant alpha would carry over into later draws.
  pLow->SetTextureEnv(eTextureParam_AlphaSource0, eTextureSource_Texture);
  pLow->SetTextureEnv(eTextureParam_AlphaSource1, eTextureSource_Previous);
  pLow->SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Modulate);
  pLow->SetTextureEnv(eTextureParam_ColorSource0, eTextureSource_Texture);
  pLow->SetTextureEnv(eTextureParam_ColorSource1, eTextureSource_Previous);
  pLow->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
  pLow->SetBlendActive(false);
  pLow->SetTexture(0, nullptr);
}

}  // namespace kes
