// Ordering and applying the levels of a render-state tree.
#include "graphics/RenderState.h"

#include <cmath>

#include "graphics/AmbProgramSetup.h"
#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/RenderSettings.h"
#include "graphics/Texture.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "scene/Camera3D.h"
#include "scene/Light3DSpot.h"
#include "scene/Renderable.h"

namespace kes {

namespace {

// Descending order of the expensive levels: -1 below, 1 above, 0 equal.
template <class T>
int Order(const T& a, const T& b) {
  // The result is used with "above zero goes first", so on these levels the larger value is
  // visited first.
  if (a == b) return 0;
  return a < b ? -1 : 1;
}

template <class T>
int OrderPtr(T* a, T* b) {
  // Comparing the addresses as integers gives a total order, which the language does not promise
  // for < on pointers to unrelated objects.
  return Order(reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b));
}

const char* NameOf(iResourceBase* apResource) { return apResource ? apResource->GetName().c_str() : ""; }

}  // namespace

const char* ApplyMaterialBlendFunc(iLowLevelGraphics* apLowLevel, eMaterialBlendMode aMode) {
  // Blending is turned on for every mode, even the default one, whose factors of one and zero
  // simply replace the target. The returned name is a literal meant for the log.
  apLowLevel->SetBlendActive(true);
  switch (aMode) {
    case eMaterialBlendMode_Add:
      apLowLevel->SetBlendFunc(eBlendFunc_One, eBlendFunc_One);
      return "Add";
    case eMaterialBlendMode_Mul:
      // The source counts for nothing by itself and the target is multiplied by it: 0.5 over 0.8
      // gives 0.4.
      apLowLevel->SetBlendFunc(eBlendFunc_Zero, eBlendFunc_SrcColor);
      return "Mul";
    case eMaterialBlendMode_MulX2:
      // Both terms are source times target, so their sum is twice the product. A source of 0.5
      // leaves the target as it is: 0.5 over 0.8 gives 0.8.
      apLowLevel->SetBlendFunc(eBlendFunc_DestColor, eBlendFunc_SrcColor);
      return "MulX2";
    case eMaterialBlendMode_Alpha:
      apLowLevel->SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha);
      return "Alpha";
    case eMaterialBlendMode_DestAlphaAdd:
      // The source is scaled by the alpha already in the target and then added, so an earlier pass
      // must have written that alpha.
      apLowLevel->SetBlendFunc(eBlendFunc_DestAlpha, eBlendFunc_One);
      return "DestAlphaAdd";
    default:
      apLowLevel->SetBlendFunc(eBlendFunc_One, eBlendFunc_Zero);
      return "Replace";
  }
}

//---------------------------------------------------------------------------------------
// Ordering

int iRenderState::Compare(const iRenderState* apState) const {
  // The type is taken from this side alone, so both states must come from the same tree level. An
  // unknown type compares equal to everything.
  switch (mType) {
    case eRenderStateType_Sector:
      return CompareSector(apState);
    case eRenderStateType_Pass:
      return ComparePass(apState);
    case eRenderStateType_DepthTest:
      return CompareDepthTest(apState);
    case eRenderStateType_Depth:
      return CompareDepth(apState);
    case eRenderStateType_Alpha:
      return CompareAlpha(apState);
    case eRenderStateType_Blend:
      return CompareBlend(apState);
    case eRenderStateType_VertexProgram:
      return CompareVtxProg(apState);
    case eRenderStateType_FragmentProgram:
      return CompareFragProg(apState);
    case eRenderStateType_Texture:
      return CompareTexture(apState);
    case eRenderStateType_VertexBuffer:
      return CompareVtxBuff(apState);
    case eRenderStateType_Matrix:
      return CompareMatrix(apState);
    case eRenderStateType_Render:
      return CompareRender(apState);
    default:
      return 0;
  }
}

int iRenderState::CompareSector(const iRenderState* apState) const {
  // Nearer sectors go first, so that their depth can hide what lies farther away. Here and in the
  // other 1-or-0 comparisons, 0 means "not before", which covers both equal and after.
  if (mfSectorDistance != apState->mfSectorDistance) return mfSectorDistance < apState->mfSectorDistance ? 1 : 0;
  // Two sectors can lie at the same distance, for instance 0 when the eye is inside both boxes.
  // The address keeps them apart, so each has its own node.
  if (mpSector != apState->mpSector)
    return reinterpret_cast<uintptr_t>(mpSector) < reinterpret_cast<uintptr_t>(apState->mpSector) ? 1 : 0;
  // Within a sector, objects using its ambient go first. Those with their own are split by red,
  // green and blue, as one node can set only one ambient colour; alpha is not looked at.
  if (mbOwnAmbient != apState->mbOwnAmbient) return mbOwnAmbient ? 0 : 1;
  if (!mbOwnAmbient) return 0;
  const cColor& a = mOwnAmbient;
  const cColor& b = apState->mOwnAmbient;
  if (a.r != b.r) return a.r < b.r ? 1 : 0;
  if (a.g != b.g) return a.g < b.g ? 1 : 0;
  return a.b < b.b ? 1 : 0;
}
// Lower pass numbers go first, so a material's passes are drawn in their numbered order.
int iRenderState::ComparePass(const iRenderState* apState) const { return mlPass < apState->mlPass ? 1 : 0; }
int iRenderState::CompareDepthTest(const iRenderState* apState) const {
  return static_cast<int>(mbDepthTest) < static_cast<int>(apState->mbDepthTest) ? 1 : 0;
}
int iRenderState::CompareDepth(const iRenderState* apState) const {
  // Depths closer than 0.00001 count as equal and share a node; otherwise the smaller z goes
  // first.
  if (std::fabs(mfZ - apState->mfZ) < 0.00001f) return 0;
  return mfZ < apState->mfZ ? 1 : -1;
}
int iRenderState::CompareAlpha(const iRenderState* apState) const { return Order(mAlphaMode, apState->mAlphaMode); }
int iRenderState::CompareBlend(const iRenderState* apState) const {
  // The channel mode weighs more than the blend mode, so all blend modes of one channel setting
  // are drawn together.
  const int lChannel = Order(mChannelMode, apState->mChannelMode);
  return lChannel != 0 ? lChannel : Order(mBlendMode, apState->mBlendMode);
}
int iRenderState::CompareVtxProg(const iRenderState* apState) const {
  return OrderPtr(mpVtxProgram, apState->mpVtxProgram);
}
int iRenderState::CompareFragProg(const iRenderState* apState) const {
  return OrderPtr(mpFragProgram, apState->mpFragProgram);
}
int iRenderState::CompareTexture(const iRenderState* apState) const {
  for (int i = 0; i < kMaxRenderTextureUnits; ++i) {
    // The first unit that differs decides, so objects share a texture node only if all their units
    // match.
    const int lOrder = OrderPtr(mpTexture[i], apState->mpTexture[i]);
    if (lOrder != 0) return lOrder;
  }
  return 0;
}
int iRenderState::CompareVtxBuff(const iRenderState* apState) const {
  return OrderPtr(mpVtxBuffer, apState->mpVtxBuffer);
}
int iRenderState::CompareMatrix(const iRenderState* apState) const {
  return OrderPtr(mpModelMatrix, apState->mpModelMatrix);
}
int iRenderState::CompareRender(const iRenderState* apState) const { return OrderPtr(mpObject, apState->mpObject); }

// Only the fields of the given type are copied; the rest of this state is left as it was. A field
// added to a level must be copied here as well, or the tree's nodes will not carry it.
void iRenderState::Set(const iRenderState* apSet) {
  mType = apSet->mType;
  switch (mType) {
    case eRenderStateType_Sector:
      mpSector = apSet->mpSector;
      mfSectorDistance = apSet->mfSectorDistance;
      // The rectangle is that of the first object in the node. AddToNode widens the node's copy as
      // further objects join.
      mbSeenRect = apSet->mbSeenRect;
      mSeenRect = apSet->mSeenRect;
      mbOwnAmbient = apSet->mbOwnAmbient;
      mOwnAmbient = apSet->mOwnAmbient;
      break;
    case eRenderStateType_Pass:
      mlPass = apSet->mlPass;
      break;
    case eRenderStateType_DepthTest:
      mbDepthTest = apSet->mbDepthTest;
      break;
    case eRenderStateType_Depth:
      mfZ = apSet->mfZ;
      break;
    case eRenderStateType_Alpha:
      mAlphaMode = apSet->mAlphaMode;
      break;
    case eRenderStateType_Blend:
      mBlendMode = apSet->mBlendMode;
      mChannelMode = apSet->mChannelMode;
      break;
    case eRenderStateType_VertexProgram:
      mpVtxProgram = apSet->mpVtxProgram;
      // The setup, the flags and the light are carried along but take no part in the comparison,
      // which looks at the program alone.
      mpVtxProgramSetup = apSet->mpVtxProgramSetup;
      mbUsesLight = apSet->mbUsesLight;
      mbUsesEye = apSet->mbUsesEye;
      mpLight = apSet->mpLight;
      break;
    case eRenderStateType_FragmentProgram:
      mpFragProgram = apSet->mpFragProgram;
      mpFragProgramSetup = apSet->mpFragProgramSetup;
      break;
    case eRenderStateType_Texture:
      for (int i = 0; i < kMaxRenderTextureUnits; ++i) mpTexture[i] = apSet->mpTexture[i];
      break;
    case eRenderStateType_VertexBuffer:
      mpVtxBuffer = apSet->mpVtxBuffer;
      break;
    case eRenderStateType_Matrix:
      mpModelMatrix = apSet->mpModelMatrix;
      mpInvModelMatrix = apSet->mpInvModelMatrix;
      mvScale = apSet->mvScale;
      break;
    case eRenderStateType_Render:
      mpObject = apSet->mpObject;
      break;
    default:
      break;
  }
}

//---------------------------------------------------------------------------------------
// Applying

void iRenderState::SetMode(cRenderSettings* apSettings) {
  switch (mType) {
    case eRenderStateType_Sector:
      SetSectorMode(apSettings);
      break;
    case eRenderStateType_Pass:
      SetPassMode(apSettings);
      break;
    case eRenderStateType_DepthTest:
      SetDepthTestMode(apSettings);
      break;
    case eRenderStateType_Depth:
      SetDepthMode(apSettings);
      break;
    case eRenderStateType_Alpha:
      SetAlphaMode(apSettings);
      break;
    case eRenderStateType_Blend:
      SetBlendMode(apSettings);
      break;
    case eRenderStateType_VertexProgram:
      SetVtxProgMode(apSettings);
      break;
    case eRenderStateType_FragmentProgram:
      SetFragProgMode(apSettings);
      break;
    case eRenderStateType_Texture:
      SetTextureMode(apSettings);
      break;
    case eRenderStateType_VertexBuffer:
      SetVtxBuffMode(apSettings);
      break;
    case eRenderStateType_Matrix:
      SetMatrixMode(apSettings);
      break;
    case eRenderStateType_Render:
      SetRenderMode(apSettings);
      break;
    default:
      break;
  }
}

void iRenderState::SetSectorMode(cRenderSettings* apSettings) {
  apSettings->LogLine("Sector: %d\n", LogId(mpSector));
  // The sector and ambient fields must be stored before SectorAmbientColor is called below, since
  // it reads them.
  apSettings->mpSector = mpSector;
  apSettings->mbOwnAmbient = mbOwnAmbient;
  apSettings->mOwnAmbient = mOwnAmbient;
  // The scissor test is switched off explicitly for a node without a rectangle, so that the
  // previous sector's does not stay in force.
  apSettings->mpLowLevel->SetScissorActive(mbSeenRect);
  if (mbSeenRect) apSettings->mpLowLevel->SetScissorRect(mSeenRect);
  apSettings->mpLowLevel->SetTextureConstantColor(apSettings->SectorAmbientColor());
  // The next fragment-program state binds its program again and reruns its setup, which
  // reads the sector's ambient.
  apSettings->mpFragmentProgram = nullptr;
}

// A pass sets no state. Its level exists only to keep the passes in order.
void iRenderState::SetPassMode(cRenderSettings* apSettings) { apSettings->LogLine("Pass: %d\n", mlPass); }

void iRenderState::SetDepthTestMode(cRenderSettings* apSettings) {
  // The cache is compared first, here and in the setters below, so anything that changes the
  // device directly must bring cRenderSettings back in step, or a needed change is skipped.
  if (apSettings->mbDepthTest == mbDepthTest) return;
  apSettings->mpLowLevel->SetDepthTestActive(mbDepthTest);
  apSettings->mbDepthTest = mbDepthTest;
  apSettings->LogLine("Setting depth test: %d\n", mbDepthTest ? 1 : 0);
}

// Like the pass, the depth level only orders what is below it and has nothing to set.
void iRenderState::SetDepthMode(cRenderSettings*) {}

void iRenderState::SetAlphaMode(cRenderSettings* apSettings) {
  if (apSettings->mAlphaMode == mAlphaMode) return;
  apSettings->LogLine("Setting alpha: ");
  apSettings->mAlphaMode = mAlphaMode;
  if (mAlphaMode == eMaterialAlphaMode_Trans) {
    apSettings->mpLowLevel->SetAlphaTestActive(true);
    // A pixel with alpha 0.6 is kept and one with 0.59 is dropped.
    apSettings->mpLowLevel->SetAlphaTestFunc(eAlphaTestFunc_GreaterOrEqual, 0.6f);
    apSettings->LogLine("Trans");
  } else {
    apSettings->mpLowLevel->SetAlphaTestActive(false);
    apSettings->LogLine("Solid");
  }
  apSettings->LogLine("\n");
}

void iRenderState::SetBlendMode(cRenderSettings* apSettings) {
  iLowLevelGraphics* pLowLevel = apSettings->mpLowLevel;
  // Blend and channel modes are cached and checked separately, so a node that differs in only one
  // of them leaves the other alone.
  if (apSettings->mBlendMode != mBlendMode) {
    apSettings->LogLine("Setting blend mode: ");
    apSettings->mBlendMode = mBlendMode;
    if (mBlendMode == eMaterialBlendMode_None) {
      pLowLevel->SetBlendActive(false);
      apSettings->LogLine("None");
    } else {
      apSettings->LogLine("%s", ApplyMaterialBlendFunc(pLowLevel, mBlendMode));
    }
    apSettings->LogLine("\n");
  }
  if (apSettings->mChannelMode != mChannelMode) {
    apSettings->LogLine("Setting channel: ");
    apSettings->mChannelMode = mChannelMode;
    switch (mChannelMode) {
      case eMaterialChannelMode_RGB:
        // Alpha writes are off, which keeps the target's alpha for a later pass that blends by it.
        pLowLevel->SetColorWriteActive(true, true, true, false);
        apSettings->LogLine("RGB");
        break;
      case eMaterialChannelMode_A:
        pLowLevel->SetColorWriteActive(false, false, false, true);
        apSettings->LogLine("A");
        break;
      case eMaterialChannelMode_Z:
        // No colour is written at all, so such a pass can leave its mark only in depth or stencil.
        pLowLevel->SetColorWriteActive(false, false, false, false);
        apSettings->LogLine("Z");
        break;
      default:
        pLowLevel->SetColorWriteActive(true, true, true, true);
        apSettings->LogLine("RGBA");
        break;
    }
    apSettings->LogLine("\n");
  }
}

namespace {
void SetLightColor(iGpuProgram* apProgram, iLight3D* apLight) {
  // Without a light the program keeps whatever LightColor it had.
  if (apLight == nullptr) return;
  const cColor& col = apLight->GetDiffuseColor();
  apProgram->SetVec4f("LightColor", col.r, col.g, col.b, col.a);
}
}  // namespace

void iRenderState::SetVtxProgMode(cRenderSettings* apSettings) {
  if (mpVtxProgram != apSettings->mpVertexProgram) {
    if (mpVtxProgram)
      apSettings->LogLine("Setting vertex program: '%s'/%d ", NameOf(mpVtxProgram), LogId(mpVtxProgram));
    else
      apSettings->LogLine("Setting vertex program: NULL ");

    // Unbinding is needed only when no program follows. Going from one program to another leads
    // straight to the new Bind.
    if (mpVtxProgram == nullptr && apSettings->mpVertexProgram) {
      apSettings->mpVertexProgram->UnBind();
      apSettings->LogLine("Unbinding old ");
    }
    apSettings->mpVertexProgram = mpVtxProgram;

    if (mpVtxProgram) {
      apSettings->LogLine("Binding new ");
      // The program is bound before its setup and its light values are sent, since both work on
      // this program.
      mpVtxProgram->Bind();
      if (mpVtxProgramSetup) {
        apSettings->LogLine("Custom setup %d ", LogId(mpVtxProgramSetup));
        mpVtxProgramSetup->Setup(mpVtxProgram, apSettings);
      }
      apSettings->mpVtxProgramSetup = mpVtxProgramSetup;
      // A new program has not yet been given its matrices. Without this, SetMatrixMode would
      // return early for a second object in a row without a model matrix, and leave them unset.
      apSettings->mbMatrixWasNULL = false;
      if (mbUsesLight) {
        apSettings->LogLine("Setting light properites ");
        SetLightColor(mpVtxProgram, mpLight);
        apSettings->mpLight = mpLight;
      } else {
        apSettings->mpLight = nullptr;
      }
      apSettings->mbVtxUseLight = mbUsesLight;
      apSettings->mbUsesEye = mbUsesEye;
    }
    apSettings->LogLine("\n");
  } else if (mpVtxProgram && mbUsesLight && mpLight != apSettings->mpLight) {
    apSettings->LogLine("Setting new light properites\n");
    // The program stays bound; only the colour is sent again, because the light differs from the
    // one last used with it.
    SetLightColor(mpVtxProgram, mpLight);
    apSettings->mpLight = mpLight;
  }
}

namespace {
/// A solid surface's depth pass under a black ambient light comes out black whatever its
/// texture: the stand-in draws that black without sampling the texture per pixel (and without
/// the driver building a texturing variant of the pass). See-through surfaces keep the ambient
/// program, whose texture alpha their alpha test needs.
bool DrawsBlackAmbient(const iMaterialProgramSetup* apSetup, const cRenderSettings* apSettings) {
  if (apSetup != &gAmbProgramSetup || apSettings->mpBlackAmbientFragmentProgram == nullptr) return false;
  // The alpha mode is read from the settings, which works because the alpha level lies above the
  // fragment program in the tree and has been applied by now.
  if (apSettings->mAlphaMode != eMaterialAlphaMode_Solid) return false;
  const cColor ambient = apSettings->SectorAmbientColor();
  return ambient.r == 0 && ambient.g == 0 && ambient.b == 0;
}
}  // namespace

void iRenderState::SetFragProgMode(cRenderSettings* apSettings) {
  const bool bBlack = mpFragProgram && DrawsBlackAmbient(mpFragProgramSetup, apSettings);
  iGpuProgram* pProgram = bBlack ? apSettings->mpBlackAmbientFragmentProgram : mpFragProgram;
  if (pProgram == apSettings->mpFragmentProgram) return;
  if (pProgram)
    apSettings->LogLine("Setting fragment program: '%s' /%d ", NameOf(pProgram), LogId(pProgram));
  else
    apSettings->LogLine("Setting fragment program: NULL");
  if (apSettings->mpFragmentProgram) apSettings->mpFragmentProgram->UnBind();
  apSettings->mpFragmentProgram = pProgram;
  if (pProgram) {
    apSettings->LogLine("Binding new ");
    pProgram->Bind();
    if (mpFragProgramSetup && !bBlack) mpFragProgramSetup->Setup(pProgram, apSettings);
  }
  apSettings->LogLine("\n");
}

void iRenderState::SetTextureMode(cRenderSettings* apSettings) {
  for (int i = 0; i < kMaxRenderTextureUnits; ++i) {
    // Each unit is cached on its own, so two materials that differ in one texture cause one
    // change. A null texture clears its unit.
    if (apSettings->mpTexture[i] == mpTexture[i]) continue;
    if (mpTexture[i])
      apSettings->LogLine("Setting texture: %d / %d : '%s'\n", i, LogId(mpTexture[i]), NameOf(mpTexture[i]));
    else
      apSettings->LogLine("Setting texture: %d / %d : NULL\n", i, LogId(mpTexture[i]));
    apSettings->mpLowLevel->SetTexture(i, mpTexture[i]);
    apSettings->mpTexture[i] = mpTexture[i];
  }
}

void iRenderState::SetVtxBuffMode(cRenderSettings* apSettings) {
  if (mpVtxBuffer == apSettings->mpVtxBuffer) return;
  apSettings->LogLine("Setting vertex buffer: %d\n", LogId(mpVtxBuffer));
  // The old buffer is released before the new one is bound; the other way round, the unbinding
  // could undo the new binding.
  if (apSettings->mpVtxBuffer) apSettings->mpVtxBuffer->UnBind();
  apSettings->mpVtxBuffer = mpVtxBuffer;
  if (mpVtxBuffer) mpVtxBuffer->Bind();
}

void iRenderState::SetMatrixMode(cRenderSettings* apSettings) {
  iLowLevelGraphics* pLowLevel = apSettings->mpLowLevel;
  const cMatrixf& mtxView = apSettings->mpCamera->GetViewMatrix();
  if (mpModelMatrix) {
    if (apSettings->mbLog) apSettings->LogLine("Setting model matrix: %s ", cMath::MatrixToChar(*mpModelMatrix));
    pLowLevel->SetMatrix(eMatrix_ModelView, cMath::MatrixMul(mtxView, *mpModelMatrix));
    apSettings->mbMatrixWasNULL = false;
  } else {
    // The view matrix alone is already set and the program has its values, so a run of objects
    // without a model matrix skips all the work below.
    if (apSettings->mbMatrixWasNULL) return;
    apSettings->LogLine("Setting model matrix: Identity (NULL) ");
    pLowLevel->SetMatrix(eMatrix_ModelView, mtxView);
    apSettings->mbMatrixWasNULL = true;
  }

  iGpuProgram* pProgram = apSettings->mpVertexProgram;
  if (pProgram == nullptr) return;
  // No matrix is passed in: the call names the combined one, so the modelview matrix has to be set
  // above first.
  pProgram->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
  if (apSettings->mpVtxProgramSetup) apSettings->mpVtxProgramSetup->SetupMatrix(mpModelMatrix, apSettings);

  iLight3D* pLight = apSettings->mpLight;
  if (apSettings->mbVtxUseLight && pLight) {
    apSettings->LogLine("Light ");
    cVector3f vLightPos = pLight->GetLightPosition();
    const float fRange = pLight->GetFarAttenuation();
    // A range of 0 gives a factor of 0 instead of a division by zero.
    const float fInvRange = fRange != 0 ? 1.0f / fRange : 0.0f;
    cVector3f vLightDirMul(fInvRange, fInvRange, fInvRange);
    if (mpModelMatrix && mpInvModelMatrix) {
      // The light is moved into the object's own space, so that the program can compare it with
      // untransformed vertices. Without both matrices it stays in world space.
      vLightPos = cMath::MatrixMul(*mpInvModelMatrix, vLightPos);
      // The scale turns object-space distances back into world ones. With a scale of 2 and a range
      // of 10 the factor is 0.2, so a vertex 5 object units away, which is 10 in the world, comes
      // out at 1, the edge of the range.
      vLightDirMul = cVector3f(mvScale.x * fInvRange, mvScale.y * fInvRange, mvScale.z * fInvRange);
    }
    pProgram->SetVec3f("LightPos", vLightPos.x, vLightPos.y, vLightPos.z);
    pProgram->SetVec3f("LightDirMul", vLightDirMul.x, vLightDirMul.y, vLightDirMul.z);
    apSettings->LogLine("(%f : %f : %f) LightDirMul (%f : %f : %f) ", vLightPos.x, vLightPos.y, vLightPos.z,
                        vLightDirMul.x, vLightDirMul.y, vLightDirMul.z);
    if (pLight->GetLightType() == eLight3DType_Spot) {
      apSettings->LogLine("SpotLightViewProj ");
      const cMatrixf& mtxSpot = static_cast<cLight3DSpot*>(pLight)->GetViewProjMatrix();
      // The model matrix is applied first, so the spotlight's projection also starts from
      // untransformed vertices. The cast above relies on the type check.
      pProgram->SetMatrixf("spotViewProj", mpModelMatrix ? cMath::MatrixMul(mtxSpot, *mpModelMatrix) : mtxSpot);
    }
  }
  if (apSettings->mbUsesEye) {
    apSettings->LogLine("Eye ");
    cVector3f vEye = apSettings->mpCamera->GetEyePosition();
    // The eye goes into object space for the same reason as the light, to be in the same space as
    // the vertices.
    if (mpModelMatrix && mpInvModelMatrix) vEye = cMath::MatrixMul(*mpInvModelMatrix, vEye);
    pProgram->SetVec3f("EyePos", vEye.x, vEye.y, vEye.z);
  }
  apSettings->LogLine("\n");
}

void iRenderState::SetRenderMode(cRenderSettings* apSettings) {
  apSettings->LogLine("Drawing\n-----------------\n");
  // The buffer is the one bound by the level above, not fetched from the object. Without one there
  // is nothing to draw.
  if (apSettings->mpVtxBuffer == nullptr) return;
  // Bit 0x80 of the debug flags draws the same buffer as a line strip; other bits have no effect
  // here.
  if (apSettings->mDebugFlags & 0x80)
    apSettings->mpVtxBuffer->Draw(eVertexBufferDrawType_LineStrip);
  else
    apSettings->mpVtxBuffer->Draw();
}

}  // namespace kes
