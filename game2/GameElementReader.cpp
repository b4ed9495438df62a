/*
 * Turns attribute text from an entity file's XML element into typed values, falling back to the
 * caller's default when the text is missing or malformed. The typed readers fetch their text
 * through Get, where a missing attribute and a missing element both come out as null, and null
 * means the default without a warning. Number, vector and colour reads share ParseFloats and then
 * check how many fields came out, so "1 2" is refused both as a single number and as a vector.
 * Text that is present but refused goes through WarnValue, which adds the stored file and entity
 * names.
 */
#include "GameElementReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "system/Log.h"

namespace {

/// Every blank-, tab-, newline- or comma-separated field of the text as a finite float; false
/// when a field is no number.
bool ParseFloats(const char* asText, std::vector<float>* apOut) {
  const char* p = asText;
  while (*p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ',') ++p;
    // Reached when separators end the text, so "1, 2, " gives two values and no error. Empty text
    // gives zero values and true, and the callers' count check is what refuses it.
    if (*p == 0) break;
    char* pEnd = nullptr;
    errno = 0;
    const float fValue = std::strtof(p, &pEnd);
    if (pEnd == p || errno != 0 || !std::isfinite(fValue)) return false;
    // strtof stops at the first character it can't use, so "1.5m" would pass as 1.5 without this
    // test.
    if (*pEnd && *pEnd != ' ' && *pEnd != '\t' && *pEnd != '\n' && *pEnd != '\r' && *pEnd != ',') return false;
    apOut->push_back(fValue);
    p = pEnd;
  }
  return true;
}

}  // namespace

const char* cGameElementReader::Get(const char* asName) const { return mpElem ? mpElem->Attribute(asName) : nullptr; }

void cGameElementReader::WarnValue(const char* asName, const char* asText, const char* asWhat) {
  kes::WarnEntityFileValue({msFile, msEntity}, asName, asText, asWhat);
}

float cGameElementReader::Float(const char* asName, float afDefault) {
  const char* sText = Get(asName);
  if (sText == nullptr) return afDefault;
  std::vector<float> vValues;
  if (!ParseFloats(sText, &vValues) || vValues.size() != 1) {
    WarnValue(asName, sText, "a number");
    return afDefault;
  }
  return vValues[0];
}

float cGameElementReader::Float(const char* asName, float afDefault, const kes::cNumberRange& aRange) {
  const char* sText = Get(asName);
  const float fValue = Float(asName, afDefault);
  // A value equal to the default skips the range check. That covers text that failed to parse,
  // which has had its warning already, and a default written out in the file.
  if (sText == nullptr || fValue == afDefault) return fValue;
  return kes::CheckEntityFileNumber({msFile, msEntity}, asName, sText, fValue, afDefault, aRange);
}

int cGameElementReader::Int(const char* asName, int alDefault) {
  const char* sText = Get(asName);
  if (sText == nullptr) return alDefault;
  char* pEnd = nullptr;
  errno = 0;
  const long lValue = std::strtol(sText, &pEnd, 10);
  while (pEnd && (*pEnd == ' ' || *pEnd == '\t')) ++pEnd;
  // A long may have 64 bits, so strtol can accept 3000000000 without setting errno. The explicit
  // bounds stop it before the cast to int; they run from -2147483647 to 2147483647.
  if (pEnd == sText || errno != 0 || (pEnd && *pEnd) || lValue < -2147483647L || lValue > 2147483647L) {
    WarnValue(asName, sText, "a whole number");
    return alDefault;
  }
  return static_cast<int>(lValue);
}

bool cGameElementReader::Bool(const char* asName, bool abDefault) {
  const char* sText = Get(asName);
  if (sText == nullptr) return abDefault;
  const kes::tString sLower = kes::cString::ToLowerCase(sText);
  if (sLower == "true") return true;
  if (sLower == "false") return false;
  WarnValue(asName, sText, "\"true\" or \"false\"");
  return abDefault;
}

kes::tString cGameElementReader::String(const char* asName, const kes::tString& asDefault) {
  return kes::cString::ToString(Get(asName), asDefault);
}

kes::cVector3f cGameElementReader::Vector3f(const char* asName, const kes::cVector3f& avDefault) {
  const char* sText = Get(asName);
  if (sText == nullptr) return avDefault;
  std::vector<float> vValues;
  if (!ParseFloats(sText, &vValues) || vValues.size() != 3) {
    WarnValue(asName, sText, "three numbers");
    return avDefault;
  }
  return kes::cVector3f(vValues[0], vValues[1], vValues[2]);
}

kes::cColor cGameElementReader::Color(const char* asName, const kes::cColor& aDefault) {
  const char* sText = Get(asName);
  if (sText == nullptr) return aDefault;
  std::vector<float> vValues;
  if (!ParseFloats(sText, &vValues) || vValues.size() != 4) {
    WarnValue(asName, sText, "four numbers");
    return aDefault;
  }
  return kes::cColor(vValues[0], vValues[1], vValues[2], vValues[3]);
}

int ToObjectInteractMode(const char* asText, cGameElementReader* apReader) {
  if (asText == nullptr) return 0;
  const kes::tString sLower = kes::cString::ToLowerCase(asText);
  if (sLower == "grab") return 3;
  if (sLower == "move") return 2;
  if (sLower == "push") return 1;
  if (sLower == "static") return 0;
  kes::Warning("Invalid object interact mode '%s'\n", asText);
  if (apReader) apReader->WarnValue("InteractMode", asText, "grab, move, push or static");
  return 0;
}
