#pragma once
// Everything the effects call outside themselves: the save games, the message handler, the
// player, the save points, the radio, the inventory and the map handler. The effects decide what
// to call; this class makes the call, so that a test can watch what an effect does to its
// neighbours.

#include "GameTargets.h"

class cGameSaveArea;

/// Every call is safe while the module it reaches is missing (test rigs build only some
/// modules): it then does nothing and answers as a game at rest would.
class cEffectTargets : public iGameTargets {
 public:
  using iGameTargets::iGameTargets;

  /// Writes a save file into the save subfolder (L"auto", L"spot"), keeping at most alMaxSaves;
  /// false when the file could not be written.
  virtual bool AutoSave(const kes::tWString& asFolder, int alMaxSaves);
  /// Queues a message in the message handler, in black text on a white box or in normal text.
  virtual void AddMessage(const kes::tWString& asText, bool abBlackText);
  /// True while the message handler has messages queued.
  virtual bool MessagesQueued();
  /// Turns the player's forced look on, aimed at avTarget (speed factor 2.1, at most 4 rad/s),
  /// or off.
  virtual void PlayerLookAt(bool abActive, const kes::cVector3f& avTarget);
  /// Counts one more save of the player and answers the new count.
  virtual int AddPlayerSave();
  /// The save point's message (language category and entry; an empty category: none).
  virtual void SavePointMessage(cGameSaveArea* apArea, kes::tString* apCat, kes::tString* apEntry);
  /// Whether the save point was used before, and marking it used.
  virtual bool SavePointUsed(cGameSaveArea* apArea);
  virtual void SetSavePointUsed(cGameSaveArea* apArea);
  /// True while the radio shows its own text; subtitles keep out of its way.
  virtual bool RadioShowingText();
  /// The inventory screen's opacity, 0 (closed) to 1 (open).
  virtual float InventoryAlpha();
  /// The player's oxygen and health (0 to 100), and a change of the oxygen.
  virtual float PlayerOxygen();
  virtual void AddPlayerOxygen(float afAmount);
  virtual float PlayerHealth();
  /// The name of the map being played, empty without one.
  virtual kes::tString CurrentMap();
};
