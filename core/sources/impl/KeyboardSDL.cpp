// Key states, modifier mask and press queue from SDL keyboard and text events.

#include "impl/KeyboardSDL.h"

#include "impl/LowLevelInputSDL.h"
#include "system/String.h"

namespace kes {

namespace {

// SDL's code for a key without a character: the scancode with bit 30 set.
constexpr SDL_Keycode FromScancode(int alScancode) { return alScancode | SDLK_SCANCODE_MASK; }

// Both ends belong to the range.
bool InRange(SDL_Keycode alKey, SDL_Keycode alFirst, SDL_Keycode alLast) { return alKey >= alFirst && alKey <= alLast; }

// Built bit by bit: SDL's own modifier bits mean other things than ours.
int ModifierMask(Uint16 alSDLMod) {
  // Left and right keys count alike, since each KMOD mask tested here covers both sides.
  int lMask = 0;
  if (alSDLMod & KMOD_CTRL) lMask |= eKeyModifier_Ctrl;
  if (alSDLMod & KMOD_SHIFT) lMask |= eKeyModifier_Shift;
  if (alSDLMod & KMOD_ALT) lMask |= eKeyModifier_Alt;
  if (alSDLMod & KMOD_GUI) lMask |= eKeyModifier_Command;
  return lMask;
}

// Keys whose SDL codes stand alone; the runs of consecutive codes are mapped in SDLToKey.
const struct {
  // The code as SDL reports it: the character itself for keys that have one, otherwise the marked
  // scancode.
  SDL_Keycode mlSDLKey;
  eKey mKey;
} kSingleKeys[] = {
    {8, eKey_BackSpace},
    {9, eKey_Tab},
    {FromScancode(156), eKey_Clear},
    {13, eKey_Return},
    {FromScancode(72), eKey_Pause},
    {27, eKey_Escape},
    {' ', eKey_Space},
    {'!', eKey_Exclaim},
    {'"', eKey_QuoteDouble},
    {'#', eKey_Hash},
    {'$', eKey_Dollar},
    {'&', eKey_Ampersand},
    {'\'', eKey_Quote},
    {'(', eKey_LeftParen},
    {')', eKey_RightParen},
    {'*', eKey_Asterisk},
    {'+', eKey_Plus},
    {',', eKey_Comma},
    {'-', eKey_Minus},
    {'.', eKey_Period},
    {'/', eKey_Slash},
    {':', eKey_Colon},
    {';', eKey_SemiColon},
    {'<', eKey_Less},
    {'=', eKey_Equals},
    {'>', eKey_Greater},
    {'?', eKey_Question},
    {'@', eKey_At},
    {'[', eKey_LeftBracket},
    {'\\', eKey_BackSlash},
    {']', eKey_RightBracket},
    {'^', eKey_Caret},
    {'_', eKey_Underscore},
    {'`', eKey_BackQuote},
    {127, eKey_Delete},
    {FromScancode(98), eKey_KP0},
    {FromScancode(99), eKey_KP_Period},
    {FromScancode(84), eKey_KP_Divide},
    {FromScancode(85), eKey_KP_Multiply},
    {FromScancode(86), eKey_KP_Minus},
    {FromScancode(87), eKey_KP_Plus},
    {FromScancode(88), eKey_KP_Enter},
    {FromScancode(103), eKey_KP_Equals},
    {FromScancode(82), eKey_Up},
    {FromScancode(81), eKey_Down},
    {FromScancode(79), eKey_Right},
    {FromScancode(80), eKey_Left},
    {FromScancode(73), eKey_Insert},
    {FromScancode(74), eKey_Home},
    {FromScancode(77), eKey_End},
    {FromScancode(75), eKey_PageUp},
    {FromScancode(78), eKey_PageDown},
    {FromScancode(83), eKey_NumLock},
    {FromScancode(57), eKey_CapsLock},
    {FromScancode(71), eKey_ScrollLock},
    {FromScancode(229), eKey_RightShift},
    {FromScancode(225), eKey_LeftShift},
    {FromScancode(228), eKey_RightCtrl},
    {FromScancode(224), eKey_LeftCtrl},
    {FromScancode(230), eKey_RightAlt},
    {FromScancode(226), eKey_LeftAlt},
    {FromScancode(227), eKey_LeftSuper},
    {FromScancode(231), eKey_RightSuper},
    {FromScancode(257), eKey_Mode},
    {FromScancode(117), eKey_Help},
    {FromScancode(70), eKey_Print},
    {FromScancode(154), eKey_SysReq},
    {FromScancode(118), eKey_Menu},
    {FromScancode(102), eKey_Power},
};

}  // namespace

cKeyboardSDL::cKeyboardSDL(cLowLevelInputSDL* apLowLevelInputSDL)
    : iKeyboard("SDL Portable Keyboard"), mlModifier(0), mpLowLevelInputSDL(apLowLevelInputSDL) {}

// Call once per step. It replays the events held back last time, then takes the new ones, so the
// events of a key keep their order. The held states last from step to step, while the press queue
// starts empty each time.
void cKeyboardSDL::Update() {
  // Presses that nobody fetched in the last step are dropped.
  mlstKeysPressed.clear();

  // A key that already went down or up in this step keeps its later key events for the next
  // step, so a tap between two steps is still seen down for one step.
  std::bitset<eKey_LastEnum> vChanged, vCarrying;
  // Events held back now go into a separate list, because mlstCarried is still being read while
  // they are collected.
  std::list<SDL_Event> lstCarry;
  auto apply = [&](const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const eKey key = SDLToKey(event.key.keysym.sym);
        const bool bDown = event.type == SDL_KEYDOWN;
        // For a key that is up, the events down, up, down within one step give: down applied, up
        // and second down held. The next step applies the up and holds the down once more. The
        // vCarrying test keeps a later event from overtaking one already held; without it the
        // second down would pass, since the key still reads as down.
        if (vCarrying.test(key) || (vChanged.test(key) && mvKeyState.test(key) != bDown)) {
          vCarrying.set(key);
          lstCarry.push_back(event);
          break;
        }
        // A repeated key-down changes no state, so it doesn't mark the key, yet it still queues
        // another press.
        if (mvKeyState.test(key) != bDown) vChanged.set(key);
        mvKeyState[key] = bDown;
        if (bDown) {
          // The mask is the one SDL recorded with the event, so a press replayed a step later
          // keeps the modifiers it was made with.
          mlModifier = ModifierMask(event.key.keysym.mod);
          mlstKeysPressed.push_back(cKeyPress(key, 0, mlModifier));
        }
        // A key-up leaves the modifier mask as the latest key-down left it.
        break;
      }
      case SDL_TEXTINPUT: {
        const tWString sText = cString::To16Char(event.text.text);
        // Typed text goes into the same queue as the key presses, with eKey_None and the
        // character, while a key press has its key and character 0. One event may hold several
        // characters and gives an entry for each.
        for (wchar_t c : sText) mlstKeysPressed.push_back(cKeyPress(eKey_None, static_cast<int>(c), mlModifier));
        break;
      }
      default:
        break;
    }
  };
  for (const SDL_Event& event : mlstCarried) apply(event);
  for (const SDL_Event& event : mpLowLevelInputSDL->GetEvents()) apply(event);
  // The events replayed in this step are dropped along with the old list.
  mlstCarried.swap(lstCarry);
}

bool cKeyboardSDL::KeyIsDown(eKey aKey) {
  const int lKey = aKey;
  // The range is tested first because std::bitset::test throws on a position outside the set.
  return lKey >= 0 && lKey < eKey_LastEnum && mvKeyState.test(lKey);
}

// Takes the oldest entry off the queue. An empty queue gives a default press, so KeyIsPressed is
// the way to tell the two apart.
cKeyPress cKeyboardSDL::GetKey() {
  if (mlstKeysPressed.empty()) return cKeyPress();
  const cKeyPress press = mlstKeysPressed.front();
  mlstKeysPressed.pop_front();
  return press;
}

bool cKeyboardSDL::KeyIsPressed() { return !mlstKeysPressed.empty(); }

int cKeyboardSDL::GetModifier() { return mlModifier; }

std::string cKeyboardSDL::KeyToString(eKey) { return "None"; }

eKey cKeyboardSDL::StringToKey(const std::string&) { return eKey_None; }

// Handles the runs by offset and leaves the rest to a search of the table. The runs rely on the
// eKey values following each other in the same order as SDL's codes.
eKey cKeyboardSDL::SDLToKey(SDL_Keycode alKey) {
  if (InRange(alKey, '0', '9')) return static_cast<eKey>(eKey_0 + (alKey - '0'));
  // SDL reports letter keys by their lower-case character even with shift held, so no upper-case
  // run is needed.
  if (InRange(alKey, 'a', 'z')) return static_cast<eKey>(eKey_A + (alKey - 'a'));
  // Keypad 1 to 9 are consecutive scancodes. The keypad's 0 comes after its 9, so it stands in the
  // table instead.
  if (InRange(alKey, FromScancode(89), FromScancode(97))) {
    return static_cast<eKey>(eKey_KP1 + (alKey - FromScancode(89)));
  }
  if (InRange(alKey, FromScancode(58), FromScancode(69))) {
    // Scancode 62 is four past the first, which gives eKey_F1 + 4.
    return static_cast<eKey>(eKey_F1 + (alKey - FromScancode(58)));
  }
  if (InRange(alKey, FromScancode(104), FromScancode(106))) {
    // F13 to F15 are a run of their own, as their scancodes don't follow on from F12.
    return static_cast<eKey>(eKey_F13 + (alKey - FromScancode(104)));
  }
  for (const auto& entry : kSingleKeys) {
    if (entry.mlSDLKey == alKey) return entry.mKey;
  }
  // A key without a mapping shares this value with all other unmapped keys.
  return eKey_None;
}

void cKeyboardSDL::ClearKeyList() {
  mvKeyState.reset();
  // Held-back events go too; otherwise the next Update would replay them and could set a key down
  // again.
  mlstCarried.clear();
}

}  // namespace kes
