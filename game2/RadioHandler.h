#pragma once
// Voices that speak to the player: map scripts queue radio messages (a voice file and its
// subtitle), which play one after another with their texts cross-faded at the bottom of the
// screen; a message may come from a game entity and then fades with the player's distance. A
// script function can run when the last message has ended.

#include <list>
#include <memory>

#include "game/Updateable.h"
#include "sound/SoundChannelRef.h"
#include "system/String.h"

namespace kes {
class cGuiSet;
class cSoundEntry;
class cSoundHandler;
class iFontData;
class iSoundChannel;
}  // namespace kes

class cInit;
class iGameEntity;
class cOverlayTargets;

/// One queued or playing message. A message from an entity names it: the entity is looked up
/// in the current map at every use, so one removed during the map is never read.
class cRadioMessage {
 public:
  kes::tWString msText;
  kes::tString msSoundFile;
  /// The voice, held by the id it plays under: the handler may give its channel to a later sound.
  kes::cSoundChannelRef mChannel;
  /// Empty for a plain message.
  kes::tString msEntity;
  /// Full volume up to mfMinDist, silence beyond mfMaxDist (from the entity, in world units).
  float mfMinDist = 0;
  float mfMaxDist = 0;

  /// Sets the playing voice's volume from the player's distance to the entity; a plain
  /// message, or an entity gone or without a body, keeps its volume.
  void Update(kes::cSoundHandler* apSoundHandler, cOverlayTargets* apTargets);
};

class cRadioHandler final : public kes::iUpdateable {
 public:
  /// Loads the subtitle font.
  explicit cRadioHandler(cInit* apInit);
  ~cRadioHandler();

  cRadioHandler(const cRadioHandler&) = delete;
  cRadioHandler& operator=(const cRadioHandler&) = delete;

  /// Queues a plain message.
  void Add(const kes::tWString& asText, const kes::tString& asSound);
  /// Queues a message from an entity (null: a plain message); distances in world units.
  void Add(const kes::tWString& asText, const kes::tString& asSound, iGameEntity* apEntity, float afMinDist,
           float afMaxDist);

  /// Skips the playing message (its voice stops at once); after the last one the end callback
  /// runs.
  void NextMessage();
  /// Drops every message and the end callback; the voice fades out at afFadeSpeed per second.
  void StopAll(float afFadeSpeed);
  /// A message plays or waits.
  bool IsActive() const { return mpCurrentMessage != nullptr || !mlstMessages.empty(); }
  /// IsActive, subtitles on, and the playing message within hearing.
  bool IsShowingText() const;
  /// The map is left: messages from its entities go, plain ones play on in the next map.
  void OnWorldExit();

  /// Replaces the targets of its calls into the other modules (tests); the handler owns them.
  void SetTargets(cOverlayTargets* apTargets);

  const cRadioMessage* GetCurrentMessage() const { return mpCurrentMessage; }
  size_t GetQueueSize() const { return mlstMessages.size(); }
  const kes::tWString& GetCurrentText() const { return msCurrentText; }
  const kes::tWString& GetPrevText() const { return msPrevText; }
  float GetFade() const { return mfFade; }

  void OnDraw() override;
  void Update(float afTimeStep) override;
  /// Drops every message and the end callback; a playing voice is not stopped.
  void Reset() override;

  /// The script function run when the last message has ended; emptied when it runs.
  kes::tString msOnEndCallback;
  /// Run the end callback in the open screen GUI's script instead of the map's.
  bool mbOnEndCallbackInGui = false;

 private:
  bool IsPlaying(const cRadioMessage* apMessage) const;
  kes::cSoundEntry* EntryOf(const cRadioMessage* apMessage) const;
  void StopVoice(cRadioMessage* apMessage);
  void StartNextMessage();
  void RunEndCallback();
  void ClearQueue();
  void DrawString(kes::cGuiSet* apSet, const kes::tWString& asText, float afAlpha);
  void DrawText(const kes::tWString& asText, float afAlpha);

  cInit* mpInit;
  kes::cSoundHandler* mpSoundHandler;
  std::unique_ptr<cOverlayTargets> mpTargets;
  kes::iFontData* mpFont;
  cRadioMessage* mpCurrentMessage = nullptr;
  kes::tWString msCurrentText;
  kes::tWString msPrevText;
  bool mbShowText = true;
  float mfFade = 0;
  std::list<cRadioMessage*> mlstMessages;
};
