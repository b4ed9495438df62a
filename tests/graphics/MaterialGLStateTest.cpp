// The combiner states offered as fragment programs: set up once, no parameters, and the
// texture-combiner state each binds and unbinds, checked by state and by the pixels drawn.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "MaterialTestRig.h"
#include "RecordingGraphics.h"
#include "graphics/GLStateProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Renderer3D.h"
#include "graphics/Texture.h"

using namespace kes;
using kestest::tRGBA;

namespace {

// Texture environment state belongs to a unit, so the unit asked about has to be made active
// first. The previous one is put back, which keeps the later checks of the active unit meaningful.
int GetTexEnv(int alUnit, GLenum aName) {
  GLint lActive = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &lActive);
  glActiveTexture(GL_TEXTURE0 + alUnit);
  GLint lValue = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, aName, &lValue);
  glActiveTexture(static_cast<GLenum>(lActive));
  return lValue;
}

// Unlike GetTexEnv this leaves alUnit active, so call it before the step whose effect on the
// active unit is to be checked.
cColor GetConstantColor(int alUnit) {
  glActiveTexture(GL_TEXTURE0 + alUnit);
  GLfloat v[4] = {};
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, v);
  return cColor(v[0], v[1], v[2], v[3]);
}

// GL reports the active unit as an enum value; taking away GL_TEXTURE0 turns it into an index.
int ActiveUnit() {
  GLint lActive = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &lActive);
  return lActive - GL_TEXTURE0;
}

// Counts how often InitData runs, which shows whether InitOnce keeps its promise. Binding is left
// empty, so no GL context is needed.
class cCountingState : public iGLStateProgram {
 public:
  cCountingState() : iGLStateProgram("Counting") {}
  void Bind() override {}
  void UnBind() override {}
  void InitData() override { ++mlInits; }
  int mlInits = 0;
};

// A quad from (x, 0) to (x + 8, 8) in colour aCol with texture coordinate s on unit 1 (and s
// on unit 0).
void DrawStrip(float x, const cColor& aCol, float s) {
  // With no texture on unit 0 this colour passes through it unchanged and becomes the previous
  // colour that unit 1 works on.
  glColor4f(aCol.r, aCol.g, aCol.b, aCol.a);
  glBegin(GL_QUADS);
  const float vCorners[4][2] = {{x, 0}, {x + 8, 0}, {x + 8, 8}, {x, 8}};
  for (const auto& v : vCorners) {
    glMultiTexCoord2f(GL_TEXTURE0, s, s);
    glMultiTexCoord2f(GL_TEXTURE1, s, s);
    glVertex3f(v[0], v[1], 0);
  }
  glEnd();
}

// Gives a 64 by 64 unit view on a black screen. Depth test and blending are off, so a pixel read
// back holds just what the combiner produced.
void Setup2D(iLowLevelGraphics* apGfx) {
  apGfx->SetOrthoProjection(cVector2f(64, 64), -1000, 1000);
  apGfx->SetIdentityMatrix(eMatrix_ModelView);
  apGfx->SetDepthTestActive(false);
  apGfx->SetBlendActive(false);
  apGfx->SetClearColor(cColor(0, 0, 0, 1));
  apGfx->ClearScreen();
}

// Sets alpha to 0 on the read pixel, and the expected values carry 0 there too, so the comparison
// ignores alpha.
tRGBA RGBOf(const tRGBA& c) { return {c[0], c[1], c[2], 0}; }

}  // namespace

// Covers the program interface without drawing: loading and setting parameters are refused with
// false, binding without a back end is harmless, and initialising happens once.
TEST_CASE("a combiner state is a parameterless fragment program set up once") {
  struct cCase {
    iGLStateProgram* mpState;
    const char* msName;
  };
  // The names are compared as they stand in the code, so the reflection state really is expected
  // to answer to "Internal_Diffuse".
  for (const cCase& c : {cCase{&gModulateFog, "ModulateFog"}, cCase{&gModulateX2Fog, "ModulateX2Fog"},
                         cCase{&gGLState_EnvMapReflect, "Internal_Diffuse"}}) {
    CAPTURE(c.msName);
    iGLStateProgram* p = c.mpState;
    CHECK(p->GetName() == c.msName);
    CHECK(p->GetProgramType() == eGpuProgramType_Fragment);
    CHECK_FALSE(p->Reload());
    CHECK_FALSE(p->CreateFromFile("Fog_Trans_vp.cg", "main"));
    CHECK_FALSE(p->SetFloat("a", 1));
    CHECK_FALSE(p->SetVec2f("a", 1, 2));
    CHECK_FALSE(p->SetVec3f("a", 1, 2, 3));
    CHECK_FALSE(p->SetVec4f("a", 1, 2, 3, 4));
    CHECK_FALSE(p->SetMatrixf("a", cMatrixf::Identity));
    CHECK_FALSE(p->SetMatrixf("a", eGpuProgramMatrix_ModelView, eGpuProgramMatrixOp_Identity));
    CHECK_FALSE(p->SetTexture("a", nullptr));
    CHECK_FALSE(p->SetTextureToUnit(0, nullptr));
  }

  // Before a material gives a state its back end, binding does nothing.
  cGLState_ModulateFog fog;
  cGLState_EnvMapReflect reflect;
  CHECK_FALSE(fog.IsInitialized());
  CHECK(fog.GetLowLevel() == nullptr);
  fog.Bind();
  fog.UnBind();
  reflect.Bind();
  reflect.UnBind();

  cCountingState state;
  kestest::cRecordingGraphics lowLevelA;
  kestest::cRecordingGraphics lowLevelB;
  state.InitOnce(&lowLevelA);
  // The second call must change nothing: InitData is not run again and the first back end stays in
  // place.
  state.InitOnce(&lowLevelB);
  CHECK(state.mlInits == 1);
  CHECK(state.GetLowLevel() == &lowLevelA);
}

// Draws three strips along the fog ramp for each state and compares them with the same mix worked
// out on the CPU. The neutral colour is 1 for ModulateFog and 0.5 for ModulateX2Fog.
TEST_CASE("the modulate fog states pull unit 1 towards their neutral colour by the fog ramp") {
  kestest::cMaterialRig rig;
  iLowLevelGraphics* pGfx = rig.mpLowLevel;
  iTexture* pRamp = rig.mpGraphics->GetRenderer3D()->GetFogAddTexture();
  REQUIRE(pRamp != nullptr);
  const cColor kColor(0.2f, 0.4f, 0.6f, 1);

  struct cCase {
    const char* msName;
    float mfNeutral;
  };
  for (const cCase& c : {cCase{"ModulateFog", 1.0f}, cCase{"ModulateX2Fog", 0.5f}}) {
    CAPTURE(c.msName);
    cGLState_ModulateFog fog;
    cGLState_ModulateX2Fog fogX2;
    // The cast gives both branches a common type, as the two state classes are unrelated apart
    // from their base. The neutral value also picks the state, so it must stay exactly 1.0f for
    // the first case.
    iGLStateProgram* pState = c.mfNeutral == 1.0f ? static_cast<iGLStateProgram*>(&fog) : &fogX2;
    // Has to come before Bind, which does nothing while the state has no back end.
    pState->InitOnce(pGfx);

    Setup2D(pGfx);
    pGfx->SetTexture(0, nullptr);
    pGfx->SetTexture(1, pRamp);
    pState->Bind();
    // GL_INTERPOLATE gives source 0 times source 2 plus source 1 times one minus source 2. Source
    // 2 is the inverted ramp, so the result is neutral * (1 - ramp) + colour * ramp.
    CHECK(GetTexEnv(1, GL_COMBINE_RGB) == GL_INTERPOLATE);
    CHECK(GetTexEnv(1, GL_SRC0_RGB) == GL_CONSTANT);
    CHECK(GetTexEnv(1, GL_SRC2_RGB) == GL_TEXTURE);
    CHECK(GetTexEnv(1, GL_OPERAND2_RGB) == GL_ONE_MINUS_SRC_COLOR);
    const cColor constant = GetConstantColor(1);
    CHECK(constant.r == doctest::Approx(c.mfNeutral));
    CHECK(constant.b == doctest::Approx(c.mfNeutral));
    CHECK(constant.a == doctest::Approx(1.0f));

    // No fog, half fog, full fog.
    DrawStrip(0, kColor, 0.0f);
    // The strips are 8 units wide and start at 0, 16 and 32; the pixels read below, at x 4, 20 and
    // 36, lie in their middles.
    DrawStrip(16, kColor, 0.5f);
    DrawStrip(32, kColor, 1.0f);
    pState->UnBind();
    pGfx->SetTexture(1, nullptr);

    // Adding 0.5 before the cast rounds to the nearest byte: neutral 1 gives 255 and neutral 0.5
    // gives 128.
    const int n = static_cast<int>(c.mfNeutral * 255.0f + 0.5f);
    // The combiner's mix on the CPU. For red 0.2 at t 0.5, neutral 1 gives 0.6 or 153, and neutral
    // 0.5 gives 0.35 or 89.
    auto Mix = [&](float t, float col) { return static_cast<int>((c.mfNeutral * (1 - t) + col * t) * 255.0f + 0.5f); };
    CHECK_MESSAGE(kestest::Near(RGBOf(rig.Pixel(4, 4)), {n, n, n, 0}), kestest::Str(rig.Pixel(4, 4)));
    const tRGBA half = {Mix(0.5f, 0.2f), Mix(0.5f, 0.4f), Mix(0.5f, 0.6f), 0};
    CHECK_MESSAGE(kestest::Near(RGBOf(rig.Pixel(20, 4)), half), kestest::Str(rig.Pixel(20, 4)));
    // At the end of the ramp the neutral colour has no share left, so both states must give the
    // strip's own colour: 0.2, 0.4 and 0.6 of 255.
    CHECK_MESSAGE(kestest::Near(RGBOf(rig.Pixel(36, 4)), {51, 102, 153, 0}), kestest::Str(rig.Pixel(36, 4)));

    // Unbinding leaves unit 1 modulating its texture with the previous unit, and active.
    CHECK(ActiveUnit() == 1);
    CHECK(GetTexEnv(1, GL_COMBINE_RGB) == GL_MODULATE);
    CHECK(GetTexEnv(1, GL_SRC0_RGB) == GL_TEXTURE);
    CHECK(GetTexEnv(1, GL_SRC1_RGB) == GL_PREVIOUS);
    CHECK(GetTexEnv(1, GL_SRC2_RGB) == GL_CONSTANT);
    CHECK(GetTexEnv(1, GL_OPERAND2_RGB) == GL_SRC_COLOR);
  }
}

// Uses two single-coloured textures, so the texture coordinates and filtering have no influence on
// the pixel that is checked.
TEST_CASE("the reflection state mixes unit 1 over the diffuse colour by the diffuse alpha") {
  kestest::cMaterialRig rig;
  iLowLevelGraphics* pGfx = rig.mpLowLevel;
  // Unit 0: red with alpha 0.25; unit 1 (the reflection): blue.
  auto Solid = [&](const char* asName, const unsigned char* apTexel) {
    iTexture* pTex = pGfx->CreateTexture(asName, false, eTextureType_Normal, eTextureTarget_2D);
    std::vector<unsigned char> vData;
    // 16 copies of the four bytes fill the 4 by 4 RGBA texture.
    for (int i = 0; i < 16; ++i) vData.insert(vData.end(), apTexel, apTexel + 4);
    REQUIRE(pTex->CreateFromArray(vData.data(), 4, cVector3<int>(4, 4, 1)));
    return pTex;
  };
  // Alpha 64 of 255 is the weight of the reflection: blue becomes 255 * 64 / 255 = 64 and red
  // keeps 255 - 64 = 191.
  const unsigned char vRed[4] = {255, 0, 0, 64};
  const unsigned char vBlue[4] = {0, 0, 255, 255};
  iTexture* pDiffuse = Solid("diffuse", vRed);
  iTexture* pReflection = Solid("reflection", vBlue);

  cGLState_EnvMapReflect state;
  state.InitOnce(pGfx);
  Setup2D(pGfx);
  pGfx->SetTexture(0, pDiffuse);
  pGfx->SetTexture(1, pReflection);
  // Sources and operands the state does not set: the combiner's own.
  pGfx->SetActiveTextureUnit(1);
  pGfx->SetTextureEnv(eTextureParam_ColorSource0, eTextureSource_Texture);
  pGfx->SetTextureEnv(eTextureParam_ColorSource1, eTextureSource_Previous);
  state.Bind();
  CHECK(GetTexEnv(1, GL_COMBINE_RGB) == GL_INTERPOLATE);
  // The weight is the alpha that comes out of unit 0, which is the diffuse texture's alpha because
  // the strip is drawn in opaque white.
  CHECK(GetTexEnv(1, GL_SRC2_RGB) == GL_PREVIOUS);
  CHECK(GetTexEnv(1, GL_OPERAND2_RGB) == GL_SRC_ALPHA);
  DrawStrip(0, cColor(1, 1, 1, 1), 0.5f);
  state.UnBind();
  CHECK(ActiveUnit() == 1);
  CHECK(GetTexEnv(1, GL_COMBINE_RGB) == GL_MODULATE);
  // Source 2 and its operand stay as Bind set them; here UnBind changes the function back to
  // modulate, while the fog states reset their sources as well.
  CHECK(GetTexEnv(1, GL_SRC2_RGB) == GL_PREVIOUS);
  CHECK(GetTexEnv(1, GL_OPERAND2_RGB) == GL_SRC_ALPHA);
  pGfx->SetTexture(1, nullptr);
  pGfx->SetTexture(0, nullptr);

  // 0.25 of the reflection over 0.75 of the diffuse colour.
  CHECK_MESSAGE(kestest::Near(RGBOf(rig.Pixel(4, 4)), {191, 0, 64, 0}), kestest::Str(rig.Pixel(4, 4)));
  // Both textures were made straight from the back end and not through a manager, so the test
  // deletes them, after taking them off their units.
  delete pDiffuse;
  delete pReflection;
}
