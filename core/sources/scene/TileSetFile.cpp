// The tile-set file reader and the 2D atlas frame size.
#include "scene/TileSetFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

// Plans one row of alCount pictures, rounds both sides up to powers of two, and folds a row wider
// than 512 into more height. Forty pictures of 32 by 32 need 1280 across, rounded to 2^11; the two
// surplus powers move to the height, giving 512 by 128.
cVector2l GetAtlasFrameSize(int alCount, float afWidth, float afHeight) {
  const double fRow = static_cast<double>(alCount) * afWidth;
  // The negated tests catch NaN as well as zero and negative values, for which the logarithms
  // below would have no usable result.
  if (!(fRow > 0) || !(afHeight > 0)) return cVector2l(0, 0);
  // Tiny pictures would give negative powers; a frame is at least one pixel.
  double fA = std::max(0.0, std::ceil(std::log(fRow) / std::log(2.0)));
  double fB = std::max(0.0, std::ceil(std::log(static_cast<double>(afHeight)) / std::log(2.0)));
  if (fA > 9) {
    fB += fA - 9;
    fA = 9;
  }
  // Beyond 2^20 the side is refused by every caller; stop there so the int holds it.
  fB = std::min(fB, 20.0);
  return cVector2l(static_cast<int>(std::pow(2.0, fA)), static_cast<int>(std::pow(2.0, fB)));
}

// Checks run in sequence, and bOk skips the later ones after the first fault, so sReason holds
// that fault for the single report at the end. Kinds are appended, so each parse needs a fresh
// object, and after a false result the fields may be partly filled.
bool cTileSetFile::Parse(const tString& asText, const tString& asFile) {
  cReadingFileScope reading(asFile);
  TiXmlDocument doc;
  tString sReason;
  bool bOk = ParseXmlText(doc, asText, sReason);
  TiXmlElement* pRoot = bOk ? doc.RootElement() : nullptr;
  if (bOk && pRoot == nullptr) {
    bOk = false;
    sReason = "no root element";
  }
  if (bOk && pRoot->Attribute("dir") == nullptr) {
    bOk = false;
    sReason = "the root has no dir";
  }
  if (bOk) {
    msDir = pRoot->Attribute("dir");
    // A missing size reads as 0, which is accepted; the frame size then comes out as 0 by 0.
    mlSize = XmlInt(pRoot, "size", 0);
    if (mlSize < 0 || mlSize > kMaxTileSize) {
      bOk = false;
      sReason = "tile size " + cString::ToString(mlSize) + " is outside 0 to " + cString::ToString(kMaxTileSize);
    }
  }
  // Child elements are taken as tile kinds whatever their tag is called.
  for (TiXmlElement* pElem = bOk ? pRoot->FirstChildElement() : nullptr; pElem && bOk;
       pElem = pElem->NextSiblingElement()) {
    const char* sName = pElem->Attribute("name");
    const char* sMaterial = pElem->Attribute("material");
    const char* sMesh = pElem->Attribute("mesh");
    if (sName == nullptr || sMaterial == nullptr || sMesh == nullptr) {
      bOk = false;
      // The number is the count of kinds read so far, so the first kind is reported as 0.
      sReason = "tile kind " + cString::ToString(static_cast<int>(mvKinds.size())) + " lacks name, material or mesh";
      break;
    }
    cTileKindRecord kind;
    kind.msName = sName;
    kind.msMaterial = sMaterial;
    kind.msMesh = sMesh;
    // The remaining attributes are optional: without them a kind has no collide mesh, is solid and
    // has collision type 1.
    kind.msCollideMesh = cString::ToString(pElem->Attribute("collidemesh"), "");
    kind.mbSolid = XmlInt(pElem, "solid", 1) != 0;
    kind.mlCollisionType = XmlInt(pElem, "collision_type", 1);
    mvKinds.push_back(kind);
  }
  if (bOk) {
    const float fSize = static_cast<float>(mlSize);
    // This has to wait until all kinds are read, since the frame depends on their number. Sizes
    // that pass one by one can still need too large a frame together.
    mvFrameSize = GetAtlasFrameSize(static_cast<int>(mvKinds.size()), fSize, fSize);
    if (mvFrameSize.x > kMaxAtlasFrameSide || mvFrameSize.y > kMaxAtlasFrameSide) {
      bOk = false;
      sReason = cString::ToString(static_cast<int>(mvKinds.size())) + " tiles of " + cString::ToString(mlSize) +
                " need an image frame larger than " + cString::ToString(kMaxAtlasFrameSide);
    }
  }
  if (!bOk) {
    Error("Couldn't load tileset '%s'!\n", asFile.c_str());
    Error("%s in '%s'\n", sReason.c_str(), asFile.c_str());
  }
  return bOk;
}

}  // namespace kes
