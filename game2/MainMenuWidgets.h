#pragma once
// The elements of the main menu's pages: the widget base and the generic kinds (title buttons,
// buttons, texts, images and a scrolling text list) every other menu widget is built on.
// Widgets live in the 800 by 600 virtual screen at z 40; the main menu owns, updates, draws
// and feeds them (see MainMenu.h). Main thread only.

#include <vector>

#include "graphics/FontData.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

#include "MainMenu.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;

/// Base of every widget of the main menu. The hooks are empty here.
class cMainMenuWidget {
 public:
  /// mRect is (x - w / 2, y, w, h) of avSize; only x and y of avPos are kept, z is 40.
  cMainMenuWidget(cInit* apInit, const kes::cVector3f& avPos, const kes::cVector2f& avSize);
  virtual ~cMainMenuWidget() = default;

  cMainMenuWidget(const cMainMenuWidget&) = delete;
  cMainMenuWidget& operator=(const cMainMenuWidget&) = delete;

  /// One step of afTimeStep seconds.
  virtual void OnUpdate(float afTimeStep) { (void)afTimeStep; }
  virtual void OnDraw() {}
  /// A press (button 0 left, 2 right) on the widget.
  virtual void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  virtual void OnMouseUp(kes::eMButton aButton) { (void)aButton; }
  virtual void OnDoubleClick(kes::eMButton aButton) { (void)aButton; }
  /// Every step, with whether the pointer is in mRect.
  virtual void OnMouseOver(bool abOver) { (void)abOver; }
  virtual void Reset() {}
  /// The widget's page became current.
  virtual void OnActivate() {}

  const kes::cRect2f& GetRect() const { return mRect; }
  const kes::cVector3f& GetPosition() const { return mvPosition; }

  /// Pointer over the widget (kept by buttons and texts).
  bool mbOver = false;
  /// Set and cleared by the menu: the widget belongs to the current page.
  bool mbActive = true;

 protected:
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::cVector3f mvPosition;
  kes::cRect2f mRect;
  /// Highlight strength, 0 to 1.
  float mfAlpha = 0;

  friend class cMainMenuWidget_Text;
  friend class cMainMenuWidget_KeyButton;
};

/// A large title-page button: a press switches to its page.
class cMainMenuWidget_MainButton : public cMainMenuWidget {
 public:
  /// avPos x is the label's centre, y its top; glyphs are 35 by 35.
  cMainMenuWidget_MainButton(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                             eMainMenuState aNextState);

  void OnUpdate(float afTimeStep) override;
  void OnDraw() override;
  void OnMouseDown(kes::eMButton aButton) override;
  void OnMouseOver(bool abOver) override;
  void OnActivate() override;

 protected:
  kes::tWString msText;
  kes::tWString msTip;
  kes::iFontData* mpFont;
  bool mbMainOver = false;
  kes::cVector2f mvFontSize = kes::cVector2f(35, 35);
  eMainMenuState mNextState;
  /// Phase of the highlight's swing.
  float mfTime = 0;
};

/// Every other button: a press switches to its page and clicks. Settings, actions and the
/// other special buttons replace the press.
class cMainMenuWidget_Button : public cMainMenuWidget {
 public:
  cMainMenuWidget_Button(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                         eMainMenuState aNextState, kes::cVector2f avFontSize, kes::eFontAlign aAlign);

  void OnUpdate(float afTimeStep) override;
  void OnDraw() override;
  void OnMouseDown(kes::eMButton aButton) override;
  void OnMouseOver(bool abOver) override;
  void OnActivate() override;

  const kes::tWString& GetTip() const { return msTip; }

 protected:
  kes::tWString msText;
  kes::iFontData* mpFont;
  kes::cVector2f mvFontSize;
  eMainMenuState mNextState;
  kes::tWString msTip;
  kes::eFontAlign mAlign;
  /// Phase of the highlight's pulse.
  float mfTime = 0;
};

/// A label or a value. A text with a linked widget passes presses to it and lights it.
class cMainMenuWidget_Text : public cMainMenuWidget {
 public:
  /// afMaxWidth above 0 wraps the text to that width (the rectangle stays one line).
  cMainMenuWidget_Text(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                       kes::cVector2f avFontSize, kes::eFontAlign aAlign, cMainMenuWidget* apLinkedWidget = nullptr,
                       float afMaxWidth = 0);

  void OnDraw() override;
  void OnMouseDown(kes::eMButton aButton) override;
  void OnMouseOver(bool abOver) override;

  /// mRect's width becomes the text's length; x, y and the height stay.
  void UpdateSize();

  kes::tWString msText;
  cMainMenuWidget* mpLinkedWidget;

 private:
  kes::iFontData* mpFont;
  kes::eFontAlign mAlign;
  kes::cVector2f mvFontSize;
  float mfMaxWidth;
};

/// A picture; its top-left corner at the position.
class cMainMenuWidget_Image : public cMainMenuWidget {
 public:
  /// The drawer keeps the image (fatal when the file is missing).
  cMainMenuWidget_Image(cInit* apInit, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                        const kes::tString& asImageFile, const kes::tString& asMaterial, const kes::cColor& aColor);

  void OnDraw() override;

 private:
  kes::cGfxObject* mpGfx;
  kes::cColor mColor;
  kes::cVector2f mvSize;
};

/// A scrolling list of texts with arrows and a slider on its right 14 units.
class cMainMenuWidget_List : public cMainMenuWidget {
 public:
  /// avPos: top-left corner; avSize: width and height of the whole list.
  cMainMenuWidget_List(cInit* apInit, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                       kes::cVector2f avFontSize);

  void OnUpdate(float afTimeStep) override;
  void OnDraw() override;
  void OnMouseDown(kes::eMButton aButton) override;
  void OnMouseUp(kes::eMButton aButton) override;
  void OnMouseOver(bool abOver) override;

  /// Appends an entry; the first one of an empty list becomes selected.
  void AddEntry(const kes::tWString& asText);

  int mlSelected = -1;
  int mlFirstRow = 0;
  int mlMaxRows;
  std::vector<kes::tWString> mvEntries;
  float mfSliderSize = 0;
  float mfSliderPos = 0;
  bool mbSliderGrabbed = false;

 private:
  /// The length of the track not covered by the slider.
  float FreeTrack() const { return mvListSize.y - 28 - mfSliderSize; }

  kes::iFontData* mpFont;
  kes::cGfxObject* mpGfxBackground;
  kes::cGfxObject* mpGfxDownArrow;
  kes::cGfxObject* mpGfxUpArrow;
  kes::cGfxObject* mpGfxSlide;
  kes::cGfxObject* mpGfxSliderButton;
  kes::cGfxObject* mpGfxBorderLeft;
  kes::cGfxObject* mpGfxBorderTop;
  kes::cGfxObject* mpGfxBorderBottom;
  float mfSlideAdd = 0;
  kes::cVector2f mvFontSize;
  kes::cVector3f mvListPos;
  kes::cVector2f mvListSize;
  kes::cVector2f mvLastMousePos;
};

/// The menu font at size 30 (32 to 255), or null without one.
kes::iFontData* MenuFont(cInit* apInit, const kes::tString& asName = "font_menu_small.fnt", int alSize = 30);
/// A "MainMenu" text of the language file.
kes::tWString MenuText(cInit* apInit, const kes::tString& asKey);
/// Plays "gui_menu_click" once on the interface channel.
void PlayMenuClick(cInit* apInit);
/// Draws asText as plain text (never a format).
void DrawMenuText(kes::iFontData* apFont, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                  const kes::cColor& aColor, kes::eFontAlign aAlign, const kes::tWString& asText);
/// The length of asText; 0 without a font.
float MenuTextLength(kes::iFontData* apFont, const kes::cVector2f& avSize, const kes::tWString& asText);
