// The pictures of the first screens as the generators make them: the title, episode and logo
// pictures carry lettering (a player sees the game's name on the first screen), and the first
// start's gamma picture shows the grey bars its text asks the player to look at.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "FrameShots.h"
#include "TestSupport.h"

namespace {

/// The picture's grey levels, row by row; empty when it does not load.
struct cGrey {
  int w = 0, h = 0;
  std::vector<int> v;
  int At(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
};

cGrey LoadGrey(const std::string& asPath) {
  cGrey grey;
  const playrig::cPicture picture = playrig::LoadPicture(asPath);
  grey.w = picture.w;
  grey.h = picture.h;
  for (int y = 0; y < grey.h; ++y)
    for (int x = 0; x < grey.w; ++x) grey.v.push_back((picture.At(x, y)[0] + picture.At(x, y)[1] + picture.At(x, y)[2]) / 3);
  return grey;
}

/// Changes from dark to bright along a row, with a dead band between so that noise does not
/// count: a line of letters crosses many times, a bar or a blank backdrop at most once.
int DarkToBright(const cGrey& aGrey, int y, int alDark, int alBright) {
  int lCount = 0;
  bool bBright = false;
  for (int x = 0; x < aGrey.w; ++x) {
    const int g = aGrey.At(x, y);
    if (!bBright && g >= alBright) {
      bBright = true;
      ++lCount;
    } else if (bBright && g <= alDark) {
      bBright = false;
    }
  }
  return lCount;
}

}  // namespace

TEST_CASE("the title, episode and logo pictures are lettered, not plain bars") {
  const char* const vPictures[] = {"interface/menu_logo.jpg",        "interface/title_ep1.jpg",
                                   "interface/title_logo_clean.jpg", "interface/logo_brassmoth.jpg",
                                   "interface/logo_kes.jpg",         "textures/title_logo.jpg"};
  for (const char* sPicture : vPictures) {
    CAPTURE(sPicture);
    const cGrey grey = LoadGrey(kestest::SourcePath(std::string("data/") + sPicture));
    REQUIRE(grey.w > 0);
    // Rows that cross at least five letter strokes; lettering has them over a good part of its
    // height.
    int lLetterRows = 0, lMost = 0;
    for (int y = 0; y < grey.h; ++y) {
      const int n = DarkToBright(grey, y, 110, 160);
      lMost = std::max(lMost, n);
      lLetterRows += n >= 5;
    }
    CHECK(lMost >= 8);
    CHECK(lLetterRows >= 10);
  }
}

TEST_CASE("the gamma picture shows grey bars from just above black upwards") {
  const cGrey grey = LoadGrey(kestest::SourcePath("data/interface/menu_gamma.bmp"));
  REQUIRE(grey.w > 0);
  // The bars along the middle row: runs of one level above black, with black between them.
  std::vector<int> vLevels;
  const int y = grey.h / 2;
  for (int x = 0; x < grey.w; ++x) {
    const int g = grey.At(x, y);
    if (g > 0 && (x == 0 || grey.At(x - 1, y) != g)) vLevels.push_back(g);
  }
  CAPTURE(vLevels.size());
  REQUIRE(vLevels.size() >= 5);
  for (size_t i = 1; i < vLevels.size(); ++i) CHECK(vLevels[i] > vLevels[i - 1]);
  CHECK(vLevels.front() <= 8);  // the darkest is barely above black
  CHECK(vLevels.back() <= 64);  // and all are dark greys a gamma change shows or hides
  CHECK(grey.At(0, 0) == 0);    // on black
}
