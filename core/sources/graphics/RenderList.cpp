// The render list's frame counting and queued occlusion queries.
#include "graphics/RenderList.h"

#include "scene/Renderable.h"

namespace kes {

int cRenderList::mlGlobalRenderCount = 0;

bool cRenderList::Add(iRenderable* apObject) {
  if (apObject->GetRenderCount() == mlFrameCount) return false;
  apObject->SetRenderCount(mlFrameCount);
  apObject->UpdateGraphics(mpCamera, mfFrameTime, this);
  apObject->SetLastRenderCount(mlGlobalRenderCount);
  mvObjects.push_back(apObject);
  return true;
}

void cRenderList::Clear() {
  ++mlGlobalRenderCount;
  mlLastFrameCount = mlFrameCount;
  ++mlFrameCount;
  mvObjects.clear();
  mvOcclusionQueries.clear();
}

}  // namespace kes
