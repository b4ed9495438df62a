#pragma once
// The one driver of the whole-program play tests: it starts a new game as a player does, then
// runs the test's phases one after another in game time, with a time-out of the test's choosing,
// an optional place and view the player is held at, and shots of the screen; and the checks
// every such run must pass.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ButtonHandler.h"
#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "EntityRig.h"
#include "GameEntity.h"
#include "HandMouse.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "InventoryWidgets.h"
#include "MapHandler.h"
#include "NumericalPanel.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerState_Grab.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace phaserig {

/// A place of the viewer: feet position in metres, yaw and pitch in radians (yaw 0 looks along -z,
/// -pi/2 along +x; a negative pitch looks down).
struct cView {
  kes::cVector3f mvFeet;
  float mfYaw, mfPitch;
};

/// A driver of phases: each logic step from the start of play on, RunPhase is called with the
/// phase mlPhase until it answers true, then with the next one. The game ends itself once
/// afTimeOut game seconds of play have passed; msTimedOutIn then names the phase.
class cPhaseDriver : public kes::iUpdateable {
 public:
  cPhaseDriver(const char* asName, cInit* apInit, double afTimeOut)
      : iUpdateable(asName), mpInit(apInit), mfTimeOut(afTimeOut) {}

  void Update(float) override {
    const bool bPlaying = mStarter.Update(mpInit);
    if (bPlaying) NoteWorld();
    EveryStep(bPlaying);
    if (!bPlaying) return;
    if (PlayTime() >= mfTimeOut || (mfPhaseTimeOut > 0 && PhaseTime() > mfPhaseTimeOut)) {
      msTimedOutIn = "phase " + std::to_string(mlPhase);
      mpInit->mpGame->Exit();
      return;
    }
    if (mlReleaseIn > 0 && --mlReleaseIn == 0) playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
    for (const std::pair<SDL_Scancode, SDL_Keycode>& key : mvTapped) playrig::PushKey(key.first, key.second, false);
    mvTapped.clear();
    if (mbHolding && !mbHoldAfterPhase) Hold();
    if (msShot.empty() && PlayTime() >= mfWaitUntil && RunPhase(mlPhase)) {
      ++mlPhase;
      mfPhaseStart = PlayTime();
    }
    if (mbHolding && mbHoldAfterPhase) Hold();
    AfterPhase();
    DrawShotWhenDue();
  }

  void OnPostGUIDraw() override {
    if (msShot.empty() || PlayTime() < mfShotTime) return;
    playrig::tPixels vShot = playrig::ReadBackBuffer();
    mShots[msShot] = mbFullShots ? std::move(vShot) : playrig::Downscale(vShot);
    msShot.clear();
    playrig::DrawEveryStep(mpInit->mpGame, false);
  }

  playrig::cNewGameStarter mStarter;
  /// Empty unless the game ran out of time; then the phase it was in.
  std::string msTimedOutIn;
  bool mbDone = false;
  /// The shots by name, shrunk (see playrig::Downscale) unless mbFullShots.
  std::map<std::string, playrig::tPixels> mShots;
  int Phase() const { return mlPhase; }

 protected:
  /// One phase; true when it is done (the next one starts in the next step).
  virtual bool RunPhase(int alPhase) = 0;
  /// Called in every logic step of the program, after the start's own step, for the notes a
  /// test takes whether the phases run or not; abPlaying is true once play has begun.
  virtual void EveryStep(bool abPlaying) { (void)abPlaying; }
  /// Called in every step of play after the phase's turn (whether a phase ran or not).
  virtual void AfterPhase() {}

  /// A shot that is due is drawn after this step, not after the steps a slow frame would still
  /// have to catch up on.
  void DrawShotWhenDue() {
    if (!msShot.empty() && PlayTime() + mpInit->mpGame->GetStepSize() >= mfShotTime)
      playrig::DrawEveryStep(mpInit->mpGame, true);
  }

  /// The player is held with his feet at avFeet and the view's yaw and pitch (radians), against
  /// his own movement and the physics, in every step until LetGo: from the next step on, or
  /// from this one with mbHoldAfterPhase.
  void HoldAt(const kes::cVector3f& avFeet, float afYaw, float afPitch) {
    mvFeet = avFeet;
    mfYaw = afYaw;
    mfPitch = afPitch;
    mbHolding = true;
  }
  void HoldAt(const cView& aView) { HoldAt(aView.mvFeet, aView.mfYaw, aView.mfPitch); }
  /// The player put with his feet at avFeet and the view's yaw and pitch (radians), once.
  void Place(const kes::cVector3f& avFeet, float afYaw, float afPitch) {
    kes::iCharacterBody* pBody = mpInit->mpPlayer->GetCharacterBody();
    if (pBody == nullptr) return;
    pBody->SetFeetPosition(avFeet);
    pBody->SetYaw(afYaw);
    pBody->SetPitch(afPitch);
    if (kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera()) {
      pCamera->SetYaw(afYaw);
      pCamera->SetPitch(afPitch);
    }
  }
  /// The player's own movement (or a death) moves him and the camera again.
  void LetGo() { mbHolding = false; }
  /// A phase that runs longer than afSeconds is stuck: the game ends as at the time-out (0: a
  /// phase may take as long as the run).
  void SetPhaseTimeOut(double afSeconds) { mfPhaseTimeOut = afSeconds; }
  /// The first phase runs afSeconds after play begins (half a second unless set).
  void StartPhasesAt(double afSeconds) { mfWaitUntil = afSeconds; }

  iGameEntity* Entity(const char* asName) { return mpInit->mpMapHandler->GetGameEntity(asName, false); }
  cInventory* Inventory() { return mpInit->mpInventory; }
  /// The inventory slot that holds the item of that name; null when none does.
  cInventorySlot* SlotOf(const std::string& asItem) {
    for (cInventorySlot* pSlot : Inventory()->GetSlots())
      if (pSlot->GetItem() && pSlot->GetItem()->GetName() == asItem) return pSlot;
    return nullptr;
  }
  kes::iCharacterBody* PlayerBody() { return mpInit->mpPlayer->GetCharacterBody(); }
  /// The player looks at the entity's first body from afDist away (abLoose: its last body with
  /// mass, where it has one).
  bool Pick(iGameEntity* apEntity, float afDist, bool abLoose = false) {
    if (apEntity == nullptr || apEntity->GetBodies().empty()) return false;
    kes::iPhysicsBody* pBody = apEntity->GetBodies()[0];
    for (kes::iPhysicsBody* pOther : apEntity->GetBodies()) {
      if (abLoose && pOther->GetMass() != 0) pBody = pOther;
    }
    entityrig::PlayerPicks(mpInit->mpPlayer, pBody, afDist);
    return true;
  }
  /// The player picks the entity up or uses it, standing close.
  bool Interact(const char* asName) {
    iGameEntity* pEntity = Entity(asName);
    if (!Pick(pEntity, 0.8f)) return false;
    pEntity->PlayerInteract();
    return true;
  }
  /// No phase runs for afSeconds from now.
  void Wait(double afSeconds) { mfWaitUntil = PlayTime() + afSeconds; }
  /// The first frame drawn afDelay seconds from now is kept as the shot; no phase runs before.
  void Shot(const std::string& asName, double afDelay) { ShotAt(asName, PlayTime() + afDelay); }
  /// The same, at the play time afTime.
  void ShotAt(const std::string& asName, double afTime) {
    msShot = asName;
    mfShotTime = afTime;
  }
  bool ShotPending() const { return !msShot.empty(); }
  /// Game seconds since play began, and since the phase began.
  double PlayTime() const { return mpInit->mpGame->GetGameTime() - mStarter.StartTime(); }
  double PhaseTime() const { return PlayTime() - mfPhaseStart; }
  /// The run is done: the game ends after this step.
  bool Finish() {
    mbDone = true;
    mpInit->mpGame->Exit();
    return true;
  }
  /// A key pressed now and let go in the next step of play, so that the input sees it change
  /// twice.
  void TapKey(SDL_Scancode aCode, SDL_Keycode aSym) {
    playrig::PushKey(aCode, aSym, true);
    mvTapped.emplace_back(aCode, aSym);
  }
  /// One notch of the mouse wheel, up (1, away from the hand) or down (-1, towards it).
  static void TurnWheel(int alWay) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = alWay;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
  }
  /// The world played in since the start of this step, the number of changes of it since play
  /// began (the first world counts), whether it changed at this step, and the play time then.
  kes::cWorld3D* World() const { return mpWorld; }
  int WorldChanges() const { return mlWorldChanges; }
  bool WorldChangedNow() const { return mbWorldChanged; }
  double WorldTime() const { return mfWorldTime; }
  /// One step of a change to a map's start place by the scripts' own map change, without a load
  /// text; true at the first step played in the new world, where the engine's random source is
  /// seeded anew with alSeed, so that what follows is the same on every run.
  bool ArriveIn(const char* asMap, const char* asStart, int alSeed) {
    if (mlChangesBeforeArrival < 0) {
      mlChangesBeforeArrival = WorldChanges();
      mpInit->RunScriptCommand("ChangeMap(\"" + std::string(asMap) + "\", \"" + asStart +
                               "\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
      return false;
    }
    if (WorldChanges() == mlChangesBeforeArrival || mpInit->mpMapHandler->IsChangingMap()) return false;
    mlChangesBeforeArrival = -1;
    kes::cMath::Randomize(alSeed);
    return true;
  }
  /// The numerical panel's keys to press next, one click at a time (TypeKeys).
  void TypeOnKeypad(std::deque<int> alstKeys) { mlstKeys = std::move(alstKeys); }
  /// Presses the numerical panel's keys one click at a time; true when every key was pressed.
  bool TypeKeys() {
    if (mbButtonDown) {
      playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
      mbButtonDown = false;
      mlstKeys.pop_front();
      Wait(0.1);
      return false;
    }
    if (mlstKeys.empty()) return true;
    for (cNumericalButton* pButton : mpInit->mpNumericalPanel->GetButtons()) {
      if (pButton->GetNum() != mlstKeys.front()) continue;
      const kes::cRect2f& rect = pButton->GetRect();
      mpInit->mpNumericalPanel->SetMousePos(kes::cVector2f(rect.x + rect.w / 2, rect.y + rect.h / 2));
    }
    playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
    mbButtonDown = true;
    return false;
  }
  size_t KeypadKeysLeft() const { return mlstKeys.size(); }
  bool KeypadButtonDown() const { return mbButtonDown; }
  /// A left click as the window system sends it: pressed now, let go two steps later.
  void Click() {
    playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
    mlReleaseIn = 2;
  }
  /// The subtitle line holds the screen or waits to.
  bool SubTitleShows(const kes::tWString& asText) {
    for (const cSubTitle& line : mpInit->mpEffectHandler->GetSubTitle()->GetSubTitles())
      if (line.msMessage == asText && line.mfCount > 0) return true;
    return false;
  }
  /// The sound plays now.
  bool SoundPlays(const char* asName) { return mpInit->mpGame->GetSound()->GetSoundHandler()->IsPlaying(asName); }
  /// The forward key (1), the backward key (-1) or neither (0) held from now on.
  void Walk(int alWay) {
    if (alWay == mlWalking) return;
    if (mlWalking > 0) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, false);
    if (mlWalking < 0) playrig::PushKey(SDL_SCANCODE_S, SDLK_s, false);
    if (alWay > 0) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, true);
    if (alWay < 0) playrig::PushKey(SDL_SCANCODE_S, SDLK_s, true);
    mlWalking = alWay;
  }
  /// One step of a hand turning the view towards the point by mouse motion, with the left button
  /// held when abLeftHeld; true once the view is within afTolerance radians of it.
  bool TurnTowards(const kes::cVector3f& avTarget, float afTolerance, bool abLeftHeld = false) {
    const kes::cVector3f vDir = avTarget - mpInit->mpPlayer->GetCamera()->GetPosition();
    return TurnTo(std::atan2(-vDir.x, -vDir.z), std::atan2(vDir.y, std::sqrt(vDir.x * vDir.x + vDir.z * vDir.z)),
                  afTolerance, abLeftHeld);
  }
  /// One step of a hand turning the view towards the yaw and pitch (radians) by mouse motion: the
  /// pixels that cover what is left, at most kHandPixelsPerStep each way and at least one while
  /// that way is still off by afTolerance or more. True, and no move, once the view is within
  /// afTolerance of both.
  bool TurnTo(float afYaw, float afPitch, float afTolerance, bool abLeftHeld = false) {
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const float fYawError = kes::cMath::GetAngleDistanceRad(pCamera->GetYaw(), afYaw);
    const float fPitchError = afPitch - pCamera->GetPitch();
    if (std::fabs(fYawError) < afTolerance && std::fabs(fPitchError) < afTolerance) return true;
    // A pixel across turns the view by the sensitivity over the virtual screen's 800 pixels, a
    // pixel down by it over 600 (less while something is held); right lowers the yaw, down the
    // pitch.
    const float fSensitivity = mpInit->mpButtonHandler->mfMouseSensitivity * mpInit->mpPlayer->GetLookSpeed();
    auto Pixels = [afTolerance](float afError, float afPerPixel) {
      int lPx = std::clamp(static_cast<int>(std::lround(-afError / afPerPixel)), -kHandPixelsPerStep, kHandPixelsPerStep);
      if (lPx == 0 && std::fabs(afError) >= afTolerance) lPx = afError > 0 ? -1 : 1;
      return lPx;
    };
    handmouse::Move(Pixels(fYawError, fSensitivity / 800), Pixels(fPitchError, fSensitivity / 600), abLeftHeld);
    return false;
  }
  /// A hand moves the mouse at most this many pixels a logic step (about 500 a second).
  static constexpr int kHandPixelsPerStep = 8;
  /// One step of a hand carrying the held body towards the point, the left button held: the view
  /// turns so that the point the crosshair holds things at goes where the body should be, less how
  /// far the body hangs from that point (avHang, learnt slowly between steps, as an eye does).
  /// How much farther the point aimed at lies than the hold's distance (negative: nearer), for
  /// the caller's steps towards it.
  float AimHeldAt(kes::iPhysicsBody* apBody, const kes::cVector3f& avPoint, kes::cVector3f& avHang) {
    auto* pGrab = static_cast<cPlayerState_Grab*>(mpInit->mpPlayer->GetStateData(ePlayerState_Grab));
    kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
    const kes::cVector3f vHeldAt = pCamera->GetPosition() + pCamera->GetForward() * pGrab->GetHoldDist();
    avHang += (apBody->GetWorldPosition() - vHeldAt - avHang) * 0.05f;
    const kes::cVector3f vAim = avPoint - avHang;
    TurnTowards(vAim, 0.002f, true);  // a hair at arm's length
    return (vAim - pCamera->GetPosition()).Length() - pGrab->GetHoldDist();
  }

  /// One step of carrying the held body towards the point (AimHeldAt); while the point lies more
  /// than a little off the hold's distance, a short tap of the forward or the back key once he
  /// stands still, at most one in 0.3 s (afLastTap: the play time of the last). The distance from
  /// the body's middle to the point.
  float CarryHeldTowards(kes::iPhysicsBody* apBody, const kes::cVector3f& avPoint, kes::cVector3f& avHang,
                         double& afLastTap) {
    const kes::cVector3f vBody = apBody->GetWorldPosition();
    const float fFar = AimHeldAt(apBody, avPoint, avHang);
    if (std::fabs(fFar) > 0.015f && PlayerBody()->GetMoveSpeed(kes::eCharDir_Forward) == 0 &&
        PlayTime() - afLastTap > 0.3) {
      if (fFar > 0) {
        TapKey(SDL_SCANCODE_W, SDLK_w);
      } else {
        TapKey(SDL_SCANCODE_S, SDLK_s);
      }
      afLastTap = PlayTime();
    }
    return (avPoint - vBody).Length();
  }

  cInit* mpInit;
  int mlPhase = 0;
  /// Shots kept as drawn, not shrunk.
  bool mbFullShots = false;
  /// The player is put at the hold place after the step's phase rather than before it, so that
  /// a place set in a phase holds from that step on.
  bool mbHoldAfterPhase = false;
  /// The walk key Walk holds: 1 forward, -1 back, 0 none.
  int mlWalking = 0;

 private:
  void NoteWorld() {
    kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    mbWorldChanged = pWorld != mpWorld;
    if (!mbWorldChanged) return;
    mpWorld = pWorld;
    mfWorldTime = PlayTime();
    ++mlWorldChanges;
  }
  void Hold() { Place(mvFeet, mfYaw, mfPitch); }

  double mfTimeOut;
  double mfPhaseTimeOut = 0;
  bool mbHolding = false;
  kes::cVector3f mvFeet;
  float mfYaw = 0, mfPitch = 0;
  double mfWaitUntil = 0.5;
  double mfPhaseStart = 0;
  int mlReleaseIn = 0;
  std::vector<std::pair<SDL_Scancode, SDL_Keycode>> mvTapped;
  std::deque<int> mlstKeys;
  bool mbButtonDown = false;
  kes::cWorld3D* mpWorld = nullptr;
  int mlWorldChanges = 0;
  int mlChangesBeforeArrival = -1;
  bool mbWorldChanged = false;
  double mfWorldTime = 0;
  std::string msShot;
  double mfShotTime = 0;
};

/// Plays the game with the driver (made on aRun's root) to its end and checks what every play
/// run must: a log, a start without failure, no time-out, the driver done and no error line
/// that avExpected does not explain. aBeforeExit, when given, looks at the game after its last
/// step, before it shuts down. Returns the log.
inline std::string PlayChecked(playrig::cPlayRun& aRun, cPhaseDriver& aDriver,
                               const std::vector<playrig::cExpectedError>& avExpected = {},
                               const std::function<void()>& aBeforeExit = nullptr) {
  const std::string sLog = aRun.Play(&aDriver, aBeforeExit);
  REQUIRE_FALSE(sLog.empty());
  INFO("stopped in phase " << aDriver.Phase());
  CHECK(aDriver.mStarter.Failure() == "");
  CHECK(aDriver.msTimedOutIn == "");
  CHECK(aDriver.mbDone);
  for (const std::string& sLine : playrig::UnexpectedErrorLines(sLog, avExpected))
    FAIL_CHECK("unexpected error line: " << sLine);
  return sLog;
}

/// Each shot against its reference under tests/data/<folder>/, or, with KES_UPDATE_REFERENCES=1,
/// written there as the new reference.
inline void CheckShots(const std::map<std::string, playrig::tPixels>& aShots, const std::string& asFolder,
                       std::initializer_list<const char*> alstNames) {
  for (const char* sName : alstNames) {
    auto it = aShots.find(sName);
    REQUIRE_MESSAGE(it != aShots.end(), "no shot " << sName);
    playrig::CheckShot(it->second, asFolder + "/" + sName);
  }
}

}  // namespace phaserig
