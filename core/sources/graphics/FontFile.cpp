// Reading bitmap font files.
#include "graphics/FontFile.h"

#include <tinyxml.h>

namespace kes {

namespace {

int Integer(const TiXmlElement* apElem, const char* asName, const tString& asPath) {
  if (apElem == nullptr) return 0;
  return cString::ToInt(apElem->Attribute(asName), 0, (tString(asName) + " in '" + asPath + "'").c_str());
}

}  // namespace

void ReadFontFile(const TiXmlElement* apRoot, const tString& asPath, cFontFile& aFile) {
  aFile = cFontFile();
  if (apRoot == nullptr) return;

  const TiXmlElement* pCommon = apRoot->FirstChildElement("common");
  aFile.mlLineHeight = Integer(pCommon, "lineHeight", asPath);
  aFile.mlBase = Integer(pCommon, "base", asPath);

  const TiXmlElement* pPages = apRoot->FirstChildElement("pages");
  for (const TiXmlElement* pPage = pPages ? pPages->FirstChildElement("page") : nullptr; pPage != nullptr;
       pPage = pPage->NextSiblingElement("page")) {
    aFile.mvPages.push_back(cString::ToString(pPage->Attribute("file"), ""));
  }

  const TiXmlElement* pChars = apRoot->FirstChildElement("chars");
  for (const TiXmlElement* pChar = pChars ? pChars->FirstChildElement("char") : nullptr; pChar != nullptr;
       pChar = pChar->NextSiblingElement("char")) {
    cFontFileChar c;
    c.mlId = Integer(pChar, "id", asPath);
    c.mlX = Integer(pChar, "x", asPath);
    c.mlY = Integer(pChar, "y", asPath);
    c.mlWidth = Integer(pChar, "width", asPath);
    c.mlHeight = Integer(pChar, "height", asPath);
    c.mlXOffset = Integer(pChar, "xoffset", asPath);
    c.mlYOffset = Integer(pChar, "yoffset", asPath);
    c.mlAdvance = Integer(pChar, "xadvance", asPath);
    c.mlPage = Integer(pChar, "page", asPath);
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
