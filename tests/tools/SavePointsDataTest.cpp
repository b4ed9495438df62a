// The save points of the shipped maps, read from the data set's files alone: a save point is an
// invisible area, so each one needs something placed at it that a player sees from across the room:
// an entity whose model draws and carries a light of its own, shining within reach of the area.
#include <doctest/doctest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../game2/DataSetMaps.h"
#include "TestSupport.h"

namespace {

/// How far from a save area's box the light of the thing that marks it may shine (m).
const float kMarkReach = 0.6f;

struct cVec {
  float x = 0, y = 0, z = 0;
};

/// A node's place: translation, then its rotations in order (a COLLADA node's own order).
struct cPlace {
  cVec mvTranslate;
  std::vector<std::pair<cVec, float>> mvRotate;  // axis, degrees
  cVec mvScale{1, 1, 1};

  /// A point of the node's own space in the space the node lies in (scale left out: the models
  /// are placed unscaled).
  cVec Apply(cVec avP) const {
    for (auto it = mvRotate.rbegin(); it != mvRotate.rend(); ++it) avP = Rotate(avP, it->first, it->second);
    return {avP.x + mvTranslate.x, avP.y + mvTranslate.y, avP.z + mvTranslate.z};
  }

  /// Right-handed rotation about a unit axis (Rodrigues).
  static cVec Rotate(const cVec& p, const cVec& k, float afDeg) {
    const float a = afDeg * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    const float d = k.x * p.x + k.y * p.y + k.z * p.z;
    const cVec cross = {k.y * p.z - k.z * p.y, k.z * p.x - k.x * p.z, k.x * p.y - k.y * p.x};
    return {p.x * c + cross.x * s + k.x * d * (1 - c), p.y * c + cross.y * s + k.y * d * (1 - c),
            p.z * c + cross.z * s + k.z * d * (1 - c)};
  }
};

std::vector<float> Numbers(const TiXmlElement* apElement) {
  std::vector<float> v;
  if (apElement == nullptr || apElement->GetText() == nullptr) return v;
  std::istringstream in(apElement->GetText());
  for (float f; in >> f;) v.push_back(f);
  return v;
}

cPlace PlaceOf(const TiXmlElement* apNode) {
  cPlace place;
  for (const TiXmlElement* p = apNode->FirstChildElement(); p; p = p->NextSiblingElement()) {
    const std::vector<float> v = Numbers(p);
    const std::string sTag = p->ValueStr();
    if (sTag == "translate" && v.size() == 3) place.mvTranslate = {v[0], v[1], v[2]};
    if (sTag == "scale" && v.size() == 3) place.mvScale = {v[0], v[1], v[2]};
    if (sTag == "rotate" && v.size() == 4) place.mvRotate.push_back({{v[0], v[1], v[2]}, v[3]});
  }
  return place;
}

std::string NameOf(const TiXmlElement* apNode) {
  const char* sName = apNode->Attribute("name");
  return sName ? sName : "";
}

/// The top-level nodes of a COLLADA document's scene; none when it cannot be read.
std::vector<const TiXmlElement*> SceneNodes(const TiXmlDocument& aDoc) {
  std::vector<const TiXmlElement*> vNodes;
  const TiXmlElement* pRoot = aDoc.RootElement();
  const TiXmlElement* pLib = pRoot ? pRoot->FirstChildElement("library_visual_scenes") : nullptr;
  const TiXmlElement* pScene = pLib ? pLib->FirstChildElement("visual_scene") : nullptr;
  for (const TiXmlElement* p = pScene ? pScene->FirstChildElement("node") : nullptr; p;
       p = p->NextSiblingElement("node"))
    vNodes.push_back(p);
  return vNodes;
}

/// What a placed entity's model shows: whether it draws a mesh, and where its lights are in the
/// model's space.
struct cModelSight {
  bool mbDraws = false;
  std::vector<cVec> mvLights;
};

cModelSight SightOfModel(const std::string& asModelFile) {
  cModelSight sight;
  TiXmlDocument doc(asModelFile);
  if (!doc.LoadFile()) return sight;
  for (const TiXmlElement* pNode : SceneNodes(doc)) {
    // Names starting with "_" are colliders, joints and billboards: not drawn as meshes.
    if (pNode->FirstChildElement("instance_geometry") && NameOf(pNode).rfind('_', 0) != 0) sight.mbDraws = true;
    if (pNode->FirstChildElement("instance_light")) sight.mvLights.push_back(PlaceOf(pNode).mvTranslate);
  }
  return sight;
}

/// The distance from a point to a save area's box (the unit cube scaled by the node).
float DistToArea(const cPlace& aArea, const cVec& avP) {
  const float d[3] = {std::fabs(avP.x - aArea.mvTranslate.x) - aArea.mvScale.x / 2,
                      std::fabs(avP.y - aArea.mvTranslate.y) - aArea.mvScale.y / 2,
                      std::fabs(avP.z - aArea.mvTranslate.z) - aArea.mvScale.z / 2};
  float fSum = 0;
  for (float f : d) fSum += std::max(f, 0.0f) * std::max(f, 0.0f);
  return std::sqrt(fSum);
}

/// The ModelFile an entity file names, empty when there is none.
std::string ModelOfEntity(const std::string& asEntityFile) {
  TiXmlDocument doc(asEntityFile);
  if (!doc.LoadFile() || doc.RootElement() == nullptr) return "";
  const TiXmlElement* pGraphics = doc.RootElement()->FirstChildElement("GRAPHICS");
  const char* sModel = pGraphics ? pGraphics->Attribute("ModelFile") : nullptr;
  return sModel ? sModel : "";
}

}  // namespace

TEST_CASE("every save point of every shipped map has an entity at it that draws and lights itself") {
  const std::string sData = kestest::SourcePath("data");
  const std::vector<std::string> vMaps = datasetmaps::MapFiles(sData + "/maps");
  REQUIRE_FALSE(vMaps.empty());
  int lSavePoints = 0;
  for (const std::string& sMap : vMaps) {
    TiXmlDocument doc(sData + "/maps/" + sMap);
    REQUIRE_MESSAGE(doc.LoadFile(), sMap);
    const std::vector<const TiXmlElement*> vNodes = SceneNodes(doc);
    for (const TiXmlElement* pArea : vNodes) {
      const std::string sArea = NameOf(pArea);
      if (sArea.rfind("_area_save_", 0) != 0) continue;
      ++lSavePoints;
      const cPlace area = PlaceOf(pArea);
      INFO(sMap << ": save area " << sArea);
      CHECK(area.mvRotate.empty());  // the box below is axis-aligned

      // The nearest light of a placed entity's model, and which entity it is.
      float fNearest = 1e9f;
      std::string sMarker;
      for (const TiXmlElement* pRef : vNodes) {
        const std::string sRef = NameOf(pRef);
        if (sRef.rfind("_ref_", 0) != 0) continue;
        const size_t lLast = sRef.rfind('_');
        const std::string sType = sRef.substr(5, lLast - 5);
        const std::string sModel = ModelOfEntity(sData + "/entities/" + sType + ".ent");
        if (sModel.empty()) continue;
        const cModelSight sight = SightOfModel(sData + "/models/" + sModel);
        if (!sight.mbDraws) continue;
        const cPlace place = PlaceOf(pRef);
        for (const cVec& vLight : sight.mvLights) {
          const float fDist = DistToArea(area, place.Apply(vLight));
          if (fDist < fNearest) {
            fNearest = fDist;
            sMarker = sRef;
          }
        }
      }
      INFO("nearest lit entity " << (sMarker.empty() ? "(none)" : sMarker) << ", its light " << fNearest
                                 << " m from the area");
      CHECK(fNearest <= kMarkReach);
    }
  }
  // The office's and the cellars' save points at least.
  CHECK(lSavePoints >= 2);
}
