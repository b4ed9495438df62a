#pragma once
// Places path nodes over a world's static geometry: vertical rays on a regular grid put a node
// above every static surface they meet, the nodes are pushed away from nearby walls, and the
// result is kept in a node file beside the map (".ainodes") so that it is made once per map
// version.

#include <list>
#include <map>

#include "math/MathTypes.h"
#include "physics/PhysicsWorld.h"
#include "system/String.h"

namespace kes {

/// How the generator places nodes.
class cAINodeGeneratorParams {
 public:
  /// The node type whose list receives the nodes.
  tString msNodeType = "node";
  /// How far above a hit surface a node is placed, metres.
  float mfHeightFromGround = 0.1f;
  /// The least horizontal distance a node keeps from static walls, metres.
  float mfMinWallDist = 0.4f;
  /// The region that may get nodes.
  cVector3f mvMinPos = cVector3f(-10000, -10000, -10000);
  cVector3f mvMaxPos = cVector3f(10000, 10000, 10000);
  /// Distance between neighbouring rays in x and z, and the margin kept from the world's
  /// bounds, metres; must be above 0.
  float mfGridSize = 0.4f;
};

/// A path node as a world keeps it before path-node containers are built from it.
class cTempAiNode {
 public:
  cTempAiNode(const cVector3f& avPos, const tString& asName) : mvPos(avPos), msName(asName) {}
  cVector3f mvPos;
  tString msName;
};

typedef std::list<cTempAiNode> tTempAiNodeList;
typedef tTempAiNodeList::iterator tTempAiNodeListIt;

/// What the generator needs of a 3D world.
class iAINodeGeneratorWorld {
 public:
  virtual ~iAINodeGeneratorWorld() {}
  /// Null when the world has none; nothing is generated then.
  virtual iPhysicsWorld* GetPhysicsWorld() = 0;
  /// The full path of the map file the world was made from, as the resources' file searcher
  /// finds it; empty when the world has no file name or the file is not found.
  virtual tString GetMapPath() = 0;
  /// The world's list of nodes of the type, made empty for a new type; owned by the world.
  virtual tTempAiNodeList* GetAINodeList(const tString& asType) = 0;
};

/// Owned by the AI module. Keeps nothing between calls but the world, parameters and node list
/// of the last Generate.
class cAINodeGenerator : public iPhysicsRayCallback {
 public:
  cAINodeGenerator() = default;
  ~cAINodeGenerator() override = default;

  /// Fills the node list of apParams' node type: loads the node file when it is a whole second
  /// or more newer than the map (UTC); otherwise casts the grid, pushes every node of the list
  /// (old ones too) away from walls and saves the node file. Neither pointer is owned.
  void Generate(iAINodeGeneratorWorld* apWorld, cAINodeGeneratorParams* apParams);

  /// Appends the nodes of the node file to the list. False, with a warning naming the file,
  /// when it is missing, unreadable or damaged; the list is then left as it was. Nothing
  /// happens (false) when the world has no map file.
  bool LoadFromFile();
  /// Writes every node of the list. False, with the error "Couldn't save XML file" logged, when
  /// the file could not be written. Nothing happens (false) when the world has no map file.
  bool SaveToFile();

  /// The node file of the last Generate; empty when the world has no map file.
  const tString& GetNodeFileName() const { return msNodeFile; }

  /// A node above every static body a grid ray meets; bodies with mass are passed.
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

  cAINodeGenerator(const cAINodeGenerator&) = delete;
  cAINodeGenerator& operator=(const cAINodeGenerator&) = delete;

 private:
  void CastGrid(iPhysicsWorld* apPhysicsWorld);
  void PushFromWalls(iPhysicsWorld* apPhysicsWorld);

  cAINodeGeneratorParams* mpParams = nullptr;
  iAINodeGeneratorWorld* mpWorld = nullptr;
  tTempAiNodeList* mpNodeList = nullptr;
  tString msNodeFile;
};

}  // namespace kes
