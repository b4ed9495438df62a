#pragma once
// The base of the classes through which a module of the game makes its calls into the rest of
// the game (the button handler's, the items', the overlays'): the module decides what to call,
// its targets make the call, so that a test can hand the module a recording subclass and drive
// and watch it on its own.

#include "math/MathTypes.h"
#include "system/String.h"

class cInit;

/// The player's crosshair kinds the modules set: the pointer, and the value past the last kind,
/// which draws no crosshair.
constexpr int kCrossHairPointer = 5;
constexpr int kCrossHairNone = 10;

/// Forwards each call to the module the game root holds at the moment of the call; a module the
/// root does not hold (yet) makes the call do nothing and answer the neutral value. Holds the
/// calls more than one module makes.
class iGameTargets {
 public:
  explicit iGameTargets(cInit* apInit) : mpInit(apInit) {}
  virtual ~iGameTargets() = default;

  iGameTargets(const iGameTargets&) = delete;
  iGameTargets& operator=(const iGameTargets&) = delete;

  /// The player's crosshair kind (5 the pointer, 8 the pick-up crosshair, 10 none; none
  /// without a player).
  virtual int GetCrossHairState();
  /// A kind outside 0 to 10 is refused with a warning.
  virtual void SetCrossHairState(int alState);
  /// In the 800 by 600 virtual screen.
  virtual void SetCrossHairPos(const kes::cVector2f& avPos);
  virtual bool PlayerIsDead();

  virtual bool InventoryIsActive();
  virtual void SetInventoryActive(bool abX);

  /// Shows a subtitle for afTime seconds; abRemovePrevious ends the lines shown before it.
  virtual void AddSubTitle(const kes::tWString& asText, float afTime, bool abRemovePrevious);
  /// A script command through the game root (a leading "@" runs it in the global script).
  virtual void RunScriptCommand(const kes::tString& asCommand);
  /// The language text; empty without an engine, or when the category or entry is missing (the
  /// engine logs it).
  virtual kes::tWString Translate(const kes::tString& asCat, const kes::tString& asEntry);
  /// An interface sound: no loop, volume 1, in front of the listener.
  virtual void PlayGuiSound(const kes::tString& asName);

 protected:
  cInit* mpInit;  // not owned
};
