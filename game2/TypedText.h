#pragma once
// A text shown as if typed on a terminal: rows fill character by character while a key click
// sounds at irregular short intervals. The pre-menu and the ending type their texts with it.

#include <vector>

#include "graphics/GraphicsTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cSoundHandler;
class iFontData;
}  // namespace kes

class cTypedText {
 public:
  /// Replaces the rows with the translated text wrapped by apFont into rows of at most
  /// afWidth virtual units at the character size avSize, and starts typing from nothing. A
  /// null font gives no rows.
  void SetText(kes::iFontData* apFont, const kes::tWString& asText, float afWidth, float afRowHeight,
               const kes::cVector2f& avSize);
  /// Back to the first character, with no pause or click pending.
  void Restart();

  /// One step of typing, afTimeStep in seconds: at most one character per step, 19 characters a
  /// second, a one-second pause at the end of a paragraph (a row followed by an empty row), and
  /// the interface sound "gui_type" at most every 0.075 to 0.175 seconds. Nothing once every
  /// character is typed. True when this step typed the last character.
  bool Step(float afTimeStep, kes::cSoundHandler* apSoundHandler);
  /// Every character typed (also true for a text without characters).
  bool IsTyped() const { return mlTypedChars >= mlTotalChars; }
  void ShowAll() { mlTypedChars = mlTotalChars; }

  /// Queues the typed characters with apFont as plain text, left aligned: row i at avStart
  /// moved down by i row heights, each with the character size avSize and the colour aCol.
  void Draw(kes::iFontData* apFont, const kes::cVector3f& avStart, float afRowHeight, const kes::cVector2f& avSize,
            const kes::cColor& aCol) const;

  std::vector<kes::tWString> mvTextRows;
  /// The sum of the row lengths; line breaks take no typing time.
  int mlTotalChars = 0;
  int mlTypedChars = 0;
  /// Seconds until the next character.
  float mfCharTime = 0;
  /// Seconds until the typing sound may play again.
  float mfSoundTime = 0;
};
