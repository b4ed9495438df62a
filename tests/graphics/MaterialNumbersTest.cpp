// Numbers in a material file that are not finite keep their defaults, with the key named.
#include <doctest/doctest.h>

#include <string>

#include "LitMaterialRig.h"
#include "graphics/Texture.h"
#include "resources/MaterialManager.h"

using namespace kes;

// Loads a material written on the spot with a "nan" value and an overflowing frame time, then
// checks that both fall back to 1 and that each warning names the number, its key and the file.
TEST_CASE("a material value or frame time that is not finite keeps its default, with a warning naming it") {
  kestest::cLitMaterialRig rig;
  const std::string sDir = kestest::MakeTempDir("matnumbers");
  const std::string sPath = sDir + "/odd.mat";
  // "1e999" is well formed but too large for a float or a double, so it stands for the overflow
  // case beside the plain "nan".
  REQUIRE(kestest::WriteFile(sPath,
                             "<Material><Main Type=\"Diffuse\" Value=\"nan\" /><TextureUnits>"
                             "<Diffuse File=\"fire.png\" AnimMode=\"Loop\" AnimFrameTime=\"1e999\" />"
                             "</TextureUnits></Material>"));
  // The folder must be known before the load, which asks for the file by its bare name.
  rig.mpResources->AddResourceDir(sDir, "*.*");

  iMaterial* pMat = rig.Materials()->CreateMaterial("odd.mat");
  REQUIRE(pMat != nullptr);
  CHECK(pMat->GetValue() == 1.0f);
  iTexture* pDiffuse = pMat->GetTexture(eMaterialTexture_Diffuse);
  REQUIRE(pDiffuse != nullptr);
  CHECK(pDiffuse->GetFrameTime() == 1.0f);
  const std::string sLog = rig.mLog.Text();
  CHECK(sLog.find("Number 'nan' of Value in '" + sPath + "' is not a finite number; it is not used\n") !=
        std::string::npos);
  CHECK(sLog.find("Number '1e999' of AnimFrameTime in '" + sPath + "' is not a finite number; it is not used\n") !=
        std::string::npos);
  rig.Materials()->Destroy(pMat);
}
