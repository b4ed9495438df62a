// Feeds arbitrary bytes as a COLLADA document to the importer's readers (scene, geometry with
// vertex splitting, images, effects, materials, controllers, animations, lights). Whatever the
// document holds, every record must keep the invariants the builders rely on.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/ColladaReader.h"
#include "system/Log.h"

namespace {

void Require(bool abX, const char* asWhat) {
  if (abX) return;
  fprintf(stderr, "%s\n", asWhat);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  using namespace kes;
  tColladaImageVec vImages;
  tColladaTextureVec vTextures;
  tColladaMaterialVec vMaterials;
  tColladaLightVec vLights;
  tColladaGeometryVec vGeometries;
  tColladaControllerVec vControllers;
  tColladaAnimationVec vAnimations;
  cColladaScene scene;
  cColladaReader reader;
  std::string sText(reinterpret_cast<const char*>(apData), alSize);
  if (!reader.ParseDocument(sText, "fuzz.dae", &vImages, &vTextures, &vMaterials, &vLights, &vGeometries, &vControllers,
                            &vAnimations, &scene)) {
    return 0;
  }
  for (const cColladaGeometry& geom : vGeometries) {
    Require(geom.mvIndexVec.size() % 3 == 0, "index count not a multiple of 3");
    for (unsigned int lIdx : geom.mvIndexVec) Require(lIdx < geom.mvVertexVec.size(), "index past the vertices");
    Require(geom.mvTangents.size() == geom.mvVertexVec.size() * 4, "tangents do not match the vertices");
    Require(geom.mlstExtraVertexVec.size() <= geom.mvVertexVec.size(), "more position lists than vertices");
    for (const tColladaExtraVtxList& lst : geom.mlstExtraVertexVec) {
      for (const cColladaExtraVtx& extra : lst) {
        Require(extra.mlNewVt >= 0 && static_cast<size_t>(extra.mlNewVt) < geom.mvVertexVec.size(),
                "extra vertex past the vertices");
      }
    }
  }
  for (const cColladaController& ctrl : vControllers) {
    for (const tColladaJointPairList& lst : ctrl.mvPairs) {
      for (const cColladaJointPair& pair : lst) {
        Require(pair.mlJoint >= 0 && static_cast<size_t>(pair.mlJoint) < ctrl.mvJoints.size(), "joint out of range");
        Require(pair.mlWeight >= 0 && static_cast<size_t>(pair.mlWeight) < ctrl.mvWeights.size(),
                "weight out of range");
      }
    }
  }
  for (const cColladaMaterial& material : vMaterials) {
    cColladaReader::GetMaterialTextureFile(material.msId, vMaterials, vTextures, vImages);
  }
  return 0;
}
