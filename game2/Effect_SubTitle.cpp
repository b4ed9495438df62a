/*
 * Keeps a list whose order decides who is shown: the first waiting line that finds the screen free
 * becomes active, fades in, runs down mfCount and fades out until Update erases it. Add and Remove
 * don't erase a shown line but set its mfCount to 0, which sends it down the fade-out path in
 * Update. OnDraw leaves the list unchanged and draws the active lines, either straight through the
 * font or through the widget set of an open screen GUI.
 */
#include "Effect_SubTitle.h"

#include <algorithm>
#include <vector>

#include "EffectHandler.h"
#include "GameGui.h"
#include "GameGuiHandler.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/GraphicsDrawer.h"
#include "gui/GuiSet.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"

namespace {
/// Rows are broken for this width in virtual units and stacked this far apart from y = 500.
constexpr float kRowWidth = 750;
constexpr float kRowHeight = 16;
const kes::cVector2f kGlyphSize(15, 15);
/// Opacity per second, in and out.
constexpr float kFadeSpeed = 0.9f;
}  // namespace

cEffect_SubTitle::cEffect_SubTitle(cInit* apInit, kes::cGraphicsDrawer* apDrawer)
    : mpInit(apInit), mpDrawer(apDrawer), mpBlackGfx(CreateEffectGfx(apInit, "effect_black.bmp", "diffalpha2d", false)) {
  // The font is treated as optional: the destructor and OnDraw both check it for null.
  mpFont = apInit->mpGame->GetResources()->GetFontManager()->CreateFontData("verdana.fnt", 16, 32, 255);
}

cEffect_SubTitle::~cEffect_SubTitle() {
  mpDrawer->DestroyGfxObject(mpBlackGfx);
  if (mpFont != nullptr) mpInit->mpGame->GetResources()->GetFontManager()->Destroy(mpFont);
}

void cEffect_SubTitle::Add(const kes::tWString& asText, float afTime, bool abRemovePrevious) {
  for (const cSubTitle& sub : mlstSubTitles) {
    // This comes before abRemovePrevious is looked at, so repeating a listed text leaves the other
    // lines alone. A line that is fading out still counts as listed until it is erased.
    if (sub.msMessage == asText) return;
  }
  if (abRemovePrevious) {
    for (auto it = mlstSubTitles.begin(); it != mlstSubTitles.end();) {
      if (it->mbActive) {
        it->mfCount = 0;
        ++it;
      } else {
        it = mlstSubTitles.erase(it);
      }
    }
  }
  // The line starts waiting at opacity 0 even when the list is empty; Update is what puts it on
  // screen.
  mlstSubTitles.push_back({asText, afTime, 0, false, CurrentMap()});
}

void cEffect_SubTitle::Remove(const kes::tWString& asText) {
  for (auto it = mlstSubTitles.begin(); it != mlstSubTitles.end();) {
    if (it->msMessage != asText) {
      ++it;
    } else if (it->mbActive) {
      it->mfCount = 0;
      ++it;
    } else {
      it = mlstSubTitles.erase(it);
    }
  }
}

kes::tString cEffect_SubTitle::CurrentMap() const {
  // A line added while there is no effect handler gets an empty map name, so Update treats it as
  // left behind once a named map is current.
  if (mpInit == nullptr || mpInit->mpEffectHandler == nullptr) return kes::tString();
  return mpInit->mpEffectHandler->GetTargets()->CurrentMap();
}

void cEffect_SubTitle::Update(float afTimeStep) {
  // Shown lines stand ahead of waiting ones, because the first waiting line is the one taken. The
  // flag is therefore settled before a waiting line is reached.
  bool bScreenTaken = false;
  const kes::tString sMap = CurrentMap();
  for (auto it = mlstSubTitles.begin(); it != mlstSubTitles.end();) {
    cSubTitle& sub = *it;
    if (sub.msMap != sMap) {
      // Said in a map the player has left.
      if (!sub.mbActive) {
        it = mlstSubTitles.erase(it);
        continue;
      }
      sub.mfCount = 0;
    }
    if (sub.mbActive) {
      if (sub.mfCount > 0) {
        // The count runs during the fade in too: a line of 3 s is at full opacity after about 1.1
        // s and begins to sink after 3 s.
        sub.mfCount -= afTimeStep;
        sub.mfAlpha = std::min(1.0f, sub.mfAlpha + kFadeSpeed * afTimeStep);
        bScreenTaken = true;
      } else {
        sub.mfAlpha -= kFadeSpeed * afTimeStep;
        // A line cut off before its first fade-in step still has opacity 0, so it goes here
        // without having been seen.
        if (sub.mfAlpha <= 0) {
          it = mlstSubTitles.erase(it);
          continue;
        }
      }
    } else if (!bScreenTaken) {
      // The opacity stays 0 in this step; the fade in begins with the next Update.
      sub.mbActive = true;
      bScreenTaken = true;
    }
    ++it;
  }
}

void cEffect_SubTitle::OnDraw() {
  cEffectTargets* pTargets = mpInit->mpEffectHandler->GetTargets();
  // Update goes on while the radio shows text, so a line's time can run out unseen.
  if (mpFont == nullptr || pTargets->RadioShowingText()) return;
  const float fInventoryAlpha = pTargets->InventoryAlpha();
  // Over an open screen GUI the lines go into its widget set, so that they stay above it.
  cGameGui* pScreenGui = mpInit->mpGameGuiHandler != nullptr ? mpInit->mpGameGuiHandler->GetScreenGui() : nullptr;
  kes::cGuiSet* pGuiSet = pScreenGui != nullptr ? pScreenGui->GetSet() : nullptr;

  std::vector<kes::tWString> vRows;
  for (const cSubTitle& sub : mlstSubTitles) {
    if (!sub.mbActive) continue;
    // The lines give way to the inventory: at inventory opacity 0.25 a line at 0.8 is drawn at
    // 0.75 * 0.8 = 0.6.
    const float fAlpha = (1 - fInventoryAlpha) * sub.mfAlpha;
    const kes::cColor white(1, 1, 1, fAlpha);
    const kes::cColor black(0, 0, 0, fAlpha);

    vRows.clear();
    mpFont->GetWordWrapRows(kRowWidth, kRowHeight, kGlyphSize, sub.msMessage, &vRows);
    if (pGuiSet != nullptr) {
      if (sub.msMessage.empty()) continue;
      for (size_t i = 0; i < vRows.size(); ++i) {
        // Rows are placed by hand here, as each goes into the set on its own: the third one (i =
        // 2) lies at 500 + 16 * 2 = 532.
        const float fY = 500 + kRowHeight * static_cast<float>(i);
        pGuiSet->DrawFont(vRows[i], mpFont, kes::cVector3f(25, fY, 30), kGlyphSize, white);
        pGuiSet->DrawFont(vRows[i], mpFont, kes::cVector3f(26, fY + 1, 29), kGlyphSize, black);
      }
    } else if (!mbBlackText) {
      mpFont->DrawWordWrap(kes::cVector3f(25, 500, 47), kRowWidth, kRowHeight, kGlyphSize, white, kes::eFontAlign_Left,
                           sub.msMessage);
      // Two black copies, one unit down-right and one up-left at a lower depth than the white
      // text, give it a dark edge on both sides.
      mpFont->DrawWordWrap(kes::cVector3f(26, 501, 46), kRowWidth, kRowHeight, kGlyphSize, black, kes::eFontAlign_Left,
                           sub.msMessage);
      mpFont->DrawWordWrap(kes::cVector3f(24, 499, 46), kRowWidth, kRowHeight, kGlyphSize, black, kes::eFontAlign_Left,
                           sub.msMessage);
    } else {
      for (size_t i = 0; i < vRows.size(); ++i) {
        const float fY = 500 + kRowHeight * static_cast<float>(i);
        // The row is measured so that its box ends with the text; a short last row gets a short
        // box.
        const float fLength = mpFont->GetLength(kGlyphSize, vRows[i].c_str());
        mpDrawer->DrawGfxObject(mpBlackGfx, kes::cVector3f(25, fY, 46), kes::cVector2f(fLength, kRowHeight), white);
        // The row is drawn as it stands: a percent sign in it is no format.
        mpFont->Draw(kes::cVector3f(25, fY, 47), kGlyphSize, white, kes::eFontAlign_Left, L"%ls", vRows[i].c_str());
      }
    }
  }
}

void cEffect_SubTitle::Reset() {
  mlstSubTitles.clear();
  mbBlackText = false;
}
