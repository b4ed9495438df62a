/*
 * Runs the queue of on-screen messages. Add starts a run by putting the player into the message
 * state, or just queues the text when the player is in it already; ShowNext swaps the shown
 * message for the next waiting one; Update fades the messages and removes finished ones. Inactive
 * covers both a message still waiting and one faded out, so the place in the list matters for
 * removal. The handler owns the messages, so one taken off the list is deleted as well.
 */
#include "GameMessageHandler.h"

#include "ItemTargets.h"

namespace {

// Player states as the plain numbers cItemTargets takes; they have to agree with the player's own
// numbering.
constexpr int kStateNormal = 0;
constexpr int kStateMessage = 5;

/// The state a run of messages gives back: the states that hold an object or an item end.
int StateAfterMessages(int alState) {
  switch (alState) {
    case 1:  // push
    case 2:  // move
    case 4:  // use item
    case 6:  // grab
      return kStateNormal;
    default:
      return alState;
  }
}

}  // namespace

cGameMessage::cGameMessage(const kes::tWString& asText, cGameMessageHandler* apHandler)
    : msText(asText), mpMessageHandler(apHandler) {}

void cGameMessage::Update(float afTimeStep) {
  if (!mbActive) return;
  // At 1.3 a second a full fade takes about 0.77 s; a step of 0.1 s takes 0.5 to 0.63.
  mfAlpha += mfAlphaAdd * afTimeStep;
  if (mfAlphaAdd < 0 && mfAlpha <= 0) {
    mfAlpha = 0;
    mbActive = false;
  } else if (mfAlphaAdd >= 0 && mfAlpha > 1) {
    mfAlpha = 1;
  }
}

void cGameMessage::Draw(cItemTargets* apTargets) {
  if (!mbActive) return;
  const kes::cVector2f vSize(14, 14);
  if (mpMessageHandler->IsBlackText()) {
    apTargets->DrawWrappedText(kes::cVector3f(30, 300, 152), 740, 16, vSize, kes::cColor(0, 0, 0, mfAlpha),
                               kes::eFontAlign_Left, msText);
    return;
  }
  // Four black copies, each one unit off diagonally, go down before the white text and form its
  // outline.
  static const kes::cVector2f kOutline[] = {{31, 301}, {29, 299}, {31, 299}, {29, 301}};
  for (const kes::cVector2f& vPos : kOutline) {
    apTargets->DrawWrappedText(kes::cVector3f(vPos.x, vPos.y, 150), 740, 16, vSize, kes::cColor(0, 0, 0, mfAlpha),
                               kes::eFontAlign_Left, msText);
  }
  apTargets->DrawWrappedText(kes::cVector3f(30, 300, 152), 740, 16, vSize, kes::cColor(1, 1, 1, mfAlpha),
                             kes::eFontAlign_Left, msText);
}

//-----------------------------------------------------------------------------------------

cGameMessageHandler::cGameMessageHandler(cInit* apInit, cItemTargets* apTargets)
    : iUpdateable("GameMessageHandler"), mpInit(apInit) {
  if (apTargets == nullptr) mpOwnTargets.reset(new cItemTargets(apInit));
  mpTargets = apTargets ? apTargets : mpOwnTargets.get();
}

cGameMessageHandler::~cGameMessageHandler() { DeleteMessages(); }

void cGameMessageHandler::DeleteMessages() {
  for (cGameMessage* pMessage : mlstMessages) delete pMessage;
  mlstMessages.clear();
}

void cGameMessageHandler::Add(const kes::tWString& asText) {
  if (mpTargets->GetHealth() <= 0) return;
  cGameMessage* pMessage = new cGameMessage(asText, this);
  mlstMessages.push_back(pMessage);
  if (mpTargets->GetPlayerState() == kStateMessage) return;

  // The notebook first: closing it reopens the inventory it was opened from.
  if (mpTargets->NotebookIsActive()) mpTargets->SetNotebookActive(false);
  if (mpTargets->InventoryIsActive()) mpTargets->SetInventoryActive(false);
  if (mpTargets->NumericalPanelIsActive()) mpTargets->SetNumericalPanelActive(false);

  // Read after the overlays are closed, so the run gives back the state they leave behind.
  mPrevPlayerState = mpTargets->GetPlayerState();
  mpTargets->ChangePlayerState(kStateMessage);
  pMessage->mbActive = true;
}

void cGameMessageHandler::ShowNext() {
  if (!mlstMessages.empty()) {
    cGameMessage* pFront = mlstMessages.front();
    // At 1.3 a second this lasts about 0.15 s, which keeps a quick second press from skipping a
    // message barely seen.
    if (pFront->mfAlpha < 0.2f && pFront->mfAlphaAdd > 0) return;
  }
  cGameMessage* pPrev = nullptr;
  for (cGameMessage* pMessage : mlstMessages) {
    if (!pMessage->mbActive) {
      pMessage->mbActive = true;
      // Reversing the sign starts the fade-out, so the old and new messages overlap for a moment.
      if (pPrev) pPrev->mfAlphaAdd = -pPrev->mfAlphaAdd;
      return;
    }
    pPrev = pMessage;
  }

  if (!mlstMessages.empty()) mlstMessages.back()->mfAlphaAdd = -mlstMessages.back()->mfAlphaAdd;
  // The state changes before the callback runs, so a message the script adds starts a new run
  // instead of waiting in this one.
  mpTargets->ChangePlayerState(StateAfterMessages(mPrevPlayerState));
  if (mbDepthOfField) {
    mbDepthOfField = false;
    mpTargets->SetDepthOfFieldActive(false, 2);
  }
  if (!msOnMessagesOverCallback.empty()) {
    kes::tString sCommand = msOnMessagesOverCallback + "()";
    // Emptied first: the function may set a new callback.
    msOnMessagesOverCallback.clear();
    mpTargets->RunScriptCommand(sCommand);
  }
}

void cGameMessageHandler::ClearMessages() {
  DeleteMessages();
  mpTargets->SetDepthOfFieldActive(false, 1);
}

void cGameMessageHandler::OnWorldExit() {
  Reset();
  mpTargets->SetDepthOfFieldActive(false, 1);
}

void cGameMessageHandler::Reset() {
  DeleteMessages();
  mbDepthOfField = false;
  mbBlackText = false;
}

void cGameMessageHandler::Update(float afTimeStep) {
  if (mpTargets->PlayerIsDead()) {
    // Dropped without ending the run: no state change and no callback.
    DeleteMessages();
    return;
  }
  bool bFront = true;
  for (auto it = mlstMessages.begin(); it != mlstMessages.end();) {
    cGameMessage* pMessage = *it;
    pMessage->Update(afTimeStep);
    // Only the front is removed, as an inactive message further back may still be waiting its
    // turn.
    if (bFront && !pMessage->mbActive) {
      delete pMessage;
      it = mlstMessages.erase(it);
    } else {
      ++it;
    }
    bFront = false;
  }
}

void cGameMessageHandler::OnDraw() {
  for (cGameMessage* pMessage : mlstMessages) pMessage->Draw(mpTargets);
}
