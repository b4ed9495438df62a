#pragma once
// One layer of the widget GUI: it owns its widgets and a root widget they hang under, routes
// the input the GUI module forwards (focus, attention, mouse-over, pointer), deletes pop-ups
// that asked for it, and queues and renders its widgets' draws with clip regions, in the
// virtual screen or on a plane in the 3D scene.

#include <cstdint>
#include <list>
#include <set>

#include "graphics/FontData.h"
#include "gui/GuiClipRegion.h"
#include "gui/GuiTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cGui;
class cGuiSkin;
class cGuiGfxElement;
class iGuiMaterial;
class iGuiPopUp;
class iWidget;
class cResources;
class cGraphics;
class cSound;
class cScene;
class iFontData;
class cWidgetWindow;
class cWidgetFrame;
class cWidgetButton;
class cWidgetLabel;
class cWidgetSlider;
class cWidgetTextBox;
class cWidgetCheckBox;
class cWidgetImage;
class cWidgetListBox;
class cWidgetComboBox;

/// One queued draw of a set.
class cGuiRenderObject {
 public:
  cGuiGfxElement* mpGfx = nullptr;
  /// The caller's position plus the element's offset plus the set's draw offset.
  cVector3f mvPos;
  cVector2f mvSize;
  cColor mColor;
  /// Null for the element's own material.
  iGuiMaterial* mpCustomMaterial = nullptr;
  cGuiClipRegion* mpClipRegion = nullptr;
};

/// Orders a set's draw queue: z ascending, then clip region, material and texture (the newer
/// first, by creation serial) so that equal states lie together and render as one batch.
class cGuiRenderObjectCompare {
 public:
  bool operator()(const cGuiRenderObject& aA, const cGuiRenderObject& aB) const;
};

typedef std::multiset<cGuiRenderObject, cGuiRenderObjectCompare> tGuiRenderObjectSet;

/// Made and owned by the GUI module (cGui::CreateSet). Owns every widget made through it, the
/// root and the pop-ups queued for deletion. Lookups of missing names return null; nothing
/// here fails. Main thread only.
class cGuiSet {
 public:
  cGuiSet(const tString& asName, cGui* apGui, cGuiSkin* apSkin, cResources* apResources, cGraphics* apGraphics,
          cSound* apSound, cScene* apScene);
  /// Deletes the pop-ups, every widget and the root.
  ~cGuiSet();

  cGuiSet(const cGuiSet&) = delete;
  cGuiSet& operator=(const cGuiSet&) = delete;

  /// Deletes the queued pop-ups, then updates every widget; afTimeStep in seconds.
  void Update(float afTimeStep);

  //-------------------------------------------------------------------------------------
  // Drawing

  /// Queues the draws of every visible widget (nothing while inactive); afTimeStep in seconds.
  void DrawAll(float afTimeStep);
  /// Renders the queue through the graphics back end and empties it and the clip regions.
  void Render();

  /// Queues one draw clipped to the current clip region. A negative size x means the image
  /// size; eGuiMaterial_LastEnum means the element's own material. A null element is ignored.
  void DrawGfx(cGuiGfxElement* apGfx, const cVector3f& avPos, const cVector2f& avSize = cVector2f(-1, -1),
               const cColor& aColor = cColor(1, 1), eGuiMaterial aMaterial = eGuiMaterial_LastEnum);
  /// Queues the text glyph by glyph; avSize is one character cell in virtual units.
  void DrawFont(const tWString& asText, iFontData* apFont, const cVector3f& avPos, const cVector2f& avSize,
                const cColor& aColor, eFontAlign aAlign = eFontAlign_Left,
                eGuiMaterial aMaterial = eGuiMaterial_FontNormal);

  /// The root's draw callback: queues the pointer of the focused set.
  bool DrawMouse(iWidget* apWidget, cGuiMessageData& aData);
  static bool DrawMouse_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData);

  void SetDrawOffset(const cVector3f& avOffset) { mvDrawOffset = avOffset; }
  void SetCurrentClipRegion(cGuiClipRegion* apRegion) { mpCurrentClipRegion = apRegion; }
  cGuiClipRegion* GetCurrentClipRegion() const { return mpCurrentClipRegion; }
  const tGuiRenderObjectSet& GetRenderObjects() const { return m_setRenderObjects; }

  //-------------------------------------------------------------------------------------
  // Widgets. Positions in virtual units (z orders drawing), sizes likewise; a null parent
  // means the root. Every factory returns its new widget.

  cWidgetWindow* CreateWidgetWindow(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                    const cVector2f& avSize = cVector2f(0, 0), const tWString& asText = L"",
                                    iWidget* apParent = nullptr, const tString& asName = "");
  cWidgetFrame* CreateWidgetFrame(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                  const cVector2f& avSize = cVector2f(0, 0), bool abDrawFrame = false,
                                  iWidget* apParent = nullptr, const tString& asName = "");
  cWidgetButton* CreateWidgetButton(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                    const cVector2f& avSize = cVector2f(0, 0), const tWString& asText = L"",
                                    iWidget* apParent = nullptr, const tString& asName = "");
  cWidgetLabel* CreateWidgetLabel(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                  const cVector2f& avSize = cVector2f(0, 0), const tWString& asText = L"",
                                  iWidget* apParent = nullptr, const tString& asName = "");
  cWidgetSlider* CreateWidgetSlider(eWidgetSliderOrientation aOrientation,
                                    const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                    const cVector2f& avSize = cVector2f(0, 0), int alMaxValue = 10,
                                    iWidget* apParent = nullptr, const tString& asName = "");
  cWidgetTextBox* CreateWidgetTextBox(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                      const cVector2f& avSize = cVector2f(0, 0), const tWString& asText = L"",
                                      iWidget* apParent = nullptr, const tString& asName = "");
  cWidgetCheckBox* CreateWidgetCheckBox(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                        const cVector2f& avSize = cVector2f(0, 0), const tWString& asText = L"",
                                        iWidget* apParent = nullptr, const tString& asName = "");
  /// With a file the GUI module makes (and keeps) the element: a numbered series playing as
  /// an animation with abAnimate, else one image. A negative size x takes the image size.
  cWidgetImage* CreateWidgetImage(const tString& asFile = "", const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                  const cVector2f& avSize = cVector2f(-1, -1),
                                  eGuiMaterial aMaterial = eGuiMaterial_Alpha, bool abAnimate = false,
                                  iWidget* apParent = nullptr, const tString& asName = "");
  cWidgetListBox* CreateWidgetListBox(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                      const cVector2f& avSize = cVector2f(0, 0), iWidget* apParent = nullptr,
                                      const tString& asName = "");
  cWidgetComboBox* CreateWidgetComboBox(const cVector3f& avLocalPos = cVector3f(0, 0, 0),
                                        const cVector2f& avSize = cVector2f(0, 0), const tWString& asText = L"",
                                        iWidget* apParent = nullptr, const tString& asName = "");

  /// Takes a widget made by the caller: the set owns it from here.
  void AddWidget(iWidget* apWidget, iWidget* apParent);
  /// The newest widget of that exact name, or null; the root is not searched.
  iWidget* GetWidgetFromName(const tString& asName) const;
  /// Deletes a widget of this set. Its children stay in the set, detached. The focus and the
  /// attention widget are dropped when they are the widget.
  void DestroyWidget(iWidget* apWidget);

  //-------------------------------------------------------------------------------------
  // Pop-ups

  /// A message box with one button (empty asButton2) or two; tCallback gets mlVal 0 or 1.
  void CreatePopUpMessageBox(const tWString& asLabel, const tWString& asText, const tWString& asButton1,
                             const tWString& asButton2, void* apCallbackObject, tGuiCallbackFunc apCallback);
  /// Queues the pop-up for deletion at the next Update; the set owns it from here.
  void DestroyPopUp(iGuiPopUp* apPopUp);

  //-------------------------------------------------------------------------------------
  // Input

  /// Routes an input message (mouse move, down, up, double click, key press); other kinds
  /// return false. True when a widget handled it.
  bool SendMessage(eGuiMessage aMessage, cGuiMessageData& aData);

  /// Sends lost focus to the old widget and got focus to the new one (null allowed).
  void SetFocusedWidget(iWidget* apWidget);
  iWidget* GetFocusedWidget() const { return mpFocusedWidget; }
  /// Only this widget's subtree takes presses and keys while set; null for none.
  void SetAttentionWidget(iWidget* apWidget);
  iWidget* GetAttentionWidget() const { return mpAttentionWidget; }

  //-------------------------------------------------------------------------------------
  // Properties

  void SetSkin(cGuiSkin* apSkin);
  cGuiSkin* GetSkin() const { return mpSkin; }
  cGui* GetGui() const { return mpGui; }
  cGraphics* GetGraphics() const { return mpGraphics; }
  cResources* GetResources() const { return mpResources; }
  const tString& GetName() const { return msName; }
  iWidget* GetRootWidget() const { return mpWidgetRoot; }
  bool HasFocus() const;
  bool IsDestroyingSet() const { return mbDestroyingSet; }

  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }
  void SetDrawMouse(bool abX) { mbDrawMouse = abX; }
  bool GetDrawMouse() const { return mbDrawMouse; }
  void SetCurrentPointer(cGuiGfxElement* apGfx) { mpGfxCurrentPointer = apGfx; }
  cGuiGfxElement* GetCurrentPointer() const { return mpGfxCurrentPointer; }
  void SetMouseZ(float afZ) { mfMouseZ = afZ; }
  const cVector2f& GetMousePos() const { return mvMousePos; }

  /// Does not resize the root.
  void SetVirtualSize(const cVector2f& avSize, float afMinZ, float afMaxZ);
  const cVector2f& GetVirtualSize() const { return mvVirtualSize; }
  void SetRootWidgetClips(bool abX);
  bool GetRootWidgetClips() const;

  void SetIs3D(bool abX) { mbIs3D = abX; }
  bool Is3D() const { return mbIs3D; }
  /// Size in world units of the plane a 3D set draws on.
  void Set3DSize(const cVector3f& avSize) { mv3DSize = avSize; }
  void Set3DTransform(const cMatrixf& a_mtxTransform) { m_mtx3DTransform = a_mtxTransform; }
  void SetCullBackface(bool abX) { mbCullBackface = abX; }
  /// Lower priorities render first among 2D sets.
  void SetDrawPriority(int alPrio) { mlDrawPriority = alPrio; }
  int GetDrawPriority() const { return mlDrawPriority; }

 private:
  bool OnMouseMove(cGuiMessageData& aData);
  bool OnMouseDown(cGuiMessageData& aData);
  bool OnMouseUp(cGuiMessageData& aData);
  bool OnMouseDoubleClick(cGuiMessageData& aData);
  bool OnKeyPress(cGuiMessageData& aData);

  /// Whether the widget may take presses and keys under the current attention widget.
  bool IsInAttention(iWidget* apWidget);
  void SetMouseButtonHeld(int alButtonFlag, bool abX);
  /// Front of the widget list, attach, Init.
  void AddNewWidget(iWidget* apWidget, iWidget* apParent, const tString& asName);
  void RenderClipRegion();
  void DeletePopUps();

  // Open pop-ups register themselves, so that they hear of destroyed widgets and go with the set.
  friend class iGuiPopUp;
  void AddOpenPopUp(iGuiPopUp* apPopUp) { mlstOpenPopUps.push_back(apPopUp); }
  void RemoveOpenPopUp(iGuiPopUp* apPopUp) { mlstOpenPopUps.remove(apPopUp); }

  cGui* mpGui;
  cGuiSkin* mpSkin;
  tString msName;
  cResources* mpResources;
  cGraphics* mpGraphics;
  cSound* mpSound;
  cScene* mpScene;
  iWidget* mpAttentionWidget;
  iWidget* mpFocusedWidget;
  iWidget* mpWidgetRoot;
  std::list<iWidget*> mlstWidgets;
  tGuiRenderObjectSet m_setRenderObjects;
  cVector2f mvVirtualSize;
  float mfVirtualMinZ;
  float mfVirtualMaxZ;
  cVector3f mvDrawOffset;
  bool mbCullBackface;
  bool mbIs3D;
  cVector3f mv3DSize;
  cMatrixf m_mtx3DTransform;
  int mlDrawPriority;
  bool mbActive;
  bool mbDrawMouse;
  float mfMouseZ;
  cGuiGfxElement* mpGfxCurrentPointer;
  bool mvMouseDown[3];
  cVector2f mvMousePos;
  std::list<iGuiPopUp*> mlstPopUpsToDestroy;
  std::list<iGuiPopUp*> mlstOpenPopUps;
  cGuiClipRegion mBaseClipRegion;
  cGuiClipRegion* mpCurrentClipRegion;
  bool mbDestroyingSet;
};

}  // namespace kes
