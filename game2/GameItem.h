#pragma once
// An item lying in a map, waiting to be picked up: it offers the pick-up crosshair within reach,
// goes into the inventory when the player interacts with it, and glows once when the player
// first gets it in view from nearby (again only after looking away for a while).

#include "GameEntity.h"
#include "GameItemType.h"
#include "physics/PhysicsBodyRef.h"
#include "physics/PhysicsWorld.h"

class cItemEntityLoader;

/// The in-view ray: any active, colliding body that is not a character body and not the item's
/// own body blocks the view.
class cGameItem_InViewRay : public kes::iPhysicsRayCallback {
 public:
  /// apSkipBody never blocks; clears the blocked flag.
  void SetUp(kes::iPhysicsBody* apSkipBody);
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  bool mbIntersected = false;
  kes::cPhysicsBodyRef mpSkipBody;
};

/// What a map keeps of an item between visits: whether it has flashed and its flash distances.
class cGameItem_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameItem_SaveData)
 public:
  bool mbHasBeenFlashed = false;
  float mfEnterFlashDist = 0;
  float mfExitFlashDist = 0;
};

class cGameItem : public iGameEntity {
  friend class cItemEntityLoader;

 public:
  cGameItem(cInit* apInit, const kes::tString& asName);
  /// Leaves the map handler's item list.
  ~cGameItem() override;

  /// Above 0 while the item glows to draw attention; 0 to 1.
  float GetFlashAlpha() const { return mfFlashAlpha; }

  /// Pick-up crosshair (8) within the interaction distance.
  void OnPlayerPick() override;
  /// Within the interaction distance: into the inventory, pick-up sound, removed from the map.
  /// An item the inventory refused stays where it lies, silently.
  void OnPlayerInteract() override;
  /// The flash; nothing while inactive or with the root's FlashItems setting off.
  void Update(float afTimeStep) override;
  /// True when the item's first body is within afDist of the camera, within 43 degrees of the
  /// view direction and (unless SkipRayCheck) not hidden. An item without a body is never in
  /// view.
  virtual bool IsInView(float afDist);

  iGameEntity_SaveData* CreateSaveData() override;
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

  const kes::tWString& GetGameName() const { return msGameName; }
  const kes::tWString& GetDescription() const { return msDescription; }
  eGameItemType GetItemType() const { return mItemType; }
  const kes::tString& GetImageFile() const { return msImageFile; }
  bool CanBeDropped() const { return mbCanBeDropped; }
  bool HasCount() const { return mbHasCount; }
  int GetCount() const { return mlCount; }
  const kes::tString& GetHudModelFile() const { return msHudModelFile; }
  const kes::tString& GetHudModelName() const { return msHudModelName; }
  const kes::tString& GetPickUpSound() const { return msPickUpSound; }
  float GetEnterFlashDist() const { return mfEnterFlashDist; }
  float GetExitFlashDist() const { return mfExitFlashDist; }
  bool HasBeenFlashed() const { return mbHasBeenFlashed; }
  float GetMaxInteractDist() const { return mfMaxInteractDist; }

 protected:
  kes::tString msImageFile;
  eGameItemType mItemType = eGameItemType_Normal;
  bool mbCanBeDropped = true;
  bool mbHasCount = false;
  int mlCount = 1;

  float mfCheckTimer = 0;
  /// Seconds between in-view tests.
  float mfCheckInterval = 0.05f;
  float mfInViewCount = 0;
  float mfFlashAlpha = 0;
  float mfFlashAlphaAdd = -1;
  bool mbHasBeenFlashed = false;
  float mfEnterFlashDist = 2;
  float mfExitFlashDist = 5;
  bool mbSkipRayCheck = false;
  cGameItem_InViewRay mInViewRay;

  kes::tString msHudModelFile;
  kes::tString msHudModelName;
  kes::tString msPickUpSound;
};
