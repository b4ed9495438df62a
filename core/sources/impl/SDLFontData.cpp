// Reading bitmap font files and making their glyphs.
#include "impl/SDLFontData.h"

#include <SDL2/SDL.h>
#include <tinyxml.h>

#include <vector>

#include "graphics/LowLevelGraphics.h"
#include "impl/SDLBitmap2D.h"
#include "resources/LowLevelResources.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

/// The largest glyph side: an atlas frame is 512 pixels and each image takes a border of one
/// pixel on every side.
const int kMaxGlyphSide = 510;

int IntAttribute(const TiXmlElement* apElem, const char* asName) {
  int lValue = 0;
  if (apElem == nullptr || apElem->QueryIntAttribute(asName, &lValue) != TIXML_SUCCESS) return 0;
  return lValue;
}

/// Copies the rectangle of the page into the glyph bitmap (both SDL bitmaps), then makes
/// every pixel's alpha its red value.
void CopyGlyphPixels(cSDLBitmap2D* apPage, cSDLBitmap2D* apGlyph, const SDL_Rect& aSrcRect) {
  SDL_Surface* pSrc = apPage->GetSurface();
  SDL_Surface* pDest = apGlyph->GetSurface();
  if (pSrc == nullptr || pDest == nullptr) return;

  SDL_BlendMode oldMode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(pSrc, &oldMode);
  SDL_SetSurfaceBlendMode(pSrc, SDL_BLENDMODE_NONE);
  SDL_Rect srcRect = aSrcRect;
  SDL_BlitSurface(pSrc, &srcRect, pDest, nullptr);
  SDL_SetSurfaceBlendMode(pSrc, oldMode);

  if (pDest->format->BytesPerPixel != 4) return;
  if (SDL_MUSTLOCK(pDest)) SDL_LockSurface(pDest);
  for (int y = 0; y < pDest->h; ++y) {
    Uint32* pRow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pDest->pixels) + y * pDest->pitch);
    for (int x = 0; x < pDest->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(pRow[x], pDest->format, &r, &g, &b, &a);
      pRow[x] = SDL_MapRGBA(pDest->format, r, g, b, r);
    }
  }
  if (SDL_MUSTLOCK(pDest)) SDL_UnlockSurface(pDest);
}

}  // namespace

cSDLFontData::cSDLFontData(const tString& asName, iLowLevelGraphics* apLowLevelGraphics)
    : iFontData(asName, apLowLevelGraphics) {}

cSDLFontData::~cSDLFontData() = default;

bool cSDLFontData::CreateFromFontFile(const tString& asFileName, int alSize, unsigned short alFirstChar,
                                      unsigned short alLastChar) {
  (void)asFileName;
  (void)alSize;
  (void)alFirstChar;
  (void)alLastChar;
  return false;
}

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

  const TiXmlElement* pCommon = pRoot->FirstChildElement("common");
  const int lLineHeight = IntAttribute(pCommon, "lineHeight");
  const int lBase = IntAttribute(pCommon, "base");
  // Every measure of a glyph is divided by these two.
  if (lLineHeight <= 0 || lBase <= 0) {
    Error("Font file '%s' has no valid lineHeight and base\n", asFileName.c_str());
    return false;
  }

  mlFirstChar = 0;
  mlLastChar = kGlyphTableSize - 1;
  mfHeight = static_cast<float>(lLineHeight);
  for (cGlyph* pGlyph : mvGlyphs) delete pGlyph;
  mvGlyphs.assign(kGlyphTableSize, nullptr);
  mvSizeRatio = cVector2f(static_cast<float>(lBase) / static_cast<float>(lLineHeight), 1);

  std::vector<iBitmap2D*> vPages;
  auto DeletePages = [&vPages]() {
    for (iBitmap2D* pPage : vPages) delete pPage;
    vPages.clear();
  };

  const TiXmlElement* pPagesElem = pRoot->FirstChildElement("pages");
  for (const TiXmlElement* pPage = pPagesElem ? pPagesElem->FirstChildElement("page") : nullptr; pPage != nullptr;
       pPage = pPage->NextSiblingElement("page")) {
    const char* sFile = pPage->Attribute("file");
    const tString sName = cString::GetFileName(sFile ? sFile : "");
    // A font file given without a folder has its pages beside it in the working folder.
    const tString sPath = sFolder.empty() ? sName : cString::SetFilePath(sName, sFolder);
    iBitmap2D* pBmp = sName.empty() ? nullptr : mpLowLevelResources->LoadBitmap2D(sPath, "");
    if (pBmp == nullptr) {
      Error("Couldn't load bitmap %s for FNT file '%s'\n", sPath.c_str(), asFileName.c_str());
      DeletePages();
      return false;
    }
    vPages.push_back(pBmp);
  }

  const TiXmlElement* pCharsElem = pRoot->FirstChildElement("chars");
  for (const TiXmlElement* pChar = pCharsElem ? pCharsElem->FirstChildElement("char") : nullptr; pChar != nullptr;
       pChar = pChar->NextSiblingElement("char")) {
    const int lId = IntAttribute(pChar, "id");
    const int lX = IntAttribute(pChar, "x");
    const int lY = IntAttribute(pChar, "y");
    const int lW = IntAttribute(pChar, "width");
    const int lH = IntAttribute(pChar, "height");
    const int lXOffset = IntAttribute(pChar, "xoffset");
    const int lYOffset = IntAttribute(pChar, "yoffset");
    const int lAdvance = IntAttribute(pChar, "xadvance");
    const int lPage = IntAttribute(pChar, "page");

    if (lId < 0 || lId >= kGlyphTableSize) {
      Warning("Char id %d in font file '%s' is outside 0 to %d; skipped\n", lId, asFileName.c_str(),
              kGlyphTableSize - 1);
      continue;
    }
    if (lPage < 0 || lPage >= static_cast<int>(vPages.size())) {
      Warning("Char %d in font file '%s' names page %d, which is not loaded; skipped\n", lId, asFileName.c_str(),
              lPage);
      continue;
    }
    // The rectangle must lie on its page: the blit's own clipping adds x and width as ints,
    // which a hostile file can overflow. Written as subtractions, which cannot.
    const iBitmap2D* pPageBmp = vPages[static_cast<size_t>(lPage)];
    const int lPageW = static_cast<int>(pPageBmp->GetWidth());
    const int lPageH = static_cast<int>(pPageBmp->GetHeight());
    if (lW < 0 || lH < 0 || lW > kMaxGlyphSide || lH > kMaxGlyphSide || lX < 0 || lY < 0 || lX > lPageW - lW ||
        lY > lPageH - lH) {
      Warning("Char %d in font file '%s' has a size of %d x %d pixels; skipped\n", lId, asFileName.c_str(), lW, lH);
      continue;
    }

    iBitmap2D* pBmp = mpLowLevelGraphics->CreateBitmap2D(cVector2l(lW, lH), 32);
    if (pBmp == nullptr) continue;
    const SDL_Rect srcRect = {lX, lY, lW, lH};
    CopyGlyphPixels(static_cast<cSDLBitmap2D*>(vPages[static_cast<size_t>(lPage)]), static_cast<cSDLBitmap2D*>(pBmp),
                    srcRect);

    cGlyph* pGlyph =
        CreateGlyph(pBmp, cVector2l(lXOffset, lYOffset), cVector2l(lW, lH), cVector2l(lBase, lLineHeight), lAdvance);
    delete pBmp;
    // A char listed twice keeps its last entry.
    delete mvGlyphs[static_cast<size_t>(lId)];
    mvGlyphs[static_cast<size_t>(lId)] = pGlyph;
  }

  DeletePages();
  return true;
}

}  // namespace kes
