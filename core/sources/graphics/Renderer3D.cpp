// The 3D renderer: construction, the frame's render list and the solid passes.
#include "graphics/Renderer3D.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "graphics/GpuProgram.h"
#include "graphics/LightPassWarmUp.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/MeshCreator.h"
#include "graphics/OcclusionQuery.h"
#include "graphics/RenderList.h"
#include "graphics/ShadowVolumeBatch.h"
#include "graphics/Texture.h"
#include "graphics/VertexBuffer.h"
#include "math/Frustum.h"
#include "math/Math.h"
#include "resources/GpuProgramManager.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/Renderable.h"
#include "scene/RenderableContainer.h"
#include "scene/World3D.h"
#include "system/Log.h"

namespace kes {

namespace {

enum eFogRamp { eFogRamp_Solid, eFogRamp_Add, eFogRamp_Alpha };
const int kFogRampSize = 256;

// Builds a one-dimensional texture of 256 texels with two bytes each. The low-level graphics
// creates it directly, without the texture manager, which is why the destructor deletes these
// textures itself. Returns null if the texture cannot be created.
iTexture* CreateFogRamp(iLowLevelGraphics* apLowLevelGraphics, const tString& asName, eFogRamp aRamp) {
  iTexture* pTex = apLowLevelGraphics->CreateTexture(asName, false, eTextureType_Normal, eTextureTarget_1D);
  if (pTex == nullptr) return nullptr;

  std::vector<unsigned char> vData(kFogRampSize * 2);
  for (int i = 0; i < kFogRampSize; ++i) {
    const unsigned char lI = static_cast<unsigned char>(i);
    unsigned char* pTexel = &vData[static_cast<size_t>(i) * 2];
    switch (aRamp) {
      case eFogRamp_Solid:
        // The second byte falls as the position rises: texel 0 is (255, 255), texel 100 is (255,
        // 155) and texel 255 is (255, 0).
        pTexel[0] = 255;
        pTexel[1] = static_cast<unsigned char>(255 - i);
        break;
      case eFogRamp_Add:
        // Both bytes rise together, so texel 100 is (100, 100).
        pTexel[0] = lI;
        pTexel[1] = lI;
        break;
      case eFogRamp_Alpha:
        // The first byte stays full and the second rises, so texel 100 is (255, 100), the reverse
        // of the solid ramp.
        pTexel[0] = 255;
        pTexel[1] = lI;
        break;
    }
  }
  pTex->CreateFromArray(vData.data(), 2, cVector3<int>(kFogRampSize, 1, 1));
  pTex->SetWrapS(eTextureWrap_ClampToEdge);
  pTex->SetWrapR(eTextureWrap_ClampToEdge);
  if (aRamp == eFogRamp_Solid) pTex->SetWrapT(eTextureWrap_ClampToEdge);
  return pTex;
}

}  // namespace

//---------------------------------------------------------------------------------------
// Construction

cRenderer3D::cRenderer3D(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources, cMeshCreator* apMeshCreator,
                         cRenderList* apRenderList)
    : mpLowLevelGraphics(apLowLevelGraphics),
      mpLowLevelResources(apResources ? apResources->GetLowLevel() : nullptr),
      mpPostEffects(nullptr),
      mbLog(false),
      mfRenderTime(0),
      mbProgramsLoaded(false),
      mpShadowBatchProgram(nullptr),
      mpDiffuseVtxProgram(nullptr),
      mpDiffuseFragProgram(nullptr),
      mpFogVtxProgram(nullptr),
      mpFogFragProgram(nullptr),
      mbFogLoaded(false),
      mpFogLinearSolidTexture(nullptr),
      mpFogLinearAddTexture(nullptr),
      mpFogLinearAlphaTexture(nullptr),
      mpRefractVtxProgram(nullptr),
      mpRefractFragProgram(nullptr),
      mpRefractSpecFragProgram(nullptr),
      mbRefractionAvailable(false),
      mbRefractionLoaded(false),
      mbRefractionUsed(true),
      mvVtxRect(4, cVertex(cColor(1, 1, 1, 1))),
      mpMeshCreator(apMeshCreator),
      mpRenderList(apRenderList),
      mpSkyBox(nullptr),
      mpSkyBoxTexture(nullptr),
      mbAutoDestroySkybox(false),
      mbSkyBoxActive(false),
      mSkyBoxColor(1, 1, 1, 1),
      mpResources(apResources),
      mDebugFlags(0),
      mpLightPassWarmUp(new cLightPassWarmUp(apLowLevelGraphics)) {
  kes::Log("  Creating Renderer3D\n");
  mRenderSettings.mpLowLevel = apLowLevelGraphics;
  mRenderSettings.mShowShadows = eRendererShowShadows_All;
  mRenderSettings.mbLog = false;

  kes::Log("    Fog\n");
  kes::Log("   Creating fog textures: ");
  // Without low-level graphics the three ramps stay null, which the deletes in the destructor
  // accept.
  if (apLowLevelGraphics) {
    mpFogLinearSolidTexture = CreateFogRamp(apLowLevelGraphics, "FogLinearSolid", eFogRamp_Solid);
    kes::Log("Solid ");
    mpFogLinearAddTexture = CreateFogRamp(apLowLevelGraphics, "FogLinearAdd", eFogRamp_Add);
    kes::Log("Additive ");
    mpFogLinearAlphaTexture = CreateFogRamp(apLowLevelGraphics, "FogLinearAlpha", eFogRamp_Alpha);
    kes::Log("Alpha ");
  }
  kes::Log("\n");

  kes::Log("   init sky box\n");
  if (mpMeshCreator) mpSkyBox = mpMeshCreator->CreateSkyBoxVertexBuffer(1.0f);
  kes::Log("  Renderer3D created\n");
}

// The shadow and diffuse programs are compiled when the first frame is drawn, not when the
// renderer is made: the first program a process compiles sets up the driver's compiler, which
// would hold back the loading screen that the game shows right after start-up.
void cRenderer3D::LoadPrograms() {
  // The flag is set before anything is loaded, so a program that fails is not tried again on each
  // frame. UpdateRenderList and RenderWorld both call this, and whichever comes first does the
  // work.
  if (mbProgramsLoaded) return;
  mbProgramsLoaded = true;
  kes::Log("   Load Renderer3D gpu programs:\n");
  kes::Log("    Extrude\n");
  mRenderSettings.mpExtrudeProgram = LoadProgram("ShadowExtrude_vp.cg", eGpuProgramType_Vertex);
  if (mRenderSettings.mpExtrudeProgram == nullptr)
    Error("Couldn't load 'ShadowExtrude_vp.cg' program! Shadows will be disabled.\n");
  if (mpLowLevelGraphics && mpLowLevelGraphics->GetCaps(eGraphicCaps_FragmentProgram))
    mRenderSettings.mpExtrudeFragmentProgram = LoadProgram("ShadowExtrude_fp.cg", eGpuProgramType_Fragment);
  // The batch is an addition to the extrude program and is not made without it. One that turns out
  // not to be usable is deleted at once, so a non-null mpShadowBatch means a usable batch.
  if (mRenderSettings.mpExtrudeProgram) {
    mpShadowBatchProgram = LoadProgram("ShadowExtrudeBatch_vp.cg", eGpuProgramType_Vertex);
    mRenderSettings.mpShadowBatch = new cShadowVolumeBatch(mpLowLevelGraphics, mpShadowBatchProgram);
    if (!mRenderSettings.mpShadowBatch->IsUsable()) {
      delete mRenderSettings.mpShadowBatch;
      mRenderSettings.mpShadowBatch = nullptr;
    }
  }

  if (mpLowLevelGraphics && mpLowLevelGraphics->GetCaps(eGraphicCaps_FragmentProgram))
    mRenderSettings.mpBlackAmbientFragmentProgram = LoadProgram("Ambient_Black_fp.cg", eGpuProgramType_Fragment);

  kes::Log("    Diffuse Vertex\n");
  mpDiffuseVtxProgram = LoadProgram("Diffuse_Color_vp.cg", eGpuProgramType_Vertex);
  if (mpDiffuseVtxProgram == nullptr) Error("Couldn't load 'Diffuse_Color_vp.cg'\n");
  kes::Log("    Diffuse Fragment\n");
  mpDiffuseFragProgram = LoadProgram("Diffuse_Color_fp.cg", eGpuProgramType_Fragment);
}

// Programs go back through their manager, while the shadow batch, the sky box buffer and the fog
// ramps belong to the renderer and are deleted. The batch goes before the program it was built
// with.
cRenderer3D::~cRenderer3D() {
  DestroyProgram(mRenderSettings.mpExtrudeProgram);
  DestroyProgram(mRenderSettings.mpExtrudeFragmentProgram);
  DestroyProgram(mRenderSettings.mpBlackAmbientFragmentProgram);
  delete mRenderSettings.mpShadowBatch;
  mRenderSettings.mpShadowBatch = nullptr;
  DestroyProgram(mpShadowBatchProgram);
  DestroyProgram(mpDiffuseVtxProgram);
  DestroyProgram(mpDiffuseFragProgram);
  DestroyProgram(mpFogVtxProgram);
  DestroyProgram(mpFogFragProgram);
  DestroyProgram(mpRefractVtxProgram);
  DestroyProgram(mpRefractFragProgram);
  DestroyProgram(mpRefractSpecFragProgram);

  delete mpSkyBox;
  // The sky texture is destroyed here only if SetSkyBox was told to take charge of it.
  if (mpSkyBoxTexture && mbAutoDestroySkybox && mpResources) mpResources->GetTextureManager()->Destroy(mpSkyBoxTexture);

  delete mpFogLinearSolidTexture;
  delete mpFogLinearAddTexture;
  delete mpFogLinearAlphaTexture;
}

// Returns null when there are no resources or no program manager, so callers treat that case like
// a program that failed to load.
iGpuProgram* cRenderer3D::LoadProgram(const tString& asFile, eGpuProgramType aType) {
  if (mpResources == nullptr || mpResources->GetGpuProgramManager() == nullptr) return nullptr;
  return mpResources->GetGpuProgramManager()->CreateProgram(asFile, "main", aType);
}

// Refraction is off in the default settings and only some materials refract: its programs are
// loaded when a refracting material is first drawn with refraction on, or when asked about.
void cRenderer3D::LoadRefractionPrograms() {
  // As with the other programs, one attempt is made and its outcome kept.
  if (mbRefractionLoaded) return;
  mbRefractionLoaded = true;
  mpRefractVtxProgram = LoadProgram("refract_vp.cg", eGpuProgramType_Vertex);
  mpRefractFragProgram = LoadProgram("refract_fp.cg", eGpuProgramType_Fragment);
  mpRefractSpecFragProgram = LoadProgram("refract_special_fp.cg", eGpuProgramType_Fragment);
  // Refraction needs all three programs; one missing turns it off as a whole.
  mbRefractionAvailable = mpRefractVtxProgram && mpRefractFragProgram && mpRefractSpecFragProgram;
  if (!mbRefractionAvailable) kes::Log("   Refraction will not be supported!\n");
}

bool cRenderer3D::GetRefractionAvailable() {
  // Asking is enough to trigger the load, so the first call can take much longer than later ones.
  LoadRefractionPrograms();
  return mbRefractionAvailable;
}

// Takes the pointer by reference and sets it to null, so calling it twice, or for a program that
// never loaded, does no harm.
void cRenderer3D::DestroyProgram(iGpuProgram*& apProgram) {
  if (apProgram && mpResources && mpResources->GetGpuProgramManager())
    mpResources->GetGpuProgramManager()->Destroy(apProgram);
  apProgram = nullptr;
}

// Inside the class this hides kes::Log, so a plain Log call is silent unless mbLog is set.
// Messages that must appear regardless name kes::Log in full. Text beyond the buffer's 2047
// characters is cut off.
void cRenderer3D::Log(const char* fmt, ...) const {
  if (!mbLog) return;
  char sBuffer[2048];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(sBuffer, sizeof(sBuffer), fmt, ap);
  va_end(ap);
  // The finished text goes through "%s", so a percent sign in it, from a light's name for example,
  // is not read as a format again.
  kes::Log("%s", sBuffer);
}

//---------------------------------------------------------------------------------------
// Settings

// Fog is off unless a map's script turns it on, which few do: its programs are loaded then.
void cRenderer3D::LoadFogPrograms() {
  if (mbFogLoaded) return;
  mbFogLoaded = true;
  // Fog depends on the vertex program. The fragment program is optional, and RenderFog draws
  // without it when it is null.
  mpFogVtxProgram = LoadProgram("Fog_Solid_vp.cg", eGpuProgramType_Vertex);
  if (mpFogVtxProgram == nullptr) Error("Couldn't load 'Fog_Solid_vp.cg'\n");
  mpFogFragProgram = LoadProgram("Fog_Solid_fp.cg", eGpuProgramType_Fragment);
}

void cRenderer3D::SetFogActive(bool abX) {
  // Switching fog on loads its programs the first time. If the vertex program is missing, the
  // setting keeps its earlier value; switching fog off before it was ever on does not load
  // anything.
  if (abX) LoadFogPrograms();
  if (mpFogVtxProgram == nullptr) return;
  mRenderSettings.mbFogActive = abX;
}

// abAutoDestroy hands the texture to the renderer, which destroys it when another replaces it or
// when the renderer goes. Passing the current texture again keeps it alive and just updates that
// flag.
void cRenderer3D::SetSkyBox(iTexture* apTexture, bool abAutoDestroy) {
  if (mpSkyBoxTexture && mbAutoDestroySkybox && mpSkyBoxTexture != apTexture && mpResources)
    mpResources->GetTextureManager()->Destroy(mpSkyBoxTexture);
  mbAutoDestroySkybox = abAutoDestroy;
  mpSkyBoxTexture = apTexture;
  if (mpSkyBoxTexture) {
    // Clamping keeps filtering at a border from blending in texels of the opposite side, which
    // would show as seams in the sky.
    mpSkyBoxTexture->SetWrapS(eTextureWrap_ClampToEdge);
    mpSkyBoxTexture->SetWrapT(eTextureWrap_ClampToEdge);
  }
}

void cRenderer3D::SetSkyBoxColor(const cColor& aColor) {
  // An unchanged colour skips rewriting the vertex buffer. A new one is remembered even when there
  // is no sky box to colour.
  if (mSkyBoxColor == aColor) return;
  mSkyBoxColor = aColor;
  if (mpSkyBox == nullptr) return;
  float* pColors = mpSkyBox->GetArray(eVertexFlag_Color0);
  if (pColors == nullptr) return;
  for (int i = 0; i < mpSkyBox->GetVertexNum(); ++i) {
    // Colours are stored as four floats per vertex, so vertex 2 begins at element 8. The changes
    // are made in the buffer's own array and passed on by UpdateData below.
    pColors[i * 4 + 0] = aColor.r;
    pColors[i * 4 + 1] = aColor.g;
    pColors[i * 4 + 2] = aColor.b;
    pColors[i * 4 + 3] = aColor.a;
  }
  mpSkyBox->UpdateData(eVertexFlag_Color0, false);
}

//---------------------------------------------------------------------------------------
// The frame

void cRenderer3D::UpdateRenderList(cWorld3D* apWorld, cCamera3D* apCamera, float afFrameTime) {
  // Fills the list that RenderWorld draws from, so it has to run first for the same camera. The
  // list is cleared, given the frame's time and camera, filled with what the frustum can see, and
  // compiled last, once its contents are complete.
  LoadPrograms();
  mpRenderList->Clear();
  mpRenderList->SetFrameTime(afFrameTime);
  mpRenderList->SetCamera(apCamera);

  mRenderSettings.mpFrustum = apCamera->GetFrustum();

  if (mRenderSettings.mbFogActive && mRenderSettings.mbFogCulling) {
    // The side of the fog volume is twice the fog's end distance, widened for the view angle. With
    // an end of 20 and FOV times aspect of 1.2 radians, it is 40 / cos(0.6), about 48.5. The half
    // angle has to stay below a quarter turn for the size to be positive.
    const float fSize = 2 * mRenderSettings.mfFogEnd / std::cos(apCamera->GetFOV() * apCamera->GetAspect() * 0.5f);
    mFogBV.SetSize(cVector3f(fSize, fSize, fSize));
    mFogBV.SetPosition(apCamera->GetPosition());
  }

  apWorld->GetRenderContainer()->GetVisible(mRenderSettings.mpFrustum, mpRenderList);
  mpRenderList->Compile();
}

// Draws the compiled render list. The depth pass comes first, and the queries, lights, diffuse and
// fog build on its depth with depth writes off. Sky box and transparent objects follow under the
// normal depth test, and debug drawing comes last. mRenderSettings records what is bound, so a
// pass that changes graphics state directly must keep that record in step.
void cRenderer3D::RenderWorld(cWorld3D* apWorld, cCamera3D* apCamera, float afFrameTime) {
  LoadPrograms();
  mfRenderTime += afFrameTime;

  // The debug flag drives both log switches, the renderer's own and the one in the settings.
  // Clearing the flag turns both off on the next frame.
  if (mDebugFlags & eRendererDebugFlag_LogRendering) {
    mbLog = true;
    mRenderSettings.mbLog = true;
  } else if (mbLog) {
    mbLog = false;
    mRenderSettings.mbLog = false;
  }
  mRenderSettings.mDebugFlags = mDebugFlags;

  BeginRendering(apCamera);
  mRenderSettings.Clear();

  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  pLow->SetColorWriteActive(true, true, true, true);
  mRenderSettings.mChannelMode = eMaterialChannelMode_RGBA;

  pLow->SetActiveTextureUnit(0);
  pLow->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
  pLow->SetTextureEnv(eTextureParam_ColorSource0, eTextureSource_Texture);
  pLow->SetTextureEnv(eTextureParam_ColorSource1, eTextureSource_Constant);
  // Colour writes are on during the depth pass, and the texture is multiplied by this constant, so
  // fixed-function drawing there can lay down the ambient light along with the depth.
  pLow->SetTextureConstantColor(mRenderSettings.mAmbientColor);

  RenderZ(apCamera);

  // The constant was meant for the depth pass. From here on the second source is the previous
  // stage again.
  pLow->SetTextureEnv(eTextureParam_ColorSource1, eTextureSource_Previous);
  pLow->SetColorWriteActive(false, false, false, false);
  mRenderSettings.mChannelMode = eMaterialChannelMode_Z;

  Log("Rendering Occlusion Queries:\n");
  // From here the depth buffer is to stay as the depth pass left it. Query shapes must not hide
  // anything, and the equal test used next needs the exact values.
  pLow->SetDepthWriteActive(false);
  RenderOcclusionQueries(apCamera);

  mRenderSettings.mChannelMode = eMaterialChannelMode_RGBA;
  pLow->SetColorWriteActive(true, true, true, true);
  // Lights, diffuse and fog go over surfaces already in the depth buffer, so a fragment counts
  // only where it matches the stored depth. The queries may have left another test in place, so it
  // is set here after them.
  pLow->SetDepthTestFunc(eDepthTestFunc_Equal);

  Log("Rendering Lighting:\n");
  RenderLight(apCamera);
  // Counts down frames before the warm-up starts. With 3 frames set, the third call reaches 0 and
  // draws light 0 in that same frame, the fourth call draws light 1, and so on.
  if (mlLightWarmUpFrames > 0 && --mlLightWarmUpFrames == 0) mlLightWarmUpNext = 0;
  // One light is handled per frame, which spreads the cost. When Draw returns false, the index
  // becomes -1 and the warm-up ends. With lighting disabled the index waits where it is.
  if (mlLightWarmUpNext >= 0 && !(mDebugFlags & eRendererDebugFlag_DisableLighting)) {
    const size_t lLight = static_cast<size_t>(mlLightWarmUpNext);
    mlLightWarmUpNext =
        mpLightPassWarmUp->Draw(apWorld, lLight, mpRenderList, &mRenderSettings) ? mlLightWarmUpNext + 1 : -1;
  }

  RenderDiffuse(apCamera);

  Log("Rendering fog:\n");
  RenderFog(apCamera);

  // The sky box and transparent objects were not in the depth pass, so the equal test would reject
  // them.
  pLow->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);

  Log("Rendering Skybox:\n");
  RenderSkyBox(apCamera);

  Log("Rendering Transperant:\n");
  RenderTrans(apCamera);

  mRenderSettings.Reset(pLow);

  RenderDebug(apCamera);

  // BeginRendering does not switch depth writes on, so the next frame starts from what is left
  // here.
  pLow->SetDepthWriteActive(true);
}

// Clears colour and depth and sets the state the passes assume: scissor off, culling on,
// less-or-equal depth test and no textures. The stencil is not cleared here.
void cRenderer3D::BeginRendering(cCamera3D* apCamera) {
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  pLow->SetScissorActive(false);

  pLow->SetClearColor(cColor(0, 0, 0, 0));
  pLow->SetClearColorActive(true);
  pLow->SetClearDepthActive(true);
  pLow->SetClearDepth(1.0f);
  pLow->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  pLow->SetClearStencilActive(false);
  pLow->ClearScreen();

  pLow->SetCullActive(true);
  pLow->SetCullMode(eCullMode_CounterClockwise);

  pLow->SetDepthTestActive(true);
  pLow->SetMatrix(eMatrix_Projection, apCamera->GetProjectionMatrix());
  pLow->SetColor(cColor(1, 1, 1, 1));

  mRenderSettings.mpCamera = apCamera;
  // Empties the texture units on the device itself, so that it agrees with the settings that
  // RenderWorld clears right after this call.
  for (int i = 0; i < kMaxRenderTextureUnits; ++i) pLow->SetTexture(i, nullptr);
}

void cRenderer3D::RenderZ(cCamera3D* apCamera) {
  (void)apCamera;
  Log("Rendering ZBuffer:\n");
  // No light belongs to this pass; a pointer left from the last frame could refer to a light that
  // no longer exists.
  mRenderSettings.mpLight = nullptr;
  mpRenderList->GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Z, 0)->Render(&mRenderSettings);
  // The sectors' scissors end with the depth pass.
  mpLowLevelGraphics->SetScissorActive(false);
}

void cRenderer3D::RenderDiffuse(cCamera3D* apCamera) {
  (void)apCamera;
  Log("Rendering Diffuse:\n");
  mRenderSettings.mpLight = nullptr;
  mpRenderList->GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Diffuse, 0)->Render(&mRenderSettings);
}

// Draws each query's shape with colour and depth writes off, so that the query counts samples
// without leaving a trace. The objects issued are kept in mvIssuedQueries for
// FetchOcclusionQueries to collect. State is changed only when it differs from the previous
// object's.
void cRenderer3D::RenderOcclusionQueries(cCamera3D* apCamera) {
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  cRenderSettings& s = mRenderSettings;

  if (s.mpFragmentProgram) s.mpFragmentProgram->UnBind();
  s.mpFragmentProgram = nullptr;
  // The settings remember the program the last pass bound, so an identical one is not bound again.
  if (s.mpVertexProgram != mpDiffuseVtxProgram) {
    if (s.mpVertexProgram) s.mpVertexProgram->UnBind();
    if (mpDiffuseVtxProgram) mpDiffuseVtxProgram->Bind();
    s.mpVertexProgram = mpDiffuseVtxProgram;
    Log(" Binding vertex program %d\n", LogId(mpDiffuseVtxProgram));
  }
  pLow->SetTexture(0, nullptr);
  s.mpTexture[0] = nullptr;

  mvIssuedQueries.clear();
  bool bDepthTest = true;
  // A null matrix is a valid value, meaning the object is already in world space. Without this
  // flag, a first object with a null matrix would look as if its matrix were already set.
  bool bFirst = true;
  cMatrixf* pMatrix = nullptr;
  // Starts from the buffer the depth pass left bound, so a first query that uses the same buffer
  // needs no new bind.
  iVertexBuffer* pBound = s.mpVtxBuffer;
  for (cOcclusionQueryObject* pObject : mpRenderList->GetQueries()) {
    if (pObject->mpQuery == nullptr || pObject->mpVtxBuffer == nullptr) continue;
    if (pObject->mbDepthTest != bDepthTest) {
      pLow->SetDepthTestFunc(pObject->mbDepthTest ? eDepthTestFunc_LessOrEqual : eDepthTestFunc_Always);
      bDepthTest = pObject->mbDepthTest;
      Log(" Setting depth test %d\n", bDepthTest ? 1 : 0);
    }
    if (bFirst || pObject->mpMatrix != pMatrix) {
      const cMatrixf& mtxView = apCamera->GetViewMatrix();
      pLow->SetMatrix(eMatrix_ModelView, pObject->mpMatrix ? cMath::MatrixMul(mtxView, *pObject->mpMatrix) : mtxView);
      // The program is given the product of the current matrices, so this has to follow SetMatrix
      // each time the matrix changes.
      if (mpDiffuseVtxProgram) {
        mpDiffuseVtxProgram->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection,
                                        eGpuProgramMatrixOp_Identity);
      }
      pMatrix = pObject->mpMatrix;
      bFirst = false;
      // The model-view matrix is no longer known to hold the bare view.
      s.mbMatrixWasNULL = false;
      Log(" Setting matrix %d\n", LogId(pMatrix));
    }
    if (pObject->mpVtxBuffer != pBound) {
      if (pBound) pBound->UnBind();
      pObject->mpVtxBuffer->Bind();
      pBound = pObject->mpVtxBuffer;
      Log(" Setting vtx buffer %d\n", LogId(pBound));
    }
    pObject->mpQuery->Begin();
    pBound->Draw();
    pObject->mpQuery->End();
    mvIssuedQueries.push_back(pObject);
    Log(" Render with query: %d\n", LogId(pObject->mpQuery));
  }
  // Hands the last bound buffer back to the record, so that the next pass knows what to unbind.
  s.mpVtxBuffer = pBound;
}

// Collects the results of the queries issued by the last RenderOcclusionQueries, waiting for them
// within a fixed time. It belongs after RenderWorld and before the queried objects can be
// destroyed, because the list holds plain pointers to them.
void cRenderer3D::FetchOcclusionQueries() {
  Log("Fetching Occlusion Queries Result:\n");
  // The queries are polled in rounds, so that one that never answers cannot starve the others
  // of the shared wait.
  mpLowLevelGraphics->FlushRendering();
  typedef std::chrono::steady_clock tClock;
  // One deadline covers all queries together, so the wait does not grow with their number. A
  // steady clock is not disturbed by changes to the system time.
  const tClock::time_point deadline = tClock::now() + std::chrono::milliseconds(kOcclusionQueryWaitMs);
  for (cOcclusionQueryObject* pObject : mvIssuedQueries) pObject->mbAnswered = false;
  bool bPending = true;
  while (bPending) {
    bPending = false;
    for (cOcclusionQueryObject* pObject : mvIssuedQueries) {
      // An answered query is not asked again. With three queries of which the second is slow, the
      // first round asks all three and later rounds ask just the second.
      if (!pObject->mbAnswered) pObject->mbAnswered = pObject->mpQuery->FetchResults();
      bPending = bPending || !pObject->mbAnswered;
    }
    // Checked after a full round, so each query is polled at least once even if the time is
    // already up.
    if (tClock::now() >= deadline) break;
  }
  for (cOcclusionQueryObject* pObject : mvIssuedQueries) {
    Log(" Query: %d SampleCount: %d\n", LogId(pObject->mpQuery), pObject->mpQuery->GetSampleCount());
  }
  // Only this frame's queries are fetched: the objects may belong to a world that is gone
  // by the next frame.
  mvIssuedQueries.clear();
  Log("Done fetching queries\n");
}

// Draws the lights one after another, each with the list of objects it lights. A light's position
// in GetLights is also its index into the render list, so lIdx moves on for lights that are
// skipped too.
void cRenderer3D::RenderLight(cCamera3D* apCamera) {
  (void)apCamera;
  if (mDebugFlags & eRendererDebugFlag_DisableLighting) return;
  int lIdx = 0;
  int lUnflushed = 0;
  for (iLight3D* pLight : mpRenderList->GetLights()) {
    // The render list has room for a fixed number of lights; those beyond it are not drawn.
    if (lIdx >= kMaxRenderListLights) break;
    if (mpRenderList->GetLightObjects(lIdx) != 0) {
      Log("-----Light %s/%d ------\n", pLight->GetName().c_str(), LogId(pLight));
      // The rectangle applies to this light alone, so its flag is taken back after EndDraw and
      // cannot limit a later pass.
      mRenderSettings.mbLightSeenRect = mpRenderList->GetLightSeenRect(lIdx, mRenderSettings.mLightSeenRect);
      if (pLight->BeginDraw(&mRenderSettings, mpLowLevelGraphics)) {
        mpRenderList->GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Light, lIdx)
            ->Render(&mRenderSettings);
      }
      // Runs even when BeginDraw returned false, so whatever BeginDraw had set up by then is still
      // wound up.
      pLight->EndDraw(&mRenderSettings, mpLowLevelGraphics);
      mRenderSettings.mbLightSeenRect = false;
      // The lights' passes go to the driver once they light enough objects between them, so
      // that they are rasterised while the next lights' volumes and objects are prepared, not
      // all at the frame's end; a flush costs more than a few small passes gain by it.
      lUnflushed += mpRenderList->GetLightObjects(lIdx);
      if (lUnflushed >= kFlushLitObjects) {
        mpLowLevelGraphics->FlushRendering();
        lUnflushed = 0;
      }
    }
    ++lIdx;
  }
}

// Draws the fogged objects once more, blending the fog colour over what is there. The equal depth
// test set by RenderWorld is still in force, so the visible surfaces alone take the fog.
void cRenderer3D::RenderFog(cCamera3D* apCamera) {
  cRenderSettings& s = mRenderSettings;
  if (!s.mbFogActive || mpFogVtxProgram == nullptr) return;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;

  // Textures are removed where the record says one is bound, and the record is cleared with them,
  // so a later pass does not take a unit to be set when it is not.
  for (int i = 0; i < kMaxRenderTextureUnits; ++i) {
    if (s.mpTexture[i] == nullptr) continue;
    pLow->SetTexture(i, nullptr);
    s.mpTexture[i] = nullptr;
  }
  if (s.mpVertexProgram) s.mpVertexProgram->UnBind();
  s.mpVertexProgram = nullptr;

  mpFogVtxProgram->Bind();
  mpFogVtxProgram->SetVec3f("fogColor", s.mFogColor.r, s.mFogColor.g, s.mFogColor.b);
  mpFogVtxProgram->SetFloat("fogStart", s.mfFogStart);
  mpFogVtxProgram->SetFloat("fogEnd", s.mfFogEnd);

  if (s.mpFragmentProgram) s.mpFragmentProgram->UnBind();
  if (mpFogFragProgram) mpFogFragProgram->Bind();
  // The fog's fragment program is bound but not recorded. It is unbound again at the end of this
  // method, so the null here is true for the next pass.
  s.mpFragmentProgram = nullptr;

  pLow->SetBlendActive(true);
  pLow->SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha);
  s.mBlendMode = 7;

  pLow->SetTexture(0, mpFogLinearSolidTexture);
  s.mpTexture[0] = mpFogLinearSolidTexture;

  // Each object binds its own buffer below; the cache must not claim one stays bound.
  if (s.mpVtxBuffer) s.mpVtxBuffer->UnBind();
  s.mpVtxBuffer = nullptr;
  s.mbMatrixWasNULL = false;

  const cMatrixf& mtxView = apCamera->GetViewMatrix();
  for (iRenderable* pObject : mpRenderList->GetMotionBlurObjects()) {
    iVertexBuffer* pVtx = pObject->GetVertexBuffer();
    if (pVtx == nullptr) continue;
    cMatrixf* pModel = pObject->GetModelMatrix(apCamera);
    pLow->SetMatrix(eMatrix_ModelView, pModel ? cMath::MatrixMul(mtxView, *pModel) : mtxView);
    // The model-view matrix has just changed for this object, and the program needs the new
    // product before the draw.
    mpFogVtxProgram->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
    pVtx->Bind();
    pVtx->Draw();
    pVtx->UnBind();
  }

  mpFogVtxProgram->UnBind();
  if (mpFogFragProgram) mpFogFragProgram->UnBind();
}

// Draws the sky where nothing nearer was drawn, which is why it runs after the solid passes and
// under the less-or-equal test. It uses no programs, so those left bound are removed first and the
// record updated with them.
void cRenderer3D::RenderSkyBox(cCamera3D* apCamera) {
  if (!mbSkyBoxActive || mpSkyBox == nullptr) return;
  cRenderSettings& s = mRenderSettings;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;

  Log(" Drawing skybox\n");
  if (s.mpVertexProgram) {
    s.mpVertexProgram->UnBind();
    s.mpVertexProgram = nullptr;
    Log(" Setting Vertex program: NULL\n");
  }
  if (s.mpFragmentProgram) {
    s.mpFragmentProgram->UnBind();
    s.mpFragmentProgram = nullptr;
    Log(" Setting Fragment program: NULL\n");
  }
  if (s.mpVtxBuffer) {
    s.mpVtxBuffer->UnBind();
    s.mpVtxBuffer = nullptr;
    Log(" Setting Vertex Buffer: NULL\n");
  }
  // Starts at 1 because unit 0 receives the sky texture below.
  for (int i = 1; i < kMaxRenderTextureUnits; ++i) {
    if (s.mpTexture[i] == nullptr) continue;
    pLow->SetTexture(i, nullptr);
    s.mpTexture[i] = nullptr;
    Log(" Setting Texture %d : NULL\n", i);
  }

  s.mbMatrixWasNULL = false;
  const float fFar = apCamera->GetFarClipPlane();
  // Dividing by the root of 3 fits a cube's corner inside the far plane, and 0.95 leaves a margin.
  // With a far plane of 1000 the scale is about 548, and the point (1, 1, 1) ends up 950 from the
  // camera.
  const float fSize = std::sqrt(fFar * fFar / 3.0f) * 0.95f;
  cMatrixf mtxSky = cMath::MatrixMul(cMath::MatrixScale(cVector3f(fSize, fSize, fSize)), apCamera->GetViewMatrix());
  // Dropping the translation keeps the box centred on the camera, so the sky turns with the view
  // but never comes closer. The scale is uniform, so multiplying it in before the rotation or
  // after it makes no difference.
  mtxSky.SetTranslation(cVector3f(0, 0, 0));
  pLow->SetMatrix(eMatrix_ModelView, mtxSky);

  pLow->SetTexture(0, mpSkyBoxTexture);
  s.mpTexture[0] = mpSkyBoxTexture;
  pLow->SetBlendActive(false);
  s.mBlendMode = eMaterialBlendMode_Replace;

  mpSkyBox->Bind();
  mpSkyBox->Draw();
  mpSkyBox->UnBind();
}

//---------------------------------------------------------------------------------------
// Debug drawing

void cRenderer3D::RenderDebug(cCamera3D* apCamera) {
  // Runs after the settings have been reset and changes the matrices and depth state directly.
  // Depth writes are off while it draws, so that the lines do not hide one another, and are on
  // again when it returns.
  if (mDebugFlags == 0) return;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  pLow->SetDepthWriteActive(false);

  for (iRenderable* pObject : mpRenderList->GetObjects()) RenderDebugObject(apCamera, pObject);

  if (mDebugFlags & eRendererDebugFlag_DrawLightBoundingBox) {
    // Without the depth test, the light markers and their boxes can be seen through walls.
    pLow->SetDepthTestActive(false);
    pLow->SetMatrix(eMatrix_ModelView, apCamera->GetViewMatrix());
    for (iLight3D* pLight : mpRenderList->GetLights()) {
      const cColor& col = pLight->GetDiffuseColor();
      pLow->DrawSphere(pLight->GetWorldPosition(), 0.1f, col);
      cBoundingVolume* pBV = pLight->GetBoundingVolume();
      pLow->DrawBoxMaxMin(pBV->GetMax(), pBV->GetMin(), col);
    }
    pLow->SetDepthTestActive(true);
  }
  pLow->SetDepthWriteActive(true);
}

// The bounds are given in world space, so they are drawn with the view matrix alone. Normals and
// tangents come from the vertex buffer in model space and need the model matrix as well.
void cRenderer3D::RenderDebugObject(cCamera3D* apCamera, iRenderable* apObject) {
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  const cMatrixf& mtxView = apCamera->GetViewMatrix();
  cBoundingVolume* pBV = apObject->GetBoundingVolume();

  if (mDebugFlags & eRendererDebugFlag_DrawBoundingBox) {
    pLow->SetMatrix(eMatrix_ModelView, mtxView);
    pLow->DrawBoxMaxMin(pBV->GetMax(), pBV->GetMin(), cColor(1, 1, 1, 1));
  }
  if (mDebugFlags & eRendererDebugFlag_DrawBoundingSphere) {
    pLow->SetMatrix(eMatrix_ModelView, mtxView);
    pLow->DrawSphere(pBV->GetWorldCenter(), pBV->GetRadius(), cColor(1, 1, 1, 1));
  }

  const bool bNormals = (mDebugFlags & eRendererDebugFlag_DrawNormals) != 0;
  const bool bTangents = (mDebugFlags & eRendererDebugFlag_DrawTangents) != 0;
  iVertexBuffer* pVtx = apObject->GetVertexBuffer();
  // The bounds above need no vertex buffer, so an object without one still gets its box and
  // sphere.
  if ((!bNormals && !bTangents) || pVtx == nullptr) return;

  cMatrixf* pModel = apObject->GetModelMatrix(apCamera);
  pLow->SetMatrix(eMatrix_ModelView, pModel ? cMath::MatrixMul(mtxView, *pModel) : mtxView);
  const float* pPos = pVtx->GetArray(eVertexFlag_Position);
  const float* pNormal = pVtx->GetArray(eVertexFlag_Normal);
  const float* pTangent = pVtx->GetArray(eVertexFlag_Texture1);
  // The Texture1 array is read as tangents only if the buffer says it holds them.
  const bool bHasTangents = pVtx->GetTangents();
  if (pPos == nullptr) return;
  for (int i = 0; i < pVtx->GetVertexNum(); ++i) {
    // Positions and tangents take four floats per vertex and normals three, so vertex 2 has its
    // position at element 8 and its normal at element 6.
    const cVector3f vPos(pPos[i * 4], pPos[i * 4 + 1], pPos[i * 4 + 2]);
    if (bNormals && pNormal) {
      const cVector3f vNormal(pNormal[i * 3], pNormal[i * 3 + 1], pNormal[i * 3 + 2]);
      pLow->DrawLine(vPos, vPos + vNormal * 0.1f, cColor(0.5f, 0.5f, 1, 1));
    }
    if (bTangents && pTangent && bHasTangents) {
      const cVector3f vTangent(pTangent[i * 4], pTangent[i * 4 + 1], pTangent[i * 4 + 2]);
      // Tangent lines are twice as long as normal lines, 0.2 against 0.1, and red instead of light
      // blue, so the two can be told apart.
      pLow->DrawLine(vPos, vPos + vTangent * 0.2f, cColor(1, 0, 0, 1));
    }
  }
}

}  // namespace kes
