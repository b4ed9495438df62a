#pragma once
// The base of the engine's live objects that can be saved: a global id that save records
// use in place of pointers, the record the object was last loaded from and an is-saved flag.

namespace kes {

class cGame;
class iSaveData;
class cSaveObjectHandler;

/// Ids are handed out from program start in construction order, 0 first. A restore gives
/// the objects their saved ids back (LoadFromSaveData) and cSaveObjectHandler::SetUpAll
/// then moves the counter past them.
class iSaveObject {
 public:
  /// Takes the next global id; the counter restarts at 0 after the largest int.
  iSaveObject();

  /// Stores the object's state into apSaveData; the base stores the id. Derived classes
  /// call their base and add their own fields.
  virtual void SaveToSaveData(iSaveData* apSaveData);
  /// Restores the object from apSaveData; the base takes the saved id and remembers the
  /// record. Derived classes call their base and restore their own fields.
  virtual void LoadFromSaveData(iSaveData* apSaveData);
  /// A new, empty record of the object's save-data class (the caller owns it); null for a
  /// class that cannot be saved by itself.
  virtual iSaveData* CreateSaveData() = 0;
  /// After every object of a restore exists: turns the ids of the save data into pointers
  /// through apSaveObjectHandler. The base does nothing.
  virtual void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame);

  virtual ~iSaveObject() {}

  int GetSaveObjectId() const { return mlSaveObjectId; }
  /// The record of the last LoadFromSaveData (null before); not owned.
  iSaveData* GetSaveData() const { return mpSaveData; }
  /// Whether a world adds save data for this object (true at construction).
  bool IsSaved() const { return mbIsSaved; }
  void SetIsSaved(bool abX) { mbIsSaved = abX; }

  /// The id the next constructed object receives.
  static int _mlGlobalIdCount;

 protected:
  iSaveData* mpSaveData;
  int mlSaveObjectId;
  bool mbIsSaved;
};

}  // namespace kes
