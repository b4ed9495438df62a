#pragma once
// The pixel buffer behind render-target textures. Off-screen contexts of this kind are not
// available here, so it never becomes current: rendering always goes to the window.

#include <vector>

#include "math/MathTypes.h"

namespace kes {

class iLowLevelGraphics;

class cPBuffer {
 public:
  /// Only records the settings; no GL or window-system call is made. The back end is not owned.
  explicit cPBuffer(iLowLevelGraphics* apLowLevelGraphics = nullptr, bool abMipMaps = false, bool abUseDepth = true,
                    bool abUseStencil = true);
  /// Frees the attribute lists.
  ~cPBuffer();

  cPBuffer(const cPBuffer&) = delete;
  cPBuffer& operator=(const cPBuffer&) = delete;

  /// Records the size in pixels and the clear colour. Always true.
  bool Init(unsigned int alWidth, unsigned int alHeight, cColor aCol);
  /// Would make the buffer the drawing target; always false here.
  bool MakeCurrentContext();
  /// Would bind the buffer as the texture's image; does nothing.
  void Bind();
  void UnBind();

  int GetWidth() const { return mlWidth; }
  int GetHeight() const { return mlHeight; }
  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  bool UsesMipMaps() const { return mbMipMaps; }
  bool UsesDepth() const { return mbUseDepth; }
  bool UsesStencil() const { return mbUseStencil; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  bool mbMipMaps;
  bool mbUseDepth;
  bool mbUseStencil;
  int mlWidth;
  int mlHeight;
  cColor mClearColor;
  std::vector<int> mvAttribFormat;
  std::vector<int> mvAttribBuffer;
};

}  // namespace kes
