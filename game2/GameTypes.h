#pragma once
// Small types shared by several game modules: the difficulty, the script timer and the collide
// script with its save record.

#include <map>

#include "system/SerializeClass.h"
#include "system/String.h"

class iGameEntity;

enum eGameDifficulty { eGameDifficulty_Easy = 0, eGameDifficulty_Normal = 1, eGameDifficulty_Hard = 2 };

/// Which of a collide script's functions runs: when the contact begins, while it lasts, when it ends.
enum eGameCollideScriptType {
  eGameCollideScriptType_Enter = 0,
  eGameCollideScriptType_During = 1,
  eGameCollideScriptType_Leave = 2,
  eGameCollideScriptType_LastEnum = 3
};

//---------------------------------------------------------------------------------------
/// Up to three script functions bound to the contact between an owner (a game entity or the
/// player) and one other game entity. The owner tests the pair every update, runs the
/// functions and removes records marked mbDeleteMe.
class cGameCollideScript {
 public:
  /// The functions by eGameCollideScriptType; an empty name runs nothing.
  kes::tString msFuncName[eGameCollideScriptType_LastEnum];
  /// The other entity of the pair; not owned, set by the owner.
  iGameEntity* mpEntity = nullptr;
  /// The pair was in contact at the owner's last check.
  bool mbCollides = false;
  /// Removed after the owner's current check.
  bool mbDeleteMe = false;
};

/// An owner's collide scripts by the other entity's name.
typedef std::map<kes::tString, cGameCollideScript*> tGameCollideScriptMap;

/// Clears one function of the owner's script for asEntity and drops the script when none is
/// left: at once, or after the owner's check when abUpdating (the owner is walking the map).
/// A script that does not exist gets a warning naming asOwnerName; a type out of range does
/// nothing.
void RemoveCollideScriptFrom(tGameCollideScriptMap& aMap, bool abUpdating, eGameCollideScriptType aType,
                             const kes::tString& asEntity, const kes::tString& asOwnerName);
/// Drops every script of the owner whose other entity is apEntity, in the same way.
void RemoveCollideScriptsWith(tGameCollideScriptMap& aMap, bool abUpdating, const iGameEntity* apEntity);

//---------------------------------------------------------------------------------------
/// The saved form of a cGameCollideScript; the other entity is kept by name.
// clang-format off
class cSaveGame_cGameCollideScript : public kes::iSerializable {
  kSerializableClassInit(cSaveGame_cGameCollideScript)

 public:
  /// Fills the record from a live collide script; without an mpEntity msEntity is empty.
  void LoadFrom(cGameCollideScript* apScript);
  /// Writes the names and the contact state into a live collide script. Its mpEntity is left
  /// alone: the owner finds the entity named msEntity once all entities exist.
  void SaveTo(cGameCollideScript* apScript);

  kes::tString msFuncName[eGameCollideScriptType_LastEnum];
  kes::tString msEntity;
  bool mbCollides = false;
};
// clang-format on

//---------------------------------------------------------------------------------------
/// A named script timer: the map handler counts it down and then runs its callback with its
/// name. Saved by value, with the map (local timers) or with the game (global ones).
// clang-format off
class cGameTimer : public kes::iSerializable {
  kSerializableClassInit(cGameTimer)

 public:
  /// The name passed to the callback.
  kes::tString msName;
  /// The script function to run; a leading "@" runs it in the global script.
  kes::tString msCallback;
  /// True: survives map changes and is saved with the game; false: belongs to the current map.
  bool mbGlobal = false;
  /// Seconds left.
  float mfTime = 0;
  /// Removed without firing.
  bool mbDeleteMe = false;
  /// Does not count down.
  bool mbPaused = false;
};
// clang-format on
