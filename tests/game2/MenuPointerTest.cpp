// The main menu in a window: its drawn pointer is where the window system's pointer is, and a
// click lands on the button under both; the drawn arrow's tip is on that spot. Pointer motion
// comes through the event queue with window positions only, as a free pointer in a window
// sends it.
#include <cstdlib>

#include "MenuRig.h"
#include "ScreenRig.h"

using menurig::cMenuDriver;
using menurig::cMenuRun;
using screenrig::cScreenRig;

namespace {

void PushMotion(int x, int y) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

}  // namespace

TEST_CASE("in a window the menu's pointer follows the system pointer and a click lands under it") {
  cMenuRun run("<Game ShowPreMenu=\"false\" ShowMenu=\"true\" ShowIntro=\"false\" FirstStart=\"false\" />",
               "menu_pointer");
  std::vector<kes::cVector2f> vSeen;
  eMainMenuState pageAfterClick = eMainMenuState_Start;
  run.Run([&](cMenuDriver& d) {
    d.Do([](cInit* apInit) { return !apInit->mpMainMenu->IsFadingIn(); });
    // Far from where the pointer starts, then back onto "Options" (no saves: the title page's
    // fourth row).
    for (const kes::cVector2f& v : {kes::cVector2f(700, 500), kes::cVector2f(30, 20), kes::cVector2f(220, 344)}) {
      d.Do([v](cInit*) {
        PushMotion(static_cast<int>(v.x), static_cast<int>(v.y));
        return true;
      });
      d.Do([&vSeen](cInit* apInit) {
        vSeen.push_back(apInit->mpMainMenu->GetMousePos());
        return true;
      });
    }
    d.PushButton(SDL_BUTTON_LEFT);
    d.Do([&pageAfterClick](cInit* apInit) {
      pageAfterClick = apInit->mpMainMenu->GetState();
      return true;
    });
    d.Quit();
  });
  REQUIRE(vSeen.size() == 3);
  CHECK(vSeen[0] == kes::cVector2f(700, 500));
  CHECK(vSeen[1] == kes::cVector2f(30, 20));
  CHECK(vSeen[2] == kes::cVector2f(220, 344));
  CHECK(pageAfterClick == eMainMenuState_Options);
}

TEST_CASE("the drawn arrow's tip is on the pixel the system pointer is at") {
  cScreenRig rig("menu_pointer_tip", {{"ShowPreMenu", "false"}, {"ShowMenu", "true"}, {"ShowIntro", "false"}});
  REQUIRE(rig.StepUntil([&] { return !rig.init.mpMainMenu->IsFadingIn(); }, 1200) < 1200);
  auto FrameWithPointerAt = [&](int x, int y) {
    PushMotion(x, y);
    rig.Step(3);
    return rig.Frame();
  };
  auto Pixel = [](const playrig::tPixels& avFrame, int x, int y) {
    return &avFrame[(static_cast<size_t>(y) * playrig::kScreenW + static_cast<size_t>(x)) * 3];
  };

  // Away from the title page's buttons, so that nothing lights up under the pointer. The
  // arrow is where the frame with the pointer there differs from one with the pointer far away;
  // its tip is its topmost pixel (the leftmost of them).
  const int vSpots[][2] = {{600, 150}, {640, 420}, {521, 263}};
  for (const auto& spot : vSpots) {
    const int lX = spot[0], lY = spot[1];
    CAPTURE(lX);
    CAPTURE(lY);
    const playrig::tPixels vWith = FrameWithPointerAt(lX, lY);
    const playrig::tPixels vWithout = FrameWithPointerAt(lX < 400 ? 780 : 20, lY < 300 ? 580 : 20);
    REQUIRE(rig.init.mpMainMenu->GetMousePos() != kes::cVector2f(static_cast<float>(lX), static_cast<float>(lY)));
    int lTipX = -1, lTipY = -1, lChanged = 0;
    for (int y = lY - 40; y <= lY + 40; ++y) {
      for (int x = lX - 40; x <= lX + 40; ++x) {
        const unsigned char* a = Pixel(vWith, x, y);
        const unsigned char* b = Pixel(vWithout, x, y);
        bool bChanged = false;
        for (int c = 0; c < 3; ++c) bChanged |= std::abs(a[c] - b[c]) > 8;
        if (!bChanged) continue;
        ++lChanged;
        if (lTipY < 0) {
          lTipX = x;
          lTipY = y;
        }
      }
    }
    CHECK(lChanged > 40);  // the arrow was drawn
    CHECK(std::abs(lTipX - lX) <= 1);
    CHECK(std::abs(lTipY - lY) <= 1);
  }
}
