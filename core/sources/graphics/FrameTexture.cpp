// The texture half of an atlas frame.
#include "graphics/FrameTexture.h"

#include "graphics/Texture.h"

namespace kes {

cFrameTexture::cFrameTexture(iTexture* apTex, int alHandle) : mlPicCount(0), mpTexture(apTex), mlHandle(alHandle) {}

cFrameTexture::~cFrameTexture() { delete mpTexture; }

}  // namespace kes
