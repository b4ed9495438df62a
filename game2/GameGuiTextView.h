#pragma once
// A document shown over the open game GUI: a window with a title, the language file's text in
// a frame that scrolls with a slider, and a close button. Closing can run a GUI script function
// and tell the player that the document went into the notebook.

#include <vector>

#include "gui/GuiPopUp.h"
#include "gui/GuiTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGuiGfxElement;
class cGuiSkinFont;
class cWidgetButton;
class cWidgetFrame;
class cWidgetSlider;
class cWidgetWindow;
}  // namespace kes

class cInit;
class cGameGui;

class cGameGuiTextView : public kes::iGuiPopUp {
 public:
  /// Builds and shows the viewer on the game GUI's set, which owns it from then on.
  cGameGuiTextView(cInit* apInit, cGameGui* apGameGui, const kes::tWString& asTitle, const kes::tString& asTextCat,
                   const kes::tString& asTextEntry, const kes::tString& asCallback, bool abShowNoteAdded);
  /// Destroys its widgets once: those the set already deleted are forgotten as they go.
  ~cGameGuiTextView() override;

  void OnWidgetDestroyed(kes::iWidget* apWidget) override;

  /// The close button: gives the attention back, runs the callback, shows the notice.
  bool ButtonPress(kes::iWidget* apWidget, kes::cGuiMessageData& aData);
  static bool ButtonPress_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData);
  /// Draws the rows from the first shown one into the frame.
  bool OnDraw(kes::iWidget* apWidget, kes::cGuiMessageData& aData);
  static bool OnDraw_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData);
  bool SliderMove(kes::iWidget* apWidget, kes::cGuiMessageData& aData);
  static bool SliderMove_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData);

  const std::vector<kes::tWString>& GetRows() const { return mvRows; }
  int GetMaxRows() const { return mlMaxRows; }
  int GetFirstRow() const { return mlFirstRow; }
  kes::cWidgetSlider* GetSlider() const { return mpSlider; }
  kes::cWidgetButton* GetCloseButton() const { return mpCloseButton; }
  kes::cWidgetFrame* GetFrame() const { return mpFrame; }

 private:
  cInit* mpInit;
  cGameGui* mpGameGui;
  kes::iWidget* mpPrevAttentionWidget;
  kes::tString msCallback;
  int mlFirstRow = 0;
  kes::cGuiSkinFont* mpFont;
  std::vector<kes::tWString> mvRows;
  int mlMaxRows = 0;
  kes::cGuiGfxElement* mpBackground;
  kes::cVector3f mvWindowPos = kes::cVector3f(150, 50, 15);
  kes::cVector2f mvWindowSize = kes::cVector2f(500, 500);
  kes::cVector3f mvTextPos = kes::cVector3f(30, 30, 1);
  kes::cVector2f mvTextSize = kes::cVector2f(440, 390);
  kes::cWidgetWindow* mpWindow = nullptr;
  kes::cWidgetFrame* mpFrame = nullptr;
  kes::cWidgetSlider* mpSlider = nullptr;
  kes::cWidgetButton* mpCloseButton = nullptr;
  bool mbShowNoteAdded;
  bool mbClosed = false;
};
