// Resource folders: bare names found in any letter case, the first folder winning, folders
// written in any case or with either separator, masks, and the folder list file.
#include <doctest/doctest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "resources/FileSearcher.h"
#include "resources/LowLevelResources.h"
#include "resources/ResourceBase.h"
#include "resources/Resources.h"
#include "system/Log.h"
#include "system/Platform.h"

using namespace kes;

namespace {

// Lists folders through the platform, as the real back end does, and notes every folder
// it was asked to list.
class cListingBackEnd : public iLowLevelResources {
 public:
  // Notes the folder before listing it, so one that does not exist is recorded too. The text is
  // what the searcher passes on, which lets tests see how it resolved the spelling.
  void FindFilesInDir(tWStringList& alstStrings, tWString asDir, tWString asMask) override {
    mvListed.push_back(cString::To8Char(asDir));
    Platform::FindFileInDir(alstStrings, asDir, asMask);
  }
  void GetSupportedImageFormats(tStringList&) override {}
  iBitmap2D* LoadBitmap2D(tString, tString) override { return nullptr; }
  void AddVideoLoaders(cVideoManager*) override {}

  // One entry per listing, in order, so a repeated folder would show up as a second entry.
  std::vector<std::string> mvListed;
};

// Makes one level only, so a parent has to be made first, and a folder that already exists fails
// the test.
void MakeFolder(const std::string& asPath) { REQUIRE(mkdir(asPath.c_str(), 0755) == 0); }

// The content does not matter, as the searcher works on names alone.
void MakeFile(const std::string& asPath) { REQUIRE(kestest::WriteFile(asPath, "x")); }

// A fresh folder that is the working directory while the fixture lives, so that folders can
// be named relative to it as the data does.
struct cWorkingFolder {
  std::string msRoot;
  std::string msPrevious;
  // The old working directory is read before the change, because the destructor needs it to go
  // back. A path too long for the buffer makes getcwd return null and fails the test.
  cWorkingFolder() : msRoot(kestest::MakeTempDir("searcher")) {
    char vBuffer[4096];
    REQUIRE(getcwd(vBuffer, sizeof(vBuffer)) != nullptr);
    msPrevious = vBuffer;
    REQUIRE(chdir(msRoot.c_str()) == 0);
  }
  // The working directory belongs to the whole process, so without this the next test would start
  // inside this folder.
  ~cWorkingFolder() { REQUIRE(chdir(msPrevious.c_str()) == 0); }
};

}  // namespace

TEST_CASE("files are found by their bare name in any case, the first folder winning") {
  cWorkingFolder work;
  MakeFolder("first");
  MakeFolder("second");
  MakeFile("first/Stone.JPG");
  MakeFile("second/stone.jpg");
  MakeFile("second/Moss.png");
  MakeFile("second/README");

  cListingBackEnd lister;
  cFileSearcher searcher(&lister);
  searcher.AddDirectory("first", "*.*");
  searcher.AddDirectory("second", "*.*");

  struct cCase {
    const char* msName;
    const char* msPath;
  };
  // An empty msPath means the name must not be found. Results carry the spelling on disk, not the
  // one asked for.
  const cCase vCases[] = {
      {"stone.jpg", "first/Stone.JPG"},
      {"STONE.JPG", "first/Stone.JPG"},
      {"Stone.Jpg", "first/Stone.JPG"},
      {"moss.png", "second/Moss.png"},
      {"README", ""},           // no dot: "*.*" leaves it out
      {"second/moss.png", ""},  // a folder part finds nothing
      {"moss", ""},
      {"", ""},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    CHECK(searcher.GetFilePath(c.msName) == c.msPath);
  }

  searcher.ClearDirectories();
  CHECK(searcher.GetFilePath("stone.jpg") == "");
  // Cleared folders can be added again, now in the other order.
  searcher.AddDirectory("second", "*.*");
  // Now "second" was added first, so its "stone.jpg" wins over "first/Stone.JPG".
  searcher.AddDirectory("first", "*.*");
  CHECK(searcher.GetFilePath("stone.jpg") == "second/stone.jpg");
}

TEST_CASE("a folder is listed once, as it is on disk, however it is written") {
  cWorkingFolder work;
  MakeFolder("core");
  MakeFolder("core/textures");
  MakeFolder("maps");
  MakeFile("core/textures/Wall.png");
  MakeFile("maps/Level.map");

  cListingBackEnd lister;
  cFileSearcher searcher(&lister);

  searcher.AddDirectory("Core\\Textures\\", "*.*");
  searcher.AddDirectory("core/textures/", "*.*");
  // The mask differs from the first call, but the folder alone decides whether it is already
  // registered, so this is ignored as well.
  searcher.AddDirectory("CORE//textures", "*.png");
  CHECK(lister.mvListed == std::vector<std::string>{"core/textures"});
  CHECK(searcher.GetFilePath("wall.png") == "core/textures/Wall.png");

  // With or without a trailing separator the paths are the same.
  searcher.AddDirectory("maps", "*.*");
  CHECK(searcher.GetFilePath("level.map") == "maps/Level.map");
  searcher.ClearDirectories();
  // The list has to be cleared first, otherwise this would count as the same folder and the
  // trailing separator would go untested.
  searcher.AddDirectory("maps/", "*.*");
  CHECK(searcher.GetFilePath("level.map") == "maps/Level.map");

  // Absolute folders resolve the same way below the part that exists as written.
  searcher.ClearDirectories();
  // The root exists as written; only "CORE/Textures" below it has to be matched to "core/textures"
  // on disk.
  searcher.AddDirectory(work.msRoot + "/CORE/Textures", "*.*");
  CHECK(searcher.GetFilePath("WALL.PNG") == work.msRoot + "/core/textures/Wall.png");
}

TEST_CASE("masks choose files, and a missing folder counts as registered") {
  cWorkingFolder work;
  MakeFolder("mixed");
  // "B.PNG" tests the mask's letter case, "d.png.bak" has the extension in the middle only, and
  // "e" has no dot.
  for (const char* sName : {"a.png", "B.PNG", "c.jpg", "d.png.bak", "e"}) MakeFile(std::string("mixed/") + sName);

  cListingBackEnd lister;
  cFileSearcher searcher(&lister);
  searcher.AddDirectory("mixed", "*.png");
  CHECK(searcher.GetFilePath("a.png") == "mixed/a.png");
  CHECK(searcher.GetFilePath("b.png") == "mixed/B.PNG");
  CHECK(searcher.GetFilePath("c.jpg") == "");
  CHECK(searcher.GetFilePath("d.png.bak") == "");

  // The folder does not exist yet but is registered all the same. The second call, made once it
  // holds a file, is ignored, so "new.txt" stays unknown until the list is cleared.
  searcher.AddDirectory("later", "*.*");
  MakeFolder("later");
  MakeFile("later/new.txt");
  searcher.AddDirectory("later", "*.*");
  CHECK(searcher.GetFilePath("new.txt") == "");
  CHECK(lister.mvListed == std::vector<std::string>{"mixed", "later"});
}

TEST_CASE("the folder list file registers its folders in order") {
  cWorkingFolder work;
  for (const char* sFolder : {"sounds", "textures", "other"}) MakeFolder(sFolder);
  MakeFile("sounds/Door.ogg");
  MakeFile("textures/door.ogg");
  MakeFile("textures/Door.png");
  MakeFile("other/x.txt");

  const std::string sLog = work.msRoot + "/kes.log";
  SetLogFile(cString::To16Char(sLog));
  // This flag is static and shared by all resources, so it is set back at the end of the test.
  iResourceBase::mbLogCreateAndDelete = true;

  cListingBackEnd lister;
  {
    // The inner block destroys the resources while the back end they point to is still alive.
    cResources resources(&lister, nullptr);
    // One leading separator of either kind is dropped, so "/sounds" means "sounds". An empty or
    // absent Path is passed over, the element's own name does not matter, and nested elements are
    // not read.
    REQUIRE(kestest::WriteFile("resources.cfg",
                               "<Resources>\n"
                               "  <Directory Path=\"/sounds\" />\n"
                               "  <Directory Path=\"\" />\n"
                               "  <Directory />\n"
                               "  <Anything Path=\"\\textures\" Other=\"1\"><Nested Path=\"other\" /></Anything>\n"
                               "</Resources>\n"));
    CHECK(resources.LoadResourceDirsFile("resources.cfg"));
    CHECK(lister.mvListed == std::vector<std::string>{"sounds", "textures"});
    // Both folders hold a file of this name in some letter case; "sounds" wins because it is
    // listed first.
    CHECK(resources.GetFileSearcher()->GetFilePath("door.ogg") == "sounds/Door.ogg");
    CHECK(resources.GetFileSearcher()->GetFilePath("door.png") == "textures/Door.png");
    CHECK(resources.GetFileSearcher()->GetFilePath("x.txt") == "");

    const std::string sText = kestest::ReadFile(sLog);
    CHECK(sText.find(" Added resource directory 'sounds'\n Added resource directory 'textures'\n") !=
          std::string::npos);

    // Unreadable, malformed and rootless files register nothing.
    REQUIRE(kestest::WriteFile("broken.cfg", "<Resources><Directory Path=\"other\"></Resources>"));
    REQUIRE(kestest::WriteFile("empty.cfg", "<!-- nothing -->\n"));
    for (const char* sFile : {"missing.cfg", "broken.cfg", "empty.cfg"}) {
      CAPTURE(sFile);
      CHECK_FALSE(resources.LoadResourceDirsFile(sFile));
      CHECK(kestest::ReadFile(sLog).find(std::string("ERROR: Couldn't load XML file '") + sFile + "'!\n") !=
            std::string::npos);
    }
    // Still the two folders from the good file: "other" in the malformed one was not registered,
    // so such a file is refused as a whole.
    CHECK(lister.mvListed.size() == 2);

    resources.ClearResourceDirs();
    CHECK(resources.GetFileSearcher()->GetFilePath("door.ogg") == "");

    // Without resource logging a folder is added silently.
    iResourceBase::mbLogCreateAndDelete = false;
    CHECK(resources.AddResourceDir("other", "*.*"));
    CHECK(resources.GetFileSearcher()->GetFilePath("x.txt") == "other/x.txt");
    CHECK(kestest::ReadFile(sLog).find("directory 'other'") == std::string::npos);
  }
  iResourceBase::mbLogCreateAndDelete = false;
}

TEST_CASE("listed folders outside the working folder are refused with a warning") {
  cWorkingFolder work;
  MakeFolder("inside");
  MakeFile("inside/a.txt");
  const std::string sLog = work.msRoot + "/kes.log";
  SetLogFile(cString::To16Char(sLog));

  cListingBackEnd lister;
  cResources resources(&lister, nullptr);
  // One leading separator is dropped first, so "//etc" becomes "/etc" and is still absolute.
  // "inside/../..\etc" goes down one level and up two, ending outside, while "./inside/../inside"
  // does not rise above the start.
  REQUIRE(kestest::WriteFile("resources.cfg",
                             "<Resources>\n"
                             "  <Directory Path=\"//etc\" />\n"
                             "  <Directory Path=\"\\\\etc\" />\n"
                             "  <Directory Path=\"../../../etc\" />\n"
                             "  <Directory Path=\"inside/../..\\etc\" />\n"
                             "  <Directory Path=\"./inside/../inside\" />\n"
                             "</Resources>\n"));
  // Skipped entries do not make the load fail: four of the five are refused and the result is
  // still true.
  CHECK(resources.LoadResourceDirsFile("resources.cfg"));
  // The accepted path is passed on as written, without shortening its "." and ".." parts.
  CHECK(lister.mvListed == std::vector<std::string>{"./inside/../inside"});
  CHECK(resources.GetFileSearcher()->GetFilePath("a.txt") == "./inside/../inside/a.txt");
  const std::string sText = kestest::ReadFile(sLog);
  for (const char* sPath : {"/etc", "\\etc", "../../../etc", "inside/../..\\etc"}) {
    CAPTURE(sPath);
    CHECK(sText.find(std::string("WARNING: Resource folder '") + sPath +
                     "' in 'resources.cfg' is outside the game's folder; skipped\n") != std::string::npos);
  }
}

TEST_CASE("a folder path of very many parts resolves in one pass") {
  // Each part used to cost the length of the whole path (about a minute for 100,000 parts here).
  cWorkingFolder work;
  MakeFolder("Deep");
  MakeFile("Deep/x.txt");
  std::string sPath = "deep";
  // Gives 4 + 200000 * 2 = 400004 characters. Each "/." names the same folder, so the path exists
  // on disk however long it gets.
  for (int i = 0; i < 200000; ++i) sPath += "/.";
  cListingBackEnd lister;
  cFileSearcher searcher(&lister);
  searcher.AddDirectory(sPath, "*.*");
  REQUIRE(lister.mvListed.size() == 1);
  // The equal length shows that the "/." parts are kept; only "deep" is changed to the "Deep"
  // found on disk.
  CHECK(lister.mvListed[0].size() == sPath.size());
  CHECK(lister.mvListed[0].compare(0, 4, "Deep") == 0);

  // A missing part ends the search on disk; the rest is kept as written.
  std::string sMissing = "nothere";
  for (int i = 0; i < 200000; ++i) sMissing += "/Part";
  searcher.AddDirectory(sMissing, "*.*");
  CHECK(lister.mvListed.back() == sMissing);
}

TEST_CASE("a file whose name is not valid UTF-8 is found and opens") {
  cWorkingFolder work;
  // The byte 0xFF cannot occur in valid UTF-8. Folder names reach the back end as wide strings and
  // are turned back into bytes, so this tests that such bytes survive the round trip.
  MakeFolder("tex\xFF");
  MakeFile("tex\xFF/wall\xFF\xFE.png");
  cListingBackEnd lister;
  cFileSearcher searcher(&lister);
  searcher.AddDirectory("tex\xFF", "*.*");
  const std::string sPath = searcher.GetFilePath("wall\xFF\xFE.png");
  CHECK(sPath == "tex\xFF/wall\xFF\xFE.png");
  // Checks the returned path against the disk, since a name damaged in conversion would no longer
  // lead to the file.
  CHECK(kestest::FileExists(sPath));
}
