#pragma once
// The physics object: a loose thing from an entity file of type "Object" (a crate, a bottle, a
// plank) that the player pushes, drags or carries, that can break into pieces or vanish when
// far from the player, hurt characters it strikes, lure enemies of given kinds to itself and keep
// its lights at a fixed offset.

#include <set>
#include <vector>

#include "GameEntity.h"
#include "GameLoaders.h"
#include "physics/PhysicsBody.h"

/// How the player uses an object; stored as a 32-bit integer.
enum eObjectInteractMode {
  eObjectInteractMode_Static = 0,
  eObjectInteractMode_Push = 1,
  eObjectInteractMode_Move = 2,
  eObjectInteractMode_Grab = 3,
};

/// How an object breaks: what it becomes, sounds, shows and sets off. Impulses in kg m/s,
/// speeds in m/s, times in seconds, distances in world units.
class cObjectBreakProperties {
 public:
  bool mbActive = false;
  kes::tString msEntity;
  kes::tString msSound;
  kes::tString msPS;
  float mfMinImpulse = 99999;
  float mfMinNormalSpeed = 99999;
  float mfMinPlayerImpulse = 99999;
  float mfCenterForce = 0;
  bool mbExplosion = false;
  float mfExplosionRadius = 0;
  float mfExplosionMinDamage = 0;
  float mfExplosionMaxDamage = 0;
  float mfExplosionMinForce = 0;
  float mfExplosionMaxForce = 0;
  float mfExplosionMaxImpulse = 0;
  float mfExplosionMinMass = 0;
  int mlExplosionStrength = 0;
  bool mbLightFlash = false;
  kes::cColor mLightFlashColor{0, 0, 0, 1};
  float mfLightFlashRadius = 0;
  float mfLightFlashAddTime = 0;
  float mfLightFlashNegTime = 0;
  kes::cVector3f mvLightFlashOffset{0, 0, 0};
};

class cGameObject_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameObject_SaveData)
 public:
  int mInteractMode = 0;
};

class cGameObject;
class iGameEnemy;

/// One per object, on all its bodies: impact damage and breakage.
class cGameObjectBodyCallback : public kes::iPhysicsBodyCallback {
 public:
  cGameObjectBodyCallback(cInit* apInit, cGameObject* apObject) : mpInit(apInit), mpObject(apObject) {}

  bool OnBeginCollision(kes::iPhysicsBody* apBody, kes::iPhysicsBody* apCollideBody) override;
  void OnCollide(kes::iPhysicsBody* apBody, kes::iPhysicsBody* apCollideBody,
                 kes::cPhysicsContactData* apContactData) override;

 private:
  cInit* mpInit;
  cGameObject* mpObject;
};

class cGameObject : public iGameEntity {
  friend class cEntityLoader_GameObject;
  friend class cGameObjectBodyCallback;

 public:
  cGameObject(cInit* apInit, const kes::tString& asName);
  /// Takes the body callback off the bodies that are left and deletes it.
  ~cGameObject() override;

  void SetInteractMode(eObjectInteractMode aMode);
  eObjectInteractMode GetInteractMode() const { return mInteractMode; }
  const cObjectBreakProperties& GetBreakProps() const { return mBreakProps; }
  bool IsDestroyable() const { return mbDestroyable; }
  float GetDestroyStrength() const { return mfDestroyStrength; }
  const kes::tString& GetDestroySound() const { return msDestroySound; }
  bool GetDisappear() const { return mbDisappear; }
  float GetDisappearTime() const { return mfDisappearTime; }
  /// The enemy walking to the object now, or null.
  iGameEnemy* GetCurrentAttractEnemy() const { return EnemyNamed(msCurrentAttractEnemy); }
  /// Whether the object has ever lured that enemy (a lured enemy is never lured again by it).
  bool HasAttracted(iGameEnemy* apEnemy) const;

  /// A disappearing object is never saved.
  bool IsSaved() override;
  void Update(float afTimeStep) override;
  void OnPlayerPick() override;
  void OnPlayerInteract() override;
  cHoldNumbers GetHoldNumbers() override;
  /// Breaks around the main body: callback, sound, particles, broken version, explosion,
  /// light flash, ear ringing (GameObjectBreak.cpp).
  void BreakAction() override;
  void OnDeath(float afDamage) override;
  void OnPlayerGravityCollide(kes::iCharacterBody* apCharBody, kes::cCollideData* apCollideData) override;

  iGameEntity_SaveData* CreateSaveData() override { return new cGameObject_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

  /// The main body of a break: the first static body, else the heaviest (earlier of equals).
  kes::iPhysicsBody* GetMainBody();

 private:
  void PushObject();
  void MoveObject();
  void GrabObject();
  /// False, with the "ObjectTooFar" subtitle in interact mode, when the pick is out of reach.
  bool CheckHandOverReach();
  void SetupForceOffset();
  void SetupBreakObject();
  void UpdateDisappear(float afTimeStep);
  /// Every 0.2 s, sends the nearest enemy of a listed kind within reach that it never lured
  /// before walking to the object; watches that enemy until it arrives (then it may eat the
  /// object, which goes) or gives up.
  void UpdateAttraction(float afTimeStep);
  /// The enemy of the map of that name, or null; empty names none.
  iGameEnemy* EnemyNamed(const kes::tString& asName) const;
  /// The impact checks of one contact.
  void OnBodyCollide(kes::iPhysicsBody* apBody, kes::iPhysicsBody* apOther, float afNormalSpeed);

  // Enemies are held by name, as the map knows them: one removed from the map reads as gone, and
  // another made later at its address is not taken for it.
  std::set<kes::tString> msetAttractedEnemies;
  kes::tString msCurrentAttractEnemy;
  /// Seconds until the next search for an enemy to lure.
  float mfAttractSearchCount = 4;
  eObjectInteractMode mInteractMode = eObjectInteractMode_Static;
  float mfForwardUpMul = 1, mfForwardRightMul = 1, mfUpMul = 1, mfRightMul = 1;
  bool mbPickAtPoint = false, mbRotateWithPlayer = true, mbUseNormalMass = false;
  float mfGrabMassMul = 1;
  bool mbCanBeThrown = true, mbCanBePulled = true;
  bool mbDestroyable = false;
  float mfDestroyStrength = 0;
  kes::tString msDestroySound;
  bool mbForceLightOffset = false;
  kes::cVector3f mvLightOffset{0, 0, 0};
  std::vector<kes::cMatrixf> mvLightLocalOffsets;
  float mfCloseCheckCount = 0;
  cObjectBreakProperties mBreakProps;
  bool mbEarRing = false;
  float mfEarRingMaxDist = 0, mfEarRingTime = 0;
  bool mbDisappear = false;
  float mfDisappearMinTime = 0, mfDisappearMaxTime = 0, mfDisappearTime = 0;
  float mfDisappearMinDist = 0, mfDisappearMinCloseDist = 0;
  bool mbAttractEnemies = false;
  float mfAttractDistance = 0;
  std::vector<kes::tString> mvAttractSubtypes;
  bool mbAttractIsEaten = false;
  float mfAttractEatLength = 0;
  bool mbDamageCharacter = false;
  float mfMinLinearDamageSpeed = 0, mfMinAngularDamageSpeed = 0;
  float mfMaxLinearDamageSpeed = 0, mfMaxAngularDamageSpeed = 0;
  float mfMinDamage = 0, mfMaxDamage = 0;
  int mlDamageStrength = 0;
  cGameObjectBodyCallback* mpBodyCallback = nullptr;
};

class cEntityLoader_GameObject : public iGameEntityLoader {
 public:
  using iGameEntityLoader::iGameEntityLoader;

  /// "grab", "move", "push" or "static" in any letter case; no text gives static; other text
  /// gives static after "Invalid object interact mode" naming the text (and, with a reader, the
  /// file and entity).
  static eObjectInteractMode ToInteractMode(const char* asText, cGameElementReader* apReader = nullptr);

  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;
};
