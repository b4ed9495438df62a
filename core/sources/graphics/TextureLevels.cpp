// A texture's images as uploaded: level 0 and its mip chain in one buffer.
#include "graphics/TextureLevels.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace kes {

namespace {

// Larger textures than any card takes; keeps every size computation far from overflow.
const int kMaxSide = 1 << 16;

// One halving step for alBytes bytes per texel; asSrc is aSrcW by aSrcH.
template <int alBytes>
void Halve(const unsigned char* apSrc, int alSrcW, int alSrcH, unsigned char* apDest, int alDestW, int alDestH) {
  const size_t lSrcRow = static_cast<size_t>(alSrcW) * alBytes;
  for (int y = 0; y < alDestH; ++y) {
    // The clamps matter only when a source side is 1: both samples then come from the same row or
    // column. For an odd side such as 5 the result is 2 wide, made from columns 0-1 and 2-3, and
    // column 4 is not read.
    const unsigned char* pRow0 = apSrc + lSrcRow * std::min(2 * y, alSrcH - 1);
    const unsigned char* pRow1 = apSrc + lSrcRow * std::min(2 * y + 1, alSrcH - 1);
    unsigned char* pDest = apDest + static_cast<size_t>(alDestW) * alBytes * y;
    for (int x = 0; x < alDestW; ++x) {
      const size_t l0 = static_cast<size_t>(2 * x) * alBytes;
      const size_t l1 = static_cast<size_t>(std::min(2 * x + 1, alSrcW - 1)) * alBytes;
      for (int k = 0; k < alBytes; ++k) {
        const unsigned lSum = pRow0[l0 + k] + pRow0[l1 + k] + pRow1[l0 + k] + pRow1[l1 + k];
        // Adding 2 rounds to the nearest value instead of down: a sum of 11 gives 3, a sum of 9
        // gives 2.
        pDest[k] = static_cast<unsigned char>((lSum + 2) / 4);
      }
      pDest += alBytes;
    }
  }
}

}  // namespace

// 0 stands for a layout without a texel size, which Layout refuses.
int TexelLayoutBytes(eTexelLayout aLayout) {
  switch (aLayout) {
    case eTexelLayout_Luminance:
      return 1;
    case eTexelLayout_LuminanceAlpha:
      return 2;
    case eTexelLayout_RGB:
    case eTexelLayout_BGR:
      return 3;
    case eTexelLayout_RGBA:
    case eTexelLayout_BGRA:
      return 4;
    default:
      return 0;
  }
}

// Plans the levels without allocating: records each size and byte offset and returns the total
// bytes, or 0 with the object left empty. RGBA at 4x2 with mipmaps gives 4x2 at offset 0, 2x1 at
// 32 and 1x1 at 40, 44 bytes in all.
size_t cTextureLevels::Layout(eTexelLayout aLayout, int alWidth, int alHeight, bool abMipMaps) {
  Clear();
  const int lBytes = TexelLayoutBytes(aLayout);
  if (lBytes == 0 || alWidth < 1 || alHeight < 1 || alWidth > kMaxSide || alHeight > kMaxSide) return 0;
  mLayout = aLayout;
  size_t lSize = 0;
  int lW = alWidth, lH = alHeight;
  for (;;) {
    mvLevels.push_back({lW, lH, lSize});
    lSize += static_cast<size_t>(lW) * lH * lBytes;
    if (!abMipMaps || (lW == 1 && lH == 1)) break;
    lW = std::max(1, lW / 2);
    lH = std::max(1, lH / 2);
  }
  return lSize;
}

void cTextureLevels::Clear() {
  mvLevels.clear();
  mpStorage.reset();
  mpData = nullptr;
  mlDataSize = 0;
}

// Allocates the buffer but does not fill it; the texels are undefined until the caller writes
// them.
bool cTextureLevels::Reset(eTexelLayout aLayout, int alWidth, int alHeight, bool abMipMaps) {
  const size_t lSize = Layout(aLayout, alWidth, alHeight, abMipMaps);
  if (lSize == 0) return false;
  // The array deleter is needed because a shared_ptr to a plain unsigned char would otherwise use
  // delete on memory from new[].
  mpStorage.reset(new (std::nothrow) unsigned char[lSize], std::default_delete<unsigned char[]>());
  if (!mpStorage) {
    Clear();
    return false;
  }
  mpData = mpStorage.get();
  mlDataSize = lSize;
  return true;
}

// Adopts texels that already exist. apData may point inside what apStorage owns, as with a mapped
// cache entry, where a header comes first.
bool cTextureLevels::Reset(eTexelLayout aLayout, int alWidth, int alHeight, bool abMipMaps,
                           std::shared_ptr<unsigned char> apStorage, unsigned char* apData, size_t alSize) {
  const size_t lSize = Layout(aLayout, alWidth, alHeight, abMipMaps);
  // The size must match the planned levels exactly, or their offsets could reach past the end of
  // the texels.
  if (lSize == 0 || lSize != alSize || apData == nullptr) {
    Clear();
    return false;
  }
  mpStorage = std::move(apStorage);
  mpData = apData;
  mlDataSize = lSize;
  return true;
}

// Makes each level from the one before it, so level 0 must be filled first and the order matters.
// It writes into the buffer, which therefore must not be a read-only mapping.
void cTextureLevels::BuildMipLevels() {
  for (size_t i = 1; i < mvLevels.size(); ++i) {
    const cLevel& src = mvLevels[i - 1];
    const cLevel& dest = mvLevels[i];
    const unsigned char* pSrc = mpData + src.mlOffset;
    unsigned char* pDest = mpData + dest.mlOffset;
    switch (TexelLayoutBytes(mLayout)) {
      case 1:
        Halve<1>(pSrc, src.mlWidth, src.mlHeight, pDest, dest.mlWidth, dest.mlHeight);
        break;
      case 2:
        Halve<2>(pSrc, src.mlWidth, src.mlHeight, pDest, dest.mlWidth, dest.mlHeight);
        break;
      case 3:
        Halve<3>(pSrc, src.mlWidth, src.mlHeight, pDest, dest.mlWidth, dest.mlHeight);
        break;
      // Only four-byte layouts get here, as Layout records no levels for a size of 0.
      default:
        Halve<4>(pSrc, src.mlWidth, src.mlHeight, pDest, dest.mlWidth, dest.mlHeight);
        break;
    }
  }
}

}  // namespace kes
