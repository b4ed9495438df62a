/*
 * Turns the text of an item entity file into a cItemFileData. ParseItemFile parses the XML and
 * hands the root element to ReadItemElements, which fills the record and uses ItemTypeFromText for
 * the kind; a caller that already has a parsed document can start at ReadItemElements. Only broken
 * XML makes the parse fail: absent elements and unknown kinds are reported in the record.
 */
#include "ItemFile.h"

#include <tinyxml.h>

#include "system/XmlFile.h"

eGameItemType ItemTypeFromText(const char* asText, bool* apKnown) {
  if (apKnown) *apKnown = true;
  if (asText == nullptr) return eGameItemType_Normal;
  // The texts have to be in lower case, because the input is lowered before it is compared:
  // "WeaponMelee" becomes "weaponmelee" and matches.
  static const struct {
    const char* msText;
    eGameItemType mType;
  } kTypes[] = {{"normal", eGameItemType_Normal},
                {"food", eGameItemType_Food},
                {"note", eGameItemType_Note},
                {"map", eGameItemType_Map},
                {"flashlight", eGameItemType_Flashlight},
                {"notebook", eGameItemType_Notebook},
                {"battery", eGameItemType_Battery},
                {"glowstick", eGameItemType_GlowStick},
                {"flare", eGameItemType_Flare},
                {"painkillers", eGameItemType_Painkillers},
                {"weaponmelee", eGameItemType_WeaponMelee},
                {"throw", eGameItemType_Throw},
                {"gasmask", eGameItemType_GasMask},
                {"collectable", eGameItemType_Collectable}};
  const kes::tString sText = kes::cString::ToLowerCase(asText);
  for (const auto& entry : kTypes) {
    if (sText == entry.msText) return entry.mType;
  }
  if (apKnown) *apKnown = false;
  return eGameItemType_Normal;
}

void ReadItemElements(TiXmlElement* apRootElem, cItemFileData* apData) {
  TiXmlElement* pMain = apRootElem ? apRootElem->FirstChildElement("MAIN") : nullptr;
  TiXmlElement* pGame = apRootElem ? apRootElem->FirstChildElement("GAME") : nullptr;
  // Both flags are set before the early return below, so the caller can tell a missing element
  // from one that merely leaves out its keys.
  apData->mbHasMain = pMain != nullptr;
  apData->mbHasGame = pGame != nullptr;
  if (pMain) apData->msSubType = kes::cString::ToString(pMain->Attribute("Subtype"), "");
  // Without "GAME" the remaining members keep what the caller's record held, so pass a fresh one
  // to get the defaults.
  if (pGame == nullptr) return;

  auto Text = [pGame](const char* asKey, const kes::tString& asDefault) {
    return kes::cString::ToString(pGame->Attribute(asKey), asDefault);
  };
  apData->mfEnterFlashDist = kes::XmlFloat(pGame, "EnterFlashDist", 3);
  apData->mfExitFlashDist = kes::XmlFloat(pGame, "ExitFlashDistt", 6);
  apData->mbSkipRayCheck = kes::cString::ToBool(pGame->Attribute("SkipRayCheck"), false);
  apData->msImageFile = Text("ImageFile", "");
  apData->mbCanBeDropped = kes::cString::ToBool(pGame->Attribute("CanBeDropped"), true);
  apData->mbHasCount = kes::cString::ToBool(pGame->Attribute("HasCount"), false);
  apData->mlCount = kes::XmlInt(pGame, "Count", 1);
  apData->msPickUpSound = Text("PickUpSound", "player_pickup_generic");
  apData->msNameCat = Text("NameCat", "");
  apData->msNameEntry = Text("NameEntry", "");
  apData->msDescCat = Text("DescCat", "");
  apData->msDescEntry = Text("DescEntry", "");
  bool bKnown = true;
  apData->mItemType = ItemTypeFromText(pGame->Attribute("ItemType"), &bKnown);
  // Keeps the text as written, for a warning. A file with no "ItemType" at all counts as known and
  // leaves this empty.
  apData->msUnknownType = bKnown ? "" : Text("ItemType", "");
  apData->msHudModelFile = Text("HudModelFile", "");
  apData->msHudModelName = Text("HudModelName", "");
}

// True means that the text was XML, not that it describes an item; mbHasMain and mbHasGame answer
// that. On failure the record is not touched.
bool ParseItemFile(const kes::tString& asText, cItemFileData* apData, kes::tString& asReason) {
  TiXmlDocument doc;
  if (!kes::ParseXmlText(doc, asText, asReason)) return false;
  ReadItemElements(doc.RootElement(), apData);
  return true;
}
