#pragma once
// Static string helpers: 8-bit/wide conversion through the process's character
// locale, sub-strings, file-path parts, splitting and number parsing with defaults.

#include <string>

namespace kes {

typedef std::string tString;
typedef std::wstring tWString;

class cString {
 public:
  /// 8-bit text to wide text through the character locale (LC_CTYPE).
  /// Text the locale cannot decode is converted byte by byte (each byte one character).
  static tWString To16Char(const tString& asString);
  /// Wide text to 8-bit text through the character locale. Characters the locale
  /// cannot encode become '?'.
  static tString To8Char(const tWString& awsString);
};

}  // namespace kes
