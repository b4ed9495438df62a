#pragma once
// Occlusion query on OpenGL query objects counting passed samples.

#include "graphics/OcclusionQuery.h"

namespace kes {

/// Needs the back end's GL context current from construction to destruction.
class cOcclusionQueryOGL : public iOcclusionQuery {
 public:
  cOcclusionQueryOGL();
  ~cOcclusionQueryOGL() override;

  cOcclusionQueryOGL(const cOcclusionQueryOGL&) = delete;
  cOcclusionQueryOGL& operator=(const cOcclusionQueryOGL&) = delete;

  void Begin() override;
  void End() override;
  /// A query that was never begun has nothing to wait for: it answers true and keeps its
  /// count, so a caller polling until true cannot spin forever on it.
  bool FetchResults() override;
  int GetSampleCount() override { return mlSampleCount; }

 private:
  int mlSampleCount;
  unsigned int mlQueryId;
  bool mbIssued;  // Begin was called at least once, so the GL query object exists
};

}  // namespace kes
