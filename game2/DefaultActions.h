#pragma once
// The game's input actions with their default bindings: the table the button handler makes
// its actions from when the user's settings name no binding, and resets them to.

#include "system/String.h"

/// One row of the default table.
struct cDefaultAction {
  /// The action's name: what the game queries and the stem of its settings keys.
  kes::tString msName;
  /// The engine's input type name: "Keyboard" or "MouseButton".
  kes::tString msType;
  /// "Keyboard": a kes::eKey code in bits 0 to 7 plus kes::eKeyModifier bits;
  /// "MouseButton": a kes::eMButton number.
  int mlValue;
  /// True for the actions of the player's own controls, the first rows up to gsLastPlayerAction.
  bool mbPlayerAction;
};

/// Rows in gvDefaultActions, the end row included.
constexpr int kDefaultActionRows = 41;

/// The 40 actions in a fixed order, then an end row with an empty name; loops over the
/// table stop at the first empty name.
extern const cDefaultAction gvDefaultActions[kDefaultActionRows];

/// The name of the last player action in the table ("GlowStick"): searches over the player's
/// controls stop after it.
extern const kes::tString gsLastPlayerAction;
