// The SDL2/OpenGL graphics back end: window and context, capabilities, render state,
// matrices, texture units, clip planes, screen copies and screenshots.
#include "impl/LowLevelGraphicsSDL.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "graphics/Bitmap2D.h"
#include "graphics/GpuProgram.h"
#include "graphics/Texture.h"
#include "impl/CGProgram.h"
#include "impl/OcclusionQueryOGL.h"
#include "impl/PBuffer.h"
#include "impl/SDLBitmap2D.h"
#include "impl/SDLFontData.h"
#include "impl/SDLPixelFormat.h"
#include "impl/SDLTexture.h"
#include "impl/VertexBufferOGL.h"
#include "impl/VertexBufferVBO.h"
#include "impl/gpuprogram/GlslContext.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/SafeFileWrite.h"

namespace kes {

//---------------------------------------------------------------------------------------
// Engine enumerations to OpenGL. A value outside a table gives 0.

namespace {

// The vertex batch has room for 20,000 vertices while a frame's 2D drawing fills a few hundred:
// its arrays are mapped zeroed, so that only the pages written take memory (the heap's calloc
// clears the whole 3 MB at once).
template <typename T>
T* MapZeroed(size_t alCount) {
  void* pMap = mmap(nullptr, alCount * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which isn't null; it is turned into null here so that
  // callers can test the pointer as usual.
  return pMap == MAP_FAILED ? nullptr : static_cast<T*>(pMap);
}

// The count must be the one the array was mapped with, because munmap needs the length and nothing
// stores it. Null, from a mapping that failed, is passed over.
template <typename T>
void Unmap(T* apArray, size_t alCount) {
  if (apArray) munmap(apArray, alCount * sizeof(T));
}

// Taking the table by reference lets the compiler supply its length N, so the bound follows the
// table when entries are added. With eight entries, 0 to 7 are looked up, while -1 and 8 give 0.
template <size_t N>
GLenum Lookup(const GLenum (&avTable)[N], int alValue) {
  return alValue >= 0 && static_cast<size_t>(alValue) < N ? avTable[alValue] : 0;
}

// The engine's value is the index, so the order here has to follow the engine's enumerations. One
// table serves depth, alpha and stencil tests alike.
const GLenum kTestFuncs[] = {GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS};
// Indexed by eStencilOp. The two wrapping operations at the end go round at the limits of the
// stencil value where GL_INCR and GL_DECR stop.
const GLenum kStencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
// Indexed by eBlendFunc, for source and destination factors both.
const GLenum kBlendFuncs[] = {GL_ZERO,
                              GL_ONE,
                              GL_SRC_COLOR,
                              GL_ONE_MINUS_SRC_COLOR,
                              GL_DST_COLOR,
                              GL_ONE_MINUS_DST_COLOR,
                              GL_SRC_ALPHA,
                              GL_ONE_MINUS_SRC_ALPHA,
                              GL_DST_ALPHA,
                              GL_ONE_MINUS_DST_ALPHA,
                              GL_SRC_ALPHA_SATURATE};
// Indexed by eTextureParam. The order matters twice: TextureEnvValueToGL also tests for the runs
// of sources (entries 2 to 7) and operands (entries 8 to 13) by their first and last names.
const GLenum kTextureParams[] = {GL_COMBINE_RGB,    GL_COMBINE_ALPHA,  GL_SOURCE0_RGB,   GL_SOURCE1_RGB,
                                 GL_SOURCE2_RGB,    GL_SOURCE0_ALPHA,  GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA,
                                 GL_OPERAND0_RGB,   GL_OPERAND1_RGB,   GL_OPERAND2_RGB,  GL_OPERAND0_ALPHA,
                                 GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA, GL_RGB_SCALE,     GL_ALPHA_SCALE};
const GLenum kTextureFuncs[] = {GL_MODULATE,   GL_REPLACE,     GL_ADD,      GL_SUBTRACT,
                                GL_ADD_SIGNED, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};
const GLenum kTextureSources[] = {GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR, GL_PREVIOUS};
const GLenum kTextureOps[] = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const GLenum kColorFormats[] = {GL_RGB, GL_RGBA, GL_ALPHA, GL_BGR, GL_BGRA};
const GLenum kTextureTargets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_CUBE_MAP,
                                  GL_TEXTURE_3D};

// Takes a plain int because three different engine enumerations go through the same table.
GLenum TestFuncToGL(int alFunc) { return Lookup(kTestFuncs, alFunc); }
GLenum StencilOpToGL(eStencilOp aOp) { return Lookup(kStencilOps, aOp); }
GLenum BlendFuncToGL(eBlendFunc aFunc) { return Lookup(kBlendFuncs, aFunc); }

// The same number means different things depending on the parameter. A value of 2 is GL_ADD for a
// function, GL_PRIMARY_COLOR for a source and GL_SRC_ALPHA for an operand.
GLenum TextureEnvValueToGL(eTextureParam aParam, int alVal) {
  if (aParam == eTextureParam_ColorFunc || aParam == eTextureParam_AlphaFunc) return Lookup(kTextureFuncs, alVal);
  if (aParam >= eTextureParam_ColorSource0 && aParam <= eTextureParam_AlphaSource2) {
    return Lookup(kTextureSources, alVal);
  }
  if (aParam >= eTextureParam_ColorOp0 && aParam <= eTextureParam_AlphaOp2) return Lookup(kTextureOps, alVal);
  // What remains are the two scales, whose value is a number for OpenGL to take as it is and not
  // an index.
  return static_cast<GLenum>(alVal);
}

const char* kNoGLContext = "no OpenGL context";

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ when the address sanitizer is on, while Clang answers through
// __has_feature, so both are asked.
#define KES_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KES_LEAK_CHECKED 1
#endif
#endif

}  // namespace

// Destroying the last GL window closes the display, and with it the GL library unloads its
// driver (the "*_dri.so" module). A driver keeps process-wide heaps in its own static data that
// it never frees (the software rasteriser's heap of generated code is one): once the module is
// unmapped nothing points to them any more, and the leak checker at exit reports them, with
// stacks it can no longer attribute. In leak-checked builds the loaded drivers stay mapped until
// the process ends, so those heaps stay reachable.
void KeepGLDriversLoaded() {
#ifdef KES_LEAK_CHECKED
  std::vector<std::string> vDrivers;
  dl_iterate_phdr(
      [](dl_phdr_info* apInfo, size_t, void* apData) {
        static const char kSuffix[] = "_dri.so";
        const size_t lLen = std::strlen(apInfo->dlpi_name);
        const size_t lSuffixLen = sizeof(kSuffix) - 1;
        // Compares the end of the path. The length test comes first because the subtraction would
        // otherwise step before the start of a short name, such as the empty one that the main
        // program has.
        if (lLen > lSuffixLen && std::strcmp(apInfo->dlpi_name + lLen - lSuffixLen, kSuffix) == 0) {
          static_cast<std::vector<std::string>*>(apData)->push_back(apInfo->dlpi_name);
        }
        // Zero tells dl_iterate_phdr to go on to the next module; any other value would end the
        // walk.
        return 0;
      },
      &vDrivers);
  // Opened outside the walk, which holds the loader's lock. The handles are never closed.
  for (const std::string& sDriver : vDrivers) dlopen(sDriver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// A format outside the table gives 0, as in the other conversions.
unsigned int ColorFormatToGL(eColorDataFormat aFormat) { return Lookup(kColorFormats, aFormat); }

unsigned int TextureTargetToGL(eTextureTarget aTarget) { return Lookup(kTextureTargets, aTarget); }

//---------------------------------------------------------------------------------------
// Construction

cLowLevelGraphicsSDL::cLowLevelGraphicsSDL()
    : mlScreenWidth(0),
      mlScreenHeight(0),
      mvVirtualSize(800.0f, 600.0f),
      mlMultisampling(0),
      mlBpp(0),
      mbGrab(false),
      mfGammaCorrection(1.0f),
      mpWindow(nullptr),
      mpGLContext(nullptr),
      mpPixelFormat(nullptr),
      mpVertexArray(nullptr),
      mlVertexCount(0),
      mpIndexArray(nullptr),
      mlIndexCount(0),
      mlBatchArraySize(kBatchSize),
      mbBatchFullWarned(false),
      mlBatchMaxIndex(-1),
      mbBatchIndicesInOrder(true),
      mbClearColor(true),
      mbClearDepth(true),
      mbClearStencil(false),
      mpRenderTarget(nullptr),
      mpGpuProgramContext(nullptr) {
  // Zeroed rather than left raw: a flush may send slots (such as normals) that the add
  // operations leave as they were.
  mpVertexArray = MapZeroed<float>(static_cast<size_t>(mlBatchArraySize * kBatchStride));
  // One mapping holds four arrays one after the other, each with room for all the vertices: 3
  // floats of position, 4 of colour, 3 of texture coordinates and 3 of normal, 13 per vertex in
  // all. With 20,000 vertices the colours start at float 60,000, the texture coordinates at
  // 140,000 and the normals at 200,000. kBatchStride has to cover those 13.
  if (mpVertexArray != nullptr) {
    mpBatchColors = mpVertexArray + mlBatchArraySize * 3;
    mpBatchTexCoords = mpVertexArray + mlBatchArraySize * 7;
    mpBatchNormals = mpVertexArray + mlBatchArraySize * 10;
  }
  mpIndexArray = MapZeroed<unsigned int>(static_cast<size_t>(mlBatchArraySize));
  // Each unit also gets an array of its own, filled by AddTexCoordToBatch, with three floats for
  // each vertex the batch can take.
  for (int i = 0; i < kMaxTextureUnits; ++i) {
    mpTexCoordArray[i] = MapZeroed<float>(static_cast<size_t>(mlBatchArraySize * 3));
    mbTexCoordArrayActive[i] = false;
    mlTexCoordArrayCount[i] = 0;
    mpCurrentTexture[i] = nullptr;
    if (mpTexCoordArray[i] == nullptr) FatalError("Out of memory for the vertex batch!\n");
  }
  if (mpVertexArray == nullptr || mpIndexArray == nullptr) FatalError("Out of memory for the vertex batch!\n");

  mpPixelFormat = new cSDLPixelFormat();
  InitCG();
}

cLowLevelGraphicsSDL::~cLowLevelGraphicsSDL() {
  // The context goes before the window it was made for.
  if (mpGLContext) SDL_GL_DeleteContext(mpGLContext);
  // Has to run before the window is destroyed, while the driver is still loaded and can be found
  // among the modules.
  KeepGLDriversLoaded();
  if (mpWindow) SDL_DestroyWindow(mpWindow);

  // The sizes repeat the constructor's expressions, which works because both use mlBatchArraySize;
  // it must keep its value for the object's whole life.
  Unmap(mpVertexArray, static_cast<size_t>(mlBatchArraySize * kBatchStride));
  Unmap(mpIndexArray, static_cast<size_t>(mlBatchArraySize));
  for (int i = 0; i < kMaxTextureUnits; ++i) Unmap(mpTexCoordArray[i], static_cast<size_t>(mlBatchArraySize * 3));

  delete mpPixelFormat;
  ExitCG();
  mvVideoModes.clear();
}

void cLowLevelGraphicsSDL::InitCG() {
  // The test makes a second call harmless; without it the first context would be lost.
  if (mpGpuProgramContext == nullptr) mpGpuProgramContext = new cGlslContext();
}

void cLowLevelGraphicsSDL::ExitCG() {
  delete mpGpuProgramContext;
  // Set to null so that InitCG can make a new context afterwards.
  mpGpuProgramContext = nullptr;
}

//---------------------------------------------------------------------------------------
// Window and context

bool cLowLevelGraphicsSDL::Init(int alWidth, int alHeight, int alBpp, int abFullscreen, int alMultisampling,
                                const tString& asWindowCaption) {
  // A second call would overwrite the window and context pointers and leave the first pair without
  // an owner.
  if (mpWindow != nullptr) {
    Error("The graphics back end is already initialised!\n");
    return false;
  }
  // These are the wishes of the caller. They are replaced further down by the size the window or
  // desktop turned out to have, and the rest of the class works with that size.
  mlScreenWidth = alWidth;
  mlScreenHeight = alHeight;
  mlBpp = alBpp;
  mlMultisampling = alMultisampling;

  // Immediate mode, client arrays, matrix stacks and texture combiners need the
  // compatibility profile; shadow volumes need the stencil bits.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  // SDL reads these attributes when the window and the context are made, so all of them come
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  if (mlMultisampling > 0) {
    // A refusal is logged and the start goes on; the attempts to create the window and the context
    // show whether the samples can really be had.
    if (SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1) == -1) {
      Error("Multisample buffers not supported!\n");
    } else if (SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, mlMultisampling) == -1) {
      Error("Couldn't set multisampling samples to %d\n", mlMultisampling);
    }
  } else {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  }

  Uint32 lFlags = SDL_WINDOW_OPENGL;
  int lX = SDL_WINDOWPOS_CENTERED;
  int lY = SDL_WINDOWPOS_CENTERED;
  // A size of -1 by -1 asks for the desktop's own mode. FilterResolutions puts the same pair at
  // the head of its list. The 800 by 600 set here serves to create the window and gives way to the
  // desktop's size once the context exists.
  if (alWidth == -1 && alHeight == -1) {
    lFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    mlScreenWidth = 800;
    mlScreenHeight = 600;
  } else if (abFullscreen) {
    lFlags |= SDL_WINDOW_FULLSCREEN;
    lX = alWidth / 4;
    lY = alHeight / 4;
  }

  Log(" Setting video mode: %d x %d\n", mlScreenWidth, mlScreenHeight);
  mpWindow = SDL_CreateWindow(asWindowCaption.c_str(), lX, lY, mlScreenWidth, mlScreenHeight, lFlags);
  // The first of two places that give up multisampling: here the window itself was refused.
  if (mpWindow == nullptr && mlMultisampling > 0) {
    DropMultisampling();
    mpWindow = SDL_CreateWindow(asWindowCaption.c_str(), lX, lY, mlScreenWidth, mlScreenHeight, lFlags);
  }
  if (mpWindow == nullptr) {
    Error("Could not set display mode setting a lower one!\n");
    mlScreenWidth = 640;
    mlScreenHeight = 480;
    // The last attempt uses a small fixed size at the corner of the screen. If this fails too,
    // nothing can be shown and the program ends.
    mpWindow = SDL_CreateWindow(asWindowCaption.c_str(), 0, 0, mlScreenWidth, mlScreenHeight, lFlags);
    if (mpWindow == nullptr) FatalError("Unable to initialize display!\n");
    CreateMessageBoxW(L"Warning!", L"Could not set displaymode and 640x480 is used instead!\n");
  }

  mpGLContext = SDL_GL_CreateContext(mpWindow);
  // Reached with samples still wanted when the window was accepted but its context was not. A
  // refused window has already set the count to 0, so multisampling is dropped once at most, and
  // the size is still the one asked for.
  if (mpGLContext == nullptr && mlMultisampling > 0) {
    DropMultisampling();
    // The window has to be made anew, since its pixel format was chosen with the old sample count.
    SDL_DestroyWindow(mpWindow);
    mpWindow = SDL_CreateWindow(asWindowCaption.c_str(), lX, lY, mlScreenWidth, mlScreenHeight, lFlags);
    if (mpWindow == nullptr) FatalError("Unable to initialize display!\n");
    mpGLContext = SDL_GL_CreateContext(mpWindow);
  }
  if (mpGLContext == nullptr) FatalError("Could not create GL context!\n");

  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the bit of SDL_WINDOW_FULLSCREEN. Testing for any
  // common bit would take ordinary fullscreen for it as well, so all its bits are compared.
  if ((lFlags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) {
    SDL_DisplayMode desktopMode;
    if (SDL_GetDesktopDisplayMode(0, &desktopMode) == 0) {
      mlScreenWidth = desktopMode.w;
      mlScreenHeight = desktopMode.h;
    }
  } else {
    // The window may not have got the size that was asked for. Viewport, scissor and screen copies
    // all count from this height, so the real one is read back.
    SDL_GetWindowSize(mpWindow, &mlScreenWidth, &mlScreenHeight);
  }

  // The input back end may have asked for the grab before the window existed.
  LockInput(mbGrab);

  Log(" Init Glee...");
  // A failure is logged but doesn't stop the start: the extension flags are then all off, and the
  // code takes the paths that don't need them.
  if (InitExtensions()) {
    Log("OK\n");
  } else {
    Log("ERROR!\n");
    Error(" Couldn't init glee!\n");
  }

  ShowCursor(false);

  mfGammaCorrection = 1.0f;
  SDL_SetWindowBrightness(mpWindow, 1.0f);

  Log(" Setting up OpenGL\n");
  SetupGL();

  // Shows the back buffer that SetupGL has just cleared.
  SDL_GL_SwapWindow(mpWindow);
  return true;
}

// A sample count the driver has no visual for refuses the window or the context; the game is
// playable without multisampling, so a bad setting must not end it.
void cLowLevelGraphicsSDL::DropMultisampling() {
  // Logged before the count is set to 0, because the message names it. The attributes below take
  // effect with the next window, so callers create one afterwards.
  Error("Could not set up %d multisampling samples, multisampling is turned off!\n", mlMultisampling);
  mlMultisampling = 0;
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

bool cLowLevelGraphicsSDL::InitExtensions() {
  // Starts from the defaults, so that a failed call leaves no flags from an earlier one.
  mExt = cExtensions();
  // The queries below ask about the current context, so the answers are worth something only if
  // that context is this object's.
  if (mpGLContext == nullptr || SDL_GL_GetCurrentContext() != mpGLContext) return false;
  if (epoxy_gl_version() == 0) return false;

  // The flags are asked for once and kept. GetCaps and the state methods read them instead of
  // searching for the extension names on each call.
  mExt.mbMultitexture = epoxy_has_gl_extension("GL_ARB_multitexture");
  mExt.mbVertexBufferObject = epoxy_has_gl_extension("GL_ARB_vertex_buffer_object");
  mExt.mbStencilTwoSide = epoxy_has_gl_extension("GL_EXT_stencil_two_side");
  mExt.mbSeparateStencilATI = epoxy_has_gl_extension("GL_ATI_separate_stencil");
  mExt.mbBlendFuncSeparate = epoxy_has_gl_extension("GL_EXT_blend_func_separate");
  mExt.mbMultisample = epoxy_has_gl_extension("GL_ARB_multisample");
  mExt.mbAnisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
  mExt.mbVertexProgram = epoxy_has_gl_extension("GL_ARB_vertex_program");
  mExt.mbFragmentProgram = epoxy_has_gl_extension("GL_ARB_fragment_program");
  mExt.mbRegisterCombinersNV = epoxy_has_gl_extension("GL_NV_register_combiners");
  mExt.mbFragmentShaderATI = epoxy_has_gl_extension("GL_ATI_fragment_shader");
  return true;
}

// Brings a new context to the state the back end starts from. It needs the final screen size and
// the extension flags, so Init calls it after both are known.
void cLowLevelGraphicsSDL::SetupGL() {
  glViewport(0, 0, mlScreenWidth, mlScreenHeight);
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  // Less or equal, so that a later pass over the same geometry, which lands on the same depth, is
  // drawn too.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_ALPHA_TEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glClearStencil(0);
  // All three buffers are cleared once here, while ClearScreen clears those that its flags name.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  // The projection stays the current matrix mode. The matrix methods choose their own mode first,
  // so nothing in them relies on it.
  glLoadIdentity();

  // A starting point only: FlushBatch switches the position, colour, normal and texture coordinate
  // arrays according to its flags on each call.
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_INDEX_ARRAY);
  glDisableClientState(GL_EDGE_FLAG_ARRAY);

  LogCaps();
}

void cLowLevelGraphicsSDL::LogCaps() {
  Log("  Max texture image units: %d\n", GetCaps(eGraphicCaps_MaxTextureImageUnits));
  Log("  Max texture coord units: %d\n", GetCaps(eGraphicCaps_MaxTextureCoordUnits));
  Log("  Two sided stencil: %d\n", GetCaps(eGraphicCaps_TwoSidedStencil));
  Log("  Vertex Buffer Object: %d\n", GetCaps(eGraphicCaps_VertexBufferObject));
  Log("  Anisotropic filtering: %d\n", GetCaps(eGraphicCaps_AnisotropicFiltering));
  // The degree has a meaning only with the extension, so the line is left out otherwise.
  if (GetCaps(eGraphicCaps_AnisotropicFiltering)) {
    Log("  Max Anisotropic degree: %d\n", GetCaps(eGraphicCaps_MaxAnisotropicDegree));
  }
  Log("  Multisampling: %d\n", GetCaps(eGraphicCaps_Multisampling));
  Log("  Vertex Program: %d\n", GetCaps(eGraphicCaps_VertexProgram));
  Log("  Fragment Program: %d\n", GetCaps(eGraphicCaps_FragmentProgram));
  Log("  NV Register Combiners: %d\n", GetCaps(eGraphicCaps_NVRegisterCombiners));
  Log("  NV Register Combiners Stages: %d\n", GetCaps(eGraphicCaps_NVRegisterCombinersStages));
  Log("  ATI Fragment Shader: %d\n", GetCaps(eGraphicCaps_ATIFragmentShader));
}

// Answers yes or no as 1 or 0 and limits as counts. Before Init the extension flags are off and
// there is no context, so nearly everything gives 0; an unknown type gives 0 as well.
int cLowLevelGraphicsSDL::GetCaps(eGraphicCaps aType) {
  // The counts come from OpenGL, which needs the context.
  const bool bContext = mpGLContext != nullptr;
  switch (aType) {
    case eGraphicCaps_TextureRectangle:
      return 1;
    case eGraphicCaps_VertexBufferObject:
      return mExt.mbVertexBufferObject ? 1 : 0;
    case eGraphicCaps_TwoSidedStencil:
      // Either extension will do, matching the two paths of SetStencilTwoSide.
      return mExt.mbStencilTwoSide || mExt.mbSeparateStencilATI ? 1 : 0;
    case eGraphicCaps_MaxTextureImageUnits: {
      // Starts at 0 because glGetIntegerv leaves the variable alone when the query fails.
      GLint lUnits = 0;
      if (bContext) glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS_ARB, &lUnits);
      return lUnits;
    }
    case eGraphicCaps_MaxTextureCoordUnits: {
      GLint lUnits = 0;
      if (bContext) glGetIntegerv(GL_MAX_TEXTURE_COORDS_ARB, &lUnits);
      return lUnits;
    }
    case eGraphicCaps_AnisotropicFiltering:
      return mExt.mbAnisotropic ? 1 : 0;
    case eGraphicCaps_MaxAnisotropicDegree: {
      // The query is valid only with the extension. The flag also stands in for the context test,
      // since InitExtensions sets it only with the context current.
      if (!mExt.mbAnisotropic) return 0;
      GLfloat fDegree = 0;
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &fDegree);
      return static_cast<int>(fDegree);
    }
    case eGraphicCaps_Multisampling:
      return mExt.mbMultisample ? 1 : 0;
    case eGraphicCaps_VertexProgram:
      return mExt.mbVertexProgram ? 1 : 0;
    case eGraphicCaps_FragmentProgram:
      return mExt.mbFragmentProgram ? 1 : 0;
    case eGraphicCaps_NVRegisterCombiners:
      return mExt.mbRegisterCombinersNV ? 1 : 0;
    case eGraphicCaps_NVRegisterCombinersStages: {
      if (!mExt.mbRegisterCombinersNV) return 0;
      GLint lStages = 0;
      glGetIntegerv(GL_MAX_GENERAL_COMBINERS_NV, &lStages);
      return lStages;
    }
    case eGraphicCaps_ATIFragmentShader:
      return mExt.mbFragmentShaderATI ? 1 : 0;
    default:
      return 0;
  }
}

void cLowLevelGraphicsSDL::ShowCursor(bool abX) { SDL_ShowCursor(abX ? 1 : 0); }

void cLowLevelGraphicsSDL::LockInput(bool abX) {
  // Remembered even without a window, because Init applies the stored wish once it has made one.
  mbGrab = abX;
  if (mpWindow == nullptr) return;
  SDL_SetWindowGrab(mpWindow, abX ? SDL_TRUE : SDL_FALSE);
  // Grabbing keeps the pointer inside the window; relative mode hides it and reports movement
  // without end, so a turn isn't stopped by the window's edge.
  SDL_SetRelativeMouseMode(abX ? SDL_TRUE : SDL_FALSE);
}

void cLowLevelGraphicsSDL::SetWindowCaption(const tString& asName) {
  if (mpWindow) SDL_SetWindowTitle(mpWindow, asName.c_str());
}

cVector2f cLowLevelGraphicsSDL::GetScreenSize() {
  return cVector2f(static_cast<float>(mlScreenWidth), static_cast<float>(mlScreenHeight));
}

// Gives the sizes to offer for a choice: sorted, without doubles, and led by the entry that stands
// for the desktop's own mode.
tVector2lVec cLowLevelGraphicsSDL::FilterResolutions(const cVector2l& avDesktop, const tVector2lVec& avModes) {
  struct cSizeLess {
    // Orders by width, then height. The set takes two sizes as equal when neither comes before the
    // other, so modes that differ only in refresh rate become one entry.
    bool operator()(const cVector2l& a, const cVector2l& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
  };
  // (-1, -1) sorts before every real size.
  std::set<cVector2l, cSizeLess> setSizes;
  setSizes.insert(cVector2l(-1, -1));
  for (const cVector2l& vMode : avModes) {
    // A mode is left out if it shares either measure with the desktop or isn't above 640 and 480
    // in both. With a desktop of 1920 by 1080, 1280 by 720 stays, while 1920 by 1200, 1024 by 480
    // and 640 by 480 go.
    if (vMode.x != avDesktop.x && vMode.y != avDesktop.y && vMode.x > 640 && vMode.y > 480) setSizes.insert(vMode);
  }
  return tVector2lVec(setSizes.begin(), setSizes.end());
}

tVector2lVec cLowLevelGraphicsSDL::GetAvailableResolutions() {
  // The list is made at the first call and kept. It holds at least the (-1, -1) entry afterwards,
  // so an empty list surely means it hasn't been made yet.
  if (mvVideoModes.empty()) {
    // Zeroed, so that if the query fails the desktop counts as 0 by 0, a size no mode shares.
    SDL_DisplayMode desktopMode{};
    SDL_GetDesktopDisplayMode(0, &desktopMode);
    tVector2lVec vModes;
    const int lNumModes = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < lNumModes; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) == 0) vModes.push_back(cVector2l(mode.w, mode.h));
    }
    mvVideoModes = FilterResolutions(cVector2l(desktopMode.w, desktopMode.h), vModes);
  }
  return mvVideoModes;
}

void cLowLevelGraphicsSDL::SetVsyncActive(bool abX) { (void)abX; }

void cLowLevelGraphicsSDL::SetMultisamplingActive(bool abX) {
  // Without samples in the window's format there is nothing to switch.
  if (!mExt.mbMultisample || mlMultisampling <= 0) return;
  if (abX) {
    glEnable(GL_MULTISAMPLE_ARB);
  } else {
    glDisable(GL_MULTISAMPLE_ARB);
  }
}

void cLowLevelGraphicsSDL::SetGammaCorrection(float afX) {
  // The value is kept even when there is no window yet, though Init sets it back to 1.
  mfGammaCorrection = afX;
  if (mpWindow) SDL_SetWindowBrightness(mpWindow, afX);
}

void cLowLevelGraphicsSDL::FlushRendering() { glFlush(); }

void cLowLevelGraphicsSDL::SwapBuffers() {
  glFlush();
  if (mpWindow) SDL_GL_SwapWindow(mpWindow);
}

//---------------------------------------------------------------------------------------
// Clip planes

void cLowLevelGraphicsSDL::SetClipPlane(int alIdx, const cPlanef& aPlane) {
  if (alIdx < 0 || alIdx >= kMaxClipPlanes) return;
  // Kept on this side too, so GetClipPlane can give back the plane as it was set. OpenGL's own
  // copy is transformed.
  mvClipPlanes[alIdx] = aPlane;
  const double vPlane[4] = {aPlane.a, aPlane.b, aPlane.c, aPlane.d};
  // OpenGL transforms the plane by the modelview matrix of this moment, so the matrix for the
  // plane's space must be loaded before the call.
  glClipPlane(GL_CLIP_PLANE0 + alIdx, vPlane);
}

cPlanef cLowLevelGraphicsSDL::GetClipPlane(int alIdx) {
  // A plane outside the range reads as a default one, matching the setters, which ignore such an
  // index.
  if (alIdx < 0 || alIdx >= kMaxClipPlanes) return cPlanef();
  return mvClipPlanes[alIdx];
}

// Setting a plane and switching it on are separate steps; a plane can be changed while it is off.
void cLowLevelGraphicsSDL::SetClipPlaneActive(int alIdx, bool abX) {
  if (alIdx < 0 || alIdx >= kMaxClipPlanes) return;
  if (abX) {
    glEnable(GL_CLIP_PLANE0 + alIdx);
  } else {
    glDisable(GL_CLIP_PLANE0 + alIdx);
  }
}

//---------------------------------------------------------------------------------------
// Factories

iBitmap2D* cLowLevelGraphicsSDL::CreateBitmap2D(const cVector2l& avSize, unsigned int alBpp) {
  // Bitmaps and textures made here are given the one pixel format object of the back end, which
  // the destructor deletes.
  cSDLBitmap2D* pBmp = new cSDLBitmap2D(mpPixelFormat);
  pBmp->Create(avSize, alBpp);
  return pBmp;
}

iBitmap2D* cLowLevelGraphicsSDL::CreateBitmap2DFromSurface(SDL_Surface* apSurface, const tString& asType) {
  return new cSDLBitmap2D(apSurface, mpPixelFormat, asType);
}

iFontData* cLowLevelGraphicsSDL::CreateFontData(const tString& asName) { return new cSDLFontData(asName, this); }

iTexture* cLowLevelGraphicsSDL::CreateTexture(bool abUseMipMaps, eTextureType aType, eTextureTarget aTarget) {
  return new cSDLTexture("", mpPixelFormat, this, aType, abUseMipMaps, aTarget);
}

iTexture* cLowLevelGraphicsSDL::CreateTexture(const tString& asName, bool abUseMipMaps, eTextureType aType,
                                              eTextureTarget aTarget) {
  return new cSDLTexture(asName, mpPixelFormat, this, aType, abUseMipMaps, aTarget);
}

iTexture* cLowLevelGraphicsSDL::CreateTexture(iBitmap2D* apBmp, bool abUseMipMaps, eTextureType aType,
                                              eTextureTarget aTarget) {
  cSDLTexture* pTex = new cSDLTexture("", mpPixelFormat, this, aType, abUseMipMaps, aTarget);
  pTex->CreateFromBitmap(apBmp);
  return pTex;
}

iTexture* cLowLevelGraphicsSDL::CreateTexture(const cVector2l& avSize, int alBpp, cColor aFillCol, bool abUseMipMaps,
                                              eTextureType aType, eTextureTarget aTarget) {
  cSDLTexture* pTex = nullptr;
  // A render target is created with its size and has a drawing surface behind it; any other type
  // is an ordinary texture filled with the colour.
  if (aType == eTextureType_RenderTarget) {
    pTex = new cSDLTexture("", mpPixelFormat, this, aType, abUseMipMaps, aTarget);
    pTex->Create(avSize.x, avSize.y, aFillCol);
  } else {
    // Always 32 bits per texel, as a bitmap of the back end's pixel format would be.
    (void)alBpp;
    pTex = new cSDLTexture("", mpPixelFormat, this, aType, abUseMipMaps, aTarget);
    // A texture that couldn't be filled is deleted and null is returned, so callers have to test
    // the result.
    if (!pTex->CreateFilled(avSize, aFillCol)) {
      delete pTex;
      return nullptr;
    }
  }
  return pTex;
}

iGpuProgram* cLowLevelGraphicsSDL::CreateGpuProgram(const tString& asName, eGpuProgramType aType) {
  // The new program has chosen its profile but holds no code until CreateFromFile is called on it.
  return new cCGProgram(asName, mpGpuProgramContext, aType);
}

iOcclusionQuery* cLowLevelGraphicsSDL::CreateOcclusionQuery() { return new cOcclusionQueryOGL(); }

void cLowLevelGraphicsSDL::DestroyOcclusionQuery(iOcclusionQuery* apQuery) { delete apQuery; }

iVertexBuffer* cLowLevelGraphicsSDL::CreateVertexBuffer(tVertexFlag aFlags, eVertexBufferDrawType aDrawType,
                                                        eVertexBufferUsageType aUsageType, int alReserveVtxSize,
                                                        int alReserveIdxSize) {
  // The choice rests on the extension flags. Buffers asked for before Init get the plain kind, as
  // the flags are still off then.
  if (GetCaps(eGraphicCaps_VertexBufferObject)) {
    return new cVertexBufferVBO(this, aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize);
  }
  return new cVertexBufferOGL(this, aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize);
}

void cLowLevelGraphicsSDL::SaveScreenToBMP(const tString& asFile) {
  // Reading the frame needs a context and a size above zero; a zero or negative one would make no
  // sense for the buffer below either.
  if (mpGLContext == nullptr || mlScreenWidth <= 0 || mlScreenHeight <= 0) {
    Warning("Couldn't save the screen to '%s': %s\n", asFile.c_str(), kNoGLContext);
    return;
  }
  // Waits until the drawing commands are done, so that the finished frame is read.
  glFinish();

  cSDLBitmap2D bitmap(mpPixelFormat);
  SDL_Surface* pSurface = bitmap.Create(cVector2l(mlScreenWidth, mlScreenHeight), 32) ? bitmap.GetSurface() : nullptr;
  if (pSurface == nullptr) {
    Warning("Couldn't save the screen to '%s': %s\n", asFile.c_str(), SDL_GetError());
    return;
  }

  // Four bytes per pixel: 800 by 600 gives rows of 3200 bytes and 1,920,000 bytes in all.
  const size_t lRowBytes = static_cast<size_t>(mlScreenWidth) * 4;
  std::vector<unsigned char> vPixels(lRowBytes * static_cast<size_t>(mlScreenHeight));
  // The frame is read from the back buffer, so the call belongs after drawing and before
  // SwapBuffers, after which the back buffer's content is undefined.
  glReadBuffer(GL_BACK);
  // Rows of four-byte pixels already end on a multiple of 4, so OpenGL adds no padding and
  // lRowBytes is the true distance between rows.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, mlScreenWidth, mlScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());

  // OpenGL's rows run bottom-up; the file's are top-down. Alpha is forced opaque.
  SDL_LockSurface(pSurface);
  for (int y = 0; y < mlScreenHeight; ++y) {
    // For a height of 600, file row 0 comes from OpenGL's row 599 and file row 599 from row 0.
    const unsigned char* pSrc = vPixels.data() + lRowBytes * static_cast<size_t>(mlScreenHeight - 1 - y);
    // The surface's own pitch is used for the target, as SDL may make its rows longer than the
    // pixels need.
    unsigned char* pDest = static_cast<unsigned char*>(pSurface->pixels) + static_cast<size_t>(y) * pSurface->pitch;
    for (int x = 0; x < mlScreenWidth; ++x) {
      pDest[x * 4 + 0] = pSrc[x * 4 + 0];
      pDest[x * 4 + 1] = pSrc[x * 4 + 1];
      pDest[x * 4 + 2] = pSrc[x * 4 + 2];
      pDest[x * 4 + 3] = 255;
    }
  }
  SDL_UnlockSurface(pSurface);

  SaveFileSafely(asFile, [pSurface](FILE* apFile) {
    // SDL_FALSE leaves closing the file to SaveFileSafely, which opened it. The 1 passed below
    // frees the SDL wrapper, whether or not saving works.
    SDL_RWops* pRW = SDL_RWFromFP(apFile, SDL_FALSE);
    if (pRW == nullptr) return false;
    return SDL_SaveBMP_RW(pSurface, pRW, 1) == 0;
  });
}

//---------------------------------------------------------------------------------------
// Matrices

void cLowLevelGraphicsSDL::SetMatrixMode(eMatrix aType) {
  // OpenGL's matrix calls act on the mode chosen last, so the methods below all come through here
  // first. An unknown type leaves the mode as it was.
  switch (aType) {
    case eMatrix_ModelView:
      glMatrixMode(GL_MODELVIEW);
      break;
    case eMatrix_Projection:
      glMatrixMode(GL_PROJECTION);
      break;
    case eMatrix_Texture:
      glMatrixMode(GL_TEXTURE);
      break;
    default:
      break;
  }
}

// Saves the current matrix of that kind. Each push needs a PopMatrix with the same type, because
// OpenGL keeps a separate stack of limited depth for each mode.
void cLowLevelGraphicsSDL::PushMatrix(eMatrix aMtxType) {
  SetMatrixMode(aMtxType);
  glPushMatrix();
}

void cLowLevelGraphicsSDL::PopMatrix(eMatrix aMtxType) {
  SetMatrixMode(aMtxType);
  glPopMatrix();
}

void cLowLevelGraphicsSDL::SetIdentityMatrix(eMatrix aMtxType) {
  SetMatrixMode(aMtxType);
  glLoadIdentity();
}

void cLowLevelGraphicsSDL::SetMatrix(eMatrix aMtxType, const cMatrixf& a_mtxA) {
  SetMatrixMode(aMtxType);
  // The engine stores rows, OpenGL columns: element [row][col] goes to col * 4 + row.
  GLfloat vGL[16];
  // Element [0][3] goes to 3 * 4 + 0 = 12, the place where OpenGL keeps the x translation. Passing
  // the rows straight on would load the transposed matrix.
  for (int lRow = 0; lRow < 4; ++lRow) {
    for (int lCol = 0; lCol < 4; ++lCol) vGL[lCol * 4 + lRow] = a_mtxA.m[lRow][lCol];
  }
  glLoadMatrixf(vGL);
}

void cLowLevelGraphicsSDL::TranslateMatrix(eMatrix aMtxType, const cVector3f& avPos) {
  SetMatrixMode(aMtxType);
  // Multiplies onto the current matrix instead of replacing it, as scaling does too, so the order
  // of calls matters: the transform added last acts on the vertices first.
  glTranslatef(avPos.x, avPos.y, avPos.z);
}

void cLowLevelGraphicsSDL::RotateMatrix(eMatrix aMtxType, const cVector3f& avRot) {
  SetMatrixMode(aMtxType);
  glRotatef(1.0f, avRot.x, avRot.y, avRot.z);
}

void cLowLevelGraphicsSDL::ScaleMatrix(eMatrix aMtxType, const cVector3f& avScale) {
  SetMatrixMode(aMtxType);
  glScalef(avScale.x, avScale.y, avScale.z);
}

void cLowLevelGraphicsSDL::SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom is the height and top is 0, so y grows downwards. With a size of 800 by 600, (0, 0) is
  // the upper left corner of the screen and (800, 600) the lower right one. The mode is left on
  // the projection matrix.
  glOrtho(0, avSize.x, avSize.y, 0, afMin, afMax);
}

//---------------------------------------------------------------------------------------
// Clearing

void cLowLevelGraphicsSDL::ClearScreen() {
  // The flags decide which buffers are cleared. OpenGL's write masks and the scissor box also
  // apply to clearing: with depth writes switched off, the depth buffer keeps its content even if
  // its bit is set here.
  GLbitfield lBits = 0;
  if (mbClearColor) lBits |= GL_COLOR_BUFFER_BIT;
  if (mbClearDepth) lBits |= GL_DEPTH_BUFFER_BIT;
  if (mbClearStencil) lBits |= GL_STENCIL_BUFFER_BIT;
  glClear(lBits);
}

void cLowLevelGraphicsSDL::SetClearColor(const cColor& aCol) { glClearColor(aCol.r, aCol.g, aCol.b, aCol.a); }

void cLowLevelGraphicsSDL::SetClearDepth(float afDepth) { glClearDepth(afDepth); }

void cLowLevelGraphicsSDL::SetClearStencil(int alVal) { glClearStencil(alVal); }

//---------------------------------------------------------------------------------------
// Render states

static void SetCapability(GLenum aCap, bool abX) {
  if (abX) {
    glEnable(aCap);
  } else {
    glDisable(aCap);
  }
}

void cLowLevelGraphicsSDL::SetColorWriteActive(bool abR, bool abG, bool abB, bool abA) {
  // The mask holds for clearing as well as drawing, so it must be open again before a full
  // ClearScreen.
  glColorMask(abR, abG, abB, abA);
}

void cLowLevelGraphicsSDL::SetDepthWriteActive(bool abX) { glDepthMask(abX); }

void cLowLevelGraphicsSDL::SetCullActive(bool abX) {
  SetCapability(GL_CULL_FACE, abX);
  // It is always the back faces that are dropped. Which faces count as back is decided in
  // SetCullMode through the winding.
  glCullFace(GL_BACK);
}

void cLowLevelGraphicsSDL::SetCullMode(eCullMode aMode) {
  glCullFace(GL_BACK);
  // To drop clockwise triangles, counter-clockwise ones are declared the front, and the other way
  // round. Any other mode leaves the winding as it was.
  if (aMode == eCullMode_Clockwise) {
    glFrontFace(GL_CCW);
  } else if (aMode == eCullMode_CounterClockwise) {
    glFrontFace(GL_CW);
  }
}

void cLowLevelGraphicsSDL::SetDepthTestActive(bool abX) { SetCapability(GL_DEPTH_TEST, abX); }

void cLowLevelGraphicsSDL::SetDepthTestFunc(eDepthTestFunc aFunc) { glDepthFunc(TestFuncToGL(aFunc)); }

void cLowLevelGraphicsSDL::SetAlphaTestActive(bool abX) { SetCapability(GL_ALPHA_TEST, abX); }

void cLowLevelGraphicsSDL::SetAlphaTestFunc(eAlphaTestFunc aFunc, float afRef) {
  glAlphaFunc(TestFuncToGL(aFunc), afRef);
}

void cLowLevelGraphicsSDL::SetStencilActive(bool abX) { SetCapability(GL_STENCIL_TEST, abX); }

void cLowLevelGraphicsSDL::SetStencil(eStencilFunc aFunc, int alRef, unsigned int aMask, eStencilOp aFailOp,
                                      eStencilOp aZFailOp, eStencilOp aZPassOp) {
  // SetStencilTwoSide leaves the back face selected. Without this line the one-sided settings
  // would then go to the back face and the front would keep its old ones.
  if (mExt.mbStencilTwoSide) glActiveStencilFaceEXT(GL_FRONT);
  glStencilFunc(TestFuncToGL(aFunc), alRef, aMask);
  glStencilOp(StencilOpToGL(aFailOp), StencilOpToGL(aZFailOp), StencilOpToGL(aZPassOp));
}

// Sets separate tests and operations for front and back faces in one pass, through whichever
// extension is there. Both faces share the reference value and the mask.
void cLowLevelGraphicsSDL::SetStencilTwoSide(eStencilFunc aFrontFunc, eStencilFunc aBackFunc, int alRef,
                                             unsigned int aMask, eStencilOp aFrontFailOp, eStencilOp aFrontZFailOp,
                                             eStencilOp aFrontZPassOp, eStencilOp aBackFailOp, eStencilOp aBackZFailOp,
                                             eStencilOp aBackZPassOp) {
  if (mExt.mbStencilTwoSide) {
    // This path has a switch of its own, which stays on until SetStencilTwoSide(false) is called;
    // leave it on and the back face goes on using its separate settings.
    glEnable(GL_STENCIL_TEST_TWO_SIDE_EXT);
    glActiveStencilFaceEXT(GL_FRONT);
    glStencilFunc(TestFuncToGL(aFrontFunc), alRef, aMask);
    glStencilOp(StencilOpToGL(aFrontFailOp), StencilOpToGL(aFrontZFailOp), StencilOpToGL(aFrontZPassOp));
    glActiveStencilFaceEXT(GL_BACK);
    glStencilFunc(TestFuncToGL(aBackFunc), alRef, aMask);
    glStencilOp(StencilOpToGL(aBackFailOp), StencilOpToGL(aBackZFailOp), StencilOpToGL(aBackZPassOp));
  } else if (mExt.mbSeparateStencilATI) {
    glStencilOpSeparateATI(GL_FRONT, StencilOpToGL(aFrontFailOp), StencilOpToGL(aFrontZFailOp),
                           StencilOpToGL(aFrontZPassOp));
    glStencilOpSeparateATI(GL_BACK, StencilOpToGL(aBackFailOp), StencilOpToGL(aBackZFailOp),
                           StencilOpToGL(aBackZPassOp));
    // Here one call takes both tests, while the operations are set face by face above.
    glStencilFuncSeparateATI(TestFuncToGL(aFrontFunc), TestFuncToGL(aBackFunc), alRef, aMask);
  } else {
    // There is no one-sided substitute, so callers should ask GetCaps for
    // eGraphicCaps_TwoSidedStencil first.
    FatalError("Only single sided stencil supported!\n");
  }
}

void cLowLevelGraphicsSDL::SetStencilTwoSide(bool abX) {
  // Only the first extension has this switch; with the other one the faces simply keep what was
  // set for each.
  if (mExt.mbStencilTwoSide) SetCapability(GL_STENCIL_TEST_TWO_SIDE_EXT, abX);
}

void cLowLevelGraphicsSDL::SetScissorActive(bool abX) { SetCapability(GL_SCISSOR_TEST, abX); }

// The rectangle counts rows from the top, OpenGL from the bottom. The box must sit exactly on
// the rectangle's rows: one row lower loses the top row of a light's pass at the screen's upper
// edge, and a box that covers the whole screen lets the driver clear without drawing a quad.
void cLowLevelGraphicsSDL::SetScissorRect(const cRect2l& aRect) {
  // With a screen 600 high, a rectangle at y 10 with height 100 starts at 600 - 10 - 100 = 490. It
  // then covers OpenGL's rows 490 to 589, which are rows 109 to 10 counted from the top.
  glScissor(aRect.x, mlScreenHeight - aRect.y - aRect.h, aRect.w, aRect.h);
}

void cLowLevelGraphicsSDL::SetBlendActive(bool abX) { SetCapability(GL_BLEND, abX); }

void cLowLevelGraphicsSDL::SetBlendFunc(eBlendFunc aSrcFactor, eBlendFunc aDestFactor) {
  glBlendFunc(BlendFuncToGL(aSrcFactor), BlendFuncToGL(aDestFactor));
}

void cLowLevelGraphicsSDL::SetBlendFuncSeparate(eBlendFunc aSrcFactorColor, eBlendFunc aDestFactorColor,
                                                eBlendFunc aSrcFactorAlpha, eBlendFunc aDestFactorAlpha) {
  if (mExt.mbBlendFuncSeparate) {
    glBlendFuncSeparateEXT(BlendFuncToGL(aSrcFactorColor), BlendFuncToGL(aDestFactorColor),
                           BlendFuncToGL(aSrcFactorAlpha), BlendFuncToGL(aDestFactorAlpha));
  } else {
    // Without the extension the colour factors are used for alpha too, and the two alpha factors
    // have no effect.
    glBlendFunc(BlendFuncToGL(aSrcFactorColor), BlendFuncToGL(aDestFactorColor));
  }
}

void cLowLevelGraphicsSDL::SetColor(const cColor& aColor) { glColor4f(aColor.r, aColor.g, aColor.b, aColor.a); }

//---------------------------------------------------------------------------------------
// Texture units

void cLowLevelGraphicsSDL::SetTexture(unsigned int alUnit, iTexture* apTex) {
  if (alUnit >= static_cast<unsigned int>(kMaxTextureUnits)) return;
  iTexture* pOldTex = mpCurrentTexture[alUnit];
  // Saves the OpenGL calls when nothing changes. It rests on mpCurrentTexture being right, so
  // textures must be bound through this method and reported to ForgetTexture before they go. The
  // active unit isn't changed on this path.
  if (apTex == pOldTex) return;

  // 0 stands for no texture, and the tests below read it that way.
  const GLenum lNewTarget = apTex ? TextureTargetToGL(apTex->GetTarget()) : 0;
  const GLenum lOldTarget = pOldTex ? TextureTargetToGL(pOldTex->GetTarget()) : 0;

  if (mExt.mbMultitexture) glActiveTextureARB(GL_TEXTURE0_ARB + alUnit);

  if (pOldTex && pOldTex->GetTextureType() == eTextureType_RenderTarget) {
    // The old texture is bound again first, so that its pbuffer is released with its own texture
    // current on this unit.
    glBindTexture(lOldTarget, static_cast<GLuint>(pOldTex->GetCurrentLowlevelHandle()));
    cSDLTexture* pSDLTex = dynamic_cast<cSDLTexture*>(pOldTex);
    if (pSDLTex && pSDLTex->GetPBuffer()) pSDLTex->GetPBuffer()->UnBind();
  }

  if (apTex == nullptr) {
    if (lOldTarget) glDisable(lOldTarget);
  } else {
    // In the fixed pipeline a unit may have several targets enabled, and OpenGL then picks by a
    // fixed ranking. A cube map target left on would win over a 2D texture bound after it.
    if (lOldTarget && lOldTarget != lNewTarget) glDisable(lOldTarget);
    glBindTexture(lNewTarget, static_cast<GLuint>(apTex->GetCurrentLowlevelHandle()));
    glEnable(lNewTarget);
    if (apTex->GetTextureType() == eTextureType_RenderTarget) {
      cSDLTexture* pSDLTex = dynamic_cast<cSDLTexture*>(apTex);
      // Comes after the binding, so that the pbuffer is attached with the new texture current.
      if (pSDLTex && pSDLTex->GetPBuffer()) pSDLTex->GetPBuffer()->Bind();
    }
  }

  mpCurrentTexture[alUnit] = apTex;
}

// To be called while the texture still exists, since its target is read. A pointer left in the
// table could later match a new texture at the same address, and SetTexture would then skip the
// binding.
void cLowLevelGraphicsSDL::ForgetTexture(iTexture* apTex) {
  if (apTex == nullptr) return;
  for (int i = 0; i < kMaxTextureUnits; ++i) {
    // The loop goes through all units, because the same texture may be current on more than one.
    if (mpCurrentTexture[i] != apTex) continue;
    if (mExt.mbMultitexture) glActiveTextureARB(GL_TEXTURE0_ARB + i);
    glDisable(TextureTargetToGL(apTex->GetTarget()));
    mpCurrentTexture[i] = nullptr;
  }
}

void cLowLevelGraphicsSDL::SetActiveTextureUnit(unsigned int alUnit) { glActiveTextureARB(GL_TEXTURE0_ARB + alUnit); }

void cLowLevelGraphicsSDL::SetTextureEnv(eTextureParam aParam, int alVal) {
  // The settings below count only in combine mode, so it is set each time. Both calls act on the
  // active unit, which the caller chooses beforehand with SetActiveTextureUnit.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, Lookup(kTextureParams, aParam), static_cast<GLint>(TextureEnvValueToGL(aParam, alVal)));
}

void cLowLevelGraphicsSDL::SetTextureConstantColor(const cColor& aColor) {
  const GLfloat vColor[4] = {aColor.r, aColor.g, aColor.b, aColor.a};
  // This colour is what a combiner source of GL_CONSTANT reads. Like the other settings, it
  // belongs to the active unit.
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, vColor);
}

//---------------------------------------------------------------------------------------
// Render targets and screen copies

void cLowLevelGraphicsSDL::SetRenderTarget(iTexture* apTex) {
  if (apTex == mpRenderTarget) return;
  mpRenderTarget = apTex;
  if (apTex == nullptr || apTex->GetTextureType() != eTextureType_RenderTarget) return;

  cSDLTexture* pSDLTex = dynamic_cast<cSDLTexture*>(apTex);
  // The order matters, since each test needs the one before it: a texture of the right class, a
  // pbuffer in it, and then the switch to the pbuffer's context.
  if (pSDLTex == nullptr || pSDLTex->GetPBuffer() == nullptr || !pSDLTex->GetPBuffer()->MakeCurrentContext()) {
    Log("PBuffer::Activate() failed.\n");
  }
}

void cLowLevelGraphicsSDL::CopyContextToTexure(iTexture* apTex, const cVector2l& avPos, const cVector2l& avSize,
                                               const cVector2l& avTexPos) {
  if (apTex == nullptr) return;
  // The copy goes into the texture bound to the active target, and the texture stays on unit 0
  // afterwards.
  SetTexture(0, apTex);
  // Both positions count from the top and are turned round for OpenGL. With a screen 600 high, a
  // block 100 high at y 50 is read from row 600 - 100 - 50 = 450; at y 0 of a texture 256 high it
  // is written from row 156. Only mipmap level 0 is written.
  glCopyTexSubImage2D(TextureTargetToGL(apTex->GetTarget()), 0, avTexPos.x, apTex->GetHeight() - avSize.y - avTexPos.y,
                      avPos.x, mlScreenHeight - avSize.y - avPos.y, avSize.x, avSize.y);
}

//---------------------------------------------------------------------------------------
// Vertex batch

bool cLowLevelGraphicsSDL::HasBatchVertexRoom() {
  // Asked before a vertex is written, as the write itself checks nothing.
  if (mlVertexCount < mlBatchArraySize) return true;
  // One warning per filled batch, not one per vertex. Vertices, indices and texture coordinates
  // share the flag, and ClearBatch resets it.
  if (!mbBatchFullWarned) {
    Warning("The vertex batch is full (%d vertices): vertices are left out until it is cleared\n", mlBatchArraySize);
    mbBatchFullWarned = true;
  }
  return false;
}

// Writes into the separate arrays at the given slot. It neither tests the slot nor changes
// mlVertexCount; both are up to the caller. Vertex 2 has its position at floats 6 to 8 of the
// position array and its colour at floats 8 to 11 of the colour array.
void cLowLevelGraphicsSDL::WriteBatchVertex(int alVertex, const cVector3f& avPos, const cColor& aCol,
                                            const cVector3f& avTex) {
  float* pPos = mpVertexArray + alVertex * 3;
  pPos[0] = avPos.x;
  pPos[1] = avPos.y;
  pPos[2] = avPos.z;
  float* pCol = mpBatchColors + alVertex * 4;
  pCol[0] = aCol.r;
  pCol[1] = aCol.g;
  pCol[2] = aCol.b;
  pCol[3] = aCol.a;
  float* pTex = mpBatchTexCoords + alVertex * 3;
  pTex[0] = avTex.x;
  pTex[1] = avTex.y;
  pTex[2] = avTex.z;
}

// Apart from WriteBatchVertex because the 2D and raw vertices carry no normal and skip this write.
void cLowLevelGraphicsSDL::WriteBatchNormal(int alVertex, const cVector3f& avNormal) {
  float* pNorm = mpBatchNormals + alVertex * 3;
  pNorm[0] = avNormal.x;
  pNorm[1] = avNormal.y;
  pNorm[2] = avNormal.z;
}

void cLowLevelGraphicsSDL::AddVertexToBatch(const cVertex& aVtx) {
  if (!HasBatchVertexRoom()) return;
  WriteBatchVertex(mlVertexCount, aVtx.pos, aVtx.col, aVtx.tex);
  // The count goes up with the second write, so both parts land in the same slot.
  WriteBatchNormal(mlVertexCount++, aVtx.norm);
}

void cLowLevelGraphicsSDL::AddVertexToBatch(const cVertex& aVtx, const cVector3f& avTransform) {
  if (!HasBatchVertexRoom()) return;
  // The offset moves the position only; the normal is the same after a shift.
  WriteBatchVertex(mlVertexCount, aVtx.pos + avTransform, aVtx.col, aVtx.tex);
  WriteBatchNormal(mlVertexCount++, aVtx.norm);
}

void cLowLevelGraphicsSDL::AddVertexToBatch(const cVertex& aVtx, const cMatrixf& a_mtxTransform) {
  (void)aVtx;
  (void)a_mtxTransform;
}

void cLowLevelGraphicsSDL::AddVertexToBatch_Size2D(const cVertex& aVtx, const cVector3f& avPos, const cColor& aColor,
                                                   float afW, float afH) {
  if (!HasBatchVertexRoom()) return;
  // The position comes from avPos plus the offsets, and aVtx gives nothing but its texture
  // coordinates. The slot's normal keeps whatever value it had.
  WriteBatchVertex(mlVertexCount++, cVector3f(avPos.x + afW, avPos.y + afH, avPos.z), aColor, aVtx.tex);
}

void cLowLevelGraphicsSDL::AddVertexToBatch_Raw(const cVector3f& avPos, const cColor& aColor, const cVector3f& avTex) {
  if (!HasBatchVertexRoom()) return;
  WriteBatchVertex(mlVertexCount++, avPos, aColor, avTex);
}

void cLowLevelGraphicsSDL::AddIndexToBatch(int alIndex) {
  // An index beyond the slots would make the driver read outside the arrays. It is compared with
  // the number of slots and not with the vertices added so far, so indices may be added ahead of
  // their vertices.
  if (mlIndexCount >= mlBatchArraySize || alIndex < 0 || alIndex >= mlBatchArraySize) {
    if (!mbBatchFullWarned) {
      Warning(
          "The vertex batch cannot take index %d (%d of %d indices used, %d vertex slots): indices are left "
          "out until it is cleared\n",
          alIndex, mlIndexCount, mlBatchArraySize, mlBatchArraySize);
      mbBatchFullWarned = true;
    }
    return;
  }
  mpIndexArray[mlIndexCount++] = static_cast<unsigned int>(alIndex);
  // FlushBatch hands this to the driver as the upper end of the index range, so it has to be at
  // least as large as each index in the batch.
  if (alIndex > mlBatchMaxIndex) mlBatchMaxIndex = alIndex;
  // The index's own place is the count before it was added. The list 0, 1, 2, 3 stays in order,
  // while 0, 1, 2, 0, 2, 3 loses the flag at its fourth entry, where 0 stands at place 3.
  if (alIndex != mlIndexCount - 1) mbBatchIndicesInOrder = false;
}

void cLowLevelGraphicsSDL::AddQuadToBatch_Size2D(const cVertex* apVtx, const cVector3f* apPos, const cColor& aColor,
                                                 int alFirstIdx) {
  // One test for the whole quad replaces the eight that adding it piece by piece would make. It
  // covers room for four vertices, room for four indices, and the range of the indices themselves.
  const bool bFits = mlVertexCount + 4 <= mlBatchArraySize &&
                     mlIndexCount + 4 <= mlBatchArraySize && alFirstIdx >= 0 && alFirstIdx + 3 < mlBatchArraySize;
  if (!bFits) {
    // Vertex by vertex, so that what still fits goes in and the rest is warned about as usual.
    for (int i = 0; i < 4; ++i) {
      AddVertexToBatch_Size2D(apVtx[i], apPos[i], aColor, 0, 0);
      AddIndexToBatch(alFirstIdx + i);
    }
    return;
  }
  for (int i = 0; i < 4; ++i) WriteBatchVertex(mlVertexCount + i, apPos[i], aColor, apVtx[i].tex);
  mlVertexCount += 4;

  unsigned int* pIdx = mpIndexArray + mlIndexCount;
  for (int i = 0; i < 4; ++i) pIdx[i] = static_cast<unsigned int>(alFirstIdx + i);
  // Each index equals its own place exactly when the first one does.
  if (alFirstIdx != mlIndexCount) mbBatchIndicesInOrder = false;
  // Raised after the order test above, which needs the place of the quad's first index.
  mlIndexCount += 4;
  // The last of the four consecutive indices is the largest, so it alone is compared.
  if (alFirstIdx + 3 > mlBatchMaxIndex) mlBatchMaxIndex = alFirstIdx + 3;
}

void cLowLevelGraphicsSDL::AddTexCoordToBatch(unsigned int alUnit, const cVector3f& avCoord) {
  if (alUnit >= static_cast<unsigned int>(kMaxTextureUnits)) return;
  int& lCount = mlTexCoordArrayCount[alUnit];
  // lCount counts floats, three for each coordinate, and not vertices. With 20,000 slots the limit
  // is 60,000, and the 20,001st coordinate is refused.
  if (lCount + 3 > mlBatchArraySize * 3) {
    if (!mbBatchFullWarned) {
      Warning(
          "The vertex batch's texture coordinates of unit %u are full (%d): coordinates are left out until "
          "the batch is flushed\n",
          alUnit, mlBatchArraySize);
      mbBatchFullWarned = true;
    }
    return;
  }
  // The unit's coordinates fill up in the order of the calls, independent of mlVertexCount. For
  // the nth coordinate to belong to the nth vertex, one has to be added for each vertex.
  float* pCoord = mpTexCoordArray[alUnit] + lCount;
  pCoord[0] = avCoord.x;
  pCoord[1] = avCoord.y;
  pCoord[2] = avCoord.z;
  lCount += 3;
}

void cLowLevelGraphicsSDL::SetBatchTextureUnitActive(unsigned int alUnit, bool abActive) {
  if (alUnit >= static_cast<unsigned int>(kMaxTextureUnits)) return;
  glClientActiveTextureARB(GL_TEXTURE0_ARB + alUnit);
  if (abActive) {
    glTexCoordPointer(3, GL_FLOAT, 0, mpTexCoordArray[alUnit]);
  } else {
    glTexCoordPointer(3, GL_FLOAT, 0, mpBatchTexCoords);
  }
  mbTexCoordArrayActive[alUnit] = abActive;
}

static void SetClientState(GLenum aArray, bool abX) {
  // Client arrays have enable calls of their own, apart from glEnable. For texture coordinates the
  // switch acts on the unit last chosen with glClientActiveTextureARB.
  if (abX) {
    glEnableClientState(aArray);
  } else {
    glDisableClientState(aArray);
  }
}

// A stride of 0 means tightly packed, which fits the batch's separate arrays. OpenGL reads these
// pointers as memory addresses only while no buffer object is bound to GL_ARRAY_BUFFER, so vertex
// buffers have to unbind theirs after drawing.
void cLowLevelGraphicsSDL::SetBatchClientPointers() {
  glVertexPointer(3, GL_FLOAT, 0, mpVertexArray);
  glColorPointer(4, GL_FLOAT, 0, mpBatchColors);
  glNormalPointer(GL_FLOAT, 0, mpBatchNormals);
  // The first three units all read the same coordinates of the batch.
  for (int i = 0; i < 3; ++i) {
    glClientActiveTextureARB(GL_TEXTURE0_ARB + i);
    glTexCoordPointer(3, GL_FLOAT, 0, mpBatchTexCoords);
  }
}

// Draws the collected vertices as the given primitive. The flags choose which arrays take part;
// with an array switched off, OpenGL uses its current value for all the vertices, such as the
// colour set by SetColor.
void cLowLevelGraphicsSDL::FlushBatch(unsigned int alGLMode, tVtxBatchFlag aTypeFlags, bool abAutoClear) {
  SetClientState(GL_VERTEX_ARRAY, (aTypeFlags & eVtxBatchFlag_Position) != 0);
  SetClientState(GL_COLOR_ARRAY, (aTypeFlags & eVtxBatchFlag_Color0) != 0);
  SetClientState(GL_NORMAL_ARRAY, (aTypeFlags & eVtxBatchFlag_Normal) != 0);
  const tVtxBatchFlag vTexFlags[3] = {eVtxBatchFlag_Texture0, eVtxBatchFlag_Texture1, eVtxBatchFlag_Texture2};
  for (int i = 0; i < 3; ++i) {
    glClientActiveTextureARB(GL_TEXTURE0_ARB + i);
    SetClientState(GL_TEXTURE_COORD_ARRAY, (aTypeFlags & vTexFlags[i]) != 0);
  }
  // Drawn straight from the batch in memory: the driver reads the vertices where they are,
  // where a buffer object would cost a copy of the whole batch on every flush.
  SetBatchClientPointers();

  // The indices decide what is drawn: vertices without any index to name them don't appear.
  if (mlIndexCount > 0) {
    // Indices that count 0, 1, 2 and so on name the vertices just as they lie, so they can be
    // drawn without the index array and with the same result.
    if (mbBatchIndicesInOrder) {
      glDrawArrays(alGLMode, 0, mlIndexCount);
    } else {
      // The range spares the driver a pass over the indices to find it.
      glDrawRangeElements(alGLMode, 0, static_cast<GLuint>(mlBatchMaxIndex), mlIndexCount, GL_UNSIGNED_INT,
                          mpIndexArray);
    }
  }

  // Without the clearing, the batch stays as it is and can be drawn again, for example in another
  // pass. The per-unit coordinate counts are reset at this point and not by ClearBatch.
  if (abAutoClear) {
    ClearBatch();
    for (int i = 0; i < kMaxTextureUnits; ++i) mlTexCoordArrayCount[i] = 0;
  }
}

void cLowLevelGraphicsSDL::FlushTriBatch(tVtxBatchFlag aTypeFlags, bool abAutoClear) {
  // OpenGL takes the indices in threes, and one or two left over at the end are ignored.
  FlushBatch(GL_TRIANGLES, aTypeFlags, abAutoClear);
}

void cLowLevelGraphicsSDL::FlushQuadBatch(tVtxBatchFlag aTypeFlags, bool abAutoClear) {
  // Four indices make a quad; an incomplete last group isn't drawn.
  FlushBatch(GL_QUADS, aTypeFlags, abAutoClear);
}

// Empties the batch by its counters alone; the arrays keep their old contents. The order flag
// starts as true because an empty list is in order, and the largest index starts below 0 so that
// the first one replaces it.
void cLowLevelGraphicsSDL::ClearBatch() {
  mlVertexCount = 0;
  mlIndexCount = 0;
  mlBatchMaxIndex = -1;
  mbBatchIndicesInOrder = true;
  mbBatchFullWarned = false;
}

//---------------------------------------------------------------------------------------
// Immediate drawing

static void SendVertex(const cVertex& aVtx) {
  // glVertex sends the vertex off with the texture coordinate and colour that are current then, so
  // the position has to come last.
  glTexCoord3f(aVtx.tex.x, aVtx.tex.y, aVtx.tex.z);
  glColor4f(aVtx.col.r, aVtx.col.g, aVtx.col.b, aVtx.col.a);
  glVertex3f(aVtx.pos.x, aVtx.pos.y, aVtx.pos.z);
}

void cLowLevelGraphicsSDL::DrawRect(const cVector2f& avPos, const cVector2f& avSize, float afZ) {
  // White leaves the colours of a modulated texture as they are. It also stays the current colour
  // after the call.
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  // The corners go round from avPos, with the whole texture spread once over the rectangle.
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(avPos.x, avPos.y, afZ);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(avPos.x + avSize.x, avPos.y, afZ);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(avPos.x + avSize.x, avPos.y + avSize.y, afZ);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(avPos.x, avPos.y + avSize.y, afZ);
  glEnd();
}

void cLowLevelGraphicsSDL::DrawTri(const tVertexVec& avVtx) {
  // The vector knows its length, so a wrong count is caught here. The pointer version can't tell
  // and needs an array of at least three vertices.
  if (avVtx.size() != 3) {
    Error("DrawTri needs 3 vertices, got %d\n", static_cast<int>(avVtx.size()));
    return;
  }
  DrawTri(avVtx.data());
}

void cLowLevelGraphicsSDL::DrawTri(const cVertex* avVtx) {
  if (avVtx == nullptr) return;
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < 3; ++i) SendVertex(avVtx[i]);
  glEnd();
}

// The common drawing for the four DrawQuad versions. A null pointer means that the vertex's own
// value is used.
void cLowLevelGraphicsSDL::DrawQuadImmediate(const tVertexVec& avVtx, const float* apDepth, const cColor* apColor) {
  if (avVtx.size() != 4) {
    Error("DrawQuad needs 4 vertices, got %d\n", static_cast<int>(avVtx.size()));
    return;
  }
  glBegin(GL_QUADS);
  for (const cVertex& vtx : avVtx) {
    // The depth value replaces the third texture coordinate, as needed for a slice of a volume
    // texture. The position keeps its own z.
    glTexCoord3f(vtx.tex.x, vtx.tex.y, apDepth ? *apDepth : vtx.tex.z);
    const cColor& col = apColor ? *apColor : vtx.col;
    glColor4f(col.r, col.g, col.b, col.a);
    glVertex3f(vtx.pos.x, vtx.pos.y, vtx.pos.z);
  }
  glEnd();
}

void cLowLevelGraphicsSDL::DrawQuad(const tVertexVec& avVtx) { DrawQuadImmediate(avVtx, nullptr, nullptr); }

void cLowLevelGraphicsSDL::DrawQuad(const tVertexVec& avVtx, const cColor& aCol) {
  DrawQuadImmediate(avVtx, nullptr, &aCol);
}

// Passing the parameter's address is fine because the drawing is finished before the call returns.
void cLowLevelGraphicsSDL::DrawQuad(const tVertexVec& avVtx, float afZ) { DrawQuadImmediate(avVtx, &afZ, nullptr); }

void cLowLevelGraphicsSDL::DrawQuad(const tVertexVec& avVtx, float afZ, const cColor& aCol) {
  DrawQuadImmediate(avVtx, &afZ, &aCol);
}

void cLowLevelGraphicsSDL::DrawQuadMultiTex(const tVertexVec& avVtx, const tVector3fVec& avExtraUvs) {
  if (avVtx.size() != 4) {
    Error("DrawQuadMultiTex needs 4 vertices, got %d\n", static_cast<int>(avVtx.size()));
    return;
  }
  // Units past the last one the back end tracks are left out.
  int lExtraUnits = static_cast<int>(avExtraUvs.size() / 4);
  if (lExtraUnits > kMaxTextureUnits - 1) lExtraUnits = kMaxTextureUnits - 1;

  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    const cVertex& vtx = avVtx[i];
    glMultiTexCoord3fARB(GL_TEXTURE0_ARB, vtx.tex.x, vtx.tex.y, vtx.tex.z);
    for (int j = 0; j < lExtraUnits; ++j) {
      // Corner 3 of the second extra unit is entry 1 * 4 + 3 = 7.
      const cVector3f& vUv = avExtraUvs[j * 4 + i];
      glMultiTexCoord3fARB(GL_TEXTURE1_ARB + j, vUv.x, vUv.y, vUv.z);
    }
    glColor4f(vtx.col.r, vtx.col.g, vtx.col.b, vtx.col.a);
    glVertex3f(vtx.pos.x, vtx.pos.y, vtx.pos.z);
  }
  glEnd();
}

//---------------------------------------------------------------------------------------
// Debug shapes

void cLowLevelGraphicsSDL::DrawLine(const cVector3f& avBegin, const cVector3f& avEnd, cColor aCol) {
  // With a texture still on the unit, the line would be coloured by it. The unit is left empty
  // afterwards, so callers that need their texture have to set it again.
  SetTexture(0, nullptr);
  glColor4f(aCol.r, aCol.g, aCol.b, aCol.a);
  glBegin(GL_LINES);
  glVertex3f(avBegin.x, avBegin.y, avBegin.z);
  glVertex3f(avEnd.x, avEnd.y, avEnd.z);
  glEnd();
}

// The maximum comes before the minimum in the parameters. Texture unit 0 and blending are left
// switched off for whatever is drawn next.
void cLowLevelGraphicsSDL::DrawBoxMaxMin(const cVector3f& avMax, const cVector3f& avMin, cColor aCol) {
  SetTexture(0, nullptr);
  SetBlendActive(false);
  glColor4f(aCol.r, aCol.g, aCol.b, aCol.a);

  const cVector3f& a = avMin;
  const cVector3f& b = avMax;
  glBegin(GL_LINES);
  // The four edges along x, then along y, then along z.
  const float vYZ[4][2] = {{a.y, a.z}, {b.y, a.z}, {a.y, b.z}, {b.y, b.z}};
  // Each row of the table fixes two coordinates and the pair of vertices runs along the third, so
  // three tables of four rows give the box's twelve edges.
  for (const auto& yz : vYZ) {
    glVertex3f(a.x, yz[0], yz[1]);
    glVertex3f(b.x, yz[0], yz[1]);
  }
  const float vXZ[4][2] = {{a.x, a.z}, {b.x, a.z}, {a.x, b.z}, {b.x, b.z}};
  for (const auto& xz : vXZ) {
    glVertex3f(xz[0], a.y, xz[1]);
    glVertex3f(xz[0], b.y, xz[1]);
  }
  const float vXY[4][2] = {{a.x, a.y}, {b.x, a.y}, {a.x, b.y}, {b.x, b.y}};
  for (const auto& xy : vXY) {
    glVertex3f(xy[0], xy[1], a.z);
    glVertex3f(xy[0], xy[1], b.z);
  }
  glEnd();
}

// Draws the sphere as three circles round its centre, one in each plane of the axes.
void cLowLevelGraphicsSDL::DrawSphere(const cVector3f& avPos, float afRadius, cColor aCol) {
  SetTexture(0, nullptr);
  SetBlendActive(false);
  glColor4f(aCol.r, aCol.g, aCol.b, aCol.a);

  // 32 segments per circle; counted by integer so rounding can never add a 33rd.
  const int kSegments = 32;
  const float fStep = 0.19634955f;  // 2 pi / 32
  const cVector3f& c = avPos;
  const float r = afRadius;
  glBegin(GL_LINES);
  // The circle in the plane of y and z. Each segment sends both its ends, as GL_LINES joins
  // vertices in pairs; the last one ends at 32 steps, a full turn, and closes the circle.
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = fStep * static_cast<float>(i);
    const float a1 = fStep * static_cast<float>(i + 1);
    glVertex3f(c.x, c.y + r * std::sin(a0), c.z + r * std::cos(a0));
    glVertex3f(c.x, c.y + r * std::sin(a1), c.z + r * std::cos(a1));
  }
  // The circle in the plane of x and z.
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = fStep * static_cast<float>(i);
    const float a1 = fStep * static_cast<float>(i + 1);
    glVertex3f(c.x + r * std::cos(a0), c.y, c.z + r * std::sin(a0));
    glVertex3f(c.x + r * std::cos(a1), c.y, c.z + r * std::sin(a1));
  }
  // The circle in the plane of x and y.
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = fStep * static_cast<float>(i);
    const float a1 = fStep * static_cast<float>(i + 1);
    glVertex3f(c.x + r * std::cos(a0), c.y + r * std::sin(a0), c.z);
    glVertex3f(c.x + r * std::cos(a1), c.y + r * std::sin(a1), c.z);
  }
  glEnd();
}

void cLowLevelGraphicsSDL::DrawLine2D(const cVector2f& avBegin, const cVector2f& avEnd, float afZ, cColor aCol) {
  SetTexture(0, nullptr);
  // Blending is switched off and not restored, so the line covers what is behind it whatever the
  // alpha of its colour.
  SetBlendActive(false);
  glColor4f(aCol.r, aCol.g, aCol.b, aCol.a);
  glBegin(GL_LINES);
  glVertex3f(avBegin.x, avBegin.y, afZ);
  glVertex3f(avEnd.x, avEnd.y, afZ);
  glEnd();
}

void cLowLevelGraphicsSDL::DrawLineRect2D(const cRect2f& aRect, float afZ, cColor aCol) {
  SetTexture(0, nullptr);
  SetBlendActive(false);
  glColor4f(aCol.r, aCol.g, aCol.b, aCol.a);
  glBegin(GL_LINE_STRIP);
  glVertex3f(aRect.x, aRect.y, afZ);
  glVertex3f(aRect.x + aRect.w, aRect.y, afZ);
  glVertex3f(aRect.x + aRect.w, aRect.y + aRect.h, afZ);
  glVertex3f(aRect.x, aRect.y + aRect.h, afZ);
  // A line strip doesn't close by itself, so the first corner is sent again as the fifth point.
  glVertex3f(aRect.x, aRect.y, afZ);
  glEnd();
}

void cLowLevelGraphicsSDL::DrawLineCircle2D(const cVector2f& avCenter, float afRadius, float afZ, cColor aCol) {
  (void)avCenter;
  (void)afRadius;
  (void)afZ;
  (void)aCol;
}

void cLowLevelGraphicsSDL::DrawFilledRect2D(const cRect2f& aRect, float afZ, cColor aCol) {
  // Unlike the outline, this leaves blending as the caller set it, so a filled rectangle can be
  // drawn half transparent.
  SetTexture(0, nullptr);
  glColor4f(aCol.r, aCol.g, aCol.b, aCol.a);
  glBegin(GL_QUADS);
  glVertex3f(aRect.x, aRect.y, afZ);
  glVertex3f(aRect.x + aRect.w, aRect.y, afZ);
  glVertex3f(aRect.x + aRect.w, aRect.y + aRect.h, afZ);
  glVertex3f(aRect.x, aRect.y + aRect.h, afZ);
  glEnd();
}

}  // namespace kes
