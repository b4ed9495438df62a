/*
 * Runs the notebook overlay: it owns the notes and tasks, opens, closes and fades the book, and
 * hands drawing, clicks and the back action to the current page of a state machine. Opening takes
 * the pointer over from the inventory or the game view, and closing gives it back before the close
 * callback runs. While the notebook is closed, Update only fades it out, and OnDraw keeps showing
 * the last page until that fade reaches zero. Calls into other modules such as the inventory,
 * sounds and scripts go through mpTargets.
 */
#include "Notebook.h"

#include <algorithm>

#include "Init.h"
#include "NotebookPages.h"
#include "OverlayTargets.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "system/Log.h"

using namespace kes;  // the serializer macros name the member types unqualified

// clang-format off
kBeginSerializeBase(cNotebookNote_GlobalSave)
kSerializeVar(msName, eSerializeType_WString)
kSerializeVar(mbRead, eSerializeType_Bool)
kSerializeVar(msTextCat, eSerializeType_String)
kSerializeVar(msTextEntry, eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cNotebookTask_GlobalSave)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(msText, eSerializeType_WString)
kEndSerialize()

kBeginSerializeBase(cNotebook_GlobalSave)
kSerializeVar(msOnCloseCallback, eSerializeType_String)
kSerializeClassContainer(mlstNotes, cNotebookNote_GlobalSave, eSerializeType_Class)
kSerializeClassContainer(mlstTasks, cNotebookTask_GlobalSave, eSerializeType_Class)
kEndSerialize()
// clang-format on

namespace {
/// The book in the virtual screen: clicks outside it are the back action.
const kes::cRect2f kBookRect(225, 70, 350, 460);
// Position and size must stay equal to kBookRect, which decides whether a click hits the book: x
// 225 to 575 and y 70 to 530.
const kes::cVector3f kBookPos(225, 70, 10);
const kes::cVector2f kBookSize(350, 460);

// Fade rates per second of the notebook and of its book images.
constexpr float kFadeInRate = 2.3f;
constexpr float kFadeOutRate = 2.5f;
constexpr float kBookFadeInRate = 3.5f;
constexpr float kBookFadeOutRate = 3.6f;

constexpr float kAddTaskSubTitleTime = 2.2f;
}  // namespace

cNotebook::cNotebook(cInit* apInit)
    : iUpdateable("Notebook"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame ? apInit->mpGame->GetGraphics()->GetDrawer() : nullptr),
      mpTargets(new cOverlayTargets(apInit)) {
  // Runs before any page has been added, so Reset must not rely on the state machine.
  Reset();
  // Without an engine (a root made for input tests) the notebook keeps its pages but draws nothing.
  mpGfxBackground = CreateOverlayImage(apInit, "notebook_background.bmp");

  const float fStep = mpInit->mpGame ? mpInit->mpGame->GetStepSize() : 1.0f / 60;
  // The pages are made after mpTargets, because the front page already translates its labels
  // through GetTargets in its constructor. The ids given here are the ones ChangeState and
  // GetCurrentPage work with.
  mStateMachine.AddState(new cNotebookState_Front(apInit, this), "Front", kPageFront, fStep);
  mStateMachine.AddState(new cNotebookState_TaskList(apInit, this), "TaskList", kPageTaskList, fStep);
  mStateMachine.AddState(new cNotebookState_NoteList(apInit, this), "NoteList", kPageNoteList, fStep);
  mStateMachine.AddState(new cNotebookState_Note(apInit, this), "Note", kPageNote, fStep);

  const char* vBookImages[] = {"notebook_front.bmp", "notebook_open.bmp"};
  for (int i = 0; i < 2; ++i) {
    mvBookTypes[i].mpGfxObject = CreateOverlayImage(apInit, vBookImages[i]);
  }
  mvBookTypes[0].mfAlpha = 1;
  mvBookTypes[0].mType = eNotebookType_Front;
  mvBookTypes[1].mfAlpha = 0;
  mvBookTypes[1].mType = eNotebookType_Open;
}

cNotebook::~cNotebook() { ClearLists(); }

void cNotebook::SetTargets(cOverlayTargets* apTargets) { mpTargets.reset(apTargets); }

// The lists hold raw pointers, so each object is deleted before its list is emptied. Pointers to
// notes kept elsewhere, such as mpSelectedNote, dangle after this and have to be cleared by the
// caller, as Reset does.
void cNotebook::ClearLists() {
  for (cNotebook_BookTask* pTask : mlstTasks) delete pTask;
  mlstTasks.clear();
  for (cNotebook_Note* pNote : mlstNotes) delete pNote;
  mlstNotes.clear();
}

int cNotebook::GetCurrentPage() const {
  kes::iAIState* pState = mStateMachine.CurrentState();
  return pState ? pState->GetId() : -1;
}

//-----------------------------------------------------------------------------------------

void cNotebook::SetActive(bool abX) {
  mbActive = abX;
  if (mbActive) {
    // Read before the pointer shape is set below, otherwise closing would bring back the
    // notebook's own pointer.
    mLastCrossHairState = mpTargets->GetCrossHairState();
    if (mpTargets->InventoryIsActive()) {
      mbInventoryWasActive = true;
      // The pointer stays where the player had it in the inventory, and closing hands the position
      // back the same way.
      mvMousePos = mpTargets->InventoryMousePos();
      mpTargets->SetInventoryActive(false);
    } else {
      mbInventoryWasActive = false;
    }
    mpTargets->SetCrossHairPos(mvMousePos);
    mpTargets->SetCrossHairState(kCrossHairPointer);

    mBookType = eNotebookType_Front;
    mStateMachine.ChangeState(kPageFront);
    mvBookTypes[0].mfAlpha = 1;
    return;
  }

  if (mbInventoryWasActive) {
    mpTargets->SetInventoryActive(true);
    mpTargets->SetInventoryMousePos(mvMousePos);
  } else {
    mpTargets->SetCrossHairState(mLastCrossHairState);
    mpTargets->SetCrossHairPos(kes::cVector2f(400, 300));
  }
  // Only the first closing after the callback was set runs it: a pending inventory flag or a
  // second closing (the engine closes every module when the main loop ends) must not repeat it.
  mbInventoryWasActive = false;
  if (!msOnCloseCallback.empty()) {
    // The command is built and the member emptied before the script runs, so a script that closes
    // the notebook again finds no callback, and one that sets a new callback keeps it for the next
    // closing.
    kes::tString sCommand = msOnCloseCallback + "()";
    msOnCloseCallback = "";
    mpTargets->RunScriptCommand(sCommand);
  }
}

void cNotebook::SetMousePos(const kes::cVector2f& avPos) {
  mvMousePos = avPos;
  mpTargets->SetCrossHairPos(mvMousePos);
}

void cNotebook::AddMousePos(const kes::cVector2f& avDelta) { MoveOverlayPointer(mvMousePos, avDelta, mpTargets.get()); }

void cNotebook::OnMouseDown(kes::eMButton aButton) {
  if (kes::cMath::PointBoxCollision(mvMousePos, kBookRect)) {
    // The cast holds because all four states added in the constructor derive from iNotebookState.
    if (auto* pPage = static_cast<iNotebookState*>(mStateMachine.CurrentState())) pPage->OnMouseDown(aButton);
  } else {
    OnExit();
  }
}

// The effect depends on the page: the note page goes back to the note list, both lists go back to
// the front page, and the front page closes the notebook. A click outside the book takes the same
// path.
void cNotebook::OnExit() {
  if (auto* pPage = static_cast<iNotebookState*>(mStateMachine.CurrentState())) pPage->OnExit();
}

//-----------------------------------------------------------------------------------------

cNotebook_Note* cNotebook::AddNote(const kes::tWString& asName, const kes::tString& asTextCat,
                                   const kes::tString& asTextEntry) {
  auto* pNote = new cNotebook_Note();
  pNote->msName = asName;
  pNote->msTextCat = asTextCat;
  pNote->msTextEntry = asTextEntry;
  pNote->msText = mpTargets->Translate(asTextCat, asTextEntry);
  // LoadFromGlobal builds its notes without this call, so loading a game does not count them as
  // picked again.
  mpTargets->AddPickedNote();
  mlstNotes.push_back(pNote);
  return pNote;
}

bool cNotebook::NoteExists(const kes::tString& asTextCat, const kes::tString& asTextEntry) const {
  return std::any_of(mlstNotes.begin(), mlstNotes.end(), [&](const cNotebook_Note* pNote) {
    return pNote->msTextCat == asTextCat && pNote->msTextEntry == asTextEntry;
  });
}

void cNotebook::AddTask(const kes::tString& asName, const kes::tWString& asText) {
  if (mpInit->mbDisablePersonalNotes) return;
  for (const cNotebook_BookTask* pTask : mlstTasks) {
    if (pTask->msName == asName) {
      kes::Warning("Notebook task '%s' already exists\n", asName.c_str());
      return;
    }
  }
  auto* pTask = new cNotebook_BookTask();
  pTask->msName = asName;
  pTask->msText = asText;
  mlstTasks.push_back(pTask);

  mpTargets->PlayGuiSound("gui_notebook_add_note");
  mpTargets->AddSubTitle(mpTargets->Translate("Notebook", "AddTask"), kAddTaskSubTitleTime, false);
}

// The scan goes on after a match, which also covers equal names from LoadFromGlobal, where tasks
// are appended without AddTask's duplicate check. An unknown name changes nothing.
void cNotebook::RemoveTask(const kes::tString& asName) {
  for (auto it = mlstTasks.begin(); it != mlstTasks.end();) {
    if ((*it)->msName == asName) {
      delete *it;
      // erase gives the element after the removed one, so the loop steps forward itself only when
      // nothing was removed.
      it = mlstTasks.erase(it);
    } else {
      ++it;
    }
  }
}

//-----------------------------------------------------------------------------------------

void cNotebook::SaveToGlobal(cNotebook_GlobalSave* apSave) {
  apSave->msOnCloseCallback = msOnCloseCallback;
  for (const cNotebook_BookTask* pTask : mlstTasks) {
    cNotebookTask_GlobalSave task;
    task.msName = pTask->msName;
    task.msText = pTask->msText;
    apSave->mlstTasks.Add(task);
  }
  for (const cNotebook_Note* pNote : mlstNotes) {
    cNotebookNote_GlobalSave note;
    note.msName = pNote->msName;
    note.mbRead = pNote->mbRead;
    note.msTextCat = pNote->msTextCat;
    note.msTextEntry = pNote->msTextEntry;
    apSave->mlstNotes.Add(note);
  }
}

// Adds to the lists without emptying them, so a caller that wants just the saved entries has to
// call Reset first. Unlike AddTask it plays no sound and shows no subtitle, and the hover fades
// start at 0.
void cNotebook::LoadFromGlobal(cNotebook_GlobalSave* apSave) {
  msOnCloseCallback = apSave->msOnCloseCallback;
  auto taskIt = apSave->mlstTasks.GetIterator();
  while (taskIt.HasNext()) {
    cNotebookTask_GlobalSave& task = taskIt.Next();
    auto* pTask = new cNotebook_BookTask();
    pTask->msName = task.msName;
    pTask->msText = task.msText;
    mlstTasks.push_back(pTask);
  }
  auto noteIt = apSave->mlstNotes.GetIterator();
  while (noteIt.HasNext()) {
    cNotebookNote_GlobalSave& note = noteIt.Next();
    auto* pNote = new cNotebook_Note();
    pNote->msName = note.msName;
    pNote->mbRead = note.mbRead;
    pNote->msTextCat = note.msTextCat;
    pNote->msTextEntry = note.msTextEntry;
    pNote->msText = mpTargets->Translate(note.msTextCat, note.msTextEntry);
    mlstNotes.push_back(pNote);
  }
}

//-----------------------------------------------------------------------------------------

void cNotebook::Update(float afTimeStep) {
  if (!mbActive) {
    // Clamping gives the exact 0 that OnDraw tests for: from 0.03, a step of 1/60 s takes away
    // about 0.042 and ends at 0, not below.
    mfAlpha = std::max(0.0f, mfAlpha - kFadeOutRate * afTimeStep);
    return;
  }
  mfAlpha = std::min(1.0f, mfAlpha + kFadeInRate * afTimeStep);
  for (cNotebook_BookType& book : mvBookTypes) {
    if (book.mType == mBookType) {
      book.mfAlpha = std::min(1.0f, book.mfAlpha + kBookFadeInRate * afTimeStep);
    } else {
      book.mfAlpha = std::max(0.0f, book.mfAlpha - kBookFadeOutRate * afTimeStep);
    }
  }
  mStateMachine.Update(afTimeStep);
}

void cNotebook::OnDraw() {
  // The null test also covers the pages, which use their own drawer without testing it.
  if (mfAlpha == 0 || mpDrawer == nullptr) return;
  mpDrawer->DrawGfxObject(mpGfxBackground, kes::cVector3f(0, 0, 0), kes::cVector2f(800, 600), kes::cColor(1, mfAlpha));
  for (const cNotebook_BookType& book : mvBookTypes) {
    // The two fades multiply: a notebook at 0.5 with a book image at 0.5 draws that image at 0.25.
    mpDrawer->DrawGfxObject(book.mpGfxObject, kBookPos, kBookSize, kes::cColor(1, mfAlpha * book.mfAlpha));
  }
  if (auto* pPage = static_cast<iNotebookState*>(mStateMachine.CurrentState())) pPage->OnDraw();
}

void cNotebook::Reset() {
  msOnCloseCallback = "";
  mbActive = false;
  mfAlpha = 0;
  ClearLists();
  // The note page must not show a note that is gone.
  mpSelectedNote = nullptr;
}
