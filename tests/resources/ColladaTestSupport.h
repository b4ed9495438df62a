#pragma once
// Shared by the COLLADA tests: a log capture, documents wrapped around a body text, and the
// full set of intermediate records read from one document.

#include <doctest/doctest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "resources/ColladaReader.h"
#include "system/Log.h"

namespace kestest {

/// Points the engine log at a fresh file and reads it back.
class cColladaLog {
 public:
  explicit cColladaLog(const std::string& asTag) {
    msPath = MakeTempDir(asTag) + "/kes.log";
    kes::SetLogFile(kes::cString::To16Char(msPath));
  }
  std::string Text() const { return ReadFile(msPath); }
  bool Has(const std::string& asText) const { return Text().find(asText) != std::string::npos; }
  int Count(const std::string& asText) const {
    std::string sLog = Text();
    int lCount = 0;
    for (size_t pos = sLog.find(asText); pos != std::string::npos; pos = sLog.find(asText, pos + 1)) ++lCount;
    return lCount;
  }

 private:
  std::string msPath;
};

/// A COLLADA document around asBody, with the up axis given.
inline std::string ColladaDoc(const std::string& asBody, const char* asUpAxis = "Y_UP") {
  return std::string("<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><asset><up_axis>") + asUpAxis +
         "</up_axis></asset>" + asBody + "</COLLADA>";
}

/// A visual scene holding asNodes.
inline std::string SceneBody(const std::string& asNodes) {
  return "<library_visual_scenes><visual_scene id=\"s\">" + asNodes + "</visual_scene></library_visual_scenes>";
}

/// Every kind of record of one document.
struct cColladaRecords {
  kes::tColladaImageVec mvImages;
  kes::tColladaTextureVec mvTextures;
  kes::tColladaMaterialVec mvMaterials;
  kes::tColladaLightVec mvLights;
  kes::tColladaGeometryVec mvGeometries;
  kes::tColladaControllerVec mvControllers;
  kes::tColladaAnimationVec mvAnimations;
  kes::cColladaScene mScene;
  kes::cColladaReader mReader;

  bool Parse(const std::string& asText, const std::string& asName = "test.dae") {
    return mReader.ParseDocument(asText, asName, &mvImages, &mvTextures, &mvMaterials, &mvLights, &mvGeometries,
                                 &mvControllers, &mvAnimations, &mScene);
  }
  bool Fill(const std::string& asFile, bool abCache = true) {
    return mReader.FillStructures(asFile, &mvImages, &mvTextures, &mvMaterials, &mvLights, &mvGeometries,
                                  &mvControllers, &mvAnimations, &mScene, abCache);
  }
  kes::cColladaNode* Node(const std::string& asName) { return mScene.GetNode(asName); }
};

inline void CheckVec3(const kes::cVector3f& a, const kes::cVector3f& b, float eps = 1e-5f) {
  INFO(a.ToString() << " vs " << b.ToString());
  CHECK(std::fabs(a.x - b.x) <= eps);
  CHECK(std::fabs(a.y - b.y) <= eps);
  CHECK(std::fabs(a.z - b.z) <= eps);
}

inline void CheckMtx(const kes::cMatrixf& a, const kes::cMatrixf& b, float eps = 1e-5f) {
  INFO(a.ToFileString() << " vs " << b.ToFileString());
  for (int i = 0; i < 16; ++i) CHECK(std::fabs(a.GetArray()[i] - b.GetArray()[i]) <= eps);
}

}  // namespace kestest
