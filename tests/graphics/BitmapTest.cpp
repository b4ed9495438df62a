// SDL bitmaps in main memory: creation on the shared pixel format, filling, and drawing one
// bitmap into another with its alpha copied exactly, also when clipped at the edges.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <string>

#include "TestSupport.h"
#include "TextureImageFiles.h"
#include "impl/SDLBitmap2D.h"
#include "impl/SDLPixelFormat.h"

using namespace kes;

namespace {

// Exercises SDL bitmaps by filling and drawing them, then reading single pixels back from the raw
// surface. Each test makes a pixel format first and hands its address to the bitmaps, so the
// format outlives them. PixelAt steps to the row by the pitch in bytes and then indexes 32-bit
// values, so it needs an existing surface with four bytes per pixel and coordinates inside it.
// SDL_GetRGBA undoes the channel order, which lets the tests compare plain RGBA bytes.
kestest::tImageRGBA PixelAt(cSDLBitmap2D& aBmp, int x, int y) {
  SDL_Surface* pSurface = aBmp.GetSurface();
  Uint32 lValue = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pSurface->pixels) + y * pSurface->pitch)[x];
  kestest::tImageRGBA c;
  SDL_GetRGBA(lValue, pSurface->format, &c[0], &c[1], &c[2], &c[3]);
  return c;
}

}  // namespace

TEST_CASE("Create makes a 32-bit surface with the shared masks; FillRect fills with truncated bytes") {
  cSDLPixelFormat format;
  cSDLBitmap2D bmp(&format);
  CHECK(bmp.GetSurface() == nullptr);
  CHECK(bmp.GetRawData() == nullptr);
  CHECK(bmp.GetType() == "SDL");
  CHECK(bmp.HasAlpha());

  REQUIRE(bmp.Create(cVector2l(8, 4), 8));  // the bpp argument is not used
  CHECK(bmp.GetWidth() == 8u);
  CHECK(bmp.GetHeight() == 4u);
  CHECK(bmp.GetNumChannels() == 4);
  CHECK(bmp.GetSurface()->format->format == SDL_PIXELFORMAT_ABGR8888);
  CHECK(bmp.GetRawData() == bmp.GetSurface()->pixels);

  // A width or height below 1 means the whole width or height.
  bmp.FillRect(cRect2l(0, 0, 0, 0), cColor(0.5f, 0.25f, 1.0f, 0.999f));
  // Scaling by 255 gives 127.5, 63.75, 255 and 254.745, and the fractions are dropped; rounding
  // would give 128, 64 and 255 for the first, second and last. Pixel (7, 3) is the far corner, so
  // it also proves that the fill reached the whole surface.
  CHECK(PixelAt(bmp, 7, 3) == kestest::tImageRGBA{127, 63, 255, 254});
  // Width 3 from x 2 covers columns 2 to 4, and height 0 runs from row 1 to the bottom. The last
  // two checks sit just outside, at column 5 and row 0.
  bmp.FillRect(cRect2l(2, 1, 3, 0), cColor(1, 0, 0, 1));
  CHECK(PixelAt(bmp, 2, 3) == kestest::tImageRGBA{255, 0, 0, 255});
  CHECK(PixelAt(bmp, 4, 1) == kestest::tImageRGBA{255, 0, 0, 255});
  CHECK(PixelAt(bmp, 5, 1) == kestest::tImageRGBA{127, 63, 255, 254});
  CHECK(PixelAt(bmp, 2, 0) == kestest::tImageRGBA{127, 63, 255, 254});

  // A second Create replaces the surface.
  REQUIRE(bmp.Create(cVector2l(2, 2), 32));
  CHECK(bmp.GetWidth() == 2u);
}

TEST_CASE("a bitmap that SDL can't make: Create answers false") {
  cSDLPixelFormat format;
  cSDLBitmap2D bmp(&format);
  CHECK_FALSE(bmp.Create(cVector2l(-4, 4), 32));
  CHECK(bmp.GetSurface() == nullptr);
}

TEST_CASE("SaveToFile writes nothing and answers false") {
  cSDLPixelFormat format;
  cSDLBitmap2D bmp(&format);
  REQUIRE(bmp.Create(cVector2l(2, 2), 32));
  std::string sPath = kestest::MakeTempDir("bmpsave") + "/out.bmp";
  CHECK_FALSE(bmp.SaveToFile(sPath));
  CHECK_FALSE(kestest::FileExists(sPath));
}

TEST_CASE("DrawToBitmap copies colour and alpha exactly instead of blending") {
  cSDLPixelFormat format;
  cSDLBitmap2D dest(&format), src(&format);
  REQUIRE(dest.Create(cVector2l(16, 16), 32));
  REQUIRE(src.Create(cVector2l(4, 4), 32));
  dest.FillRect(cRect2l(0, 0, 0, 0), cColor(0, 1, 0, 1));
  src.FillRect(cRect2l(0, 0, 0, 0), cColor(1, 0, 0, 0.5f));
  // One pixel with alpha 0: blending would leave the green below it, while a copy must bring over
  // its blue and its zero alpha.
  src.FillRect(cRect2l(0, 0, 1, 1), cColor(0, 0, 1, 0));

  // The 4 by 4 source lands on columns 5 to 8 and rows 6 to 9, so (9, 9) and (4, 6) below are
  // neighbours that must stay green.
  src.DrawToBitmap(&dest, cVector2l(5, 6));
  CHECK(PixelAt(dest, 6, 7) == kestest::tImageRGBA{255, 0, 0, 127});
  CHECK(PixelAt(dest, 5, 6) == kestest::tImageRGBA{0, 0, 255, 0});
  CHECK(PixelAt(dest, 8, 9) == kestest::tImageRGBA{255, 0, 0, 127});
  CHECK(PixelAt(dest, 9, 9) == kestest::tImageRGBA{0, 255, 0, 255});
  CHECK(PixelAt(dest, 4, 6) == kestest::tImageRGBA{0, 255, 0, 255});
}

TEST_CASE("DrawToBitmap of a decoded image without alpha writes it opaque") {
  cSDLPixelFormat format;
  cSDLBitmap2D dest(&format);
  REQUIRE(dest.Create(cVector2l(40, 40), 32));
  // The target starts with alpha 0, so an alpha of 255 found later can come from the draw alone.
  dest.FillRect(cRect2l(0, 0, 0, 0), cColor(0, 0, 0, 0));
  cSDLBitmap2D src(kestest::MakePictureSurface(SDL_PIXELFORMAT_BGR24), &format, "bmp");
  src.DrawToBitmap(&dest, cVector2l(4, 4));
  CHECK(PixelAt(dest, 4 + 8, 4 + 8) == kestest::tImageRGBA{255, 0, 0, 255});
  CHECK(PixelAt(dest, 4 + 24, 4 + 24) == kestest::tImageRGBA{255, 255, 255, 255});
  CHECK(PixelAt(dest, 3, 3) == kestest::tImageRGBA{0, 0, 0, 0});
}

TEST_CASE("DrawToBitmap partly outside the destination is clipped, alpha copy included") {
  struct cCase {
    int x, y;
  };
  // The first three offsets leave part of the source visible: (-2, -3) keeps its columns 2 and 3
  // of row 3. The last two lie wholly outside and must change nothing.
  for (const cCase& c : {cCase{-2, -3}, cCase{14, 13}, cCase{-2, 14}, cCase{20, 0}, cCase{-8, -8}}) {
    CAPTURE(c.x);
    CAPTURE(c.y);
    cSDLPixelFormat format;
    cSDLBitmap2D dest(&format), src(&format);
    REQUIRE(dest.Create(cVector2l(16, 16), 32));
    REQUIRE(src.Create(cVector2l(4, 4), 32));
    dest.FillRect(cRect2l(0, 0, 0, 0), cColor(0, 1, 0, 1));
    // Each source pixel's alpha tells its position: 10 × (y × 4 + x).
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        src.FillRect(cRect2l(x, y, 1, 1), cColor(1, 0, 0, (10 * (y * 4 + x) + 0.5f) / 255.0f));
    src.DrawToBitmap(&dest, cVector2l(c.x, c.y));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // Maps a target pixel back to the source: with offset (-2, -3), target (1, 0) is source
        // (3, 3), whose alpha is 10 × 15 = 150.
        const int sx = x - c.x, sy = y - c.y;
        const bool bInside = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
        // The fill added 0.5 before its bytes were truncated, so a small float error can't turn
        // 150 into 149 and the comparison can be exact.
        kestest::tImageRGBA expected = bInside
                                           ? kestest::tImageRGBA{255, 0, 0, static_cast<uint8_t>(10 * (sy * 4 + sx))}
                                           : kestest::tImageRGBA{0, 255, 0, 255};
        if (PixelAt(dest, x, y) != expected) {
          CAPTURE(x);
          CAPTURE(y);
          FAIL_CHECK("pixel differs");
        }
      }
  }
}
