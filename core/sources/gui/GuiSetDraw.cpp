// GUI set drawing: the draw queue with its clip regions, text, the mouse pointer, and the
// rendering of the queue in quad batches in 2D or on a plane in the 3D scene.
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Texture.h"
#include "gui/Gui.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiMaterial.h"
#include "gui/GuiSet.h"
#include "gui/Widget.h"
#include "math/Math.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"

namespace kes {

namespace {
// The material given to DrawGfx wins over the element's own. The sort order, the batch breaks and
// the material hooks all ask here, so they agree on where one material ends and the next begins.
iGuiMaterial* MaterialOf(const cGuiRenderObject& aObject) {
  return aObject.mpCustomMaterial != nullptr ? aObject.mpCustomMaterial : aObject.mpGfx->GetMaterial();
}

/// A pixel coordinate as an int, limited so that no float outside the int range is converted.
int ToPixel(float afX) {
  // Only NaN differs from itself. It would fail both range tests below and reach the cast, which
  // is undefined for it.
  if (afX != afX) return 0;
  if (afX < -1e9f) return -1000000000;
  if (afX > 1e9f) return 1000000000;
  return static_cast<int>(afX);
}

// Vertex arrays the GUI's quads use: position, colour and texture unit 0 coordinates.
constexpr tVtxBatchFlag kGuiBatchFlags = eVtxBatchFlag_Position | eVtxBatchFlag_Color0 | eVtxBatchFlag_Texture0;
}  // namespace

// Depth comes first, so in 2D, where no depth test runs, a higher z is drawn later and covers a
// lower one. At equal z, objects that share region, material and texture end up side by side,
// which lets RenderClipRegion join them in one batch. The order of the DrawGfx calls is not a sort
// key, so objects that must overlap in a fixed way need different z values.
bool cGuiRenderObjectCompare::operator()(const cGuiRenderObject& aA, const cGuiRenderObject& aB) const {
  if (aA.mvPos.z != aB.mvPos.z) return aA.mvPos.z < aB.mvPos.z;

  // Newer first at each level, by creation serials: the same order in every run.
  if (aA.mpClipRegion != aB.mpClipRegion) return SerialOf(aA.mpClipRegion) > SerialOf(aB.mpClipRegion);

  const iGuiMaterial* pMatA = MaterialOf(aA);
  const iGuiMaterial* pMatB = MaterialOf(aB);
  if (pMatA != pMatB) return SerialOf(pMatA) > SerialOf(pMatB);

  const iTexture* pTexA = aA.mpGfx->GetTexture(0);
  const iTexture* pTexB = aB.mpGfx->GetTexture(0);
  // Equal textures give false, as a strict ordering requires: neither object then comes before the
  // other.
  return pTexA != pTexB && SerialOf(pTexA) > SerialOf(pTexB);
}

//-----------------------------------------------------------------------

void cGuiSet::DrawAll(float afTimeStep) {
  // The walk starts from the base region and the pointer is put back afterwards, so a DrawGfx call
  // made after the walk is not clipped by some widget's region.
  if (!mbActive) return;
  mpCurrentClipRegion = &mBaseClipRegion;
  mpWidgetRoot->Draw(afTimeStep, &mBaseClipRegion);
  mpCurrentClipRegion = &mBaseClipRegion;
}

// Queues the element; drawing waits for Render. The queued object keeps raw pointers to the
// element and the clip region, so both must live until then. A negative avSize.x selects the
// element's image size for both axes.
void cGuiSet::DrawGfx(cGuiGfxElement* apGfx, const cVector3f& avPos, const cVector2f& avSize, const cColor& aColor,
                      eGuiMaterial aMaterial) {
  if (apGfx == nullptr) return;
  cGuiClipRegion* pRegion = mpCurrentClipRegion;
  // A width or height of 0 clips everything away. A negative width means no clipping, both in the
  // test below and for the scissor in RenderClipRegion.
  if (pRegion == nullptr || pRegion->mRect.w == 0 || pRegion->mRect.h == 0) return;

  cGuiRenderObject object;
  object.mpGfx = apGfx;
  // The z parts are added as well, so an offset with a z also moves the object in the sort order.
  object.mvPos = avPos + apGfx->GetOffset() + mvDrawOffset;
  object.mvSize = avSize.x < 0 ? apGfx->GetImageSize() : avSize;
  if (pRegion->mRect.w > 0 &&
      !cMath::BoxCollision(pRegion->mRect, cRect2f(object.mvPos.x, object.mvPos.y, object.mvSize.x, object.mvSize.y))) {
    return;
  }

  apGfx->Flush();
  object.mColor = aColor;
  // eGuiMaterial_LastEnum stands for "no override" and leaves the choice to MaterialOf.
  object.mpCustomMaterial = aMaterial == eGuiMaterial_LastEnum ? nullptr : mpGui->GetMaterial(aMaterial);
  object.mpClipRegion = pRegion;
  m_setRenderObjects.insert(object);
}

// Queues one element per glyph. avSize multiplies the glyph's measures: with avSize.x 16, a glyph
// of width 0.5 and advance 0.6 is drawn 8 units wide and moves the pen by 9.6.
void cGuiSet::DrawFont(const tWString& asText, iFontData* apFont, const cVector3f& avPos, const cVector2f& avSize,
                       const cColor& aColor, eFontAlign aAlign, eGuiMaterial aMaterial) {
  if (apFont == nullptr) return;
  float fX = avPos.x;
  if (aAlign == eFontAlign_Right) {
    // avPos.x is the right end of the text here and its middle when centred: with x 400 and a
    // length of 100, the text starts at 300 or at 350.
    fX -= apFont->GetLength(avSize, asText.c_str());
  } else if (aAlign == eFontAlign_Center) {
    fX -= apFont->GetLength(avSize, asText.c_str()) * 0.5f;
  }

  for (wchar_t c : asText) {
    // GetLength above reads a C string and ends at the first null, so drawing stops there too.
    if (c == 0) break;
    const cGlyph* pGlyph = apFont->GetGlyph(static_cast<int>(c));
    if (pGlyph == nullptr || static_cast<int>(c) < apFont->GetFirstChar() ||
        static_cast<int>(c) > apFont->GetLastChar()) {
      // A skipped character does not move the pen, so the next glyph takes its place.
      continue;
    }
    DrawGfx(pGlyph->mpGuiGfx,
            cVector3f(fX + pGlyph->mvOffset.x * avSize.x, avPos.y + pGlyph->mvOffset.y * avSize.y, avPos.z),
            cVector2f(avSize.x * pGlyph->mvSize.x, avSize.y * pGlyph->mvSize.y), aColor, aMaterial);
    fX += pGlyph->mfAdvance * avSize.x;
  }
}

// Returns true even if no pointer is drawn, so ProcessCallbacks counts the message as handled
// either way.
bool cGuiSet::DrawMouse(iWidget* /*apWidget*/, cGuiMessageData& /*aData*/) {
  if (HasFocus() && mbDrawMouse && mpGfxCurrentPointer != nullptr) {
    DrawGfx(mpGfxCurrentPointer, cVector3f(mvMousePos.x, mvMousePos.y, mfMouseZ), mpGfxCurrentPointer->GetImageSize(),
            cColor(1, 1, 1, 1), eGuiMaterial_LastEnum);
  }
  return true;
}

// Has the form ProcessCallbacks calls, with the registered object first. The cast from void* is
// unchecked, so the callback must be registered with a cGuiSet pointer.
bool cGuiSet::DrawMouse_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData) {
  return static_cast<cGuiSet*>(apObject)->DrawMouse(apWidget, aData);
}

//-----------------------------------------------------------------------

void cGuiSet::Render() {
  iLowLevelGraphics* pLowLevel = mpGraphics != nullptr ? mpGraphics->GetLowLevel() : nullptr;
  if (pLowLevel == nullptr) {
    // The queue is emptied even when nothing can be drawn, or it would grow with every DrawAll. It
    // goes before the regions its objects point to.
    m_setRenderObjects.clear();
    mBaseClipRegion.Clear();
    mpCurrentClipRegion = &mBaseClipRegion;
    return;
  }

  if (mbIs3D) {
    pLowLevel->SetDepthTestActive(true);
    const float fDepth = mfVirtualMaxZ - mfVirtualMinZ;
    // Turns virtual units into plane units: a plane 2 wide with a virtual width of 800 gives
    // 0.0025 per unit. The y scale is negative because GUI y grows downwards. An empty depth range
    // flattens z to 0 instead of dividing by zero.
    const cVector3f vScale(mv3DSize.x / mvVirtualSize.x, -mv3DSize.y / mvVirtualSize.y,
                           fDepth != 0 ? mv3DSize.z / fDepth : 0.0f);
    // The plane lies in the world as seen by the scene's camera. Without a current 3D camera
    // (no scene, none set, or a 2D one) it is placed in view space.
    cMatrixf mtxModel = cMath::MatrixMul(m_mtx3DTransform, cMath::MatrixScale(vScale));
    iCamera* pCamera = mpScene != nullptr ? mpScene->GetCamera() : nullptr;
    if (pCamera != nullptr && pCamera->GetType() == eCameraType_3D) {
      mtxModel = cMath::MatrixMul(static_cast<cCamera3D*>(pCamera)->GetViewMatrix(), mtxModel);
    }
    pLowLevel->SetMatrix(eMatrix_ModelView, mtxModel);
    pLowLevel->SetCullActive(mbCullBackface);
  } else {
    pLowLevel->SetDepthTestActive(false);
    pLowLevel->SetIdentityMatrix(eMatrix_ModelView);
    pLowLevel->SetOrthoProjection(mvVirtualSize, mfVirtualMinZ, mfVirtualMaxZ);
  }

  RenderClipRegion();
  // The regions may go only now, when RenderClipRegion has emptied the queue that pointed to them.
  mBaseClipRegion.Clear();
  mpCurrentClipRegion = &mBaseClipRegion;

  if (mbIs3D && !mbCullBackface) pLowLevel->SetCullActive(true);
}

void cGuiSet::RenderClipRegion() {
  if (m_setRenderObjects.empty()) return;
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  pLowLevel->SetTexture(0, nullptr);

  const cVector2f vScreen = pLowLevel->GetScreenSize();
  const cVector2f vVirtual = pLowLevel->GetVirtualSize();
  // Regions are in virtual units and the scissor rectangle in screen pixels: a screen 1920 wide
  // over a virtual width of 800 gives 2.4, so a region at x 100 starts at pixel 240.
  const float fScaleX = vVirtual.x != 0 ? vScreen.x / vVirtual.x : 1.0f;
  const float fScaleY = vVirtual.y != 0 ? vScreen.y / vVirtual.y : 1.0f;

  iGuiMaterial* pPrevMaterial = nullptr;
  cGuiClipRegion* pPrevRegion = nullptr;
  bool bFirst = true;

  auto it = m_setRenderObjects.begin();
  while (it != m_setRenderObjects.end()) {
    iTexture* pTexture = it->mpGfx->GetTexture(0);
    iGuiMaterial* pMaterial = MaterialOf(*it);
    cGuiClipRegion* pRegion = it->mpClipRegion;

    if ((bFirst || pMaterial != pPrevMaterial) && pMaterial != nullptr) pMaterial->BeforeRender();
    if ((bFirst || pRegion != pPrevRegion) && pRegion->mRect.w > 0) {
      pLowLevel->SetScissorActive(true);
      pLowLevel->SetScissorRect(cRect2l(ToPixel(pRegion->mRect.x * fScaleX), ToPixel(pRegion->mRect.y * fScaleY),
                                        ToPixel(pRegion->mRect.w * fScaleX), ToPixel(pRegion->mRect.h * fScaleY)));
    }
    pLowLevel->SetTexture(0, pTexture);
    bFirst = false;

    int lIdx = 0;
    for (; it != m_setRenderObjects.end(); ++it) {
      // Depth does not break a batch: neighbours with different z values may share one, since they
      // are added in sorted order.
      if (it->mpGfx->GetTexture(0) != pTexture || MaterialOf(*it) != pMaterial || it->mpClipRegion != pRegion) break;
      // A batch longer than the back end holds is drawn in parts.
      if (lIdx + 4 > iLowLevelGraphics::kBatchSize) {
        pLowLevel->FlushQuadBatch(kGuiBatchFlags, false);
        pLowLevel->ClearBatch();
        lIdx = 0;
      }
      const cGuiRenderObject& object = *it;
      for (const cVertex& vtx : object.mpGfx->GetVertexVec()) {
        const cVector3f vPos(vtx.pos.x * object.mvSize.x + object.mvPos.x, vtx.pos.y * object.mvSize.y + object.mvPos.y,
                             object.mvPos.z);
        pLowLevel->AddVertexToBatch_Raw(vPos, vtx.col * object.mColor, vtx.tex);
      }
      // Indices count from the start of the batch, four per element, so an element's vertex vector
      // must hold exactly four vertices or later quads would use the wrong ones.
      for (int i = 0; i < 4; ++i) pLowLevel->AddIndexToBatch(lIdx + i);
      lIdx += 4;
    }
    pLowLevel->FlushQuadBatch(kGuiBatchFlags, false);
    pLowLevel->ClearBatch();

    // The iterator now stands on the next batch's first object or at the end, so bEnd has to be
    // tested before it is dereferenced.
    const bool bEnd = it == m_setRenderObjects.end();
    if ((bEnd || it->mpClipRegion != pRegion) && pRegion->mRect.w > 0) pLowLevel->SetScissorActive(false);
    // AfterRender waits until the material changes: two batches that differ only in texture share
    // one BeforeRender and one AfterRender.
    if ((bEnd || MaterialOf(*it) != pMaterial) && pMaterial != nullptr) pMaterial->AfterRender();
    pPrevMaterial = pMaterial;
    pPrevRegion = pRegion;
  }

  m_setRenderObjects.clear();
}

}  // namespace kes
