// Subtitles: one line after another with duplicates kept once, what removes lines, and what a
// frame shows of them under the other overlays.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "EffectRig.h"

using effectrig::cEffectRig;

namespace {
/// The texts listed and whether each is shown, as "text+" (shown) or "text-" (waiting).
std::vector<std::string> Lines(cEffect_SubTitle* apSub) {
  std::vector<std::string> vLines;
  for (const cSubTitle& sub : apSub->GetSubTitles())
    vLines.push_back(kes::cString::To8Char(sub.msMessage) + (sub.mbActive ? "+" : "-"));
  return vLines;
}
typedef std::vector<std::string> tLines;
}  // namespace

TEST_CASE("subtitles show one after another, each next line fading in as the last fades out") {
  cEffectRig rig;
  cEffect_SubTitle* pSub = rig.Effects()->GetSubTitle();

  pSub->Add(L"one", 1, false);
  pSub->Add(L"two", 1, false);
  pSub->Add(L"one", 5, false);
  pSub->Add(L"three", 1, false);
  CHECK(Lines(pSub) == tLines{"one-", "two-", "three-"});
  rig.Step();
  CHECK(Lines(pSub) == tLines{"one+", "two-", "three-"});
  // The first line counts 1 s from the step after it was shown; the next waits until then.
  int lSteps = 0;
  while (Lines(pSub)[1] == "two-" && lSteps < 100) {
    rig.Step();
    ++lSteps;
  }
  CHECK(lSteps >= 61);
  CHECK(lSteps <= 62);
  CHECK(Lines(pSub) == tLines{"one+", "two+", "three-"});
  // The same text again, while still listed, stays one line.
  pSub->Add(L"one", 5, false);
  CHECK(Lines(pSub).size() == 3);
  // "one" fades out at 0.9 a second from about 0.9.
  rig.Step(62);
  CHECK(Lines(pSub) == tLines{"two+", "three+"});

  // A line of time 0 is dropped in the step after it is shown, never having shown.
  pSub->Reset();
  pSub->Add(L"nothing", 0, false);
  rig.Step();
  CHECK(Lines(pSub) == tLines{"nothing+"});
  CHECK(pSub->GetSubTitles().front().mfAlpha == 0);
  rig.Step();
  CHECK(Lines(pSub).empty());

  // Removing the previous lines: the waiting go, the shown one fades out, the new one takes the
  // screen in the next step.
  pSub->Add(L"shown", 5, false);
  rig.Step(10);
  pSub->Add(L"waiting 1", 5, false);
  pSub->Add(L"waiting 2", 5, false);
  pSub->Add(L"new", 2, true);
  CHECK(Lines(pSub) == tLines{"shown+", "new-"});
  rig.Step();
  CHECK(Lines(pSub) == tLines{"shown+", "new+"});
}

TEST_CASE("a change of map fades the old map's shown line out and drops its waiting ones") {
  cEffectRig rig;
  std::string sMap = "level00_tutorial";
  rig.Targets().mCurrentMap = [&sMap] { return sMap; };
  cEffect_SubTitle* pSub = rig.Effects()->GetSubTitle();
  pSub->Add(L"lesson", 6, false);
  pSub->Add(L"next lesson", 6, false);
  rig.Step(10);
  CHECK(Lines(pSub) == tLines{"lesson+", "next lesson-"});

  // The new map's own line, added while it loads, stays and follows the fading one.
  sMap = "map01_warehouse";
  pSub->Add(L"arrival", 3, false);
  rig.Step();
  CHECK(Lines(pSub) == tLines{"lesson+", "arrival+"});
  rig.Step(70);
  CHECK(Lines(pSub) == tLines{"arrival+"});
}

TEST_CASE("a frame shows the shown line at the bottom unless the inventory, the radio or the fade covers it") {
  cEffectRig rig(800, 600);
  cEffect_SubTitle* pSub = rig.Effects()->GetSubTitle();
  effectrig::cWatchedTargets& links = rig.Targets();
  float fInventory = 0;
  bool bRadio = false;
  links.mInventoryAlpha = [&] { return fInventory; };
  links.mRadioShowingText = [&] { return bRadio; };

  pSub->Add(L"Somewhere below, a door opens.", 10, false);
  rig.Step(80);
  struct cCase {
    const char* msName;
    float mfInventory;
    bool mbRadio;
    bool mbBlack;
    bool mbShown;
  };
  const cCase vCases[] = {
      {"plain", 0, false, false, true},
      {"inventory open", 1, false, false, false},
      {"radio talking", 0, true, false, false},
      {"under the fade to black", 0, false, true, false},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    fInventory = c.mfInventory;
    bRadio = c.mbRadio;
    rig.Fade()->Reset();
    if (c.mbBlack) rig.Fade()->FadeOut(0);
    rig.Frame();
    CHECK((rig.BrightIn(496, 520) > 0) == c.mbShown);
    // Nothing else on screen is bright.
    CHECK(rig.BrightIn(0, 490) == 0);
  }
  // The line keeps counting down while hidden.
  CHECK(pSub->GetSubTitles().front().mfCount < 10 - 1.3f);
}

TEST_CASE("in box mode a row is drawn as it stands, a percent sign too, on a box as long as the row") {
  cEffectRig rig(800, 600);
  cEffect_SubTitle* pSub = rig.Effects()->GetSubTitle();
  float vRight[2];
  const wchar_t* vTexts[2] = {L"WWWWWW 100", L"WWWWWW 100%"};
  for (int i = 0; i < 2; ++i) {
    pSub->Reset();
    pSub->SetBlackText(true);
    pSub->Add(vTexts[i], 10, false);
    rig.Step(80);
    rig.Frame();
    REQUIRE(rig.BrightIn(496, 520, &vRight[i]) > 0);
    // The box is black where no letter lies, just below the row's top.
    CHECK(effectrig::Near(rig.At(27, 514), {0, 0, 0}, 40));
  }
  CHECK(vRight[1] > vRight[0] + 4);
  // A reset turns box mode off.
  pSub->Reset();
  pSub->Add(L"WWWWWW", 10, false);
  rig.Step(80);
  rig.Frame();
  CHECK_FALSE(effectrig::Near(rig.At(27, 514), {0, 0, 0}, 40));
}
