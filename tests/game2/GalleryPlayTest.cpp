// The README's pictures from the whole program, headless: from a clean user folder the title page
// of the main menu is shot, a new game is started from it as a player does, then the driver
// changes (by the map-change script command) to the kennel and shoots the dog, and to each game
// map (data/maps/ "level*" and "map0*") at its first start position and shoots what a player sees
// arriving there. The shots are checked against references under tests/data/gallery/; with
// KES_UPDATE_REFERENCES=1 they are written there instead, and at full size under docs/gallery/.
//
// Every map is entered anew after the random source was seeded, so its particle systems and
// flickering lights start alike in every run, and every shot is drawn at a planned logic step.
#include <doctest/doctest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "DataSetMaps.h"
#include "GameEnemy.h"
#include "Init.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"

namespace {

const int kRandomSeed = 4321;
/// Game seconds from a map's arrival to its shot: the fade-in is over and the map's first
/// scripted changes have not begun.
const double kSettleSeconds = 1.0;
/// Logic steps on the title page before its shot: every highlight has faded.
const int kMenuRestSteps = 70;
/// The game ends itself (which fails the test) after this many game seconds of play.
const double kTimeOut = 60.0;
const float kDogViewDistance = 3.0f;

/// A place to shoot: a map entered at a start position; msSubject names the enemy looked at,
/// empty for the start position's own view.
struct cStop {
  std::string msShot, msMap, msStartPos, msSubject;
};

/// Shoots the title page before play begins, then goes from stop to stop.
class cGalleryDriver : public phaserig::cPhaseDriver {
 public:
  cGalleryDriver(cInit* apInit, std::vector<cStop> avStops)
      : cPhaseDriver("GalleryDriver", apInit, kTimeOut), mvStops(std::move(avStops)) {
    StartPhasesAt(0);
    mbFullShots = true;
  }

  void Update(float afTimeStep) override {
    if (mbMenuShot) return cPhaseDriver::Update(afTimeStep);
    MenuStep();
    DrawShotWhenDue();
  }

  void OnPostGUIDraw() override {
    cPhaseDriver::OnPostGUIDraw();
    if (!ShotPending() && mShots.count("menu")) mbMenuShot = true;
  }

  /// The stop the driver is at, when it ended.
  size_t mlStop = 0;

 private:
  /// The start up to the title page, where the starter waits for the shot.
  void MenuStep() {
    const bool bTitle = mpInit->mpMainMenu->IsActive() && mpInit->mpMainMenu->GetState() == eMainMenuState_Start;
    if (!bTitle || mlMenuSteps++ == 0) {
      // On the title page's first step the starter still lets go of the click that opened it.
      mStarter.Update(mpInit);
      return;
    }
    if (mlMenuSteps == 2) {
      kes::cMath::Randomize(kRandomSeed);
      mpInit->mpMainMenu->SetMousePos(kes::cVector2f(780, 590));
      ShotInSteps("menu", kMenuRestSteps);
    }
  }

  /// Leaves for the next stop once the last one's shot is taken, and plans each stop's shot
  /// once its map is there.
  bool RunPhase(int) override {
    kes::cScene* pScene = mpInit->mpGame->GetScene();
    if (!mbLeft) {
      if (mlStop == mvStops.size()) return Finish();
      const cStop& stop = mvStops[mlStop];
      mpSubject = nullptr;
      mpLeftWorld = pScene->GetWorld3D();
      kes::cMath::Randomize(kRandomSeed);
      mpInit->RunScriptCommand("ChangeMap(\"" + stop.msMap + "\", \"" + stop.msStartPos +
                               "\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
      mbLeft = true;
      return false;
    }
    if (pScene->GetWorld3D() == mpLeftWorld || mpInit->mpMapHandler->IsChangingMap()) return false;
    const cStop& stop = mvStops[mlStop];
    if (!stop.msSubject.empty()) {
      mpSubject = dynamic_cast<iGameEnemy*>(mpInit->mpMapHandler->GetGameEntity(stop.msSubject, false));
      if (mpSubject == nullptr || mpSubject->GetCharacterBody() == nullptr) {
        FAIL_CHECK("no enemy " << stop.msSubject << " in " << stop.msMap);
        mpInit->mpGame->Exit();
        return false;
      }
    }
    ShotInSteps(stop.msShot, static_cast<int>(kSettleSeconds / mpInit->mpGame->GetStepSize()));
    mbLeft = false;
    ++mlStop;
    return true;
  }

  /// The player stands back from the subject on the line from the start position and faces it.
  void AfterPhase() override {
    if (mpSubject == nullptr) return;
    cPlayer* pPlayer = mpInit->mpPlayer;
    kes::iCharacterBody* pBody = pPlayer->GetCharacterBody();
    kes::cCamera3D* pCamera = pPlayer->GetCamera();
    if (pBody == nullptr || pCamera == nullptr) return;
    const kes::cVector3f vSubject = mpSubject->GetCharacterBody()->GetPosition();
    kes::cVector3f vFeet = pBody->GetFeetPosition();
    kes::cVector3f vAway(vFeet.x - vSubject.x, 0, vFeet.z - vSubject.z);
    const float fLength = vAway.Length();
    if (fLength > kDogViewDistance) {
      vAway = vAway * (kDogViewDistance / fLength);
      vFeet = kes::cVector3f(vSubject.x + vAway.x, vFeet.y, vSubject.z + vAway.z);
      pBody->SetFeetPosition(vFeet);
    }
    const kes::cVector3f vEye = pCamera->GetPosition();
    const float fYaw = kes::cMath::GetAngleFromPoints3D(vEye, vSubject).y;
    // Up is a positive pitch.
    const float fPitch = std::atan2(vSubject.y - vEye.y, std::hypot(vSubject.x - vEye.x, vSubject.z - vEye.z));
    pBody->SetYaw(fYaw);
    pBody->SetPitch(fPitch);
    pCamera->SetYaw(fYaw);
    pCamera->SetPitch(fPitch);
  }

  /// The first frame drawn alSteps logic steps from now is kept as the shot.
  void ShotInSteps(const std::string& asName, int alSteps) {
    ShotAt(asName, PlayTime() + alSteps * mpInit->mpGame->GetStepSize() - 1e-4);
  }

  std::vector<cStop> mvStops;
  bool mbMenuShot = false;
  int mlMenuSteps = 0;
  bool mbLeft = false;
  kes::cWorld3D* mpLeftWorld = nullptr;
  iGameEnemy* mpSubject = nullptr;
};

/// The kennel's dog, then every game map at its first start position.
std::vector<cStop> GalleryStops() {
  std::vector<cStop> vStops = {{"dog", "map_kennel.dae", "KennelStart", "Dog1"}};
  const std::string sMaps = kestest::SourcePath("data/maps");
  for (const std::string& sMap : datasetmaps::MapFiles(sMaps, {"level", "map0"})) {
    const std::vector<std::string> vStarts = datasetmaps::StartPositions(sMaps + "/" + sMap);
    REQUIRE_MESSAGE(!vStarts.empty(), "no start position in " << sMap);
    vStops.push_back({sMap.substr(0, sMap.rfind('.')), sMap, vStarts[0], ""});
  }
  return vStops;
}

}  // namespace

TEST_CASE("the gallery: the title page, the dog and every game map where a player arrives") {
  const std::vector<cStop> vStops = GalleryStops();
  playrig::cPlayRun run("gallery_home");
  cGalleryDriver driver(run.Root(), vStops);
  INFO("ended at stop " << driver.mlStop << " of " << vStops.size());
  phaserig::PlayChecked(run, driver);

  std::vector<std::string> vNames = {"menu"};
  for (const cStop& stop : vStops) vNames.push_back(stop.msShot);
  for (const std::string& sName : vNames) {
    auto it = driver.mShots.find(sName);
    REQUIRE_MESSAGE(it != driver.mShots.end(), "no shot " << sName);
    playrig::CheckShot(playrig::Downscale(it->second), "gallery/" + sName);
    if (playrig::UpdatingReferences())
      CHECK(playrig::SavePNG(kestest::SourcePath("docs/gallery/" + sName + ".png"), it->second, playrig::kScreenW,
                             playrig::kScreenH));
  }
}
