#pragma once
// The frame's list of objects to draw, filed by kind, with the frame counters that
// drawables compare against.
// Stand-in until the 3D renderer is built: only the global frame counter.

namespace kes {

class cRenderList {
 public:
  /// The frame counter: raised by one each time a list is cleared for a new frame. An
  /// object whose last-render count equals it was drawn in the frame being built.
  static int mlGlobalRenderCount;
};

}  // namespace kes
