/*
 * Plays queued voices one at a time and keeps their subtitles and volume in step. Add puts a
 * message at the back of mlstMessages; Update drops mpCurrentMessage once its voice has ended,
 * takes the next from the front and moves mfFade towards 1, which OnDraw turns into the opacity of
 * the new and the old text. A message belongs to the queue until StartNextMessage hands it to
 * mpCurrentMessage, and whoever removes it from either place for good deletes it.
 */
#include "RadioHandler.h"

#include "GameEntity.h"
#include "GameGui.h"
#include "GameGuiHandler.h"
#include "Init.h"
#include "OverlayTargets.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "gui/GuiSet.h"
#include "resources/FontManager.h"
#include "system/Log.h"
#include "resources/Resources.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundHandler.h"

namespace {
/// The subtitles: rows 750 wide, 16 apart, from (25, 500).
constexpr float kTextWidth = 750;
constexpr float kRowHeight = 16;
const kes::cVector2f kGlyphSize(15, 15);
/// A cross-fade takes half a second.
constexpr float kFadeRate = 2;
}  // namespace

void cRadioMessage::Update(kes::cSoundHandler* apSoundHandler, cOverlayTargets* apTargets) {
  kes::cVector3f vPos;
  if (apSoundHandler == nullptr || msEntity.empty() || !apTargets->EntityPosition(msEntity, vPos)) return;
  const float fDist = (apTargets->CameraPosition() - vPos).Length();
  float fVolume = 1;
  if (fDist > mfMaxDist) {
    fVolume = 0;
  } else if (fDist > mfMinDist) {
    // Falls in a straight line between the two distances: with 5 and 15, a distance of 10 gives 1
    // - 5/10 = 0.5. Equal distances never get here, as a distance is then either beyond the
    // maximum or not above the minimum, so the division cannot be by zero.
    fVolume = 1 - (fDist - mfMinDist) / (mfMaxDist - mfMinDist);
  }
  kes::iSoundChannel* pChannel = mChannel.Get(apSoundHandler);
  if (kes::cSoundEntry* pEntry = pChannel ? apSoundHandler->GetEntryFromSound(pChannel) : nullptr)
    pEntry->mfNormalVolume = fVolume;
}

//-----------------------------------------------------------------------------------------

cRadioHandler::cRadioHandler(cInit* apInit)
    : iUpdateable("RadioHandler"),
      mpInit(apInit),
      // Without an engine (a root made for input tests) no voice plays and nothing is drawn.
      mpSoundHandler(apInit->mpGame ? apInit->mpGame->GetSound()->GetSoundHandler() : nullptr),
      mpTargets(new cOverlayTargets(apInit)),
      mpFont(apInit->mpGame
                 ? apInit->mpGame->GetResources()->GetFontManager()->CreateFontData("verdana.fnt", 16, 32, 255)
                 : nullptr) {
  Reset();
}

bool cRadioHandler::IsPlaying(const cRadioMessage* apMessage) const {
  return apMessage->mChannel.Get(mpSoundHandler) != nullptr;
}

kes::cSoundEntry* cRadioHandler::EntryOf(const cRadioMessage* apMessage) const {
  kes::iSoundChannel* pChannel = apMessage->mChannel.Get(mpSoundHandler);
  return pChannel ? mpSoundHandler->GetEntryFromSound(pChannel) : nullptr;
}

void cRadioHandler::StopVoice(cRadioMessage* apMessage) {
  if (kes::iSoundChannel* pChannel = apMessage->mChannel.Get(mpSoundHandler)) pChannel->Stop();
}

cRadioHandler::~cRadioHandler() {
  ClearQueue();
  delete mpCurrentMessage;
}

void cRadioHandler::SetTargets(cOverlayTargets* apTargets) { mpTargets.reset(apTargets); }

void cRadioHandler::ClearQueue() {
  for (cRadioMessage* pMessage : mlstMessages) delete pMessage;
  mlstMessages.clear();
}

void cRadioHandler::Add(const kes::tWString& asText, const kes::tString& asSound) {
  Add(asText, asSound, nullptr, 0, 0);
}

void cRadioHandler::Add(const kes::tWString& asText, const kes::tString& asSound, iGameEntity* apEntity,
                        float afMinDist, float afMaxDist) {
  // The playing message has already left the queue, so empty means that nothing waits, not that
  // nothing plays. Without this line the text of a message that ended long ago would be drawn
  // again, fading out beside the new one.
  if (mlstMessages.empty()) msPrevText = L"";
  auto* pMessage = new cRadioMessage();
  pMessage->msText = asText;
  pMessage->msSoundFile = asSound;
  if (apEntity) pMessage->msEntity = apEntity->GetName();
  pMessage->mfMinDist = afMinDist;
  pMessage->mfMaxDist = afMaxDist;
  mlstMessages.push_back(pMessage);
}

// The queue must hold a message and mpCurrentMessage must be null: front() on an empty list is
// undefined, and a message still held would leak.
void cRadioHandler::StartNextMessage() {
  mpCurrentMessage = mlstMessages.front();
  mlstMessages.pop_front();
  msCurrentText = mpCurrentMessage->msText;
  mfFade = 0;
  if (mpSoundHandler) mpCurrentMessage->mChannel = mpSoundHandler->PlayStream(mpCurrentMessage->msSoundFile, false, 1);
  // Sets the volume by distance at once; otherwise an entity's voice would keep its starting
  // volume until the next Update.
  mpCurrentMessage->Update(mpSoundHandler, mpTargets.get());
}

void cRadioHandler::RunEndCallback() {
  const kes::tString sCommand = msOnEndCallback + "()";
  // Emptied before the call, so that a callback which the script sets while it runs is not wiped
  // afterwards.
  msOnEndCallback = "";
  if (!mbOnEndCallbackInGui) {
    mpTargets->RunScriptCommand(sCommand);
  } else if (mpInit->mpGameGuiHandler && mpInit->mpGameGuiHandler->GetScreenGui()) {
    mpInit->mpGameGuiHandler->GetScreenGui()->RunScriptCommand(sCommand);
  } else {
    kes::Warning("No screen GUI is open when the radio messages end: end callback '%s' skipped\n", sCommand.c_str());
  }
}

void cRadioHandler::Update(float afTimeStep) {
  if (mpTargets->PlayerIsDead()) {
    ClearQueue();
    return;
  }
  mbShowText = true;
  if (mpCurrentMessage) {
    kes::cSoundEntry* pEntry = EntryOf(mpCurrentMessage);
    // Reads the volume left by the last Update or by StartNextMessage, since the new one is set
    // further down, so the text follows the voice one step late. A voice without an entry keeps
    // its text shown.
    if (pEntry && pEntry->mfNormalVolume <= 0) mbShowText = false;

    if (IsPlaying(mpCurrentMessage)) {
      mpCurrentMessage->Update(mpSoundHandler, mpTargets.get());
    } else {
      msCurrentText = L"";
      msPrevText = mpCurrentMessage->msText;
      delete mpCurrentMessage;
      mpCurrentMessage = nullptr;
      // Runs before the queue is looked at again below, so a message the script adds during the
      // call starts in this same step.
      if (mlstMessages.empty() && !msOnEndCallback.empty()) RunEndCallback();
    }
  }
  if (mpCurrentMessage == nullptr && !mlstMessages.empty()) StartNextMessage();

  if (mfFade < 1) {
    // A step of 0.1 seconds adds 0.2. Past 1 the fade is clamped and the old text becomes the
    // current one, which OnDraw then leaves out.
    mfFade += kFadeRate * afTimeStep;
    if (mfFade > 1) {
      mfFade = 1;
      msPrevText = msCurrentText;
    }
  }
}

void cRadioHandler::NextMessage() {
  if (mpCurrentMessage) {
    StopVoice(mpCurrentMessage);
    msPrevText = mpCurrentMessage->msText;
    delete mpCurrentMessage;
    mpCurrentMessage = nullptr;
    msCurrentText = L"";
  }
  if (!mlstMessages.empty()) {
    // Also reached when nothing was playing: with an empty queue the call still runs a waiting
    // callback.
    StartNextMessage();
  } else if (!msOnEndCallback.empty()) {
    RunEndCallback();
  }
}

void cRadioHandler::StopAll(float afFadeSpeed) {
  ClearQueue();
  msCurrentText = L"";
  msPrevText = L"";
  mfFade = 0;
  msOnEndCallback = "";
  if (mpCurrentMessage) {
    if (kes::cSoundEntry* pEntry = EntryOf(mpCurrentMessage)) {
      // The fade is left to the sound entry, so it does not need the message, which is deleted
      // below. A voice without an entry cannot be faded this way and is stopped.
      pEntry->mfNormalVolumeFadeDest = 0;
      pEntry->mfNormalVolumeFadeSpeed = -afFadeSpeed;
    } else {
      StopVoice(mpCurrentMessage);
    }
    delete mpCurrentMessage;
    mpCurrentMessage = nullptr;
  }
}

bool cRadioHandler::IsShowingText() const { return IsActive() && mpInit->mbSubtitles && mbShowText; }

void cRadioHandler::OnWorldExit() {
  if (mpCurrentMessage && !mpCurrentMessage->msEntity.empty()) {
    StopVoice(mpCurrentMessage);
    delete mpCurrentMessage;
    mpCurrentMessage = nullptr;
    msCurrentText = L"";
    msPrevText = L"";
    mfFade = 0;
  }
  for (auto it = mlstMessages.begin(); it != mlstMessages.end();) {
    if (!(*it)->msEntity.empty()) {
      delete *it;
      it = mlstMessages.erase(it);
    } else {
      ++it;
    }
  }
}

void cRadioHandler::Reset() {
  ClearQueue();
  msCurrentText = L"";
  msPrevText = L"";
  mfFade = 0;
  // The voice plays on: a game reset stops every sound itself.
  delete mpCurrentMessage;
  mpCurrentMessage = nullptr;
  msOnEndCallback = "";
  mbShowText = true;
}

//-----------------------------------------------------------------------------------------

void cRadioHandler::DrawString(kes::cGuiSet* apSet, const kes::tWString& asText, float afAlpha) {
  std::vector<kes::tWString> vRows;
  mpFont->GetWordWrapRows(kTextWidth, kRowHeight, kGlyphSize, asText, &vRows);
  for (size_t i = 0; i < vRows.size(); ++i) {
    const float fY = 500 + kRowHeight * static_cast<float>(i);
    apSet->DrawFont(vRows[i], mpFont, kes::cVector3f(25, fY, 30), kGlyphSize, kes::cColor(1, 1, 1, afAlpha),
                    kes::eFontAlign_Left, kes::eGuiMaterial_FontNormal);
    // The black copy lies one unit right and down, at depth 29 against 30, as a shadow of the
    // white text.
    apSet->DrawFont(vRows[i], mpFont, kes::cVector3f(26, fY + 1, 29), kGlyphSize, kes::cColor(0, 0, 0, afAlpha),
                    kes::eFontAlign_Left, kes::eGuiMaterial_FontNormal);
  }
}

void cRadioHandler::DrawText(const kes::tWString& asText, float afAlpha) {
  cGameGui* pGui = mpInit->mpGameGuiHandler ? mpInit->mpGameGuiHandler->GetScreenGui() : nullptr;
  if (pGui && pGui->GetSet()) {
    DrawString(pGui->GetSet(), asText, afAlpha);
    return;
  }
  mpFont->DrawWordWrap(kes::cVector3f(25, 500, 47), kTextWidth, kRowHeight, kGlyphSize, kes::cColor(1, 1, 1, afAlpha),
                       kes::eFontAlign_Left, asText);
  mpFont->DrawWordWrap(kes::cVector3f(27, 502, 46), kTextWidth, kRowHeight, kGlyphSize, kes::cColor(0, 0, 0, afAlpha),
                       kes::eFontAlign_Left, asText);
}

void cRadioHandler::OnDraw() {
  if (!mpInit->mbSubtitles || !mbShowText || mpFont == nullptr) return;
  if (!msCurrentText.empty()) DrawText(msCurrentText, mfFade);
  // At a fade of 0.25 the new text has opacity 0.25 and the old one 0.75.
  if (!msPrevText.empty() && msPrevText != msCurrentText && mfFade < 1) DrawText(msPrevText, 1 - mfFade);
}
