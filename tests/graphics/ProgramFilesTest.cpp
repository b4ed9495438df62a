// The shipped GPU program files on a real OpenGL context: each compiles and loads, declares the
// parameters and texture units the engine sets, and the key programs compute what they are for.
#include <SDL.h>
#include <dirent.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GraphicsRig.h"
#include "TestSupport.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/gpuprogram/GlslContext.h"
#include "impl/gpuprogram/GlslParameter.h"
#include "impl/gpuprogram/GlslProgram.h"

using namespace kes;

namespace {

// The window's edge in pixels. The tests lean on the value 64 itself: the blur test shows 16
// texels as 4 columns apiece, and the shadow test expects its points in columns 40, 48 and 56.
const int kSize = 64;

std::string ProgramFolder() { return kestest::SourcePath("data/core/programs"); }

// A hidden kSize × kSize window with a compatibility context, alpha and stencil bits.
struct cGLWindow {
  // Declared first, so it is constructed before the constructor body creates the window and
  // destroyed after the destructor body has deleted the context and the window.
  kestest::cSDLVideo mVideo;
  SDL_Window* mpWindow = nullptr;
  SDL_GLContext mpContext = nullptr;

  cGLWindow() {
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before. The tests draw with glBegin and glEnd, which a core profile lacks; the fog test
    // reads alpha back and the shadow test counts in the stencil buffer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    mpWindow = SDL_CreateWindow("program files", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    REQUIRE(mpWindow != nullptr);
    mpContext = SDL_GL_CreateContext(mpWindow);
    REQUIRE(mpContext != nullptr);
    KeepGLDriversLoaded();
    glViewport(0, 0, kSize, kSize);
    // The later glClear calls in the tests rely on this clear colour, alpha included; none of them
    // sets its own.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  ~cGLWindow() {
    SDL_GL_DeleteContext(mpContext);
    SDL_DestroyWindow(mpWindow);
  }
};

// The ending of the name decides the stage. "_vp.cg" has six characters, and the length test keeps
// size() - 6 from wrapping around on a short name. Other names count as fragment programs, for
// instance "Diffuse_Light_Spot_fp_pass1.cg".
bool IsVertexFile(const std::string& asName) {
  return asName.size() > 6 && asName.compare(asName.size() - 6, 6, "_vp.cg") == 0;
}

// Takes the profile from the file name and compiles the text with the entry point "main". The
// caller owns the result and deletes it; the callers test for null before using it.
cGlslProgram* Create(cGlslContext& aContext, const std::string& asName) {
  const eGlslProfile profile = IsVertexFile(asName) ? eGlslProfile_GlslVertex : eGlslProfile_GlslFragment;
  return aContext.CreateProgramFromFile(eGlslSourceKind_Text, ProgramFolder() + "/" + asName, profile, "main");
}

// Loads a vertex and a fragment program and runs them in both stages.
struct cPair {
  cGlslProgram* mpVertex;
  cGlslProgram* mpFragment;

  // Once this returns, the next draw call runs both programs. They are created and loaded before
  // they are selected, and the stages are activated last. A REQUIRE that fails ends the test here,
  // since the pixels read later would say nothing about the programs.
  cPair(cGlslContext& aContext, const char* asVertex, const char* asFragment) {
    mpVertex = Create(aContext, asVertex);
    mpFragment = Create(aContext, asFragment);
    REQUIRE(mpVertex != nullptr);
    REQUIRE(mpFragment != nullptr);
    REQUIRE(mpVertex->Load());
    REQUIRE(mpFragment->Load());
    aContext.SelectProgram(mpVertex);
    aContext.SelectProgram(mpFragment);
    aContext.ActivateStage(eGlslStage_Vertex);
    aContext.ActivateStage(eGlslStage_Fragment);
  }
  // The programs belong to the pair. The tests declare it after the window and the context, so it
  // is destroyed while both still exist.
  ~cPair() {
    delete mpVertex;
    delete mpFragment;
  }
  // The number of values picks the setter: 16 go in as a row-major matrix, another count as that
  // many floats, so {1} sets a float and {0, 0, 10} a three-part vector. An unknown name or a
  // refused value ends the test instead of leaving the parameter unset.
  static void Set(cGlslProgram* apProgram, const char* asName, std::initializer_list<float> avValues) {
    cGlslParameter* pParameter = apProgram->FindParameter(asName);
    REQUIRE(pParameter != nullptr);
    if (avValues.size() == 16) {
      REQUIRE(pParameter->SetMatrixRowMajor(avValues.begin()));
    } else {
      REQUIRE(pParameter->SetFloats(avValues.begin(), static_cast<int>(avValues.size())));
    }
  }
  void Vertex(const char* asName, std::initializer_list<float> avValues) { Set(mpVertex, asName, avValues); }
  void Fragment(const char* asName, std::initializer_list<float> avValues) { Set(mpFragment, asName, avValues); }
};

// Used as worldViewProj, this makes object coordinates equal to clip coordinates, so a quad from
// -1 to 1 covers the whole window. The list's backing array lives as long as this namespace-scope
// object, so copies of the list stay valid.
const std::initializer_list<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A texture on a unit from RGBA texels, nearest or linear, clamped; the active unit goes back to 0.
GLuint MakeTexture(int alUnit, GLenum aTarget, int alWidth, const std::vector<unsigned char>& avTexels,
                   GLint alFilter = GL_NEAREST) {
  GLuint lTexture = 0;
  glActiveTexture(GL_TEXTURE0 + alUnit);
  glGenTextures(1, &lTexture);
  // The binding stays in place after the function returns; the unit is how a sampler finds its
  // texture, so alUnit must be the one kFiles lists for that sampler.
  glBindTexture(aTarget, lTexture);
  // Just level 0 is uploaded below. The default minifying filter of 1D and 2D textures reads
  // mipmaps, which would leave the texture incomplete, so a filter without mipmaps is set.
  glTexParameteri(aTarget, GL_TEXTURE_MIN_FILTER, alFilter);
  glTexParameteri(aTarget, GL_TEXTURE_MAG_FILTER, alFilter);
  glTexParameteri(aTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(aTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A texel takes four bytes, so the 64 bytes of the blur texture at width 16 give height 1. The
  // byte count must be a multiple of 4 * alWidth.
  const int lHeight = static_cast<int>(avTexels.size()) / 4 / alWidth;
  if (aTarget == GL_TEXTURE_1D) {
    glTexImage1D(aTarget, 0, GL_RGBA, alWidth, 0, GL_RGBA, GL_UNSIGNED_BYTE, avTexels.data());
  } else {
    glTexImage2D(aTarget, 0, GL_RGBA, alWidth, lHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, avTexels.data());
  }
  glActiveTexture(GL_TEXTURE0);
  return lTexture;
}

std::vector<unsigned char> Texel(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255) {
  return {r, g, b, a};
}

// Linear 256-texel ramp from 255 down to 0 in every channel: full intensity at 0, none at 1.
std::vector<unsigned char> FalloffRamp() {
  std::vector<unsigned char> vTexels;
  // This form of insert appends the value four times, one RGBA texel per step: texel 0 holds 255,
  // texel 64 holds 191 and texel 255 holds 0.
  for (int i = 0; i < 256; ++i) vTexels.insert(vTexels.end(), 4, static_cast<unsigned char>(255 - i));
  return vTexels;
}

kestest::tRGBA Pixel(int x, int y) {
  unsigned char v[4] = {0, 0, 0, 0};
  // y counts from the bottom row, as GL does, so a larger row number means a larger clip-space y.
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
  return {v[0], v[1], v[2], v[3]};
}

// Every channel of the pixel at (x, y) within 5 of the expected value.
void CheckPixel(int x, int y, const kestest::tRGBA& aExpected) {
  const kestest::tRGBA pixel = Pixel(x, y);
  INFO("pixel (", x, ", ", y, ") is ", kestest::Str(pixel));
  // CHECK goes on after a failure, so one run reports the four channels together, with the colour
  // from INFO beside them.
  for (int i = 0; i < 4; ++i) CHECK(std::abs(pixel[i] - aExpected[i]) <= 5);
}

// Clip-space coordinate of the centre of pixel column or row alPixel.
float Centre(int alPixel) { return (alPixel + 0.5f) * 2.0f / kSize - 1.0f; }

// The quad (-1, -1, 0) to (1, 1, 0) facing +z, uv 0..1, tangent (tangentX, 0, 0) with w = 1.
void DrawFacingQuad(float afTangentX) {
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glColor4f(1, 1, 1, 1);
  // Normal, colour and tangent are current state in GL: set before the first vertex, they hold for
  // the four corners. The tangent travels in texture coordinate 1, and its sign lets the bump test
  // mirror the tangent space.
  glMultiTexCoord4f(GL_TEXTURE1, afTangentX, 0, 0, 1);
  const float vCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& c : vCorners) {
    // A corner at -1 gets texture coordinate 0 and one at 1 gets 1. It has to precede glVertex3f,
    // which emits the vertex with the state set so far.
    glMultiTexCoord2f(GL_TEXTURE0, (c[0] + 1) / 2, (c[1] + 1) / 2);
    glVertex3f(c[0], c[1], 0);
  }
  glEnd();
}

////////////////////////////////////////////////////////
// What each file must declare: every uniform the engine sets on it, with its type, and the
// texture unit and kind of every sampler. Nothing else may be declared.

struct cFileSpec {
  const char* msFile;
  const char* msUniforms;  // "name:type ..." with f, v2, v3, v4, m4
  // Keyed by texture unit, not by sampler name, so the names of samplers are left unchecked. An
  // empty string means that the file must declare no sampler.
  const char* msSamplers;  // "unit:kind ..." with 1D, 2D, Rect, Cube
};

// A macro rather than a constant because the compiler joins adjacent string literals: LIGHT_VP "
// EyePos:v3" becomes one text. The added part needs its leading space, or it would run into
// "LightColor:v4".
#define LIGHT_VP "worldViewProj:m4 LightPos:v3 LightDirMul:v3 LightColor:v4"
// One row per program file in the folder. A new file needs a row here and a higher count in the
// first test. The order of the rows, and of the items within a row, does not matter, since sets
// and maps are compared.
const cFileSpec kFiles[] = {
    {"Fog_Trans_vp.cg", "worldViewProj:m4 fogStart:f fogEnd:f", ""},
    {"Fog_Trans_Alpha_fp.cg", "", "0:2D 1:1D"},
    {"Fog_Trans_Mod_fp.cg", "", "0:2D 1:1D"},
    {"Fog_Trans_ModX2_fp.cg", "", "0:2D 1:1D"},
    {"Diffuse_EnvMap_Reflect_vp.cg", "worldViewProj:m4 objectWorldMatrix:m4 eyeWorldPos:v3", ""},
    {"Diffuse_Color_vp.cg", "worldViewProj:m4", ""},
    {"Diffuse_Color_fp.cg", "", "0:2D"},
    {"Ambient_Color_fp.cg", "ambientColor:v3", "0:2D"},
    {"Ambient_Black_fp.cg", "", ""},
    {"Diffuse_Light_vp.cg", LIGHT_VP, ""},
    {"DiffuseSpec_Light_vp.cg", LIGHT_VP " EyePos:v3", ""},
    {"Diffuse_Light_Spot_vp.cg", LIGHT_VP " spotViewProj:m4", ""},
    {"DiffuseSpec_Light_Spot_vp.cg", LIGHT_VP " spotViewProj:m4 EyePos:v3", ""},
    {"Diffuse_Light_fp.cg", "", "0:2D 3:1D"},
    {"Bump_Light_fp.cg", "", "0:2D 1:2D 3:1D"},
    {"DiffuseSpec_Light_fp.cg", "", "0:2D 3:1D"},
    {"BumpSpec_Light_fp.cg", "", "0:2D 1:2D 3:1D"},
    {"BumpColorSpec_Light_fp.cg", "", "0:2D 1:2D 3:1D 6:2D"},
    {"Diffuse_Light_Spot_fp.cg", "", "0:2D 3:1D 4:2D 5:1D"},
    {"Bump_Light_Spot_fp.cg", "", "0:2D 1:2D 3:1D 4:2D 5:1D"},
    {"DiffuseSpec_Light_Spot_fp.cg", "", "0:2D 3:1D 4:2D 5:1D"},
    {"BumpSpec_Light_Spot_fp.cg", "", "0:2D 1:2D 3:1D 4:2D 5:1D"},
    {"BumpColorSpec_Light_Spot_fp.cg", "", "0:2D 1:2D 3:1D 4:2D 5:1D 6:2D"},
    {"Diffuse_Light_Spot_fp_pass1.cg", "", "0:1D 1:1D"},
    {"Diffuse_Light_Spot_fp_pass2.cg", "", "0:2D 3:2D"},
    {"Bump_Light_Spot_fp_pass2.cg", "", "0:2D 1:2D 3:2D"},
    {"DiffuseSpec_Light_Spot_fp_pass2.cg", "", "0:2D 3:2D"},
    {"BumpSpec_Light_Spot_fp_pass2.cg", "", "0:2D 1:2D 3:2D"},
    {"BumpColorSpec_Light_Spot_fp_pass2.cg", "", "0:2D 1:2D 3:2D"},
    {"BumpSpec2D_Light_vp.cg", "worldViewProj:m4 LightPos:v3 EyePos:v3 LightRadius:f LightColor:v4", ""},
    {"BumpSpec2D_Light_fp.cg", "", "0:2D 1:2D"},
    {"Fallback01_Diffuse_Light_p1_vp.cg", "worldViewProj:m4 LightPos:v3 LightDirMul:v3", ""},
    {"Fallback01_Diffuse_Light_p2_vp.cg", "worldViewProj:m4 LightColor:v4", ""},
    {"Fallback01_Diffuse_Light_Spot_p2_vp.cg", "worldViewProj:m4 spotViewProj:m4 LightColor:v4", ""},
    {"Fallback02_Diffuse_Light_p1_vp.cg", "worldViewProj:m4 LightPos:v3 LightDirMul:v3", ""},
    {"Fallback02_Diffuse_Light_p2_vp.cg", "worldViewProj:m4 LightColor:v4", ""},
    {"Fallback02_Diffuse_Light_Spot_p2_vp.cg", "worldViewProj:m4 spotViewProj:m4", ""},
    {"Fallback02_Diffuse_Light_Spot_p3_vp.cg", "worldViewProj:m4 spotViewProj:m4 LightColor:v4", ""},
    {"Water_Diffuse_vp.cg", "worldViewProj:m4 timeCount:f", ""},
    {"Water_Fog_vp.cg", "worldViewProj:m4 timeCount:f fogStart:f fogEnd:f", ""},
    {"refract_water_vp.cg", "worldViewProj:m4 EyePos:v3", ""},
    {"refract_water_fp.cg", "screenSize:v2 t:f scale:f", "0:Rect 1:2D 2:2D"},
    {"ShadowExtrude_vp.cg", "worldViewProj:m4 lightPosition:v3", ""},
    {"ShadowExtrude_fp.cg", "", ""},
    {"ShadowExtrudeBatch_vp.cg", "casterMatrices:other", ""},
    {"Fog_Solid_vp.cg", "worldViewProj:m4 fogColor:v3 fogStart:f fogEnd:f", ""},
    {"Fog_Solid_fp.cg", "", "0:1D"},
    {"refract_vp.cg", "worldViewProj:m4", ""},
    {"refract_fp.cg", "screenSize:v2 scale:f", "0:Rect 1:2D"},
    {"refract_special_fp.cg", "screenSize:v2 t:f scale:f", "0:Rect 1:2D 2:2D"},
    {"PostEffect_Blur_vp.cg", "worldViewProj:m4 xOffset:f yOffset:f amount:f", ""},
    {"PostEffect_Blur_2D_fp.cg", "", "0:2D"},
    {"PostEffect_Blur_Rect_fp.cg", "", "0:Rect"},
    {"PostEffect_Bloom_vp.cg", "worldViewProj:m4", ""},
    {"PostEffect_Bloom_fp.cg", "", "0:2D 1:Rect"},
    {"PostEffect_Motion_vp.cg", "worldViewProj:m4 prevWorldViewProj:m4 modelView:m4 prevModelView:m4 blurScale:f", ""},
    {"PostEffect_Motion_staticloop_fp.cg", "halfScreenSize:v2", "0:Rect"},
    {"PostEffect_DoF_vp.cg", "worldViewProj:m4", ""},
    {"PostEffect_DoF_fp.cg", "planes:v3 maxBlur:f screenSize:v2", "0:Rect 1:2D"},
};
#undef LIGHT_VP

// Cuts at whitespace and then at the first colon: "0:2D 3:1D" maps "0" to "2D" and "3" to "1D". An
// empty text gives an empty map, which matches a program that declares nothing of that sort.
std::map<std::string, std::string> ParsePairs(const char* asText) {
  std::map<std::string, std::string> mapPairs;
  std::istringstream stream(asText);
  std::string sItem;
  while (stream >> sItem) {
    const size_t lColon = sItem.find(':');
    mapPairs[sItem.substr(0, lColon)] = sItem.substr(lColon + 1);
  }
  return mapPairs;
}

// Translates a parameter's type into the codes used in kFiles, so both sides of the comparison are
// plain text. A type without a code becomes "other", which is what the table expects of
// casterMatrices.
std::string TypeCode(eGlslParamType aType) {
  switch (aType) {
    case eGlslParamType_Float:
      return "f";
    case eGlslParamType_Float2:
      return "v2";
    case eGlslParamType_Float3:
      return "v3";
    case eGlslParamType_Float4:
      return "v4";
    case eGlslParamType_Float4x4:
      return "m4";
    case eGlslParamType_Sampler1D:
      return "1D";
    case eGlslParamType_Sampler2D:
      return "2D";
    case eGlslParamType_SamplerRect:
      return "Rect";
    case eGlslParamType_SamplerCube:
      return "Cube";
    default:
      return "other";
  }
}

// Returning a set makes the comparison independent of the order in which readdir yields the names.
// Entries that do not end in ".cg" are left out, "." and ".." among them.
std::set<std::string> ProgramFilesOnDisk() {
  std::set<std::string> setFiles;
  DIR* pDir = opendir(ProgramFolder().c_str());
  REQUIRE(pDir != nullptr);
  while (dirent* pEntry = readdir(pDir)) {
    const std::string sName = pEntry->d_name;
    if (sName.size() > 3 && sName.compare(sName.size() - 3, 3, ".cg") == 0) setFiles.insert(sName);
  }
  closedir(pDir);
  return setFiles;
}

}  // namespace

TEST_CASE("every program file compiles and declares exactly the parameters and units the engine sets") {
  cGLWindow window;
  cGlslContext context;

  std::set<std::string> setListed;
  for (const cFileSpec& entry : kFiles) setListed.insert(entry.msFile);
  // A set merges equal names, so a row entered twice in place of another would show up as 58 here.
  CHECK(setListed.size() == 59);
  CHECK(ProgramFilesOnDisk() == setListed);

  for (const cFileSpec& entry : kFiles) {
    CAPTURE(entry.msFile);
    cGlslProgram* pProgram = Create(context, entry.msFile);
    CAPTURE(context.GetCompilerLog());
    CHECK(context.TakeError() == eGlslError_None);
    // There is nothing to inspect without a program; going on to the next file lets one run report
    // several broken ones.
    if (!pProgram) continue;
    CHECK(pProgram->Load());

    std::map<std::string, std::string> mapUniforms, mapSamplers;
    for (int i = 0; i < pProgram->GetParameterCount(); ++i) {
      const cGlslParameter* pParameter = pProgram->GetParameter(i);
      CAPTURE(pParameter->GetName());
      CHECK(pParameter->IsActive());  // the program reads everything it declares
      if (pParameter->IsSampler()) {
        CHECK(pParameter->GetSemantic() != nullptr);
        // The unit becomes decimal text, the form in which ParsePairs leaves the left side of
        // "3:1D".
        mapSamplers[std::to_string(pParameter->GetTextureUnit())] = TypeCode(pParameter->GetType());
      } else {
        mapUniforms[pParameter->GetName()] = TypeCode(pParameter->GetType());
      }
    }
    CHECK(mapUniforms == ParsePairs(entry.msUniforms));
    CHECK(mapSamplers == ParsePairs(entry.msSamplers));
    delete pProgram;
  }
  // GL keeps an error flag until it is read, so this single check also covers the calls made
  // earlier in the test.
  CHECK(glGetError() == GL_NO_ERROR);
}

TEST_CASE("a point light lights a surface by angle and falloff, with normal maps in tangent space") {
  cGLWindow window;
  cGlslContext context;
  // White keeps the surface colour at 1, so the pixels show the light alone.
  const GLuint lWhite = MakeTexture(0, GL_TEXTURE_2D, 1, Texel(255, 255, 255));
  const GLuint lFalloff = MakeTexture(3, GL_TEXTURE_1D, 256, FalloffRamp(), GL_LINEAR);
  const int lRow = kSize / 2;

  // doctest runs the test case again from the top for each SUBCASE, so each one gets its own
  // window, context and textures.
  SUBCASE("diffuse: N.L times the falloff map read at the distance in light radii") {
    cPair pair(context, "Diffuse_Light_vp.cg", "Diffuse_Light_fp.cg");
    const float fRadius = 1.5f, fLightX = -0.5f, fHeight = 0.3f;
    pair.Vertex("worldViewProj", kIdentity);
    pair.Vertex("LightPos", {fLightX, 0, fHeight});
    // Multiplying the vector to the light by 1 / radius gives it length 1 where the light ends,
    // which is the far end of the falloff ramp.
    pair.Vertex("LightDirMul", {1 / fRadius, 1 / fRadius, 1 / fRadius});
    pair.Vertex("LightColor", {1, 1, 1, 1});
    glClear(GL_COLOR_BUFFER_BIT);
    DrawFacingQuad(1);

    // Above the highest byte value, so the first column passes the check for falling brightness.
    int lPrevious = 256;
    for (int lColumn : {16, 24, 40, 56, 63}) {  // from next to the light to beyond its radius
      CAPTURE(lColumn);
      const float dx = fLightX - Centre(lColumn), dy = -Centre(lRow);
      const float fDistance = std::sqrt(dx * dx + dy * dy + fHeight * fHeight);
      // The normal is +z, so N.L is height over distance. At column 16 the distance is about
      // 0.301: N.L is 0.997, the falloff 1 - 0.201 = 0.799, and the expected value about 203. At
      // column 63 the distance is about 1.514, past the radius of 1.5, and max makes it 0.
      const float fExpected = 255 * (fHeight / fDistance) * std::max(0.0f, 1 - fDistance / fRadius);
      const kestest::tRGBA pixel = Pixel(lColumn, lRow);
      CHECK(std::abs(pixel[0] - fExpected) <= 4);
      CHECK(pixel[0] == pixel[2]);
      CHECK(pixel[0] < lPrevious);
      lPrevious = pixel[0];
    }
  }
  SUBCASE("bump: a normal tilted along the tangent faces a light on the tangent's side") {
    cPair pair(context, "Diffuse_Light_vp.cg", "Bump_Light_fp.cg");
    // A byte b stands for 2b / 255 - 1: 204 gives 0.6 and 230 gives about 0.8, a normal of length
    // close to 1.
    const GLuint lNormal = MakeTexture(1, GL_TEXTURE_2D, 1, Texel(204, 128, 230));  // (0.6, 0, 0.8)
    pair.Vertex("worldViewProj", kIdentity);
    // A small scale keeps the distance in radii below 0.01, so the falloff stays near full and the
    // result depends on the angle alone.
    pair.Vertex("LightDirMul", {0.01f, 0.01f, 0.01f});
    pair.Vertex("LightColor", {1, 1, 1, 1});
    struct cCase {
      float mfTangentX, mfLightX;
      bool mbLit;
    };
    // Seen from the middle of the quad, a light at x = 0.5 lies in the direction (0.86, 0, 0.51).
    // Its dot product with the normal (0.6, 0, 0.8) is about 0.93, well above 200 of 255. With
    // either the light or the tangent mirrored it is about -0.10 and clamps to black; mirroring
    // both lights the surface again.
    for (const cCase& c :
         {cCase{1, 0.5f, true}, cCase{1, -0.5f, false}, cCase{-1, 0.5f, false}, cCase{-1, -0.5f, true}}) {
      CAPTURE(c.mfTangentX);
      CAPTURE(c.mfLightX);
      pair.Vertex("LightPos", {c.mfLightX, 0, 0.3f});
      glClear(GL_COLOR_BUFFER_BIT);
      DrawFacingQuad(c.mfTangentX);
      const int lRed = Pixel(kSize / 2, lRow)[0];
      if (c.mbLit) {
        CHECK(lRed > 200);
      } else {
        CHECK(lRed < 20);
      }
    }
    glDeleteTextures(1, &lNormal);
  }
  SUBCASE("spot: the projected texture colours the light, the negative-reject map cuts what lies behind") {
    cPair pair(context, "Diffuse_Light_Spot_vp.cg", "Diffuse_Light_Spot_fp.cg");
    std::vector<unsigned char> vSpot = Texel(255, 0, 0);  // left half red, right half green
    const std::vector<unsigned char> vGreen = Texel(0, 255, 0);
    vSpot.insert(vSpot.end(), vGreen.begin(), vGreen.end());
    std::vector<unsigned char> vReject(16 * 4, 255);  // black at 0 and below, white above
    // Blackens the four bytes of the first texel. With clamping, a negative coordinate reads this
    // texel too.
    std::fill(vReject.begin(), vReject.begin() + 4, 0);
    const GLuint lSpot = MakeTexture(4, GL_TEXTURE_2D, 2, vSpot);
    const GLuint lReject = MakeTexture(5, GL_TEXTURE_1D, 16, vReject);
    pair.Vertex("worldViewProj", kIdentity);
    pair.Vertex("LightPos", {0, 0, 10});
    pair.Vertex("LightDirMul", {0.001f, 0.001f, 0.001f});
    pair.Vertex("LightColor", {1, 1, 1, 1});
    // (s, t, depth, q) = (x + 1, 1, 2y, 2): s / q runs across the texture, the depth is negative below y = 0.
    pair.Vertex("spotViewProj", {1, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 2});
    glClear(GL_COLOR_BUFFER_BIT);
    DrawFacingQuad(1);
    // The light straight above gives N.L and falloff just under 1.
    const int lLow = kSize / 4, lHigh = 3 * kSize / 4;
    // Column 16 has x = -0.48, so s / q = 0.52 / 2 = 0.26 falls in the red half; column 48 gives
    // 0.76, the green half. Row 48 has depth 1.03 and passes the reject map, while row 16 has
    // depth -0.97 and reads its black texel.
    CheckPixel(lLow, lHigh, {250, 0, 0, 0});
    CheckPixel(lHigh, lHigh, {0, 250, 0, 0});
    CheckPixel(lLow, lLow, {0, 0, 0, 0});
    CheckPixel(lHigh, lLow, {0, 0, 0, 0});
    glDeleteTextures(1, &lSpot);
    glDeleteTextures(1, &lReject);
  }
  CHECK(glGetError() == GL_NO_ERROR);
  glDeleteTextures(1, &lWhite);
  glDeleteTextures(1, &lFalloff);
}

TEST_CASE("shadow extrusion sends copies with w = 0 away from the light and keeps the others") {
  cGLWindow window;
  cGlslContext context;
  cPair pair(context, "ShadowExtrude_vp.cg", "ShadowExtrude_fp.cg");
  // x and y divided by z: a point at infinity lands where its direction points.
  pair.Vertex("worldViewProj", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
  // With colour writes off, the stencil buffer serves as a counter: the test passes for each
  // fragment and adds 1, so a pixel hit by both points ends at 2.
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);

  const int lRow = kSize / 2, lVertexColumn = 48;
  struct cCase {
    float mfLightX;
    int mlColumn;  // where the extruded copy of the vertex at column 48 lands
  };
  // The vertex has x = 0.516 and z = 1, so seen from a light at x = 0.25 its direction is 0.266 in
  // x for 1 in z. That lands at (0.266 + 1) * 32 = 40.5, column 40. A light at -0.25 gives 0.766
  // and column 56; a light at 0 leaves the column at 48.
  for (const cCase& c : {cCase{0.25f, 40}, cCase{-0.25f, 56}, cCase{0, 48}}) {
    CAPTURE(c.mfLightX);
    pair.Vertex("lightPosition", {c.mfLightX, 0, 0});
    glClear(GL_STENCIL_BUFFER_BIT);
    glBegin(GL_POINTS);
    // The two points differ in w alone: the one with 0 is to be extruded, the one with 1 stays at
    // column 48.
    glVertex4f(Centre(lVertexColumn), Centre(lRow), 1, 0);
    glVertex4f(Centre(lVertexColumn), Centre(lRow), 1, 1);
    glEnd();
    GLubyte vStencil[kSize] = {};
    glReadPixels(0, lRow, kSize, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, vStencil);
    for (int x = 0; x < kSize; ++x) {
      CAPTURE(x);
      // Each comparison adds 0 or 1, so the third case, where both copies land in column 48,
      // expects 2 there.
      const int lExpected = (x == c.mlColumn) + (x == lVertexColumn);
      CHECK(vStencil[x] == lExpected);
    }
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  CHECK(glGetError() == GL_NO_ERROR);
}

TEST_CASE("the separable blur spreads a single bright texel with falling weights, 2D and rectangle") {
  cGLWindow window;
  cGlslContext context;
  // 16 texels, the ninth bright; the window shows each texel as four columns.
  std::vector<unsigned char> vTexels(16 * 4, 0);
  // Index 8 is the ninth texel; its four bytes are set, so the green channel read below stands for
  // the others.
  std::fill(vTexels.begin() + 8 * 4, vTexels.begin() + 9 * 4, 255);
  struct cCase {
    const char* msFragment;
    GLenum mTarget;
    float mfRange;  // texture coordinates across the texture
  };
  for (const cCase& c : {cCase{"PostEffect_Blur_2D_fp.cg", GL_TEXTURE_2D, 1},
                         cCase{"PostEffect_Blur_Rect_fp.cg", GL_TEXTURE_RECTANGLE, 16}}) {
    CAPTURE(c.msFragment);
    cPair pair(context, "PostEffect_Blur_vp.cg", c.msFragment);
    const GLuint lTexture = MakeTexture(0, c.mTarget, 16, vTexels);
    pair.Vertex("worldViewProj", kIdentity);
    pair.Vertex("xOffset", {1});
    pair.Vertex("yOffset", {0});
    // The step is one texel: 1 / 16 for the 2D texture, whose coordinates run from 0 to 1, and 1
    // for the rectangle, whose coordinates count texels.
    pair.Vertex("amount", {c.mfRange / 16});
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    const float vCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : vCorners) {
      // The second coordinate stays at 0.5 for the rectangle, the middle of its single row.
      glTexCoord2f((corner[0] + 1) / 2 * c.mfRange, 0.5f * c.mfRange / 16);
      glVertex2f(corner[0], corner[1]);
    }
    glEnd();

    // Indexed by the distance from the bright texel. The weights add up to 0.25 + 2 * (0.2 +
    // 0.1125 + 0.0625) = 1, and the last entry says that the blur ends after three texels.
    const float vWeights[] = {0.25f, 0.2f, 0.1125f, 0.0625f, 0};
    for (int lTexel = 4; lTexel <= 12; ++lTexel) {
      CAPTURE(lTexel);
      const float fExpected = 255 * vWeights[std::abs(lTexel - 8)];
      // Texel 8 fills columns 32 to 35, and column 34 is read, away from the texel's borders. The
      // expected value there is 63.75, and 51 one texel further on either side.
      CHECK(std::abs(Pixel(lTexel * 4 + 2, kSize / 2)[1] - fExpected) <= 2);
    }
    glDeleteTextures(1, &lTexture);
  }
  CHECK(glGetError() == GL_NO_ERROR);
}

TEST_CASE("solid fog covers a surface by its depth between fogStart and fogEnd") {
  cGLWindow window;
  cGlslContext context;
  cPair pair(context, "Fog_Solid_vp.cg", "Fog_Solid_fp.cg");
  // The renderer's solid ramp: white, alpha 255 - i.
  std::vector<unsigned char> vRamp;
  for (int i = 0; i < 256; ++i) vRamp.insert(vRamp.end(), {255, 255, 255, static_cast<unsigned char>(255 - i)});
  const GLuint lRamp = MakeTexture(0, GL_TEXTURE_1D, 256, vRamp, GL_LINEAR);
  // Clip w = z: the quad's left edge lies at depth 2, its right edge at depth 10.
  pair.Vertex("worldViewProj", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
  pair.Vertex("fogColor", {0.2f, 0.4f, 0.6f});
  pair.Vertex("fogStart", {2});
  pair.Vertex("fogEnd", {10});
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  // Divided by the depth, the corners land on the window's corners: -2 / 2 = -1 and 10 / 10 = 1.
  glVertex3f(-2, -2, 2);
  glVertex3f(10, -10, 10);
  glVertex3f(10, 10, 10);
  glVertex3f(-2, 2, 2);
  glEnd();

  // Screen x = X / depth runs from -1 to 1 while the depth runs from 2 to 10: at screen x the
  // depth is 20 / (6 - 4x), so the fog amount is (depth - 2) / 8.
  for (int lColumn : {0, 16, 32, 48, 63}) {
    CAPTURE(lColumn);
    // At column 32 the depth is about 3.37, so the fog amount is 0.17 and alpha about 44; at
    // column 63 the depth is about 9.7 and alpha about 245. The curve is not linear because it is
    // 1 / depth that runs evenly across the screen.
    const float fDepth = 20 / (6 - 4 * Centre(lColumn));
    const kestest::tRGBA pixel = Pixel(lColumn, kSize / 2);
    CHECK(std::abs(pixel[3] - 255 * (fDepth - 2) / 8) <= 3);
    // The colour stays at fogColor in the sampled columns, 0.2 * 255 = 51 for red and 0.6 * 255 =
    // 153 for blue; the amount of fog shows in alpha alone.
    CHECK(std::abs(pixel[0] - 51) <= 1);
    CHECK(std::abs(pixel[2] - 153) <= 1);
  }
  CHECK(glGetError() == GL_NO_ERROR);
  glDeleteTextures(1, &lRamp);
}
