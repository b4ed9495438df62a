// Shadow volumes into the stencil buffer: the methods' stencil operations, and the batch that
// draws the volumes of many casters at once.
#include "graphics/ShadowVolumeBatch.h"

#include <algorithm>

#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/RenderSettings.h"
#include "graphics/VertexBuffer.h"

namespace kes {

namespace {

// Vertices one method gathers before it is drawn, whatever slots are left: about 56 MB with
// the slot coordinates.
constexpr int kMaxVertices = 2 * 1024 * 1024;

}  // namespace

void DrawShadowStencil(iVertexBuffer* apBuffer, unsigned int* apIndices, int alCount, bool abZFail,
                       cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel) {
  auto Draw = [&]() {
    if (apIndices)
      apBuffer->DrawIndices(apIndices, alCount, eVertexBufferDrawType_Tri);
    else
      apBuffer->Draw(eVertexBufferDrawType_Tri);
  };
  if (apLowLevel->GetCaps(eGraphicCaps_TwoSidedStencil) != 0) {
    const eRenderSettingsStencil want = abZFail ? eRenderSettingsStencil_ZFail : eRenderSettingsStencil_ZPass;
    if (apSettings->mlLastShadowAlgo != want) {
      if (abZFail) {
        apLowLevel->SetStencilTwoSide(eStencilFunc_Always, eStencilFunc_Always, 0, 0, eStencilOp_Keep,
                                      eStencilOp_DecrementWrap, eStencilOp_Keep, eStencilOp_Keep,
                                      eStencilOp_IncrementWrap, eStencilOp_Keep);
      } else {
        apLowLevel->SetStencilTwoSide(eStencilFunc_Always, eStencilFunc_Always, 0, 0, eStencilOp_Keep, eStencilOp_Keep,
                                      eStencilOp_IncrementWrap, eStencilOp_Keep, eStencilOp_Keep,
                                      eStencilOp_DecrementWrap);
      }
      apSettings->mlLastShadowAlgo = want;
    }
    apSettings->LogLine(" Drawing front and back simultaneously.\n");
    Draw();
    return;
  }

  apSettings->LogLine(" Drawing front and back separately.\n");
  const eStencilOp firstOp = abZFail ? eStencilOp_DecrementWrap : eStencilOp_IncrementWrap;
  const eStencilOp secondOp = abZFail ? eStencilOp_IncrementWrap : eStencilOp_DecrementWrap;
  if (abZFail)
    apLowLevel->SetStencil(eStencilFunc_Always, 0, 0, eStencilOp_Keep, firstOp, eStencilOp_Keep);
  else
    apLowLevel->SetStencil(eStencilFunc_Always, 0, 0, eStencilOp_Keep, eStencilOp_Keep, firstOp);
  Draw();

  apLowLevel->SetCullMode(eCullMode_Clockwise);
  if (abZFail)
    apLowLevel->SetStencil(eStencilFunc_Always, 0, 0, eStencilOp_Keep, secondOp, eStencilOp_Keep);
  else
    apLowLevel->SetStencil(eStencilFunc_Always, 0, 0, eStencilOp_Keep, eStencilOp_Keep, secondOp);
  Draw();
  apLowLevel->SetCullMode(eCullMode_CounterClockwise);
}

void UseShadowBuffer(iVertexBuffer* apBuffer, cRenderSettings* apSettings) {
  if (apBuffer == apSettings->mpVtxBuffer) return;
  apSettings->LogLine(" Setting vertex buffer %d\n", LogId(apBuffer));
  if (apSettings->mpVtxBuffer) apSettings->mpVtxBuffer->UnBind();
  apBuffer->Bind();
  apSettings->mpVtxBuffer = apBuffer;
}

//---------------------------------------------------------------------------------------

const char* const cShadowVolumeBatch::kMatrixArray = "casterMatrices";

cShadowVolumeBatch::cShadowVolumeBatch(iLowLevelGraphics* apLowLevel, iGpuProgram* apProgram) : mpProgram(apProgram) {
  if (apLowLevel == nullptr || apProgram == nullptr) return;
  const int lSlots = apProgram->GetMatrixArraySize(kMatrixArray);
  if (lSlots <= 0) return;
  for (cMethod& method : mvMethods) {
    // Positions, and the caster's slot as the first texture coordinate.
    method.mpBuffer = apLowLevel->CreateVertexBuffer(eVertexFlag_Position | eVertexFlag_Texture0,
                                                     eVertexBufferDrawType_Tri, eVertexBufferUsageType_Stream, 0, 0);
    if (method.mpBuffer == nullptr || !method.mpBuffer->Compile(0)) return;
  }
  mlSlots = lSlots;
}

cShadowVolumeBatch::~cShadowVolumeBatch() {
  for (cMethod& method : mvMethods) delete method.mpBuffer;
}

void cShadowVolumeBatch::Add(const float* apPositions, const unsigned int* apIndices, int alCount,
                             const cVector3f& avLightPos, bool abZFail, cRenderSettings* apSettings,
                             iLowLevelGraphics* apLowLevel) {
  if (!IsUsable() || alCount <= 0) return;
  cMethod& method = mvMethods[abZFail ? 1 : 0];
  if (mlUsedSlots == mlSlots || (method.mlVertices > 0 && method.mlVertices + alCount > kMaxVertices)) {
    Flush(apSettings, apLowLevel);
  }
  const int lSlot = mlUsedSlots;
  if (!mpProgram->SetMatrixfArrayElement(kMatrixArray, lSlot, eGpuProgramMatrix_ModelViewProjection,
                                         eGpuProgramMatrixOp_Identity)) {
    return;
  }
  ++mlUsedSlots;

  const int lFirst = method.mlVertices;
  method.mlVertices += alCount;
  method.mpBuffer->ResizeArray(eVertexFlag_Position, method.mlVertices * 4);
  method.mpBuffer->ResizeArray(eVertexFlag_Texture0, method.mlVertices * 3);
  float* pPos = method.mpBuffer->GetArray(eVertexFlag_Position) + static_cast<size_t>(lFirst) * 4;
  float* pSlot = method.mpBuffer->GetArray(eVertexFlag_Texture0) + static_cast<size_t>(lFirst) * 3;
  const float fSlot = static_cast<float>(lSlot);
  for (int i = 0; i < alCount; ++i) {
    const float* p = apPositions + static_cast<size_t>(apIndices[i]) * 4;
    // The one-caster program's own sum, made here: the copy minus the light, at infinity.
    if (p[3] < 0.5f) {
      pPos[0] = p[0] - avLightPos.x;
      pPos[1] = p[1] - avLightPos.y;
      pPos[2] = p[2] - avLightPos.z;
      pPos[3] = 0;
    } else {
      std::copy(p, p + 4, pPos);
    }
    pSlot[0] = fSlot;
    pSlot[1] = 0;
    pSlot[2] = 0;
    pPos += 4;
    pSlot += 3;
  }
}

void cShadowVolumeBatch::Flush(cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel) {
  for (int lMethod = 0; lMethod < 2; ++lMethod) {
    cMethod& method = mvMethods[lMethod];
    if (method.mlVertices == 0) continue;
    iVertexBuffer* pBuffer = method.mpBuffer;
    // Each vertex is drawn once, in order: the indices only ever need to grow.
    const int lIndices = pBuffer->GetIndexNum();
    const bool bGrow = lIndices < method.mlVertices;
    if (bGrow) {
      const int lNew = std::max(method.mlVertices, lIndices * 2);
      pBuffer->ResizeIndices(lNew);
      unsigned int* pIndices = pBuffer->GetIndices();
      for (int i = lIndices; i < lNew; ++i) pIndices[i] = static_cast<unsigned int>(i);
    }
    pBuffer->UpdateData(eVertexFlag_Position | eVertexFlag_Texture0, bGrow);
    pBuffer->SetElementNum(method.mlVertices);
    UseShadowBuffer(pBuffer, apSettings);
    DrawShadowStencil(pBuffer, nullptr, 0, lMethod == 1, apSettings, apLowLevel);
    ++mlDraws;
    method.mlVertices = 0;
    pBuffer->ResizeArray(eVertexFlag_Position, 0);
    pBuffer->ResizeArray(eVertexFlag_Texture0, 0);
  }
  mlUsedSlots = 0;
}

}  // namespace kes
