// Message boxes: layout, attention and the button callback.
#include "gui/GuiPopUpMessageBox.h"

#include <algorithm>

#include "graphics/FontData.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkin.h"
#include "gui/GuiSkinFont.h"
#include "gui/WidgetButton.h"
#include "gui/WidgetLabel.h"
#include "gui/WidgetWindow.h"

namespace kes {

// Builds a centred window with a label and one or two buttons, and takes the set's attention until
// a button is pressed. The press gives the attention back, reports the button to the callback and
// queues the box for deletion; the destructor then removes the widgets. The set owns those widgets
// and tells the box when one of them goes, so the pointers held here are either live or null.
cGuiPopUpMessageBox::cGuiPopUpMessageBox(cGuiSet* apSet, const tWString& asLabel, const tWString& asText,
                                         const tWString& asButton1, const tWString& asButton2, void* apCallbackObject,
                                         tGuiCallbackFunc apCallback)
    : iGuiPopUp(apSet),
      mpWindow(nullptr),
      mvButtons{nullptr, nullptr},
      mpLabel(nullptr),
      mpPrevAttention(nullptr),
      mpCallbackObject(apCallbackObject),
      mpCallback(apCallback),
      mbClosed(false) {
  cGuiSkinFont* pFont = mpSkin != nullptr ? mpSkin->GetFont(eGuiSkinFont_Default) : nullptr;
  float fCaptionLength = 0, fTextLength = 0, fFontHeight = 0;
  if (pFont != nullptr && pFont->mpFont != nullptr) {
    fCaptionLength = pFont->mpFont->GetLength(pFont->mvSize, asLabel.c_str());
    fTextLength = pFont->mpFont->GetLength(pFont->mvSize, asText.c_str());
  }
  if (pFont != nullptr) fFontHeight = pFont->mvSize.y;

  // The wider of caption and text plus 40, but at least 200: a length of 300 gives 340, a length
  // of 120 gives 200. Without a font both lengths are 0 and the minimum applies.
  const float fWidth = std::max(std::max(fCaptionLength, fTextLength) + 40, 200.0f);
  const float fHeight = fFontHeight + 90;
  const cVector2f& vVirtual = mpSet->GetVirtualSize();

  mpWindow =
      mpSet->CreateWidgetWindow(cVector3f(vVirtual.x * 0.5f - fWidth * 0.5f, vVirtual.y * 0.5f - fHeight * 0.5f, 18),
                                cVector2f(fWidth, fHeight), asLabel, nullptr, "");

  const float fButtonY = fFontHeight + 50;
  // Two 80 wide buttons leave a gap of 20 around the middle: in a 200 wide box they cover 10 to 90
  // and 110 to 190. A single button covers 60 to 140.
  if (!asButton2.empty()) {
    mvButtons[0] = mpSet->CreateWidgetButton(cVector3f(fWidth * 0.5f - 90, fButtonY, 1), cVector2f(80, 30), asButton1,
                                             mpWindow, "");
    mvButtons[1] = mpSet->CreateWidgetButton(cVector3f(fWidth * 0.5f + 10, fButtonY, 1), cVector2f(80, 30), asButton2,
                                             mpWindow, "");
  } else {
    mvButtons[0] = mpSet->CreateWidgetButton(cVector3f(fWidth * 0.5f - 40, fButtonY, 1), cVector2f(80, 30), asButton1,
                                             mpWindow, "");
  }
  for (cWidgetButton* pButton : mvButtons) {
    if (pButton != nullptr) pButton->AddCallback(eGuiMessage_ButtonPressed, this, ButtonPress_static_gui);
  }

  mpLabel = mpSet->CreateWidgetLabel(cVector3f(20, 30, 1), cVector2f(fWidth - 10, fFontHeight), asText, mpWindow, "");

  // Has to be read before the window takes the attention, or the box would remember itself.
  mpPrevAttention = mpSet->GetAttentionWidget();
  mpSet->SetAttentionWidget(mpWindow);
}

cGuiPopUpMessageBox::~cGuiPopUpMessageBox() {
  // A box deleted while still open (its set is going) gives the attention back first.
  if (!mbClosed && mpSet->GetAttentionWidget() == mpWindow && !mpSet->IsDestroyingSet()) {
    mpSet->SetAttentionWidget(mpPrevAttention);
  }
  mpSet->DestroyWidget(mpWindow);
  mpSet->DestroyWidget(mvButtons[0]);
  mpSet->DestroyWidget(mvButtons[1]);
  mpSet->DestroyWidget(mpLabel);
}

void cGuiPopUpMessageBox::OnWidgetDestroyed(iWidget* apWidget) {
  // A cleared pointer turns the matching DestroyWidget call in the destructor into a no-op and
  // keeps attention from returning to a deleted widget.
  if (apWidget == mpPrevAttention) mpPrevAttention = nullptr;
  if (apWidget == mpWindow) mpWindow = nullptr;
  if (apWidget == mvButtons[0]) mvButtons[0] = nullptr;
  if (apWidget == mvButtons[1]) mvButtons[1] = nullptr;
  if (apWidget == mpLabel) mpLabel = nullptr;
}

bool cGuiPopUpMessageBox::ButtonPress(iWidget* apWidget, cGuiMessageData& /*aData*/) {
  // The box lives on until the set empties its queue, so a further press is swallowed without a
  // second callback.
  if (mbClosed) return true;
  mbClosed = true;
  // Comes before the callback, so that a box opened by the callback remembers the right widget and
  // keeps the attention it takes.
  mpSet->SetAttentionWidget(mpPrevAttention);
  if (mpCallback != nullptr && mpCallbackObject != nullptr) {
    cGuiMessageData data(apWidget == mvButtons[0] ? 0 : 1);
    mpCallback(mpCallbackObject, apWidget, data);
  }
  // Only queues the box, since the pressed button is still running this handler.
  SelfDestruct();
  return true;
}

bool cGuiPopUpMessageBox::ButtonPress_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData) {
  return static_cast<cGuiPopUpMessageBox*>(apObject)->ButtonPress(apWidget, aData);
}

}  // namespace kes
