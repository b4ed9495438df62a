#pragma once
// The bitmap font of the SDL graphics back end: reads XML font files in the AngelCode
// layout (extension "fnt") with their page images.

#include "graphics/FontData.h"

namespace kes {

class cSDLFontData : public iFontData {
 public:
  /// The back end is not owned.
  cSDLFontData(const tString& asName, iLowLevelGraphics* apLowLevelGraphics);
  ~cSDLFontData() override;

  /// Outline fonts are not supported: always false, nothing logged.
  bool CreateFromFontFile(const tString& asFileName, int alSize, unsigned short alFirstChar,
                          unsigned short alLastChar) override;
  /// Reads the font file: "common" (lineHeight, base), "pages" (one "page" per image; its
  /// "file" is taken from the font file's folder, whatever folders it names) and "chars"
  /// (one "char" per glyph: id, x, y, width, height, xoffset, yoffset, xadvance, page; a
  /// missing attribute counts as 0). The red channel of a page image becomes the glyphs'
  /// alpha. A char whose id is outside the glyph table, whose page is not loaded or whose
  /// rectangle cannot fit an atlas frame is skipped with a warning. False, with an error
  /// line naming the file, when the file can't be read, lacks a positive line height and
  /// base, or a page image can't be loaded; no glyph is kept then.
  bool CreateFromBitmapFile(const tString& asFileName) override;

  /// Codes 0 to kGlyphTableSize - 1 can have a glyph.
  static constexpr int kGlyphTableSize = 3000;
};

}  // namespace kes
