// The resource contract: handles, user counts, lower-case lookup, load logging with its
// nesting depth, purging of unused resources, and lookup of files through the searcher.
#include <doctest/doctest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/FileSearcher.h"
#include "resources/ResourceBase.h"
#include "resources/ResourceManager.h"
#include "system/Log.h"

using namespace kes;

namespace {

// Names of deleted fake resources in the order of deletion, filled by the cFakeResource
// destructor. The list is shared by the test cases of this file, so a case that checks it clears
// it first.
std::vector<std::string> gvDeleted;

class cFakeResource : public iResourceBase {
 public:
  explicit cFakeResource(const tString& asName) : iResourceBase(asName, 0) {}
  // GetName still works here because the base part of the object is destroyed after this body has
  // run.
  ~cFakeResource() override { gvDeleted.push_back(GetName()); }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
  // Sets the time of last use directly, so a test can give resources known ages without
  // IncUserCount, which stamps the current time.
  void SetTime(unsigned int alTime) { mlTime = alTime; }
};

// A manager in the pattern every concrete manager follows. A file whose first byte is 'x'
// fails to load; "Loading" a resource may open a nested load through apInner.
class cFakeManager : public iResourceManager {
 public:
  cFakeManager(cFileSearcher* apSearcher, cFakeManager* apInner = nullptr)
      : iResourceManager(apSearcher, nullptr, nullptr), mpInner(apInner) {}
  // The resources go here, while the object is still a cFakeManager. Once the base destructor
  // runs, virtual calls no longer reach the overrides of this class.
  ~cFakeManager() override { DestroyAll(); }

  // FindLoadedResource has three outcomes: a loaded resource, null with a path to load from, or
  // null with an empty path. Each return is preceded by EndLoad to balance BeginLoad; a path
  // without it would leave mlTabCount raised for later loads of every manager.
  iResourceBase* Create(const tString& asName) override {
    tString sPath;
    BeginLoad(asName);
    iResourceBase* pRes = FindLoadedResource(asName, sPath);
    if (pRes != nullptr) {
      // The lookup itself adds no user, so the new user is counted here.
      pRes->IncUserCount();
      EndLoad();
      return pRes;
    }
    if (sPath.empty()) {
      Error("Couldn't create fake '%s'\n", asName.c_str());
      EndLoad();
      return nullptr;
    }
    // This failure logs nothing, unlike the missing file above. An empty file does load: substr(0,
    // 1) of an empty string is empty and does not throw.
    if (kestest::ReadFile(sPath).substr(0, 1) == "x") {
      EndLoad();
      return nullptr;
    }
    cFakeResource* pFake = new cFakeResource(asName);
    pFake->SetFilePath(sPath);
    // The nested load runs between BeginLoad and EndLoad of the outer one and before the outer
    // resource is registered. That is why its log line comes first and one level deeper.
    if (mpInner != nullptr) mpInner->Create(msInnerName);
    AddResource(pFake);
    pFake->IncUserCount();
    EndLoad();
    return pFake;
  }

  void Destroy(iResourceBase* apResource) override { DestroyWithLastUser(apResource); }
  void Unload(iResourceBase*) override {}

  // Registers a resource made in memory, as the image manager does with bitmaps.
  cFakeResource* AddMade(const tString& asName, int alUsers, unsigned int alTime) {
    cFakeResource* pFake = new cFakeResource(asName);
    // False marks a resource that was not loaded from a file, so neither its creation nor its
    // deletion is logged.
    AddResource(pFake, false);
    pFake->SetUserCount(alUsers);
    pFake->SetTime(alTime);
    return pFake;
  }
  // Counts by handle, so two resources that share a name count as two.
  size_t Count() const { return m_mapHandleResources.size(); }

  // Not owned and may be null. The inner manager must outlive every Create call on this one.
  cFakeManager* mpInner;
  tString msInnerName;
};

// Two resource folders with a few files; "b" also holds a "wall.png" that "a" shadows.
struct cFolders {
  std::string msA, msB;
  cLowLevelResourcesSDL mLowLevel{nullptr};
  // Declared after mLowLevel because members are initialised in declaration order and the searcher
  // takes its address.
  cFileSearcher mSearcher{&mLowLevel};

  cFolders() {
    std::string sRoot = kestest::MakeTempDir("resfolders");
    msA = sRoot + "/A";
    msB = sRoot + "/b";
    mkdir(msA.c_str(), 0755);
    mkdir(msB.c_str(), 0755);
    // Only bad.res gets the content that cFakeManager refuses; noext is there to show that a file
    // without a dot is not found although it exists.
    for (const char* name : {"Wall.png", "Stone.JPG", "bad.res", "outer.mat", "inner.tex", "noext"})
      REQUIRE(kestest::WriteFile(msA + "/" + name, std::string(name) == "bad.res" ? "x" : "ok"));
    REQUIRE(kestest::WriteFile(msB + "/wall.png", "b"));
    REQUIRE(kestest::WriteFile(msB + "/only_b.png", "b"));
    // Folder A must be registered before b: the lookup test expects A/Wall.png to win over
    // b/wall.png.
    mSearcher.AddDirectory(msA, "*.*");
    mSearcher.AddDirectory(msB, "*.*");
  }
};

// Sends the log to a fresh file and switches on the create and delete lines. The switch is static,
// so the destructor turns it off again for later tests; the log file stays set.
struct cLogCapture {
  std::string msPath;
  cLogCapture() : msPath(kestest::MakeTempDir("reslog") + "/kes.log") {
    SetLogFile(cString::To16Char(msPath));
    iResourceBase::mbLogCreateAndDelete = true;
  }
  ~cLogCapture() { iResourceBase::mbLogCreateAndDelete = false; }
  std::string Text() const { return kestest::ReadFile(msPath); }
};

}  // namespace

TEST_CASE("handles count up from 0 per manager and are never reused") {
  // No searcher is needed, as AddMade registers resources without looking for files.
  cFakeManager mgr(nullptr);
  CHECK(mgr.AddMade("a", 1, 0)->GetHandle() == 0);
  iResourceBase* pB = mgr.AddMade("b", 1, 0);
  CHECK(pB->GetHandle() == 1);
  // The resource has one user, so this call deletes it. Handle 1 then stays empty and the next
  // resource gets 2.
  mgr.Destroy(pB);
  CHECK(mgr.GetByHandle(1) == nullptr);
  CHECK(mgr.AddMade("c", 1, 0)->GetHandle() == 2);
  CHECK(mgr.GetByHandle(2)->GetName() == "c");
}

TEST_CASE("one resource for spellings that differ in letter case, released user by user") {
  cFolders folders;
  cFakeManager mgr(&folders.mSearcher);
  gvDeleted.clear();

  iResourceBase* pFirst = mgr.Create("Stone.JPG");
  REQUIRE(pFirst != nullptr);
  CHECK(pFirst->GetName() == "Stone.JPG");
  CHECK(pFirst->GetFilePath() == folders.msA + "/Stone.JPG");
  CHECK(mgr.Create("stone.jpg") == pFirst);
  CHECK(pFirst->GetUserCount() == 2);
  CHECK(mgr.GetByName("STONE.jpg") == pFirst);

  mgr.Destroy(pFirst);
  // The count falls from 2 to 1, which also shows that GetByName above added no user.
  CHECK(pFirst->GetUserCount() == 1);
  CHECK(gvDeleted.empty());
  mgr.Destroy(pFirst);
  CHECK(gvDeleted == std::vector<std::string>{"Stone.JPG"});
  CHECK(mgr.GetByName("stone.jpg") == nullptr);
  CHECK(iResourceManager::mlTabCount == 0);
}

TEST_CASE("Destroy: null is ignored, and a resource without users goes at once") {
  cFakeManager mgr(nullptr);
  gvDeleted.clear();
  mgr.Destroy(nullptr);
  // With the count already at 0, Destroy has no user to take away and must still delete the
  // resource.
  iResourceBase* pUnused = mgr.AddMade("unused", 0, 0);
  mgr.Destroy(pUnused);
  CHECK(gvDeleted == std::vector<std::string>{"unused"});
  CHECK(mgr.GetByName("unused") == nullptr);
}

TEST_CASE("FindLoadedResource: a loaded resource, a file of the folders, or nothing") {
  // doctest runs the whole case again for each subcase, so every one starts with new folders, an
  // empty manager and the stale path.
  cFolders folders;
  cFakeManager mgr(&folders.mSearcher);
  tString sPath = "stale";

  SUBCASE("the first registered folder wins, matched in lower case, path as on disk") {
    CHECK(mgr.FindLoadedResource("WALL.PNG", sPath) == nullptr);
    CHECK(sPath == folders.msA + "/Wall.png");
    CHECK(mgr.FindLoadedResource("only_b.png", sPath) == nullptr);
    CHECK(sPath == folders.msB + "/only_b.png");
  }
  SUBCASE("unknown names, names with a folder part and files without a dot find nothing") {
    // A/Wall.png does exist under the root, yet is not found: files are indexed by bare name,
    // without their folder.
    for (const char* name : {"missing.png", "A/Wall.png", "noext"}) {
      sPath = "stale";
      CHECK(mgr.FindLoadedResource(name, sPath) == nullptr);
      CHECK(sPath.empty());
    }
  }
  SUBCASE("a loaded resource answers with an empty path and gains no user") {
    iResourceBase* pRes = mgr.Create("wall.png");
    CHECK(mgr.FindLoadedResource("Wall.PNG", sPath) == pRes);
    CHECK(sPath.empty());
    CHECK(pRes->GetUserCount() == 1);
  }
}

TEST_CASE("failed creates log one error, return null and restore the load depth") {
  cFolders folders;
  cLogCapture log;
  cFakeManager mgr(&folders.mSearcher);
  // The two creates fail at different points: missing.res has no path, while bad.res is found and
  // then refused by its content.
  CHECK(mgr.Create("missing.res") == nullptr);
  CHECK(mgr.Create("bad.res") == nullptr);
  CHECK(iResourceManager::mlTabCount == 0);
  CHECK(mgr.GetTabs().empty());
  CHECK(mgr.Count() == 0);
  CHECK(log.Text().find("ERROR: Couldn't create fake 'missing.res'\n") != std::string::npos);
}

TEST_CASE("load lines: nested loads one level deeper, inner first; destruction lines") {
  cFolders folders;
  cLogCapture log;
  {
    // The inner manager is declared first so that it is destroyed last, after the outer one that
    // points to it. The block closes before the log is read, because the destruction lines are
    // written by the destructors.
    cFakeManager inner(&folders.mSearcher);
    cFakeManager outer(&folders.mSearcher, &inner);
    outer.msInnerName = "Inner.tex";
    REQUIRE(outer.Create("outer.mat") != nullptr);
    // Made in memory: no load line, and so no destruction line either.
    outer.AddMade("memory", 0, 0);
  }
  std::string sText = log.Text();
  // Each level of nesting indents by two spaces, so the inner load has four and the outer two. The
  // leading newline in the second search stops it from matching a deeper line.
  size_t lInner = sText.find("    Loaded resource Inner.tex in ");
  size_t lOuter = sText.find("\n  Loaded resource outer.mat in ");
  CHECK(lInner != std::string::npos);
  CHECK(lOuter != std::string::npos);
  CHECK(lInner < lOuter);
  CHECK(sText.find(" ms\n", lOuter) != std::string::npos);
  CHECK(sText.find("  Destroyed resource 'outer.mat'\n") != std::string::npos);
  CHECK(sText.find("  Destroyed resource 'Inner.tex'\n") != std::string::npos);
  CHECK(sText.find("memory") == std::string::npos);
}

TEST_CASE("DestroyUnused keeps resources in use and the most valuable unused ones") {
  struct cCase {
    // The limit counts resources in use too. With 3 of 5 to keep, a and c take two places and e,
    // the newest unused one, the third, so d and b go. With 0, a and c still stay because they
    // have users; a negative limit deletes nothing.
    int mlKeep;
    // Expected names in deletion order, from the most recently used to the oldest.
    std::vector<std::string> mvDeleted;
  };
  // Users 3, 0, 1, 0, 0; later handles were used more recently.
  const cCase cases[] = {
      {3, {"d", "b"}}, {5, {}}, {10, {}}, {0, {"e", "d", "b"}}, {-1, {}},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mlKeep);
    cFakeManager mgr(nullptr);
    const int users[] = {3, 0, 1, 0, 0};
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) mgr.AddMade(names[i], users[i], 100 + i);
    // The manager of the previous pass added its remaining names when it was destroyed, so the
    // list is cleared right before the call under test.
    gvDeleted.clear();
    mgr.DestroyUnused(c.mlKeep);
    CHECK(gvDeleted == c.mvDeleted);
    CHECK(mgr.Count() == 5 - c.mvDeleted.size());
    for (const std::string& sName : c.mvDeleted) CHECK(mgr.GetByName(sName) == nullptr);
  }
}

TEST_CASE("DestroyAll deletes every resource, also those with users, lowest handle first") {
  cFakeManager mgr(nullptr);
  mgr.AddMade("x", 4, 0);
  mgr.AddMade("y", 0, 0);
  gvDeleted.clear();
  mgr.DestroyAll();
  CHECK(gvDeleted == std::vector<std::string>{"x", "y"});
  CHECK(mgr.Count() == 0);
}

TEST_CASE("a second resource of the same name: the first keeps the name index") {
  cFakeManager mgr(nullptr);
  cFakeResource* pFirst = mgr.AddMade("Tex", 1, 0);
  cFakeResource* pSecond = mgr.AddMade("tex", 1, 0);
  CHECK(mgr.GetByName("TEX") == pFirst);
  // The second resource is hidden from lookup by name but can still be reached by its handle.
  CHECK(mgr.GetByHandle(1) == pSecond);
  // Removing the second must not unindex the first, which is still loaded.
  mgr.Destroy(pSecond);
  CHECK(mgr.GetByName("tex") == pFirst);
  mgr.Destroy(pFirst);
  CHECK(mgr.GetByName("tex") == nullptr);
}

TEST_CASE("the iterator walks the name index in lower-case order; IncUserCount refreshes the time") {
  cFakeManager mgr(nullptr);
  mgr.AddMade("b", 0, 0);
  mgr.AddMade("C", 0, 0);
  cFakeResource* pA = mgr.AddMade("A", 0, 0);
  cResourceBaseIterator it = mgr.GetResourceBaseIterator();
  std::string sOrder;
  while (it.HasNext()) sOrder += it.Next()->GetName();
  // Plain byte order would give "ACb", since capitals sort before small letters.
  CHECK(sOrder == "AbC");
  CHECK(it.NextPtr() == nullptr);

  pA->IncUserCount();
  CHECK(pA->GetUserCount() == 1);
  // AddMade set the time to 0, so a large value can only come from IncUserCount.
  CHECK(pA->GetTime() > 1000000000u);
}
