// The material file format: the attributes of Main with their defaults, the units read only
// for the slots the material lists, the keywords of targets, wraps and animation modes in any
// case, and a log line with null for every broken file; the reader alone, without a context.
#include <doctest/doctest.h>
#include <epoxy/gl.h>
#include <tinyxml.h>

#include <string>

#include "LitMaterialRig.h"
#include "graphics/Material_BumpColorSpec.h"
#include "graphics/Material_Diffuse.h"
#include "graphics/Texture.h"
#include "impl/SDLTexture.h"
#include "resources/MaterialFile.h"
#include "resources/MaterialManager.h"
#include "system/XmlFile.h"

using namespace kes;

namespace {

// Asks GL itself for a wrap parameter, so the tests see what reached the texture object and not
// what a getter reports. It needs a current context and a 2D or cube texture, since every target
// but the cube map is bound as GL_TEXTURE_2D. The texture is bound on whichever unit is active,
// and that binding is 0 afterwards.
GLint WrapOf(iTexture* apTexture, GLenum aeParam) {
  const GLenum eTarget = apTexture->GetTarget() == eTextureTarget_CubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  GLint lValue = 0;
  glBindTexture(eTarget, static_cast<GLuint>(apTexture->GetHandle()));
  glGetTexParameteriv(eTarget, aeParam, &lValue);
  glBindTexture(eTarget, 0);
  return lValue;
}

}  // namespace

// Walks one full file from load to release: the class chosen by its type, the flags of Main, two
// units with different settings, and the textures given back on Destroy.
TEST_CASE("a material file sets the flags and the textures of the slots its type lists") {
  kestest::cLitMaterialRig rig;
  cMaterialManager* pManager = rig.Materials();

  // The extension asked for does not matter: "diffuse.dae" ends up as the material "diffuse.mat",
  // as the name check below shows.
  iMaterial* pMat = pManager->CreateMaterial("diffuse.dae");
  REQUIRE(pMat != nullptr);
  CHECK(pMat->GetName() == "diffuse.mat");
  CHECK(dynamic_cast<cMaterial_Diffuse*>(pMat) != nullptr);
  CHECK(pMat->GetHasAlpha());
  CHECK_FALSE(pMat->GetDepthTest());
  CHECK(pMat->GetValue() == doctest::Approx(0.5f));
  CHECK(pMat->GetPhysicsMaterial() == "Wood");

  // The first of two Diffuse units counts.
  iTexture* pDiffuse = pMat->GetTexture(eMaterialTexture_Diffuse);
  // The lookups come before the REQUIREs on purpose: a missing slot gives null, and the checks
  // further down dereference both pointers.
  iTexture* pIllum = pMat->GetTexture(eMaterialTexture_Illumination);
  REQUIRE(pDiffuse != nullptr);
  REQUIRE(pIllum != nullptr);
  CHECK(pDiffuse->GetName() == "wall.png");
  CHECK(pIllum->GetName() == "glow.png");
  // The two units differ in mipmaps and wrap, so a setting read from the wrong unit, or one shared
  // by both, fails here.
  CHECK_FALSE(pDiffuse->UsesMipMaps());
  CHECK(pIllum->UsesMipMaps());
  CHECK(pDiffuse->GetAnimMode() == eTextureAnimMode_None);
  CHECK(pDiffuse->GetFrameTime() == doctest::Approx(1.0f));
  CHECK(WrapOf(pDiffuse, GL_TEXTURE_WRAP_S) == GL_CLAMP_TO_EDGE);
  CHECK(WrapOf(pDiffuse, GL_TEXTURE_WRAP_T) == GL_CLAMP_TO_EDGE);
  // GL_CLAMP and GL_CLAMP_TO_EDGE are different GL modes, so this tells the two clamp keywords
  // apart.
  CHECK(WrapOf(pIllum, GL_TEXTURE_WRAP_S) == GL_CLAMP);
  // The material owns one user of each texture.
  CHECK(pDiffuse->GetUserCount() == 1);

  // The material was the one user of wall.png, so destroying it must drop the texture from the
  // texture manager as well. The pointers fetched above must not be used after this.
  pManager->Destroy(pMat);
  CHECK(rig.Textures()->GetByName("wall.png") == nullptr);
}

// Covers the values that stand when an attribute is absent: no alpha, depth test on, value 1 and
// the physics material "Default". The name is given without an extension here.
TEST_CASE("a file with only Type gets every default and no texture") {
  kestest::cLitMaterialRig rig;
  iMaterial* pMat = rig.Materials()->CreateMaterial("defaults");
  REQUIRE(pMat != nullptr);
  CHECK_FALSE(pMat->GetHasAlpha());
  CHECK(pMat->GetDepthTest());
  CHECK(pMat->GetValue() == doctest::Approx(1.0f));
  CHECK(pMat->GetPhysicsMaterial() == "Default");
  // LastEnum is the number of slots, so the loop covers them all, including those this material
  // type never uses.
  for (int i = 0; i < eMaterialTexture_LastEnum; ++i)
    CHECK(pMat->GetTexture(static_cast<eMaterialTexture>(i)) == nullptr);
  rig.Materials()->Destroy(pMat);
}

// The type decides which units matter. A unit in any other slot must neither fill the slot nor
// cause a load, even when its file does not exist.
TEST_CASE("units of slots the type does not list are not read") {
  kestest::cLitMaterialRig rig;
  cMaterialManager* pManager = rig.Materials();

  SUBCASE("a diffuse material ignores a normal map") {
    iMaterial* pMat = pManager->CreateMaterial("onlynmap.mat");
    REQUIRE(pMat != nullptr);
    for (int i = 0; i < eMaterialTexture_LastEnum; ++i)
      CHECK(pMat->GetTexture(static_cast<eMaterialTexture>(i)) == nullptr);
    // An empty slot alone would not prove that nothing was loaded, so the texture manager is asked
    // too.
    CHECK(rig.Textures()->GetByName("wall.png") == nullptr);
    pManager->Destroy(pMat);
  }
  SUBCASE("a bump-specular material ignores its (missing) specular map and an empty File") {
    iMaterial* pMat = pManager->CreateMaterial("bumpspec.mat");
    REQUIRE(pMat != nullptr);
    CHECK(pMat->GetTexture(eMaterialTexture_Diffuse) != nullptr);
    // Both slots hold the same texture object: the manager shares it and counts a user for each
    // slot, hence a count of 2 where the first test has 1.
    CHECK(pMat->GetTexture(eMaterialTexture_NMap) == pMat->GetTexture(eMaterialTexture_Diffuse));
    CHECK(pMat->GetTexture(eMaterialTexture_NMap)->GetUserCount() == 2);
    CHECK(pMat->GetTexture(eMaterialTexture_Specular) == nullptr);
    CHECK(pMat->GetTexture(eMaterialTexture_Illumination) == nullptr);
    // A texture that fails to load leaves its name in the log, as the missingtex.mat case further
    // down shows. No mention of the name means that no load was tried.
    CHECK_FALSE(rig.Logged("nowhere.png"));
    pManager->Destroy(pMat);
  }
}

// One material with four differently set units. It has to be of the class that lists Specular,
// because the bump-specular one leaves that slot empty.
TEST_CASE("unit keywords choose target, wrap and animation in any case") {
  kestest::cLitMaterialRig rig;
  iMaterial* pMat = rig.Materials()->CreateMaterial("targets.mat");
  REQUIRE(pMat != nullptr);
  REQUIRE(dynamic_cast<cMaterial_BumpColorSpec*>(pMat) != nullptr);

  iTexture* pDiffuse = pMat->GetTexture(eMaterialTexture_Diffuse);
  iTexture* pNMap = pMat->GetTexture(eMaterialTexture_NMap);
  iTexture* pSpec = pMat->GetTexture(eMaterialTexture_Specular);
  iTexture* pIllum = pMat->GetTexture(eMaterialTexture_Illumination);
  REQUIRE(pDiffuse != nullptr);
  REQUIRE(pNMap != nullptr);
  REQUIRE(pSpec != nullptr);
  REQUIRE(pIllum != nullptr);

  CHECK(pDiffuse->GetTarget() == eTextureTarget_2D);
  CHECK(WrapOf(pDiffuse, GL_TEXTURE_WRAP_S) == GL_REPEAT);  // "Mirror" is no wrap keyword
  CHECK(pNMap->GetTarget() == eTextureTarget_CubeMap);
  CHECK(pNMap->GetName() == "sky");
  CHECK(pSpec->GetTarget() == eTextureTarget_1D);
  // Looping wins over the cube target.
  CHECK(pIllum->GetTarget() == eTextureTarget_2D);
  // The frame count proves that the unit was loaded as an animation of three images and not as a
  // single picture.
  CHECK(dynamic_cast<cSDLTexture*>(pIllum)->GetFrameNum() == 3);
  CHECK(pIllum->GetAnimMode() == eTextureAnimMode_Loop);
  CHECK(pIllum->GetFrameTime() == doctest::Approx(0.25f));

  // The manager's step reaches the material, the texture manager's step the animation.
  rig.mpResources->Update(0.25f);
  // The count runs in frames: a step of 0.25 divided by the frame time of 0.25 advances it by 1.
  CHECK(pIllum->GetTimeCount() == doctest::Approx(1.0f));
  rig.Materials()->Destroy(pMat);
}

// Checks the keyword functions directly, without files or textures. Each has a fallback for a word
// it does not know: 2D for targets, Repeat for wraps and None for animation modes.
TEST_CASE("keyword tables") {
  struct cTarget {
    const char* msKeyword;
    eTextureTarget mTarget;
  };
  // The empty string stands for a missing attribute and "rect" for an unknown word; both give 2D.
  for (const cTarget& c :
       {cTarget{"cube", eTextureTarget_CubeMap}, cTarget{"CUBE", eTextureTarget_CubeMap},
        cTarget{"1d", eTextureTarget_1D}, cTarget{"1D", eTextureTarget_1D}, cTarget{"2D", eTextureTarget_2D},
        cTarget{"3d", eTextureTarget_3D}, cTarget{"", eTextureTarget_2D}, cTarget{"rect", eTextureTarget_2D}}) {
    CAPTURE(c.msKeyword);
    CHECK(MaterialUnitTarget(c.msKeyword) == c.mTarget);
  }

  struct cWrap {
    const char* msKeyword;
    eTextureWrap mWrap;
  };
  // "clamptoborder" begins like a known keyword but still gives Repeat, so the whole word has to
  // match.
  for (const cWrap& c : {cWrap{"Repeat", eTextureWrap_Repeat}, cWrap{"CLAMP", eTextureWrap_Clamp},
                         cWrap{"ClampToEdge", eTextureWrap_ClampToEdge}, cWrap{"clamptoborder", eTextureWrap_Repeat},
                         cWrap{"", eTextureWrap_Repeat}}) {
    CAPTURE(c.msKeyword);
    CHECK(MaterialUnitWrap(c.msKeyword) == c.mWrap);
  }

  struct cAnim {
    const char* msKeyword;
    eTextureAnimMode mMode;
  };
  for (const cAnim& c : {cAnim{"None", eTextureAnimMode_None}, cAnim{"LOOP", eTextureAnimMode_Loop},
                         cAnim{"Oscillate", eTextureAnimMode_Oscillate}, cAnim{"pingpong", eTextureAnimMode_None}}) {
    CAPTURE(c.msKeyword);
    CHECK(MaterialUnitAnimMode(c.msKeyword) == c.mMode);
  }

  // The names stand in the order of the slot enum and are indexed by it. A slot added to the enum
  // needs a name here too, or the loop reads past the end of the array.
  const char* vSlots[] = {"Diffuse", "NMap", "Specular", "Alpha", "Illumination", "CubeMap", "Refraction"};
  for (int i = 0; i < eMaterialTexture_LastEnum; ++i) {
    CHECK(MaterialUnitName(static_cast<eMaterialTexture>(i)) == vSlots[i]);
  }
  // One past the last slot and one before the first both give an empty name, so an index out of
  // range never reaches a table.
  CHECK(MaterialUnitName(eMaterialTexture_LastEnum).empty());
  CHECK(MaterialUnitName(static_cast<eMaterialTexture>(-1)).empty());
}

// Runs through the failures one by one with the same manager, so anything a failed load leaves
// behind would show up in the cases after it.
TEST_CASE("broken files give null with their log lines and leave nothing loaded") {
  kestest::cLitMaterialRig rig;
  cMaterialManager* pManager = rig.Materials();

  struct cCase {
    const char* msFile;
    const char* msReason;  // logged before "Couldn't load material"; null for none
  };
  // Each file breaks at a different stage, from XML that does not parse to a texture that cannot
  // be found. The expected texts must match the logged ones to the letter, line break included.
  const cCase vCases[] = {
      {"nomain.mat", "Main child not found.\n"},
      {"notype.mat", "Type not found.\n"},
      {"unknowntype.mat", "Invalid material type 'Marble'\n"},
      {"nounits.mat", "TextureUnits child not found.\n"},
      {"missingtex.mat", "Couldn't texture 'nowhere.png'\n"},
      {"broken.mat", nullptr},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msFile);
    // The log grows through the whole test. Remembering its length lets the checks look at this
    // case's lines alone.
    const size_t lBefore = rig.LogText().size();
    CHECK(pManager->CreateMaterial(c.msFile) == nullptr);
    const std::string sNew = rig.LogText().substr(lBefore);
    const std::string sFailure = std::string("Couldn't load material '") + c.msFile + "'\n";
    CHECK(sNew.find(sFailure) != std::string::npos);
    if (c.msReason) {
      CHECK(sNew.find(c.msReason) != std::string::npos);
      // The reason has to come before the general failure line, so the log reads from cause to
      // result.
      CHECK(sNew.find(c.msReason) < sNew.find(sFailure));
    } else {
      // The first and the last match being at the same place means that there is no second error
      // line.
      CHECK(sNew.find("ERROR: ") == sNew.rfind("ERROR: "));  // the failure line only
    }
    // A failed material must not stay registered, or a later request for the name would find it.
    CHECK(pManager->GetByName(c.msFile) == nullptr);
    // The count is static and so shared by all managers. A failure path that returned without
    // restoring it would shift the count for whatever is loaded next.
    CHECK(iResourceManager::mlTabCount == 0);
  }
  // The texture the failed material had already loaded was given back.
  CHECK(rig.Textures()->GetByName("wall.png") == nullptr);

  // A file that cannot be found takes another path than a broken one: the line says "create" and
  // not "load", and it carries the name with .mat added.
  CHECK(pManager->CreateMaterial("nosuchfile") == nullptr);
  CHECK(rig.Logged("Couldn't create material 'nosuchfile.mat'\n"));
}

TEST_CASE("a number that is not finite is reported once, by the load, however often the file is read") {
  kestest::cLitMaterialRig rig;
  cMaterialManager* pManager = rig.Materials();
  const std::string sPath = kestest::DataPath("graphics/mat/badnumbers.mat");
  const size_t lBefore = rig.LogText().size();
  // These two calls come before the create and go to the same file. If either of them logged the
  // bad numbers as well, the search below would find a second match.
  pManager->PrepareTextures("badnumbers");
  CHECK(pManager->GetPhysicsMaterialName("badnumbers.mat") == "Wood");
  iMaterial* pMat = pManager->CreateMaterial("badnumbers.mat");
  REQUIRE(pMat != nullptr);
  // Both bad numbers fall back to their default of 1, and the material is still created.
  CHECK(pMat->GetValue() == 1);
  CHECK(pMat->GetTexture(eMaterialTexture_Diffuse)->GetFrameTime() == 1);
  const std::string sNew = rig.LogText().substr(lBefore);
  for (const std::string& sWarning : {"Number 'inf' of Value in '" + sPath + "' is not a finite number",
                                      "Number 'nan' of AnimFrameTime in '" + sPath + "' is not a finite number"}) {
    CAPTURE(sWarning);
    CHECK(sNew.find(sWarning) != std::string::npos);
    // With the match above proved to exist, equal first and last positions mean that the warning
    // was logged exactly once.
    CHECK(sNew.find(sWarning) == sNew.rfind(sWarning));
  }
  pManager->Destroy(pMat);
}

// Calls the reader on XML held in memory. It reports what was present in flags and leaves it to
// the caller to decide what counts as an error.
TEST_CASE("the reader tells which required parts a file lacks and reads every slot's unit") {
  struct cCase {
    const char* msText;
    bool mbMain, mbType, mbUnits;
  };
  // The third case shows that an empty Type still counts as present; the fourth shows that units
  // are found even when Main is missing.
  const cCase vCases[] = {
      {"<M/>", false, false, false},
      {"<M><Main/></M>", true, false, false},
      {"<M><Main Type=''/><TextureUnits/></M>", true, true, true},
      {"<M><TextureUnits><Diffuse File='a.png'/></TextureUnits></M>", false, false, true},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msText);
    TiXmlDocument doc;
    tString sReason;
    REQUIRE(ParseXmlText(doc, c.msText, sReason));
    // A fresh result for each case, so no flag can be left over from the one before.
    cMaterialFile file;
    ReadMaterialFile(doc.RootElement(), "case.mat", true, file);
    CHECK(file.mbHasMain == c.mbMain);
    CHECK(file.mbHasType == c.mbType);
    CHECK(file.mbHasUnits == c.mbUnits);
    CHECK(file.msPhysicsMaterial == "Default");
  }

  // Every slot is read, whatever type the file names; a number that is not finite keeps its
  // default.
  TiXmlDocument doc;
  tString sReason;
  // The file names type diffuse but holds Refraction and NMap units, slots that a diffuse material
  // would not use.
  REQUIRE(ParseXmlText(doc,
                       "<M><Main Type='diffuse' Value='inf' PhysicsMaterial='Wood'/><TextureUnits>"
                       "<Refraction File='r.png' Type='cube' Wrap='clamp' AnimMode='loop' AnimFrameTime='0.5'/>"
                       "<NMap File='n.png' Mipmaps='false' AnimFrameTime='nan'/></TextureUnits></M>",
                       sReason));
  cMaterialFile file;
  ReadMaterialFile(doc.RootElement(), "slots.mat", true, file);
  CHECK(file.mfValue == 1);
  CHECK(file.msPhysicsMaterial == "Wood");
  const cMaterialFileUnit& refraction = file.mvUnits[eMaterialTexture_Refraction];
  CHECK(refraction.mbPresent);
  CHECK(refraction.msFile == "r.png");
  CHECK(refraction.mTarget == eTextureTarget_CubeMap);
  CHECK(refraction.mWrap == eTextureWrap_Clamp);
  CHECK(refraction.mAnimMode == eTextureAnimMode_Loop);
  // 0.5 can be held exactly in a float, so a plain comparison is enough.
  CHECK(refraction.mfFrameTime == 0.5f);
  const cMaterialFileUnit& nmap = file.mvUnits[eMaterialTexture_NMap];
  CHECK_FALSE(nmap.mbMipMaps);
  CHECK(nmap.mfFrameTime == 1);
  // A slot without an element keeps its place in the array, and mbPresent is what tells it from
  // one that was read.
  CHECK_FALSE(file.mvUnits[eMaterialTexture_Diffuse].mbPresent);
}
