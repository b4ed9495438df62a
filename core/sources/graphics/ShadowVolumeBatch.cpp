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

// Indices one method gathers before it is drawn, whatever slots are left (with as many
// vertices at most, about 64 MB in all).
constexpr int kMaxVertices = 2 * 1024 * 1024;

}  // namespace

// Marks shadow volumes in the stencil buffer, for one caster or for many at once. Add copies a
// caster's vertices into one of two stream buffers, one per stencil method, and tags them with the
// number of a slot in the program's matrix array, where the caster's own matrix goes. Flush
// uploads the buffers that hold anything, draws them through DrawShadowStencil and frees the
// slots. The slots are shared by both methods, so both buffers are drawn together, and a Flush has
// to follow the last Add.
void DrawShadowStencil(iVertexBuffer* apBuffer, unsigned int* apIndices, int alCount, bool abZFail,
                       cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel) {
  auto Draw = [&]() {
    if (apIndices)
      apBuffer->DrawIndices(apIndices, alCount, eVertexBufferDrawType_Tri);
    else
      apBuffer->Draw(eVertexBufferDrawType_Tri);
  };
  // Front faces count one way and back faces the other: where they fail the depth test for
  // Z-fail, where they pass it for Z-pass.
  const eStencilOp frontOp = abZFail ? eStencilOp_DecrementWrap : eStencilOp_IncrementWrap;
  // The wrapping forms keep the sum right in any drawing order: in an 8-bit stencil, a decrement
  // at 0 gives 255 and the matching increment returns it to 0, where a clamped count would end at
  // 1.
  const eStencilOp backOp = abZFail ? eStencilOp_IncrementWrap : eStencilOp_DecrementWrap;
  auto ZFailOp = [&](eStencilOp aOp) { return abZFail ? aOp : eStencilOp_Keep; };
  auto ZPassOp = [&](eStencilOp aOp) { return abZFail ? eStencilOp_Keep : aOp; };
  if (apLowLevel->GetCaps(eGraphicCaps_TwoSidedStencil) != 0) {
    const eRenderSettingsStencil want = abZFail ? eRenderSettingsStencil_ZFail : eRenderSettingsStencil_ZPass;
    // The stencil state is set again just when the method changes. Other code that alters the
    // stencil must therefore change mlLastShadowAlgo too, or this would skip a setup it needs.
    if (apSettings->mlLastShadowAlgo != want) {
      apLowLevel->SetStencilTwoSide(eStencilFunc_Always, eStencilFunc_Always, 0, 0, eStencilOp_Keep, ZFailOp(frontOp),
                                    ZPassOp(frontOp), eStencilOp_Keep, ZFailOp(backOp), ZPassOp(backOp));
      apSettings->mlLastShadowAlgo = want;
    }
    apSettings->LogLine(" Drawing front and back simultaneously.\n");
    Draw();
    return;
  }

  apSettings->LogLine(" Drawing front and back separately.\n");
  apLowLevel->SetStencil(eStencilFunc_Always, 0, 0, eStencilOp_Keep, ZFailOp(frontOp), ZPassOp(frontOp));
  Draw();

  // The second pass draws the faces the first one culled. Counter-clockwise culling is expected on
  // entry and is put back at the end.
  apLowLevel->SetCullMode(eCullMode_Clockwise);
  apLowLevel->SetStencil(eStencilFunc_Always, 0, 0, eStencilOp_Keep, ZFailOp(backOp), ZPassOp(backOp));
  Draw();
  apLowLevel->SetCullMode(eCullMode_CounterClockwise);
}

void UseShadowBuffer(iVertexBuffer* apBuffer, cRenderSettings* apSettings) {
  // mpVtxBuffer records what is bound, which saves rebinding for consecutive draws from one
  // buffer. It has to stay in step with the real binding.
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
  // Assigned last, so the slot count is not taken over unless the buffers have been created and
  // compiled.
  mlSlots = lSlots;
}

cShadowVolumeBatch::~cShadowVolumeBatch() {
  for (cMethod& method : mvMethods) delete method.mpBuffer;
}

// Appends one caster to the batch. Its matrix is taken from the current model-view and projection
// state, so the caller must have set that before the call.
void cShadowVolumeBatch::Add(const float* apPositions, const unsigned int* apIndices, int alCount,
                             const cVector3f& avLightPos, bool abZFail, cRenderSettings* apSettings,
                             iLowLevelGraphics* apLowLevel) {
  if (!IsUsable() || alCount <= 0) return;
  cMethod& method = mvMethods[abZFail ? 1 : 0];
  // A full matrix array or too many indices forces a draw first. With 2,000,000 indices gathered,
  // 100,000 more would pass the limit of 2,097,152. A single caster above the limit is still
  // accepted when its buffer is empty.
  if (mlUsedSlots == mlSlots || (method.mlIndices > 0 && method.mlIndices + alCount > kMaxVertices)) {
    Flush(apSettings, apLowLevel);
  }
  const int lSlot = mlUsedSlots;
  // Done before a slot or a vertex is taken, so returning here leaves no half-added caster.
  if (!mpProgram->SetMatrixfArrayElement(kMatrixArray, lSlot, eGpuProgramMatrix_ModelViewProjection,
                                         eGpuProgramMatrixOp_Identity)) {
    return;
  }
  ++mlUsedSlots;

  // Each vertex the caster's indices name is copied out once; its copy's place in the batch is
  // kept in the remap table (empty again when this caster is done).
  const int lFirst = method.mlVertices;
  const int lFirstIndex = method.mlIndices;
  // Room for the worst case, in which no index repeats. The array pointers are fetched after
  // resizing, since growing an array can move it.
  method.mpBuffer->ResizeArray(eVertexFlag_Position, (lFirst + alCount) * 4);
  method.mpBuffer->ResizeArray(eVertexFlag_Texture0, (lFirst + alCount) * 3);
  method.mpBuffer->ResizeIndices(lFirstIndex + alCount);
  float* pPos = method.mpBuffer->GetArray(eVertexFlag_Position);
  float* pSlot = method.mpBuffer->GetArray(eVertexFlag_Texture0);
  unsigned int* pOut = method.mpBuffer->GetIndices() + lFirstIndex;
  const float fSlot = static_cast<float>(lSlot);
  int lVertices = lFirst;
  for (int i = 0; i < alCount; ++i) {
    const unsigned int lIndex = apIndices[i];
    if (lIndex >= mvRemap.size()) mvRemap.resize(static_cast<size_t>(lIndex) + 1, -1);
    int& lCopy = mvRemap[lIndex];
    // Indices 7, 3, 7 with lFirst at 100 copy vertex 7 to 100 and vertex 3 to 101, and write out
    // 100, 101, 100.
    if (lCopy < 0) {
      lCopy = lVertices++;
      const float* p = apPositions + static_cast<size_t>(lIndex) * 4;
      float* pTo = pPos + static_cast<size_t>(lCopy) * 4;
      // The one-caster program's own sum, made here: the copy minus the light, at infinity.
      if (p[3] < 0.5f) {
        // For a light at (1, 2, 4), a vertex (5, 2, 0) becomes the direction (4, 0, -4), pointing
        // away from the light.
        pTo[0] = p[0] - avLightPos.x;
        pTo[1] = p[1] - avLightPos.y;
        pTo[2] = p[2] - avLightPos.z;
        pTo[3] = 0;
      } else {
        std::copy(p, p + 4, pTo);
      }
      float* pSlotTo = pSlot + static_cast<size_t>(lCopy) * 3;
      pSlotTo[0] = fSlot;
      pSlotTo[1] = 0;
      pSlotTo[2] = 0;
    }
    pOut[i] = static_cast<unsigned int>(lCopy);
  }
  // Resets just the entries this caster touched, so the cost follows its index count and not the
  // size of the table.
  for (int i = 0; i < alCount; ++i) mvRemap[apIndices[i]] = -1;
  method.mlVertices = lVertices;
  method.mlIndices = lFirstIndex + alCount;
  // Gives back the unused part of the worst-case room, so that the upload covers real vertices
  // alone.
  method.mpBuffer->ResizeArray(eVertexFlag_Position, lVertices * 4);
  method.mpBuffer->ResizeArray(eVertexFlag_Texture0, lVertices * 3);
}

void cShadowVolumeBatch::Flush(cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel) {
  for (int lMethod = 0; lMethod < 2; ++lMethod) {
    cMethod& method = mvMethods[lMethod];
    if (method.mlIndices == 0) continue;
    iVertexBuffer* pBuffer = method.mpBuffer;
    pBuffer->UpdateData(eVertexFlag_Position | eVertexFlag_Texture0, true);
    pBuffer->SetElementNum(method.mlIndices);
    UseShadowBuffer(pBuffer, apSettings);
    // Null indices make the buffer draw its own. Entry 1 is the Z-fail method, matching the choice
    // in Add.
    DrawShadowStencil(pBuffer, nullptr, 0, lMethod == 1, apSettings, apLowLevel);
    ++mlDraws;
    method.mlVertices = 0;
    method.mlIndices = 0;
    pBuffer->ResizeArray(eVertexFlag_Position, 0);
    pBuffer->ResizeArray(eVertexFlag_Texture0, 0);
    pBuffer->ResizeIndices(0);
  }
  // Freed after both draws, because vertices of either method may refer to any slot in the shared
  // array.
  mlUsedSlots = 0;
}

}  // namespace kes
