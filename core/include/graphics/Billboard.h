#pragma once
// A camera-facing or axis-turning textured quad placed in a 3D world, optionally a halo.
// Stand-in until billboards are built: a drawable with a size and a material that draws
// nothing, so that the world can make, file and destroy billboards.

#include "math/MathTypes.h"
#include "scene/Renderable.h"

namespace kes {

class cResources;
class cGraphics;
class iMaterial;

class cBillboard : public iRenderable {
 public:
  /// Neither module is owned. The box is the size around the billboard's position.
  cBillboard(const tString& asName, const cVector2f& avSize, cResources* apResources, cGraphics* apGraphics)
      : iRenderable(asName), mvSize(avSize), mpMaterial(nullptr) {
    (void)apResources;
    (void)apGraphics;
    mBoundingVolume.SetSize(cVector3f(avSize.x, avSize.y, avSize.x));
  }

  tString GetEntityType() override { return "Billboard"; }
  iMaterial* GetMaterial() override { return mpMaterial; }
  /// The stand-in holds the material without releasing it.
  void SetMaterial(iMaterial* apMaterial) { mpMaterial = apMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  bool IsShadowCaster() override { return false; }
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override {
    (void)apCamera;
    return nullptr;
  }
  eRenderableType GetRenderType() override { return eRenderableType_Flat; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  const cVector2f& GetSize() const { return mvSize; }

 private:
  cVector2f mvSize;
  iMaterial* mpMaterial;
};

}  // namespace kes
