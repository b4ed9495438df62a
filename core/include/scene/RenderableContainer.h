#pragma once
// The interface of a world's render container: what the renderer and the world ask of the
// structure that files a world's drawables and answers what a frustum sees.

namespace kes {

class iRenderable;
class cFrustum;
class cRenderList;

class iRenderableContainer {
 public:
  virtual ~iRenderableContainer() = default;

  /// Files a drawable; abStatic for fixed geometry that never moves or leaves. False for null.
  virtual bool Add(iRenderable* apRenderable, bool abStatic) = 0;
  /// Takes a dynamic drawable out of everything it is filed in.
  virtual bool Remove(iRenderable* apRenderable) = 0;
  /// Adds to apRenderList what apFrustum sees.
  virtual void GetVisible(cFrustum* apFrustum, cRenderList* apRenderList) = 0;
  /// Re-files what moved while the container was being filled.
  virtual void Compile() = 0;
};

}  // namespace kes
