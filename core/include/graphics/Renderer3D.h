#pragma once
// The 3D renderer: draws the current world through the camera, pass by pass.
// Stand-in: it builds the frame's render list from the world's render container, but no
// world is drawn and no occlusion query is issued yet; it holds the render settings and the
// fog ramp textures that the materials read.

namespace kes {

class iLowLevelGraphics;
class iTexture;
class cResources;
class cRenderSettings;
class cRenderList;
class cWorld3D;
class cCamera3D;

class cRenderer3D {
 public:
  /// Neither module is owned; apResources may be null. Makes the fog ramps through the back
  /// end (null when it makes no textures).
  cRenderer3D(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources);
  /// Deletes the fog ramps and the render settings.
  ~cRenderer3D();

  cRenderer3D(const cRenderer3D&) = delete;
  cRenderer3D& operator=(const cRenderer3D&) = delete;

  /// Starts a new frame's list and fills it with what the camera's frustum sees of the
  /// world's render container. afFrameTime in seconds.
  void UpdateRenderList(cWorld3D* apWorld, cCamera3D* apCamera, float afFrameTime);
  /// Draws the list (nothing yet).
  void RenderWorld(cWorld3D* apWorld, cCamera3D* apCamera, float afFrameTime);
  /// Owned by the renderer; never null.
  cRenderList* GetRenderList() { return mpRenderList; }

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
  cRenderList* mpRenderList;
  iTexture* mpFogLinearSolidTexture;
  iTexture* mpFogLinearAddTexture;
  iTexture* mpFogLinearAlphaTexture;
};

}  // namespace kes
