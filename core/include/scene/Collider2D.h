#pragma once
// The 2D world's collision questions, answered by the separating-axis test between convex
// collision meshes: a body against the tiles of the collide layers and the other bodies (pushing
// the body out), a rectangle against tiles and bodies, and a line against tiles.

#include <list>

#include "graphics/Mesh2D.h"
#include "math/MathTypes.h"

namespace kes {

class cWorld2D;
class cBody2D;
class cTile;

/// Collide flags and types: bit 0 stands for the tiles, the other bits for body types.
constexpr unsigned int eFlagBit_0 = 0x1;

/// A tile that was hit, with the index of its layer.
class cCollidedTile {
 public:
  cCollidedTile(cTile* apTile, int alLayer) : mpTile(apTile), mlLayer(alLayer) {}
  cTile* mpTile;
  int mlLayer;
};

typedef std::list<cCollidedTile> tCollidedTileList;
typedef std::list<cBody2D*> tBody2DList;

/// What the collide operations hit; entries are appended.
class cCollideData2D {
 public:
  void SetPushVec(const cVector2f& avVec) { mvPushVec = avVec; }
  void Clear() {
    mlstTiles.clear();
    mlstBodies.clear();
    mvPushVec = cVector2f(0, 0);
  }

  tCollidedTileList mlstTiles;
  tBody2DList mlstBodies;
  /// The push of the last hit (CollideRect only).
  cVector2f mvPushVec;
};

/// The vector of the smallest squared length among the first alNum (the first one with fewer
/// than 2; the earlier one on equal lengths).
cVector2f FindMTD(const cVector2f* apPushVectors, int alNum);

/// Made by the scene; the scene gives it the current 2D world after a 2D map is loaded.
class cCollider2D {
 public:
  /// The most axes one separating-axis test takes: the normals of both meshes together.
  static constexpr int kMaxAxes = 32;

  cCollider2D();
  ~cCollider2D();

  void SetWorld(cWorld2D* apWorld) { mpWorld = apWorld; }
  cWorld2D* GetWorld() const { return mpWorld; }

  /// Tests the body against the tiles of the collide layers and then against the bodies its
  /// collide flags select, moving it out of each thing hit (tiles: the larger push per axis, not
  /// the sum; bodies: the first one hit only). 1 when anything was hit, else 0. apData may be null.
  int CollideBody(cBody2D* apBody, cCollideData2D* apData);

  /// Whether the convex meshes overlap (touching is apart); on overlap avPushVector gets the
  /// shortest push along the tested axes, not oriented. Meshes with more than kMaxAxes
  /// normals together are refused with a warning (false).
  bool Collide(cCollisionMesh2D* apMeshA, cCollisionMesh2D* apMeshB, cVector2f& avPushVector);

  /// Tests the rectangle against the tiles (with bit 0 in alCollideFlags), moving it out of
  /// them, and against the active bodies whose type shares a bit with the flags, apSkipBody
  /// left out (a body probing below itself must not find itself). The mask of what was hit
  /// (1 for tiles, the bodies' types). apData may be null.
  unsigned int CollideRect(cRect2f& aRect, unsigned int alCollideFlags, cCollideData2D* apData,
                           cBody2D* apSkipBody = nullptr);

  /// 1 when the segment crosses a tile with a collision mesh of a collide layer (only with bit 0
  /// in the flags). Bodies are not tested. apData may be null.
  int CollideLine(const cVector2f& avStart, const cVector2f& avEnd, unsigned int alCollideFlags,
                  cCollideData2D* apData);

  /// Overwrites the four points and normals of a mesh that holds four of each with the
  /// rectangle's corners (clockwise from the top-left) and outward normals. A mesh of any
  /// other shape is left alone.
  void SetCollideMesh(cCollisionMesh2D* apMesh, const cRect2f& aRect);

  /// True when the two meshes' projections on the axis do not overlap (touching included);
  /// otherwise the axis is scaled by the smaller overlap and false is returned.
  bool AxisSeparateMeshes(cVector2f& avAxis, cCollisionMesh2D* apMeshA, cCollisionMesh2D* apMeshB);
  /// The smallest and largest projection of the mesh's points on the axis.
  void CalculateInterval(const cVector2f& avAxis, cCollisionMesh2D* apMesh, float& afMin, float& afMax);

  /// The push of the last CollideBody that hit something.
  const cVector2f& GetLastPush() const { return mvLastPushVec; }

 private:
  cVector2f mvLastPushVec;
  cWorld2D* mpWorld;
};

}  // namespace kes
