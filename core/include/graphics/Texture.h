#pragma once
// A picture on the graphics card: one texture object, or one per frame for an animated
// texture, with its sampling settings. Also a resource, so the texture manager shares it
// by name and counts its users.

#include <vector>

#include "graphics/GraphicsTypes.h"
#include "graphics/LowLevelPicture.h"
#include "math/MathTypes.h"
#include "resources/ResourceBase.h"

namespace kes {

class cTextureLevels;
class iBitmap2D;
class iLowLevelGraphics;

typedef std::vector<iBitmap2D*> tBitmap2DVec;

/// How an animated texture runs past its last frame: loop back to the first, or turn and
/// run backwards (any value other than loop does that).
enum eTextureAnimMode : int {
  eTextureAnimMode_None = 0,
  eTextureAnimMode_Loop = 1,
  eTextureAnimMode_Oscillate = 2,
  eTextureAnimMode_LastEnum
};

/// Every creation operation may be repeated and reuses existing texture objects. All
/// operations need the OpenGL context (main thread).
class iTexture : public iLowLevelPicture, public iResourceBase {
 public:
  /// asType names the implementation ("OGL"). The back end is not owned.
  iTexture(const tString& asName, const tString& asType, iLowLevelGraphics* apLowLevelGraphics, eTextureType aTexType,
           bool abUseMipMaps, eTextureTarget aTarget, bool abCompress = false)
      : iLowLevelPicture(asType),
        iResourceBase(asName, 0),
        mType(aTexType),
        mTarget(aTarget),
        mTextureFilter(eTextureFilter_Bilinear),
        mfTextureAnisotropy(1.0f),
        mbUseMipMaps(abUseMipMaps),
        mbCompress(abCompress),
        mpLowLevelGraphics(apLowLevelGraphics),
        mfFrameTime(1.0f),
        mAnimMode(eTextureAnimMode_Loop),
        mlSizeLevel(0),
        mvMinLevelSize(16, 16) {}
  ~iTexture() override = default;

  /// Textures carry no alpha information of their own: always false.
  bool HasAlpha() override { return false; }

  /// Resource operations: Reload answers false, the others do nothing.
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  //-------------------------------------------------------------------------------------
  // Creation. Each answers false when the texture couldn't be made.

  /// Uploads the bitmap into the first texture object (made when there is none).
  virtual bool CreateFromBitmap(iBitmap2D* apBmp) = 0;
  /// The images CreateFromBitmap uploads for this texture's target, mipmap setting and size
  /// level: the bitmap in a layout the card takes, sized down, with its mip chain when
  /// mipmapped. One- and two-dimensional and rectangle textures only; false for others, for a
  /// bitmap that can't be read, and on back ends that upload bitmaps in some other way.
  virtual bool MakeLevels(iBitmap2D* apBmp, cTextureLevels& aLevels) {
    (void)apBmp;
    (void)aLevels;
    return false;
  }
  /// Uploads levels that MakeLevels made for a texture with the same settings (in this run or
  /// in an earlier one) into the first texture object, as CreateFromBitmap would: false when
  /// they don't fit this texture (a mipmapped texture given a single level, a one-dimensional
  /// one given several rows) or the card refuses them.
  virtual bool CreateFromLevels(const cTextureLevels& aLevels) {
    (void)aLevels;
    return false;
  }
  /// As CreateFromLevels, but the texture object may wait until the texture is first bound,
  /// its handle is asked for or CreateWaiting runs: sizes, filters and wraps are set at once,
  /// and the levels are kept until then. Back ends that can't wait create at once.
  virtual bool CreateFromLevelsWhenUsed(const cTextureLevels& aLevels) { return CreateFromLevels(aLevels); }
  /// Whether the texture keeps levels that wait for their texture object.
  virtual bool IsWaiting() const { return false; }
  /// Makes the texture object of a waiting texture now; false when it couldn't be made (the
  /// texture then has none and is no longer waiting).
  virtual bool CreateWaiting() { return true; }
  /// A cube map from six bitmaps in the face order +x, -x, +y, -y, +z, -z.
  virtual bool CreateCubeFromBitmapVec(const tBitmap2DVec& avBitmaps) = 0;
  /// Render targets only: an image of alWidth by alHeight pixels, nothing uploaded.
  virtual bool Create(unsigned int alWidth, unsigned int alHeight, const cColor& aCol) = 0;
  /// One animation frame per bitmap, in order.
  virtual bool CreateAnimFromBitmapVec(const tBitmap2DVec& avBitmaps) = 0;
  /// Raw bytes, alChannels (1 to 4) per texel, avSize texels (x, y, z).
  virtual bool CreateFromArray(unsigned char* apPixelData, int alChannels, const cVector3<int>& avSize) = 0;

  /// Advances the animation by afTimeStep seconds.
  virtual void Update(float afTimeStep) = 0;

  /// Replaces a sub-rectangle (pixels) of level alLevel of the texture that is bound now.
  virtual void SetPixels2D(int alLevel, const cVector2<int>& avOffset, const cVector2<int>& avSize,
                           eColorDataFormat aDataFormat, void* apPixelData) = 0;

  //-------------------------------------------------------------------------------------
  // Sampling

  virtual void SetFilter(eTextureFilter aFilter) = 0;
  /// Ignored unless the card filters anisotropically and 1 <= afX <= its maximum degree.
  virtual void SetAnisotropyDegree(float afX) = 0;

  virtual float GetGamma() = 0;
  virtual void SetGamma(float afGamma) = 0;
  /// The first texture object's name.
  virtual int GetHandle() = 0;

  /// Wraps apply at once to a created texture and are not stored: a texture not created yet
  /// ignores them, and a later upload sets repeat again. A waiting texture counts as created:
  /// its wraps are applied when its texture object is made.
  virtual void SetWrapS(eTextureWrap aMode) = 0;
  virtual void SetWrapT(eTextureWrap aMode) = 0;
  virtual void SetWrapR(eTextureWrap aMode) = 0;

  //-------------------------------------------------------------------------------------
  // Animation (the time count is the position in frames)

  /// True with two or more frames.
  virtual bool HasAnimation() = 0;
  virtual void NextFrame() = 0;
  virtual void PrevFrame() = 0;
  /// The fraction of the time count, for blending two frames.
  virtual float GetT() = 0;
  virtual float GetTimeCount() = 0;
  virtual void SetTimeCount(float afX) = 0;
  /// The texture object of the frame shown now.
  virtual int GetCurrentLowlevelHandle() = 0;

  //-------------------------------------------------------------------------------------

  eTextureType GetTextureType() const { return mType; }
  eTextureTarget GetTarget() const { return mTarget; }
  eTextureFilter GetFilter() const { return mTextureFilter; }
  float GetAnisotropyDegree() const { return mfTextureAnisotropy; }
  bool UsesMipMaps() const { return mbUseMipMaps; }
  bool IsCompressed() const { return mbCompress; }

  /// Seconds per animation frame.
  void SetFrameTime(float afX) { mfFrameTime = afX; }
  float GetFrameTime() const { return mfFrameTime; }
  void SetAnimMode(eTextureAnimMode aMode) { mAnimMode = aMode; }
  eTextureAnimMode GetAnimMode() const { return mAnimMode; }

  /// Each level halves the size of later uploads, down to the minimum size's width.
  void SetSizeLevel(unsigned int alLevel) { mlSizeLevel = alLevel; }
  unsigned int GetSizeLevel() const { return mlSizeLevel; }
  void SetMinLevelSize(const cVector2<int>& avSize) { mvMinLevelSize = avSize; }
  const cVector2<int>& GetMinLevelSize() const { return mvMinLevelSize; }

 protected:
  eTextureType mType;
  eTextureTarget mTarget;
  eTextureFilter mTextureFilter;
  float mfTextureAnisotropy;
  bool mbUseMipMaps;
  bool mbCompress;
  iLowLevelGraphics* mpLowLevelGraphics;
  float mfFrameTime;
  eTextureAnimMode mAnimMode;
  unsigned int mlSizeLevel;
  cVector2<int> mvMinLevelSize;
};

}  // namespace kes
