// Feeds arbitrary bytes to the bitmap font file reader, through the same XML reading as a file
// from disk. Whatever it reads reads the same again, and a char's rectangle is taken as lying on
// a page exactly when it does, worked out in 64-bit numbers, for pages of many sizes: none,
// small, the atlas frame, the largest int, and the sizes at which the rectangle just fits.

#include <tinyxml.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "graphics/FontFile.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

using fuzzsupport::Require;

bool SameChar(const kes::cFontFileChar& a, const kes::cFontFileChar& b) {
  return a.mlId == b.mlId && a.mlX == b.mlX && a.mlY == b.mlY && a.mlWidth == b.mlWidth && a.mlHeight == b.mlHeight &&
         a.mlXOffset == b.mlXOffset && a.mlYOffset == b.mlYOffset && a.mlAdvance == b.mlAdvance && a.mlPage == b.mlPage;
}

bool FitsWide(const kes::cFontFileChar& c, int64_t alWidth, int64_t alHeight) {
  return c.mlWidth >= 0 && c.mlHeight >= 0 && c.mlWidth <= kes::kFontMaxGlyphSide &&
         c.mlHeight <= kes::kFontMaxGlyphSide && c.mlX >= 0 && c.mlY >= 0 && alWidth >= 0 && alHeight >= 0 &&
         int64_t{c.mlX} + c.mlWidth <= alWidth && int64_t{c.mlY} + c.mlHeight <= alHeight;
}

/// The page sides to try for a rectangle starting at alAt with side alSide.
std::vector<int64_t> Sides(int alAt, int alSide) {
  std::vector<int64_t> vSides = {0, 1, 20, 512, INT_MAX};
  const int64_t lEnd = int64_t{alAt} + alSide;
  for (int64_t lSide : {lEnd - 1, lEnd, lEnd + 1}) {
    if (lSide >= 0 && lSide <= INT_MAX) vSides.push_back(lSide);
  }
  return vSides;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  TiXmlDocument doc;
  if (!fuzzsupport::ParseInputXml(apData, alSize, doc)) return 0;

  kes::cFontFile first, second;
  kes::ReadFontFile(doc.RootElement(), "fuzz.fnt", first);
  kes::ReadFontFile(doc.RootElement(), "fuzz.fnt", second);
  Require(first.mlLineHeight == second.mlLineHeight && first.mlBase == second.mlBase &&
              first.mvPages == second.mvPages && first.mvChars.size() == second.mvChars.size(),
          "the file reads differently the second time");
  for (size_t i = 0; i < first.mvChars.size(); ++i) {
    const kes::cFontFileChar& c = first.mvChars[i];
    Require(SameChar(c, second.mvChars[i]), "a char reads differently the second time");
    for (int64_t lWidth : Sides(c.mlX, c.mlWidth)) {
      for (int64_t lHeight : Sides(c.mlY, c.mlHeight)) {
        Require(kes::FontCharFitsPage(c, static_cast<int>(lWidth), static_cast<int>(lHeight)) ==
                    FitsWide(c, lWidth, lHeight),
                "a char's rectangle is judged wrongly against its page");
      }
    }
  }
  return 0;
}
