// The button, lever, wheel and security camera in the whole program, headless: the real root
// starts from a clean user folder with the shipped data set, a new game is started from the main
// menu, and a driver in the updater takes the player to the works room, where it presses the
// button (the lamp above goes out), pulls the lever (the map script opens the gate), turns the
// wheel (the grate rises on its joint) and stands in the camera's light until it is seen. The map
// is left for the vault and entered again: every one of them is as it was left. Shots of the
// room are compared with references (KES_UPDATE_REFERENCES=1 writes them anew); the log's error
// lines are checked.
#include <doctest/doctest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "EntityRig.h"
#include "GameButton.h"
#include "GameLamp.h"
#include "GameLever.h"
#include "GameSecurityCamera.h"
#include "GameWheel.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointSlider.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

using namespace playrig;

/// Game seconds after which the driver gives up and ends the game (which fails the test).
const double kTimeOut = 40.0;
const double kMeanTolerance = 2.0;
const float kPi = 3.14159265f;

using phaserig::cView;

const cView kButtonView = {kes::cVector3f(73.5f, 0, 5.5f), 0.27f, 0.15f};      // the button and its lamp
const cView kMachineView = {kes::cVector3f(80.0f, 0, 9.5f), 0.0f, 0.0f};       // lever, gate, wheel, grate
const cView kCameraView = {kes::cVector3f(82.4f, 0, 8.4f), -kPi * 0.75f, 0.3f};  // in the camera's light

class cInteractiveDriver : public phaserig::cPhaseDriver {
 public:
  explicit cInteractiveDriver(cInit* apInit) : cPhaseDriver("InteractivePlayDriver", apInit, kTimeOut) {
    mbHoldAfterPhase = true;
  }

  bool mbAllKinds = false;
  bool mbLampOut = false;
  bool mbLeverTaken = false;
  bool mbGateOpen = false;
  bool mbWheelTaken = false;
  bool mbGrateRaised = false;
  bool mbSeen = false;
  bool mbKeptOnReturn = false;

 private:
  template <class T>
  T* Get(const char* asName) {
    return dynamic_cast<T*>(Entity(asName));
  }
  kes::iPhysicsJoint* Joint(const char* asName) {
    kes::iPhysicsWorld* pPhysics = World() ? World()->GetPhysicsWorld() : nullptr;
    return pPhysics ? pPhysics->GetJoint(asName) : nullptr;
  }
  /// The player takes hold of the entity's moving body from a metre away, as the move state
  /// does, and lets go again; true when the player held it.
  bool TakeHold(iGameHingedEntity* apEntity) {
    kes::iPhysicsBody* pBody = apEntity && apEntity->GetHinge() ? apEntity->GetHinge()->GetChildBody() : nullptr;
    if (pBody == nullptr) return false;
    entityrig::PlayerPicks(mpInit->mpPlayer, pBody, 1.0f);
    apEntity->PlayerInteract();
    const bool bHeld = mpInit->mpPlayer->GetState() == ePlayerState_Move && mpInit->mpPlayer->mpInteractBody == pBody;
    mpInit->mpPlayer->ChangeState(ePlayerState_Normal);
    return bHeld;
  }
  /// Turns the hinge's child about its pin through its pivot by afStep radians, as a hand on
  /// it would, the way that makes afValue grow.
  void Spin(kes::iPhysicsJointHinge* apHinge, float afValue, float afStep) {
    if (mlSpinSteps == 0) mfSpinStart = afValue;
    if (++mlSpinSteps == 4 && afValue < mfSpinStart) mfSpinSign = -mfSpinSign;
    kes::iPhysicsBody* pBody = apHinge->GetChildBody();
    const kes::cVector3f vPivot = apHinge->GetPivotPoint();
    const kes::cMatrixf mtxTurn =
        kes::cMath::MatrixRotate(apHinge->GetPinDir() * (afStep * mfSpinSign), kes::eEulerRotationOrder_XYZ);
    kes::cMatrixf mtx = kes::cMath::MatrixMul(kes::cMath::MatrixTranslate(vPivot * -1), pBody->GetWorldMatrix());
    pBody->SetMatrix(kes::cMath::MatrixMul(kes::cMath::MatrixTranslate(vPivot), kes::cMath::MatrixMul(mtxTurn, mtx)));
    pBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
    pBody->SetAngularVelocity(kes::cVector3f(0, 0, 0));
    pBody->SetEnabled(true);
  }

  /// The viewer is held where the phases want it from the first phase's end to the camera's.
  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0: {  // to the works room; the map script has set up all but the wheel
        auto* pButton = Get<cGameButton>("WorksButton");
        auto* pLever = Get<cGameLever>("WorksLever");
        auto* pWheel = Get<cGameWheel>("WorksWheel");
        auto* pCamera = Get<cGameCamera>("WorksCamera");
        auto* pGrate = dynamic_cast<kes::iPhysicsJointSlider*>(Joint("WorksGrate_Slider"));
        mbAllKinds = pButton && pLever && pWheel && pCamera && pGrate && Get<cGameLamp>("WorksLamp");
        if (!mbAllKinds) {
          mpInit->mpGame->Exit();
          return false;
        }
        mpInit->mpPlayer->SetStartPos("WorksStart");
        // Connected here only: a connected grate is woken at every step and never rests, which a
        // map-wide save test would see.
        pWheel->ConnectToJointLimit(pGrate, 0, 1.2f, 0.1f);
        // Off until the camera's own shots, so that the other shots do not see its light.
        pCamera->SetAlerted(false);
        pCamera->SetActive(false);
        HoldAt(kButtonView);
        Shot("works_lamp_on", 1.0);
        return true;
      }
      case 1: {  // the button pressed: the lamp goes out
        auto* pButton = Get<cGameButton>("WorksButton");
        entityrig::PlayerPicks(mpInit->mpPlayer, pButton->GetBodies()[0], 1.0f);
        pButton->PlayerInteract();
        Shot("works_lamp_off", 1.0);
        return true;
      }
      case 2: {  // the lever taken and pulled down
        auto* pLamp = Get<cGameLamp>("WorksLamp");
        mbLampOut = pLamp && !pLamp->IsLit() && !Get<cGameButton>("WorksButton")->IsOn();
        mbLeverTaken = TakeHold(Get<iGameHingedEntity>("WorksLever"));
        HoldAt(kMachineView);
        mlSpinSteps = 0;
        return true;
      }
      case 3: {
        auto* pLever = Get<cGameLever>("WorksLever");
        if (pLever->GetState() != eGameLeverState_Max) {
          Spin(pLever->GetHinge(), pLever->GetHinge()->GetAngle(), 0.03f);
          return false;
        }
        Wait(3);
        return true;
      }
      case 4: {  // the gate swung open; the wheel taken and turned two whole turns
        kes::iPhysicsJoint* pGate = Joint("WorksGate_Hinge");
        mbGateOpen = pGate && std::fabs(pGate->GetAngle()) > 0.8f;
        mbWheelTaken = TakeHold(Get<iGameHingedEntity>("WorksWheel"));
        mlSpinSteps = 0;
        return true;
      }
      case 5: {
        auto* pWheel = Get<cGameWheel>("WorksWheel");
        if (pWheel->GetState() != eGameLeverState_Max) {
          Spin(static_cast<kes::iPhysicsJointHinge*>(pWheel->GetJoints()[0]), pWheel->GetAngle(), 0.07f);
          return false;
        }
        Wait(2);
        return true;
      }
      case 6: {  // the grate has risen; into the camera's light
        kes::iPhysicsJoint* pGrate = Joint("WorksGrate_Slider");
        mbGrateRaised = pGrate && pGrate->GetChildBody() && pGrate->GetChildBody()->GetWorldPosition().y > 1.0f;
        Shot("works_machines", 0.1);
        return true;
      }
      case 7:
        HoldAt(kCameraView);
        Entity("WorksCamera")->SetActive(true);
        return true;
      case 8: {  // seen: the light flares
        auto* pCamera = Get<cGameCamera>("WorksCamera");
        if (!pCamera->IsAlerted()) return false;
        mbSeen = true;
        Shot("works_camera", 0.6);
        LetGo();
        return true;
      }
      case 9:  // to the vault and back
        mlChangesBefore = WorldChanges();
        mpInit->RunScriptCommand(
            "ChangeMap(\"map02_vault.dae\", \"FromWarehouse\", \"\", \"\", 0.5f, 0.5f, \"\", \"\", \"\")");
        return true;
      case 10:
        if (WorldChanges() == mlChangesBefore) return false;
        mlChangesBefore = WorldChanges();
        mpInit->RunScriptCommand(
            "ChangeMap(\"map01_warehouse.dae\", \"WorksStart\", \"\", \"\", 0.5f, 0.5f, \"\", \"\", \"\")");
        return true;
      case 11: {  // everything as it was left
        if (WorldChanges() == mlChangesBefore) return false;
        auto* pButton = Get<cGameButton>("WorksButton");
        auto* pLamp = Get<cGameLamp>("WorksLamp");
        auto* pLever = Get<cGameLever>("WorksLever");
        auto* pWheel = Get<cGameWheel>("WorksWheel");
        mbKeptOnReturn = pButton && !pButton->IsOn() && pButton->GetAffectedEntities().size() == 1 && pLamp &&
                         !pLamp->IsLit() && pLever && pLever->GetState() == eGameLeverState_Max &&
                         pLever->GetCallback(eGameLeverAction_Enter) == "WorksLeverMoved" && pWheel &&
                         pWheel->GetAngle() > 4 * kPi - 0.1f && pWheel->GetConnectedJoint() != nullptr &&
                         Get<cGameCamera>("WorksCamera") != nullptr;
        return Finish();
      }
      default:
        return false;
    }
  }

  int mlChangesBefore = 0;
  int mlSpinSteps = 0;
  float mfSpinStart = 0;
  float mfSpinSign = 1;
};

}  // namespace

TEST_CASE("the works room's button, lever, wheel and camera work in the whole game") {
  const bool bUpdate = playrig::UpdatingReferences();
  cPlayRun run("interactiveplay_home");
  cInteractiveDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);
  CHECK(driver.mbAllKinds);
  CHECK(driver.mbLampOut);
  CHECK(driver.mbLeverTaken);
  CHECK(driver.mbGateOpen);
  CHECK(driver.mbWheelTaken);
  CHECK(driver.mbGrateRaised);
  CHECK(driver.mbSeen);
  CHECK(sLog.find("Camera WorksCamera saw the player") != std::string::npos);
  CHECK(driver.mbKeptOnReturn);

  // The lamp going out darkens the corner around the button.
  REQUIRE(driver.mShots.count("works_lamp_on"));
  REQUIRE(driver.mShots.count("works_lamp_off"));
  CHECK(Compare(driver.mShots["works_lamp_on"], driver.mShots["works_lamp_off"]).mfMean > kMeanTolerance * 2);
  // The camera's alert light floods the view red (where it points when seen is not the same from
  // run to run: it swept from the map's start).
  REQUIRE(driver.mShots.count("works_camera"));
  double vMean[3] = {0, 0, 0};
  const tPixels& vCamera = driver.mShots["works_camera"];
  for (size_t i = 0; i < vCamera.size(); ++i) vMean[i % 3] += vCamera[i];
  CHECK(vMean[0] > 2 * vMean[1]);
  if (bUpdate) CHECK(SavePNG(kestest::DataPath("interactive/works_camera.png"), vCamera, kShotW, kShotH));
  for (const std::string sShot : {"works_lamp_on", "works_lamp_off", "works_machines"}) {
    REQUIRE_MESSAGE(driver.mShots.count(sShot), "no shot " << sShot);
    // Only the mean is held: the machines' moving parts leave scattered pixels off.
    CheckShot(driver.mShots[sShot], "interactive/" + sShot, kMeanTolerance, 1.0);
  }
}
