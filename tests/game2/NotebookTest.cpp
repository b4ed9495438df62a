// The notebook: its pages and their paging by mouse and keys, notes and tasks added and read,
// opening over the inventory, the one-shot close callback, the saved record, a frame drawn, and
// the contrast of its texts as drawn.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Notebook.h"
#include "NotebookPages.h"
#include "OverlayRig.h"

namespace {

using overlayrig::cRecordingTargets;
using Calls = std::vector<std::string>;

/// Note texts: a short one, one of 45 one-word rows, one with a page marker as its tenth row.
std::string NoteTexts() {
  std::string sLong, sMarked;
  // The 45 rows fill two pages of 22 and leave one row for a third; the empty row that the last
  // break may add goes on that third page too.
  for (int i = 0; i < 45; ++i) sLong += "row" + std::to_string(i) + "[br]";
  for (int i = 0; i < 12; ++i) sMarked += (i == 9 ? std::string("[new_page]") : "line" + std::to_string(i)) + "[br]";
  return "<Entry Name=\"Short\">A short note.</Entry><Entry Name=\"Long\">" + sLong +
         "</Entry><Entry Name=\"Marked\">" + sMarked + "</Entry>";
}

// The rig is declared first, so it is destroyed last and outlives the notebook built on its cInit.
// mpTargets is a plain pointer to what SetTargets was given, kept here to read the recorded calls
// and to set the faked inventory and crosshair; the fixture does not delete it.
struct cNotebookFixture {
  overlayrig::cOverlayRig mRig{"notebook"};
  std::unique_ptr<cNotebook> mpNotebook;
  cRecordingTargets* mpTargets = nullptr;

  cNotebookFixture() {
    mRig.Index(NoteTexts());
    mpNotebook = std::make_unique<cNotebook>(mRig.Init());
    mpTargets = new cRecordingTargets(mRig.Init());
    mpNotebook->SetTargets(mpTargets);
  }
  int Page() const { return mpNotebook->GetCurrentPage(); }
  // The cast is unchecked, so the caller must pair the class with its page id: 0 is the front
  // page, 2 the note list and 3 the note page.
  template <class T>
  T* PageState(int alId) {
    return static_cast<T*>(mpNotebook->GetStateMachine()->GetState(alId));
  }
  /// Puts the pointer at the point and lets the page see it (one step of hover).
  void Click(float x, float y) {
    mpNotebook->SetMousePos(kes::cVector2f(x, y));
    mpNotebook->Update(mRig.Game()->GetStepSize());
    // Just the press is sent and no release, so these tests rely on the pages acting when the
    // button goes down.
    mpNotebook->OnMouseDown(kes::eMButton_Left);
  }
  /// The centre of a content page's arrow: 0 next, 1 previous.
  static kes::cVector2f Arrow(int alIdx) { return alIdx == 0 ? kes::cVector2f(500, 450) : kes::cVector2f(260, 450); }
};

}  // namespace

TEST_CASE("notebook pages are registered in order with the logic step as their interval") {
  cNotebookFixture f;
  const char* vNames[] = {"Front", "TaskList", "NoteList", "Note"};
  // The loop index is the page id. Other tests mix plain numbers with the kPage constants, so
  // changing the order of registration breaks them too.
  for (int i = 0; i < 4; ++i) {
    kes::iAIState* pState = f.mpNotebook->GetStateMachine()->GetState(i);
    REQUIRE(pState != nullptr);
    CHECK(pState->GetName() == vNames[i]);
    CHECK(pState->GetUpdateStep() == doctest::Approx(f.mRig.Game()->GetStepSize()));
  }
  CHECK(f.Page() == cNotebook::kPageFront);
}

TEST_CASE("notebook tasks: added with a sound and a subtitle, refused as duplicates, off when disabled") {
  cNotebookFixture f;
  f.mpNotebook->AddTask("door", L"Open the door");
  // Take hands out the calls recorded so far and empties the record, so each check sees just what
  // happened since the one before. The sound comes before the subtitle.
  CHECK(f.mpTargets->Take() == Calls{"sound gui_notebook_add_note", "subtitle New task 2.2 keeps"});

  // The name alone makes a task a duplicate. The second text is dropped, not written over the
  // first, and the refusal is logged without a sound or a subtitle.
  f.mpNotebook->AddTask("door", L"Another text");
  CHECK(f.mRig.Logged("Notebook task 'door' already exists"));
  CHECK(f.mpTargets->Take().empty());
  REQUIRE(f.mpNotebook->GetTasks().size() == 1);
  CHECK(f.mpNotebook->GetTasks().front()->msText == L"Open the door");

  // Removing a name that is not in the list must leave the other tasks alone.
  f.mpNotebook->RemoveTask("nothing");
  CHECK(f.mpNotebook->GetTasks().size() == 1);
  f.mpNotebook->RemoveTask("door");
  CHECK(f.mpNotebook->GetTasks().empty());

  f.mRig.Init()->mbDisablePersonalNotes = true;
  f.mpNotebook->AddTask("key", L"Find the key");
  // The second call shows that the first left nothing behind: had "key" been stored, this one
  // would log it as a duplicate.
  f.mpNotebook->AddTask("key", L"Find the key");
  CHECK(f.mpNotebook->GetTasks().empty());
  CHECK(f.mpTargets->Take().empty());
  CHECK_FALSE(f.mRig.Logged("Notebook task 'key'"));
}

TEST_CASE("notebook notes: counted, kept twice, found by text, and made with an empty text when it is missing") {
  cNotebookFixture f;
  cNotebook_Note* pNote = f.mpNotebook->AddNote(L"First", "Notes", "Short");
  // Unlike tasks, notes may share an entry: both are kept and both count as picked.
  f.mpNotebook->AddNote(L"Second title", "Notes", "Short");
  CHECK(pNote->msText == L"A short note.");
  CHECK(f.mpNotebook->GetNotes().size() == 2);
  CHECK(f.mpTargets->mlPickedNotes == 2);
  CHECK(f.mpNotebook->NoteExists("Notes", "Short"));
  // The lookup goes by category and entry, so a note counts as present whatever title it was added
  // with.
  CHECK_FALSE(f.mpNotebook->NoteExists("Notes", "Long"));

  // A missing entry still gives a note and not null, so callers can use the result without a
  // check; the log tells of the gap.
  cNotebook_Note* pMissing = f.mpNotebook->AddNote(L"Lost", "Notes", "NoSuchNote");
  CHECK(pMissing->msText.empty());
  CHECK(f.mRig.Logged("Could not find language file entry 'NoSuchNote'"));
  // The page shows a note without text as an empty page.
  f.mpNotebook->SetActive(true);
  // The note must be chosen before the change of page, because the note page builds its rows and
  // pages when it is entered.
  f.mpNotebook->mpSelectedNote = pMissing;
  f.mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageNote);
  f.mpNotebook->Update(1.0f / 60);
  // Nothing is checked after this call: the test passes if an empty text gets through the update
  // and the drawing.
  f.mpNotebook->OnDraw();
}

TEST_CASE("notebook opening over the inventory takes its pointer and gives it back on closing") {
  cNotebookFixture f;
  cRecordingTargets& targets = *f.mpTargets;
  SUBCASE("from the inventory") {
    // doctest runs the case again for each SUBCASE, so both start from a new fixture with the
    // inventory closed.
    targets.mbInventory = true;
    targets.mvInventoryMouse = kes::cVector2f(120, 80);
    f.mpNotebook->SetActive(true);
    CHECK_FALSE(targets.mbInventory);
    CHECK(f.mpNotebook->GetMousePos() == kes::cVector2f(120, 80));
    CHECK(targets.mlCrossHair == kCrossHairPointer);
    f.mpNotebook->AddMousePos(kes::cVector2f(5, 5));
    f.mpNotebook->SetActive(false);
    CHECK(targets.mbInventory);
    // The way back carries the moved pointer, not the one first taken over: (120, 80) plus (5, 5)
    // is (125, 85).
    CHECK(targets.mvInventoryMouse == kes::cVector2f(125, 85));
  }
  SUBCASE("alone: the pointer stays where it was, the crosshair comes back to the centre") {
    // 2 stands for whatever crosshair was set before. Opening must remember it, and closing must
    // put it back in place of the pointer, at the middle of the 800 by 600 screen.
    targets.mlCrossHair = 2;
    f.mpNotebook->SetMousePos(kes::cVector2f(30, 40));
    f.mpNotebook->SetActive(true);
    CHECK(targets.mvCrossHairPos == kes::cVector2f(30, 40));
    f.mpNotebook->SetActive(false);
    CHECK(targets.mlCrossHair == 2);
    CHECK(targets.mvCrossHairPos == kes::cVector2f(400, 300));
    CHECK_FALSE(targets.mbInventory);
  }
}

TEST_CASE("notebook pointer stays on the screen") {
  cNotebookFixture f;
  // Each case starts from (0, 0), so the delta is also the unclamped position. Each axis is
  // clamped by itself and the far edge is allowed: (900, 700) ends on (800, 600), not a pixel
  // before it.
  struct {
    kes::cVector2f mvDelta, mvExpected;
  } vCases[] = {{{-50, -50}, {0, 0}}, {{900, 700}, {800, 600}}, {{300, 200}, {300, 200}}};
  for (const auto& c : vCases) {
    f.mpNotebook->SetMousePos(kes::cVector2f(0, 0));
    f.mpNotebook->AddMousePos(c.mvDelta);
    CHECK(f.mpNotebook->GetMousePos() == c.mvExpected);
  }
}

TEST_CASE("notebook close callback runs once, and not when the closed notebook gets the back action at exit") {
  cNotebookFixture f;
  f.mpNotebook->msOnCloseCallback = "@OnBookClosed";
  // The engine calls every module's back action when the main loop ends.
  f.mpNotebook->OnExit();
  CHECK(f.mpTargets->Take().empty());

  f.mpNotebook->SetActive(true);
  f.Click(100, 100);  // outside the book: the back action closes from the front page
  CHECK_FALSE(f.mpNotebook->IsActive());
  CHECK(f.mpTargets->Take() == Calls{"run @OnBookClosed()"});
  // Nothing sets the callback again, so a second run here would mean that the first close had not
  // cleared it. The empty record also shows that opening and closing by SetActive play no sound.
  f.mpNotebook->SetActive(true);
  f.mpNotebook->SetActive(false);
  CHECK(f.mpTargets->Take().empty());
}

TEST_CASE("notebook pages by mouse: front page choices, back actions and the note list kept on return") {
  cNotebookFixture f;
  for (int i = 0; i < 14; ++i) f.mpNotebook->AddNote(L"Note " + std::to_wstring(i), "Notes", "Short");
  f.mpNotebook->SetActive(true);
  // Drops the calls recorded while the notes were added, so the sound lists below begin with the
  // first page turn.
  f.mpTargets->Take();

  const auto& front = f.PageState<cNotebookState_Front>(0)->GetOptions();
  f.Click(400, 10);  // inside the book's rectangle? no: above it, so the back action closes
  CHECK_FALSE(f.mpNotebook->IsActive());
  f.mpNotebook->SetActive(true);
  // Two pixels in from the corner is just inside the choice. Taking the point from the page's own
  // rectangle keeps the test valid if the layout moves.
  f.Click(front[0].mRect.x + 2, front[0].mRect.y + 2);
  CHECK(f.Page() == cNotebook::kPageTaskList);
  CHECK(f.mpNotebook->GetBookType() == eNotebookType_Open);
  // From a content page the back action goes to the front page and leaves the notebook open; from
  // the front page it closes it.
  f.mpNotebook->OnExit();
  CHECK(f.Page() == cNotebook::kPageFront);
  // The click above the book that closed the notebook is in this stretch too, and added no sound
  // of its own.
  CHECK(f.mpTargets->Take() == Calls{"sound gui_notebook_open", "sound gui_notebook_close"});

  f.Click(front[1].mRect.x + 2, front[1].mRect.y + 2);
  auto* pList = f.PageState<cNotebookState_NoteList>(2);
  REQUIRE(f.Page() == cNotebook::kPageNoteList);
  CHECK(pList->GetFirstNote() == 11);  // 14 notes open on the page of the newest
  // The arrow moves the start by 11 titles, so one step from 11 reaches the first note.
  f.Click(f.Arrow(1).x, f.Arrow(1).y);
  CHECK(pList->GetFirstNote() == 0);
  // The first title of the page opens its note.
  f.Click(300, 111 + 6 + 5);
  CHECK(f.Page() == cNotebook::kPageNote);
  CHECK(f.mpNotebook->mpSelectedNote == f.mpNotebook->GetNotes().front());
  // Back from a note leads to the list and not to the front page. The list must stay at 0, where
  // the reader left it; starting anew with 14 notes it would jump to 11.
  f.mpNotebook->OnExit();
  CHECK(f.Page() == cNotebook::kPageNoteList);
  CHECK(pList->GetFirstNote() == 0);
  // One sound for each step: into the list, the page turn, into the note, and back to the list,
  // which sounds like an opening and not like a closing.
  CHECK(f.mpTargets->Take() == Calls{"sound gui_notebook_open", "sound gui_notebook_page", "sound gui_notebook_open",
                                   "sound gui_notebook_open"});
}

TEST_CASE("notebook note page turns only where a page is, and its rows come from the text") {
  cNotebookFixture f;
  f.mpNotebook->SetActive(true);
  f.mpNotebook->mpSelectedNote = f.mpNotebook->AddNote(L"Long", "Notes", "Long");
  f.mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageNote);
  auto* pNote = f.PageState<cNotebookState_Note>(3);
  // No update has run since the change of page, so the pages must be ready as soon as the state is
  // entered.
  REQUIRE(pNote->GetPages().size() == 3);
  f.mpTargets->Take();

  // The clicks run on from each other: back on the first page stays at 0, two steps forward reach
  // 2, a third stays on the last page, and one back gives 1.
  struct {
    int mlArrow, mlExpected;
  } vClicks[] = {{1, 0}, {0, 1}, {0, 2}, {0, 2}, {1, 1}};
  for (const auto& c : vClicks) {
    f.Click(f.Arrow(c.mlArrow).x, f.Arrow(c.mlArrow).y);
    CHECK(pNote->GetCurrentPage() == c.mlExpected);
  }
  // Of the five clicks three turned a page; the two at the ends must stay silent.
  CHECK(f.mpTargets->Take() == Calls(3, "sound gui_notebook_page"));
}

TEST_CASE("notebook note paging: 22 rows a page, page markers drop their rows") {
  // Builds alCount plain rows and then overwrites those at the given indices. The indices are not
  // checked, so each must be below alCount.
  auto Rows = [](int alCount, std::vector<int> avMarkers, const std::wstring& asMarker = L"[new_page]") {
    std::vector<kes::tWString> v;
    for (int i = 0; i < alCount; ++i) v.push_back(L"text");
    for (int i : avMarkers) v[i] = asMarker;
    return v;
  };
  // A page is a half-open range of rows: {0, 22} holds rows 0 to 21. A marker row belongs to no
  // page, so a marker at index 9 of 15 gives {0, 9} and {10, 15}. Markers at the start, or next to
  // each other, make no empty page, and a text of markers alone has no pages, while a single empty
  // row still makes one.
  struct {
    const char* msName;
    std::vector<kes::tWString> mvRows;
    std::vector<std::pair<int, int>> mvPages;
  } vCases[] = {
      {"45 plain rows", Rows(45, {}), {{0, 22}, {22, 44}, {44, 45}}},
      {"tenth row a marker", Rows(15, {9}), {{0, 9}, {10, 15}}},
      {"words around the marker drop with it", Rows(15, {9}, L"see [new_page] next"), {{0, 9}, {10, 15}}},
      {"marker first", Rows(5, {0}), {{1, 5}}},
      {"two markers in a row", Rows(6, {2, 3}), {{0, 2}, {4, 6}}},
      {"only markers", Rows(2, {0, 1}), {}},
      {"one empty row", {L""}, {{0, 1}}},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.msName);
    std::vector<std::pair<int, int>> vGot;
    for (const cNotePage& page : cNotebookState_Note::BuildPages(c.mvRows)) vGot.emplace_back(page.mlStart, page.mlEnd);
    CHECK(vGot == c.mvPages);
  }
}

TEST_CASE("notebook task and note list paging") {
  cNotebookFixture f;
  // How many tasks fit on a page depends on the height of their text, so the ranges expected below
  // hold for this font and size.
  kes::iFontData* pFont = f.mRig.Game()->GetResources()->GetFontManager()->CreateFontData("cour.fnt", 14, 32, 255);
  auto Pages = [&](const std::vector<std::wstring>& avTexts) {
    tNotebook_BookTaskList lst;
    // The list holds pointers into this vector, so it gets its full size at once; growing it in
    // the loop could move the tasks and leave the pointers dangling. Just indices leave the
    // lambda, so the tasks may end with it.
    std::vector<cNotebook_BookTask> vTasks(avTexts.size());
    for (size_t i = 0; i < avTexts.size(); ++i) {
      vTasks[i].msText = avTexts[i];
      lst.push_back(&vTasks[i]);
    }
    std::vector<std::pair<int, int>> vGot;
    for (const cNotebook_TaskPage& page : cNotebookState_TaskList::BuildPages(pFont, lst)) {
      vGot.emplace_back(page.mlFirstTask, page.mlLastTask);
    }
    return vGot;
  };
  std::wstring sTall;
  for (int i = 0; i < 30; ++i) sTall += L"word\n";
  CHECK(Pages({}).empty());
  // Here both ends are inclusive, unlike the row ranges of a note: {0, 7} is eight tasks and {8,
  // 8} is the ninth alone.
  CHECK(Pages(std::vector<std::wstring>(9, L"Short task")) == std::vector<std::pair<int, int>>{{0, 7}, {8, 8}});
  // A task of 30 lines is too tall to share a page, so the page before it is ended first, even
  // with nothing on it: {0, -1} is an empty range. The tall task then stands alone and the next
  // one starts a new page.
  CHECK(Pages({sTall, L"after"}) == std::vector<std::pair<int, int>>{{0, -1}, {0, 0}, {1, 1}});

  struct {
    int mlNotes, mlFirst;
  } vFirst[] = {{0, 0}, {11, 0}, {12, 11}, {22, 11}, {23, 11}, {24, 22}};
  for (const auto& c : vFirst) {
    CAPTURE(c.mlNotes);
    CHECK(cNotebookState_NoteList::FirstShownNote(c.mlNotes, cNotebook::kPageFront, 0) == c.mlFirst);
  }
  // Coming from the note page, the start passed as the last argument is kept; coming from the
  // front page, as above, the count decides it.
  CHECK(cNotebookState_NoteList::FirstShownNote(30, cNotebook::kPageNote, 11) == 11);
}

TEST_CASE("notebook record keeps the lists in order and looks the note texts up again") {
  cNotebookFixture f;
  f.mpNotebook->AddTask("a", L"First task");
  f.mpNotebook->AddTask("b", L"Second task");
  f.mpNotebook->AddNote(L"One", "Notes", "Short");
  f.mpNotebook->AddNote(L"Two", "Notes", "Long");
  f.mpNotebook->msOnCloseCallback = "Closed";
  cNotebook_GlobalSave save;
  f.mpNotebook->SaveToGlobal(&save);

  // The reset makes sure that what is checked after loading comes from the record and not from
  // lists still in memory.
  f.mpNotebook->Reset();
  CHECK(f.mpNotebook->GetNotes().empty());
  CHECK(f.mpNotebook->msOnCloseCallback.empty());
  f.mpNotebook->LoadFromGlobal(&save);
  REQUIRE(f.mpNotebook->GetTasks().size() == 2);
  CHECK(f.mpNotebook->GetTasks().back()->msName == "b");
  REQUIRE(f.mpNotebook->GetNotes().size() == 2);
  CHECK(f.mpNotebook->GetNotes().front()->msName == L"One");
  CHECK(f.mpNotebook->GetNotes().front()->msText == L"A short note.");
  CHECK(f.mpNotebook->GetNotes().back()->msTextEntry == "Long");
  CHECK(f.mpNotebook->msOnCloseCallback == "Closed");
  // The two come from the AddNote calls at the top; had loading gone through the same counting,
  // there would be four.
  CHECK(f.mpTargets->mlPickedNotes == 2);  // loading counts no picked notes
}

TEST_CASE("notebook reset forgets the shown note, so the note page shows nothing afterwards") {
  cNotebookFixture f;
  f.mpNotebook->mpSelectedNote = f.mpNotebook->AddNote(L"One", "Notes", "Short");
  f.mpNotebook->Reset();
  CHECK(f.mpNotebook->mpSelectedNote == nullptr);
  f.mpNotebook->SetActive(true);
  f.mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageNote);
  // With no note chosen, entering the page must cope with the null pointer and drop any rows it
  // had.
  CHECK(f.PageState<cNotebookState_Note>(3)->GetRows().empty());
}

TEST_CASE("notebook draws nothing at no fade and its book once faded in") {
  cNotebookFixture f;
  f.mpNotebook->OnDraw();
  // OnDraw queues its drawing in the drawer, so an empty queue proves that a closed notebook asks
  // for nothing at all.
  CHECK(f.mRig.Game()->GetGraphics()->GetDrawer()->GetQueueSize() == 0);
  const kestest::tRGBA vOutside = f.mRig.DrawAndRead(400, 300);
  f.mpNotebook->SetActive(true);
  // Sixty steps of a sixtieth make one second, in which the fade must reach exactly 1.
  for (int i = 0; i < 60; ++i) f.mpNotebook->Update(1.0f / 60);
  CHECK(f.mpNotebook->GetAlpha() == 1);
  f.mpNotebook->OnDraw();
  CHECK(f.mRig.DrawAndRead(400, 300) != vOutside);
}

namespace {

/// Relative luminance of an sRGB colour, as contrast ratios measure it.
double Luminance(const unsigned char* apRGB) {
  double l = 0;
  const double vWeights[3] = {0.2126, 0.7152, 0.0722};
  for (int c = 0; c < 3; ++c) {
    const double v = apRGB[c] / 255.0;
    // Undoes the sRGB curve before weighting: a grey of 128 counts about 0.216, not 0.5. The
    // weights add up to 1, so black gives 0 and white 1.
    l += vWeights[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return l;
}

/// The contrast between a line of text and what it is written on, read from the frame drawn
/// last: the background is the median pixel of the rectangle (which the text covers only a
/// little of), the ink the pixel farthest from it.
double DrawnContrast(const kes::cRect2f& aRect) {
  std::vector<unsigned char> vPixels(800 * 600 * 4);
  // The frame is read from the back buffer, so it must have been rendered already and not yet
  // replaced by another.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
  std::vector<double> vLum;
  // OpenGL's rows start at the bottom and the rectangle's at the top, so y is flipped: y 110 is
  // row 489. Nothing clips the rectangle, so it must lie within 800 by 600.
  for (int y = static_cast<int>(aRect.y); y < static_cast<int>(aRect.y + aRect.h); ++y)
    for (int x = static_cast<int>(aRect.x); x < static_cast<int>(aRect.x + aRect.w); ++x)
      vLum.push_back(Luminance(&vPixels[((600 - 1 - y) * 800 + x) * 4]));
  // An empty rectangle would have no median to read below, so the test stops here.
  REQUIRE_FALSE(vLum.empty());
  std::vector<double> vSorted = vLum;
  // Puts just the middle value in its place, which is all that the median needs.
  std::nth_element(vSorted.begin(), vSorted.begin() + vSorted.size() / 2, vSorted.end());
  const double fBack = vSorted[vSorted.size() / 2];
  // Starting from the background, a rectangle of one colour ends with a contrast of 1 and fails,
  // so text that was not drawn is noticed.
  double fInk = fBack;
  for (double l : vLum)
    if (std::abs(l - fBack) > std::abs(fInk - fBack)) fInk = l;
  // The lighter value goes on top, so light text on dark and dark on light measure alike, from 1
  // up to 1.05 / 0.05 = 21 for black and white.
  return (std::max(fInk, fBack) + 0.05) / (std::min(fInk, fBack) + 0.05);
}

}  // namespace

TEST_CASE("notebook texts stand out from what they are written on, chosen or not") {
  cNotebookFixture f;
  f.mpNotebook->AddNote(L"A torn page", "Notes", "Short");
  f.mpNotebook->AddTask("Find", L"Find the code of the safe");
  f.mpNotebook->SetActive(true);
  // Ninety steps are a second and a half, time for the fade and the highlight to settle.
  // DrawAndRead is called for rendering the queued frame that DrawnContrast then reads; its pixel
  // is not used.
  auto Settle = [&f](const kes::cVector2f& avPointer) {
    f.mpNotebook->SetMousePos(avPointer);
    for (int i = 0; i < 90; ++i) f.mpNotebook->Update(1.0f / 60);
    f.mpNotebook->OnDraw();
    f.mRig.DrawAndRead(0, 0);
  };
  const double kMinContrast = 4.5;  // the usual floor for body text

  // The front page: the pointer on the first choice lights it; the second stays plain.
  const auto& front = f.PageState<cNotebookState_Front>(0)->GetOptions();
  Settle(kes::cVector2f(front[0].mRect.x + 4, front[0].mRect.y + 4));
  // One frame serves both choices, the first lit by the pointer and the second plain.
  for (const auto& option : front) {
    CAPTURE(option.mRect.y);
    CHECK(DrawnContrast(option.mRect) >= kMinContrast);
  }

  // The note list, a title plain and then under the pointer.
  f.mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageNoteList);
  // The list page has set the note's rectangle on being entered, so it can be read before any
  // update.
  const kes::cRect2f title = f.mpNotebook->GetNotes().front()->mRect;
  const kes::cRect2f vTitleText(title.x, title.y, 90, 18);
  // The far corner is away from the title, so nothing lights it.
  Settle(kes::cVector2f(790, 590));
  CHECK(DrawnContrast(vTitleText) >= kMinContrast);
  Settle(kes::cVector2f(title.x + 4, title.y + 4));
  CHECK(DrawnContrast(vTitleText) >= kMinContrast);

  // The task list's typewritten tasks.
  f.mpNotebook->GetStateMachine()->ChangeState(cNotebook::kPageTaskList);
  Settle(kes::cVector2f(790, 590));
  CHECK(DrawnContrast(kes::cRect2f(254, 110, 200, 16)) >= kMinContrast);
}
