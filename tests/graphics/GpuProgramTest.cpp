// GPU programs drawing on a real OpenGL context: stages bound one by one (the other running
// fixed-function), typed parameters, state matrices taken when set, samplers by texture unit,
// forced profiles and the log of a program that does not compile.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "GraphicsRig.h"
#include "graphics/Texture.h"
#include "impl/CGProgram.h"
#include "impl/gpuprogram/GlslContext.h"
#include "impl/gpuprogram/GlslParameter.h"

using namespace kes;
using kestest::Near;
using kestest::Str;
using kestest::tRGBA;
using namespace kestest::rgba;

namespace {

std::string Fixture(const std::string& asName) { return kestest::DataPath("graphics/programs/" + asName); }

// The centres of the window's quarters (pixels from the top-left corner).
const int kLeft = 200, kRight = 600, kTop = 150, kBottom = 450;

// Identity matrices, no depth test or culling: clip space is the window.
void ResetState(kestest::cGfxRig& aRig) {
  aRig->SetIdentityMatrix(eMatrix_Projection);
  aRig->SetIdentityMatrix(eMatrix_ModelView);
  // DrawQuad clears only the colour buffer. With the depth test on, depths left by an earlier quad
  // could hide the next one.
  aRig->SetDepthTestActive(false);
  aRig->SetCullActive(false);
}

// Clears to black and draws a red quad over the lower-left quarter of clip space, with the
// first texture coordinates given.
void DrawQuad(float afTexCoord = 0.5f) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  // Red is the quad's own colour. The tests set the vertexColor parameter to green, so the pixel
  // read back tells whether the vertex program or fixed-function drew it.
  glColor4f(1, 0, 0, 1);
  glTexCoord2f(afTexCoord, afTexCoord);
  // In the 800 by 600 window, clip -1 to 0 covers pixels 0 to 400 across and 300 to 600 down, so
  // its centre is (kLeft, kBottom). A move by one clip unit takes it exactly into a neighbouring
  // quarter.
  glVertex3f(-1, -1, 0);
  glVertex3f(0, -1, 0);
  glVertex3f(0, 0, 0);
  glVertex3f(-1, 0, 0);
  glEnd();
}

// Needs a live GL context, so the rig must be made first. The caller owns the program and deletes
// it; a file that does not load ends the test at the REQUIRE.
cCGProgram* Load(cGlslContext& aContext, const std::string& asFile, eGpuProgramType aType) {
  cCGProgram* pProgram = new cCGProgram(asFile, &aContext, aType);
  REQUIRE(pProgram->CreateFromFile(Fixture(asFile), "main"));
  return pProgram;
}

// One colour throughout, so the sample is the same at any texture coordinate. The caller deletes
// the texture.
iTexture* SolidTexture(kestest::cGfxRig& aRig, const cColor& aColor) {
  iTexture* pTexture = aRig->CreateTexture(cVector2l(4, 4), 32, aColor, false, eTextureType_Normal, eTextureTarget_2D);
  REQUIRE(pTexture != nullptr);
  return pTexture;
}

// Restores the profile settings a test changed.
struct cProfileSettings {
  // A destructor does this so that the static settings are restored even when a failed REQUIRE
  // leaves the test early.
  ~cProfileSettings() {
    cCGProgram::msForceFP = "AUTO";
    cCGProgram::msForceVP = "AUTO";
    iGpuProgram::mbDebugInfo = false;
  }
};

}  // namespace

TEST_CASE("vertex and fragment programs bind independently; a stage without one is fixed-function") {
  kestest::cGfxRig rig;
  cGlslContext context;
  ResetState(rig);
  cCGProgram* pVtx = Load(context, "Color_Vp.cg", eGpuProgramType_Vertex);
  cCGProgram* pFrag = Load(context, "Units_fp.cg", eGpuProgramType_Fragment);
  iTexture* pWhite = SolidTexture(rig, cColor(1, 1, 1, 1));
  iTexture* pBlue = SolidTexture(rig, cColor(0, 0, 1, 1));

  REQUIRE(pVtx->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity));
  REQUIRE(pVtx->SetVec3f("vertexColor", 0, 1, 0));
  REQUIRE(pVtx->SetFloat("brightness", 1));
  REQUIRE(pFrag->SetVec4f("tint", 0.5f, 0.5f, 0.5f, 1));

  // The fragment program: colour × tint × unit 0 + unit 2.
  struct cCase {
    bool mbVertex, mbFragment;
    tRGBA mColor;
  };
  // With both stages, green × 0.5 × white + blue gives (0, 128, 255). With the fragment program
  // alone, the quad's red takes the place of green and gives (128, 0, 255). The last row repeats
  // the first to show that unbinding brings fixed-function back.
  const cCase vCases[] = {
      {false, false, {255, 0, 0, 255}},  {true, false, {0, 255, 0, 255}},  {true, true, {0, 128, 255, 255}},
      {false, true, {128, 0, 255, 255}}, {false, false, {255, 0, 0, 255}},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mbVertex);
    CAPTURE(c.mbFragment);
    if (c.mbVertex) {
      pVtx->Bind();
    } else {
      pVtx->UnBind();
    }
    if (c.mbFragment) {
      pFrag->Bind();
    } else {
      pFrag->UnBind();
    }
    // The textures are the engine's to bind; the program reads its units.
    rig->SetTexture(0, c.mbFragment ? pWhite : nullptr);
    rig->SetTexture(2, c.mbFragment ? pBlue : nullptr);
    // True in every row, with null too and with the program unbound: the result says only that the
    // program has a sampler on unit 0.
    CHECK(pFrag->SetTextureToUnit(0, c.mbFragment ? pWhite : nullptr));
    DrawQuad();
    const tRGBA color = rig.Pixel(kLeft, kBottom);
    CHECK_MESSAGE(Near(color, c.mColor), Str(color));
    // The opposite quarter stays black, so the vertex program's matrix has neither moved nor
    // enlarged the quad.
    CHECK(Near(rig.Pixel(kRight, kTop), kBlack));
  }

  rig->SetTexture(0, nullptr);
  rig->SetTexture(2, nullptr);
  delete pWhite;
  delete pBlue;
  // The last row left both programs unbound, so they can be deleted without another UnBind.
  delete pVtx;
  delete pFrag;
}

TEST_CASE("state matrices are taken when set, matrix values row by row") {
  kestest::cGfxRig rig;
  cGlslContext context;
  ResetState(rig);
  cCGProgram* pVtx = Load(context, "Color_Vp.cg", eGpuProgramType_Vertex);
  REQUIRE(pVtx->SetVec3f("vertexColor", 0, 1, 0));
  REQUIRE(pVtx->SetFloat("brightness", 1));
  // Bound once for the whole test: each SetMatrixf below changes a program in use, and the next
  // draw must show it.
  pVtx->Bind();

  // A translation of the GL matrix (in clip units) and the quarter the quad then lands in.
  struct cCase {
    eGpuProgramMatrix mMatrix;
    eGpuProgramMatrixOp mOp;
    eMatrix mGLMatrix;
    cVector3f mvTranslation;
    int mlX, mlY;
  };
  // The quad starts in the lower-left quarter. Moving it by (1, 1) lands it upper right, and the
  // inverse of a move by -1 in x is a move by +1, so lower right. The last row moves the
  // projection but asks for the model-view matrix, so the quad must stay where it was.
  const cCase vCases[] = {
      {eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity, eMatrix_ModelView, {1, 1, 0}, kRight, kTop},
      {eGpuProgramMatrix_ModelViewProjection,
       eGpuProgramMatrixOp_Inverse,
       eMatrix_ModelView,
       {-1, 0, 0},
       kRight,
       kBottom},
      {eGpuProgramMatrix_Projection, eGpuProgramMatrixOp_Identity, eMatrix_Projection, {0, 1, 0}, kLeft, kTop},
      {eGpuProgramMatrix_ModelView, eGpuProgramMatrixOp_Identity, eMatrix_Projection, {0, 1, 0}, kLeft, kBottom},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mlX);
    CAPTURE(c.mlY);
    ResetState(rig);
    rig->TranslateMatrix(c.mGLMatrix, c.mvTranslation);
    REQUIRE(pVtx->SetMatrixf("worldViewProj", c.mMatrix, c.mOp));
    // Later changes of the GL matrices don't reach the parameter.
    ResetState(rig);
    DrawQuad();
    CHECK(Near(rig.Pixel(c.mlX, c.mlY), tRGBA{0, 255, 0, 255}));
    // The other quarter of the same row must be empty, so a quad stretched across both does not
    // pass.
    CHECK(Near(rig.Pixel(c.mlX == kLeft ? kRight : kLeft, c.mlY), kBlack));
  }

  // x moved by one clip unit: the translation sits in the last column of the rows.
  const cMatrixf mtxRight(1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  REQUIRE(pVtx->SetMatrixf("worldViewProj", mtxRight));
  DrawQuad();
  CHECK(Near(rig.Pixel(kRight, kBottom), tRGBA{0, 255, 0, 255}));
  CHECK(Near(rig.Pixel(kLeft, kBottom), kBlack));

  pVtx->UnBind();
  delete pVtx;
}

TEST_CASE("parameters are set only by their name and type") {
  kestest::cGfxRig rig;
  cGlslContext context;
  ResetState(rig);
  cCGProgram* pVtx = Load(context, "Color_Vp.cg", eGpuProgramType_Vertex);
  const cMatrixf mtxIdentity;

  struct cCase {
    const char* msCall;
    bool mbResult;
  };
  // The calls run while the table is filled, from top to bottom. The last one therefore sets the
  // green that is drawn later, after all the refused calls in the table.
  const cCase vCases[] = {
      {"SetFloat brightness", pVtx->SetFloat("brightness", 1)},
      {"SetFloat vertexColor", pVtx->SetFloat("vertexColor", 0)},
      {"SetVec2f vertexColor", pVtx->SetVec2f("vertexColor", 0, 0)},
      {"SetVec4f vertexColor", pVtx->SetVec4f("vertexColor", 0, 0, 0, 0)},
      {"SetVec3f brightness", pVtx->SetVec3f("brightness", 0, 0, 0)},
      {"SetVec3f missing", pVtx->SetVec3f("missing", 0, 0, 0)},
      {"SetMatrixf vertexColor", pVtx->SetMatrixf("vertexColor", mtxIdentity)},
      {"SetMatrixf worldViewProj", pVtx->SetMatrixf("worldViewProj", mtxIdentity)},
      {"SetMatrixf bad matrix",
       pVtx->SetMatrixf("worldViewProj", static_cast<eGpuProgramMatrix>(4), eGpuProgramMatrixOp_Identity)},
      {"SetMatrixf bad op",
       pVtx->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelView, static_cast<eGpuProgramMatrixOp>(-1))},
      {"SetVec3f vertexColor", pVtx->SetVec3f("vertexColor", 0, 1, 0)},
  };
  // Matched to the rows above by position. The loop takes its length from vCases, so a row added
  // there needs its value added here at the same place.
  const bool vExpected[] = {true, false, false, false, false, false, false, true, false, false, true};
  for (size_t i = 0; i < sizeof(vCases) / sizeof(vCases[0]); ++i) {
    CAPTURE(vCases[i].msCall);
    CHECK(vCases[i].mbResult == vExpected[i]);
  }

  // Refused calls changed nothing: the colour set last still draws.
  CHECK_FALSE(pVtx->SetFloat("vertexColor", 0));
  // Red, so a four-component value wrongly accepted for the three-component parameter would show
  // in the pixel.
  CHECK_FALSE(pVtx->SetVec4f("vertexColor", 1, 0, 0, 1));
  pVtx->Bind();
  DrawQuad();
  CHECK(Near(rig.Pixel(kLeft, kBottom), tRGBA{0, 255, 0, 255}));
  pVtx->UnBind();
  delete pVtx;

  // A program that was never loaded takes nothing and binds nothing.
  cCGProgram empty("Empty", &context, eGpuProgramType_Vertex);
  CHECK_FALSE(empty.SetFloat("brightness", 1));
  CHECK_FALSE(empty.SetTextureToUnit(0, nullptr));
  empty.Bind();
  // The loaded program was unbound above, so null here shows that binding the empty one selected
  // nothing.
  CHECK(context.GetSelectedProgram(eGlslStage_Vertex) == nullptr);
  empty.UnBind();
}

TEST_CASE("the elements of a matrix array are set one by one from the state matrix of the moment") {
  kestest::cGfxRig rig;
  cGlslContext context;
  ResetState(rig);
  cCGProgram* pVtx = Load(context, "MatrixArray_Vp.cg", eGpuProgramType_Vertex);
  cCGProgram* pPlain = Load(context, "Color_Vp.cg", eGpuProgramType_Vertex);
  CHECK(pVtx->GetMatrixArraySize("slots") == 3);
  CHECK(pVtx->GetMatrixArraySize("missing") == 0);
  // Zero is the answer both for an unknown name and for a matrix that is not an array, so it does
  // not tell the two apart.
  CHECK(pPlain->GetMatrixArraySize("worldViewProj") == 0);

  const eGpuProgramMatrix kMvp = eGpuProgramMatrix_ModelViewProjection;
  const eGpuProgramMatrixOp kSame = eGpuProgramMatrixOp_Identity;
  struct cCase {
    const char* msCall;
    bool mbResult;
    bool mbExpected;
  };
  // The array has three elements, so -1 and 3 lie just outside the valid 0 to 2. The calls run as
  // the table is filled, with the GL matrices still identity, so slot 0 leaves the quad in place.
  const cCase vCases[] = {
      {"index -1", pVtx->SetMatrixfArrayElement("slots", -1, kMvp, kSame), false},
      {"index 3", pVtx->SetMatrixfArrayElement("slots", 3, kMvp, kSame), false},
      {"not an array", pPlain->SetMatrixfArrayElement("worldViewProj", 0, kMvp, kSame), false},
      {"bad matrix", pVtx->SetMatrixfArrayElement("slots", 0, static_cast<eGpuProgramMatrix>(4), kSame), false},
      {"bad op", pVtx->SetMatrixfArrayElement("slots", 0, kMvp, static_cast<eGpuProgramMatrixOp>(7)), false},
      {"slot 0", pVtx->SetMatrixfArrayElement("slots", 0, kMvp, kSame), true},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msCall);
    CHECK(c.mbResult == c.mbExpected);
  }
  // Slot 2 moves the quad one unit right and up; the GL matrix changed after the call does not
  // reach it.
  rig->TranslateMatrix(eMatrix_ModelView, cVector3f(1, 1, 0));
  REQUIRE(pVtx->SetMatrixfArrayElement("slots", 2, kMvp, kSame));
  rig->SetIdentityMatrix(eMatrix_ModelView);
  // A decoy: if the matrix were read at draw time, slot 2 would put the quad in the lower-right
  // quarter, which the loop checks is black.
  rig->TranslateMatrix(eMatrix_ModelView, cVector3f(1, 0, 0));

  pVtx->Bind();
  // Slot 1 is never set, so it is not drawn.
  for (int lSlot : {0, 2}) {
    CAPTURE(lSlot);
    // The texture coordinate picks the slot: 0.5 for slot 0 and 2.5 for slot 2. The added half
    // keeps the value clear of the step between two slots.
    DrawQuad(static_cast<float>(lSlot) + 0.5f);
    const bool bMoved = lSlot == 2;
    CHECK(Near(rig.Pixel(kLeft, kBottom), bMoved ? tRGBA{0, 0, 0, 255} : tRGBA{255, 0, 0, 255}));
    CHECK(Near(rig.Pixel(kRight, kTop), bMoved ? tRGBA{255, 0, 0, 255} : tRGBA{0, 0, 0, 255}));
    CHECK(Near(rig.Pixel(kRight, kBottom), tRGBA{0, 0, 0, 255}));
  }
  pVtx->UnBind();
  rig->SetIdentityMatrix(eMatrix_ModelView);
  delete pVtx;
  delete pPlain;
}

TEST_CASE("samplers are found by unit and textures set by target") {
  kestest::cGfxRig rig;
  cGlslContext context;
  cCGProgram* pFrag = Load(context, "Units_fp.cg", eGpuProgramType_Fragment);
  iTexture* p2D = SolidTexture(rig, cColor(1, 1, 1, 1));
  // Nothing is drawn in this test, so these three textures are created without size or pixels;
  // only their targets matter.
  iTexture* pCube = rig->CreateTexture(false, eTextureType_Normal, eTextureTarget_CubeMap);
  iTexture* pRect = rig->CreateTexture(false, eTextureType_Normal, eTextureTarget_Rect);
  iTexture* p3D = rig->CreateTexture(false, eTextureType_Normal, eTextureTarget_3D);

  // Declared as units 2, 0 and 3.
  for (int lUnit = -1; lUnit <= 8; ++lUnit) {
    CAPTURE(lUnit);
    CHECK(pFrag->SetTextureToUnit(lUnit, p2D) == (lUnit == 0 || lUnit == 2 || lUnit == 3));
  }
  cGlslParameter* pDiffuse = pFrag->GetParam("diffuseMap", eGlslParamType_Sampler2D);
  REQUIRE(pDiffuse != nullptr);
  // The loop above left the 2D texture on unit 0, and the sampler holds its low-level handle.
  CHECK(pDiffuse->GetTexture() == static_cast<unsigned int>(p2D->GetCurrentLowlevelHandle()));
  CHECK(pDiffuse->IsTextureEnabled());
  // Null is accepted and switches the sampler's texture off, so a true result does not mean that a
  // texture is set.
  CHECK(pFrag->SetTextureToUnit(0, nullptr));
  CHECK_FALSE(pDiffuse->IsTextureEnabled());

  struct cCase {
    const char* msName;
    iTexture* mpTexture;
    bool mbResult;
  };
  // A texture is taken only by a sampler of its own target. Null goes with the 2D samplers:
  // diffuseMap takes it, envMap refuses it. The order matters for the checks after the loop, which
  // read the state the last calls left.
  const cCase vCases[] = {
      {"diffuseMap", p2D, true}, {"diffuseMap", pCube, false}, {"diffuseMap", pRect, false},
      {"envMap", pCube, true},   {"envMap", nullptr, false},   {"detailMap", p3D, false},
      {"tint", p2D, false},      {"missing", p2D, false},      {"diffuseMap", nullptr, true},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    CAPTURE(c.mpTexture);
    CHECK(pFrag->SetTexture(c.msName, c.mpTexture) == c.mbResult);
  }
  CHECK_FALSE(pDiffuse->IsTextureEnabled());
  // The refused null came after the cube map was set, so this shows that a refused call leaves the
  // sampler as it was.
  CHECK(pFrag->GetParam("envMap", eGlslParamType_SamplerCube)->IsTextureEnabled());

  delete p2D;
  delete pCube;
  delete pRect;
  delete p3D;
  delete pFrag;
}

TEST_CASE("a sampler on a unit beyond the eight is left out with a warning") {
  kestest::cGfxRig rig;
  // Must exist before Load, because the warning is written while the program loads.
  kestest::cLogCapture log("farunit");
  cGlslContext context;
  cCGProgram* pFrag = Load(context, "FarUnit_fp.cg", eGpuProgramType_Fragment);
  CHECK(log.Text().find("WARNING: Sampler 'farMap' in cg file '" + Fixture("FarUnit_fp.cg") +
                        "' reads texture unit 8, which is not in 0 to 7; ignored!\n") != std::string::npos);
  for (int lUnit = 0; lUnit < 8; ++lUnit) {
    CAPTURE(lUnit);
    // Only unit 1 has a sampler among the eight. Passing null is enough, since the result depends
    // on finding one.
    CHECK(pFrag->SetTextureToUnit(lUnit, nullptr) == (lUnit == 1));
  }
  // The far sampler is left out of the lookup by unit only; by name it can still be set.
  CHECK(pFrag->SetTexture("farMap", nullptr));
  delete pFrag;
}

TEST_CASE("forced profiles decide whether programs load") {
  kestest::cGfxRig rig;
  cGlslContext context;
  cProfileSettings restore;
  // Turned on for the "using profile" lines expected below.
  iGpuProgram::mbDebugInfo = true;

  struct cCase {
    const char* msForceFP;
    const char* msForceVP;
    eGpuProgramType mType;
    bool mbLoads;
    std::vector<std::string> mvLines;
  };
  const std::string sFrag = Fixture("Units_fp.cg"), sVtx = Fixture("Color_Vp.cg");
  const std::string sNoProfileFrag = "Could not find a working profile for cg file '" + sFrag + "'!\n";
  const std::string sNoProfileVtx = "Could not find a working profile for cg file '" + sVtx + "'!\n";
  // A forced profile touches its own stage only: FP40 stops the fragment program but not the
  // vertex one. Names must match exactly, so lower-case vp40 and the vertex name GLSLV given for
  // fragments are unknown. "UKNOWN" is spelled as the program logs it and must stay that way to
  // match.
  const cCase vCases[] = {
      {"AUTO", "AUTO", eGpuProgramType_Fragment, true, {"CG: 'p' using profile: 'GLSLF'\n"}},
      {"AUTO", "AUTO", eGpuProgramType_Vertex, true, {"CG: 'p' using profile: 'GLSLV'\n"}},
      {"GLSLF", "VP40", eGpuProgramType_Fragment, true, {"CG: 'p' using profile: 'GLSLF'\n"}},
      {"FP40", "AUTO", eGpuProgramType_Fragment, false, {"CG: 'p' using profile: UKNOWN\n", sNoProfileFrag}},
      {"FP40", "AUTO", eGpuProgramType_Vertex, true, {"CG: 'p' using profile: 'GLSLV'\n"}},
      {"AUTO",
       "vp40",
       eGpuProgramType_Vertex,
       false,
       {"Forced VP vp40 unknown\n", "CG: 'p' using profile: UKNOWN\n", sNoProfileVtx}},
      {"GLSLV", "AUTO", eGpuProgramType_Fragment, false, {"Forced FP GLSLV unknown\n", sNoProfileFrag}},
      {"AUTO", "ARBVP1", eGpuProgramType_Vertex, false, {sNoProfileVtx}},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msForceFP);
    CAPTURE(c.msForceVP);
    CAPTURE(c.mType);
    kestest::cLogCapture log("profiles");
    // Set before CreateFromFile, which chooses the profile. The settings are static, so each row
    // sets both and inherits nothing from the row before.
    cCGProgram::msForceFP = c.msForceFP;
    cCGProgram::msForceVP = c.msForceVP;
    cCGProgram program("p", &context, c.mType);
    CHECK(program.CreateFromFile(c.mType == eGpuProgramType_Fragment ? sFrag : sVtx, "main") == c.mbLoads);
    const std::string sText = log.Text();
    size_t lAt = 0;
    for (const std::string& sLine : c.mvLines) {
      CAPTURE(sLine);
      // Each search starts where the previous line was found, so the lines must appear in this
      // order. After a miss lAt is npos, and the searches that follow fail as well.
      lAt = sText.find(sLine, lAt);
      CHECK(lAt != std::string::npos);
    }
  }
}

TEST_CASE("a program that fails to compile logs why") {
  kestest::cGfxRig rig;
  cGlslContext context;

  struct cCase {
    std::string msFile;
    const char* msEntry;
    const char* msReason;
  };
  // Each row stops at a different point: the compiler, reading the file, and the check of the
  // entry name. Only the first gets as far as producing a compiler listing.
  const cCase vCases[] = {
      {Fixture("Broken_fp.cg"), "main", " The program did not compile; see the compiler log\n"},
      {Fixture("Missing_fp.cg"), "main", " The program file could not be read\n"},
      {Fixture("Units_fp.cg"), "fragmentMain", " The entry function of a GLSL program must be \"main\"\n"},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msFile);
    kestest::cLogCapture log("broken");
    cCGProgram program("p", &context, eGpuProgramType_Fragment);
    CHECK_FALSE(program.CreateFromFile(c.msFile, c.msEntry));
    // False although Units_fp.cg has a sampler on unit 0: a failed load leaves no parameters to
    // set.
    CHECK_FALSE(program.SetTextureToUnit(0, nullptr));
    program.Bind();
    CHECK(context.GetSelectedProgram(eGlslStage_Fragment) == nullptr);

    // The reason, the compiler's listing between two dash lines, then the file.
    const std::string sText = log.Text();
    const std::string sDashes = " -----------------------------------\n";
    const size_t lReason = sText.find(c.msReason);
    const size_t lOpen = sText.find(sDashes, lReason);
    // Starts one character further on so as not to find the opening dash line again. If that line
    // were missing, npos + 1 would wrap to 0, so the REQUIREs below must come before the positions
    // are used.
    const size_t lClose = sText.find(sDashes, lOpen + 1);
    const size_t lLast = sText.find("CG: Error loading: '" + c.msFile + "'!\n", lClose);
    REQUIRE(lReason != std::string::npos);
    REQUIRE(lOpen != std::string::npos);
    REQUIRE(lClose != std::string::npos);
    // The file's line follows the closing dashes directly, with nothing logged between them.
    CHECK(lLast == lClose + sDashes.size());
    // The text between the end of the opening dashes and the start of the closing ones. When the
    // two lines are adjacent, lClose - lOpen equals the dash line's length and the listing is
    // empty.
    const std::string sListing = sText.substr(lOpen + sDashes.size(), lClose - lOpen - sDashes.size());
    if (c.msFile == Fixture("Broken_fp.cg")) {
      // The compiler's wording depends on the graphics driver, so only the word "error" is looked
      // for.
      CHECK(sListing.find("error") != std::string::npos);
    } else {
      CHECK(sListing.empty());
    }
  }
}
