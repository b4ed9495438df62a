// An atlas image and its quad.
#include "graphics/ResourceImage.h"

#include "graphics/FrameTexture.h"

namespace kes {

cResourceImage::cResourceImage(const tString& asName, cFrameTexture* apFrameTex, cFrameBitmap* apFrameBmp,
                               const cRect2l& aRect, const cVector2l& avFrameSize, int alHandle)
    : iResourceBase(asName, 0),
      mpFrameTexture(apFrameTex),
      mpFrameBitmap(apFrameBmp),
      mvFrameSize(avFrameSize),
      mRect(aRect),
      mlHandle(alHandle) {
  const float fFW = static_cast<float>(mvFrameSize.x);
  const float fFH = static_cast<float>(mvFrameSize.y);
  const float fX = static_cast<float>(mRect.x);
  const float fY = static_cast<float>(mRect.y);
  const float fW = static_cast<float>(mRect.w);
  const float fH = static_cast<float>(mRect.h);
  // The coordinates are the image's own edges, with no inset: the frame's border around the
  // image repeats its edge pixels, so filtering at an edge never reaches a neighbour. An inset
  // in texture units would be half a pixel of a 512-pixel frame, enough to lose the first and
  // last row of a small image such as a glyph.
  const float fU0 = fX / fFW;
  const float fU1 = (fX + fW) / fFW;
  const float fV0 = fY / fFH;
  const float fV1 = (fY + fH) / fFH;
  const cColor white(1, 1, 1, 1);
  mvVtx.push_back(cVertex(cVector3f(0, 0, 0), cVector3f(fU0, fV0, 0), white));
  mvVtx.push_back(cVertex(cVector3f(fW, 0, 0), cVector3f(fU1, fV0, 0), white));
  mvVtx.push_back(cVertex(cVector3f(fW, fH, 0), cVector3f(fU1, fV1, 0), white));
  mvVtx.push_back(cVertex(cVector3f(0, fH, 0), cVector3f(fU0, fV1, 0), white));
}

cResourceImage::~cResourceImage() = default;

iTexture* cResourceImage::GetTexture() { return mpFrameTexture->GetTexture(); }

tVertexVec cResourceImage::GetVertexVecCopy(const cVector2f& avPos, const cVector2f& avSize) const {
  tVertexVec vVtx = mvVtx;
  if (avSize.x != -1 || avSize.y != -1) {
    vVtx[1].pos.x = vVtx[0].pos.x + avSize.x;
    vVtx[2].pos.x = vVtx[0].pos.x + avSize.x;
    vVtx[2].pos.y = vVtx[0].pos.y + avSize.y;
    vVtx[3].pos.y = vVtx[0].pos.y + avSize.y;
  }
  for (cVertex& vtx : vVtx) {
    vtx.pos.x += avPos.x;
    vtx.pos.y += avPos.y;
  }
  return vVtx;
}

}  // namespace kes
