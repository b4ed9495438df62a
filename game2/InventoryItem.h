#pragma once
// An item the player carries: its name, texts, kind, image and, for counted items such as
// batteries, its count. The inventory owns every held item; slots only point at them.

#include "GameItemType.h"
#include "system/String.h"

namespace kes {
class cGfxObject;
}

class cInit;
class cGameItem;
class cItemTargets;

class cInventoryItem {
 public:
  cInventoryItem(cInit* apInit, cItemTargets* apTargets);
  /// Destroys both images.
  ~cInventoryItem();

  cInventoryItem(const cInventoryItem&) = delete;
  cInventoryItem& operator=(const cInventoryItem&) = delete;

  /// Copies the world item; always true.
  bool Init(cGameItem* apGameItem);
  /// Reads the item entity file (extension "ent"); false with an error naming the file when it
  /// is not found or not readable. The name is the caller's to set.
  bool InitFromFile(const kes::tString& asFile);
  /// Puts the item's entity into the world in front of the player; the item itself stays.
  void Drop();

  /// Makes the plain and the additive image of the file; without the file both stay null,
  /// with an error naming the file and asOwner (the item or its entity file).
  void SetImageFile(const kes::tString& asFile, const kes::tString& asOwner);

  const kes::tString& GetName() const { return msName; }
  void SetName(const kes::tString& asName) { msName = asName; }
  const kes::tString& GetSubType() const { return msSubType; }
  void SetSubType(const kes::tString& asSubType) { msSubType = asSubType; }
  const kes::tWString& GetGameName() const { return msGameName; }
  void SetGameName(const kes::tWString& asName) { msGameName = asName; }
  const kes::tWString& GetDescription() const { return msDescription; }
  void SetDescription(const kes::tWString& asDesc) { msDescription = asDesc; }
  /// An eGameItemType value; may lie outside the table when read from a save.
  int GetItemType() const { return mItemType; }
  void SetItemType(int alType) { mItemType = alType; }
  const kes::tString& GetEntityFile() const { return msEntityFile; }
  void SetEntityFile(const kes::tString& asFile) { msEntityFile = asFile; }
  const kes::tString& GetHudModelFile() const { return msHudModelFile; }
  void SetHudModelFile(const kes::tString& asFile) { msHudModelFile = asFile; }
  const kes::tString& GetHudModelName() const { return msHudModelName; }
  void SetHudModelName(const kes::tString& asName) { msHudModelName = asName; }
  kes::cGfxObject* GetGfxObject() const { return mpGfxObject; }
  /// Drawn by the player while the item is in use.
  kes::cGfxObject* GetGfxObjectAdditive() const { return mpGfxObjectAdditive; }
  /// The image's file; empty when the item has none.
  const kes::tString& GetImageFile() const { return msImageFile; }
  bool CanBeDropped() const { return mbCanBeDropped; }
  void SetCanBeDropped(bool abX) { mbCanBeDropped = abX; }
  bool HasCount() const { return mbHasCount; }
  void SetHasCount(bool abX) { mbHasCount = abX; }
  int GetCount() const { return mlCount; }
  void SetCount(int alCount) { mlCount = alCount; }
  void AddCount(int alCount) { mlCount += alCount; }

 private:
  cInit* mpInit;
  kes::tString msName;
  kes::tString msSubType;
  kes::tWString msGameName;
  kes::tWString msDescription;
  int mItemType = eGameItemType_Normal;
  kes::tString msEntityFile;
  kes::tString msHudModelFile;
  kes::tString msHudModelName;
  kes::cGfxObject* mpGfxObject = nullptr;
  kes::cGfxObject* mpGfxObjectAdditive = nullptr;
  kes::tString msImageFile;
  cItemTargets* mpTargets;
  bool mbCanBeDropped = true;
  bool mbHasCount = false;
  int mlCount = 1;
};

/// Warns, naming the file, of an "ItemType" text that names no kind (the item is normal).
void WarnUnknownItemType(const cItemFileData& aData, const kes::tString& asFile);
/// The language text of an item file's category and entry; empty without either, and empty with
/// a warning naming the file when the language file lacks it.
kes::tWString TranslateItemText(cItemTargets* apTargets, const kes::tString& asCat, const kes::tString& asEntry,
                                const kes::tString& asFile);
