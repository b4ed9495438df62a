// The updater's calling order, containers and update-log switching.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/Updateable.h"
#include "game/Updater.h"
#include "system/Log.h"

namespace {

// Compared as a whole list, so a missing, extra or misplaced call fails a check.
typedef std::vector<std::string> tCalls;

// Appends "name.hook" to a shared call list for every hook.
class cRecorder : public kes::iUpdateable {
 public:
  // Keeps only the address of the list, which must outlive the recorder.
  cRecorder(const std::string& asName, tCalls* apCalls) : kes::iUpdateable(asName), mpCalls(apCalls) {}

  void OnDraw() override { Note("draw"); }
  void OnPostSceneDraw() override { Note("scene"); }
  void OnPostGUIDraw() override { Note("gui"); }
  void OnPostBufferSwap() override { Note("swap"); }
  void OnStart() override { Note("start"); }
  void Update(float afTimeStep) override {
    // Kept apart from the call list, which holds names only, so a test can check that the step
    // arrives unchanged.
    mfLastStep = afTimeStep;
    Note("update");
  }
  void OnExit() override { Note("exit"); }
  void Reset() override { Note("reset"); }

  float mfLastStep = 0;

 private:
  // The recorder g1 notes "g1.update" when its Update runs.
  void Note(const char* asHook) { mpCalls->push_back(GetName() + "." + asHook); }
  tCalls* mpCalls;
};

// Two global updateables and three containers whose names sort "Default" < "MainMenu" < "aLower".
struct cUpdaterRig {
  // Declared before the recorders, so it is built before they take its address and destroyed after
  // them.
  tCalls calls;
  kes::cUpdater updater{nullptr};
  cRecorder g1{"g1", &calls}, g2{"g2", &calls};
  cRecorder def{"def", &calls}, menu{"menu", &calls}, low{"low", &calls};

  // Containers are added before their updateables because AddUpdate refuses an unknown name. No
  // container is current until a test calls SetContainer.
  cUpdaterRig() {
    updater.AddGlobalUpdate(&g1);
    updater.AddGlobalUpdate(&g2);
    // Added out of name order on purpose.
    updater.AddContainer("aLower");
    // Names sort by character code, capitals before small letters: 'D' (68), 'M' (77), 'a' (97).
    // The expected order therefore differs from the order of adding.
    updater.AddContainer("MainMenu");
    updater.AddContainer("Default");
    updater.AddUpdate("aLower", &low);
    updater.AddUpdate("MainMenu", &menu);
    updater.AddUpdate("Default", &def);
  }

  // Swapping empties the shared list, so each check sees only the calls made since the previous
  // Take.
  tCalls Take() {
    tCalls result;
    result.swap(calls);
    return result;
  }
};

}  // namespace

TEST_CASE("per-step and per-frame hooks reach the globals, then the current container") {
  cUpdaterRig rig;

  SUBCASE("no container current: globals only") {
    CHECK(rig.updater.GetCurrentContainerName() == "");
    rig.updater.Update(0.25f);
    rig.updater.OnDraw();
    CHECK(rig.Take() == tCalls{"g1.update", "g2.update", "g1.draw", "g2.draw"});
    // 0.25 is exact in binary floating point, so the plain comparison holds.
    CHECK(rig.g1.mfLastStep == 0.25f);
  }

  SUBCASE("each frame hook in order, then the current container") {
    REQUIRE(rig.updater.SetContainer("MainMenu"));
    CHECK(rig.updater.GetCurrentContainerName() == "MainMenu");
    rig.updater.OnDraw();
    rig.updater.OnPostSceneDraw();
    rig.updater.OnPostGUIDraw();
    rig.updater.OnPostBufferSwap();
    rig.updater.Update(1.0f / 60.0f);
    CHECK(rig.Take() == tCalls{"g1.draw", "g2.draw", "menu.draw", "g1.scene", "g2.scene", "menu.scene", "g1.gui",
                               "g2.gui", "menu.gui", "g1.swap", "g2.swap", "menu.swap", "g1.update", "g2.update",
                               "menu.update"});
  }

  SUBCASE("switching containers calls no hook and changes who runs") {
    REQUIRE(rig.updater.SetContainer("Default"));
    REQUIRE(rig.updater.SetContainer("aLower"));
    // Covers both switches above: neither the container left nor the one entered is told about the
    // change.
    CHECK(rig.Take().empty());
    rig.updater.Update(0.1f);
    CHECK(rig.Take() == tCalls{"g1.update", "g2.update", "low.update"});
  }
}

TEST_CASE("start, exit and reset reach the globals, then every container in name order") {
  cUpdaterRig rig;
  // With MainMenu current, the calls to def and low below show that these hooks ignore which
  // container is current.
  REQUIRE(rig.updater.SetContainer("MainMenu"));

  rig.updater.OnStart();
  CHECK(rig.Take() == tCalls{"g1.start", "g2.start", "def.start", "menu.start", "low.start"});
  rig.updater.OnExit();
  CHECK(rig.Take() == tCalls{"g1.exit", "g2.exit", "def.exit", "menu.exit", "low.exit"});
  rig.updater.Reset();
  CHECK(rig.Take() == tCalls{"g1.reset", "g2.reset", "def.reset", "menu.reset", "low.reset"});
}

TEST_CASE("containers: adding, repeated entries and refused updates") {
  cUpdaterRig rig;

  SUBCASE("re-adding a container keeps its updateables") {
    CHECK(rig.updater.AddContainer("Default"));
    REQUIRE(rig.updater.SetContainer("Default"));
    rig.updater.Update(0.1f);
    CHECK(rig.Take() == tCalls{"g1.update", "g2.update", "def.update"});
  }

  SUBCASE("an updateable listed twice, or in two containers, is called once per entry") {
    // The rig already put def into Default, so this makes a second entry there, and the next line
    // adds a third one in MainMenu.
    CHECK(rig.updater.AddUpdate("Default", &rig.def));
    CHECK(rig.updater.AddUpdate("MainMenu", &rig.def));
    REQUIRE(rig.updater.SetContainer("Default"));
    rig.updater.Update(0.1f);
    CHECK(rig.Take() == tCalls{"g1.update", "g2.update", "def.update", "def.update"});
    rig.updater.OnStart();
    // After the globals, Default gives def twice, MainMenu gives menu then def in order of adding,
    // and aLower gives low: def starts three times.
    CHECK(rig.Take() ==
          tCalls{"g1.start", "g2.start", "def.start", "def.start", "menu.start", "def.start", "low.start"});
  }

  SUBCASE("unknown container names") {
    CHECK_FALSE(rig.updater.AddUpdate("Nowhere", &rig.def));
    REQUIRE(rig.updater.SetContainer("MainMenu"));
    // A refused switch must leave the previous container current, which the name and the calls
    // below both confirm.
    CHECK_FALSE(rig.updater.SetContainer("Nowhere"));
    CHECK(rig.updater.GetCurrentContainerName() == "MainMenu");
    rig.updater.Update(0.1f);
    CHECK(rig.Take() == tCalls{"g1.update", "g2.update", "menu.update"});
  }
}

TEST_CASE("null updateables are refused with an error line and never called") {
  const std::string sDir = kestest::MakeTempDir("updater_null");
  // Set before the refused adds so that their error lines land in this test's own file.
  kes::SetLogFile(kes::cString::To16Char(sDir + "/kes.log"));

  cUpdaterRig rig;
  CHECK_FALSE(rig.updater.AddUpdate("Default", nullptr));
  CHECK_FALSE(rig.updater.AddGlobalUpdate(nullptr));
  // The whole file is compared: one message for each refused add, with no line break between them
  // and nothing else logged.
  CHECK(kestest::ReadFile(sDir + "/kes.log") ==
        "ERROR: Couldn't add NULL updatable!ERROR: Couldn't add NULL updatable!");

  REQUIRE(rig.updater.SetContainer("Default"));
  rig.updater.Update(0.1f);
  rig.updater.OnStart();
  // Update reaches g1, g2 and def, which makes 3; OnStart reaches both globals and the three
  // containers' recorders, which makes 5.
  CHECK(rig.Take().size() == 3 + 5);
}

TEST_CASE("the update log is active exactly while \"Default\" is current") {
  cUpdaterRig rig;
  // The switch lives outside the rig, so it is set to a known state first; the check after
  // SetContainer then shows that the updater turned it on.
  kes::SetUpdateLogActive(false);

  REQUIRE(rig.updater.SetContainer("Default"));
  CHECK(kes::GetUpdateLogActive());
  REQUIRE(rig.updater.SetContainer("MainMenu"));
  CHECK_FALSE(kes::GetUpdateLogActive());
  CHECK_FALSE(rig.updater.SetContainer("Nowhere"));
  CHECK_FALSE(kes::GetUpdateLogActive());
  REQUIRE(rig.updater.SetContainer("Default"));
  // Container names are case-sensitive: "default" is unknown, and the refused switch leaves the
  // log active.
  CHECK_FALSE(rig.updater.SetContainer("default"));
  CHECK(kes::GetUpdateLogActive());

  // Turned off again because the setting would outlast this rig and reach later tests.
  kes::SetUpdateLogActive(false);
}
