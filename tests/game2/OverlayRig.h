#pragma once
// A headless engine for the tests of the notebook, the numerical panel, the game GUI and the
// radio: the real graphics back end (SDL offscreen) with the game's fonts and interface images,
// a recording sound back end (voices play until a test ends them), a language file of the
// test's own, and targets that record what the overlays ask of the player, inventory, effects
// and scripts.

#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

#include "../graphics/GraphicsRig.h"
#include "Init.h"
#include "OverlayTargets.h"
#include "SoundDrawRig.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"

namespace overlayrig {

/// What the overlays asked of the rest of the game, in order, and the answers they get.
class cRecordingTargets : public cOverlayTargets {
 public:
  explicit cRecordingTargets(cInit* apInit) : cOverlayTargets(apInit) {}

  int GetCrossHairState() override { return mlCrossHair; }
  void SetCrossHairState(int alState) override { mlCrossHair = alState; }
  void SetCrossHairPos(const kes::cVector2f& avPos) override { mvCrossHairPos = avPos; }
  void AddPickedNote() override { ++mlPickedNotes; }
  bool PlayerIsDead() override { return mbDead; }
  kes::cVector3f CameraPosition() override { return mvCamera; }
  bool InventoryIsActive() override { return mbInventory; }
  void SetInventoryActive(bool abX) override { mbInventory = abX; }
  kes::cVector2f InventoryMousePos() override { return mvInventoryMouse; }
  void SetInventoryMousePos(const kes::cVector2f& avPos) override { mvInventoryMouse = avPos; }
  void AddSubTitle(const kes::tWString& asText, float afTime, bool abRemovePrevious) override {
    mvCalls.push_back("subtitle " + Narrow(asText) + " " + std::to_string(afTime).substr(0, 3) +
                      (abRemovePrevious ? " ends" : " keeps"));
  }
  void ResetSubTitles() override { mvCalls.push_back("subtitles reset"); }
  void RunScriptCommand(const kes::tString& asCommand) override { mvCalls.push_back("run " + asCommand); }
  void PlayGuiSound(const kes::tString& asName) override { mvCalls.push_back("sound " + asName); }
  bool EntityPosition(const kes::tString& asName, kes::cVector3f& avPos) override {
    auto it = m_mapEntities.find(asName);
    if (it == m_mapEntities.end()) return false;
    avPos = it->second;
    return true;
  }

  static std::string Narrow(const kes::tWString& asText) { return std::string(asText.begin(), asText.end()); }
  /// The recorded calls since the last Take, which forgets them.
  std::vector<std::string> Take() {
    std::vector<std::string> v;
    v.swap(mvCalls);
    return v;
  }

  std::vector<std::string> mvCalls;
  int mlCrossHair = 0;
  kes::cVector2f mvCrossHairPos = kes::cVector2f(-1, -1);
  int mlPickedNotes = 0;
  bool mbDead = false;
  kes::cVector3f mvCamera = kes::cVector3f(0, 0, 0);
  bool mbInventory = false;
  kes::cVector2f mvInventoryMouse = kes::cVector2f(0, 0);
  std::map<std::string, kes::cVector3f> m_mapEntities;
};

/// The language file the tests read: the overlays' own entries and a few notes.
inline std::string LanguageFile(const std::string& asNotes) {
  return "<Language><RESOURCES />\n"
         "<CATEGORY Name=\"Notebook\"><Entry Name=\"TaskList\">Tasks</Entry>"
         "<Entry Name=\"PickedNotes\">Picked notes</Entry><Entry Name=\"AddTask\">New task</Entry></CATEGORY>\n"
         "<CATEGORY Name=\"GUI\"><Entry Name=\"CloseDoc\">Close</Entry>"
         "<Entry Name=\"AddNoteToNotebook\">Note added</Entry></CATEGORY>\n"
         "<CATEGORY Name=\"Notes\">" +
         asNotes + "</CATEGORY></Language>\n";
}

/// The engine at 800 by 600 with the game's fonts, interface images, sounds and GUI skin, and a
/// temporary folder (msDir) for the test's own files, indexed by Index().
struct cOverlayRig {
  kestest::cSDLVideo mVideo;
  shelltest::cShellRig rig;

  explicit cOverlayRig(const std::string& asTag) : rig(asTag, new kes::cLowLevelGraphicsSDL()) {
    kes::cResources* pResources = rig.mpGame->GetResources();
    for (const char* sDir : {"data/fonts", "data/interface", "data/sounds", "data/gui"}) {
      pResources->AddResourceDir(kestest::SourcePath(sDir), "*");
    }
    rig.mInit.mpDefaultFont = pResources->GetFontManager()->CreateFontData("verdana.fnt", 16, 32, 255);
    rig.mInit.mbSubtitles = true;
    rig.mInit.mbDisablePersonalNotes = false;
  }

  kes::cGame* Game() { return rig.mpGame; }
  cInit* Init() { return &rig.mInit; }
  /// Writes a file into the test's folder.
  void Write(const std::string& asName, const std::string& asText) { rig.Write(asName, asText); }
  /// Indexes the test's folder and reads the language file "overlaytest.lang" from it.
  void Index(const std::string& asNotes = "") {
    Write("overlaytest.lang", LanguageFile(asNotes));
    rig.Index();
    REQUIRE(Game()->GetResources()->SetLanguageFile("overlaytest.lang"));
  }
  bool Logged(const std::string& asLine) { return rig.mLog.Has(asLine); }

  /// Draws the 2D drawer's queue over a black screen and reads back the pixel at (x, y) from
  /// the top-left corner of the 800 by 600 screen.
  kestest::tRGBA DrawAndRead(int x, int y) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Game()->GetGraphics()->GetDrawer()->DrawAll();
    glFinish();
    unsigned char v[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, 600 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2], 255};
  }
};

}  // namespace overlayrig
