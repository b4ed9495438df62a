// Item texts of list and combo boxes.
#include "gui/WidgetItemContainer.h"

#include "system/Log.h"

namespace kes {

// Keeps the item texts in order and calls UpdateProperties after adding or removing, so that the
// widget can adapt its rows and slider to the new count.
void iWidgetItemContainer::AddItem(const tWString& asItem) {
  mvItems.push_back(asItem);
  UpdateProperties();
}

void iWidgetItemContainer::RemoveItem(int alIdx) {
  if (IsItemIndex(alIdx)) mvItems.erase(mvItems.begin() + alIdx);
  UpdateProperties();
}

void iWidgetItemContainer::RemoveItem(const tWString& asItem) {
  for (auto it = mvItems.begin(); it != mvItems.end(); ++it) {
    if (*it == asItem) {
      // Only the first match goes. The loop must stop here, because erase invalidates the
      // iterator.
      mvItems.erase(it);
      break;
    }
  }
  UpdateProperties();
}

const tWString& iWidgetItemContainer::GetItem(int alIdx) const {
  // Static, so that the returned reference stays valid after the call.
  static const tWString kEmpty;
  if (!IsItemIndex(alIdx)) {
    Warning("Item %d does not exist (%d items)!\n", alIdx, GetItemNum());
    return kEmpty;
  }
  return mvItems[static_cast<size_t>(alIdx)];
}

void iWidgetItemContainer::SetItem(int alIdx, const tWString& asText) {
  if (!IsItemIndex(alIdx)) {
    Warning("Item %d does not exist (%d items)!\n", alIdx, GetItemNum());
    return;
  }
  // The count is unchanged, so UpdateProperties is not called.
  mvItems[static_cast<size_t>(alIdx)] = asText;
}

bool iWidgetItemContainer::HasItem(const tWString& asItem) const {
  for (const tWString& sItem : mvItems) {
    if (sItem == asItem) return true;
  }
  return false;
}

}  // namespace kes
