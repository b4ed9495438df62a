// Materials of beam and billboard files loaded through the real material manager: a second
// file gives the first file's material back, and deleting the object gives its own back.
#include <doctest/doctest.h>

#include <string>

#include "LitMaterialRig.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/Material.h"
#include "resources/MaterialManager.h"

using namespace kes;

TEST_CASE("Reloading a beam or billboard file releases the material of the earlier one") {
  kestest::cLitMaterialRig rig;
  const std::string sDir = kestest::MakeTempDir("beam_material");
  REQUIRE(kestest::WriteFile(sDir + "/first.beam", "<Beam><MAIN Material='diffuse.mat'/></Beam>"));
  REQUIRE(kestest::WriteFile(sDir + "/second.beam", "<Beam><MAIN Material='defaults.mat'/></Beam>"));
  REQUIRE(kestest::WriteFile(sDir + "/first.bnt", "<Billboard><MAIN Material='diffuse.mat'/></Billboard>"));
  REQUIRE(kestest::WriteFile(sDir + "/second.bnt", "<Billboard><MAIN Material='defaults.mat'/></Billboard>"));
  rig.mpResources->AddResourceDir(sDir, "*.*");
  cMaterialManager* pManager = rig.Materials();

  {
    cBeam beam("ray", rig.mpResources, rig.mpGraphics);
    cBillboard billboard("glow", cVector2f(1, 1), rig.mpResources, rig.mpGraphics);
    REQUIRE(beam.LoadXMLProperties("first"));
    billboard.LoadXMLProperties("first");
    iMaterial* pFirst = beam.GetMaterial();
    REQUIRE(pFirst != nullptr);
    CHECK(billboard.GetMaterial() == pFirst);
    CHECK(pFirst->GetUserCount() == 2);

    REQUIRE(beam.LoadXMLProperties("second"));
    billboard.LoadXMLProperties("second");
    CHECK(pManager->GetByName("diffuse.mat") == nullptr);  // its last user gone
    REQUIRE(beam.GetMaterial() != nullptr);
    CHECK(beam.GetMaterial()->GetUserCount() == 2);
  }
  CHECK(pManager->GetByName("defaults.mat") == nullptr);
}
