#pragma once
// An occlusion query: counts the samples of the geometry drawn between Begin and End that
// passed the depth test. Made and destroyed by the graphics back end.

namespace kes {

class iOcclusionQuery {
 public:
  virtual ~iOcclusionQuery() = default;

  /// Starts counting. Only one query may be counting at a time.
  virtual void Begin() = 0;
  virtual void End() = 0;
  /// Never waits: true once the count of the last Begin/End is in (and stored), false while
  /// the GPU has not finished it, keeping the earlier count.
  virtual bool FetchResults() = 0;
  /// The count of the last successful fetch; 0 before any.
  virtual int GetSampleCount() = 0;
};

}  // namespace kes
