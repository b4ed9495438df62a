// Clip regions of a GUI set's frame.
#include "gui/GuiClipRegion.h"

#include "math/Math.h"

namespace kes {

// Keeps a tree of clip rectangles: a child is cut to its parent's rectangle unless the parent's
// width is negative, which sets no limit, and clearing a region deletes the whole subtree below
// it.
cGuiClipRegion::~cGuiClipRegion() { Clear(); }

void cGuiClipRegion::Clear() {
  for (cGuiClipRegion* pChild : mlstChildren) delete pChild;
  mlstChildren.clear();
}

cGuiClipRegion* cGuiClipRegion::CreateChild(const cVector3f& avPos, const cVector2f& avSize) {
  cGuiClipRegion* pChild = new cGuiClipRegion();
  cRect2f rect(avPos.x, avPos.y, avSize.x, avSize.y);
  if (mRect.w >= 0) {
    cMath::ClipRect(rect, mRect);
    if (rect.w < 0) rect.w = 0;
    if (rect.h < 0) rect.h = 0;
  }
  pChild->mRect = rect;
  mlstChildren.push_back(pChild);
  return pChild;
}

}  // namespace kes
