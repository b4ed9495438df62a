// The numerical panel: its keys, the code check with its callback, closing without one, the
// crosshair it holds while open, and a frame drawn.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "NumericalPanel.h"
#include "OverlayRig.h"

namespace {

using overlayrig::cRecordingTargets;
using Calls = std::vector<std::string>;

// The rig comes first so that it outlives the panel built on it. mpTargets is kept for reading the
// recorded calls and the crosshair; the fixture does not delete it.
struct cPanelFixture {
  overlayrig::cOverlayRig mRig{"numpanel"};
  std::unique_ptr<cNumericalPanel> mpPanel;
  cRecordingTargets* mpTargets = nullptr;

  cPanelFixture() {
    mRig.Index();
    mpPanel = std::make_unique<cNumericalPanel>(mRig.Init());
    mpTargets = new cRecordingTargets(mRig.Init());
    mpPanel->SetTargets(mpTargets);
  }
  void Open(const std::vector<int>& avCode) {
    mpPanel->SetActive(true);
    mpPanel->SetUp("door_panel", "OnCode");
    mpPanel->SetCode(avCode);
  }
  /// Clicks the key of that value.
  void Press(int alNum) {
    // Goes through the mouse like a player, with the press tested against the position just set
    // and no update needed. The fourth key closes the panel within this loop, so the release may
    // reach a closed panel, and the buttons must outlive the closing. A value that no key has does
    // nothing.
    for (cNumericalButton* pButton : mpPanel->GetButtons()) {
      if (pButton->GetNum() != alNum) continue;
      mpPanel->SetMousePos(kes::cVector2f(pButton->GetRect().x + 5, pButton->GetRect().y + 5));
      mpPanel->OnMouseDown(kes::eMButton_Left);
      mpPanel->OnMouseUp(kes::eMButton_Left);
    }
  }
  /// The script commands run so far, without the key sounds.
  Calls Commands() {
    // Take empties the whole record, so the key sounds left out here are gone for later checks as
    // well.
    Calls v;
    for (const std::string& s : mpTargets->Take()) {
      if (s.rfind("run ", 0) == 0) v.push_back(s);
    }
    return v;
  }
};

}  // namespace

TEST_CASE("numerical panel keys: three columns, four rows, 1 to 9 then * 0 #") {
  cPanelFixture f;
  std::vector<int> vNums;
  std::vector<kes::cRect2f> vRects;
  for (cNumericalButton* pButton : f.mpPanel->GetButtons()) {
    vNums.push_back(pButton->GetNum());
    vRects.push_back(pButton->GetRect());
  }
  // The star and the hash are keys with negative values, which a code may contain like any digit.
  CHECK(vNums == std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 0, -2});
  for (size_t i = 0; i < vRects.size(); ++i) {
    CAPTURE(i);
    // The keys are laid out row by row: the 0 key has index 10, so column 1 and row 3, which is x
    // 385 and y 343.
    CHECK(vRects[i].x == 307 + 78 * static_cast<float>(i % 3));
    CHECK(vRects[i].y == 205 + 46 * static_cast<float>(i / 3));
    CHECK(vRects[i].w == 62);
    CHECK(vRects[i].h == 30);
  }
}

TEST_CASE("numerical panel code check: the fourth key runs the callback, then the panel closes") {
  struct {
    std::vector<int> mvCode, mvKeys;
    const char* msCommand;
  } vCases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}, "run OnCode(\"door_panel\", true)"},
      {{1, 2, 3, 4}, {1, 2, 3, 5}, "run OnCode(\"door_panel\", false)"},
      {{-1, 0, -2, 9}, {-1, 0, -2, 9}, "run OnCode(\"door_panel\", true)"},
      {{1, 2, 3}, {1, 2, 3, 4}, "run OnCode(\"door_panel\", false)"},
  };
  // The check comes at the fourth key whatever the length of the code, so a code of three can
  // never be matched. A new fixture for each case keeps digits and crosshair apart.
  for (const auto& c : vCases) {
    cPanelFixture f;
    f.mpTargets->mlCrossHair = 3;
    f.Open(c.mvCode);
    CHECK(f.mpTargets->mlCrossHair == kCrossHairPointer);
    // All keys but the last: up to here nothing may run and the panel must stay open.
    for (size_t i = 0; i + 1 < c.mvKeys.size(); ++i) f.Press(c.mvKeys[i]);
    CHECK(f.Commands().empty());
    CHECK(f.mpPanel->IsActive());
    f.Press(c.mvKeys.back());
    CHECK(f.Commands() == Calls{c.msCommand});
    CHECK_FALSE(f.mpPanel->IsActive());
    // The 3 set before opening was remembered and comes back once the panel closes.
    CHECK(f.mpTargets->mlCrossHair == 3);
    CHECK(f.mpTargets->mvCrossHairPos == kes::cVector2f(400, 300));
  }
}

TEST_CASE("numerical panel key sound, and the back action closes without a callback") {
  cPanelFixture f;
  f.Open({1, 1, 1, 1});
  f.Press(1);
  CHECK(f.mpTargets->Take() == Calls{"sound gui_numpanel_button"});
  f.Press(1);
  f.mpPanel->OnExit();
  CHECK_FALSE(f.mpPanel->IsActive());
  f.Open({1, 1, 1, 1});
  CHECK(f.mpPanel->GetDigits().empty());
  f.Press(1);
  f.Press(1);
  f.Press(1);
  // Two keys before the closing and three after it would make five if the digits were kept, and
  // the check would have run. The empty list also covers the back action itself.
  CHECK(f.Commands().empty());
}

TEST_CASE("numerical panel opening or closing again changes nothing") {
  cPanelFixture f;
  f.Open({1, 2, 3, 4});
  f.Press(1);
  f.mpTargets->mlCrossHair = 7;  // another module changes the crosshair
  f.mpPanel->SetActive(true);
  // Opening an open panel must not start it over, or the digit typed so far would be lost.
  CHECK(f.mpPanel->GetDigits().size() == 1);
  // While open, the panel sets the pointer again in its update, so another module's crosshair does
  // not last.
  f.mpPanel->Update(1.0f / 60);
  CHECK(f.mpTargets->mlCrossHair == kCrossHairPointer);
  f.mpPanel->SetActive(false);
  // The panel has already given the crosshair back; closing once more must not do so again and
  // overwrite what was set since.
  f.mpTargets->mlCrossHair = 7;
  f.mpPanel->SetActive(false);
  f.mpPanel->OnExit();
  CHECK(f.mpTargets->mlCrossHair == 7);
}

TEST_CASE("numerical panel key shows pressed only while the pointer is on it and the button held") {
  cPanelFixture f;
  f.Open({1, 2, 3, 4});
  cNumericalButton* pKey = f.mpPanel->GetButtons().front();
  const kes::cVector2f vOn(pKey->GetRect().x + 5, pKey->GetRect().y + 5);
  // Held on the key, on the key without the button, and held away from it: just the first shows
  // the key down.
  struct {
    kes::cVector2f mvPos;
    bool mbHeld, mbDown;
  } vCases[] = {{vOn, true, true}, {vOn, false, false}, {kes::cVector2f(10, 10), true, false}};
  for (const auto& c : vCases) {
    f.mpPanel->SetMousePos(c.mvPos);
    if (c.mbHeld) f.mpPanel->OnMouseDown(kes::eMButton_Left);
    f.mpPanel->Update(1.0f / 60);
    CHECK(pKey->IsShownDown() == c.mbDown);
    // Releases the button after each case, so that the held state does not reach the next one.
    f.mpPanel->OnMouseUp(kes::eMButton_Left);
  }
}

TEST_CASE("numerical panel draws nothing at no fade and its keypad once faded in") {
  cPanelFixture f;
  f.mpPanel->OnDraw();
  CHECK(f.mRig.Game()->GetGraphics()->GetDrawer()->GetQueueSize() == 0);
  // The point lies a little above and to the left of the first key, so it tests the panel's own
  // image and not a button.
  const kestest::tRGBA vBlack = f.mRig.DrawAndRead(300, 180);
  f.Open({1, 2, 3, 4});
  // One second of steps, enough for the fade to show.
  for (int i = 0; i < 60; ++i) f.mpPanel->Update(1.0f / 60);
  f.mpPanel->OnDraw();
  CHECK(f.mRig.DrawAndRead(300, 180) != vBlack);
}

TEST_CASE("numerical panel without its images says which are missing and still takes a code") {
  shelltest::cShellRig rig("numpanel_noimages", new kestest::cRecordingGraphics());
  cNumericalPanel panel(&rig.mInit);
  auto* pTargets = new cRecordingTargets(&rig.mInit);
  panel.SetTargets(pTargets);
  CHECK(rig.mLog.Has("Could not load overlay image 'numpanel_panel.bmp'"));
  CHECK(rig.mLog.Has("Could not load overlay image 'numpanel_button_up'"));
  panel.SetActive(true);
  panel.SetUp("p", "OnCode");
  panel.SetCode({0, 0, 0, 0});
  // The digits go in directly, without the mouse, so the code check is tested apart from the keys.
  for (int i = 0; i < 4; ++i) panel.AddDigit(0);
  for (int i = 0; i < 30; ++i) panel.Update(1.0f / 60);
  // Drawing has no check of its own here: it must get through without the images.
  panel.OnDraw();
  CHECK(pTargets->mvCalls.back() == "run OnCode(\"p\", true)");
}
