// Path-node containers: the node grid, edge compiling, the free-path ray bundle and the edge cache.
#include "ai/AINodeContainer.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/Platform.h"
#include "system/SafeFileWrite.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

/// Side and up factors of the free-path rays: centre, right, left, above, below.
const cVector2f gvPosAdds[5] = {cVector2f(0, 0), cVector2f(1, 0), cVector2f(-1, 0), cVector2f(0, 1), cVector2f(0, -1)};

// Compares from the year down to the second, so the first field that differs decides: 10:05:00 is
// later than 10:04:59 of the same day because of the minutes. The arguments are swapped, as B
// sorting before A means A is later. Equal dates give false.
bool DateIsLater(const cDate& aA, const cDate& aB) {
  const int vA[6] = {aA.year, aA.month, aA.month_day, aA.hours, aA.minutes, aA.seconds};
  const int vB[6] = {aB.year, aB.month, aB.month_day, aB.hours, aB.minutes, aB.seconds};
  return std::lexicographical_compare(vB, vB + 6, vA, vA + 6);
}

}  // namespace

// False for a missing file and for one of the very same date, so a cache is taken only when it is
// strictly newer than its source.
bool AIFileIsNewer(const tString& asFile, const tString& asThan) {
  const tWString sFile = cString::To16Char(asFile);
  if (!FileExists(sFile)) return false;
  return DateIsLater(FileModifiedDate(sFile), FileModifiedDate(cString::To16Char(asThan)));
}

//---------------------------------------------------------------------------------------
// Ray callback

void cAINodeRayCallback::Reset() {
  // Clears the hit and the callback but not the flags. It must come before SetCallback, or the new
  // callback would be lost.
  mbIntersected = false;
  mpCallback = nullptr;
}

// A mass of 0 marks a static body. SkipDynamic leaves out character bodies too, whatever their
// mass.
bool cAINodeRayCallback::BeforeIntersect(iPhysicsBody* apBody) {
  if (!apBody->GetCollideCharacter()) return false;
  if ((mlFlags & eAIFreePath_SkipStatic) && apBody->GetMass() == 0) return false;
  if ((mlFlags & eAIFreePath_SkipDynamic) && (apBody->GetMass() > 0 || apBody->IsCharacter())) return false;
  if ((mlFlags & eAIFreePath_SkipVolatile) && apBody->IsVolatile()) return false;
  return true;
}

// True lets the ray go on to further bodies, false ends it. A body the callback turns down does
// not count as a hit; without a callback the first body that passed the filter blocks the path.
bool cAINodeRayCallback::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  if (mpCallback && !mpCallback->Intersects(apBody, apParams)) return true;
  mbIntersected = true;
  return false;
}

//---------------------------------------------------------------------------------------
// Iterator

cAINodeIterator::cAINodeIterator(cAINodeContainer* apContainer, const cVector3f& avPos, float afRadius)
    : mpContainer(apContainer), mvPosition(avPos), mfRadius(afRadius), mpCellNodes(nullptr), mlCellPos(0) {
  // Turns the circle into a range of whole cells, clamped to the grid. Nodes outside the radius
  // can therefore be returned, and callers check the distance themselves. The grid is flat: the y
  // of its vectors holds the world's z.
  const cVector2f& vMin = apContainer->GetGridMin();
  const cVector2f& vCell = apContainer->GetCellSize();
  const int* vGrid = apContainer->GetGridSize();
  mvStartCell[0] = cAINodeContainer::CellIndex(avPos.x - vMin.x - afRadius, vCell.x, vGrid[0]);
  mvStartCell[1] = cAINodeContainer::CellIndex(avPos.z - vMin.y - afRadius, vCell.y, vGrid[1]);
  mvEndCell[0] = cAINodeContainer::CellIndex(avPos.x - vMin.x + afRadius, vCell.x, vGrid[0]);
  mvEndCell[1] = cAINodeContainer::CellIndex(avPos.z - vMin.y + afRadius, vCell.y, vGrid[1]);
  mvCurrentCell[0] = mvStartCell[0];
  mvCurrentCell[1] = mvStartCell[1];
  mpCellNodes = apContainer->GetCellNodes(mvCurrentCell[0], mvCurrentCell[1]);
  // HasNext looks only at the current cell, so an empty first cell has to be passed over here.
  if (mpCellNodes == nullptr || mpCellNodes->empty()) NextCell();
}

bool cAINodeIterator::HasNext() const { return mpCellNodes != nullptr && mlCellPos < mpCellNodes->size(); }

// Call only after HasNext gave true. The move to the next filled cell is made at once, after the
// node has been read, so that HasNext needs no search of its own.
cAINode* cAINodeIterator::Next() {
  cAINode* pNode = (*mpCellNodes)[mlCellPos++];
  if (mlCellPos >= mpCellNodes->size()) NextCell();
  return pNode;
}

// Goes along x first, then to the next z row: from cell (1,1) to (2,2) the order is (1,1), (2,1),
// (1,2), (2,2). Empty cells are skipped, and a null mpCellNodes marks the end.
void cAINodeIterator::NextCell() {
  for (;;) {
    ++mvCurrentCell[0];
    if (mvCurrentCell[0] > mvEndCell[0]) {
      mvCurrentCell[0] = mvStartCell[0];
      ++mvCurrentCell[1];
      if (mvCurrentCell[1] > mvEndCell[1]) {
        mpCellNodes = nullptr;
        return;
      }
    }
    mpCellNodes = mpContainer->GetCellNodes(mvCurrentCell[0], mvCurrentCell[1]);
    mlCellPos = 0;
    if (mpCellNodes != nullptr && !mpCellNodes->empty()) return;
  }
}

//---------------------------------------------------------------------------------------
// Container

cAINodeContainer::cAINodeContainer(const tString& asName, const tString& asNodeType, cWorld3D* apWorld,
                                   const cVector3f& avCollideSize)
    : msName(asName),
      msNodeType(asNodeType),
      mpWorld(apWorld),
      mvSize(avCollideSize),
      mpRayCallback(new cAINodeRayCallback()) {}

// The container owns its nodes. The grid, the name map and the edges hold plain pointers to them,
// so no edge or path may be used after this.
cAINodeContainer::~cAINodeContainer() {
  delete mpRayCallback;
  for (cAINode* pNode : mvNodes) delete pNode;
  mvNodes.clear();
  mvGrid.clear();
  m_mapNodes.clear();
}

void cAINodeContainer::ReserveSpace(size_t alReserveSpace) { mvNodes.reserve(alReserveSpace); }

// A node's index is its place in mvNodes; the path search uses it to address its own arrays, so
// nodes must not be reordered. The node is not in the grid until BuildNodeGridMap runs, through
// Compile or LoadFromFile.
void cAINodeContainer::AddNode(const tString& asName, const cVector3f& avPosition, void* apUserData) {
  cAINode* pNode = new cAINode();
  pNode->msName = asName;
  pNode->mvPosition = avPosition;
  pNode->mpUserData = apUserData;
  pNode->mlIndex = static_cast<int>(mvNodes.size());
  mvNodes.push_back(pNode);
  m_mapNodes.insert(std::make_pair(asName, pNode));
}

cAINode* cAINodeContainer::GetNodeFromName(const tString& asName) {
  auto it = m_mapNodes.find(asName);
  return it == m_mapNodes.end() ? nullptr : it->second;
}

// Gives 0 to alMax inclusive, so a grid needs alMax + 1 cells per side. With cells of size 2 and
// alMax 4, 7.5 falls in cell 3 and 8 in cell 4. The size is 0 when the nodes share one coordinate,
// and all of them then go into cell 0.
int cAINodeContainer::CellIndex(float afRelative, float afCellSize, int alMax) {
  if (afCellSize == 0) return 0;
  const float fCell = afRelative / afCellSize;
  // Compared in float first: a position far outside the grid (or not a number) must never
  // reach the conversion to int.
  if (!(fCell > 0)) return 0;
  if (fCell >= static_cast<float>(alMax)) return alMax;
  return static_cast<int>(fCell);
}

// Takes a position relative to the grid's minimum, not a world position; its y is the distance
// along z.
void cAINodeContainer::GetCellFromPosition(const cVector2f& avPos, int* apX, int* apZ) const {
  *apX = CellIndex(avPos.x, mvCellSize.x, mvGridSize[0]);
  *apZ = CellIndex(avPos.y, mvCellSize.y, mvGridSize[1]);
}

// The grid size itself is a valid index, hence the row width of mvGridSize[0] + 1. The check
// against the size of mvGrid covers a grid that has not been built yet.
const tAINodeVec* cAINodeContainer::GetCellNodes(int alX, int alZ) const {
  if (alX < 0 || alZ < 0 || alX > mvGridSize[0] || alZ > mvGridSize[1]) return nullptr;
  const size_t lIdx = static_cast<size_t>(alZ) * (mvGridSize[0] + 1) + alX;
  if (lIdx >= mvGrid.size()) return nullptr;
  return &mvGrid[lIdx].mvNodes;
}

cAINodeIterator cAINodeContainer::GetNodeIterator(const cVector3f& avPosition, float afRadius) {
  return cAINodeIterator(this, avPosition, afRadius);
}

void cAINodeContainer::BuildNodeGridMap() {
  mvGrid.clear();
  mvGridSize[0] = mvGridSize[1] = 0;
  mvCellSize = mvGridMin = mvGridMax = cVector2f(0, 0);
  // Without nodes one empty cell remains; with cell size 0 every position maps to it, and
  // iterators end at once.
  if (mvNodes.empty()) {
    mvGrid.resize(1);
    return;
  }

  mvGridMin = mvGridMax = cVector2f(mvNodes[0]->mvPosition.x, mvNodes[0]->mvPosition.z);
  for (cAINode* pNode : mvNodes) {
    mvGridMin.x = std::min(mvGridMin.x, pNode->mvPosition.x);
    mvGridMin.y = std::min(mvGridMin.y, pNode->mvPosition.z);
    mvGridMax.x = std::max(mvGridMax.x, pNode->mvPosition.x);
    mvGridMax.y = std::max(mvGridMax.y, pNode->mvPosition.z);
  }

  // Aims at about mlNodesPerGrid nodes per cell, if they were spread evenly. With 100 nodes and 4
  // per cell, the root of 25 gives lSide 5: the area is split into 6 widths per side and stored as
  // 7 by 7 cells.
  const float fNodes = static_cast<float>(mvNodes.size()) / static_cast<float>(mlNodesPerGrid);
  const int lSide = static_cast<int>(std::sqrt(fNodes) + 0.5f);
  mvGridSize[0] = mvGridSize[1] = lSide + 1;
  mvCellSize.x = (mvGridMax.x - mvGridMin.x) / static_cast<float>(lSide + 1);
  mvCellSize.y = (mvGridMax.y - mvGridMin.y) / static_cast<float>(lSide + 1);

  // The node at the maximum divides out to exactly lSide + 1, so each side needs one cell more
  // than the widths it is split into.
  mvGrid.resize(static_cast<size_t>(lSide + 2) * (lSide + 2));
  for (cAINode* pNode : mvNodes) {
    int lX, lZ;
    GetCellFromPosition(cVector2f(pNode->mvPosition.x - mvGridMin.x, pNode->mvPosition.z - mvGridMin.y), &lX, &lZ);
    mvGrid[static_cast<size_t>(lZ) * (mvGridSize[0] + 1) + lX].mvNodes.push_back(pNode);
  }
}

// Every node looks for its own neighbours and is trimmed by itself, so an edge from A to B does
// not imply one from B to A. Edges are added to those already there: call it on nodes that have
// none. The grid must come first, since the iterators read it.
void cAINodeContainer::Compile() {
  BuildNodeGridMap();

  // Edges up to twice mfMaxEndDistance are gathered here; TrimEdges keeps those beyond the single
  // distance only where a node would otherwise have fewer than mlMinNodeEnds.
  const float fMaxDist = 2 * mfMaxEndDistance;
  for (cAINode* pNode : mvNodes) {
    cAINodeIterator it = GetNodeIterator(pNode->mvPosition, 1.5f * mfMaxEndDistance);
    while (it.HasNext()) {
      cAINode* pEnd = it.Next();
      if (pEnd == pNode) continue;
      const cVector3f vDelta = pEnd->mvPosition - pNode->mvPosition;
      if (vDelta.Length() > fMaxDist) continue;
      if (std::fabs(vDelta.y) > mfMaxHeight) continue;
      // The edges go into a cache file and outlive the present placing of movable bodies, so only
      // lasting obstacles may block them. The rays come last, after the cheap tests.
      if (!FreePath(pNode->mvPosition, pEnd->mvPosition, 5, eAIFreePath_SkipDynamic | eAIFreePath_SkipVolatile,
                    nullptr)) {
        continue;
      }
      pNode->AddEdge(pEnd);
    }
    // TrimEdges drops everything behind the point where it cuts, so the edges have to be in order
    // before it runs.
    std::sort(pNode->mvEdges.begin(), pNode->mvEdges.end(), cSortEndNodes());
    TrimEdges(pNode);
  }
}

// Relies on the shortest edges being first. With mfMaxEndDistance 4 and edges of 1, 3, 5 and 6, a
// minimum of 2 leaves 1 and 3, while a minimum of 3 keeps the 5 as well. A mlMaxNodeEnds of 0 or
// less sets no upper limit; otherwise that limit is applied first.
void cAINodeContainer::TrimEdges(cAINode* apNode) {
  tAINodeEdgeVec& vEdges = apNode->mvEdges;
  if (mlMaxNodeEnds > 0 && static_cast<int>(vEdges.size()) > mlMaxNodeEnds) vEdges.resize(mlMaxNodeEnds);
  for (size_t i = 0; i < vEdges.size(); ++i) {
    if (vEdges[i].mfDistance > mfMaxEndDistance && static_cast<int>(i) >= mlMinNodeEnds) {
      vEdges.resize(i);
      break;
    }
  }
}

bool cAINodeContainer::FreePath(const cVector3f& avStart, const cVector3f& avEnd, int alRayNum, unsigned int alFlags,
                                iAIFreePathCallback* apCallback) {
  iPhysicsWorld* pPhysicsWorld = mpWorld ? mpWorld->GetPhysicsWorld() : nullptr;
  // With no physics world nothing can block, so every path is free.
  if (pPhysicsWorld == nullptr) return true;

  // The count takes that many entries from the front of gvPosAdds: 1 is the centre, 3 adds right
  // and left, 5 adds above and below. 0 casts nothing and reports a free path.
  const int lRayNum = (alRayNum < 0 || alRayNum > 5) ? 5 : alRayNum;

  cVector3f vDir = avEnd - avStart;
  const float fLength = vDir.Length();
  // Start and end at the same point would divide by zero; the direction then stays near zero and
  // the side rays fall together with the centre ray.
  if (fLength > 1e-8f) vDir = vDir / fLength;
  const cVector3f vUp(0, 1, 0);
  const cVector3f vSide = cMath::Vector3Cross(vDir, vUp);

  cVector3f vStart = avStart;
  cVector3f vEnd = avEnd;
  // Positions at the feet are raised by half the body's height, so that the rays spread around its
  // middle instead of along the floor.
  if (!mbNodeIsAtCenter) {
    vStart.y += 0.5f * mvSize.y;
    vEnd.y += 0.5f * mvSize.y;
  }

  // 0.4 of the size keeps the outer rays just inside the body: for a width of 1 and a height of 2
  // they run 0.4 to the sides and 0.8 up and down, where the faces lie at 0.5 and 1.
  const float fWidthStep = 0.4f * mvSize.x;
  const float fHeightStep = 0.4f * mvSize.y;
  for (int i = 0; i < lRayNum; ++i) {
    const cVector3f vAdd = vSide * (gvPosAdds[i].x * fWidthStep) + vUp * (gvPosAdds[i].y * fHeightStep);
    // One callback object serves all calls on this container, so a hit left from an earlier call
    // would block this path. For the same reason two threads must not call FreePath on it at once.
    mpRayCallback->Reset();
    mpRayCallback->SetFlags(alFlags);
    mpRayCallback->SetCallback(apCallback);
    pPhysicsWorld->CastRay(mpRayCallback, vStart + vAdd, vEnd + vAdd, false, false, false, true);
    if (mpRayCallback->Intersected()) return false;
  }
  return true;
}

//---------------------------------------------------------------------------------------
// Edge cache

bool cAINodeContainer::SaveToFile(const tString& asFile) {
  // Nodes are written by name, which is what LoadFromFile looks them up by. Linked elements belong
  // to the document, which frees them.
  TiXmlDocument xmlDoc;
  TiXmlElement* pRoot = new TiXmlElement("AINodes");
  xmlDoc.LinkEndChild(pRoot);
  // Large enough for any finite float: the largest takes 39 digits, a point and six decimals.
  char vDistance[64];
  for (cAINode* pNode : mvNodes) {
    TiXmlElement* pNodeElem = new TiXmlElement("Node");
    pNodeElem->SetAttribute("Name", pNode->msName.c_str());
    for (const cAINodeEdge& edge : pNode->mvEdges) {
      TiXmlElement* pEdgeElem = new TiXmlElement("Edge");
      pEdgeElem->SetAttribute("Node", edge.mpNode->msName.c_str());
      snprintf(vDistance, sizeof(vDistance), "%f", edge.mfDistance);
      pEdgeElem->SetAttribute("Distance", vDistance);
      pNodeElem->LinkEndChild(pEdgeElem);
    }
    pRoot->LinkEndChild(pNodeElem);
  }

  const bool bSaved = SaveCacheFile(asFile, [&xmlDoc](FILE* apFile) {
    // Print returns no result, so a failed write shows only in the stream's error flag.
    xmlDoc.Print(apFile);
    return std::ferror(apFile) == 0;
  });
  if (!bSaved) Error("Couldn't save XML file %s\n", asFile.c_str());
  return bSaved;
}

// The grid is built even when the file is then refused, because a loaded cache holds only edges
// and searches need the grid as well.
bool cAINodeContainer::LoadFromFile(const tString& asFile) {
  BuildNodeGridMap();

  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, asFile, sReason)) {
    Warning("Couldn't open XML file %s\n", asFile.c_str());
    Warning("'%s': %s\n", asFile.c_str(), sReason.c_str());
    return false;
  }
  cReadingFileScope reading(asFile);
  const TiXmlElement* pRoot = xmlDoc.RootElement();
  if (pRoot == nullptr || pRoot->ValueStr() != "AINodes") {
    Warning("Couldn't open XML file %s\n", asFile.c_str());
    Warning("'%s' is not a node connection file (no 'AINodes' root)\n", asFile.c_str());
    return false;
  }

  // The whole file is checked before any edge is added, so that a damaged file leaves none.
  std::vector<std::pair<cAINode*, cAINodeEdge>> vEdges;
  int lSkippedNodes = 0;
  int lSkippedEdges = 0;
  for (const TiXmlElement* pNodeElem = pRoot->FirstChildElement("Node"); pNodeElem;
       pNodeElem = pNodeElem->NextSiblingElement("Node")) {
    cAINode* pNode = GetNodeFromName(cString::ToString(pNodeElem->Attribute("Name"), ""));
    // A node or edge naming an unknown node is skipped and counted for one warning at the end; it
    // does not refuse the file. The edges below a skipped node are not counted.
    if (pNode == nullptr) {
      ++lSkippedNodes;
      continue;
    }
    for (const TiXmlElement* pEdgeElem = pNodeElem->FirstChildElement("Edge"); pEdgeElem;
         pEdgeElem = pEdgeElem->NextSiblingElement("Edge")) {
      cAINodeEdge edge;
      edge.mpNode = GetNodeFromName(cString::ToString(pEdgeElem->Attribute("Node"), ""));
      if (edge.mpNode == nullptr) {
        ++lSkippedEdges;
        continue;
      }
      const char* pDistance = pEdgeElem->Attribute("Distance");
      edge.mfDistance = cString::ToFloat(pDistance, 0);
      // The text is checked as well as the value, since a NaN would pass the test for less than 0.
      // A missing distance counts as 0 and is accepted.
      if ((pDistance && cString::HasNonFiniteNumber(pDistance)) || edge.mfDistance < 0) {
        Warning("Couldn't open XML file %s\n", asFile.c_str());
        Warning("'%s' has an edge distance that is no length ('%s')\n", asFile.c_str(),
                pEdgeElem->Attribute("Distance"));
        return false;
      }
      // The file holds only the plain distance, so the square is worked out again.
      edge.mfSqrDistance = edge.mfDistance * edge.mfDistance;
      vEdges.push_back(std::make_pair(pNode, edge));
    }
  }
  if (lSkippedNodes > 0 || lSkippedEdges > 0) {
    Warning("'%s' names nodes that container '%s' lacks: skipped %d nodes and %d edges\n", asFile.c_str(),
            msName.c_str(), lSkippedNodes, lSkippedEdges);
  }

  for (const auto& entry : vEdges) entry.first->mvEdges.push_back(entry.second);
  return true;
}

// Without a map file there is nothing to date a cache against, so the edges are compiled and not
// saved. A cache that is old, missing or refused leads to a rebuild. A failed save is reported by
// SaveToFile, but the edges in memory remain usable.
void cAINodeContainer::LoadOrBuildEdges(const tString& asCacheFile, const tString& asMapFile) {
  if (asMapFile.empty()) {
    Compile();
    return;
  }
  if (AIFileIsNewer(asCacheFile, asMapFile) && LoadFromFile(asCacheFile)) return;

  Log("Rebuilding node connections and saving to '%s'\n", asCacheFile.c_str());
  Compile();
  SaveToFile(asCacheFile);
}

// The container's name is part of the file name, so that several containers of one map do not
// overwrite each other: "level1.map" and "human" give "level1_human.nodes".
tString cAINodeContainer::GetCacheFileName(const tString& asMapFile, const tString& asName) {
  return cString::SetFileExt(cString::SetFileExt(asMapFile, "") + "_" + asName, "nodes");
}

}  // namespace kes
