#pragma once
// The frame's list of objects to draw, with the frame counters that drawables compare
// against, and the occlusion queries queued for the frame.
// Stand-in until the 3D renderer is built: it takes each object once per frame, lets it
// update its graphics and keeps it in the order added; no filing by kind, no depth and no
// light pairing; queued queries are kept for the renderer to run.

#include <vector>

#include "math/MathTypes.h"

namespace kes {

class iRenderable;
class cCamera3D;
class iOcclusionQuery;
class iVertexBuffer;

/// One occlusion query for the renderer to run while it draws the frame: the geometry to
/// draw (with its matrix) and whether the depth test is on. Owned by whoever queues it.
class cOcclusionQueryObject {
 public:
  iOcclusionQuery* mpQuery = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
  cMatrixf* mpMatrix = nullptr;
  bool mbDepthTest = false;
};

class cRenderList {
 public:
  /// True only the first time an object is added in a frame: stores the frame count in it,
  /// runs its UpdateGraphics and marks it as drawn this frame.
  bool Add(iRenderable* apObject);
  /// Starts a new frame: raises the global and the list's frame counts; empties the list and
  /// forgets the queued queries.
  void Clear();

  /// What UpdateGraphics receives; set by the renderer before the list is filled.
  void SetCamera(cCamera3D* apCamera) { mpCamera = apCamera; }
  void SetFrameTime(float afFrameTime) { mfFrameTime = afFrameTime; }

  /// The objects added this frame, in the order added.
  const std::vector<iRenderable*>& GetObjects() const { return mvObjects; }
  int GetObjectNum() const { return static_cast<int>(mvObjects.size()); }
  /// This list's frame and the one before it.
  int GetFrameCount() const { return mlFrameCount; }
  int GetLastFrameCount() const { return mlLastFrameCount; }

  /// Queues a query for this frame; apObject must live until the frame is drawn.
  void AddOcclusionQuery(cOcclusionQueryObject* apObject) { mvOcclusionQueries.push_back(apObject); }
  const std::vector<cOcclusionQueryObject*>& GetOcclusionQueries() const { return mvOcclusionQueries; }

  /// The frame counter: raised by one each time a list is cleared for a new frame. An
  /// object whose last-render count equals it was drawn in the frame being built.
  static int mlGlobalRenderCount;

 private:
  int mlFrameCount = 0;
  int mlLastFrameCount = -1;
  cCamera3D* mpCamera = nullptr;
  float mfFrameTime = 0;
  std::vector<iRenderable*> mvObjects;
  std::vector<cOcclusionQueryObject*> mvOcclusionQueries;
};

}  // namespace kes
