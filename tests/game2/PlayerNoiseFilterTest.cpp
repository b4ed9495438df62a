// The noise filter: the user's setting and its write-back, and the tile changes.

#include "PlayerHelperRig.h"
#include "PlayerNoiseFilter.h"
#include "SettingsDefaults.h"

using helperrig::kStep;

TEST_CASE("the noise filter follows the user's setting, as shipped when it is missing, and writes it back") {
  helperrig::cPlayerRig rig;
  struct cCase {
    const char* msSettings;
    bool mbActive;
  };
  // The first row has no Graphics element, so its expected value is looked up with ShippedBool and
  // follows the shipped default if that changes.
  const cCase vCases[] = {
      {"<Game />", ShippedBool("Graphics", "NoiseFilter")},
      {"<Graphics NoiseFilter=\"false\" />", false},
      {"<Graphics NoiseFilter=\"true\" />", true},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msSettings);
    kes::cConfigFile settings(L"");
    REQUIRE(settings.LoadFromText(c.msSettings, "settings.cfg"));
    kes::cConfigFile* pOld = rig.init.mpConfig;
    rig.init.mpConfig = &settings;
    {
      // The inner scope destroys the filter before the settings are read, so a write-back from
      // either SetActive or the destructor counts.
      cPlayerNoiseFilter noise(&rig.init);
      CHECK(noise.IsActive() == c.mbActive);
      noise.SetActive(!c.mbActive);
    }
    // The fallback is the old value, so a key that was never written fails the check.
    CHECK(settings.GetBool("Graphics", "NoiseFilter", c.mbActive) == !c.mbActive);
    // settings dies with this iteration while the rig lives on, so the old pointer goes back
    // first.
    rig.init.mpConfig = pOld;
  }
}

TEST_CASE("every tile changes its image at each change, at most 15 times a second") {
  helperrig::cPlayerRig rig;
  cPlayerNoiseFilter noise(&rig.init);
  noise.SetActive(true);
  // A reference, so it shows each update's result; vBefore below is a copy to compare with.
  const std::vector<int>& vTiles = noise.GetTiles();
  REQUIRE(vTiles.size() == 300u);
  for (int lTile : vTiles) CHECK(lTile == vTiles[0]);  // all start on one image

  int lChanges = 0;
  std::vector<int> vBefore = vTiles;
  for (int i = 0; i < 60; ++i) {
    noise.Update(kStep);
    if (vTiles == vBefore) continue;
    ++lChanges;
    for (size_t t = 0; t < vTiles.size(); ++t) {
      CHECK(vTiles[t] != vBefore[t]);
      CHECK(vTiles[t] >= 0);
      CHECK(vTiles[t] < 6);
    }
    vBefore = vTiles;
  }
  CHECK(lChanges <= 15);
  // Without a lower bound, a filter that never changed would pass.
  CHECK(lChanges >= 12);
  noise.Draw();

  noise.SetActive(false);
  for (int i = 0; i < 10; ++i) noise.Update(kStep);
  CHECK(vTiles == vBefore);
}
