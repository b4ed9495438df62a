#pragma once
// The first-person player: the scene's camera, the character body that carries it through each
// map, the player states that decide what input means and the movement states that set the
// body's speeds, the helpers (head bob, lean, damage, death, lights, filters, look-at,
// hiding), the physics callbacks, the vitals and collide scripts, the crosshair and the debug
// overlays. One object, made by the game root at start-up and kept for the whole run.

#include <map>
#include <vector>

#include "GameTypes.h"
#include "PlayerDamage.h"
#include "PlayerTypes.h"
#include "game/Updateable.h"
#include "math/MathTypes.h"
#include "physics/PhysicsBodyRef.h"
#include "system/String.h"

namespace kes {
class iCharacterBody;
class cCamera3D;
class cScene;
class cGraphics;
class cResources;
class cGraphicsDrawer;
class iFontData;
class cGfxObject;
class iPhysicsBody;
class iPhysicsWorld;
class cStartPosEntity;
}  // namespace kes

class cInit;
class cSavedWorld;
class cInventoryItem;
class iGameEntity;
class cGameCollideScript;
class cPlayer_GlobalSave;
class iPlayerState;
class iPlayerMoveState;
class cPlayerHeadMove;
class cPlayerLean;
class cPlayerDeath;
class cPlayerFlashLight;
class cPlayerGlowStick;
class cPlayerFlare;
class cPlayerEarRing;
class cPlayerHealth;
class cPlayerNoiseFilter;
class cPlayerFearFilter;
class cPlayerLookAt;
class cPlayerHidden;
class cPlayerThrower;
class cPlayerGroundRayCallback;
class cPlayerPickRayCallback;
class cPlayerBodyCallback;

class cPlayer final : public kes::iUpdateable {
 public:
  /// Makes the scene's camera, reads the settings and the "Player" tuning, and makes every
  /// state, helper and callback.
  explicit cPlayer(cInit* apInit);
  /// Writes the debug settings back and deletes what it made.
  ~cPlayer();

  cPlayer(const cPlayer&) = delete;
  cPlayer& operator=(const cPlayer&) = delete;

  //------------------------------------------------------------------------------------
  // Module hooks

  void OnStart() override {}
  /// A new game: full vitals, normal and walk states without leaving or entering them, no
  /// character body, no collide scripts.
  void Reset() override;
  /// The per-step work: vitals, helpers, collide scripts, ground, movement, camera, state.
  void Update(float afTimeStep) override;
  /// Helpers' overlays, crosshair and debug texts.
  void OnDraw() override;
  void OnPostSceneDraw() override;

  /// After a map's world was made: the character body in its physics world.
  void OnWorldLoad();
  /// Before a map is left: out of the water, the body destroyed.
  void OnWorldExit();
  /// Places the body at the start position of that name (the world's first one, with a
  /// warning, when there is none of that name; without one when the map's start of that name
  /// was refused and reported as it loaded) and turns the camera as it is turned.
  void SetStartPos(const kes::tString& asName);
  /// What SetStartPos does with apStart (the origin, facing ahead, when null): the body placed at
  /// it when abPlace, the body and camera turned as it is turned when abFace.
  void PlaceAtStart(kes::cStartPosEntity* apStart, bool abPlace, bool abFace);
  /// Destroys the character body when there is one.
  void DestroyWorldObjects();

  //------------------------------------------------------------------------------------
  // States

  /// Leaves the current player state and enters the next; an EnterState that switches again
  /// itself wins. Nothing when the state is current.
  void ChangeState(ePlayerState aState);
  ePlayerState GetState() const { return mState; }
  iPlayerState* GetStateData(ePlayerState aState) { return mvStates[aState]; }
  /// abSetHeadHeightDirectly: the camera height jumps to the new state's target at once.
  void ChangeMoveState(ePlayerMoveState aState, bool abSetHeadHeightDirectly = false);
  /// ChangeMoveState without the head-height option, as the states' own returns use it.
  void ChangeMoveStateSteps(ePlayerMoveState aState) { ChangeMoveState(aState, false); }
  ePlayerMoveState GetMoveState() const { return mMoveState; }
  iPlayerMoveState* GetMoveStateData(ePlayerMoveState aState) { return mvMoveStates[aState]; }
  /// The current movement state returns to aState after a jump or swim.
  void SetPrevMoveState(ePlayerMoveState aState);
  /// Into or out of a liquid: swimming in it, walking after it.
  void SetIsUnderWater(bool abX);
  bool IsUnderWater() const { return mbUnderWater; }
  /// Whether the camera is below the water surface (no swimming sound then).
  bool IsHeadUnderWater();

  /// Control on or off; off returns to the normal state. The button handler passes input only
  /// while on.
  void SetActive(bool abActive);
  bool IsActive() const { return mbActive; }
  /// On ground within the last 25 steps, or in water.
  bool CanMove() const { return mlGroundCount > 0 || mbUnderWater; }

  //------------------------------------------------------------------------------------
  // Input, from the button handler

  /// afMul: −1, 0 or 1; afTimeStep in seconds.
  void MoveForwards(float afMul, float afTimeStep);
  void MoveSideways(float afMul, float afTimeStep);
  /// afDir: −1 left, 1 right, every step the key is held.
  void Lean(float afDir, float afTimeStep);
  /// Radians.
  void AddYaw(float afVal);
  void AddPitch(float afVal);
  void Jump();
  /// Held: the hold time grows by one logic step; released: the jump's lift ends.
  void SetJumpButtonDown(bool abX);
  void StartInteract();
  void StopInteract();
  void StartExamine();
  void StopExamine();
  void StartHolster();
  void StartRotate();
  void StopRotate();
  void StartInteractMode();
  void StartRun();
  void StopRun();
  void StartCrouch();
  void StopCrouch();
  void StartInventory();
  /// alSlot 0 to 8.
  void StartInventoryShortCut(int alSlot);
  void StartFlashLightButton();
  void StartGlowStickButton();

  //------------------------------------------------------------------------------------
  // Crosshair

  /// Moves the crosshair within its border; true when a border stopped it.
  bool AddCrossHairPos(const kes::cVector2f& avDelta);
  void SetCrossHairPos(const kes::cVector2f& avPos) { mvCrossHairPos = avPos; }
  const kes::cVector2f& GetCrossHairPos() const { return mvCrossHairPos; }
  void SetCrossHairState(eCrossHairState aState) { mCrossHairState = aState; }
  eCrossHairState GetCrossHairState() const { return mCrossHairState; }

  //------------------------------------------------------------------------------------
  // Vitals, footsteps, collide scripts, saving

  /// Health above 100 becomes 100; at 0 or less the player dies. No lower limit.
  void SetHealth(float afX);
  void AddHealth(float afX);
  float GetHealth() const { return mfHealth; }
  /// Scaled by the difficulty; nothing during a map change or when dead.
  void Damage(float afDamage, ePlayerDamageType aType);
  bool IsDead();
  /// The size of the hit effect (0.5 to 4) for a damage as dealt.
  static float HitStrength(float afDamage);
  void SetPower(float afX) { mfPower = afX; }
  /// Within 0 to 100; runs the low-power callback once when the power falls below its limit.
  void AddPower(float afX);
  float GetPower() const { return mfPower; }
  void SetOxygen(float afX);
  void AddOxygen(float afX);
  float GetOxygen() const { return mfOxygen; }
  void SetSpeedMul(float afX);
  float GetSpeedMul() const { return mfSpeedMul; }
  void SetHealthSpeedMul(float afX);
  float GetHealthSpeedMul() const { return mfHealthSpeedMul; }
  const kes::tString& GetFlashLightLowCallback() const { return msFlashLightLowCallback; }
  void SetFlashLightLowCallback(const kes::tString& asFunc, float afLimit) {
    msFlashLightLowCallback = asFunc;
    mfFlashLightLowLimit = afLimit;
  }

  /// A footstep on the surface under the feet, heard by the enemies. An empty step type uses
  /// the movement state's; abForce plays it in the air too.
  void FootStep(float afVolMul, const kes::tString& asType, bool abForce);
  /// Loads one of the current map's step sounds queued at its load, one a frame from its first
  /// frame on, so that no first step on a surface reads files in the middle of play.
  void OnPostBufferSwap() override;

  /// Script function asFunc runs when the player's body meets, touches or leaves the entity
  /// named asEntity (an exact name).
  void AddCollideScript(eGameCollideScriptType aType, const kes::tString& asFunc, const kes::tString& asEntity);
  void RemoveCollideScript(eGameCollideScriptType aType, const kes::tString& asEntity);
  /// Forgets every collide script with the entity, which is going away.
  void RemoveCollideScriptWithChildEntity(iGameEntity* apEntity);
  void ClearCollideScripts();
  size_t GetCollideScriptNum() const { return m_mapCollideScripts.size(); }
  cGameCollideScript* GetCollideScript(const kes::tString& asEntity);

  /// The collide scripts of a map, kept with the map's saved state.
  void AddSaveData(cSavedWorld* apSavedWorld);
  void LoadSaveData(cSavedWorld* apSavedWorld);
  /// The player's record in a save game.
  void SaveToGlobal(cPlayer_GlobalSave* apSave);
  void LoadFromGlobal(cPlayer_GlobalSave* apSave);

  //------------------------------------------------------------------------------------
  // Body and camera

  void SetMass(float afX);
  float GetMass() const { return mfMass; }
  float GetDefaultMass() const { return mfDefaultMass; }
  kes::iCharacterBody* GetCharacterBody() { return mpCharBody; }
  kes::cCamera3D* GetCamera() { return mpCamera; }
  /// The current world's physics world, or null.
  kes::iPhysicsWorld* GetPhysicsWorld();
  /// Standing size (width, height, width) and crouching height, units.
  const kes::cVector3f& GetSize() const { return mvSize; }
  float GetCrouchHeight() const { return mfCrouchHeight; }
  float GetCameraHeightAdd() const { return mfCameraHeightAdd; }
  /// The movement state's camera height offset (negative while crouching).
  float GetHeightAdd() const { return mfHeightAdd; }
  void SetHeightAdd(float afX) { mfHeightAdd = afX; }
  float GetHeadMoveSizeMul() const { return mfHeadMoveSizeMul; }
  void SetHeadMoveSizeMul(float afX) { mfHeadMoveSizeMul = afX; }
  float GetHeadMoveSpeedMul() const { return mfHeadMoveSpeedMul; }
  void SetHeadMoveSpeedMul(float afX) { mfHeadMoveSpeedMul = afX; }
  float GetLookSpeed() const { return mfLookSpeed; }
  void SetLookSpeed(float afX) { mfLookSpeed = afX; }
  int GetGroundCount() const { return mlGroundCount; }
  /// Steps the player still counts as standing; the climb state's jump off a ladder sets it.
  void SetGroundCount(int alX) { mlGroundCount = alX; }
  bool IsMoving() const { return mbMoving; }

  bool GetJumpButtonDown() const { return mbJumpButtonDown; }
  /// Seconds the jump button has been held in this jump, and the longest hold that lifts.
  float GetJumpCount() const { return mfJumpCount; }
  float GetMaxJumpCount() const { return mfMaxJumpCount; }
  bool GetJumpLanded() const { return mbJumpLanded; }
  void SetJumpLanded(bool abX) { mbJumpLanded = abX; }
  bool GetNoFallDamage() const { return mbNoFallDamage; }
  void SetNoFallDamage(bool abX) { mbNoFallDamage = abX; }
  float GetWaterSurfaceY() const { return mfWaterSurfaceY; }
  void SetWaterSurfaceY(float afX) { mfWaterSurfaceY = afX; }

  /// The body the push, move or grab state holds now; null in every other state, and once the
  /// body held is destroyed.
  kes::iPhysicsBody* GetHeldBody();
  /// Ends the push, move or grab state as a body leaving the world ends it: back to interact
  /// mode when the hold began there, else to the normal state. The interaction body is
  /// forgotten; nothing happens in the other states but that.
  void LetGoOfLeavingBody();
  /// The body the hand last threw (the examine button while holding it), until the hand takes
  /// hold of a body again, the world is left or the body is destroyed: what the player did, not
  /// how fast the body then flies, tells a throw from a body let go. Compared only, never
  /// followed.
  kes::iPhysicsBody* GetThrownBody() const { return mpThrownBody; }
  void SetThrownBody(kes::iPhysicsBody* apBody) { mpThrownBody = apBody; }

  /// The pick ray's results.
  kes::iPhysicsBody* GetPickedBody();
  void SetPickedBody(kes::iPhysicsBody* apBody);
  const kes::cVector3f& GetPickedPos();
  /// From the character body's position to the picked point.
  float GetPickedDist();
  cPlayerPickRayCallback* GetPickRay() { return mpPickRayCallback; }
  cPlayerGroundRayCallback* GetGroundRay() { return mpGroundRayCallback; }
  cPlayerBodyCallback* GetBodyCallback() { return mpBodyCallback; }

  //------------------------------------------------------------------------------------
  // Helpers

  cPlayerHeadMove* GetHeadMove() { return mpHeadMove; }
  cPlayerDamage* GetDamage() { return mpDamage; }
  cPlayerDeath* GetDeath() { return mpDeath; }
  cPlayerFlashLight* GetFlashLight() { return mpFlashLight; }
  cPlayerLean* GetLean() { return mpLean; }
  cPlayerEarRing* GetEarRing() { return mpEarRing; }
  cPlayerGlowStick* GetGlowStick() { return mpGlowStick; }
  cPlayerFlare* GetFlare() { return mpFlare; }
  cPlayerHealth* GetHealthHelper() { return mpHealth; }
  cPlayerNoiseFilter* GetNoiseFilter() { return mpNoiseFilter; }
  cPlayerFearFilter* GetFearFilter() { return mpFearFilter; }
  cPlayerLookAt* GetLookAt() { return mpLookAt; }
  cPlayerHidden* GetHidden() { return mpHidden; }
  cPlayerThrower* GetThrower() { return mpThrower; }
  cInit* GetInit() { return mpInit; }

  //------------------------------------------------------------------------------------
  // Fields that other game objects read and write directly

  int mlStat_NumOfSaves = 0;
  int mlStat_NumOfNotes = 0;
  int mlStat_Collectables = 0;
  /// Logic steps played.
  int mlStat_GameTime = 0;
  int mlStat_MaxNotes = 10000;
  int mlStat_MaxCollectables = 10000;

  /// Interaction settings: written by the entity being used just before it switches the
  /// player into the push, move or grab state.
  float mfForwardUpMul = 0;
  float mfForwardRightMul = 0;
  float mfUpMul = 0;
  float mfRightMul = 0;
  bool mbPickAtPoint = false;
  bool mbRotateWithPlayer = false;
  bool mbUseNormalMass = false;
  float mfGrabMassMul = 0;
  /// The entity that gave the numbers above, by name: a refused saved number takes its.
  kes::tString msHoldEntity;
  bool mbCanBeThrown = false;
  bool mbCanBePulled = false;
  float mfCurrentMaxInteractDist = 0;
  kes::cPhysicsBodyRef mpInteractBody;

  /// Interaction reach from the tuning, units.
  float mfMaxPushDist = 0;
  float mfMaxPushSpeed = 0;
  float mfMaxMoveDist = 0;
  float mfMaxGrabDist = 0;
  float mfMaxUseItemDist = 0;

  /// Look limits of the push state relative to its start, (yaw, pitch) in radians.
  kes::cVector2f mvPushMaxLook;
  kes::cVector2f mvPushMinLook;
  /// The crosshair stays this far inside the 800 by 600 screen.
  kes::cVector2f mvCrossHairBorder = kes::cVector2f(130, 95);

  /// The inventory item in use; set by the item when it switches into the use-item state.
  cInventoryItem* mpCurrentItem = nullptr;
  /// The current item can be used on what the crosshair points at.
  bool mbItemFlash = false;
  /// The item-flash pulse: alpha between min and max at the up and down speeds per second.
  float mfItemFlashMax = 1;
  float mfItemFlashMin = 0.3f;
  float mfItemFlashAlpha = 0;
  float mfItemFlashUpSpeed = 1;
  float mfItemFlashDownSpeed = -1;
  float mfItemFlashSpeed = 1;

  bool mbHasFlashlight = false;
  bool mbShowHealth = false;
  bool mbShowSoundsPlaying = false;

 private:
  /// Tests put recording states in place of the real ones.
  friend struct cPlayerTestAccess;

  /// Reset's and OnWorldExit's way out of the water.
  void LeaveWater();
  /// Deletes every collide script.
  void DeleteCollideScripts();
  /// One pass over the collide scripts.
  void UpdateCollideScripts();
  /// Whether the player's body touches one of the entity's bodies.
  bool TouchesEntity(iGameEntity* apEntity);
  /// Runs asFunc("Player", "asEntity").
  void RunCollideCommand(const kes::tString& asFunc, const kes::tString& asEntity);
  /// Whether the inventory holds an item of that name.
  bool HasItem(const kes::tString& asName);
  /// Whether the inventory holds an item of that kind (eGameItemType), whatever its name.
  bool HasItemOfKind(int alKind);
  void DrawCrossHair();
  void DrawSoundsPlaying();

  cInit* mpInit;
  kes::cScene* mpScene = nullptr;
  kes::cGraphics* mpGraphics = nullptr;
  kes::cResources* mpResources = nullptr;
  kes::cGraphicsDrawer* mpDrawer = nullptr;
  kes::iFontData* mpFont = nullptr;

  bool mbActive = true;
  kes::cCamera3D* mpCamera = nullptr;
  float mfLookSpeed = 1;
  float mfCameraHeightAdd = 0;
  kes::cVector3f mvSize = kes::cVector3f(1, 1, 1);
  float mfCrouchHeight = 1;
  bool mbJumpButtonDown = false;
  float mfJumpCount = 0;
  float mfMaxJumpCount = 1;
  bool mbJumpLanded = false;
  float mfHeightAdd = 0;
  float mfSpeedMul = 1;
  float mfHealthSpeedMul = 1;
  float mfHeadMoveSizeMul = 1;
  float mfHeadMoveSpeedMul = 1;

  std::vector<kes::cGfxObject*> mvCrossHairImages;

  bool mbMoving = false;
  int mlGroundCount = 0;
  bool mbUnderWater = false;
  float mfWaterSurfaceY = 0;

  kes::iCharacterBody* mpCharBody = nullptr;

  cPlayerGroundRayCallback* mpGroundRayCallback = nullptr;
  cPlayerPickRayCallback* mpPickRayCallback = nullptr;
  cPlayerBodyCallback* mpBodyCallback = nullptr;

  cPlayerHeadMove* mpHeadMove = nullptr;
  cPlayerDamage* mpDamage = nullptr;
  cPlayerDeath* mpDeath = nullptr;
  cPlayerFlashLight* mpFlashLight = nullptr;
  cPlayerLean* mpLean = nullptr;
  cPlayerEarRing* mpEarRing = nullptr;
  cPlayerGlowStick* mpGlowStick = nullptr;
  cPlayerFlare* mpFlare = nullptr;
  cPlayerHealth* mpHealth = nullptr;
  cPlayerNoiseFilter* mpNoiseFilter = nullptr;
  cPlayerFearFilter* mpFearFilter = nullptr;
  cPlayerLookAt* mpLookAt = nullptr;
  cPlayerHidden* mpHidden = nullptr;
  cPlayerThrower* mpThrower = nullptr;
  kes::cPhysicsBodyRef mpThrownBody;

  ePlayerState mState = ePlayerState_Normal;
  /// Counts ChangeState calls, so that a switch made inside EnterState is seen.
  unsigned int mlChangeStateCalls = 0;
  std::vector<iPlayerState*> mvStates;
  ePlayerMoveState mMoveState = ePlayerMoveState_Walk;
  std::vector<iPlayerMoveState*> mvMoveStates;
  eCrossHairState mCrossHairState = eCrossHairState_None;
  kes::cVector2f mvCrossHairPos = kes::cVector2f(400, 300);

  float mfHealth = 100;
  float mfPower = 100;
  float mfOxygen = 100;
  bool mbNoFallDamage = false;
  float mfDefaultMass = 1;
  float mfMass = 1;
  bool mbUpdatingCollideScripts = false;
  kes::tString msFlashLightLowCallback;
  float mfFlashLightLowLimit = 0;

  /// Keyed by the entity name as given, compared exactly.
  tGameCollideScriptMap m_mapCollideScripts;

  /// Queues the walk, run and sneak step sounds of every step type the map's bodies use; the
  /// files there are, so that a missing one is still reported by the step that wants it.
  void QueueStepSounds();
  /// The step sound entities still to load, taken from the back.
  std::vector<kes::tString> mvStepSoundsToLoad;
};
