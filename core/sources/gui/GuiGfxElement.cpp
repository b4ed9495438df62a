// GUI graphics elements (stand-in: images and the quad).
#include "gui/GuiGfxElement.h"

#include "graphics/ResourceImage.h"

namespace kes {

cGuiGfxElement::cGuiGfxElement(cGui* apGui) : mpMaterial(nullptr), mvTextures{}, mvImages{}, mlTextureNum(0) {
  (void)apGui;
  const cColor white(1, 1, 1, 1);
  const cVector3f vCorners[4] = {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(1, 1, 0), cVector3f(0, 1, 0)};
  for (const cVector3f& vCorner : vCorners) mvVtx.push_back(cVertex(vCorner, vCorner, white));
}

cGuiGfxElement::~cGuiGfxElement() = default;

void cGuiGfxElement::AddImage(cResourceImage* apImage) {
  if (apImage == nullptr || mlTextureNum >= kMaxSlots) return;
  mvImages[mlTextureNum] = apImage;
  mvTextures[mlTextureNum] = apImage->GetTexture();

  const tVertexVec& vImageVtx = apImage->GetVertexVec();
  for (size_t i = 0; i < mvVtx.size() && i < vImageVtx.size(); ++i) mvVtx[i].tex = vImageVtx[i].tex;

  if (mlTextureNum == 0) {
    mvImageSize = cVector2f(static_cast<float>(apImage->GetWidth()), static_cast<float>(apImage->GetHeight()));
  }
  mvActiveSize = mvImageSize;
  ++mlTextureNum;
}

void cGuiGfxElement::SetColor(const cColor& aColor) {
  for (cVertex& vtx : mvVtx) vtx.col = aColor;
}

iTexture* cGuiGfxElement::GetTexture(int alSlot) const {
  return alSlot >= 0 && alSlot < kMaxSlots ? mvTextures[alSlot] : nullptr;
}

cResourceImage* cGuiGfxElement::GetImage(int alSlot) const {
  return alSlot >= 0 && alSlot < kMaxSlots ? mvImages[alSlot] : nullptr;
}

}  // namespace kes
