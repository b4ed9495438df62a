// The lit materials: the class a keyword gives for the card and the shader quality, the spot
// programs named after the point programs, the texture of every unit per pass for point and
// spot lights in one and in two passes, the modes of each pass, and the 2D lit material's
// graphics state.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <array>
#include <string>
#include <typeinfo>
#include <vector>

#include "LitMaterialRig.h"
#include "graphics/AmbProgramSetup.h"
#include "graphics/GpuProgram.h"
#include "graphics/MaterialType.h"
#include "graphics/Material_BaseLight.h"
#include "graphics/Material_Fallback01_Bump.h"
#include "graphics/Material_Fallback01_Diffuse.h"
#include "graphics/Material_Fallback02_Diffuse.h"
#include "graphics/Material_Flat.h"
#include "graphics/Renderer2D.h"
#include "scene/Camera.h"
#include "scene/Light3DPoint.h"
#include "scene/Light3DSpot.h"

using namespace kes;

namespace {

/// The lit class a material is, by its exact type; -1 for any other.
int ClassOf(iMaterial* apMat) {
  // typeid on the dereferenced pointer gives the dynamic type and compares it exactly, so a
  // subclass is not taken for its base, as a dynamic_cast would allow. A null pointer here throws
  // std::bad_typeid.
  const std::type_info& type = typeid(*apMat);
  if (type == typeid(cMaterial_Diffuse)) return eLitMaterialClass_Diffuse;
  if (type == typeid(cMaterial_Bump)) return eLitMaterialClass_Bump;
  if (type == typeid(cMaterial_DiffuseSpec)) return eLitMaterialClass_DiffuseSpec;
  if (type == typeid(cMaterial_BumpSpec)) return eLitMaterialClass_BumpSpec;
  if (type == typeid(cMaterial_BumpColorSpec)) return eLitMaterialClass_BumpColorSpec;
  if (type == typeid(cMaterial_Fallback01_Diffuse)) return eLitMaterialClass_Fallback01_Diffuse;
  if (type == typeid(cMaterial_Fallback01_Bump)) return eLitMaterialClass_Fallback01_Bump;
  if (type == typeid(cMaterial_Fallback02_Diffuse)) return eLitMaterialClass_Fallback02_Diffuse;
  if (type == typeid(cMaterial_Flat)) return eLitMaterialClass_Flat;
  return -1;
}

// A lit class built directly with the rig's systems.
template <class T>
iMaterial* New(kestest::cLitMaterialRig& aRig) {
  // The caller owns the material and must delete it. This path skips the keyword and the choice by
  // card, so a class can be built on a card for which the choice would give another one. The null
  // argument is the place of the 2D renderer.
  return new T("direct", aRig.mpLowLevel, aRig.mpResources->GetImageManager(), aRig.Textures(), nullptr,
               aRig.mpResources->GetGpuProgramManager(), eMaterialPicture_Texture, aRig.mpGraphics->GetRenderer3D());
}

// A missing program becomes a text, so a failed comparison prints what was expected instead of
// crashing on a null pointer.
std::string ProgramName(iGpuProgram* apProgram) { return apProgram ? apProgram->GetName() : "(null)"; }

// An array rather than a plain C array, so that two sets of units compare with == and tUnits{}
// stands for eight null pointers.
typedef std::array<iTexture*, 8> tUnits;

// Asks the material for units 0 to 7 of one pass. A comparison with the result therefore also
// fails on a texture in a unit that should be empty.
tUnits Units(iMaterial* apMat, eMaterialRenderType aType, int alPass, iLight3D* apLight) {
  tUnits vUnits;
  for (int i = 0; i < 8; ++i) vUnits[i] = apMat->GetTexture(i, aType, alPass, apLight);
  return vUnits;
}

// The textures a test hands to materials and lights, loaded once through the texture manager.
struct cTextures {
  // Held by reference because the destructor goes back to the rig's texture manager: the rig must
  // be declared before this object and so outlive it.
  kestest::cLitMaterialRig& mRig;
  iTexture* mpDiffuse;
  iTexture* mpNMap;
  iTexture* mpSpecular;
  iTexture* mpIllum;
  iTexture* mpFalloff;
  iTexture* mpSpot;

  explicit cTextures(kestest::cLitMaterialRig& aRig) : mRig(aRig) {
    cTextureManager* pManager = aRig.Textures();
    // The file names do not matter for the slots, "glow.png" serving as the normal map for
    // instance. What counts is that the slots get different textures, so that a swapped unit shows
    // up in a pointer comparison.
    mpDiffuse = pManager->Create2D("wall.png", false, false, eTextureType_Normal, 0);
    mpNMap = pManager->Create2D("glow.png", false, false, eTextureType_Normal, 0);
    mpSpecular = pManager->CreateCubeMap("sky", false, false, eTextureType_Normal, 0);
    mpIllum = pManager->CreateAnim2D("fire.png", false, false, eTextureType_Normal, 0);
    mpFalloff = pManager->Create1D("ramp.png", false, false, eTextureType_Normal, 0);
    mpSpot = pManager->Create2D("spot.png", false, false, eTextureType_Normal, 0);
    // A texture that failed to load would be null and equal to the null expected of an empty unit,
    // letting a wrong answer pass. REQUIRE ends the test before that can happen.
    for (iTexture* pTex : {mpDiffuse, mpNMap, mpSpecular, mpIllum, mpFalloff, mpSpot}) REQUIRE(pTex != nullptr);
  }
  ~cTextures() {
    // These two are not handed over in Fill, so no material gives them back. In the tests the
    // lights are declared after this object and are destroyed before it, so they do not outlive
    // their maps.
    for (iTexture* pTex : {mpFalloff, mpSpot}) mRig.Textures()->Destroy(pTex);
  }
  // Fills every slot the lit classes read; the material releases them.
  void Fill(iMaterial* apMat) {
    // The material gives back one user per filled slot when it is deleted. Adding that user first
    // keeps the one taken at loading apart from it, and the pointers here stay usable after the
    // delete.
    for (iTexture* pTex : {mpDiffuse, mpNMap, mpSpecular, mpIllum}) pTex->IncUserCount();
    // The slots are filled whatever the class is. A null answer for the normal map of a diffuse
    // material then comes from the class and not from an empty slot.
    apMat->SetTexture(mpDiffuse, eMaterialTexture_Diffuse);
    apMat->SetTexture(mpNMap, eMaterialTexture_NMap);
    apMat->SetTexture(mpSpecular, eMaterialTexture_Specular);
    apMat->SetTexture(mpIllum, eMaterialTexture_Illumination);
  }
};

}  // namespace

TEST_CASE("a lit keyword gives the class the card and the quality allow, at each create") {
  kestest::cLitMaterialRig rig;
  const eLitMaterialClass D = eLitMaterialClass_Diffuse, B = eLitMaterialClass_Bump, DS = eLitMaterialClass_DiffuseSpec,
                          BS = eLitMaterialClass_BumpSpec, BCS = eLitMaterialClass_BumpColorSpec,
                          F1D = eLitMaterialClass_Fallback01_Diffuse, F1B = eLitMaterialClass_Fallback01_Bump,
                          F2 = eLitMaterialClass_Fallback02_Diffuse, FL = eLitMaterialClass_Flat;
  // The initialisers below follow this field order: fragment programs, image units, vertex
  // programs, quality. The entries of mvClass run parallel to vKeywords and vKinds, so a new kind
  // has to be added at the same index in the three arrays.
  struct cCard {
    int mbFragment;
    int mlUnits;
    int mbVertex;
    int mlQuality;
    // Expected for diffuse, bump, diffusespecular, bumpspecular, bumpcolorspecular.
    eLitMaterialClass mvClass[5];
  };
  // The rows sit on both sides of the limits. With fragment programs and quality 3, 7 units give
  // the colour-specular class and 6 give the bump class. Without fragment programs, 3 units still
  // reach the first fallback, while 2 units drop to the second one, or to flat if vertex programs
  // are missing too.
  const cCard vCards[] = {
      // Full classes: fragment programs and quality 3; the colour-specular one needs 7 units.
      {1, 32, 1, 3, {D, B, DS, BS, BCS}},
      {1, 7, 1, 3, {D, B, DS, BS, BCS}},
      {1, 6, 1, 3, {D, B, DS, BS, B}},
      {1, 2, 0, 3, {D, B, DS, BS, B}},
      // First fallback: 3 image units and quality 2 or more.
      {1, 32, 1, 2, {F1D, F1B, F1D, F1B, F1B}},
      {0, 32, 1, 3, {F1D, F1B, F1D, F1B, F1B}},
      {1, 3, 1, 2, {F1D, F1B, F1D, F1B, F1B}},
      {0, 3, 0, 3, {F1D, F1B, F1D, F1B, F1B}},
      // Second fallback: vertex programs and quality 1 or more.
      {1, 2, 1, 2, {F2, F2, F2, F2, F2}},
      {0, 2, 1, 3, {F2, F2, F2, F2, F2}},
      {1, 32, 1, 1, {F2, F2, F2, F2, F2}},
      {0, 32, 1, 1, {F2, F2, F2, F2, F2}},
      // Flat: nothing else applies.
      {1, 32, 0, 1, {FL, FL, FL, FL, FL}},
      {1, 32, 1, 0, {FL, FL, FL, FL, FL}},
      {0, 2, 0, 3, {FL, FL, FL, FL, FL}},
  };
  // The mixed spelling is deliberate test input: the keyword must be found whatever its case.
  const char* vKeywords[] = {"Diffuse", "BUMP", "diffusespecular", "BumpSpecular", "bumpcolorspecular"};
  const eLitMaterialKind vKinds[] = {eLitMaterialKind_Diffuse, eLitMaterialKind_Bump, eLitMaterialKind_DiffuseSpec,
                                     eLitMaterialKind_BumpSpec, eLitMaterialKind_BumpColorSpec};

  // One card after the other on one handler: the class is chosen at each create.
  for (const cCard& card : vCards) {
    CAPTURE(card.mbFragment);
    CAPTURE(card.mlUnits);
    CAPTURE(card.mbVertex);
    CAPTURE(card.mlQuality);
    // The object needs a name: a temporary would end at the semicolon, while this one lives until
    // the end of the iteration and covers both the choice and the create below.
    kestest::cQualityScope quality(card.mlQuality);
    // The capabilities are overwritten in place, so one low-level object can stand for one card
    // after another. They must be set before the create, because the class is settled there and an
    // existing material does not change with them.
    rig.mpLowLevel->m_mapCaps[eGraphicCaps_FragmentProgram] = card.mbFragment;
    rig.mpLowLevel->m_mapCaps[eGraphicCaps_MaxTextureImageUnits] = card.mlUnits;
    rig.mpLowLevel->m_mapCaps[eGraphicCaps_VertexProgram] = card.mbVertex;
    for (int i = 0; i < 5; ++i) {
      CAPTURE(vKeywords[i]);
      // The choice is checked on its own and then through the created object. If just the second
      // check fails, the mistake lies in how the keyword leads to the choice or in what gets built
      // from it.
      CHECK(ChooseLitMaterialClass(vKinds[i], rig.mpLowLevel) == card.mvClass[i]);
      iMaterial* pMat = rig.Create(vKeywords[i]);
      CHECK(ClassOf(pMat) == card.mvClass[i]);
      // CHECK lets the test go on after a failure, so the material is deleted and the remaining
      // keywords and cards are still tried.
      delete pMat;
    }
  }
}

TEST_CASE("the spot programs are named after the point programs") {
  // The classes are built directly: through the registry a 4-unit card gets no colour-specular
  // material.
  struct cClass {
    // Points to an instance of New, which lets one table hold constructors of unrelated template
    // arguments under a single signature.
    iMaterial* (*mpCreate)(kestest::cLitMaterialRig&);
    // Stems without an ending. For the bump-specular class the vertex stem gives
    // "DiffuseSpec_Light_vp.cg" for a point light and "DiffuseSpec_Light_Spot_vp.cg" for a spot
    // light.
    const char* msVertex;
    const char* msFragment;
  };
  // Vertex programs are shared: the bump class uses the diffuse one, and the three specular
  // classes use one between them. The fragment stem differs in each row, which is why it
  // identifies the row in a failure message.
  const cClass vClasses[] = {
      {New<cMaterial_Diffuse>, "Diffuse_Light", "Diffuse_Light"},
      {New<cMaterial_Bump>, "Diffuse_Light", "Bump_Light"},
      {New<cMaterial_DiffuseSpec>, "DiffuseSpec_Light", "DiffuseSpec_Light"},
      {New<cMaterial_BumpSpec>, "DiffuseSpec_Light", "BumpSpec_Light"},
      {New<cMaterial_BumpColorSpec>, "DiffuseSpec_Light", "BumpColorSpec_Light"},
  };
  // The lights carry no textures here. The program is picked by the kind of light, so a bare light
  // of each kind is enough.
  cLight3DPoint point("point");
  cLight3DSpot spot("spot");

  // 5 is the smallest unit count that draws a spot light in one pass and 4 the largest that needs
  // two, so an error of one in the limit is caught.
  for (int lUnits : {32, 5, 4}) {
    CAPTURE(lUnits);
    kestest::cLitMaterialRig rig(lUnits);
    for (const cClass& c : vClasses) {
      CAPTURE(c.msFragment);
      iMaterial* pMat = c.mpCreate(rig);
      const std::string sVertex = c.msVertex, sFragment = c.msFragment;
      CHECK(ProgramName(pMat->GetVertexProgram(eMaterialRenderType_Light, 0, &point)) == sVertex + "_vp.cg");
      CHECK(ProgramName(pMat->GetVertexProgram(eMaterialRenderType_Light, 0, &spot)) == sVertex + "_Spot_vp.cg");
      // The light pass without a light has no program to fall back on; callers get null and must
      // be ready for it.
      CHECK(pMat->GetVertexProgram(eMaterialRenderType_Light, 0, nullptr) == nullptr);
      CHECK(ProgramName(pMat->GetFragmentProgram(eMaterialRenderType_Light, 0, &point)) == sFragment + "_fp.cg");
      if (lUnits >= 5) {
        CHECK(ProgramName(pMat->GetFragmentProgram(eMaterialRenderType_Light, 0, &spot)) == sFragment + "_Spot_fp.cg");
        CHECK(pMat->GetNumOfPasses(eMaterialRenderType_Light, &spot) == 1);
      } else {
        // The first pass uses the same program whatever the class, because it does not depend on
        // the material's own maps. The second carries the class's stem. Pass indices start at 0
        // but the file names count from 1, so pass 1 is "_pass2".
        CHECK(ProgramName(pMat->GetFragmentProgram(eMaterialRenderType_Light, 0, &spot)) ==
              "Diffuse_Light_Spot_fp_pass1.cg");
        CHECK(ProgramName(pMat->GetFragmentProgram(eMaterialRenderType_Light, 1, &spot)) ==
              sFragment + "_Spot_fp_pass2.cg");
        CHECK(pMat->GetNumOfPasses(eMaterialRenderType_Light, &spot) == 2);
      }
      // The split concerns spot lights alone: a point light stays at one pass even with 4 units.
      CHECK(pMat->GetNumOfPasses(eMaterialRenderType_Light, &point) == 1);

      // Every named program loaded.
      for (eMaterialRenderType aType : {eMaterialRenderType_Z, eMaterialRenderType_Diffuse}) {
        CHECK(ProgramName(pMat->GetVertexProgram(aType, 0, nullptr)) == "Diffuse_Color_vp.cg");
      }
      CHECK(ProgramName(pMat->GetFragmentProgram(eMaterialRenderType_Z, 0, nullptr)) == "Ambient_Color_fp.cg");
      CHECK(ProgramName(pMat->GetFragmentProgram(eMaterialRenderType_Diffuse, 0, nullptr)) == "Diffuse_Color_fp.cg");
      delete pMat;
    }
    CHECK_FALSE(rig.Logged("ERROR"));
  }
}

TEST_CASE("the texture of every unit and the modes of every pass") {
  struct cSetup {
    int mlUnits;
    const char* msKeyword;
  };
  // The four setups cover a class with both maps, one with the normal map, and two with neither,
  // each drawing spots in one pass (32 units) or in two (4 units).
  for (const cSetup& setup : {cSetup{32, "bumpcolorspecular"}, cSetup{4, "bumpcolorspecular"}, cSetup{32, "diffuse"},
                              cSetup{4, "diffusespecular"}}) {
    CAPTURE(setup.mlUnits);
    CAPTURE(setup.msKeyword);
    // With 4 image units "bumpcolorspecular" gives the bump class.
    kestest::cLitMaterialRig rig(setup.mlUnits);
    cTextures tex(rig);
    iMaterial* pMat = rig.Create(setup.msKeyword);
    tex.Fill(pMat);
    iMaterial_BaseLight* pLit = dynamic_cast<iMaterial_BaseLight*>(pMat);
    REQUIRE(pLit != nullptr);
    // The expected units are built from the class's own answers, so one set of tables serves the
    // four setups. These answers must agree with what GetTexture does, and that is what the
    // comparisons below verify.
    const bool bBump = pLit->UsesNormalMap();
    const bool bSpec = pLit->UsesSpecularMap();
    const bool bTwoPass = setup.mlUnits < 5;
    CHECK(pLit->IsTwoPassSpot() == bTwoPass);

    // Looked up after the create, when the material has already had its shared textures loaded.
    // Comparing these pointers with the material's answers also shows that it uses the manager's
    // copy and not one of its own.
    iTexture* pNormalization = static_cast<iTexture*>(rig.Textures()->GetByName("Normalization"));
    iTexture* pNegReject = static_cast<iTexture*>(rig.Textures()->GetByName("core_spot_negative_reject"));
    REQUIRE(pNormalization != nullptr);
    REQUIRE(pNegReject != nullptr);

    cLight3DPoint point("point");
    point.SetFalloffMap(tex.mpFalloff);
    cLight3DSpot spot("spot");
    spot.SetFalloffMap(tex.mpFalloff);
    spot.SetTexture(tex.mpSpot);

    iTexture* pN = bBump ? tex.mpNMap : nullptr;
    iTexture* pS = bSpec ? tex.mpSpecular : nullptr;
    // The unit numbers are a contract with the fragment programs. The layout is the same for the
    // classes: a map the class does not read leaves a gap at its unit, and the others do not move
    // up. The specular map stays in unit 6 although 4 and 5 are empty for a point light.
    const tUnits vPoint = {tex.mpDiffuse, pN, pNormalization, tex.mpFalloff, nullptr, nullptr, pS, nullptr};
    CHECK(Units(pMat, eMaterialRenderType_Light, 0, &point) == vPoint);
    CHECK(pMat->GetBlendMode(eMaterialRenderType_Light, 0, &point) == eMaterialBlendMode_Add);
    CHECK(pMat->GetChannelMode(eMaterialRenderType_Light, 0, &point) == eMaterialChannelMode_RGBA);

    if (bTwoPass) {
      // The split works through destination alpha. Pass 0 replaces the alpha channel alone, using
      // the falloff map and the negative reject map; pass 1 then adds the lit colour weighted by
      // that alpha. Swapping the passes would weight the light by whatever alpha was left before.
      const tUnits vPass0 = {tex.mpFalloff, pNegReject, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
      const tUnits vPass1 = {tex.mpDiffuse, pN, pNormalization, tex.mpSpot, nullptr, nullptr, nullptr, nullptr};
      CHECK(Units(pMat, eMaterialRenderType_Light, 0, &spot) == vPass0);
      CHECK(Units(pMat, eMaterialRenderType_Light, 1, &spot) == vPass1);
      CHECK(pMat->GetBlendMode(eMaterialRenderType_Light, 0, &spot) == eMaterialBlendMode_Replace);
      CHECK(pMat->GetBlendMode(eMaterialRenderType_Light, 1, &spot) == eMaterialBlendMode_DestAlphaAdd);
      // An index past the two passes gives the plain additive mode and not an error.
      CHECK(pMat->GetBlendMode(eMaterialRenderType_Light, 2, &spot) == eMaterialBlendMode_Add);
      CHECK(pMat->GetChannelMode(eMaterialRenderType_Light, 0, &spot) == eMaterialChannelMode_A);
      CHECK(pMat->GetChannelMode(eMaterialRenderType_Light, 1, &spot) == eMaterialChannelMode_RGBA);
    } else {
      // With the specular map in unit 6, this layout reaches seven units, matching the 7 units the
      // colour-specular class asks for.
      const tUnits vSpot = {tex.mpDiffuse, pN, pNormalization, tex.mpFalloff, tex.mpSpot, pNegReject, pS, nullptr};
      CHECK(Units(pMat, eMaterialRenderType_Light, 0, &spot) == vSpot);
      CHECK(pMat->GetBlendMode(eMaterialRenderType_Light, 0, &spot) == eMaterialBlendMode_Add);
      CHECK(pMat->GetChannelMode(eMaterialRenderType_Light, 0, &spot) == eMaterialChannelMode_RGBA);
    }

    // The depth pass reads the diffuse map, and the diffuse pass reads the illumination map; both
    // put it in unit 0.
    const tUnits vZ = {tex.mpDiffuse, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    const tUnits vDiffuse = {tex.mpIllum, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    CHECK(Units(pMat, eMaterialRenderType_Z, 0, nullptr) == vZ);
    CHECK(Units(pMat, eMaterialRenderType_Diffuse, 0, nullptr) == vDiffuse);
    // A render type that is no real pass must give null for each unit, even with a light and
    // filled slots.
    CHECK(Units(pMat, eMaterialRenderType_LastEnum, 0, &point) == tUnits{});

    // Modes outside the light pass, and the light and eye the vertex programs need.
    CHECK(pMat->GetBlendMode(eMaterialRenderType_Z, 0, nullptr) == eMaterialBlendMode_Replace);
    CHECK(pMat->GetBlendMode(eMaterialRenderType_Diffuse, 0, nullptr) == eMaterialBlendMode_Add);
    CHECK(pMat->GetFragmentProgramSetup(eMaterialRenderType_Z, 0, nullptr) == &gAmbProgramSetup);
    CHECK(pMat->GetFragmentProgramSetup(eMaterialRenderType_Light, 0, &point) == nullptr);
    CHECK(pMat->VertexProgramUsesLight(eMaterialRenderType_Light, 0, &point));
    CHECK_FALSE(pMat->VertexProgramUsesLight(eMaterialRenderType_Z, 0, nullptr));
    // Only the classes with specular light need the eye position, so the expected value comes from
    // the class instead of being fixed.
    CHECK(pMat->VertexProgramUsesEye(eMaterialRenderType_Light, 0, &point) == pLit->UsesEye());
    CHECK_FALSE(pMat->VertexProgramUsesEye(eMaterialRenderType_Diffuse, 0, nullptr));
    for (int lPass = 0; lPass < 2; ++lPass) {
      CHECK(pMat->GetTextureBlend(0, eMaterialRenderType_Light, lPass, &spot) == eMaterialBlendMode_None);
    }
    CHECK(pMat->GetNumOfPasses(eMaterialRenderType_Z, nullptr) == 1);
    CHECK(pMat->GetNumOfPasses(eMaterialRenderType_Diffuse, nullptr) == 1);
    delete pMat;
  }
}

TEST_CASE("flags, slots listed, alpha only in the Z pass, and the diffuse pass only with illumination") {
  kestest::cLitMaterialRig rig;

  struct cCase {
    const char* msKeyword;
    std::vector<eMaterialTexture> mvSlots;
    bool mbEye;
  };
  // The specular slot belongs to the colour-specular class alone: the other two specular classes
  // need the eye but list no specular map. The order of the slots counts, since the lists are
  // compared as vectors.
  const cCase vCases[] = {
      {"diffuse", {eMaterialTexture_Diffuse, eMaterialTexture_Illumination}, false},
      {"bump", {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Illumination}, false},
      {"diffusespecular", {eMaterialTexture_Diffuse, eMaterialTexture_Illumination}, true},
      {"bumpspecular", {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Illumination}, true},
      {"bumpcolorspecular",
       {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Specular, eMaterialTexture_Illumination},
       true},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msKeyword);
    iMaterial* pMat = rig.Create(c.msKeyword);
    std::vector<eMaterialTexture> vSlots;
    std::vector<std::string> vSuffixes;
    for (const cTextureType& type : pMat->GetTextureTypes()) {
      vSlots.push_back(type.mType);
      vSuffixes.push_back(type.msSuffix);
    }
    CHECK(vSlots == c.mvSlots);
    CHECK(vSuffixes.front() == "");
    CHECK(vSuffixes.back() == "_illum");
    CHECK(dynamic_cast<iMaterial_BaseLight*>(pMat)->UsesEye() == c.mbEye);
    CHECK(pMat->UsesLights());
    CHECK_FALSE(pMat->IsTransperant());
    CHECK_FALSE(pMat->IsGlowing());
    // These materials are drawn through their programs, textures and modes per pass. They refuse
    // the StartRendering protocol that the 2D lit material follows.
    CHECK_FALSE(pMat->StartRendering(eMaterialRenderType_Diffuse, nullptr, nullptr));
    CHECK(pMat->GetType(eMaterialRenderType_Diffuse) == 1);

    CHECK(pMat->UsesType(eMaterialRenderType_Z));
    CHECK(pMat->UsesType(eMaterialRenderType_Light));
    // The slots of a freshly created material are empty, so with no illumination map there is
    // nothing for the diffuse pass to add and it is skipped.
    CHECK_FALSE(pMat->UsesType(eMaterialRenderType_Diffuse));
    CHECK(pMat->GetAlphaMode(eMaterialRenderType_Z, 0, nullptr) == eMaterialAlphaMode_Solid);
    // The flag changes the answer of the depth pass only. The same query is made before and after
    // it is set, so a material that answered Trans from the start would fail.
    pMat->SetHasAlpha(true);
    CHECK(pMat->GetAlphaMode(eMaterialRenderType_Z, 0, nullptr) == eMaterialAlphaMode_Trans);
    CHECK(pMat->GetAlphaMode(eMaterialRenderType_Light, 0, nullptr) == eMaterialAlphaMode_Solid);
    CHECK(pMat->GetAlphaMode(eMaterialRenderType_Diffuse, 0, nullptr) == eMaterialAlphaMode_Solid);
    delete pMat;
  }

  // This one comes from a material file through the manager, which fills the illumination slot. It
  // must go back through the manager's Destroy and not a plain delete.
  iMaterial* pGlowing = rig.Materials()->CreateMaterial("diffuse.mat");
  REQUIRE(pGlowing != nullptr);
  CHECK(pGlowing->UsesType(eMaterialRenderType_Diffuse));
  rig.Materials()->Destroy(pGlowing);
}

TEST_CASE("without programs and textures the lit material answers null and draws nothing of them") {
  kestest::cLitMaterialRig rig;
  // The directories have to go before the create, since programs and the normalization map are
  // looked for while the material is being built.
  rig.mpResources->ClearResourceDirs();
  iMaterial* pMat = rig.Create("bumpspecular");
  cLight3DPoint point("point");
  CHECK(pMat->GetVertexProgram(eMaterialRenderType_Light, 0, &point) == nullptr);
  CHECK(pMat->GetFragmentProgram(eMaterialRenderType_Z, 0, nullptr) == nullptr);
  CHECK(Units(pMat, eMaterialRenderType_Light, 0, &point) == tUnits{});
  // The test asks for no spot light, yet the spot program is reported missing: the programs are
  // loaded with the material and not at first use.
  CHECK(rig.Logged("Couldn't load program 'BumpSpec_Light_Spot_fp.cg'"));
  CHECK(rig.Logged("Couldn't find 0-face 'Normalization_pos_x', for cubemap 'Normalization'"));
  delete pMat;
}

TEST_CASE("the 2D lit material sets and resets the graphics state of each pass") {
  kestest::cLitMaterialRig rig;
  cTextures tex(rig);
  cRenderer2D renderer;
  // The light pass takes its light texture from the renderer and not from a material slot, so it
  // is set here and expected in unit 1 further down.
  renderer.SetLightTexture(tex.mpSpot);
  // The image manager may be null because the material works in texture mode and is given no atlas
  // images.
  iMaterial* pMat = new cMaterial_BumpSpec2D("bs2d", rig.mpLowLevel, nullptr, rig.Textures(), &renderer,
                                             rig.mpResources->GetGpuProgramManager(), eMaterialPicture_Texture,
                                             rig.mpGraphics->GetRenderer3D());
  tex.Fill(pMat);

  CHECK(pMat->GetType(eMaterialRenderType_Z) == 2);
  CHECK(pMat->GetType(eMaterialRenderType_Light) == 6);
  CHECK(pMat->GetType(eMaterialRenderType_Diffuse) == 6);
  CHECK(pMat->GetBatchFlags(eMaterialRenderType_Z) == 14);
  // 15 is 14 with the lowest bit added, so the light pass hands one more flag to the batch than
  // the depth pass does.
  CHECK(pMat->GetBatchFlags(eMaterialRenderType_Light) == 15);
  CHECK_FALSE(pMat->NextPass(eMaterialRenderType_Light));
  CHECK(pMat->UsesLights());
  // Unlike the 3D lit classes it offers no vertex program; its passes are set up through the
  // graphics state checked below.
  CHECK(pMat->GetVertexProgram(eMaterialRenderType_Light, 0, nullptr) == nullptr);
  std::vector<std::string> vSuffixes;
  for (const cTextureType& type : pMat->GetTextureTypes()) vSuffixes.push_back(type.msSuffix);
  CHECK(vSuffixes == std::vector<std::string>{"", "_bump"});

  auto Enabled = [](GLenum aeCap) { return glIsEnabled(aeCap) == GL_TRUE; };
  auto Int = [](GLenum aeName) {
    GLint lValue = 0;
    glGetIntegerv(aeName, &lValue);
    return lValue;
  };
  // Leaves the queried unit active. Code that reads a per-unit value afterwards, such as a texture
  // binding, must select its unit again.
  auto Env = [](int alUnit, GLenum aeName) {
    glActiveTexture(GL_TEXTURE0 + alUnit);
    GLint lValue = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, aeName, &lValue);
    return lValue;
  };

  CHECK(pMat->StartRendering(eMaterialRenderType_Z, nullptr, nullptr));
  CHECK_FALSE(Enabled(GL_BLEND));
  CHECK(Enabled(GL_ALPHA_TEST));
  CHECK(Int(GL_ALPHA_TEST_FUNC) == GL_GEQUAL);
  // Replace takes alpha from the texture alone, so vertex alpha cannot push a texel over or under
  // the alpha test. EndRendering has to put Modulate back, or later drawing would lose its vertex
  // alpha.
  CHECK(Env(0, GL_COMBINE_ALPHA) == GL_REPLACE);
  pMat->EndRendering(eMaterialRenderType_Z);
  CHECK_FALSE(Enabled(GL_ALPHA_TEST));
  CHECK(Env(0, GL_COMBINE_ALPHA) == GL_MODULATE);

  cLight3DPoint light("light");
  light.SetDiffuseColor(cColor(1, 0.5f, 0.25f, 1));
  light.SetFarAttenuation(10);
  CHECK(pMat->StartRendering(eMaterialRenderType_Light, nullptr, &light));
  CHECK(Enabled(GL_BLEND));
  // One and one as factors sum the lights: 0.3 in the frame plus 0.2 from this light gives 0.5.
  CHECK(Int(GL_BLEND_SRC_RGB) == GL_ONE);
  CHECK(Int(GL_BLEND_DST_RGB) == GL_ONE);
  // The 2D binding is kept per texture unit, so the unit must be made active before its binding is
  // read.
  glActiveTexture(GL_TEXTURE0);
  CHECK(Int(GL_TEXTURE_BINDING_2D) == tex.mpNMap->GetHandle());
  glActiveTexture(GL_TEXTURE1);
  CHECK(Int(GL_TEXTURE_BINDING_2D) == tex.mpSpot->GetHandle());
  pMat->EndRendering(eMaterialRenderType_Light);

  CHECK(pMat->StartRendering(eMaterialRenderType_Diffuse, nullptr, nullptr));
  // Under the default add equation the result is source times frame plus frame times frame alpha.
  // A source of 0.8 over a frame of 0.5 with alpha 0.4 gives 0.4 + 0.2 = 0.6.
  CHECK(Int(GL_BLEND_SRC_RGB) == GL_DST_COLOR);
  CHECK(Int(GL_BLEND_DST_RGB) == GL_DST_ALPHA);
  CHECK(Env(0, GL_COMBINE_RGB) == GL_ADD);
  // The second operand of the add is one minus alpha: an alpha of 1 adds nothing and an alpha of
  // 0.25 adds 0.75.
  CHECK(Env(0, GL_OPERAND1_RGB) == GL_ONE_MINUS_SRC_ALPHA);
  pMat->EndRendering(eMaterialRenderType_Diffuse);
  CHECK_FALSE(Enabled(GL_BLEND));
  // Combiner and operand must both return to the OpenGL defaults, because they stay set on the
  // unit and would otherwise change the next material drawn with it.
  CHECK(Env(0, GL_COMBINE_RGB) == GL_MODULATE);
  CHECK(Env(0, GL_OPERAND1_RGB) == GL_SRC_COLOR);
  delete pMat;
}
