#pragma once
// The long number lists of a COLLADA document or structure cache, kept out of the XML parse:
// the parser copies text a character at a time, and these lists are most of the bytes.

#include <vector>

#include "system/String.h"

class TiXmlDocument;
class TiXmlElement;

namespace kes {

class cColladaListText {
 public:
  /// Whether the element named by the alLen characters at apName holds a number list.
  typedef bool (*tIsList)(const char* apName, size_t alLen);

  /// Parses asText into aDoc as ParseXmlText does, but with the content of every element that
  /// aIsList names, when long and free of entities, left in asText (ended there by a NUL) and
  /// only a mark in its place in the document. asText must outlive the Text calls. False, with
  /// the reason, when the text is not a document.
  bool Parse(TiXmlDocument& aDoc, tString& asText, tIsList aIsList, tString& asReason);

  /// The element's text: the list taken out of it, else the document's text; null for none.
  const char* Text(const TiXmlElement* apElem) const;

 private:
  std::vector<const char*> mvLists;
};

}  // namespace kes
