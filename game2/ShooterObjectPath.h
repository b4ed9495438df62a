#pragma once
// A path in time for a shooter enemy: positions at times from 0 to 1, passed through in order.

#include <vector>

#include "math/MathTypes.h"

struct cShooterObjectPathNode {
  /// On the path's own scale, 0 to 1.
  float mfTime;
  kes::cVector2f mvPosition;
};

/// An enemy with a path is placed by it instead of moving by its velocity (cShooterEnemy).
class cShooterObjectPath {
 public:
  /// Reserves room for alNodeCount nodes.
  explicit cShooterObjectPath(int alNodeCount);

  /// Appends a node; nodes are given in rising time.
  void AddPathNode(float afTime, const kes::cVector2f& avPos);
  /// The position at afTime, clamped to 0..1, between the two nodes around it. Before the first
  /// node's time it extrapolates along the first segment; after the last node's time it gives
  /// the last node. A single node, a path without nodes (the origin) and a segment whose two
  /// nodes share their time (the segment's first node) never divide by zero.
  kes::cVector2f GetPos(float afTime) const;

  std::vector<cShooterObjectPathNode> mvNodes;
};
