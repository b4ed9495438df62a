#pragma once
// The graphics module: sits between the graphics back end and everything that draws, and
// owns the graphics systems the rest of the engine reaches through it.

#include "system/String.h"

namespace kes {

class iLowLevelGraphics;
class iLowLevelResources;
class cResources;
class cRenderer2D;
class cRenderer3D;
class cRendererPostEffects;
class cRenderList;
class cMeshCreator;
class cMaterialHandler;
class cGraphicsDrawer;

/// Made by the platform setup; the engine root calls Init once and deletes the module at
/// shut-down. Main thread only.
class cGraphics {
 public:
  /// Neither back end is owned: the platform setup deletes them after this module. The
  /// owned systems stay null until Init.
  cGraphics(iLowLevelGraphics* apLowLevelGraphics, iLowLevelResources* apLowLevelResources);
  /// Deletes the owned systems; never the back ends.
  ~cGraphics();

  cGraphics(const cGraphics&) = delete;
  cGraphics& operator=(const cGraphics&) = delete;

  /// Opens the window through the back end (a display that cannot be opened ends the
  /// process there) and creates the graphics systems. Width and height in pixels;
  /// abFullscreen non-zero for full screen; alMultisampling the samples per pixel, 0 = off.
  /// Always true.
  bool Init(int alWidth, int alHeight, int alBpp, int abFullscreen, int alMultisampling, const tString& asWindowCaption,
            cResources* apResources);

  iLowLevelGraphics* GetLowLevel() { return mpLowLevelGraphics; }
  /// Null until Init.
  cMaterialHandler* GetMaterialHandler() { return mpMaterialHandler; }
  /// The 2D drawer; null until Init.
  cGraphicsDrawer* GetDrawer() { return mpDrawer; }
  /// Null until Init.
  cRenderer2D* GetRenderer2D() { return mpRenderer2D; }
  /// Null until Init.
  cRenderer3D* GetRenderer3D() { return mpRenderer3D; }
  /// Null until Init.
  cRendererPostEffects* GetRendererPostEffects() { return mpRendererPostEffects; }
  /// Null until Init.
  cRenderList* GetRenderList() { return mpRenderList; }
  /// Null until Init.
  cMeshCreator* GetMeshCreator() { return mpMeshCreator; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelResources* mpLowLevelResources;
  cGraphicsDrawer* mpDrawer;
  cMaterialHandler* mpMaterialHandler;
  cRenderer2D* mpRenderer2D;
  cRenderer3D* mpRenderer3D;
  cRendererPostEffects* mpRendererPostEffects;
  cRenderList* mpRenderList;
  cMeshCreator* mpMeshCreator;
};

}  // namespace kes
