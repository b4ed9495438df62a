#pragma once
// The game's on-screen text messages (an examined object's description, an item that cannot be
// used there, script texts, the save effect's text): a queue shown one message at a time while
// the player is held in the message state, stepped through with the interact or examine action.
// When the last message is dismissed the player gets back control, the examine depth of field
// goes off and a script function named for that moment runs once.

#include <list>
#include <memory>

#include "game/Updateable.h"
#include "system/String.h"

class cInit;
class cItemTargets;
class cGameMessageHandler;

/// One queued message; its opacity fades in at 1.3 a second and out as fast.
class cGameMessage {
 public:
  cGameMessage(const kes::tWString& asText, cGameMessageHandler* apHandler);

  /// Fades the active message; it stops being active once faded out.
  void Update(float afTimeStep);
  /// Nothing for an inactive message.
  void Draw(cItemTargets* apTargets);

  bool mbActive = false;
  kes::tWString msText;
  float mfAlpha = 0;
  /// Opacity change per second; negative while fading out.
  float mfAlphaAdd = 1.3f;
  cGameMessageHandler* mpMessageHandler;
};

class cGameMessageHandler final : public kes::iUpdateable {
 public:
  /// apTargets (kept, not owned) replaces the calls into the rest of the game; null makes the
  /// handler use the game root's modules.
  explicit cGameMessageHandler(cInit* apInit, cItemTargets* apTargets = nullptr);
  ~cGameMessageHandler();

  cGameMessageHandler(const cGameMessageHandler&) = delete;
  cGameMessageHandler& operator=(const cGameMessageHandler&) = delete;

  /// Queues the text; the first of a run closes the open overlays and puts the player into the
  /// message state. Dropped while the player's health is 0 or less.
  void Add(const kes::tWString& asText);
  /// Dismisses the shown message and shows the next, or ends the run; ignored while the front
  /// message is still fading in below 0.2.
  void ShowNext();
  /// Empties the queue and turns the depth of field off over 1 s; the player's state, the
  /// depth-of-field flag and the callback stay.
  void ClearMessages();
  /// The script function run once when the last message of a run is dismissed.
  void SetOnMessagesOverCallback(const kes::tString& asFunction) { msOnMessagesOverCallback = asFunction; }
  const kes::tString& GetOnMessagesOverCallback() const { return msOnMessagesOverCallback; }

  void OnWorldLoad() {}
  /// Reset, then the depth of field off over 1 s.
  void OnWorldExit();

  void Update(float afTimeStep) override;
  void OnDraw() override;
  /// Empties the queue and clears both flags; the callback stays.
  void Reset() override;

  const std::list<cGameMessage*>& GetMessages() const { return mlstMessages; }
  bool IsBlackText() const { return mbBlackText; }

  /// Set by the save effect around its message: black text without outline.
  bool mbBlackText = false;
  /// Set by whoever turned the depth of field on for this run; the run's end turns it off.
  bool mbDepthOfField = false;

 private:
  void DeleteMessages();

  cInit* mpInit;
  std::unique_ptr<cItemTargets> mpOwnTargets;
  cItemTargets* mpTargets;
  int mPrevPlayerState = 0;
  kes::tString msOnMessagesOverCallback;
  std::list<cGameMessage*> mlstMessages;
};
