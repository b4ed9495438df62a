#pragma once
// Frames as reference shots, for tests that draw a whole screen: reading the back buffer,
// shrinking it, PNG files for references, image comparison, and the resident memory.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "system/SafeFileWrite.h"

namespace playrig {

const int kScreenW = 800, kScreenH = 600;
// References are kept at a fifth of the screen: small files, and the box filter evens out what
// little still differs from run to run.
const int kShotScale = 5;
const int kShotW = kScreenW / kShotScale, kShotH = kScreenH / kShotScale;
/// A pixel counts as off when one of its channels differs by more than this many 8-bit steps.
const int kPixelTolerance = 40;

typedef std::vector<unsigned char> tPixels;  // RGB rows, top row first

/// Resident memory of this process in KiB (VmRSS), 0 when unreadable.
inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string sLine;
  while (std::getline(status, sLine)) {
    if (sLine.compare(0, 6, "VmRSS:") == 0) return std::atol(sLine.c_str() + 6);
  }
  return 0;
}

/// The back buffer (of the 800 x 600 screen unless told another size) as RGB, top row first.
inline tPixels ReadBackBuffer(int alW = kScreenW, int alH = kScreenH) {
  std::vector<unsigned char> vRGBA(static_cast<size_t>(alW) * alH * 4);
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, alW, alH, GL_RGBA, GL_UNSIGNED_BYTE, vRGBA.data());
  tPixels vRGB(static_cast<size_t>(alW) * alH * 3);
  for (int y = 0; y < alH; ++y) {
    const unsigned char* pSrc = &vRGBA[static_cast<size_t>(alH - 1 - y) * alW * 4];
    unsigned char* pDest = &vRGB[static_cast<size_t>(y) * alW * 3];
    for (int x = 0; x < alW; ++x)
      for (int c = 0; c < 3; ++c) pDest[x * 3 + c] = pSrc[x * 4 + c];
  }
  return vRGB;
}

/// Box filter down to kShotW x kShotH.
inline tPixels Downscale(const tPixels& avFull) {
  tPixels vSmall(static_cast<size_t>(kShotW) * kShotH * 3);
  for (int y = 0; y < kShotH; ++y)
    for (int x = 0; x < kShotW; ++x)
      for (int c = 0; c < 3; ++c) {
        int lSum = 0;
        for (int dy = 0; dy < kShotScale; ++dy)
          for (int dx = 0; dx < kShotScale; ++dx)
            lSum += avFull[(static_cast<size_t>(y * kShotScale + dy) * kScreenW + x * kShotScale + dx) * 3 + c];
        vSmall[(static_cast<size_t>(y) * kShotW + x) * 3 + c] =
            static_cast<unsigned char>(lSum / (kShotScale * kShotScale));
      }
  return vSmall;
}

/// Writes the image as a PNG through the safe writer, making its folder when missing.
inline bool SavePNG(const std::string& asPath, const tPixels& avPixels, int alW, int alH) {
  mkdir(asPath.substr(0, asPath.rfind('/')).c_str(), 0755);
  SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(avPixels.data()), alW, alH, 24,
                                                             alW * 3, SDL_PIXELFORMAT_RGB24);
  if (pSurface == nullptr) return false;
  const bool bOK = kes::SaveFileSafely(asPath, [pSurface](FILE* apFile) {
    SDL_RWops* pRW = SDL_RWFromFP(apFile, SDL_FALSE);
    return pRW != nullptr && IMG_SavePNG_RW(pSurface, pRW, 1) == 0;
  });
  SDL_FreeSurface(pSurface);
  return bOK;
}

/// A surface's pixels as RGB rows, top row first; empty for no surface.
inline tPixels SurfaceRGB(SDL_Surface* apSurface) {
  tPixels vPixels;
  SDL_Surface* pRGB = apSurface ? SDL_ConvertSurfaceFormat(apSurface, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
  if (pRGB == nullptr) return vPixels;
  const size_t lRow = static_cast<size_t>(pRGB->w) * 3;
  vPixels.resize(lRow * static_cast<size_t>(pRGB->h));
  for (int y = 0; y < pRGB->h; ++y)
    memcpy(&vPixels[static_cast<size_t>(y) * lRow], static_cast<unsigned char*>(pRGB->pixels) + y * pRGB->pitch, lRow);
  SDL_FreeSurface(pRGB);
  return vPixels;
}

/// A picture file's pixels and size.
struct cPicture {
  int w = 0, h = 0;
  tPixels v;  // RGB rows, top row first; empty when the file does not load
  const unsigned char* At(int x, int y) const { return &v[(static_cast<size_t>(y) * w + x) * 3]; }
};

inline cPicture LoadPicture(const std::string& asPath) {
  cPicture picture;
  SDL_Surface* pLoaded = IMG_Load(asPath.c_str());
  if (pLoaded == nullptr) return picture;
  picture.v = SurfaceRGB(pLoaded);
  if (!picture.v.empty()) {
    picture.w = pLoaded->w;
    picture.h = pLoaded->h;
  }
  SDL_FreeSurface(pLoaded);
  return picture;
}

/// The PNG as RGB rows; empty when it is missing or not alW x alH.
inline tPixels LoadPNG(const std::string& asPath, int alW, int alH) {
  cPicture picture = LoadPicture(asPath);
  return picture.w == alW && picture.h == alH ? std::move(picture.v) : tPixels();
}

/// The picture file as the game draws it over the whole screen, stretched to the screen's size
/// (the files are of a power of two on each side); empty when it does not load.
inline tPixels PictureOnScreen(const std::string& asPath) {
  SDL_Surface* pLoaded = IMG_Load(asPath.c_str());
  if (pLoaded == nullptr) return tPixels();
  // The smooth stretch takes 32-bit pixels only.
  SDL_Surface* pPicture = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* pStretched = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
  tPixels vPixels;
  if (pPicture && pStretched && SDL_SoftStretchLinear(pPicture, nullptr, pStretched, nullptr) == 0)
    vPixels = SurfaceRGB(pStretched);
  SDL_FreeSurface(pStretched);
  SDL_FreeSurface(pPicture);
  SDL_FreeSurface(pLoaded);
  return vPixels;
}

struct cImageDiff {
  double mfMean = 0;      // mean channel difference
  double mfOffShare = 0;  // share of pixels off by more than kPixelTolerance
};

inline cImageDiff Compare(const tPixels& avA, const tPixels& avB) {
  cImageDiff diff;
  const size_t lPixels = avA.size() / 3;
  size_t lOff = 0;
  double fSum = 0;
  for (size_t i = 0; i < lPixels; ++i) {
    int lMax = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(static_cast<int>(avA[i * 3 + c]) - static_cast<int>(avB[i * 3 + c]));
      fSum += d;
      if (d > lMax) lMax = d;
    }
    if (lMax > kPixelTolerance) ++lOff;
  }
  diff.mfMean = fSum / static_cast<double>(avA.size());
  diff.mfOffShare = static_cast<double>(lOff) / static_cast<double>(lPixels);
  return diff;
}

/// An error line a run may log for a fault outside the game, with its reason.

/// True when KES_UPDATE_REFERENCES=1: reference shots are then written, not compared.
inline bool UpdatingReferences() {
  const char* sUpdate = getenv("KES_UPDATE_REFERENCES");
  return sUpdate != nullptr && std::string(sUpdate) == "1";
}

/// Checks a shot at reference size against tests/data/<asReference>.png, or writes it there when
/// references are being updated. afMeanTolerance is the mean channel difference allowed and
/// afOffShare the share of pixels that may be off by more than kPixelTolerance.
inline void CheckShot(const tPixels& avShot, const std::string& asReference, double afMeanTolerance = 2.0,
                      double afOffShare = 0.02) {
  const std::string sPath = kestest::DataPath(asReference + ".png");
  INFO("shot " << asReference);
  if (UpdatingReferences()) {
    CHECK(SavePNG(sPath, avShot, kShotW, kShotH));
    return;
  }
  const tPixels vReference = LoadPNG(sPath, kShotW, kShotH);
  REQUIRE_MESSAGE(!vReference.empty(), "missing reference " << sPath);
  const cImageDiff diff = Compare(avShot, vReference);
  INFO("mean difference " << diff.mfMean << ", pixels off " << diff.mfOffShare * 100 << "%");
  CHECK(diff.mfMean <= afMeanTolerance);
  CHECK(diff.mfOffShare <= afOffShare);
  if (diff.mfMean > afMeanTolerance || diff.mfOffShare > afOffShare) {
    // The shot as drawn, beside the run, so that a failure can be looked at.
    std::string sName = asReference;
    for (char& c : sName)
      if (c == '/') c = '_';
    const std::string sActual = "failed_shots/" + sName + ".png";
    if (SavePNG(sActual, avShot, kShotW, kShotH)) MESSAGE("the shot as drawn: " << sActual);
  }
}

}  // namespace playrig
