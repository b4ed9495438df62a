// Packing images into an atlas frame.
#include "graphics/FrameBitmap.h"

#include <cstring>

#include "graphics/Bitmap2D.h"
#include "graphics/FrameTexture.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"
#include "math/Math.h"

namespace kes {

cFrameBitmap::cFrameBitmap(iBitmap2D* apBitmap, cFrameTexture* apFrmTex, int alHandle)
    : mlPicCount(0),
      mpBitmap(apBitmap),
      mpFrameTexture(apFrmTex),
      mlMinHole(6),
      mlHandle(alHandle),
      mbIsFull(false),
      mbIsUpdated(false),
      mbIsLocked(false) {
  mpBitmap->FillRect(cRect2l(0, 0, 0, 0), cColor(1, 1, 1, 1));
  mvFreeLeaves.push_back(mRects.Insert(
      cFBitmapRect(0, 0, static_cast<int>(mpBitmap->GetWidth()), static_cast<int>(mpBitmap->GetHeight()), -1)));
}

cFrameBitmap::~cFrameBitmap() { delete mpBitmap; }

bool cFrameBitmap::MinimumFit(cRect2l aSrc, cRect2l aDest) {
  return aDest.w - aSrc.w < mlMinHole && aDest.h - aSrc.h < mlMinHole;
}

void cFrameBitmap::DrawWithBorder(iBitmap2D* apSrc, int alX, int alY, int alW, int alH) {
  unsigned char* pPixels = static_cast<unsigned char*>(mpBitmap->GetRawData());
  if (pPixels == nullptr || mpBitmap->GetNumChannels() != 4 || alW == 0 || alH == 0) {
    // Eight shifted copies first, the image itself last: every border pixel then repeats the
    // nearest edge pixel of the image.
    const cVector2l vCopies[9] = {
        cVector2l(alX, alY),         cVector2l(alX, alY + 2),     cVector2l(alX + 2, alY),
        cVector2l(alX + 2, alY + 2), cVector2l(alX, alY + 1),     cVector2l(alX + 1, alY),
        cVector2l(alX + 1, alY + 2), cVector2l(alX + 2, alY + 1), cVector2l(alX + 1, alY + 1)};
    for (const cVector2l& vPos : vCopies) apSrc->DrawToBitmap(mpBitmap, vPos);
    return;
  }
  // The same pixels with one copy of the image: its first and last rows are repeated above and
  // below it, then its first and last columns (border rows included) left and right of it.
  apSrc->DrawToBitmap(mpBitmap, cVector2l(alX + 1, alY + 1));
  const size_t lPitch = static_cast<size_t>(mpBitmap->GetWidth()) * 4;
  auto Pixel = [&](int x, int y) { return pPixels + static_cast<size_t>(y) * lPitch + static_cast<size_t>(x) * 4; };
  const size_t lRowBytes = static_cast<size_t>(alW) * 4;
  std::memcpy(Pixel(alX + 1, alY), Pixel(alX + 1, alY + 1), lRowBytes);
  std::memcpy(Pixel(alX + 1, alY + alH + 1), Pixel(alX + 1, alY + alH), lRowBytes);
  for (int y = alY; y < alY + alH + 2; ++y) {
    std::memcpy(Pixel(alX, y), Pixel(alX + 1, y), 4);
    std::memcpy(Pixel(alX + alW + 1, y), Pixel(alX + alW, y), 4);
  }
}

cResourceImage* cFrameBitmap::AddBitmap(iBitmap2D* apSrc) {
  const int lW = static_cast<int>(apSrc->GetWidth());
  const int lH = static_cast<int>(apSrc->GetHeight());
  // The image's cell: the image with a border of one pixel on every side.
  const int lCellW = lW + 2;
  const int lCellH = lH + 2;

  auto itLeaf = mvFreeLeaves.begin();
  for (; itLeaf != mvFreeLeaves.end(); ++itLeaf) {
    const cFBitmapRect* pData = (*itLeaf)->GetData();
    cRect2l cell(pData->mRect.x, pData->mRect.y, lCellW, lCellH);
    if (cMath::BoxFit(cell, pData->mRect)) break;
  }
  if (itLeaf == mvFreeLeaves.end()) return nullptr;

  tRectTreeNode* pLeaf = *itLeaf;
  cFBitmapRect* pLeafData = pLeaf->GetData();
  const cRect2l leafRect = pLeafData->mRect;
  const int lX = leafRect.x;
  const int lY = leafRect.y;

  if (MinimumFit(cRect2l(lX, lY, lCellW, lCellH), leafRect)) {
    // The sliver left over is never used.
    pLeafData->mRect = cRect2l(lX, lY, lCellW, lCellH);
    pLeafData->mlHandle = 1;
    mvFreeLeaves.erase(itLeaf);
  } else {
    tRectTreeNode* pStrip = mRects.InsertAt(cFBitmapRect(lX, lY, leafRect.w, lCellH, -2), pLeaf, 0);
    tRectTreeNode* pBelow =
        mRects.InsertAt(cFBitmapRect(lX, lY + lCellH, leafRect.w, leafRect.h - lCellH, -3), pLeaf, 1);
    mRects.InsertAt(cFBitmapRect(lX, lY, lCellW, lCellH, 2), pStrip, 0);
    tRectTreeNode* pRight = mRects.InsertAt(cFBitmapRect(lX + lCellW, lY, leafRect.w - lCellW, lCellH, -4), pStrip, 1);
    // In leaf order the placed cell comes first, then the strip's rest, then the space below.
    *itLeaf = pBelow;
    mvFreeLeaves.insert(itLeaf, pRight);
  }

  DrawWithBorder(apSrc, lX, lY, lW, lH);

  ++mlPicCount;
  mpFrameTexture->SetPicCount(mlPicCount);

  cResourceImage* pImage = new cResourceImage(
      cString::GetFileName(apSrc->GetPath()), mpFrameTexture, this, cRect2l(lX + 1, lY + 1, lW, lH),
      cVector2l(static_cast<int>(mpBitmap->GetWidth()), static_cast<int>(mpBitmap->GetHeight())), mlHandle);
  mbIsUpdated = true;
  return pImage;
}

bool cFrameBitmap::FlushToTexture() {
  if (!mbIsUpdated) return false;
  iTexture* pTex = mpFrameTexture->GetTexture();
  pTex->CreateFromBitmap(mpBitmap);
  pTex->SetWrapS(eTextureWrap_ClampToEdge);
  pTex->SetWrapT(eTextureWrap_ClampToEdge);
  mbIsUpdated = false;
  return true;
}

}  // namespace kes
