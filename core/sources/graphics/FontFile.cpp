// Reading bitmap font files.
#include "graphics/FontFile.h"

#include <tinyxml.h>

#include "system/XmlFile.h"

namespace kes {

void ReadFontFile(const TiXmlElement* apRoot, const tString& asPath, cFontFile& aFile) {
  aFile = cFontFile();
  if (apRoot == nullptr) return;
  cReadingFileScope reading(asPath);

  const TiXmlElement* pCommon = apRoot->FirstChildElement("common");
  aFile.mlLineHeight = XmlInt(pCommon, "lineHeight", 0);
  aFile.mlBase = XmlInt(pCommon, "base", 0);

  const TiXmlElement* pPages = apRoot->FirstChildElement("pages");
  for (const TiXmlElement* pPage = pPages ? pPages->FirstChildElement("page") : nullptr; pPage != nullptr;
       pPage = pPage->NextSiblingElement("page")) {
    aFile.mvPages.push_back(cString::ToString(pPage->Attribute("file"), ""));
  }

  const TiXmlElement* pChars = apRoot->FirstChildElement("chars");
  for (const TiXmlElement* pChar = pChars ? pChars->FirstChildElement("char") : nullptr; pChar != nullptr;
       pChar = pChar->NextSiblingElement("char")) {
    cFontFileChar c;
    c.mlId = XmlInt(pChar, "id", 0);
    c.mlX = XmlInt(pChar, "x", 0);
    c.mlY = XmlInt(pChar, "y", 0);
    c.mlWidth = XmlInt(pChar, "width", 0);
    c.mlHeight = XmlInt(pChar, "height", 0);
    c.mlXOffset = XmlInt(pChar, "xoffset", 0);
    c.mlYOffset = XmlInt(pChar, "yoffset", 0);
    c.mlAdvance = XmlInt(pChar, "xadvance", 0);
    c.mlPage = XmlInt(pChar, "page", 0);
    aFile.mvChars.push_back(c);
  }
}

bool FontCharFitsPage(const cFontFileChar& aChar, int alPageWidth, int alPageHeight) {
  // The blit's own clipping adds x and width as ints, which a hostile file can overflow: the
  // bounds are written as subtractions of values already known to be small or non-negative.
  if (aChar.mlWidth < 0 || aChar.mlHeight < 0 || aChar.mlWidth > kFontMaxGlyphSide ||
      aChar.mlHeight > kFontMaxGlyphSide) {
    return false;
  }
  if (aChar.mlX < 0 || aChar.mlY < 0 || alPageWidth < 0 || alPageHeight < 0) return false;
  return aChar.mlX <= alPageWidth - aChar.mlWidth && aChar.mlY <= alPageHeight - aChar.mlHeight;
}

}  // namespace kes
