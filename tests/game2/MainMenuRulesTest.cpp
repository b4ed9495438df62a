// The option rows' stepping rules, the save list's display names and the date order, which
// the menus apply without the engine.
#include <doctest/doctest.h>

#include <vector>

#include "MainMenuSettings.h"
#include "MenuSaves.h"

namespace {

const kes::eMButton L = kes::eMButton_Left, R = kes::eMButton_Right, M = kes::eMButton_Middle;

}  // namespace

TEST_CASE("anti-aliasing and anisotropy step by powers of two and wrap through Off") {
  struct cFSAA {
    int mlFrom;
    kes::eMButton mButton;
    int mlTo;
  };
  // With the maximum 4: left 0, 2, 4, 0; right 4, 2, 0, 4; odd values from a settings file.
  const cFSAA vFSAA[] = {{0, L, 2}, {2, L, 4}, {4, L, 0}, {0, R, 4}, {4, R, 2}, {2, R, 0},
                         {1, R, 0}, {1, L, 2}, {8, R, 4}, {8, L, 0}, {-3, R, 4}, {2, M, 2}};
  for (const cFSAA& c : vFSAA) {
    CAPTURE(c.mlFrom);
    CAPTURE(c.mButton);
    CHECK(MenuNextFSAA(c.mlFrom, 4, c.mButton) == c.mlTo);
  }

  struct cAniso {
    int mlFrom, mlMax;
    kes::eMButton mButton;
    int mlTo;
    bool mbOff;
  };
  const cAniso vAniso[] = {{1, 16, L, 2, false}, {8, 16, L, 16, false}, {16, 16, L, 1, true},
                           {1, 16, R, 16, false}, {2, 16, R, 1, true},   {4, 16, R, 2, false},
                           // Without anisotropic filtering the maximum is 0: left is always Off,
                           // right from Off shows "0x".
                           {1, 0, L, 1, true},    {1, 0, R, 0, false}};
  for (const cAniso& c : vAniso) {
    CAPTURE(c.mlFrom);
    CAPTURE(c.mlMax);
    bool bOff = false;
    CHECK(MenuNextAnisotropy(c.mlFrom, c.mlMax, c.mButton, &bOff) == c.mlTo);
    CHECK(bOff == c.mbOff);
  }
}

TEST_CASE("table rows wrap both ways; a value outside the table counts as its nearest entry") {
  // Left up (shadows, shader quality, difficulty, resolution) and left down (filter, texture
  // quality).
  CHECK(MenuNextIndex(2, 3, true, L) == 0);
  CHECK(MenuNextIndex(0, 3, true, R) == 2);
  CHECK(MenuNextIndex(0, 3, false, L) == 2);
  CHECK(MenuNextIndex(2, 3, false, R) == 0);
  CHECK(MenuNextIndex(1, 3, true, M) == 1);
  CHECK(MenuTableIndex(4, 9) == 3);
  CHECK(MenuTableIndex(4, -2) == 0);
  CHECK(MenuResolutionText(-1, 600) == L"Full Desktop");
  CHECK(MenuResolutionText(1024, 768) == L"1024 x 768");
  CHECK(MenuFormatFloat("%.1f", 2.96f) == L"3.0");
  CHECK(MenuFormatFloat("%.0f", 0.9f * 100) == L"90");
}

TEST_CASE("save names show without extension and date suffix; dates order by year down to the second") {
  const std::pair<const wchar_t*, const wchar_t*> vNames[] = {
      {L"map_01.02.03_xyz.sav", L"map 01:02:03 "}, {L"ab.sav", L"ab"}, {L"abc.sav", L"abc"}, {L"abcd.sav", L"a"}};
  for (const auto& name : vNames) CHECK(MenuSaveDisplayName(name.first) == name.second);

  kes::cDate a, b;
  a.year = b.year = 2024;
  a.month = b.month = 5;
  a.month_day = b.month_day = 3;
  a.seconds = 1;
  CHECK(MenuDateIsLater(a, b));
  CHECK_FALSE(MenuDateIsLater(b, a));
  CHECK_FALSE(MenuDateIsLater(a, a));
  b.hours = 1;  // an hour outweighs any second
  CHECK(MenuDateIsLater(b, a));
}
