#pragma once
// Reading 2D map files (".kes"): the map's size and colours, its lights, entities, sound
// sources, areas and tile maps in file order, checked before the 2D world builds anything,
// so that the reader stands alone and a damaged file is refused whole.

#include <map>
#include <memory>
#include <vector>

#include "math/MathTypes.h"
#include "system/String.h"

class TiXmlDocument;
class TiXmlElement;

namespace kes {

/// One cell of a layer row ("set:number[:rotation[:flag]]|"). A cell with a negative set
/// or number is empty.
class cTileEntry2D {
 public:
  int mlSet = -1;
  int mlNum = -1;
  int mlRotation = 0;
  bool mbFlag = false;

  bool IsEmpty() const { return mlSet < 0 || mlNum < 0; }
};

/// Splits a row's "Data" text into its entries, one per cell from column 0. Fields are
/// separated by ":" and an entry ends at "|" or at the end of the text; empty fields do not
/// count; each field reads as a leading decimal integer ("x" gives 0); a fourth non-empty
/// field sets the flag; further fields are skipped. "0:5|0:5:2|-1:0||" gives four cells.
std::vector<cTileEntry2D> ParseTileEntries(const tString& asData);

/// One point light of a "Lights" section.
class cMap2DLight {
 public:
  tString msName;
  cVector3f mvPosition;
  /// Channels divided by 255; alpha is the specular strength.
  cColor mDiffuse;
  float mfRadius = 0;
  bool mbActive = true;
  bool mbAffectMaterial = true;
  bool mbCastShadows = true;
};

/// One element of an "Entities", "SoundSources" or "Areas" section: the attributes the world
/// reads itself, and the element, whose further attributes the object reads (it lives as long
/// as the cMap2DFile).
class cMap2DObject {
 public:
  tString msName;
  /// The area's "AreaType", the sound source's "SoundName"; empty for entities.
  tString msType;
  cVector3f mvPosition;
  bool mbActive = true;
  TiXmlElement* mpElement = nullptr;
};

/// One tile layer; its cells hold the last non-empty entry the rows gave them (a row longer
/// than the layer runs on into the next row's cells, which that row then overwrites).
class cMap2DLayer {
 public:
  bool mbCollide = true;
  bool mbLit = true;
  float mfZ = 0;
  /// By cell number (column + row × width), only cells below width × height.
  std::map<int, cTileEntry2D> m_mapCells;
};

/// One "TileMap" section.
class cMap2DTileMap {
 public:
  /// In file order; the entries' set indices refer to it.
  tStringVec mvTileSets;
  /// In file order: the first is the back-most once the world inserts each at the front.
  std::vector<cMap2DLayer> mvLayers;
  /// The file's "ShadowLayer", a position in file order (checked to name a layer when there
  /// are layers).
  int mlShadowLayer = 0;
};

enum eMap2DItem : int {
  eMap2DItem_Light,
  eMap2DItem_Entity,
  eMap2DItem_SoundSource,
  eMap2DItem_Area,
  eMap2DItem_TileMap,
};

/// A parsed 2D map. Limits that keep the world's grids and layers small enough for any
/// file: sides of 1 to kMaxCells cells and tiles of 1 to kMaxTileSize units, with a world
/// side of at most kMaxWorldSide units.
class cMap2DFile {
 public:
  static constexpr int kMaxCells = 1024;
  static constexpr int kMaxTileSize = 1024;
  /// The world's grid maps use cells of at least 150 units: 65536 keeps each below 200,000.
  static constexpr int kMaxWorldSide = 65536;

  cMap2DFile();
  ~cMap2DFile();
  cMap2DFile(const cMap2DFile&) = delete;
  cMap2DFile& operator=(const cMap2DFile&) = delete;

  /// Parses the text of the map asFile. False, with "Couldn't load map '%s'!\n" and a line
  /// saying what is wrong (or the line of a fault that has its own: "No other Render mode
  /// for entity exist!!\n", "Can't Load Width\n", "Can't Load Height\n"), when the text is
  /// not XML or breaks a rule: a root without "Name", a size outside the limits, a light or
  /// tile set without "Name", a row without "Data", a layer whose size differs from the
  /// map's, a set index beyond the sets listed before the layer, a rotation outside 0 to 3,
  /// a shadow layer that names no layer.
  bool Parse(const tString& asText, const tString& asFile);

  tString msName;
  int mlWidth = 0;
  int mlHeight = 0;
  int mlTileSize = 0;
  float mfLightZ = 0;
  /// Channels divided by 255, alpha 0.
  cColor mAmbientColor = cColor(0, 0, 0, 0);

  /// Every light, entity, sound source, area and tile map in file order: the kind and the
  /// index into its list.
  std::vector<std::pair<eMap2DItem, size_t>> mvItems;
  std::vector<cMap2DLight> mvLights;
  std::vector<cMap2DObject> mvEntities;
  std::vector<cMap2DObject> mvSoundSources;
  std::vector<cMap2DObject> mvAreas;
  std::vector<cMap2DTileMap> mvTileMaps;

 private:
  bool ReadTileMap(TiXmlElement* apElem, cMap2DTileMap& aMap, tString& asReason);
  bool ReadLayer(TiXmlElement* apElem, const cMap2DTileMap& aMap, cMap2DLayer& aLayer, tString& asReason);

  std::unique_ptr<TiXmlDocument> mpDoc;
};

}  // namespace kes
