// The state machine: fixed-step timing, the order of leaving and entering states, ids, and the
// AI module that owns the node generator.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "AIRig.h"
#include "ai/AI.h"
#include "ai/AINodeGenerator.h"
#include "ai/StateMachine.h"

using namespace kes;

namespace {

/// Writes every call into a shared journal, as "<name> update 0.5", "<name> enter 0", ...
class cJournalState : public iAIState {
 public:
  // apAlive counts the states not yet deleted; null leaves them uncounted. The name is not known
  // here: AddState sets it later, so Add asks for it on each call.
  cJournalState(std::vector<std::string>* apJournal, int* apAlive = nullptr) : mpJournal(apJournal), mpAlive(apAlive) {
    if (mpAlive) ++*mpAlive;
  }
  ~cJournalState() override {
    if (mpAlive) --*mpAlive;
  }
  void OnUpdate(float afTimeStep) override { Add("update " + std::to_string(afTimeStep)); }
  void OnEnterState(int alLastState) override { Add("enter " + std::to_string(alLastState)); }
  void OnLeaveState(int alNextState) override { Add("leave " + std::to_string(alNextState)); }

 private:
  void Add(const std::string& asText) { mpJournal->push_back(GetName() + " " + asText); }
  std::vector<std::string>* mpJournal;
  int* mpAlive;
};

}  // namespace

TEST_CASE("the current state runs in fixed steps and keeps what is left over") {
  // 1.25 + 0.25 gives a third update with nothing left, so reaching the interval exactly is
  // enough. 0.3 + 0.3 = 0.6 gives one update and carries 0.1 over.
  struct {
    std::vector<float> steps;
    int updates;
    float left;
  } cases[] = {
      {{1.25f}, 2, 0.25f}, {{1.25f, 0.25f}, 3, 0.0f}, {{0.3f}, 0, 0.3f}, {{0.3f, 0.3f}, 1, 0.1f}, {{0.5f}, 1, 0.0f},
  };
  for (const auto& c : cases) {
    std::vector<std::string> vJournal;
    cStateMachine machine;
    machine.AddState(new cJournalState(&vJournal), "walk", 0, 0.5f);
    for (float fStep : c.steps) machine.Update(fStep);
    INFO("steps " << c.steps.size() << " first " << c.steps[0]);
    // Checks the argument as well as the count: OnUpdate gets the fixed interval of 0.5, not the
    // time passed to the machine.
    CHECK(vJournal == std::vector<std::string>(c.updates, "walk update 0.500000"));
    CHECK(machine.CurrentState()->GetTimeCount() == doctest::Approx(c.left));
  }

  SUBCASE("a state runs the same loop by itself") {
    std::vector<std::string> vJournal;
    cStateMachine machine;
    machine.AddState(new cJournalState(&vJournal), "zero", 0, 0.5f);
    machine.AddState(new cJournalState(&vJournal), "one", 1, 0.25f);
    // State 1 is not the current one, yet it runs when called directly: 0.6 holds two intervals of
    // 0.25 and leaves 0.1. State 0 gathers nothing from this.
    machine.GetState(1)->Update(0.6f);
    CHECK(vJournal == std::vector<std::string>{"one update 0.250000", "one update 0.250000"});
    CHECK(machine.GetState(1)->GetTimeCount() == doctest::Approx(0.1f));
    CHECK(machine.GetState(0)->GetTimeCount() == 0);
  }

  SUBCASE("an inactive machine and a machine without states do nothing") {
    std::vector<std::string> vJournal;
    cStateMachine empty;
    empty.Update(1);
    cStateMachine machine;
    machine.AddState(new cJournalState(&vJournal), "walk", 0, 0.5f);
    machine.SetActive(false);
    // Time passed while inactive is dropped, not saved up; otherwise switching the machine on
    // again would release four updates at once.
    machine.Update(2);
    CHECK(vJournal.empty());
    CHECK(machine.CurrentState()->GetTimeCount() == 0);
  }

  SUBCASE("an interval that is not above 0 updates once per step instead of hanging") {
    std::vector<std::string> vJournal;
    physrig::cLogCapture log("ai_state_zero");
    cStateMachine machine;
    // Taking 0 off the counter would never bring it below the interval. The single update gets the
    // whole 0.25 instead.
    machine.AddState(new cJournalState(&vJournal), "stuck", 3, 0);
    machine.Update(0.25f);
    CHECK(vJournal == std::vector<std::string>{"stuck update 0.250000"});
    CHECK(log.Has("WARNING: State 3 ('stuck') has an update interval of 0.000000"));
  }
}

TEST_CASE("changing state leaves the old one, then enters the new one, and keeps time counters") {
  std::vector<std::string> vJournal;
  physrig::cLogCapture log("ai_state_change");
  cStateMachine machine;
  machine.ChangeState(0);  // no state yet
  CHECK(log.Has("WARNING: State 0 does not exist!\n"));

  machine.AddState(new cJournalState(&vJournal), "zero", 0, 0.5f);
  machine.AddState(new cJournalState(&vJournal), "one", 1, 0.5f);
  machine.AddState(new cJournalState(&vJournal), "two", 2, 0.5f);
  // The first state added is current without having been entered.
  REQUIRE(machine.CurrentState() == machine.GetState(0));
  CHECK(vJournal.empty());
  CHECK(machine.GetState(1)->GetName() == "one");
  CHECK(machine.GetState(1)->GetId() == 1);
  CHECK(machine.GetState(1)->GetStateMachine() == &machine);
  CHECK(machine.GetState(7) == nullptr);

  // 0.3 stays below the interval, so it is only stored. Changing to the state that is already
  // current then neither leaves nor enters it.
  machine.Update(0.3f);
  machine.ChangeState(0);
  CHECK(vJournal.empty());

  machine.ChangeState(2);
  // OnLeaveState is told the id that comes next, OnEnterState the id that was left.
  CHECK(vJournal == std::vector<std::string>{"zero leave 2", "two enter 0"});
  CHECK(machine.CurrentState() == machine.GetState(2));

  vJournal.clear();
  // An unknown id is turned down before anything is left, so the machine keeps a valid current
  // state.
  machine.ChangeState(9);
  CHECK(log.Has("WARNING: State 9 does not exist!\n"));
  CHECK(machine.CurrentState() == machine.GetState(2));
  CHECK(vJournal.empty());

  // Time gathered before the change is still there when the state comes back.
  machine.ChangeState(0);
  // Drops the leave and enter entries of the change back. The 0.3 stored earlier plus 0.2 then
  // makes one full interval, which shows that neither leaving nor entering resets the counter.
  vJournal.clear();
  machine.Update(0.2f);
  CHECK(vJournal == std::vector<std::string>{"zero update 0.500000"});
}

TEST_CASE("a second state with a used id is not registered and is deleted with the machine") {
  std::vector<std::string> vJournal;
  // Lives outside the inner block because the states write to it as the machine deletes them.
  int lAlive = 0;
  physrig::cLogCapture log("ai_state_dup");
  {
    cStateMachine machine;
    machine.AddState(new cJournalState(&vJournal, &lAlive), "first", 4, 0.5f);
    // The pointer is kept because GetState(4) returns the first state and cannot reach this one.
    cJournalState* pSecond = new cJournalState(&vJournal, &lAlive);
    machine.AddState(pSecond, "second", 4, 0.25f);
    CHECK(machine.GetState(4)->GetName() == "first");
    CHECK(pSecond->GetName() == "second");  // its fields were set all the same
    CHECK(pSecond->GetUpdateStep() == 0.25f);
    CHECK(log.Has("State 4 ('first') is already taken; state 'second' is not added"));
    // With its interval of 0.25 the second state would have added two entries here if the machine
    // ran it.
    machine.Update(0.5f);
    CHECK(vJournal == std::vector<std::string>{"first update 0.500000"});
    // The refused state is still alive, so reading pSecond above was valid. The machine owns it
    // from AddState on, and a caller that deleted it after the refusal would free it twice.
    CHECK(lAlive == 2);
  }
  CHECK(lAlive == 0);
}

TEST_CASE("the AI module is the updateable KES_AI and owns the node generator") {
  cAI ai;
  ai.Init();
  CHECK(ai.GetName() == "KES_AI");
  CHECK(ai.GetNodeGenerator() != nullptr);
  // Update and Reset have no visible result to check here; the test asks that they run through
  // after Init.
  ai.Update(1.0f / 60);
  ai.Reset();
}
