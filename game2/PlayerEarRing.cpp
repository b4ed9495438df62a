/*
 * Loops an interface sound while holding the world's volume down, timed by two countdowns. Start
 * sets both, Update runs them down, and when the longer one ends FadeOut brings the world back and
 * lets the ring die away. The handler may drop the sound by itself, so its entry is looked up
 * through a stored reference at each use. Without a sound handler the countdowns still run, just
 * silently.
 */
#include "PlayerEarRing.h"

#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundHandler.h"

namespace {
/// Above every other interface sound, so that a full voice pool never steals the ring.
constexpr int kRingPriority = 200;
/// Share of the ringing time in which the world is silent.
constexpr float kMuffleShare = 0.3f;
}  // namespace

cPlayerEarRing::cPlayerEarRing(cInit* apInit, cPlayer* apPlayer) : mpInit(apInit), mpPlayer(apPlayer) {}

kes::cSoundHandler* cPlayerEarRing::SoundHandler() {
  if (mpInit->mpGame == nullptr) return nullptr;
  return mpInit->mpGame->GetSound()->GetSoundHandler();
}

// When the handler no longer holds the channel, the stored reference is cleared as well, so later
// calls find it empty.
kes::cSoundEntry* cPlayerEarRing::LiveEntry() {
  kes::cSoundHandler* pHandler = SoundHandler();
  kes::iSoundChannel* pChannel = mSoundChannel.Get(pHandler);
  if (pChannel == nullptr) {
    mSoundChannel.Reset();
    return nullptr;
  }
  return pHandler->GetEntryFromSound(pChannel);
}

void cPlayerEarRing::Start(float afTime) {
  if (mpPlayer->GetHealth() <= 0) return;
  kes::cSoundHandler* pHandler = SoundHandler();

  // mfTime still holds the time of the previous ring here, so a new sound starts only if that one
  // has run out. The test has to come before afTime overwrites the field below.
  if (mfTime <= 0 && pHandler != nullptr) {
    kes::iSoundChannel* pChannel = pHandler->PlayGui("player_ear_ring", true, 0.5f);
    mSoundChannel = pChannel;
    if (pChannel != nullptr) pChannel->SetPriority(kRingPriority);
    if (kes::cSoundEntry* pEntry = LiveEntry()) {
      // The ring swells in over about 1.8 s.
      pEntry->mfNormalVolumeMul = 0;
      pEntry->mfNormalVolumeFadeDest = 1;
      pEntry->mfNormalVolumeFadeSpeed = 0.55f;
    }
    pHandler->SetVolume(0, 1.2f, kes::eSoundDest_World);
  }

  mfTime = afTime;
  mbMuffled = true;
  // Start(10) gives 3 s with the world silent, then 7 s with it at 0.2.
  mfMuffleTime = afTime * kMuffleShare;
}

void cPlayerEarRing::FadeOut() {
  mfTime = 0;
  kes::cSoundHandler* pHandler = SoundHandler();
  if (pHandler != nullptr) pHandler->SetVolume(1, 3.5f, kes::eSoundDest_World);
  if (kes::cSoundEntry* pEntry = LiveEntry()) {
    // The handler stops the sound once the fade reaches 0.
    pEntry->mfNormalVolumeFadeDest = 0;
    // From full volume the ring takes 1 / 0.25 = 4 s to die away.
    pEntry->mfNormalVolumeFadeSpeed = -0.25f;
  }
  // The fading sound is left to the handler; a later Start stores a channel of its own.
  mSoundChannel.Reset();
}

void cPlayerEarRing::Update(float afTimeStep) {
  if (mfTime <= 0) return;
  mfTime -= afTimeStep;
  mfMuffleTime -= afTimeStep;

  if (mbMuffled && mfMuffleTime <= 0) {
    mbMuffled = false;
    kes::cSoundHandler* pHandler = SoundHandler();
    if (pHandler != nullptr) pHandler->SetVolume(0.2f, 1.5f, kes::eSoundDest_World);
  }
  if (mfTime <= 0) FadeOut();
}

void cPlayerEarRing::Stop(bool abStopDirectly) {
  if (!abStopDirectly) {
    FadeOut();
    return;
  }
  if (kes::iSoundChannel* pChannel = mSoundChannel.Get(SoundHandler())) pChannel->Stop();
  mSoundChannel.Reset();
  kes::cSoundHandler* pHandler = SoundHandler();
  if (pHandler != nullptr) pHandler->SetVolume(1, 5, kes::eSoundDest_World);
}

void cPlayerEarRing::Reset() {
  if (kes::iSoundChannel* pChannel = mSoundChannel.Get(SoundHandler())) pChannel->Stop();
  mSoundChannel.Reset();
  kes::cSoundHandler* pHandler = SoundHandler();
  if (pHandler != nullptr) pHandler->SetVolume(1, 0.1f, kes::eSoundDest_World);
  mfTime = 0;
  mbMuffled = false;
}
