#pragma once
// The player's notebook: a full-screen overlay in which the notes picked up so far and the
// tasks the map scripts set are read, page by page. It keeps the notes and tasks for the whole
// game (they go into the saved game through cNotebook_GlobalSave) and runs its four pages
// (NotebookPages.h) as the states of a state machine.

#include <list>
#include <memory>

#include "ai/StateMachine.h"
#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/Container.h"
#include "system/SerializeClass.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;
class cOverlayTargets;

/// Which book image a page wants: the closed cover or the open book.
enum eNotebookType { eNotebookType_Front = 0, eNotebookType_Open = 1, eNotebookType_LastEnum };

/// One picked note. Its text is looked up in the language file when the note is made, and
/// again when a saved game is loaded.
class cNotebook_Note {
 public:
  kes::tWString msName;
  kes::tWString msText;
  /// Kept through saves; nothing reads it.
  bool mbRead = false;
  /// Hover fade in the note list, 0 to 1.
  float mfAlpha = 0;
  /// The note's line in the note list (virtual screen units), laid out when the list opens.
  kes::cRect2f mRect;
  kes::tString msTextCat;
  kes::tString msTextEntry;
};

/// One task; its name is unique in the notebook.
class cNotebook_BookTask {
 public:
  kes::tString msName;
  kes::tWString msText;
};

/// One of the two book images with its cross-fade.
class cNotebook_BookType {
 public:
  kes::cGfxObject* mpGfxObject = nullptr;
  float mfAlpha = 0;
  eNotebookType mType = eNotebookType_Front;
};

// clang-format off
/// A note as the saved game keeps it: its text is looked up again on loading.
class cNotebookNote_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cNotebookNote_GlobalSave)
 public:
  cNotebookNote_GlobalSave() = default;
  cNotebookNote_GlobalSave(const cNotebookNote_GlobalSave& aOther) = default;
  cNotebookNote_GlobalSave& operator=(const cNotebookNote_GlobalSave& aOther) = default;

  kes::tWString msName;
  bool mbRead = false;
  kes::tString msTextCat;
  kes::tString msTextEntry;
};

class cNotebookTask_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cNotebookTask_GlobalSave)
 public:
  kes::tString msName;
  kes::tWString msText;
};

/// The notebook in the saved game: the close callback, the notes and the tasks in list order.
class cNotebook_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cNotebook_GlobalSave)
 public:
  kes::tString msOnCloseCallback;
  kes::cContainerList<cNotebookNote_GlobalSave> mlstNotes;
  kes::cContainerList<cNotebookTask_GlobalSave> mlstTasks;
};
// clang-format on

typedef std::list<cNotebook_Note*> tNotebook_NoteList;
typedef std::list<cNotebook_BookTask*> tNotebook_BookTaskList;

class cNotebook final : public kes::iUpdateable {
 public:
  /// Page ids of the state machine.
  enum { kPageFront = 0, kPageTaskList = 1, kPageNoteList = 2, kPageNote = 3 };

  /// Makes the images, fonts and pages; they are kept for the whole run.
  explicit cNotebook(cInit* apInit);
  ~cNotebook();

  cNotebook(const cNotebook&) = delete;
  cNotebook& operator=(const cNotebook&) = delete;

  /// Opens (on the front page) or closes the notebook. Closing runs the close callback once.
  /// Called again with the value it has, it does the same steps again.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  // Pointer, in the 800 by 600 virtual screen; the input router feeds it.
  void SetMousePos(const kes::cVector2f& avPos);
  void AddMousePos(const kes::cVector2f& avDelta);
  const kes::cVector2f& GetMousePos() const { return mvMousePos; }
  /// A click inside the book goes to the page; outside it acts as the back action.
  void OnMouseDown(kes::eMButton aButton);
  void OnMouseUp(kes::eMButton) {}

  // Notes: never removed during a game.
  /// Makes a note titled asName whose text is the language file's (category, entry), counts
  /// it as picked and appends it. Duplicates are allowed.
  cNotebook_Note* AddNote(const kes::tWString& asName, const kes::tString& asTextCat, const kes::tString& asTextEntry);
  /// True when a note has exactly that category and entry.
  bool NoteExists(const kes::tString& asTextCat, const kes::tString& asTextEntry) const;
  void RemoveNote(const kes::tString&) {}
  const tNotebook_NoteList& GetNotes() const { return mlstNotes; }

  // Tasks.
  /// Appends a task with a sound and a subtitle; nothing at all while personal notes are
  /// disabled, a warning for a name already there.
  void AddTask(const kes::tString& asName, const kes::tWString& asText);
  void RemoveTask(const kes::tString& asName);
  const tNotebook_BookTaskList& GetTasks() const { return mlstTasks; }

  void SetBookType(eNotebookType aType) { mBookType = aType; }
  eNotebookType GetBookType() const { return mBookType; }
  /// The current page's id, or -1.
  int GetCurrentPage() const;
  /// The page shown: 0 front, 1 task list, 2 note list, 3 note.
  kes::cStateMachine* GetStateMachine() { return &mStateMachine; }
  float GetAlpha() const { return mfAlpha; }
  const cNotebook_BookType& GetBookImage(int alIdx) const { return mvBookTypes[alIdx]; }

  /// Copies the close callback, the tasks and the notes into the record.
  void SaveToGlobal(cNotebook_GlobalSave* apSave);
  /// Appends the record's tasks and notes (texts looked up anew) and takes its callback.
  void LoadFromGlobal(cNotebook_GlobalSave* apSave);

  /// Replaces the targets of its calls into the other modules (tests); the notebook owns them.
  void SetTargets(cOverlayTargets* apTargets);
  cOverlayTargets* GetTargets() { return mpTargets.get(); }

  void OnDraw() override;
  void Update(float afTimeStep) override;
  /// The back action: handled by the current page.
  void OnExit() override;
  /// Empties the notes, tasks and close callback and closes at once (no fade, no callback).
  void Reset() override;

  /// Read and written by the pages and the item that opens the notebook on a note.
  cNotebook_Note* mpSelectedNote = nullptr;
  /// A script function run as "name()" when the notebook next closes; empty for none.
  kes::tString msOnCloseCallback;

 private:
  void ClearLists();

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  std::unique_ptr<cOverlayTargets> mpTargets;
  kes::cGfxObject* mpGfxBackground = nullptr;
  kes::cStateMachine mStateMachine;
  bool mbActive = false;
  float mfAlpha = 0;
  cNotebook_BookType mvBookTypes[2];
  eNotebookType mBookType = eNotebookType_Front;
  int mLastCrossHairState = 0;
  bool mbInventoryWasActive = false;
  tNotebook_BookTaskList mlstTasks;
  tNotebook_NoteList mlstNotes;
  kes::cVector2f mvMousePos = kes::cVector2f(0, 0);
};
