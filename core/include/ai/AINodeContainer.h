#pragma once
// The path nodes of one node type in a world, with the edges between the nodes that can
// reach each other.
// Stand-in until the path nodes are built: the nodes in the order added and the settings
// the world gives; no edges, no grid and no cache file.

#include <vector>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cWorld3D;

class cAINodeContainer {
 public:
  /// avCollideSize: the size of the body that walks between the nodes.
  cAINodeContainer(const tString& asName, const tString& asNodeType, cWorld3D* apWorld, const cVector3f& avCollideSize)
      : msName(asName), msNodeType(asNodeType), mpWorld(apWorld), mvCollideSize(avCollideSize) {}

  const tString& GetName() const { return msName; }
  const tString& GetNodeType() const { return msNodeType; }

  void SetNodeIsAtCenter(bool abX) { mbNodeIsAtCenter = abX; }
  void SetMinEdges(int alX) { mlMinEdges = alX; }
  void SetMaxEdges(int alX) { mlMaxEdges = alX; }
  void SetMaxEdgeDistance(float afX) { mfMaxEdgeDistance = afX; }
  void SetMaxHeight(float afX) { mfMaxHeight = afX; }
  bool GetNodeIsAtCenter() const { return mbNodeIsAtCenter; }
  int GetMinEdges() const { return mlMinEdges; }
  int GetMaxEdges() const { return mlMaxEdges; }
  float GetMaxEdgeDistance() const { return mfMaxEdgeDistance; }
  float GetMaxHeight() const { return mfMaxHeight; }

  void ReserveSpace(size_t alReserveSpace) { mvNodeNames.reserve(alReserveSpace); }
  /// apUserData is not owned.
  void AddNode(const tString& asName, const cVector3f& avPosition, void* apUserData) {
    (void)apUserData;
    mvNodeNames.push_back(asName);
    mvNodePositions.push_back(avPosition);
  }
  int GetNodeNum() const { return static_cast<int>(mvNodeNames.size()); }
  const tString& GetNodeName(int alIdx) const { return mvNodeNames[alIdx]; }
  const cVector3f& GetNodePosition(int alIdx) const { return mvNodePositions[alIdx]; }

  /// Builds the edges (none in the stand-in).
  void Compile() {}
  /// Reads and writes the edge cache (nothing in the stand-in).
  void LoadFromFile(const tString& asFile) { (void)asFile; }
  void SaveToFile(const tString& asFile) { (void)asFile; }

 private:
  tString msName;
  tString msNodeType;
  cWorld3D* mpWorld;
  cVector3f mvCollideSize;
  bool mbNodeIsAtCenter = true;
  int mlMinEdges = 0;
  int mlMaxEdges = 0;
  float mfMaxEdgeDistance = 0;
  float mfMaxHeight = 0;
  std::vector<tString> mvNodeNames;
  std::vector<cVector3f> mvNodePositions;
};

}  // namespace kes
