#pragma once
// The 2D renderer: draws a frame of a 2D world in a depth pass, one pass per light and a
// diffuse pass, through the 2D materials.
// Stand-in until the 2D world is built: only the point-light texture that the 2D lit material
// binds in its light pass.

namespace kes {

class iTexture;

class cRenderer2D {
 public:
  /// The radial intensity texture of a 2D point light, or null. Not owned by the stand-in.
  iTexture* GetLightTexture() { return mpLightTexture; }
  void SetLightTexture(iTexture* apTexture) { mpLightTexture = apTexture; }

 private:
  iTexture* mpLightTexture = nullptr;
};

}  // namespace kes
