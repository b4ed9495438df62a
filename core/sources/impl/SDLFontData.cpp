// Reading bitmap font files and making their glyphs.
#include "impl/SDLFontData.h"

#include <SDL2/SDL.h>
#include <tinyxml.h>

#include <vector>

#include "graphics/FontFile.h"
#include "graphics/LowLevelGraphics.h"
#include "impl/SDLBitmap2D.h"
#include "resources/LowLevelResources.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

/// Copies the rectangle of the page into the glyph bitmap (both SDL bitmaps), then makes
/// every pixel's alpha its red value.
void CopyGlyphPixels(cSDLBitmap2D* apPage, cSDLBitmap2D* apGlyph, const SDL_Rect& aSrcRect) {
  SDL_Surface* pSrc = apPage->GetSurface();
  SDL_Surface* pDest = apGlyph->GetSurface();
  if (pSrc == nullptr || pDest == nullptr) return;

  SDL_BlendMode oldMode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(pSrc, &oldMode);
  // With blending on, the page's alpha would mix its pixels with what the new glyph bitmap holds.
  // The page serves many glyphs, so its mode is put back after the blit.
  SDL_SetSurfaceBlendMode(pSrc, SDL_BLENDMODE_NONE);
  SDL_Rect srcRect = aSrcRect;
  SDL_BlitSurface(pSrc, &srcRect, pDest, nullptr);
  SDL_SetSurfaceBlendMode(pSrc, oldMode);

  // The loop below handles each pixel as a Uint32, which fits only 4 byte formats.
  if (pDest->format->BytesPerPixel != 4) return;
  if (SDL_MUSTLOCK(pDest)) SDL_LockSurface(pDest);
  for (int y = 0; y < pDest->h; ++y) {
    Uint32* pRow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pDest->pixels) + y * pDest->pitch);
    for (int x = 0; x < pDest->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(pRow[x], pDest->format, &r, &g, &b, &a);
      // The page's brightness becomes coverage: an opaque grey of 128, 128, 128 ends with alpha
      // 128, and black becomes fully transparent.
      pRow[x] = SDL_MapRGBA(pDest->format, r, g, b, r);
    }
  }
  if (SDL_MUSTLOCK(pDest)) SDL_UnlockSurface(pDest);
}

}  // namespace

cSDLFontData::cSDLFontData(const tString& asName, iLowLevelGraphics* apLowLevelGraphics)
    : iFontData(asName, apLowLevelGraphics) {}

cSDLFontData::~cSDLFontData() = default;

// Fonts are made only from bitmap font files here; this ignores its arguments and fails.
bool cSDLFontData::CreateFromFontFile(const tString& asFileName, int alSize, unsigned short alFirstChar,
                                      unsigned short alLastChar) {
  (void)asFileName;
  (void)alSize;
  (void)alFirstChar;
  (void)alLastChar;
  return false;
}

// Reads the whole description, loads every page, then cuts each char out of its page into a glyph
// of its own. A failure before the glyph table is reset leaves the font's glyphs as they were; a
// page that fails to load later leaves the table empty.
bool cSDLFontData::CreateFromBitmapFile(const tString& asFileName) {
  const tString sFolder = cString::GetFilePath(asFileName);

  TiXmlDocument xmlDoc;
  tString sReason;
  const TiXmlElement* pRoot = LoadXmlFile(xmlDoc, asFileName, sReason) ? xmlDoc.RootElement() : nullptr;
  if (pRoot == nullptr) {
    Error("Couldn't load angle code font file '%s'\n", asFileName.c_str());
    return false;
  }
  if (mpLowLevelResources == nullptr || mpGraphicsDrawer == nullptr) {
    Error("Font '%s' has no drawer or resource loader to load with\n", asFileName.c_str());
    return false;
  }

  cFontFile file;
  ReadFontFile(pRoot, asFileName, file);
  const int lLineHeight = file.mlLineHeight;
  const int lBase = file.mlBase;
  // Every measure of a glyph is divided by these two.
  if (lLineHeight <= 0 || lBase <= 0) {
    Error("Font file '%s' has no valid lineHeight and base\n", asFileName.c_str());
    return false;
  }

  // The table is indexed by char id itself, so id 65 lies in slot 65, and a slot without a glyph
  // is null.
  mlFirstChar = 0;
  mlLastChar = kGlyphTableSize - 1;
  mfHeight = static_cast<float>(lLineHeight);
  // The table owns its glyphs, so those of an earlier load are deleted before their pointers are
  // overwritten.
  for (cGlyph* pGlyph : mvGlyphs) delete pGlyph;
  mvGlyphs.assign(kGlyphTableSize, nullptr);
  // For example, a base of 24 and a line height of 32 give 0.75.
  mvSizeRatio = cVector2f(static_cast<float>(lBase) / static_cast<float>(lLineHeight), 1);

  std::vector<iBitmap2D*> vPages;
  // The pages are raw pointers owned by this call, so each way out after this point has to run
  // this.
  auto DeletePages = [&vPages]() {
    for (iBitmap2D* pPage : vPages) delete pPage;
    vPages.clear();
  };

  for (const tString& sFile : file.mvPages) {
    const tString sName = cString::GetFileName(sFile);
    // A font file given without a folder has its pages beside it in the working folder.
    const tString sPath = sFolder.empty() ? sName : cString::SetFilePath(sName, sFolder);
    iBitmap2D* pBmp = sName.empty() ? nullptr : mpLowLevelResources->LoadBitmap2D(sPath, "");
    if (pBmp == nullptr) {
      Error("Couldn't load bitmap %s for FNT file '%s'\n", sPath.c_str(), asFileName.c_str());
      DeletePages();
      return false;
    }
    // A char names its page by position in this list. That is why a missing page ends the load
    // instead of being skipped, which would shift the later pages.
    vPages.push_back(pBmp);
  }

  for (const cFontFileChar& c : file.mvChars) {
    if (c.mlId < 0 || c.mlId >= kGlyphTableSize) {
      Warning("Char id %d in font file '%s' is outside 0 to %d; skipped\n", c.mlId, asFileName.c_str(),
              kGlyphTableSize - 1);
      continue;
    }
    // Also catches every char of a file that lists no pages.
    if (c.mlPage < 0 || c.mlPage >= static_cast<int>(vPages.size())) {
      Warning("Char %d in font file '%s' names page %d, which is not loaded; skipped\n", c.mlId, asFileName.c_str(),
              c.mlPage);
      continue;
    }
    const iBitmap2D* pPageBmp = vPages[static_cast<size_t>(c.mlPage)];
    if (!FontCharFitsPage(c, static_cast<int>(pPageBmp->GetWidth()), static_cast<int>(pPageBmp->GetHeight()))) {
      Warning("Char %d in font file '%s' has a size of %d x %d pixels; skipped\n", c.mlId, asFileName.c_str(),
              c.mlWidth, c.mlHeight);
      continue;
    }

    iBitmap2D* pBmp = mpLowLevelGraphics->CreateBitmap2D(cVector2l(c.mlWidth, c.mlHeight), 32);
    // The slot keeps what it had: null, or the glyph of an earlier entry with the same id.
    if (pBmp == nullptr) continue;
    const SDL_Rect srcRect = {c.mlX, c.mlY, c.mlWidth, c.mlHeight};
    // The casts are unchecked: both the resource loader and the graphics back end must hand out
    // SDL bitmaps.
    CopyGlyphPixels(static_cast<cSDLBitmap2D*>(vPages[static_cast<size_t>(c.mlPage)]), static_cast<cSDLBitmap2D*>(pBmp),
                    srcRect);

    // The glyph bitmap is deleted straight after this call, so the glyph must not keep a pointer
    // to it.
    cGlyph* pGlyph = CreateGlyph(pBmp, cVector2l(c.mlXOffset, c.mlYOffset), cVector2l(c.mlWidth, c.mlHeight),
                                 cVector2l(lBase, lLineHeight), c.mlAdvance);
    delete pBmp;
    // A char listed twice keeps its last entry.
    delete mvGlyphs[static_cast<size_t>(c.mlId)];
    mvGlyphs[static_cast<size_t>(c.mlId)] = pGlyph;
  }

  DeletePages();
  // Skipped chars do not make the load fail; their slots may simply be null.
  return true;
}

}  // namespace kes
