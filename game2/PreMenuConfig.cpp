/*
 * Turns the XML text of the start-up list into a cPreMenuConfig in one pass, leaving at the first
 * missing element with a code that tells how far it got.
 */
#include "PreMenuConfig.h"

#include <tinyxml.h>

#include "system/String.h"
#include "system/XmlFile.h"

ePreMenuConfigResult ParsePreMenuConfig(const kes::tString& asText, cPreMenuConfig& aConfig) {
  // Cleared first because the loop below appends: a struct used for an earlier read would
  // otherwise keep its old logos in front.
  aConfig = cPreMenuConfig();
  TiXmlDocument doc;
  kes::tString sReason;
  if (!kes::ParseXmlText(doc, asText, sReason)) return ePreMenuConfigResult_NoDocument;
  TiXmlElement* pRoot = doc.RootElement();
  if (pRoot == nullptr) return ePreMenuConfigResult_NoRoot;

  TiXmlElement* pMain = pRoot->FirstChildElement("Main");
  if (pMain == nullptr) return ePreMenuConfigResult_NoMain;
  aConfig.mbShowText = kes::cString::ToBool(pMain->Attribute("ShowText"), false);

  TiXmlElement* pLogos = pRoot->FirstChildElement("Logos");
  if (pLogos == nullptr) return ePreMenuConfigResult_NoLogos;
  for (TiXmlElement* pLogo = pLogos->FirstChildElement("Logo"); pLogo; pLogo = pLogo->NextSiblingElement("Logo")) {
    aConfig.mvLogoFiles.push_back(kes::cString::ToString(pLogo->Attribute("File"), ""));
  }
  return ePreMenuConfigResult_Ok;
}
