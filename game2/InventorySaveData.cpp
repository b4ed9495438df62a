/*
 * Tells the serializer which members of the inventory's saved records go into a save and come back
 * from it, and under which type. The slot, item and callback records are flat;
 * cInventory_GlobalSave nests the first two in its containers. An item's kind has to lie in 0 to
 * 13 (eGameItemType_LastEnum is 14) and its count in 0 to 1e9, and a value outside is marked to
 * drop its element.
 */
#include "InventorySaveData.h"

#include "ItemFile.h"

// A member takes part in saving through its line in its class's block, so one added in the header
// needs a line here too, with the type of its declaration: String for tString, WString for
// tWString.
kBeginSerializeBase(cInventoryPickupCallback)
kSerializeVar(msItem, kes::eSerializeType_String)
kSerializeVar(msFunction, kes::eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cInventoryUseCallback)
kSerializeVar(msItem, kes::eSerializeType_String)
kSerializeVar(msObject, kes::eSerializeType_String)
kSerializeVar(msFunction, kes::eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cInventoryCombineCallback)
kSerializeVar(msItem1, kes::eSerializeType_String)
kSerializeVar(msItem2, kes::eSerializeType_String)
kSerializeVar(msFunction, kes::eSerializeType_String)
kSerializeVar(bKillMe, kes::eSerializeType_Bool)
kEndSerialize()

kBeginSerializeBase(cInventorySlot_GlobalSave)
kSerializeVar(msItemName, kes::eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cInventoryItem_GlobalSave)
kSerializeVar(msName, kes::eSerializeType_String)
kSerializeVar(msGameName, kes::eSerializeType_WString)
kSerializeVar(msDescription, kes::eSerializeType_WString)
kSerializeVarRange(mItemType, kes::eSerializeType_Int32, 0, eGameItemType_LastEnum - 1, kes::eSerializeBadValue_DropElement)
kSerializeVar(msSubType, kes::eSerializeType_String)
kSerializeVar(msEntityFile, kes::eSerializeType_String)
kSerializeVar(msGfxObjectFile, kes::eSerializeType_String)
kSerializeVar(msHudModelFile, kes::eSerializeType_String)
kSerializeVar(msHudModelName, kes::eSerializeType_String)
kSerializeVar(mbCanBeDropped, kes::eSerializeType_Bool)
kSerializeVar(mbHasCount, kes::eSerializeType_Bool)
kSerializeVarRange(mlCount, kes::eSerializeType_Int32, 0, 1e9, kes::eSerializeBadValue_DropElement)
kEndSerialize()

kBeginSerializeBase(cInventory_GlobalSave)
kSerializeVar(mbNoteBookActive, kes::eSerializeType_Bool)
kSerializeClassContainer(mlstSlots, cInventorySlot_GlobalSave, kes::eSerializeType_Class)
kSerializeClassContainer(mvEquipSlots, cInventorySlot_GlobalSave, kes::eSerializeType_Class)
kSerializeClassContainer(mlstItems, cInventoryItem_GlobalSave, kes::eSerializeType_Class)
kEndSerialize()
