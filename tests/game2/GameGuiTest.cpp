// The game GUI: a GUI file with every widget kind loaded, its script hooks and widget callbacks
// driven, pop-ups answered, the text viewer scrolled and closed, bad files refused with a line
// naming them, and the handler that opens, drives and closes the screen GUI.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameGui.h"
#include "GameGuiHandler.h"
#include "GameGuiTextView.h"
#include "OverlayRig.h"
#include "gui/Gui.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkinFont.h"
#include "gui/Widget.h"
#include "gui/WidgetButton.h"
#include "gui/WidgetComboBox.h"
#include "gui/WidgetListBox.h"
#include "gui/WidgetSlider.h"
#include "scene/Scene.h"

namespace {

using overlayrig::cRecordingTargets;
using Calls = std::vector<std::string>;

/// The GUI script: every hook and callback prints what ran.
const char* kScript = R"(
void OnLoad() { Print("gui:OnLoad\n"); }
void OnStart() { Print("gui:OnStart\n"); }
void OnUpdate() { Print("gui:OnUpdate\n"); }
void OnExit() { Print("gui:OnExit\n"); }
void Pressed(string &in asWidget, string &in asMessage, int alVal) { Print("gui:Pressed " + asWidget + " " + asMessage + " " + alVal + "\n"); }
void Other(string &in asWidget, string &in asMessage, int alVal) { Print("gui:Other " + asWidget + "\n"); }
void First(int alVal) { Print("gui:First " + alVal + "\n"); }
void Second(int alVal) { Print("gui:Second " + alVal + "\n"); }
void Closed() { Print("gui:Closed\n"); }
)";

/// A GUI file of the sections given; kSections holds every kind of font, image and widget.
std::string GuiFile(const std::string& asSections, bool abFullScreen = false) {
  // The sections are pasted in as they are, so a caller can leave one out or write broken ones.
  // The script name is fixed and must match the file the fixture writes, which is why every GUI
  // loaded from here runs the same hooks.
  return std::string("<Gui><Main ScriptFile=\"test_gui.ksc\" SkinFile=\"default_skin.xml\" IsFullScreen=\"") +
         (abFullScreen ? "true" : "false") + "\" />" + asSections + "</Gui>";
}
// "big" and "tab" are defined twice on purpose, with different values, so a test can tell which
// definition a lookup returns. "lost" is a valid button under the unknown kind Gadget, and "a||b"
// has an empty entry in the middle.
const std::string kSections = R"(
<Fonts>
  <Font Name="big" File="verdana.fnt" Size="20 20" Color="0 1 0 1" />
  <Font Name="big" File="verdana.fnt" Size="30 30" Material="Modulative" />
</Fonts>
<Images>
  <Image Name="rect" Color="1 0 0 1" Material="Additive" />
  <TEXTURE Name="tex" File="notebook_tab.bmp" />
  <Image Name="tab" File="notebook_tab.bmp" Offset="2 3" ActiveSize="0 0" />
  <Image Name="tab" File="notebook_front.bmp" />
</Images>
<Widgets>
  <Window Name="win" Position="10 10 1" Size="400 300" Text="Window" Static="true">
    <BUTTON Name="ok" Position="10 10 1" Size="80 20" Text="OK" Image="tab" Font="big" />
    <Frame Name="frame" Size="50 50" DrawFrame="true" />
    <Label Name="label" Size="100 20" TextCat="GUI" TextEntry="CloseDoc" TextAlign="center" WordWrap="true" />
    <Label Name="halfkey" Size="100 20" TextCat="GUI" Text="Plain" />
    <Slider Name="slider" Orientation="Vertical" Size="20 100" MaxValue="10" Value="4" />
    <TextBox Name="text" Size="100 20" CanEdit="false" MaxTextLength="8" />
    <CheckBox Name="check" Size="100 20" Checked="true" />
    <Image Name="picture" Size="16 16" Image="rect" />
    <ListBox Name="list" Size="100 60" Items="a||b" SelectedItem="1" BackgroundZ="-2" />
    <ComboBox Name="combo" Size="100 20" Items="one|two" SelectedItem="1" />
    <Gadget Name="gadget"><Button Name="lost" /></Gadget>
  </Window>
</Widgets>)";

/// Files with unusual values: unknown keywords, missing files, garbled numbers.
const std::string kOddSections = R"(<Fonts><Font Name="f" File="nofont.fnt" Size="abc" /></Fonts>
    <Images><Image Name="gone" File="no_such_image.png" />
            <Image Name="anim" File="no_such_anim.png" Animated="true" AnimMode="backwards" />
            <Image Name="m" Material="shiny" /></Images>
    <Widgets><Button Name="b" Size="1" Position="x y z" Image="gone" Font="f" /></Widgets>)";

/// Files that cannot load: name, text, and the line that must name the file.
struct cBrokenFile {
  const char* msName;
  std::string msText;
  const char* msLine;
};
// Each text lacks exactly one thing, so the logged line can only come from that gap: "nomain.gui"
// has all three sections but no Main, and the next three have Main but lack one section each.
const cBrokenFile kBrokenFiles[] = {
    {"garbled.gui", "<Gui><Main", "Couldn't load XML file"},
    {"nomain.gui", "<Gui><Fonts/><Images/><Widgets/></Gui>", "Could not find main element in 'nomain.gui'"},
    {"nofonts.gui", GuiFile("<Images/><Widgets/>"), "Could not find Fonts element in 'nofonts.gui'"},
    {"noimages.gui", GuiFile("<Fonts/><Widgets/>"), "Could not find Images element in 'noimages.gui'"},
    {"nowidgets.gui", GuiFile("<Fonts/><Images/>"), "Could not find Widget element in 'nowidgets.gui'"},
};

// Tests declare the fixture first, so it is destroyed last: a GUI or handler made after it goes
// while the rig and the targets still exist.
struct cGuiFixture {
  overlayrig::cOverlayRig mRig{"gamegui"};
  // Points at what mTargetsOwner holds. It is null until the first Load and changes with each one,
  // so read it afresh after loading.
  cRecordingTargets* mpTargets = nullptr;

  // The files are all written before Index is called. asNotes holds ready-made Entry elements,
  // which the text viewer's test uses for its documents.
  explicit cGuiFixture(const std::string& asNotes = "") {
    mRig.Write("test_gui.ksc", kScript);
    mRig.Write("full.gui", GuiFile(kSections));
    mRig.Write("screen.gui", GuiFile("<Fonts/><Images/><Widgets><Button Name=\"b\"/></Widgets>", true));
    mRig.Write("odd.gui", GuiFile(kOddSections));
    for (const cBrokenFile& file : kBrokenFiles) mRig.Write(file.msName, file.msText);
    mRig.Index(asNotes);
  }
  // The targets are set before the load, so they are already in place for anything the load does.
  // The GUI is returned even when the load fails, and a caller expecting that simply drops it.
  std::unique_ptr<cGameGui> Load(const std::string& asFile, bool abExpected = true) {
    auto pGui = std::make_unique<cGameGui>(mRig.Init(), "TestGui");
    mpTargets = new cRecordingTargets(mRig.Init());
    // This deletes the targets of the previous Load, so a GUI from an earlier call must not be
    // used once another has been loaded.
    mTargetsOwner.reset(mpTargets);
    pGui->SetTargets(mpTargets);
    CHECK(pGui->LoadFromFile(asFile) == abExpected);
    return pGui;
  }
  /// How often the line was logged.
  int Count(const std::string& asLine) {
    // The count runs over the whole log since the rig was made and matches parts of lines:
    // "gui:Second" also finds "gui:Second 0". Expected numbers therefore add up through a test.
    const std::string sText = mRig.rig.mLog.Text();
    int n = 0;
    for (size_t p = sText.find(asLine); p != std::string::npos; p = sText.find(asLine, p + 1)) ++n;
    return n;
  }
  std::unique_ptr<cRecordingTargets> mTargetsOwner;
};

// The constructor takes only the value, so the message kind has to be filled in afterwards.
kes::cGuiMessageData Message(kes::eGuiMessage aMessage, int alVal) {
  kes::cGuiMessageData data(alVal);
  data.mMessage = aMessage;
  return data;
}

}  // namespace

TEST_CASE("game gui file with every widget kind loads them with their attributes") {
  cGuiFixture f;
  auto pGui = f.Load("full.gui");
  kes::cGuiSet* pSet = pGui->GetSet();
  REQUIRE(pSet != nullptr);
  // Loading alone runs OnLoad; Start has not been called here.
  CHECK(f.Count("gui:OnLoad") == 1);

  // "gadget" and "lost" are missing from this table because they must not exist; they are checked
  // further down.
  struct {
    const char* msName;
    kes::eWidgetType mType;
  } vWidgets[] = {{"win", kes::eWidgetType_Window},     {"ok", kes::eWidgetType_Button},
                  {"frame", kes::eWidgetType_Frame},    {"label", kes::eWidgetType_Label},
                  {"slider", kes::eWidgetType_Slider},  {"text", kes::eWidgetType_TextBox},
                  {"check", kes::eWidgetType_CheckBox}, {"picture", kes::eWidgetType_Image},
                  {"list", kes::eWidgetType_ListBox},   {"combo", kes::eWidgetType_ComboBox}};
  for (const auto& w : vWidgets) {
    CAPTURE(w.msName);
    kes::iWidget* pWidget = pSet->GetWidgetFromName(w.msName);
    REQUIRE(pWidget != nullptr);
    CHECK(pWidget->GetType() == w.mType);
  }
  // The named font's glyphs, colour and size.
  kes::iWidget* pOk = pSet->GetWidgetFromName("ok");
  // 20 comes from the first "big"; the second one would give 30.
  CHECK(pOk->GetDefaultFontSize() == kes::cVector2f(20, 20));
  CHECK(pOk->GetDefaultFontColor() == kes::cColor(0, 1, 0, 1));
  CHECK(pOk->GetDefaultFontType() == pGui->GetFont("big")->mpFont);
  // Without this check the comparison above would also pass if both fonts were null.
  CHECK(pOk->GetDefaultFontType() != nullptr);
  // The text comes from the language entry CloseDoc in category GUI, not from the GUI file itself.
  CHECK(pSet->GetWidgetFromName("label")->GetText() == L"Close");
  // A category without an entry is not enough for a lookup, so the plain Text attribute is used.
  CHECK(pSet->GetWidgetFromName("halfkey")->GetText() == L"Plain");
  CHECK(static_cast<kes::cWidgetSlider*>(pSet->GetWidgetFromName("slider"))->GetValue() == 4);
  auto* pList = static_cast<kes::cWidgetListBox*>(pSet->GetWidgetFromName("list"));
  // The empty item between the two bars is dropped: "a||b" gives two items, not three.
  CHECK(pList->GetItemNum() == 2);
  CHECK(pList->GetBackgroundZ() == -2);
  auto* pCombo = static_cast<kes::cWidgetComboBox*>(pSet->GetWidgetFromName("combo"));
  // Items count from 0, so 1 selects "two", and the box shows that item's text.
  CHECK(pCombo->GetSelectedItem() == 1);
  CHECK(pCombo->GetText() == L"two");

  // The unknown kind goes with its whole subtree.
  CHECK(f.mRig.Logged("Widget type Gadget does not exist!"));
  // "lost" would load fine on its own; it is absent because its parent was skipped together with
  // its children.
  CHECK(pSet->GetWidgetFromName("lost") == nullptr);
  // The first font and image of a name are the ones found.
  CHECK(pGui->GetFont("big")->mvSize == kes::cVector2f(20, 20));
  REQUIRE(pGui->GetImage("tab") != nullptr);
  // The file gives two numbers, so the third part of the offset stays 0. The second "tab" has no
  // Offset, which shows that the first one was found.
  CHECK(pGui->GetImage("tab")->GetOffset() == kes::cVector3f(2, 3, 0));
  CHECK(pGui->GetImage("tab")->GetActiveSize() == kes::cVector2f(0, 0));
  CHECK(pGui->GetImage("rect") != nullptr);
  CHECK(pGui->GetImage("tex") != nullptr);
  // An empty name gives null without a log line, while an unknown name gives null and is logged;
  // the two log checks below depend on both lookups having run.
  CHECK(pGui->GetImage("") == nullptr);
  CHECK(pGui->GetImage("nothing") == nullptr);
  CHECK(f.mRig.Logged("Could not find image 'nothing'"));
  CHECK_FALSE(f.mRig.Logged("Could not find image ''"));
}

TEST_CASE("game gui files that are missing or broken are refused with a line naming them") {
  cGuiFixture f;
  // One fixture serves all cases, so the log keeps growing. The line for "garbled.gui" is the only
  // one without a file name, and it comes first, so no earlier case can have logged it already.
  for (const cBrokenFile& c : kBrokenFiles) {
    CAPTURE(c.msName);
    f.Load(c.msName, false);
    CHECK(f.mRig.Logged(c.msLine));
  }
  // The fixture never writes this file, so this is a failed search and not a failed parse.
  f.Load("absent.gui", false);
  CHECK(f.mRig.Logged("Could not find file 'absent.gui'!"));
}

TEST_CASE("game gui bad values: unknown keywords, missing images and garbled numbers fall back to defaults") {
  cGuiFixture f;
  auto pGui = f.Load("odd.gui");
  CHECK(pGui->GetImage("gone") == nullptr);
  CHECK(f.mRig.Logged("no_such_image"));
  CHECK(f.mRig.Logged("Material type 'shiny' does not exist!"));
  REQUIRE(pGui->GetFont("f") != nullptr);
  // "abc" is no size, so the font falls back to 12 by 12, although its file is missing as well.
  CHECK(pGui->GetFont("f")->mvSize == kes::cVector2f(12, 12));
  kes::iWidget* pButton = pGui->GetSet()->GetWidgetFromName("b");
  REQUIRE(pButton != nullptr);
  // Size="1" gives one number where two are needed; the whole size becomes 0 by 0 instead of
  // keeping the 1. The button is still made, despite its missing image and font.
  CHECK(pButton->GetSize() == kes::cVector2f(0, 0));
}

TEST_CASE("game gui callbacks: bound functions run with the widget, the message and its value") {
  cGuiFixture f;
  auto pGui = f.Load("full.gui");
  kes::cGuiSet* pSet = pGui->GetSet();
  kes::iWidget* pOk = pSet->GetWidgetFromName("ok");

  // The name is matched without regard to case. An unknown name gives LastEnum and a log line, and
  // a message without a name turns into an empty string.
  CHECK(cGameGui::StringToGuiMessage("BUTTONPRESSED") == kes::eGuiMessage_ButtonPressed);
  CHECK(cGameGui::StringToGuiMessage("Explode") == kes::eGuiMessage_LastEnum);
  CHECK(f.mRig.Logged("Gui Message Explode does not exist!"));
  CHECK(cGameGui::GuiMessageToString(kes::eGuiMessage_OnDraw).empty());

  pGui->AddCallback("ok", kes::eGuiMessage_ButtonPressed, "Other");
  // A second binding for the same widget and message replaces the first, so "Other" must not run
  // below.
  pGui->AddCallback("ok", kes::eGuiMessage_ButtonPressed, "Pressed");
  auto data = Message(kes::eGuiMessage_ButtonPressed, 0);
  CHECK(pGui->CallbackFunc(pOk, data));
  CHECK(f.Count("gui:Pressed ok ButtonPressed 0") == 1);
  CHECK(f.Count("gui:Other") == 0);

  pGui->AddCallback("slider", kes::eGuiMessage_SliderMove, "Pressed");
  // No message is sent by hand here: changing the value makes the slider report the move itself,
  // with 7 as the value.
  static_cast<kes::cWidgetSlider*>(pSet->GetWidgetFromName("slider"))->SetValue(7);
  CHECK(f.Count("gui:Pressed slider SliderMove 7") == 1);

  pGui->AddCallback("nowidget", kes::eGuiMessage_MouseDown, "Pressed");
  CHECK(f.mRig.Logged("Could not find widget 'nowidget'"));
  // Binding a function the script lacks is accepted; the failure shows only when the callback
  // runs. The logged command shows how a call is built: widget and message quoted, the value bare.
  pGui->AddCallback("check", kes::eGuiMessage_CheckChange, "Missing");
  auto check = Message(kes::eGuiMessage_CheckChange, 1);
  pGui->CallbackFunc(pSet->GetWidgetFromName("check"), check);
  CHECK(f.mRig.Logged("Could not run command 'Missing(\"check\",\"CheckChange\",1)' for gui!"));

  pGui->Start();
  pGui->Update(1.0f / 60);
  pGui->Exit();
  CHECK(f.Count("gui:OnStart") == 1);
  CHECK(f.Count("gui:OnUpdate") == 1);
  CHECK(f.Count("gui:OnExit") == 1);
  // The same widget and message succeeded above; after Exit the bindings are gone.
  CHECK_FALSE(pGui->CallbackFunc(pOk, data));
  CHECK(f.mRig.Logged("widget ok was not found in callback map!"));
}

TEST_CASE("game gui pop-ups: a second box takes over the pending function") {
  cGuiFixture f;
  auto pGui = f.Load("full.gui");
  pGui->CreatePopUp(L"Caption", L"Text", L"Yes", L"No", "First");
  // The first box is still unanswered when this one opens, and there is only one pending function,
  // so "First" is lost.
  pGui->CreatePopUp(L"Caption", L"Again", L"Yes", L"", "Second");
  auto answer = Message(kes::eGuiMessage_ButtonPressed, 0);
  CHECK(pGui->PopUpCallback(nullptr, answer));
  CHECK(f.Count("gui:Second 0") == 1);
  CHECK(pGui->GetPopUpCallback().empty());
  // The first answer cleared the pending function, so a further one runs nothing and both counts
  // stay as they were.
  pGui->PopUpCallback(nullptr, answer);
  CHECK(f.Count("gui:First") == 0);
  CHECK(f.Count("gui:Second") == 1);
}

TEST_CASE("game gui text viewer: rows that fit, scrolling to the end, closing with or without the notice") {
  std::string sRows;
  // Thirty rows, row0 to row29, each end in a break; the document adds row30 without one, which
  // makes 31 rows.
  for (int i = 0; i < 30; ++i) sRows += "row" + std::to_string(i) + "[br]";
  cGuiFixture f("<Entry Name=\"Doc\">" + sRows + "row30</Entry><Entry Name=\"Small\">Two[br]rows</Entry>");
  auto pGui = f.Load("full.gui");
  for (bool bNoteAdded : {true, false}) {
    CAPTURE(bNoteAdded);
    auto* pView = new cGameGuiTextView(f.mRig.Init(), pGui.get(), L"Title", "Notes", "Doc", "Closed", bNoteAdded);
    CHECK(pView->GetMaxRows() == 27);  // 390 / (12 + 2)
    CHECK(pView->GetRows().size() == 31);
    // 31 rows with 27 visible leave 4 to scroll, so the last slider position puts row 4 at the
    // top.
    CHECK(pView->GetSlider()->GetMaxValue() == 4);
    pView->GetSlider()->SetValue(4);
    CHECK(pView->GetFirstRow() == 4);
    pGui->GetSet()->DrawAll(1.0f / 60);

    auto press = Message(kes::eGuiMessage_ButtonPressed, 0);
    // The press only closes the viewer; it is deleted in the set's next Update, after which pView
    // must not be used.
    pView->ButtonPress(pView->GetCloseButton(), press);
    pGui->GetSet()->Update(1.0f / 60);  // the set deletes the viewer
    Calls vNotice = {"subtitle Note added 3.5 ends", "sound gui_notebook_add_note"};
    // Take has to empty the record too, or the second round would still see the calls of the
    // first.
    CHECK(f.mpTargets->Take() == (bNoteAdded ? vNotice : Calls{}));
  }
  CHECK(f.Count("gui:Closed") == 2);

  auto* pSmall = new cGameGuiTextView(f.mRig.Init(), pGui.get(), L"Title", "Notes", "Small", "", false);
  // Two rows fit among the 27, so there is nothing to scroll, yet the bar keeps a size of 1.
  CHECK(pSmall->GetSlider()->GetMaxValue() == 0);
  CHECK(pSmall->GetSlider()->GetBarValueSize() == 1);
  // Still open when the GUI goes: its widgets go once, with the set.
  pGui.reset();
}

TEST_CASE("game gui handler: opening, the full-screen pause, deferred and immediate closing, failures") {
  cGuiFixture f;
  cGameGuiHandler handler(f.mRig.Init());
  auto* pTargets = new cRecordingTargets(f.mRig.Init());
  handler.SetTargets(pTargets);
  kes::cScene* pScene = f.mRig.Game()->GetScene();

  handler.OpenScreenGui("nothing.gui");
  CHECK_FALSE(handler.HasOpenScreenGui());

  handler.OpenScreenGui("screen.gui");
  REQUIRE(handler.HasOpenScreenGui());
  CHECK(pTargets->mlCrossHair == kCrossHairNone);
  CHECK(pTargets->Take() == Calls{"subtitles reset"});
  CHECK(f.Count("gui:OnStart") == 1);
  // "screen.gui" is marked full screen, so the scene is neither drawn nor updated behind it.
  CHECK_FALSE(pScene->GetDrawScene());
  CHECK_FALSE(pScene->GetUpdateMap());
  CHECK(handler.GetScanLineSet()->IsActive());
  CHECK(f.mRig.Game()->GetGui()->GetFocusedSet() == handler.GetScreenGui()->GetSet());

  handler.CloseScreenGui(true);
  // Passing true defers the closing: the GUI stays open and OnExit waits for the handler's next
  // Update.
  CHECK(handler.HasOpenScreenGui());
  CHECK(f.Count("gui:OnExit") == 0);
  handler.Update(1.0f / 60);
  CHECK_FALSE(handler.HasOpenScreenGui());
  CHECK(f.Count("gui:OnExit") == 1);
  CHECK(pScene->GetDrawScene());
  CHECK(pScene->GetUpdateMap());
  CHECK_FALSE(handler.GetScanLineSet()->IsActive());
  CHECK(f.mRig.Game()->GetGui()->GetFocusedSet() == nullptr);

  handler.OpenScreenGui("full.gui");
  // "full.gui" is not full screen, so the scene goes on being drawn.
  CHECK(pScene->GetDrawScene());
  handler.Update(1.0f / 60);
  // The total is 1 although the handler has been updated twice: the first Update closed the other
  // GUI without running its OnUpdate.
  CHECK(f.Count("gui:OnUpdate") == 1);
  // Reset closes at once, with no Update in between; the OnExit total of 2 includes the earlier
  // closing.
  handler.Reset();
  CHECK_FALSE(handler.HasOpenScreenGui());
  CHECK(f.Count("gui:OnExit") == 2);
}
