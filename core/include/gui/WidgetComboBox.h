#pragma once
// The combo box: a read-only text box showing the selected item and a button that opens a
// drop-down menu of the items below the field, with its own slider when they do not all fit.
// A new selection sends eGuiMessage_SelectionChange (mlVal: the index).

#include "gui/Widget.h"
#include "gui/WidgetItemContainer.h"

namespace kes {

class cWidgetTextBox;
class cWidgetButton;
class cWidgetSlider;

/// While the menu is open the combo box holds its set's attention and covers the menu area.
/// Owns its text box, button and slider as widgets of its set. Needs its set to have a skin.
class cWidgetComboBox : public iWidget, public iWidgetItemContainer {
 public:
  cWidgetComboBox(cGuiSet* apSet, cGuiSkin* apSkin);
  /// Destroys the parts, unless the whole set is going.
  ~cWidgetComboBox() override;

  /// -1 clears the selection; with abMoveList the menu scrolls to show the item. An index
  /// outside -1 .. items - 1 is refused with a warning.
  void SetSelectedItem(int alX, bool abMoveList = false);
  int GetSelectedItem() const { return mlSelectedItem; }
  void SetCanEdit(bool abX);
  bool GetCanEdit() const;
  /// The most rows the menu shows.
  void SetMaxShownItems(int alX);
  int GetMaxShownItems() const { return mlMaxItems; }
  bool IsMenuOpen() const { return mbMenuOpen; }
  float GetMenuHeight() const { return mfMenuHeight; }
  int GetMouseOverSelection() const { return mlMouseOverSelection; }
  cWidgetTextBox* GetTextBox() const { return mpText; }
  cWidgetButton* GetButton() const { return mpButton; }
  cWidgetSlider* GetSlider() const { return mpSlider; }

  void OpenMenu();
  void CloseMenu();

  bool ButtonPress(iWidget* apWidget, cGuiMessageData& aData);
  static bool ButtonPress_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData);
  bool DrawText(iWidget* apWidget, cGuiMessageData& aData);
  static bool DrawText_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData);
  bool SliderMove(iWidget* apWidget, cGuiMessageData& aData);
  static bool SliderMove_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData);
  bool SliderLostFocus(iWidget* apWidget, cGuiMessageData& aData);
  static bool SliderLostFocus_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData);

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnChangeText() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& aData) override;
  bool OnMouseDown(cGuiMessageData& aData) override;
  bool OnMouseUp(cGuiMessageData& aData) override;
  bool OnMouseEnter(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseLeave(cGuiMessageData& /*aData*/) override { return false; }
  bool OnLostFocus(cGuiMessageData& aData) override;
  void UpdateProperties() override;

 private:
  float RowHeight() const { return mvDefaultFontSize.y + 2; }
  float FieldHeight() const;
  /// Whether the text box shows the text of item alIdx.
  bool ShowsItem(int alIdx) const;
  void SendSelectionChange(int alIdx);

  cWidgetTextBox* mpText;
  cWidgetButton* mpButton;
  cWidgetSlider* mpSlider;
  bool mbMenuOpen;
  float mfMenuHeight;
  float mfButtonWidth;
  float mfSliderWidth;
  int mlMouseOverSelection;
  int mlSelectedItem;
  int mlFirstItem;
  int mlMaxItems;
  int mlItemsShown;
  cGuiGfxElement* mpGfxBackground;
  cGuiGfxElement* mpGfxSelection;
  cGuiGfxElement* mvGfxBorders[4];
  cGuiGfxElement* mvGfxCorners[4];
};

}  // namespace kes
