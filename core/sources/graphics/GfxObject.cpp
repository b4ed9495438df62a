// A 2D image or texture quad with its material.
#include "graphics/GfxObject.h"

#include "graphics/Material.h"
#include "graphics/ResourceImage.h"

namespace kes {

// Builds the quad's vertices once: the image's own when the diffuse slot holds one, otherwise a
// unit square.
cGfxObject::cGfxObject(iMaterial* apMat, const tString& asSourceFile, bool abIsImage)
    : mpMat(apMat), mbIsImage(abIsImage), msSourceFile(asSourceFile) {
  cResourceImage* pImage = mbIsImage ? mpMat->GetImage(eMaterialTexture_Diffuse) : nullptr;
  if (pImage != nullptr) {
    mvVtx = pImage->GetVertexVecCopy(cVector2f(0, 0), cVector2f(-1, -1));
    return;
  }
  // Each corner doubles as its texture coordinate, so the square spans the texture from 0 to 1.
  const cColor white(1, 1, 1, 1);
  const cVector3f vCorners[4] = {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(1, 1, 0), cVector3f(0, 1, 0)};
  for (const cVector3f& vCorner : vCorners) mvVtx.push_back(cVertex(vCorner, vCorner, white));
}

// The object owns its material.
cGfxObject::~cGfxObject() { delete mpMat; }

}  // namespace kes
