/*
 * Holds one carried item: its names, texts, kind, count, hud model and the pair of images it is
 * drawn with. The data comes either from a world item through Init or from an entity file through
 * InitFromFile, and both hand the image name to SetImageFile. Images, file lookup, translation and
 * dropping all go through the targets object, which the destructor still uses, so it must outlive
 * the item. Drop needs the entity file name that either path stores.
 */
#include "InventoryItem.h"

#include "GameItem.h"
#include "ItemTargets.h"
#include "system/Log.h"
#include "system/XmlFile.h"

cInventoryItem::cInventoryItem(cInit* apInit, cItemTargets* apTargets) : mpInit(apInit), mpTargets(apTargets) {}

cInventoryItem::~cInventoryItem() {
  mpTargets->DestroyImage(mpGfxObject);
  mpTargets->DestroyImage(mpGfxObjectAdditive);
}

// The old pair is released first, so the call can be repeated. The additive image is tried only
// once the first has loaded; a failed load therefore leaves both null and logs one error. asOwner
// serves only that message.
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
  // Stored with the "ent" extension whatever the world item's file had, the same form InitFromFile
  // keeps.
  msEntityFile = kes::cString::SetFileExt(apGameItem->GetFileName(), "ent");
  if (!apGameItem->GetImageFile().empty()) SetImageFile(apGameItem->GetImageFile(), msEntityFile);
  return true;
}

// Leaves msName alone, so the caller has to set it. Both failure returns come before any member is
// changed.
bool cInventoryItem::InitFromFile(const kes::tString& asFile) {
  const kes::tString sFile = kes::cString::SetFileExt(asFile, "ent");
  const kes::tString sPath = mpTargets->FindFile(sFile);
  if (sPath.empty()) {
    kes::Error("Entity file '%s' was not found!\n", asFile.c_str());
    return false;
  }
  kes::tString sText, sReason;
  cItemFileData data;
  kes::cReadingFileScope reading(sPath);
  if (!kes::ReadWholeFile(sPath, sText, sReason) || !ParseItemFile(sText, &data, sReason)) {
    kes::Error("Couldn't load '%s'!\n", sPath.c_str());
    return false;
  }
  // Without these the item keeps the defaults of an element without attributes.
  if (!data.mbHasMain) kes::Warning("No MAIN element in item file '%s'\n", sPath.c_str());
  // A missing element is only logged; loading goes on and still returns true.
  if (!data.mbHasGame) kes::Error("Couldn't find game element for entity '%s'\n", sPath.c_str());
  WarnUnknownItemType(data, sPath);

  msSubType = data.msSubType;
  mbCanBeDropped = data.mbCanBeDropped;
  mbHasCount = data.mbHasCount;
  mlCount = data.mlCount;
  msHudModelFile = data.msHudModelFile;
  msHudModelName = data.msHudModelName;
  mItemType = data.mItemType;
  msGameName = TranslateItemText(mpTargets, data.msNameCat, data.msNameEntry, sPath);
  msDescription = TranslateItemText(mpTargets, data.msDescCat, data.msDescEntry, sPath);
  if (!data.msImageFile.empty()) SetImageFile(data.msImageFile, sPath);

  // The bare file name is kept, not the path found for it.
  msEntityFile = sFile;
  return true;
}

void cInventoryItem::Drop() { mpTargets->DropEntity(msEntityFile, msName); }

void WarnUnknownItemType(const cItemFileData& aData, const kes::tString& asFile) {
  if (!aData.msUnknownType.empty())
    kes::Warning("Unknown item type '%s' in '%s'; the item is a normal item\n", aData.msUnknownType.c_str(),
                 asFile.c_str());
}

kes::tWString TranslateItemText(cItemTargets* apTargets, const kes::tString& asCat, const kes::tString& asEntry,
                                const kes::tString& asFile) {
  // An item with neither key simply has no text, so it gets no warning; with just one key set the
  // lookup still runs.
  if (asCat.empty() && asEntry.empty()) return kes::tWString();
  kes::tWString sText = apTargets->Translate(asCat, asEntry);
  if (sText.empty())
    kes::Warning("No language text '%s'/'%s' for item file '%s'\n", asCat.c_str(), asEntry.c_str(), asFile.c_str());
  return sText;
}
