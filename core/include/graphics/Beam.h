#pragma once
// A textured strip drawn between two entities (the beam and its end).
// Stand-in until beams are built: a drawable that draws nothing, so that the world can
// make, file and destroy beams.

#include "scene/Renderable.h"

namespace kes {

class cResources;
class cGraphics;

class cBeam : public iRenderable {
 public:
  /// Neither module is owned.
  cBeam(const tString& asName, cResources* apResources, cGraphics* apGraphics) : iRenderable(asName) {
    (void)apResources;
    (void)apGraphics;
  }

  tString GetEntityType() override { return "Beam"; }
  iMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  bool IsShadowCaster() override { return false; }
  cMatrixf* GetModelMatrix(cCamera3D* apCamera) override {
    (void)apCamera;
    return nullptr;
  }
  eRenderableType GetRenderType() override { return eRenderableType_Flat; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
};

}  // namespace kes
