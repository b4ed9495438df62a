// The 2D map file reader.
#include "scene/Map2DFile.h"

#include <tinyxml.h>

#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

/// Reads the entries of asData from position alPos on; at most alMax of them.
std::vector<cTileEntry2D> ReadEntries(const tString& asData, size_t alMax) {
  // Entries are split at '|' and their fields at ':'. An entry's index is its cell offset in the
  // row, so blank entries are kept: "0:5||1:2" gives three entries, the middle one a default
  // entry.
  std::vector<cTileEntry2D> vEntries;
  size_t lPos = 0;
  while (lPos < asData.size() && vEntries.size() < alMax) {
    size_t lEnd = asData.find('|', lPos);
    if (lEnd == tString::npos) lEnd = asData.size();
    cTileEntry2D entry;
    int lField = 0;
    size_t lFieldStart = lPos;
    while (lFieldStart < lEnd) {
      size_t lFieldEnd = asData.find(':', lFieldStart);
      if (lFieldEnd == tString::npos || lFieldEnd > lEnd) lFieldEnd = lEnd;
      // Empty fields are not counted, so in "1::2" the 2 is the second field and becomes mlNum.
      if (lFieldEnd > lFieldStart) {
        const tString sField = asData.substr(lFieldStart, lFieldEnd - lFieldStart);
        ++lField;
        if (lField == 1) entry.mlSet = cString::ToInt(sField.c_str(), 0);
        if (lField == 2) entry.mlNum = cString::ToInt(sField.c_str(), 0);
        if (lField == 3) entry.mlRotation = cString::ToInt(sField.c_str(), 0);
        // The presence of a fourth field sets the flag; its text is not read.
        if (lField == 4) entry.mbFlag = true;
      }
      lFieldStart = lFieldEnd + 1;
    }
    // An entry with fewer than two fields names no tile.
    if (lField < 2) entry = cTileEntry2D();
    vEntries.push_back(entry);
    // Steps past the '|'. A separator at the very end of the data therefore adds no further entry.
    lPos = lEnd + 1;
  }
  return vEntries;
}

cVector3f ReadPosition(TiXmlElement* apElem) {
  return cVector3f(XmlFloat(apElem, "X", 0), XmlFloat(apElem, "Y", 0), XmlFloat(apElem, "Z", 0));
}

// Brings a colour channel from 0..255 to 0..1: 255 becomes 1.0 and 51 becomes 0.2. Values outside
// the range are not clamped.
float ReadChannel(TiXmlElement* apElem, const char* asName) { return XmlFloat(apElem, asName, 0) / 255.0f; }

}  // namespace

// Each entry moves the position on by at least one character, so there can be no more entries than
// characters and this limit never cuts the list.
std::vector<cTileEntry2D> ParseTileEntries(const tString& asData) { return ReadEntries(asData, asData.size() + 1); }

cMap2DFile::cMap2DFile() {}
cMap2DFile::~cMap2DFile() {}

// Reads the root's attributes, then its sections in document order. Errors set bOk and sReason and
// fall through to the single log at the end. Lists filled before an error are not emptied, so the
// contents are to be used only when the result is true.
bool cMap2DFile::Parse(const tString& asText, const tString& asFile) {
  cReadingFileScope reading(asFile);
  mpDoc.reset(new TiXmlDocument());
  tString sReason;
  bool bOk = ParseXmlText(*mpDoc, asText, sReason);
  TiXmlElement* pRoot = bOk ? mpDoc->RootElement() : nullptr;
  if (bOk && pRoot == nullptr) {
    bOk = false;
    sReason = "no root element";
  }
  if (bOk) {
    if (pRoot->Attribute("Name") == nullptr) {
      bOk = false;
      sReason = "the root has no Name";
    } else {
      msName = pRoot->Attribute("Name");
      mlWidth = XmlInt(pRoot, "Width", 0);
      mlHeight = XmlInt(pRoot, "Height", 0);
      mlTileSize = XmlInt(pRoot, "TileSize", 0);
      mfLightZ = XmlFloat(pRoot, "LightZ", 0);
      mAmbientColor =
          cColor(ReadChannel(pRoot, "AmbColR"), ReadChannel(pRoot, "AmbColG"), ReadChannel(pRoot, "AmbColB"), 0);
      // The tests run from left to right and stop at the first hit, so the products are formed
      // only from sizes that already passed their own limits.
      if (mlWidth < 1 || mlWidth > kMaxCells || mlHeight < 1 || mlHeight > kMaxCells || mlTileSize < 1 ||
          mlTileSize > kMaxTileSize || mlWidth * mlTileSize > kMaxWorldSide || mlHeight * mlTileSize > kMaxWorldSide) {
        bOk = false;
        sReason = "map size " + cString::ToString(mlWidth) + "x" + cString::ToString(mlHeight) + " cells of " +
                  cString::ToString(mlTileSize) + " units is outside the limits";
      }
    }
  }

  // The loop condition tests bOk too: the breaks below leave only the inner loop, and this test
  // then ends the outer one. After a failed header the loop starts at null.
  for (TiXmlElement* pSection = bOk ? pRoot->FirstChildElement() : nullptr; bOk && pSection;
       pSection = pSection->NextSiblingElement()) {
    const tString sSection = pSection->Value();
    if (sSection == "Lights") {
      for (TiXmlElement* pElem = pSection->FirstChildElement(); pElem; pElem = pElem->NextSiblingElement()) {
        if (pElem->Attribute("Name") == nullptr) {
          bOk = false;
          sReason = "a light has no Name";
          break;
        }
        cMap2DLight light;
        light.msName = pElem->Attribute("Name");
        light.mvPosition = ReadPosition(pElem);
        // The fourth colour component carries the specular value, not an alpha, and it is not
        // divided by 255.
        light.mDiffuse = cColor(ReadChannel(pElem, "ColR"), ReadChannel(pElem, "ColG"), ReadChannel(pElem, "ColB"),
                                XmlFloat(pElem, "Specular", 1));
        light.mfRadius = XmlFloat(pElem, "Radius", 0);
        light.mbActive = cString::ToBool(pElem->Attribute("Active"), true);
        light.mbAffectMaterial = cString::ToBool(pElem->Attribute("AffectMaterial"), true);
        light.mbCastShadows = cString::ToBool(pElem->Attribute("CastShadows"), true);
        // Each item pairs a kind with an index into that kind's list, which keeps the file's order
        // across sections. The size must be read before the push: with two lights stored, the new
        // one gets index 2.
        mvItems.emplace_back(eMap2DItem_Light, mvLights.size());
        mvLights.push_back(light);
      }
    } else if (sSection == "Entities") {
      for (TiXmlElement* pElem = pSection->FirstChildElement(); pElem; pElem = pElem->NextSiblingElement()) {
        if (cString::ToString(pElem->Attribute("RenderType"), "Image") != "Image") {
          Error("No other Render mode for entity exist!!\n");
          bOk = false;
          sReason = "an entity's RenderType is not Image";
          break;
        }
        cMap2DObject entity;
        entity.msName = cString::ToString(pElem->Attribute("Name"), "Image");
        entity.mvPosition = ReadPosition(pElem);
        entity.mbActive = cString::ToBool(pElem->Attribute("Active"), true);
        // Points into mpDoc, so it is valid only while this document is kept. Another Parse
        // replaces the document.
        entity.mpElement = pElem;
        mvItems.emplace_back(eMap2DItem_Entity, mvEntities.size());
        mvEntities.push_back(entity);
      }
    } else if (sSection == "SoundSources") {
      for (TiXmlElement* pElem = pSection->FirstChildElement(); pElem; pElem = pElem->NextSiblingElement()) {
        cMap2DObject source;
        source.msName = cString::ToString(pElem->Attribute("Name"), "");
        source.msType = cString::ToString(pElem->Attribute("SoundName"), "");
        source.mpElement = pElem;
        mvItems.emplace_back(eMap2DItem_SoundSource, mvSoundSources.size());
        mvSoundSources.push_back(source);
      }
    } else if (sSection == "Areas") {
      for (TiXmlElement* pElem = pSection->FirstChildElement(); pElem; pElem = pElem->NextSiblingElement()) {
        cMap2DObject area;
        area.msName = cString::ToString(pElem->Attribute("Name"), "");
        area.msType = cString::ToString(pElem->Attribute("AreaType"), "");
        area.mvPosition = ReadPosition(pElem);
        area.mpElement = pElem;
        mvItems.emplace_back(eMap2DItem_Area, mvAreas.size());
        mvAreas.push_back(area);
      }
    } else if (sSection == "TileMap") {
      cMap2DTileMap tileMap;
      // On failure the partly read tile map is still added, but bOk then ends the loop and makes
      // Parse return false.
      bOk = ReadTileMap(pSection, tileMap, sReason);
      mvItems.emplace_back(eMap2DItem_TileMap, mvTileMaps.size());
      mvTileMaps.push_back(std::move(tileMap));
    }
  }

  if (!bOk) {
    Error("Couldn't load map '%s'!\n", asFile.c_str());
    Error("%s in '%s'\n", sReason.c_str(), asFile.c_str());
  }
  return bOk;
}

// Children are handled in document order, and ReadLayer checks tiles against the sets read so far.
// TileSets must therefore come before Layers, or the first tile is refused for naming an unlisted
// set.
bool cMap2DFile::ReadTileMap(TiXmlElement* apElem, cMap2DTileMap& aMap, tString& asReason) {
  aMap.mlShadowLayer = XmlInt(apElem, "ShadowLayer", 0);
  for (TiXmlElement* pChild = apElem->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    const tString sName = pChild->Value();
    if (sName == "TileSets") {
      for (TiXmlElement* pSet = pChild->FirstChildElement(); pSet; pSet = pSet->NextSiblingElement()) {
        if (pSet->Attribute("Name") == nullptr) {
          asReason = "a tile set has no Name";
          return false;
        }
        aMap.mvTileSets.push_back(pSet->Attribute("Name"));
      }
    } else if (sName == "Layers") {
      for (TiXmlElement* pLayer = pChild->FirstChildElement(); pLayer; pLayer = pLayer->NextSiblingElement()) {
        cMap2DLayer layer;
        if (!ReadLayer(pLayer, aMap, layer, asReason)) return false;
        aMap.mvLayers.push_back(std::move(layer));
      }
    }
  }
  const int lLayers = static_cast<int>(aMap.mvLayers.size());
  // The shadow layer is an index into the layers: with two layers, 0 and 1 pass and 2 is refused.
  // A tile map without layers skips the test, as no index could pass it.
  if (lLayers > 0 && (aMap.mlShadowLayer < 0 || aMap.mlShadowLayer >= lLayers)) {
    asReason = "ShadowLayer " + cString::ToString(aMap.mlShadowLayer) + " names none of the " +
               cString::ToString(lLayers) + " layers";
    return false;
  }
  return true;
}

// Fills the layer from its rows, storing only cells that hold a tile. It returns false with
// asReason set at the first problem, and the caller drops the layer.
bool cMap2DFile::ReadLayer(TiXmlElement* apElem, const cMap2DTileMap& aMap, cMap2DLayer& aLayer, tString& asReason) {
  if (apElem->Attribute("Width") == nullptr) {
    Error("Can't Load Width\n");
    asReason = "a layer has no Width";
    return false;
  }
  if (apElem->Attribute("Height") == nullptr) {
    Error("Can't Load Height\n");
    asReason = "a layer has no Height";
    return false;
  }
  const int lW = XmlInt(apElem, "Width", 0);
  const int lH = XmlInt(apElem, "Height", 0);
  // The iterators and the renderer number a layer's cells by the map's width.
  if (lW != mlWidth || lH != mlHeight) {
    asReason = "a layer of " + cString::ToString(lW) + "x" + cString::ToString(lH) + " cells in a map of " +
               cString::ToString(mlWidth) + "x" + cString::ToString(mlHeight);
    return false;
  }
  aLayer.mbCollide = cString::ToBool(apElem->Attribute("Collide"), true);
  aLayer.mbLit = cString::ToBool(apElem->Attribute("Lit"), true);
  aLayer.mfZ = XmlFloat(apElem, "Z", 0);

  const int lCells = lW * lH;
  const int lSets = static_cast<int>(aMap.mvTileSets.size());
  int lRow = 0;
  for (TiXmlElement* pRow = apElem->FirstChildElement(); pRow; pRow = pRow->NextSiblingElement(), ++lRow) {
    const char* sData = pRow->Attribute("Data");
    if (sData == nullptr) {
      asReason = "row " + cString::ToString(lRow) + " of a layer has no Data";
      return false;
    }
    // In a layer 4 wide and 3 high, row 1 starts at cell 4 and may read up to 8 entries, so no
    // index reaches 12. Rows past the height get a limit of zero and add nothing, though they
    // still need a Data attribute.
    const int lFirst = lRow < lH ? lRow * lW : lCells;
    const std::vector<cTileEntry2D> vEntries = ReadEntries(sData, static_cast<size_t>(lCells - lFirst));
    for (size_t i = 0; i < vEntries.size(); ++i) {
      const cTileEntry2D& entry = vEntries[i];
      if (entry.IsEmpty()) continue;
      // Valid set indices run from 0 to lSets - 1, so a tile of set 2 is refused when two sets are
      // listed.
      if (entry.mlSet >= lSets) {
        asReason = "a tile of tile set " + cString::ToString(entry.mlSet) + " where " + cString::ToString(lSets) +
                   " are listed";
        return false;
      }
      if (entry.mlRotation < 0 || entry.mlRotation > 3) {
        asReason = "a tile with rotation " + cString::ToString(entry.mlRotation);
        return false;
      }
      // The key is the cell number counted row by row, so entry 2 of row 1 in a map 4 wide is cell
      // 6.
      aLayer.m_mapCells[lFirst + static_cast<int>(i)] = entry;
    }
  }
  return true;
}

}  // namespace kes
