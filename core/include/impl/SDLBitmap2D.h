#pragma once
// A bitmap on an SDL surface: decoded image files and images made in memory on the back
// end's shared pixel format.

#include <algorithm>

#include "graphics/Bitmap2D.h"

struct SDL_Surface;
struct SDL_PixelFormat;

namespace kes {

class cSDLPixelFormat;

class cSDLBitmap2D : public iBitmap2D {
 public:
  /// An empty bitmap (no surface) on the shared pixel format, which is not owned.
  explicit cSDLBitmap2D(cSDLPixelFormat* apPxlFmt);
  /// Wraps a loaded surface and takes ownership of it. asType is the extension of the file
  /// the image came from ("png", "jpg" …).
  cSDLBitmap2D(SDL_Surface* apSurface, cSDLPixelFormat* apPxlFmt, const tString& asType);
  /// Frees the surface.
  ~cSDLBitmap2D() override;

  /// Always false: bitmaps are not written to files; nothing is written.
  bool SaveToFile(const tString& asFile) override;
  /// Blits into apDest without blending, then, when both have 4 bytes per pixel, writes
  /// this bitmap's alpha over every copied pixel. The blit clips at the destination's edges
  /// and the alpha copy stays inside the clipped rectangle.
  void DrawToBitmap(iBitmap2D* apDest, const cVector2<int>& avDestPos) override;
  /// A 32-bit surface of avSize pixels with the shared format's masks (alBpp is not used);
  /// replaces any surface held before. False when SDL can't make it.
  bool Create(cVector2<int> avSize, unsigned int alBpp) override;
  /// Each channel becomes channel × 255 truncated to a byte, mapped with SDL_MapRGBA.
  void FillRect(const cRect2<int>& aRect, const cColor& aColor) override;
  void* GetRawData() override;
  int GetNumChannels() override;
  /// Always true.
  bool HasAlpha() override { return true; }

  SDL_Surface* GetSurface() { return mpSurface; }
  /// A colour channel as FillRect stores it: clamped to 0..1, times 255, truncated.
  static unsigned char ChannelToByte(float afX) {
    return static_cast<unsigned char>(static_cast<int>(std::clamp(afX, 0.0f, 1.0f) * 255.0f));
  }
  /// The extension of the source file, empty for bitmaps made in memory.
  const tString& GetFileType() const { return msFileType; }

 private:
  tString msFileType;
  SDL_Surface* mpSurface;
  SDL_PixelFormat* mpSDLPixelFmt;
};

}  // namespace kes
