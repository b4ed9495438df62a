// What the player reads and uses in the cellars, as he sees it in the whole game, headless: the
// game starts in the cellars' entry and the player looks at the diary on the desk, the terminal
// on the pump and the keypad beside the exit door, each from where a player stands to use it.
// The thing's pixels are those whose depth changes when its drawn model is hidden; they must be
// many, bright, and of a colour well apart from what lies behind them. Then the player reads the
// diary with a click: its text opens on the screen over the entry, and the viewer's close
// button, clicked, puts it into the notebook once, however often it is read. First of all, the
// exit door takes the hardest blows of an enemy that breaks doors without harm.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "DataSetMaps.h"
#include "FrameShots.h"
#include "GameEnemy.h"
#include "GameGui.h"
#include "GameGuiHandler.h"
#include "HandMouse.h"
#include "Init.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "ScenarioRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "gui/GuiSet.h"
#include "gui/Widget.h"
#include "resources/Resources.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"

namespace {

using kes::cVector3f;

/// A thing drawn to be used: its model's name in the map, where its middle is, and where the
/// player stands to look at it (tools/make_cellars.py).
struct cProp {
  const char* msName;
  const char* msMesh;
  cVector3f mvMiddle;
  cVector3f mvFeet;
};
const cProp kProps[] = {
    {"diary", "cellars_diary_noshadow_nocollide", cVector3f(507.5f, 0.82f, 0.6f), cVector3f(507.5f, 0, 1.7f)},
    {"terminal", "cellars_terminal_noshadow_nocollide", cVector3f(530.0f, 1.21f, 8.43f), cVector3f(530.0f, 0, 6.9f)},
    {"keypad", "cellars_keypad_noshadow_nocollide", cVector3f(535.93f, 1.19f, 5.8f), cVector3f(534.0f, 0, 5.8f)},
};
constexpr int kPropCount = static_cast<int>(sizeof(kProps) / sizeof(kProps[0]));
const float kEyes = 1.6f;
// The text viewer's text frame on the 800 by 600 screen, and its close button's middle
// (game2/GameGuiTextView: a 500 by 500 window at 150, 50).
const int kTextLeft = 180, kTextTop = 80, kTextRight = 600, kTextBottom = 470;
const int kCloseX = 400, kCloseY = 515;
// The hardest blow of the enemies that break doors (their "BreakDoorMaxDamage" and "BreakDoorStrength").
const float kBreakDoorMaxDamage = 15;
const int kBreakDoorStrength = 4;

float Luma(const playrig::tPixels& avRGB, size_t alPixel) {
  return 0.299f * avRGB[alPixel * 3] + 0.587f * avRGB[alPixel * 3 + 1] + 0.114f * avRGB[alPixel * 3 + 2];
}

class cPropsDriver : public phaserig::cPhaseDriver {
 public:
  explicit cPropsDriver(cInit* apInit) : cPhaseDriver("CellarsPropsDriver", apInit, 60.0) {
    mbFullShots = true;
    SetPhaseTimeOut(10);
  }

  std::map<std::string, std::vector<float>> mDepths;
  std::string msMissing;
  /// The diary read: the viewer's title, the notes before and after, the GUI closed by its button.
  std::string msViewerTitle;
  size_t mlNotesBefore = 0, mlNotesRead = 0, mlNotesReadAgain = 0;
  bool mbOpened = false, mbClosedByButton = false, mbOpenedAgain = false;
  std::wstring msLastNoteTitle, msLastNoteText;

  void OnPostGUIDraw() override {
    const bool bPending = ShotPending();
    cPhaseDriver::OnPostGUIDraw();
    if (bPending && !ShotPending()) mDepths[msLastShot] = playrig::ReadDepth();
  }

  /// The exit door's health before and after the blows.
  float mfExitHealthBefore = -1, mfExitHealthAfter = -1;

 private:
  kes::cMeshEntity* Mesh(int alProp) { return World()->GetMeshEntity(kProps[alProp].msMesh); }
  void TakeShot(const std::string& asName, double afDelay) {
    msLastShot = asName;
    Shot(asName, afDelay);
  }
  void LookAt(const cProp& aProp) {
    const kes::cVector2f vAngles = scenariorig::ViewAngles(aProp.mvFeet + cVector3f(0, kEyes, 0), aProp.mvMiddle);
    HoldAt(aProp.mvFeet, vAngles.x, vAngles.y);
  }
  void PressLeft(bool abDown) { playrig::PushMouseButton(SDL_BUTTON_LEFT, abDown); }
  cGameGui* ScreenGui() { return mpInit->mpGameGuiHandler->GetScreenGui(); }

  bool RunPhase(int alPhase) override {
    if (alPhase == 0) {
      for (int i = 0; i < kPropCount; ++i)
        if (Mesh(i) == nullptr) msMissing += std::string(kProps[i].msMesh) + " ";
      if (!msMissing.empty()) return Finish();
      // The exit door takes the hardest blow an enemy breaking a door gives, twenty times over.
      if (iGameEntity* pExit = Entity("CellarsCodeDoor")) {
        mfExitHealthBefore = pExit->GetHealth();
        for (int i = 0; i < 20; ++i) pExit->Damage(kBreakDoorMaxDamage, kBreakDoorStrength);
        mfExitHealthAfter = pExit->GetHealth();
      }
      // Asleep: a bite would shake the view between two shots.
      for (tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator(); it.HasNext();)
        static_cast<iGameEntity*>(it.Next())->SetActive(false);
      return true;
    }
    // Per thing three phases: its look, what lies there without it, and it shown again.
    const int lProp = (alPhase - 1) / 3;
    if (lProp < kPropCount) {
      switch ((alPhase - 1) % 3) {
        case 0:
          LookAt(kProps[lProp]);
          TakeShot(kProps[lProp].msName, 1.0);
          return true;
        case 1:
          Mesh(lProp)->SetVisible(false);
          TakeShot(std::string(kProps[lProp].msName) + " behind", 0.1);
          return true;
        default:
          Mesh(lProp)->SetVisible(true);
          return true;
      }
    }
    // The diary read with a click on it, and put down with a click on the viewer's button.
    switch (alPhase - 1 - 3 * kPropCount) {
      case 0:
        LookAt(kProps[0]);
        mlNotesBefore = mpInit->mpNotebook->GetNotes().size();
        Wait(0.3);
        return true;
      case 1:
        PressLeft(true);
        Wait(0.1);
        return true;
      case 2:
        PressLeft(false);
        mbOpened = mpInit->mpGameGuiHandler->HasOpenScreenGui();
        mlNotesRead = mpInit->mpNotebook->GetNotes().size();
        if (ScreenGui() && ScreenGui()->GetSet()->GetAttentionWidget())
          msViewerTitle = kes::cString::To8Char(ScreenGui()->GetSet()->GetAttentionWidget()->GetText());
        if (!mpInit->mpNotebook->GetNotes().empty()) {
          msLastNoteTitle = mpInit->mpNotebook->GetNotes().back()->msName;
          msLastNoteText = mpInit->mpNotebook->GetNotes().back()->msText;
        }
        TakeShot("diary read", 0.5);
        return true;
      case 3: {  // the pointer to the viewer's button, at a hand's speed, and a click
        const handmouse::cPointer& pointer = handmouse::Pointer();
        const int lDX = std::clamp(kCloseX - pointer.mlX, -40, 40), lDY = std::clamp(kCloseY - pointer.mlY, -40, 40);
        if (lDX != 0 || lDY != 0) {
          handmouse::Move(lDX, lDY, false);
          return false;
        }
        PressLeft(true);
        Wait(0.1);
        return true;
      }
      case 4:
        PressLeft(false);
        Wait(0.5);
        return true;
      case 5:  // read once more: the same note is not added again
        mbClosedByButton = !mpInit->mpGameGuiHandler->HasOpenScreenGui();
        PressLeft(true);
        Wait(0.1);
        return true;
      case 6:
        PressLeft(false);
        mbOpenedAgain = mpInit->mpGameGuiHandler->HasOpenScreenGui();
        mlNotesReadAgain = mpInit->mpNotebook->GetNotes().size();
        TapKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        Wait(0.3);
        return true;
      default:
        return Finish();
    }
  }

  std::string msLastShot;
};

/// The thing's pixels in its shot, and its mean colour there and that of what lies behind it.
struct cPropLook {
  long mlPixels = 0;
  double mvShown[3] = {0, 0, 0}, mvBehind[3] = {0, 0, 0};
  double mfLuma = 0, mfLumaBehind = 0;

  double Distance() const {
    double fSum = 0;
    for (int c = 0; c < 3; ++c) fSum += (mvShown[c] - mvBehind[c]) * (mvShown[c] - mvBehind[c]);
    return std::sqrt(fSum);
  }
};

cPropLook LookOf(cPropsDriver& aDriver, const std::string& asName) {
  cPropLook look;
  const std::string sBehind = asName + " behind";
  const std::vector<float>& vWith = aDriver.mDepths[asName];
  const std::vector<float>& vWithout = aDriver.mDepths[sBehind];
  const playrig::tPixels& vShown = aDriver.mShots[asName];
  const playrig::tPixels& vBehind = aDriver.mShots[sBehind];
  if (vWith.empty() || vWith.size() != vWithout.size()) return look;
  for (size_t i = 0; i < vWith.size(); ++i) {
    if (!(vWith[i] < vWithout[i])) continue;
    ++look.mlPixels;
    for (int c = 0; c < 3; ++c) {
      look.mvShown[c] += vShown[i * 3 + c];
      look.mvBehind[c] += vBehind[i * 3 + c];
    }
    look.mfLuma += Luma(vShown, i);
    look.mfLumaBehind += Luma(vBehind, i);
  }
  if (look.mlPixels == 0) return look;
  const double fPixels = static_cast<double>(look.mlPixels);
  for (int c = 0; c < 3; ++c) {
    look.mvShown[c] /= fPixels;
    look.mvBehind[c] /= fPixels;
  }
  look.mfLuma /= fPixels;
  look.mfLumaBehind /= fPixels;
  return look;
}

}  // namespace

TEST_CASE("the cellars' diary, terminal and keypad stand out where they are used, and the diary reads on the screen") {
  playrig::cPlayRun run("cellars_props_home");
  std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), "map03_cellars.dae", "FromVault");
  REQUIRE_FALSE(sSettings.empty());
  // Drawn at the full size of a shot.
  const std::string sSmall = "Width=\"400\" Height=\"300\"";
  REQUIRE(sSettings.find(sSmall) != std::string::npos);
  sSettings.replace(sSettings.find(sSmall), sSmall.size(), "Width=\"800\" Height=\"600\"");
  run.WriteSettings(sSettings);
  cPropsDriver driver(run.Root());
  std::wstring sDiaryName, sDiaryText;
  const std::string sLog = phaserig::PlayChecked(run, driver, {}, [&] {
    sDiaryName = run.Root()->mpGame->GetResources()->Translate("Cellars", "DiaryName");
    sDiaryText = run.Root()->mpGame->GetResources()->Translate("Cellars", "DiaryText");
  });
  REQUIRE(driver.msMissing == "");
  // No enemy breaks the exit door: only its code opens it.
  CHECK(driver.mfExitHealthBefore > 0);
  CHECK(driver.mfExitHealthAfter == driver.mfExitHealthBefore);

  for (const cProp& prop : kProps) {
    CAPTURE(prop.msName);
    const cPropLook look = LookOf(driver, prop.msName);
    INFO(look.mlPixels << " pixels, colour " << look.mvShown[0] << " " << look.mvShown[1] << " " << look.mvShown[2]
                       << " (luma " << look.mfLuma << "), behind it " << look.mvBehind[0] << " " << look.mvBehind[1]
                       << " " << look.mvBehind[2] << " (luma " << look.mfLumaBehind << ")");
    // Far more than a patch of 40 by 40 pixels: a thing, not a mark.
    CHECK(look.mlPixels > 1600);
    // Lit, and of a colour well apart from the wall, pump or desk behind it.
    CHECK(look.mfLuma > 70);
    CHECK(look.Distance() > 45);
    if (look.mfLuma <= 70 || look.Distance() <= 45) {
      const std::string sPath = std::string("failed_shots/cellars_prop_") + prop.msName + ".png";
      if (playrig::SavePNG(sPath, driver.mShots[prop.msName], playrig::kScreenW, playrig::kScreenH))
        MESSAGE("the shot as drawn: " << sPath);
    }
  }

  // The click on the diary opened its text over the entry: a window named as the diary, rows of
  // text where the desk was, and the diary in the notebook at once.
  CHECK(driver.mbOpened);
  CHECK(driver.msViewerTitle == kes::cString::To8Char(sDiaryName));
  CHECK(driver.mlNotesRead == driver.mlNotesBefore + 1);
  CHECK(driver.msLastNoteTitle == sDiaryName);
  CHECK(driver.msLastNoteText == sDiaryText);
  REQUIRE(driver.mShots.count("diary read"));
  const playrig::tPixels& vRead = driver.mShots["diary read"];
  const playrig::tPixels& vDesk = driver.mShots["diary"];
  // The frame is dark where the desk was, with light rows of letters at its top.
  long lDark = 0, lLetters = 0;
  for (int y = kTextTop; y < kTextBottom; ++y) {
    for (int x = kTextLeft; x < kTextRight; ++x) {
      const size_t i = static_cast<size_t>(y) * playrig::kScreenW + x;
      if (Luma(vRead, i) < 20 && Luma(vDesk, i) > 40) ++lDark;
      if (Luma(vRead, i) > 120 && y < kTextTop + 60) ++lLetters;
    }
  }
  INFO("pixels of the text frame darkened by the viewer: " << lDark << ", pixels of letters: " << lLetters);
  CHECK(lDark > (kTextRight - kTextLeft) * (kTextBottom - kTextTop) / 2);
  CHECK(lLetters > 500);
  // Its button put it down; read again, it opened again and added no second note.
  CHECK(driver.mbClosedByButton);
  CHECK(driver.mbOpenedAgain);
  CHECK(driver.mlNotesReadAgain == driver.mlNotesRead);
}
