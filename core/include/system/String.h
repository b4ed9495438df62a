#pragma once
// Static string helpers: 8-bit/wide conversion through the process's character
// locale, sub-strings, file-path parts, splitting and number parsing with defaults.
//
// 8-bit strings hold names, keys, file names and XML attribute text; wide strings hold
// displayed text and user paths. Numbers are always read in the C conventions and written
// with "%d"/"%f", so the decimal separator is a full stop whatever the user's locale.

#include <string>
#include <vector>

#include "math/MathTypes.h"

namespace kes {

typedef std::string tString;
typedef std::wstring tWString;

typedef std::vector<tString> tStringVec;
typedef std::vector<tWString> tWStringVec;
typedef std::vector<int> tIntVec;
typedef std::vector<unsigned int> tUIntVec;
typedef std::vector<float> tFloatVec;

/// No state and no instances. The parsers taking a `const char*` are made for XML
/// attributes: a null pointer (missing attribute) returns the caller's default, while
/// text without a number reads as 0. Separator sets are given as a pointer to a string
/// whose every character separates words; null means blank, newline, tab and comma
/// (a carriage return is not a separator and stays inside words).
class cString {
 public:
  cString() = delete;

  ////////////////////////////////////////////////////////
  // Conversion

  /// 8-bit text to wide text through the character locale (LC_CTYPE). Each byte the locale
  /// cannot decode becomes the wide character U+DC00 + byte, which To8Char turns back into
  /// that byte, so every byte string (a file name that is not valid UTF-8) survives the round
  /// trip unchanged.
  static tWString To16Char(const tString& asString);
  /// Wide text to 8-bit text through the character locale. Characters the locale cannot
  /// encode become '?'. Nothing is logged here (the log converts its own file name with this):
  /// callers that must know use the variant below.
  static tString To8Char(const tWString& awsString);
  /// As above; abLossless tells whether every character was converted, so that a caller can
  /// log a name it could not convert.
  static tString To8Char(const tWString& awsString, bool& abLossless);
  /// One wide character per integer of the text (default separators): "72 105" gives L"Hi".
  static tWString Get16BitFromArray(const tString& asArray);

  ////////////////////////////////////////////////////////
  // Sub-strings

  /// Empty when alStart is at or past the end (or negative); a negative alCount, or one
  /// that passes the end, means up to the end.
  static tString Sub(const tString& asString, int alStart, int alCount = -1);
  static tWString SubW(const tWString& asString, int alStart, int alCount = -1);

  /// The last character as a one-character string; empty for an empty text.
  static tString GetLastChar(const tString& aString);
  static tWString GetLastCharW(const tWString& aString);

  /// Index of the last occurrence of asFind, or -1. An empty asFind matches everywhere,
  /// giving length - 1.
  static int GetLastStringPos(const tString& asString, const tString& asFind);
  static int GetLastStringPosW(const tWString& asString, const tWString& asFind);

  ////////////////////////////////////////////////////////
  // File paths ("/" and "\" both separate folders). The extension is looked for in the
  // last path component only, so dotted folder names ("~/.config", "first.last") are safe;
  // a dot that begins the file name (".config") does not start an extension.

  /// The text after the last "." of the file name, without the dot; empty when none.
  static tString GetFileExt(const tString& aString);
  static tWString GetFileExtW(const tWString& aString);

  /// The path with its extension replaced. A leading "." of asExt is ignored; an empty
  /// asExt removes the extension.
  static tString SetFileExt(const tString& aString, const tString& asExt);
  static tWString SetFileExtW(const tWString& aString, const tWString& asExt);

  /// The text after the last "/" or "\"; the whole path when it has neither.
  static tString GetFileName(const tString& aString);
  static tWString GetFileNameW(const tWString& aString);

  /// The folder part including its trailing separator ("maps/level01.dae" gives "maps/").
  /// A path whose file name has no extension is taken to be a folder and returned whole.
  /// Empty for a bare file name with an extension.
  static tString GetFilePath(const tString& aString);
  static tWString GetFilePathW(const tWString& aString);

  /// asPath, then "/" unless it already ends in "/" or "\" (an empty folder gives "/"),
  /// then the file name of asFile.
  static tString SetFilePath(const tString& asFile, const tString& asPath);
  static tWString SetFilePathW(const tWString& asFile, const tWString& asPath);

  ////////////////////////////////////////////////////////
  // Case and replacement

  /// Every character through the C library's lower-case mapping of the current locale.
  static tString ToLowerCase(const tString& aString);
  static tWString ToLowerCaseW(const tWString& aString);

  /// Every occurrence of the first character of asOldChar becomes the first character of
  /// asNewChar, or is removed when asNewChar is empty. An empty asOldChar changes nothing.
  static tString ReplaceCharTo(const tString& aString, const tString& asOldChar, const tString& asNewChar);
  static tWString ReplaceCharToW(const tWString& aString, const tWString& asOldChar, const tWString& asNewChar);

  /// Replaces every non-overlapping occurrence of asOldString, scanning from the left.
  /// An empty asOldString changes nothing.
  static tString ReplaceStringTo(const tString& aString, const tString& asOldString, const tString& asNewString);

  ////////////////////////////////////////////////////////
  // Lists. Each appends to the caller's vector (never clears it) and returns it.

  /// Appends the words of the text: maximal runs of non-separators, never empty words.
  static tStringVec& GetStringVec(const tString& asData, tStringVec& avVec, const tString* apSeparators = nullptr);
  /// The integer of every word, as ToInt (clamped to int's range with a warning).
  static tIntVec& GetIntVec(const tString& asData, tIntVec& avVec, const tString* apSeparators = nullptr);
  /// The integer of every word, as ToInt, stored as unsigned.
  static tUIntVec& GetUIntVec(const tString& asData, tUIntVec& avVec, const tString* apSeparators = nullptr);
  /// atof of every word, stored as float.
  static tFloatVec& GetFloatVec(const tString& asData, tFloatVec& avVec, const tString* apSeparators = nullptr);
  /// True when a word of the text reads as a number that is not finite as a float ("nan",
  /// "inf", "1e999"): the readers that refuse such values answer their default instead, which
  /// a file reader may need to tell from a malformed value.
  static bool HasNonFiniteNumber(const tString& asData);

  /// Fast readers for long blank-separated (character 32) number lists: fill exactly alSize
  /// values of apArray without allocating (integers clamped to int's range, as ToInt). A
  /// number longer than 19 characters is cut to its first 19. When the text ends before alSize
  /// numbers were read, the rest of the array is set to 0 and a warning is logged. A null
  /// apString counts as empty text.
  static void UIntStringToArray(unsigned int* apArray, const char* apString, int alSize);
  static void FloatStringToArray(float* apArray, const char* apString, int alSize);

  ////////////////////////////////////////////////////////
  // Single values with a default for a null pointer (missing attribute)

  static tString ToString(const char* asString, const tString& asDefault);
  /// The leading integer of the text: "12abc" gives 12, "abc" gives 0 (not the default). A
  /// value outside int's range is clamped to it with a warning naming asKey (when given).
  static int ToInt(const char* asString, int alDefault, const char* asKey = nullptr);
  /// The leading float of the text ("x" gives 0). A value that is not a finite float ("nan",
  /// "inf", "1e999") is refused with a warning naming asKey (when given): the default is kept.
  static float ToFloat(const char* asString, float afDefault, const char* asKey = nullptr);
  /// True exactly when the lower-cased text is "true" ("1" and "yes" are false).
  static bool ToBool(const char* asString, bool abDefault);

  ////////////////////////////////////////////////////////
  // Strict single values, for the files the program writes and reads back itself (save games,
  // settings): only a text the writer could have written is a value. Each returns true and sets
  // the value for such a text; otherwise it returns false, leaves the value as it was and puts
  // what is wrong in asWhy, worded to follow "'<text>' is " ("not a decimal number"). A null
  // text is "no value".

  /// "true" or "false", in any case of letters.
  static bool ParseStrictBool(const char* asText, bool& abValue, tString& asWhy);
  /// Decimal digits after an optional sign, within 32 bits: no blanks, no hexadecimal.
  static bool ParseStrictInt(const char* asText, int& alValue, tString& asWhy);
  /// A decimal number, with an optional sign, point and exponent ("-0.5", "800", "1.0e-07"),
  /// that is finite as a float: no blanks, no hexadecimal, no "inf" or "nan".
  static bool ParseStrictFloat(const char* asText, float& afValue, tString& asWhy);
  /// The float parsers below refuse a text holding a value that is not a finite float: the
  /// default is kept, with a warning.
  /// Exactly four floats (red, green, blue, alpha, default separators); otherwise the default.
  static cColor ToColor(const char* asString, const cColor& aDefault);
  /// Exactly two / three floats; otherwise the default.
  static cVector2<float> ToVector2f(const char* asString, const cVector2<float>& avDefault);
  static cVector3<float> ToVector3f(const char* asString, const cVector3<float>& avDefault);
  /// Exactly two / three integers; otherwise the default.
  static cVector2<int> ToVector2l(const char* asString, const cVector2<int>& avDefault);
  static cVector3<int> ToVector3l(const char* asString, const cVector3<int>& avDefault);
  /// Exactly sixteen floats, in the matrix's storage order (row by row); otherwise the default.
  static cMatrix<float> ToMatrixf(const char* asString, const cMatrix<float>& amtxDefault);

  ////////////////////////////////////////////////////////
  // Numbers to text

  /// "%d".
  static tString ToString(int alX);
  static tWString ToStringW(int alX);
  /// "%f": six decimals, 0.5 gives "0.500000".
  static tString ToString(float afX);
  static tWString ToStringW(float afX);
};

/// While one lives, the warnings of cString's number readers on this thread name the file being
/// read: "Number 'nan' of Mass in 'box.ent' is not a finite number; it is not used". A loader
/// holds one over the reading of its file, so that the readers of its parts need not be told
/// the file. A quiet scope, for a file read again apart from the load that reports on it,
/// silences those warnings. Scopes nest; the innermost names the file and says whether to warn.
class cReadingFileScope {
 public:
  explicit cReadingFileScope(const tString& asFile, bool abQuiet = false);
  ~cReadingFileScope();
  cReadingFileScope(const cReadingFileScope&) = delete;
  cReadingFileScope& operator=(const cReadingFileScope&) = delete;

  /// " in '<file>'" for the innermost scope of this thread, or empty without one.
  static tString Where();
  /// True within a quiet scope.
  static bool Quiet();

 private:
  tString msFile;
  bool mbQuiet;
  const cReadingFileScope* mpOuter;
};

}  // namespace kes
