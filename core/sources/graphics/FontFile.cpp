// Reading bitmap font files.
#include "graphics/FontFile.h"

#include <tinyxml.h>

namespace kes {

namespace {

int Integer(const TiXmlElement* apElem, const char* asName) {
  return apElem == nullptr ? 0 : cString::ToInt(apElem->Attribute(asName), 0, asName);
}

}  // namespace

void ReadFontFile(const TiXmlElement* apRoot, const tString& asPath, cFontFile& aFile) {
  aFile = cFontFile();
  if (apRoot == nullptr) return;
  cReadingFileScope reading(asPath);

  const TiXmlElement* pCommon = apRoot->FirstChildElement("common");
  aFile.mlLineHeight = Integer(pCommon, "lineHeight");
  aFile.mlBase = Integer(pCommon, "base");

  const TiXmlElement* pPages = apRoot->FirstChildElement("pages");
  for (const TiXmlElement* pPage = pPages ? pPages->FirstChildElement("page") : nullptr; pPage != nullptr;
       pPage = pPage->NextSiblingElement("page")) {
    aFile.mvPages.push_back(cString::ToString(pPage->Attribute("file"), ""));
  }

  const TiXmlElement* pChars = apRoot->FirstChildElement("chars");
  for (const TiXmlElement* pChar = pChars ? pChars->FirstChildElement("char") : nullptr; pChar != nullptr;
       pChar = pChar->NextSiblingElement("char")) {
    cFontFileChar c;
    c.mlId = Integer(pChar, "id");
    c.mlX = Integer(pChar, "x");
    c.mlY = Integer(pChar, "y");
    c.mlWidth = Integer(pChar, "width");
    c.mlHeight = Integer(pChar, "height");
    c.mlXOffset = Integer(pChar, "xoffset");
    c.mlYOffset = Integer(pChar, "yoffset");
    c.mlAdvance = Integer(pChar, "xadvance");
    c.mlPage = Integer(pChar, "page");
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
