#pragma once
// The list box: item texts as rows in a framed, clipping box with a vertical slider on its
// right edge; a click or the Up and Down keys select a row, announced with
// eGuiMessage_SelectionChange (mlVal: the index).

#include "gui/Widget.h"
#include "gui/WidgetItemContainer.h"

namespace kes {

class cWidgetSlider;

/// Rows are the default font's height plus 2. Owns its slider as a widget of its set. Needs
/// its set to have a skin.
class cWidgetListBox : public iWidget, public iWidgetItemContainer {
 public:
  cWidgetListBox(cGuiSet* apSet, cGuiSkin* apSkin);
  /// Destroys the slider, unless the whole set is going.
  ~cWidgetListBox() override;

  /// -1 clears the selection; with abMoveList the list scrolls to show the item. The index is
  /// not checked against the items: rows only compare it.
  void SetSelectedItem(int alX, bool abMoveList = false);
  int GetSelectedItem() const { return mlSelectedItem; }
  int GetFirstItem() const { return mlFirstItem; }
  /// Whole rows that fit.
  int GetMaxItems() const { return mlMaxItems; }
  cWidgetSlider* GetSlider() const { return mpSlider; }
  /// Offset of the background from the box's z; -0.5 puts it behind the rows.
  void SetBackgroundZ(float afZ) { mfBackgroundZ = afZ; }
  float GetBackgroundZ() const { return mfBackgroundZ; }

  bool DrawText(iWidget* apWidget, cGuiMessageData& aData);
  static bool DrawText_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData);
  bool MoveSlider(iWidget* apWidget, cGuiMessageData& aData);
  static bool MoveSlider_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData);

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& /*aData*/) override { return true; }
  bool OnMouseDown(cGuiMessageData& aData) override;
  bool OnMouseUp(cGuiMessageData& /*aData*/) override { return true; }
  bool OnMouseEnter(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseLeave(cGuiMessageData& /*aData*/) override { return false; }
  bool OnKeyPress(cGuiMessageData& aData) override;
  void UpdateProperties() override;

 private:
  float RowHeight() const { return mvDefaultFontSize.y + 2; }
  void ScrollTo(int alIdx);
  void SendSelectionChange();

  float mfBackgroundZ;
  float mfSliderWidth;
  int mlFirstItem;
  int mlMaxItems;
  int mlSelectedItem;
  cGuiGfxElement* mpGfxBackground;
  cGuiGfxElement* mpGfxSelection;
  cGuiGfxElement* mvGfxBorders[4];
  cGuiGfxElement* mvGfxCorners[4];
  cWidgetSlider* mpSlider;
};

}  // namespace kes
