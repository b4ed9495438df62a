#pragma once
// The path nodes of one node type for one character size: a coarse grid for finding nodes near a
// point, the edges a character of that size can walk, a straight-way test made of physics rays,
// and the edge cache file (".nodes") that spares the ray casts on later loads of a map.

#include <map>
#include <vector>

#include "ai/AINode.h"
#include "math/MathTypes.h"
#include "physics/PhysicsWorld.h"
#include "system/String.h"

namespace kes {

class cWorld3D;
class cAINodeContainer;
class iPhysicsBody;

/// True when asFile exists and was last modified a whole second or more after asThan, both
/// dates taken in UTC to the second (a missing asThan counts as older than any file).
bool AIFileIsNewer(const tString& asFile, const tString& asThan);

/// Body filter flags of cAINodeContainer::FreePath: the bodies the rays pass through.
enum eAIFreePath : unsigned int {
  eAIFreePath_SkipStatic = 1,    ///< bodies of mass 0
  eAIFreePath_SkipDynamic = 2,   ///< bodies of mass above 0, and character bodies
  eAIFreePath_SkipVolatile = 4,  ///< bodies marked volatile
};

/// A user's say on whether a body a free-path ray hit blocks the way.
class iAIFreePathCallback {
 public:
  virtual ~iAIFreePathCallback() {}
  /// True when the hit body blocks the way.
  virtual bool Intersects(iPhysicsBody* apBody, cPhysicsRayParams* apParams) = 0;
};

/// The callback of every free-path ray: applies the body filter flags and the user's callback.
class cAINodeRayCallback : public iPhysicsRayCallback {
 public:
  /// Clears the hit flag and the user callback.
  void Reset();
  void SetFlags(unsigned int alFlags) { mlFlags = alFlags; }
  void SetCallback(iAIFreePathCallback* apCallback) { mpCallback = apCallback; }
  bool Intersected() const { return mbIntersected; }

  bool BeforeIntersect(iPhysicsBody* apBody) override;
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

 private:
  iAIFreePathCallback* mpCallback = nullptr;
  bool mbIntersected = false;
  unsigned int mlFlags = 0;
};

/// Walks the nodes filed in the grid cells that a square around a point touches, cell row by
/// row and within a cell in filing order. Whole cells are taken, so nodes beyond the radius come
/// too, and heights are not looked at. Valid while its container's grid is not rebuilt.
class cAINodeIterator {
 public:
  cAINodeIterator(cAINodeContainer* apContainer, const cVector3f& avPos, float afRadius);

  bool HasNext() const;
  /// Only while HasNext() is true.
  cAINode* Next();

 private:
  /// Moves to the next non-empty cell of the square; clears the cell list when there is none.
  void NextCell();

  cAINodeContainer* mpContainer;
  cVector3f mvPosition;
  float mfRadius;
  int mvStartCell[2];
  int mvEndCell[2];
  int mvCurrentCell[2];
  const tAINodeVec* mpCellNodes;
  size_t mlCellPos;
};

/// Edge order of Compile: ascending distance.
class cSortEndNodes {
 public:
  bool operator()(const cAINodeEdge& aEdgeA, const cAINodeEdge& aEdgeB) const {
    return aEdgeA.mfDistance < aEdgeB.mfDistance;
  }
};

/// Made by its world, which keeps and deletes it. Usable for searches once Compile or
/// LoadFromFile has built the grid and the edges; nodes added after that are not in the grid.
class cAINodeContainer {
  friend class cAINodeIterator;

 public:
  /// apWorld's physics world answers the free-path rays (none: every way is free).
  /// avCollideSize: the size of the characters that walk the nodes, x width, y height, metres.
  cAINodeContainer(const tString& asName, const tString& asNodeType, cWorld3D* apWorld, const cVector3f& avCollideSize);
  ~cAINodeContainer();

  cAINodeContainer(const cAINodeContainer&) = delete;
  cAINodeContainer& operator=(const cAINodeContainer&) = delete;

  const tString& GetName() const { return msName; }
  const tString& GetNodeType() const { return msNodeType; }
  cWorld3D* GetWorld() const { return mpWorld; }
  const cVector3f& GetCollideSize() const { return mvSize; }

  //------------------------------------------------------------------------------------
  // Nodes

  void ReserveSpace(size_t alReserveSpace);
  /// Appends a node. A name already used keeps its first node for GetNodeFromName.
  void AddNode(const tString& asName, const cVector3f& avPosition, void* apUserData = nullptr);
  int GetNodeNum() const { return static_cast<int>(mvNodes.size()); }
  /// alIdx in [0, GetNodeNum()).
  cAINode* GetNode(int alIdx) { return mvNodes[alIdx]; }
  /// The first node of that exact name, or null.
  cAINode* GetNodeFromName(const tString& asName);

  //------------------------------------------------------------------------------------
  // Settings, set by the creator before Compile

  /// True: node positions are at a character's centre; false: at its feet.
  void SetNodeIsAtCenter(bool abX) { mbNodeIsAtCenter = abX; }
  bool GetNodeIsAtCenter() const { return mbNodeIsAtCenter; }
  /// Most edges a node keeps (0 or less: no limit).
  void SetMaxEdges(int alX) { mlMaxNodeEnds = alX; }
  int GetMaxEdges() const { return mlMaxNodeEnds; }
  /// Edges a node keeps even when they are longer than the maximum edge distance.
  void SetMinEdges(int alX) { mlMinNodeEnds = alX; }
  int GetMinEdges() const { return mlMinNodeEnds; }
  /// Longest edge normally kept, metres; edges up to twice this fill up to the minimum count.
  void SetMaxEdgeDistance(float afX) { mfMaxEndDistance = afX; }
  float GetMaxEdgeDistance() const { return mfMaxEndDistance; }
  /// Largest difference in height between the ends of an edge, metres.
  void SetMaxHeight(float afX) { mfMaxHeight = afX; }
  float GetMaxHeight() const { return mfMaxHeight; }

  //------------------------------------------------------------------------------------
  // Building and queries

  /// Builds the grid and every node's edges (costs many ray casts). Needs at least one node.
  void Compile();
  /// Files every node into the grid computed from the node positions.
  void BuildNodeGridMap();
  /// The nodes of the cells around avPosition (see cAINodeIterator).
  cAINodeIterator GetNodeIterator(const cVector3f& avPosition, float afRadius);

  /// True when no ray of a bundle between the two points is blocked: up to five rays (a centre
  /// one, then left, right, up and down of it, 0.4 of the character's size apart); alRayNum
  /// outside [0, 5] means 5 and 0 casts nothing. alFlags: eAIFreePath bits. apCallback may be null.
  bool FreePath(const cVector3f& avStart, const cVector3f& avEnd, int alRayNum, unsigned int alFlags,
                iAIFreePathCallback* apCallback);

  //------------------------------------------------------------------------------------
  // The edge cache

  /// Writes every node's edges. False, with the error "Couldn't save XML file" logged, when
  /// the file could not be written; the edges stay in memory.
  bool SaveToFile(const tString& asFile);
  /// Builds the grid, then reads the edges. A file that is missing, unreadable or damaged is
  /// reported with its name and gives false with no edge read; entries naming nodes this
  /// container lacks are skipped with a warning naming the file.
  bool LoadFromFile(const tString& asFile);

  /// The world's way to the edges: loads the cache at asCacheFile when it is dated a whole
  /// second or more after the map at asMapFile (UTC); otherwise, or when the cache does not
  /// load, compiles and saves the cache. An empty asMapFile compiles without a cache.
  void LoadOrBuildEdges(const tString& asCacheFile, const tString& asMapFile);
  /// The cache file of container asName for the map at asMapFile: the map's path without its
  /// extension, "_", the name, extension "nodes".
  static tString GetCacheFileName(const tString& asMapFile, const tString& asName);

  //------------------------------------------------------------------------------------
  // The grid (valid after BuildNodeGridMap)

  /// Highest cell index along x and z.
  const int* GetGridSize() const { return mvGridSize; }
  const cVector2f& GetCellSize() const { return mvCellSize; }
  const cVector2f& GetGridMin() const { return mvGridMin; }
  const cVector2f& GetGridMax() const { return mvGridMax; }
  /// The cell of a position relative to the grid minimum, clamped to the grid.
  void GetCellFromPosition(const cVector2f& avPos, int* apX, int* apZ) const;
  /// The nodes filed in cell (alX, alZ), or null outside the grid.
  const tAINodeVec* GetCellNodes(int alX, int alZ) const;

 private:
  /// Cell index of a coordinate relative to the grid minimum: truncated, 0 for a zero cell
  /// size or a value that is not a number, clamped to [0, alMax].
  static int CellIndex(float afRelative, float afCellSize, int alMax);
  /// Keeps the nearest edges of a node as Compile's rules say.
  void TrimEdges(cAINode* apNode);

  tString msName;
  tString msNodeType;
  cWorld3D* mpWorld;
  cVector3f mvSize;
  cAINodeRayCallback* mpRayCallback;
  tAINodeVec mvNodes;
  std::map<tString, cAINode*> m_mapNodes;

  bool mbNodeIsAtCenter = true;
  int mvGridSize[2] = {0, 0};
  cVector2f mvCellSize;
  cVector2f mvGridMin;
  cVector2f mvGridMax;
  int mlNodesPerGrid = 6;
  std::vector<cAIGridNode> mvGrid;

  int mlMaxNodeEnds = 5;
  int mlMinNodeEnds = 2;
  float mfMaxEndDistance = 3;
  float mfMaxHeight = 0.1f;
};

}  // namespace kes
