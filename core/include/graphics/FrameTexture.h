#pragma once
// The graphics-card half of one image-atlas frame: the texture that a frame's bitmap is
// uploaded into, and the number of images placed in the frame.

namespace kes {

class iTexture;

/// Made and deleted by the image manager only.
class cFrameTexture {
 public:
  /// Takes ownership of the texture. alHandle is the frame's handle.
  cFrameTexture(iTexture* apTex, int alHandle);
  /// Deletes the texture.
  ~cFrameTexture();

  cFrameTexture(const cFrameTexture&) = delete;
  cFrameTexture& operator=(const cFrameTexture&) = delete;

  iTexture* GetTexture() { return mpTexture; }
  int GetHandle() const { return mlHandle; }

  /// Images placed in the frame and not yet destroyed.
  int GetPicCount() const { return mlPicCount; }
  void SetPicCount(int alX) { mlPicCount = alX; }
  /// One image fewer; never below 0.
  void DecPicCount() {
    if (mlPicCount > 0) --mlPicCount;
  }

 private:
  int mlPicCount;
  iTexture* mpTexture;
  int mlHandle;
};

}  // namespace kes
