// The render list's frame counter.
#include "graphics/RenderList.h"

namespace kes {

int cRenderList::mlGlobalRenderCount = 0;

}  // namespace kes
