#pragma once
// The input module: the engine's per-step view of the keyboard and the mouse, and the
// named actions that game controls are bound to. A global updateable named "KES_Input",
// so it runs first in every logic step and later updateables see this step's input.

#include <list>
#include <map>
#include <string>

#include "game/Updateable.h"
#include "input/Action.h"
#include "input/InputTypes.h"

namespace kes {

class iInputDevice;
class iKeyboard;
class iMouse;
class iLowLevelInput;

class cInput : public iUpdateable {
 public:
  /// Creates the keyboard and the mouse from the back end, which stays the caller's.
  explicit cInput(iLowLevelInput* apLowLevelInput);
  /// Deletes the actions and the devices; logs the module's exit banner.
  virtual ~cInput();

  cInput(const cInput&) = delete;
  cInput& operator=(const cInput&) = delete;

  /// Gathers this step's events, updates the mouse, then the keyboard, drops the events
  /// and then updates every action in name order.
  void Update(float afTimeStep) override;

  /// Stores the action under its own name and takes it over. When that name is taken,
  /// the stored action stays and the refused one is deleted (the caller must not use it).
  void AddAction(iAction* apAction);
  /// The action stored under exactly this name (case matters), or null.
  iAction* GetAction(const std::string& asName);
  /// Deletes the named action; an unknown name changes nothing.
  void DestroyAction(const std::string& asName);

  // The named action's query; false when no action has that name.
  bool IsTriggerd(const std::string& asName);
  bool WasTriggerd(const std::string& asName);
  bool BecameTriggerd(const std::string& asName);
  bool DoubleTriggerd(const std::string& asName, float afWindow);

  /// True while any key (0 to 133) or any mouse button (0 to 8) is down.
  bool CheckForInput();
  /// Binds the name to what is held now: the lowest key code down (without modifier bits),
  /// else the lowest mouse button down. Replaces an action of that name and returns the new
  /// one; with nothing held returns null and leaves an existing action alone.
  iAction* InputToAction(const std::string& asName);

  iKeyboard* GetKeyboard() { return mpKeyboard; }
  iMouse* GetMouse() { return mpMouse; }

  /// Whether the window system asked the program to quit; the engine root reads it after
  /// every logic step and clears it.
  bool isQuitMessagePosted();
  void resetQuitMessagePosted();

 private:
  std::map<std::string, iAction*> m_mapActions;  // owned; byte-ordered, the update order
  std::list<iInputDevice*> mlstInputDevices;     // the mouse, then the keyboard
  iLowLevelInput* mpLowLevelInput;               // not owned
  iMouse* mpMouse;                               // owned
  iKeyboard* mpKeyboard;                         // owned
};

}  // namespace kes
