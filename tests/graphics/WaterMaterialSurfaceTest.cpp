// The water material: a transparent diffuse-pass surface whose vertex program runs on the
// material's own clock, with a fog variant chosen per query, and the refraction queries.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

#include "MaterialTestRig.h"
#include "graphics/GpuProgram.h"
#include "graphics/Material_Water.h"
#include "graphics/RenderSettings.h"
#include "graphics/Texture.h"
#include "resources/GpuProgramManager.h"
#include "resources/TextureManager.h"

using namespace kes;

namespace {

// Exercises the water material on a real graphics back end, from the keyword that selects it down
// to a pixel read back from the window. Each case or subcase builds its own cWaterRig, whose
// program folder decides which vertex and fragment programs the material can find. Fog is read
// from the rig's render settings when a query is made, while time flows from Update through the
// global setups into whichever program they are given. Those setups are shared by all water
// materials, so the order of Update calls matters. Materials belong to the test and are deleted
// while the rig still exists.
const int kSize = 64;

/// A back end and the resources module whose only program folder is asProgramDir.
struct cWaterRig : kestest::cMaterialRig {
  explicit cWaterRig(const std::string& asProgramDir = kestest::SourcePath("data/core/programs"))
      : kestest::cMaterialRig(true, false) {
    // The fallback folder is added whichever program folder is passed, so a case can take programs
    // away without losing the fallback files.
    mpResources->AddResourceDir(asProgramDir, "*.*");
    mpResources->AddResourceDir(kestest::DataPath("graphics/fallback"), "*.*");
  }

  // Bypasses the registry and calls the type directly. The type object is a local, so the material
  // outlives it. The caller owns the result and must delete it before the rig goes.
  cMaterial_Water* Make() {
    cMaterialType_Water type;
    iMaterial* pMat =
        type.Create("water", mpLowLevel, mpResources->GetImageManager(), mpResources->GetTextureManager(), nullptr,
                    mpResources->GetGpuProgramManager(), eMaterialPicture_Texture, mpGraphics->GetRenderer3D());
    // A null result fails here too, and passing makes the static_cast below valid.
    REQUIRE(dynamic_cast<cMaterial_Water*>(pMat) != nullptr);
    return static_cast<cMaterial_Water*>(pMat);
  }
};

/// A program that only records the floats it is given.
class cRecordingProgram : public iGpuProgram {
 public:
  cRecordingProgram() : iGpuProgram("recorder", eGpuProgramType_Vertex) {}
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
  bool CreateFromFile(const tString&, const tString&) override { return false; }
  void Bind() override {}
  void UnBind() override {}
  bool SetFloat(const tString& asName, float afX) override {
    m_mapFloats[asName] = afX;
    return true;
  }
  // The remaining setters refuse and leave no trace, so comparing the map says which floats were
  // set and nothing about vectors, matrices or textures.
  bool SetVec2f(const tString&, float, float) override { return false; }
  bool SetVec3f(const tString&, float, float, float) override { return false; }
  bool SetVec4f(const tString&, float, float, float, float) override { return false; }
  bool SetMatrixf(const tString&, const cMatrixf&) override { return false; }
  bool SetMatrixf(const tString&, eGpuProgramMatrix, eGpuProgramMatrixOp) override { return false; }
  bool SetTexture(const tString&, iTexture*, bool) override { return false; }
  bool SetTextureToUnit(int, iTexture*) override { return false; }

  // Setting a name again overwrites its value, and entries stay between Setup calls when a
  // recorder is reused.
  std::map<std::string, float> m_mapFloats;
};

// Accepts null so that a missing program shows up as a failed comparison with a readable name
// instead of a crash.
std::string NameOf(iResourceBase* apRes) { return apRes ? apRes->GetName() : std::string("(null)"); }

// Writes each texture slot as suffix, "@" and the number of its type, in the material's order. A
// slot with an empty suffix and type value 2 becomes "@2", so comparing the lists also checks
// their order.
std::vector<std::string> Slots(iMaterial* apMat) {
  std::vector<std::string> vOut;
  for (const cTextureType& type : apMat->GetTextureTypes()) {
    vOut.push_back(type.msSuffix + "@" + std::to_string(static_cast<int>(type.mType)));
  }
  return vOut;
}

}  // namespace

TEST_CASE("water takes part in the diffuse pass only, as a transparent surface that multiplies") {
  cWaterRig rig;
  cMaterialType_Water type;
  // The keyword is matched as a whole word regardless of case; a mere prefix match would let
  // "waterfall" through.
  CHECK(type.IsCorrect("water"));
  CHECK(type.IsCorrect("WaTeR"));
  CHECK_FALSE(type.IsCorrect("waterfall"));

  cMaterial_Water* pMat = rig.Make();
  iTexture* pSurface =
      rig.mpResources->GetTextureManager()->Create2D("water_ramp.bmp", false, false, eTextureType_Normal, 0);
  REQUIRE(pSurface != nullptr);
  pMat->SetTexture(pSurface, eMaterialTexture_Diffuse);

  CHECK_FALSE(pMat->UsesType(eMaterialRenderType_Z));
  CHECK_FALSE(pMat->UsesType(eMaterialRenderType_Light));
  CHECK(pMat->UsesType(eMaterialRenderType_Diffuse));
  CHECK(pMat->IsTransperant());
  CHECK_FALSE(pMat->IsGlowing());
  CHECK_FALSE(pMat->UsesLights());

  CHECK(pMat->GetNumOfPasses(eMaterialRenderType_Diffuse, nullptr) == 1);
  CHECK(pMat->GetBlendMode(eMaterialRenderType_Diffuse, 0, nullptr) == eMaterialBlendMode_Mul);
  CHECK(pMat->GetAlphaMode(eMaterialRenderType_Diffuse, 0, nullptr) == eMaterialAlphaMode_Solid);
  CHECK(pMat->GetChannelMode(eMaterialRenderType_Diffuse, 0, nullptr) == eMaterialChannelMode_RGBA);
  CHECK(pMat->GetFragmentProgram(eMaterialRenderType_Diffuse, 0, nullptr) == nullptr);
  CHECK(pMat->GetFragmentProgramSetup(eMaterialRenderType_Diffuse, 0, nullptr) == nullptr);
  CHECK_FALSE(pMat->VertexProgramUsesLight(eMaterialRenderType_Diffuse, 0, nullptr));
  CHECK_FALSE(pMat->VertexProgramUsesEye(eMaterialRenderType_Diffuse, 0, nullptr));
  CHECK(pMat->GetTexture(0, eMaterialRenderType_Diffuse, 0, nullptr) == pSurface);
  // Units without a texture must give the same answer as unit 0.
  for (int lUnit = 0; lUnit < 4; ++lUnit) {
    CHECK(pMat->GetTextureBlend(lUnit, eMaterialRenderType_Diffuse, 0, nullptr) == eMaterialBlendMode_Mul);
  }
  CHECK_FALSE(pMat->StartRendering(eMaterialRenderType_Diffuse, nullptr, nullptr));
  CHECK(pMat->GetBatchFlags(eMaterialRenderType_Diffuse) == 0);
  CHECK_FALSE(pMat->HasMultiplePasses(eMaterialRenderType_Diffuse));
  CHECK(pMat->GetType(eMaterialRenderType_Diffuse) == 1);

  // Every program goes back to the manager with the material.
  delete pMat;
  // The list includes the fog and refraction programs, although nothing above asked the material
  // for them.
  for (const char* sProgram :
       {"Water_Diffuse_vp.cg", "Water_Fog_vp.cg", "refract_water_vp.cg", "refract_water_fp.cg"}) {
    CAPTURE(sProgram);
    CHECK(rig.mpResources->GetGpuProgramManager()->GetByName(sProgram) == nullptr);
  }
}

TEST_CASE("the registry makes a water material for the keyword water") {
  cWaterRig rig;
  // Goes through the rig's Create with a keyword instead of Make, so the lookup by name is covered
  // as well.
  iMaterial* pMat = rig.Create("Water");
  CHECK(dynamic_cast<cMaterial_Water*>(pMat) != nullptr);
  CHECK(pMat->GetId() == 18);
  delete pMat;
}

TEST_CASE("switching fog between frames swaps the vertex program, its setup and texture unit 1") {
  cWaterRig rig;
  cMaterial_Water* pMat = rig.Make();
  cRenderSettings* pSettings = rig.Settings();
  iTexture* pFogRamp = rig.mpGraphics->GetRenderer3D()->GetFogAddTexture();
  REQUIRE(pFogRamp != nullptr);

  // The third round turns fog off again on the same material, which catches a choice that sticks
  // once fog has been on.
  for (bool bFog : {false, true, false}) {
    CAPTURE(bFog);
    pSettings->mbFogActive = bFog;
    // The Z and light types are asked too, although water takes no part in those passes: the
    // answer depends on fog alone, not on the type.
    for (eMaterialRenderType aType : {eMaterialRenderType_Z, eMaterialRenderType_Light, eMaterialRenderType_Diffuse}) {
      CAPTURE(static_cast<int>(aType));
      CHECK(NameOf(pMat->GetVertexProgram(aType, 0, nullptr)) == (bFog ? "Water_Fog_vp.cg" : "Water_Diffuse_vp.cg"));
      iMaterialProgramSetup* pExpected =
          bFog ? static_cast<iMaterialProgramSetup*>(&gFogWaterProgramSetup) : &gWaterProgramSetup;
      CHECK(pMat->GetVertexProgramSetup(aType, 0, nullptr) == pExpected);
    }
    CHECK(pMat->GetTexture(1, eMaterialRenderType_Diffuse, 0, nullptr) == (bFog ? pFogRamp : nullptr));
    CHECK(pMat->GetTexture(2, eMaterialRenderType_Diffuse, 0, nullptr) == nullptr);
  }
  delete pMat;
}

TEST_CASE("each water material runs its own clock, and the setups hand the last one's time to the programs") {
  cWaterRig rig;
  cMaterial_Water* pFirst = rig.Make();
  cMaterial_Water* pSecond = rig.Make();
  cRenderSettings* pSettings = rig.Settings();
  // The fog switch plays no part here because the setups are called directly. Two different
  // distances would expose a swapped start and end.
  pSettings->mfFogStart = 3;
  pSettings->mfFogEnd = 9;

  // Two steps of 0.25 must add up to 0.5. These fractions are exact in binary, so the checks can
  // compare floats with ==.
  pFirst->Update(0.25f);
  pFirst->Update(0.25f);
  cRecordingProgram plain;
  gWaterProgramSetup.Setup(&plain, pSettings);
  // Comparing the whole map also proves that the plain setup sets no fog values.
  CHECK(plain.m_mapFloats == std::map<std::string, float>{{"timeCount", 0.5f}});
  cRecordingProgram fogged;
  gFogWaterProgramSetup.Setup(&fogged, pSettings);
  CHECK(fogged.m_mapFloats == std::map<std::string, float>{{"timeCount", 0.5f}, {"fogStart", 3.0f}, {"fogEnd", 9.0f}});

  // The second clock starts from zero, giving 0.125 and not 0.625, and this Update makes it the
  // one the setups report.
  pSecond->Update(0.125f);
  gWaterProgramSetup.Setup(&plain, pSettings);
  CHECK(plain.m_mapFloats["timeCount"] == 0.125f);
  // A step of zero leaves the first clock at 0.5 but makes it the last one updated, so its time
  // comes back unharmed by the second material.
  pFirst->Update(0);
  gFogWaterProgramSetup.Setup(&fogged, pSettings);
  CHECK(fogged.m_mapFloats["timeCount"] == 0.5f);

  // No program, no settings: nothing to set and nothing to crash on.
  gWaterProgramSetup.Setup(nullptr, nullptr);
  gFogWaterProgramSetup.Setup(&fogged, nullptr);
  delete pFirst;
  delete pSecond;
}

TEST_CASE("the water program moves the surface texture as the material's time runs") {
  cWaterRig rig;
  cMaterial_Water* pMat = rig.Make();
  iTexture* pRamp =
      rig.mpResources->GetTextureManager()->Create2D("water_ramp.bmp", false, false, eTextureType_Normal, 0);
  REQUIRE(pRamp != nullptr);
  pMat->SetTexture(pRamp, eMaterialTexture_Diffuse);
  // Pins the queries in Draw to the plain program and its setup.
  rig.Settings()->mbFogActive = false;

  cLowLevelGraphicsSDL* pGfx = rig.mpLowLevel;
  tVertexVec vQuad;
  // With identity matrices these corners are clip coordinates, so the quad fills the viewport. The
  // texture coordinate is (corner + 1) / 2: -1 gives 0, 1 gives 1, and the middle of the window
  // falls on 0.5 before the program moves it.
  const float vCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& corner : vCorners) {
    vQuad.push_back(cVertex(cVector3f(corner[0], corner[1], 0), cVector3f((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0),
                            cColor(1, 1, 1, 1)));
  }
  // The pixel in the middle of the window, drawn as the renderer draws the pass.
  auto Draw = [&]() {
    pGfx->SetIdentityMatrix(eMatrix_Projection);
    pGfx->SetIdentityMatrix(eMatrix_ModelView);
    // Keeps the depth buffer from rejecting the quad, whatever was drawn before.
    pGfx->SetDepthTestActive(false);
    pGfx->SetClearColor(cColor(0, 0, 0, 1));
    pGfx->ClearScreen();
    pGfx->SetTexture(0, pMat->GetTexture(0, eMaterialRenderType_Diffuse, 0, nullptr));
    iGpuProgram* pProgram = pMat->GetVertexProgram(eMaterialRenderType_Diffuse, 0, nullptr);
    REQUIRE(pProgram != nullptr);
    pProgram->Bind();
    pProgram->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity);
    // This is where an Update reaches the picture: the setup writes the current time into the
    // bound program just before the quad is drawn.
    pMat->GetVertexProgramSetup(eMaterialRenderType_Diffuse, 0, nullptr)->Setup(pProgram, rig.Settings());
    pGfx->DrawQuad(vQuad);
    pProgram->UnBind();
    pGfx->SetTexture(0, nullptr);
    unsigned char v[4] = {0, 0, 0, 0};
    // The pixel is (32, 32), which is the middle only while kSize equals the window's size. Red
    // alone is returned, as a level from 0 to 255.
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    CHECK(glGetError() == GL_NO_ERROR);
    return static_cast<int>(v[0]);
  };

  const int lAtStart = Draw();
  // No Update lies between the first two pictures, so they must be equal; drawing by itself must
  // not advance the clock.
  const int lAgain = Draw();
  pMat->Update(5);
  const int lLater = Draw();
  CAPTURE(lAtStart);
  CAPTURE(lLater);
  CHECK(lAtStart == lAgain);
  // The red level has to move by at least 9 of 255, so a rounding difference does not pass for
  // motion.
  CHECK(std::abs(lLater - lAtStart) > 8);
  delete pMat;
}

// doctest runs the body anew for each SUBCASE, so every variant gets a fresh rig and material.
TEST_CASE("refraction is answered by the water's own programs, and left out when one is missing") {
  SUBCASE("with both refraction programs") {
    cWaterRig rig;
    cMaterial_Water* pMat = rig.Make();
    CHECK(NameOf(pMat->GetRefractionVertexProgam()) == "refract_water_vp.cg");
    CHECK(NameOf(pMat->GetRefractionFragmentProgam()) == "refract_water_fp.cg");
    CHECK(pMat->GetRefractionFragmentProgam()->GetProgramType() == eGpuProgramType_Fragment);
    CHECK(pMat->GetRefractionUsesDiffuse());
    // Refraction takes its surface texture from the specular slot, whereas the ordinary diffuse
    // pass puts the diffuse one in unit 0.
    CHECK(pMat->GetRefractionDiffuseTexture() == eMaterialTexture_Specular);
    CHECK(pMat->GetRefractionUsesEye());
    CHECK(pMat->GetRefractionUsesTime());
    CHECK(pMat->GetRefractionSkipsStandardTrans());
    // The "@6" slot is offered only when both refraction programs were found; the other subcases
    // expect a list without it.
    CHECK(Slots(pMat) == std::vector<std::string>{"@0", "@2", "@6"});
    delete pMat;
  }
  SUBCASE("with the refraction vertex program only") {
    const std::string sDir = kestest::MakeTempDir("water_programs");
    for (const char* sFile : {"Water_Diffuse_vp.cg", "Water_Fog_vp.cg", "refract_water_vp.cg"}) {
      // A failed copy ends the subcase here, so it cannot be mistaken for the fragment program
      // that is left out on purpose.
      REQUIRE(kestest::WriteFile(sDir + "/" + sFile,
                                 kestest::ReadFile(kestest::SourcePath(std::string("data/core/programs/") + sFile))));
    }
    cWaterRig rig(sDir);
    cMaterial_Water* pMat = rig.Make();
    // The vertex program is still returned without its partner, so a non-null answer here does not
    // mean that refraction is complete.
    CHECK(pMat->GetRefractionVertexProgam() != nullptr);
    CHECK(pMat->GetRefractionFragmentProgam() == nullptr);
    CHECK(Slots(pMat) == std::vector<std::string>{"@0", "@2"});
    CHECK(pMat->GetVertexProgram(eMaterialRenderType_Diffuse, 0, nullptr) != nullptr);
    delete pMat;
  }
  SUBCASE("without any program") {
    cWaterRig rig(kestest::MakeTempDir("water_no_programs"));
    cMaterial_Water* pMat = rig.Make();
    CHECK(pMat->GetRefractionVertexProgam() == nullptr);
    CHECK(pMat->GetRefractionFragmentProgam() == nullptr);
    // The material is created even with no programs, so whoever draws it must be ready for a null
    // vertex program.
    CHECK(pMat->GetVertexProgram(eMaterialRenderType_Diffuse, 0, nullptr) == nullptr);
    CHECK(Slots(pMat) == std::vector<std::string>{"@0", "@2"});
    // The missing file is named in the log.
    CHECK(rig.Logged("refract_water_fp.cg"));
    delete pMat;
  }
}
