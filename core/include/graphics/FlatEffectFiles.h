#pragma once
// The settings of the two small XML files of flat effects, read from their "MAIN" element:
// the beam file (extension "beam") and the billboard file (extension "bnt"). Kept apart from
// the beam and the billboard so the file reading can be exercised without graphics.

#include "math/MathTypes.h"
#include "system/String.h"

class TiXmlElement;

namespace kes {

/// The "MAIN" attributes of a beam file; every one optional.
class cBeamFileSettings {
 public:
  tString msMaterial;      // passed to the material manager as written
  cVector2f mvSize{1, 1};  // x: strip width; y: length of one texture repeat
  bool mbTileHeight = true;
  bool mbMultiplyAlphaWithColor = false;
  cColor mStartColor{1, 1, 1, 1};
  cColor mEndColor{1, 1, 1, 1};

  /// Reads the attributes of apMain; missing or unparsable values keep the defaults.
  void LoadFromElement(TiXmlElement* apMain);
};

/// The "MAIN" attributes of a billboard file; every one optional.
class cBillboardFileSettings {
 public:
  int mType = 0;  // eBillboardType: 0 point, 1 axis
  tString msMaterial;
  bool mbUseOffset = false;
  bool mbIsHalo = false;
  bool mbHaloSourceIsParent = false;    // read only for a halo
  cVector3f mvHaloSourceSize{1, 1, 1};  // read only for a halo not measuring its parent

  /// Reads the attributes of apMain; missing or unparsable values keep the defaults, and an
  /// unknown "Type" is logged and read as point.
  void LoadFromElement(TiXmlElement* apMain);

  /// "point" 0 or "axis" 1, compared in lower case; null gives point, any other text logs
  /// "Invalid billboard type '%s'\n" and gives point.
  static int ToType(const char* apString);
};

}  // namespace kes
