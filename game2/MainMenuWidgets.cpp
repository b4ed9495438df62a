// The main menu's widget base and its generic kinds.
#include "MainMenuWidgets.h"

#include <algorithm>
#include <cmath>

#include "game/Game.h"
#include "graphics/GfxObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "math/Math.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

#include "Init.h"

namespace {

// Depth given to every widget's mvPosition, whatever z the caller passed in. The drawing code
// layers around it: ghosts, glows and the list background lie at 39, a button's highlight at 41
// and the list's slider button at 42, so changing this value means changing the literal 39 and 41
// below as well.
const float kWidgetZ = 40;

// Null when there is no game. The image and the list test for that before they draw, so widgets
// can still be built without graphics.
kes::cGraphicsDrawer* DrawerOf(cInit* apInit) {
  return apInit->mpGame ? apInit->mpGame->GetGraphics()->GetDrawer() : nullptr;
}

/// The rectangle of a one-line text at avPos: 3 below it, one glyph plus 3 high, placed by the
/// alignment.
kes::cRect2f TextRect(const kes::cVector3f& avPos, float afWidth, const kes::cVector2f& avFontSize,
                      kes::eFontAlign aAlign) {
  // avPos.x is the anchor the text is drawn from, so the left edge has to be worked back from it.
  // With x 400 and width 100, left alignment starts at 400, centred at 350 and right at 300.
  float fX = avPos.x;
  if (aAlign == kes::eFontAlign_Right)
    fX -= afWidth;
  else if (aAlign == kes::eFontAlign_Center)
    fX -= afWidth / 2;
  return kes::cRect2f(fX, avPos.y + 3, afWidth, avFontSize.y + 3);
}

/// Moves a highlight towards 1 while over, towards 0 otherwise, at the two rates per second.
float StepHighlight(float afAlpha, bool abOver, float afUp, float afDown, float afTimeStep) {
  // The clamps keep the highlight in 0..1 however long the time step is. At the rates used below,
  // 1.8 up and 1.3 down, a full fade in takes about 0.56 seconds and a full fade out about 0.77.
  if (abOver) return std::min(1.0f, afAlpha + afUp * afTimeStep);
  return std::max(0.0f, afAlpha - afDown * afTimeStep);
}

}  // namespace

// Returns null without a game. DrawMenuText and MenuTextLength both accept that null, so a widget
// built this way has an empty width and draws no text.
kes::iFontData* MenuFont(cInit* apInit, const kes::tString& asName, int alSize) {
  if (apInit->mpGame == nullptr) return nullptr;
  return apInit->mpGame->GetResources()->GetFontManager()->CreateFontData(asName, alSize, 32, 255);
}

kes::tWString MenuText(cInit* apInit, const kes::tString& asKey) {
  if (apInit->mpGame == nullptr) return kes::tWString();
  return apInit->mpGame->GetResources()->Translate("MainMenu", asKey);
}

void PlayMenuClick(cInit* apInit) {
  if (apInit->mpGame == nullptr) return;
  apInit->mpGame->GetSound()->GetSoundHandler()->PlayGui("gui_menu_click", false, 1, kes::cVector3f(0, 0, 1),
                                                         kes::eSoundDest_Gui);
}

void DrawMenuText(kes::iFontData* apFont, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                  const kes::cColor& aColor, kes::eFontAlign aAlign, const kes::tWString& asText) {
  // The text goes in as an argument of "%ls" and not as the format itself, so a percent sign in a
  // translation or a file name is drawn as it stands.
  if (apFont != nullptr) apFont->Draw(avPos, avSize, aColor, aAlign, L"%ls", asText.c_str());
}

float MenuTextLength(kes::iFontData* apFont, const kes::cVector2f& avSize, const kes::tWString& asText) {
  return apFont != nullptr ? apFont->GetLength(avSize, asText.c_str()) : 0.0f;
}

//---------------------------------------------------------------------------------------

cMainMenuWidget::cMainMenuWidget(cInit* apInit, const kes::cVector3f& avPos, const kes::cVector2f& avSize)
    : mpInit(apInit),
      mpDrawer(DrawerOf(apInit)),
      mvPosition(avPos.x, avPos.y, kWidgetZ),
      mRect(avPos.x - avSize.x / 2, avPos.y, avSize.x, avSize.y) {}

//---------------------------------------------------------------------------------------

cMainMenuWidget_MainButton::cMainMenuWidget_MainButton(cInit* apInit, const kes::cVector3f& avPos,
                                                       const kes::tWString& asText, eMainMenuState aNextState)
    : cMainMenuWidget(apInit, avPos, kes::cVector2f(1, 1)),
      msText(asText),
      mpFont(MenuFont(apInit)),
      mNextState(aNextState) {
  // The base was built with a 1 by 1 size because the real width needs the font, which exists only
  // now. The rectangle is centred on the position like the drawn text: at x 400 a width of 200
  // covers 300 to 500.
  const float fW = MenuTextLength(mpFont, mvFontSize, msText);
  mRect = kes::cRect2f(mvPosition.x - fW / 2, mvPosition.y + 3, fW, mvFontSize.y + 8);
}

void cMainMenuWidget_MainButton::OnUpdate(float afTimeStep) {
  // The phase of the ghosts' swing in radians. It runs on whether or not the mouse is over, and
  // only OnActivate sets it back.
  mfTime += 1.3f * afTimeStep;
  mfAlpha = StepHighlight(mfAlpha, mbMainOver, 1.8f, 1.3f, afTimeStep);
}

void cMainMenuWidget_MainButton::OnDraw() {
  // The caption brightens from grey 0.62 to 0.92 as the highlight goes from 0 to 1.
  DrawMenuText(mpFont, mvPosition, mvFontSize, kes::cColor(0.62f + 0.3f * mfAlpha, 1), kes::eFontAlign_Center,
               msText);
  if (mfAlpha <= 0) return;
  // Two faint copies swing in mirrored directions, up to 16 units to each side, and cross behind
  // the caption whenever the sine passes zero. Their opacity follows the highlight, up to 0.35, so
  // they fade out with it after the mouse has left.
  const float fOffset = 16 * std::sin(mfTime);
  const kes::cColor ghost(0.56f, 0.35f * mfAlpha);
  DrawMenuText(mpFont, kes::cVector3f(mvPosition.x + fOffset, mvPosition.y, 39), mvFontSize, ghost,
               kes::eFontAlign_Center, msText);
  DrawMenuText(mpFont, kes::cVector3f(mvPosition.x - fOffset, mvPosition.y, 39), mvFontSize, ghost,
               kes::eFontAlign_Center, msText);
}

void cMainMenuWidget_MainButton::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  // Every mouse button does the same here; the state change comes first, then the click sound.
  mpInit->mpMainMenu->SetState(mNextState);
  PlayMenuClick(mpInit);
}

void cMainMenuWidget_MainButton::OnMouseOver(bool abOver) {
  // The hover is kept in mbMainOver, which OnUpdate reads to choose the fade's direction. The tip
  // is written only on entering; leaving does not clear it here.
  mbMainOver = abOver;
  if (abOver) mpInit->mpMainMenu->msButtonTip = msTip;
}

void cMainMenuWidget_MainButton::OnActivate() {
  // Starts the button unlit, so a highlight left from an earlier visit does not show fading out.
  mfAlpha = 0;
  mfTime = 0;
  mbMainOver = false;
}

//---------------------------------------------------------------------------------------

cMainMenuWidget_Button::cMainMenuWidget_Button(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                               eMainMenuState aNextState, kes::cVector2f avFontSize,
                                               kes::eFontAlign aAlign)
    : cMainMenuWidget(apInit, avPos, kes::cVector2f(1, 1)),
      msText(asText),
      mpFont(MenuFont(apInit)),
      mvFontSize(avFontSize),
      mNextState(aNextState),
      mAlign(aAlign) {
  // Uses the same alignment as OnDraw, so the area that reacts to the mouse lies over the text
  // that is seen.
  mRect = TextRect(mvPosition, MenuTextLength(mpFont, mvFontSize, msText), mvFontSize, mAlign);
}

void cMainMenuWidget_Button::OnUpdate(float afTimeStep) {
  mfAlpha = StepHighlight(mfAlpha, mbOver, 1.8f, 1.3f, afTimeStep);
  mfTime += 0.4f * afTimeStep;
}

void cMainMenuWidget_Button::OnDraw() {
  DrawMenuText(mpFont, mvPosition, mvFontSize, kes::cColor(0.62f, 1), mAlign, msText);
  if (mfAlpha <= 0) return;
  // A slow pulse on top of the fade: the factor moves between 0.6 and 1.0, so a fully lit caption
  // never drops below 0.6 opacity. With the phase advancing 0.4 radians per second, one pulse
  // lasts about 16 seconds.
  const float fA = mfAlpha * (0.8f + 0.2f * std::sin(mfTime));
  const float x = mvPosition.x, y = mvPosition.y;
  // The bright copy lies in front of the plain caption, and the four blue copies lie behind it,
  // shifted along one diagonal by 2 and, at half the opacity, by 3 to form the glow.
  DrawMenuText(mpFont, kes::cVector3f(x, y, 41), mvFontSize, kes::cColor(0.9f, 0.95f, 1, fA), mAlign, msText);
  const kes::cColor glow(0.1f, 0.32f, 1, fA);
  const kes::cColor faint(0.1f, 0.32f, 1, fA / 2);
  DrawMenuText(mpFont, kes::cVector3f(x + 2, y + 2, 39), mvFontSize, glow, mAlign, msText);
  DrawMenuText(mpFont, kes::cVector3f(x - 2, y - 2, 39), mvFontSize, glow, mAlign, msText);
  DrawMenuText(mpFont, kes::cVector3f(x + 3, y + 3, 39), mvFontSize, faint, mAlign, msText);
  DrawMenuText(mpFont, kes::cVector3f(x - 3, y - 3, 39), mvFontSize, faint, mAlign, msText);
}

void cMainMenuWidget_Button::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  // The behaviour of a plain button. The setting rows override OnMouseDown to change their value.
  mpInit->mpMainMenu->SetState(mNextState);
  PlayMenuClick(mpInit);
}

void cMainMenuWidget_Button::OnMouseOver(bool abOver) {
  // A text linked to this button reads mbOver to decide whether it still has to pass the hover on.
  mbOver = abOver;
  if (abOver) mpInit->mpMainMenu->msButtonTip = msTip;
}

void cMainMenuWidget_Button::OnActivate() {
  mfAlpha = 0;
  mfTime = 0;
  mbOver = false;
}

//---------------------------------------------------------------------------------------

cMainMenuWidget_Text::cMainMenuWidget_Text(cInit* apInit, const kes::cVector3f& avPos, const kes::tWString& asText,
                                           kes::cVector2f avFontSize, kes::eFontAlign aAlign,
                                           cMainMenuWidget* apLinkedWidget, float afMaxWidth)
    : cMainMenuWidget(apInit, avPos, kes::cVector2f(1, 1)),
      msText(asText),
      mpLinkedWidget(apLinkedWidget),
      mpFont(MenuFont(apInit)),
      mAlign(aAlign),
      mvFontSize(avFontSize),
      mfMaxWidth(afMaxWidth) {
  // Measured from the text given at construction. Whoever changes msText later has to call
  // UpdateSize to keep the width right.
  mRect = TextRect(mvPosition, MenuTextLength(mpFont, mvFontSize, msText), mvFontSize, mAlign);
}

void cMainMenuWidget_Text::OnDraw() {
  const kes::cColor color(0.9f, 1);
  // A positive maximum width selects word wrapping, with lines one unit further apart than the
  // font height. This path bypasses DrawMenuText and so needs its own test for a missing font.
  if (mfMaxWidth > 0) {
    if (mpFont != nullptr) mpFont->DrawWordWrap(mvPosition, mfMaxWidth, mvFontSize.y + 1, mvFontSize, color, mAlign, msText);
  } else {
    DrawMenuText(mpFont, mvPosition, mvFontSize, color, mAlign, msText);
  }
}

void cMainMenuWidget_Text::OnMouseDown(kes::eMButton aButton) {
  // Lets a click on a value act as a click on its caption, with the same button, so the stepping
  // direction is kept. The pointer is used without a lifetime check; the linked widget must
  // outlive this text.
  if (mpLinkedWidget != nullptr) mpLinkedWidget->OnMouseDown(aButton);
}

void cMainMenuWidget_Text::OnMouseOver(bool abOver) {
  mbOver = abOver;
  // Passes the hover on only while the linked widget is not marked as over. Once a linked button
  // is lit, leaving this text does not switch it off; that takes the button's own
  // OnMouseOver(false).
  if (mpLinkedWidget != nullptr && !mpLinkedWidget->mbOver) mpLinkedWidget->OnMouseOver(abOver);
}

// Refreshes the width alone, after msText has changed; the rectangle's position and height stay as
// the constructor set them.
void cMainMenuWidget_Text::UpdateSize() { mRect.w = MenuTextLength(mpFont, mvFontSize, msText); }

//---------------------------------------------------------------------------------------

cMainMenuWidget_Image::cMainMenuWidget_Image(cInit* apInit, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                                             const kes::tString& asImageFile, const kes::tString& asMaterial,
                                             const kes::cColor& aColor)
    : cMainMenuWidget(apInit, avPos, avSize),
      mpGfx(mpDrawer ? mpDrawer->CreateGfxObject(asImageFile, asMaterial) : nullptr),
      mColor(aColor),
      mvSize(avSize) {}

void cMainMenuWidget_Image::OnDraw() {
  if (mpDrawer != nullptr) mpDrawer->DrawGfxObject(mpGfx, mvPosition, mvSize, mColor);
}

//---------------------------------------------------------------------------------------

cMainMenuWidget_List::cMainMenuWidget_List(cInit* apInit, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                                           kes::cVector2f avFontSize)
    : cMainMenuWidget(apInit, avPos, avSize), mpFont(MenuFont(apInit)) {
  // Without a drawer all the images stay null, which is harmless because OnDraw returns before
  // using them.
  auto Gfx = [this](const char* asFile) {
    return mpDrawer ? mpDrawer->CreateGfxObject(asFile, "diffalpha2d") : nullptr;
  };
  mpGfxBackground = Gfx("effect_white.jpg");
  mpGfxDownArrow = Gfx("menu_list_down.bmp");
  mpGfxUpArrow = Gfx("menu_list_up.bmp");
  mpGfxSlide = Gfx("menu_list_slide.bmp");
  mpGfxSliderButton = Gfx("menu_list_slider_button.bmp");
  mpGfxBorderLeft = Gfx("menu_list_border_left.bmp");
  mpGfxBorderTop = Gfx("menu_list_border_top.bmp");
  mpGfxBorderBottom = Gfx("menu_list_border_bottom.bmp");
  mvFontSize = avFontSize;
  mvListPos = avPos;
  mvListSize = avSize;
  // Replaces the base's rectangle, which is centred on x, because a list takes avPos as its top
  // left corner. At x 100 with width 200 the base would cover 0 to 200, the list covers 100 to
  // 300.
  mRect = kes::cRect2f(avPos.x, avPos.y, avSize.x, avSize.y);
  // Only whole rows count: 6 units go to the top and bottom borders, and each row takes the font
  // height plus a gap of 2. A height of 200 with font height 16 gives 194 / 18, so 10 rows.
  mlMaxRows = static_cast<int>(std::floor((avSize.y - 6) / (avFontSize.y + 2)));
  // The menu may be absent while the list is built, but OnUpdate and OnMouseDown use mpMainMenu
  // unchecked, so it must be set before either runs.
  mvLastMousePos = apInit->mpMainMenu ? apInit->mpMainMenu->GetMousePos() : kes::cVector2f(0, 0);
}

void cMainMenuWidget_List::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  const int lCount = static_cast<int>(mvEntries.size());
  // The scroll track is the list's height less the two arrows of 14 each.
  const float fTrack = mvListSize.y - 28;
  // In floats, and a full slider whenever every entry fits (an empty list included): the
  // ratio of rows to entries would divide by zero for an empty list.
  const float fShown = lCount > mlMaxRows ? static_cast<float>(mlMaxRows) / static_cast<float>(lCount) : 1.0f;
  // With 40 entries, 10 rows and a height of 228, the track is 200 and the slider 50 long.
  mfSliderSize = fShown * fTrack;
  // Maps the first row onto the slider's travel: 0 at the top, all of FreeTrack() when the last
  // entry is in view. The condition also keeps the divisor above zero. A drag below changes
  // mlFirstRow after this, so the slider follows at the next update.
  mfSliderPos = lCount > mlMaxRows ? FreeTrack() * static_cast<float>(mlFirstRow) / static_cast<float>(lCount - mlMaxRows)
                                   : 0.0f;

  const kes::cVector2f vMouse = mpInit->mpMainMenu->GetMousePos();
  if (mbSliderGrabbed && lCount > mlMaxRows) {
    const float fStep = FreeTrack() / static_cast<float>(lCount);
    // Movement is gathered until it is worth a row, so slow drags are not lost, and the loops let
    // a fast one cross several rows. With a step of 4, moving down 10 scrolls two rows and keeps 2
    // for later. At either end the surplus stays, so the mouse must first come back by that much
    // before the list scrolls the other way.
    mfSlideAdd += vMouse.y - mvLastMousePos.y;
    while (mfSlideAdd <= -fStep && mlFirstRow > 0) {
      --mlFirstRow;
      mfSlideAdd += fStep;
    }
    while (mfSlideAdd >= fStep && mlFirstRow < lCount - mlMaxRows) {
      ++mlFirstRow;
      mfSlideAdd -= fStep;
    }
  }
  // Recorded on every update, grabbed or not, so a new drag starts from a recent position and does
  // not jump.
  mvLastMousePos = vMouse;
}

void cMainMenuWidget_List::OnMouseDown(kes::eMButton aButton) {
  (void)aButton;
  const kes::cVector2f vMouse = mpInit->mpMainMenu->GetMousePos();
  const float fX = vMouse.x - mvListPos.x, fY = vMouse.y - mvListPos.y;
  const int lCount = static_cast<int>(mvEntries.size());
  const float W = mvListSize.x, H = mvListSize.y;
  // The rightmost 14 units are the scroll column; everything left of it selects rows.
  if (fX <= W - 14) {
    // The inverse of the row layout in OnDraw, with the same 3 unit margin and row pitch; the two
    // must change together. With font height 16 and first row 5, a click at 40 gives 37 / 18, so
    // 2, and selects entry 7.
    const int lRow = static_cast<int>(std::floor((fY - 3) / (mvFontSize.y + 2))) + mlFirstRow;
    // A click below the last entry leaves the selection alone, while a negative row, above the
    // first entry, clears it to -1.
    if (lRow < lCount) mlSelected = lRow < 0 ? -1 : lRow;
  } else if (fY <= 14) {
    if (mlFirstRow > 0) --mlFirstRow;
  } else if (fY >= H - 14) {
    // When every entry fits, the limit is zero or negative, so the arrow does nothing.
    if (mlFirstRow < lCount - mlMaxRows) ++mlFirstRow;
  } else if (fY >= 14 + mfSliderPos && fY <= 14 + mfSliderPos + mfSliderSize) {
    // Only a press on the slider itself starts a drag, judged by the size and position from the
    // last OnUpdate; the bare track does not react.
    mbSliderGrabbed = true;
  }
}

void cMainMenuWidget_List::OnMouseUp(kes::eMButton aButton) {
  (void)aButton;
  mbSliderGrabbed = false;
  // Drops the unused remainder so it cannot count towards the next drag.
  mfSlideAdd = 0;
}

void cMainMenuWidget_List::OnMouseOver(bool abOver) {
  // Leaving the list ends a drag like a release does; coming back needs a new press on the slider.
  if (abOver) return;
  mbSliderGrabbed = false;
  mfSlideAdd = 0;
}

void cMainMenuWidget_List::AddEntry(const kes::tWString& asText) {
  mvEntries.push_back(asText);
  // The first entry of an empty list is selected by itself. Later entries do not do this, so a
  // selection the player has cleared stays cleared.
  if (mlSelected < 0 && mvEntries.size() == 1) mlSelected = 0;
}

void cMainMenuWidget_List::OnDraw() {
  if (mpDrawer == nullptr) return;
  const float x = mvListPos.x, y = mvListPos.y, z = mvPosition.z;
  const float W = mvListSize.x, H = mvListSize.y;
  const kes::cColor white(1, 1);
  mpDrawer->DrawGfxObject(mpGfxBackground, kes::cVector3f(x, y, z - 1), mvListSize, kes::cColor(0.05f, 0.05f, 0.1f, 1));
  mpDrawer->DrawGfxObject(mpGfxUpArrow, kes::cVector3f(x + W - 14, y, z + 1), kes::cVector2f(14, 14), white);
  mpDrawer->DrawGfxObject(mpGfxDownArrow, kes::cVector3f(x + W - 14, y + H - 14, z + 1), kes::cVector2f(14, 14), white);
  mpDrawer->DrawGfxObject(mpGfxSlide, kes::cVector3f(x + W - 14, y + 14, z + 1), kes::cVector2f(14, H - 28), white);
  // The width leaves out the left border's 3 units and the scroll column's 14.
  mpDrawer->DrawGfxObject(mpGfxBorderTop, kes::cVector3f(x + 3, y, z + 1), kes::cVector2f(W - 17, 3), white);
  mpDrawer->DrawGfxObject(mpGfxBorderBottom, kes::cVector3f(x + 3, y + H - 3, z + 1), kes::cVector2f(W - 17, 3), white);
  mpDrawer->DrawGfxObject(mpGfxBorderLeft, kes::cVector3f(x, y, z + 1), kes::cVector2f(3, H), white);
  mpDrawer->DrawGfxObject(mpGfxSliderButton, kes::cVector3f(x + W - 14, y + 14 + mfSliderPos, z + 2),
                          kes::cVector2f(14, mfSliderSize), white);

  float fRowTop = y + 3;
  // Draws just the window of rows that fit, starting at mlFirstRow; the upper bound also covers a
  // list shorter than the window.
  const int lEnd = std::min(static_cast<int>(mvEntries.size()), mlFirstRow + mlMaxRows);
  for (int i = std::max(0, mlFirstRow); i < lEnd; ++i, fRowTop += mvFontSize.y + 2) {
    if (i == mlSelected) {
      // The selection bar is the white background image tinted blue. It shares the background's
      // depth and is drawn after it, one layer behind the text.
      mpDrawer->DrawGfxObject(mpGfxBackground, kes::cVector3f(x + 5, fRowTop + 2, z - 1),
                              kes::cVector2f(W - 5, mvFontSize.y), kes::cColor(0, 0, 0.73f, 1));
      DrawMenuText(mpFont, kes::cVector3f(x + 5, fRowTop, z), mvFontSize, kes::cColor(0.95f, 1), kes::eFontAlign_Left,
                   mvEntries[i]);
    } else {
      DrawMenuText(mpFont, kes::cVector3f(x + 5, fRowTop, z), mvFontSize, kes::cColor(0.7f, 1), kes::eFontAlign_Left,
                   mvEntries[i]);
    }
  }
}
