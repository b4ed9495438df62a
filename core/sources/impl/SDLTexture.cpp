// OpenGL textures of the SDL back end.
#include "impl/SDLTexture.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "graphics/TextureLevels.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/PBuffer.h"
#include "impl/SDLBitmap2D.h"
#include "math/Math.h"
#include "system/Log.h"

namespace kes {

namespace {

GLenum TextureBindingQuery(GLenum alTarget) {
  switch (alTarget) {
    case GL_TEXTURE_1D:
      return GL_TEXTURE_BINDING_1D;
    case GL_TEXTURE_RECTANGLE:
      return GL_TEXTURE_BINDING_RECTANGLE;
    case GL_TEXTURE_CUBE_MAP:
      return GL_TEXTURE_BINDING_CUBE_MAP;
    case GL_TEXTURE_3D:
      return GL_TEXTURE_BINDING_3D;
    default:
      return GL_TEXTURE_BINDING_2D;
  }
}

// Creation and sampling changes bind the texture's own objects on the active unit. The
// back end records which texture each unit holds and skips binding one it thinks is
// there, so the unit's binding and enable switch are put back afterwards; tightly packed
// rows need an unpack alignment of 1 and no row length meanwhile.
class cTextureUnitGuard {
 public:
  explicit cTextureUnitGuard(GLenum alTarget) : mlTarget(alTarget) {
    glGetIntegerv(TextureBindingQuery(alTarget), &mlBinding);
    mbEnabled = glIsEnabled(alTarget);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &mlAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &mlRowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glEnable(alTarget);
  }
  ~cTextureUnitGuard() {
    glBindTexture(mlTarget, static_cast<GLuint>(mlBinding));
    if (mbEnabled)
      glEnable(mlTarget);
    else
      glDisable(mlTarget);
    glPixelStorei(GL_UNPACK_ALIGNMENT, mlAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, mlRowLength);
  }
  /// A texture object of the unit replaced by a new one: the unit gets the new one back.
  void Replaced(GLuint alOld, GLuint alNew) {
    if (static_cast<GLuint>(mlBinding) == alOld) mlBinding = static_cast<GLint>(alNew);
  }

 private:
  GLenum mlTarget;
  GLint mlBinding = 0;
  GLboolean mbEnabled = GL_FALSE;
  GLint mlAlignment = 4;
  GLint mlRowLength = 0;
};

void ClearGLErrors() {
  // Bounded: a lost context can report an error on every call.
  for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

bool IsGreyRamp(const SDL_Palette* apPalette) {
  if (apPalette == nullptr) return false;
  for (int i = 0; i < apPalette->ncolors; ++i) {
    const SDL_Color& c = apPalette->colors[i];
    if (c.r != i || c.g != i || c.b != i) return false;
  }
  return true;
}

// A bitmap's pixels in a layout OpenGL takes: the bitmap's own surface, or an RGBA copy of
// it. Palette images with a grey ramp go up as luminance; any other palette, and any format
// OpenGL has no direct layout for, is converted so that colours (not palette indices) are
// uploaded.
class cUploadSource {
 public:
  ~cUploadSource() {
    if (mpSurface != nullptr && SDL_MUSTLOCK(mpSurface)) SDL_UnlockSurface(mpSurface);
    if (mpConverted != nullptr) SDL_FreeSurface(mpConverted);
  }

  bool Init(cSDLBitmap2D* apBitmap) {
    SDL_Surface* pSurface = apBitmap != nullptr ? apBitmap->GetSurface() : nullptr;
    if (pSurface == nullptr) return false;
    bool bConvert = false;
    switch (pSurface->format->format) {
      case SDL_PIXELFORMAT_INDEX8:
        mLayout = eTexelLayout_Luminance;
        bConvert = !IsGreyRamp(pSurface->format->palette);
        break;
      case SDL_PIXELFORMAT_ARGB8888:
        mLayout = eTexelLayout_BGRA;
        break;
      case SDL_PIXELFORMAT_ABGR8888:
        mLayout = eTexelLayout_RGBA;
        break;
      case SDL_PIXELFORMAT_RGB24:
        mLayout = eTexelLayout_RGB;
        break;
      case SDL_PIXELFORMAT_BGR24:
        mLayout = eTexelLayout_BGR;
        break;
      default:
        Warning("Unexpected pixel format: %s\n", SDL_GetPixelFormatName(pSurface->format->format));
        bConvert = true;
        break;
    }
    if (bConvert) {
      mpConverted = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_ABGR8888, 0);
      if (mpConverted == nullptr) return false;
      mLayout = eTexelLayout_RGBA;
      pSurface = mpConverted;
    }
    if (SDL_MUSTLOCK(pSurface) && SDL_LockSurface(pSurface) != 0) return false;
    mpSurface = pSurface;
    return true;
  }

  eTexelLayout GetLayout() const { return mLayout; }
  int GetWidth() const { return mpSurface->w; }
  int GetHeight() const { return mpSurface->h; }
  int GetPitch() const { return mpSurface->pitch; }
  const unsigned char* GetRow(int alY) const {
    return static_cast<const unsigned char*>(mpSurface->pixels) + static_cast<size_t>(alY) * mpSurface->pitch;
  }

 private:
  SDL_Surface* mpSurface = nullptr;
  SDL_Surface* mpConverted = nullptr;
  eTexelLayout mLayout = eTexelLayout_RGBA;
};

GLenum LayoutToGL(eTexelLayout aLayout) {
  switch (aLayout) {
    case eTexelLayout_Luminance:
      return GL_LUMINANCE;
    case eTexelLayout_LuminanceAlpha:
      return GL_LUMINANCE_ALPHA;
    case eTexelLayout_RGB:
      return GL_RGB;
    case eTexelLayout_BGR:
      return GL_BGR;
    case eTexelLayout_BGRA:
      return GL_BGRA;
    default:
      return GL_RGBA;
  }
}

// Level 0 from the source: every f-th pixel of every f-th row (point sampling), rows packed.
void FillLevel0(const cUploadSource& aSource, int alFactor, cTextureLevels& aLevels) {
  const size_t lBytes = static_cast<size_t>(TexelLayoutBytes(aLevels.GetLayout()));
  const int lWidth = aLevels.GetWidth(0);
  const size_t lRow = lBytes * lWidth;
  unsigned char* pDest = aLevels.GetData(0);
  for (int r = 0; r < aLevels.GetHeight(0); ++r, pDest += lRow) {
    const unsigned char* pSrc = aSource.GetRow(r * alFactor);
    if (alFactor == 1) {
      std::copy(pSrc, pSrc + lRow, pDest);
      continue;
    }
    for (int c = 0; c < lWidth; ++c) {
      std::copy(pSrc + lBytes * c * alFactor, pSrc + lBytes * (c * alFactor + 1), pDest + lBytes * c);
    }
  }
}

// The sized format that the unsized component counts 1 to 4 stand for.
GLenum SizedFormatOf(int alComponents) {
  switch (alComponents) {
    case 1:
      return GL_LUMINANCE8;
    case 2:
      return GL_LUMINANCE8_ALPHA8;
    case 3:
      return GL_RGB8;
    default:
      return GL_RGBA8;
  }
}

// Uploads the source as it lies in the surface, rows a pitch apart, without a copy where the
// unpack settings can describe that pitch. Leaves the unit guard's settings in place.
void UploadSurface(GLenum alImageTarget, const cUploadSource& aSource) {
  const int lBytes = TexelLayoutBytes(aSource.GetLayout());
  const int lPacked = aSource.GetWidth() * lBytes;
  const GLenum lFormat = LayoutToGL(aSource.GetLayout());
  cTextureLevels copy;
  const void* pData = aSource.GetRow(0);
  if (aSource.GetPitch() == lPacked) {
  } else if (aSource.GetPitch() == (lPacked + 3) / 4 * 4) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  } else if (aSource.GetPitch() % lBytes == 0) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, aSource.GetPitch() / lBytes);
  } else if (copy.Reset(aSource.GetLayout(), aSource.GetWidth(), aSource.GetHeight(), false)) {
    FillLevel0(aSource, 1, copy);
    pData = copy.GetData(0);
  }
  glTexImage2D(alImageTarget, 0, SizedFormatOf(lBytes), aSource.GetWidth(), aSource.GetHeight(), 0, lFormat,
               GL_UNSIGNED_BYTE, pData);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// How many times smaller level 0 is than the source: alSizeLevel halvings, but not below
// alMinWidth. Gives the size of level 0.
int LevelFactor(const cUploadSource& aSource, int alSizeLevel, int alMinWidth, int& alWidth, int& alHeight) {
  int lFactor = 1;
  alWidth = aSource.GetWidth();
  alHeight = aSource.GetHeight();
  if (alSizeLevel > 0 && alSizeLevel < 31 && alWidth > alMinWidth * 2) {
    lFactor = 1 << alSizeLevel;
    alWidth /= lFactor;
    alHeight /= lFactor;
    while (alWidth < alMinWidth && lFactor > 1) {
      alWidth *= 2;
      alHeight *= 2;
      lFactor /= 2;
    }
    // A very flat image keeps at least one row.
    if (alHeight < 1) alHeight = 1;
    if (lFactor == 1) {
      alWidth = aSource.GetWidth();
      alHeight = aSource.GetHeight();
    }
  }
  return lFactor;
}

// The levels of a texture from the source: sized down by alSizeLevel halvings (but not below
// alMinWidth), only the first row for a one-dimensional texture, with the mip chain when asked.
bool MakeLevelsFrom(const cUploadSource& aSource, int alSizeLevel, int alMinWidth, bool ab1D, bool abMipChain,
                    cTextureLevels& aLevels) {
  int lWidth = 0, lHeight = 0;
  const int lFactor = LevelFactor(aSource, alSizeLevel, alMinWidth, lWidth, lHeight);
  // A one-dimensional texture is the first row.
  if (ab1D) lHeight = 1;

  if (!aLevels.Reset(aSource.GetLayout(), lWidth, lHeight, abMipChain)) return false;
  FillLevel0(aSource, lFactor, aLevels);
  aLevels.BuildMipLevels();
  return true;
}

bool HasTextureStorage() {
  static const bool bHas = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
  return bHas;
}

// Binds the object to the target of the active unit, first replacing it with a new object
// when its storage is fixed (made with glTexStorage), since such storage cannot be made again.
void BindRemakeable(cTextureUnitGuard& aGuard, GLenum alTarget, GLuint& alHandle) {
  glBindTexture(alTarget, alHandle);
  GLint lImmutable = GL_FALSE;
  glGetTexParameteriv(alTarget, GL_TEXTURE_IMMUTABLE_FORMAT, &lImmutable);
  if (lImmutable) {
    const GLuint lOld = alHandle;
    glDeleteTextures(1, &alHandle);
    glGenTextures(1, &alHandle);
    aGuard.Replaced(lOld, alHandle);
    glBindTexture(alTarget, alHandle);
  }
}

// Storage for every level at once, so that the driver neither gives each level storage of its
// own (and copies them all into one tree at first use) nor clears what is filled next. The
// storage of such a texture object is fixed: a texture made again gets a new object. Binds the
// object to the target of the active unit; false when the storage could not be made.
bool AllocateStorage(cTextureUnitGuard& aGuard, GLenum alTarget, GLuint& alHandle, int alLevels, int alComponents,
                     int alWidth, int alHeight) {
  BindRemakeable(aGuard, alTarget, alHandle);
  if (alTarget == GL_TEXTURE_1D) {
    glTexStorage1D(alTarget, alLevels, SizedFormatOf(alComponents), alWidth);
  } else {
    glTexStorage2D(alTarget, alLevels, SizedFormatOf(alComponents), alWidth, alHeight);
  }
  return glGetError() == GL_NO_ERROR;
}

GLenum WrapToGL(eTextureWrap aMode) {
  switch (aMode) {
    case eTextureWrap_Clamp:
      return GL_CLAMP;
    case eTextureWrap_ClampToEdge:
      return GL_CLAMP_TO_EDGE;
    case eTextureWrap_ClampToBorder:
      return GL_CLAMP_TO_BORDER;
    default:
      return GL_REPEAT;
  }
}

}  // namespace

cSDLTexture::cSDLTexture(const tString& asName, cSDLPixelFormat* apPxlFmt, cLowLevelGraphicsSDL* apLowLevelGraphics,
                         eTextureType aType, bool abUseMipMaps, eTextureTarget aTarget, bool abCompress)
    : iTexture(asName, "OGL", apLowLevelGraphics, aType, abUseMipMaps, aTarget, abCompress),
      mbContainsData(false),
      mpGfxSDL(apLowLevelGraphics),
      mfTimeCount(0),
      mfTimeDir(1),
      mpPBuffer(nullptr),
      mbHasMipMaps(false) {
  (void)apPxlFmt;
  if (mType == eTextureType_RenderTarget) mpPBuffer = new cPBuffer(apLowLevelGraphics, abUseMipMaps);
  // Cube faces are uploaded one by one and never get mipmaps.
  if (mTarget == eTextureTarget_CubeMap) mbUseMipMaps = false;
}

cSDLTexture::~cSDLTexture() {
  if (mpGfxSDL != nullptr) mpGfxSDL->ForgetTexture(this);
  delete mpPBuffer;
  DeleteNames();
}

//---------------------------------------------------------------------------------------
// Creation

bool cSDLTexture::CreateFromBitmap(iBitmap2D* apBmp) {
  DropWaiting();
  if (mvTextureHandles.empty()) mvTextureHandles.push_back(GenerateName());
  return CreateFromBitmapToHandle(static_cast<cSDLBitmap2D*>(apBmp), 0);
}

bool cSDLTexture::CreateAnimFromBitmapVec(const tBitmap2DVec& avBitmaps) {
  DropWaiting();
  DeleteNames();
  mvTextureHandles.resize(avBitmaps.size(), 0);
  for (size_t i = 0; i < avBitmaps.size(); ++i) {
    mvTextureHandles[i] = GenerateName();
    if (!CreateFromBitmapToHandle(static_cast<cSDLBitmap2D*>(avBitmaps[i]), static_cast<int>(i))) return false;
  }
  return true;
}

bool cSDLTexture::CreateCubeFromBitmapVec(const tBitmap2DVec& avBitmaps) {
  if (mType == eTextureType_RenderTarget || mTarget != eTextureTarget_CubeMap) return false;
  if (avBitmaps.size() < 6) {
    Error("Only %d bitmaps supplied for creation of cube map, 6 needed.", static_cast<int>(avBitmaps.size()));
    return false;
  }

  cUploadSource vFaces[6];
  for (int i = 0; i < 6; ++i) {
    if (!vFaces[i].Init(static_cast<cSDLBitmap2D*>(avBitmaps[i]))) return false;
  }

  DropWaiting();
  DeleteNames();
  mvTextureHandles.push_back(GenerateName());
  cTextureUnitGuard guard(GL_TEXTURE_CUBE_MAP);
  glBindTexture(GL_TEXTURE_CUBE_MAP, mvTextureHandles[0]);

  ClearGLErrors();
  for (int i = 0; i < 6; ++i) {
    const cUploadSource& face = vFaces[i];
    if (!cMath::IsPow2(face.GetWidth()) || !cMath::IsPow2(face.GetHeight())) {
      Warning("Texture '%s' does not have a pow2 size!\n", GetName().c_str());
    }
    UploadSurface(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, face);
    mlWidth = face.GetWidth();
    mlHeight = face.GetHeight();
    mlBpp = TexelLayoutBytes(face.GetLayout()) * 8;
  }
  if (glGetError() != GL_NO_ERROR) return false;

  mbHasMipMaps = false;
  PostCreation(GL_TEXTURE_CUBE_MAP);
  return true;
}

bool cSDLTexture::Create(unsigned int alWidth, unsigned int alHeight, const cColor& aCol) {
  if (mType != eTextureType_RenderTarget) return false;
  DeleteNames();
  mvTextureHandles.push_back(GenerateName());

  mpPBuffer->Init(alWidth, alHeight, aCol);
  mlWidth = static_cast<int>(alWidth);
  mlHeight = static_cast<int>(alHeight);
  if (mTarget != eTextureTarget_Rect && (!cMath::IsPow2(mlWidth) || !cMath::IsPow2(mlHeight))) {
    Warning("Texture '%s' does not have a pow2 size!\n", GetName().c_str());
  }

  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  cTextureUnitGuard guard(lGLTarget);
  glBindTexture(lGLTarget, mvTextureHandles[0]);
  mbHasMipMaps = false;
  glTexParameteri(lGLTarget, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GetMinFilter()));
  glTexParameteri(lGLTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(lGLTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(lGLTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  mbContainsData = true;
  return true;
}

bool cSDLTexture::CreateFilled(const cVector2l& avSize, const cColor& aColor) {
  if (mType == eTextureType_RenderTarget) return false;
  if (mTarget != eTextureTarget_1D && mTarget != eTextureTarget_2D && mTarget != eTextureTarget_Rect) return false;
  const int lWidth = avSize.x, lHeight = mTarget == eTextureTarget_1D ? 1 : avSize.y;
  if (lWidth < 1 || lHeight < 1) return false;

  DropWaiting();
  if (mvTextureHandles.empty()) mvTextureHandles.push_back(GenerateName());
  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  cTextureUnitGuard guard(lGLTarget);
  glBindTexture(lGLTarget, mvTextureHandles[0]);
  if (mTarget != eTextureTarget_Rect && (!cMath::IsPow2(lWidth) || !cMath::IsPow2(lHeight))) {
    Warning("Texture '%s' does not have a pow2 size!\n", GetName().c_str());
  }
  mlWidth = lWidth;
  mlHeight = lHeight;
  mlBpp = 32;
  mbHasMipMaps = UsesMipChain();
  glTexParameteri(lGLTarget, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GetMinFilter()));

  // Each channel as a bitmap filled with the colour holds it.
  const unsigned char vColor[4] = {cSDLBitmap2D::ChannelToByte(aColor.r), cSDLBitmap2D::ChannelToByte(aColor.g),
                                   cSDLBitmap2D::ChannelToByte(aColor.b), cSDLBitmap2D::ChannelToByte(aColor.a)};
  // Storage without data, then cleared by the driver, spares making, filling and converting an
  // image of the whole size in memory (the screen buffers are as large as the window). Without
  // texture clears the colour goes up as an image.
  const bool bClear = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_clear_texture");
  std::vector<unsigned char> vImage;
  if (!bClear) {
    vImage.resize(static_cast<size_t>(lWidth) * lHeight * 4);
    for (size_t i = 0; i < vImage.size(); ++i) vImage[i] = vColor[i % 4];
  }
  const void* pImage = bClear ? nullptr : vImage.data();
  ClearGLErrors();
  if (bClear && HasTextureStorage()) {
    int lLevels = 1;
    if (mbHasMipMaps) {
      for (int w = lWidth, h = lHeight; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++lLevels;
    }
    if (!AllocateStorage(guard, lGLTarget, mvTextureHandles[0], lLevels, 4, lWidth, lHeight)) return false;
    for (int lLevel = 0; lLevel < lLevels; ++lLevel) {
      glClearTexImage(mvTextureHandles[0], lLevel, GL_RGBA, GL_UNSIGNED_BYTE, vColor);
    }
    if (glGetError() != GL_NO_ERROR) return false;
    PostCreation(lGLTarget);
    return true;
  }
  for (int lLevel = 0, w = lWidth, h = lHeight;; ++lLevel, w = std::max(1, w / 2), h = std::max(1, h / 2)) {
    if (mTarget == eTextureTarget_1D) {
      glTexImage1D(lGLTarget, lLevel, 4, w, 0, GL_RGBA, GL_UNSIGNED_BYTE, pImage);
    } else {
      glTexImage2D(lGLTarget, lLevel, 4, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pImage);
    }
    if (glGetError() != GL_NO_ERROR) return false;
    if (bClear) glClearTexImage(mvTextureHandles[0], lLevel, GL_RGBA, GL_UNSIGNED_BYTE, vColor);
    if (!mbHasMipMaps || (w == 1 && h == 1)) break;
  }
  if (glGetError() != GL_NO_ERROR) return false;
  PostCreation(lGLTarget);
  return true;
}

bool cSDLTexture::CreateFromArray(unsigned char* apPixelData, int alChannels, const cVector3<int>& avSize) {
  static const eTexelLayout vLayouts[4] = {eTexelLayout_Luminance, eTexelLayout_LuminanceAlpha, eTexelLayout_RGB,
                                           eTexelLayout_RGBA};
  if (alChannels < 1 || alChannels > 4) return false;
  const eTexelLayout layout = vLayouts[alChannels - 1];
  DropWaiting();

  // One- and two-dimensional textures with mipmaps go up with their mip chain.
  if (mbUseMipMaps && (mTarget == eTextureTarget_1D || mTarget == eTextureTarget_2D)) {
    cTextureLevels levels;
    const int lHeight = mTarget == eTextureTarget_1D ? 1 : avSize.y;
    if (!levels.Reset(layout, avSize.x, lHeight, true)) return false;
    std::copy(apPixelData, apPixelData + static_cast<size_t>(avSize.x) * lHeight * alChannels, levels.GetData(0));
    levels.BuildMipLevels();
    if (mvTextureHandles.empty()) mvTextureHandles.push_back(GenerateName());
    if (!UploadLevels(levels, 0)) return false;
    mlHeight = avSize.y;
    mlDepth = avSize.z;
    return true;
  }

  if (mvTextureHandles.empty()) mvTextureHandles.push_back(GenerateName());
  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  const GLenum lFormat = LayoutToGL(layout);
  cTextureUnitGuard guard(lGLTarget);
  glBindTexture(lGLTarget, mvTextureHandles[0]);

  mlWidth = avSize.x;
  mlHeight = avSize.y;
  mlDepth = avSize.z;
  mlBpp = alChannels * 8;
  if (!cMath::IsPow2(mlWidth) || !cMath::IsPow2(mlHeight) || !cMath::IsPow2(mlDepth)) {
    Warning("Texture '%s' does not have a pow2 size!\n", GetName().c_str());
  }

  ClearGLErrors();
  switch (mTarget) {
    case eTextureTarget_3D:
      glTexImage3D(lGLTarget, 0, alChannels, mlWidth, mlHeight, mlDepth, 0, lFormat, GL_UNSIGNED_BYTE, apPixelData);
      break;
    case eTextureTarget_2D:
      glTexImage2D(lGLTarget, 0, alChannels, mlWidth, mlHeight, 0, lFormat, GL_UNSIGNED_BYTE, apPixelData);
      break;
    case eTextureTarget_1D:
      glTexImage1D(lGLTarget, 0, alChannels, mlWidth, 0, lFormat, GL_UNSIGNED_BYTE, apPixelData);
      break;
    default:
      break;
  }
  if (glGetError() != GL_NO_ERROR) return false;

  mbHasMipMaps = false;
  PostCreation(lGLTarget);
  return true;
}

bool cSDLTexture::MakeLevels(iBitmap2D* apBmp, cTextureLevels& aLevels) {
  if (mType == eTextureType_RenderTarget ||
      (mTarget != eTextureTarget_1D && mTarget != eTextureTarget_2D && mTarget != eTextureTarget_Rect)) {
    return false;
  }
  cUploadSource source;
  return source.Init(static_cast<cSDLBitmap2D*>(apBmp)) &&
         MakeLevelsFrom(source, static_cast<int>(mlSizeLevel), mvMinLevelSize.x, mTarget == eTextureTarget_1D,
                        UsesMipChain(), aLevels);
}

bool cSDLTexture::CreateFromLevels(const cTextureLevels& aLevels) {
  if (mType == eTextureType_RenderTarget) {
    Error("Rendertarget cannot be created from bitmap\n");
    return false;
  }
  DropWaiting();
  if (mvTextureHandles.empty()) mvTextureHandles.push_back(GenerateName());
  return UploadLevels(aLevels, 0);
}

bool cSDLTexture::CreateFromLevelsWhenUsed(const cTextureLevels& aLevels) {
  if (mType == eTextureType_RenderTarget) {
    Error("Rendertarget cannot be created from bitmap\n");
    return false;
  }
  // A texture made before keeps its texture object, which a unit may hold: it is filled now.
  if (!mvTextureHandles.empty() ||
      (mTarget != eTextureTarget_1D && mTarget != eTextureTarget_2D && mTarget != eTextureTarget_Rect)) {
    return CreateFromLevels(aLevels);
  }
  if (!LevelsFit(aLevels, true)) return false;
  // The levels share their buffer (or the cache file's mapping): keeping them copies nothing.
  DropWaiting();
  mpWaitingLevels.reset(new cTextureLevels(aLevels));
  mlWidth = aLevels.GetWidth(0);
  mlHeight = aLevels.GetHeight(0);
  mlBpp = TexelLayoutBytes(aLevels.GetLayout()) * 8;
  mbHasMipMaps = UsesMipChain();
  mbContainsData = true;
  return true;
}

bool cSDLTexture::CreateWaiting() {
  if (!mpWaitingLevels) return true;
  const std::unique_ptr<cTextureLevels> pLevels = std::move(mpWaitingLevels);
  const int vWraps[3] = {mvWaitingWraps[0], mvWaitingWraps[1], mvWaitingWraps[2]};
  mvWaitingWraps[0] = mvWaitingWraps[1] = mvWaitingWraps[2] = -1;
  mbContainsData = false;
  mvTextureHandles.push_back(GenerateName());
  if (!UploadLevels(*pLevels, 0, false)) {
    Error("Couldn't create texture '%s'\n", GetName().c_str());
    DeleteNames();
    return false;
  }
  // What was set while the texture waited, in the order an eager texture would have had it.
  static const unsigned int vWrapParams[3] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R};
  for (int i = 0; i < 3; ++i) {
    if (vWraps[i] >= 0) SetWrap(vWrapParams[i], static_cast<eTextureWrap>(vWraps[i]));
  }
  if (mfTextureAnisotropy != 1.0f) {
    const GLenum lGLTarget = TextureTargetToGL(mTarget);
    cTextureUnitGuard guard(lGLTarget);
    glBindTexture(lGLTarget, mvTextureHandles[0]);
    glTexParameterf(lGLTarget, GL_TEXTURE_MAX_ANISOTROPY_EXT, mfTextureAnisotropy);
  }
  return true;
}

void cSDLTexture::DropWaiting() {
  mpWaitingLevels.reset();
  mvWaitingWraps[0] = mvWaitingWraps[1] = mvWaitingWraps[2] = -1;
}

bool cSDLTexture::CreateFromBitmapToHandle(cSDLBitmap2D* apBitmap, int alHandleIdx) {
  if (mType == eTextureType_RenderTarget) {
    Error("Rendertarget cannot be created from bitmap\n");
    return false;
  }
  cUploadSource source;
  if (!source.Init(apBitmap)) return false;
  // A bitmap that goes up as it is (one level, not sized down) is uploaded from its own rows:
  // a frame of images goes up whole each time an image is added to it, and a copy of it in
  // memory first would only cost time.
  int lWidth = 0, lHeight = 0;
  if (UsesMipChain() || (mTarget != eTextureTarget_2D && mTarget != eTextureTarget_Rect) ||
      LevelFactor(source, static_cast<int>(mlSizeLevel), mvMinLevelSize.x, lWidth, lHeight) != 1) {
    cTextureLevels levels;
    return MakeLevelsFrom(source, static_cast<int>(mlSizeLevel), mvMinLevelSize.x, mTarget == eTextureTarget_1D,
                          UsesMipChain(), levels) &&
           UploadLevels(levels, alHandleIdx);
  }
  if (mTarget != eTextureTarget_Rect && (!cMath::IsPow2(lWidth) || !cMath::IsPow2(lHeight))) {
    Warning("Texture '%s' does not have a pow2 size!\n", GetName().c_str());
  }
  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  cTextureUnitGuard guard(lGLTarget);
  BindRemakeable(guard, lGLTarget, mvTextureHandles[alHandleIdx]);
  mlWidth = lWidth;
  mlHeight = lHeight;
  mlBpp = TexelLayoutBytes(source.GetLayout()) * 8;
  mbHasMipMaps = false;
  glTexParameteri(lGLTarget, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GetMinFilter()));
  ClearGLErrors();
  UploadSurface(lGLTarget, source);
  if (glGetError() != GL_NO_ERROR) return false;
  PostCreation(lGLTarget);
  return true;
}

bool cSDLTexture::UsesMipChain() const {
  return mbUseMipMaps && (mTarget == eTextureTarget_1D || mTarget == eTextureTarget_2D);
}

bool cSDLTexture::LevelsFit(const cTextureLevels& aLevels, bool abWarn) const {
  if (aLevels.GetLevelNum() == 0) return false;
  const int lWidth = aLevels.GetWidth(0), lHeight = aLevels.GetHeight(0);
  // Without a complete chain a mipmapped texture would sample as black.
  const int lLast = aLevels.GetLevelNum() - 1;
  if (UsesMipChain() && (aLevels.GetWidth(lLast) != 1 || aLevels.GetHeight(lLast) != 1)) return false;
  if (mTarget == eTextureTarget_1D && lHeight != 1) return false;
  if (abWarn && mTarget != eTextureTarget_Rect && (!cMath::IsPow2(lWidth) || !cMath::IsPow2(lHeight))) {
    Warning("Texture '%s' does not have a pow2 size!\n", GetName().c_str());
  }
  return true;
}

bool cSDLTexture::UploadLevels(const cTextureLevels& aLevels, int alHandleIdx, bool abWarn) {
  if (!LevelsFit(aLevels, abWarn)) return false;
  const int lWidth = aLevels.GetWidth(0), lHeight = aLevels.GetHeight(0);
  const bool bChain = UsesMipChain();
  const int lLast = aLevels.GetLevelNum() - 1;

  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  cTextureUnitGuard guard(lGLTarget);
  glBindTexture(lGLTarget, mvTextureHandles[alHandleIdx]);

  mlWidth = lWidth;
  mlHeight = lHeight;
  mlBpp = TexelLayoutBytes(aLevels.GetLayout()) * 8;

  // The minifying filter first: it tells the driver whether to make room for a chain.
  mbHasMipMaps = bChain;
  glTexParameteri(lGLTarget, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GetMinFilter()));
  const GLenum lFormat = LayoutToGL(aLevels.GetLayout());
  const int lComponents = TexelLayoutBytes(aLevels.GetLayout());
  const int lLevels = bChain ? lLast + 1 : 1;
  ClearGLErrors();
  if (HasTextureStorage()) {
    if (!AllocateStorage(guard, lGLTarget, mvTextureHandles[alHandleIdx], lLevels, lComponents, lWidth, lHeight)) {
      return false;
    }
    glTexParameteri(lGLTarget, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GetMinFilter()));
    for (int i = 0; i < lLevels; ++i) {
      if (mTarget == eTextureTarget_1D) {
        glTexSubImage1D(lGLTarget, i, 0, aLevels.GetWidth(i), lFormat, GL_UNSIGNED_BYTE, aLevels.GetData(i));
      } else {
        glTexSubImage2D(lGLTarget, i, 0, 0, aLevels.GetWidth(i), aLevels.GetHeight(i), lFormat, GL_UNSIGNED_BYTE,
                        aLevels.GetData(i));
      }
    }
  } else {
    for (int i = 0; i < lLevels; ++i) {
      if (mTarget == eTextureTarget_1D) {
        glTexImage1D(lGLTarget, i, lComponents, aLevels.GetWidth(i), 0, lFormat, GL_UNSIGNED_BYTE, aLevels.GetData(i));
      } else {
        glTexImage2D(lGLTarget, i, lComponents, aLevels.GetWidth(i), aLevels.GetHeight(i), 0, lFormat, GL_UNSIGNED_BYTE,
                     aLevels.GetData(i));
      }
    }
  }
  if (glGetError() != GL_NO_ERROR) return false;
  PostCreation(lGLTarget);
  return true;
}

void cSDLTexture::PostCreation(unsigned int alGLTarget) {
  glTexParameteri(alGLTarget, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GetMinFilter()));
  glTexParameteri(alGLTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(alGLTarget, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(alGLTarget, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(alGLTarget, GL_TEXTURE_WRAP_R, GL_REPEAT);
  mbContainsData = true;
}

unsigned int cSDLTexture::GetMinFilter() const {
  if (!mbHasMipMaps || mTarget == eTextureTarget_Rect) return GL_LINEAR;
  return mTextureFilter == eTextureFilter_Bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
}

//---------------------------------------------------------------------------------------
// Sub-images and sampling

void cSDLTexture::SetPixels2D(int alLevel, const cVector2<int>& avOffset, const cVector2<int>& avSize,
                              eColorDataFormat aDataFormat, void* apPixelData) {
  if (mTarget != eTextureTarget_2D && mTarget != eTextureTarget_Rect) return;
  GLint lAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &lAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(TextureTargetToGL(mTarget), alLevel, avOffset.x, avOffset.y, avSize.x, avSize.y,
                  ColorFormatToGL(aDataFormat), GL_UNSIGNED_BYTE, apPixelData);
  glPixelStorei(GL_UNPACK_ALIGNMENT, lAlignment);
}

void cSDLTexture::SetFilter(eTextureFilter aFilter) {
  if (mTextureFilter == aFilter) return;
  mTextureFilter = aFilter;
  if (!mbContainsData) return;

  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  cTextureUnitGuard guard(lGLTarget);
  for (unsigned int lHandle : mvTextureHandles) {
    glBindTexture(lGLTarget, lHandle);
    glTexParameteri(lGLTarget, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GetMinFilter()));
  }
}

void cSDLTexture::SetAnisotropyDegree(float afX) {
  if (mpLowLevelGraphics == nullptr || !mpLowLevelGraphics->GetCaps(eGraphicCaps_AnisotropicFiltering)) return;
  if (afX < 1.0f) return;
  if (afX > static_cast<float>(mpLowLevelGraphics->GetCaps(eGraphicCaps_MaxAnisotropicDegree))) return;
  if (mfTextureAnisotropy == afX) return;
  mfTextureAnisotropy = afX;

  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  cTextureUnitGuard guard(lGLTarget);
  for (unsigned int lHandle : mvTextureHandles) {
    glBindTexture(lGLTarget, lHandle);
    glTexParameterf(lGLTarget, GL_TEXTURE_MAX_ANISOTROPY_EXT, afX);
  }
}

int cSDLTexture::GetHandle() {
  CreateWaiting();
  return mvTextureHandles.empty() ? 0 : static_cast<int>(mvTextureHandles[0]);
}

void cSDLTexture::SetWrapS(eTextureWrap aMode) { SetWrap(GL_TEXTURE_WRAP_S, aMode); }
void cSDLTexture::SetWrapT(eTextureWrap aMode) { SetWrap(GL_TEXTURE_WRAP_T, aMode); }
void cSDLTexture::SetWrapR(eTextureWrap aMode) { SetWrap(GL_TEXTURE_WRAP_R, aMode); }

void cSDLTexture::SetWrap(unsigned int alGLParam, eTextureWrap aMode) {
  if (mpWaitingLevels) {
    const int lIdx = alGLParam == GL_TEXTURE_WRAP_S ? 0 : alGLParam == GL_TEXTURE_WRAP_T ? 1 : 2;
    mvWaitingWraps[lIdx] = static_cast<int>(aMode);
    return;
  }
  if (!mbContainsData) return;
  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  cTextureUnitGuard guard(lGLTarget);
  for (unsigned int lHandle : mvTextureHandles) {
    glBindTexture(lGLTarget, lHandle);
    glTexParameteri(lGLTarget, alGLParam, static_cast<GLint>(WrapToGL(aMode)));
  }
}

//---------------------------------------------------------------------------------------
// Animation

void cSDLTexture::Update(float afTimeStep) {
  if (mvTextureHandles.size() < 2) return;
  mfTimeCount += afTimeStep / mfFrameTime * mfTimeDir;
  CheckFrameBounds(mfTimeDir > 0);
}

void cSDLTexture::NextFrame() {
  mfTimeCount += mfTimeDir;
  CheckFrameBounds(mfTimeDir > 0);
}

void cSDLTexture::PrevFrame() {
  mfTimeCount -= mfTimeDir;
  CheckFrameBounds(mfTimeDir < 0);
}

void cSDLTexture::CheckFrameBounds(bool abUp) {
  const float fFrames = static_cast<float>(mvTextureHandles.size());
  if (abUp) {
    if (mfTimeCount >= fFrames) {
      if (mAnimMode == eTextureAnimMode_Loop) {
        mfTimeCount = 0;
      } else {
        mfTimeCount = fFrames - 1.0f;
        mfTimeDir = -1.0f;
      }
    }
  } else if (mfTimeCount < 0) {
    mfTimeCount = 1;
    mfTimeDir = 1.0f;
  }
}

float cSDLTexture::GetT() { return mfTimeCount - std::floor(mfTimeCount); }

unsigned int cSDLTexture::GetTextureHandle() {
  CreateWaiting();
  if (mvTextureHandles.empty()) return 0;
  if (mvTextureHandles.size() < 2) return mvTextureHandles[0];
  // The time count stays inside the frames, but a zero frame time can make it NaN or
  // infinite; never index outside the list.
  const float fFrame = mfTimeCount;
  if (!(fFrame >= 0.0f)) return mvTextureHandles[0];
  if (fFrame >= static_cast<float>(mvTextureHandles.size())) return mvTextureHandles.back();
  return mvTextureHandles[static_cast<size_t>(fFrame)];
}

//---------------------------------------------------------------------------------------

void cSDLTexture::InitCreation(int alFrame) {
  CreateWaiting();
  if (alFrame < 0 || alFrame >= static_cast<int>(mvTextureHandles.size())) return;
  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  glEnable(lGLTarget);
  glBindTexture(lGLTarget, mvTextureHandles[alFrame]);
}

unsigned int cSDLTexture::GenerateName() {
  GLuint lName = 0;
  glGenTextures(1, &lName);
  return lName;
}

void cSDLTexture::DeleteNames() {
  if (!mvTextureHandles.empty()) {
    glDeleteTextures(static_cast<GLsizei>(mvTextureHandles.size()), mvTextureHandles.data());
  }
  mvTextureHandles.clear();
}

}  // namespace kes
