#pragma once
// The message box: a centred window with a caption, a line of text and one or two buttons.
// It takes its set's attention while open and reports the pressed button to a callback.

#include "gui/GuiPopUp.h"
#include "gui/GuiTypes.h"
#include "system/String.h"

namespace kes {

class cWidgetWindow;
class cWidgetButton;
class cWidgetLabel;

/// Made by cGuiSet::CreatePopUpMessageBox. A button press gives the attention back, calls the
/// callback with mlVal 0 (first button) or 1 (second) and queues the box for deletion.
class cGuiPopUpMessageBox : public iGuiPopUp {
 public:
  /// An empty asButton2 makes a box with one button. The callback runs only when both it and
  /// its object are not null.
  cGuiPopUpMessageBox(cGuiSet* apSet, const tWString& asLabel, const tWString& asText, const tWString& asButton1,
                      const tWString& asButton2, void* apCallbackObject, tGuiCallbackFunc apCallback);
  /// Destroys the box's widgets.
  ~cGuiPopUpMessageBox() override;

  bool ButtonPress(iWidget* apWidget, cGuiMessageData& aData);
  static bool ButtonPress_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData);

  void OnWidgetDestroyed(iWidget* apWidget) override;

  cWidgetWindow* GetWindow() const { return mpWindow; }
  cWidgetButton* GetButton(int alIdx) const { return alIdx >= 0 && alIdx < 2 ? mvButtons[alIdx] : nullptr; }
  cWidgetLabel* GetLabel() const { return mpLabel; }

 private:
  cWidgetWindow* mpWindow;
  cWidgetButton* mvButtons[2];
  cWidgetLabel* mpLabel;
  iWidget* mpPrevAttention;
  void* mpCallbackObject;
  tGuiCallbackFunc mpCallback;
  bool mbClosed;
};

}  // namespace kes
