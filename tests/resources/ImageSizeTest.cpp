// Images too large to use are refused from their header, before any pixel is decoded: a few
// hundred bytes that declare 16384 x 16384 pixels must not cost seconds and gigabytes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <string>

#include "../graphics/TextureImageFiles.h"
#include "TestSupport.h"
#include "graphics/Bitmap2D.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/ImageHeader.h"
#include "system/Log.h"

using namespace kes;

namespace {

// Checks that image sizes are judged from header bytes alone. The tests write a small valid
// picture, overwrite the size fields in its header, and load it through the SDL resources back
// end, or hand the bytes to ReadImageHeaderSize directly. The log is redirected to a fresh file
// just before a load, so its whole text can be compared with the one expected warning. The last
// test needs a GL context, because the side limit it checks comes from the driver.
struct cLogCapture {
  std::string msPath;
  cLogCapture() : msPath(kestest::MakeTempDir("imagesizelog") + "/kes.log") { SetLogFile(cString::To16Char(msPath)); }
  std::string Text() const { return kestest::ReadFile(msPath); }
};

// Writes the low 16 bits of x, low byte first, so 65534 becomes FE FF. The index is not checked: i
// + 1 must lie inside v.
void Set16LE(std::vector<uint8_t>& v, size_t i, unsigned x) {
  v[i] = x & 0xff;
  v[i + 1] = (x >> 8) & 0xff;
}
void Set16BE(std::vector<uint8_t>& v, size_t i, unsigned x) {
  v[i] = (x >> 8) & 0xff;
  v[i + 1] = x & 0xff;
}
// Low half first: the BMP height 0u - 12000u is 0xFFFFD120 and is stored as 20 D1 FF FF.
void Set32LE(std::vector<uint8_t>& v, size_t i, unsigned x) {
  Set16LE(v, i, x & 0xffff);
  Set16LE(v, i + 2, x >> 16);
}
// High half first: 16384 is 0x00004000 and is stored as 00 00 40 00.
void Set32BE(std::vector<uint8_t>& v, size_t i, unsigned x) {
  Set16BE(v, i, x >> 16);
  Set16BE(v, i + 2, x & 0xffff);
}

}  // namespace

TEST_CASE("an image whose header declares too many pixels is refused before decoding, with its name logged") {
  cLowLevelGraphicsSDL graphics;
  cLowLevelResourcesSDL resources(&graphics);
  struct cCase {
    const char* msKind;
    const char* msExt;
    void (*mpPatch)(std::vector<uint8_t>&);
    const char* msSize;
  };
  // The offsets follow each format's header layout and byte order. PNG sides start at 16, after
  // the 8-byte signature and the chunk's length and type. A negative BMP height means rows stored
  // top-down, so it must be reported as 12000. PCX stores the last column and row, so 65534 gives
  // 65535 pixels. The two extreme rows catch narrow arithmetic: 2147483647 x 2 exceeds a signed
  // 32-bit count, and 4294967295 squared exceeds a signed 64-bit one.
  const cCase cases[] = {
      {"png", "png", [](std::vector<uint8_t>& v) { Set32BE(v, 16, 16384), Set32BE(v, 20, 16384); }, "16384 x 16384"},
      {"jpg", "jpg",
       [](std::vector<uint8_t>& v) {
         // JPEG has no fixed offset for its size, so this looks for a frame header, FF C0 or FF
         // C2. The height lies 5 bytes after the marker's start and the width 7, which is why 9000
         // is written first but the message reads 10000 x 9000. The bound i + 8 keeps the last
         // byte written inside the data.
         for (size_t i = 2; i + 8 < v.size(); ++i) {
           if (v[i] == 0xFF && (v[i + 1] == 0xC0 || v[i + 1] == 0xC2)) {
             Set16BE(v, i + 5, 9000), Set16BE(v, i + 7, 10000);
             return;
           }
         }
       },
       "10000 x 9000"},
      {"bmp24", "bmp", [](std::vector<uint8_t>& v) { Set32LE(v, 18, 12000), Set32LE(v, 22, 0u - 12000u); },
       "12000 x 12000"},
      {"bmp24", "BMP", [](std::vector<uint8_t>& v) { Set32LE(v, 18, 0x7fffffff), Set32LE(v, 22, 2); },
       "2147483647 x 2"},
      {"png", "PNG", [](std::vector<uint8_t>& v) { Set32BE(v, 16, 0xFFFFFFFF), Set32BE(v, 20, 0xFFFFFFFF); },
       "4294967295 x 4294967295"},
      {"tga32", "tga", [](std::vector<uint8_t>& v) { Set16LE(v, 12, 65535), Set16LE(v, 14, 65535); }, "65535 x 65535"},
      // The screen stays small; the first frame is what the decoder makes.
      {"gif", "gif", [](std::vector<uint8_t>& v) { Set16LE(v, 30, 65535), Set16LE(v, 32, 40000); }, "65535 x 40000"},
      {"pcx", "pcx", [](std::vector<uint8_t>& v) { Set16LE(v, 8, 65534), Set16LE(v, 10, 65534); }, "65535 x 65535"},
      {"tif", "tif", [](std::vector<uint8_t>& v) { Set16LE(v, 18, 60000), Set16LE(v, 30, 60000); }, "60000 x 60000"},
      {"lbm", "lbm", [](std::vector<uint8_t>& v) { Set16BE(v, 20, 65535), Set16BE(v, 22, 65535); }, "65535 x 65535"},
  };
  for (const cCase& c : cases) {
    std::string sKind = c.msKind, sExt = c.msExt;
    CAPTURE(sKind);
    CAPTURE(sExt);
    const std::string sPath = kestest::MakeTempDir("huge") + "/huge." + c.msExt;
    REQUIRE(kestest::WritePicture(c.msKind, sPath));
    std::vector<uint8_t> vData = kestest::ReadBytes(sPath);
    // Only header fields change; the pixel data still belongs to the small picture.
    c.mpPatch(vData);
    REQUIRE(kestest::WriteBytes(sPath, vData));

    cLogCapture log;
    std::unique_ptr<iBitmap2D> pBmp(resources.LoadBitmap2D(sPath));
    CHECK(pBmp == nullptr);
    // Equality, not a search: a second line, such as a decoder's complaint, would fail the test
    // too.
    CHECK(log.Text() ==
          "WARNING: Image '" + sPath + "' is " + c.msSize + " pixels, more than 64 megapixels; not loaded\n");
  }

  // 8192 x 8192 is the budget itself: the header passes, and the cut data then fails to decode.
  const std::string sPath = kestest::MakeTempDir("budget") + "/edge.png";
  REQUIRE(kestest::WritePicture("png", sPath));
  std::vector<uint8_t> vData = kestest::ReadBytes(sPath);
  // 8192 x 8192 is 67108864, exactly 64 x 1024 x 1024, and the warning speaks of more than 64
  // megapixels, so this size is still within the limit.
  Set32BE(vData, 16, 8192), Set32BE(vData, 20, 8192);
  cImageHeaderSize size;
  REQUIRE(ReadImageHeaderSize(vData.data(), vData.size(), false, size));
  CHECK(size.mlWidth == 8192);
  CHECK(size.mlHeight == 8192);
}

TEST_CASE("header sizes match what the decoder makes, and data in no known format has none") {
  for (const char* sKind :
       {"png", "pngrgb", "png8", "jpg", "bmp24", "bmp32", "bmp8", "tga24", "tgarle", "pcx", "gif", "tif", "lbm"}) {
    CAPTURE(sKind);
    // The neutral extension shows that the format is found from the data, with TGA as the one
    // exception.
    const std::string sPath = kestest::MakeTempDir("sized") + "/p.img";
    REQUIRE(kestest::WritePicture(sKind, sPath));
    const std::vector<uint8_t> vData = kestest::ReadBytes(sPath);
    cImageHeaderSize size;
    // TGA has no signature at its start, so the caller has to say that the data is TGA; the other
    // kinds are recognised by their bytes.
    REQUIRE(ReadImageHeaderSize(vData.data(), vData.size(), std::strncmp(sKind, "tga", 3) == 0, size));
    CHECK(size.mlWidth == kestest::kImageSize);
    CHECK(size.mlHeight == kestest::kImageSize);
    // Every cut of the header is refused or sized without reading past the data.
    for (size_t lCut = 0; lCut < std::min<size_t>(vData.size(), 64); ++lCut) {
      cImageHeaderSize cut;
      (void)ReadImageHeaderSize(vData.data(), lCut, false, cut);
    }
  }
  // A netpbm header states its size in plain text, yet the reader must return false rather than a
  // size for it.
  const std::string sText = "P6 100000 100000 255\n";
  cImageHeaderSize size;
  CHECK_FALSE(ReadImageHeaderSize(reinterpret_cast<const uint8_t*>(sText.data()), sText.size(), false, size));
  // A TGA-named file is read as TGA only: its image type must be one the decoder knows.
  const uint8_t vPngAsTga[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // TGA keeps its image type in the third byte, here the letter N, which is 78 and no TGA type.
  CHECK_FALSE(ReadImageHeaderSize(vPngAsTga, sizeof(vPngAsTga), true, size));
}

TEST_CASE("with a GL context, an image wider than the largest texture is refused") {
  REQUIRE(SDL_Init(SDL_INIT_VIDEO) == 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_Window* pWindow = SDL_CreateWindow("image size", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  REQUIRE(pWindow != nullptr);
  SDL_GLContext pContext = SDL_GL_CreateContext(pWindow);
  REQUIRE(pContext != nullptr);
  KeepGLDriversLoaded();
  GLint lMax = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &lMax);
  REQUIRE(lMax > 0);
  // Keeps the row of lMax + 1 pixels at 67108864 or fewer, so the side limit and not the pixel
  // budget is what refuses it.
  REQUIRE(lMax < 8192 * 8192);

  // One row of max + 1 pixels: far inside the pixel budget.
  const std::string sPath = kestest::MakeTempDir("widerow") + "/row.png";
  SDL_Surface* pRow = SDL_CreateRGBSurfaceWithFormat(0, lMax + 1, 1, 32, SDL_PIXELFORMAT_ABGR8888);
  REQUIRE(pRow != nullptr);
  SDL_FillRect(pRow, nullptr, 0xff336699);
  REQUIRE(IMG_SavePNG(pRow, sPath.c_str()) == 0);
  SDL_FreeSurface(pRow);

  cLowLevelGraphicsSDL graphics;
  cLowLevelResourcesSDL resources(&graphics);
  {
    cLogCapture log;
    std::unique_ptr<iBitmap2D> pBmp(resources.LoadBitmap2D(sPath));
    CHECK(pBmp == nullptr);
    // With a limit of 16384 the line reads 16385 x 1 pixels and names 16384 as the side.
    CHECK(log.Text() == "WARNING: Image '" + sPath + "' is " + std::to_string(lMax + 1) +
                            " x 1 pixels, larger than the largest texture (" + std::to_string(lMax) +
                            " pixels a side); not loaded\n");
  }
  // A thread without a context (a worker decoding ahead of the main thread) keeps to the
  // limit read with one.
  SDL_GL_MakeCurrent(pWindow, nullptr);
  {
    // This load must come after the one above: with no current context the driver can't be asked
    // for its limit.
    std::unique_ptr<iBitmap2D> pBmp(resources.LoadBitmap2D(sPath));
    CHECK(pBmp == nullptr);
  }
  // The context goes before its window, and both before the video subsystem that made them.
  SDL_GL_DeleteContext(pContext);
  SDL_DestroyWindow(pWindow);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
