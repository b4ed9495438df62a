#pragma once
// The base of every widget of a GUI set: place in the widget tree, position, size, text and
// name, the enabled, visible and mouse-over flags, one callback list per message kind, the
// message dispatch to handlers and callbacks, and the drawing pieces concrete widgets share.

#include <list>
#include <vector>

#include "graphics/FontData.h"
#include "gui/GuiTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cGui;
class cGuiSet;
class cGuiSkin;
class cGuiSkinFont;
class cGuiGfxElement;
class cGuiClipRegion;
class iFontData;

class iWidget;
typedef std::list<iWidget*> tWidgetList;

/// Widgets are owned by their set, never by their parent: a parent only links its children
/// for drawing and positions. Made by the set's factories (or handed to cGuiSet::AddWidget),
/// which call Init once the widget is attached. Main thread only.
class iWidget {
 public:
  iWidget(eWidgetType aType, cGuiSet* apSet, cGuiSkin* apSkin);
  /// Detaches the children (they keep their screen position) and leaves the parent.
  virtual ~iWidget();

  iWidget(const iWidget&) = delete;
  iWidget& operator=(const iWidget&) = delete;

  //-------------------------------------------------------------------------------------
  // Life

  /// OnInit, then the default font and OnLoadGraphics (LoadGraphics).
  void Init();
  /// Takes the default font from the skin's "Default" entry, then OnLoadGraphics.
  void LoadGraphics();
  /// afTimeStep in seconds.
  void Update(float afTimeStep) { OnUpdate(afTimeStep); }
  /// Draws this widget and its subtree (nothing when not visible); apClipRegion is the region
  /// the parent draws in.
  void Draw(float afTimeStep, cGuiClipRegion* apClipRegion);

  //-------------------------------------------------------------------------------------
  // Messages

  /// Runs the handler of the kind (unless OnMessage took it) and every callback of the kind;
  /// true when either handled it. A disabled widget runs nothing and returns false.
  bool ProcessMessage(eGuiMessage aMessage, cGuiMessageData& aData);
  /// Every callback of the kind in registration order; true when any returned true.
  bool ProcessCallbacks(eGuiMessage aMessage, cGuiMessageData& aData);
  /// Callbacks live as long as the widget. Kinds outside 0 to 14 are ignored.
  void AddCallback(eGuiMessage aMessage, void* apObject, tGuiCallbackFunc apFunc);

  //-------------------------------------------------------------------------------------
  // Tree

  /// Makes apChild the last child, keeping its screen position when it had a parent.
  void AttachChild(iWidget* apChild);
  /// Detaches a child, keeping its screen position; a widget that is no child is ignored.
  void RemoveChild(iWidget* apChild);
  iWidget* GetParent() const { return mpParent; }
  const tWidgetList& GetChildren() const { return mlstChildren; }
  /// Whether apWidget is this widget (with abIsStartWidget) or an ancestor reached through
  /// widgets connected to their children.
  bool IsConnectedTo(iWidget* apWidget, bool abIsStartWidget = true);

  //-------------------------------------------------------------------------------------
  // Geometry, in the set's virtual units

  /// Relative to the parent's global position.
  void SetPosition(const cVector3f& avPos);
  void SetGlobalPosition(const cVector3f& avPos);
  const cVector3f& GetLocalPosition() const { return mvPosition; }
  const cVector3f& GetGlobalPosition();
  /// Marks the global position of this widget and its subtree for recomputation.
  void SetPositionUpdated();
  /// avPos minus the global position.
  cVector3f WorldToLocalPosition(const cVector3f& avPos);
  /// The global x and y minus the data's mouse position.
  cVector2f GetPosRelativeToMouse(const cGuiMessageData& aData);

  /// Calls OnChangeSize also when the size does not change.
  void SetSize(const cVector2f& avSize);
  const cVector2f& GetSize() const { return mvSize; }
  /// Inside the widget and every clipping ancestor, edges included; with abOnlyClipped a
  /// widget that does not clip only tests its ancestors.
  bool PointIsInside(const cVector2f& avPoint, bool abOnlyClipped);
  /// Whether this widget or an ancestor clips.
  bool ClipsGraphics();
  void SetClipActive(bool abX) { mbClipsGraphics = abX; }

  //-------------------------------------------------------------------------------------
  // Flags, text, name

  void SetEnabled(bool abX) { mbEnabled = abX; }
  /// Own flag and every ancestor's.
  bool IsEnabled();
  void SetVisible(bool abX) { mbVisible = abX; }
  bool IsVisible();
  /// Whether this is the set's focused widget.
  bool HasFocus();
  void SetMouseIsOver(bool abX) { mbMouseIsOver = abX; }
  bool GetMouseIsOver() const { return mbMouseIsOver; }

  /// A changed text runs OnChangeText and sends eGuiMessage_TextChange; an equal one nothing.
  void SetText(const tWString& asText);
  const tWString& GetText() const { return msText; }
  void SetName(const tString& asName) { msName = asName; }
  const tString& GetName() const { return msName; }
  eWidgetType GetType() const { return mType; }
  cGuiSet* GetSet() const { return mpSet; }
  cGuiSkin* GetSkin() const { return mpSkin; }

  cGuiGfxElement* GetPointerGfx() const { return mpPointerGfx; }
  iFontData* GetDefaultFontType() const { return mpDefaultFontType; }
  const cVector2f& GetDefaultFontSize() const { return mvDefaultFontSize; }
  const cColor& GetDefaultFontColor() const { return mDefaultFontColor; }
  void SetDefaultFontSize(const cVector2f& avSize) { mvDefaultFontSize = avSize; }
  /// Null: the widget draws no text of its own. Reloading the graphics takes the skin's again.
  void SetDefaultFontType(iFontData* apFont) { mpDefaultFontType = apFont; }
  void SetDefaultFontColor(const cColor& aColor) { mDefaultFontColor = aColor; }

 protected:
  //-------------------------------------------------------------------------------------
  // Hooks for concrete widgets; the handlers return true when they handled the message.

  virtual void OnLoadGraphics() {}
  virtual void OnChangeSize() {}
  virtual void OnChangePosition() {}
  virtual void OnChangeText() {}
  virtual void OnInit() {}
  virtual void OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {}
  virtual void OnDrawAfterClip(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {}
  virtual void OnUpdate(float /*afTimeStep*/) {}
  virtual bool OnMessage(eGuiMessage /*aMessage*/, cGuiMessageData& /*aData*/) { return false; }
  virtual bool OnMouseMove(cGuiMessageData& /*aData*/) { return false; }
  virtual bool OnMouseDown(cGuiMessageData& /*aData*/) { return false; }
  virtual bool OnMouseUp(cGuiMessageData& /*aData*/) { return false; }
  virtual bool OnMouseDoubleClick(cGuiMessageData& /*aData*/) { return false; }
  virtual bool OnMouseEnter(cGuiMessageData& /*aData*/) { return false; }
  virtual bool OnMouseLeave(cGuiMessageData& /*aData*/) { return false; }
  /// Every widget accepts the focus while its own flag is enabled.
  virtual bool OnGotFocus(cGuiMessageData& /*aData*/) { return mbEnabled; }
  virtual bool OnLostFocus(cGuiMessageData& /*aData*/) { return false; }
  virtual bool OnKeyPress(cGuiMessageData& /*aData*/) { return false; }

  //-------------------------------------------------------------------------------------
  // Drawing pieces

  /// The nine-piece frame at avPos with size avSize; a null background is left out, as is any
  /// null border or corner.
  void DrawBordersAndCorners(cGuiGfxElement* apBackground, cGuiGfxElement** apBorderVec, cGuiGfxElement** apCornerVec,
                             const cVector3f& avPosition, const cVector2f& avSize);
  /// Text in a skin font; nothing when the skin lacks the font.
  void DrawSkinText(const tWString& asText, eGuiSkinFont aFont, const cVector3f& avPosition,
                    eFontAlign aAlign = eFontAlign_Left);
  /// Text in the default font; nothing without one.
  void DrawDefaultText(const tWString& asText, const cVector3f& avPosition, eFontAlign aAlign = eFontAlign_Left);

  /// The skin's element of a kind, or null without a skin.
  cGuiGfxElement* SkinGfx(eGuiSkinGfx aType) const;
  /// The skin's attribute of a kind, or (0, 0, 0) without a skin.
  cVector3f SkinAttribute(eGuiSkinAttribute aType) const;
  /// The active size of an element; (0, 0) for null.
  static cVector2f ActiveSize(const cGuiGfxElement* apGfx);
  /// The image size of an element; (0, 0) for null.
  static cVector2f ImageSize(const cGuiGfxElement* apGfx);

  cGuiSet* mpSet;
  cGuiSkin* mpSkin;
  cGui* mpGui;
  tWString msText;
  cVector3f mvPosition;
  cVector3f mvGlobalPosition;
  cVector2f mvSize;
  tString msName;
  eWidgetType mType;
  cGuiSkinFont* mpDefaultFont;
  iFontData* mpDefaultFontType;
  cColor mDefaultFontColor;
  cVector2f mvDefaultFontSize;
  iWidget* mpParent;
  tWidgetList mlstChildren;
  bool mbEnabled;
  bool mbVisible;
  bool mbMouseIsOver;
  bool mbClipsGraphics;
  cGuiGfxElement* mpPointerGfx;
  bool mbConnectedToChildren;
  std::vector<std::list<cWidgetCallback>> mvCallbackLists;
  bool mbPositionIsUpdated;
};

}  // namespace kes
