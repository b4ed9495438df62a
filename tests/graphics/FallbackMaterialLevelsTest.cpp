// The two fallback levels of the lit materials (which class a keyword gives is tested with the
// lit materials): what each level answers per light kind and pass, the shared combiner and ATI
// states (built once, bound and unbound cleanly), the attenuation texture kept on the light, and
// one light drawn for real.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "MaterialTestRig.h"
#include "graphics/GpuProgram.h"
#include "graphics/Material_Fallback01_Bump.h"
#include "graphics/Material_Fallback01_Diffuse.h"
#include "graphics/Material_Fallback02_Diffuse.h"
#include "graphics/Material_Flat.h"
#include "graphics/Texture.h"
#include "resources/GpuProgramManager.h"
#include "resources/TextureManager.h"
#include "scene/Light3DPoint.h"
#include "scene/Light3DSpot.h"

using namespace kes;

namespace {

// Tests the fallback lit materials on a real OpenGL context, first by what they answer for each
// pass and then by the pixels they draw. One shared rig owns the back end; it is made at first use
// and deleted by a listener at the end of the run. Before making a material, a test can use
// cScopedCaps to change the reported capabilities, so one card runs both the ATI and the combiner
// paths. CheckLightPasses and CheckUnlitPasses compare a material's answers with expected ones,
// while DrawLight binds the same answers and draws with them. Tests delete the materials they
// make, and the release checks depend on that.
const int kSize = 64;

// One back end for the whole process: the GL states keep the back end (and the ATI ones their
// shaders in its context) of the first fallback material made, as in the engine.
struct cFallbackRig {
  // Declared first, so it is constructed before everything else here and destroyed last, after the
  // destructor body has deleted the objects below.
  kestest::cSDLVideo mVideo;
  // Starts before the back end and the first material are made, so Count can find the lines logged
  // while the GL states were built.
  kestest::cLogCapture mLog{"fallback"};
  // Its m_mapCaps holds the capability values that cScopedCaps overrides and puts back.
  kestest::cCapsGfxSDL* mpLowLevel = nullptr;
  cLowLevelResourcesSDL* mpLowLevelResources = nullptr;
  cResources* mpResources = nullptr;
  cGraphics* mpGraphics = nullptr;

  // Builds from the bottom up, since each object takes pointers to those made before it. A REQUIRE
  // that fails throws out of the constructor, which leaves RigSlot null, so the next call of Rig
  // tries again.
  cFallbackRig() {
    mpLowLevel = new kestest::cCapsGfxSDL();
    mpLowLevelResources = new cLowLevelResourcesSDL(mpLowLevel);
    mpResources = new cResources(mpLowLevelResources, mpLowLevel);
    mpGraphics = new cGraphics(mpLowLevel, mpLowLevelResources);
    REQUIRE(mpGraphics->Init(kSize, kSize, 32, 0, 0, "kes fallback", mpResources));
    REQUIRE(mpResources->Init(mpGraphics, nullptr, nullptr, nullptr, nullptr));
    mpResources->AddResourceDir(kestest::SourcePath("data/core/programs"), "*.*");
    mpResources->AddResourceDir(kestest::SourcePath("data/core/textures"), "*.*");
    mpResources->AddResourceDir(kestest::DataPath("graphics/fallback"), "*.*");
  }
  // Deletes in the reverse order of construction, so nothing is freed while an object built on top
  // of it still exists.
  ~cFallbackRig() {
    delete mpGraphics;
    delete mpResources;
    delete mpLowLevelResources;
    delete mpLowLevel;
  }

  cTextureManager* Textures() { return mpResources->GetTextureManager(); }
  // Stops the test if the file can't be loaded, so callers needn't check for null. Callers either
  // hand the texture to a material with SetTexture or give it back with Destroy.
  iTexture* Texture(const std::string& asFile) {
    iTexture* pTex = Textures()->Create2D(asFile, false, false, eTextureType_Normal, 0);
    REQUIRE(pTex != nullptr);
    return pTex;
  }

  /// A fallback material made directly, with every manager; the test deletes it.
  template <class T>
  T* Make() {
    // T must accept exactly this argument list, which the three fallback classes share. Set any
    // capability override before calling this, as the tests do, because the choice between ATI and
    // combiner states is expected to follow it.
    return new T("fallback", mpLowLevel, mpResources->GetImageManager(), Textures(), nullptr,
                 mpResources->GetGpuProgramManager(), eMaterialPicture_Texture, mpGraphics->GetRenderer3D());
  }

  // Counts matches in a copy of the log. The search resumes one character after the start of the
  // last match, so overlapping matches count too: "aa" is found twice in "aaa".
  int Count(const std::string& asText) const {
    const std::string sLog = mLog.Text();
    int lCount = 0;
    for (size_t pos = sLog.find(asText); pos != std::string::npos; pos = sLog.find(asText, pos + 1)) ++lCount;
    return lCount;
  }
};

// Returns a reference to the pointer so that Rig can fill it and the listener can reset it. Being
// a plain pointer, it deletes nothing by itself at process exit.
cFallbackRig*& RigSlot() {
  static cFallbackRig* spRig = nullptr;
  return spRig;
}

// Makes the rig on the first call and returns the same one until the listener deletes it. The GL
// calls in these tests need its context, so a test must come through here before its first one.
cFallbackRig& Rig() {
  if (RigSlot() == nullptr) RigSlot() = new cFallbackRig();
  return *RigSlot();
}

/// Closes the shared back end when the tests are done, while the process is still whole (the
/// GL driver's threads must not be torn down under the leak checker at exit).
struct cRigCloser : doctest::IReporter {
  explicit cRigCloser(const doctest::ContextOptions&) {}
  // The empty overrides are needed because doctest's IReporter declares these functions pure
  // virtual; only the end of the run matters here.
  void report_query(const doctest::QueryData&) override {}
  void test_run_start() override {}
  // Deleting null does nothing, so a run whose filters skipped these tests is fine. The slot is
  // cleared so that it doesn't keep a pointer to the deleted rig.
  void test_run_end(const doctest::TestRunStats&) override {
    delete RigSlot();
    RigSlot() = nullptr;
  }
  void test_case_start(const doctest::TestCaseData&) override {}
  void test_case_reenter(const doctest::TestCaseData&) override {}
  void test_case_end(const doctest::CurrentTestCaseStats&) override {}
  void test_case_exception(const doctest::TestCaseException&) override {}
  void subcase_start(const doctest::SubcaseSignature&) override {}
  void subcase_end() override {}
  void log_assert(const doctest::AssertData&) override {}
  void log_message(const doctest::MessageData&) override {}
  void test_case_skipped(const doctest::TestCaseData&) override {}
};
// A listener runs beside whichever reporter the command line picks, so the rig is closed in every
// output format.
DOCTEST_REGISTER_LISTENER("fallback rig closer", 1, cRigCloser);

/// Capabilities and shader quality for one scope; what the card reports comes back after.
struct cScopedCaps {
  // A copy of the whole map rather than of the changed entries, so that restoring it also removes
  // keys which the override added.
  std::map<eGraphicCaps, int> m_mapOld;
  // Read by the member initialiser, before the constructor body overwrites the static quality.
  int mlOldQuality = iMaterial::mQuality;
  // Overrides just the entries passed in and leaves the others as they were. It goes through Rig,
  // so it also makes the back end if no test has needed it yet.
  cScopedCaps(std::map<eGraphicCaps, int> a_mapCaps, int alQuality = 3) : m_mapOld(Rig().mpLowLevel->m_mapCaps) {
    for (auto& entry : a_mapCaps) Rig().mpLowLevel->m_mapCaps[entry.first] = entry.second;
    iMaterial::mQuality = alQuality;
  }
  // Runs at the end of the scope. The tests delete their material before that, so a material lives
  // entirely under the capabilities it was made with.
  ~cScopedCaps() {
    Rig().mpLowLevel->m_mapCaps = m_mapOld;
    iMaterial::mQuality = mlOldQuality;
  }
};

// Gives null a printable name, so a missing program shows up as a failed comparison instead of a
// crash.
std::string NameOf(iResourceBase* apRes) { return apRes ? apRes->GetName() : std::string("(null)"); }

/// The state a level binds in light pass 0 for a card with or without the ATI fragment shader.
iGpuProgram* Pass0State(int alLevel, bool abBump, bool abATI) {
  // The cast gives both branches one common pointer type; two different state classes would not
  // convert to each other. Level 2 ignores abBump, as its material doesn't read normal maps.
  if (alLevel == 2) return abATI ? static_cast<iGpuProgram*>(&gTwoUnitsATIDiffuseGLState) : &gTwoUnitsDiffuseGLState;
  if (abBump) return abATI ? static_cast<iGpuProgram*>(&gATIBumpGLState) : &gBumpGLState;
  return abATI ? static_cast<iGpuProgram*>(&gATIDiffuseGLState) : &gDiffuseGLState;
}

// Writes each texture type as its suffix, "@" and the enum's number, in the material's own order.
// A type without a suffix becomes "@0", and the bump type "_bump@1".
std::vector<std::string> Suffixes(iMaterial* apMat) {
  std::vector<std::string> vOut;
  for (const cTextureType& type : apMat->GetTextureTypes()) {
    vOut.push_back(type.msSuffix + "@" + std::to_string(static_cast<int>(type.mType)));
  }
  return vOut;
}

/// A point light and a spot light with a falloff map, and the spot light's texture.
/// A spot light whose texture matrix the test sets directly instead of placing the light.
class cFixedSpot : public cLight3DSpot {
 public:
  using cLight3DSpot::cLight3DSpot;
  void SetViewProjMatrix(const cMatrixf& a_mtxX) { m_mtxFixed = a_mtxX; }
  // Overrides the virtual getter, so code that holds a plain cLight3DSpot pointer, such as
  // DrawLight, also gets the fixed matrix.
  const cMatrixf& GetViewProjMatrix() override { return m_mtxFixed; }

 private:
  cMatrixf m_mtxFixed = cMatrixf::Identity;
};

// Both lights share one falloff map, which is why the tests can expect the same attenuation
// texture for the point light and the spot light. Make it before the materials that are asked
// about its lights, and keep it alive until they are done.
struct cLights {
  cLight3DPoint mPoint{"point"};
  cFixedSpot mSpot{"spot"};
  iTexture* mpFalloff;
  iTexture* mpSpotTexture;
  cLights() {
    mpFalloff = Rig().Textures()->Create1D("fallback_falloff", false, false, eTextureType_Normal, 0);
    REQUIRE(mpFalloff != nullptr);
    mPoint.SetFalloffMap(mpFalloff);
    mSpot.SetFalloffMap(mpFalloff);
    mpSpotTexture = Rig().Texture("fallback_diffuse.bmp");
    mSpot.SetTexture(mpSpotTexture);
    // The spot texture is the materials' diffuse texture too: keep the wrapping they draw with.
    mpSpotTexture->SetWrapS(eTextureWrap_Repeat);
    mpSpotTexture->SetWrapT(eTextureWrap_Repeat);
  }
  // Gives back one use for each of the two textures the constructor obtained. A test that puts
  // another texture on the spot must return that one itself.
  ~cLights() {
    Rig().Textures()->Destroy(mpSpotTexture);
    Rig().Textures()->Destroy(mpFalloff);
  }
};

/// What one light pass of a level binds.
struct cPassRow {
  int mlPass;
  // Compared by name, so the expected program needn't be loaded by the test.
  const char* msVertexProgram;
  // Null means that the pass has no fragment stage and runs on fixed-function texturing.
  iGpuProgram* mpFragmentProgram;
  eMaterialBlendMode mBlend;
  eMaterialChannelMode mChannel;
  // One entry per texture unit; null demands that the unit is empty, so a stray texture fails the
  // check too.
  iTexture* mvUnits[4];
};

// Checks the pass count, then every row on all four units, then that the index after the last pass
// yields no programs. The count and the rows are given separately, so supply one row for each pass
// or the missing pass goes unchecked.
void CheckLightPasses(iMaterial* apMat, iLight3D* apLight, int alPasses, const std::vector<cPassRow>& avRows) {
  CHECK(apMat->GetNumOfPasses(eMaterialRenderType_Light, apLight) == alPasses);
  for (const cPassRow& row : avRows) {
    CAPTURE(row.mlPass);
    CHECK(NameOf(apMat->GetVertexProgram(eMaterialRenderType_Light, row.mlPass, apLight)) == row.msVertexProgram);
    CHECK(apMat->GetFragmentProgram(eMaterialRenderType_Light, row.mlPass, apLight) == row.mpFragmentProgram);
    CHECK(apMat->GetBlendMode(eMaterialRenderType_Light, row.mlPass, apLight) == row.mBlend);
    CHECK(apMat->GetChannelMode(eMaterialRenderType_Light, row.mlPass, apLight) == row.mChannel);
    CHECK(apMat->GetAlphaMode(eMaterialRenderType_Light, row.mlPass, apLight) == eMaterialAlphaMode_Solid);
    for (int lUnit = 0; lUnit < 4; ++lUnit) {
      CAPTURE(lUnit);
      CHECK(apMat->GetTexture(lUnit, eMaterialRenderType_Light, row.mlPass, apLight) == row.mvUnits[lUnit]);
    }
  }
  // No pass beyond the last.
  CHECK(apMat->GetVertexProgram(eMaterialRenderType_Light, alPasses, apLight) == nullptr);
  CHECK(apMat->GetFragmentProgram(eMaterialRenderType_Light, alPasses, apLight) == nullptr);
}

/// The Z and diffuse passes, alike at both levels: the colour vertex program, no fragment
/// stage, the diffuse texture in Z, the illumination texture in the diffuse pass (which the
/// material joins only when it has one).
void CheckUnlitPasses(iMaterial* apMat, iTexture* apDiffuse) {
  // These answers are for a material without an illumination texture, so they must be asked before
  // the SetTexture below.
  CHECK(apMat->UsesType(eMaterialRenderType_Z));
  CHECK(apMat->UsesType(eMaterialRenderType_Light));
  CHECK_FALSE(apMat->UsesType(eMaterialRenderType_Diffuse));
  iTexture* pIllum = Rig().Texture("fallback_flat_bump.bmp");
  // From here on the function changes the material, adding this texture and later the alpha flag.
  // Callers therefore run it last, just before deleting the material.
  apMat->SetTexture(pIllum, eMaterialTexture_Illumination);
  CHECK(apMat->UsesType(eMaterialRenderType_Diffuse));

  for (eMaterialRenderType aType : {eMaterialRenderType_Z, eMaterialRenderType_Diffuse}) {
    CAPTURE(static_cast<int>(aType));
    CHECK(apMat->GetNumOfPasses(aType, nullptr) == 1);
    CHECK(NameOf(apMat->GetVertexProgram(aType, 0, nullptr)) == "Diffuse_Color_vp.cg");
    CHECK(apMat->GetFragmentProgram(aType, 0, nullptr) == nullptr);
    CHECK_FALSE(apMat->VertexProgramUsesLight(aType, 0, nullptr));
    CHECK(apMat->GetChannelMode(aType, 0, nullptr) == eMaterialChannelMode_RGBA);
    CHECK(apMat->GetTexture(0, aType, 0, nullptr) == (aType == eMaterialRenderType_Z ? apDiffuse : pIllum));
    CHECK(apMat->GetTexture(1, aType, 0, nullptr) == nullptr);
  }
  CHECK(apMat->GetBlendMode(eMaterialRenderType_Z, 0, nullptr) == eMaterialBlendMode_Replace);
  CHECK(apMat->GetBlendMode(eMaterialRenderType_Diffuse, 0, nullptr) == eMaterialBlendMode_Add);
  CHECK(apMat->GetAlphaMode(eMaterialRenderType_Z, 0, nullptr) == eMaterialAlphaMode_Solid);
  // The flag turns the Z pass to Trans while the light passes stay Solid. They use the frame
  // buffer's alpha to carry the light's strength from one pass to the next.
  apMat->SetHasAlpha(true);
  CHECK(apMat->GetAlphaMode(eMaterialRenderType_Z, 0, nullptr) == eMaterialAlphaMode_Trans);
  CHECK(apMat->GetAlphaMode(eMaterialRenderType_Light, 0, nullptr) == eMaterialAlphaMode_Solid);

  CHECK(apMat->VertexProgramUsesLight(eMaterialRenderType_Light, 0, nullptr));
  CHECK_FALSE(apMat->VertexProgramUsesEye(eMaterialRenderType_Light, 0, nullptr));
  CHECK(apMat->GetTextureBlend(0, eMaterialRenderType_Light, 0, nullptr) == eMaterialBlendMode_None);
  CHECK(apMat->UsesLights());
  CHECK_FALSE(apMat->IsTransperant());
  CHECK_FALSE(apMat->IsGlowing());
  CHECK_FALSE(apMat->StartRendering(eMaterialRenderType_Diffuse, nullptr, nullptr));
  CHECK(apMat->GetType(eMaterialRenderType_Diffuse) == 1);
}

// None of the programs, nor the normalisation map, is loaded any more.
void CheckReleased(std::initializer_list<const char*> alstPrograms) {
  // Looks the programs up by name in the manager, so it can succeed only when no living material
  // still uses them. Call it after the last material has been deleted.
  cGpuProgramManager* pPrograms = Rig().mpResources->GetGpuProgramManager();
  for (const char* sProgram : alstPrograms) {
    CAPTURE(sProgram);
    CHECK(pPrograms->GetByName(sProgram) == nullptr);
  }
  CHECK(Rig().Textures()->GetByName("Normalization") == nullptr);
}

}  // namespace

TEST_CASE("the first fallback level draws a light in two passes through alpha") {
  cLights lights;
  for (bool bATI : {true, false}) {
    for (bool bBump : {true, false}) {
      CAPTURE(bATI);
      CAPTURE(bBump);
      // Must stand before the material is made, and it ends with this round of the loop, so the
      // next round starts from the card's own values.
      cScopedCaps caps({{eGraphicCaps_ATIFragmentShader, bATI ? 1 : 0}});
      iMaterial* pMat = bBump ? static_cast<iMaterial*>(Rig().Make<cMaterial_Fallback01_Bump>())
                              : Rig().Make<cMaterial_Fallback01_Diffuse>();
      iTexture* pDiffuse = Rig().Texture("fallback_diffuse.bmp");
      iTexture* pNMap = Rig().Texture("fallback_flat_bump.bmp");
      pMat->SetTexture(pDiffuse, eMaterialTexture_Diffuse);
      // Given to the diffuse material as well, which must ignore it: its unit 1 is expected to be
      // empty below.
      pMat->SetTexture(pNMap, eMaterialTexture_NMap);

      iGpuProgram* pPass0 = Pass0State(1, bBump, bATI);
      // Without the ATI shader the spot light's second pass has no fragment program, so null is
      // the expected answer and not an error.
      iGpuProgram* pSpotColor = bATI ? &gATISpotGLState : nullptr;
      // The material's own texture is fetched once and identified by name, then used as the
      // expected pointer in the rows. The rows thus also prove that both lights get the very same
      // object.
      iTexture* pNormalization = pMat->GetTexture(0, eMaterialRenderType_Light, 0, &lights.mPoint);
      REQUIRE(pNormalization != nullptr);
      CHECK(pNormalization->GetName() == "Normalization");
      CHECK(pNormalization->GetTarget() == eTextureTarget_CubeMap);
      iTexture* pReject = pMat->GetTexture(2, eMaterialRenderType_Light, 1, &lights.mSpot);
      REQUIRE(pReject != nullptr);
      CHECK(pReject->GetName() == "core_spot_negative_reject");
      // Taken from the point light but expected for the spot light too, because both have the same
      // falloff map.
      iTexture* pAtten = pMat->GetTexture(2, eMaterialRenderType_Light, 0, &lights.mPoint);
      REQUIRE(pAtten != nullptr);
      iTexture* pUnit1 = bBump ? pNMap : nullptr;

      // Pass 0 replaces the frame buffer's alpha with the light's strength and leaves the colour
      // alone. Pass 1 adds the diffuse colour multiplied by that alpha: a colour of 200 over an
      // alpha of 0.5 adds 100.
      CheckLightPasses(pMat, &lights.mPoint, 2,
                       {{0,
                         "Fallback01_Diffuse_Light_p1_vp.cg",
                         pPass0,
                         eMaterialBlendMode_Replace,
                         eMaterialChannelMode_A,
                         {pNormalization, pUnit1, pAtten, nullptr}},
                        {1,
                         "Fallback01_Diffuse_Light_p2_vp.cg",
                         nullptr,
                         eMaterialBlendMode_DestAlphaAdd,
                         eMaterialChannelMode_RGBA,
                         {pDiffuse, nullptr, nullptr, nullptr}}});
      // A spot light keeps pass 0 and differs in the second pass, which also reads the spot's
      // texture and the map that rejects what lies behind the light.
      CheckLightPasses(pMat, &lights.mSpot, 2,
                       {{0,
                         "Fallback01_Diffuse_Light_p1_vp.cg",
                         pPass0,
                         eMaterialBlendMode_Replace,
                         eMaterialChannelMode_A,
                         {pNormalization, pUnit1, pAtten, nullptr}},
                        {1,
                         "Fallback01_Diffuse_Light_Spot_p2_vp.cg",
                         pSpotColor,
                         eMaterialBlendMode_DestAlphaAdd,
                         eMaterialChannelMode_RGBA,
                         {pDiffuse, lights.mpSpotTexture, pReject, nullptr}}});
      // A pass without a light takes the point light's programs and has no attenuation.
      CHECK(NameOf(pMat->GetVertexProgram(eMaterialRenderType_Light, 1, nullptr)) ==
            "Fallback01_Diffuse_Light_p2_vp.cg");
      CHECK(pMat->GetTexture(2, eMaterialRenderType_Light, 0, nullptr) == nullptr);

      if (bBump) {
        CHECK(Suffixes(pMat) == std::vector<std::string>{"@0", "_bump@1", "_illum@4"});
      } else {
        CHECK(Suffixes(pMat) == std::vector<std::string>{"@0", "_illum@4"});
      }
      CheckUnlitPasses(pMat, pDiffuse);
      delete pMat;
    }
  }

  // Every program and map went back to its manager with the last material.
  CheckReleased({"Fallback01_Diffuse_Light_p1_vp.cg", "Fallback01_Diffuse_Light_p2_vp.cg",
                 "Fallback01_Diffuse_Light_Spot_p2_vp.cg", "Diffuse_Color_vp.cg"});
  CHECK(Rig().Textures()->GetByName("core_spot_negative_reject") == nullptr);

  // Only the light programs want the eye, and only when asked to.
  iMaterial_Fallback01_BaseLight* pEyeMat = new iMaterial_Fallback01_BaseLight(
      false, true, "eye", Rig().mpLowLevel, nullptr, Rig().Textures(), nullptr,
      Rig().mpResources->GetGpuProgramManager(), eMaterialPicture_Texture, Rig().mpGraphics->GetRenderer3D());
  // The second flag given to the constructor asks for the eye. The finished fallback materials
  // answer no to the same question in CheckUnlitPasses.
  CHECK(pEyeMat->VertexProgramUsesEye(eMaterialRenderType_Light, 0, &lights.mPoint));
  CHECK_FALSE(pEyeMat->VertexProgramUsesEye(eMaterialRenderType_Z, 0, &lights.mPoint));
  delete pEyeMat;
}

TEST_CASE("the second fallback level draws a point light in two passes and a spot light in three") {
  cLights lights;
  for (bool bATI : {true, false}) {
    CAPTURE(bATI);
    cScopedCaps caps({{eGraphicCaps_ATIFragmentShader, bATI ? 1 : 0}});
    cMaterial_Fallback02_Diffuse* pMat = Rig().Make<cMaterial_Fallback02_Diffuse>();
    iTexture* pDiffuse = Rig().Texture("fallback_diffuse.bmp");
    pMat->SetTexture(pDiffuse, eMaterialTexture_Diffuse);
    // Normal and specular maps are not read at this level.
    pMat->SetTexture(Rig().Texture("fallback_flat_bump.bmp"), eMaterialTexture_NMap);

    // Level 2 has no bump variant, so the flag is false here.
    iGpuProgram* pPass0 = Pass0State(2, false, bATI);
    iTexture* pNormalization = pMat->GetTexture(0, eMaterialRenderType_Light, 0, &lights.mPoint);
    REQUIRE(pNormalization != nullptr);
    CHECK(pNormalization->GetName() == "Normalization");
    // The reject map sits on unit 0 of a pass of its own, because this level uses at most two
    // texture units in a pass.
    iTexture* pReject = pMat->GetTexture(0, eMaterialRenderType_Light, 1, &lights.mSpot);
    REQUIRE(pReject != nullptr);
    CHECK(pReject->GetName() == "core_spot_negative_reject");
    iTexture* pAtten = pMat->GetTexture(1, eMaterialRenderType_Light, 0, &lights.mPoint);
    REQUIRE(pAtten != nullptr);

    CheckLightPasses(pMat, &lights.mPoint, 2,
                     {{0,
                       "Fallback02_Diffuse_Light_p1_vp.cg",
                       pPass0,
                       eMaterialBlendMode_Replace,
                       eMaterialChannelMode_A,
                       {pNormalization, pAtten, nullptr, nullptr}},
                      {1,
                       "Fallback02_Diffuse_Light_p2_vp.cg",
                       nullptr,
                       eMaterialBlendMode_DestAlphaAdd,
                       eMaterialChannelMode_RGBA,
                       {pDiffuse, nullptr, nullptr, nullptr}}});
    // The middle pass multiplies the stored alpha by the reject map: 0 there wipes the light's
    // strength out, and 1 keeps it. The third pass then adds the colour scaled by what is left,
    // which level 1 does in a single step with three units.
    CheckLightPasses(pMat, &lights.mSpot, 3,
                     {{0,
                       "Fallback02_Diffuse_Light_p1_vp.cg",
                       pPass0,
                       eMaterialBlendMode_Replace,
                       eMaterialChannelMode_A,
                       {pNormalization, pAtten, nullptr, nullptr}},
                      {1,
                       "Fallback02_Diffuse_Light_Spot_p2_vp.cg",
                       nullptr,
                       eMaterialBlendMode_Mul,
                       eMaterialChannelMode_A,
                       {pReject, nullptr, nullptr, nullptr}},
                      {2,
                       "Fallback02_Diffuse_Light_Spot_p3_vp.cg",
                       nullptr,
                       eMaterialBlendMode_DestAlphaAdd,
                       eMaterialChannelMode_RGBA,
                       {pDiffuse, lights.mpSpotTexture, nullptr, nullptr}}});
    // With no light given, the count is that of a point light.
    CHECK(pMat->GetNumOfPasses(eMaterialRenderType_Light, nullptr) == 2);
    CHECK(Suffixes(pMat) == std::vector<std::string>{"@0", "_illum@4"});
    CheckUnlitPasses(pMat, pDiffuse);
    delete pMat;
  }
  CheckReleased({"Fallback02_Diffuse_Light_p1_vp.cg", "Fallback02_Diffuse_Light_p2_vp.cg",
                 "Fallback02_Diffuse_Light_Spot_p2_vp.cg", "Fallback02_Diffuse_Light_Spot_p3_vp.cg"});
}

TEST_CASE("the GL states are built once, by the first fallback material, whatever the number made") {
  // Six materials, two of each class, are alive together, so a state built once per material or
  // once per class would log its line more than once.
  std::vector<iMaterial*> vMats;
  for (int i = 0; i < 2; ++i) {
    vMats.push_back(Rig().Make<cMaterial_Fallback01_Bump>());
    vMats.push_back(Rig().Make<cMaterial_Fallback01_Diffuse>());
    vMats.push_back(Rig().Make<cMaterial_Fallback02_Diffuse>());
  }
  for (const char* sLine :
       {"Creating and binding ATI diffuse shader to ", "Creating and binding ATI bump shader to ",
        "Creating and binding ATI spot shader to ", "Creating and binding ATI two unit diffuse shader to "}) {
    CAPTURE(sLine);
    // The log covers the whole life of the rig, so materials made by earlier tests count too: the
    // states must outlive the materials that first needed them.
    CHECK(Rig().Count(sLine) == 1);
  }
  const iGLState_ATIShader* vATI[] = {&gATIDiffuseGLState, &gATIBumpGLState, &gATISpotGLState,
                                      &gTwoUnitsATIDiffuseGLState};
  for (const iGLState_ATIShader* pState : vATI) {
    CHECK(pState->GetShaderId() != 0);
    // The newline ends the number, so shader 1 is not also found in the line of shader 12.
    CHECK(Rig().Count(" shader to " + std::to_string(pState->GetShaderId()) + "\n") == 1);
  }
  iGLStateProgram* vAll[] = {&gDiffuseGLState,
                             &gBumpGLState,
                             &gSpotGLState,
                             &gATIDiffuseGLState,
                             &gATIBumpGLState,
                             &gATISpotGLState,
                             &gTwoUnitsDiffuseGLState,
                             &gTwoUnitsATIDiffuseGLState,
                             &gTwoUnitsSpotGLState};
  for (iGLStateProgram* pState : vAll) {
    CAPTURE(pState->GetName());
    CHECK(pState->IsInitialized());
    // The states keep a pointer to the back end they were built with, which is why the process has
    // a single rig.
    CHECK(pState->GetLowLevel() == Rig().mpLowLevel);
    CHECK(pState->GetProgramType() == eGpuProgramType_Fragment);
  }
  CHECK(gDiffuseGLState.GetName() == "Internal_Diffuse");
  CHECK(gTwoUnitsDiffuseGLState.GetName() == "Internal_TwoUnit_Diffuse");
  CHECK(gATISpotGLState.GetName() == "Internal_ATISpot");
  for (iMaterial* pMat : vMats) delete pMat;
}

TEST_CASE("binding and unbinding a GL state sets and restores the combiners or the ATI shader cleanly") {
  // Make sure every state has been built.
  delete Rig().Make<cMaterial_Fallback01_Diffuse>();
  // A level 2 material as well, so that the two-unit states are covered whichever test runs first.
  delete Rig().Make<cMaterial_Fallback02_Diffuse>();
  // glGetError hands out one recorded error per call, so it is read until none is left. The checks
  // below then see nothing but errors raised by this test.
  while (glGetError() != GL_NO_ERROR) {
  }

  // Reads one setting of a texture unit and leaves that unit active, so a direct GL query that
  // follows reads from the same unit.
  auto EnvOf = [](int alUnit, GLenum aParam) {
    glActiveTexture(GL_TEXTURE0 + alUnit);
    GLint lValue = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, aParam, &lValue);
    return lValue;
  };

  // doctest runs the test case again from the top for each subcase, so every one of them starts
  // with the states built and the error queue drained.
  SUBCASE("the flat-normal DOT3 states") {
    for (iGLStateProgram* pState :
         std::initializer_list<iGLStateProgram*>{&gDiffuseGLState, &gTwoUnitsDiffuseGLState}) {
      CAPTURE(pState->GetName());
      pState->Bind();
      CHECK(EnvOf(0, GL_COMBINE_RGB) == GL_DOT3_RGBA);
      CHECK(EnvOf(0, GL_SRC1_RGB) == GL_CONSTANT);
      GLfloat vColor[4] = {0, 0, 0, 0};
      // Reads unit 0, which the last EnvOf call left active.
      glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, vColor);
      // The constant is the straight-up normal (0, 0, 1) packed into 0..1 as n × 0.5 + 0.5, giving
      // (0.5, 0.5, 1). DOT3 unpacks both arguments, so a light vector packed the same way yields
      // its z, which is N.L for a flat surface.
      CHECK(vColor[0] == doctest::Approx(0.5));
      CHECK(vColor[1] == doctest::Approx(0.5));
      CHECK(vColor[2] == doctest::Approx(1.0));
      CHECK(vColor[3] == doctest::Approx(0.0));
      pState->UnBind();
      // GL_MODULATE here and GL_PREVIOUS below are OpenGL's initial values, so later
      // fixed-function drawing finds the unit as a fresh context has it.
      CHECK(EnvOf(0, GL_COMBINE_RGB) == GL_MODULATE);
      CHECK(EnvOf(0, GL_SRC1_RGB) == GL_PREVIOUS);
      CHECK(glGetError() == GL_NO_ERROR);
    }
  }
  SUBCASE("the bump state") {
    // The combiners form a chain over the units that the bump material fills: unit 0 passes on the
    // light vector, unit 1 takes the dot product with the normal map, and unit 2 scales the alpha
    // by the attenuation.
    gBumpGLState.Bind();
    CHECK(EnvOf(0, GL_COMBINE_RGB) == GL_REPLACE);
    CHECK(EnvOf(1, GL_COMBINE_RGB) == GL_DOT3_RGBA);
    CHECK(EnvOf(2, GL_COMBINE_ALPHA) == GL_MODULATE);
    gBumpGLState.UnBind();
    CHECK(EnvOf(0, GL_COMBINE_RGB) == GL_MODULATE);
    CHECK(EnvOf(1, GL_COMBINE_RGB) == GL_MODULATE);
    CHECK(glGetError() == GL_NO_ERROR);
  }
  SUBCASE("the ATI shader states") {
    for (iGLState_ATIShader* pState : std::initializer_list<iGLState_ATIShader*>{
             &gATIDiffuseGLState, &gATIBumpGLState, &gATISpotGLState, &gTwoUnitsATIDiffuseGLState}) {
      CAPTURE(pState->GetName());
      pState->Bind();
      CHECK(glIsEnabled(GL_FRAGMENT_SHADER_ATI));
      pState->UnBind();
      CHECK_FALSE(glIsEnabled(GL_FRAGMENT_SHADER_ATI));
      CHECK(glGetError() == GL_NO_ERROR);
    }
  }
  SUBCASE("the spot states change nothing") {
    // The value is read before binding instead of assumed, because the point is that it stays the
    // same.
    const GLint lBefore = EnvOf(0, GL_COMBINE_RGB);
    for (iGLStateProgram* pState : std::initializer_list<iGLStateProgram*>{&gSpotGLState, &gTwoUnitsSpotGLState}) {
      pState->Bind();
      CHECK(EnvOf(0, GL_COMBINE_RGB) == lBefore);
      CHECK_FALSE(glIsEnabled(GL_FRAGMENT_SHADER_ATI));
      pState->UnBind();
    }
    CHECK(glGetError() == GL_NO_ERROR);
  }
}

TEST_CASE("a light's attenuation texture is made at its first light pass and kept on the light") {
  cLights lights;
  // A fresh light: the falloff map set anew drops what an earlier test left.
  lights.mPoint.SetFalloffMap(lights.mpFalloff);
  CHECK(lights.mPoint.GetAttenuationTexture() == nullptr);

  // Both levels are made before any texture is asked for, and the attenuation texture is still
  // created by the first GetTexture call below rather than by a constructor.
  iMaterial* pLevel1 = Rig().Make<cMaterial_Fallback01_Diffuse>();
  iMaterial* pLevel2 = Rig().Make<cMaterial_Fallback02_Diffuse>();

  iTexture* pAtten = pLevel1->GetTexture(2, eMaterialRenderType_Light, 0, &lights.mPoint);
  REQUIRE(pAtten != nullptr);
  CHECK(pAtten->GetName() == "Attenuation");
  CHECK(pAtten->GetTarget() == eTextureTarget_3D);
  CHECK(lights.mPoint.GetAttenuationTexture() == pAtten);
  CHECK(pLevel1->GetTexture(2, eMaterialRenderType_Light, 0, &lights.mPoint) == pAtten);
  // Level 2 keeps the attenuation on unit 1 where level 1 has it on unit 2, yet both must return
  // the one texture stored on the light.
  CHECK(pLevel2->GetTexture(1, eMaterialRenderType_Light, 0, &lights.mPoint) == pAtten);

  // Once the light holds one, no material asks the texture manager again.
  iTexture* pOther = Rig().Texture("fallback_diffuse.bmp");
  // An unrelated texture stands in for the attenuation. Getting it back proves that the materials
  // read what the light holds instead of looking the texture up by name.
  lights.mPoint.SetAttenuationTexture(pOther);
  CHECK(pLevel1->GetTexture(2, eMaterialRenderType_Light, 0, &lights.mPoint) == pOther);
  CHECK(pLevel2->GetTexture(1, eMaterialRenderType_Light, 0, &lights.mPoint) == pOther);
  Rig().Textures()->Destroy(pOther);

  // Without a falloff map there is nothing to make it from.
  cLight3DPoint bare("bare");
  // Asking must return null and leave the light without a texture, so a falloff map set later can
  // still lead to one.
  CHECK(pLevel1->GetTexture(2, eMaterialRenderType_Light, 0, &bare) == nullptr);
  CHECK(bare.GetAttenuationTexture() == nullptr);

  delete pLevel1;
  delete pLevel2;
}

namespace {

// Turns a material's blend mode into source and destination factors. Modes not listed, Add among
// them, fall to the default of plain addition.
void SetBlend(cLowLevelGraphicsSDL* apGfx, eMaterialBlendMode aMode) {
  apGfx->SetBlendActive(true);
  switch (aMode) {
    case eMaterialBlendMode_Replace:
      apGfx->SetBlendFunc(eBlendFunc_One, eBlendFunc_Zero);
      break;
    case eMaterialBlendMode_DestAlphaAdd:
      // The result is source × stored alpha + destination, which is how the light's strength from
      // the earlier passes scales the colour.
      apGfx->SetBlendFunc(eBlendFunc_DestAlpha, eBlendFunc_One);
      break;
    case eMaterialBlendMode_Mul:
      // The result is destination × source. In a pass that writes alpha alone, this scales the
      // stored strength by the source's alpha.
      apGfx->SetBlendFunc(eBlendFunc_Zero, eBlendFunc_SrcColor);
      break;
    default:
      apGfx->SetBlendFunc(eBlendFunc_One, eBlendFunc_One);
      break;
  }
}

/// Draws every light pass of the material over a quad filling the window, as the renderer
/// binds them: the quad spans -1..1 in x and y at z 0, facing +z, in object space equal to clip
/// space; the light sits at avLightPos with range afRange.
void DrawLight(iMaterial* apMat, iLight3D* apLight, const cVector3f& avLightPos, float afRange) {
  cLowLevelGraphicsSDL* pGfx = Rig().mpLowLevel;
  // With both matrices at identity, object space is clip space, so positions, light and expected
  // values share one set of coordinates.
  pGfx->SetIdentityMatrix(eMatrix_Projection);
  pGfx->SetIdentityMatrix(eMatrix_ModelView);
  // Depth test and culling are off so that every pass covers the quad again, whatever the depth
  // buffer or the winding says.
  pGfx->SetDepthTestActive(false);
  pGfx->SetCullActive(false);
  // Alpha is cleared to 0 along with the colour, so no light strength is left from an earlier
  // draw.
  pGfx->SetClearColor(cColor(0, 0, 0, 0));
  pGfx->ClearScreen();

  const cColor& col = apLight->GetDiffuseColor();
  tVertexVec vQuad;
  const float vCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // The corners run from -1 to 1 and the texture coordinates from 0 to 1, hence (corner + 1) / 2.
  for (const auto& corner : vCorners) {
    vQuad.push_back(cVertex(cVector3f(corner[0], corner[1], 0), cVector3f((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0),
                            cColor(1, 1, 1, 1)));
  }

  const int lPasses = apMat->GetNumOfPasses(eMaterialRenderType_Light, apLight);
  for (int lPass = 0; lPass < lPasses; ++lPass) {
    for (int lUnit = 0; lUnit < 4; ++lUnit) {
      // Sets all four units in every pass; a null answer clears what the previous pass had put
      // there.
      pGfx->SetTexture(lUnit, apMat->GetTexture(lUnit, eMaterialRenderType_Light, lPass, apLight));
    }
    SetBlend(pGfx, apMat->GetBlendMode(eMaterialRenderType_Light, lPass, apLight));
    const bool bAlphaOnly = apMat->GetChannelMode(eMaterialRenderType_Light, lPass, apLight) == eMaterialChannelMode_A;
    // A pass for the alpha channel must leave the colour untouched, or its raw light vector would
    // show up in the picture.
    pGfx->SetColorWriteActive(!bAlphaOnly, !bAlphaOnly, !bAlphaOnly, true);

    iGpuProgram* pVtx = apMat->GetVertexProgram(eMaterialRenderType_Light, lPass, apLight);
    REQUIRE(pVtx != nullptr);
    pVtx->Bind();
    CHECK(pVtx->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity));
    // Passed as it is, because the quad's object space equals the space the light is placed in.
    pVtx->SetVec3f("LightPos", avLightPos.x, avLightPos.y, avLightPos.z);
    // The inverse of the range, so that distances come out as a fraction of it: with a range of 4,
    // one unit becomes 0.25.
    pVtx->SetVec3f("LightDirMul", 1 / afRange, 1 / afRange, 1 / afRange);
    pVtx->SetVec4f("LightColor", col.r, col.g, col.b, col.a);
    // The cast gives null for a point light, and the spot matrix is then left out. For the test's
    // spot the virtual getter returns the fixed matrix.
    if (cLight3DSpot* pSpot = dynamic_cast<cLight3DSpot*>(apLight)) {
      pVtx->SetMatrixf("spotViewProj", pSpot->GetViewProjMatrix());
    }
    iGpuProgram* pFrag = apMat->GetFragmentProgram(eMaterialRenderType_Light, lPass, apLight);
    if (pFrag) pFrag->Bind();

    // The quad's normal, and no tangent: the programs then pick one perpendicular to it.
    glNormal3f(0, 0, 1);
    glMultiTexCoord4f(GL_TEXTURE1, 0, 0, 0, 1);
    pGfx->DrawQuad(vQuad);

    // Unbound after each pass, because the next pass may have no fragment program and then relies
    // on the plain fixed-function state.
    if (pFrag) pFrag->UnBind();
    pVtx->UnBind();
  }
  // Leaves units, write mask and blending neutral, so the next draw, including its clear, is not
  // held back by the last pass.
  for (int lUnit = 0; lUnit < 4; ++lUnit) pGfx->SetTexture(lUnit, nullptr);
  pGfx->SetColorWriteActive(true, true, true, true);
  pGfx->SetBlendActive(false);
}

}  // namespace

TEST_CASE("one light draws the diffuse texture times its colour, N.L, the attenuation and the spot texture") {
  // Makes sure that a context exists before the first direct GL call below.
  Rig();
  GLint lAlphaBits = 0;
  glGetIntegerv(GL_ALPHA_BITS, &lAlphaBits);
  // The light's strength is kept in the window's alpha between passes; with fewer bits the results
  // would miss the tolerance, and with none there would be nothing to scale by.
  REQUIRE(lAlphaBits >= 8);
  // The qualified call goes past the test class's override and asks the card itself, since the ATI
  // cases really draw with that extension.
  REQUIRE(Rig().mpLowLevel->cLowLevelGraphicsSDL::GetCaps(eGraphicCaps_ATIFragmentShader) == 1);

  struct cCase {
    const char* msName;
    int mlLevel;
    bool mbBump;
    bool mbSpot;
    bool mbATI;
  };
  // Each ATI case is followed by the same one on the combiners, and both are held to the same
  // expected colours.
  const cCase vCases[] = {
      {"level 1 diffuse, ATI", 1, false, false, true}, {"level 1 diffuse, combiners", 1, false, false, false},
      {"level 1 bump, ATI", 1, true, false, true},     {"level 1 bump, combiners", 1, true, false, false},
      {"level 1 spot, ATI", 1, false, true, true},     {"level 1 spot, combiners", 1, false, true, false},
      {"level 2, ATI", 2, false, false, true},         {"level 2, combiners", 2, false, false, false},
      {"level 2 spot, ATI", 2, false, true, true},     {"level 2 spot, combiners", 2, false, true, false},
  };
  const cVector3f vLightPos(0, 0, 0.4f);
  const float fRange = 4;
  const float vDiffuse[3] = {200, 100, 50};
  const float vLightColor[3] = {1, 0.5f, 1};
  // The falloff image is 128 throughout, and so is the attenuation.
  const float fAttenuation = 128.0f / 255.0f;

  cLights lights;
  for (iLight3D* pLight : std::initializer_list<iLight3D*>{&lights.mPoint, &lights.mSpot}) {
    pLight->SetPosition(vLightPos);
    pLight->SetDiffuseColor(cColor(vLightColor[0], vLightColor[1], vLightColor[2], 1));
  }
  // The spot projects a grey ramp (texel i is 4 i) across the window: (s, t) = ((x + 1) / 2,
  // (y + 1) / 2), given homogeneous with q = 2 so that only a projected lookup finds it; depth 1
  // lies in front of the spot, where the negative-reject map lets all light through.
  iTexture* pRamp = Rig().Texture("water_ramp.bmp");
  lights.mSpot.SetTexture(pRamp);
  // A point (x, y, 0) becomes (x + 1, y + 1, 1, 2). The window's centre gives (1, 1, 1, 2), which
  // is (0.5, 0.5) after the division by q; a lookup without that division would read the ramp's
  // edge instead.
  cMatrixf mtxSpot(1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2);
  lights.mSpot.SetViewProjMatrix(mtxSpot);

  for (const cCase& c : vCases) {
    const std::string sCase = c.msName;
    CAPTURE(sCase);
    cScopedCaps caps({{eGraphicCaps_ATIFragmentShader, c.mbATI ? 1 : 0}});
    iMaterial* pMat;
    if (c.mlLevel == 2) {
      pMat = Rig().Make<cMaterial_Fallback02_Diffuse>();
    } else if (c.mbBump) {
      pMat = Rig().Make<cMaterial_Fallback01_Bump>();
    } else {
      pMat = Rig().Make<cMaterial_Fallback01_Diffuse>();
    }
    pMat->SetTexture(Rig().Texture("fallback_diffuse.bmp"), eMaterialTexture_Diffuse);
    // The map is flat, so the bump cases must give the same colours as the diffuse ones and need
    // no formula of their own.
    pMat->SetTexture(Rig().Texture("fallback_flat_bump.bmp"), eMaterialTexture_NMap);
    iLight3D* pLight = c.mbSpot ? static_cast<iLight3D*>(&lights.mSpot) : &lights.mPoint;
    // Confirms that the override took effect; otherwise both cases of a pair could draw the same
    // way and still pass.
    CHECK(pMat->GetFragmentProgram(eMaterialRenderType_Light, 0, pLight) == Pass0State(c.mlLevel, c.mbBump, c.mbATI));

    DrawLight(pMat, pLight, vLightPos, fRange);
    CHECK(glGetError() == GL_NO_ERROR);

    // Straight under the light N.L is 1; towards the right edge the light comes in at a slant.
    for (int x : {kSize / 2, kSize - 6}) {
      CAPTURE(x);
      // Takes the pixel's centre to clip space: column 32 gives 32.5 / 32 - 1 = 0.016, and column
      // 58 gives 0.828.
      const float fX = (x + 0.5f) / (kSize / 2) - 1;
      const float fY = (kSize / 2 + 0.5f) / (kSize / 2) - 1;
      // The z part of the unit vector to the light, as the normal is (0, 0, 1). It comes to about
      // 0.998 at column 32 and 0.435 at column 58.
      const float fNDotL = vLightPos.z / std::sqrt(fX * fX + fY * fY + vLightPos.z * vLightPos.z);
      // The ramp's texel under column x has the value 4 x: 128 / 255 at column 32 and 232 / 255 at
      // column 58. A point light has no such factor.
      const float fSpot = c.mbSpot ? 4.0f * x / 255.0f : 1.0f;
      kestest::tRGBA expected{0, 0, 0, 0};
      for (int i = 0; i < 3; ++i) {
        // Red at column 32 is 200 × 1 × 0.998 × 0.502, about 100, and the spot halves it to 50. At
        // column 58 the slant brings the point light's red down to 44.
        expected[i] = static_cast<int>(std::lround(vDiffuse[i] * vLightColor[i] * fNDotL * fAttenuation * fSpot));
      }
      unsigned char v[4] = {0, 0, 0, 0};
      // glReadPixels counts rows from the bottom, which agrees with fY, where y also grows
      // upwards.
      glReadPixels(x, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
      const kestest::tRGBA got{v[0], v[1], v[2], v[3]};
      CAPTURE(kestest::Str(got));
      CAPTURE(kestest::Str(expected));
      // The strength passes through 8-bit alpha between passes, so small rounding differences add
      // up; 4 steps are allowed. Alpha itself is not compared, as it holds that strength and not a
      // colour.
      for (int i = 0; i < 3; ++i) CHECK(std::abs(got[i] - expected[i]) <= 4);
    }

    // What lies behind the spot (negative depth) gets no light from it.
    if (c.mbSpot) {
      cMatrixf mtxBehind = mtxSpot;
      // Changes the homogeneous depth from 1 to -1 and nothing else, so the ramp is still hit and
      // the reject map alone must make the pixel black.
      mtxBehind.m[2][3] = -1;
      lights.mSpot.SetViewProjMatrix(mtxBehind);
      DrawLight(pMat, pLight, vLightPos, fRange);
      unsigned char v[4] = {0, 0, 0, 0};
      glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
      CHECK(v[0] + v[1] + v[2] == 0);
      // Puts the matrix back for the next spot case, because the lights are shared by the whole
      // table.
      lights.mSpot.SetViewProjMatrix(mtxSpot);
    }
    delete pMat;
  }
  // The spot gets its own texture back before the ramp is released, so it doesn't keep pointing at
  // a texture this test has given up.
  lights.mSpot.SetTexture(lights.mpSpotTexture);
  Rig().Textures()->Destroy(pRamp);
}
