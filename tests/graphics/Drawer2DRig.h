#pragma once
// Shared set-up of the image atlas, 2D drawer and font tests: a real back end with its window,
// the resources back end, a file searcher over a temporary folder, and bitmaps made in memory.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "GraphicsRig.h"
#include "graphics/FrameBitmap.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "gui/Gui.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/SDLBitmap2D.h"
#include "resources/FileSearcher.h"
#include "resources/ImageManager.h"
#include "resources/Resources.h"

namespace kestest {

typedef std::array<uint8_t, 4> tPx;
typedef std::function<tPx(int, int)> tPixelFunc;

/// A bitmap of the back end filled pixel by pixel; the caller deletes it.
inline kes::iBitmap2D* MakeBitmap(kes::iLowLevelGraphics* apGfx, int alW, int alH, const tPixelFunc& aFunc) {
  kes::iBitmap2D* pBmp = apGfx->CreateBitmap2D(kes::cVector2l(alW, alH), 32);
  SDL_Surface* pSurface = static_cast<kes::cSDLBitmap2D*>(pBmp)->GetSurface();
  for (int y = 0; pSurface != nullptr && y < alH; ++y) {
    for (int x = 0; x < alW; ++x) {
      tPx c = aFunc(x, y);
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(pSurface->pixels) + y * pSurface->pitch)[x] =
          SDL_MapRGBA(pSurface->format, c[0], c[1], c[2], c[3]);
    }
  }
  return pBmp;
}

inline kes::iBitmap2D* MakeSolidBitmap(kes::iLowLevelGraphics* apGfx, int alW, int alH, tPx aColor) {
  return MakeBitmap(apGfx, alW, alH, [aColor](int, int) { return aColor; });
}

/// Writes an image file through SDL (".bmp" by SDL, anything else as PNG).
inline bool WriteImageFile(const std::string& asPath, int alW, int alH, const tPixelFunc& aFunc) {
  SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormat(0, alW, alH, 32, SDL_PIXELFORMAT_ABGR8888);
  if (pSurface == nullptr) return false;
  for (int y = 0; y < alH; ++y) {
    for (int x = 0; x < alW; ++x) {
      tPx c = aFunc(x, y);
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(pSurface->pixels) + y * pSurface->pitch)[x] =
          SDL_MapRGBA(pSurface->format, c[0], c[1], c[2], c[3]);
    }
  }
  const bool bBmp = asPath.size() > 4 && asPath.substr(asPath.size() - 4) == ".bmp";
  const int lResult = bBmp ? SDL_SaveBMP(pSurface, asPath.c_str()) : IMG_SavePNG(pSurface, asPath.c_str());
  SDL_FreeSurface(pSurface);
  return lResult == 0;
}

/// A pixel of a frame's bitmap.
inline tPx FramePixel(kes::cFrameBitmap* apFrame, int x, int y) {
  SDL_Surface* pSurface = static_cast<kes::cSDLBitmap2D*>(apFrame->GetBitmap())->GetSurface();
  Uint32 lValue = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pSurface->pixels) + y * pSurface->pitch)[x];
  tPx c;
  SDL_GetRGBA(lValue, pSurface->format, &c[0], &c[1], &c[2], &c[3]);
  return c;
}

/// The back end, its resources back end, a file searcher over one temporary folder, and an
/// image manager.
struct cAtlasRig {
  cGfxRig mGfx;
  kes::cLowLevelResourcesSDL mRes{mGfx.mpGfx};
  kes::cFileSearcher mSearcher{&mRes};
  std::string msDir;
  kes::cImageManager* mpImages = nullptr;

  explicit cAtlasRig(const std::string& asTag) : msDir(MakeTempDir(asTag)) {
    mpImages = new kes::cImageManager(&mSearcher, mGfx.mpGfx, &mRes, nullptr);
  }
  ~cAtlasRig() { delete mpImages; }

  cAtlasRig(const cAtlasRig&) = delete;
  cAtlasRig& operator=(const cAtlasRig&) = delete;

  /// Call after the files are written.
  void IndexFolder() { mSearcher.AddDirectory(msDir, "*.*"); }
  kes::cFrameBitmap* Frame(int alIdx) {
    int i = 0;
    for (kes::cFrameBitmap* pFrame : mpImages->GetFrameBitmapList()) {
      if (i++ == alIdx) return pFrame;
    }
    return nullptr;
  }
  size_t FrameCount() const { return mpImages->GetFrameBitmapList().size(); }
};

/// A real back end that counts how often the vertex batch is drawn as quads.
class cCountingGraphics : public kes::cLowLevelGraphicsSDL {
 public:
  int mlQuadFlushes = 0;
  void FlushQuadBatch(kes::tVtxBatchFlag aTypeFlags, bool abAutoClear = true) override {
    ++mlQuadFlushes;
    kes::cLowLevelGraphicsSDL::FlushQuadBatch(aTypeFlags, abAutoClear);
  }
};

/// The 2D drawer with everything it draws through, made as the engine makes them: the
/// graphics module opens an 800 by 600 window (one virtual unit is one pixel) and makes the
/// drawer and the material handler; the resources module has its managers, with resource
/// folders over a temporary folder; a GUI for the fonts' glyphs.
struct cDrawerRig {
  cSDLVideo mVideo;
  cCountingGraphics* mpGfx = nullptr;
  kes::cLowLevelResourcesSDL* mpRes = nullptr;
  kes::cResources* mpResources = nullptr;
  kes::cGraphics* mpGraphics = nullptr;
  kes::cGui mGui;
  kes::cGraphicsDrawer* mpDrawer = nullptr;
  std::string msDir;

  explicit cDrawerRig(const std::string& asTag) : msDir(MakeTempDir(asTag)) {
    mpGfx = new cCountingGraphics();
    mpRes = new kes::cLowLevelResourcesSDL(mpGfx);
    mpResources = new kes::cResources(mpRes, mpGfx);
    mpGraphics = new kes::cGraphics(mpGfx, mpRes);
    REQUIRE(mpGraphics->Init(800, 600, 32, 0, 0, "kes 2d test", mpResources));
    mpResources->Init(mpGraphics, nullptr, nullptr, nullptr, &mGui);
    mpDrawer = mpGraphics->GetDrawer();
    REQUIRE(mpDrawer != nullptr);
  }
  ~cDrawerRig() {
    delete mpGraphics;
    delete mpResources;
    delete mpRes;
    delete mpGfx;
  }

  cDrawerRig(const cDrawerRig&) = delete;
  cDrawerRig& operator=(const cDrawerRig&) = delete;

  /// Call after the files are written.
  void IndexFolder() { mpResources->AddResourceDir(msDir, "*.*"); }
  kes::cImageManager* Images() { return mpResources->GetImageManager(); }

  /// Clears the window to black (depth to far) before a frame.
  void Clear() {
    mpGfx->SetClearColor(kes::cColor(0, 0, 0, 1));
    mpGfx->SetClearDepth(1);
    mpGfx->SetClearDepthActive(true);
    mpGfx->ClearScreen();
  }
  /// The back buffer's colour at (x, y) from the top left, alpha left out.
  tPx Pixel(int x, int y) const {
    unsigned char v[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return tPx{v[0], v[1], v[2], 255};
  }

  /// A gfx object of a solid image made in memory.
  kes::cGfxObject* SolidObject(int alW, int alH, tPx aColor, const std::string& asMaterial = "diff2d",
                               bool abAddToList = true) {
    kes::iBitmap2D* pBmp = MakeSolidBitmap(mpGfx, alW, alH, aColor);
    kes::cGfxObject* pObject = mpDrawer->CreateGfxObject(pBmp, asMaterial, abAddToList);
    delete pBmp;
    return pObject;
  }
};

}  // namespace kestest

namespace doctest {
template <>
struct StringMaker<kestest::tPx> {
  static String convert(const kestest::tPx& c) {
    return ("(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ", " +
            std::to_string(c[3]) + ")")
        .c_str();
  }
};
}  // namespace doctest
