/*
 * Keeps settings as attributes of top-level XML elements, one element per section, and reads,
 * changes and saves them as text. Loading replaces the whole document only after a successful
 * parse. The typed getters parse strictly, fall back to the caller's default and record each text
 * they refuse. Setters turn values into text and go through SetText, which also lifts the block on
 * saving that a failed load sets. Before a save, a refused text that has since been replaced is
 * reported to an optional callback, which can stop the save; the printed document must also parse
 * back to the same settings.
 */
#include "system/ConfigFile.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "system/Log.h"
#include "system/SafeFileWrite.h"
#include "system/XmlFile.h"

namespace kes {

cConfigFile::cConfigFile(const tWString& asFile)
    : msFile(asFile), mpXmlDoc(new TiXmlDocument()), mbKeepFile(false), mbRefusedKept(false) {}

cConfigFile::~cConfigFile() = default;

//-----------------------------------------------------------------------

tString cConfigFile::PathText() const {
  bool bLossless = true;
  const tString sPath = cString::To8Char(msFile, bLossless);
  if (!bLossless)
    Warning("Settings file name '%s' has characters this locale cannot write; '?' stands for them\n", sPath.c_str());
  return sPath;
}

bool cConfigFile::Load() {
  const tString sPath = PathText();
  tString sText, sReason;
  if (!ReadWholeFile(sPath, sText, sReason)) {
    Warning("Could not open settings file '%s': %s\n", sPath.c_str(), sReason.c_str());
    // A file that is there but can't be read must not be replaced by what little is known.
    struct stat info;
    // A file that does not exist leaves the flag alone, so that a first save can create it.
    if (stat(sPath.c_str(), &info) == 0) mbKeepFile = true;
    return false;
  }
  return LoadFromText(sText, sPath);
}

bool cConfigFile::LoadFromText(const tString& asText, const tString& asName) {
  // Parse into a fresh document so that a bad file leaves the current settings whole.
  std::unique_ptr<TiXmlDocument> pDoc(new TiXmlDocument());
  tString sReason;
  if (!ParseXmlText(*pDoc, asText, sReason)) {
    Warning("Could not parse settings file '%s': %s\n", asName.c_str(), sReason.c_str());
    // Blocks saving until SetText changes a value or a later load succeeds. The document, the
    // refused list and the loaded text stay as they were.
    mbKeepFile = true;
    return false;
  }
  mpXmlDoc = std::move(pDoc);
  mbKeepFile = false;
  // The warnings and refused texts belong to the document just replaced. Left in place, they would
  // silence warnings about the new text and make old values look written over.
  msetWarned.clear();
  mvRefused.clear();
  msLoadedText = asText;
  mbRefusedKept = false;
  return true;
}

namespace {

// The shortest text that reads back as the same float, always with a full stop ("800.0",
// "1.0e-07"), whatever the locale: "%f" would turn values below 1e-6 into 0.
tString FloatToText(float afVal) {
  char vBuf[64];
  const std::to_chars_result res = std::to_chars(vBuf, vBuf + sizeof(vBuf), afVal);
  tString sText(vBuf, res.ptr);
  // "inf" and "nan" must not get a ".0" either, and a text such as "0.5" is complete as it is.
  if (!std::isfinite(afVal) || sText.find('.') != tString::npos) return sText;
  // The ".0" belongs before an exponent: "1e-07" has its 'e' at index 1 and becomes "1.0e-07",
  // while "800" has none and gets it at the end.
  const size_t lExp = sText.find('e');
  sText.insert(lExp == tString::npos ? sText.size() : lExp, ".0");
  return sText;
}

// Whether two documents hold the same sections with the same settings, in the same order.
bool SameSettings(const TiXmlDocument& aA, const TiXmlDocument& aB) {
  // Only top-level elements and their attributes are compared. Comments, declarations and nested
  // content may differ without making the result false.
  const TiXmlElement* pA = aA.FirstChildElement();
  const TiXmlElement* pB = aB.FirstChildElement();
  for (; pA && pB; pA = pA->NextSiblingElement(), pB = pB->NextSiblingElement()) {
    if (tString(pA->Value()) != pB->Value()) return false;
    const TiXmlAttribute* pAttrA = pA->FirstAttribute();
    const TiXmlAttribute* pAttrB = pB->FirstAttribute();
    for (; pAttrA && pAttrB; pAttrA = pAttrA->Next(), pAttrB = pAttrB->Next()) {
      if (tString(pAttrA->Name()) != pAttrB->Name() || tString(pAttrA->Value()) != pAttrB->Value()) return false;
    }
    // One list ran out before the other, so a setting was lost or gained.
    if (pAttrA || pAttrB) return false;
  }
  return pA == nullptr && pB == nullptr;
}

// Prints the document; false when the text would not load again with the same settings.
bool PrintReadably(const TiXmlDocument& aDoc, tString& asText) {
  TiXmlPrinter printer;
  aDoc.Accept(&printer);
  asText = printer.CStr();
  TiXmlDocument checkDoc;
  tString sReason;
  // Parsing alone is not enough, as a text can be well formed and still give other names or
  // values; hence the comparison with the source document.
  return ParseXmlText(checkDoc, asText, sReason) && SameSettings(aDoc, checkDoc);
}

// Removes declarations and unknown markup at every depth, inside sections too: the parser
// decodes a declaration's values ("&lt;" becomes '<') while the printer writes them back raw,
// so one taken from a damaged file can print as text that no longer parses.
void RemoveRawMarkup(TiXmlNode* apNode) {
  TiXmlNode* pChild = apNode->FirstChild();
  while (pChild) {
    // Taken before the removal, because RemoveChild deletes the node and its sibling link with it.
    TiXmlNode* pNext = pChild->NextSibling();
    if (pChild->ToDeclaration() || pChild->ToUnknown()) {
      apNode->RemoveChild(pChild);
    } else {
      RemoveRawMarkup(pChild);
    }
    pChild = pNext;
  }
}

}  // namespace

// An empty result means that there is nothing fit to write. The document is first tried untouched,
// and only if that fails is raw markup dropped and the print tried again.
tString cConfigFile::SaveToText() {
  // The file must read back as it was written, or the next start loses every setting.
  if (mpXmlDoc->NoChildren()) return tString();
  tString sText;
  if (PrintReadably(*mpXmlDoc, sText)) return sText;
  Warning("Settings file '%s' holds a declaration or markup that would not read back; it is not written back\n",
          cString::To8Char(msFile).c_str());
  // This changes the live document, so later saves lack the markup too. The settings are
  // attributes of elements and stay.
  RemoveRawMarkup(mpXmlDoc.get());
  if (PrintReadably(*mpXmlDoc, sText)) return sText;
  Warning("Settings file '%s' has a section or key name that would not read back\n", cString::To8Char(msFile).c_str());
  return tString();
}

// Callers take an empty text as the order not to write.
tString cConfigFile::TextToSave(const tString& asPath) {
  if (mbKeepFile) {
    Warning("Settings file '%s' was not read; it is not written over until a setting changes\n", asPath.c_str());
    return "";
  }
  const tString sText = SaveToText();
  // An empty file would not load either.
  if (sText.empty()) Warning("Settings file '%s' not written: nothing in it would read back\n", asPath.c_str());
  return sText;
}

bool cConfigFile::Save() {
  // Must come before the write: once the file is replaced, a refused text that a setter changed is
  // gone from it.
  if (!KeepBeforeReplacingRefused()) return false;
  const tString sPath = PathText();
  const tString sText = TextToSave(sPath);
  if (sText.empty()) return false;
  // A short write makes the callback return false, so that it counts as a failure.
  return SaveFileSafely(
      sPath, [&sText](FILE* apFile) { return std::fwrite(sText.data(), 1, sText.size(), apFile) == sText.size(); });
}

// True means only that the text was handed over, not that it reached the disk. The text is printed
// in full before that, so later setting changes do not alter it.
bool cConfigFile::SaveInBackground() {
  if (!KeepBeforeReplacingRefused()) return false;
  const tString sPath = PathText();
  tString sText = TextToSave(sPath);
  if (sText.empty()) return false;
  SaveFileSafelyInBackground(sPath, std::move(sText));
  return true;
}

//-----------------------------------------------------------------------

void cConfigFile::SetString(const tString& asLevel, const tString& asName, const tString& asVal) {
  SetText(asLevel, asName, asVal);
}

void cConfigFile::SetInt(const tString& asLevel, const tString& asName, int alVal) {
  SetText(asLevel, asName, cString::ToString(alVal));
}

void cConfigFile::SetFloat(const tString& asLevel, const tString& asName, float afVal) {
  SetText(asLevel, asName, FloatToText(afVal));
}

void cConfigFile::SetBool(const tString& asLevel, const tString& asName, bool abVal) {
  SetText(asLevel, asName, abVal ? "true" : "false");
}

//-----------------------------------------------------------------------

tString cConfigFile::GetString(const tString& asLevel, const tString& asName, const tString& asDefault) {
  // Any text is valid here, so nothing is refused or recorded, unlike in the other getters.
  return cString::ToString(GetCharArray(asLevel, asName), asDefault);
}

int cConfigFile::GetInt(const tString& asLevel, const tString& asName, int alDefault) {
  // Starts as the default, which is what a missing setting returns, since the parser is then not
  // called. For a refused text the parser must leave it alone.
  int lValue = alDefault;
  ReadStrictly(asLevel, asName, cString::ToString(alDefault), [&lValue](const char* asText, tString& asWhy) {
    return cString::ParseStrictInt(asText, lValue, asWhy);
  });
  return lValue;
}

float cConfigFile::GetFloat(const tString& asLevel, const tString& asName, float afDefault) {
  float fValue = afDefault;
  ReadStrictly(asLevel, asName, FloatToText(afDefault), [&fValue](const char* asText, tString& asWhy) {
    return cString::ParseStrictFloat(asText, fValue, asWhy);
  });
  return fValue;
}

bool cConfigFile::GetBool(const tString& asLevel, const tString& asName, bool abDefault) {
  bool bValue = abDefault;
  ReadStrictly(asLevel, asName, abDefault ? "true" : "false", [&bValue](const char* asText, tString& asWhy) {
    return cString::ParseStrictBool(asText, bValue, asWhy);
  });
  return bValue;
}

namespace {

// Parses with aParse and refuses a value outside alMin to alMax as aParse refuses a bad text.
template <class T, class PARSE>
bool ParseInRange(const char* asText, T& aValue, T aMin, T aMax, const tString& asRange, PARSE aParse, tString& asWhy) {
  // Parsed into a copy, so that a number outside the range never reaches aValue. With a range of 0
  // to 10, the text "15" parses, fails the check, gives the reason "outside 0 to 10" and leaves
  // the caller's default standing.
  T read = aValue;
  if (!aParse(asText, read, asWhy)) return false;
  // Written so that a NaN, should a parser ever let one through, is outside too.
  if (!(read >= aMin && read <= aMax)) {
    asWhy = "outside " + asRange;
    return false;
  }
  aValue = read;
  return true;
}

}  // namespace

// The default is returned as given, without a check against the range, so the caller has to pass a
// fitting one.
int cConfigFile::GetIntInRange(const tString& asLevel, const tString& asName, int alDefault, int alMin, int alMax) {
  int lValue = alDefault;
  const tString sRange = cString::ToString(alMin) + " to " + cString::ToString(alMax);
  ReadStrictly(asLevel, asName, cString::ToString(alDefault), [&](const char* asText, tString& asWhy) {
    return ParseInRange(asText, lValue, alMin, alMax, sRange, cString::ParseStrictInt, asWhy);
  });
  return lValue;
}

float cConfigFile::GetFloatInRange(const tString& asLevel, const tString& asName, float afDefault, float afMin,
                                   float afMax) {
  float fValue = afDefault;
  const tString sRange = FloatToText(afMin) + " to " + FloatToText(afMax);
  ReadStrictly(asLevel, asName, FloatToText(afDefault), [&](const char* asText, tString& asWhy) {
    return ParseInRange(asText, fValue, afMin, afMax, sRange, cString::ParseStrictFloat, asWhy);
  });
  return fValue;
}

void cConfigFile::ReadStrictly(const tString& asLevel, const tString& asName, const tString& asDefault,
                               const std::function<bool(const char*, tString&)>& aParse) {
  const char* sText = GetCharArray(asLevel, asName);
  tString sWhy;
  // A missing setting is normal and passes silently; only a text that is present but refused is
  // reported.
  if (sText == nullptr || aParse(sText, sWhy)) return;
  RefuseSetting(asLevel, asName, sWhy, asDefault);
}

void cConfigFile::RefuseSetting(const tString& asLevel, const tString& asName, const tString& asWhy,
                                const tString& asDefault) {
  const char* sText = GetCharArray(asLevel, asName);
  if (sText == nullptr) return;
  // The same key with the same text is recorded once, or it would be listed twice for the
  // callback. A different refused text under that key gets its own entry.
  bool bKnown = false;
  for (const cRefused& refused : mvRefused)
    bKnown |= refused.msLevel == asLevel && refused.msName == asName && refused.msText == sText;
  if (!bKnown) mvRefused.push_back({asLevel, asName, sText});
  // Keys read more than once (by several modules, or each time a menu opens) are named once.
  if (!msetWarned.insert(asLevel + "/" + asName).second) return;
  const char* sKept = mKeepRefused ? ", and the file is kept aside before the value is written over" : "";
  Warning("Setting %s/%s in '%s': '%s' is %s; the default %s is used%s\n", asLevel.c_str(), asName.c_str(),
          cString::To8Char(msFile).c_str(), sText, asWhy.c_str(), asDefault.c_str(), sKept);
}

void cConfigFile::SetKeepBeforeReplacingRefused(tKeepRefusedFunc aKeep) { mKeepRefused = std::move(aKeep); }

// Returns false when the save must not go ahead. Suppose "loud" was refused for Sound/Volume and a
// setter then wrote "0.5": the texts differ, so the callback gets the text as loaded and
// "Sound/Volume 'loud'". Without a callback, or once it has succeeded for this load, there is
// nothing to do.
bool cConfigFile::KeepBeforeReplacingRefused() {
  if (!mKeepRefused || mbRefusedKept) return true;
  tString sReplaced;
  for (const cRefused& refused : mvRefused) {
    const char* sNow = GetCharArray(refused.msLevel, refused.msName);
    // Still in the document unchanged, so the save writes it back and nothing is lost.
    if (sNow != nullptr && refused.msText == sNow) continue;
    if (!sReplaced.empty()) sReplaced += ", ";
    sReplaced += refused.msLevel + "/" + refused.msName + " '" + refused.msText + "'";
  }
  if (sReplaced.empty()) return true;
  // A failed attempt leaves this false, so the next save calls again.
  mbRefusedKept = mKeepRefused(msLoadedText, sReplaced);
  return mbRefusedKept;
}

// Null stands for a missing section and a missing key alike. The pointer leads into the document,
// so it must not be kept across a change of that setting or a new load.
const char* cConfigFile::GetCharArray(const tString& asLevel, const tString& asName) {
  TiXmlElement* pLevel = FindLevel(asLevel);
  return pLevel ? pLevel->Attribute(asName.c_str()) : nullptr;
}

//-----------------------------------------------------------------------

TiXmlElement* cConfigFile::FindLevel(const tString& asLevel) { return mpXmlDoc->FirstChildElement(asLevel.c_str()); }

void cConfigFile::SetText(const tString& asLevel, const tString& asName, const tString& asVal) {
  TiXmlElement* pLevel = FindLevel(asLevel);
  if (pLevel == nullptr) {
    pLevel = new TiXmlElement(asLevel.c_str());
    // The document owns the new element from here on and deletes it.
    mpXmlDoc->LinkEndChild(pLevel);
  }
  const char* sOld = pLevel->Attribute(asName.c_str());
  // Setting the text already there is no change, so it does not lift the block on saving after a
  // failed load.
  if (sOld != nullptr && asVal == sOld) return;
  pLevel->SetAttribute(asName.c_str(), asVal.c_str());
  mbKeepFile = false;
  // The new text has not been judged yet, so if it is refused too, it gets a warning of its own.
  msetWarned.erase(asLevel + "/" + asName);
}

}  // namespace kes
