#pragma once
// The user folder of a game started as a program of its own, below a home made for one test.

#include <doctest/doctest.h>
#include <sys/stat.h>

#include <string>

#include "TestSupport.h"

namespace startrig {

/// The user folder below the home, as the game makes it there.
const std::string kUserFolder = "/cfg/Brassmoth/Gloamfen/Cindervale/";

/// A home whose user folder holds the settings file given.
inline std::string HomeWithSettings(const std::string& asTag, const std::string& asSettings) {
  const std::string sHome = kestest::MakeTempDir(asTag);
  REQUIRE(mkdir((sHome + "/cfg").c_str(), 0700) == 0);
  mkdir((sHome + "/cfg/Brassmoth").c_str(), 0700);
  mkdir((sHome + "/cfg/Brassmoth/Gloamfen").c_str(), 0700);
  mkdir((sHome + kUserFolder).c_str(), 0700);
  REQUIRE(kestest::WriteFile(sHome + kUserFolder + "settings.cfg", asSettings));
  return sHome;
}

}  // namespace startrig
