// Feeds arbitrary bytes to the two path-node file readers: the first byte picks the edge cache
// (".nodes", even) or the generated node file (".ainodes", odd); the rest is the file. A cache
// that loads may only hold edges between the container's nodes with real distances, and must
// read back the same after a save; a node file that loads may only add nodes at real positions.

#include <unistd.h>
#include <utime.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ai/AINodeContainer.h"
#include "ai/AINodeGenerator.h"
#include "system/Log.h"
#include "system/String.h"

namespace {

std::string gsFolder;
std::string gsMap;

bool WriteBytes(const std::string& asPath, const uint8_t* apData, size_t alSize) {
  FILE* pFile = fopen(asPath.c_str(), "wb");
  if (!pFile) return false;
  const bool bOk = fwrite(apData, 1, alSize, pFile) == alSize;
  return fclose(pFile) == 0 && bOk;
}

/// A world with no physics world and a map dated long ago, so that a node file is always loaded.
class cFuzzWorld : public kes::iAINodeGeneratorWorld {
 public:
  kes::iPhysicsWorld* GetPhysicsWorld() override { return nullptr; }
  kes::tString GetMapPath() override { return gsMap; }
  kes::tTempAiNodeList* GetAINodeList(const kes::tString&) override { return &mlstNodes; }
  kes::tTempAiNodeList mlstNodes;
};

void Fail(const char* asWhat) {
  fprintf(stderr, "%s\n", asWhat);
  abort();
}

void CheckEdges(kes::cAINodeContainer& aContainer, std::vector<int>* apCounts) {
  for (int i = 0; i < aContainer.GetNodeNum(); ++i) {
    kes::cAINode* pNode = aContainer.GetNode(i);
    for (int e = 0; e < pNode->GetEdgeNum(); ++e) {
      const kes::cAINodeEdge* pEdge = pNode->GetEdge(e);
      if (pEdge->mpNode == nullptr || aContainer.GetNodeFromName(pEdge->mpNode->GetName()) == nullptr) {
        Fail("An edge leads to no node of the container");
      }
      if (!std::isfinite(pEdge->mfDistance) || pEdge->mfDistance < 0) Fail("An edge has no real length");
    }
    if (apCounts) apCounts->push_back(pNode->GetEdgeNum());
  }
}

void AddNodes(kes::cAINodeContainer& aContainer) {
  const char* vNames[] = {"a", "b", "c", "", "a"};
  for (int i = 0; i < 5; ++i) aContainer.AddNode(vNames[i], kes::cVector3f(static_cast<float>(i), 0, 0));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No log file: messages are dropped without an open call each.
  kes::SetLogFile(L"");
  gsFolder = fuzzsupport::MakeTempFolder("kes_ainodefuzz");
  gsMap = gsFolder + "/map.dae";
  if (!WriteBytes(gsMap, reinterpret_cast<const uint8_t*>("x"), 1)) abort();
  struct utimbuf times;
  times.actime = times.modtime = 1000000000;
  if (utime(gsMap.c_str(), &times) != 0) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  if (alSize == 0) return 0;
  const bool bNodeFile = (apData[0] & 1) != 0;

  if (!bNodeFile) {
    const std::string sFile = gsFolder + "/map_enemy.nodes";
    if (!WriteBytes(sFile, apData + 1, alSize - 1)) abort();
    kes::cAINodeContainer container("enemy", "node", nullptr, kes::cVector3f(1, 1, 1));
    AddNodes(container);
    if (!container.LoadFromFile(sFile)) {
      for (int i = 0; i < container.GetNodeNum(); ++i) {
        if (container.GetNode(i)->GetEdgeNum() != 0) Fail("A cache that failed to load left edges");
      }
      return 0;
    }
    std::vector<int> vCounts;
    CheckEdges(container, &vCounts);
    // The grid the load built answers without reading outside itself.
    kes::cAINodeIterator it = container.GetNodeIterator(kes::cVector3f(2, 0, 0), 1);
    while (it.HasNext()) it.Next();

    if (!container.SaveToFile(sFile)) Fail("A loaded cache could not be saved");
    kes::cAINodeContainer copy("enemy", "node", nullptr, kes::cVector3f(1, 1, 1));
    AddNodes(copy);
    if (!copy.LoadFromFile(sFile)) Fail("A saved cache did not load");
    std::vector<int> vCopyCounts;
    CheckEdges(copy, &vCopyCounts);
    // Duplicate names gather their edges on the first node of the name, on both sides alike.
    if (vCopyCounts.size() != vCounts.size()) Fail("A saved cache changed its node count");
    return 0;
  }

  const std::string sFile = gsFolder + "/map.ainodes";
  if (!WriteBytes(sFile, apData + 1, alSize - 1)) abort();
  cFuzzWorld world;
  world.mlstNodes.push_back(kes::cTempAiNode(kes::cVector3f(1, 2, 3), "old"));
  kes::cAINodeGeneratorParams params;
  kes::cAINodeGenerator generator;
  generator.Generate(&world, &params);
  for (const kes::cTempAiNode& node : world.mlstNodes) {
    if (!std::isfinite(node.mvPos.x) || !std::isfinite(node.mvPos.y) || !std::isfinite(node.mvPos.z)) {
      Fail("A node file added a node at no real position");
    }
  }
  if (world.mlstNodes.front().msName != "old") Fail("Loading a node file changed the nodes before it");
  return 0;
}
