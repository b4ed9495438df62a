// Feeds arbitrary bytes as a COLLADA structure cache to the cache reader. A cache it accepts
// must hold records that keep the builders' invariants; one it refuses leaves nothing behind.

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
  colladafuzz::cRecords r;
  kes::cColladaReader reader;
  std::string sText(reinterpret_cast<const char*>(apData), alSize);
  if (!reader.LoadStructuresFromText(sText, "fuzz.collcach", &r.mvImages, &r.mvTextures, &r.mvMaterials, &r.mvLights,
                                     &r.mvGeometries, &r.mvControllers, &r.mvAnimations, &r.mScene)) {
    return 0;
  }
  colladafuzz::RequireIndicesInRange(r);
  colladafuzz::RequireNodesFinite(r);
  for (kes::cColladaNode* pNode : r.mScene.mlstNodes) {
    colladafuzz::Require(pNode->pParent != nullptr, "node without a parent");
  }
  return 0;
}
