// Occlusion queries on GL query objects.
#include "impl/OcclusionQueryOGL.h"

#include <epoxy/gl.h>

namespace kes {

cOcclusionQueryOGL::cOcclusionQueryOGL() : mlSampleCount(0), mlQueryId(0), mbIssued(false) {
  glGenQueriesARB(1, &mlQueryId);
}

cOcclusionQueryOGL::~cOcclusionQueryOGL() { glDeleteQueriesARB(1, &mlQueryId); }

void cOcclusionQueryOGL::Begin() {
  glBeginQueryARB(GL_SAMPLES_PASSED_ARB, mlQueryId);
  mbIssued = true;
}

void cOcclusionQueryOGL::End() { glEndQueryARB(GL_SAMPLES_PASSED_ARB); }

bool cOcclusionQueryOGL::FetchResults() {
  // A generated name gets its query object only at the first Begin; asking GL about it
  // before that is an error that leaves the answer unwritten.
  if (!mbIssued) return true;

  GLuint lAvailable = 0;
  glGetQueryObjectuivARB(mlQueryId, GL_QUERY_RESULT_AVAILABLE_ARB, &lAvailable);
  if (lAvailable == 0) return false;

  GLuint lSamples = 0;
  glGetQueryObjectuivARB(mlQueryId, GL_QUERY_RESULT_ARB, &lSamples);
  mlSampleCount = static_cast<int>(lSamples);
  return true;
}

}  // namespace kes
