#pragma once
// The stick area: a socket that catches a physics body brought into it, moves and turns the
// body over a short time into the area's own pose and holds it there, weightless and still,
// until a script or the player pulls it free. An attach callback can refuse each catch; sounds,
// particle systems and callbacks mark attaching and detaching. The map handler lists the stick
// areas so that others can ask which area holds a body.

#include <limits>

#include "GameArea.h"
#include "physics/PhysicsBodyRef.h"

class cGameStickArea_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameStickArea_SaveData)
 public:
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
  kes::tString msAttachFunction;
  kes::tString msDetachFunction;
  kes::tString msAttachSound;
  kes::tString msDetachSound;
  kes::tString msAttachPS;
  kes::tString msDetachPS;
  bool mbCanDeatch = true;
  /// Empty when no body is held.
  kes::tString msAttachedBody;
  /// The numbers start as not given: a file whose value is refused leaves them so, and the area
  /// tells it when it applies them. The held body's mass, given back when it is let go (the body
  /// itself is saved weightless).
  float mfAttachedBodyMass = kNotGiven;
  float mfSetMtxTime = kNotGiven;
  bool mbCheckCenterInArea = true;
  float mfPoseTime = kNotGiven;
  /// The pose time the map's script gave; not given when it gave none.
  float mfScriptPoseTime = kNotGiven;
  /// The body last let go, which the area leaves alone until it has left the box, and whether
  /// the player pulled it out by hand (taken back once let go inside) rather than a script let it
  /// go or the player threw it (free until it has left). Empty and false in a save made before
  /// they were kept: the area then knows no body it let go.
  kes::tString msLastAttachedBody;
  bool mbLastPulledByHand = false;

 private:
  static constexpr float kNotGiven = std::numeric_limits<float>::quiet_NaN();
};

class cGameStickArea : public iGameEntity {
 public:
  cGameStickArea(cInit* apInit, const kes::tString& asName);
  /// Leaves the map handler's stick-area list.
  ~cGameStickArea() override;

  /// Catches the body: the player lets go of it, it loses its velocity, gravity and mass and
  /// starts moving into the pose. Nothing while a body is held.
  void AttachBody(kes::iPhysicsBody* apBody);
  /// Lets the held body go with the detach callback, sound and particle system; it gets its
  /// gravity and mass back and is not caught again until it has left the box. Nothing while
  /// empty.
  void DetachBody();
  /// DetachBody for the player's hand: the body stays free while the player holds it, and is
  /// taken back once let go inside the box.
  void DetachBodyIntoHand();
  /// The body the area holds; null when none, also once the body is destroyed.
  kes::iPhysicsBody* GetAttachedBody() const { return mpAttachedBody.Get(); }
  /// The player may pull the held body free: the pose is reached and detaching is allowed.
  bool GetCanDeatch() const { return mfSetMtxTime >= 1 && mbCanDeatch; }
  /// The script command of a callback: the function with the area's and the body's names.
  kes::tString GetCallbackFunc(const kes::tString& asFunc, kes::iPhysicsBody* apBody) const;
  kes::tString GetCallbackFunc(const kes::tString& asFunc, const kes::tString& asBody) const;
  /// The size of the area's box.
  kes::cVector3f GetSize() { return GetAreaSize(this); }

  /// Set by the script function before asking the attach callback, which accepts the body by
  /// setting it true.
  static bool mbAllowAttachment;

  /// Script functions run before a body is attached and when it is detached; empty for none.
  kes::tString msAttachFunction;
  kes::tString msDetachFunction;
  /// Sound entity and particle system files played when the pose is reached and at detaching.
  kes::tString msAttachSound;
  kes::tString msDetachSound;
  kes::tString msAttachPS;
  kes::tString msDetachPS;
  /// The body is moved to the area's position and turned to its orientation.
  bool mbMoveBody = true;
  bool mbRotateBody = true;
  /// A body counts as inside only when its centre of mass is inside the box.
  bool mbCheckCenterInArea = true;
  /// Seconds the move into the pose takes; 0 or less: at once.
  static constexpr float kDefaultPoseTime = 0.2f;
  float mfPoseTime = kDefaultPoseTime;
  /// The pose time as the map's script gave it, which a refused saved one falls back to (the
  /// script sets the area up at the map's first visit only). NaN: none given.
  float mfScriptPoseTime = std::numeric_limits<float>::quiet_NaN();
  bool mbCanDeatch = true;

  /// Progress of the move into the pose: from 0 up to 1 and a little above; the pose applied
  /// stops at the area's own.
  float GetSetMtxTime() const { return mfSetMtxTime; }

  void Update(float afTimeStep) override;
  void OnPostSceneDraw() override {}
  void OnPlayerPick() override {}

  iGameEntity_SaveData* CreateSaveData() override { return new cGameStickArea_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  /// A saved pose time that can't be used is named and the default taken.
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;
  /// Takes the held body back by name once every body of the map exists, only when the area
  /// would take it in play (no static or character body, and one its attach callback accepts),
  /// it lies where the area takes bodies (touching its box) and has a mass to be given back: the
  /// saved one, or when that is no mass a held body can have, its entity file's. Otherwise the
  /// body stays where it lies, with its entity file's mass if it was saved weightless, and the
  /// area holds the body that lies weightless in it (FindSavedHeldBody), also when the save names
  /// none; without one it holds nothing and its detach callback runs as for a body let go. The
  /// body last let go is found by name. A move's progress that can't be used starts the move
  /// again from where the held body lies, or ends it without one. Each value not used is named.
  void SetupSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  /// One step of the held body's move into the pose, with the attach effects when it is reached.
  void UpdatePose(float afTimeStep);
  /// The last accepted body inside the box, or null; runs the attach callback for each.
  kes::iPhysicsBody* FindBodyToAttach();
  /// The player grabs, moves or pushes the body.
  bool PlayerHolds(kes::iPhysicsBody* apBody);
  /// The player's hand threw the body and has not taken hold of one since.
  bool PlayerThrew(kes::iPhysicsBody* apBody);
  /// SetupSaveData's taking of the held body, and of the body last let go.
  void TakeSavedBody(cGameStickArea_SaveData* apData);
  void TakeSavedLastBody(cGameStickArea_SaveData* apData);
  /// Whether the attach callback accepts the body; true without one.
  bool AttachCallbackAllows(kes::iPhysicsBody* apBody);
  /// What the body is that the area never takes, whatever its callback says: a static body, a
  /// character's or one that collides with nothing; empty for one it may take.
  kes::tString NeverTaken(kes::iPhysicsBody* apBody);
  /// Holds a body a save gives as held, with the mass to give back when it is let go.
  void HoldSavedBody(kes::iPhysicsBody* apBody, float afMass);
  /// The held body was destroyed (an item taken, an object broken, a script's removal): the area
  /// is empty, and its detach callback runs with the body's name, as for a body let go.
  void ForgetGoneBody();
  /// For a save that names a body the area can't hold, or none: the body nearest the area's
  /// centre that lies weightless touching its box, has a mass in its entity file, no other area
  /// holds and the area would take, other than apNamed; null when none.
  kes::iPhysicsBody* FindSavedHeldBody(kes::iPhysicsBody* apAreaBody, kes::iPhysicsBody* apNamed);

  float mfAttachedBodyMass = 0;
  /// Holds that read null once their body is destroyed: the area never touches a body that is
  /// gone.
  kes::cPhysicsBodyRef mpAttachedBody;
  /// The held body's name, for the detach callback once the body is gone.
  kes::tString msAttachedBodyName;
  /// Not caught again until it has left the box.
  kes::cPhysicsBodyRef mpLastAttachedBody;
  /// The last body was pulled free by the player rather than let go by a script.
  bool mbLastPulledByHand = false;
  float mfSetMtxTime = 1;
  bool mbDetaching = false;
  /// The held body's local matrix when it was caught.
  kes::cMatrixf m_mtxAttachStart = kes::cMatrixf::Identity;
};

class cAreaLoader_GameStickArea : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameStickArea(mpInit, asName); }
  void AfterCreate(iGameEntity* apEntity) override;
};
