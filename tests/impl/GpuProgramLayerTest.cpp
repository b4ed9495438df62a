// The GPU program layer on a real OpenGL compatibility context (SDL's offscreen driver):
// programs compile from files, stages bind independently, parameters are typed, state
// matrices are snapshots, and samplers get their units from the source.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "HiddenGLWindow.h"
#include "TestSupport.h"
#include "impl/gpuprogram/GlslContext.h"
#include "impl/gpuprogram/GlslParameter.h"
#include "impl/gpuprogram/GlslProgram.h"

using namespace kes;

namespace {

// Tests open hidden windows of this size, load programs from fixture files, then judge them by
// querying uniforms in GL or by drawing one quad and reading pixels back. At 64 a quarter is 32
// pixels wide, so the sample points 16 and 48 lie well away from the quad's edges.
const int kSize = 64;

std::string Fixture(const char* asName) { return kestest::DataPath(std::string("impl/gpuprogram/") + asName); }

typedef std::array<int, 3> tRGB;

// Coordinates follow glReadPixels, whose origin is the lower-left corner, so Pixel(kLow, kLow)
// falls inside the quad when no matrix moves it. Alpha is read but dropped, so no check depends on
// it.
tRGB Pixel(int x, int y) {
  unsigned char v[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
  return {v[0], v[1], v[2]};
}

// Half of 255 is 127.5 and may be stored as 127 or 128. The tolerance of 2 per channel accepts
// both for an expected 128.
bool Near(const tRGB& a, const tRGB& b) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > 2) return false;
  }
  return true;
}

// The pixels at the centres of the lower-left and the upper-right quarter.
const int kLow = kSize / 4, kHigh = 3 * kSize / 4;

// Clears, then draws a red quad over the lower-left quarter in clip space (-1..0).
void DrawLowerLeftQuad() {
  // The clear keeps an earlier draw from satisfying a later check. The clear colour stays at GL's
  // default, which is why untouched pixels are expected to be black.
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  // Immediate mode latches the current colour and texture coordinate at each glVertex call, so
  // both must be set before the first vertex.
  glColor4f(1, 0, 0, 1);
  glTexCoord2f(0.5f, 0.5f);
  glVertex3f(-1, -1, 0);
  glVertex3f(0, -1, 0);
  glVertex3f(0, 0, 0);
  glVertex3f(-1, 0, 0);
  glEnd();
}

// A 1×1 texture of one colour bound on a unit; the active unit goes back to 0.
GLuint SolidTexture(int alUnit, unsigned char r, unsigned char g, unsigned char b) {
  const unsigned char vTexel[4] = {r, g, b, 255};
  GLuint lTexture = 0;
  // The texture stays bound on this unit after the return, which is how the programs find it. The
  // caller deletes it.
  glActiveTexture(GL_TEXTURE0 + alUnit);
  glGenTextures(1, &lTexture);
  glBindTexture(GL_TEXTURE_2D, lTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexel);
  glActiveTexture(GL_TEXTURE0);
  return lTexture;
}

// Creating and loading are separate steps, and a program has to be loaded before a context lets it
// be selected. A failure in either ends the test, so callers use the result unchecked. They own
// the program and delete it.
cGlslProgram* LoadProgram(cGlslContext& aContext, const char* asFile, eGlslProfile aProfile) {
  cGlslProgram* pProgram = aContext.CreateProgramFromFile(eGlslSourceKind_Text, Fixture(asFile), aProfile, "main");
  REQUIRE(pProgram != nullptr);
  REQUIRE(pProgram->Load());
  return pProgram;
}

// An unknown name ends the test, while the setter's own verdict is returned for the caller to
// check. The length of the list is the value count, so it has to match the parameter's type: three
// values for a Float3, four for a Float4.
bool SetFloats(cGlslProgram* apProgram, const char* asName, std::initializer_list<float> avValues) {
  cGlslParameter* pParameter = apProgram->FindParameter(asName);
  REQUIRE(pParameter != nullptr);
  return pParameter->SetFloats(avValues.begin(), static_cast<int>(avValues.size()));
}

// Row-major translation by (x, y).
void SetTranslation(cGlslProgram* apProgram, float x, float y) {
  // The offsets sit at indices 3 and 7, the last column of the first two rows. With (1, 1) the
  // corner (-1, -1) goes to (0, 0) and (0, 0) goes to (1, 1), so the quad fills the upper-right
  // quarter.
  const float vRows[16] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, 0, 0, 0, 0, 1};
  REQUIRE(apProgram->FindParameter("worldViewProj")->SetMatrixRowMajor(vRows));
}

// Reads the value GL holds for the program, which need not be bound. The result is column-major:
// row r of column c is at c * 4 + r, so a translation shows up at 12, 13 and 14.
std::array<float, 16> UniformMatrix(cGlslProgram* apProgram, const char* asName) {
  std::array<float, 16> vM{};
  glGetUniformfv(apProgram->GetGLName(), glGetUniformLocation(apProgram->GetGLName(), asName), vM.data());
  return vM;
}

}  // namespace

TEST_CASE("the context is made without OpenGL and profiles need a current GL context") {
  // Made before any window exists, so the calls down to the window run without a current GL
  // context and must fail with an error code. The same object is used again once the window is
  // open, so it may not fix the available profiles at construction.
  cGlslContext context;
  CHECK_FALSE(context.IsProfileAvailable(eGlslProfile_GlslVertex));
  CHECK(context.GetBestProfile(eGlslStage_Fragment) == eGlslProfile_Unknown);
  CHECK(context.CreateProgramFromFile(eGlslSourceKind_Text, Fixture("Trivial_vp.cg"), eGlslProfile_GlslVertex,
                                      "main") == nullptr);
  CHECK(context.TakeError() == eGlslError_NoGLContext);

  kestest::cHiddenGLWindow window("gpu programs", kSize);
  struct cCase {
    const char* msName;
    eGlslProfile mProfile;
    eGlslStage mStage;
    bool mbAvailable;
  };
  // Each name must map to its profile and back. Only the two GLSL profiles are available; the
  // others are still recognised by name and stage, so a known profile is not the same as a usable
  // one.
  const cCase kCases[] = {
      {"GLSLV", eGlslProfile_GlslVertex, eGlslStage_Vertex, true},
      {"GLSLF", eGlslProfile_GlslFragment, eGlslStage_Fragment, true},
      {"ARBVP1", eGlslProfile_ArbVertex1, eGlslStage_Vertex, false},
      {"ARBFP1", eGlslProfile_ArbFragment1, eGlslStage_Fragment, false},
      {"VP40", eGlslProfile_Vertex40, eGlslStage_Vertex, false},
      {"FP40", eGlslProfile_Fragment40, eGlslStage_Fragment, false},
      {"VP30", eGlslProfile_Vertex30, eGlslStage_Vertex, false},
      {"FP30", eGlslProfile_Fragment30, eGlslStage_Fragment, false},
      {"VP20", eGlslProfile_Vertex20, eGlslStage_Vertex, false},
      {"FP20", eGlslProfile_Fragment20, eGlslStage_Fragment, false},
  };
  for (const cCase& c : kCases) {
    CAPTURE(c.msName);
    CHECK(cGlslContext::FindProfile(c.msName) == c.mProfile);
    CHECK(std::string(cGlslContext::GetProfileName(c.mProfile)) == c.msName);
    CHECK(cGlslContext::GetProfileStage(c.mProfile) == c.mStage);
    CHECK(context.IsProfileAvailable(c.mProfile) == c.mbAvailable);
  }
  // The lookup is case-sensitive: "FP40" is found above, "fp40" is not.
  CHECK(cGlslContext::FindProfile("fp40") == eGlslProfile_Unknown);
  CHECK(cGlslContext::FindProfile("AUTO") == eGlslProfile_Unknown);
  CHECK(std::string(cGlslContext::GetProfileName(eGlslProfile_Unknown)) == "UNKNOWN");
  CHECK(cGlslContext::GetProfileStage(eGlslProfile_Unknown) == eGlslStage_None);
  CHECK_FALSE(context.IsProfileAvailable(eGlslProfile_Unknown));
  CHECK(context.GetBestProfile(eGlslStage_Vertex) == eGlslProfile_GlslVertex);
  CHECK(context.GetBestProfile(eGlslStage_Fragment) == eGlslProfile_GlslFragment);
}

TEST_CASE("programs that cannot be made leave an error; a compile failure also leaves the log") {
  kestest::cHiddenGLWindow window("gpu programs", kSize);
  // Declared after the window and so destroyed before it, which lets the context clean up while GL
  // is still current.
  cGlslContext context;
  struct cCase {
    const char* msLabel;
    eGlslSourceKind mKind;
    const char* msFile;
    eGlslProfile mProfile;
    const char* msEntry;
    eGlslError mError;
  };
  // The order of the rows matters for the log: the two rows after the syntax error expect an empty
  // log, which shows that a later failure of another kind clears the compiler's text.
  const cCase kCases[] = {
      {"forced profile the context lacks", eGlslSourceKind_Text, "Trivial_fp.cg", eGlslProfile_Fragment40, "main",
       eGlslError_ProfileUnavailable},
      {"unknown profile", eGlslSourceKind_Text, "Trivial_fp.cg", eGlslProfile_Unknown, "main",
       eGlslError_ProfileUnavailable},
      {"missing file", eGlslSourceKind_Text, "Missing_fp.cg", eGlslProfile_GlslFragment, "main", eGlslError_FileRead},
      {"syntax error", eGlslSourceKind_Text, "Broken_fp.cg", eGlslProfile_GlslFragment, "main", eGlslError_Compile},
      {"other entry", eGlslSourceKind_Text, "Trivial_fp.cg", eGlslProfile_GlslFragment, "fragmentMain",
       eGlslError_EntryName},
      {"precompiled", eGlslSourceKind_Precompiled, "Trivial_fp.cg", eGlslProfile_GlslFragment, "main",
       eGlslError_SourceKind},
  };
  for (const cCase& c : kCases) {
    CAPTURE(c.msLabel);
    CHECK(context.CreateProgramFromFile(c.mKind, Fixture(c.msFile), c.mProfile, c.msEntry) == nullptr);
    // Taking the error also resets it, so it is kept in a local here and the second call below
    // must report none.
    const eGlslError error = context.TakeError();
    CHECK(error == c.mError);
    CHECK(std::string(cGlslContext::GetErrorText(error)).size() > 8);
    CHECK(context.TakeError() == eGlslError_None);
    if (c.mError == eGlslError_Compile) {
      CHECK(context.GetCompilerLog().find("error") != std::string::npos);
    } else {
      CHECK(context.GetCompilerLog().empty());
    }
  }
  // The syntax error's log names the line it is on.
  context.CreateProgramFromFile(eGlslSourceKind_Text, Fixture("Broken_fp.cg"), eGlslProfile_GlslFragment, "main");
  // This matches a log that writes positions as source:line(column), for example 0:3(1), the form
  // Mesa uses. A driver with another format would fail here although the error is reported.
  CHECK(context.GetCompilerLog().find(":3(") != std::string::npos);
  CHECK(glGetError() == GL_NO_ERROR);
}

TEST_CASE("vertex and fragment stages bind independently and a stage without a program is fixed-function") {
  kestest::cHiddenGLWindow window("gpu programs", kSize);
  cGlslContext context;
  cGlslProgram* pVertex = LoadProgram(context, "Trivial_vp.cg", eGlslProfile_GlslVertex);
  cGlslProgram* pFragment = LoadProgram(context, "Trivial_fp.cg", eGlslProfile_GlslFragment);
  CHECK(pVertex->GetStage() == eGlslStage_Vertex);
  CHECK(pFragment->GetStage() == eGlslStage_Fragment);

  // doctest runs the test case from the top for each subcase, so this setup is made afresh every
  // time and no selection or active stage carries over.
  SetTranslation(pVertex, 1, 1);  // moves the quad to the upper-right quarter
  CHECK(SetFloats(pVertex, "vertexColor", {0, 1, 0}));
  CHECK(SetFloats(pFragment, "tint", {0.5f, 0.5f, 0.5f, 1}));
  // The units match the bindings in Trivial_fp.cg, 0 for diffuseMap and 2 for detailMap. The 0.5
  // tint turns red 255 into 127.5 and blue is added unscaled, which gives the (128, 0, 255) of
  // kMixed.
  const GLuint lRed = SolidTexture(0, 255, 0, 0);
  const GLuint lBlue = SolidTexture(2, 0, 0, 255);
  const tRGB kBlack = {0, 0, 0}, kRed = {255, 0, 0}, kGreen = {0, 255, 0};
  const tRGB kMixed = {128, 0, 255};  // half the unit-0 texture plus the unit-2 texture

  SUBCASE("selected but not active runs fixed-function") {
    // Selecting only records the program for its stage; activating the stage puts it to use. With
    // neither stage active the quad stays in the lower left and keeps its glColor red, as
    // fixed-function texturing is never enabled.
    context.SelectProgram(pVertex);
    context.SelectProgram(pFragment);
    DrawLowerLeftQuad();
    CHECK(Near(Pixel(kLow, kLow), kRed));
  }
  SUBCASE("vertex program with the fixed-function fragment stage") {
    context.SelectProgram(pVertex);
    context.ActivateStage(eGlslStage_Vertex);
    DrawLowerLeftQuad();
    // Black here and green in the opposite quarter show both effects of the vertex program: the
    // quad has moved, and vertexColor has replaced the red from glColor.
    CHECK(Near(Pixel(kLow, kLow), kBlack));
    CHECK(Near(Pixel(kHigh, kHigh), kGreen));
  }
  SUBCASE("vertex program with a fragment shader of the older extension in place of fixed function") {
    REQUIRE(epoxy_has_gl_extension("GL_ATI_fragment_shader"));
    const GLuint lShader = glGenFragmentShadersATI(1);
    glBindFragmentShaderATI(lShader);
    glBeginFragmentShaderATI();
    // Magenta comes neither from glColor nor from vertexColor, so finding it proves that this
    // shader ran behind the vertex program. The single operation moves constant 0 into register 0,
    // which holds the shader's output colour.
    const float vMagenta[4] = {1, 0, 1, 1};
    glSetFragmentShaderConstantATI(GL_CON_0_ATI, vMagenta);
    glColorFragmentOp1ATI(GL_MOV_ATI, GL_REG_0_ATI, GL_NONE, GL_NONE, GL_CON_0_ATI, GL_NONE, GL_NONE);
    glEndFragmentShaderATI();
    glEnable(GL_FRAGMENT_SHADER_ATI);
    context.SelectProgram(pVertex);
    context.ActivateStage(eGlslStage_Vertex);
    DrawLowerLeftQuad();
    CHECK(Near(Pixel(kHigh, kHigh), {255, 0, 255}));
    // This shader has its own enable flag, which the test set itself and therefore also clears
    // before deleting the shader.
    glDisable(GL_FRAGMENT_SHADER_ATI);
    glDeleteFragmentShaderATI(lShader);
  }
  SUBCASE("fragment program with the fixed-function vertex stage") {
    context.SelectProgram(pFragment);
    context.ActivateStage(eGlslStage_Fragment);
    DrawLowerLeftQuad();
    // The fixed-function matrices are still identity, so the quad is not moved and the fragment
    // program's colour appears in the lower left.
    CHECK(Near(Pixel(kLow, kLow), kMixed));
    CHECK(Near(Pixel(kHigh, kHigh), kBlack));
  }
  SUBCASE("both; each stage turned off on its own; a selected program deleted") {
    context.SelectProgram(pVertex);
    context.SelectProgram(pFragment);
    context.ActivateStage(eGlslStage_Vertex);
    context.ActivateStage(eGlslStage_Fragment);
    DrawLowerLeftQuad();
    CHECK(Near(Pixel(kHigh, kHigh), kMixed));

    // Deactivating a stage keeps its selection. The vertex program goes on moving and colouring
    // the quad, and the fragment program comes back below with ActivateStage alone.
    context.DeactivateStage(eGlslStage_Fragment);
    DrawLowerLeftQuad();
    CHECK(Near(Pixel(kHigh, kHigh), kGreen));
    CHECK(context.GetSelectedProgram(eGlslStage_Fragment) == pFragment);

    context.ActivateStage(eGlslStage_Fragment);
    context.DeactivateStage(eGlslStage_Vertex);
    DrawLowerLeftQuad();
    CHECK(Near(Pixel(kLow, kLow), kMixed));

    // Deleting a selected program must also take it out of the context. The vertex stage is
    // already off, so the next draw is fully fixed-function.
    delete pFragment;
    // Null makes the shared delete at the end of the test a no-op for this subcase.
    pFragment = nullptr;
    CHECK(context.GetSelectedProgram(eGlslStage_Fragment) == nullptr);
    DrawLowerLeftQuad();
    CHECK(Near(Pixel(kLow, kLow), kRed));
    // Starts at -1 so that a query that writes nothing can't pass for the expected 0. Zero means
    // that no pipeline object stays bound once neither stage has a program to run.
    GLint lPipeline = -1;
    glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &lPipeline);
    CHECK(lPipeline == 0);
  }
  SUBCASE("an unloaded program is refused and the stage keeps its program") {
    context.SelectProgram(pFragment);
    cGlslProgram* pUnloaded = context.CreateProgramFromFile(eGlslSourceKind_Text, Fixture("Ordered_fp.cg"),
                                                            eGlslProfile_GlslFragment, "main");
    REQUIRE(pUnloaded != nullptr);
    // The program was created but never loaded. The refusal must leave the earlier selection alone
    // and not empty the stage.
    context.SelectProgram(pUnloaded);
    CHECK(context.TakeError() == eGlslError_NotLoaded);
    CHECK(context.GetSelectedProgram(eGlslStage_Fragment) == pFragment);
    delete pUnloaded;
  }
  CHECK(glGetError() == GL_NO_ERROR);

  delete pVertex;
  delete pFragment;
  glDeleteTextures(1, &lRed);
  glDeleteTextures(1, &lBlue);
}

TEST_CASE("parameters are found by name with their types and a setter checks the value count") {
  kestest::cHiddenGLWindow window("gpu programs", kSize);
  cGlslContext context;
  cGlslProgram* pVertex = LoadProgram(context, "Trivial_vp.cg", eGlslProfile_GlslVertex);

  // The count and order follow the declarations in the source, so unusedScale is listed although
  // the compiler drops it. An index below 0 or from 3 upwards gives null.
  REQUIRE(pVertex->GetParameterCount() == 3);
  CHECK(pVertex->GetParameter(0)->GetName() == "worldViewProj");
  CHECK(pVertex->GetParameter(1)->GetName() == "vertexColor");
  CHECK(pVertex->GetParameter(2)->GetName() == "unusedScale");
  CHECK(pVertex->GetParameter(-1) == nullptr);
  CHECK(pVertex->GetParameter(3) == nullptr);
  CHECK(pVertex->FindParameter("missing") == nullptr);
  CHECK(pVertex->FindParameter("worldViewProj")->GetType() == eGlslParamType_Float4x4);
  CHECK(pVertex->FindParameter("vertexColor")->GetType() == eGlslParamType_Float3);
  CHECK(pVertex->FindParameter("vertexColor")->GetProgram() == pVertex);

  cGlslParameter* pColor = pVertex->FindParameter("vertexColor");
  cGlslParameter* pMatrix = pVertex->FindParameter("worldViewProj");
  const float vValues[16] = {0.25f, 0.5f, 0.75f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  CHECK(pColor->SetFloats(vValues, 3));
  // The refused calls start one value later, at 0.5. If one of them wrote anything, the read-back
  // below would no longer begin with 0.25.
  for (int lCount : {0, 1, 2, 4}) {
    CAPTURE(lCount);
    CHECK_FALSE(pColor->SetFloats(vValues + 1, lCount));
  }
  // A matrix refuses plain floats even when the count is exactly 16, because they would not say
  // whether they are in row or column order. The calls below try the mismatch the other way, on a
  // parameter that is neither a matrix nor a sampler.
  CHECK_FALSE(pMatrix->SetFloats(vValues, 16));
  CHECK_FALSE(pColor->SetMatrixRowMajor(vValues));
  CHECK_FALSE(pColor->SetFromStateMatrix(eGlslStateMatrix_ModelView, eGlslMatrixOp_Identity));
  CHECK_FALSE(pColor->SetTexture(1));
  CHECK_FALSE(pColor->EnableTexture());
  float vRead[3] = {0, 0, 0};
  glGetUniformfv(pVertex->GetGLName(), glGetUniformLocation(pVertex->GetGLName(), "vertexColor"), vRead);
  // Exact comparison is sound here, since 0.25, 0.5 and 0.75 have exact binary representations.
  CHECK(vRead[0] == 0.25f);
  CHECK(vRead[1] == 0.5f);
  CHECK(vRead[2] == 0.75f);

  // A uniform the compiler dropped is still declared: setting it is accepted and does nothing.
  cGlslParameter* pUnused = pVertex->FindParameter("unusedScale");
  CHECK(pUnused->GetType() == eGlslParamType_Float);
  CHECK_FALSE(pUnused->IsActive());
  CHECK(pUnused->SetFloats(vValues, 1));

  // A row-major matrix arrives as written: the translation sits in the last column.
  const float vRows[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
  CHECK(pMatrix->SetMatrixRowMajor(vRows));
  const std::array<float, 16> vStored = UniformMatrix(pVertex, "worldViewProj");
  // Row r, column c moves from r * 4 + c to c * 4 + r, so the 6 written at index 7 is read at 13.
  // Without the reordering the 5 would still be at index 3, which must hold 0.
  CHECK(vStored[12] == 5);
  CHECK(vStored[13] == 6);
  CHECK(vStored[14] == 7);
  CHECK(vStored[3] == 0);
  CHECK(glGetError() == GL_NO_ERROR);
  delete pVertex;
}

TEST_CASE("values persist per program across rebinding") {
  kestest::cHiddenGLWindow window("gpu programs", kSize);
  cGlslContext context;
  cGlslProgram* pFirst = LoadProgram(context, "Trivial_fp.cg", eGlslProfile_GlslFragment);
  cGlslProgram* pSecond = LoadProgram(context, "Ordered_fp.cg", eGlslProfile_GlslFragment);
  const GLuint lRed = SolidTexture(0, 255, 0, 0);
  const GLuint lBlue = SolidTexture(2, 0, 0, 255);

  // The stage is activated before anything is selected, so the selection that follows has to take
  // effect on its own.
  context.ActivateStage(eGlslStage_Fragment);
  context.SelectProgram(pSecond);
  // Set while another program of the same stage runs.
  CHECK(SetFloats(pFirst, "tint", {0, 1, 0, 1}));
  DrawLowerLeftQuad();
  CHECK(Near(Pixel(kLow, kLow), {128, 0, 0}));  // the second program: half of unit 0, unit 4 empty

  context.SelectProgram(pFirst);
  DrawLowerLeftQuad();
  CHECK(Near(Pixel(kLow, kLow), {0, 0, 255}));  // green tint × red + blue
  // The selection changes while the stage is off, and the tint set at the start must still be
  // there when it is turned on again.
  context.SelectProgram(pSecond);
  context.DeactivateStage(eGlslStage_Fragment);
  context.SelectProgram(pFirst);
  context.ActivateStage(eGlslStage_Fragment);
  DrawLowerLeftQuad();
  CHECK(Near(Pixel(kLow, kLow), {0, 0, 255}));

  CHECK(glGetError() == GL_NO_ERROR);
  delete pFirst;
  delete pSecond;
  glDeleteTextures(1, &lRed);
  glDeleteTextures(1, &lBlue);
}

TEST_CASE("a state-matrix parameter takes the GL matrix current at the call") {
  kestest::cHiddenGLWindow window("gpu programs", kSize);
  cGlslContext context;
  cGlslProgram* pVertex = LoadProgram(context, "Trivial_vp.cg", eGlslProfile_GlslVertex);
  cGlslParameter* pMatrix = pVertex->FindParameter("worldViewProj");
  CHECK(SetFloats(pVertex, "vertexColor", {0, 1, 0}));

  SUBCASE("drawing uses the snapshot and not the matrix current at the draw") {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 1, 0);
    CHECK(pMatrix->SetFromStateMatrix(eGlslStateMatrix_ModelViewProjection, eGlslMatrixOp_Identity));
    // With the current matrix back at identity, a draw that read it would leave the quad in the
    // lower left. Only the stored snapshot puts it in the upper right.
    glLoadIdentity();
    context.SelectProgram(pVertex);
    context.ActivateStage(eGlslStage_Vertex);
    DrawLowerLeftQuad();
    CHECK(Near(Pixel(kHigh, kHigh), {0, 255, 0}));
    CHECK(Near(Pixel(kLow, kLow), {0, 0, 0}));
  }

  SUBCASE("each matrix with each operation") {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A rotation combined with unequal scales keeps the four operations apart. For a pure rotation
    // the inverse equals the transpose, and a mix-up would go unnoticed.
    glTranslatef(1, 2, 3);
    glRotatef(30, 0, 0, 1);
    glScalef(2, 4, 8);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -0.75, 0.75, 1, 100);
    // GL keeps one texture matrix per unit and uses the active unit's. Unit 1 must stay active
    // until the loops end, since unit 0 still holds the identity and would not match vTexture.
    glActiveTexture(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(0.5f, 0.25f, 0);
    glScalef(3, 3, 1);
    glMatrixMode(GL_MODELVIEW);

    float vModelView[16], vProjection[16], vTexture[16], vProduct[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, vModelView);
    glGetFloatv(GL_PROJECTION_MATRIX, vProjection);
    glGetFloatv(GL_TEXTURE_MATRIX, vTexture);
    // Projection times model-view in column-major storage. The order counts: the model-view
    // transform reaches a vertex first, so its matrix stands on the right.
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        float fSum = 0;
        for (int k = 0; k < 4; ++k) fSum += vProjection[k * 4 + r] * vModelView[c * 4 + k];
        vProduct[c * 4 + r] = fSum;
      }
    }
    struct cSource {
      eGlslStateMatrix mMatrix;
      const float* mpExpected;
    };
    const cSource kSources[] = {{eGlslStateMatrix_ModelView, vModelView},
                                {eGlslStateMatrix_Projection, vProjection},
                                {eGlslStateMatrix_Texture, vTexture},
                                {eGlslStateMatrix_ModelViewProjection, vProduct}};
    const eGlslMatrixOp kOps[] = {eGlslMatrixOp_Identity, eGlslMatrixOp_Transpose, eGlslMatrixOp_Inverse,
                                  eGlslMatrixOp_InverseTranspose};
    for (const cSource& source : kSources) {
      for (eGlslMatrixOp op : kOps) {
        CAPTURE(source.mMatrix);
        CAPTURE(op);
        REQUIRE(pMatrix->SetFromStateMatrix(source.mMatrix, op));
        std::array<float, 16> vGot = UniformMatrix(pVertex, "worldViewProj");
        const bool bTransposed = op == eGlslMatrixOp_Transpose || op == eGlslMatrixOp_InverseTranspose;
        // Undoing the transpose first leaves just two comparisons: against the source matrix, or
        // as its inverse.
        if (bTransposed) {
          for (int r = 0; r < 4; ++r) {
            // Starting at r + 1 swaps each off-diagonal pair once. A full loop would swap every
            // pair twice and change nothing.
            for (int c = r + 1; c < 4; ++c) std::swap(vGot[c * 4 + r], vGot[r * 4 + c]);
          }
        }
        for (int c = 0; c < 4; ++c) {
          for (int r = 0; r < 4; ++r) {
            if (op == eGlslMatrixOp_Identity || op == eGlslMatrixOp_Transpose) {
              CHECK(vGot[c * 4 + r] == doctest::Approx(source.mpExpected[c * 4 + r]).epsilon(1e-5));
            } else {
              // The inverse times the matrix gives the identity.
              float fSum = 0;
              for (int k = 0; k < 4; ++k) fSum += source.mpExpected[k * 4 + r] * vGot[c * 4 + k];
              CHECK(fSum == doctest::Approx(r == c ? 1.0f : 0.0f).epsilon(1e-4));
            }
          }
        }
      }
    }
    glActiveTexture(GL_TEXTURE0);
  }

  SUBCASE("a singular matrix has no inverse and the parameter keeps its value") {
    // A recognisable value goes in first: the 5 must still be readable at index 12 after both
    // refused calls.
    const float vRows[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    CHECK(pMatrix->SetMatrixRowMajor(vRows));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A zero scale on y makes the determinant 0, so neither the inverse nor its transpose exists.
    glScalef(1, 0, 1);
    CHECK_FALSE(pMatrix->SetFromStateMatrix(eGlslStateMatrix_ModelView, eGlslMatrixOp_Inverse));
    CHECK_FALSE(pMatrix->SetFromStateMatrix(eGlslStateMatrix_ModelView, eGlslMatrixOp_InverseTranspose));
    CHECK(UniformMatrix(pVertex, "worldViewProj")[12] == 5);
    // The LastEnum values name no matrix and no operation, and are refused through the return
    // value.
    CHECK_FALSE(pMatrix->SetFromStateMatrix(eGlslStateMatrix_LastEnum, eGlslMatrixOp_Identity));
    CHECK_FALSE(pMatrix->SetFromStateMatrix(eGlslStateMatrix_ModelView, eGlslMatrixOp_LastEnum));
    glLoadIdentity();
  }
  CHECK(glGetError() == GL_NO_ERROR);
  delete pVertex;
}

TEST_CASE("samplers take their units from layout bindings or else from declaration order") {
  kestest::cHiddenGLWindow window("gpu programs", kSize);
  cGlslContext context;

  struct cExpected {
    const char* msName;
    eGlslParamType mType;
    bool mbSampler;
    const char* msSemantic;  // null: none
    int mlUnit;
  };
  struct cCase {
    const char* msFile;
    std::vector<cExpected> mvParameters;
  };
  // In the first file the bindings win over the order: detailMap is declared first but has unit 2.
  // In the second, units count samplers only, so unusedOffset takes none and envMap gets 1. A
  // semantic is expected just where the source gives a binding, and -1 stands for no unit.
  const cCase kCases[] = {
      {"Trivial_fp.cg",
       {{"tint", eGlslParamType_Float4, false, nullptr, -1},
        {"detailMap", eGlslParamType_Sampler2D, true, "TEXUNIT2", 2},
        {"diffuseMap", eGlslParamType_Sampler2D, true, "TEXUNIT0", 0}}},
      {"Ordered_fp.cg",
       {{"zBase", eGlslParamType_Sampler2D, true, nullptr, 0},
        {"unusedOffset", eGlslParamType_Float2, false, nullptr, -1},
        {"envMap", eGlslParamType_SamplerCube, true, nullptr, 1},
        {"screenMap", eGlslParamType_SamplerRect, true, nullptr, 2},
        {"rampMap", eGlslParamType_Sampler1D, true, nullptr, 3},
        {"aOverlay", eGlslParamType_Sampler2D, true, nullptr, 4}}},
  };
  for (const cCase& c : kCases) {
    CAPTURE(c.msFile);
    cGlslProgram* pProgram = LoadProgram(context, c.msFile, eGlslProfile_GlslFragment);
    REQUIRE(pProgram->GetParameterCount() == static_cast<int>(c.mvParameters.size()));
    for (int i = 0; i < pProgram->GetParameterCount(); ++i) {
      const cExpected& expected = c.mvParameters[static_cast<size_t>(i)];
      const cGlslParameter* pParameter = pProgram->GetParameter(i);
      CAPTURE(expected.msName);
      CHECK(pParameter->GetName() == expected.msName);
      CHECK(pParameter->GetType() == expected.mType);
      CHECK(pParameter->IsSampler() == expected.mbSampler);
      CHECK(pParameter->GetTextureUnit() == expected.mlUnit);
      if (expected.msSemantic) {
        REQUIRE(pParameter->GetSemantic() != nullptr);
        CHECK(std::string(pParameter->GetSemantic()) == expected.msSemantic);
      } else {
        CHECK(pParameter->GetSemantic() == nullptr);
      }
      // A uniform the compiler dropped has location -1, and querying that would raise a GL error
      // and fail the check at the end. Active samplers must hold the same unit in GL as the
      // parameter reports.
      if (pParameter->IsSampler() && pParameter->IsActive()) {
        GLint lUnit = -1;
        glGetUniformiv(pProgram->GetGLName(), glGetUniformLocation(pProgram->GetGLName(), expected.msName), &lUnit);
        CHECK(lUnit == expected.mlUnit);
      }
    }
    delete pProgram;
  }

  // The draw reads the units so found: half of zBase (unit 0) plus aOverlay (unit 4).
  cGlslProgram* pOrdered = LoadProgram(context, "Ordered_fp.cg", eGlslProfile_GlslFragment);
  const GLuint lRed = SolidTexture(0, 255, 0, 0);
  const GLuint lBlue = SolidTexture(4, 0, 0, 255);
  context.SelectProgram(pOrdered);
  context.ActivateStage(eGlslStage_Fragment);
  DrawLowerLeftQuad();
  // Half of red 255 is 127.5, and blue from unit 4 is added in full.
  CHECK(Near(Pixel(kLow, kLow), {128, 0, 255}));
  CHECK(glGetError() == GL_NO_ERROR);
  delete pOrdered;
  glDeleteTextures(1, &lRed);
  glDeleteTextures(1, &lBlue);
}

TEST_CASE("texture parameters record the caller's texture and never rebind a unit") {
  kestest::cHiddenGLWindow window("gpu programs", kSize);
  cGlslContext context;
  cGlslProgram* pFragment = LoadProgram(context, "Trivial_fp.cg", eGlslProfile_GlslFragment);
  const GLuint lOnUnit0 = SolidTexture(0, 255, 0, 0);
  const GLuint lOnUnit2 = SolidTexture(2, 0, 0, 255);
  GLuint lOther = 0;
  glGenTextures(1, &lOther);
  // Unit 3 is used for nothing else, so a texture call that switched the active unit without
  // restoring it would be caught below.
  glActiveTexture(GL_TEXTURE3);

  cGlslParameter* pDetail = pFragment->FindParameter("detailMap");
  CHECK(pDetail->SetTexture(lOther));
  CHECK(pDetail->EnableTexture());
  CHECK(pDetail->GetTexture() == lOther);
  CHECK(pDetail->IsTextureEnabled());
  CHECK(pDetail->DisableTexture());
  CHECK_FALSE(pDetail->IsTextureEnabled());
  CHECK_FALSE(pFragment->FindParameter("tint")->DisableTexture());

  GLint lActive = 0, lBound0 = 0, lBound2 = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &lActive);
  CHECK(lActive == GL_TEXTURE3);
  // Bindings can only be queried for the active unit, so the active unit has to be checked before
  // these switches change it.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound0);
  glActiveTexture(GL_TEXTURE2);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound2);
  glActiveTexture(GL_TEXTURE0);
  CHECK(static_cast<GLuint>(lBound0) == lOnUnit0);
  CHECK(static_cast<GLuint>(lBound2) == lOnUnit2);

  delete pFragment;
  const GLuint vTextures[3] = {lOnUnit0, lOnUnit2, lOther};
  glDeleteTextures(3, vTextures);
}

TEST_CASE("a program may outlive its context and a context its GL context") {
  kestest::cHiddenGLWindow window("gpu programs", kSize);
  cGlslContext* pContext = new cGlslContext();
  cGlslProgram* pProgram = LoadProgram(*pContext, "Trivial_vp.cg", eGlslProfile_GlslVertex);
  pContext->SelectProgram(pProgram);
  pContext->ActivateStage(eGlslStage_Vertex);
  // The program is still selected and its stage active. The context must unbind its pipeline and
  // detach the program, whose later deletion may not reach back into the freed context.
  delete pContext;
  GLint lPipeline = -1;
  glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &lPipeline);
  CHECK(lPipeline == 0);
  CHECK(pProgram->GetContext() == nullptr);
  delete pProgram;
  CHECK(glGetError() == GL_NO_ERROR);

  // Made and bound in a GL context that is then destroyed: the cleanup makes no GL call.
  cGlslContext context;
  cGlslProgram* pOrphan = LoadProgram(context, "Trivial_vp.cg", eGlslProfile_GlslVertex);
  context.SelectProgram(pOrphan);
  context.ActivateStage(eGlslStage_Vertex);
  // Only detaches the GL context, which the window still owns. To the layer this looks like a
  // destroyed one, as nothing is current, yet deleting the program must still clear the selection.
  SDL_GL_MakeCurrent(window.mpWindow, nullptr);
  delete pOrphan;
  CHECK(context.GetSelectedProgram(eGlslStage_Vertex) == nullptr);
  // Made current again so that the context object and then the window are torn down with GL
  // available.
  SDL_GL_MakeCurrent(window.mpWindow, window.mpContext);
}
