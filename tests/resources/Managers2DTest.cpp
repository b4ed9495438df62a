// The tile-set and image-entity managers that the resources module makes: missing and damaged
// files give a line naming them and no resource, and shut-down logs the tile sets' end.
#include <doctest/doctest.h>

#include <string>

#include "TestSupport.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/Resources.h"
#include "scene/ImageEntityData.h"
#include "scene/TileSet.h"

using namespace kes;

// Starts the resources module without the other engine parts, asks its two 2D managers for absent
// and incomplete files, and checks for a null result with a log line naming the file. The inner
// scope ends the module while the log is still captured.
TEST_CASE("2D managers: made at start-up, refusing missing and damaged files by name") {
  kestest::cLogCapture log("managers2d");
  const std::string sDir = kestest::MakeTempDir("managers2d_files");
  REQUIRE(kestest::WriteFile(sDir + "/nodir.tsd", "<TileSet size=\"32\"/>"));
  REQUIRE(kestest::WriteFile(sDir + "/noprops.ked", "<D><MAIN/><IMAGE/></D>"));
  // Outlives the module, which keeps working with it until its scope ends.
  cLowLevelResourcesSDL lowLevel(nullptr);
  {
    cResources resources(&lowLevel, nullptr);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr);
    resources.AddResourceDir(sDir, "*.*");
    cTileSetManager* pSets = resources.GetTileSetManager();
    cImageEntityManager* pData = resources.GetImageEntityManager();
    REQUIRE(pSets != nullptr);
    REQUIRE(pData != nullptr);

    CHECK(pSets->CreateTileSet("none") == nullptr);
    CHECK(log.Has("Couldn't load tileset 'none.tsd'"));
    // The given extension is replaced: nodir.xml leads to nodir.tsd.
    CHECK(pSets->CreateTileSet("nodir.xml") == nullptr);
    CHECK(log.Has("the root has no dir in '" + sDir + "/nodir.tsd'"));
    // A refused set must not stay registered under its name.
    CHECK(pSets->GetByName("nodir.tsd") == nullptr);

    CHECK(pData->CreateData("none") == nullptr);
    CHECK(log.Has("Couldn't load image entity data 'none.ked'"));
    CHECK(pData->CreateData("noprops") == nullptr);
    CHECK(log.Has("MAIN, IMAGE or PROPERTIES is missing in '" + sDir + "/noprops.ked'"));
    // The counter is static, so a failed load must leave it at zero.
    CHECK(iResourceManager::mlTabCount == 0);
  }
  CHECK(log.Has(" Done with tilesets\n"));
}
