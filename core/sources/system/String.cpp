#include "system/String.h"

#include <climits>
#include <cstdlib>
#include <cwchar>

namespace kes {

tWString cString::To16Char(const tString& asString) {
  const size_t len = std::mbstowcs(nullptr, asString.c_str(), 0);
  if (len != static_cast<size_t>(-1)) {
    tWString out(len, L'\0');
    std::mbstowcs(&out[0], asString.c_str(), len + 1);
    return out;
  }
  // Not valid in the current locale: keep every byte as one character, so nothing is lost.
  tWString out;
  out.reserve(asString.size());
  for (unsigned char c : asString) out.push_back(static_cast<wchar_t>(c));
  return out;
}

tString cString::To8Char(const tWString& awsString) {
  const size_t len = std::wcstombs(nullptr, awsString.c_str(), 0);
  if (len != static_cast<size_t>(-1)) {
    tString out(len, '\0');
    std::wcstombs(&out[0], awsString.c_str(), len + 1);
    return out;
  }
  // Some character has no encoding in this locale: convert one by one.
  tString out;
  std::mbstate_t state{};
  char buf[MB_LEN_MAX];
  for (wchar_t wc : awsString) {
    const size_t n = std::wcrtomb(buf, wc, &state);
    if (n == static_cast<size_t>(-1)) {
      out.push_back('?');
      state = std::mbstate_t{};
    } else {
      out.append(buf, n);
    }
  }
  return out;
}

}  // namespace kes
