#pragma once
// What a bitmap font file says (XML, extension "fnt"), read apart from making its glyphs: the
// line measures, the page pictures and each char's rectangle on its page. The back end's font
// reads its files through here.

#include <vector>

#include "system/String.h"

class TiXmlElement;

namespace kes {

/// One "char" element; a missing attribute counts as 0.
struct cFontFileChar {
  int mlId = 0;
  int mlX = 0, mlY = 0, mlWidth = 0, mlHeight = 0;
  int mlXOffset = 0, mlYOffset = 0, mlAdvance = 0;
  int mlPage = 0;
};

struct cFontFile {
  /// "common"'s "lineHeight" and "base"; 0 when missing.
  int mlLineHeight = 0, mlBase = 0;
  /// Each "page" element's "file" as written, in order; empty for a page without one.
  std::vector<tString> mvPages;
  /// Each "char" element, in order.
  std::vector<cFontFileChar> mvChars;
};

/// Reads the root element of a font file. Numbers are read as integers ("12px" is 12, "x" is
/// 0); one outside int's range is clamped, with a warning naming the attribute and asPath.
void ReadFontFile(const TiXmlElement* apRoot, const tString& asPath, cFontFile& aFile);

/// The largest glyph side: an atlas frame is 512 pixels and each image takes a border of one
/// pixel on every side.
constexpr int kFontMaxGlyphSide = 510;

/// True when the char's rectangle lies wholly on a page of the size and neither side is negative
/// or above kFontMaxGlyphSide. Holds for any ints: nothing is added that could overflow.
bool FontCharFitsPage(const cFontFileChar& aChar, int alPageWidth, int alPageHeight);

}  // namespace kes
