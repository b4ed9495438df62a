#pragma once
// Bitmap fonts: every character a glyph packed into the image atlas. A font draws
// printf-style wide text through the 2D drawer, aligned left, right or centred, measures it
// and breaks it into rows that fit a width. Its glyphs also serve the GUI.

#include <cstdarg>
#include <vector>

#include "math/MathTypes.h"
#include "resources/ResourceBase.h"
#include "system/String.h"

namespace kes {

class iLowLevelGraphics;
class iLowLevelResources;
class iBitmap2D;
class cGraphicsDrawer;
class cGfxObject;
class cGui;
class cGuiGfxElement;

enum eFontAlign : int { eFontAlign_Left = 0, eFontAlign_Right = 1, eFontAlign_Center = 2, eFontAlign_LastEnum };

/// One character. Measures are in units of the font size: a text drawn at size (sx, sy) has
/// a glyph sx * size.x wide and a line sy high.
class cGlyph {
 public:
  /// Takes ownership of both the gfx object and the GUI element (which may be null).
  cGlyph(cGfxObject* apGfxObject, cGuiGfxElement* apGuiGfx, const cVector2f& avOffset, const cVector2f& avSize,
         float afAdvance);
  /// Deletes the gfx object (releasing its atlas image) and the GUI element.
  ~cGlyph();

  cGlyph(const cGlyph&) = delete;
  cGlyph& operator=(const cGlyph&) = delete;

  cGfxObject* mpGfxObject;
  cGuiGfxElement* mpGuiGfx;
  /// Where the image's top left sits relative to the pen position.
  cVector2f mvOffset;
  /// The image's width and height.
  cVector2f mvSize;
  /// How far the pen moves after the character, in units of the font size's x.
  float mfAdvance;
};

typedef std::vector<cGlyph*> tGlyphVec;

/// A font resource, made by the graphics back end and kept by the font manager, which gives
/// it the drawer, the GUI and the resource back end (Setup) before loading it. Glyphs are
/// looked up by the low 16 bits of a character's code; a character without a glyph is
/// skipped without moving the pen. Main thread only.
class iFontData : public iResourceBase {
 public:
  /// The back end is not owned.
  iFontData(const tString& asName, iLowLevelGraphics* apLowLevelGraphics);
  /// Deletes every glyph.
  ~iFontData() override;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Loads an outline font rendered at alSize for the characters alFirstChar to alLastChar;
  /// false when it cannot.
  virtual bool CreateFromFontFile(const tString& asFileName, int alSize, unsigned short alFirstChar,
                                  unsigned short alLastChar) = 0;
  /// Loads a bitmap font file with its page images; false, with an error line naming the
  /// file, when it cannot.
  virtual bool CreateFromBitmapFile(const tString& asFileName) = 0;

  /// None of the three is owned. Without a GUI the glyphs get no GUI elements.
  void Setup(cGraphicsDrawer* apGraphicsDrawer, iLowLevelResources* apLowLevelResources, cGui* apGui);

  //-------------------------------------------------------------------------------------
  // Drawing and measuring. Sizes are the font size in virtual units: x scales widths, y
  // heights; a line is size.y high. Formatted texts keep at most kMaxTextLength characters.

  static constexpr int kMaxTextLength = 254;

  /// Queues the formatted text on the 2D drawer with the pen starting at avPos (the top of
  /// the line); right alignment ends the text at avPos.x, centre centres it there. A null
  /// format draws nothing.
  void Draw(const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol, eFontAlign aAlign, const wchar_t* fmt,
            ...);
  /// The width of the text at that size.
  float GetLength(const cVector2f& avSize, const wchar_t* asText);
  /// The width of the formatted text (formatted as Draw does); 0 for a null format.
  float GetLengthFmt(const cVector2f& avSize, const wchar_t* fmt, ...);

  /// Breaks the text into rows no wider than afLength where possible and draws row i at
  /// avPos.y + i * afFontHeight. Rows break at blanks and newlines only; a newline always
  /// ends a row, a word wider than afLength overflows its own row, and the blank or newline
  /// at a break belongs to no row. Returns the number of breaks (rows - 1).
  int DrawWordWrap(cVector3f avPos, float afLength, float afFontHeight, cVector2f avSize, const cColor& aCol,
                   eFontAlign aAlign, const tWString& asString);
  /// Appends the rows DrawWordWrap would draw to avRows (afFontHeight is not used).
  void GetWordWrapRows(float afLength, float afFontHeight, cVector2f avSize, const tWString& asString,
                       std::vector<tWString>* avRows);

  //-------------------------------------------------------------------------------------
  // Glyphs

  /// A glyph of the bitmap's pixels (copied into the atlas with the "fontnormal" material).
  /// avOffset, avSize and avFontSize (base, line height) in pixels; alAdvance in pixels.
  cGlyph* CreateGlyph(iBitmap2D* apBmp, const cVector2l& avOffset, const cVector2l& avSize, const cVector2l& avFontSize,
                      int alAdvance);
  /// Appends a glyph to the table; the font owns it.
  void AddGlyph(cGlyph* apGlyph);

  /// The glyph of a code, or null when the font has none.
  cGlyph* GetGlyph(int alCode) const;
  const tGlyphVec& GetGlyphs() const { return mvGlyphs; }
  unsigned short GetFirstChar() const { return mlFirstChar; }
  unsigned short GetLastChar() const { return mlLastChar; }
  /// The line height of the file, in pixels.
  float GetHeight() const { return mfHeight; }
  /// (base / line height, 1).
  const cVector2f& GetSizeRatio() const { return mvSizeRatio; }

 protected:
  /// Formats into at most kMaxTextLength characters; false for a null format or a text that
  /// cannot be formatted.
  static bool FormatText(tWString& asOut, const wchar_t* fmt, va_list args);
  /// The positions of the separators at which rows break, ascending.
  std::vector<size_t> GetWordWrapBreaks(float afLength, const cVector2f& avSize, const tWString& asString);
  float GetLength(const cVector2f& avSize, const wchar_t* asText, size_t alCount);

  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelResources* mpLowLevelResources;
  cGraphicsDrawer* mpGraphicsDrawer;
  cGui* mpGui;
  tGlyphVec mvGlyphs;
  float mfHeight;
  unsigned short mlFirstChar;
  unsigned short mlLastChar;
  cVector2f mvSizeRatio;
};

}  // namespace kes
