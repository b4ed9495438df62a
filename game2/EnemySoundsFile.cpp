// Reading the prefixes of the sounds that enemies hear.
#include "EnemySoundsFile.h"

#include <tinyxml.h>

#include "system/XmlFile.h"

// Parses the text as XML and collects the "name" attribute of the root's direct children in
// document order; deeper elements are not looked at, and repeated prefixes stay in the list.
bool ParseEnemySounds(const kes::tString& asText, std::vector<kes::tString>& avPrefixes) {
  avPrefixes.clear();
  TiXmlDocument doc;
  kes::tString sReason;
  if (!kes::ParseXmlText(doc, asText, sReason)) return false;
  TiXmlElement* pRoot = doc.RootElement();
  if (pRoot == nullptr) return true;
  for (TiXmlElement* pChild = pRoot->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    const char* sName = pChild->Attribute("name");
    avPrefixes.push_back(sName ? sName : "");
  }
  return true;
}
