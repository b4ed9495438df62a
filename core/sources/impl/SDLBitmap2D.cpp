// Bitmaps on SDL surfaces.
#include "impl/SDLBitmap2D.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "impl/SDLPixelFormat.h"

namespace kes {

// Keeps an image in an SDL surface that the bitmap owns: it comes in through the second
// constructor or is made by Create, and the destructor frees it. A bitmap made from a pixel format
// alone has no surface until Create succeeds, and until then drawing does nothing and the getters
// give null or 0. Width, height and depth are copies of the surface's own values, so they must be
// set again whenever the surface changes.
cSDLBitmap2D::cSDLBitmap2D(cSDLPixelFormat* apPxlFmt)
    : iBitmap2D("SDL"), mpSurface(nullptr), mpSDLPixelFmt(apPxlFmt->GetSDLPixelFormat()) {}

cSDLBitmap2D::cSDLBitmap2D(SDL_Surface* apSurface, cSDLPixelFormat* apPxlFmt, const tString& asType)
    : iBitmap2D("SDL"), msFileType(asType), mpSurface(apSurface), mpSDLPixelFmt(apPxlFmt->GetSDLPixelFormat()) {
  if (mpSurface != nullptr) {
    mlWidth = mpSurface->w;
    mlHeight = mpSurface->h;
    mlBpp = mpSurface->format->BitsPerPixel;
  }
}

cSDLBitmap2D::~cSDLBitmap2D() {
  if (mpSurface != nullptr) SDL_FreeSurface(mpSurface);
}

// Nothing is written; every call reports failure.
bool cSDLBitmap2D::SaveToFile(const tString& asFile) {
  (void)asFile;
  return false;
}

void cSDLBitmap2D::DrawToBitmap(iBitmap2D* apDest, const cVector2<int>& avDestPos) {
  cSDLBitmap2D* pDest = static_cast<cSDLBitmap2D*>(apDest);
  SDL_Surface* pDestSurface = pDest->GetSurface();
  if (mpSurface == nullptr || pDestSurface == nullptr) return;

  // Without blending the blit copies colour and alpha as they are; SDL would otherwise
  // blend a surface with an alpha channel over the destination.
  SDL_BlendMode oldMode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(mpSurface, &oldMode);
  SDL_SetSurfaceBlendMode(mpSurface, SDL_BLENDMODE_NONE);
  SDL_Rect destRect = {avDestPos.x, avDestPos.y, mpSurface->w, mpSurface->h};
  int lResult = SDL_UpperBlit(mpSurface, nullptr, pDestSurface, &destRect);
  // Put back before the result is looked at, so a failed blit also leaves the source as it was.
  SDL_SetSurfaceBlendMode(mpSurface, oldMode);
  if (lResult != 0) return;

  // The alpha pass below reads and writes whole 32-bit pixels. For other depths, or a destination
  // without alpha, the blit's result stands.
  if (mpSurface->format->BytesPerPixel != 4 || pDestSurface->format->BytesPerPixel != 4) return;
  if (pDestSurface->format->Amask == 0) return;

  // destRect now holds the clipped rectangle; the source pixel of a destination pixel is
  // offset by the requested position.
  if (SDL_MUSTLOCK(mpSurface)) SDL_LockSurface(mpSurface);
  if (SDL_MUSTLOCK(pDestSurface)) SDL_LockSurface(pDestSurface);
  const SDL_PixelFormat* pSrcFmt = mpSurface->format;
  const SDL_PixelFormat* pDestFmt = pDestSurface->format;
  for (int y = destRect.y; y < destRect.y + destRect.h; ++y) {
    const Uint8* pSrcRow = static_cast<const Uint8*>(mpSurface->pixels) + (y - avDestPos.y) * mpSurface->pitch;
    Uint8* pDestRow = static_cast<Uint8*>(pDestSurface->pixels) + y * pDestSurface->pitch;
    for (int x = destRect.x; x < destRect.x + destRect.w; ++x) {
      // Drawn at x = -16, a 64 pixel wide source is clipped to destRect.x = 0 and w = 48, so
      // destination column 0 reads source column 0 - (-16) = 16.
      Uint32 lSrc = reinterpret_cast<const Uint32*>(pSrcRow)[x - avDestPos.x];
      Uint8 r, g, b, a;
      SDL_GetRGBA(lSrc, pSrcFmt, &r, &g, &b, &a);
      Uint32& lDest = reinterpret_cast<Uint32*>(pDestRow)[x];
      // Only the alpha bits are replaced. A source format without alpha gives a = 255, which makes
      // the pixel opaque.
      lDest = (lDest & ~pDestFmt->Amask) | ((static_cast<Uint32>(a) << pDestFmt->Ashift) & pDestFmt->Amask);
    }
  }
  if (SDL_MUSTLOCK(pDestSurface)) SDL_UnlockSurface(pDestSurface);
  if (SDL_MUSTLOCK(mpSurface)) SDL_UnlockSurface(mpSurface);
}

// The surface is 32 bits deep whatever alBpp asks for. The new one is made before the old is
// freed, so a failure leaves the old image and its sizes usable.
bool cSDLBitmap2D::Create(cVector2<int> avSize, unsigned int alBpp) {
  (void)alBpp;
  SDL_Surface* pSurface = SDL_CreateRGBSurface(0, avSize.x, avSize.y, 32, mpSDLPixelFmt->Rmask, mpSDLPixelFmt->Gmask,
                                               mpSDLPixelFmt->Bmask, mpSDLPixelFmt->Amask);
  if (pSurface == nullptr) return false;
  if (mpSurface != nullptr) SDL_FreeSurface(mpSurface);
  mpSurface = pSurface;
  mlWidth = mpSurface->w;
  mlHeight = mpSurface->h;
  mlBpp = mpSurface->format->BitsPerPixel;
  return true;
}

void cSDLBitmap2D::FillRect(const cRect2<int>& aRect, const cColor& aColor) {
  if (mpSurface == nullptr) return;
  // A width or height below 1 stands for the whole bitmap's. The corner still counts: x = 10 with
  // w = 0 on a 64 pixel wide bitmap asks for columns 10 to 73, and SDL clips that to 10 to 63.
  SDL_Rect rect = {aRect.x, aRect.y, aRect.w < 1 ? mlWidth : aRect.w, aRect.h < 1 ? mlHeight : aRect.h};
  Uint32 lColor = SDL_MapRGBA(mpSurface->format, ChannelToByte(aColor.r), ChannelToByte(aColor.g),
                              ChannelToByte(aColor.b), ChannelToByte(aColor.a));
  SDL_FillRect(mpSurface, &rect, lColor);
}

void* cSDLBitmap2D::GetRawData() { return mpSurface != nullptr ? mpSurface->pixels : nullptr; }

int cSDLBitmap2D::GetNumChannels() { return mpSurface != nullptr ? mpSurface->format->BytesPerPixel : 0; }

}  // namespace kes
