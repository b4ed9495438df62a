#pragma once
// Reading XML data files safely: every data file of the engine and the game (settings, save
// games, surfaces, materials, fonts, entity files, maps) goes through here, so that no file,
// however damaged or hostile, can exhaust the stack or read past its text.

#include "system/String.h"
#include "system/WholeFile.h"

class TiXmlDocument;
class TiXmlElement;

namespace kes {

/// Element nesting deeper than this is refused before parsing: the parser recurses once per
/// level. Save games nest two levels per object, and objects at most 200 deep.
constexpr int kMaxXmlDepth = 408;

/// Parses XML text into aDoc. A text larger than kMaxFileBytes is refused, as a file that large
/// is. The text ends at its first zero byte, a UTF-8 byte order mark is dropped and line ends
/// become "\n", as when the parser reads a file itself. Bytes pass through unchanged (UTF-8 text
/// included). A text the parser does not read to its end (stray top-level text, an unclosed
/// comment, a DOCTYPE subset) is refused. False with a reason (the parser's error text or why the
/// text was refused) in asReason; aDoc's earlier content is then undefined.
bool ParseXmlText(TiXmlDocument& aDoc, const tString& asText, tString& asReason);

/// ReadWholeFile, then ParseXmlText.
bool LoadXmlFile(TiXmlDocument& aDoc, const tString& asPath, tString& asReason);

/// An attribute's number as cString::ToFloat / ToInt read it, the default for a missing element
/// or attribute. A refused value's warning names the attribute, followed by asOf when given (" of
/// '<what>'", for files that hold several things with the same attributes), and the file, within
/// a cReadingFileScope.
float XmlFloat(const TiXmlElement* apElem, const char* asName, float afDefault, const tString& asOf = "");
int XmlInt(const TiXmlElement* apElem, const char* asName, int alDefault, const tString& asOf = "");

}  // namespace kes
