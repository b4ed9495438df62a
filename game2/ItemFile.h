#pragma once
// What an item entity file ("ent" of type "Item") says about its item: the kinds of item and
// the keys of the file's "MAIN" and "GAME" elements, read without making anything, so that the
// inventory, the world-item loader and the fuzz target share one reader.

#include "system/String.h"

class TiXmlElement;

/// The kinds; the value indexes the inventory's table. Food and map have no behaviour: the
/// inventory refuses items of those kinds.
enum eGameItemType {
  eGameItemType_Normal = 0,
  eGameItemType_Notebook = 1,
  eGameItemType_Note = 2,
  eGameItemType_Battery = 3,
  eGameItemType_Flashlight = 4,
  eGameItemType_Food = 5,
  eGameItemType_Map = 6,
  eGameItemType_GlowStick = 7,
  eGameItemType_Flare = 8,
  eGameItemType_Painkillers = 9,
  eGameItemType_WeaponMelee = 10,
  eGameItemType_Throw = 11,
  eGameItemType_GasMask = 12,
  eGameItemType_Collectable = 13,
  eGameItemType_LastEnum = 14,
};

/// The kind of an "ItemType" text, compared without letter case; a null text gives normal. A
/// text that names no kind gives normal too, with *apKnown (when given) set false.
eGameItemType ItemTypeFromText(const char* asText, bool* apKnown = nullptr);

/// The keys with the defaults of a file that leaves them out.
struct cItemFileData {
  bool mbHasMain = false;
  bool mbHasGame = false;
  kes::tString msSubType;
  float mfEnterFlashDist = 3;
  /// Read from "ExitFlashDistt", as the files spell it.
  float mfExitFlashDist = 6;
  bool mbSkipRayCheck = false;
  kes::tString msImageFile;
  bool mbCanBeDropped = true;
  bool mbHasCount = false;
  int mlCount = 1;
  kes::tString msPickUpSound = "player_pickup_generic";
  kes::tString msNameCat, msNameEntry, msDescCat, msDescEntry;
  eGameItemType mItemType = eGameItemType_Normal;
  /// The "ItemType" text when it names no kind; empty otherwise.
  kes::tString msUnknownType;
  kes::tString msHudModelFile;
  kes::tString msHudModelName;
};

/// Reads the root element's "MAIN" and "GAME" children; a missing child leaves its keys at
/// their defaults and its flag clear. A null root reads nothing.
void ReadItemElements(TiXmlElement* apRootElem, cItemFileData* apData);

/// Parses the text as XML and reads it; false with the parser's reason when it is not XML.
bool ParseItemFile(const kes::tString& asText, cItemFileData* apData, kes::tString& asReason);
