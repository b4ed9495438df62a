// Start-up settings: first value wins, empty or missing text gives the default.
#include <doctest/doctest.h>

#include "game/SetupVarContainer.h"

TEST_CASE("setup variables keep the first value and fall back to defaults") {
  kes::cSetupVarContainer vars;
  vars.AddInt("Width", 1024);
  vars.AddInt("Width", 640);
  vars.AddString("Empty", "");
  vars.AddString("Empty", "5");
  vars.AddBool("Full", true);
  vars.AddFloat("Gamma", 0.5f);
  vars.AddString("Mixed", "12abc");
  vars.AddString("Word", "abc");
  vars.AddString("Upper", "TRUE");
  vars.AddString("One", "1");

  CHECK(vars.GetString("Width") == "1024");
  CHECK(vars.GetString("Full") == "true");
  CHECK(vars.GetString("Gamma") == "0.500000");
  CHECK(vars.GetString("Missing") == "");

  struct cIntCase {
    const char* name;
    int def;
    int expected;
  };
  const cIntCase intCases[] = {
      {"Width", 7, 1024},                    // the first add wins
      {"Empty", 7, 7},                       // an empty text is like a missing name, and the later add was dropped
      {"Missing", 7, 7},  {"Mixed", 7, 12},  // leading digits parse
      {"Word", 7, 0},                        // text without a number reads as 0, not the default
  };
  for (const cIntCase& c : intCases) {
    CAPTURE(c.name);
    CHECK(vars.GetInt(c.name, c.def) == c.expected);
  }

  CHECK(vars.GetFloat("Gamma", 2.0f) == 0.5f);
  CHECK(vars.GetFloat("Empty", 2.0f) == 2.0f);
  CHECK(vars.GetBool("Full", false));
  CHECK(vars.GetBool("Upper", false));
  CHECK_FALSE(vars.GetBool("One", true));
  CHECK(vars.GetBool("Missing", true));
  CHECK(vars.GetBool("Empty", true));
}
