// The SDL resources back end: folder listings and image decoding.
#include "impl/LowLevelResourcesSDL.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <atomic>
#include <climits>
#include <vector>

#include "graphics/Bitmap2D.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "resources/ImageHeader.h"
#include "resources/MeshLoaderCollada.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/MeshLoaderMSH.h"
#include "system/Log.h"
#include "system/Platform.h"
#include "system/WholeFile.h"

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

// The most pixels an image may have, whatever the graphics card takes: 64 megapixels, four
// times the largest texture the game ships (4096 x 4096), so 256 MiB at 32 bits per pixel.
const int64_t kMaxImagePixels = 8192LL * 8192LL;

// Reads the whole file; false when it can't be read, is empty or is too large (the reader names it).
bool ReadImageFile(const tString& asPath, std::vector<unsigned char>& avData) {
  tString sReason;
  return ReadWholeFile(asPath, avData, sReason) && !avData.empty();
}

// The largest texture side the current GL context takes. A thread without a context (one
// decoding images ahead of the main thread) gets the side last read with one; 0 while none was.
int64_t MaxTextureSide() {
  static std::atomic<int64_t> lLastRead(0);
  if (SDL_GL_GetCurrentContext() == nullptr) return lLastRead.load();
  GLint lMax = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &lMax);
  lLastRead.store(lMax);
  return lMax;
}

// Whether an image of this size may be made, with a warning naming the file when it may not.
bool ImageSizeAllowed(const tString& asPath, int64_t alWidth, int64_t alHeight) {
  // Some decoders (TGA's) make an empty surface of such a header rather than fail.
  if (alWidth <= 0 || alHeight <= 0) {
    Warning("Image '%s' is %lld x %lld pixels, an image without pixels; not loaded\n", asPath.c_str(),
            static_cast<long long>(alWidth), static_cast<long long>(alHeight));
    return false;
  }
  const int64_t lMaxSide = MaxTextureSide();
  if (lMaxSide > 0 && (alWidth > lMaxSide || alHeight > lMaxSide)) {
    Warning("Image '%s' is %lld x %lld pixels, larger than the largest texture (%lld pixels a side); not loaded\n",
            asPath.c_str(), static_cast<long long>(alWidth), static_cast<long long>(alHeight),
            static_cast<long long>(lMaxSide));
    return false;
  }
  // Each side is checked first, so the product stays far inside 64 bits.
  if (alWidth > kMaxImagePixels || alHeight > kMaxImagePixels || alWidth * alHeight > kMaxImagePixels) {
    Warning("Image '%s' is %lld x %lld pixels, more than %lld megapixels; not loaded\n", asPath.c_str(),
            static_cast<long long>(alWidth), static_cast<long long>(alHeight),
            static_cast<long long>(kMaxImagePixels / (1024 * 1024)));
    return false;
  }
  return true;
}

// Decodes from memory: lower-case "bmp" with SDL's BMP reader, anything else with SDL2_image,
// the extension as the format hint (TGA files have no signature). The size is read from the
// header first, so an image too large is refused before it is decoded. Null when the file
// can't be read, its size can't be known or is too large, or it can't be decoded.
SDL_Surface* DecodeImage(const tString& asPath, const tString& asExt) {
  std::vector<unsigned char> vData;
  if (!ReadImageFile(asPath, vData)) return nullptr;
  const bool bTga = cString::ToLowerCase(asExt) == "tga";
  cImageHeaderSize size;
  if (!ReadImageHeaderSize(vData.data(), vData.size(), bTga, size)) return nullptr;
  if (!ImageSizeAllowed(asPath, size.mlWidth, size.mlHeight)) return nullptr;

  SDL_RWops* pMem = SDL_RWFromConstMem(vData.data(), static_cast<int>(vData.size()));
  if (pMem == nullptr) return nullptr;
  if (asExt == "bmp") return SDL_LoadBMP_RW(pMem, 1);
  if (IsTruncatedJpeg(vData) || (bTga && IsTruncatedTga(vData))) {
    SDL_RWclose(pMem);
    return nullptr;
  }
  return IMG_LoadTyped_RW(pMem, 1, asExt.c_str());
}

}  // namespace

cLowLevelResourcesSDL::cLowLevelResourcesSDL(iLowLevelGraphics* apLowLevelGraphics)
    : mpLowLevelGraphics(apLowLevelGraphics) {
  // The image library sets up each format's decoder on its first image, without a lock; done
  // here, on the main thread, images may be decoded on other threads from the start.
  IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF);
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

  SDL_Surface* pSurface = DecodeImage(asFilePath, sExt);
  if (pSurface == nullptr) return nullptr;
  // The header and the decoder agree on the size for every format read; this guards the rest.
  if (!ImageSizeAllowed(asFilePath, pSurface->w, pSurface->h)) {
    SDL_FreeSurface(pSurface);
    return nullptr;
  }

  switch (pSurface->format->format) {
    // The layouts the textures upload as they are: every JPEG and most PNG and TIFF files
    // decode to RGB24 or ABGR8888, so these are the normal case and need no line in the log.
    case SDL_PIXELFORMAT_INDEX8:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_RGB24:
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

void cLowLevelResourcesSDL::AddMeshLoaders(cMeshLoaderHandler* apHandler) {
  apHandler->AddLoader(new cMeshLoaderMSH(mpLowLevelGraphics));
  apHandler->AddLoader(new cMeshLoaderCollada(mpLowLevelGraphics));
}

void cLowLevelResourcesSDL::AddVideoLoaders(cVideoManager* apManager) { (void)apManager; }

}  // namespace kes
