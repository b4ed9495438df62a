// The unlit 3D materials: what they answer the 3D renderer per render type and pass, with
// fog on and off, with and without fragment programs and program files; their program
// setups; and the renderer's fog ramps they bind.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "MaterialTestRig.h"
#include "graphics/FogProgramSetup.h"
#include "graphics/GLStateProgram.h"
#include "graphics/GpuProgram.h"
#include "graphics/Material.h"
#include "graphics/Material_EnvMap_Reflect.h"
#include "graphics/RenderSettings.h"
#include "graphics/Renderer3D.h"
#include "graphics/Texture.h"
#include "resources/GpuProgramManager.h"
#include "resources/TextureManager.h"
#include "scene/Camera3D.h"

using namespace kes;

namespace {

// Puts to the unlit materials the questions a 3D renderer asks for each render type and pass, and
// compares the programs, setups, textures and modes they answer. Most cases build a rig, create a
// material by keyword, fill its slots with fixture textures and delete it again. Fog is switched
// through the renderer's settings, which the materials share. The program setups are tried without
// a rig, on a program that writes down its parameters, and the fog ramps are read back from
// OpenGL.
const eMaterialRenderType kRenderTypes[] = {eMaterialRenderType_Z, eMaterialRenderType_Light,
                                            eMaterialRenderType_Diffuse};

// Turns a null program into the text "null", so one comparison covers both the absent and the
// present case and a failure prints a readable name.
std::string NameOf(iGpuProgram* apProgram) { return apProgram ? apProgram->GetName() : "null"; }
std::string NameOf(iTexture* apTexture) { return apTexture ? apTexture->GetName() : "null"; }

// Gives the material the fixture texture of each slot.
void Fill(kestest::cMaterialRig& rig, iMaterial* apMat, std::initializer_list<eMaterialTexture> avSlots) {
  // Indexed by the slot's enum value, so the order must follow eMaterialTexture: specular is 2,
  // illumination 4, refraction 6. A slot beyond the last name must not be passed.
  const char* vNames[] = {"diffuse", "nmap", "specular", "alpha", "illumination", "cubemap", "refraction"};
  for (eMaterialTexture aSlot : avSlots) apMat->SetTexture(rig.SlotTexture(vNames[aSlot]), aSlot);
}

// The 2D drawers never draw an unlit 3D material.
void CheckNo2D(iMaterial* apMat) {
  // Every render type is tried, since a single one that accepted StartRendering would let the 2D
  // path draw the material.
  for (eMaterialRenderType aType : kRenderTypes) {
    CHECK_FALSE(apMat->StartRendering(aType, nullptr, nullptr));
    CHECK(apMat->GetBatchFlags(aType) == 0u);
    CHECK_FALSE(apMat->NextPass(aType));
    CHECK_FALSE(apMat->HasMultiplePasses(aType));
    apMat->EndRendering(aType);
  }
}

// Writes the types as "(suffix,slot)" in list order. "(,0)(_ref,6)(_spec,2)" means a diffuse
// texture without a suffix, then refraction, then specular; a change of order fails the comparison
// too.
std::string TypesOf(iMaterial* apMat) {
  std::string s;
  for (const cTextureType& t : apMat->GetTextureTypes()) s += "(" + t.msSuffix + "," + std::to_string(t.mType) + ")";
  return s;
}

// A program that notes the parameters it is given.
class cRecordingProgram : public iGpuProgram {
 public:
  // The name and type only satisfy the base class; nothing is compiled or bound, so the program
  // works without a window or a graphics card.
  cRecordingProgram() : iGpuProgram("recording", eGpuProgramType_Vertex) {}
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
  bool CreateFromFile(const tString&, const tString&) override { return false; }
  void Bind() override {}
  void UnBind() override {}
  bool SetFloat(const tString& asName, float afX) override { return Note(asName, {afX}); }
  bool SetVec2f(const tString& asName, float afX, float afY) override { return Note(asName, {afX, afY}); }
  bool SetVec3f(const tString& asName, float afX, float afY, float afZ) override {
    return Note(asName, {afX, afY, afZ});
  }
  bool SetVec4f(const tString& asName, float afX, float afY, float afZ, float afW) override {
    return Note(asName, {afX, afY, afZ, afW});
  }
  // Logs the 16 floats in the order of the matrix's own array. A translation of 5, 6, 7 shows up
  // as the 4th, 8th and 12th number.
  bool SetMatrixf(const tString& asName, const cMatrixf& a_mtxA) override {
    return Note(asName, std::vector<float>(a_mtxA.GetArray(), a_mtxA.GetArray() + 16));
  }
  // Built-in matrices and textures are refused and leave no trace in the log, so a setup that used
  // them would not be noticed here.
  bool SetMatrixf(const tString&, eGpuProgramMatrix, eGpuProgramMatrixOp) override { return false; }
  bool SetTexture(const tString&, iTexture*, bool) override { return false; }
  bool SetTextureToUnit(int, iTexture*) override { return false; }

  // Appends "name value value;" to the log. Values are cut to whole numbers, 2.9 becoming 2, so
  // the tests pass whole numbers only and compare exact text.
  bool Note(const tString& asName, const std::vector<float>& avValues) {
    msLog += asName;
    for (float f : avValues) msLog += " " + std::to_string(static_cast<int>(f));
    msLog += ";";
    return true;
  }
  // Grows with each call, in call order; a test clears it before checking the next step alone.
  std::string msLog;
};

}  // namespace

TEST_CASE("the transparent unlit materials swap in their fog programs and ramp while fog is on") {
  kestest::cMaterialRig rig;
  struct cCase {
    const char* msKeyword;
    eMaterialBlendMode mBlend;
    const char* msFragment;
    const char* msRamp;
  };
  // Additive and alpha share a fragment program and differ in the ramp. Both modulative kinds have
  // a program of their own but use the additive ramp.
  const cCase vCases[] = {
      {"additive", eMaterialBlendMode_Add, "Fog_Trans_Alpha_fp.cg", "FogLinearAdd"},
      {"alpha", eMaterialBlendMode_Alpha, "Fog_Trans_Alpha_fp.cg", "FogLinearAlpha"},
      {"modulative", eMaterialBlendMode_Mul, "Fog_Trans_Mod_fp.cg", "FogLinearAdd"},
      {"modulativex2", eMaterialBlendMode_MulX2, "Fog_Trans_ModX2_fp.cg", "FogLinearAdd"},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msKeyword);
    iMaterial* pMat = rig.Create(c.msKeyword);
    // The specular and refraction slots are filled too, to show later that a filled slot does not
    // reach a texture unit.
    Fill(rig, pMat, {eMaterialTexture_Diffuse, eMaterialTexture_Specular, eMaterialTexture_Refraction});
    // The fog programs wait until fog is first on.
    CHECK(rig.mpResources->GetGpuProgramManager()->GetByName("Fog_Trans_vp.cg") == nullptr);
    CHECK(pMat->IsTransperant());
    CHECK_FALSE(pMat->IsGlowing());
    CHECK_FALSE(pMat->UsesLights());
    CHECK(TypesOf(pMat) == "(,0)(_ref,6)(_spec,2)");
    CheckNo2D(pMat);
    CHECK(pMat->UsesType(eMaterialRenderType_Diffuse));
    CHECK_FALSE(pMat->UsesType(eMaterialRenderType_Z));
    CHECK_FALSE(pMat->UsesType(eMaterialRenderType_Light));

    // Fog is read at every query: off, on, off again.
    for (bool bFog : {false, true, false}) {
      CAPTURE(bFog);
      // Changed on the live settings with the material already made, so an answer fixed at
      // creation would fail in the second or third round.
      rig.Settings()->mbFogActive = bFog;
      const eMaterialRenderType aType = eMaterialRenderType_Diffuse;
      CHECK(pMat->GetNumOfPasses(aType, nullptr) == 1);
      CHECK(pMat->GetBlendMode(aType, 0, nullptr) == c.mBlend);
      CHECK(pMat->GetAlphaMode(aType, 0, nullptr) == eMaterialAlphaMode_Solid);
      CHECK(pMat->GetChannelMode(aType, 0, nullptr) == eMaterialChannelMode_RGBA);
      CHECK_FALSE(pMat->VertexProgramUsesLight(aType, 0, nullptr));
      CHECK_FALSE(pMat->VertexProgramUsesEye(aType, 0, nullptr));
      // With fog off the material must give no program at all, which leaves the pass to fixed
      // function; the setup and the fragment program come and go with it.
      CHECK(NameOf(pMat->GetVertexProgram(aType, 0, nullptr)) == (bFog ? "Fog_Trans_vp.cg" : "null"));
      CHECK(pMat->GetVertexProgramSetup(aType, 0, nullptr) == (bFog ? &gFogProgramSetup : nullptr));
      CHECK(NameOf(pMat->GetFragmentProgram(aType, 0, nullptr)) == (bFog ? c.msFragment : "null"));
      CHECK(NameOf(pMat->GetTexture(0, aType, 0, nullptr)) == "slot_diffuse.bmp");
      // Unit 1 carries the ramp only while fog is on. Unit 2 stays empty either way, although the
      // material holds two more textures.
      CHECK(NameOf(pMat->GetTexture(1, aType, 0, nullptr)) == (bFog ? c.msRamp : "null"));
      CHECK(pMat->GetTexture(2, aType, 0, nullptr) == nullptr);
      // Units without a texture must answer as well, and with the same blend mode.
      for (int lUnit = 0; lUnit < 3; ++lUnit) {
        CHECK(pMat->GetTextureBlend(lUnit, aType, 0, nullptr) == eMaterialBlendMode_Mul);
      }
    }
    // Deleted before the next keyword, because all four share Fog_Trans_vp.cg: a material left
    // alive would keep it loaded and break the check at the top of the loop.
    delete pMat;
  }
  // Every program and texture went back to its manager.
  CHECK(rig.mpResources->GetGpuProgramManager()->GetByName("Fog_Trans_vp.cg") == nullptr);
  CHECK(rig.mpResources->GetTextureManager()->GetByName("slot_diffuse.bmp") == nullptr);
}

TEST_CASE("without fragment programs the modulative materials fog through the combiner states") {
  // The card claims no fragment programs while the program folder is present, so only the
  // capability can be behind the different answers.
  kestest::cMaterialRig rig(false);
  rig.Settings()->mbFogActive = true;
  struct cCase {
    const char* msKeyword;
    iGpuProgram* mpFragment;
  };
  const cCase vCases[] = {
      {"additive", nullptr}, {"alpha", nullptr}, {"modulative", &gModulateFog}, {"modulativex2", &gModulateX2Fog}};
  for (const cCase& c : vCases) {
    CAPTURE(c.msKeyword);
    iMaterial* pMat = rig.Create(c.msKeyword);
    // Only the fragment side falls back. The vertex program is still the one from the file.
    CHECK(NameOf(pMat->GetVertexProgram(eMaterialRenderType_Diffuse, 0, nullptr)) == "Fog_Trans_vp.cg");
    CHECK(pMat->GetFragmentProgram(eMaterialRenderType_Diffuse, 0, nullptr) == c.mpFragment);
    delete pMat;
  }
  // No fragment program was even asked for, and the states got their back end.
  CHECK_FALSE(rig.Logged("Fog_Trans_Mod_fp.cg"));
  // Making the materials prepared these global states; without a back end they could not set the
  // combiners when bound.
  CHECK(gModulateFog.IsInitialized());
  CHECK(gModulateFog.GetLowLevel() != nullptr);
  CHECK(gModulateX2Fog.IsInitialized());
}

TEST_CASE("missing program files leave the unlit materials on fixed function") {
  // The opposite of the case before: the card reports what it has, but the folder with the
  // programs is not added, so each load fails.
  kestest::cMaterialRig rig(true, false);
  rig.Settings()->mbFogActive = true;
  for (const char* sKeyword : {"additive", "modulative", "flat", "environmentmapreflect"}) {
    CAPTURE(sKeyword);
    iMaterial* pMat = rig.Create(sKeyword);
    // Asked for every type, since a failed load has to give null everywhere and not only in the
    // diffuse pass.
    for (eMaterialRenderType aType : kRenderTypes) {
      CHECK(pMat->GetVertexProgram(aType, 0, nullptr) == nullptr);
    }
    delete pMat;
  }
  CHECK(rig.Logged("Couldn't load program 'Fog_Trans_vp.cg'\n"));
  CHECK(rig.Logged("Couldn't load program 'Fog_Trans_Mod_fp.cg'\n"));
  CHECK(rig.Logged("Couldn't load program 'Diffuse_EnvMap_Reflect_vp.cg'\n"));
  // The modulate state stands in for the missing fog fragment program; additive has none.
  iMaterial* pMod = rig.Create("modulative");
  iMaterial* pAdd = rig.Create("additive");
  CHECK(pMod->GetFragmentProgram(eMaterialRenderType_Diffuse, 0, nullptr) == &gModulateFog);
  CHECK(pAdd->GetFragmentProgram(eMaterialRenderType_Diffuse, 0, nullptr) == nullptr);
  // The ramp is the renderer's own texture and does not depend on the program files, so it is
  // given even when no fog program could be loaded.
  CHECK(NameOf(pAdd->GetTexture(1, eMaterialRenderType_Diffuse, 0, nullptr)) == "FogLinearAdd");
  delete pMod;
  delete pAdd;
}

TEST_CASE("flat draws fixed-function: an alpha-tested Z pass and an added illumination pass") {
  kestest::cMaterialRig rig;
  struct cCase {
    bool mbIllumination, mbHasAlpha;
  };
  // All four combinations, since illumination decides the number of passes and alpha decides the Z
  // pass, and neither may disturb the other.
  for (const cCase& c : {cCase{false, false}, cCase{true, false}, cCase{false, true}, cCase{true, true}}) {
    CAPTURE(c.mbIllumination);
    CAPTURE(c.mbHasAlpha);
    iMaterial* pMat = rig.Create("flat");
    Fill(rig, pMat, {eMaterialTexture_Diffuse});
    // Given only in the illumination cases: the material counts its passes by whether this slot
    // holds a texture.
    if (c.mbIllumination) Fill(rig, pMat, {eMaterialTexture_Illumination});
    pMat->SetHasAlpha(c.mbHasAlpha);
    rig.Settings()->mbFogActive = c.mbHasAlpha;  // fog changes nothing here
    CHECK_FALSE(pMat->IsTransperant());
    // Both suffixes are empty, so the diffuse and illumination textures are told apart by slot
    // number alone, 0 and 4.
    CHECK(TypesOf(pMat) == "(,0)(,4)");
    CheckNo2D(pMat);
    // The illumination pass raises the count for the Z type as well, not just for diffuse.
    const int lPasses = c.mbIllumination ? 2 : 1;

    const eMaterialRenderType aZ = eMaterialRenderType_Z;
    CHECK(pMat->UsesType(aZ));
    CHECK(pMat->GetNumOfPasses(aZ, nullptr) == lPasses);
    CHECK(pMat->GetBlendMode(aZ, 0, nullptr) == eMaterialBlendMode_None);
    // The alpha test needs the diffuse texture's alpha, so mode and texture change together: Trans
    // with slot_diffuse.bmp, or Solid with no texture.
    CHECK(pMat->GetAlphaMode(aZ, 0, nullptr) == (c.mbHasAlpha ? eMaterialAlphaMode_Trans : eMaterialAlphaMode_Solid));
    CHECK(pMat->GetChannelMode(aZ, 0, nullptr) == eMaterialChannelMode_Z);
    CHECK(NameOf(pMat->GetTexture(0, aZ, 0, nullptr)) == (c.mbHasAlpha ? "slot_diffuse.bmp" : "null"));

    const eMaterialRenderType aDiffuse = eMaterialRenderType_Diffuse;
    CHECK(pMat->UsesType(aDiffuse));
    CHECK(pMat->GetNumOfPasses(aDiffuse, nullptr) == lPasses);
    CHECK(pMat->GetBlendMode(aDiffuse, 0, nullptr) == eMaterialBlendMode_Replace);
    CHECK(pMat->GetAlphaMode(aDiffuse, 0, nullptr) == eMaterialAlphaMode_Solid);
    CHECK(pMat->GetChannelMode(aDiffuse, 0, nullptr) == eMaterialChannelMode_RGBA);
    CHECK(NameOf(pMat->GetTexture(0, aDiffuse, 0, nullptr)) == "slot_diffuse.bmp");
    if (c.mbIllumination) {
      // Pass 0 replaces what is in the buffer and pass 1 adds to it, so the order matters. The
      // illumination texture sits in unit 0 again, as each pass has its own units.
      CHECK(pMat->GetBlendMode(aDiffuse, 1, nullptr) == eMaterialBlendMode_Add);
      CHECK(NameOf(pMat->GetTexture(0, aDiffuse, 1, nullptr)) == "slot_illumination.bmp");
    }
    CHECK_FALSE(pMat->UsesType(eMaterialRenderType_Light));

    for (eMaterialRenderType aType : kRenderTypes) {
      CHECK(pMat->GetVertexProgram(aType, 0, nullptr) == nullptr);
      CHECK(pMat->GetFragmentProgram(aType, 0, nullptr) == nullptr);
      CHECK(pMat->GetTexture(1, aType, 0, nullptr) == nullptr);
      CHECK(pMat->GetTextureBlend(0, aType, 0, nullptr) == eMaterialBlendMode_Mul);
    }
    // The colour program is loaded all the same (and released with the material).
    CHECK(rig.mpResources->GetGpuProgramManager()->GetByName("Diffuse_Color_vp.cg") != nullptr);
    delete pMat;
  }
}

TEST_CASE("environmentmapreflect reflects the cube map in the diffuse pass through its own state") {
  kestest::cMaterialRig rig;
  iMaterial* pMat = rig.Create("environmentmapreflect");
  Fill(rig, pMat, {eMaterialTexture_Diffuse, eMaterialTexture_CubeMap});
  CHECK_FALSE(pMat->IsTransperant());
  CHECK(TypesOf(pMat) == "(,0)(cube,5)");
  CheckNo2D(pMat);
  // Making the material readies this global state, which has to happen before the renderer binds
  // it as the fragment program.
  CHECK(gGLState_EnvMapReflect.IsInitialized());

  const eMaterialRenderType aZ = eMaterialRenderType_Z;
  CHECK(pMat->UsesType(aZ));
  CHECK(pMat->GetNumOfPasses(aZ, nullptr) == 1);
  // The Z pass runs the plain colour program without a setup, since it writes depth only and needs
  // neither eye position nor textures.
  CHECK(NameOf(pMat->GetVertexProgram(aZ, 0, nullptr)) == "Diffuse_Color_vp.cg");
  CHECK(pMat->GetVertexProgramSetup(aZ, 0, nullptr) == nullptr);
  CHECK(pMat->GetFragmentProgram(aZ, 0, nullptr) == nullptr);
  CHECK(pMat->GetBlendMode(aZ, 0, nullptr) == eMaterialBlendMode_None);
  CHECK(pMat->GetChannelMode(aZ, 0, nullptr) == eMaterialChannelMode_Z);
  CHECK(pMat->GetTexture(0, aZ, 0, nullptr) == nullptr);
  CHECK(pMat->GetTexture(1, aZ, 0, nullptr) == nullptr);

  const eMaterialRenderType aDiffuse = eMaterialRenderType_Diffuse;
  CHECK(pMat->UsesType(aDiffuse));
  CHECK(pMat->GetNumOfPasses(aDiffuse, nullptr) == 1);
  CHECK(NameOf(pMat->GetVertexProgram(aDiffuse, 0, nullptr)) == "Diffuse_EnvMap_Reflect_vp.cg");
  CHECK(pMat->GetVertexProgramSetup(aDiffuse, 0, nullptr) == &gEnvMaterialSetup);
  // A fixed state object serves as the fragment program even on this rig, where fragment programs
  // are not switched off.
  CHECK(pMat->GetFragmentProgram(aDiffuse, 0, nullptr) == &gGLState_EnvMapReflect);
  CHECK(pMat->GetBlendMode(aDiffuse, 0, nullptr) == eMaterialBlendMode_Replace);
  CHECK(pMat->GetChannelMode(aDiffuse, 0, nullptr) == eMaterialChannelMode_RGBA);
  // The units are fixed: the diffuse map in 0, the cube map in 1.
  CHECK(NameOf(pMat->GetTexture(0, aDiffuse, 0, nullptr)) == "slot_diffuse.bmp");
  CHECK(NameOf(pMat->GetTexture(1, aDiffuse, 0, nullptr)) == "slot_cubemap.bmp");
  CHECK(pMat->GetTexture(2, aDiffuse, 0, nullptr) == nullptr);

  for (eMaterialRenderType aType : kRenderTypes) {
    CHECK(pMat->GetAlphaMode(aType, 0, nullptr) == eMaterialAlphaMode_Solid);
    // The reflection does need the eye, but gets it from gEnvMaterialSetup, so the material does
    // not ask the renderer for it here.
    CHECK_FALSE(pMat->VertexProgramUsesEye(aType, 0, nullptr));
    CHECK_FALSE(pMat->VertexProgramUsesLight(aType, 0, nullptr));
  }
  CHECK_FALSE(pMat->UsesType(eMaterialRenderType_Light));
  delete pMat;
}

TEST_CASE("the program setups pass fog distances, the eye and the object's matrix") {
  cRecordingProgram program;
  cRenderSettings settings;
  // Whole numbers, because the recording program drops fractions.
  settings.mfFogStart = 3;
  settings.mfFogEnd = 40;
  gFogProgramSetup.Setup(&program, &settings);
  CHECK(program.msLog == "fogStart 3;fogEnd 40;");

  // Without a camera the eye is unknown: nothing is set.
  program.msLog.clear();
  gEnvMaterialSetup.Setup(&program, &settings);
  CHECK(program.msLog.empty());
  cCamera3D camera;
  camera.SetPosition(cVector3f(1, 2, 3));
  // The settings hold only a pointer, so the camera has to outlive the Setup call that reads it.
  settings.mpCamera = &camera;
  gEnvMaterialSetup.Setup(&program, &settings);
  CHECK(program.msLog == "eyeWorldPos 1 2 3;");

  // The matrix goes to the vertex program bound now, the identity for no matrix.
  cRecordingProgram bound;
  program.msLog.clear();
  // Called before a vertex program is put into the settings. It must do nothing: the logs checked
  // at the end hold only the two later calls.
  gEnvMaterialSetup.SetupMatrix(nullptr, &settings);
  settings.mpVertexProgram = &bound;
  cMatrixf mtxModel = cMatrixf::Identity;
  mtxModel.SetTranslation(cVector3f(5, 6, 7));
  gEnvMaterialSetup.SetupMatrix(&mtxModel, &settings);
  gEnvMaterialSetup.SetupMatrix(nullptr, &settings);
  // The earlier program stays untouched, which shows that SetupMatrix takes its target from the
  // settings and does not remember the one given to Setup.
  CHECK(program.msLog.empty());
  CHECK(bound.msLog ==
        "objectWorldMatrix 1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1;objectWorldMatrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1;");
}

TEST_CASE("the renderer's fog ramps grow from no fog to full fog") {
  kestest::cMaterialRig rig;
  cRenderer3D* pRenderer = rig.mpGraphics->GetRenderer3D();
  struct cCase {
    iTexture* mpTex;
    const char* msName;
    int mlLum0, mlLum255;  // luminance of texels 0 and 255; alpha is the texel index
  };
  // The additive ramp also grows in luminance, 0 to 255, while the alpha ramp stays white and
  // changes in alpha alone.
  for (const cCase& c : {cCase{pRenderer->GetFogAddTexture(), "FogLinearAdd", 0, 255},
                         cCase{pRenderer->GetFogAlphaTexture(), "FogLinearAlpha", 255, 255}}) {
    CAPTURE(c.msName);
    REQUIRE(c.mpTex != nullptr);
    CHECK(c.mpTex->GetName() == c.msName);
    CHECK(c.mpTex->GetTarget() == eTextureTarget_1D);
    // Two bytes for each of 256 texels: luminance of texel i at 2 * i and its alpha at 2 * i + 1,
    // so the alpha of texel 128 is byte 257. The read below fills the whole width, so the buffer
    // must not be smaller than the texture.
    unsigned char vTexels[256 * 2] = {};
    glBindTexture(GL_TEXTURE_1D, static_cast<GLuint>(c.mpTex->GetHandle()));
    glGetTexImage(GL_TEXTURE_1D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, vTexels);
    CHECK(vTexels[0] == c.mlLum0);
    CHECK(vTexels[1] == 0);
    // The middle texel tells a straight ramp from one that merely has the right ends.
    CHECK(vTexels[2 * 128 + 1] == 128);
    CHECK(vTexels[2 * 255] == c.mlLum255);
    CHECK(vTexels[2 * 255 + 1] == 255);
  }
}
