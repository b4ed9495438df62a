// The 2D test world under tests/data/2d is made by tools/make_2d_world.py; the committed files
// must be what it makes now.
#include <doctest/doctest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"

TEST_CASE("the 2D test world is what its generator makes") {
  const std::string sCommand = "/usr/bin/python3 " + kestest::SourcePath("tools/make_2d_world.py") + " --check";
  CHECK(std::system(sCommand.c_str()) == 0);
}
