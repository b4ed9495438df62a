// OpenGL textures of the SDL back end.
#include "impl/SDLTexture.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
// After epoxy, which stands in for the GL header GLU would include.
#include <GL/glu.h>

#include <cmath>
#include <vector>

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
// rows need an unpack alignment of 1 meanwhile.
class cTextureUnitGuard {
 public:
  explicit cTextureUnitGuard(GLenum alTarget) : mlTarget(alTarget) {
    glGetIntegerv(TextureBindingQuery(alTarget), &mlBinding);
    mbEnabled = glIsEnabled(alTarget);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &mlAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(alTarget);
  }
  ~cTextureUnitGuard() {
    glBindTexture(mlTarget, static_cast<GLuint>(mlBinding));
    if (mbEnabled)
      glEnable(mlTarget);
    else
      glDisable(mlTarget);
    glPixelStorei(GL_UNPACK_ALIGNMENT, mlAlignment);
  }

 private:
  GLenum mlTarget;
  GLint mlBinding = 0;
  GLboolean mbEnabled = GL_FALSE;
  GLint mlAlignment = 4;
};

void ClearGLErrors() {
  // Bounded: a lost context can report an error on every call.
  for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// A bitmap's pixels as OpenGL takes them: tightly packed rows, its format and component
// count (the internal format).
struct cUploadImage {
  GLenum mlFormat = GL_RGBA;
  int mlComponents = 4;
  int mlWidth = 0;
  int mlHeight = 0;
  std::vector<unsigned char> mvData;
};

bool IsGreyRamp(const SDL_Palette* apPalette) {
  if (apPalette == nullptr) return false;
  for (int i = 0; i < apPalette->ncolors; ++i) {
    const SDL_Color& c = apPalette->colors[i];
    if (c.r != i || c.g != i || c.b != i) return false;
  }
  return true;
}

void CopyTight(SDL_Surface* apSurface, cUploadImage& aImage) {
  const int lBpp = apSurface->format->BytesPerPixel;
  const size_t lRow = static_cast<size_t>(apSurface->w) * lBpp;
  aImage.mlWidth = apSurface->w;
  aImage.mlHeight = apSurface->h;
  aImage.mvData.resize(lRow * apSurface->h);
  if (SDL_MUSTLOCK(apSurface)) SDL_LockSurface(apSurface);
  for (int y = 0; y < apSurface->h; ++y) {
    const unsigned char* pSrc = static_cast<const unsigned char*>(apSurface->pixels) + y * apSurface->pitch;
    std::copy(pSrc, pSrc + lRow, aImage.mvData.begin() + lRow * y);
  }
  if (SDL_MUSTLOCK(apSurface)) SDL_UnlockSurface(apSurface);
}

// Reads the bitmap into aImage. Palette images with a grey ramp go up as luminance; any
// other palette, and any format OpenGL has no direct layout for, is converted to RGBA
// first so that colours (not palette indices) are uploaded.
bool GetSettings(cSDLBitmap2D* apBitmap, cUploadImage& aImage) {
  SDL_Surface* pSurface = apBitmap != nullptr ? apBitmap->GetSurface() : nullptr;
  if (pSurface == nullptr) return false;

  bool bConvert = false;
  switch (pSurface->format->format) {
    case SDL_PIXELFORMAT_INDEX8:
      if (IsGreyRamp(pSurface->format->palette)) {
        aImage.mlFormat = GL_LUMINANCE;
        aImage.mlComponents = 1;
      } else {
        bConvert = true;
      }
      break;
    case SDL_PIXELFORMAT_ARGB8888:
      aImage.mlFormat = GL_BGRA;
      aImage.mlComponents = 4;
      break;
    case SDL_PIXELFORMAT_ABGR8888:
      aImage.mlFormat = GL_RGBA;
      aImage.mlComponents = 4;
      break;
    case SDL_PIXELFORMAT_RGB24:
      aImage.mlFormat = GL_RGB;
      aImage.mlComponents = 3;
      break;
    case SDL_PIXELFORMAT_BGR24:
      aImage.mlFormat = GL_BGR;
      aImage.mlComponents = 3;
      break;
    default:
      Warning("Unexpected pixel format: %s\n", SDL_GetPixelFormatName(pSurface->format->format));
      bConvert = true;
      break;
  }

  if (!bConvert) {
    CopyTight(pSurface, aImage);
    return true;
  }
  SDL_Surface* pRGBA = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (pRGBA == nullptr) return false;
  aImage.mlFormat = GL_RGBA;
  aImage.mlComponents = 4;
  CopyTight(pRGBA, aImage);
  SDL_FreeSurface(pRGBA);
  return true;
}

// Point-samples every f-th pixel of every f-th row.
void SizeDown(cUploadImage& aImage, int alFactor, int alWidth, int alHeight) {
  const size_t lComps = static_cast<size_t>(aImage.mlComponents);
  const size_t lSrcRow = static_cast<size_t>(aImage.mlWidth) * lComps;
  std::vector<unsigned char> vSmall(lComps * alWidth * alHeight);
  unsigned char* pDest = vSmall.data();
  for (int r = 0; r < alHeight; ++r) {
    const unsigned char* pRow = aImage.mvData.data() + lSrcRow * static_cast<size_t>(r) * alFactor;
    for (int c = 0; c < alWidth; ++c) {
      const unsigned char* pSrc = pRow + lComps * static_cast<size_t>(c) * alFactor;
      for (size_t k = 0; k < lComps; ++k) *pDest++ = pSrc[k];
    }
  }
  aImage.mvData.swap(vSmall);
  aImage.mlWidth = alWidth;
  aImage.mlHeight = alHeight;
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

// Mipmaps of the level-0 image just uploaded; GLU builds them from the same data when the
// driver can't.
void GenerateMipMaps(GLenum alTarget, int alComponents, int alWidth, int alHeight, GLenum alFormat,
                     const void* apData) {
  if (epoxy_has_gl_extension("GL_EXT_framebuffer_object")) {
    glGenerateMipmapEXT(alTarget);
  } else if (alTarget == GL_TEXTURE_1D) {
    gluBuild1DMipmaps(alTarget, alComponents, alWidth, alFormat, GL_UNSIGNED_BYTE, apData);
  } else {
    gluBuild2DMipmaps(alTarget, alComponents, alWidth, alHeight, alFormat, GL_UNSIGNED_BYTE, apData);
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
  delete mpPBuffer;
  DeleteNames();
}

//---------------------------------------------------------------------------------------
// Creation

bool cSDLTexture::CreateFromBitmap(iBitmap2D* apBmp) {
  if (mvTextureHandles.empty()) mvTextureHandles.push_back(GenerateName());
  return CreateFromBitmapToHandle(static_cast<cSDLBitmap2D*>(apBmp), 0);
}

bool cSDLTexture::CreateAnimFromBitmapVec(const tBitmap2DVec& avBitmaps) {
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

  cUploadImage vFaces[6];
  for (int i = 0; i < 6; ++i) {
    if (!GetSettings(static_cast<cSDLBitmap2D*>(avBitmaps[i]), vFaces[i])) return false;
  }

  DeleteNames();
  mvTextureHandles.push_back(GenerateName());
  cTextureUnitGuard guard(GL_TEXTURE_CUBE_MAP);
  glBindTexture(GL_TEXTURE_CUBE_MAP, mvTextureHandles[0]);

  ClearGLErrors();
  for (int i = 0; i < 6; ++i) {
    const cUploadImage& face = vFaces[i];
    if (!cMath::IsPow2(face.mlWidth) || !cMath::IsPow2(face.mlHeight)) {
      Warning("Texture '%s' does not have a pow2 size!\n", GetName().c_str());
    }
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, face.mlComponents, face.mlWidth, face.mlHeight, 0,
                 face.mlFormat, GL_UNSIGNED_BYTE, face.mvData.data());
    mlWidth = face.mlWidth;
    mlHeight = face.mlHeight;
    mlBpp = face.mlComponents * 8;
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

bool cSDLTexture::CreateFromArray(unsigned char* apPixelData, int alChannels, const cVector3<int>& avSize) {
  static const GLenum vFormats[4] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
  if (alChannels < 1 || alChannels > 4) return false;
  const GLenum lFormat = vFormats[alChannels - 1];

  if (mvTextureHandles.empty()) mvTextureHandles.push_back(GenerateName());
  const GLenum lGLTarget = TextureTargetToGL(mTarget);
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

  mbHasMipMaps = mbUseMipMaps && mTarget != eTextureTarget_Rect && mTarget != eTextureTarget_3D &&
                 mTarget != eTextureTarget_CubeMap;
  if (mbHasMipMaps) GenerateMipMaps(lGLTarget, alChannels, mlWidth, mlHeight, lFormat, apPixelData);
  PostCreation(lGLTarget);
  return true;
}

bool cSDLTexture::CreateFromBitmapToHandle(cSDLBitmap2D* apBitmap, int alHandleIdx) {
  if (mType == eTextureType_RenderTarget) {
    Error("Rendertarget cannot be created from bitmap\n");
    return false;
  }
  cUploadImage image;
  if (!GetSettings(apBitmap, image)) return false;

  const GLenum lGLTarget = TextureTargetToGL(mTarget);
  cTextureUnitGuard guard(lGLTarget);
  glBindTexture(lGLTarget, mvTextureHandles[alHandleIdx]);

  if (mTarget != eTextureTarget_Rect && (!cMath::IsPow2(image.mlWidth) || !cMath::IsPow2(image.mlHeight))) {
    Warning("Texture '%s' does not have a pow2 size!\n", GetName().c_str());
  }

  // Size-down: halve per level, but never below the minimum width.
  const int lLevel = static_cast<int>(mlSizeLevel);
  if (lLevel > 0 && lLevel < 31 && image.mlWidth > mvMinLevelSize.x * 2) {
    int lFactor = 1 << lLevel;
    int lWidth = image.mlWidth / lFactor;
    int lHeight = image.mlHeight / lFactor;
    while (lWidth < mvMinLevelSize.x && lFactor > 1) {
      lWidth *= 2;
      lHeight *= 2;
      lFactor /= 2;
    }
    // A very flat image keeps at least one row.
    if (lHeight < 1) lHeight = 1;
    if (lFactor > 1) SizeDown(image, lFactor, lWidth, lHeight);
  }
  mlWidth = image.mlWidth;
  mlHeight = image.mlHeight;
  mlBpp = image.mlComponents * 8;

  ClearGLErrors();
  if (mTarget == eTextureTarget_1D) {
    glTexImage1D(lGLTarget, 0, image.mlComponents, image.mlWidth, 0, image.mlFormat, GL_UNSIGNED_BYTE,
                 image.mvData.data());
  } else {
    glTexImage2D(lGLTarget, 0, image.mlComponents, image.mlWidth, image.mlHeight, 0, image.mlFormat, GL_UNSIGNED_BYTE,
                 image.mvData.data());
  }
  if (glGetError() != GL_NO_ERROR) return false;

  mbHasMipMaps = mbUseMipMaps && mTarget != eTextureTarget_Rect;
  if (mbHasMipMaps) {
    GenerateMipMaps(lGLTarget, image.mlComponents, image.mlWidth, image.mlHeight, image.mlFormat, image.mvData.data());
  }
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

int cSDLTexture::GetHandle() { return mvTextureHandles.empty() ? 0 : static_cast<int>(mvTextureHandles[0]); }

void cSDLTexture::SetWrapS(eTextureWrap aMode) { SetWrap(GL_TEXTURE_WRAP_S, aMode); }
void cSDLTexture::SetWrapT(eTextureWrap aMode) { SetWrap(GL_TEXTURE_WRAP_T, aMode); }
void cSDLTexture::SetWrapR(eTextureWrap aMode) { SetWrap(GL_TEXTURE_WRAP_R, aMode); }

void cSDLTexture::SetWrap(unsigned int alGLParam, eTextureWrap aMode) {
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
