/*
 * Implements the notebook's four pages as states: the cover with two entries, the task list, the
 * list of note titles and the text of one note. Entering a page picks the book image and, past the
 * cover, prepares the layout and clears the hover. OnUpdate then finds what lies under the
 * pointer, and OnMouseDown acts on that stored result without a new hit test. The three paged
 * states share two arrow options, index 0 for next and 1 for previous. mpSelectedNote carries the
 * chosen note from the list to the note page.
 */
#include "NotebookPages.h"

#include <algorithm>

#include "Init.h"
#include "OverlayTargets.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "math/Math.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"

namespace {
// Hover fade rates per second.
constexpr float kFrontRise = 1.8f;
constexpr float kContentRise = 2.5f;
constexpr float kOptionFall = 1.3f;
constexpr float kNoteRise = 2.5f;
constexpr float kNoteFall = 2.9f;

// The arrows sit in the book's lower corners.
const kes::cVector3f kNextArrowPos(456, 410, 15);
// With a size of 119 by 120 the left arrow covers x 225 to 344 and the right one 456 to 575, both
// y 410 to 530. They end flush with the book's edges, so a click on an arrow still counts as
// inside the book.
const kes::cVector3f kPrevArrowPos(225, 410, 15);
const kes::cVector2f kArrowSize(119, 120);

// The page number under the book.
const kes::cVector3f kPageNumberPos(400, 490, 16);

// Task list layout: a page is 360 units of rows and gaps.
constexpr float kTaskWidth = 308;
constexpr float kTaskRowHeight = 15;
constexpr float kTaskPageHeight = 360;
constexpr float kTaskGap = 30;
const kes::cVector2f kTaskTextSize(14, 14);

// Note list layout: 11 titles a page, one every 29 units from y 111.
constexpr int kNotesPerPage = 11;
constexpr float kNoteListTop = 111;
constexpr float kNoteListStep = 29;

// Note page layout.
constexpr float kNoteWidth = 320;
constexpr int kNoteRowsPerPage = 22;
const kes::tWString kNewPageMarker = L"[new_page]";

// Without an engine the pages have no fonts and images: they are never drawn then.
kes::iFontData* LoadFont(cInit* apInit, const kes::tString& asFile, int alSize) {
  if (!apInit->mpGame) return nullptr;
  return apInit->mpGame->GetResources()->GetFontManager()->CreateFontData(asFile, alSize, 32, 255);
}

kes::cGraphicsDrawer* Drawer(cInit* apInit) {
  return apInit->mpGame ? apInit->mpGame->GetGraphics()->GetDrawer() : nullptr;
}

kes::cGfxObject* LoadImage(cInit* apInit, const kes::tString& asFile) { return CreateOverlayImage(apInit, asFile); }

kes::cColor Grey(float afValue, float afAlpha) { return kes::cColor(afValue, afValue, afValue, afAlpha); }

/// Draws a wide text as it is (no formatting of its own).
void DrawText(kes::iFontData* apFont, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
              const kes::cColor& aColor, kes::eFontAlign aAlign, const kes::tWString& asText) {
  // The text goes in as an argument of a fixed format, so a percent sign in a note or task is
  // printed and not read as a format code. A null font draws nothing.
  if (apFont) apFont->Draw(avPos, avSize, aColor, aAlign, L"%ls", asText.c_str());
}
}  // namespace

//-----------------------------------------------------------------------------------------

void iNotebookState::UpdateOptions(float afTimeStep, float afRise) {
  // Works out mlSelected anew from the pointer position: the index of the option under it, or -1
  // when none is hit. The click handlers read this index, so it is as fresh as the last update.
  bool bAny = false;
  for (size_t i = 0; i < mvOptions.size(); ++i) {
    cNoteBook_Option& option = mvOptions[i];
    if (kes::cMath::PointBoxCollision(mpNotebook->GetMousePos(), option.mRect)) {
      bAny = true;
      if (mlSelected != static_cast<int>(i)) {
        mlSelected = static_cast<int>(i);
        option.mfAlpha = 0;
      }
      option.mfAlpha = std::min(1.0f, option.mfAlpha + afRise * afTimeStep);
    } else {
      option.mfAlpha = std::max(0.0f, option.mfAlpha - kOptionFall * afTimeStep);
    }
  }
  if (!bAny) mlSelected = -1;
}

void iNotebookState::PlaySound(const kes::tString& asName) { mpNotebook->GetTargets()->PlayGuiSound(asName); }

iNotebookPagedState::iNotebookPagedState(cInit* apInit, cNotebook* apNotebook)
    : iNotebookState(apInit, apNotebook), mpDrawer(Drawer(apInit)) {
  mvOptions.resize(2);
  mvOptions[0].mvPos = kNextArrowPos;
  mvOptions[1].mvPos = kPrevArrowPos;
  for (cNoteBook_Option& option : mvOptions) {
    option.mRect = kes::cRect2f(option.mvPos.x, option.mvPos.y, kArrowSize.x, kArrowSize.y);
  }
  mvArrowGfx[0] = LoadImage(apInit, "notebook_nextpage.bmp");
  mvArrowGfx[1] = LoadImage(apInit, "notebook_prevpage.bmp");
}

// Uses mpDrawer without a null test; cNotebook::OnDraw returns before it reaches a page when there
// is no drawer.
void iNotebookPagedState::DrawArrows(bool abNext, bool abPrev) {
  const kes::cColor color(1, mpNotebook->GetAlpha());
  if (abNext) mpDrawer->DrawGfxObject(mvArrowGfx[0], mvOptions[0].mvPos, kArrowSize, color);
  if (abPrev) mpDrawer->DrawGfxObject(mvArrowGfx[1], mvOptions[1].mvPos, kArrowSize, color);
}

// Turns one page by the arrow under the pointer and answers whether it did. The limits match those
// of the drawn arrows, so a hidden arrow does nothing: with 3 pages alCurrent stays within 0 to 2,
// and with no pages both tests fail at 0.
bool iNotebookPagedState::TurnPage(int& alCurrent, int alCount) {
  if (mlSelected == 1 && alCurrent > 0) {
    --alCurrent;
  } else if (mlSelected == 0 && alCurrent < alCount - 1) {
    ++alCurrent;
  } else {
    return false;
  }
  PlaySound("gui_notebook_page");
  return true;
}

//-----------------------------------------------------------------------------------------
// Front page

cNotebookState_Front::cNotebookState_Front(cInit* apInit, cNotebook* apNotebook)
    : iNotebookState(apInit, apNotebook),
      mpDrawer(Drawer(apInit)),
      mpGfxTextBack(LoadImage(apInit, "notebook_textback.bmp")),
      mpFont(LoadFont(apInit, "verdana.fnt", 16)) {
  const char* vEntries[] = {"TaskList", "PickedNotes"};
  const float vY[] = {220, 280};
  mvOptions.resize(2);
  for (int i = 0; i < 2; ++i) {
    cNoteBook_Option& option = mvOptions[i];
    option.msText = apNotebook->GetTargets()->Translate("Notebook", vEntries[i]);
    option.mvPos = kes::cVector3f(400, vY[i], 70);
    // The label is drawn centred on x 400, so its box starts half the text width to the left: a
    // width of 100 gives x 350 to 450. Without a font the width is 0.
    const float fW = mpFont ? mpFont->GetLength(mvFontSize, option.msText.c_str()) : 0;
    option.mRect = kes::cRect2f(option.mvPos.x - fW / 2, option.mvPos.y, fW, mvFontSize.y + 8);
  }
}

void cNotebookState_Front::OnEnterState(int) {
  mvOptions[0].msText = mpNotebook->GetTargets()->Translate("Notebook", "TaskList");
  mvOptions[1].msText = mpNotebook->GetTargets()->Translate("Notebook", "PickedNotes");
  mpNotebook->SetBookType(eNotebookType_Front);
}

void cNotebookState_Front::OnUpdate(float afTimeStep) { UpdateOptions(afTimeStep, kFrontRise); }

void cNotebookState_Front::OnDraw() {
  const float fAlpha = mpNotebook->GetAlpha();
  for (const cNoteBook_Option& option : mvOptions) {
    const kes::cVector3f& p = option.mvPos;
    if (option.mfAlpha > 0) {
      // The highlight is a brighter copy one unit in front of the normal label and covers it as
      // the hover fade rises. The black copy further down, shifted by (1, 1) and one unit behind,
      // acts as a shadow.
      DrawText(mpFont, p + kes::cVector3f(0, 0, 1), mvFontSize, Grey(0.9f, fAlpha * option.mfAlpha),
               kes::eFontAlign_Center, option.msText);
      mpDrawer->DrawGfxObject(mpGfxTextBack, kes::cVector3f(p.x - 160, p.y - 2, p.z - 1),
                              kes::cVector2f(320, mvFontSize.y + 15), kes::cColor(1, option.mfAlpha * 0.7f));
    }
    DrawText(mpFont, p, mvFontSize, Grey(0.7f, fAlpha * 0.8f), kes::eFontAlign_Center, option.msText);
    DrawText(mpFont, p + kes::cVector3f(1, 1, -1), mvFontSize, Grey(0, fAlpha * 0.8f), kes::eFontAlign_Center,
             option.msText);
  }
}

void cNotebookState_Front::OnMouseDown(kes::eMButton) {
  if (mlSelected == 0) {
    mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageTaskList);
  } else if (mlSelected == 1) {
    mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageNoteList);
  } else {
    return;
  }
  PlaySound("gui_notebook_open");
}

void cNotebookState_Front::OnExit() {
  // The engine also calls the back action once for every module when the main loop ends: a
  // closed notebook has nothing to close then.
  if (mpNotebook->IsActive()) mpNotebook->SetActive(false);
}

//-----------------------------------------------------------------------------------------
// Task list

cNotebookState_TaskList::cNotebookState_TaskList(cInit* apInit, cNotebook* apNotebook)
    : iNotebookPagedState(apInit, apNotebook), mpFont(LoadFont(apInit, "cour.fnt", 14)) {}

// Splits the tasks into pages by their wrapped height; a page holds the inclusive indexes of its
// first and last task. One-row tasks take 15 units and a gap of 30, so eight of them with their
// gaps fill 360. The ninth makes 375, which closes the page as 0 to 7 and starts the next one at
// index 8 with a height of 15.
std::vector<cNotebook_TaskPage> cNotebookState_TaskList::BuildPages(kes::iFontData* apFont,
                                                                    const tNotebook_BookTaskList& alstTasks) {
  std::vector<cNotebook_TaskPage> vPages;
  const int lCount = static_cast<int>(alstTasks.size());
  int lFirst = 0;
  float fHeight = 0;
  int c = 0;
  for (const cNotebook_BookTask* pTask : alstTasks) {
    std::vector<kes::tWString> vRows;
    if (apFont) apFont->GetWordWrapRows(kTaskWidth, kTaskRowHeight, kTaskTextSize, L"- " + pTask->msText, &vRows);
    const float fTaskHeight = static_cast<float>(std::max<size_t>(vRows.size(), 1)) * kTaskRowHeight;
    fHeight += fTaskHeight;
    if (fHeight > kTaskPageHeight) {
      vPages.push_back(cNotebook_TaskPage{lFirst, c - 1});
      lFirst = c;
      fHeight = fTaskHeight;
    }
    // The gap is added after the test, so the gap below a task cannot push that same task to the
    // next page.
    fHeight += kTaskGap;
    ++c;
  }
  if (lFirst < lCount) vPages.push_back(cNotebook_TaskPage{lFirst, lCount - 1});
  return vPages;
}

void cNotebookState_TaskList::OnEnterState(int) {
  // Pages are grouped on entry only; tasks added or removed while the list is open do not regroup
  // them until it is entered again.
  mvPages = BuildPages(mpFont, mpNotebook->GetTasks());
  mlCurrentPage = 0;
  mlSelected = -1;
  mpNotebook->SetBookType(eNotebookType_Open);
}

void cNotebookState_TaskList::OnUpdate(float afTimeStep) { UpdateOptions(afTimeStep, kContentRise); }

void cNotebookState_TaskList::OnDraw() {
  const float fAlpha = mpNotebook->GetAlpha();
  const int lPages = static_cast<int>(mvPages.size());
  // Without tasks there are no pages, so index 0 is already out of range and the text is skipped,
  // while the page number still shows 1.
  if (mpFont && mlCurrentPage < lPages) {
    const cNotebook_TaskPage& page = mvPages[mlCurrentPage];
    float fY = 110;
    int lIdx = 0;
    for (const cNotebook_BookTask* pTask : mpNotebook->GetTasks()) {
      if (lIdx >= page.mlFirstTask && lIdx <= page.mlLastTask) {
        const kes::cColor black(0, 0.9f);
        DrawText(mpFont, kes::cVector3f(242, fY, 70), kTaskTextSize, black, kes::eFontAlign_Left, L"-");
        // The word wrap answers its breaks: one row fewer than it drew.
        const int lBreaks = mpFont->DrawWordWrap(kes::cVector3f(254, fY, 70), kTaskWidth, mfRowHeight, kTaskTextSize,
                                                 black, kes::eFontAlign_Left, pTask->msText);
        // A text with one break was drawn in two rows and takes two row heights plus the gap.
        // mfRowHeight has to agree with kTaskRowHeight, which BuildPages counted with.
        fY += static_cast<float>(lBreaks + 1) * mfRowHeight + kTaskGap;
      }
      ++lIdx;
    }
  }
  if (mpFont)
    mpFont->Draw(kPageNumberPos, kes::cVector2f(15, 15), Grey(0.05f, fAlpha), kes::eFontAlign_Center, L"%d",
                 mlCurrentPage + 1);
  DrawArrows(mlCurrentPage < lPages - 1, mlCurrentPage != 0);
}

void cNotebookState_TaskList::OnMouseDown(kes::eMButton) { TurnPage(mlCurrentPage, static_cast<int>(mvPages.size())); }

void cNotebookState_TaskList::OnExit() {
  mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageFront);
  PlaySound("gui_notebook_close");
}

//-----------------------------------------------------------------------------------------
// Note list

cNotebookState_NoteList::cNotebookState_NoteList(cInit* apInit, cNotebook* apNotebook)
    : iNotebookPagedState(apInit, apNotebook),
      mpGfxTextBack(LoadImage(apInit, "notebook_listtextback.bmp")),
      mpGfxTab(LoadImage(apInit, "notebook_tab.bmp")),
      mpFont(LoadFont(apInit, "verdana.fnt", 14)) {}

// Gives the index of the first title to show. Coming back from a note keeps the list where it was;
// any other entry goes by the number of notes: 11 give 0, 12 give 11 and 24 give 22. The result
// has to be a multiple of 11, because LayOut places the titles by index modulo 11.
int cNotebookState_NoteList::FirstShownNote(int alNotes, int alLastState, int alCurrentFirst) {
  if (alLastState == cNotebook::kPageNote) return alCurrentFirst;
  // Divides by one more than a page holds, so that 12 to 22 notes open on the second page.
  return alNotes / (kNotesPerPage + 1) * kNotesPerPage;
}

// Notes of different pages share the same eleven boxes, so a box means something only together
// with the shown range. Boxes are 26 high and 29 apart, so those of one page never overlap. The
// eleventh starts at 111 + 290 + 6 = 407 and ends at 433, which reaches into the arrows that begin
// at y 410.
void cNotebookState_NoteList::LayOut(const tNotebook_NoteList& alstNotes) {
  int k = 0;
  for (cNotebook_Note* pNote : alstNotes) {
    const float fY = kNoteListTop + kNoteListStep * static_cast<float>(k % kNotesPerPage);
    pNote->mRect = kes::cRect2f(242, fY + 6, 300, 26);
    ++k;
  }
}

void cNotebookState_NoteList::OnEnterState(int alLastState) {
  mpNotebook->SetBookType(eNotebookType_Open);
  // The note remembered from the last visit may have been deleted by a reset since, so it is
  // dropped on entry.
  mpMouseOverNote = nullptr;
  mlFirstNote = FirstShownNote(static_cast<int>(mpNotebook->GetNotes().size()), alLastState, mlFirstNote);
  LayOut(mpNotebook->GetNotes());
  mlSelected = -1;
}

void cNotebookState_NoteList::OnUpdate(float afTimeStep) {
  mpMouseOverNote = nullptr;
  int lIdx = 0;
  for (cNotebook_Note* pNote : mpNotebook->GetNotes()) {
    // Only notes of the shown page are tested, since hidden ones have the same boxes; the fades of
    // hidden notes stand still.
    if (lIdx >= mlFirstNote && lIdx < mlFirstNote + mlNotesPerPage) {
      if (kes::cMath::PointBoxCollision(mpNotebook->GetMousePos(), pNote->mRect)) mpMouseOverNote = pNote;
      if (pNote == mpMouseOverNote) {
        pNote->mfAlpha = std::min(1.0f, pNote->mfAlpha + kNoteRise * afTimeStep);
      } else {
        pNote->mfAlpha = std::max(0.0f, pNote->mfAlpha - kNoteFall * afTimeStep);
      }
    }
    ++lIdx;
  }
  UpdateOptions(afTimeStep, kContentRise);
}

void cNotebookState_NoteList::OnDraw() {
  const float fAlpha = mpNotebook->GetAlpha();
  int lIdx = 0;
  for (const cNotebook_Note* pNote : mpNotebook->GetNotes()) {
    if (lIdx >= mlFirstNote && lIdx < mlFirstNote + mlNotesPerPage) {
      const kes::cRect2f& r = pNote->mRect;
      mpDrawer->DrawGfxObject(mpGfxTab, kes::cVector3f(225, r.y, 68), kes::cVector2f(14, r.h + 3),
                              kes::cColor(1, fAlpha));
      // The dark and the light title cross-fade: at a hover fade of 0.25 the dark one is drawn at
      // 0.75 * 0.9 = 0.675 and the light one at 0.25, each times the notebook's alpha.
      if (pNote->mfAlpha < 1) {
        DrawText(mpFont, kes::cVector3f(r.x, r.y, 70), mvFontSize, kes::cColor(0, (1 - pNote->mfAlpha) * fAlpha * 0.9f),
                 kes::eFontAlign_Left, pNote->msName);
      }
      if (pNote->mfAlpha > 0) {
        const float a = pNote->mfAlpha * fAlpha;
        const float fW = mpFont ? mpFont->GetLength(mvFontSize, pNote->msName.c_str()) : 0;
        mpDrawer->DrawGfxObject(mpGfxTextBack, kes::cVector3f(r.x - 10, r.y, 69), kes::cVector2f(fW + 20, r.h - 2),
                                kes::cColor(1, a * 0.7f));
        DrawText(mpFont, kes::cVector3f(r.x, r.y, 70), mvFontSize, Grey(0.85f, a), kes::eFontAlign_Left, pNote->msName);
      }
    }
    ++lIdx;
  }
  if (mpFont)
    mpFont->Draw(kPageNumberPos, kes::cVector2f(17, 17), Grey(0.05f, fAlpha), kes::eFontAlign_Center, L"%d",
                 mlFirstNote / mlNotesPerPage + 1);
  const int lNotes = static_cast<int>(mpNotebook->GetNotes().size());
  DrawArrows(mlFirstNote < lNotes - mlNotesPerPage, mlFirstNote != 0);
}

void cNotebookState_NoteList::OnMouseDown(kes::eMButton) {
  // A title under an arrow opens its note and turns the list page as well.
  if (mpMouseOverNote) {
    // Set before the state change, because the note page wraps this note's text when it is
    // entered.
    mpNotebook->mpSelectedNote = mpMouseOverNote;
    mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageNote);
    PlaySound("gui_notebook_open");
  }
  const int lNotes = static_cast<int>(mpNotebook->GetNotes().size());
  // mlFirstNote counts notes, not pages, so TurnPage does not fit here; each turn moves it by a
  // whole page of titles.
  if (mlSelected == 1 && mlFirstNote > 0) {
    mlFirstNote = std::max(0, mlFirstNote - mlNotesPerPage);
    PlaySound("gui_notebook_page");
  } else if (mlSelected == 0 && mlFirstNote < lNotes - mlNotesPerPage) {
    mlFirstNote += mlNotesPerPage;
    PlaySound("gui_notebook_page");
  }
}

void cNotebookState_NoteList::OnExit() {
  mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageFront);
  PlaySound("gui_notebook_close");
}

//-----------------------------------------------------------------------------------------
// Note page

cNotebookState_Note::cNotebookState_Note(cInit* apInit, cNotebook* apNotebook)
    : iNotebookPagedState(apInit, apNotebook), mpFont(LoadFont(apInit, "cour.fnt", 14)) {}

// Splits the wrapped rows into pages of up to 22, each with a start and an end one past its last
// row. A row holding the marker ends the page and is left out whole, with any text beside it. For
// 30 rows with the marker at index 5 the pages are 0 to 5, 6 to 28 and 28 to 30.
std::vector<cNotePage> cNotebookState_Note::BuildPages(const std::vector<kes::tWString>& avRows) {
  std::vector<cNotePage> vPages;
  const int lRows = static_cast<int>(avRows.size());
  int lStart = 0;
  int n = 0;
  for (const kes::tWString& sRow : avRows) {
    if (sRow.find(kNewPageMarker) != kes::tWString::npos) {
      if (n >= 1) {
        vPages.push_back(cNotePage{lStart, lStart + n});
        lStart += n + 1;
      } else {
        // A marker at the very start, right after another marker or right after a full page makes
        // no empty page; only its row is skipped.
        ++lStart;
      }
      n = 0;
      continue;
    }
    if (++n == kNoteRowsPerPage) {
      vPages.push_back(cNotePage{lStart, lStart + kNoteRowsPerPage});
      lStart += kNoteRowsPerPage;
      n = 0;
    }
  }
  if (lStart < lRows) vPages.push_back(cNotePage{lStart, lRows});
  return vPages;
}

void cNotebookState_Note::OnEnterState(int) {
  mpNotebook->SetBookType(eNotebookType_Open);
  mvRows.clear();
  mvPages.clear();
  if (mpNotebook->mpSelectedNote && mpFont) {
    mpFont->GetWordWrapRows(kNoteWidth, mvFontSize.y + 2, mvFontSize, mpNotebook->mpSelectedNote->msText, &mvRows);
  }
  mvPages = BuildPages(mvRows);
  mlCurrentPage = 0;
  mlSelected = -1;
}

void cNotebookState_Note::OnUpdate(float afTimeStep) { UpdateOptions(afTimeStep, kContentRise); }

void cNotebookState_Note::OnDraw() {
  const float fAlpha = mpNotebook->GetAlpha();
  const int lPages = static_cast<int>(mvPages.size());
  // A note without a page (its rows all page markers) shows no text.
  if (mlCurrentPage < lPages) {
    const cNotePage& page = mvPages[mlCurrentPage];
    float fY = 107;
    for (int i = page.mlStart; i < page.mlEnd; ++i) {
      DrawText(mpFont, kes::cVector3f(235, fY, 70), mvFontSize, kes::cColor(0, fAlpha), kes::eFontAlign_Left,
               mvRows[i]);
      fY += mvFontSize.y + 2;
    }
  }
  if (mpFont)
    mpFont->Draw(kPageNumberPos, kes::cVector2f(15, 15), Grey(0.05f, fAlpha), kes::eFontAlign_Center, L"%d",
                 mlCurrentPage + 1);
  // Without the test for pages, 0 != -1 would offer a next arrow on a note that has no page.
  DrawArrows(lPages > 0 && mlCurrentPage != lPages - 1, mlCurrentPage != 0);
}

void cNotebookState_Note::OnMouseDown(kes::eMButton) { TurnPage(mlCurrentPage, static_cast<int>(mvPages.size())); }

void cNotebookState_Note::OnExit() {
  // The note list then gets kPageNote as its last state and so stays on the page it had.
  mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageNoteList);
  PlaySound("gui_notebook_open");
}
