/*
 * Word-wraps a translated text once, in the constructor, into rows that a frame then draws from a
 * movable first row. The set's widgets call back through static functions: the slider changes the
 * first row, the frame's draw message paints from it, and the button ends the viewer. The viewer
 * takes the set's attention while it is up and remembers who had it, so closing or deletion can
 * return it. Widgets may die before the viewer, so their pointers are cleared when the set reports
 * it.
 */
#include "GameGuiTextView.h"

#include "GameGui.h"
#include "Init.h"
#include "OverlayTargets.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "gui/Gui.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkin.h"
#include "gui/GuiSkinFont.h"
#include "gui/WidgetButton.h"
#include "gui/WidgetFrame.h"
#include "gui/WidgetSlider.h"
#include "gui/WidgetWindow.h"
#include "resources/Resources.h"

namespace {
constexpr float kNoteAddedTime = 3.5f;
/// Room the slider and the frame's edge take from the text's width.
constexpr float kSliderWidth = 20;
// Used both for the wrap width and for the x where rows start, so the two stay in step: 440 - 3 -
// 20 leaves 417 units for a row.
constexpr float kTextMargin = 3;
}  // namespace

cGameGuiTextView::cGameGuiTextView(cInit* apInit, cGameGui* apGameGui, const kes::tWString& asTitle,
                                   const kes::tString& asTextCat, const kes::tString& asTextEntry,
                                   const kes::tString& asCallback, bool abShowNoteAdded)
    : iGuiPopUp(apGameGui->GetSet()),
      mpInit(apInit),
      mpGameGui(apGameGui),
      mpPrevAttentionWidget(nullptr),
      msCallback(asCallback),
      mpFont(mpSkin ? mpSkin->GetFont(kes::eGuiSkinFont_Default) : nullptr),
      mbShowNoteAdded(abShowNoteAdded) {
  kes::cGui* pGui = mpSet->GetGui();
  // Rows sit 2 units apart, and OnDraw must step by the same height or the row count no longer
  // fits the frame. With a font 12 high, a row takes 14 and 390 / 14 cuts down to 27 whole rows.
  const float fRowHeight = (mpFont ? mpFont->mvSize.y : 0) + 2;
  mlMaxRows = static_cast<int>(mvTextSize.y / fRowHeight);

  mpBackground = pGui->CreateGfxFilledRect(kes::cColor(0, 0, 0, 1), kes::eGuiMaterial_Alpha, true);

  // Without a font no rows are made, so the slider gets no range and OnDraw paints just the
  // background.
  const kes::tWString& sText = mpInit->mpGame->GetResources()->Translate(asTextCat, asTextEntry);
  if (mpFont && mpFont->mpFont) {
    mpFont->mpFont->GetWordWrapRows(mvTextSize.x - kTextMargin - kSliderWidth, fRowHeight, mpFont->mvSize, sText,
                                    &mvRows);
  }

  mpWindow = mpSet->CreateWidgetWindow(mvWindowPos, mvWindowSize, asTitle, nullptr, "");

  // Centred in the window: 500 / 2 - 100 puts the 200 wide button at x 150. Its y of 450 lies
  // below the text, which ends at 30 + 390 = 420.
  mpCloseButton = mpSet->CreateWidgetButton(kes::cVector3f(mvWindowSize.x / 2 - 100, mvWindowSize.y - 50, 1),
                                            kes::cVector2f(200, 30),
                                            mpInit->mpGame->GetResources()->Translate("GUI", "CloseDoc"), mpWindow, "");
  mpCloseButton->AddCallback(kes::eGuiMessage_ButtonPressed, this, ButtonPress_static_gui);

  mpFrame = mpSet->CreateWidgetFrame(mvTextPos, mvTextSize, true, mpWindow, "");
  mpFrame->SetBackgroundColor(kes::cColor(1, 1, 1, 1));
  mpFrame->SetDrawBackground(false);
  mpFrame->AddCallback(kes::eGuiMessage_OnDraw, this, OnDraw_static_gui);

  // Lies inside the right edge of the text area, on the strip that the wrap width left free.
  mpSlider = mpSet->CreateWidgetSlider(kes::eWidgetSliderOrientation_Vertical,
                                       kes::cVector3f(mvTextPos.x + mvTextSize.x - kSliderWidth, mvTextPos.y, 1.2f),
                                       kes::cVector2f(kSliderWidth, mvTextSize.y), 0, mpWindow, "");
  mpSlider->SetBarValueSize(10);
  mpSlider->AddCallback(kes::eGuiMessage_SliderMove, this, SliderMove_static_gui);

  const int lRows = static_cast<int>(mvRows.size());
  if (lRows > mlMaxRows) {
    // The slider keeps its bar within its range: the range first.
    mpSlider->SetMaxValue(lRows - mlMaxRows);
    mpSlider->SetBarValueSize(mlMaxRows);
  } else {
    // All rows fit, so 0 is the one position and the first row stays 0.
    mpSlider->SetMaxValue(0);
    mpSlider->SetBarValueSize(1);
  }

  // Read before the window takes the attention, or the viewer would remember its own window.
  mpPrevAttentionWidget = mpSet->GetAttentionWidget();
  mpSet->SetAttentionWidget(mpWindow);
}

// Gives the attention back just when the viewer goes without its button and its window still holds
// it. After a button press that is already done, and something else, such as the callback, may
// have claimed it since.
cGameGuiTextView::~cGameGuiTextView() {
  // When the set goes, it deletes its pop-ups before any widget, so these still exist here
  // and each is deleted once, through the set.
  if (!mbClosed && !mpSet->IsDestroyingSet() && mpSet->GetAttentionWidget() == mpWindow) {
    mpSet->SetAttentionWidget(mpPrevAttentionWidget);
  }
  mpSet->GetGui()->DestroyGfx(mpBackground);
  // The window goes last because it is the parent of the other three.
  mpSet->DestroyWidget(mpCloseButton);
  mpSet->DestroyWidget(mpFrame);
  mpSet->DestroyWidget(mpSlider);
  mpSet->DestroyWidget(mpWindow);
}

// The earlier attention widget is not the viewer's own and can go while the document is open;
// cleared here, it is handed back as null and not as a dangling pointer.
void cGameGuiTextView::OnWidgetDestroyed(kes::iWidget* apWidget) {
  if (apWidget == mpPrevAttentionWidget) mpPrevAttentionWidget = nullptr;
  if (apWidget == mpWindow) mpWindow = nullptr;
  if (apWidget == mpFrame) mpFrame = nullptr;
  if (apWidget == mpSlider) mpSlider = nullptr;
  if (apWidget == mpCloseButton) mpCloseButton = nullptr;
}

bool cGameGuiTextView::ButtonPress(kes::iWidget*, kes::cGuiMessageData&) {
  // A second press changes nothing, so the callback and the notice run once at most.
  if (mbClosed) return true;
  mbClosed = true;
  // Comes before the callback, so that a script function that sets the attention itself has the
  // last word.
  mpSet->SetAttentionWidget(mpPrevAttentionWidget);
  // The stored name has no brackets: "OnRead" runs as "OnRead()".
  if (!msCallback.empty()) mpGameGui->RunScriptCommand(msCallback + "()");
  if (mbShowNoteAdded) {
    // Stands in when the game GUI has no targets of its own; it lives just for this block.
    cOverlayTargets defaults(mpInit);
    cOverlayTargets* pTargets = mpGameGui->GetTargets() ? mpGameGui->GetTargets() : &defaults;
    pTargets->AddSubTitle(mpInit->mpGame->GetResources()->Translate("GUI", "AddNoteToNotebook"), kNoteAddedTime, true);
    pTargets->PlayGuiSound("gui_notebook_add_note");
  }
  // Comes last, since no member may be used once the viewer has given itself up.
  SelfDestruct();
  return true;
}

// apObject is the pointer given to AddCallback, registered as this class, so the cast back must
// name the same class. The other static callbacks work the same way.
bool cGameGuiTextView::ButtonPress_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData) {
  return static_cast<cGameGuiTextView*>(apObject)->ButtonPress(apWidget, aData);
}

bool cGameGuiTextView::OnDraw(kes::iWidget* apWidget, kes::cGuiMessageData&) {
  const kes::cVector3f vFramePos = apWidget->GetGlobalPosition();
  // The depth offsets put the black background over the frame and the text, at 0.2, over the
  // background.
  mpSet->DrawGfx(mpBackground, vFramePos + kes::cVector3f(0, 0, 0.1f), mvTextSize, kes::cColor(1, 1));
  if (mpFont == nullptr || mpFont->mpFont == nullptr) return true;

  kes::cVector3f vPos = vFramePos + kes::cVector3f(kTextMargin, 2, 0.2f);
  const int lRows = static_cast<int>(mvRows.size());
  // Stops at the end of the text or after a full frame, whichever comes first.
  for (int i = mlFirstRow, lDrawn = 0; i < lRows && lDrawn < mlMaxRows; ++i, ++lDrawn) {
    mpSet->DrawFont(mvRows[i], mpFont->mpFont, vPos, mpFont->mvSize, mpFont->mColor, kes::eFontAlign_Left,
                    kes::eGuiMaterial_FontNormal);
    // The 2 units above the first row still fit: 27 rows of 12 start at 2 and end at 2 + 26 * 14 +
    // 12 = 378, within 390.
    vPos.y += mpFont->mvSize.y + 2;
  }
  return true;
}

bool cGameGuiTextView::OnDraw_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData) {
  return static_cast<cGameGuiTextView*>(apObject)->OnDraw(apWidget, aData);
}

// Stores the position as a row index; the next draw starts there without wrapping the text again.
bool cGameGuiTextView::SliderMove(kes::iWidget*, kes::cGuiMessageData& aData) {
  mlFirstRow = aData.mlVal;
  return true;
}

bool cGameGuiTextView::SliderMove_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData) {
  return static_cast<cGameGuiTextView*>(apObject)->SliderMove(apWidget, aData);
}
