#pragma once
// The keyboard on SDL events: key states, the modifier mask of the latest key-down and a
// queue of this step's presses and typed characters.

#include <SDL.h>

#include <bitset>
#include <list>
#include <string>

#include "input/Keyboard.h"

namespace kes {

class cLowLevelInputSDL;

class cKeyboardSDL : public iKeyboard {
 public:
  explicit cKeyboardSDL(cLowLevelInputSDL* apLowLevelInputSDL);

  /// Applies the step's events in arrival order. The press queue holds only this step's
  /// presses: a key-down gives (key, 0, mask), typed text one (None, code point, mask) per
  /// character. A key pressed and released within one step is down for that step and up in the
  /// next: a key's events after its first change wait for the next step.
  void Update() override;

  bool KeyIsDown(eKey aKey) override;
  cKeyPress GetKey() override;
  bool KeyIsPressed() override;
  int GetModifier() override;
  /// Always "None": display names of keys come from keyboard actions.
  std::string KeyToString(eKey aKey) override;
  /// Always eKey_None.
  eKey StringToKey(const std::string& asKey) override;

  /// The engine key for an SDL key code; eKey_None for every code without one.
  eKey SDLToKey(SDL_Keycode alKey);
  /// Sets every key up and drops the key events waiting for the next step.
  void ClearKeyList();

 private:
  int mlModifier;
  std::bitset<eKey_LastEnum> mvKeyState;
  std::list<cKeyPress> mlstKeysPressed;
  std::list<SDL_Event> mlstCarried;  // key events held back for the next step
  cLowLevelInputSDL* mpLowLevelInputSDL;  // not owned
};

}  // namespace kes
