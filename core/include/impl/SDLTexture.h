#pragma once
// The OpenGL texture of the SDL back end: one texture object per animation frame, filled
// from SDL bitmaps or raw bytes, with size-down by quality level.

#include <memory>

#include "graphics/Texture.h"

namespace kes {

class cLowLevelGraphicsSDL;
class cPBuffer;
class cSDLPixelFormat;
class cSDLBitmap2D;

class cSDLTexture : public iTexture {
 public:
  /// An empty texture named asName (no texture object yet). A render-target type also gets
  /// its pixel buffer; a cube-map target turns mipmaps off. Neither the pixel format nor the
  /// back end is owned.
  cSDLTexture(const tString& asName, cSDLPixelFormat* apPxlFmt, cLowLevelGraphicsSDL* apLowLevelGraphics,
              eTextureType aType, bool abUseMipMaps, eTextureTarget aTarget, bool abCompress = false);
  /// Deletes the pixel buffer and every texture object.
  ~cSDLTexture() override;

  /// Fails with an error line for render targets, and without one when OpenGL refuses the
  /// image. A size that isn't a power of two gives a warning (not for rectangle targets) but
  /// the texture is made.
  bool CreateFromBitmap(iBitmap2D* apBmp) override;
  /// Needs the cube-map target and at least six bitmaps (fewer: an error line). No size-down
  /// and no mipmaps.
  bool CreateCubeFromBitmapVec(const tBitmap2DVec& avBitmaps) override;
  bool Create(unsigned int alWidth, unsigned int alHeight, const cColor& aCol) override;
  /// A one- or two-dimensional or rectangle texture of avSize filled with aColor (channels as
  /// bytes, 32 bits per texel), with its mip chain when mipmapped; made without an image in
  /// memory. False for render targets, other targets, and sizes OpenGL refuses.
  bool CreateFilled(const cVector2l& avSize, const cColor& aColor);
  /// Stops with false at the first frame that fails; an empty list answers true.
  bool CreateAnimFromBitmapVec(const tBitmap2DVec& avBitmaps) override;
  /// One, two, three or four channels give luminance, luminance-alpha, RGB or RGBA; false
  /// for any other count. Rectangle and cube-map targets get no image.
  bool CreateFromArray(unsigned char* apPixelData, int alChannels, const cVector3<int>& avSize) override;
  /// The mip chain is made here, on the CPU, as the mean of each 2 by 2 block: generating it
  /// on the card costs a software rasteriser a draw per level.
  bool MakeLevels(iBitmap2D* apBmp, cTextureLevels& aLevels) override;
  bool CreateFromLevels(const cTextureLevels& aLevels) override;
  /// Checks the levels as CreateFromLevels does (the same error and warning lines) and keeps
  /// them; the texture object is made from them when first needed: by binding through the back
  /// end or a program's sampler, GetHandle, GetTextureHandle, InitCreation or CreateWaiting.
  /// Making a texture's storage costs a software rasteriser a clear of all of it, so what the
  /// first frame doesn't draw is better made after it.
  bool CreateFromLevelsWhenUsed(const cTextureLevels& aLevels) override;
  bool IsWaiting() const override { return mpWaitingLevels != nullptr; }
  bool CreateWaiting() override;

  void Update(float afTimeStep) override;

  /// Two-dimensional and rectangle targets only; the caller binds the texture first.
  void SetPixels2D(int alLevel, const cVector2<int>& avOffset, const cVector2<int>& avSize,
                   eColorDataFormat aDataFormat, void* apPixelData) override;

  void SetFilter(eTextureFilter aFilter) override;
  void SetAnisotropyDegree(float afX) override;

  float GetGamma() override { return 0; }
  void SetGamma(float afGamma) override { (void)afGamma; }
  int GetHandle() override;

  void SetWrapS(eTextureWrap aMode) override;
  void SetWrapT(eTextureWrap aMode) override;
  void SetWrapR(eTextureWrap aMode) override;

  bool HasAnimation() override { return mvTextureHandles.size() > 1; }
  void NextFrame() override;
  void PrevFrame() override;
  float GetT() override;
  float GetTimeCount() override { return mfTimeCount; }
  void SetTimeCount(float afX) override { mfTimeCount = afX; }
  int GetCurrentLowlevelHandle() override { return static_cast<int>(GetTextureHandle()); }

  /// The texture object of the frame shown now: the integer part of the time count with two
  /// or more frames, else the first; 0 when there is none.
  unsigned int GetTextureHandle();
  /// Enables the texture's target on the active unit and binds the frame's texture object
  /// (frames outside the list: nothing). The back end's record of the unit's texture is not
  /// told, so callers bind through the back end's SetTexture when they draw.
  void InitCreation(int alFrame);
  /// The number of texture objects (animation frames).
  int GetFrameNum() const { return IsWaiting() ? 1 : static_cast<int>(mvTextureHandles.size()); }
  bool IsCreated() const { return mbContainsData; }
  /// The pixel buffer of a render-target texture; null for other types.
  cPBuffer* GetPBuffer() { return mpPBuffer; }

 private:
  bool CreateFromBitmapToHandle(cSDLBitmap2D* apBitmap, int alHandleIdx);
  /// Whether the levels suit this texture: some, reaching 1 by 1 when mipmapped, one row for
  /// a one-dimensional target. With abWarn, a size that isn't a power of two is warned of.
  bool LevelsFit(const cTextureLevels& aLevels, bool abWarn) const;
  /// Uploads the levels into the frame's texture object: all of them when the texture is
  /// mipmapped (false when they don't reach 1 by 1), else level 0; then PostCreation.
  bool UploadLevels(const cTextureLevels& aLevels, int alHandleIdx, bool abWarn = true);
  /// A new creation replaces levels still waiting.
  void DropWaiting();
  /// Whether the texture's uploads carry a mip chain: mipmapped one- and two-dimensional ones.
  bool UsesMipChain() const;
  /// Sampling settings after an upload: filters, repeat wraps; marks the texture created.
  void PostCreation(unsigned int alGLTarget);
  unsigned int GetMinFilter() const;
  /// The bounds of the time count after a move up (abUp) or down.
  void CheckFrameBounds(bool abUp);
  void SetWrap(unsigned int alGLParam, eTextureWrap aMode);
  unsigned int GenerateName();
  void DeleteNames();

  std::vector<unsigned int> mvTextureHandles;
  bool mbContainsData;
  cLowLevelGraphicsSDL* mpGfxSDL;
  float mfTimeCount;
  float mfTimeDir;
  cPBuffer* mpPBuffer;
  /// Whether the texture objects hold mipmap chains, which the minifying filter depends on.
  bool mbHasMipMaps;
  /// The levels of a waiting texture, and the wraps S, T and R set while it waits (-1: none).
  std::unique_ptr<cTextureLevels> mpWaitingLevels;
  int mvWaitingWraps[3] = {-1, -1, -1};
};

}  // namespace kes
