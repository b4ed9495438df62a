#include "system/String.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "system/Log.h"

namespace kes {

namespace {

const char* const kDefaultSeparators = " \n\t,";

// Bytes that the character locale cannot decode become the wide characters U+DC00 + byte:
// lone low surrogates, which no decoder produces from valid text.
const wchar_t kByteEscapeFirst = 0xDC00;
bool IsByteEscape(wchar_t aC) { return aC >= kByteEscapeFirst && aC <= kByteEscapeFirst + 0xFF; }

thread_local const cReadingFileScope* gpReadingFile = nullptr;

/// " of <key>" when there is a key, then the file being read when there is one.
tString NumberWhere(const char* asKey) {
  tString sWhere;
  if (asKey) sWhere = tString(" of ") + asKey;
  return sWhere + cReadingFileScope::Where();
}

// Integer text read as atoi does (blanks, a sign, digits; none gives 0), with a value out of
// int's range clamped to it and a warning.
int ParseInt(const char* asText, const char* asKey) {
  errno = 0;
  char* pEnd = nullptr;
  const long long lValue = std::strtoll(asText, &pEnd, 10);
  if (errno != ERANGE && lValue >= INT_MIN && lValue <= INT_MAX) return static_cast<int>(lValue);
  const int lClamped = (lValue < 0) ? INT_MIN : INT_MAX;
  if (!cReadingFileScope::Quiet())
    Warning("Integer '%s'%s is out of range; %d is used\n", asText, NumberWhere(asKey).c_str(), lClamped);
  return lClamped;
}

// Float text read as atof does; false (with a warning) when it is not a finite float: "nan",
// "inf", or a value beyond float's range such as 1e999.
bool ParseFiniteFloat(const char* asText, const char* asKey, float& afOut) {
  const float fValue = static_cast<float>(std::strtod(asText, nullptr));
  if (std::isfinite(fValue)) {
    afOut = fValue;
    return true;
  }
  if (!cReadingFileScope::Quiet())
    Warning("Number '%s'%s is not a finite number; it is not used\n", asText, NumberWhere(asKey).c_str());
  return false;
}

// Float list text: every word must be a finite float, else the whole list is refused.
bool ParseFiniteFloats(const char* asText, tFloatVec& avValues) {
  tStringVec vWords;
  cString::GetStringVec(asText, vWords);
  for (const tString& sWord : vWords) {
    float fValue = 0;
    if (!ParseFiniteFloat(sWord.c_str(), nullptr, fValue)) return false;
    avValues.push_back(fValue);
  }
  return true;
}

// Splits in one pass; `aAdd` receives every non-empty word in order.
template <class Add>
void SplitWords(const tString& asData, const tString* apSeparators, Add aAdd) {
  const char* pSep = apSeparators ? apSeparators->c_str() : kDefaultSeparators;
  const size_t lSepCount = apSeparators ? apSeparators->size() : std::strlen(kDefaultSeparators);
  tString sWord;
  for (char c : asData) {
    if (std::memchr(pSep, c, lSepCount) != nullptr) {
      if (!sWord.empty()) {
        aAdd(sWord);
        sWord.clear();
      }
    } else {
      sWord.push_back(c);
    }
  }
  if (!sWord.empty()) aAdd(sWord);
}

template <class S>
S SubT(const S& asString, int alStart, int alCount) {
  if (alStart < 0 || static_cast<size_t>(alStart) >= asString.size()) return S();
  if (alCount < 0) return asString.substr(alStart);
  return asString.substr(alStart, static_cast<size_t>(alCount));
}

template <class S>
S GetLastCharT(const S& asString) {
  if (asString.empty()) return S();
  return S(1, asString.back());
}

template <class S>
int GetLastStringPosT(const S& asString, const S& asFind) {
  int lPos = -1;
  for (size_t i = 0; i < asString.size(); ++i) {
    if (asString.compare(i, asFind.size(), asFind) == 0) lPos = static_cast<int>(i);
  }
  return lPos;
}

// Index just past the last folder separator, 0 when there is none.
template <class S>
size_t FileNameStart(const S& asPath) {
  for (size_t i = asPath.size(); i > 0; --i) {
    if (asPath[i - 1] == '/' || asPath[i - 1] == '\\') return i;
  }
  return 0;
}

// Index of the dot that starts the extension, npos when the file name has none. Only the
// file name counts, so dotted folders ("first.last", ".config") never look like extensions;
// a leading dot marks a hidden name, not an extension.
template <class S>
size_t ExtDot(const S& asPath) {
  const size_t lDot = asPath.rfind(static_cast<typename S::value_type>('.'));
  if (lDot == S::npos || lDot <= FileNameStart(asPath)) return S::npos;
  return lDot;
}

template <class S>
S GetFileExtT(const S& asPath) {
  const size_t lDot = ExtDot(asPath);
  return lDot == S::npos ? S() : asPath.substr(lDot + 1);
}

template <class S>
S SetFileExtT(S asPath, S asExt) {
  if (!asExt.empty() && asExt[0] == '.') asExt.erase(0, 1);
  // A trailing dot is an empty extension, so "file." keeps its dot and gets a second one.
  if (!GetFileExtT(asPath).empty()) asPath.erase(ExtDot(asPath));
  if (!asExt.empty()) {
    asPath.push_back('.');
    asPath += asExt;
  }
  return asPath;
}

template <class S>
S GetFileNameT(const S& asPath) {
  return asPath.substr(FileNameStart(asPath));
}

template <class S>
S GetFilePathT(const S& asPath) {
  if (ExtDot(asPath) == S::npos) return asPath;
  return asPath.substr(0, FileNameStart(asPath));
}

template <class S>
S SetFilePathT(const S& asFile, S asPath) {
  if (asPath.empty() || (asPath.back() != '/' && asPath.back() != '\\')) asPath.push_back('/');
  return asPath + GetFileNameT(asFile);
}

template <class S>
S ReplaceCharToT(const S& asString, const S& asOld, const S& asNew) {
  if (asOld.empty()) return asString;
  S sOut;
  sOut.reserve(asString.size());
  for (auto c : asString) {
    if (c != asOld[0]) {
      sOut.push_back(c);
    } else if (!asNew.empty()) {
      sOut.push_back(asNew[0]);
    }
  }
  return sOut;
}

// Blank-separated fast reader shared by the unsigned and float variants. Reads in place
// with a fixed token buffer; the text's end is respected even when it holds too few numbers.
template <class T, class Conv>
void StringToArray(T* apArray, const char* apString, int alSize, const char* asWhat, Conv aConv) {
  // Numbers in model files take at most about 15 characters ("-1.23456789e+08"), well inside
  // the 20-character buffer; longer tokens are cut rather than overflowing it.
  const int kMaxTokenChars = 19;
  char vToken[kMaxTokenChars + 1];
  int lTokenLen = 0;
  int lCount = 0;
  const char* pC = apString ? apString : "";
  while (lCount < alSize) {
    const char c = *pC;
    if (c == ' ' || c == '\0') {
      if (lTokenLen > 0) {
        vToken[lTokenLen] = '\0';
        apArray[lCount++] = aConv(vToken);
        lTokenLen = 0;
      }
      if (c == '\0') break;
    } else if (lTokenLen < kMaxTokenChars) {
      vToken[lTokenLen++] = c;
    }
    ++pC;
  }
  if (lCount < alSize) {
    if (!cReadingFileScope::Quiet())
      Warning("%s%s: text holds %d of %d numbers; the rest are set to 0\n", asWhat, cReadingFileScope::Where().c_str(),
              lCount, alSize);
    for (int i = lCount; i < alSize; ++i) apArray[i] = T(0);
  }
}

}  // namespace

cReadingFileScope::cReadingFileScope(const tString& asFile, bool abQuiet)
    : msFile(asFile), mbQuiet(abQuiet), mpOuter(gpReadingFile) {
  gpReadingFile = this;
}

cReadingFileScope::~cReadingFileScope() { gpReadingFile = mpOuter; }

bool cReadingFileScope::Quiet() { return gpReadingFile != nullptr && gpReadingFile->mbQuiet; }

tString cReadingFileScope::Where() {
  if (gpReadingFile == nullptr || gpReadingFile->msFile.empty()) return tString();
  return " in '" + gpReadingFile->msFile + "'";
}

tWString cString::To16Char(const tString& asString) {
  // Decoded one character at a time so that a byte the locale cannot decode (a file name that
  // is not valid UTF-8) keeps its place as an escape character, which To8Char turns back into
  // the same byte: every byte string survives the round trip.
  tWString out;
  out.reserve(asString.size());
  std::mbstate_t state{};
  const char* pC = asString.data();
  size_t lLeft = asString.size();
  while (lLeft > 0) {
    wchar_t wc = 0;
    const size_t n = std::mbrtowc(&wc, pC, lLeft, &state);
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || IsByteEscape(wc)) {
      // An invalid or cut-short sequence, or one that decodes into the escape range itself.
      out.push_back(static_cast<wchar_t>(kByteEscapeFirst + static_cast<unsigned char>(*pC)));
      state = std::mbstate_t{};
      ++pC;
      --lLeft;
    } else if (n == 0) {
      out.push_back(L'\0');  // an embedded zero byte
      ++pC;
      --lLeft;
    } else {
      out.push_back(wc);
      pC += n;
      lLeft -= n;
    }
  }
  return out;
}

tString cString::To8Char(const tWString& awsString) {
  bool bLossless = true;
  return To8Char(awsString, bLossless);
}

tString cString::To8Char(const tWString& awsString, bool& abLossless) {
  abLossless = true;
  tString out;
  out.reserve(awsString.size());
  std::mbstate_t state{};
  char buf[MB_LEN_MAX];
  for (wchar_t wc : awsString) {
    if (IsByteEscape(wc)) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(wc - kByteEscapeFirst)));
      continue;
    }
    const size_t n = std::wcrtomb(buf, wc, &state);
    if (n == static_cast<size_t>(-1)) {
      out.push_back('?');
      state = std::mbstate_t{};
      abLossless = false;
    } else {
      out.append(buf, n);
    }
  }
  return out;
}

tWString cString::Get16BitFromArray(const tString& asArray) {
  tWString sOut;
  SplitWords(asArray, nullptr,
             [&](const tString& sWord) { sOut.push_back(static_cast<wchar_t>(std::atoi(sWord.c_str()))); });
  return sOut;
}

//-----------------------------------------------------------------------

tString cString::Sub(const tString& asString, int alStart, int alCount) { return SubT(asString, alStart, alCount); }
tWString cString::SubW(const tWString& asString, int alStart, int alCount) { return SubT(asString, alStart, alCount); }

tString cString::GetLastChar(const tString& aString) { return GetLastCharT(aString); }
tWString cString::GetLastCharW(const tWString& aString) { return GetLastCharT(aString); }

int cString::GetLastStringPos(const tString& asString, const tString& asFind) {
  return GetLastStringPosT(asString, asFind);
}
int cString::GetLastStringPosW(const tWString& asString, const tWString& asFind) {
  return GetLastStringPosT(asString, asFind);
}

//-----------------------------------------------------------------------

tString cString::GetFileExt(const tString& aString) { return GetFileExtT(aString); }
tWString cString::GetFileExtW(const tWString& aString) { return GetFileExtT(aString); }

tString cString::SetFileExt(const tString& aString, const tString& asExt) { return SetFileExtT(aString, asExt); }
tWString cString::SetFileExtW(const tWString& aString, const tWString& asExt) { return SetFileExtT(aString, asExt); }

tString cString::GetFileName(const tString& aString) { return GetFileNameT(aString); }
tWString cString::GetFileNameW(const tWString& aString) { return GetFileNameT(aString); }

tString cString::GetFilePath(const tString& aString) { return GetFilePathT(aString); }
tWString cString::GetFilePathW(const tWString& aString) { return GetFilePathT(aString); }

tString cString::SetFilePath(const tString& asFile, const tString& asPath) { return SetFilePathT(asFile, asPath); }
tWString cString::SetFilePathW(const tWString& asFile, const tWString& asPath) { return SetFilePathT(asFile, asPath); }

//-----------------------------------------------------------------------

tString cString::ToLowerCase(const tString& aString) {
  tString sOut(aString);
  // tolower is only defined for unsigned char values (and EOF).
  for (char& c : sOut) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return sOut;
}

tWString cString::ToLowerCaseW(const tWString& aString) {
  tWString sOut(aString);
  for (wchar_t& c : sOut) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return sOut;
}

tString cString::ReplaceCharTo(const tString& aString, const tString& asOldChar, const tString& asNewChar) {
  return ReplaceCharToT(aString, asOldChar, asNewChar);
}

tWString cString::ReplaceCharToW(const tWString& aString, const tWString& asOldChar, const tWString& asNewChar) {
  return ReplaceCharToT(aString, asOldChar, asNewChar);
}

tString cString::ReplaceStringTo(const tString& aString, const tString& asOldString, const tString& asNewString) {
  if (asOldString.empty()) return aString;
  tString sOut;
  sOut.reserve(aString.size());
  size_t lPos = 0;
  for (;;) {
    const size_t lFound = aString.find(asOldString, lPos);
    if (lFound == tString::npos) break;
    sOut.append(aString, lPos, lFound - lPos);
    sOut += asNewString;
    lPos = lFound + asOldString.size();
  }
  sOut.append(aString, lPos, tString::npos);
  return sOut;
}

//-----------------------------------------------------------------------

tStringVec& cString::GetStringVec(const tString& asData, tStringVec& avVec, const tString* apSeparators) {
  SplitWords(asData, apSeparators, [&](const tString& sWord) { avVec.push_back(sWord); });
  return avVec;
}

tIntVec& cString::GetIntVec(const tString& asData, tIntVec& avVec, const tString* apSeparators) {
  SplitWords(asData, apSeparators, [&](const tString& sWord) { avVec.push_back(ParseInt(sWord.c_str(), nullptr)); });
  return avVec;
}

tUIntVec& cString::GetUIntVec(const tString& asData, tUIntVec& avVec, const tString* apSeparators) {
  SplitWords(asData, apSeparators, [&](const tString& sWord) {
    avVec.push_back(static_cast<unsigned int>(ParseInt(sWord.c_str(), nullptr)));
  });
  return avVec;
}

tFloatVec& cString::GetFloatVec(const tString& asData, tFloatVec& avVec, const tString* apSeparators) {
  SplitWords(asData, apSeparators,
             [&](const tString& sWord) { avVec.push_back(static_cast<float>(std::atof(sWord.c_str()))); });
  return avVec;
}

bool cString::HasNonFiniteNumber(const tString& asData) {
  tFloatVec vValues;
  for (float fValue : GetFloatVec(asData, vValues)) {
    if (!std::isfinite(fValue)) return true;
  }
  return false;
}

void cString::UIntStringToArray(unsigned int* apArray, const char* apString, int alSize) {
  StringToArray(apArray, apString, alSize, "UIntStringToArray",
                [](const char* s) { return static_cast<unsigned int>(ParseInt(s, nullptr)); });
}

void cString::FloatStringToArray(float* apArray, const char* apString, int alSize) {
  StringToArray(apArray, apString, alSize, "FloatStringToArray",
                [](const char* s) { return static_cast<float>(std::atof(s)); });
}

//-----------------------------------------------------------------------

tString cString::ToString(const char* asString, const tString& asDefault) {
  return asString ? tString(asString) : asDefault;
}

int cString::ToInt(const char* asString, int alDefault, const char* asKey) {
  return asString ? ParseInt(asString, asKey) : alDefault;
}

float cString::ToFloat(const char* asString, float afDefault, const char* asKey) {
  float fValue = afDefault;
  if (asString && ParseFiniteFloat(asString, asKey, fValue)) return fValue;
  return afDefault;
}

bool cString::ToBool(const char* asString, bool abDefault) {
  if (!asString) return abDefault;
  return ToLowerCase(asString) == "true";
}

namespace {

// A decimal number as the writers write one: an optional sign and digits, for a fraction with at
// most one point and an optional exponent ("e" and a whole number). strtol and strtod alone
// would also take hexadecimal ("0x10" is 16), "inf", "nan" and leading blanks.
bool IsDecimalNumber(const char* asText, bool abFraction) {
  const char* p = asText;
  if (*p == '+' || *p == '-') ++p;
  int lDigits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++lDigits;
  if (!abFraction) return lDigits > 0 && *p == 0;
  if (*p == '.') {
    ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++lDigits;
  }
  if (lDigits == 0) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  }
  return *p == 0;
}

// A strict reader's refusal: asWhy says what is wrong.
bool Refused(tString& asWhy, const char* asText) {
  asWhy = asText;
  return false;
}

}  // namespace

bool cString::ParseStrictBool(const char* asText, bool& abValue, tString& asWhy) {
  if (asText == nullptr) return Refused(asWhy, "no value");
  if (strcasecmp(asText, "true") != 0 && strcasecmp(asText, "false") != 0)
    return Refused(asWhy, "neither true nor false");
  abValue = strcasecmp(asText, "true") == 0;
  return true;
}

bool cString::ParseStrictInt(const char* asText, int& alValue, tString& asWhy) {
  if (asText == nullptr) return Refused(asWhy, "no value");
  if (!IsDecimalNumber(asText, false)) return Refused(asWhy, "not a decimal integer");
  errno = 0;
  const long long lValue = std::strtoll(asText, nullptr, 10);
  if (errno == ERANGE || lValue < INT_MIN || lValue > INT_MAX) return Refused(asWhy, "beyond the 32-bit integers");
  alValue = static_cast<int>(lValue);
  return true;
}

bool cString::ParseStrictFloat(const char* asText, float& afValue, tString& asWhy) {
  if (asText == nullptr) return Refused(asWhy, "no value");
  if (!IsDecimalNumber(asText, true)) return Refused(asWhy, "not a decimal number");
  const float fValue = static_cast<float>(std::strtod(asText, nullptr));
  if (!std::isfinite(fValue)) return Refused(asWhy, "not a finite number");
  afValue = fValue;
  return true;
}

// The value parsers below need an exact count of numbers; anything else keeps the default.

cColor cString::ToColor(const char* asString, const cColor& aDefault) {
  if (!asString) return aDefault;
  tFloatVec vValues;
  if (!ParseFiniteFloats(asString, vValues)) return aDefault;
  if (vValues.size() != 4) return aDefault;
  return cColor(vValues[0], vValues[1], vValues[2], vValues[3]);
}

cVector2<float> cString::ToVector2f(const char* asString, const cVector2<float>& avDefault) {
  if (!asString) return avDefault;
  tFloatVec vValues;
  if (!ParseFiniteFloats(asString, vValues)) return avDefault;
  if (vValues.size() != 2) return avDefault;
  return cVector2<float>(vValues[0], vValues[1]);
}

cVector3<float> cString::ToVector3f(const char* asString, const cVector3<float>& avDefault) {
  if (!asString) return avDefault;
  tFloatVec vValues;
  if (!ParseFiniteFloats(asString, vValues)) return avDefault;
  if (vValues.size() != 3) return avDefault;
  return cVector3<float>(vValues[0], vValues[1], vValues[2]);
}

cVector2<int> cString::ToVector2l(const char* asString, const cVector2<int>& avDefault) {
  if (!asString) return avDefault;
  tIntVec vValues;
  GetIntVec(asString, vValues);
  if (vValues.size() != 2) return avDefault;
  return cVector2<int>(vValues[0], vValues[1]);
}

cVector3<int> cString::ToVector3l(const char* asString, const cVector3<int>& avDefault) {
  if (!asString) return avDefault;
  tIntVec vValues;
  GetIntVec(asString, vValues);
  if (vValues.size() != 3) return avDefault;
  return cVector3<int>(vValues[0], vValues[1], vValues[2]);
}

cMatrix<float> cString::ToMatrixf(const char* asString, const cMatrix<float>& amtxDefault) {
  if (!asString) return amtxDefault;
  tFloatVec vValues;
  if (!ParseFiniteFloats(asString, vValues)) return amtxDefault;
  if (vValues.size() != 16) return amtxDefault;
  return cMatrix<float>(vValues.data());
}

//-----------------------------------------------------------------------

tString cString::ToString(int alX) {
  char vBuf[256];
  std::snprintf(vBuf, sizeof(vBuf), "%d", alX);
  return vBuf;
}

tWString cString::ToStringW(int alX) {
  wchar_t vBuf[256];
  std::swprintf(vBuf, sizeof(vBuf) / sizeof(vBuf[0]), L"%d", alX);
  return vBuf;
}

tString cString::ToString(float afX) {
  char vBuf[256];
  std::snprintf(vBuf, sizeof(vBuf), "%f", static_cast<double>(afX));
  return vBuf;
}

tWString cString::ToStringW(float afX) {
  wchar_t vBuf[256];
  std::swprintf(vBuf, sizeof(vBuf) / sizeof(vBuf[0]), L"%f", static_cast<double>(afX));
  return vBuf;
}

}  // namespace kes
