#include "Notebook.h"

#include "ai/StateMachine.h"

namespace {
// A page that shows nothing yet.
class cNotebookPage : public kes::iAIState {
 public:
  void OnUpdate(float) override {}
  void OnEnterState(int) override {}
  void OnLeaveState(int) override {}
};
}  // namespace

cNotebook::cNotebook(cInit* apInit)
    : iUpdateable("Notebook"), mpInit(apInit), mpStateMachine(new kes::cStateMachine()) {
  const char* vNames[] = {"Front", "TaskList", "NoteList", "Note"};
  for (int i = 0; i < 4; ++i) mpStateMachine->AddState(new cNotebookPage(), vNames[i], i, 1.0f / 60.0f);
}

cNotebook::~cNotebook() { delete mpStateMachine; }
