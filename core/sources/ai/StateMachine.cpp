// The fixed-step state machine.
#include "ai/StateMachine.h"

#include "system/Log.h"

namespace kes {

// Runs one current AI state at a time, each state at its own fixed interval. cStateMachine::Update
// hands elapsed time to the current state, which saves it up and spends it in whole steps: with a
// step of 0.5, a call of 1.2 gives two OnUpdate calls and keeps 0.2. The machine owns the states
// passed to AddState and deletes them in its destructor.
void iAIState::Update(float afTime) {
  // A zero, negative or undefined interval would never use the time up.
  if (!(mfUpdateStep > 0)) {
    OnUpdate(afTime);
    return;
  }
  mfTimeCount += afTime;
  while (mfTimeCount >= mfUpdateStep) {
    OnUpdate(mfUpdateStep);
    mfTimeCount -= mfUpdateStep;
  }
}

cStateMachine::~cStateMachine() {
  for (auto& entry : m_mapStates) delete entry.second;
  m_mapStates.clear();
  for (iAIState* pState : mvUnregistered) delete pState;
  mvUnregistered.clear();
}

void cStateMachine::Update(float afTime) {
  if (!mbActive || mpCurrentState == nullptr) return;
  mpCurrentState->Update(afTime);
}

void cStateMachine::AddState(iAIState* apState, const tString& asName, int alId, float afUpdateStep) {
  if (apState == nullptr) return;
  apState->mpStateMachine = this;
  apState->mlId = alId;
  apState->msName = asName;
  apState->mfUpdateStep = afUpdateStep;
  if (!(afUpdateStep > 0)) {
    Warning("State %d ('%s') has an update interval of %f; it is updated once per step\n", alId, asName.c_str(),
            afUpdateStep);
  }

  // Must come before the insert, which fills the map. The first state becomes current without an
  // OnEnterState call.
  if (m_mapStates.empty()) mpCurrentState = apState;
  if (!m_mapStates.insert(std::make_pair(alId, apState)).second) {
    Warning("State %d ('%s') is already taken; state '%s' is not added\n", alId, m_mapStates[alId]->msName.c_str(),
            asName.c_str());
    // A refused state is still owned, so it is kept here for the destructor to delete.
    mvUnregistered.push_back(apState);
  }
}

void cStateMachine::ChangeState(int alId) {
  if (mpCurrentState && mpCurrentState->mlId == alId) return;

  iAIState* pState = GetState(alId);
  if (pState == nullptr) {
    Warning("State %d does not exist!\n", alId);
    return;
  }
  // Both hooks run before mpCurrentState moves on: the old state learns the next id, the new one
  // the previous id.
  if (mpCurrentState) mpCurrentState->OnLeaveState(alId);
  pState->OnEnterState(mpCurrentState ? mpCurrentState->mlId : -1);
  mpCurrentState = pState;
}

iAIState* cStateMachine::GetState(int alId) {
  auto it = m_mapStates.find(alId);
  return it == m_mapStates.end() ? nullptr : it->second;
}

}  // namespace kes
