// The SDL resources back end: folder listings and image decoding.
#include "impl/LowLevelResourcesSDL.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <climits>
#include <vector>

#include "graphics/Bitmap2D.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "system/Log.h"
#include "system/Platform.h"

namespace kes {

namespace {

// A JPEG cut short still decodes: the decoder fills the missing rows with grey and only
// warns. The last scan of a whole file is followed by the end-of-image marker (scan data
// never holds 0xFF 0xD9 or 0xFF 0xDA), so its absence marks the file as truncated.
bool IsTruncatedJpeg(const std::vector<unsigned char>& avData) {
  const size_t lSize = avData.size();
  if (lSize < 3 || avData[0] != 0xFF || avData[1] != 0xD8 || avData[2] != 0xFF) return false;
  size_t lLastScan = lSize;
  for (size_t i = lSize - 1; i > 0; --i) {
    if (avData[i - 1] == 0xFF && avData[i] == 0xDA) {
      lLastScan = i;
      break;
    }
  }
  if (lLastScan == lSize) return false;  // no scan at all: the decoder rejects it itself
  for (size_t i = lLastScan + 1; i + 1 < lSize; ++i) {
    if (avData[i] == 0xFF && avData[i + 1] == 0xD9) return false;
  }
  return true;
}

// A TGA cut short decodes too, its missing pixels left zero. The header gives the size and
// the layout, so the pixel data (run-length packets walked one by one) must all be there.
bool IsTruncatedTga(const std::vector<unsigned char>& avData) {
  const size_t lSize = avData.size();
  if (lSize < 18) return false;  // no header: the decoder rejects it itself
  auto U16 = [&](size_t i) { return static_cast<size_t>(avData[i] | (avData[i + 1] << 8)); };
  const size_t lPixelBytes = (avData[16] + 7u) / 8u;
  const size_t lPixels = U16(12) * U16(14);
  size_t lPos = 18 + avData[0] + (avData[1] != 0 ? U16(5) * ((avData[7] + 7u) / 8u) : 0);
  switch (avData[2]) {
    case 1:
    case 2:
    case 3:
      return lPos + lPixels * lPixelBytes > lSize;
    case 9:
    case 10:
    case 11:
      for (size_t lDone = 0; lDone < lPixels;) {
        if (lPos >= lSize) return true;
        const unsigned char lPacket = avData[lPos++];
        const size_t lRun = (lPacket & 0x7F) + 1u;
        lPos += (lPacket & 0x80) ? lPixelBytes : lRun * lPixelBytes;
        if (lPos > lSize) return true;
        lDone += lRun;
      }
      return false;
    default:
      return false;
  }
}

// Decodes with SDL2_image from memory, the extension as the format hint (TGA files have no
// signature). Null when the file can't be read or decoded.
SDL_Surface* LoadWithSDLImage(const tString& asPath, const tString& asExt) {
  SDL_RWops* pFile = SDL_RWFromFile(asPath.c_str(), "rb");
  if (pFile == nullptr) return nullptr;
  Sint64 lSize = SDL_RWsize(pFile);
  if (lSize <= 0 || lSize > INT_MAX) {
    SDL_RWclose(pFile);
    return nullptr;
  }
  std::vector<unsigned char> vData(static_cast<size_t>(lSize));
  size_t lRead = SDL_RWread(pFile, vData.data(), 1, vData.size());
  SDL_RWclose(pFile);
  if (lRead != vData.size() || IsTruncatedJpeg(vData)) return nullptr;
  if (cString::ToLowerCase(asExt) == "tga" && IsTruncatedTga(vData)) return nullptr;

  SDL_RWops* pMem = SDL_RWFromConstMem(vData.data(), static_cast<int>(vData.size()));
  if (pMem == nullptr) return nullptr;
  return IMG_LoadTyped_RW(pMem, 1, asExt.c_str());
}

}  // namespace

cLowLevelResourcesSDL::cLowLevelResourcesSDL(iLowLevelGraphics* apLowLevelGraphics)
    : mpLowLevelGraphics(apLowLevelGraphics) {
  const char* vFormats[] = {"BMP", "LBM", "PCX", "GIF", "JPEG", "PNG", "JPG", "TGA", "TIFF", "TIF"};
  int lIdx = 0;
  for (const char* sFormat : vFormats) mvImageFormats[lIdx++] = sFormat;
}

cLowLevelResourcesSDL::~cLowLevelResourcesSDL() = default;

void cLowLevelResourcesSDL::FindFilesInDir(tWStringList& alstStrings, tWString asDir, tWString asMask) {
  Platform::FindFileInDir(alstStrings, asDir, asMask);
}

void cLowLevelResourcesSDL::GetSupportedImageFormats(tStringList& alstFormats) {
  for (int i = 0; i < klNumOfImageFormats && !mvImageFormats[i].empty(); ++i) alstFormats.push_back(mvImageFormats[i]);
}

iBitmap2D* cLowLevelResourcesSDL::LoadBitmap2D(tString asFilePath, tString asType) {
  // Bitmaps are SDL surfaces; only the SDL back end can wrap them.
  cLowLevelGraphicsSDL* pGfxSDL = dynamic_cast<cLowLevelGraphicsSDL*>(mpLowLevelGraphics);
  if (pGfxSDL == nullptr) return nullptr;

  if (!asType.empty()) asFilePath = cString::SetFileExt(asFilePath, asType);
  tString sExt = cString::GetFileExt(asFilePath);

  SDL_Surface* pSurface = nullptr;
  if (sExt == "bmp") {
    SDL_RWops* pRW = SDL_RWFromFile(asFilePath.c_str(), "rb");
    if (pRW != nullptr) pSurface = SDL_LoadBMP_RW(pRW, 1);
  } else {
    pSurface = LoadWithSDLImage(asFilePath, sExt);
  }
  if (pSurface == nullptr) return nullptr;

  switch (pSurface->format->format) {
    case SDL_PIXELFORMAT_INDEX8:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_BGR24:
      break;
    case SDL_PIXELFORMAT_RGB888: {
      // 32 bits with an unused top byte. SDL knows the real channel masks, so one
      // conversion is right for BMP files as for any other (relabelling the bytes as RGBA
      // would rotate the channels and take alpha from blue).
      Uint32 lTarget = sExt == "bmp" ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB24;
      SDL_Surface* pConverted = SDL_ConvertSurfaceFormat(pSurface, lTarget, 0);
      SDL_FreeSurface(pSurface);
      if (pConverted == nullptr) return nullptr;
      pSurface = pConverted;
      break;
    }
    default:
      Warning("Not converting: %s format: %s\n", asFilePath.c_str(), SDL_GetPixelFormatName(pSurface->format->format));
      break;
  }

  iBitmap2D* pBmp = pGfxSDL->CreateBitmap2DFromSurface(pSurface, sExt);
  pBmp->SetPath(asFilePath);
  return pBmp;
}

void cLowLevelResourcesSDL::AddVideoLoaders(cVideoManager* apManager) { (void)apManager; }

}  // namespace kes
