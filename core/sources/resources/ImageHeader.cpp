// Image sizes from file headers, format by format.
#include "resources/ImageHeader.h"

#include <cstring>

namespace kes {

namespace {

// Bounds-checked readers: every access goes through them.
class cReader {
 public:
  cReader(const uint8_t* apData, size_t alSize) : mpData(apData), mlSize(alSize) {}
  bool Has(size_t alPos, size_t alCount) const { return alPos <= mlSize && alCount <= mlSize - alPos; }
  bool Match(size_t alPos, const char* asText) const {
    const size_t lLen = std::strlen(asText);
    return Has(alPos, lLen) && std::memcmp(mpData + alPos, asText, lLen) == 0;
  }
  uint32_t U8(size_t alPos) const { return mpData[alPos]; }
  uint32_t U16LE(size_t alPos) const { return U8(alPos) | (U8(alPos + 1) << 8); }
  uint32_t U16BE(size_t alPos) const { return (U8(alPos) << 8) | U8(alPos + 1); }
  uint32_t U32LE(size_t alPos) const { return U16LE(alPos) | (U16LE(alPos + 2) << 16); }
  uint32_t U32BE(size_t alPos) const { return (U16BE(alPos) << 16) | U16BE(alPos + 2); }
  size_t Size() const { return mlSize; }

 private:
  const uint8_t* mpData;
  size_t mlSize;
};

bool SetSize(int64_t alWidth, int64_t alHeight, cImageHeaderSize& aSize) {
  aSize.mlWidth = alWidth;
  aSize.mlHeight = alHeight;
  return true;
}

bool ReadPng(const cReader& aR, cImageHeaderSize& aSize) {
  // The IHDR chunk must come first, right after the signature.
  if (!aR.Has(0, 24) || !aR.Match(12, "IHDR")) return false;
  return SetSize(aR.U32BE(16), aR.U32BE(20), aSize);
}

bool ReadJpeg(const cReader& aR, cImageHeaderSize& aSize) {
  // Markers with a length run up to the first frame header (SOF0 to SOF15, except DHT 0xC4,
  // JPG 0xC8 and DAC 0xCC), which holds the height and then the width.
  size_t lPos = 2;
  while (aR.Has(lPos, 2)) {
    if (aR.U8(lPos) != 0xFF) return false;
    const uint32_t lMarker = aR.U8(lPos + 1);
    if (lMarker == 0xFF) {  // fill byte
      ++lPos;
      continue;
    }
    if (lMarker == 0x01 || (lMarker >= 0xD0 && lMarker <= 0xD8)) {  // markers without a length
      lPos += 2;
      continue;
    }
    if (lMarker == 0xD9 || lMarker == 0xDA || !aR.Has(lPos + 2, 2)) return false;  // no frame before the data
    const uint32_t lLength = aR.U16BE(lPos + 2);
    if (lLength < 2) return false;
    if (lMarker >= 0xC0 && lMarker <= 0xCF && lMarker != 0xC4 && lMarker != 0xC8 && lMarker != 0xCC) {
      if (!aR.Has(lPos + 4, 5)) return false;
      return SetSize(aR.U16BE(lPos + 7), aR.U16BE(lPos + 5), aSize);
    }
    lPos += 2 + lLength;
  }
  return false;
}

bool ReadBmp(const cReader& aR, cImageHeaderSize& aSize) {
  if (!aR.Has(14, 4)) return false;
  const uint32_t lInfoSize = aR.U32LE(14);
  if (lInfoSize == 12) {  // the old OS/2 header: 16-bit sides
    if (!aR.Has(18, 4)) return false;
    return SetSize(aR.U16LE(18), aR.U16LE(20), aSize);
  }
  if (lInfoSize < 40 || !aR.Has(18, 8)) return false;
  // Signed sides; a negative height means rows stored top down.
  const int64_t lWidth = static_cast<int32_t>(aR.U32LE(18));
  const int64_t lHeight = static_cast<int32_t>(aR.U32LE(22));
  return SetSize(lWidth < 0 ? -lWidth : lWidth, lHeight < 0 ? -lHeight : lHeight, aSize);
}

bool ReadGif(const cReader& aR, cImageHeaderSize& aSize) {
  if (!aR.Has(0, 13)) return false;
  int64_t lWidth = aR.U16LE(6);
  int64_t lHeight = aR.U16LE(8);
  size_t lPos = 13;
  if (aR.U8(10) & 0x80) lPos += 3u << ((aR.U8(10) & 7) + 1);
  // Extension blocks (0x21, a label, sub-blocks ended by an empty one) up to the first frame.
  while (aR.Has(lPos, 1)) {
    const uint32_t lBlock = aR.U8(lPos);
    if (lBlock == 0x2C) {
      if (!aR.Has(lPos, 10)) return false;
      const int64_t lFrameW = aR.U16LE(lPos + 5);
      const int64_t lFrameH = aR.U16LE(lPos + 7);
      return SetSize(lFrameW > lWidth ? lFrameW : lWidth, lFrameH > lHeight ? lFrameH : lHeight, aSize);
    }
    if (lBlock != 0x21) return false;
    lPos += 2;
    while (aR.Has(lPos, 1) && aR.U8(lPos) != 0) lPos += 1 + aR.U8(lPos);
    ++lPos;
  }
  return false;
}

bool ReadPcx(const cReader& aR, cImageHeaderSize& aSize) {
  if (!aR.Has(0, 128)) return false;
  const int64_t lWidth = static_cast<int64_t>(aR.U16LE(8)) - aR.U16LE(4) + 1;
  const int64_t lHeight = static_cast<int64_t>(aR.U16LE(10)) - aR.U16LE(6) + 1;
  return SetSize(lWidth < 0 ? 0 : lWidth, lHeight < 0 ? 0 : lHeight, aSize);
}

bool ReadIff(const cReader& aR, cImageHeaderSize& aSize) {
  if (!aR.Match(8, "ILBM") && !aR.Match(8, "PBM ")) return false;
  // Chunks (4-byte name, 32-bit length, data padded to an even size) up to the bitmap header.
  size_t lPos = 12;
  while (aR.Has(lPos, 8)) {
    const size_t lLength = aR.U32BE(lPos + 4);
    if (aR.Match(lPos, "BMHD")) {
      if (!aR.Has(lPos + 8, 4)) return false;
      return SetSize(aR.U16BE(lPos + 8), aR.U16BE(lPos + 10), aSize);
    }
    if (!aR.Has(lPos + 8, lLength)) return false;
    lPos += 8 + lLength + (lLength & 1);
  }
  return false;
}

bool ReadTiff(const cReader& aR, bool abBig, cImageHeaderSize& aSize) {
  auto U16 = [&](size_t i) { return abBig ? aR.U16BE(i) : aR.U16LE(i); };
  auto U32 = [&](size_t i) { return abBig ? aR.U32BE(i) : aR.U32LE(i); };
  if (!aR.Has(0, 8)) return false;
  // The first image's directory: 12-byte entries of tag, type, count and value.
  const size_t lDir = U32(4);
  if (!aR.Has(lDir, 2)) return false;
  const size_t lEntries = U16(lDir);
  int64_t lWidth = -1, lHeight = -1;
  for (size_t i = 0; i < lEntries; ++i) {
    const size_t lEntry = lDir + 2 + i * 12;
    if (!aR.Has(lEntry, 12)) return false;
    const uint32_t lTag = U16(lEntry);
    const uint32_t lType = U16(lEntry + 2);
    if (lTag != 256 && lTag != 257) continue;
    if (lType != 3 && lType != 4) return false;  // SHORT or LONG
    const int64_t lValue = lType == 3 ? U16(lEntry + 8) : U32(lEntry + 8);
    (lTag == 256 ? lWidth : lHeight) = lValue;
  }
  if (lWidth < 0 || lHeight < 0) return false;
  return SetSize(lWidth, lHeight, aSize);
}

bool ReadTga(const cReader& aR, cImageHeaderSize& aSize) {
  if (!aR.Has(0, 18)) return false;
  const uint32_t lType = aR.U8(2);
  if (lType != 1 && lType != 2 && lType != 3 && lType != 9 && lType != 10 && lType != 11) return false;
  return SetSize(aR.U16LE(12), aR.U16LE(14), aSize);
}

}  // namespace

bool ReadImageHeaderSize(const uint8_t* apData, size_t alSize, bool abTga, cImageHeaderSize& aSize) {
  const cReader r(apData, alSize);
  // A file named as TGA is decoded as TGA whatever its first bytes are.
  if (abTga) return ReadTga(r, aSize);
  if (r.Match(0, "\x89PNG\r\n\x1A\n")) return ReadPng(r, aSize);
  if (r.Has(0, 3) && r.U8(0) == 0xFF && r.U8(1) == 0xD8 && r.U8(2) == 0xFF) return ReadJpeg(r, aSize);
  if (r.Match(0, "BM")) return ReadBmp(r, aSize);
  if (r.Match(0, "GIF87a") || r.Match(0, "GIF89a")) return ReadGif(r, aSize);
  if (r.Match(0, "FORM")) return ReadIff(r, aSize);
  if (r.Match(0, "II") && r.Has(0, 4) && r.U16LE(2) == 42) return ReadTiff(r, false, aSize);
  if (r.Match(0, "MM") && r.Has(0, 4) && r.U16BE(2) == 42) return ReadTiff(r, true, aSize);
  if (r.Has(0, 3) && r.U8(0) == 0x0A && r.U8(2) == 1) {
    const uint32_t lVersion = r.U8(1);
    if (lVersion == 0 || lVersion == 2 || lVersion == 3 || lVersion == 4 || lVersion == 5) return ReadPcx(r, aSize);
  }
  return false;
}

}  // namespace kes
