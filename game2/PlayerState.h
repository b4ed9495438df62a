#pragma once
// The base of the player states: each state decides what the player's input means while it is
// current. The player holds one object per state for its whole life and switches between them
// with cPlayer::ChangeState.

#include "PlayerTypes.h"
#include "math/MathTypes.h"
#include "physics/PhysicsBodyRef.h"

namespace kes {
class cInput;
class iCharacterBody;
class iPhysicsBody;
}  // namespace kes

class cInit;
class cPlayer;
class iGameEntity;

/// Where the character's current shape, put at avPos, ends up pushed clear of every body it
/// overlaps (its own body skipped, characters included); exactly avPos when the spot is free.
kes::cVector3f CharacterPushedClear(kes::iCharacterBody* apBody, const kes::cVector3f& avPos);

/// The boolean handlers answer whether the player may go on with the action itself.
class iPlayerState {
 public:
  iPlayerState(cInit* apInit, cPlayer* apPlayer, ePlayerState aType)
      : mType(aType), mPrevState(ePlayerState_LastEnum), mpInit(apInit), mpPlayer(apPlayer) {}
  virtual ~iPlayerState() {}

  iPlayerState(const iPlayerState&) = delete;
  iPlayerState& operator=(const iPlayerState&) = delete;

  /// Once per player update while current (not while the inventory or notebook is open).
  virtual void OnUpdate(float afTimeStep) = 0;
  virtual void OnPostSceneDraw() {}
  virtual void OnDraw() {}

  virtual void OnStartInteract() = 0;
  virtual void OnStopInteract() {}
  virtual void OnStartExamine() = 0;
  virtual void OnStopExamine() {}
  virtual void OnStartHolster() {}
  virtual void OnStartRotate() {}
  virtual void OnStopRotate() {}
  virtual bool OnJump() { return true; }
  virtual void OnStartRun() {}
  virtual void OnStopRun() {}
  virtual void OnStartCrouch() {}
  virtual void OnStopCrouch() {}
  virtual void OnStartInteractMode() {}
  virtual bool OnStartInventory() { return true; }
  virtual bool OnStartInventoryShortCut(int alSlot) {
    (void)alSlot;
    return true;
  }
  /// afMul: −1, 0 or 1; afTimeStep in seconds.
  virtual bool OnMoveForwards(float afMul, float afTimeStep) {
    (void)afMul;
    (void)afTimeStep;
    return true;
  }
  virtual bool OnMoveSideways(float afMul, float afTimeStep) {
    (void)afMul;
    (void)afTimeStep;
    return true;
  }
  /// Radians of mouse movement as the button handler measures it.
  virtual bool OnAddYaw(float afVal) {
    (void)afVal;
    return true;
  }
  virtual bool OnAddPitch(float afVal) {
    (void)afVal;
    return true;
  }

  /// Called while the player's current state is still the previous one; apPrevState is never
  /// null. An EnterState that calls cPlayer::ChangeState itself overrides the switch.
  virtual void EnterState(iPlayerState* apPrevState) = 0;
  /// apNextState: the state being entered.
  virtual void LeaveState(iPlayerState* apNextState) = 0;

  ePlayerState mType;
  /// The state the player was in before this one was entered; ePlayerState_LastEnum until the
  /// first entry.
  ePlayerState mPrevState;

 protected:
  /// The run button as the walking states share it: walk or crouch become run; during a jump
  /// the landing goes to run (or, on release, to walk).
  void StandardStartRun();
  void StandardStopRun();
  /// The crouch button: with toggle-crouch each press alternates crouch and walk; without it
  /// crouching lasts while the button is held. Nothing during a jump.
  void StandardStartCrouch();
  void StandardStopCrouch();
  /// The holster button puts a lit flare out.
  void StandardStartHolster();
  /// On leaving: back to the movement state saved on entering, a run or jump becoming walk.
  void RestoreMoveState(ePlayerMoveState aSaved);

  /// The state to go back to from this one: the previous state's id, except that a return from
  /// the message state keeps aStored.
  static ePlayerState ReturnStateAfter(iPlayerState* apPrevState, ePlayerState aStored);
  /// Whether the states that hold a body may take apBody: a stick area that holds it must let
  /// it go first.
  bool FreeFromStickArea(kes::iPhysicsBody* apBody);

  /// The game entity of the player's picked body, or null.
  iGameEntity* PickedEntity();
  /// True when one of the screens that place the crosshair themselves is open.
  bool OverlayOpen();
  /// The engine's input, or null without a game.
  kes::cInput* Input();
  /// Whether the input action is held now; false without input.
  bool ActionHeld(const char* asAction);
  /// The world direction from the camera through the crosshair; the view direction when the
  /// screen cannot be asked.
  kes::cVector3f CrossHairDirection();
  /// The pick ray along CrossHairDirection for the ray's whole length.
  void CrossHairPick();
  /// Interact mode and use item: the mouse moves a free crosshair that turns the view only at the
  /// screen border, or the view turns at twice the rate while "LookMode" is held.
  void FreeCrossHairYaw(float afVal);
  void FreeCrossHairPitch(float afVal);

  cInit* mpInit;
  cPlayer* mpPlayer;
};

/// The base of the states that work a body the player took hold of (push, move, grab): the
/// player's interaction body is theirs from entering to leaving, releasing interact lets go, and
/// the inventory stays shut meanwhile.
class iPlayerHoldState : public iPlayerState {
 public:
  using iPlayerState::iPlayerState;

  void OnStartInteract() override {}
  /// Lets go: back to the state the hold began in.
  void OnStopInteract() override;
  void OnStartHolster() override { StandardStartHolster(); }
  bool OnStartInventory() override { return false; }
  bool OnStartInventoryShortCut(int alSlot) override {
    (void)alSlot;
    return false;
  }

  /// The body held; null before the first hold, after a refused one and once the body is
  /// destroyed.
  kes::iPhysicsBody* GetBody() const { return mpBody; }
  /// Whether the body taken hold of has been destroyed since.
  bool HasLostBody() const { return mpBody.IsGone(); }
  ePlayerState GetReturnState() const { return mReturnState; }

 protected:
  /// EnterState's first step: takes the player's interaction body and notes where to return to
  /// (a return from the message state keeps the one noted before). Without a body or camera, or
  /// for a body a stick area keeps, the player stays in apPrevState and the answer is false.
  bool TakeInteractBody(iPlayerState* apPrevState);

  /// Anything may destroy the body while it is held: each read finds it anew or reads null.
  kes::cPhysicsBodyRef mpBody;
  ePlayerState mReturnState = ePlayerState_Normal;
};
