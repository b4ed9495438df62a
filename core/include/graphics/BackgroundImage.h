#pragma once
// A parallax background layer of the 2D world: an atlas image that scrolls with the camera
// by its own factor, drifts with its own velocity and may repeat over the visible area.

#include <vector>

#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"

namespace kes {

class iMaterial;
class iLowLevelGraphics;

typedef std::vector<cVertex> tVertexVec;

/// Made and owned by the 2D drawer (cGraphicsDrawer::AddBackgroundImage). Main thread.
class cBackgroundImage {
 public:
  /// Takes ownership of the material, whose diffuse slot holds the image. avPos: x and y
  /// scroll, z is the depth. avSize: one copy's size in world units. avPosPercent: how
  /// strongly the layer follows the camera on each axis. avVel: added to the position at
  /// every Update.
  cBackgroundImage(iMaterial* apMat, const cVector3f& avPos, bool abTile, const cVector2f& avSize,
                   const cVector2f& avPosPercent, const cVector2f& avVel);
  /// Deletes the material.
  ~cBackgroundImage();

  cBackgroundImage(const cBackgroundImage&) = delete;
  cBackgroundImage& operator=(const cBackgroundImage&) = delete;

  /// Moves by the velocity; a tiled layer steps back by one copy's size on an axis once it
  /// reaches it.
  void Update();
  /// Draws the copies that the visible rectangle (x, y, w, h in world units) needs.
  void Draw(const cRect2f& aCollideRect, iLowLevelGraphics* apLowLevelGraphics);

  const cVector3f& GetPosition() const { return mvPos; }
  iMaterial* GetMaterial() const { return mpMaterial; }

 private:
  iMaterial* mpMaterial;
  tVertexVec mvVtx;
  cVector3f mvPos;
  bool mbTile;
  cVector2f mvSize;
  cVector2f mvPosPercent;
  cVector2f mvVel;
};

}  // namespace kes
