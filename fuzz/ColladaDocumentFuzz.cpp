// Feeds arbitrary bytes as a COLLADA document to the importer's readers (scene, geometry with
// vertex splitting, images, effects, materials, controllers, animations, lights). Whatever the
// document holds, every record must keep the invariants the builders rely on.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ColladaFuzzRecords.h"
#include "system/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  using colladafuzz::Require;
  colladafuzz::cRecords r;
  kes::cColladaReader reader;
  std::string sText(reinterpret_cast<const char*>(apData), alSize);
  if (!reader.ParseDocument(sText, "fuzz.dae", &r.mvImages, &r.mvTextures, &r.mvMaterials, &r.mvLights, &r.mvGeometries,
                            &r.mvControllers, &r.mvAnimations, &r.mScene)) {
    return 0;
  }
  colladafuzz::RequireIndicesInRange(r);
  colladafuzz::RequireNodesFinite(r);
  // A document's geometry is split into triangles, one position list per vertex at most.
  for (const kes::cColladaGeometry& geom : r.mvGeometries) {
    Require(geom.mvIndexVec.size() % 3 == 0, "index count not a multiple of 3");
    Require(geom.mlstExtraVertexVec.size() <= geom.mvVertexVec.size(), "more position lists than vertices");
  }
  for (const kes::cColladaMaterial& material : r.mvMaterials) {
    kes::cColladaReader::GetMaterialTextureFile("fuzz.dae", material.msId, r.mvMaterials, r.mvTextures, r.mvImages);
  }
  return 0;
}
