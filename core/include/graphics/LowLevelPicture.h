#pragma once
// The common base of pictures in memory (bitmaps) and on the graphics card (textures):
// their size in pixels, bits per pixel, implementation kind and source file.

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class iLowLevelPicture {
 public:
  /// asType names the implementation: "SDL" for bitmaps, "OGL" for textures.
  explicit iLowLevelPicture(const tString& asType) : mlHeight(0), mlWidth(0), mlDepth(0), mlBpp(0), msType(asType) {}
  virtual ~iLowLevelPicture() = default;

  iLowLevelPicture(const iLowLevelPicture&) = delete;
  iLowLevelPicture& operator=(const iLowLevelPicture&) = delete;

  virtual bool HasAlpha() = 0;

  const tString& GetType() const { return msType; }

  /// Sizes in pixels; the depth only for three-dimensional textures.
  unsigned int GetHeight() const { return static_cast<unsigned int>(mlHeight); }
  unsigned int GetWidth() const { return static_cast<unsigned int>(mlWidth); }
  unsigned int GetDepth() const { return static_cast<unsigned int>(mlDepth); }
  cVector2<int> GetSize() const { return cVector2<int>(mlWidth, mlHeight); }
  unsigned int GetBpp() const { return static_cast<unsigned int>(mlBpp); }

  /// The file the picture came from; empty for pictures made in memory.
  void SetPath(const tString& asPath) { msPath = asPath; }
  const tString& GetPath() const { return msPath; }

 protected:
  int mlHeight;
  int mlWidth;
  int mlDepth;
  int mlBpp;
  tString msType;
  tString msPath;
};

}  // namespace kes
