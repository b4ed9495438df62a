// The main menu in a window: its drawn pointer is where the window system's pointer is, and a
// click lands on the button under both. Pointer motion comes through the event queue with
// window positions only, as a free pointer in a window sends it.
#include "MenuRig.h"

using menurig::cMenuDriver;
using menurig::cMenuRun;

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
