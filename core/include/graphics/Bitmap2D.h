#pragma once
// An image in main memory: decoded image files, the image atlas's frames, and the source a
// texture is filled from.

#include "graphics/LowLevelPicture.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class iBitmap2D : public iLowLevelPicture {
 public:
  explicit iBitmap2D(const tString& asType) : iLowLevelPicture(asType) {}

  /// Writes the image to a file; false when it isn't written.
  virtual bool SaveToFile(const tString& asFile) = 0;
  /// Copies this bitmap into apDest with its top-left corner at avDestPos (pixels), keeping
  /// this bitmap's alpha exactly rather than blending it.
  virtual void DrawToBitmap(iBitmap2D* apDest, const cVector2<int>& avDestPos) = 0;
  /// Makes an empty image of avSize pixels; false when it can't be made.
  virtual bool Create(cVector2<int> avSize, unsigned int alBpp) = 0;
  /// Fills a rectangle (pixels, top-left origin; a width or height below 1 means the whole
  /// width or height) with a colour (channels 0 to 1).
  virtual void FillRect(const cRect2<int>& aRect, const cColor& aColor) = 0;
  /// The pixel bytes, row by row; null for an empty bitmap.
  virtual void* GetRawData() = 0;
  /// Bytes per pixel.
  virtual int GetNumChannels() = 0;
};

}  // namespace kes
