/*
 * Checks the SDL mouse and the back end that feeds it: buttons, wheel, pointer position and the
 * gathering of events for a step. Most cases push events, step the rig and read the result through
 * iMouse, while the last one calls the back end directly to see its event list between begin and
 * end. Buttons and the position keep their values until another event changes them, but a wheel
 * direction lasts one step and relative motion is used up by reading it.
 */
#include <utility>
#include <vector>

#include "InputRig.h"

using namespace kes;
using namespace kestest;

namespace {

// Takes an int so that tests can loop over the buttons and pass values outside the enum, such as
// -1.
bool Down(iMouse& mouse, int button) { return mouse.ButtonIsDown(static_cast<eMButton>(button)); }

}  // namespace

TEST_CASE("mouse buttons follow SDL's left, middle and right buttons only") {
  cInputRig rig;
  iMouse& mouse = rig.Mouse();

  PushButton(true, SDL_BUTTON_LEFT);
  PushButton(true, SDL_BUTTON_RIGHT);
  PushButton(true, SDL_BUTTON_X1);
  PushButton(true, SDL_BUTTON_X2);
  rig.Step();
  CHECK(Down(mouse, eMButton_Left));
  CHECK_FALSE(Down(mouse, eMButton_Middle));
  CHECK(Down(mouse, eMButton_Right));
  // The two extra buttons pushed above must not appear under any of the remaining values, wheel
  // directions included.
  for (int button = eMButton_WheelUp; button < eMButton_LastEnum; ++button) CHECK_FALSE(Down(mouse, button));
  CHECK_FALSE(Down(mouse, -1));
  CHECK_FALSE(Down(mouse, 9));

  PushButton(false, SDL_BUTTON_LEFT);
  PushButton(true, SDL_BUTTON_MIDDLE);
  rig.Step(2);  // states persist across steps without events
  CHECK_FALSE(Down(mouse, eMButton_Left));
  CHECK(Down(mouse, eMButton_Middle));
  CHECK(Down(mouse, eMButton_Right));

  CHECK(mouse.GetName() == "SDL Portable Mouse");
  CHECK(mouse.GetType() == eInputDeviceType_Mouse);
}

TEST_CASE("a wheel direction is down only in the step its event arrived") {
  cInputRig rig;
  iMouse& mouse = rig.Mouse();

  const struct {
    const char* name;
    std::vector<std::pair<int, int>> events;  // (vertical, horizontal) amounts
    bool up, down;
  } cases[] = {
      {"turned up", {{1, 0}}, true, false},
      {"turned down", {{-2, 0}}, false, true},
      {"horizontal scrolling counts as down", {{0, 3}}, false, true},
      {"two events up give one step up", {{1, 0}, {1, 0}}, true, false},
      {"both directions in one step", {{1, 0}, {-1, 0}}, true, true},
  };
  // All cases share one rig. The empty second step of each pass sets both directions back, so no
  // case sees the one before it.
  for (const auto& c : cases) {
    CAPTURE(c.name);
    for (const auto& amounts : c.events) PushWheel(amounts.first, amounts.second);
    rig.Step();
    // Only the sign of the vertical amount matters, so -2 is a single step down. Horizontal
    // scrolling has a vertical amount of 0, which is not above 0 and so reads as down.
    CHECK(Down(mouse, eMButton_WheelUp) == c.up);
    CHECK(Down(mouse, eMButton_WheelDown) == c.down);
    rig.Step();
    CHECK_FALSE(Down(mouse, eMButton_WheelUp));
    CHECK_FALSE(Down(mouse, eMButton_WheelDown));
  }
}

TEST_CASE("pointer positions are measured in the virtual screen") {
  cInputRig rig;
  iMouse& mouse = rig.Mouse();
  CHECK(mouse.GetAbsPosition() == cVector2<float>(0, 0));

  SUBCASE("a 1024 by 768 window scales to 800 by 600") {
    // The scale is 800 / 1024 = 600 / 768 = 0.78125, so 512 becomes 400 and 384 becomes 300.
    PushMotion(512, 384, 40, 30);
    rig.Step();
    CHECK(mouse.GetAbsPosition() == cVector2<float>(400, 300));
    PushMotion(0, 768);
    PushMotion(1024, 0);
    rig.Step();
    CHECK(mouse.GetAbsPosition() == cVector2<float>(800, 0));  // the last motion of the step wins
  }

  SUBCASE("a window without a size yet passes pixels on unscaled") {
    // Scaling by a zero size would divide by zero, so the pixels have to come through unchanged.
    rig.graphics.mvScreen = cVector2<float>(0, 0);
    PushMotion(30, 20);
    rig.Step();
    CHECK(mouse.GetAbsPosition() == cVector2<float>(30, 20));
  }

  SUBCASE("relative motion is the sum of the step's motion events' amounts, scaled") {
    PushMotion(512, 384, 40, 30);
    PushMotion(520, 380, 8, -4);
    rig.Step();
    // The sums are 40 + 8 = 48 and 30 - 4 = 26; times 0.78125 they give 37.5 and 20.3125. These
    // values are exact in a float, so a plain comparison works.
    CHECK(mouse.GetRelPosition() == cVector2<float>(37.5f, 20.3125f));
    CHECK(mouse.GetRelPosition() == cVector2<float>(0, 0));  // read once
    rig.Step();
    CHECK(mouse.GetRelPosition() == cVector2<float>(0, 0));
  }

  SUBCASE("a reset keeps the queued motion's place and drops its amounts, not those that come after") {
    PushMotion(512, 384, 40, 30);
    mouse.Reset();  // pumps SDL and must leave the pushed events queued
    mouse.Reset();
    PushMotion(520, 392, 8, 8);
    rig.Step();
    CHECK(mouse.GetAbsPosition() == cVector2<float>(406.25f, 306.25f));
    // Only the 8 and 8 pushed after the resets count, and 8 * 0.78125 = 6.25. With the dropped 40
    // and 30 still in, the result would be 37.5 and 29.6875.
    CHECK(mouse.GetRelPosition() == cVector2<float>(6.25f, 6.25f));
  }
}

TEST_CASE("the SDL back end gathers events per step and keeps the quit request to itself") {
  // Has to come before the back end, because it initialises SDL and empties the queue of events
  // left by earlier tests.
  cSDLEvents events;
  cTestGraphics graphics;
  cLowLevelInputSDL lowLevel(&graphics);
  CHECK(graphics.mlLockCalls == 1);  // the pointer is locked from the start
  CHECK(graphics.mbLocked);
  lowLevel.LockInput(false);
  CHECK_FALSE(graphics.mbLocked);

  cInput input(&lowLevel);
  PushKey(true, SDLK_q);
  PushQuit();
  PushButton(true, SDL_BUTTON_LEFT);
  CHECK_FALSE(input.isQuitMessagePosted());  // nothing is read before the module runs

  // Three events go in and two come out in their pushed order: the quit is taken from the list and
  // kept as a flag. The list must be read before EndInputUpdate, which empties it.
  lowLevel.BeginInputUpdate();
  REQUIRE(lowLevel.GetEvents().size() == 2);
  CHECK(lowLevel.GetEvents().front().type == SDL_KEYDOWN);
  CHECK(lowLevel.GetEvents().back().type == SDL_MOUSEBUTTONDOWN);
  CHECK(lowLevel.isQuitMessagePosted());
  lowLevel.EndInputUpdate();
  CHECK(lowLevel.GetEvents().empty());

  PushQuit();
  input.Update(1.0f / 60);
  CHECK(input.isQuitMessagePosted());
  input.resetQuitMessagePosted();
  CHECK_FALSE(input.isQuitMessagePosted());
  input.Update(1.0f / 60);
  CHECK_FALSE(input.isQuitMessagePosted());  // cleared until the window asks again
}
