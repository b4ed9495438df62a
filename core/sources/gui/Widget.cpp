// The widget base: messages and callbacks, the drawing pass, the tree and its positions, hit
// tests, text and the shared drawing pieces.
#include "gui/Widget.h"

#include "gui/GuiClipRegion.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkin.h"
#include "gui/GuiSkinFont.h"

namespace kes {

// apSet is dereferenced here, so it must not be null; apSkin may be. The position starts out
// marked as changed, so a child's first GetGlobalPosition works it out.
iWidget::iWidget(eWidgetType aType, cGuiSet* apSet, cGuiSkin* apSkin)
    : mpSet(apSet),
      mpSkin(apSkin),
      mpGui(apSet->GetGui()),
      mvPosition(0, 0, 0),
      mvGlobalPosition(0, 0, 0),
      mvSize(0, 0),
      mType(aType),
      mpDefaultFont(nullptr),
      mpDefaultFontType(nullptr),
      mDefaultFontColor(0, 0, 0, 1),
      mvDefaultFontSize(0, 0),
      mpParent(nullptr),
      mbEnabled(true),
      mbVisible(true),
      mbMouseIsOver(false),
      mbClipsGraphics(false),
      mpPointerGfx(nullptr),
      mbConnectedToChildren(true),
      mvCallbackLists(eGuiMessage_LastEnum),
      mbPositionIsUpdated(true) {
  if (mpSkin != nullptr) mpPointerGfx = mpSkin->GetGfx(eGuiSkinGfx_PointerNormal);
}

iWidget::~iWidget() {
  // RemoveChild erases from mlstChildren, so the loop runs over a copy. The children are detached,
  // not deleted, and keep their place on screen.
  const tWidgetList lstChildren = mlstChildren;
  for (iWidget* pChild : lstChildren) RemoveChild(pChild);
  if (mpParent != nullptr) mpParent->RemoveChild(this);
}

//-----------------------------------------------------------------------

void iWidget::Init() {
  // OnInit runs before any skin font is read. OnLoadGraphics comes last, when the default font
  // fields are set.
  OnInit();
  LoadGraphics();
}

void iWidget::LoadGraphics() {
  if (mpSkin != nullptr) {
    mpDefaultFont = mpSkin->GetFont(eGuiSkinFont_Default);
    // If the skin has no default font, the font type, colour and size keep their former values.
    if (mpDefaultFont != nullptr) {
      mpDefaultFontType = mpDefaultFont->mpFont;
      mDefaultFontColor = mpDefaultFont->mColor;
      mvDefaultFontSize = mpDefaultFont->mvSize;
    }
  } else {
    mpDefaultFont = nullptr;
  }
  OnLoadGraphics();
}

// Draws in a fixed order: OnDraw under the parent's clipping, then OnDrawAfterClip, the draw
// message and the children under this widget's own region if it clips. A frame drawn in OnDraw can
// therefore reach outside the widget, while its contents can't. A hidden widget hides its whole
// subtree, as its children are never reached.
void iWidget::Draw(float afTimeStep, cGuiClipRegion* apClipRegion) {
  if (!mbVisible) return;

  OnDraw(afTimeStep, apClipRegion);

  cGuiClipRegion* pRegion = apClipRegion;
  if (mbClipsGraphics) {
    pRegion = apClipRegion->CreateChild(GetGlobalPosition(), mvSize);
    // DrawGfx takes its region from the set, not from an argument, so the new region must be made
    // current before anything is drawn inside it.
    mpSet->SetCurrentClipRegion(pRegion);
  }

  OnDrawAfterClip(afTimeStep, apClipRegion);

  // A disabled widget and its children are still drawn; they just miss this message and its
  // callbacks.
  if (IsEnabled()) {
    cGuiMessageData data;
    data.mfVal = afTimeStep;
    data.mpData = apClipRegion;
    data.mMessage = eGuiMessage_OnDraw;
    OnMessage(eGuiMessage_OnDraw, data);
    ProcessCallbacks(eGuiMessage_OnDraw, data);
  }

  for (iWidget* pChild : mlstChildren) pChild->Draw(afTimeStep, pRegion);

  // Puts the parent's region back, or the siblings drawn next would be clipped to this widget.
  if (mbClipsGraphics) mpSet->SetCurrentClipRegion(apClipRegion);
}

//-----------------------------------------------------------------------

bool iWidget::ProcessMessage(eGuiMessage aMessage, cGuiMessageData& aData) {
  // IsEnabled looks at the ancestors too, so disabling a window silences everything in it.
  if (!IsEnabled()) return false;
  aData.mMessage = aMessage;

  // OnMessage sees the message first, and if it handles it the specific hook below is skipped.
  bool bHandled = OnMessage(aMessage, aData);
  if (!bHandled) {
    switch (aMessage) {
      case eGuiMessage_MouseMove:
        bHandled = OnMouseMove(aData);
        break;
      case eGuiMessage_MouseDown:
        bHandled = OnMouseDown(aData);
        break;
      case eGuiMessage_MouseUp:
        bHandled = OnMouseUp(aData);
        break;
      case eGuiMessage_MouseDoubleClick:
        bHandled = OnMouseDoubleClick(aData);
        break;
      case eGuiMessage_MouseEnter:
        bHandled = OnMouseEnter(aData);
        break;
      case eGuiMessage_MouseLeave:
        bHandled = OnMouseLeave(aData);
        break;
      case eGuiMessage_GotFocus:
        bHandled = OnGotFocus(aData);
        break;
      case eGuiMessage_LostFocus:
        bHandled = OnLostFocus(aData);
        break;
      case eGuiMessage_KeyPress:
        bHandled = OnKeyPress(aData);
        break;
      default:
        break;
    }
  }

  // Callbacks run whether or not the widget handled the message; the result is true if either side
  // did.
  if (ProcessCallbacks(aMessage, aData)) return true;
  return bHandled;
}

bool iWidget::ProcessCallbacks(eGuiMessage aMessage, cGuiMessageData& aData) {
  if (aMessage < 0 || aMessage >= eGuiMessage_LastEnum) return false;
  bool bHandled = false;
  // A callback may register more callbacks; those wait for the next message.
  const std::list<cWidgetCallback> lstCallbacks = mvCallbackLists[aMessage];
  for (const cWidgetCallback& callback : lstCallbacks) {
    // No early exit: later callbacks are called even after one has returned true.
    if (callback.mpFunc(callback.mpObject, this, aData)) bHandled = true;
  }
  return bHandled;
}

void iWidget::AddCallback(eGuiMessage aMessage, void* apObject, tGuiCallbackFunc apFunc) {
  // Bad messages and null functions are dropped silently, which lets ProcessCallbacks call mpFunc
  // without a test. The same callback added twice runs twice.
  if (aMessage < 0 || aMessage >= eGuiMessage_LastEnum || apFunc == nullptr) return;
  mvCallbackLists[aMessage].push_back(cWidgetCallback(apObject, apFunc));
}

//-----------------------------------------------------------------------

void iWidget::AttachChild(iWidget* apChild) {
  if (apChild == nullptr || apChild == this) return;
  // Moving from another parent keeps the place on screen. A child at x 10 under a parent at 100
  // leaves RemoveChild with 110, and under a new parent at 30 it becomes 80. A child that had no
  // parent keeps its position, which now counts from this widget.
  if (apChild->mpParent != nullptr) {
    apChild->mpParent->RemoveChild(apChild);
    apChild->mvPosition = apChild->mvPosition - GetGlobalPosition();
    apChild->SetPositionUpdated();
  }
  apChild->mpParent = this;
  apChild->SetPositionUpdated();
  mlstChildren.push_back(apChild);
}

// Detaches without deleting, and does nothing if apChild isn't a direct child.
void iWidget::RemoveChild(iWidget* apChild) {
  for (auto it = mlstChildren.begin(); it != mlstChildren.end(); ++it) {
    if (*it != apChild) continue;
    mlstChildren.erase(it);
    apChild->mpParent = nullptr;
    apChild->SetPositionUpdated();
    // With no parent the position is global, so this widget's is added: x 10 under a parent at 100
    // becomes 110.
    apChild->mvPosition = apChild->mvPosition + GetGlobalPosition();
    apChild->SetPositionUpdated();
    return;
  }
}

// Walks up from this widget looking for apWidget. A widget with mbConnectedToChildren off breaks
// the chain, even if it is apWidget itself, because the flag is tested before the match. With
// abIsStartWidget true, the flag of the first widget is ignored.
bool iWidget::IsConnectedTo(iWidget* apWidget, bool abIsStartWidget) {
  if (apWidget == nullptr) return false;
  iWidget* pCurrent = this;
  bool bStart = abIsStartWidget;
  while (pCurrent != nullptr) {
    if (!bStart && !pCurrent->mbConnectedToChildren) return false;
    if (pCurrent == apWidget) return true;
    pCurrent = pCurrent->mpParent;
    bStart = false;
  }
  return false;
}

//-----------------------------------------------------------------------

void iWidget::SetPosition(const cVector3f& avPos) {
  mvPosition = avPos;
  SetPositionUpdated();
}

void iWidget::SetGlobalPosition(const cVector3f& avPos) {
  // Stored relative to the parent: global x 130 under a parent at 100 is kept as 30.
  mvPosition = mpParent != nullptr ? avPos - mpParent->GetGlobalPosition() : avPos;
  SetPositionUpdated();
}

// Positions are cached. Despite its name, mbPositionIsUpdated being true means the cached value is
// out of date and must be added up again through the parents. The returned reference is to the
// cache, so copy it if the widget may move while it is in use.
const cVector3f& iWidget::GetGlobalPosition() {
  if (mpParent == nullptr) {
    mvGlobalPosition = mvPosition;
    mbPositionIsUpdated = false;
  } else if (mbPositionIsUpdated) {
    mvGlobalPosition = mpParent->GetGlobalPosition() + mvPosition;
    mbPositionIsUpdated = false;
  }
  return mvGlobalPosition;
}

// The whole subtree has to be marked, since every descendant's cached position includes this one.
// OnChangePosition runs after this widget is marked and before its children are.
void iWidget::SetPositionUpdated() {
  mbPositionIsUpdated = true;
  OnChangePosition();
  for (iWidget* pChild : mlstChildren) pChild->SetPositionUpdated();
}

cVector3f iWidget::WorldToLocalPosition(const cVector3f& avPos) { return avPos - GetGlobalPosition(); }

cVector2f iWidget::GetPosRelativeToMouse(const cGuiMessageData& aData) {
  const cVector3f& vPos = GetGlobalPosition();
  // Measured from the mouse to the widget: with the widget at x 100 and the mouse at 130, the
  // result is -30.
  return cVector2f(vPos.x - aData.mvPos.x, vPos.y - aData.mvPos.y);
}

void iWidget::SetSize(const cVector2f& avSize) {
  mvSize = avSize;
  OnChangeSize();
}

bool iWidget::PointIsInside(const cVector2f& avPoint, bool abOnlyClipped) {
  // A point cut off by a clipping ancestor is outside, even if it lies in this widget's own
  // rectangle. The call to the parent asks only about clipping, so a parent that doesn't clip
  // never rules a point out by its size.
  if (mpParent != nullptr && mpParent->ClipsGraphics() && !mpParent->PointIsInside(avPoint, true)) return false;
  if (abOnlyClipped && !mbClipsGraphics) return true;
  const cVector3f& vPos = GetGlobalPosition();
  // All four edges count as inside, so a point on the line between two touching widgets is inside
  // both.
  return vPos.x <= avPoint.x && avPoint.x <= vPos.x + mvSize.x && vPos.y <= avPoint.y && avPoint.y <= vPos.y + mvSize.y;
}

bool iWidget::ClipsGraphics() {
  // True if this widget or any ancestor clips, which tells PointIsInside whether asking the parent
  // can matter.
  for (iWidget* pWidget = this; pWidget != nullptr; pWidget = pWidget->mpParent) {
    if (pWidget->mbClipsGraphics) return true;
  }
  return false;
}

//-----------------------------------------------------------------------

bool iWidget::IsEnabled() {
  for (iWidget* pWidget = this; pWidget != nullptr; pWidget = pWidget->mpParent) {
    if (!pWidget->mbEnabled) return false;
  }
  return true;
}

bool iWidget::IsVisible() {
  // Unlike the plain mbVisible test in Draw, this also checks the ancestors, because it can be
  // asked outside the drawing walk.
  for (iWidget* pWidget = this; pWidget != nullptr; pWidget = pWidget->mpParent) {
    if (!pWidget->mbVisible) return false;
  }
  return true;
}

bool iWidget::HasFocus() { return mpSet->GetFocusedWidget() == this; }

void iWidget::SetText(const tWString& asText) {
  // Setting the same text again does nothing, so a handler that sets an unchanged text can't loop.
  if (asText == msText) return;
  msText = asText;
  // Called for disabled widgets too; only the message and its callbacks depend on IsEnabled.
  OnChangeText();
  if (IsEnabled()) {
    cGuiMessageData data;
    data.mMessage = eGuiMessage_TextChange;
    OnMessage(eGuiMessage_TextChange, data);
    ProcessCallbacks(eGuiMessage_TextChange, data);
  }
}

//-----------------------------------------------------------------------

cGuiGfxElement* iWidget::SkinGfx(eGuiSkinGfx aType) const {
  return mpSkin != nullptr ? mpSkin->GetGfx(aType) : nullptr;
}

cVector3f iWidget::SkinAttribute(eGuiSkinAttribute aType) const {
  return mpSkin != nullptr ? mpSkin->GetAttribute(aType) : cVector3f(0, 0, 0);
}

cVector2f iWidget::ActiveSize(const cGuiGfxElement* apGfx) {
  // Null counts as zero size, so DrawBordersAndCorners can lay out a frame with missing pieces.
  return apGfx != nullptr ? apGfx->GetActiveSize() : cVector2f(0, 0);
}

cVector2f iWidget::ImageSize(const cGuiGfxElement* apGfx) {
  return apGfx != nullptr ? apGfx->GetImageSize() : cVector2f(0, 0);
}

// Corners keep their size while the borders and background stretch between them. With a width of
// 200 and corners 8 wide, the top border starts at x 8 and is 184 wide. Active sizes set the
// layout and image sizes the drawn thickness, so an image larger than its active size reaches
// beyond its place.
void iWidget::DrawBordersAndCorners(cGuiGfxElement* apBackground, cGuiGfxElement** apBorderVec,
                                    cGuiGfxElement** apCornerVec, const cVector3f& avPosition,
                                    const cVector2f& avSize) {
  const cColor white(1, 1, 1, 1);
  const eGuiMaterial own = eGuiMaterial_LastEnum;
  const float w = avSize.x;
  const float h = avSize.y;
  // The callers' arrays must follow this order: borders right, left, up, down; corners left-up,
  // right-up, right-down, left-down.
  cGuiGfxElement* pR = apBorderVec[0];
  cGuiGfxElement* pL = apBorderVec[1];
  cGuiGfxElement* pU = apBorderVec[2];
  cGuiGfxElement* pD = apBorderVec[3];
  const cVector2f vLU = ActiveSize(apCornerVec[0]);
  const cVector2f vRU = ActiveSize(apCornerVec[1]);
  const cVector2f vRD = ActiveSize(apCornerVec[2]);
  const cVector2f vLD = ActiveSize(apCornerVec[3]);

  // Lets the pieces below use coordinates from the frame's own corner, as DrawGfx adds the offset.
  mpSet->SetDrawOffset(avPosition);

  if (apBackground != nullptr) {
    mpSet->DrawGfx(apBackground, cVector3f(vLU.x, vLU.y, 0), cVector2f(w - vRD.x - vLU.x, h - vRD.y - vLU.y), white,
                   own);
  }
  mpSet->DrawGfx(pR, cVector3f(w - ActiveSize(pR).x, vRU.y, 0), cVector2f(ImageSize(pR).x, h - (vRD.y + vRU.y)), white,
                 own);
  mpSet->DrawGfx(pL, cVector3f(0, vLU.y, 0), cVector2f(ImageSize(pL).x, h - (vLD.y + vLU.y)), white, own);
  mpSet->DrawGfx(pU, cVector3f(vLU.x, 0, 0), cVector2f(w - (vLU.x + vRU.x), ImageSize(pU).y), white, own);
  mpSet->DrawGfx(pD, cVector3f(vLD.x, h - ActiveSize(pD).y, 0), cVector2f(w - (vRD.x + vLD.x), ImageSize(pD).y), white,
                 own);

  mpSet->DrawGfx(apCornerVec[0], cVector3f(0, 0, 0), ImageSize(apCornerVec[0]), white, own);
  mpSet->DrawGfx(apCornerVec[1], cVector3f(w - vRU.x, 0, 0), ImageSize(apCornerVec[1]), white, own);
  mpSet->DrawGfx(apCornerVec[2], cVector3f(w - vRD.x, h - vRD.y, 0), ImageSize(apCornerVec[2]), white, own);
  mpSet->DrawGfx(apCornerVec[3], cVector3f(0, h - vLD.y, 0), ImageSize(apCornerVec[3]), white, own);

  // The offset belongs to the set and would shift whatever is drawn next.
  mpSet->SetDrawOffset(cVector3f(0, 0, 0));
}

void iWidget::DrawSkinText(const tWString& asText, eGuiSkinFont aFont, const cVector3f& avPosition, eFontAlign aAlign) {
  cGuiSkinFont* pFont = mpSkin != nullptr ? mpSkin->GetFont(aFont) : nullptr;
  // Text is left out when the skin, its font entry or the font data is missing.
  if (pFont == nullptr || pFont->mpFont == nullptr) return;
  mpSet->DrawFont(asText, pFont->mpFont, avPosition, pFont->mvSize, pFont->mColor, aAlign, eGuiMaterial_FontNormal);
}

void iWidget::DrawDefaultText(const tWString& asText, const cVector3f& avPosition, eFontAlign aAlign) {
  // Uses the font fields that LoadGraphics copied, so it draws nothing until a default font has
  // been loaded.
  if (mpDefaultFontType == nullptr) return;
  mpSet->DrawFont(asText, mpDefaultFontType, avPosition, mvDefaultFontSize, mDefaultFontColor, aAlign,
                  eGuiMaterial_FontNormal);
}

}  // namespace kes
