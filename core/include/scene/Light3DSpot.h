#pragma once
// A spot light: shines in a cone, coloured by a projected texture.
// Stand-in until the scene module is built: the projected texture and the view-projection
// matrix are set directly instead of being derived from the light's frustum.

#include "scene/Light3D.h"

namespace kes {

class cLight3DSpot : public iLight3D {
 public:
  explicit cLight3DSpot(const tString& asName, cResources* apResources = nullptr)
      : iLight3D(asName, eLight3DType_Spot, apResources), m_mtxViewProj(cMatrixf::Identity) {}

  /// The texture projected through the cone, or null. Not owned by the stand-in.
  iTexture* GetTexture() const { return mpTexture; }
  void SetTexture(iTexture* apTexture) { mpTexture = apTexture; }

  /// Maps world space to the spot texture's (s, t, depth, q), bias included; the renderer
  /// hands it to the light programs as "spotViewProj".
  const cMatrixf& GetViewProjMatrix() const { return m_mtxViewProj; }
  void SetViewProjMatrix(const cMatrixf& a_mtxX) { m_mtxViewProj = a_mtxX; }

 private:
  iTexture* mpTexture = nullptr;
  cMatrixf m_mtxViewProj;
};

}  // namespace kes
