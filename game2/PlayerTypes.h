#pragma once
// The player's state ids: what input means (player states), how the body moves (movement
// states) and what the crosshair shows.

/// Index into the player's player states.
enum ePlayerState {
  ePlayerState_Normal = 0,
  ePlayerState_Push = 1,
  ePlayerState_Move = 2,
  ePlayerState_InteractMode = 3,
  ePlayerState_UseItem = 4,
  ePlayerState_Message = 5,
  ePlayerState_Grab = 6,
  ePlayerState_WeaponMelee = 7,
  ePlayerState_Throw = 8,
  ePlayerState_Climb = 9,
  /// No state: the previous state of a state that has not been entered yet.
  ePlayerState_LastEnum = 10
};

/// Index into the player's movement states.
enum ePlayerMoveState {
  ePlayerMoveState_Walk = 0,
  ePlayerMoveState_Run = 1,
  ePlayerMoveState_Still = 2,
  ePlayerMoveState_Jump = 3,
  ePlayerMoveState_Crouch = 4,
  ePlayerMoveState_Swim = 5,
  ePlayerMoveState_LastEnum = 6
};

/// What the crosshair shows; also the index of its image.
enum eCrossHairState {
  eCrossHairState_Inactive = 0,
  eCrossHairState_Active = 1,
  eCrossHairState_Invalid = 2,
  eCrossHairState_Grab = 3,
  eCrossHairState_Examine = 4,
  eCrossHairState_Pointer = 5,
  eCrossHairState_Item = 6,
  eCrossHairState_DoorLink = 7,
  eCrossHairState_PickUp = 8,
  eCrossHairState_Ladder = 9,
  eCrossHairState_None = 10,
  eCrossHairState_LastEnum = 11
};
