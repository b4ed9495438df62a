#pragma once
// Image files made at test time: one picture (four 16×16 quadrants of distinct colours)
// written in every format the resources back end reads, through SDL where it can write the
// format and by hand where it can't. Also shared by the resources tests.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kestest {

typedef std::array<uint8_t, 4> tImageRGBA;

/// The picture: top-left red, top-right green, bottom-left blue, bottom-right white at half
/// alpha (formats without alpha store it opaque).
const int kImageSize = 32;
inline tImageRGBA QuadrantColor(int x, int y) {
  const bool bRight = x >= kImageSize / 2, bBottom = y >= kImageSize / 2;
  if (!bBottom) return bRight ? tImageRGBA{0, 255, 0, 255} : tImageRGBA{255, 0, 0, 255};
  return bRight ? tImageRGBA{255, 255, 255, 128} : tImageRGBA{0, 0, 255, 255};
}
inline int QuadrantIndex(int x, int y) { return (y >= kImageSize / 2 ? 2 : 0) + (x >= kImageSize / 2 ? 1 : 0); }

inline bool WriteBytes(const std::string& asPath, const std::vector<uint8_t>& avData) {
  std::ofstream out(asPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(avData.data()), static_cast<std::streamsize>(avData.size()));
  return static_cast<bool>(out);
}
inline std::vector<uint8_t> ReadBytes(const std::string& asPath) {
  std::ifstream in(asPath, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void Put16LE(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(x & 0xff);
  v.push_back((x >> 8) & 0xff);
}
inline void Put32LE(std::vector<uint8_t>& v, unsigned x) {
  Put16LE(v, x & 0xffff);
  Put16LE(v, x >> 16);
}
inline void Put16BE(std::vector<uint8_t>& v, unsigned x) {
  v.push_back((x >> 8) & 0xff);
  v.push_back(x & 0xff);
}
inline void Put32BE(std::vector<uint8_t>& v, unsigned x) {
  Put16BE(v, x >> 16);
  Put16BE(v, x & 0xffff);
}

/// The picture as an SDL surface of the given format (palette formats get the four
/// quadrant colours as entries 0 to 3, or a grey ramp with abGrey, whose pixels are then
/// 0, 85, 170 and 255 by quadrant). The caller frees it.
inline SDL_Surface* MakePictureSurface(Uint32 alFormat, bool abGrey = false) {
  SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormat(0, kImageSize, kImageSize, 32, alFormat);
  if (pSurface == nullptr) return nullptr;
  if (alFormat == SDL_PIXELFORMAT_INDEX8) {
    SDL_Color vColors[256];
    for (int i = 0; i < 256; ++i) {
      Uint8 v = static_cast<Uint8>(i);
      vColors[i] = SDL_Color{v, v, v, 255};
    }
    if (!abGrey) {
      for (int q = 0; q < 4; ++q) {
        tImageRGBA c = QuadrantColor((q & 1) * kImageSize / 2, (q >> 1) * kImageSize / 2);
        vColors[q] = SDL_Color{c[0], c[1], c[2], 255};
      }
    }
    SDL_SetPaletteColors(pSurface->format->palette, vColors, 0, 256);
  }
  SDL_LockSurface(pSurface);
  for (int y = 0; y < kImageSize; ++y) {
    for (int x = 0; x < kImageSize; ++x) {
      Uint8* pPixel = static_cast<Uint8*>(pSurface->pixels) + y * pSurface->pitch + x * pSurface->format->BytesPerPixel;
      if (alFormat == SDL_PIXELFORMAT_INDEX8) {
        *pPixel = static_cast<Uint8>(abGrey ? QuadrantIndex(x, y) * 85 : QuadrantIndex(x, y));
        continue;
      }
      tImageRGBA c = QuadrantColor(x, y);
      Uint32 lValue = SDL_MapRGBA(pSurface->format, c[0], c[1], c[2], c[3]);
      SDL_memcpy(pPixel, &lValue, pSurface->format->BytesPerPixel);
    }
  }
  SDL_UnlockSurface(pSurface);
  return pSurface;
}

/// A 32-bit BMP with BI_BITFIELDS masks for red, green and blue and no alpha mask.
inline bool WriteBmp32Bitfields(const std::string& asPath) {
  std::vector<uint8_t> v;
  const unsigned lData = kImageSize * kImageSize * 4, lOffset = 14 + 40 + 12;
  v.push_back('B');
  v.push_back('M');
  Put32LE(v, lOffset + lData);
  Put32LE(v, 0);
  Put32LE(v, lOffset);
  Put32LE(v, 40);
  Put32LE(v, kImageSize);
  Put32LE(v, static_cast<unsigned>(-kImageSize));  // top-down rows
  Put16LE(v, 1);
  Put16LE(v, 32);
  Put32LE(v, 3);  // BI_BITFIELDS
  Put32LE(v, lData);
  Put32LE(v, 2835);
  Put32LE(v, 2835);
  Put32LE(v, 0);
  Put32LE(v, 0);
  Put32LE(v, 0x00ff0000);
  Put32LE(v, 0x0000ff00);
  Put32LE(v, 0x000000ff);
  for (int y = 0; y < kImageSize; ++y)
    for (int x = 0; x < kImageSize; ++x) {
      tImageRGBA c = QuadrantColor(x, y);
      Put32LE(v, (0x5Au << 24) | (c[0] << 16) | (c[1] << 8) | c[2]);  // junk in the unused byte
    }
  return WriteBytes(asPath, v);
}

/// True-colour TGA, 24 or 32 bits, rows from the top; abRle packs each half row into one
/// run-length packet.
inline bool WriteTga(const std::string& asPath, int alBits, bool abRle = false) {
  std::vector<uint8_t> v = {0, 0, static_cast<uint8_t>(abRle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16LE(v, kImageSize);
  Put16LE(v, kImageSize);
  v.push_back(static_cast<uint8_t>(alBits));
  v.push_back(static_cast<uint8_t>(0x20 | (alBits == 32 ? 8 : 0)));
  for (int y = 0; y < kImageSize; ++y)
    for (int x = 0; x < kImageSize; x += abRle ? kImageSize / 2 : 1) {
      if (abRle) v.push_back(static_cast<uint8_t>(0x80 | (kImageSize / 2 - 1)));
      tImageRGBA c = QuadrantColor(x, y);
      v.insert(v.end(), {c[2], c[1], c[0]});
      if (alBits == 32) v.push_back(c[3]);
    }
  return WriteBytes(asPath, v);
}

/// 8-bit PCX with a 256-colour palette, run-length encoded.
inline bool WritePcx(const std::string& asPath) {
  std::vector<uint8_t> v = {10, 5, 1, 8};
  Put16LE(v, 0);
  Put16LE(v, 0);
  Put16LE(v, kImageSize - 1);
  Put16LE(v, kImageSize - 1);
  Put16LE(v, 72);
  Put16LE(v, 72);
  v.resize(v.size() + 48, 0);
  v.push_back(0);
  v.push_back(1);  // planes
  Put16LE(v, kImageSize);
  Put16LE(v, 1);
  v.resize(128, 0);
  for (int y = 0; y < kImageSize; ++y) {
    for (int x = 0; x < kImageSize;) {
      uint8_t lIdx = static_cast<uint8_t>(QuadrantIndex(x, y));
      int lRun = 1;
      while (x + lRun < kImageSize && lRun < 63 && QuadrantIndex(x + lRun, y) == lIdx) ++lRun;
      v.push_back(static_cast<uint8_t>(0xC0 | lRun));
      v.push_back(lIdx);
      x += lRun;
    }
  }
  v.push_back(12);
  for (int i = 0; i < 256; ++i) {
    tImageRGBA c = i < 4 ? QuadrantColor((i & 1) * kImageSize / 2, (i >> 1) * kImageSize / 2) : tImageRGBA{0, 0, 0, 0};
    v.insert(v.end(), {c[0], c[1], c[2]});
  }
  return WriteBytes(asPath, v);
}

/// GIF with a 4-colour table. Every code is preceded by a clear code, so the LZW code
/// size never grows beyond 3 bits.
inline bool WriteGif(const std::string& asPath) {
  std::vector<uint8_t> v = {'G', 'I', 'F', '8', '9', 'a'};
  Put16LE(v, kImageSize);
  Put16LE(v, kImageSize);
  v.insert(v.end(), {0x81, 0, 0});  // global table of 4 entries
  for (int i = 0; i < 4; ++i) {
    tImageRGBA c = QuadrantColor((i & 1) * kImageSize / 2, (i >> 1) * kImageSize / 2);
    v.insert(v.end(), {c[0], c[1], c[2]});
  }
  v.push_back(0x2C);
  Put16LE(v, 0);
  Put16LE(v, 0);
  Put16LE(v, kImageSize);
  Put16LE(v, kImageSize);
  v.push_back(0);
  v.push_back(2);  // minimum code size
  std::vector<uint8_t> vCodes;
  unsigned lBits = 0, lCount = 0;
  auto Emit = [&](unsigned alCode) {
    lBits |= alCode << lCount;
    lCount += 3;
    while (lCount >= 8) {
      vCodes.push_back(lBits & 0xff);
      lBits >>= 8;
      lCount -= 8;
    }
  };
  for (int y = 0; y < kImageSize; ++y)
    for (int x = 0; x < kImageSize; ++x) {
      Emit(4);
      Emit(static_cast<unsigned>(QuadrantIndex(x, y)));
    }
  Emit(5);
  if (lCount > 0) vCodes.push_back(lBits & 0xff);
  for (size_t i = 0; i < vCodes.size(); i += 255) {
    size_t lLen = std::min<size_t>(255, vCodes.size() - i);
    v.push_back(static_cast<uint8_t>(lLen));
    v.insert(v.end(), vCodes.begin() + i, vCodes.begin() + i + lLen);
  }
  v.push_back(0);
  v.push_back(0x3B);
  return WriteBytes(asPath, v);
}

/// Uncompressed RGB TIFF, one strip.
inline bool WriteTiff(const std::string& asPath) {
  std::vector<uint8_t> v = {'I', 'I', 42, 0};
  const unsigned lEntries = 10, lIfd = 8, lBitsAt = lIfd + 2 + lEntries * 12 + 4, lData = lBitsAt + 6;
  const unsigned lBytes = kImageSize * kImageSize * 3;
  Put32LE(v, lIfd);
  Put16LE(v, lEntries);
  auto Entry = [&](unsigned alTag, unsigned alType, unsigned alCount, unsigned alValue) {
    Put16LE(v, alTag);
    Put16LE(v, alType);
    Put32LE(v, alCount);
    if (alType == 3 && alCount == 1) {
      Put16LE(v, alValue);
      Put16LE(v, 0);
    } else {
      Put32LE(v, alValue);
    }
  };
  Entry(256, 3, 1, kImageSize);
  Entry(257, 3, 1, kImageSize);
  Entry(258, 3, 3, lBitsAt);
  Entry(259, 3, 1, 1);
  Entry(262, 3, 1, 2);
  Entry(273, 4, 1, lData);
  Entry(277, 3, 1, 3);
  Entry(278, 3, 1, kImageSize);
  Entry(279, 4, 1, lBytes);
  Entry(284, 3, 1, 1);
  Put32LE(v, 0);
  Put16LE(v, 8);
  Put16LE(v, 8);
  Put16LE(v, 8);
  for (int y = 0; y < kImageSize; ++y)
    for (int x = 0; x < kImageSize; ++x) {
      tImageRGBA c = QuadrantColor(x, y);
      v.insert(v.end(), {c[0], c[1], c[2]});
    }
  return WriteBytes(asPath, v);
}

/// IFF "PBM " (chunky 8-bit) image with a 4-colour map.
inline bool WriteLbm(const std::string& asPath) {
  std::vector<uint8_t> vBody;
  vBody.insert(vBody.end(), {'B', 'M', 'H', 'D'});
  Put32BE(vBody, 20);
  Put16BE(vBody, kImageSize);
  Put16BE(vBody, kImageSize);
  Put16BE(vBody, 0);
  Put16BE(vBody, 0);
  vBody.insert(vBody.end(), {8, 0, 0, 0});
  Put16BE(vBody, 0);
  vBody.insert(vBody.end(), {1, 1});
  Put16BE(vBody, kImageSize);
  Put16BE(vBody, kImageSize);
  vBody.insert(vBody.end(), {'C', 'M', 'A', 'P'});
  Put32BE(vBody, 12);
  for (int i = 0; i < 4; ++i) {
    tImageRGBA c = QuadrantColor((i & 1) * kImageSize / 2, (i >> 1) * kImageSize / 2);
    vBody.insert(vBody.end(), {c[0], c[1], c[2]});
  }
  vBody.insert(vBody.end(), {'B', 'O', 'D', 'Y'});
  Put32BE(vBody, kImageSize * kImageSize);
  for (int y = 0; y < kImageSize; ++y)
    for (int x = 0; x < kImageSize; ++x) vBody.push_back(static_cast<uint8_t>(QuadrantIndex(x, y)));
  std::vector<uint8_t> v = {'F', 'O', 'R', 'M'};
  Put32BE(v, static_cast<unsigned>(vBody.size() + 4));
  v.insert(v.end(), {'P', 'B', 'M', ' '});
  v.insert(v.end(), vBody.begin(), vBody.end());
  return WriteBytes(asPath, v);
}

/// Writes the picture as asPath in the format asKind: "bmp24", "bmp32", "bmp32bitfields",
/// "bmp8", "bmp8grey", "png", "pngrgb", "png8", "jpg", "tga24", "tga32", "tgarle", "pcx", "gif",
/// "tif", "lbm".
inline bool WritePicture(const std::string& asKind, const std::string& asPath) {
  auto Save = [&](Uint32 alFormat, bool abGrey, auto aSaver) {
    SDL_Surface* pSurface = MakePictureSurface(alFormat, abGrey);
    bool bOk = pSurface != nullptr && aSaver(pSurface) == 0;
    SDL_FreeSurface(pSurface);
    return bOk;
  };
  auto Bmp = [&](SDL_Surface* s) { return SDL_SaveBMP(s, asPath.c_str()); };
  auto Png = [&](SDL_Surface* s) { return IMG_SavePNG(s, asPath.c_str()); };
  if (asKind == "bmp24") return Save(SDL_PIXELFORMAT_BGR24, false, Bmp);
  if (asKind == "bmp32") return Save(SDL_PIXELFORMAT_ARGB8888, false, Bmp);
  if (asKind == "bmp32bitfields") return WriteBmp32Bitfields(asPath);
  if (asKind == "bmp8") return Save(SDL_PIXELFORMAT_INDEX8, false, Bmp);
  if (asKind == "bmp8grey") return Save(SDL_PIXELFORMAT_INDEX8, true, Bmp);
  if (asKind == "png") return Save(SDL_PIXELFORMAT_ABGR8888, false, Png);
  if (asKind == "pngrgb") return Save(SDL_PIXELFORMAT_RGB24, false, Png);
  if (asKind == "png8") return Save(SDL_PIXELFORMAT_INDEX8, false, Png);
  if (asKind == "jpg")
    return Save(SDL_PIXELFORMAT_RGB24, false, [&](SDL_Surface* s) { return IMG_SaveJPG(s, asPath.c_str(), 95); });
  if (asKind == "tga24") return WriteTga(asPath, 24);
  if (asKind == "tga32") return WriteTga(asPath, 32);
  if (asKind == "tgarle") return WriteTga(asPath, 32, true);
  if (asKind == "pcx") return WritePcx(asPath);
  if (asKind == "gif") return WriteGif(asPath);
  if (asKind == "tif") return WriteTiff(asPath);
  if (asKind == "lbm") return WriteLbm(asPath);
  return false;
}

/// A one-row image: pixel i has every channel (alpha included) at avValues[i], so the first
/// byte of each pixel is that value whatever the channel order. False when it can't be written.
inline bool WriteGreyRow(const std::string& asPath, const std::vector<int>& avValues) {
  SDL_Surface* pSurface =
      SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(avValues.size()), 1, 32, SDL_PIXELFORMAT_ABGR8888);
  if (pSurface == nullptr) return false;
  for (size_t i = 0; i < avValues.size(); ++i) {
    const Uint8 v = static_cast<Uint8>(avValues[i]);
    static_cast<Uint32*>(pSurface->pixels)[i] = SDL_MapRGBA(pSurface->format, v, v, v, v);
  }
  const bool bSaved = IMG_SavePNG(pSurface, asPath.c_str()) == 0;
  SDL_FreeSurface(pSurface);
  return bSaved;
}

}  // namespace kestest
