// The tests' main: every run gets its own temporary HOME and XDG folders,
// so no test ever touches the real user's files, and runs headless whatever display the shell has.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "TestSupport.h"

namespace kestest {
std::string& TempRootStorage();
}

int main(int argc, char** argv) {
  const char* parent = getenv("TMPDIR");
  std::string tmpl = std::string(parent && *parent ? parent : "/tmp") + "/kes_test_XXXXXX";
  const char* root = mkdtemp(&tmpl[0]);
  if (!root) {
    fprintf(stderr, "could not make a test folder %s\n", tmpl.c_str());
    return 2;
  }
  kestest::TempRootStorage() = root;
  // A test's child process (this program again, or any other) makes its temporary files below this
  // run's folder, so they go with it at the end whether the child exits, aborts or is killed.
  setenv("TMPDIR", root, 1);
  const std::string home = std::string(root) + "/home";
  mkdir(home.c_str(), 0755);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // With a display named, SDL's video start asks the desktop's message bus for a session even with
  // the offscreen driver, and the bus library leaves an allocation behind for the leak checker.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  if (!getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
  setenv("LANG", "C.UTF-8", 1);
  // Every run has a fresh cache folder, so the GL driver's shader cache on disk is never read
  // again; its writer thread could still be filling it while the folder is removed at the end.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  std::setlocale(LC_CTYPE, "C.UTF-8");

  doctest::Context context(argc, argv);
  const int result = context.run();

  if (!getenv("KES_KEEP_TEST_TMP")) {
    const std::string cmd = std::string("rm -rf '") + root + "'";
    // What the tests found stands: a folder left behind is reported, not a failed run.
    if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove the test folder %s\n", root);
  }
  return result;
}
