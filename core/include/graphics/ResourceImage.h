#pragma once
// One image placed in the image atlas: where it sits in which frame, and a ready-made quad
// with the texture coordinates of that place.

#include <vector>

#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"
#include "resources/ResourceBase.h"

namespace kes {

class cFrameTexture;
class cFrameBitmap;
class iTexture;

typedef std::vector<cVertex> tVertexVec;

/// Made by a frame bitmap and owned by the image manager, which counts its users; release
/// it with cImageManager::Destroy.
class cResourceImage : public iResourceBase {
 public:
  /// asName: the file name (with extension, without folders) of the source, empty for a
  /// bitmap made in memory. aRect: the image's pixels in the frame (x, y, w, h), without
  /// its border. avFrameSize: the frame's size in pixels.
  cResourceImage(const tString& asName, cFrameTexture* apFrameTex, cFrameBitmap* apFrameBmp, const cRect2l& aRect,
                 const cVector2l& avFrameSize, int alHandle);
  ~cResourceImage() override;

  /// Reload answers false; the other two do nothing.
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// The frame's texture.
  iTexture* GetTexture();
  cFrameTexture* GetFrameTexture() { return mpFrameTexture; }
  /// Null once the manager has deleted the frame bitmaps (cImageManager::DeleteAllBitmapFrames).
  cFrameBitmap* GetFrameBitmap() { return mpFrameBitmap; }
  void SetFrameBitmap(cFrameBitmap* apFrameBmp) { mpFrameBitmap = apFrameBmp; }
  int GetFrameHandle() const { return mlHandle; }

  /// Size in pixels.
  int GetWidth() const { return mRect.w; }
  int GetHeight() const { return mRect.h; }
  cVector2l GetSize() const { return cVector2l(mRect.w, mRect.h); }
  /// The pixels in the frame, without the border.
  const cRect2l& GetRect() const { return mRect; }

  /// The quad: corners (0, 0), (w, 0), (w, h), (0, h) in pixels, white, with the texture
  /// coordinates of the edges of the image's place.
  const tVertexVec& GetVertexVec() const { return mvVtx; }
  /// A copy of the quad. A size of exactly (-1, -1) keeps the image's size, any other gives
  /// the quad that width and height; then every corner moves by avPos. Texture coordinates
  /// stay.
  tVertexVec GetVertexVecCopy(const cVector2f& avPos, const cVector2f& avSize) const;

 private:
  cFrameTexture* mpFrameTexture;
  cFrameBitmap* mpFrameBitmap;
  cVector2l mvFrameSize;
  cRect2l mRect;
  tVertexVec mvVtx;
  int mlHandle;
};

}  // namespace kes
