#pragma once
// The frame's list of objects to draw, with the frame counters that drawables compare
// against.
// Stand-in until the 3D renderer is built: it takes each object once per frame, lets it
// update its graphics and keeps it in the order added; no filing by kind, no depth, no
// light pairing and no occlusion queries.

#include <vector>

namespace kes {

class iRenderable;
class cCamera3D;

class cRenderList {
 public:
  cRenderList() : mlFrameCount(0), mlPrevFrameCount(-1), mpCamera(nullptr), mfFrameTime(0) {}

  /// True only the first time an object is added in a frame: stores the frame count in it,
  /// runs its UpdateGraphics and marks it as drawn this frame.
  bool Add(iRenderable* apObject);
  /// Starts a new frame: raises the global and the list's frame counts; empties the list.
  void Clear();

  /// What UpdateGraphics receives; set by the renderer before the list is filled.
  void SetCamera(cCamera3D* apCamera) { mpCamera = apCamera; }
  void SetFrameTime(float afFrameTime) { mfFrameTime = afFrameTime; }

  /// The objects added this frame, in the order added.
  const std::vector<iRenderable*>& GetObjects() const { return mvObjects; }
  int GetObjectNum() const { return static_cast<int>(mvObjects.size()); }
  int GetFrameCount() const { return mlFrameCount; }

  /// The frame counter: raised by one each time a list is cleared for a new frame. An
  /// object whose last-render count equals it was drawn in the frame being built.
  static int mlGlobalRenderCount;

 private:
  int mlFrameCount;
  int mlPrevFrameCount;
  cCamera3D* mpCamera;
  float mfFrameTime;
  std::vector<iRenderable*> mvObjects;
};

}  // namespace kes
