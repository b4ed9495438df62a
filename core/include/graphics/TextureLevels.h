#pragma once
// The images a texture is made of, as they go to the graphics card: the full-size image and,
// for a mipmapped texture, each halved one down to a single texel, all in one texel layout and
// one buffer. A texture makes them from a bitmap and is made from them, so that they can be
// kept between runs (cTextureCache) instead of being decoded and filtered at every start.

#include <cstddef>
#include <memory>
#include <vector>

namespace kes {

/// How the bytes of one texel are laid out. The values are stored in cache files: append only.
enum eTexelLayout : int {
  eTexelLayout_Luminance = 0,
  eTexelLayout_LuminanceAlpha = 1,
  eTexelLayout_RGB = 2,
  eTexelLayout_BGR = 3,
  eTexelLayout_RGBA = 4,
  eTexelLayout_BGRA = 5,
  eTexelLayout_LastEnum
};

/// Bytes per texel of the layout (1 to 4); 0 for a value outside the enumeration.
int TexelLayoutBytes(eTexelLayout aLayout);

class cTextureLevels {
 public:
  /// Lays out level 0 of alWidth by alHeight texels (both at least 1) and, with abMipMaps,
  /// every level below it: each level's size is the one above halved (rounded down, at least 1)
  /// until 1 by 1. The buffer is allocated and left unset. False, leaving the levels empty,
  /// when the layout is unknown, a size is below 1 or the whole is too large to address.
  bool Reset(eTexelLayout aLayout, int alWidth, int alHeight, bool abMipMaps);
  /// The same layout over alSize bytes at apData, which apStorage keeps alive (a cache file
  /// mapped read-only into memory, say): false, leaving the levels empty, unless alSize is
  /// exactly the size of the levels. Such levels are read-only: write nothing through GetData.
  bool Reset(eTexelLayout aLayout, int alWidth, int alHeight, bool abMipMaps, std::shared_ptr<unsigned char> apStorage,
             unsigned char* apData, size_t alSize);
  /// Fills every level below 0 from the one above: each texel is the mean of the 2 by 2
  /// texels it covers (rounded to nearest), a texel on a side of odd length covering one
  /// row or column fewer.
  void BuildMipLevels();

  eTexelLayout GetLayout() const { return mLayout; }
  int GetLevelNum() const { return static_cast<int>(mvLevels.size()); }
  int GetWidth(int alLevel) const { return mvLevels[alLevel].mlWidth; }
  int GetHeight(int alLevel) const { return mvLevels[alLevel].mlHeight; }
  /// Tightly packed rows, the first row first.
  unsigned char* GetData(int alLevel) { return mpData + mvLevels[alLevel].mlOffset; }
  const unsigned char* GetData(int alLevel) const { return mpData + mvLevels[alLevel].mlOffset; }
  /// All levels, level 0 first, back to back.
  const unsigned char* GetBuffer() const { return mpData; }
  size_t GetBufferSize() const { return mlDataSize; }

 private:
  struct cLevel {
    int mlWidth;
    int mlHeight;
    size_t mlOffset;
  };
  eTexelLayout mLayout = eTexelLayout_RGBA;
  /// The level sizes and offsets; the size of the whole, 0 when too large.
  size_t Layout(eTexelLayout aLayout, int alWidth, int alHeight, bool abMipMaps);
  void Clear();

  std::vector<cLevel> mvLevels;
  // Not a vector: a vector would clear every byte before the texels are written over them.
  std::shared_ptr<unsigned char> mpStorage;
  unsigned char* mpData = nullptr;
  size_t mlDataSize = 0;
};

}  // namespace kes
