#include "InventoryItem.h"

#include <tinyxml.h>

#include "GameItem.h"
#include "ItemTargets.h"
#include "system/Log.h"
#include "system/XmlFile.h"

cInventoryItem::cInventoryItem(cInit* apInit, cItemTargets* apTargets) : mpInit(apInit), mpTargets(apTargets) {}

cInventoryItem::~cInventoryItem() {
  mpTargets->DestroyImage(mpGfxObject);
  mpTargets->DestroyImage(mpGfxObjectAdditive);
}

void cInventoryItem::SetImageFile(const kes::tString& asFile, const kes::tString& asOwner) {
  mpTargets->DestroyImage(mpGfxObject);
  mpTargets->DestroyImage(mpGfxObjectAdditive);
  msImageFile = asFile;
  mpGfxObject = mpTargets->CreateImage(asFile, "diffalpha2d");
  mpGfxObjectAdditive = mpGfxObject ? mpTargets->CreateImage(asFile, "diffadditive2d") : nullptr;
  if (mpGfxObject == nullptr) kes::Error("Couldn't load image '%s' of item '%s'!\n", asFile.c_str(), asOwner.c_str());
}

bool cInventoryItem::Init(cGameItem* apGameItem) {
  msName = apGameItem->GetName();
  msSubType = apGameItem->GetSubType();
  msGameName = apGameItem->GetGameName();
  msDescription = apGameItem->GetDescription();
  mItemType = apGameItem->GetItemType();
  msHudModelFile = apGameItem->GetHudModelFile();
  msHudModelName = apGameItem->GetHudModelName();
  mbCanBeDropped = apGameItem->CanBeDropped();
  mbHasCount = apGameItem->HasCount();
  mlCount = apGameItem->GetCount();
  msEntityFile = kes::cString::SetFileExt(apGameItem->GetFileName(), "ent");
  if (!apGameItem->GetImageFile().empty()) SetImageFile(apGameItem->GetImageFile(), msEntityFile);
  return true;
}

bool cInventoryItem::InitFromFile(const kes::tString& asFile) {
  const kes::tString sFile = kes::cString::SetFileExt(asFile, "ent");
  const kes::tString sPath = mpTargets->FindFile(sFile);
  if (sPath.empty()) {
    kes::Error("Entity file '%s' was not found!\n", asFile.c_str());
    return false;
  }
  TiXmlDocument doc;
  kes::tString sReason;
  if (!kes::LoadXmlFile(doc, sPath, sReason)) {
    kes::Error("Couldn't load '%s'!\n", sPath.c_str());
    return false;
  }
  TiXmlElement* pRoot = doc.RootElement();
  TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("MAIN") : nullptr;
  TiXmlElement* pGame = pRoot ? pRoot->FirstChildElement("GAME") : nullptr;
  // Without these the item keeps the defaults of an element without attributes.
  if (pMain == nullptr) kes::Warning("No MAIN element in item file '%s'\n", sPath.c_str());
  if (pGame == nullptr) kes::Error("Couldn't find game element for entity '%s'\n", sPath.c_str());

  msSubType = kes::cString::ToString(pMain ? pMain->Attribute("Subtype") : nullptr, "");
  auto attr = [pGame](const char* asKey) { return pGame ? pGame->Attribute(asKey) : nullptr; };
  mbCanBeDropped = kes::cString::ToBool(attr("CanBeDropped"), true);
  mbHasCount = kes::cString::ToBool(attr("HasCount"), false);
  mlCount = kes::cString::ToInt(attr("Count"), 1);
  msHudModelFile = kes::cString::ToString(attr("HudModelFile"), "");
  msHudModelName = kes::cString::ToString(attr("HudModelName"), "");
  mItemType = ReadItemType(attr("ItemType"), sPath);
  msGameName = TranslateItemText(mpTargets, attr("NameCat"), attr("NameEntry"), sPath);
  msDescription = TranslateItemText(mpTargets, attr("DescCat"), attr("DescEntry"), sPath);
  const kes::tString sImage = kes::cString::ToString(attr("ImageFile"), "");
  if (!sImage.empty()) SetImageFile(sImage, sPath);

  msEntityFile = sFile;
  return true;
}

void cInventoryItem::Drop() { mpTargets->DropEntity(msEntityFile, msName); }

eGameItemType ReadItemType(const char* asText, const kes::tString& asFile) {
  bool bKnown = true;
  eGameItemType type = ItemTypeFromText(asText, &bKnown);
  if (!bKnown) kes::Warning("Unknown item type '%s' in '%s'; the item is a normal item\n", asText, asFile.c_str());
  return type;
}

kes::tWString TranslateItemText(cItemTargets* apTargets, const char* asCat, const char* asEntry,
                                const kes::tString& asFile) {
  const kes::tString sCat = kes::cString::ToString(asCat, "");
  const kes::tString sEntry = kes::cString::ToString(asEntry, "");
  if (sCat.empty() && sEntry.empty()) return kes::tWString();
  kes::tWString sText = apTargets->Translate(sCat, sEntry);
  if (sText.empty())
    kes::Warning("No language text '%s'/'%s' for item file '%s'\n", sCat.c_str(), sEntry.c_str(), asFile.c_str());
  return sText;
}
