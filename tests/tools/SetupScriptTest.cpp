// tools/setup.sh runs before every build and start, so what it asks the package database costs
// every start: it must ask once, whatever the number of packages, and install only what is missing.
#include <doctest/doctest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace {

void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

TEST_CASE("set-up asks the package database once and installs only the missing packages") {
  struct Case {
    const char* name;
    const char* missing;  // the package the fake database does not have, or ""
  };
  for (const Case& c : {Case{"all installed", ""}, Case{"one missing", "ninja-build"}}) {
    INFO(c.name);
    const std::string dir = kestest::MakeTempDir("setup_script");
    const std::string log = dir + "/calls.log";
    // The fake database answers for every package it is asked about except the missing one, in
    // dpkg-query's own format, and notes each call.
    WriteScript(dir + "/dpkg-query",
                "echo dpkg-query >> '" + log + "'\n"
                "shift 2\n"
                "for p in \"$@\"; do\n"
                "  if [ \"$p\" = '" + c.missing + "' ]; then echo \"dpkg-query: no packages found matching $p\" >&2;\n"
                "  else echo \"$p install ok installed\"; fi\n"
                "done\n");
    WriteScript(dir + "/apt-get", "echo \"apt-get $*\" >> '" + log + "'\n");
    WriteScript(dir + "/sudo", "\"$@\"\n");
    const std::string command = "PATH='" + dir + "':\"$PATH\" bash '" + std::string(KES_SOURCE_DIR) +
                                "/tools/setup.sh' test > '" + dir + "/out.txt' 2>&1";
    const int status = std::system(command.c_str());
    REQUIRE(WIFEXITED(status));
    CHECK(WEXITSTATUS(status) == 0);

    const std::string calls = ReadAll(log);
    INFO(calls);
    int queries = 0;
    for (size_t at = calls.find("dpkg-query"); at != std::string::npos; at = calls.find("dpkg-query", at + 1)) ++queries;
    CHECK(queries == 1);
    if (*c.missing == '\0') {
      CHECK(CountLines(calls) == 1);
    } else {
      // An update, then one install of exactly the missing package.
      CHECK(calls.find("apt-get update") != std::string::npos);
      const size_t install = calls.find("apt-get install");
      REQUIRE(install != std::string::npos);
      const std::string line = calls.substr(install, calls.find('\n', install) - install);
      CHECK(line.size() >= 12);
      CHECK(line.substr(line.size() - 12) == " ninja-build");
      CHECK(line.find("cmake") == std::string::npos);
    }
  }
}
