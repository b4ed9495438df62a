// GUI sets and the widget base: message dispatch, tree and geometry, input routing with
// focus, attention, mouse-over and the pointer, and pop-ups with the message box.
#include <doctest/doctest.h>

#include <string>

#include "GuiRig.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiPopUpMessageBox.h"

using namespace kes;
using kestest::cGuiRig;
using kestest::cMessageLog;

namespace {

/// A widget whose handlers answer as told and count what reached them.
class cProbe : public iWidget {
 public:
  cProbe(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_Frame, apSet, apSkin) {}

  bool mbTakeFocus = true;
  bool mbHandleDown = true;
  bool mbHandleKeys = false;
  bool mbOnMessage = false;
  int mlHandlerCalls = 0;
  int mlSizeChanges = 0;
  int mlPositionChanges = 0;
  int mlTextChanges = 0;
  int mlDraws = 0;

 protected:
  bool OnMessage(eGuiMessage, cGuiMessageData&) override { return mbOnMessage; }
  bool OnMouseMove(cGuiMessageData&) override { return ++mlHandlerCalls, true; }
  bool OnMouseDown(cGuiMessageData&) override { return ++mlHandlerCalls, mbHandleDown; }
  bool OnMouseUp(cGuiMessageData&) override { return ++mlHandlerCalls, true; }
  bool OnMouseDoubleClick(cGuiMessageData&) override { return ++mlHandlerCalls, true; }
  bool OnGotFocus(cGuiMessageData&) override { return mbTakeFocus; }
  bool OnKeyPress(cGuiMessageData&) override { return mbHandleKeys; }
  void OnChangeSize() override { ++mlSizeChanges; }
  void OnChangePosition() override { ++mlPositionChanges; }
  void OnChangeText() override { ++mlTextChanges; }
  void OnDraw(float, cGuiClipRegion*) override { ++mlDraws; }
};

cProbe* AddProbe(cGuiSet* apSet, const cVector3f& avPos, const cVector2f& avSize, iWidget* apParent = nullptr) {
  cProbe* pProbe = new cProbe(apSet, apSet->GetSkin());
  pProbe->SetPosition(avPos);
  pProbe->SetSize(avSize);
  apSet->AddWidget(pProbe, apParent);
  return pProbe;
}

bool ReturnTrue_static_gui(void*, iWidget*, cGuiMessageData&) { return true; }

}  // namespace

TEST_CASE("widget base: dispatch, flags, text and size") {
  cGuiRig rig("gui_base");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cProbe* pParent = AddProbe(pSet, cVector3f(10, 10, 0), cVector2f(100, 100));
  cProbe* pChild = AddProbe(pSet, cVector3f(5, 5, 0), cVector2f(20, 20), pParent);
  cMessageLog log;
  log.Listen(pChild, eGuiMessage_MouseDown);
  log.Listen(pChild, eGuiMessage_TextChange);
  log.Listen(pChild, eGuiMessage_OnDraw);

  cGuiMessageData data;
  CHECK(pChild->ProcessMessage(eGuiMessage_MouseDown, data));
  CHECK(data.mMessage == eGuiMessage_MouseDown);
  CHECK(pChild->mlHandlerCalls == 1);

  // OnMessage taking the message skips the handler but not the callbacks.
  pChild->mbOnMessage = true;
  CHECK(pChild->ProcessMessage(eGuiMessage_MouseDown, data));
  CHECK(pChild->mlHandlerCalls == 1);
  CHECK(log.Count(eGuiMessage_MouseDown) == 2);
  pChild->mbOnMessage = false;

  // Every callback runs, and one true result is enough.
  pChild->mbHandleDown = false;
  pChild->AddCallback(eGuiMessage_MouseDown, nullptr, ReturnTrue_static_gui);
  log.Listen(pChild, eGuiMessage_MouseDown);
  CHECK(pChild->ProcessMessage(eGuiMessage_MouseDown, data));
  CHECK(log.Count(eGuiMessage_MouseDown) == 4);

  // A disabled ancestor silences handlers and callbacks; the widget still draws itself.
  pParent->SetEnabled(false);
  CHECK(!pChild->IsEnabled());
  CHECK(!pChild->ProcessMessage(eGuiMessage_MouseDown, data));
  CHECK(log.Count(eGuiMessage_MouseDown) == 4);
  pSet->DrawAll(0.1f);
  CHECK(pChild->mlDraws == 1);
  CHECK(log.Count(eGuiMessage_OnDraw) == 0);
  pSet->Render();
  pParent->SetEnabled(true);
  pSet->DrawAll(0.1f);
  CHECK(log.Count(eGuiMessage_OnDraw) == 1);
  pSet->Render();

  // An invisible ancestor hides the subtree.
  pParent->SetVisible(false);
  CHECK(!pChild->IsVisible());
  pSet->DrawAll(0.1f);
  CHECK(pChild->mlDraws == 2);
  pSet->Render();
  pParent->SetVisible(true);

  pChild->SetText(L"a");
  pChild->SetText(L"a");
  CHECK(pChild->mlTextChanges == 1);
  CHECK(log.Count(eGuiMessage_TextChange) == 1);
  const int lSizeChanges = pChild->mlSizeChanges;
  pChild->SetSize(pChild->GetSize());
  CHECK(pChild->mlSizeChanges == lSizeChanges + 1);

  CHECK(pSet->GetRootWidget()->GetSkin() == nullptr);
  CHECK(pSet->GetRootWidget()->GetPointerGfx() == nullptr);
  CHECK(pSet->GetRootWidget()->GetDefaultFontType() == nullptr);
  CHECK(pChild->GetDefaultFontType() != nullptr);
}

TEST_CASE("widget base: positions, tree changes and hit tests") {
  cGuiRig rig("gui_tree");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cProbe* pParent = AddProbe(pSet, cVector3f(10, 20, 1), cVector2f(100, 50));
  cProbe* pChild = AddProbe(pSet, cVector3f(5, 5, 1), cVector2f(200, 20), pParent);
  cProbe* pGrandChild = AddProbe(pSet, cVector3f(1, 1, 1), cVector2f(5, 5), pChild);
  CHECK(pGrandChild->GetGlobalPosition() == cVector3f(16, 26, 3));

  const int lChanges = pGrandChild->mlPositionChanges;
  pParent->SetPosition(cVector3f(30, 40, 1));
  CHECK(pGrandChild->GetGlobalPosition() == cVector3f(36, 46, 3));
  CHECK(pGrandChild->mlPositionChanges == lChanges + 1);

  // Moving a widget to another parent, or detaching it, keeps its place on screen.
  pParent->AttachChild(pGrandChild);
  CHECK(pGrandChild->GetParent() == pParent);
  CHECK(pGrandChild->GetGlobalPosition() == cVector3f(36, 46, 3));
  CHECK(pGrandChild->GetLocalPosition() == cVector3f(6, 6, 2));
  pParent->RemoveChild(pGrandChild);
  CHECK(pGrandChild->GetParent() == nullptr);
  CHECK(pGrandChild->GetGlobalPosition() == cVector3f(36, 46, 3));
  // A parentless widget keeps its local position under its new parent.
  pChild->AttachChild(pGrandChild);
  CHECK(pGrandChild->GetGlobalPosition() == cVector3f(71, 91, 5));
  pParent->RemoveChild(pSet->GetRootWidget());  // no child of it: ignored

  CHECK(!pChild->IsConnectedTo(nullptr));
  CHECK(pChild->IsConnectedTo(pChild, true));
  CHECK(pChild->IsConnectedTo(pParent, true));
  CHECK(!pParent->IsConnectedTo(pChild, true));

  // Edges are inside; a clipping parent cuts its children.
  CHECK(pParent->PointIsInside(cVector2f(130, 90), false));
  CHECK(!pParent->PointIsInside(cVector2f(130.5f, 90), false));
  CHECK(pChild->PointIsInside(cVector2f(150, 50), false));
  pParent->SetClipActive(true);
  CHECK(!pChild->PointIsInside(cVector2f(150, 50), false));
  CHECK(pChild->PointIsInside(cVector2f(100, 50), false));
  CHECK(pChild->ClipsGraphics());
}

TEST_CASE("routing: newest first, focus hand-over, enter and leave") {
  cGuiRig rig("gui_routing");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cProbe* pOld = AddProbe(pSet, cVector3f(0, 0, 0), cVector2f(100, 100));
  cProbe* pNew = AddProbe(pSet, cVector3f(50, 50, 0), cVector2f(100, 100));
  cProbe* pOther = AddProbe(pSet, cVector3f(300, 300, 0), cVector2f(50, 50));
  cMessageLog log;
  for (iWidget* pWidget : {static_cast<iWidget*>(pOld), static_cast<iWidget*>(pNew), static_cast<iWidget*>(pOther)}) {
    for (eGuiMessage msg : {eGuiMessage_MouseEnter, eGuiMessage_MouseLeave, eGuiMessage_MouseMove,
                            eGuiMessage_MouseDown, eGuiMessage_GotFocus, eGuiMessage_LostFocus, eGuiMessage_KeyPress}) {
      log.Listen(pWidget, msg);
    }
  }

  CHECK(rig.Move(75, 75));
  CHECK(log.Count(eGuiMessage_MouseEnter, pOld) == 1);
  CHECK(log.Count(eGuiMessage_MouseEnter, pNew) == 1);
  CHECK(log.Count(eGuiMessage_MouseMove, pOld) == 1);
  CHECK(pOld->GetMouseIsOver());

  // The newest widget under the mouse takes the press and the focus.
  log.Clear();
  CHECK(rig.Down());
  CHECK(pSet->GetFocusedWidget() == pNew);
  CHECK(log.Count(eGuiMessage_MouseDown, pOld) == 0);
  rig.Up();

  // The focused widget hears moves also outside it, which lets it drag.
  log.Clear();
  rig.Move(320, 320);
  CHECK(log.Count(eGuiMessage_MouseLeave, pNew) == 1);
  CHECK(log.Count(eGuiMessage_MouseMove, pNew) == 1);
  CHECK(log.Count(eGuiMessage_MouseMove, pOld) == 0);

  // A newer widget that takes the focus but not the press passes the press on; the older one
  // that takes both keeps the focus, and only the old focus hears it lost it.
  rig.Move(75, 75);
  pNew->mbHandleDown = false;
  pSet->SetFocusedWidget(pOther);
  log.Clear();
  CHECK(rig.Down());
  rig.Up();
  CHECK(pSet->GetFocusedWidget() == pOld);
  CHECK(log.Count(eGuiMessage_GotFocus, pNew) == 1);
  CHECK(log.Count(eGuiMessage_GotFocus, pOld) == 1);
  CHECK(log.Count(eGuiMessage_LostFocus, pOther) == 1);
  CHECK(log.Count(eGuiMessage_LostFocus, pNew) == 0);

  // A press nobody handles clears the focus.
  rig.Move(500, 500);
  log.Clear();
  CHECK(!rig.Down());
  rig.Up();
  CHECK(pSet->GetFocusedWidget() == nullptr);
  CHECK(log.Count(eGuiMessage_LostFocus, pOld) == 1);

  // Keys go to the focused widget first, else to one under the mouse.
  pSet->SetFocusedWidget(pOther);
  rig.Move(75, 75);
  pOld->mbHandleKeys = true;
  log.Clear();
  CHECK(rig.Key(eKey_A));
  CHECK(log.Count(eGuiMessage_KeyPress, pOther) == 1);
  CHECK(log.Count(eGuiMessage_KeyPress, pOld) == 1);

  cGuiMessageData data;
  CHECK(!pSet->SendMessage(eGuiMessage_ButtonPressed, data));
  CHECK(!pSet->SendMessage(eGuiMessage_TextChange, data));
}

TEST_CASE("routing: held buttons, disabled widgets, names and destroyed widgets") {
  cGuiRig rig("gui_routing2");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cProbe* pParent = AddProbe(pSet, cVector3f(0, 0, 0), cVector2f(200, 200));
  cProbe* pChild = AddProbe(pSet, cVector3f(10, 10, 0), cVector2f(50, 50), pParent);
  pParent->SetName("same");
  pChild->SetName("same");
  CHECK(pSet->GetWidgetFromName("same") == pChild);
  CHECK(pSet->GetWidgetFromName("none") == nullptr);

  struct cHeld {
    int mlHeld = -1;
    static bool Record_static_gui(void* apObject, iWidget*, cGuiMessageData& aData) {
      static_cast<cHeld*>(apObject)->mlHeld = aData.mlVal;
      return false;
    }
  } held;
  pParent->AddCallback(eGuiMessage_MouseMove, &held, cHeld::Record_static_gui);
  rig.Move(20, 20);
  rig.Down(eGuiMouseButton_Left);
  rig.Down(eGuiMouseButton_Right);
  rig.Move(21, 21);
  CHECK(held.mlHeld == 5);
  rig.Up(eGuiMouseButton_Left);
  rig.Move(22, 22);
  CHECK(held.mlHeld == 4);
  rig.Up(eGuiMouseButton_Right);

  // A disabled widget keeps its mouse-over flag but hears nothing.
  cMessageLog log;
  log.Listen(pChild, eGuiMessage_MouseEnter);
  pChild->SetEnabled(false);
  rig.Move(150, 150);
  rig.Move(20, 20);
  CHECK(pChild->GetMouseIsOver());
  CHECK(log.Count(eGuiMessage_MouseEnter) == 0);
  pChild->SetEnabled(true);

  // Destroying a parent leaves its children in the set, detached but still routed to.
  pSet->SetFocusedWidget(pParent);
  pSet->SetAttentionWidget(pParent);
  pSet->DestroyWidget(pParent);
  CHECK(pSet->GetFocusedWidget() == nullptr);
  CHECK(pSet->GetAttentionWidget() == nullptr);
  CHECK(pChild->GetParent() == nullptr);
  CHECK(pChild->GetGlobalPosition() == cVector3f(10, 10, 0));
  CHECK(rig.Click(20, 20));
  CHECK(pSet->GetFocusedWidget() == pChild);
  pSet->DestroyWidget(pSet->GetRootWidget());  // not a widget of the list: ignored
  pSet->DestroyWidget(nullptr);
}

TEST_CASE("routing: the attention widget and the pointer") {
  cGuiRig rig("gui_attention");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cGuiSkin* pSkin = rig.DefaultSkin();
  cProbe* pOutside = AddProbe(pSet, cVector3f(0, 0, 0), cVector2f(100, 100));
  cWidgetWindow* pWindow = pSet->CreateWidgetWindow(cVector3f(200, 0, 0), cVector2f(200, 200), L"Modal");
  cProbe* pInside = AddProbe(pSet, cVector3f(10, 40, 1), cVector2f(50, 50), pWindow);
  cMessageLog log;
  for (eGuiMessage msg :
       {eGuiMessage_MouseEnter, eGuiMessage_MouseDown, eGuiMessage_MouseUp, eGuiMessage_MouseDoubleClick,
        eGuiMessage_KeyPress, eGuiMessage_GotFocus, eGuiMessage_LostFocus}) {
    log.Listen(pOutside, msg);
    log.Listen(pInside, msg);
  }
  pOutside->mbHandleKeys = true;

  pSet->SetFocusedWidget(pOutside);
  pSet->SetAttentionWidget(pWindow);
  CHECK(log.Count(eGuiMessage_LostFocus, pOutside) == 1);
  CHECK(pSet->GetFocusedWidget() == pWindow);

  // Outside the attention subtree: enter and leave still, but no press, release, double
  // click or key, and no pointer.
  cGuiGfxElement* pTextPointer = pSkin->GetGfx(eGuiSkinGfx_PointerText);
  pSet->SetCurrentPointer(pTextPointer);
  rig.Move(50, 50);
  CHECK(log.Count(eGuiMessage_MouseEnter, pOutside) == 1);
  CHECK(pSet->GetCurrentPointer() == pTextPointer);
  CHECK(!rig.Down());
  CHECK(!rig.Up());
  CHECK(!rig.mpGui->SendMouseDoubleClick(eGuiMouseButton_Left));
  CHECK(log.Count(eGuiMessage_MouseDown, pOutside) == 0);
  CHECK(log.Count(eGuiMessage_MouseUp, pOutside) == 0);
  CHECK(log.Count(eGuiMessage_MouseDoubleClick, pOutside) == 0);
  CHECK(!rig.Key(eKey_B));
  CHECK(log.Count(eGuiMessage_KeyPress, pOutside) == 0);

  // Inside it the widget takes the press and sets the pointer.
  rig.Move(230, 60);
  CHECK(pSet->GetCurrentPointer() == pSkin->GetGfx(eGuiSkinGfx_PointerNormal));
  CHECK(rig.Down());
  rig.Up();
  CHECK(log.Count(eGuiMessage_MouseDown, pInside) == 1);
  // Empty space keeps the pointer.
  pSet->SetCurrentPointer(pTextPointer);
  rig.Move(700, 500);
  CHECK(pSet->GetCurrentPointer() == pTextPointer);

  // Clearing the attention drops the focus.
  pSet->SetAttentionWidget(nullptr);
  CHECK(pSet->GetFocusedWidget() == nullptr);
  rig.Move(50, 50);
  CHECK(rig.Key(eKey_B));
  CHECK(log.Count(eGuiMessage_KeyPress, pOutside) == 1);
}

TEST_CASE("message boxes: layout, answers, attention and deferred deletion") {
  cGuiRig rig("gui_msgbox");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cProbe* pBehind = AddProbe(pSet, cVector3f(0, 0, 0), cVector2f(800, 600));
  cMessageLog behind;
  behind.Listen(pBehind, eGuiMessage_MouseDown);

  struct cAnswer {
    std::vector<int> mvAnswers;
    static bool Answer_static_gui(void* apObject, iWidget*, cGuiMessageData& aData) {
      static_cast<cAnswer*>(apObject)->mvAnswers.push_back(aData.mlVal);
      return true;
    }
  } answer;

  auto findBox = [&]() { return pSet->GetAttentionWidget(); };
  auto pressButton = [&](int alIdx) {
    iWidget* pWindow = findBox();
    REQUIRE(pWindow != nullptr);
    std::vector<iWidget*> vButtons;
    for (iWidget* pChild : pWindow->GetChildren()) {
      if (pChild->GetType() == eWidgetType_Button) vButtons.push_back(pChild);
    }
    REQUIRE(alIdx < static_cast<int>(vButtons.size()));
    const cVector3f vPos = vButtons[static_cast<size_t>(alIdx)]->GetGlobalPosition();
    return rig.Click(vPos.x + 40, vPos.y + 15);
  };

  pSet->CreatePopUpMessageBox(L"Question", L"Yes or no?", L"Yes", L"No", &answer, cAnswer::Answer_static_gui);
  iWidget* pWindow = findBox();
  REQUIRE(pWindow != nullptr);
  CHECK(pWindow->GetSize().x == 200);
  CHECK(pWindow->GetGlobalPosition() == cVector3f(300, 300 - pWindow->GetSize().y * 0.5f, 18));

  // Presses outside the box reach nothing.
  CHECK(!rig.Click(10, 10));
  CHECK(behind.Count(eGuiMessage_MouseDown) == 0);

  CHECK(pressButton(1));
  CHECK(answer.mvAnswers == std::vector<int>{1});
  CHECK(pSet->GetAttentionWidget() == nullptr);
  // The box stays until the set's next update.
  CHECK(pWindow->GetParent() == pSet->GetRootWidget());
  pSet->Update(0.01f);
  CHECK(pSet->GetRootWidget()->GetChildren().size() == 1);

  // One button answers 0; a long text widens the box.
  const std::wstring sLong(60, L'W');
  pSet->CreatePopUpMessageBox(L"Info", sLong, L"OK", L"", &answer, cAnswer::Answer_static_gui);
  CHECK(findBox()->GetSize().x > 200);
  CHECK(pressButton(0));
  CHECK(answer.mvAnswers == std::vector<int>{1, 0});
  pSet->Update(0.01f);

  // A second box remembers the first and gives the attention back to it.
  pSet->CreatePopUpMessageBox(L"First", L"", L"OK", L"", &answer, cAnswer::Answer_static_gui);
  iWidget* pFirst = findBox();
  pSet->CreatePopUpMessageBox(L"Second", L"", L"OK", L"", nullptr, cAnswer::Answer_static_gui);
  CHECK(findBox() != pFirst);
  CHECK(pressButton(0));
  CHECK(answer.mvAnswers.size() == 2);  // a null object suppresses the callback
  CHECK(pSet->GetAttentionWidget() == pFirst);
  pSet->Update(0.01f);

  // The first box is still open when the set goes; it goes with it.
  rig.mpGui->DestroySet(pSet);
}

TEST_CASE("a message box whose earlier attention widget was destroyed gives back none") {
  cGuiRig rig("gui_msgbox_prev");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  // The pointer starts at a defined place.
  CHECK(pSet->GetMousePos() == cVector2f(0, 0));

  cWidgetWindow* pDialog = pSet->CreateWidgetWindow(cVector3f(0, 0, 0), cVector2f(100, 100), L"Dialog");
  pSet->SetAttentionWidget(pDialog);
  pSet->CreatePopUpMessageBox(L"Sure?", L"", L"OK", L"", nullptr, nullptr);
  iWidget* pBox = pSet->GetAttentionWidget();
  REQUIRE(pBox != pDialog);
  pSet->DestroyWidget(pDialog);

  iWidget* pButton = nullptr;
  for (iWidget* pChild : pBox->GetChildren()) {
    if (pChild->GetType() == eWidgetType_Button) pButton = pChild;
  }
  REQUIRE(pButton != nullptr);
  const cVector3f vPos = pButton->GetGlobalPosition();
  CHECK(rig.Click(vPos.x + 5, vPos.y + 5));
  CHECK(pSet->GetAttentionWidget() == nullptr);
  CHECK(!rig.Click(700, 10));
  pSet->Update(0.01f);
  CHECK(pSet->GetRootWidget()->GetChildren().empty());
}
