#pragma once
// The frame's list of objects to draw, filed by kind, with the frame counters that
// drawables compare against.
// Stand-in until the 3D renderer is built: the frame counters and the queued occlusion
// queries.

#include <vector>

#include "math/MathTypes.h"

namespace kes {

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
  /// A new frame: the frame counters rise by one and the queued queries are forgotten.
  void Clear();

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
  std::vector<cOcclusionQueryObject*> mvOcclusionQueries;
};

}  // namespace kes
