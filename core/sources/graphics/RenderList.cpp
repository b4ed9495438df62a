// The render list's frame counters and queued occlusion queries.
#include "graphics/RenderList.h"

namespace kes {

int cRenderList::mlGlobalRenderCount = 0;

void cRenderList::Clear() {
  ++mlGlobalRenderCount;
  mlLastFrameCount = mlFrameCount;
  ++mlFrameCount;
  mvOcclusionQueries.clear();
}

}  // namespace kes
