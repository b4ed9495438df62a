/*
 * Types out wrapped text by means of one running character count. SetText wraps the text and sums
 * the row lengths, Step raises the count when its countdown runs out, and Draw turns the count
 * back into whole rows and one partial row. The total is computed in SetText alone, so it must be
 * kept in agreement if mvTextRows is changed from outside.
 */
#include "TypedText.h"

#include <algorithm>

#include "graphics/FontData.h"
#include "math/Math.h"
#include "sound/SoundHandler.h"

namespace {

const float kCharTime = 1.0f / 19.0f;
/// The pause before the next paragraph, in seconds.
const float kParagraphPause = 1.0f;
/// The key click's interval: 0.125 seconds give or take 0.05, so that it never sounds regular.
const float kSoundInterval = 0.125f;
const float kSoundJitter = 0.05f;

}  // namespace

void cTypedText::SetText(kes::iFontData* apFont, const kes::tWString& asText, float afWidth, float afRowHeight,
                         const kes::cVector2f& avSize) {
  mvTextRows.clear();
  if (apFont != nullptr) apFont->GetWordWrapRows(afWidth, afRowHeight, avSize, asText, &mvTextRows);
  mlTotalChars = 0;
  for (const kes::tWString& sRow : mvTextRows) mlTotalChars += static_cast<int>(sRow.size());
  Restart();
}

void cTypedText::Restart() {
  mlTypedChars = 0;
  mfCharTime = 0;
  mfSoundTime = 0;
}

bool cTypedText::Step(float afTimeStep, kes::cSoundHandler* apSoundHandler) {
  if (IsTyped()) return false;
  mfCharTime -= afTimeStep;
  mfSoundTime -= afTimeStep;
  if (mfCharTime > 0) return false;

  // Reached only when a character is due, so no click sounds during a pause although its timer
  // runs on. The new interval is drawn even without a sound handler.
  if (mfSoundTime <= 0) {
    if (apSoundHandler != nullptr) apSoundHandler->PlayGui("gui_type", false, 1.0f);
    mfSoundTime = kSoundInterval + kes::cMath::RandRectf(-kSoundJitter, kSoundJitter);
  }
  ++mlTypedChars;
  // The timer is set afresh and time overshot is dropped: a step of 0.5 seconds still types one
  // character.
  mfCharTime = kCharTime;

  // The pause comes when the last character of a row ending a paragraph was typed.
  int lSum = 0;
  // With the rows "ab", "" and "cd", the sum is 2 after the second character and the next row is
  // empty, so the pause starts. After the third character no sum equals 3, and the normal interval
  // stays.
  for (size_t i = 0; i < mvTextRows.size(); ++i) {
    lSum += static_cast<int>(mvTextRows[i].size());
    if (lSum > mlTypedChars) break;
    if (lSum == mlTypedChars && i + 1 < mvTextRows.size() && mvTextRows[i + 1].empty()) {
      mfCharTime = kParagraphPause;
      break;
    }
  }
  return IsTyped();
}

void cTypedText::Draw(kes::iFontData* apFont, const kes::cVector3f& avStart, float afRowHeight,
                      const kes::cVector2f& avSize, const kes::cColor& aCol) const {
  if (apFont == nullptr) return;
  int lBefore = 0;
  for (size_t i = 0; i < mvTextRows.size(); ++i) {
    const kes::tWString& sRow = mvTextRows[i];
    const kes::cVector3f vPos(avStart.x, avStart.y + afRowHeight * static_cast<float>(i), avStart.z);
    const int lLen = static_cast<int>(sRow.size());
    // With rows of 5 and 4 characters and 7 typed, the first row is drawn whole and the second
    // gets 7 - 5 = 2 characters. A row that is just complete takes the other branch, which draws
    // all of it and stops.
    if (lBefore + lLen < mlTypedChars) {
      apFont->Draw(vPos, avSize, aCol, kes::eFontAlign_Left, L"%ls", sRow.c_str());
    } else {
      const kes::tWString sPart = sRow.substr(0, static_cast<size_t>(std::max(0, mlTypedChars - lBefore)));
      apFont->Draw(vPos, avSize, aCol, kes::eFontAlign_Left, L"%ls", sPart.c_str());
      return;
    }
    lBefore += lLen;
  }
}
