// Texture levels and their cache entries: the sizes and means of a mip chain, entries read
// back exactly, damaged and stale entries told apart and never read, and the cache folder.
#include <doctest/doctest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "graphics/TextureCache.h"
#include "graphics/TextureLevels.h"
#include "system/LowLevelSystem.h"
#include "system/SafeFileWrite.h"

using namespace kes;

namespace {

// Two RGBA levels (2 by 2 and 1 by 1) and the key they were made for.
struct cEntryFixture {
  // An entry is valid for one exact key: the image's path, size and modification time together
  // with the settings it was loaded with. The image need not exist for this fixture, as the key is
  // filled in by hand.
  cTextureCacheKey mKey;
  cTextureLevels mLevels;

  cEntryFixture() {
    mKey.msPath = "/data/textures/wall.png";
    mKey.mFile.mlSize = 1234;
    mKey.mFile.mlModifiedNs = 1700000000123456789LL;
    mKey.mlTarget = eTextureTarget_2D;
    mKey.mlMipMaps = 1;
    mKey.mlSizeLevel = 1;
    mKey.mlMinWidth = 16;
    REQUIRE(mLevels.Reset(eTexelLayout_RGBA, 2, 2, true));
    // 2 by 2 texels of 4 bytes, holding 0, 10 and so on up to 150. Level 1 is made from them, so
    // they must be written before BuildMipLevels; its red is (0 + 40 + 80 + 120) / 4 = 60.
    for (int i = 0; i < 16; ++i) mLevels.GetData(0)[i] = static_cast<unsigned char>(i * 10);
    mLevels.BuildMipLevels();
  }

  // The entry as the bytes of a file. The length is taken from the file position, so it relies on
  // the writer leaving the position at the end of what it wrote. The temporary file disappears
  // when it is closed.
  std::vector<unsigned char> Bytes() const {
    FILE* pFile = std::tmpfile();
    REQUIRE(pFile != nullptr);
    REQUIRE(WriteTextureCacheEntry(pFile, mKey, mLevels));
    std::vector<unsigned char> vBytes(static_cast<size_t>(std::ftell(pFile)));
    std::rewind(pFile);
    REQUIRE(std::fread(vBytes.data(), 1, vBytes.size(), pFile) == vBytes.size());
    std::fclose(pFile);
    return vBytes;
  }
};

eTextureCacheRead Read(const std::vector<unsigned char>& avBytes, const cTextureCacheKey& aKey,
                       cTextureLevels& aLevels) {
  // Each read gets its own copy, handed over with its ownership. The array deleter is needed
  // because the pointer type is a single unsigned char, and the spare byte keeps the allocation
  // from being empty for an empty entry.
  std::shared_ptr<unsigned char> pCopy(new unsigned char[avBytes.size() + 1], std::default_delete<unsigned char[]>());
  std::copy(avBytes.begin(), avBytes.end(), pCopy.get());
  // Taken before the call, because pCopy is moved from in the same argument list and the order in
  // which arguments are evaluated is not fixed.
  unsigned char* pData = pCopy.get();
  return ReadTextureCacheEntry(std::move(pCopy), pData, avBytes.size(), aKey, aLevels);
}

}  // namespace

TEST_CASE("texture levels: sizes halve down to 1 by 1, each texel the rounded mean of the block it covers") {
  struct cCase {
    int mlWidth, mlHeight;
    bool mbMipMaps;
    std::vector<std::pair<int, int>> mvSizes;  // empty: refused
  };
  // Halving rounds down and stops at 1 for each side on its own: 5 by 3 gives 2 by 1, then 1 by 1.
  // Sides of zero or less and a width of 1 << 20 are refused, which must leave no levels behind.
  const cCase vCases[] = {
      {4, 4, true, {{4, 4}, {2, 2}, {1, 1}}},
      {5, 3, true, {{5, 3}, {2, 1}, {1, 1}}},
      {1, 8, true, {{1, 8}, {1, 4}, {1, 2}, {1, 1}}},
      {1, 1, true, {{1, 1}}},
      {8, 2, false, {{8, 2}}},
      {0, 4, true, {}},
      {4, -1, false, {}},
      {1 << 20, 1, false, {}},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mlWidth);
    CAPTURE(c.mlHeight);
    cTextureLevels levels;
    CHECK(levels.Reset(eTexelLayout_RGB, c.mlWidth, c.mlHeight, c.mbMipMaps) == !c.mvSizes.empty());
    REQUIRE(levels.GetLevelNum() == static_cast<int>(c.mvSizes.size()));
    size_t lBytes = 0;
    for (int i = 0; i < levels.GetLevelNum(); ++i) {
      CHECK(levels.GetWidth(i) == c.mvSizes[i].first);
      CHECK(levels.GetHeight(i) == c.mvSizes[i].second);
      // The levels lie back to back in one buffer without padding. For 5 by 3 in RGB they start at
      // bytes 0, 45 and 51, and the buffer ends at 54.
      CHECK(levels.GetData(i) == levels.GetBuffer() + lBytes);
      lBytes += 3 * static_cast<size_t>(c.mvSizes[i].first) * c.mvSizes[i].second;
    }
    CHECK(levels.GetBufferSize() == lBytes);
  }
  cTextureLevels unknown;
  CHECK_FALSE(unknown.Reset(eTexelLayout_LastEnum, 4, 4, false));

  // Luminance 3 by 2: the odd third column is left out of the 1 by 1 below, which covers the
  // first two columns of both rows; (1 + 2 + 4 + 6) / 4 = 3.25 rounds to 3.
  cTextureLevels grey;
  REQUIRE(grey.Reset(eTexelLayout_Luminance, 3, 2, true));
  const unsigned char vGrey[] = {1, 2, 200, 4, 6, 200};
  std::copy(vGrey, vGrey + 6, grey.GetData(0));
  grey.BuildMipLevels();
  REQUIRE(grey.GetLevelNum() == 2);
  CHECK(grey.GetData(1)[0] == 3);

  // RGBA 2 by 2: each channel on its own, halves rounded up.
  cTextureLevels colour;
  REQUIRE(colour.Reset(eTexelLayout_RGBA, 2, 2, true));
  // Red is 510 / 4 = 127.5, rounded up to 128; green 765 / 4 = 191.25 becomes 191; blue is 100 / 4
  // = 25; alpha 7 / 4 = 1.75 becomes 2.
  const unsigned char vColour[] = {0, 255, 10, 1, 0, 255, 20, 2, 255, 255, 30, 2, 255, 0, 40, 2};
  std::copy(vColour, vColour + 16, colour.GetData(0));
  colour.BuildMipLevels();
  const unsigned char vMean[] = {128, 191, 25, 2};
  CHECK(std::vector<unsigned char>(colour.GetData(1), colour.GetData(1) + 4) ==
        std::vector<unsigned char>(vMean, vMean + 4));
}

TEST_CASE("texture cache entries read back exactly; damaged and stale entries are told apart and never read") {
  cEntryFixture f;
  const std::vector<unsigned char> vBytes = f.Bytes();

  // The undamaged entry must read back first, otherwise the refusals in the subcases would prove
  // nothing. doctest runs this part again for each subcase.
  cTextureLevels levels;
  REQUIRE(Read(vBytes, f.mKey, levels) == eTextureCacheRead_OK);
  REQUIRE(levels.GetLevelNum() == 2);
  CHECK(levels.GetLayout() == eTexelLayout_RGBA);
  CHECK(levels.GetWidth(0) == 2);
  CHECK(std::vector<unsigned char>(levels.GetBuffer(), levels.GetBuffer() + levels.GetBufferSize()) ==
        std::vector<unsigned char>(f.mLevels.GetBuffer(), f.mLevels.GetBuffer() + f.mLevels.GetBufferSize()));

  SUBCASE("damaged: cut short, a byte changed anywhere, empty, or something else") {
    std::vector<std::vector<unsigned char>> vDamaged = {
        std::vector<unsigned char>(vBytes.begin(), vBytes.end() - 1),
        std::vector<unsigned char>(vBytes.begin(), vBytes.begin() + vBytes.size() / 2),
        {},
        std::vector<unsigned char>(64, 'x'),
    };
    for (size_t lPos : {size_t(0), size_t(9), size_t(20), vBytes.size() - 20, vBytes.size() - 1}) {
      vDamaged.push_back(vBytes);
      // Flips a single bit, so the smallest possible change near the front or the end has to be
      // noticed.
      vDamaged.back()[lPos] ^= 0x10;
    }
    for (const std::vector<unsigned char>& vEntry : vDamaged) {
      CAPTURE(vEntry.size());
      cTextureLevels damaged;
      CHECK(Read(vEntry, f.mKey, damaged) == eTextureCacheRead_Damaged);
      CHECK(damaged.GetLevelNum() == 0);
    }
  }

  SUBCASE("stale: another file, size, time or setting") {
    // Seven copies of the right key, each then changed in one field only. Every field must make
    // the entry stale by itself, or an image could be shown from an entry made for other settings.
    std::vector<cTextureCacheKey> vKeys(7, f.mKey);
    vKeys[0].msPath += "x";
    vKeys[1].mFile.mlSize += 1;
    vKeys[2].mFile.mlModifiedNs += 1;
    vKeys[3].mlTarget = eTextureTarget_Rect;
    vKeys[4].mlMipMaps = 0;
    vKeys[5].mlSizeLevel = 0;
    vKeys[6].mlMinWidth = 8;
    for (const cTextureCacheKey& key : vKeys) {
      cTextureLevels stale;
      CHECK(Read(vBytes, key, stale) == eTextureCacheRead_Stale);
      CHECK(stale.GetLevelNum() == 0);
    }
  }
}

TEST_CASE("the texture cache saves through the safe writer, finds its entries, and logs the damaged ones") {
  kestest::cLogCapture log("texcache");
  // Several folders deep below the temporary one, so that the first save has to create the whole
  // path.
  const std::string sFolder = kestest::MakeTempDir("texcache") + "/cache/kes/textures";
  cTextureCache cache(sFolder);
  cEntryFixture f;
  cTextureLevels levels;

  CHECK_FALSE(cache.Load(f.mKey, levels));  // no folder yet, nothing logged
  CHECK(log.Text().empty());
  REQUIRE(cache.Save(f.mKey, f.mLevels));
  struct stat folder;
  REQUIRE(stat(sFolder.c_str(), &folder) == 0);
  // Only the owner may enter the cache folder. The mask removes the file type bits that st_mode
  // also holds.
  CHECK((folder.st_mode & 0777) == 0700);
  CHECK(cache.Load(f.mKey, levels));
  CHECK(levels.GetLevelNum() == 2);

  const std::string sEntry = cache.GetEntryPath(f.mKey);
  // Compared up to and including the slash, so that a neighbouring folder whose name merely begins
  // the same would not pass.
  CHECK(sEntry.compare(0, sFolder.size() + 1, sFolder + "/") == 0);
  const std::string sBytes = kestest::ReadFile(sEntry);
  REQUIRE(kestest::WriteFile(sEntry, sBytes.substr(0, sBytes.size() - 3)));
  CHECK_FALSE(cache.Load(f.mKey, levels));
  CHECK(log.Text().find("Texture cache entry '" + sEntry + "' for '/data/textures/wall.png' is damaged") !=
        std::string::npos);

  // Same path, later time. The log names the same entry file for this key, so the time is not part
  // of the file's name: the old entry is found and reported as out of date instead of being
  // missed.
  cTextureCacheKey newer = f.mKey;
  newer.mFile.mlModifiedNs += 1000;
  // Replaces the entry cut short above; without this the next load would report damage and not the
  // changed time.
  REQUIRE(cache.Save(f.mKey, f.mLevels));
  CHECK_FALSE(cache.Load(newer, levels));
  CHECK(log.Text().find("Texture cache entry '" + sEntry + "' is out of date for '/data/textures/wall.png'") !=
        std::string::npos);

  // The switch applies to the whole process, so it must be turned on again before the checks and
  // tests that follow.
  SetFileWritingEnabled(false);
  CHECK_FALSE(cache.Save(newer, f.mLevels));
  SetFileWritingEnabled(true);
  CHECK(kestest::ReadFile(sEntry) == sBytes);

  cTextureCache off("");
  CHECK_FALSE(off.Save(f.mKey, f.mLevels));
  CHECK_FALSE(off.Load(f.mKey, levels));
}

TEST_CASE("the texture cache drops the entries no image uses any more, a bounded number at a time") {
  kestest::cLogCapture log("texprune");
  const std::string sDir = kestest::MakeTempDir("texprune");
  const std::string sFolder = sDir + "/cache";
  cTextureCache cache(sFolder);
  cEntryFixture f;
  // Entries of four images, one of them with two settings.
  std::vector<cTextureCacheKey> vKeys;
  for (const char* sName : {"kept", "deleted", "changed", "long"}) {
    std::string sImage = sDir + "/" + sName + ".png";
    // A path longer than the first read of an entry's front.
    if (std::string(sName) == "long") {
      // Folder and file name share the length because common file systems allow at most 255 bytes
      // for one name.
      sImage = sDir + "/" + std::string(200, 'd');
      REQUIRE(mkdir(sImage.c_str(), 0700) == 0);
      sImage += "/" + std::string(200, 'l') + ".png";
    }
    REQUIRE(kestest::WriteFile(sImage, "image"));
    cTextureCacheKey key;
    // The key has to be made while the image still has its first content; the images are deleted
    // and rewritten further down.
    REQUIRE(cTextureCache::MakeKey(sImage, eTextureTarget_2D, true, 0, 16, key));
    vKeys.push_back(key);
  }
  // The first image again with another size level. It gets an entry of its own beside the first,
  // so a setting does take part in the entry's name.
  cTextureCacheKey smaller = vKeys[0];
  smaller.mlSizeLevel = 1;
  vKeys.push_back(smaller);
  for (const cTextureCacheKey& key : vKeys) REQUIRE(cache.Save(key, f.mLevels));
  // Saves may still be under way in the background. The folder must be complete before entries are
  // read from it and counted.
  WaitForBackgroundSaves();
  const std::string sKept = cache.GetEntryPath(vKeys[0]);

  REQUIRE(std::remove((sDir + "/deleted.png").c_str()) == 0);
  // 13 bytes instead of 5, so the size gives the change away even if the file system's clock is
  // too coarse to show a new time.
  REQUIRE(kestest::WriteFile(sDir + "/changed.png", "another image"));
  std::string sOtherVersion = kestest::ReadFile(sKept);
  // The byte right after the eight characters of the mark KESTEXL1 that opens an entry.
  sOtherVersion[8] = 9;
  REQUIRE(kestest::WriteFile(sFolder + "/1111111111111111.ktl", sOtherVersion));
  REQUIRE(kestest::WriteFile(sFolder + "/2222222222222222.ktl", kestest::ReadFile(sKept)));  // not its key's name
  // Nothing but the opening mark, so there is no key to read. With the five saved entries and the
  // two files above, this makes eight; notes.txt is not counted and must survive.
  REQUIRE(kestest::WriteFile(sFolder + "/3333333333333333.ktl", "KESTEXL1"));
  REQUIRE(kestest::WriteFile(sFolder + "/notes.txt", "not an entry"));

  // However short the time, one entry is checked at each call, each call going on after the
  // last: eight calls check the eight entries.
  int lDropped = 0;
  for (int i = 0; i < 8; ++i) {
    const int lNow = cache.DropUnused(0);
    CHECK(lNow <= 1);
    lDropped += lNow;
  }
  // The entries of the deleted and the changed image and the three files planted above. Both
  // entries of the kept image and the one with the long path remain.
  CHECK(lDropped == 5);
  CHECK(cache.DropUnused(10) == 0);
  // The count is 1 because each call dropped at most one entry and logged for itself.
  CHECK(log.Text().find("Texture cache '" + sFolder + "': dropped 1 entries no image uses any more\n") !=
        std::string::npos);

  std::vector<std::string> vLeft;
  for (const cTextureCacheKey& key : {vKeys[0], vKeys[3], vKeys[4]}) vLeft.push_back(cache.GetEntryPath(key));
  vLeft.push_back(sFolder + "/notes.txt");
  for (const std::string& sFile : vLeft) CHECK(kestest::ReadFile(sFile).size() > 0);
  cTextureLevels levels;
  CHECK(cache.Load(vKeys[0], levels));
  CHECK(cache.Load(vKeys[4], levels));
  CHECK_FALSE(cache.Load(vKeys[1], levels));

  SetFileWritingEnabled(false);
  REQUIRE(std::remove((sDir + "/kept.png").c_str()) == 0);
  // The image is gone, but with file writing off nothing may be deleted either. Once it is on
  // again, both entries of that image go, the one for each size level.
  CHECK(cache.DropUnused(10) == 0);
  SetFileWritingEnabled(true);
  CHECK(cache.DropUnused(10) == 2);
}

TEST_CASE("the texture cache folder: $XDG_CACHE_HOME, else the home folder's .cache; relative paths are not used") {
  struct cCase {
    const char* msCacheHome;
    const char* msHome;
    const char* msFolder;
  };
  // nullptr stands for a variable that is not set. A slash at the end of the cache path must not
  // be doubled, and a relative cache path counts as not set, so the home folder is used in its
  // place.
  const cCase vCases[] = {
      {"/c/cache", "/h", "/c/cache/kes/textures"},
      {"/c/cache/", "/h", "/c/cache/kes/textures"},
      {nullptr, "/h", "/h/.cache/kes/textures"},
      {"relative", "/h", "/h/.cache/kes/textures"},
      {nullptr, "relative", ""},
      {nullptr, nullptr, ""},
  };
  // No home from the password database either, so that the last cases have none at all.
  SetHomeLookupForTests([] { return tString(); });
  for (const cCase& c : vCases) {
    CAPTURE(c.msFolder);
    kestest::cEnvGuard cacheHome("XDG_CACHE_HOME", c.msCacheHome);
    kestest::cEnvGuard home("HOME", c.msHome);
    CHECK(cTextureCache::UserFolder() == c.msFolder);
  }
  // The replaced lookup would otherwise stay in force for the tests that run after this one.
  SetHomeLookupForTests(nullptr);
}
