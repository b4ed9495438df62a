#pragma once
// A state machine that runs one of its registered states at a time, by integer id, and updates
// the running state in fixed time steps.

#include <map>
#include <vector>

#include "system/String.h"

namespace kes {

class cStateMachine;

/// A state of a cStateMachine. The machine sets id, name, interval and itself in AddState.
class iAIState {
  friend class cStateMachine;

 public:
  iAIState() = default;
  virtual ~iAIState() {}

  /// One fixed step; afTimeStep is the state's update interval, seconds.
  virtual void OnUpdate(float afTimeStep) = 0;
  /// alLastState: the id of the state current before, or -1 when there was none.
  virtual void OnEnterState(int alLastState) = 0;
  /// alNextState: the id of the state that becomes current.
  virtual void OnLeaveState(int alNextState) = 0;

  /// Gathers afTime (seconds) and runs OnUpdate once per whole update interval gathered. With
  /// no positive interval, OnUpdate runs once with afTime.
  void Update(float afTime);
  /// Does nothing.
  void Sleep(float afTime) { (void)afTime; }

  int GetId() const { return mlId; }
  const tString& GetName() const { return msName; }
  /// Length of one update step, seconds.
  float GetUpdateStep() const { return mfUpdateStep; }
  cStateMachine* GetStateMachine() const { return mpStateMachine; }
  /// Time gathered towards the next update step, seconds.
  float GetTimeCount() const { return mfTimeCount; }

  iAIState(const iAIState&) = delete;
  iAIState& operator=(const iAIState&) = delete;

 private:
  int mlId = 0;
  tString msName;
  float mfUpdateStep = 0;
  cStateMachine* mpStateMachine = nullptr;
  float mfTimeCount = 0;
};

/// Owns its states. The first state added is current from the start without being entered.
class cStateMachine {
 public:
  cStateMachine() = default;
  virtual ~cStateMachine();

  cStateMachine(const cStateMachine&) = delete;
  cStateMachine& operator=(const cStateMachine&) = delete;

  /// Runs the current state's fixed steps for afTime seconds; nothing while inactive or
  /// without a state.
  void Update(float afTime);

  /// Takes ownership of apState and registers it under alId with afUpdateStep (seconds, above
  /// 0; the game uses its logic step). An id already registered keeps its first state: the
  /// second one is only kept, to be deleted with the machine, and a warning is logged.
  void AddState(iAIState* apState, const tString& asName, int alId, float afUpdateStep);
  /// Leaves the current state and enters the state alId; nothing for the current id, and a
  /// warning "State %d does not exist!" for an unknown one. Time counters are kept.
  void ChangeState(int alId);

  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }

  /// Null for an unknown id.
  iAIState* GetState(int alId);
  iAIState* CurrentState() const { return mpCurrentState; }

 private:
  bool mbActive = true;
  std::map<int, iAIState*> m_mapStates;
  iAIState* mpCurrentState = nullptr;
  // States whose id was taken already; never run, deleted with the machine.
  std::vector<iAIState*> mvUnregistered;
};

}  // namespace kes
