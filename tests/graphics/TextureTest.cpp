// OpenGL textures on a real compatibility context: every image format uploads the right
// texels, size-down by quality level, the pow2 warning, filters, wraps, anisotropy, render
// targets, raw arrays and sub-images, and textures whose objects wait until they are used;
// texture images are read back from OpenGL.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GraphicsRig.h"
#include "TextureImageFiles.h"
#include "graphics/TextureLevels.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/SDLBitmap2D.h"
#include "impl/SDLPixelFormat.h"
#include "impl/SDLTexture.h"

using namespace kes;
using kestest::cGfxRig;
using kestest::cLogCapture;

namespace {

// The whole level of a texture object as RGBA bytes, with its size.
struct cTexImage {
  // The initial values matter little once ReadTexture has run, as it overwrites all four from
  // OpenGL; a level that doesn't exist comes back with width 0 and empty data.
  int mlWidth = 0, mlHeight = 0, mlDepth = 1;
  GLint mlInternalFormat = 0;
  std::vector<uint8_t> mvData;

  kestest::tImageRGBA At(int x, int y, int z = 0) const {
    // Texels lie row by row, slice by slice, four bytes each with no padding. In a 4 by 4 by 4
    // image, At(3, 3, 3) gives ((3 × 4 + 3) × 4 + 3) × 4 = 252, the last texel of 256 bytes. The
    // index is not checked, so a test must know the image is large enough before it asks.
    size_t i = ((static_cast<size_t>(z) * mlHeight + y) * mlWidth + x) * 4;
    return {mvData[i], mvData[i + 1], mvData[i + 2], mvData[i + 3]};
  }
};

// Translates a texture target into the name glGetIntegerv needs to report what is bound to it. A
// target without its own case is answered with the 2D binding, so a new kind of target needs a
// case here before ReadTexture and TexParam can restore its binding.
GLenum BindingOf(GLenum alTarget) {
  switch (alTarget) {
    case GL_TEXTURE_1D:
      return GL_TEXTURE_BINDING_1D;
    case GL_TEXTURE_3D:
      return GL_TEXTURE_BINDING_3D;
    case GL_TEXTURE_RECTANGLE:
      return GL_TEXTURE_BINDING_RECTANGLE;
    case GL_TEXTURE_CUBE_MAP:
      return GL_TEXTURE_BINDING_CUBE_MAP;
    default:
      return GL_TEXTURE_BINDING_2D;
  }
}

// Reads a texture object's image without disturbing the unit's binding. For cube maps
// alImageTarget names the face.
cTexImage ReadTexture(GLenum alTarget, unsigned int alHandle, int alLevel = 0, GLenum alImageTarget = 0) {
  // Cube maps are bound through one target but read through a face target; for the other targets
  // the two are the same, which is what 0 stands for.
  if (alImageTarget == 0) alImageTarget = alTarget;
  // The binding of the active unit is saved here and put back at the end, because several tests
  // check that the code under test left the binding alone and this helper must not blur that.
  GLint lOld = 0;
  glGetIntegerv(BindingOf(alTarget), &lOld);
  glBindTexture(alTarget, alHandle);
  cTexImage image;
  glGetTexLevelParameteriv(alImageTarget, alLevel, GL_TEXTURE_WIDTH, &image.mlWidth);
  glGetTexLevelParameteriv(alImageTarget, alLevel, GL_TEXTURE_HEIGHT, &image.mlHeight);
  glGetTexLevelParameteriv(alImageTarget, alLevel, GL_TEXTURE_DEPTH, &image.mlDepth);
  glGetTexLevelParameteriv(alImageTarget, alLevel, GL_TEXTURE_INTERNAL_FORMAT, &image.mlInternalFormat);
  // The depth is raised to at least 1 so that a level reported with depth 0 doesn't wipe out the
  // product. A level that doesn't exist still gives size 0 through its width, and the read below
  // is then skipped.
  image.mvData.resize(static_cast<size_t>(image.mlWidth) * image.mlHeight * std::max(image.mlDepth, 1) * 4);
  // At expects rows without padding. With an alignment of 8, for example, a level one texel wide
  // would have its 4-byte rows padded to 8 bytes and overrun the buffer sized above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!image.mvData.empty()) glGetTexImage(alImageTarget, alLevel, GL_RGBA, GL_UNSIGNED_BYTE, image.mvData.data());
  glBindTexture(alTarget, static_cast<GLuint>(lOld));
  return image;
}

// Reads one integer parameter by binding the object for a moment and restoring the earlier
// binding, as ReadTexture does. Values that must be compared as floats, such as the anisotropy
// degree, are queried directly in their test.
GLint TexParam(GLenum alTarget, unsigned int alHandle, GLenum alParam) {
  GLint lOld = 0, lValue = 0;
  glGetIntegerv(BindingOf(alTarget), &lOld);
  glBindTexture(alTarget, alHandle);
  glGetTexParameteriv(alTarget, alParam, &lValue);
  glBindTexture(alTarget, static_cast<GLuint>(lOld));
  return lValue;
}

// The sized internal format of 1 to 4 components of 8 bits.
GLint EightBitFormat(int alComponents) {
  // Indexed by count minus one, so alComponents must be 1 to 4. One and two components are
  // luminance formats, which is why their read-back values differ from plain RGBA: the luminance
  // lands in red while green and blue read 0.
  static const GLint vFormats[4] = {GL_LUMINANCE8, GL_LUMINANCE8_ALPHA8, GL_RGB8, GL_RGBA8};
  return vFormats[alComponents - 1];
}

// Compares the four channels, alpha included. The bytes are promoted to int before the
// subtraction, so a difference can be negative without wrapping, and a difference equal to the
// tolerance still passes. A tolerance of 0 asks for equality.
bool NearColor(const kestest::tImageRGBA& a, const kestest::tImageRGBA& b, int alTolerance = 2) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(a[i] - b[i]) > alTolerance) return false;
  return true;
}

// Builds only the texture object; its size and texels come from a later Create call. The texture
// keeps using the rig's graphics, so tests declare it after the rig and it is destroyed first,
// while the OpenGL context still exists.
std::unique_ptr<cSDLTexture> NewTexture(cGfxRig& aRig, eTextureTarget aTarget = eTextureTarget_2D,
                                        bool abMipMaps = false, eTextureType aType = eTextureType_Normal,
                                        const char* asName = "tex") {
  return std::make_unique<cSDLTexture>(asName, aRig->GetPixelFormat(), aRig.mpGfx, aType, abMipMaps, aTarget);
}

// A 32-bit bitmap whose pixel (x, y) holds x % 256, y % 256, x / 256 + 4 × (y / 256), 255.
std::unique_ptr<cSDLBitmap2D> CoordinateBitmap(cGfxRig& aRig, int alWidth, int alHeight) {
  // Up to 1024 pixels wide, no two pixels share a colour: blue holds x / 256 in its low two bits
  // and y / 256 above them. A texel read back therefore tells exactly which source pixel it came
  // from.
  auto pBmp = std::make_unique<cSDLBitmap2D>(aRig->GetPixelFormat());
  REQUIRE(pBmp->Create(cVector2l(alWidth, alHeight), 32));
  SDL_Surface* pSurface = pBmp->GetSurface();
  for (int y = 0; y < alHeight; ++y)
    for (int x = 0; x < alWidth; ++x) {
      // The pitch counts bytes and may exceed four times the width, so the row offset is added to
      // a byte pointer first and only then is the pointer stepped in whole pixels.
      Uint32* pPixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pSurface->pixels) + y * pSurface->pitch) + x;
      *pPixel = SDL_MapRGBA(pSurface->format, x % 256, y % 256, x / 256 + 4 * (y / 256), 255);
    }
  return pBmp;
}

// The expected counterpart of CoordinateBitmap; the two formulas must change together. Pixel (524,
// 260) is {12, 4, 6, 255}: 524 − 512, 260 − 256, and 2 + 4 × 1.
kestest::tImageRGBA Coordinate(int x, int y) {
  return {static_cast<uint8_t>(x % 256), static_cast<uint8_t>(y % 256), static_cast<uint8_t>(x / 256 + 4 * (y / 256)),
          255};
}

std::unique_ptr<cSDLBitmap2D> SolidBitmap(cGfxRig& aRig, int alSize, const cColor& aCol) {
  auto pBmp = std::make_unique<cSDLBitmap2D>(aRig->GetPixelFormat());
  REQUIRE(pBmp->Create(cVector2l(alSize, alSize), 32));
  // A rectangle of size 0 by 0 fills the whole bitmap; the tests that read texels of a solid
  // texture depend on it.
  pBmp->FillRect(cRect2l(0, 0, 0, 0), aCol);
  return pBmp;
}

}  // namespace

TEST_CASE("textures from image files of every format hold the picture") {
  struct cCase {
    const char* msKind;
    const char* msFile;
    // Despite its name this is the number of components, 1 to 4. EightBitFormat turns it into the
    // OpenGL format, and eight times it is the expected bit depth.
    GLint mlInternalFormat;
    // Whether the half-transparent alpha of the bottom-right quadrant survives the format. Where
    // it doesn't, the texture has to read back opaque.
    bool mbAlpha;
  };
  // The component count; the texture holds that many 8-bit components.
  const cCase cases[] = {
      {"bmp24", "p.bmp", 3, false},  {"bmp32", "p.bmp", 4, true},     {"bmp32bitfields", "p.bmp", 4, false},
      {"bmp8", "p.bmp", 4, false},   {"bmp8grey", "p.bmp", 1, false}, {"png", "p.png", 4, true},
      {"pngrgb", "p.png", 3, false}, {"png8", "p.png", 4, false},     {"jpg", "p.jpg", 3, false},
      {"tga24", "p.tga", 3, false},  {"tga32", "p.tga", 4, true},     {"tgarle", "p.tga", 4, true},
      {"pcx", "p.pcx", 4, false},    {"gif", "p.gif", 4, false},      {"tif", "p.tif", 4, false},
      {"lbm", "p.lbm", 4, false},
  };
  // The rig comes first because it makes the OpenGL context; the resources and the textures made
  // in the loop are destroyed before it.
  cGfxRig rig(64, 64);
  cLowLevelResourcesSDL resources(rig.mpGfx);
  for (const cCase& c : cases) {
    std::string sKind = c.msKind;
    CAPTURE(sKind);
    // Many kinds share a file name such as p.bmp, so the directory is requested by kind to keep
    // the cases apart.
    std::string sPath = kestest::MakeTempDir(c.msKind) + "/" + c.msFile;
    REQUIRE(kestest::WritePicture(c.msKind, sPath));
    std::unique_ptr<iBitmap2D> pBmp(resources.LoadBitmap2D(sPath));
    REQUIRE(pBmp != nullptr);

    auto pTex = NewTexture(rig);
    REQUIRE(pTex->CreateFromBitmap(pBmp.get()));
    CHECK(pTex->IsCreated());
    CHECK(pTex->GetWidth() == kestest::kImageSize);
    // For example 24 for "bmp24", 8 for the grey ramp and 32 for "bmp8", whose colour palette is
    // expanded to RGBA.
    CHECK(pTex->GetBpp() == static_cast<unsigned>(8 * c.mlInternalFormat));

    cTexImage image = ReadTexture(GL_TEXTURE_2D, pTex->GetTextureHandle());
    CHECK(image.mlInternalFormat == EightBitFormat(c.mlInternalFormat));
    REQUIRE(image.mlWidth == kestest::kImageSize);
    for (int q = 0; q < 4; ++q) {
      CAPTURE(q);
      // Bit 0 of q picks the column and bit 1 the row, so q = 2 samples (8, 24), the blue
      // quadrant. These are the middles of the quadrants, away from the edges where JPEG
      // compression mixes neighbouring colours.
      int x = (q & 1) ? 24 : 8, y = (q >> 1) ? 24 : 8;
      kestest::tImageRGBA expected = kestest::QuadrantColor(x, y);
      // Reading back a luminance texture gives the luminance as red.
      if (sKind == "bmp8grey") expected = {static_cast<uint8_t>(q * 85), 0, 0, 255};
      if (!c.mbAlpha) expected[3] = 255;
      // The wider tolerance of 6 is there for the lossy "jpg" case; the other formats go through
      // the same check.
      CHECK(NearColor(image.At(x, y), expected, 6));
    }
  }
}

// Reading texels back shows only what is stored. This test draws the texture, because a luminance
// texture is expanded to equal red, green and blue only when sampled.
TEST_CASE("a grey-ramp palette image draws grey, a colour palette image draws its colours") {
  cGfxRig rig(64, 64);
  cLowLevelResourcesSDL resources(rig.mpGfx);
  for (const char* kind : {"bmp8grey", "bmp8"}) {
    std::string sKind = kind;
    CAPTURE(sKind);
    std::string sPath = kestest::MakeTempDir(kind) + "/p.bmp";
    REQUIRE(kestest::WritePicture(kind, sPath));
    std::unique_ptr<iBitmap2D> pBmp(resources.LoadBitmap2D(sPath));
    REQUIRE(pBmp != nullptr);
    auto pTex = NewTexture(rig);
    REQUIRE(pTex->CreateFromBitmap(pBmp.get()));

    rig.Setup2D();
    rig->SetTexture(0, pTex.get());
    // With fixed-function texturing the texel is multiplied by the current colour in the default
    // mode, so white leaves it unchanged.
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(64, 0);
    glTexCoord2f(1, 1);
    glVertex2f(64, 64);
    glTexCoord2f(0, 1);
    glVertex2f(0, 64);
    glEnd();
    rig->SetTexture(0, nullptr);
    // The picture's bottom-right quadrant: index 3, grey 255 or the colour white.
    CHECK(kestest::Near(rig.Pixel(56, 56), {255, 255, 255, 255}));
    // Top-right: grey 85, or green.
    kestest::tRGBA expected = sKind == "bmp8grey" ? kestest::tRGBA{85, 85, 85, 255} : kestest::tRGBA{0, 255, 0, 255};
    // Pixel (56, 8) falls near texel (28, 4) of the 32 by 32 picture, well inside the top-right
    // quadrant, so filtering cannot mix in a neighbour. Mid-grey here also tells a ramp from a
    // plain black and white result.
    CHECK(kestest::Near(rig.Pixel(56, 8), expected));
  }
}

TEST_CASE("surfaces of formats outside the table are warned about and uploaded as RGBA") {
  cGfxRig rig(64, 64);
  cLogCapture log("texfmt");
  // The quadrant colours use only channel values 0 and 255, which 5 and 6 bits hold without loss,
  // so the read-back can be compared closely. The format has no alpha, hence the opaque white
  // expected at (24, 24).
  SDL_Surface* pSurface = kestest::MakePictureSurface(SDL_PIXELFORMAT_RGB565);
  REQUIRE(pSurface != nullptr);
  cSDLBitmap2D bmp(pSurface, rig->GetPixelFormat(), "");
  auto pTex = NewTexture(rig);
  REQUIRE(pTex->CreateFromBitmap(&bmp));
  CHECK(log.Text().find("WARNING: Unexpected pixel format: SDL_PIXELFORMAT_RGB565\n") != std::string::npos);
  cTexImage image = ReadTexture(GL_TEXTURE_2D, pTex->GetTextureHandle());
  CHECK(image.mlInternalFormat == EightBitFormat(4));
  CHECK(NearColor(image.At(8, 8), {255, 0, 0, 255}));
  CHECK(NearColor(image.At(24, 24), {255, 255, 255, 255}));
}

TEST_CASE("size-down by quality level takes every f-th pixel of every f-th row") {
  struct cCase {
    int mlWidth, mlHeight;
    unsigned mlLevel;
    int mlExpectW, mlExpectH, mlFactor;
  };
  // Level n asks for a factor of 2 to the n. In the first case level 2 gives 4, so 1024 by 512
  // becomes 256 by 128; in the second, level 3 would give 64 / 8 = 8, which is raised to 16 and
  // leaves a factor of 4.
  const cCase cases[] = {
      {1024, 512, 2, 256, 128, 4},  // every fourth pixel of every fourth row
      {64, 64, 3, 16, 16, 4},       // 8 is below the minimum 16: doubled once, factor 4
      {32, 32, 1, 32, 32, 1},       // 32 is not more than twice the minimum: kept
      {256, 64, 0, 256, 64, 1},
  };
  cGfxRig rig(64, 64);
  for (const cCase& c : cases) {
    CAPTURE(c.mlWidth);
    CAPTURE(c.mlLevel);
    auto pBmp = CoordinateBitmap(rig, c.mlWidth, c.mlHeight);
    auto pTex = NewTexture(rig);
    pTex->SetSizeLevel(c.mlLevel);
    REQUIRE(pTex->CreateFromBitmap(pBmp.get()));
    CHECK(pTex->GetWidth() == static_cast<unsigned>(c.mlExpectW));
    CHECK(pTex->GetHeight() == static_cast<unsigned>(c.mlExpectH));
    cTexImage image = ReadTexture(GL_TEXTURE_2D, pTex->GetTextureHandle());
    REQUIRE(image.mlWidth == c.mlExpectW);
    REQUIRE(image.mlHeight == c.mlExpectH);
    // The first and last rows and columns catch errors at the edges, and the ones past the middle
    // catch a wrong stride.
    for (int r : {0, 1, c.mlExpectH / 2 + 1, c.mlExpectH - 1})
      for (int col : {0, 3, c.mlExpectW / 2 + 3, c.mlExpectW - 1}) {
        CAPTURE(r);
        CAPTURE(col);
        // Compared without tolerance, since texels are picked and not averaged; a blend of
        // neighbours would give a different coordinate. In the first case texel (131, 65) must be
        // source pixel (524, 260), that is {12, 4, 6, 255}.
        CHECK(image.At(col, r) == Coordinate(col * c.mlFactor, r * c.mlFactor));
      }
  }
}

TEST_CASE("a size that is not a power of two warns on 2D targets, not on rectangles; the texture is made") {
  cGfxRig rig(64, 64);
  auto pBmp = CoordinateBitmap(rig, 100, 100);
  const std::string sWarning = "WARNING: Texture 'odd' does not have a pow2 size!\n";
  {
    // Each capture lives in its own block, so the warning expected here is kept apart from the log
    // of the rectangle below, where its absence is checked.
    cLogCapture log("pow2");
    auto pTex = NewTexture(rig, eTextureTarget_2D, false, eTextureType_Normal, "odd");
    CHECK(pTex->CreateFromBitmap(pBmp.get()));
    CHECK(log.Text().find(sWarning) != std::string::npos);
    CHECK(ReadTexture(GL_TEXTURE_2D, pTex->GetTextureHandle()).At(99, 42) == Coordinate(99, 42));
  }
  {
    cLogCapture log("pow2rect");
    // Mipmaps are requested on purpose, to show that a rectangle texture ignores the request.
    auto pTex = NewTexture(rig, eTextureTarget_Rect, true, eTextureType_Normal, "odd");
    CHECK(pTex->CreateFromBitmap(pBmp.get()));
    CHECK(log.Text().find(sWarning) == std::string::npos);
    CHECK(ReadTexture(GL_TEXTURE_RECTANGLE, pTex->GetTextureHandle()).At(99, 42) == Coordinate(99, 42));
    // Rectangles never get mipmaps and always minify linearly.
    CHECK(TexParam(GL_TEXTURE_RECTANGLE, pTex->GetTextureHandle(), GL_TEXTURE_MIN_FILTER) == GL_LINEAR);
  }
}

TEST_CASE("mipmaps and the minifying filter; SetFilter applies to created textures") {
  cGfxRig rig(64, 64);
  auto pBmp = SolidBitmap(rig, 32, cColor(1, 0, 0, 1));

  auto pMip = NewTexture(rig, eTextureTarget_2D, true);
  REQUIRE(pMip->CreateFromBitmap(pBmp.get()));
  // The handle is read once and used for the later checks too, because SetFilter changes the
  // parameters of the existing object.
  const unsigned lHandle = pMip->GetTextureHandle();
  CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_MIN_FILTER) == GL_LINEAR_MIPMAP_NEAREST);
  CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_MAG_FILTER) == GL_LINEAR);
  // A 32-texel side gives levels of 32, 16, 8, 4, 2 and 1, so level 5 is the last. The bitmap has
  // one colour, so the level must be that same red however the levels were averaged.
  cTexImage level5 = ReadTexture(GL_TEXTURE_2D, lHandle, 5);
  CHECK(level5.mlWidth == 1);
  CHECK(NearColor(level5.At(0, 0), {255, 0, 0, 255}));

  pMip->SetFilter(eTextureFilter_Trilinear);
  CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_MIN_FILTER) == GL_LINEAR_MIPMAP_LINEAR);
  // Going back to bilinear shows that the setting can be lowered again, not just raised.
  pMip->SetFilter(eTextureFilter_Bilinear);
  CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_MIN_FILTER) == GL_LINEAR_MIPMAP_NEAREST);

  auto pFlat = NewTexture(rig, eTextureTarget_2D, false);
  pFlat->SetFilter(eTextureFilter_Trilinear);  // stored; no mipmaps, so linear anyway
  REQUIRE(pFlat->CreateFromBitmap(pBmp.get()));
  CHECK(pFlat->GetFilter() == eTextureFilter_Trilinear);
  CHECK(TexParam(GL_TEXTURE_2D, pFlat->GetTextureHandle(), GL_TEXTURE_MIN_FILTER) == GL_LINEAR);
}

TEST_CASE("wraps apply only to created textures and are not stored") {
  cGfxRig rig(64, 64);
  auto pBmp = SolidBitmap(rig, 4, cColor(1, 1, 1, 1));
  auto pTex = NewTexture(rig);

  pTex->SetWrapS(eTextureWrap_ClampToEdge);  // not created yet: lost
  REQUIRE(pTex->CreateFromBitmap(pBmp.get()));
  const unsigned lHandle = pTex->GetTextureHandle();
  CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_WRAP_S) == GL_REPEAT);

  struct cCase {
    int mlWrap;
    GLint mlGL;
  };
  const cCase cases[] = {{eTextureWrap_Repeat, GL_REPEAT},
                         {eTextureWrap_Clamp, GL_CLAMP},
                         {eTextureWrap_ClampToEdge, GL_CLAMP_TO_EDGE},
                         {eTextureWrap_ClampToBorder, GL_CLAMP_TO_BORDER},
                         {7, GL_REPEAT}};
  for (const cCase& c : cases) {
    CAPTURE(c.mlWrap);
    // A different wrap is set first so that the repeat cases prove something: without it, the
    // repeat left by the upload would pass the check even if SetWrapS did nothing. The value 7
    // lies outside the listed wraps and must fall back to repeat.
    pTex->SetWrapS(eTextureWrap_ClampToEdge);
    pTex->SetWrapS(static_cast<eTextureWrap>(c.mlWrap));
    pTex->SetWrapT(static_cast<eTextureWrap>(c.mlWrap));
    pTex->SetWrapR(static_cast<eTextureWrap>(c.mlWrap));
    CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_WRAP_S) == c.mlGL);
    CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_WRAP_T) == c.mlGL);
    CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_WRAP_R) == c.mlGL);
  }
  // A new upload sets repeat again.
  pTex->SetWrapS(eTextureWrap_ClampToEdge);
  REQUIRE(pTex->CreateFromBitmap(pBmp.get()));
  CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_WRAP_S) == GL_REPEAT);
}

TEST_CASE("repeat and clamp to edge sample differently when drawn") {
  cGfxRig rig(64, 64);
  // Eight texels: four black, then four white.
  auto pBmp = std::make_unique<cSDLBitmap2D>(rig->GetPixelFormat());
  REQUIRE(pBmp->Create(cVector2l(8, 1), 32));
  pBmp->FillRect(cRect2l(0, 0, 4, 1), cColor(0, 0, 0, 1));
  pBmp->FillRect(cRect2l(4, 0, 4, 1), cColor(1, 1, 1, 1));
  auto pTex = NewTexture(rig);
  REQUIRE(pTex->CreateFromBitmap(pBmp.get()));

  auto DrawAndSample = [&](eTextureWrap aWrap) {
    // The wrap belongs to the texture object, so the same texture is drawn twice and only this
    // setting differs between the two pictures.
    pTex->SetWrapS(aWrap);
    rig.Setup2D();
    rig->SetTexture(0, pTex.get());
    // u runs from 0 to 2 over the 64 pixels: the right half samples u from 1 to 2.
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(2, 0);
    glVertex2f(64, 0);
    glTexCoord2f(2, 1);
    glVertex2f(64, 64);
    glTexCoord2f(0, 1);
    glVertex2f(0, 64);
    glEnd();
    rig->SetTexture(0, nullptr);
    return rig.Pixel(40, 32);  // u about 1.27: repeat samples the black texels again
  };
  // The centre of pixel 40 has u = 40.5 / 64 × 2 ≈ 1.266. Repeat turns that into 0.266, or
  // position 2.1 of the eight texels, among the black ones and clear of the edge that linear
  // filtering would blur. Clamping stays at the last texel, which is white.
  CHECK(kestest::Near(DrawAndSample(eTextureWrap_Repeat), {0, 0, 0, 255}));
  CHECK(kestest::Near(DrawAndSample(eTextureWrap_ClampToEdge), {255, 255, 255, 255}));
}

TEST_CASE("anisotropy: only degrees from 1 to the card's maximum, on every frame") {
  cGfxRig rig(64, 64);
  // The rest of the test has meaning only on a context that offers anisotropic filtering with a
  // degree of at least 2, so it stops here otherwise.
  REQUIRE(rig->GetCaps(eGraphicCaps_AnisotropicFiltering) == 1);
  const int lMax = rig->GetCaps(eGraphicCaps_MaxAnisotropicDegree);
  REQUIRE(lMax >= 2);
  auto pTex = NewTexture(rig);
  auto pA = SolidBitmap(rig, 4, cColor(1, 0, 0, 1)), pB = SolidBitmap(rig, 4, cColor(0, 1, 0, 1));
  // An animation of two frames has two texture objects, and the degree is a parameter of each
  // object, not of the animation as a whole.
  REQUIRE(pTex->CreateAnimFromBitmapVec({pA.get(), pB.get()}));

  // One value just below the accepted range and one just above it; both must leave the initial
  // degree of 1 unchanged rather than be clamped to the nearest limit.
  for (float fDegree : {0.5f, static_cast<float>(lMax) + 1.0f}) {
    pTex->SetAnisotropyDegree(fDegree);
    CHECK(pTex->GetAnisotropyDegree() == 1.0f);
  }
  pTex->SetAnisotropyDegree(2.0f);
  CHECK(pTex->GetAnisotropyDegree() == 2.0f);
  for (int i = 0; i < 2; ++i) {
    // Times 0 and 1 select the first and second frame, and GetTextureHandle then returns the
    // object of the selected frame.
    pTex->SetTimeCount(static_cast<float>(i));
    GLfloat fValue = 0;
    // Queried directly as a float, because TexParam reads integers. Nothing else is bound in this
    // test, so binding 0 afterwards is enough.
    glBindTexture(GL_TEXTURE_2D, pTex->GetTextureHandle());
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &fValue);
    glBindTexture(GL_TEXTURE_2D, 0);
    CHECK(fValue == 2.0f);
  }
}

TEST_CASE("a back end without anisotropic filtering leaves the degree alone") {
  cGfxRig rig(64, 64);
  cLowLevelGraphicsSDL noWindow;  // never initialised: every capability answers 0
  // The texture takes its capabilities from the back end passed in, so it is given noWindow here
  // and not the rig's. noWindow is declared first and so outlives it.
  cSDLTexture tex("t", rig->GetPixelFormat(), &noWindow, eTextureType_Normal, false, eTextureTarget_2D);
  tex.SetAnisotropyDegree(2.0f);
  CHECK(tex.GetAnisotropyDegree() == 1.0f);
}

TEST_CASE("render targets: made without an image, never from a bitmap") {
  cGfxRig rig(64, 64);
  auto pBmp = SolidBitmap(rig, 4, cColor(1, 1, 1, 1));
  auto pTarget = NewTexture(rig, eTextureTarget_Rect, false, eTextureType_RenderTarget);
  // The buffer is there from construction, before Create gives the target its size; a normal
  // texture has none, as checked below.
  REQUIRE(pTarget->GetPBuffer() != nullptr);
  CHECK(pTarget->Create(96, 40, cColor(0, 0, 0, 1)));
  CHECK(pTarget->IsCreated());
  CHECK(pTarget->GetWidth() == 96u);
  CHECK(pTarget->GetFrameNum() == 1);
  // Render targets clamp to the edge, unlike textures made from bitmaps, which start out
  // repeating.
  CHECK(TexParam(GL_TEXTURE_RECTANGLE, pTarget->GetTextureHandle(), GL_TEXTURE_WRAP_S) == GL_CLAMP_TO_EDGE);
  CHECK(TexParam(GL_TEXTURE_RECTANGLE, pTarget->GetTextureHandle(), GL_TEXTURE_WRAP_T) == GL_CLAMP_TO_EDGE);

  cLogCapture log("rendertarget");
  CHECK_FALSE(pTarget->CreateFromBitmap(pBmp.get()));
  CHECK(log.Text().find("ERROR: Rendertarget cannot be created from bitmap\n") != std::string::npos);

  auto pNormal = NewTexture(rig);
  CHECK(pNormal->GetPBuffer() == nullptr);
  // This form of Create, with a size and a colour but no image, works only for render targets. On
  // a normal texture it reports failure and the texture stays uncreated.
  CHECK_FALSE(pNormal->Create(64, 64, cColor(0, 0, 0, 1)));
  CHECK_FALSE(pNormal->IsCreated());
}

TEST_CASE("CreateFromArray: one to four channels on 1D, 2D and 3D targets") {
  cGfxRig rig(64, 64);
  struct cCase {
    int mlChannels;
    kestest::tImageRGBA mExpected;  // texel of bytes 10, 20, 30, 40, luminance read back as red
  };
  const cCase cases[] = {{1, {10, 0, 0, 255}}, {2, {10, 0, 0, 20}}, {3, {10, 20, 30, 255}}, {4, {10, 20, 30, 40}}};
  for (const cCase& c : cases) {
    CAPTURE(c.mlChannels);
    std::vector<unsigned char> vData;
    // 64 texels suffice for the largest target, 4 by 4 by 4; the 1D and 2D targets use just the
    // first 4 and 16. All texels are alike, with channel k holding 10 × (k + 1).
    for (int i = 0; i < 4 * 4 * 4; ++i)
      for (int k = 0; k < c.mlChannels; ++k) vData.push_back(static_cast<unsigned char>(10 * (k + 1)));
    struct cTarget {
      eTextureTarget mTarget;
      GLenum mlGL;
      cVector3l mvSize;
    };
    for (const cTarget& t : {cTarget{eTextureTarget_1D, GL_TEXTURE_1D, cVector3l(4, 1, 1)},
                             cTarget{eTextureTarget_2D, GL_TEXTURE_2D, cVector3l(4, 4, 1)},
                             cTarget{eTextureTarget_3D, GL_TEXTURE_3D, cVector3l(4, 4, 4)}}) {
      // Mipmaps are requested for all three targets, so that the filter check below shows which of
      // them honour the request.
      auto pTex = NewTexture(rig, t.mTarget, true);
      REQUIRE(pTex->CreateFromArray(vData.data(), c.mlChannels, t.mvSize));
      CHECK(pTex->GetBpp() == static_cast<unsigned>(8 * c.mlChannels));
      CHECK(pTex->GetDepth() == static_cast<unsigned>(t.mvSize.z));
      cTexImage image = ReadTexture(t.mlGL, pTex->GetTextureHandle());
      CHECK(image.mlWidth == 4);
      // The last texel is read because a width, height or depth passed on wrongly would leave it
      // undefined or missing.
      CHECK(image.At(3, t.mvSize.y - 1, t.mvSize.z - 1) == c.mExpected);
      // 3D textures get no mipmaps, so they minify linearly.
      GLint lMin = TexParam(t.mlGL, pTex->GetTextureHandle(), GL_TEXTURE_MIN_FILTER);
      CHECK(lMin == (t.mTarget == eTextureTarget_3D ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST));
    }
  }
  auto pTex = NewTexture(rig);
  unsigned char lByte = 0;
  // Only 1 to 4 channels have a format, so the counts on either side of that range must be
  // refused.
  CHECK_FALSE(pTex->CreateFromArray(&lByte, 0, cVector3l(1, 1, 1)));
  CHECK_FALSE(pTex->CreateFromArray(&lByte, 5, cVector3l(1, 1, 1)));
}

TEST_CASE("CreateFromArray warns about sizes that are not powers of two, also on rectangles") {
  cGfxRig rig(64, 64);
  // Rows of 6 RGB texels take 18 bytes, which is not a multiple of 4. An upload that assumed
  // OpenGL's default row alignment of 4 would step 20 bytes per row and read past the end of these
  // 72 bytes.
  std::vector<unsigned char> vData(6 * 4 * 3, 7);
  for (eTextureTarget target : {eTextureTarget_2D, eTextureTarget_Rect}) {
    cLogCapture log("arraypow2");
    auto pTex = NewTexture(rig, target, false, eTextureType_Normal, "arr");
    CHECK(pTex->CreateFromArray(vData.data(), 3, cVector3l(6, 4, 1)));
    CHECK(log.Text().find("WARNING: Texture 'arr' does not have a pow2 size!\n") != std::string::npos);
  }
}

TEST_CASE("SetPixels2D replaces a sub-rectangle of the bound texture") {
  cGfxRig rig(64, 64);
  auto pBmp = SolidBitmap(rig, 8, cColor(0, 0, 0, 1));
  auto pTex = NewTexture(rig);
  REQUIRE(pTex->CreateFromBitmap(pBmp.get()));
  std::vector<unsigned char> vRGB(3 * 3 * 2, 200);  // 3 by 2 texels, rows of 9 bytes
  // SetPixels2D writes to whatever is bound on the unit, so the texture has to be bound before the
  // call.
  rig->SetTexture(0, pTex.get());
  // Level 0, offset (2, 5), size 3 by 2: columns 2 to 4 of rows 5 and 6 change. With a row
  // alignment of 4 the 9-byte rows would be read as 12 bytes, and the second row would come out
  // wrong.
  pTex->SetPixels2D(0, cVector2l(2, 5), cVector2l(3, 2), eColorDataFormat_RGB, vRGB.data());
  rig->SetTexture(0, nullptr);
  cTexImage image = ReadTexture(GL_TEXTURE_2D, pTex->GetTextureHandle());
  // The first two checks are opposite corners of the replaced area; the next two lie just right of
  // it and just above it and must still be black.
  CHECK(image.At(2, 5) == kestest::tImageRGBA{200, 200, 200, 255});
  CHECK(image.At(4, 6) == kestest::tImageRGBA{200, 200, 200, 255});
  CHECK(image.At(5, 6) == kestest::tImageRGBA{0, 0, 0, 255});
  CHECK(image.At(2, 4) == kestest::tImageRGBA{0, 0, 0, 255});
}

TEST_CASE("creating a texture leaves the unit's binding and enable switch as they were") {
  cGfxRig rig(64, 64);
  auto pBmp = SolidBitmap(rig, 4, cColor(1, 1, 1, 1));
  auto pBound = NewTexture(rig), pNew = NewTexture(rig);
  REQUIRE(pBound->CreateFromBitmap(pBmp.get()));
  rig->SetTexture(0, pBound.get());
  REQUIRE(pNew->CreateFromBitmap(pBmp.get()));
  // Changing a filter or a wrap needs the texture bound for a moment, so these calls can disturb
  // the unit just as an upload can.
  pNew->SetFilter(eTextureFilter_Trilinear);
  pNew->SetWrapS(eTextureWrap_Clamp);
  GLint lBinding = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBinding);
  CHECK(static_cast<unsigned>(lBinding) == pBound->GetTextureHandle());
  CHECK(glIsEnabled(GL_TEXTURE_2D));
  rig->SetTexture(0, nullptr);
  CHECK_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_CASE("destruction releases every texture object") {
  cGfxRig rig(64, 64);
  auto pA = SolidBitmap(rig, 4, cColor(1, 0, 0, 1)), pB = SolidBitmap(rig, 4, cColor(0, 1, 0, 1));
  auto pTex = NewTexture(rig);
  REQUIRE(pTex->CreateAnimFromBitmapVec({pA.get(), pB.get()}));
  // Taken before the time changes, so it is the object of the first frame; the handle read after
  // SetTimeCount(1) belongs to the second.
  const unsigned lFirst = pTex->GetHandle();
  pTex->SetTimeCount(1);
  const unsigned lSecond = pTex->GetTextureHandle();
  CHECK(lFirst != lSecond);
  // This makes the later check meaningful: the name is a live texture now, so its being none
  // afterwards is due to the destruction.
  CHECK(glIsTexture(lFirst));
  pTex.reset();
  CHECK_FALSE(glIsTexture(lFirst));
  CHECK_FALSE(glIsTexture(lSecond));
}

TEST_CASE("a texture filled with a colour is the texture of a bitmap filled with it, level for level") {
  cGfxRig rig(64, 64);
  struct cCase {
    eTextureTarget mTarget;
    GLenum mlGLTarget;
    int mlWidth, mlHeight;
    bool mbMipMaps;
    cColor mColor;
  } vCases[] = {
      {eTextureTarget_Rect, GL_TEXTURE_RECTANGLE, 80, 60, false, cColor(0, 0, 0, 0)},
      {eTextureTarget_2D, GL_TEXTURE_2D, 32, 32, false, cColor(1, 0.5f, 0.25f, 0.7f)},
      {eTextureTarget_2D, GL_TEXTURE_2D, 16, 4, true, cColor(0.2f, 1, 0, 1)},
      {eTextureTarget_2D, GL_TEXTURE_2D, 12, 10, false, cColor(0.3f, 0.6f, 0.9f, 0.1f)},
      {eTextureTarget_1D, GL_TEXTURE_1D, 8, 4, true, cColor(0, 0, 1, 0.5f)},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mlWidth);
    CAPTURE(c.mbMipMaps);
    auto pBmp = std::make_unique<cSDLBitmap2D>(rig->GetPixelFormat());
    REQUIRE(pBmp->Create(cVector2l(c.mlWidth, c.mlHeight), 32));
    // The fractional channels, such as 0.7, have to be rounded to bytes the same way here and in
    // CreateTexture, since the levels are compared byte for byte below.
    pBmp->FillRect(cRect2l(0, 0, 0, 0), c.mColor);
    auto pFromBitmap = NewTexture(rig, c.mTarget, c.mbMipMaps);
    REQUIRE(pFromBitmap->CreateFromBitmap(pBmp.get()));
    std::unique_ptr<iTexture> pFilled(rig->CreateTexture(cVector2l(c.mlWidth, c.mlHeight), 32, c.mColor, c.mbMipMaps,
                                                         eTextureType_Normal, c.mTarget));
    REQUIRE(pFilled != nullptr);

    CHECK(pFilled->GetWidth() == pFromBitmap->GetWidth());
    CHECK(pFilled->GetHeight() == pFromBitmap->GetHeight());
    CHECK(pFilled->GetBpp() == pFromBitmap->GetBpp());
    const unsigned lFilled = static_cast<unsigned>(pFilled->GetCurrentLowlevelHandle());
    for (GLenum lParam : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
      CHECK(TexParam(c.mlGLTarget, lFilled, lParam) == TexParam(c.mlGLTarget, pFromBitmap->GetTextureHandle(), lParam));
    }
    // Five levels cover 16 by 4: widths 16, 8, 4, 2 and 1. The 1D case of width 8 ends after four,
    // so its fifth reads as width 0 with no data for both textures, which shows that neither has a
    // surplus level.
    const int lLevels = c.mbMipMaps ? 5 : 1;
    for (int lLevel = 0; lLevel < lLevels; ++lLevel) {
      CAPTURE(lLevel);
      const cTexImage filled = ReadTexture(c.mlGLTarget, lFilled, lLevel);
      const cTexImage fromBitmap = ReadTexture(c.mlGLTarget, pFromBitmap->GetTextureHandle(), lLevel);
      CHECK(filled.mlWidth == fromBitmap.mlWidth);
      CHECK(filled.mlHeight == fromBitmap.mlHeight);
      CHECK(filled.mlInternalFormat == fromBitmap.mlInternalFormat);
      CHECK(filled.mvData == fromBitmap.mvData);
    }
  }
  // Sizes OpenGL refuses give no texture.
  CHECK(rig->CreateTexture(cVector2l(0, 4), 32, cColor(1, 1, 1, 1), false, eTextureType_Normal, eTextureTarget_2D) ==
        nullptr);
}

TEST_CASE("every level of a mipmapped texture holds its image at its size, also when the texture is made again") {
  cGfxRig rig(64, 64);
  struct cCase {
    eTextureTarget mTarget;
    GLenum mlGLTarget;
    int mlWidth, mlHeight;
  } vCases[] = {{eTextureTarget_2D, GL_TEXTURE_2D, 32, 8}, {eTextureTarget_2D, GL_TEXTURE_2D, 4, 16},
                {eTextureTarget_1D, GL_TEXTURE_1D, 16, 2}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mlWidth);
    CAPTURE(c.mlHeight);
    auto pBmp = CoordinateBitmap(rig, c.mlWidth, c.mlHeight);
    auto pTex = NewTexture(rig, c.mTarget, true);
    cTextureLevels levels;
    // The levels are computed separately from the texture's own upload, so they serve as the
    // expected contents of what CreateFromBitmap puts into OpenGL.
    REQUIRE(pTex->MakeLevels(pBmp.get(), levels));
    REQUIRE(pTex->CreateFromBitmap(pBmp.get()));
    const int lBytes = TexelLayoutBytes(levels.GetLayout());
    // The expected bytes are cut to the length of the RGBA read-back, so the comparison holds only
    // for levels of 4 bytes per texel.
    REQUIRE(lBytes == 4);
    const bool bBGRA = levels.GetLayout() == eTexelLayout_BGRA;
    for (int lLevel = 0; lLevel < levels.GetLevelNum(); ++lLevel) {
      CAPTURE(lLevel);
      const cTexImage image = ReadTexture(c.mlGLTarget, pTex->GetTextureHandle(), lLevel);
      REQUIRE(image.mlWidth == levels.GetWidth(lLevel));
      REQUIRE(image.mlHeight == levels.GetHeight(lLevel));
      std::vector<uint8_t> vExpected(levels.GetData(lLevel), levels.GetData(lLevel) + image.mvData.size());
      // ReadTexture asks for RGBA, so levels stored as BGRA need red and blue exchanged before
      // they are compared.
      if (bBGRA) {
        for (size_t i = 0; i < vExpected.size(); i += 4) std::swap(vExpected[i], vExpected[i + 2]);
      }
      CHECK(image.mvData == vExpected);
    }
    // The chain ends at 1 by 1, and no level lies beyond it.
    CHECK(levels.GetWidth(levels.GetLevelNum() - 1) == 1);
    // For 32 by 8 there are six levels, numbered 0 to 5, so this asks for level 6 and must find
    // nothing.
    CHECK(ReadTexture(c.mlGLTarget, pTex->GetTextureHandle(), levels.GetLevelNum()).mlWidth == 0);

    // Made again from another image while bound on the unit: the unit draws the new image.
    rig->SetTexture(0, pTex.get());
    auto pRed = SolidBitmap(rig, 8, cColor(1, 0, 0, 1));
    REQUIRE(pTex->CreateFromBitmap(pRed.get()));
    GLint lBinding = 0;
    glGetIntegerv(BindingOf(c.mlGLTarget), &lBinding);
    // Either the object kept its name or the new one was bound in its place; in both cases the
    // unit must hold the texture's present object.
    CHECK(static_cast<unsigned>(lBinding) == pTex->GetTextureHandle());
    const cTexImage last = ReadTexture(c.mlGLTarget, pTex->GetTextureHandle(), 3);
    CHECK(last.mlWidth == 1);
    CHECK(NearColor(last.At(0, 0), {255, 0, 0, 255}, 0));
    // The red 8 by 8 image ends at level 3 with 1 by 1. The earlier images had a level 4, for
    // example 2 by 1 in the 32 by 8 case, so a level left over from them would show up here.
    CHECK(ReadTexture(c.mlGLTarget, pTex->GetTextureHandle(), 4).mlWidth == 0);
    rig->SetTexture(0, nullptr);
  }
}

TEST_CASE("a texture made when used: sized at once, its object made on first use, drawn as one made at once") {
  cGfxRig rig(64, 64);
  auto pBmp = CoordinateBitmap(rig, 32, 8);
  auto pEager = NewTexture(rig, eTextureTarget_2D, true);
  auto pLazy = NewTexture(rig, eTextureTarget_2D, true);
  cTextureLevels levels;
  REQUIRE(pEager->MakeLevels(pBmp.get(), levels));
  REQUIRE(pEager->CreateFromLevels(levels));
  // The same levels are passed to both textures and used again further down, so a creation has to
  // leave them intact.
  REQUIRE(pLazy->CreateFromLevelsWhenUsed(levels));
  CHECK(pLazy->IsWaiting());
  // A waiting texture already counts as created, with its size and frame count known, so callers
  // can't tell from IsCreated that its OpenGL object is still to come.
  CHECK(pLazy->IsCreated());
  CHECK(pLazy->GetWidth() == 32);
  CHECK(pLazy->GetHeight() == 8);
  CHECK(pLazy->GetFrameNum() == 1);

  // Sampling settings given while it waits are those its object gets.
  for (cSDLTexture* pTex : {pEager.get(), pLazy.get()}) {
    pTex->SetFilter(eTextureFilter_Bilinear);
    pTex->SetWrapS(eTextureWrap_ClampToEdge);
    pTex->SetWrapT(eTextureWrap_Clamp);
  }
  // The settings are kept for later; had one of them created the object, the texture would no
  // longer be waiting.
  CHECK(pLazy->IsWaiting());

  // Bound through the back end on a unit other than the active one's first: the object is made
  // then, and the unit holds it.
  rig->SetTexture(1, pLazy.get());
  CHECK_FALSE(pLazy->IsWaiting());
  GLint lBinding = 0;
  // The query answers for the active unit, so it also shows that SetTexture left unit 1 active.
  // That is why unit 0 is made active again before the reads that follow.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBinding);
  CHECK(static_cast<unsigned>(lBinding) == pLazy->GetTextureHandle());
  CHECK(glIsEnabled(GL_TEXTURE_2D));
  rig->SetTexture(1, nullptr);
  glActiveTexture(GL_TEXTURE0);

  for (GLenum lParam :
       {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
    CAPTURE(lParam);
    CHECK(TexParam(GL_TEXTURE_2D, pLazy->GetTextureHandle(), lParam) ==
          TexParam(GL_TEXTURE_2D, pEager->GetTextureHandle(), lParam));
  }
  CHECK(TexParam(GL_TEXTURE_2D, pLazy->GetTextureHandle(), GL_TEXTURE_WRAP_T) == GL_CLAMP);
  // Compared level by level, because a delayed upload could get the first level right and still
  // miss the smaller ones.
  for (int lLevel = 0; lLevel < levels.GetLevelNum(); ++lLevel) {
    CAPTURE(lLevel);
    CHECK(ReadTexture(GL_TEXTURE_2D, pLazy->GetTextureHandle(), lLevel).mvData ==
          ReadTexture(GL_TEXTURE_2D, pEager->GetTextureHandle(), lLevel).mvData);
  }

  // Drawn over the whole window, minified and stretched past the clamped edge: the same pixels.
  auto Draw = [&](cSDLTexture* apTex) {
    // The quad is 16 pixels wide and spans u from −0.5 to 1.5, that is 64 texel widths or 4 per
    // pixel, so a smaller mipmap level is sampled. The parts outside 0 to 1 show the clamped edge.
    rig.Setup2D();
    rig->SetTexture(0, apTex);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(-0.5f, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1.5f, 0);
    glVertex2f(16, 0);
    glTexCoord2f(1.5f, 1);
    glVertex2f(16, 64);
    glTexCoord2f(-0.5f, 1);
    glVertex2f(0, 64);
    glEnd();
    rig->SetTexture(0, nullptr);
    std::vector<uint8_t> vPixels(64 * 64 * 4);
    // The picture is read from the back buffer, where it has just been drawn, since the buffers
    // are not swapped here.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
    return vPixels;
  };
  // A fresh waiting texture is needed because the first one got its object when it was bound
  // above. Here the object is made by the draw itself, and the filter is set after the wraps to
  // show that their order doesn't matter.
  auto pLazyDrawn = NewTexture(rig, eTextureTarget_2D, true);
  REQUIRE(pLazyDrawn->CreateFromLevelsWhenUsed(levels));
  pLazyDrawn->SetWrapS(eTextureWrap_ClampToEdge);
  pLazyDrawn->SetWrapT(eTextureWrap_Clamp);
  pLazyDrawn->SetFilter(eTextureFilter_Bilinear);
  const std::vector<uint8_t> vEager = Draw(pEager.get());
  CHECK(Draw(pLazyDrawn.get()) == vEager);
  // The comparison means something only when the picture shows the texture's gradient.
  std::set<uint32_t> colours;
  for (size_t i = 0; i < vEager.size(); i += 4) {
    // Packs a pixel into one number so that the set counts distinct colours. Alpha is widened to
    // unsigned before the shift, because 255 shifted by 24 bits doesn't fit a signed int.
    colours.insert(vEager[i] | vEager[i + 1] << 8 | vEager[i + 2] << 16 | static_cast<uint32_t>(vEager[i + 3]) << 24);
  }
  CHECK(colours.size() > 8);
}

TEST_CASE("a waiting texture's object is made wherever its handle is asked for, and a new creation replaces it") {
  cGfxRig rig(64, 64);
  auto pBmp = CoordinateBitmap(rig, 16, 16);
  cTextureLevels levels;
  auto pTex = NewTexture(rig);
  // This texture only supplies the levels and is not created itself. It has no mipmaps, so they
  // hold a single level, which suits the other plain textures below.
  REQUIRE(pTex->MakeLevels(pBmp.get(), levels));

  struct cAsk {
    const char* msHow;
    // Asks for the object in one particular way and returns its handle. The CreateWaiting entry
    // returns 0 when the creation fails, so that the check for a non-zero handle catches it.
    std::function<unsigned(cSDLTexture&)> mAsk;
  } vAsks[] = {
      {"GetHandle", [](cSDLTexture& t) { return static_cast<unsigned>(t.GetHandle()); }},
      {"GetCurrentLowlevelHandle", [](cSDLTexture& t) { return static_cast<unsigned>(t.GetCurrentLowlevelHandle()); }},
      {"GetTextureHandle", [](cSDLTexture& t) { return t.GetTextureHandle(); }},
      {"CreateWaiting", [](cSDLTexture& t) { return t.CreateWaiting() ? t.GetTextureHandle() : 0u; }},
  };
  for (const cAsk& ask : vAsks) {
    CAPTURE(std::string(ask.msHow));
    auto pWaiting = NewTexture(rig);
    REQUIRE(pWaiting->CreateFromLevelsWhenUsed(levels));
    // A wrap other than the default repeat, set before the object exists, so that finding it on
    // the object later proves it was kept and applied.
    pWaiting->SetWrapR(eTextureWrap_ClampToBorder);
    GLint lBefore = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBefore);
    const unsigned lHandle = ask.mAsk(*pWaiting);
    CHECK_FALSE(pWaiting->IsWaiting());
    REQUIRE(lHandle != 0u);
    CHECK(glIsTexture(lHandle));
    GLint lAfter = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lAfter);
    // Making the object late must not disturb the binding, since a handle may be requested in the
    // middle of other drawing.
    CHECK(lAfter == lBefore);
    // Coordinate(9, 5) is {9, 5, 0, 255}, so the stored levels themselves were uploaded and not
    // just an empty texture of the right size.
    CHECK(ReadTexture(GL_TEXTURE_2D, lHandle).At(9, 5) == Coordinate(9, 5));
    CHECK(TexParam(GL_TEXTURE_2D, lHandle, GL_TEXTURE_WRAP_R) == GL_CLAMP_TO_BORDER);
    // Asked again: the same object.
    CHECK(ask.mAsk(*pWaiting) == lHandle);
  }

  // Made from a bitmap while waiting: the bitmap wins, and the wraps set meanwhile are gone.
  auto pReplaced = NewTexture(rig);
  REQUIRE(pReplaced->CreateFromLevelsWhenUsed(levels));
  pReplaced->SetWrapS(eTextureWrap_ClampToEdge);
  auto pRed = SolidBitmap(rig, 4, cColor(1, 0, 0, 1));
  REQUIRE(pReplaced->CreateFromBitmap(pRed.get()));
  CHECK_FALSE(pReplaced->IsWaiting());
  // The waiting levels were 16 wide; 4 is the size of the bitmap, so nothing of the earlier
  // creation is left in the reported size.
  CHECK(pReplaced->GetWidth() == 4);
  CHECK(NearColor(ReadTexture(GL_TEXTURE_2D, pReplaced->GetTextureHandle()).At(0, 0), {255, 0, 0, 255}, 0));
  CHECK(TexParam(GL_TEXTURE_2D, pReplaced->GetTextureHandle(), GL_TEXTURE_WRAP_S) == GL_REPEAT);

  // Levels that don't suit the texture are refused at once, as CreateFromLevels refuses them.
  auto pMipmapped = NewTexture(rig, eTextureTarget_2D, true);
  // The levels hold one image only, while a mipmapped texture of 16 by 16 needs the chain 16, 8,
  // 4, 2, 1. The refusal comes at the call, where the caller can still react, and not at the first
  // use.
  CHECK_FALSE(pMipmapped->CreateFromLevelsWhenUsed(levels));
  CHECK_FALSE(pMipmapped->IsWaiting());
  cLogCapture log("waiting");
  auto pTarget = NewTexture(rig, eTextureTarget_2D, false, eTextureType_RenderTarget);
  // A render target refuses levels with the same error as CreateFromBitmap, also when the creation
  // would be delayed.
  CHECK_FALSE(pTarget->CreateFromLevelsWhenUsed(levels));
  CHECK(log.Has("Rendertarget cannot be created from bitmap\n"));

  // A waiting texture deleted before it was used leaves nothing behind (the address checker
  // sees the levels freed).
  auto pNeverUsed = NewTexture(rig);
  REQUIRE(pNeverUsed->CreateFromLevelsWhenUsed(levels));
  // Destroyed explicitly while the rig and its context still exist, with the levels waiting and no
  // handle ever requested.
  pNeverUsed.reset();
}
