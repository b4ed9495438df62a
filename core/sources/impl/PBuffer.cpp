// The render-target pixel buffer: settings only, never current.
#include "impl/PBuffer.h"

namespace kes {

// Records the size, clear colour and mipmap, depth and stencil choices of a pixel buffer. No
// graphics call is made: Init just stores its arguments and succeeds, and binding does nothing.
cPBuffer::cPBuffer(iLowLevelGraphics* apLowLevelGraphics, bool abMipMaps, bool abUseDepth, bool abUseStencil)
    : mpLowLevelGraphics(apLowLevelGraphics),
      mbMipMaps(abMipMaps),
      mbUseDepth(abUseDepth),
      mbUseStencil(abUseStencil),
      mlWidth(0),
      mlHeight(0),
      mClearColor(0, 0, 0, 0) {}

cPBuffer::~cPBuffer() {
  mvAttribFormat.clear();
  mvAttribBuffer.clear();
}

bool cPBuffer::Init(unsigned int alWidth, unsigned int alHeight, cColor aCol) {
  mlWidth = static_cast<int>(alWidth);
  mlHeight = static_cast<int>(alHeight);
  mClearColor = aCol;
  return true;
}

// Reports failure every time, since there is no context to switch to.
bool cPBuffer::MakeCurrentContext() { return false; }

void cPBuffer::Bind() {}

void cPBuffer::UnBind() {}

}  // namespace kes
