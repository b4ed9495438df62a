// The game's data set under data/ is made by the generators under tools/; these tests make it
// again in a temporary folder and hold the committed files to what comes out, and read the
// settings the game starts with through the engine's own settings reader.
#include <doctest/doctest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "system/ConfigFile.h"

using namespace kes;
using kestest::W;

namespace {

const std::string kData = std::string(KES_SOURCE_DIR) + "/data/";

// Runs a command and returns its exit status, with everything it printed in `output`.
int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_CASE("the committed data set is what the generators make, and its names resolve") {
  // The generators need Debian's Python with numpy and PIL and the Vorbis encoder
  // (bash tools/setup.sh assets); they take a few seconds.
  std::string output;
  const int status = RunCommand("/usr/bin/python3 " + std::string(KES_SOURCE_DIR) + "/tools/make_data.py --check",
                                output);
  INFO(output);
  CHECK(status == 0);
  CHECK(output.find(" 0 problems") != std::string::npos);
}

TEST_CASE("the default settings start windowed in the warehouse with the playable tuning") {
  cConfigFile settings(W(kData + "config/default_settings.cfg"));
  REQUIRE(settings.Load());
  CHECK_FALSE(settings.GetBool("Screen", "FullScreen", true));
  CHECK(settings.GetInt("Screen", "Width", 0) == 800);
  CHECK(settings.GetInt("Screen", "Height", 0) == 600);
  CHECK_FALSE(settings.GetBool("Game", "ShowPreMenu", true));
  CHECK_FALSE(settings.GetBool("Game", "ShowMenu", true));
  CHECK(settings.GetString("Map", "File", "") == "map01_warehouse.dae");
  CHECK(settings.GetString("Map", "StartPos", "") == "PlayerStart");
  CHECK(settings.GetString("Game", "LanguageFile", "") == "english.lang");

  // Zero speeds or a missing holding force would leave the player unable to move or grab.
  cConfigFile game(W(kData + "config/game.cfg"));
  REQUIRE(game.Load());
  for (const char* section : {"Movement_Walk", "Movement_Run", "Movement_Crouch"}) {
    INFO(section);
    CHECK(game.GetFloat(section, "ForwardSpeed", 0) > 0);
    CHECK(game.GetFloat(section, "ForwardAcc", 0) > 0);
  }
  CHECK(game.GetFloat("Player", "Height", 0) > game.GetFloat("Player", "CrouchHeight", 0));
  CHECK(game.GetFloat("Interaction_Grab", "MaxPidForce", 0) > 0);
}
