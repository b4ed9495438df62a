#pragma once
// The notebook's four pages (front page, task list, note list, one note) as states of its state
// machine, and the rules by which the three content pages split what they show into pages of
// the book.

#include <vector>

#include "Notebook.h"
#include "ai/StateMachine.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
class iFontData;
}  // namespace kes

class cInit;
class cNotebook;

/// One clickable place on a page: a front-page choice or a page arrow.
class cNoteBook_Option {
 public:
  kes::tWString msText;
  kes::cVector3f mvPos;
  kes::cRect2f mRect;
  /// Hover fade, 0 to 1.
  float mfAlpha = 0;
};

/// The tasks on one page of the task list, first and last inclusive, in list order.
class cNotebook_TaskPage {
 public:
  int mlFirstTask = 0;
  int mlLastTask = 0;
};

/// The rows of one page of a note: mlStart up to but not including mlEnd.
class cNotePage {
 public:
  int mlStart = 0;
  int mlEnd = 0;
};

/// A page of the notebook. The notebook hands it its clicks, back action and drawing.
class iNotebookState : public kes::iAIState {
 public:
  iNotebookState(cInit* apInit, cNotebook* apNotebook) : mpInit(apInit), mpNotebook(apNotebook) {}

  void OnLeaveState(int) override {}
  virtual void OnMouseDown(kes::eMButton aButton) = 0;
  virtual void OnDraw() = 0;
  /// The back action on this page.
  virtual void OnExit() = 0;

  const std::vector<cNoteBook_Option>& GetOptions() const { return mvOptions; }
  int GetSelected() const { return mlSelected; }

 protected:
  /// Hover of the options under the notebook's pointer; afRise is the fade-in rate per second.
  void UpdateOptions(float afTimeStep, float afRise);
  void PlaySound(const kes::tString& asName);

  cInit* mpInit;
  cNotebook* mpNotebook;
  std::vector<cNoteBook_Option> mvOptions;
  int mlSelected = -1;
};

/// A content page with the next-page (option 0) and previous-page (option 1) arrows.
class iNotebookPagedState : public iNotebookState {
 public:
  iNotebookPagedState(cInit* apInit, cNotebook* apNotebook);

 protected:
  /// Draws the arrows wanted, at the notebook's fade.
  void DrawArrows(bool abNext, bool abPrev);
  /// Turns a page of a paged list from the arrow clicked; true when it turned.
  bool TurnPage(int& alCurrent, int alCount);

  kes::cGraphicsDrawer* mpDrawer;
  kes::cGfxObject* mvArrowGfx[2];
};

class cNotebookState_Front : public iNotebookState {
 public:
  cNotebookState_Front(cInit* apInit, cNotebook* apNotebook);
  void OnUpdate(float afTimeStep) override;
  void OnEnterState(int alLastState) override;
  void OnMouseDown(kes::eMButton aButton) override;
  void OnDraw() override;
  void OnExit() override;

 private:
  kes::cGraphicsDrawer* mpDrawer;
  kes::cGfxObject* mpGfxTextBack;
  kes::iFontData* mpFont;
  kes::cVector2f mvFontSize = kes::cVector2f(21, 21);
};

class cNotebookState_TaskList : public iNotebookPagedState {
 public:
  cNotebookState_TaskList(cInit* apInit, cNotebook* apNotebook);
  void OnUpdate(float afTimeStep) override;
  void OnEnterState(int alLastState) override;
  void OnMouseDown(kes::eMButton aButton) override;
  void OnDraw() override;
  void OnExit() override;

  /// Splits the tasks into pages by the height their texts take (with "- " before each) at
  /// the list's width and size.
  static std::vector<cNotebook_TaskPage> BuildPages(kes::iFontData* apFont, const tNotebook_BookTaskList& alstTasks);
  const std::vector<cNotebook_TaskPage>& GetPages() const { return mvPages; }
  int GetCurrentPage() const { return mlCurrentPage; }

 private:
  kes::iFontData* mpFont;
  float mfRowHeight = 15;
  int mlCurrentPage = 0;
  std::vector<cNotebook_TaskPage> mvPages;
};

class cNotebookState_NoteList : public iNotebookPagedState {
 public:
  cNotebookState_NoteList(cInit* apInit, cNotebook* apNotebook);
  void OnUpdate(float afTimeStep) override;
  void OnEnterState(int alLastState) override;
  void OnMouseDown(kes::eMButton aButton) override;
  void OnDraw() override;
  void OnExit() override;

  /// The first note shown on entering the list with alNotes notes from the page alLastState:
  /// kept when coming back from a note, else the page of the newest notes.
  static int FirstShownNote(int alNotes, int alLastState, int alCurrentFirst);
  /// Lays out every note's line on its list page.
  static void LayOut(const tNotebook_NoteList& alstNotes);
  int GetFirstNote() const { return mlFirstNote; }
  cNotebook_Note* GetMouseOverNote() const { return mpMouseOverNote; }

 private:
  kes::cGfxObject* mpGfxTextBack;
  kes::cGfxObject* mpGfxTab;
  int mlNotesPerPage = 11;
  int mlFirstNote = 0;
  kes::iFontData* mpFont;
  kes::cVector2f mvFontSize = kes::cVector2f(14, 14);
  cNotebook_Note* mpMouseOverNote = nullptr;
};

class cNotebookState_Note : public iNotebookPagedState {
 public:
  cNotebookState_Note(cInit* apInit, cNotebook* apNotebook);
  void OnUpdate(float afTimeStep) override;
  void OnEnterState(int alLastState) override;
  void OnMouseDown(kes::eMButton aButton) override;
  void OnDraw() override;
  void OnExit() override;

  /// Splits rows into pages of at most 22; a row holding "[new_page]" starts a new page and is
  /// never shown. Rows that are all markers give no page.
  static std::vector<cNotePage> BuildPages(const std::vector<kes::tWString>& avRows);
  const std::vector<kes::tWString>& GetRows() const { return mvRows; }
  const std::vector<cNotePage>& GetPages() const { return mvPages; }
  int GetCurrentPage() const { return mlCurrentPage; }

 private:
  kes::iFontData* mpFont;
  std::vector<kes::tWString> mvRows;
  std::vector<cNotePage> mvPages;
  int mlCurrentPage = 0;
  int mlMaxRows = 22;
  kes::cVector2f mvFontSize = kes::cVector2f(14, 14);
};
