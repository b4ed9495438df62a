// The graphics back end's render state on a real OpenGL context: matrices, clearing, the
// fixed-function switches, stencil, scissor, clip planes, texture units and combiners,
// screen copies and the factories.
#include <SDL.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "../graphics/GraphicsRig.h"
#include "graphics/Bitmap2D.h"
#include "graphics/GpuProgram.h"
#include "graphics/OcclusionQuery.h"
#include "graphics/Texture.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/SDLTexture.h"
#include "impl/VertexBufferOGL.h"
#include "impl/VertexBufferVBO.h"

using namespace kes;
using kestest::cGfxRig;
using kestest::cLogCapture;
using kestest::Near;
using kestest::tRGBA;
using namespace kestest::rgba;

namespace {

// Sets render state through the back end, then asks OpenGL for the value it holds, draws something
// small and looks at the pixels, or does both. Raw gl calls prepare a known start or read the
// result, so a mistake in the back end cannot hide itself. Cases that draw call Setup2D first; in
// that projection y points down and larger z is nearer. The back end remembers what each texture
// unit holds, which is why the texture cases watch the active unit as well as the bindings.
// Textures, buffers and bitmaps made here are deleted by the test while the rig, and so its
// context, is still alive.
GLint GetInt(GLenum aName) {
  GLint l = 0;
  glGetIntegerv(aName, &l);
  return l;
}

// For texture targets OpenGL answers for the active unit alone, so the right unit has to be active
// before asking.
bool Enabled(GLenum aCap) { return glIsEnabled(aCap) == GL_TRUE; }

// apOut needs room for 16 floats, which OpenGL writes column by column: element 12 is the x
// translation.
void GetMatrix(GLenum aName, float* apOut) { glGetFloatv(aName, apOut); }

// A quad whose corners run counter-clockwise on the screen of the rig's 2D projection
// (which flips y), so OpenGL sees its front face.
void DrawFrontQuad(float x, float y, float w, float h) {
  // Starts at the larger y, the lower edge on the screen: lower left, lower right, upper right,
  // upper left.
  glBegin(GL_QUADS);
  glVertex3f(x, y + h, 0);
  glVertex3f(x + w, y + h, 0);
  glVertex3f(x + w, y, 0);
  glVertex3f(x, y, 0);
  glEnd();
}

// A texture of one colour made through the back end.
iTexture* SolidTexture(cLowLevelGraphicsSDL* apGfx, const cColor& aCol, eTextureTarget aTarget = eTextureTarget_2D,
                       const cVector2l& avSize = cVector2l(4, 4)) {
  // The caller deletes the texture. CreateTexture answers null when the upload fails, hence the
  // check before it is used.
  iTexture* pTex = apGfx->CreateTexture(avSize, 32, aCol, false, eTextureType_Normal, aTarget);
  REQUIRE(pTex != nullptr);
  return pTex;
}

}  // namespace

TEST_CASE("SetMatrix loads the engine matrix transposed, so it acts as in the engine") {
  cGfxRig rig;
  rig.Setup2D();
  // Rows for column vectors: a translation by (10, 20) sits in the last column.
  const cMatrixf mtx(1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 0, 0, 0, 0, 1);
  rig->SetMatrix(eMatrix_ModelView, mtx);
  float vGL[16];
  GetMatrix(GL_MODELVIEW_MATRIX, vGL);
  for (int r = 0; r < 4; ++r) {
    // OpenGL stores columns one after another, so row r, column c is element c * 4 + r. The 10 in
    // row 0, column 3 must arrive at element 12.
    for (int c = 0; c < 4; ++c) CHECK(vGL[c * 4 + r] == mtx.m[r][c]);
  }
  rig->DrawFilledRect2D(cRect2f(0, 0, 5, 5), 0, cColor(1, 1, 1, 1));
  // The rectangle from 0 to 5 moves to x 10 to 15 and y 20 to 25. The black pixel at (2, 2) shows
  // that nothing stayed at the old place.
  CHECK(Near(rig.Pixel(12, 22), kWhite));
  CHECK(Near(rig.Pixel(2, 2), kBlack));

  SUBCASE("a full matrix keeps every element in place") {
    const cMatrixf mtxAll(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    rig->SetMatrix(eMatrix_Texture, mtxAll);
    GetMatrix(GL_TEXTURE_MATRIX, vGL);
    // Sixteen different numbers make any swapped pair visible. Element 4, for example, is row 0,
    // column 1 and must be 2.
    for (int i = 0; i < 16; ++i) CHECK(vGL[i] == mtxAll.m[i % 4][i / 4]);
  }
}

TEST_CASE("Matrix stacks: push, pop, identity, translate, scale, rotate and the orthographic projection") {
  cGfxRig rig;
  float vGL[16];

  rig->SetIdentityMatrix(eMatrix_ModelView);
  rig->TranslateMatrix(eMatrix_ModelView, cVector3f(1, 2, 3));
  // New transforms are multiplied on the right, so the scale acts on a vertex before the
  // translation does. The translation stays (1, 2, 3); in the opposite order it would become (2,
  // 8, 24).
  rig->ScaleMatrix(eMatrix_ModelView, cVector3f(2, 4, 8));
  GetMatrix(GL_MODELVIEW_MATRIX, vGL);
  const float vExpected[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1};
  for (int i = 0; i < 16; ++i) CHECK(vGL[i] == doctest::Approx(vExpected[i]));

  rig->PushMatrix(eMatrix_ModelView);
  rig->SetIdentityMatrix(eMatrix_ModelView);
  rig->RotateMatrix(eMatrix_ModelView, cVector3f(0, 0, 1));
  GetMatrix(GL_MODELVIEW_MATRIX, vGL);
  // RotateMatrix takes degrees: an angle of 1 about z must give the cosine and sine of pi / 180.
  const float fRad = 3.14159265f / 180.0f;
  CHECK(vGL[0] == doctest::Approx(std::cos(fRad)));
  CHECK(vGL[1] == doctest::Approx(std::sin(fRad)));
  rig->PopMatrix(eMatrix_ModelView);
  GetMatrix(GL_MODELVIEW_MATRIX, vGL);
  // The translation from before the push is back, so the identity and the rotation touched just
  // the pushed copy.
  CHECK(vGL[12] == doctest::Approx(1));

  rig->SetOrthoProjection(cVector2f(800, 600), -10, 10);
  // The projection stack stays selected after the call; a raw matrix call made next would act on
  // it.
  CHECK(GetInt(GL_MATRIX_MODE) == GL_PROJECTION);
  GetMatrix(GL_PROJECTION_MATRIX, vGL);
  // OpenGL's view is 2 units wide, so 800 pixels give 2 / 800 for each. Together with the offsets
  // -1 and 1 checked below, the point (0, 0) lands in the upper left corner.
  CHECK(vGL[0] == doctest::Approx(2.0f / 800));
  CHECK(vGL[5] == doctest::Approx(-2.0f / 600));  // y points down
  // The depth range from -10 to 10 is 20 long and maps onto 2 units with its sign turned.
  CHECK(vGL[10] == doctest::Approx(-2.0f / 20));
  CHECK(vGL[12] == doctest::Approx(-1));
  CHECK(vGL[13] == doctest::Approx(1));

  SUBCASE("a matrix kind outside the enumeration acts on the stack selected last") {
    rig->SetIdentityMatrix(eMatrix_ModelView);
    // Makes the projection the stack selected last and gives it an x translation of 5, so that the
    // identity below has something to remove.
    rig->SetMatrix(eMatrix_Projection, cMatrixf(1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    rig->SetIdentityMatrix(eMatrix_LastEnum);
    GetMatrix(GL_PROJECTION_MATRIX, vGL);
    CHECK(vGL[12] == 0);
    rig->TranslateMatrix(eMatrix_LastEnum, cVector3f(3, 0, 0));
    GetMatrix(GL_PROJECTION_MATRIX, vGL);
    CHECK(vGL[12] == 3);
    GetMatrix(GL_MODELVIEW_MATRIX, vGL);
    // The model-view matrix, set to the identity above, must not have taken the translation by 3.
    CHECK(vGL[12] == 0);
  }
}

TEST_CASE("ClearScreen clears the buffers whose flags are set") {
  cGfxRig rig;
  rig.Setup2D();
  // Sets the stencil buffer to 0 with raw calls, so the back end's own clear flags play no part
  // and a later 5 can come only from ClearScreen.
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  rig->SetClearColor(cColor(0, 0, 1, 1));
  rig->SetClearStencil(5);
  rig->SetClearDepth(0.25f);

  // Colour and depth at start, not the stencil.
  rig->ClearScreen();
  CHECK(Near(rig.Pixel(10, 10), {0, 0, 255, 255}));
  // The clear value 5 was set, but stencil clearing is off at the start, so the buffer keeps its
  // 0.
  CHECK(rig.Stencil(10, 10) == 0);
  float fDepth = 0;
  glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
  // The depth buffer stores rounded steps, so the value is compared with a small tolerance.
  CHECK(fDepth == doctest::Approx(0.25f).epsilon(0.001));

  rig->SetClearStencilActive(true);
  rig->SetClearColorActive(false);
  rig->SetClearDepthActive(false);
  // New colour and depth values are set although their clearing is now off. If a flag were
  // ignored, the pixel would turn red or the depth would become 1.
  rig->SetClearColor(cColor(1, 0, 0, 1));
  rig->SetClearDepth(1.0f);
  rig->ClearScreen();
  CHECK(rig.Stencil(10, 10) == 5);
  CHECK(Near(rig.Pixel(10, 10), {0, 0, 255, 255}));
  glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
  CHECK(fDepth == doctest::Approx(0.25f).epsilon(0.001));
}

TEST_CASE("Comparison functions, stencil operations and blend factors map to OpenGL") {
  cGfxRig rig;
  const GLenum vFuncs[] = {GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS};
  // The loop casts plain numbers to three enumerations, so each of them has to keep the order of
  // vFuncs.
  for (int i = 0; i < 8; ++i) {
    CAPTURE(i);
    rig->SetDepthTestFunc(static_cast<eDepthTestFunc>(i));
    CHECK(GetInt(GL_DEPTH_FUNC) == static_cast<GLint>(vFuncs[i]));
    rig->SetAlphaTestFunc(static_cast<eAlphaTestFunc>(i), 0.25f);
    CHECK(GetInt(GL_ALPHA_TEST_FUNC) == static_cast<GLint>(vFuncs[i]));
    rig->SetStencil(static_cast<eStencilFunc>(i), 3, 0x7f, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
    CHECK(GetInt(GL_STENCIL_FUNC) == static_cast<GLint>(vFuncs[i]));
  }
  float fRef = 0;
  // The alpha reference is a float. It and the stencil reference and mask checked below were
  // passed in every round of the loop.
  glGetFloatv(GL_ALPHA_TEST_REF, &fRef);
  CHECK(fRef == doctest::Approx(0.25f));
  CHECK(GetInt(GL_STENCIL_REF) == 3);
  CHECK(GetInt(GL_STENCIL_VALUE_MASK) == 0x7f);

  const GLenum vOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  for (int i = 0; i < 8; ++i) {
    CAPTURE(i);
    const eStencilOp op = static_cast<eStencilOp>(i);
    // The three places get neighbouring operations, so swapped arguments show. For i = 7 they are
    // GL_DECR_WRAP, GL_KEEP and GL_ZERO.
    rig->SetStencil(eStencilFunc_Always, 0, 0xff, op, static_cast<eStencilOp>((i + 1) % 8),
                    static_cast<eStencilOp>((i + 2) % 8));
    CHECK(GetInt(GL_STENCIL_FAIL) == static_cast<GLint>(vOps[i]));
    CHECK(GetInt(GL_STENCIL_PASS_DEPTH_FAIL) == static_cast<GLint>(vOps[(i + 1) % 8]));
    CHECK(GetInt(GL_STENCIL_PASS_DEPTH_PASS) == static_cast<GLint>(vOps[(i + 2) % 8]));
  }

  const GLenum vBlend[] = {GL_ZERO,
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
  for (int i = 0; i < 11; ++i) {
    CAPTURE(i);
    // The saturate factor is a source factor only.
    const int lDest = i == 10 ? 0 : i;
    // Source and destination take the same factor in the first ten rounds; the last pairs the
    // saturate factor with zero.
    rig->SetBlendFunc(static_cast<eBlendFunc>(i), static_cast<eBlendFunc>(lDest));
    CHECK(GetInt(GL_BLEND_SRC) == static_cast<GLint>(vBlend[i]));
    CHECK(GetInt(GL_BLEND_DST) == static_cast<GLint>(vBlend[lDest]));
  }
  // Four different factors, so that mixing up colour with alpha or source with destination cannot
  // pass.
  rig->SetBlendFuncSeparate(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha, eBlendFunc_One, eBlendFunc_Zero);
  CHECK(GetInt(GL_BLEND_SRC_RGB) == GL_SRC_ALPHA);
  CHECK(GetInt(GL_BLEND_DST_RGB) == GL_ONE_MINUS_SRC_ALPHA);
  CHECK(GetInt(GL_BLEND_SRC_ALPHA) == GL_ONE);
  CHECK(GetInt(GL_BLEND_DST_ALPHA) == GL_ZERO);
}

TEST_CASE("Fixed-function switches change what is drawn") {
  cGfxRig rig;
  rig.Setup2D();

  SUBCASE("colour write mask") {
    // Red and blue are masked out, so the white rectangle leaves green on the black screen.
    rig->SetColorWriteActive(false, true, false, true);
    rig->DrawFilledRect2D(cRect2f(0, 0, 20, 20), 0, cColor(1, 1, 1, 1));
    rig->SetColorWriteActive(true, true, true, true);
    CHECK(Near(rig.Pixel(10, 10), kGreen));
  }
  SUBCASE("depth test and depth writes") {
    rig->SetDepthTestActive(true);
    // Less lets a fragment through if it is nearer than the stored one. The red rectangle has to
    // write its depth first, so depth writes are on again before it is drawn.
    rig->SetDepthTestFunc(eDepthTestFunc_Less);
    rig->SetDepthWriteActive(false);
    GLboolean bMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bMask);
    CHECK(bMask == GL_FALSE);
    rig->SetDepthWriteActive(true);
    // Larger z is nearer in the 2D projection: the far quad drawn second loses.
    rig->DrawFilledRect2D(cRect2f(0, 0, 20, 20), 500, cColor(1, 0, 0, 1));
    rig->DrawFilledRect2D(cRect2f(0, 0, 20, 20), -500, cColor(0, 1, 0, 1));
    CHECK(Near(rig.Pixel(10, 10), kRed));
    rig->SetDepthTestActive(false);
    CHECK_FALSE(Enabled(GL_DEPTH_TEST));
  }
  SUBCASE("alpha test") {
    rig->SetAlphaTestActive(true);
    // An alpha of 0.4 fails the comparison with 0.5 and leaves the screen black; 0.6 passes.
    rig->SetAlphaTestFunc(eAlphaTestFunc_Greater, 0.5f);
    rig->DrawFilledRect2D(cRect2f(0, 0, 20, 20), 0, cColor(1, 0, 0, 0.4f));
    rig->DrawFilledRect2D(cRect2f(20, 0, 20, 20), 0, cColor(0, 1, 0, 0.6f));
    rig->SetAlphaTestActive(false);
    CHECK(Near(rig.Pixel(10, 10), kBlack));
    // The rectangle's own alpha of 0.6 ends up in the pixel too, so the check looks at the green
    // channel alone.
    CHECK(rig.Pixel(30, 10)[1] == 255);
  }
  SUBCASE("blending") {
    rig->DrawFilledRect2D(cRect2f(0, 0, 20, 20), 0, cColor(0, 0, 1, 1));
    rig->SetBlendActive(true);
    rig->SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha);
    // Half of red plus half of the blue beneath gives about (128, 0, 127). DrawFilledRect2D leaves
    // blending as it finds it, so it can show the result.
    rig->DrawFilledRect2D(cRect2f(0, 0, 20, 20), 0, cColor(1, 0, 0, 0.5f));
    rig->SetBlendActive(false);
    const tRGBA c = rig.Pixel(10, 10);
    CHECK(std::abs(c[0] - 128) <= 2);
    CHECK(c[1] == 0);
    CHECK(std::abs(c[2] - 127) <= 2);
  }
  SUBCASE("culling keeps the back face culled and chooses the winding") {
    rig->SetCullActive(true);
    CHECK(Enabled(GL_CULL_FACE));
    CHECK(GetInt(GL_CULL_FACE_MODE) == GL_BACK);
    rig->SetCullMode(eCullMode_Clockwise);
    // The mode names the winding that is culled: culling clockwise faces means that
    // counter-clockwise ones are the front. The culled side itself stays GL_BACK in both modes.
    CHECK(GetInt(GL_FRONT_FACE) == GL_CCW);
    glColor4f(1, 1, 1, 1);
    DrawFrontQuad(0, 0, 20, 20);
    rig->SetCullMode(eCullMode_CounterClockwise);
    CHECK(GetInt(GL_FRONT_FACE) == GL_CW);
    CHECK(GetInt(GL_CULL_FACE_MODE) == GL_BACK);
    // The same winding as the first quad, but now it counts as the back face, so nothing appears
    // at x 50.
    DrawFrontQuad(40, 0, 20, 20);
    rig->SetCullActive(false);
    CHECK_FALSE(Enabled(GL_CULL_FACE));
    CHECK(Near(rig.Pixel(10, 10), kWhite));
    CHECK(Near(rig.Pixel(50, 10), kBlack));
  }
  SUBCASE("the current colour") {
    rig->SetColor(cColor(0.25f, 0.5f, 0.75f, 1.0f));
    float v[4];
    glGetFloatv(GL_CURRENT_COLOR, v);
    CHECK(v[0] == doctest::Approx(0.25f));
    CHECK(v[2] == doctest::Approx(0.75f));
  }
}

TEST_CASE("The scissor rectangle is flipped to OpenGL's origin on exactly its rows") {
  cGfxRig rig;
  rig.Setup2D();
  rig->SetScissorActive(true);
  rig->SetScissorRect(cRect2l(10, 20, 30, 40));
  GLint vBox[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, vBox);
  CHECK(vBox[0] == 10);
  // OpenGL measures from the bottom: a rectangle from row 20, 40 high, ends 60 rows below the top,
  // so its lower edge is at 540.
  CHECK(vBox[1] == 600 - 20 - 40);
  CHECK(vBox[2] == 30);
  CHECK(vBox[3] == 40);

  rig->SetClearColor(cColor(1, 1, 1, 1));
  // A clear obeys the scissor rectangle, so white fills exactly the area inside. The pairs of
  // pixels on both sides of an edge below would show a shift by one row or column.
  rig->ClearScreen();
  rig->SetScissorActive(false);
  CHECK_FALSE(Enabled(GL_SCISSOR_TEST));
  // Rows 20 to 59 from the top, columns 10 to 39.
  CHECK(Near(rig.Pixel(15, 19), kBlack));
  CHECK(Near(rig.Pixel(15, 20), kWhite));
  CHECK(Near(rig.Pixel(15, 59), kWhite));
  CHECK(Near(rig.Pixel(15, 60), kBlack));
  CHECK(Near(rig.Pixel(9, 30), kBlack));
  CHECK(Near(rig.Pixel(39, 30), kWhite));
  CHECK(Near(rig.Pixel(40, 30), kBlack));

  SUBCASE("a rectangle at the top-left corner reaches the top row") {
    rig->SetScissorRect(cRect2l(0, 0, 100, 50));
    glGetIntegerv(GL_SCISSOR_BOX, vBox);
    // Starts at row 550 and is 50 high, so it ends at 600, the top of the framebuffer.
    CHECK(vBox[1] == 600 - 50);
  }
  SUBCASE("the whole screen is the whole framebuffer") {
    rig->SetScissorRect(cRect2l(0, 0, 800, 600));
    glGetIntegerv(GL_SCISSOR_BOX, vBox);
    CHECK(vBox[0] == 0);
    CHECK(vBox[1] == 0);
    CHECK(vBox[2] == 800);
    CHECK(vBox[3] == 600);
  }
}

TEST_CASE("Stencil: one-sided and two-sided") {
  cGfxRig rig;
  rig.Setup2D();
  rig->SetClearStencil(0);
  rig->SetClearStencilActive(true);
  // Brings the stencil buffer to 0, so the marks and counts below start from a known value.
  rig->ClearScreen();
  rig->SetStencilActive(true);
  CHECK(Enabled(GL_STENCIL_TEST));

  SUBCASE("one-sided: mark, then draw only where marked") {
    // Always passes and replaces the stored value with the reference 1. Colour writes are off
    // while marking, so this step leaves no trace in the picture.
    rig->SetStencil(eStencilFunc_Always, 1, 0xff, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Replace);
    rig->SetColorWriteActive(false, false, false, false);
    rig->DrawFilledRect2D(cRect2f(0, 0, 20, 20), 0, cColor(1, 1, 1, 1));
    rig->SetColorWriteActive(true, true, true, true);
    rig->SetStencil(eStencilFunc_Equal, 1, 0xff, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
    // Covers the whole screen, but the comparison with 1 lets it through on the marked 20 by 20
    // pixels alone.
    rig->DrawFilledRect2D(cRect2f(0, 0, 800, 600), 0, cColor(0, 1, 0, 1));
    rig->SetStencilActive(false);
    CHECK(rig.Stencil(10, 10) == 1);
    CHECK(rig.Stencil(30, 10) == 0);
    CHECK(Near(rig.Pixel(10, 10), kGreen));
    CHECK(Near(rig.Pixel(30, 10), kBlack));
  }
  SUBCASE("two-sided: front and back faces take their own operations in one pass") {
    REQUIRE(rig->GetCaps(eGraphicCaps_TwoSidedStencil) == 1);
    // The front functions and operations come before the back ones, with one reference and one
    // mask for both. Passing front faces count up, passing back faces store the 7.
    rig->SetStencilTwoSide(eStencilFunc_Always, eStencilFunc_Always, 7, 0xff, eStencilOp_Keep, eStencilOp_Keep,
                           eStencilOp_Increment, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Replace);
    glColor4f(1, 1, 1, 1);
    DrawFrontQuad(0, 0, 20, 20);
    DrawFrontQuad(0, 0, 20, 20);
    // DrawFilledRect2D's corners run clockwise on this screen: a back face.
    rig->DrawFilledRect2D(cRect2f(40, 0, 20, 20), 0, cColor(1, 1, 1, 1));
    // Two front quads raise 0 to 2. The single back face stores 7 at once, so the numbers also
    // tell which set of operations was used.
    CHECK(rig.Stencil(10, 10) == 2);
    CHECK(rig.Stencil(50, 10) == 7);

    rig->SetStencilTwoSide(false);
    CHECK_FALSE(Enabled(GL_STENCIL_TEST_TWO_SIDE_EXT));
    // One-sided again: the back face now follows the single setting.
    rig->SetStencil(eStencilFunc_Always, 0, 0xff, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Zero);
    rig->DrawFilledRect2D(cRect2f(40, 0, 20, 20), 0, cColor(1, 1, 1, 1));
    // The 7 left by the two-sided pass has become 0, so the back face took the one-sided setting.
    CHECK(rig.Stencil(50, 10) == 0);
    rig->SetStencilActive(false);
  }
}

TEST_CASE("Clip planes are stored and cut what is drawn") {
  cGfxRig rig;
  rig.Setup2D();
  cPlanef plane(-1, 0, 0, 400);  // keeps x below 400
  // Fills in the plane's normal from a, b and c, so that the stored copy can be checked for it.
  plane.CalcNormal();
  rig->SetClipPlane(0, plane);
  const cPlanef stored = rig->GetClipPlane(0);
  CHECK(stored.a == -1);
  CHECK(stored.d == 400);
  CHECK(stored.normal == cVector3f(-1, 0, 0));
  double vGL[4] = {};
  glGetClipPlane(GL_CLIP_PLANE0, vGL);
  // OpenGL transforms a plane by the model-view matrix current when it is set and answers in eye
  // space. The numbers come back unchanged because that matrix is the identity here.
  CHECK(vGL[0] == -1);
  CHECK(vGL[3] == 400);

  rig->SetClipPlaneActive(0, true);
  CHECK(Enabled(GL_CLIP_PLANE0));
  rig->DrawFilledRect2D(cRect2f(0, 0, 800, 600), 0, cColor(1, 1, 1, 1));
  rig->SetClipPlaneActive(0, false);
  CHECK_FALSE(Enabled(GL_CLIP_PLANE0));
  // A point stays where -x + 400 is not negative: x 100 gives 300 and is kept, x 700 gives -300
  // and is cut.
  CHECK(Near(rig.Pixel(100, 300), kWhite));
  CHECK(Near(rig.Pixel(700, 300), kBlack));

  SUBCASE("indices outside 0 to 5 are ignored") {
    rig->SetClipPlane(5, cPlanef(0, 1, 0, 2));
    CHECK(rig->GetClipPlane(5).d == 2);
    // Five is the last valid index. Writing 6 must store nothing, and asking for 6 or -1 answers a
    // plane of zeros instead of reading outside the stored ones.
    rig->SetClipPlane(6, cPlanef(0, 1, 0, 3));
    rig->SetClipPlaneActive(-1, true);
    CHECK(rig->GetClipPlane(6).d == 0);
    CHECK(rig->GetClipPlane(-1).a == 0);
  }
}

TEST_CASE("Texture units: binding, target switches and skipped repeats") {
  cGfxRig rig;
  iTexture* pTex2D = SolidTexture(rig.mpGfx, cColor(1, 0, 0, 1));
  iTexture* pTexRect = SolidTexture(rig.mpGfx, cColor(0, 1, 0, 1), eTextureTarget_Rect);
  iTexture* pCube = rig->CreateTexture(false, eTextureType_Normal, eTextureTarget_CubeMap);

  rig->SetTexture(1, pTex2D);
  // SetTexture leaves the unit it worked on active, and the checks after it depend on that.
  CHECK(GetInt(GL_ACTIVE_TEXTURE) == GL_TEXTURE1);
  CHECK(Enabled(GL_TEXTURE_2D));
  CHECK(GetInt(GL_TEXTURE_BINDING_2D) == pTex2D->GetCurrentLowlevelHandle());

  // The same texture again: not even the active unit changes.
  rig->SetActiveTextureUnit(0);
  rig->SetTexture(1, pTex2D);
  CHECK(GetInt(GL_ACTIVE_TEXTURE) == GL_TEXTURE0);

  // 2D to rectangle on the same unit.
  rig->SetTexture(1, pTexRect);
  CHECK(GetInt(GL_ACTIVE_TEXTURE) == GL_TEXTURE1);
  // The old target has to be switched off and not just left behind, as a unit with two targets on
  // does not use both.
  CHECK_FALSE(Enabled(GL_TEXTURE_2D));
  CHECK(Enabled(GL_TEXTURE_RECTANGLE_ARB));
  CHECK(GetInt(GL_TEXTURE_BINDING_RECTANGLE_ARB) == pTexRect->GetCurrentLowlevelHandle());

  // Null on a unit holding a cube map turns the cube map off there.
  rig->SetTexture(2, pCube);
  CHECK(Enabled(GL_TEXTURE_CUBE_MAP));
  // Null carries no target of its own, so the back end has to know from its own record which one
  // to switch off.
  rig->SetTexture(2, nullptr);
  CHECK(GetInt(GL_ACTIVE_TEXTURE) == GL_TEXTURE2);
  CHECK_FALSE(Enabled(GL_TEXTURE_CUBE_MAP));

  // Units past 7 are ignored.
  rig->SetActiveTextureUnit(0);
  rig->SetTexture(8, pTex2D);
  CHECK(GetInt(GL_ACTIVE_TEXTURE) == GL_TEXTURE0);

  SUBCASE("a bound texture colours what is drawn") {
    rig.Setup2D();
    // Unit 1 still holds the rectangle texture and would be combined with unit 0's colour, so it
    // is emptied first.
    rig->SetTexture(1, nullptr);
    rig->SetTexture(0, pTex2D);
    rig->DrawRect(cVector2f(0, 0), cVector2f(20, 20), 0);
    rig->SetTexture(0, nullptr);
    CHECK(Near(rig.Pixel(10, 10), kRed));
  }

  rig->SetTexture(0, nullptr);
  rig->SetTexture(1, nullptr);
  delete pTex2D;
  delete pTexRect;
  delete pCube;
}

TEST_CASE("A texture destroyed while bound leaves its units, which then take new textures") {
  cGfxRig rig;
  iTexture* pCube = rig->CreateTexture(false, eTextureType_Normal, eTextureTarget_CubeMap);
  iTexture* pTex2D = SolidTexture(rig.mpGfx, cColor(1, 0, 0, 1));
  rig->SetTexture(0, pCube);
  // The same texture sits on two units, so its destruction has to clear both records and not stop
  // at the first.
  rig->SetTexture(3, pCube);
  delete pCube;  // still bound to units 0 and 3

  // Binding again reads no freed texture (the address checker watches), and the cube map
  // target is off, so the 2D texture is what the unit samples.
  rig->SetTexture(0, pTex2D);
  CHECK_FALSE(Enabled(GL_TEXTURE_CUBE_MAP));
  CHECK(Enabled(GL_TEXTURE_2D));
  rig->SetTexture(3, nullptr);
  CHECK(GetInt(GL_ACTIVE_TEXTURE) == GL_TEXTURE0);  // unit 3 already held nothing

  rig->SetTexture(0, nullptr);
  delete pTex2D;
}

TEST_CASE("SetTextureEnv sets the active unit's combiner") {
  cGfxRig rig;
  struct cCase {
    // The first two fields go to SetTextureEnv; the last two are the parameter and value OpenGL
    // must then report.
    eTextureParam mParam;
    int mlValue;
    GLenum mGLParam;
    GLint mlGLValue;
  };
  const cCase vCases[] = {
      {eTextureParam_ColorFunc, eTextureFunc_Modulate, GL_COMBINE_RGB, GL_MODULATE},
      {eTextureParam_ColorFunc, eTextureFunc_Dot3RGBA, GL_COMBINE_RGB, GL_DOT3_RGBA},
      {eTextureParam_AlphaFunc, eTextureFunc_Interpolate, GL_COMBINE_ALPHA, GL_INTERPOLATE},
      {eTextureParam_AlphaFunc, eTextureFunc_AddSigned, GL_COMBINE_ALPHA, GL_ADD_SIGNED},
      {eTextureParam_ColorSource0, eTextureSource_Constant, GL_SOURCE0_RGB, GL_CONSTANT},
      {eTextureParam_ColorSource2, eTextureSource_Previous, GL_SOURCE2_RGB, GL_PREVIOUS},
      {eTextureParam_AlphaSource1, eTextureSource_Primary, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR},
      {eTextureParam_AlphaSource2, eTextureSource_Texture, GL_SOURCE2_ALPHA, GL_TEXTURE},
      {eTextureParam_ColorOp1, eTextureOp_OneMinusColor, GL_OPERAND1_RGB, GL_ONE_MINUS_SRC_COLOR},
      {eTextureParam_ColorOp2, eTextureOp_Alpha, GL_OPERAND2_RGB, GL_SRC_ALPHA},
      {eTextureParam_AlphaOp0, eTextureOp_OneMinusAlpha, GL_OPERAND0_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mParam);
    CAPTURE(c.mlValue);
    // Puts the mode back before each case, so GL_COMBINE can come only from the SetTextureEnv call
    // below.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    rig->SetTextureEnv(c.mParam, c.mlValue);
    GLint lMode = 0, lValue = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &lMode);
    glGetTexEnviv(GL_TEXTURE_ENV, c.mGLParam, &lValue);
    CHECK(lMode == GL_COMBINE);
    CHECK(lValue == c.mlGLValue);
  }
  // The scales take their value as it is.
  rig->SetTextureEnv(eTextureParam_ColorScale, 4);
  rig->SetTextureEnv(eTextureParam_AlphaScale, 2);
  float fScale = 0;
  // Read as floats because the scales are floating-point state.
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &fScale);
  CHECK(fScale == 4);
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &fScale);
  CHECK(fScale == 2);

  SUBCASE("a combiner taking the constant colour draws it") {
    rig.Setup2D();
    iTexture* pTex = SolidTexture(rig.mpGfx, cColor(1, 1, 1, 1));
    rig->SetTexture(0, pTex);
    rig->SetTextureEnv(eTextureParam_ColorScale, 1);
    rig->SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Replace);
    // With Replace, source 0 alone makes the result. Texture and rectangle are both white, so the
    // green on the screen can come only from the constant colour.
    rig->SetTextureEnv(eTextureParam_ColorSource0, eTextureSource_Constant);
    rig->SetTextureEnv(eTextureParam_ColorOp0, eTextureOp_Color);
    rig->SetTextureConstantColor(cColor(0, 1, 0, 1));
    rig->DrawRect(cVector2f(0, 0), cVector2f(20, 20), 0);
    rig->SetTexture(0, nullptr);
    CHECK(Near(rig.Pixel(10, 10), kGreen));
    delete pTex;
  }
}

TEST_CASE("CopyContextToTexure copies a top-left screen rectangle into a top-left texture rectangle") {
  cGfxRig rig;
  rig.Setup2D();
  rig->DrawFilledRect2D(cRect2f(0, 0, 800, 600), 0, cColor(0, 1, 0, 1));
  rig->DrawFilledRect2D(cRect2f(0, 0, 16, 16), 0, cColor(1, 0, 0, 1));
  iTexture* pTex = SolidTexture(rig.mpGfx, cColor(0, 0, 0, 1), eTextureTarget_2D, cVector2l(32, 32));

  auto texel = [pTex](int x, int lRowFromTop) {
    std::vector<unsigned char> v(32 * 32 * 4);
    // Binds directly on the active unit, which is unit 0 after the copy.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(pTex->GetCurrentLowlevelHandle()));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, v.data());
    // OpenGL returns the lowest row first, so row 5 from the top is row 26 of the data.
    const unsigned char* p = &v[((31 - lRowFromTop) * 32 + x) * 4];
    return tRGBA{p[0], p[1], p[2], p[3]};
  };

  SUBCASE("the whole texture from the screen's corner") {
    // The arguments after the texture are the place on the screen, the size and the place in the
    // texture, both places measured from the top left.
    rig->CopyContextToTexure(pTex, cVector2l(0, 0), cVector2l(32, 32), cVector2l(0, 0));
    CHECK(GetInt(GL_ACTIVE_TEXTURE) == GL_TEXTURE0);
    CHECK(Near(texel(5, 5), kRed));
    CHECK(Near(texel(20, 5), kGreen));
    CHECK(Near(texel(5, 20), kGreen));
  }
  SUBCASE("a part of the screen into a part of the texture") {
    // The red square ends at 16 on the screen and the copy starts at 8, so red fills just 8 by 8
    // texels, at x 16 to 23 and the top 8 rows.
    rig->CopyContextToTexure(pTex, cVector2l(8, 8), cVector2l(16, 16), cVector2l(16, 0));
    // Screen (8..23, 8..23) lands at texture (16..31, 0..15) from the top.
    CHECK(Near(texel(17, 1), kRed));     // screen (9, 9)
    CHECK(Near(texel(30, 14), kGreen));  // screen (22, 22)
    CHECK(Near(texel(5, 5), kBlack));    // untouched
    CHECK(Near(texel(20, 20), kBlack));  // untouched
  }
  // Without a texture there is nothing to copy into; the call just has to return. The last
  // argument is left to its default.
  rig->CopyContextToTexure(nullptr, cVector2l(0, 0), cVector2l(32, 32));
  rig->SetTexture(0, nullptr);
  delete pTex;
}

TEST_CASE("Render targets: the pixel buffer never activates and drawing stays in the window") {
  cLogCapture log("gfx_target");
  cGfxRig rig;
  iTexture* pTarget = rig->CreateTexture(cVector2l(64, 64), 32, cColor(0, 0, 0, 1), false, eTextureType_RenderTarget,
                                         eTextureTarget_Rect);
  REQUIRE(pTarget != nullptr);
  CHECK(rig->RenderTargetHasZBuffer());

  rig->SetRenderTarget(pTarget);
  // The same target again. The log may hold just one failure line for the two requests.
  rig->SetRenderTarget(pTarget);
  rig->SetRenderTarget(nullptr);
  rig->FlushRenderTarget();
  const std::string sLog = log.Text();
  const size_t lFirst = sLog.find("PBuffer::Activate() failed.\n");
  CHECK(lFirst != std::string::npos);
  CHECK(sLog.find("PBuffer::Activate() failed.\n", lFirst + 1) == std::string::npos);

  // The target cannot be drawn into, but it must still bind as an ordinary rectangle texture, and
  // null must turn that target off again.
  rig->SetTexture(0, pTarget);
  CHECK(Enabled(GL_TEXTURE_RECTANGLE_ARB));
  rig->SetTexture(0, nullptr);
  CHECK_FALSE(Enabled(GL_TEXTURE_RECTANGLE_ARB));
  delete pTarget;
}

TEST_CASE("Factories") {
  cGfxRig rig;

  iBitmap2D* pBmp = rig->CreateBitmap2D(cVector2l(8, 4), 32);
  REQUIRE(pBmp != nullptr);
  CHECK(pBmp->GetWidth() == 8);
  CHECK(pBmp->GetHeight() == 4);
  CHECK(pBmp->GetType() == "SDL");

  iTexture* pEmpty = rig->CreateTexture(true, eTextureType_Normal, eTextureTarget_2D);
  CHECK(pEmpty->GetName().empty());
  CHECK(pEmpty->GetTarget() == eTextureTarget_2D);
  CHECK(pEmpty->UsesMipMaps());
  iTexture* pNamed = rig->CreateTexture("stone.png", false, eTextureType_Normal, eTextureTarget_1D);
  CHECK(pNamed->GetName() == "stone.png");
  CHECK(pNamed->GetTarget() == eTextureTarget_1D);

  pBmp->FillRect(cRect2l(0, 0, 0, 0), cColor(0, 0, 1, 1));
  iTexture* pFromBmp = rig->CreateTexture(pBmp, false, eTextureType_Normal, eTextureTarget_2D);
  CHECK(pFromBmp->GetWidth() == 8);
  CHECK(pFromBmp->GetHeight() == 4);

  iTexture* pFilled =
      rig->CreateTexture(cVector2l(2, 2), 32, cColor(1, 0.5f, 0, 1), false, eTextureType_Normal, eTextureTarget_2D);
  REQUIRE(pFilled != nullptr);
  unsigned char vTexels[2 * 2 * 4] = {};
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(pFilled->GetCurrentLowlevelHandle()));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexels);
  CHECK(vTexels[0] == 255);
  // Half of 255 is 127.5, so either neighbour is accepted, as rounding is up to the conversion.
  CHECK(std::abs(vTexels[1] - 127) <= 1);
  CHECK(vTexels[2] == 0);
  // Byte 12 is the red of the fourth and last texel, so the fill reached the end of the texture.
  CHECK(vTexels[12] == 255);

  // Wider than any texture OpenGL accepts: the upload fails and nothing is returned.
  CHECK(rig->CreateTexture(cVector2l(100000, 1), 32, cColor(1, 1, 1, 1), false, eTextureType_Normal,
                           eTextureTarget_2D) == nullptr);

  iVertexBuffer* pVB = rig->CreateVertexBuffer(eVertexFlag_Position | eVertexFlag_Color0, eVertexBufferDrawType_Tri,
                                               eVertexBufferUsageType_Static, 4, 6);
  REQUIRE(pVB != nullptr);
  // The factory returns the interface; the cast shows which class it chose.
  CHECK(dynamic_cast<cVertexBufferVBO*>(pVB) != nullptr);
  CHECK(pVB->GetDrawType() == eVertexBufferDrawType_Tri);

  // Programs are made on the back end's one GPU program context.
  iGpuProgram* pProgram = rig->CreateGpuProgram("Trivial_fp", eGpuProgramType_Fragment);
  REQUIRE(pProgram != nullptr);
  CHECK(pProgram->GetName() == "Trivial_fp");
  CHECK(pProgram->GetProgramType() == eGpuProgramType_Fragment);
  const std::string sFile = kestest::MakeTempDir("gfx_program") + "/Trivial_fp.cg";
  // The program text is GLSL although the file name ends in .cg.
  REQUIRE(kestest::WriteFile(sFile, "#version 120\nvoid main() { gl_FragColor = gl_Color; }\n"));
  CHECK(pProgram->CreateFromFile(sFile, "main"));
  delete pProgram;

  iOcclusionQuery* pQuery = rig->CreateOcclusionQuery();
  CHECK(pQuery != nullptr);
  rig->DestroyOcclusionQuery(pQuery);
  // Null has to be accepted and do nothing.
  rig->DestroyOcclusionQuery(nullptr);

  delete pVB;
  delete pFilled;
  delete pFromBmp;
  delete pNamed;
  delete pEmpty;
  delete pBmp;
}

TEST_CASE("Engine enumerations to OpenGL constants") {
  CHECK(ColorFormatToGL(eColorDataFormat_RGB) == GL_RGB);
  CHECK(ColorFormatToGL(eColorDataFormat_BGRA) == GL_BGRA);
  // A value outside the known formats gives 0 and not a neighbouring constant; the same holds for
  // the targets below.
  CHECK(ColorFormatToGL(eColorDataFormat_LastEnum) == 0);
  CHECK(TextureTargetToGL(eTextureTarget_1D) == GL_TEXTURE_1D);
  CHECK(TextureTargetToGL(eTextureTarget_Rect) == GL_TEXTURE_RECTANGLE_ARB);
  CHECK(TextureTargetToGL(eTextureTarget_3D) == GL_TEXTURE_3D);
  CHECK(TextureTargetToGL(eTextureTarget_LastEnum) == 0);
}
