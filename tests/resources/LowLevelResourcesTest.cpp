// The SDL resources back end: the image-format list, folder listings, and image files of
// every format decoded into bitmaps with the pixel formats the textures expect; damaged
// files give null.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "../graphics/TextureImageFiles.h"
#include "TestSupport.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/SDLBitmap2D.h"
#include "system/Log.h"

using namespace kes;

namespace {

// Runs the SDL resources back end over real files in temporary folders. Most tests write a known
// picture, sometimes damage its bytes, load it with LoadBitmap2D, and then look at the surface
// inside the returned bitmap or at the log. A fresh log capture before each checked load keeps
// earlier messages out of the comparison. Loaded bitmaps are owned by the test through unique_ptr.
struct cLogCapture {
  std::string msPath;
  cLogCapture() : msPath(kestest::MakeTempDir("llreslog") + "/kes.log") { SetLogFile(cString::To16Char(msPath)); }
  std::string Text() const { return kestest::ReadFile(msPath); }
};

// The graphics back end needs no window to wrap surfaces into bitmaps.
struct cBackEnds {
  // Declared before mResources, which takes its address; members are built in this order and
  // destroyed in reverse.
  cLowLevelGraphicsSDL mGraphics;
  cLowLevelResourcesSDL mResources{&mGraphics};
};

// Reads one pixel of any depth as RGBA. Rows are stepped by the pitch in bytes, which may include
// padding: at pitch 96 with 3 bytes a pixel, (8, 8) lies at 8 x 96 + 8 x 3 = 792. The copy takes
// just the pixel's own bytes, which form the right value on a little-endian machine. SDL_GetRGBA
// then resolves masks or the palette, and reports alpha 255 for a format without alpha. The
// coordinates must lie inside the surface.
kestest::tImageRGBA PixelAt(SDL_Surface* apSurface, int x, int y) {
  Uint32 lValue = 0;
  SDL_memcpy(&lValue,
             static_cast<Uint8*>(apSurface->pixels) + y * apSurface->pitch + x * apSurface->format->BytesPerPixel,
             apSurface->format->BytesPerPixel);
  kestest::tImageRGBA c;
  SDL_GetRGBA(lValue, apSurface->format, &c[0], &c[1], &c[2], &c[3]);
  return c;
}

// Compares all four channels, alpha included. With a tolerance of 6, 200 against 194 passes and
// 200 against 193 does not.
bool NearColor(const kestest::tImageRGBA& a, const kestest::tImageRGBA& b, int alTolerance) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(a[i] - b[i]) > alTolerance) return false;
  return true;
}

}  // namespace

TEST_CASE("the image formats come in their fixed order, appended on every call") {
  cLowLevelResourcesSDL resources(nullptr);
  tStringList lstFormats;
  resources.GetSupportedImageFormats(lstFormats);
  const tStringList expected = {"BMP", "LBM", "PCX", "GIF", "JPEG", "PNG", "JPG", "TGA", "TIFF", "TIF"};
  CHECK(lstFormats == expected);
  resources.GetSupportedImageFormats(lstFormats);
  // The list is not cleared by the call, so ten names twice make twenty.
  CHECK(lstFormats.size() == 20);
  CHECK(lstFormats.back() == "TIF");
}

TEST_CASE("FindFilesInDir lists the matching files directly in the folder") {
  std::string sDir = kestest::MakeTempDir("listing");
  for (const char* name : {"a.PNG", "b.png", "c.txt", "noext"}) REQUIRE(kestest::WriteFile(sDir + "/" + name, "x"));
  // A folder whose name matches the mask must not be listed, nor may the file inside it.
  mkdir((sDir + "/sub.png").c_str(), 0755);
  REQUIRE(kestest::WriteFile(sDir + "/sub.png/d.png", "x"));

  cLowLevelResourcesSDL resources(nullptr);
  tWStringList lstFiles;
  // The mask ignores case, so a.PNG matches too.
  resources.FindFilesInDir(lstFiles, cString::To16Char(sDir), L"*.png");
  // Folder order depends on the file system, so the list is sorted before comparing.
  lstFiles.sort();
  CHECK(lstFiles == tWStringList{L"a.PNG", L"b.png"});
  // A missing folder adds nothing and leaves the names already in the list.
  resources.FindFilesInDir(lstFiles, cString::To16Char(sDir + "/missing"), L"*.*");
  CHECK(lstFiles.size() == 2);
}

TEST_CASE("LoadBitmap2D decodes every format into the pixel formats the textures upload") {
  struct cCase {
    const char* msKind;
    const char* msFile;
    Uint32 mlFormat;
    bool mbAlpha;         // the bottom-right quadrant keeps its half alpha
    bool mbNotConverted;  // logs "Not converting": none of these, as the textures upload each as it is
  };
  // The same picture can decode differently by extension: bmp32bitfields gives ARGB8888 as .bmp
  // but RGB24 as .BMP. Palette images stay INDEX8 and are not expanded.
  const cCase cases[] = {
      {"bmp24", "p.bmp", SDL_PIXELFORMAT_BGR24, false, false},
      {"bmp32", "p.bmp", SDL_PIXELFORMAT_ARGB8888, true, false},
      // 32 bits without an alpha mask: converted with its real masks, so red stays red.
      {"bmp32bitfields", "p.bmp", SDL_PIXELFORMAT_ARGB8888, false, false},
      {"bmp32bitfields", "upper.BMP", SDL_PIXELFORMAT_RGB24, false, false},
      {"bmp8", "p.bmp", SDL_PIXELFORMAT_INDEX8, false, false},
      {"png", "p.png", SDL_PIXELFORMAT_ABGR8888, true, false},
      {"pngrgb", "p.png", SDL_PIXELFORMAT_RGB24, false, false},
      {"png8", "p.png", SDL_PIXELFORMAT_INDEX8, false, false},
      {"jpg", "p.jpg", SDL_PIXELFORMAT_RGB24, false, false},
      {"jpg", "p.jpeg", SDL_PIXELFORMAT_RGB24, false, false},
      {"tga24", "p.tga", SDL_PIXELFORMAT_BGR24, false, false},
      {"tga32", "p.tga", SDL_PIXELFORMAT_ARGB8888, true, false},
      {"tgarle", "p.TGA", SDL_PIXELFORMAT_ARGB8888, true, false},
      {"pcx", "p.pcx", SDL_PIXELFORMAT_INDEX8, false, false},
      {"gif", "p.gif", SDL_PIXELFORMAT_INDEX8, false, false},
      {"tif", "p.tif", SDL_PIXELFORMAT_ABGR8888, false, false},
      {"tif", "p.tiff", SDL_PIXELFORMAT_ABGR8888, false, false},
      {"lbm", "p.lbm", SDL_PIXELFORMAT_INDEX8, false, false},
  };
  cBackEnds backEnds;
  for (const cCase& c : cases) {
    std::string sKind = c.msKind, sFile = c.msFile;
    CAPTURE(sKind);
    CAPTURE(sFile);
    cLogCapture log;
    std::string sPath = kestest::MakeTempDir(c.msKind) + "/" + c.msFile;
    REQUIRE(kestest::WritePicture(c.msKind, sPath));

    std::unique_ptr<iBitmap2D> pBmp(backEnds.mResources.LoadBitmap2D(sPath));
    REQUIRE(pBmp != nullptr);
    // The cast relies on the SDL back end making the bitmap; iBitmap2D itself is not asked for the
    // surface.
    cSDLBitmap2D* pSDLBmp = static_cast<cSDLBitmap2D*>(pBmp.get());
    // Names are compared instead of numbers so that a failure shows readable formats.
    CHECK(SDL_GetPixelFormatName(pSDLBmp->GetSurface()->format->format) ==
          std::string(SDL_GetPixelFormatName(c.mlFormat)));
    CHECK(pBmp->GetPath() == sPath);
    CHECK(pSDLBmp->GetFileType() == cString::GetFileExt(c.msFile));
    CHECK(pBmp->GetWidth() == kestest::kImageSize);
    CHECK(pBmp->GetHeight() == kestest::kImageSize);

    const int kJpegTolerance = 6;
    for (int q = 0; q < 4; ++q) {
      // Bit 0 of q picks the column and bit 1 the row: q = 2 samples (8, 24) and q = 3 samples
      // (24, 24). The points lie well inside their quadrants, where JPEG's blurring at colour
      // borders does not reach.
      int x = (q & 1) ? 24 : 8, y = (q >> 1) ? 24 : 8;
      kestest::tImageRGBA expected = kestest::QuadrantColor(x, y);
      // Without alpha in the file or format the pixel must read as fully opaque.
      if (!c.mbAlpha) expected[3] = 255;
      CAPTURE(q);
      CHECK(NearColor(PixelAt(pSDLBmp->GetSurface(), x, y), expected, kJpegTolerance));
    }

    std::string sWarning =
        "WARNING: Not converting: " + sPath + " format: " + SDL_GetPixelFormatName(c.mlFormat) + "\n";
    // Compares presence with the flag, so both a missing and an unexpected warning fail.
    CHECK((log.Text().find(sWarning) != std::string::npos) == c.mbNotConverted);
  }
}

TEST_CASE("a format the textures do not take as it is keeps its pixels and names itself in the log") {
  // A 16-bit BMP (5 bits a channel, no compression) of 2 by 2 pixels: SDL reads it as RGB555.
  std::vector<uint8_t> v = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                            40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 16, 0, 0, 0, 0, 0,
                            8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // A red pixel is 0x7C00, the top five of 15 bits, stored as 00 7C. Two pixels fill 4 bytes, so
  // rows need no padding, and the two rows add 8 bytes to the 54 of the headers, giving the 62
  // that the file header states.
  for (int i = 0; i < 2; ++i) v.insert(v.end(), {0x00, 0x7C, 0x00, 0x7C});  // two red rows
  cBackEnds backEnds;
  cLogCapture log;
  const std::string sPath = kestest::MakeTempDir("bmp16") + "/p16.bmp";
  REQUIRE(kestest::WriteBytes(sPath, v));
  std::unique_ptr<iBitmap2D> pBmp(backEnds.mResources.LoadBitmap2D(sPath));
  REQUIRE(pBmp != nullptr);
  const Uint32 lFormat = static_cast<cSDLBitmap2D*>(pBmp.get())->GetSurface()->format->format;
  // An unlisted format is not an error: the bitmap is returned unconverted, and only the warning
  // tells of it.
  CHECK(lFormat == SDL_PIXELFORMAT_RGB555);
  CHECK(log.Text().find("WARNING: Not converting: " + sPath + " format: " + SDL_GetPixelFormatName(lFormat) + "\n") !=
        std::string::npos);
}

TEST_CASE("LoadBitmap2D with a type replaces the path's extension") {
  cBackEnds backEnds;
  std::string sDir = kestest::MakeTempDir("retype");
  REQUIRE(kestest::WritePicture("png", sDir + "/wall.png"));
  // No wall.jpg exists, so the load can succeed only if the extension is replaced before the file
  // is opened; path and type then report the file really read.
  std::unique_ptr<iBitmap2D> pBmp(backEnds.mResources.LoadBitmap2D(sDir + "/wall.jpg", "png"));
  REQUIRE(pBmp != nullptr);
  CHECK(pBmp->GetPath() == sDir + "/wall.png");
  CHECK(static_cast<cSDLBitmap2D*>(pBmp.get())->GetFileType() == "png");
}

TEST_CASE("missing, empty, truncated and corrupt image files give null without a message") {
  cBackEnds backEnds;
  const char* kinds[][2] = {{"png", "png"}, {"jpg", "jpg"}, {"bmp24", "bmp"}, {"tga32", "tga"}, {"tgarle", "tga"}};
  const char* damages[] = {"missing", "empty", "truncated", "corrupt", "text"};
  for (auto& kind : kinds) {
    for (const char* damage : damages) {
      std::string sKind = kind[0], sDamage = damage;
      CAPTURE(sKind);
      CAPTURE(sDamage);
      cLogCapture log;
      std::string sPath = kestest::MakeTempDir("damaged") + "/bad." + kind[1];
      if (sDamage != "missing") {
        REQUIRE(kestest::WritePicture(kind[0], sPath));
        std::vector<uint8_t> vData = kestest::ReadBytes(sPath);
        if (sDamage == "empty") vData.clear();
        // Half the file leaves the header whole, so the failure has to be noticed while decoding.
        if (sDamage == "truncated") vData.resize(vData.size() / 2);
        // 18 bytes cover the whole TGA header as well as the signatures of the other kinds. For
        // TGA the type becomes 165 and the sides 0xA5A5, or 42405, yet no size warning may name
        // the file.
        if (sDamage == "corrupt") std::fill(vData.begin(), vData.begin() + 18, 0xA5);
        if (sDamage == "text") vData.assign({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
        REQUIRE(kestest::WriteBytes(sPath, vData));
      }
      std::unique_ptr<iBitmap2D> pBmp(backEnds.mResources.LoadBitmap2D(sPath));
      CHECK(pBmp == nullptr);
      // Only lines that name this path are ruled out; other log text would not fail the test.
      CHECK(log.Text().find(sPath) == std::string::npos);
    }
  }
}

TEST_CASE("a JPEG cut anywhere after its header is refused, a whole one with trailing bytes is not") {
  cBackEnds backEnds;
  std::string sDir = kestest::MakeTempDir("jpegcut");
  REQUIRE(kestest::WritePicture("jpg", sDir + "/whole.jpg"));
  std::vector<uint8_t> vData = kestest::ReadBytes(sDir + "/whole.jpg");
  // A JPEG closes with the two-byte marker FF D9. The first cut leaves half of it, the second
  // removes it, and the third loses picture data as well.
  for (size_t lCut : {vData.size() - 1, vData.size() - 2, vData.size() * 9 / 10}) {
    CAPTURE(lCut);
    REQUIRE(kestest::WriteBytes(sDir + "/cut.jpg", std::vector<uint8_t>(vData.begin(), vData.begin() + lCut)));
    std::unique_ptr<iBitmap2D> pCut(backEnds.mResources.LoadBitmap2D(sDir + "/cut.jpg"));
    CHECK(pCut == nullptr);
  }
  // With zeros after the end marker, looking only at the file's last two bytes would wrongly
  // refuse a whole picture.
  vData.insert(vData.end(), {0, 0, 0, 0});
  REQUIRE(kestest::WriteBytes(sDir + "/padded.jpg", vData));
  std::unique_ptr<iBitmap2D> pBmp(backEnds.mResources.LoadBitmap2D(sDir + "/padded.jpg"));
  CHECK(pBmp != nullptr);
}

TEST_CASE("an image whose header declares no pixels is refused with its name logged") {
  cBackEnds backEnds;
  const struct {
    const char* msKind;
    const char* msExt;
    unsigned mlWidth, mlHeight;
  } cases[] = {
      {"tga32", "tga", 0, 32}, {"tga24", "tga", 32, 0}, {"tgarle", "TGA", 0, 0},
      {"png", "png", 0, 32},   {"png", "png", 32, 0},
  };
  for (const auto& c : cases) {
    const std::string sKind = c.msKind;
    CAPTURE(sKind);
    CAPTURE(c.mlWidth);
    CAPTURE(c.mlHeight);
    const std::string sPath = kestest::MakeTempDir("nopixels") + "/empty." + c.msExt;
    REQUIRE(kestest::WritePicture(c.msKind, sPath));
    std::vector<uint8_t> vData = kestest::ReadBytes(sPath);
    if (sKind == "png") {  // the IHDR chunk: big-endian 32-bit sides
      for (int b = 0; b < 4; ++b) {
        // The shift runs 24, 16, 8, 0, so 32 is stored as 00 00 00 20.
        vData[16 + b] = (c.mlWidth >> (24 - 8 * b)) & 0xff;
        vData[20 + b] = (c.mlHeight >> (24 - 8 * b)) & 0xff;
      }
    } else {  // the TGA header: little-endian 16-bit sides
      // The high byte is not masked, so the sides in the table must stay below 65536; 32 is stored
      // as 20 00.
      vData[12] = c.mlWidth & 0xff, vData[13] = c.mlWidth >> 8;
      vData[14] = c.mlHeight & 0xff, vData[15] = c.mlHeight >> 8;
    }
    REQUIRE(kestest::WriteBytes(sPath, vData));

    cLogCapture log;
    std::unique_ptr<iBitmap2D> pBmp(backEnds.mResources.LoadBitmap2D(sPath));
    CHECK(pBmp == nullptr);
    CHECK(log.Text() == "WARNING: Image '" + sPath + "' is " + std::to_string(c.mlWidth) + " x " +
                            std::to_string(c.mlHeight) + " pixels, an image without pixels; not loaded\n");
  }
}

TEST_CASE("an image file larger than 64 MiB is refused unread, with its name logged") {
  cBackEnds backEnds;
  const std::string sPath = kestest::MakeTempDir("hugeimage") + "/huge.tga";
  // The front of the file remains a valid small picture, so only the file's length can be the
  // reason for refusal.
  REQUIRE(kestest::WritePicture("tga32", sPath));
  // A sparse file: its size costs no disk and no time.
  REQUIRE(truncate(sPath.c_str(), 65LL * 1024 * 1024) == 0);
  cLogCapture log;
  std::unique_ptr<iBitmap2D> pBmp(backEnds.mResources.LoadBitmap2D(sPath));
  CHECK(pBmp == nullptr);
  // 65 MiB is 68157440 bytes against a limit of 67108864. The message is about the file, not its
  // pixel size, and must be the only line.
  CHECK(log.Text() == "WARNING: File '" + sPath + "' is larger than 64 MiB; not read\n");
}

TEST_CASE("a graphics back end other than SDL's can't wrap bitmaps: null") {
  cLowLevelResourcesSDL resources(nullptr);
  std::string sPath = kestest::MakeTempDir("nogfx") + "/p.png";
  // The picture is valid, so the null result comes from the missing graphics back end and not from
  // decoding.
  REQUIRE(kestest::WritePicture("png", sPath));
  std::unique_ptr<iBitmap2D> pBmp(resources.LoadBitmap2D(sPath));
  CHECK(pBmp == nullptr);
}
