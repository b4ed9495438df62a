#pragma once
// The 3D renderer: draws the current world through the camera, pass by pass.
// Stand-in: no world is drawn and no occlusion query is issued yet; it holds the render
// settings and the fog ramp textures that the materials read.

namespace kes {

class iLowLevelGraphics;
class iTexture;
class cResources;
class cRenderSettings;

class cRenderer3D {
 public:
  /// Neither module is owned; apResources may be null. Makes the fog ramps through the back
  /// end (null when it makes no textures).
  cRenderer3D(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources);
  /// Deletes the fog ramps and the render settings.
  ~cRenderer3D();

  cRenderer3D(const cRenderer3D&) = delete;
  cRenderer3D& operator=(const cRenderer3D&) = delete;

  /// Collects the results of the occlusion queries issued in the frame just shown.
  void FetchOcclusionQueries() {}

  /// Owned by the renderer; never null.
  cRenderSettings* GetRenderSettings() { return mpRenderSettings; }
  /// One-dimensional fog ramps, 256 texels of (luminance, alpha): "FogLinearAdd" is (i, i),
  /// "FogLinearAlpha" (255, i) for texel i. Null when the back end made no texture.
  iTexture* GetFogAddTexture() { return mpFogLinearAddTexture; }
  iTexture* GetFogAlphaTexture() { return mpFogLinearAlphaTexture; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  cResources* mpResources;
  cRenderSettings* mpRenderSettings;
  iTexture* mpFogLinearSolidTexture;
  iTexture* mpFogLinearAddTexture;
  iTexture* mpFogLinearAlphaTexture;
};

}  // namespace kes
