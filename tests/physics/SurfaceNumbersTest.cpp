// Numbers in the surface file that are not finite keep their defaults; the warning names the key,
// the surface and the file.
#include <doctest/doctest.h>

#include <string>

#include "PhysWorldRig.h"
#include "physics/SurfaceData.h"

using namespace kes;
using physrig::cFakeRig;
using physrig::cLogCapture;

// Loads a surface written to a temporary file with unusable numbers and checks both the values
// kept and the warnings logged. Numbers that are not finite fall back to the defaults, while
// integers out of range are clamped to the nearest 32-bit limit.
TEST_CASE("surface values that are not finite keep their defaults, with a warning naming key, surface and file") {
  cLogCapture log("surfacenumbers");
  cFakeRig rig;
  const std::string sPath = kestest::MakeTempDir("surfacenumbers") + "/materials.cfg";
  // 1e999 is written as a number but is too large for floating point, so it must be treated like
  // inf. The valid MaxScrapeFreq shows that bad neighbours do not spoil a good value.
  REQUIRE(kestest::WriteFile(sPath,
                             "<Materials><Material Name=\"Odd\" Elasticity=\"nan\" StaticFriction=\"inf\" "
                             "KineticFriction=\"1e999\" MinScrapeSpeed=\"-inf\" Priority=\"99999999999\" "
                             "MaxScrapeFreq=\"1.5\"><Hit MinSpeed=\"nan\" PSPrio=\"-99999999999\"/></Material>"
                             "</Materials>"));
  REQUIRE(rig.physics.LoadSurfaceData(sPath));
  cSurfaceData* pOdd = rig.physics.GetSurfaceData("Odd");
  REQUIRE(pOdd != nullptr);
  CHECK(pOdd->GetElasticity() == 0.5f);
  CHECK(pOdd->GetStaticFriction() == 0.3f);
  CHECK(pOdd->GetKineticFriction() == 0.3f);
  CHECK(pOdd->GetMinScrapeSpeed() == 0.7f);
  CHECK(pOdd->GetMaxScrapeFreq() == 1.5f);
  CHECK(pOdd->GetPriority() == 2147483647);
  REQUIRE(pOdd->GetHitDataNum() == 1);
  CHECK(pOdd->GetHitData(0)->GetMinSpeed() == 1);
  const std::string sWhere = " of 'Odd' in '" + sPath + "'";
  // MinSpeed belongs to the Hit entry, yet its warning names the surface around it.
  for (const char* sKey : {"Elasticity", "StaticFriction", "KineticFriction", "MinScrapeSpeed", "MinSpeed"}) {
    CAPTURE(sKey);
    CHECK(log.Has(std::string(" of ") + sKey + sWhere + " is not a finite number; it is not used\n"));
  }
  CHECK(log.Has("Integer '99999999999' of Priority" + sWhere + " is out of range; 2147483647 is used\n"));
  CHECK(log.Has("Integer '-99999999999' of PSPrio" + sWhere + " is out of range; -2147483648 is used\n"));
}
