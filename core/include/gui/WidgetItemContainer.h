#pragma once
// The item texts of the list box and the combo box: a second base next to iWidget.

#include <vector>

#include "system/String.h"

namespace kes {

/// Indexes outside the items are refused with a warning (reads give an empty text).
class iWidgetItemContainer {
 public:
  iWidgetItemContainer() = default;
  virtual ~iWidgetItemContainer() = default;

  void AddItem(const tWString& asItem);
  /// An index outside the items removes nothing; the layout is redone either way.
  void RemoveItem(int alIdx);
  /// Removes the first item equal to the text, if any; the layout is redone either way.
  void RemoveItem(const tWString& asItem);
  const tWString& GetItem(int alIdx) const;
  void SetItem(int alIdx, const tWString& asText);
  int GetItemNum() const { return static_cast<int>(mvItems.size()); }
  bool HasItem(const tWString& asItem) const;

 protected:
  /// Redoes the widget's layout after the number of items changed.
  virtual void UpdateProperties() = 0;
  bool IsItemIndex(int alIdx) const { return alIdx >= 0 && alIdx < GetItemNum(); }

  std::vector<tWString> mvItems;
};

}  // namespace kes
