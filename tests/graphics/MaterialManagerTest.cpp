// The material manager: materials shared by name with user counts, the texture settings that
// reach every loaded material, physics surface names read without loading anything, and the
// textures got ahead for a material, only those its type takes.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "LitMaterialRig.h"
#include "graphics/MaterialHandler.h"
#include "graphics/Texture.h"
#include "resources/MaterialManager.h"
#include "resources/TextureManager.h"

using namespace kes;

// Runs the material manager over a rig that each case builds afresh, so no loaded material, count
// or setting passes from one case to the next. Materials are asked for by name, looked at through
// their textures, and given back with one Destroy for each Create. What the manager did behind the
// scenes is read from the texture manager: GetByName tells whether a texture is loaded,
// GetPreparedNum how many wait to be taken. The last case goes to the material handler directly
// and so deletes its materials itself.
TEST_CASE("the same material asked for twice is one material with two users") {
  kestest::cLitMaterialRig rig;
  cMaterialManager* pManager = rig.Materials();

  iMaterial* pA = pManager->CreateMaterial("diffuse.mat");
  // Neither letter case nor extension counts in the name: "DIFFUSE.dae" finds the material loaded
  // as "diffuse.mat".
  iMaterial* pB = static_cast<iMaterial*>(pManager->Create("DIFFUSE.dae"));
  REQUIRE(pA != nullptr);
  CHECK(pA == pB);
  CHECK(pA->GetUserCount() == 2);
  // The second request adds a user to the material alone. Its texture keeps one user, so the end
  // of the material is also the end of wall.png, as checked below.
  CHECK(pA->GetTexture(eMaterialTexture_Diffuse)->GetUserCount() == 1);

  // Users go from 2 to 1, and the material must still be found. The next Destroy takes the count
  // to 0 and deletes it, after which pA must not be used.
  pManager->Destroy(pA);
  CHECK(pManager->GetByName("diffuse.mat") == pA);
  pManager->Destroy(pA);
  CHECK(pManager->GetByName("diffuse.mat") == nullptr);
  CHECK(rig.Textures()->GetByName("wall.png") == nullptr);

  // Left loaded: the module's shut-down deletes it with its textures.
  REQUIRE(pManager->CreateMaterial("diffuse") != nullptr);
}

TEST_CASE("texture settings reach loaded materials and later loads, each only when it changes") {
  kestest::cLitMaterialRig rig;
  // With these two answers the accepted anisotropy runs from 1 to 8; the anisotropy subcase tries
  // one value on either side of that range.
  rig.mpLowLevel->m_mapCaps[eGraphicCaps_AnisotropicFiltering] = 1;
  rig.mpLowLevel->m_mapCaps[eGraphicCaps_MaxAnisotropicDegree] = 8;
  cMaterialManager* pManager = rig.Materials();

  iMaterial* pMat = pManager->CreateMaterial("diffuse.mat");
  REQUIRE(pMat != nullptr);
  iTexture* pDiffuse = pMat->GetTexture(eMaterialTexture_Diffuse);
  iTexture* pIllum = pMat->GetTexture(eMaterialTexture_Illumination);
  CHECK(pDiffuse->GetFilter() == eTextureFilter_Bilinear);

  // doctest runs the whole case again for each subcase, so each one starts with a new rig,
  // bilinear textures and default settings.
  SUBCASE("filter") {
    pManager->SetTextureFilter(eTextureFilter_Trilinear);
    CHECK(pDiffuse->GetFilter() == eTextureFilter_Trilinear);
    CHECK(pIllum->GetFilter() == eTextureFilter_Trilinear);

    // The same filter again touches no texture.
    pDiffuse->SetFilter(eTextureFilter_Bilinear);
    pManager->SetTextureFilter(eTextureFilter_Trilinear);
    // Bilinear survives because the manager compares the new filter with the one it last stored,
    // not with what the texture holds now.
    CHECK(pDiffuse->GetFilter() == eTextureFilter_Bilinear);

    iMaterial* pLater = pManager->CreateMaterial("targets.mat");
    REQUIRE(pLater != nullptr);
    // A material loaded after the change gets the stored filter without a further call.
    CHECK(pLater->GetTexture(eMaterialTexture_NMap)->GetFilter() == eTextureFilter_Trilinear);
    pManager->Destroy(pLater);
  }

  SUBCASE("anisotropy") {
    // 0.5 is below 1 and 9 is above the card's 8. Both are refused outright rather than clamped,
    // so the degree stays at its initial 1.
    for (float fRefused : {0.5f, 9.0f}) {
      pManager->SetTextureAnisotropy(fRefused);
      CHECK(pManager->GetTextureAnisotropy() == doctest::Approx(1.0f));
    }
    pManager->SetTextureAnisotropy(4.0f);
    CHECK(pManager->GetTextureAnisotropy() == doctest::Approx(4.0f));
    CHECK(pDiffuse->GetAnisotropyDegree() == doctest::Approx(4.0f));
    CHECK(pIllum->GetAnisotropyDegree() == doctest::Approx(4.0f));

    // The capability is asked for at the call, not remembered: 2 lies in the range, yet it is
    // refused and 4 stays.
    rig.mpLowLevel->m_mapCaps[eGraphicCaps_AnisotropicFiltering] = 0;
    pManager->SetTextureAnisotropy(2.0f);
    CHECK(pManager->GetTextureAnisotropy() == doctest::Approx(4.0f));
  }

  SUBCASE("size level") {
    // Unlike the filter and the anisotropy, the size level acts only when a texture is loaded. The
    // shared diffuse texture keeps its size, while the specular one, loaded now, gets level 2.
    pManager->SetTextureSizeLevel(2);
    iMaterial* pLater = pManager->CreateMaterial("targets.mat");
    REQUIRE(pLater != nullptr);
    CHECK(pLater->GetTexture(eMaterialTexture_Diffuse) == pDiffuse);  // already loaded: unchanged
    CHECK(pLater->GetTexture(eMaterialTexture_Specular)->GetSizeLevel() == 2);
    pManager->Destroy(pLater);
  }

  pManager->Destroy(pMat);
}

TEST_CASE("physics surface names come from the loaded material or its file, loading nothing") {
  kestest::cLitMaterialRig rig;
  cMaterialManager* pManager = rig.Materials();

  // Nothing is loaded yet, so these names are read from the material files; a mesh's ".dae" name
  // leads to the material file too.
  CHECK(pManager->GetPhysicsMaterialName("diffuse.dae") == "Wood");
  CHECK(pManager->GetPhysicsMaterialName("defaults") == "Default");
  CHECK(pManager->GetPhysicsMaterialName("notype") == "Stone");
  // A file that is missing, cannot be parsed or has no Main element gives an empty name, not a
  // failure.
  CHECK(pManager->GetPhysicsMaterialName("missing.mat") == "");
  CHECK(pManager->GetPhysicsMaterialName("broken.mat") == "");
  CHECK(pManager->GetPhysicsMaterialName("nomain.mat") == "");
  CHECK(rig.Logged("Main child not found in '" + kestest::DataPath("graphics/mat/nomain.mat") + "'\n"));
  CHECK(pManager->GetByName("diffuse.mat") == nullptr);
  CHECK(rig.Textures()->GetByName("wall.png") == nullptr);

  iMaterial* pMat = pManager->CreateMaterial("diffuse.mat");
  REQUIRE(pMat != nullptr);
  // The file still says "Wood", so the answer "Metal" can only come from the loaded material,
  // which goes before its file.
  pMat->SetPhysicsMaterial("Metal");
  CHECK(pManager->GetPhysicsMaterialName("diffuse.mat") == "Metal");
  pManager->Destroy(pMat);
}

TEST_CASE("a material's textures are got ahead on workers, taken by its load, and the rest dropped on request") {
  kestest::cLitMaterialRig rig;
  cMaterialManager* pManager = rig.Materials();
  cTextureManager* pTextures = rig.Textures();

  pManager->PrepareTextures("diffuse.dae");  // named as a mesh names its material
  CHECK(pTextures->GetPreparedNum() == 2);   // its Diffuse and Illumination units
  pManager->PrepareTextures("nosuchmaterial");
  // Getting textures ahead is only a hint, so an unknown material is passed over without a log
  // line.
  CHECK_FALSE(rig.Logged("nosuchmaterial"));

  iMaterial* pMat = pManager->CreateMaterial("diffuse.mat");
  REQUIRE(pMat != nullptr);
  // The load took both prepared textures, 2 down to 0, instead of leaving copies waiting.
  CHECK(pTextures->GetPreparedNum() == 0);
  CHECK(pMat->GetTexture(eMaterialTexture_Diffuse) == pTextures->GetByName("wall.png"));
  CHECK(pMat->GetTexture(eMaterialTexture_Illumination) == pTextures->GetByName("glow.png"));

  pManager->PrepareTextures("diffuse");  // loaded already
  CHECK(pTextures->GetPreparedNum() == 0);

  // Only plain units are prepared, not the cube map or the animation, nor wall.png, which is
  // loaded: ramp.png alone.
  pManager->PrepareTextures("targets");
  CHECK(pTextures->GetPreparedNum() == 1);
  pManager->DropPreparedTextures();
  CHECK(pTextures->GetPreparedNum() == 0);
  pManager->Destroy(pMat);
}

TEST_CASE("only the units a material's type takes are got ahead: none is decoded for nothing") {
  kestest::cLitMaterialRig rig;
  cMaterialManager* pManager = rig.Materials();
  cTextureManager* pTextures = rig.Textures();

  // A "bumpspecular" material takes no specular map: spot.png is not got.
  pManager->PrepareTextures("unusedspec.dae");
  CHECK(pTextures->GetPreparedNum() == 2);  // wall.png and glow.png
  iMaterial* pMat = pManager->CreateMaterial("unusedspec.mat");
  REQUIRE(pMat != nullptr);
  // Zero left over shows that the prepared set matched what the load took; a prepared spot.png
  // would still be waiting here.
  CHECK(pTextures->GetPreparedNum() == 0);
  CHECK(pMat->GetTexture(eMaterialTexture_NMap) == pTextures->GetByName("glow.png"));
  CHECK(pMat->GetTexture(eMaterialTexture_Specular) == nullptr);
  CHECK(pTextures->GetByName("spot.png") == nullptr);
  pManager->Destroy(pMat);
}

TEST_CASE("a lit type tells the texture slots of the material it would make, at every quality") {
  kestest::cLitMaterialRig rig;
  cMaterialHandler* pHandler = rig.mpGraphics->GetMaterialHandler();
  // Reduces a type list to its slot numbers. The vectors are compared element by element, so the
  // order of the slots must agree as well.
  auto Slots = [](const tTextureTypeList& alstTypes) {
    std::vector<int> vSlots;
    for (const cTextureType& type : alstTypes) vSlots.push_back(type.mType);
    return vSlots;
  };
  for (int lQuality = 0; lQuality <= 3; ++lQuality) {
    // Made anew in each round, and kept in a named variable so that it lasts while all five types
    // are checked.
    const kestest::cQualityScope quality(lQuality);
    for (const char* sType : {"diffuse", "bump", "diffusespecular", "bumpspecular", "bumpcolorspecular"}) {
      CAPTURE(lQuality);
      CAPTURE(sType);
      // A new list for each type, so that slots told for one type cannot mix with those of the
      // next.
      tTextureTypeList lstTold;
      REQUIRE(pHandler->GetTextureTypes(sType, lstTold));
      iMaterial* pMat = pHandler->Create(sType, eMaterialPicture_Texture);
      REQUIRE(pMat != nullptr);
      CHECK(Slots(lstTold) == Slots(pMat->GetTextureTypes()));
      // Made by the handler and not by the manager, so no user count looks after it and the test
      // must delete it.
      delete pMat;
    }
  }
  tTextureTypeList lstTypes;
  CHECK_FALSE(pHandler->GetTextureTypes("nosuchtype", lstTypes));
}
