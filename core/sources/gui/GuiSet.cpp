// GUI sets: widgets and their factories, pop-up deletion, and input routing with focus,
// attention, mouse-over and the pointer.
#include "gui/GuiSet.h"

#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "gui/Gui.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiPopUp.h"
#include "gui/GuiPopUpMessageBox.h"
#include "gui/GuiSkin.h"
#include "gui/Widget.h"
#include "gui/WidgetButton.h"
#include "gui/WidgetCheckBox.h"
#include "gui/WidgetComboBox.h"
#include "gui/WidgetFrame.h"
#include "gui/WidgetImage.h"
#include "gui/WidgetLabel.h"
#include "gui/WidgetListBox.h"
#include "gui/WidgetSlider.h"
#include "gui/WidgetTextBox.h"
#include "gui/WidgetWindow.h"
#include "math/Math.h"

namespace kes {

namespace {
/// The root of a set: a plain widget of the root kind.
class cWidgetRoot : public iWidget {
 public:
  cWidgetRoot(cGuiSet* apSet, cGuiSkin* apSkin) : iWidget(eWidgetType_Root, apSet, apSkin) {}
};
}  // namespace

// The set owns its widgets, its root and its pop-ups, and deletes them in its destructor. Skin,
// resources, graphics, sound and scene are only pointed to and are not deleted here.
cGuiSet::cGuiSet(const tString& asName, cGui* apGui, cGuiSkin* apSkin, cResources* apResources, cGraphics* apGraphics,
                 cSound* apSound, cScene* apScene)
    : mpGui(apGui),
      mpSkin(nullptr),
      msName(asName),
      mpResources(apResources),
      mpGraphics(apGraphics),
      mpSound(apSound),
      mpScene(apScene),
      mpAttentionWidget(nullptr),
      mpFocusedWidget(nullptr),
      mpWidgetRoot(nullptr),
      mvVirtualSize(800, 600),
      mfVirtualMinZ(-1000),
      mfVirtualMaxZ(1000),
      mvDrawOffset(0, 0, 0),
      mbCullBackface(false),
      mbIs3D(false),
      mv3DSize(1, 1, 1),
      m_mtx3DTransform(cMatrixf::Identity),
      mlDrawPriority(0),
      mbActive(true),
      mbDrawMouse(true),
      mfMouseZ(20),
      mpGfxCurrentPointer(nullptr),
      mvMouseDown{false, false, false},
      // The pointer starts at the origin until the first mouse move.
      mvMousePos(0, 0),
      mpCurrentClipRegion(nullptr),
      mbDestroyingSet(false) {
  // Without graphics the virtual size stays at 800 by 600.
  if (mpGraphics != nullptr && mpGraphics->GetLowLevel() != nullptr) {
    mvVirtualSize = mpGraphics->GetLowLevel()->GetVirtualSize();
  }
  // The root is made before the skin is stored: it has no skin, pointer or default font.
  mpWidgetRoot = new cWidgetRoot(this, nullptr);
  mpWidgetRoot->AddCallback(eGuiMessage_OnDraw, this, DrawMouse_static_gui);
  mpCurrentClipRegion = &mBaseClipRegion;
  SetSkin(apSkin);
}

cGuiSet::~cGuiSet() {
  // Tells pop-up destructors that the set is going, so a message box does not hand the attention
  // back and set off focus messages in the middle of the teardown.
  mbDestroyingSet = true;
  // Queued pop-ups are no longer in mlstOpenPopUps, so the loop below would miss them. That loop
  // ends because each pop-up takes itself off the open list in its base destructor.
  DeletePopUps();
  // Pop-ups still open go with the set, before the widgets they hold.
  while (!mlstOpenPopUps.empty()) delete mlstOpenPopUps.front();

  mpFocusedWidget = nullptr;
  mpAttentionWidget = nullptr;
  // Deletes from a copy with the member list already empty: a widget destructor that calls
  // DestroyWidget then finds nothing, and no widget is deleted twice or erased under the loop.
  const std::list<iWidget*> lstWidgets = mlstWidgets;
  mlstWidgets.clear();
  for (iWidget* pWidget : lstWidgets) delete pWidget;
  // The root goes last, as parentless widgets were attached to it.
  delete mpWidgetRoot;
  mpWidgetRoot = nullptr;
  mbDestroyingSet = false;

  m_setRenderObjects.clear();
  mBaseClipRegion.Clear();
}

void cGuiSet::Update(float afTimeStep) {
  // Runs before the walk over the widgets, because a pop-up's destructor erases its widgets from
  // that same list.
  DeletePopUps();
  for (iWidget* pWidget : mlstWidgets) pWidget->Update(afTimeStep);
}

void cGuiSet::DeletePopUps() {
  while (!mlstPopUpsToDestroy.empty()) {
    iGuiPopUp* pPopUp = mlstPopUpsToDestroy.front();
    // Taken off the queue before the delete, so the queue holds no deleted pop-up while the
    // destructor runs. Pop-ups queued by that destructor are picked up by the same loop.
    mlstPopUpsToDestroy.pop_front();
    delete pPopUp;
  }
}

void cGuiSet::SetSkin(cGuiSkin* apSkin) {
  mpSkin = apSkin;
  // Changing the skin also drops a pointer graphic chosen by a widget; OnMouseMove may choose one
  // again on the next move.
  mpGfxCurrentPointer = mpSkin != nullptr ? mpSkin->GetGfx(eGuiSkinGfx_PointerNormal) : nullptr;
}

bool cGuiSet::HasFocus() const { return mpGui != nullptr && mpGui->GetFocusedSet() == this; }

void cGuiSet::SetVirtualSize(const cVector2f& avSize, float afMinZ, float afMaxZ) {
  mvVirtualSize = avSize;
  mfVirtualMinZ = afMinZ;
  mfVirtualMaxZ = afMaxZ;
}

void cGuiSet::SetRootWidgetClips(bool abX) {
  mpWidgetRoot->SetClipActive(abX);
  // The root clips to the virtual size as it is at this call; without clipping it has no extent.
  mpWidgetRoot->SetSize(abX ? mvVirtualSize : cVector2f(0, 0));
}

bool cGuiSet::GetRootWidgetClips() const { return mpWidgetRoot->ClipsGraphics(); }

//-----------------------------------------------------------------------
// Widgets

void cGuiSet::AddNewWidget(iWidget* apWidget, iWidget* apParent, const tString& asName) {
  apWidget->SetName(asName);
  // New widgets go to the front. The input functions walk from the front, so among overlapping
  // widgets the newest is asked first.
  mlstWidgets.push_front(apWidget);
  (apParent != nullptr ? apParent : mpWidgetRoot)->AttachChild(apWidget);
  // Init comes last, when the widget has its name, its parent and the position, size and text
  // given by the factory.
  apWidget->Init();
}

// The factories share one order: construct with the set's skin, set the properties, then
// AddNewWidget, which attaches the widget and calls Init. Properties set after that call would
// come too late for Init. A null parent means the root, and the set owns the returned widget.
cWidgetWindow* cGuiSet::CreateWidgetWindow(const cVector3f& avLocalPos, const cVector2f& avSize, const tWString& asText,
                                           iWidget* apParent, const tString& asName) {
  cWidgetWindow* pWidget = new cWidgetWindow(this, mpSkin);
  pWidget->SetPosition(avLocalPos);
  pWidget->SetSize(avSize);
  pWidget->SetText(asText);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

cWidgetFrame* cGuiSet::CreateWidgetFrame(const cVector3f& avLocalPos, const cVector2f& avSize, bool abDrawFrame,
                                         iWidget* apParent, const tString& asName) {
  cWidgetFrame* pWidget = new cWidgetFrame(this, mpSkin);
  pWidget->SetPosition(avLocalPos);
  pWidget->SetSize(avSize);
  pWidget->SetDrawFrame(abDrawFrame);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

cWidgetButton* cGuiSet::CreateWidgetButton(const cVector3f& avLocalPos, const cVector2f& avSize, const tWString& asText,
                                           iWidget* apParent, const tString& asName) {
  cWidgetButton* pWidget = new cWidgetButton(this, mpSkin);
  pWidget->SetPosition(avLocalPos);
  pWidget->SetSize(avSize);
  pWidget->SetText(asText);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

cWidgetLabel* cGuiSet::CreateWidgetLabel(const cVector3f& avLocalPos, const cVector2f& avSize, const tWString& asText,
                                         iWidget* apParent, const tString& asName) {
  cWidgetLabel* pWidget = new cWidgetLabel(this, mpSkin);
  pWidget->SetPosition(avLocalPos);
  pWidget->SetSize(avSize);
  pWidget->SetText(asText);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

cWidgetSlider* cGuiSet::CreateWidgetSlider(eWidgetSliderOrientation aOrientation, const cVector3f& avLocalPos,
                                           const cVector2f& avSize, int alMaxValue, iWidget* apParent,
                                           const tString& asName) {
  cWidgetSlider* pWidget = new cWidgetSlider(this, mpSkin, aOrientation);
  pWidget->SetPosition(avLocalPos);
  pWidget->SetSize(avSize);
  pWidget->SetMaxValue(alMaxValue);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

cWidgetTextBox* cGuiSet::CreateWidgetTextBox(const cVector3f& avLocalPos, const cVector2f& avSize,
                                             const tWString& asText, iWidget* apParent, const tString& asName) {
  cWidgetTextBox* pWidget = new cWidgetTextBox(this, mpSkin);
  pWidget->SetPosition(avLocalPos);
  pWidget->SetSize(avSize);
  pWidget->SetText(asText);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

cWidgetCheckBox* cGuiSet::CreateWidgetCheckBox(const cVector3f& avLocalPos, const cVector2f& avSize,
                                               const tWString& asText, iWidget* apParent, const tString& asName) {
  cWidgetCheckBox* pWidget = new cWidgetCheckBox(this, mpSkin);
  pWidget->SetPosition(avLocalPos);
  pWidget->SetSize(avSize);
  pWidget->SetText(asText);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

cWidgetImage* cGuiSet::CreateWidgetImage(const tString& asFile, const cVector3f& avLocalPos, const cVector2f& avSize,
                                         eGuiMaterial aMaterial, bool abAnimate, iWidget* apParent,
                                         const tString& asName) {
  cWidgetImage* pWidget = new cWidgetImage(this, mpSkin);
  pWidget->SetPosition(avLocalPos);

  cGuiGfxElement* pGfx = nullptr;
  if (!asFile.empty()) {
    pGfx = abAnimate ? mpGui->CreateGfxImageBuffer(asFile, aMaterial, true, cColor(1, 1, 1, 1), true)
                     : mpGui->CreateGfxImage(asFile, aMaterial, cColor(1, 1, 1, 1), true);
  }
  // A negative width asks for the image's own size: with a 64 by 32 image, a size of (-1, 10)
  // becomes (64, 32), so the given height is ignored too.
  if (pGfx != nullptr && avSize.x < 0) {
    pWidget->SetSize(pGfx->GetImageSize());
  } else {
    pWidget->SetSize(avSize);
  }
  pWidget->SetImage(pGfx);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

cWidgetListBox* cGuiSet::CreateWidgetListBox(const cVector3f& avLocalPos, const cVector2f& avSize, iWidget* apParent,
                                             const tString& asName) {
  cWidgetListBox* pWidget = new cWidgetListBox(this, mpSkin);
  pWidget->SetPosition(avLocalPos);
  pWidget->SetSize(avSize);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

cWidgetComboBox* cGuiSet::CreateWidgetComboBox(const cVector3f& avLocalPos, const cVector2f& avSize,
                                               const tWString& asText, iWidget* apParent, const tString& asName) {
  cWidgetComboBox* pWidget = new cWidgetComboBox(this, mpSkin);
  pWidget->SetPosition(avLocalPos);
  pWidget->SetSize(avSize);
  pWidget->SetText(asText);
  AddNewWidget(pWidget, apParent, asName);
  return pWidget;
}

// Takes over a widget made elsewhere: it keeps the name it has, and from here on the set deletes
// it.
void cGuiSet::AddWidget(iWidget* apWidget, iWidget* apParent) {
  if (apWidget == nullptr) return;
  mlstWidgets.push_front(apWidget);
  (apParent != nullptr ? apParent : mpWidgetRoot)->AttachChild(apWidget);
  apWidget->Init();
}

iWidget* cGuiSet::GetWidgetFromName(const tString& asName) const {
  // If several widgets share a name, the one added last is found, as it is nearest the front.
  for (iWidget* pWidget : mlstWidgets) {
    if (pWidget->GetName() == asName) return pWidget;
  }
  return nullptr;
}

void cGuiSet::DestroyWidget(iWidget* apWidget) {
  if (apWidget == nullptr) return;
  // The search compares addresses and does not read apWidget, so a pointer that is no longer in
  // the list simply ends the call.
  auto it = mlstWidgets.begin();
  while (it != mlstWidgets.end() && *it != apWidget) ++it;
  // Only widgets of this set are deleted; the root never.
  if (it == mlstWidgets.end()) return;

  // The focus is dropped without a LostFocus message, since the widget is about to be deleted.
  if (mpFocusedWidget == apWidget) mpFocusedWidget = nullptr;
  // Routing asks every later step whether widgets lie under the attention widget, so it
  // must never point at a deleted one.
  if (mpAttentionWidget == apWidget) mpAttentionWidget = nullptr;
  // Works on a copy, so the open list may change while the pop-ups are told. They are told before
  // the delete, while the address still names a live widget.
  const std::list<iGuiPopUp*> lstPopUps = mlstOpenPopUps;
  for (iGuiPopUp* pPopUp : lstPopUps) pPopUp->OnWidgetDestroyed(apWidget);

  // Erased before the delete, so a nested DestroyWidget call from the destructor does not find the
  // widget again.
  mlstWidgets.erase(it);
  delete apWidget;
}

//-----------------------------------------------------------------------
// Pop-ups

void cGuiSet::CreatePopUpMessageBox(const tWString& asLabel, const tWString& asText, const tWString& asButton1,
                                    const tWString& asButton2, void* apCallbackObject, tGuiCallbackFunc apCallback) {
  // The box registers itself with the set and deletes itself through DestroyPopUp.
  new cGuiPopUpMessageBox(this, asLabel, asText, asButton1, asButton2, apCallbackObject, apCallback);
}

void cGuiSet::DestroyPopUp(iGuiPopUp* apPopUp) {
  if (apPopUp == nullptr) return;
  // A pop-up is queued once however often this is called; a second entry would delete it twice.
  for (iGuiPopUp* pQueued : mlstPopUpsToDestroy) {
    if (pQueued == apPopUp) return;
  }
  // Moves the pop-up from the open list to the queue. The delete waits for DeletePopUps, so the
  // handler that asked for it can still finish.
  mlstOpenPopUps.remove(apPopUp);
  mlstPopUpsToDestroy.push_back(apPopUp);
}

//-----------------------------------------------------------------------
// Input

bool cGuiSet::SendMessage(eGuiMessage aMessage, cGuiMessageData& aData) {
  // Only these five messages are routed to widgets; others are reported as not handled.
  switch (aMessage) {
    case eGuiMessage_MouseMove:
      return OnMouseMove(aData);
    case eGuiMessage_MouseDown:
      return OnMouseDown(aData);
    case eGuiMessage_MouseUp:
      return OnMouseUp(aData);
    case eGuiMessage_MouseDoubleClick:
      return OnMouseDoubleClick(aData);
    case eGuiMessage_KeyPress:
      return OnKeyPress(aData);
    default:
      return false;
  }
}

bool cGuiSet::IsInAttention(iWidget* apWidget) {
  // Without an attention widget every widget takes part; with one, only widgets connected to it
  // do.
  return mpAttentionWidget == nullptr || apWidget->IsConnectedTo(mpAttentionWidget, true);
}

void cGuiSet::SetMouseButtonHeld(int alButtonFlag, bool abX) {
  if (alButtonFlag <= 0) return;
  // Turns a button flag into an index: 1, 2 and 4 become 0, 1 and 2. Higher flags fall outside the
  // three tracked buttons and are ignored.
  const int lIdx = cMath::Log2ToInt(alButtonFlag);
  if (lIdx >= 0 && lIdx < 3) mvMouseDown[lIdx] = abX;
}

bool cGuiSet::OnMouseMove(cGuiMessageData& aData) {
  mvMousePos = aData.mvPos;
  const cVector2f vRel = aData.mvRel;
  // Packs the held buttons back into flags: buttons 0 and 2 held give 1 | 4 = 5.
  const int lHeld = (mvMouseDown[0] ? 1 : 0) | (mvMouseDown[1] ? 2 : 0) | (mvMouseDown[2] ? 4 : 0);

  bool bHandled = false;
  bool bPointerChosen = false;
  for (iWidget* pWidget : mlstWidgets) {
    // The data is passed by reference and a handler may change it, so it is filled again before
    // each widget.
    aData.mvPos = mvMousePos;
    aData.mvRel = vRel;
    aData.mlVal = lHeld;
    if (pWidget->PointIsInside(mvMousePos, false)) {
      if (!pWidget->GetMouseIsOver()) {
        pWidget->SetMouseIsOver(true);
        if (pWidget->ProcessMessage(eGuiMessage_MouseEnter, aData)) bHandled = true;
      }
      // The first widget in list order that has a pointer graphic and is in attention decides the
      // pointer. A disabled one still uses up the choice but leaves the current pointer in place.
      if (!bPointerChosen && pWidget->GetPointerGfx() != nullptr && IsInAttention(pWidget)) {
        bPointerChosen = true;
        if (pWidget->IsEnabled() && pWidget->GetPointerGfx() != mpGfxCurrentPointer) {
          mpGfxCurrentPointer = pWidget->GetPointerGfx();
        }
      }
    } else if (pWidget->GetMouseIsOver()) {
      pWidget->SetMouseIsOver(false);
      // The answer to a leave message is not counted as handling the move.
      pWidget->ProcessMessage(eGuiMessage_MouseLeave, aData);
    }

    // The focused widget hears moves even when the mouse is outside it, so a drag can go on beyond
    // its edge.
    if (pWidget->GetMouseIsOver() || pWidget == mpFocusedWidget) {
      aData.mvPos = mvMousePos;
      aData.mvRel = vRel;
      aData.mlVal = lHeld;
      if (pWidget->ProcessMessage(eGuiMessage_MouseMove, aData)) bHandled = true;
    }
  }
  // The walk has no early exit, because each widget's mouse-over state has to be brought up to
  // date even after another has handled the move.
  return bHandled;
}

bool cGuiSet::OnMouseDown(cGuiMessageData& aData) {
  const int lButton = aData.mlVal;
  SetMouseButtonHeld(lButton, true);
  // Kept so that the old widget can be told once the new focus is settled.
  iWidget* pOldFocus = mpFocusedWidget;

  bool bHandled = false;
  for (iWidget* pWidget : mlstWidgets) {
    // Relies on the mouse-over state left by the last OnMouseMove; the position is not tested
    // again here.
    if (!pWidget->GetMouseIsOver() || !IsInAttention(pWidget)) continue;
    if (pWidget != mpFocusedWidget) {
      aData.mvPos = mvMousePos;
      aData.mlVal = lButton;
      // Focus moves only if the widget accepts GotFocus, and it does so before the press is sent,
      // so MouseDown finds the widget already focused.
      if (pWidget->ProcessMessage(eGuiMessage_GotFocus, aData)) mpFocusedWidget = pWidget;
    }
    aData.mvPos = mvMousePos;
    aData.mlVal = lButton;
    if (pWidget->ProcessMessage(eGuiMessage_MouseDown, aData)) {
      bHandled = true;
      // Widgets further down the list do not see a press that was handled.
      break;
    }
  }
  // A press that nothing handles, such as one on an empty area, clears the focus.
  if (!bHandled) mpFocusedWidget = nullptr;

  // LostFocus comes after the new widget's GotFocus and MouseDown, and is skipped if the focus
  // ended where it began.
  if (pOldFocus != nullptr && pOldFocus != mpFocusedWidget) {
    aData.mvPos = mvMousePos;
    aData.mlVal = lButton;
    pOldFocus->ProcessMessage(eGuiMessage_LostFocus, aData);
  }
  return bHandled;
}

bool cGuiSet::OnMouseUp(cGuiMessageData& aData) {
  const int lButton = aData.mlVal;
  SetMouseButtonHeld(lButton, false);

  // The focused widget is asked first wherever the mouse is, so a press that began in it can end
  // in it after the mouse has left.
  if (mpFocusedWidget != nullptr) {
    aData.mvPos = mvMousePos;
    if (mpFocusedWidget->ProcessMessage(eGuiMessage_MouseUp, aData)) return true;
  }
  for (iWidget* pWidget : mlstWidgets) {
    // The focused widget has already declined the message and is not asked twice.
    if (pWidget == mpFocusedWidget || !pWidget->GetMouseIsOver() || !IsInAttention(pWidget)) continue;
    aData.mvPos = mvMousePos;
    aData.mlVal = lButton;
    if (pWidget->ProcessMessage(eGuiMessage_MouseUp, aData)) return true;
  }
  return false;
}

bool cGuiSet::OnMouseDoubleClick(cGuiMessageData& aData) {
  const int lButton = aData.mlVal;
  // Double clicks give the focused widget no precedence; list order alone decides among the
  // widgets under the mouse.
  for (iWidget* pWidget : mlstWidgets) {
    if (!pWidget->GetMouseIsOver() || !IsInAttention(pWidget)) continue;
    aData.mvPos = mvMousePos;
    aData.mlVal = lButton;
    if (pWidget->ProcessMessage(eGuiMessage_MouseDoubleClick, aData)) return true;
  }
  return false;
}

bool cGuiSet::OnKeyPress(cGuiMessageData& aData) {
  // Copied first, since the focused widget may change the data before the others get it.
  const cKeyPress key = aData.mKeyPress;
  if (mpFocusedWidget != nullptr) {
    aData.mvPos = mvMousePos;
    if (mpFocusedWidget->ProcessMessage(eGuiMessage_KeyPress, aData)) return true;
  }
  // A key the focused widget does not want goes to the widgets under the mouse that are in
  // attention.
  for (iWidget* pWidget : mlstWidgets) {
    if (pWidget == mpFocusedWidget || !pWidget->GetMouseIsOver() || !IsInAttention(pWidget)) continue;
    aData.mvPos = mvMousePos;
    aData.mKeyPress = key;
    if (pWidget->ProcessMessage(eGuiMessage_KeyPress, aData)) return true;
  }
  return false;
}

void cGuiSet::SetFocusedWidget(iWidget* apWidget) {
  cGuiMessageData data(mvMousePos, cVector2f(0, 0));
  // The old widget is told while it still holds the focus. There is no test for the same widget,
  // so focusing it again sends LostFocus and then GotFocus.
  if (mpFocusedWidget != nullptr) mpFocusedWidget->ProcessMessage(eGuiMessage_LostFocus, data);
  mpFocusedWidget = apWidget;
  if (mpFocusedWidget != nullptr) {
    // Fresh data, so that changes made by the LostFocus handler do not reach the new widget. Its
    // answer is ignored: unlike in OnMouseDown, the widget cannot refuse the focus.
    cGuiMessageData gotData(mvMousePos, cVector2f(0, 0));
    mpFocusedWidget->ProcessMessage(eGuiMessage_GotFocus, gotData);
  }
}

void cGuiSet::SetAttentionWidget(iWidget* apWidget) {
  // Setting the same widget again sends no messages and leaves the focus alone.
  if (apWidget == mpAttentionWidget) return;
  mpAttentionWidget = apWidget;

  // OnKeyPress and OnMouseUp ask the focused widget without checking attention, so a focus not
  // connected to the new attention widget has to be removed here, or input would still reach it.
  if (mpFocusedWidget != nullptr && !mpFocusedWidget->IsConnectedTo(mpAttentionWidget, true)) {
    cGuiMessageData data(mvMousePos, cVector2f(0, 0));
    mpFocusedWidget->ProcessMessage(eGuiMessage_LostFocus, data);
    mpFocusedWidget = nullptr;
  }
  // Takes the focus only if none is left; a focused widget connected to the attention widget keeps
  // it.
  if (mpAttentionWidget != nullptr && mpFocusedWidget == nullptr) {
    mpFocusedWidget = mpAttentionWidget;
    cGuiMessageData data(mvMousePos, cVector2f(0, 0));
    mpFocusedWidget->ProcessMessage(eGuiMessage_GotFocus, data);
  }
}

}  // namespace kes
