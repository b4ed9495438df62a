#pragma once
// The memory half of one image-atlas frame: a 32-bit bitmap into which images are packed,
// each with a one-pixel border, and the tree of rectangles that records the free space.

#include <vector>

#include "graphics/BinTree.h"
#include "math/MathTypes.h"

namespace kes {

class iBitmap2D;
class cFrameTexture;
class cResourceImage;

/// One rectangle of a frame's space, in pixels. A negative handle marks free space: -1 the
/// whole frame, -2 a strip cut off for an image, -3 the rest below a strip, -4 the rest of a
/// strip to the right of an image. 1 marks a free rectangle given whole to an image, 2 an
/// image's cell cut from a strip.
class cFBitmapRect {
 public:
  cFBitmapRect() : mlHandle(-1) {}
  cFBitmapRect(int alX, int alY, int alW, int alH, int alHandle) : mRect(alX, alY, alW, alH), mlHandle(alHandle) {}

  cRect2l mRect;
  int mlHandle;
};

typedef BinTree<cFBitmapRect> tRectTree;
typedef BinTreeNode<cFBitmapRect> tRectTreeNode;

/// Images are placed strip by strip: a strip as tall as the image that opens it is filled
/// from left to right before anything goes below it. Space of destroyed images is not reused.
/// Made and deleted by the image manager only; main thread.
class cFrameBitmap {
 public:
  /// Takes ownership of the bitmap and fills it with opaque white; the frame texture is not
  /// owned. alHandle is the frame's handle.
  cFrameBitmap(iBitmap2D* apBitmap, cFrameTexture* apFrmTex, int alHandle);
  /// Deletes the bitmap.
  ~cFrameBitmap();

  cFrameBitmap(const cFrameBitmap&) = delete;
  cFrameBitmap& operator=(const cFrameBitmap&) = delete;

  /// Copies the bitmap into the first free rectangle it fits with its border, and returns the
  /// new image (not yet registered with a manager, no users), or null when no free rectangle
  /// holds it. The caller keeps its bitmap.
  cResourceImage* AddBitmap(iBitmap2D* apSrc);

  /// True when a free rectangle is too small by less than the minimum hole (6 pixels) in both
  /// directions to leave usable space beside and below the cell; it is then given whole.
  bool MinimumFit(cRect2l aSrc, cRect2l aDest);

  /// Uploads the whole bitmap to the frame's texture when it changed since the last upload
  /// (needs the OpenGL context). True when it uploaded.
  bool FlushToTexture();

  bool IsUpdated() const { return mbIsUpdated; }
  /// Nothing marks a frame full; kept for the frame-choice rule.
  bool IsFull() const { return mbIsFull; }
  /// A locked frame takes images only when they ask for it by handle.
  bool IsLocked() const { return mbIsLocked; }
  void SetLocked(bool abX) { mbIsLocked = abX; }

  int GetHandle() const { return mlHandle; }
  iBitmap2D* GetBitmap() { return mpBitmap; }
  cFrameTexture* GetFrameTexture() { return mpFrameTexture; }

  int GetPicCount() const { return mlPicCount; }
  /// One image fewer; never below 0.
  void DecPicCount() {
    if (mlPicCount > 0) --mlPicCount;
  }

 private:
  /// Copies the image into its cell at (alX, alY), its size alW by alH, with a border of one
  /// pixel on every side that repeats the image's nearest edge pixel, so that filtering at the
  /// image's edge never reaches a neighbour.
  void DrawWithBorder(iBitmap2D* apSrc, int alX, int alY, int alW, int alH);

  int mlPicCount;
  iBitmap2D* mpBitmap;
  cFrameTexture* mpFrameTexture;
  tRectTree mRects;
  /// The tree's free leaves (negative handles) in the tree's leaf order, kept as images are
  /// placed: a frame holding a font's glyphs takes hundreds of images, and collecting the
  /// leaves anew for each would cost time growing with the square of their number.
  std::vector<tRectTreeNode*> mvFreeLeaves;
  int mlMinHole;
  int mlHandle;
  bool mbIsFull;
  bool mbIsUpdated;
  bool mbIsLocked;
};

}  // namespace kes
