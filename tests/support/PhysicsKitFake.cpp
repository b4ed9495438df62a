// The scripted kit for tests: state kept as set, calls recorded, contacts, rays, shape tests
// and joint states played back as the test scripted them.
#include "PhysicsKitFake.h"

#include <algorithm>
#include <cstdio>

#include "KitGeometry.h"

namespace kes {
namespace physkit {

namespace {

// Only the ball kind is told apart: NewJoint leaves the pin out of its recorded line. Update does
// not look at the kind, so any joint with a limit callback is run the same way.
enum eJointKind { eJointKind_Ball, eJointKind_Hinge, eJointKind_Slider, eJointKind_Corkscrew };

std::string Num(float afX) {
  char buf[32];
  snprintf(buf, sizeof(buf), "%g", static_cast<double>(afX));
  return buf;
}

// Three plain numbers with single spaces and no brackets, so a vector takes up three words of a
// recorded line.
std::string Vec(const cVector3f& v) { return Num(v.x) + " " + Num(v.y) + " " + Num(v.z); }

std::string Flag(bool abX) { return abX ? "1" : "0"; }

// Removes every entry equal to the pointer and keeps the order of the rest. The object itself is
// not deleted, so callers that own it must do that after; a pointer that is not in the list
// changes nothing.
template <class T>
void EraseValue(std::vector<T*>& avList, T* apValue) {
  avList.erase(std::remove(avList.begin(), avList.end(), apValue), avList.end());
}

}  // namespace

//---------------------------------------------------------------------------------------

struct cPhysicsKitFake::cWorld : public cKitWorld {
  // What to call for contacts between two material groups. Each callback may be null:
  // DeliverContacts then accepts the pair, keeps the point, or skips the end call.
  struct cPair {
    tKitContactBeginCallback mpBegin = nullptr;
    tKitContactProcessCallback mpProcess = nullptr;
    tKitContactEndCallback mpEnd = nullptr;
    void* mpPairData = nullptr;
  };
  int mlId = 0;
  // The next id to hand out. It starts at 1 because 0 is the default group, which exists without
  // being created.
  int mlGroups = 1;
  std::map<std::pair<int, int>, cPair> m_mapPairs;

  // Puts the smaller group first so the pair has no direction: (3, 1) and (1, 3) both look up (1,
  // 3).
  static std::pair<int, int> Key(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }
};

// A reference-counted shape. The creator, each compound that contains it and each body that uses
// it hold one reference apiece, and DropReference deletes it when the last one goes.
struct cPhysicsKitFake::cCollision : public cKitCollision {
  int mlId = 0;
  // Starts at 1 for whoever created the collision; ReleaseCollision gives that one back.
  int mlReferences = 1;
  // The geometry by value. For a compound its mvParts is a flat list of leaf shapes, which need
  // not match the mvParts list of collisions below.
  cKitShapeInfo mInfo;
  // The direct parts of a compound, with one reference held for each entry, so a part given twice
  // is listed and counted twice.
  std::vector<cCollision*> mvParts;
  // Tree faces in the collision's own space. Entry i belongs with entry i of mvFaceAttributes, so
  // the two lists must be filled and cleared together.
  std::vector<std::vector<cVector3f>> mvFaces;
  std::vector<int> mvFaceAttributes;
  bool mbOptimised = false;
};

// A body whose settings are mostly stored just to be read back. Only velocity moves it in Update;
// forces, spin, damping and freeze thresholds have no effect on the motion.
struct cPhysicsKitFake::cBody : public cKitBody {
  int mlId = 0;
  cWorld* mpWorld = nullptr;
  cCollision* mpCollision = nullptr;
  void* mpUserData = nullptr;
  tKitForceAndTorqueCallback mpForceCallback = nullptr;
  tKitTransformCallback mpTransformCallback = nullptr;
  cKitMatrix m_mtxMatrix = cKitMatrix::Identity();
  cVector3f mvVelocity, mvOmega;
  float mfLinearDamping = 0.1f;
  cVector3f mvAngularDamping = cVector3f(0.1f, 0.1f, 0.1f);
  cVector3f mvCentreOfMass;
  float mfMass = 0;
  cVector3f mvInertia;
  // Group 0 is the one MaterialGetDefaultGroupID reports, so a body that is never given a group
  // belongs to the default.
  int mlGroup = 0;
  bool mbContinuous = false;
  bool mbAutoFreeze = true;
  float mfFreezeLinear = 0.01f, mfFreezeAngular = 0.01f;
  int mlFreezeSteps = 10;
  // Only the sleep flag. A massless body can have it set and still not be simulated, which is why
  // BodyIsAwake asks IsSimulated instead.
  bool mbAwake = true;
  // The first two add up what has been applied since the last step. Update copies them to the
  // "last" pair and clears them, so tests can read a finished step's totals.
  cVector3f mvForce, mvTorque, mvLastForce, mvLastTorque;

  // A tree shape makes the body static whatever its mass. The collision is read whenever the mass
  // is above zero, so a body must have one.
  bool IsDynamic() const { return mfMass > 0 && mpCollision->mInfo.mType != eKitShape_Tree; }
  bool IsSimulated() const { return IsDynamic() && mbAwake; }
};

// A joint that solves nothing. Its angles, speeds and forces come from mState, which the test
// sets, and what its limit callback asks for is kept for inspection.
struct cPhysicsKitFake::cJoint : public cKitJoint {
  int mlId = 0;
  int mlKind = eJointKind_Ball;
  cWorld* mpWorld = nullptr;
  // DestroyBody sets these to null when the body goes, while the joint itself lives on. A null
  // parent is also allowed from the start.
  cBody* mpChild = nullptr;
  cBody* mpParent = nullptr;
  void* mpUserData = nullptr;
  bool mbCollide = true;
  float mfStiffness = 0.9f;
  tKitJointLimitCallback mpCallback = nullptr;
  cFakeJointState mState;
  // The rows as the limit callback left them in the latest step that ran it, with the callback's
  // return value in mlLastResult.
  cKitJointRow mvLastRows[kKitMaxJointRows];
  unsigned mlLastResult = 0;
};

// Wraps one scripted point in the type the callbacks expect. DeliverContacts makes it on the
// stack, so the pointer a process callback gets is valid only during that call.
struct cPhysicsKitFake::cContact : public cKitContact {
  cFakeContactPoint mPoint;
};

// One scripted contact between two bodies, owned by mvPairs. Without mbEveryUpdate it is used up
// by the first update of its world that reaches it.
struct cPhysicsKitFake::cPairScript {
  cBody* mpBody0;
  cBody* mpBody1;
  std::vector<cFakeContactPoint> mvPoints;
  bool mbEveryUpdate;
};

//---------------------------------------------------------------------------------------

cPhysicsKitFake::cPhysicsKitFake() = default;

// Deletes straight from the lists, with no reference counting and nothing recorded. Parts of
// compounds are in mvCollisions themselves, so following a compound's part list here would free
// them twice.
cPhysicsKitFake::~cPhysicsKitFake() {
  ClearContacts();
  for (cJoint* pJoint : mvJoints) delete pJoint;
  for (cBody* pBody : mvBodies) delete pBody;
  for (cCollision* pColl : mvCollisions) delete pColl;
  for (cWorld* pWorld : mvWorlds) delete pWorld;
}

// Each line is the call's name, then its arguments after single spaces. GetCalls depends on the
// name being the first word.
void cPhysicsKitFake::Record(const std::string& asLine) { mvCalls.push_back(asLine); }

// Turns a handle into a short label, a letter and an id, or "-" for null. The id is read from the
// object, so a destroying call has to record its line before the delete.
std::string cPhysicsKitFake::Name(const cKitWorld* apWorld) const {
  return apWorld ? "w" + std::to_string(static_cast<const cWorld*>(apWorld)->mlId) : "-";
}
std::string cPhysicsKitFake::Name(const cKitCollision* apCollision) const {
  return apCollision ? "c" + std::to_string(static_cast<const cCollision*>(apCollision)->mlId) : "-";
}
std::string cPhysicsKitFake::Name(const cKitBody* apBody) const {
  return apBody ? "b" + std::to_string(static_cast<const cBody*>(apBody)->mlId) : "-";
}
std::string cPhysicsKitFake::Name(const cKitJoint* apJoint) const {
  return apJoint ? "j" + std::to_string(static_cast<const cJoint*>(apJoint)->mlId) : "-";
}

// Finds lines whose whole first word equals the name, in call order. Asking for "CreateB" matches
// neither CreateBox nor CreateBall.
std::vector<std::string> cPhysicsKitFake::GetCalls(const std::string& asName) const {
  std::vector<std::string> vOut;
  for (const std::string& sLine : mvCalls) {
    // A line without arguments has no space, so find gives npos and the whole line is compared;
    // that is how "ContactGetForce" is matched.
    if (sLine.compare(0, sLine.find(' '), asName) == 0) vOut.push_back(sLine);
  }
  return vOut;
}

int cPhysicsKitFake::CountCalls(const std::string& asName) const { return static_cast<int>(GetCalls(asName).size()); }

// Empties only the recorded lines. The time steps kept in mvUpdateSteps and all scripted data
// stay.
void cPhysicsKitFake::ClearCalls() { mvCalls.clear(); }

//-- Scripting ----------------------------------------------------------------------------

void cPhysicsKitFake::AddContact(cKitBody* apBody0, cKitBody* apBody1, const std::vector<cFakeContactPoint>& avPoints,
                                 bool abEveryUpdate) {
  // Nothing is delivered yet; the script waits for an Update with a positive step. Both bodies
  // must be real, since delivery reads the world of the first and the group of each.
  mvPairs.push_back(
      new cPairScript{static_cast<cBody*>(apBody0), static_cast<cBody*>(apBody1), avPoints, abEveryUpdate});
}

void cPhysicsKitFake::ClearContacts() {
  for (cPairScript* pPair : mvPairs) delete pPair;
  mvPairs.clear();
}

// A hit without a body may be added but WorldRayCast passes over it. The order of adding matters
// only between hits with equal mfT.
void cPhysicsKitFake::AddRayHit(const cFakeRayHit& aHit) { mvRayHits.push_back(aHit); }
void cPhysicsKitFake::ClearRayHits() { mvRayHits.clear(); }

// Sets the answer for this exact order of the two collisions: a result for (A, B) is not found
// when (B, A) is asked for. A second call for the same order replaces the first.
void cPhysicsKitFake::SetCollideResult(cKitCollision* apCollA, cKitCollision* apCollB,
                                       const std::vector<cFakeCollidePoint>& avPoints) {
  m_mapCollide[std::make_pair(apCollA, apCollB)] = avPoints;
}
void cPhysicsKitFake::ClearCollideResults() { m_mapCollide.clear(); }

// Replaces the whole state at once. Update never advances it, so the joint reports these values
// until the next call.
void cPhysicsKitFake::SetJointState(cKitJoint* apJoint, const cFakeJointState& aState) {
  static_cast<cJoint*>(apJoint)->mState = aState;
}

// Flips the flag without recording a call and without touching the velocity, unlike FreezeBody, so
// a test can set up sleep without adding to the list it checks.
void cPhysicsKitFake::SetBodyAwake(cKitBody* apBody, bool abAwake) { static_cast<cBody*>(apBody)->mbAwake = abAwake; }

//-- Inspection ---------------------------------------------------------------------------

cVector3f cPhysicsKitFake::GetLastForce(cKitBody* apBody) const { return static_cast<cBody*>(apBody)->mvLastForce; }
// The total that the latest positive Update closed. Torque added since then shows up only after
// the next one.
cVector3f cPhysicsKitFake::GetLastTorque(cKitBody* apBody) const { return static_cast<cBody*>(apBody)->mvLastTorque; }

// A row number outside the array gives a default row rather than reading past the end.
cKitJointRow cPhysicsKitFake::GetLastJointRow(cKitJoint* apJoint, int alRow) const {
  if (alRow < 0 || alRow >= kKitMaxJointRows) return cKitJointRow();
  return static_cast<cJoint*>(apJoint)->mvLastRows[alRow];
}
// Zero until an update has run the joint's limit callback.
unsigned cPhysicsKitFake::GetLastJointResult(cKitJoint* apJoint) const {
  return static_cast<cJoint*>(apJoint)->mlLastResult;
}

// False again from TreeBeginBuild until TreeEndBuild sets it, as only the request to optimise is
// remembered.
bool cPhysicsKitFake::GetTreeOptimised(cKitCollision* apTree) const {
  return static_cast<cCollision*>(apTree)->mbOptimised;
}
int cPhysicsKitFake::GetTreeFaceCount(cKitCollision* apTree) const {
  return static_cast<int>(static_cast<cCollision*>(apTree)->mvFaces.size());
}

// Compares pointers against the live list before reading anything, so a test may ask about a
// collision that has been deleted and get 0.
int cPhysicsKitFake::GetCollisionReferences(cKitCollision* apCollision) const {
  for (const cCollision* pColl : mvCollisions) {
    if (pColl == apCollision) return pColl->mlReferences;
  }
  return 0;
}

int cPhysicsKitFake::GetBodyCount() const { return static_cast<int>(mvBodies.size()); }
int cPhysicsKitFake::GetJointCount() const { return static_cast<int>(mvJoints.size()); }
int cPhysicsKitFake::GetCollisionCount() const { return static_cast<int>(mvCollisions.size()); }

//-- Worlds ---------------------------------------------------------------------------------

cKitWorld* cPhysicsKitFake::CreateWorld() {
  cWorld* pWorld = new cWorld();
  pWorld->mlId = mlNextWorld++;
  mvWorlds.push_back(pWorld);
  Record("CreateWorld " + Name(pWorld));
  return pWorld;
}

// Removes the world's joints, then its bodies, then the world. Collisions do not belong to a
// world, so they lose only the references its bodies held and live on if others remain.
void cPhysicsKitFake::DestroyWorld(cKitWorld* apWorld) {
  // Recorded first because the label needs the world's id, which is gone after the delete.
  Record("DestroyWorld " + Name(apWorld));
  cWorld* pWorld = static_cast<cWorld*>(apWorld);
  // Walks a copy, since EraseValue shifts the entries of the real list during the loop.
  std::vector<cJoint*> vJoints = mvJoints;
  for (cJoint* pJoint : vJoints) {
    if (pJoint->mpWorld == pWorld) {
      EraseValue(mvJoints, pJoint);
      delete pJoint;
    }
  }
  std::vector<cBody*> vBodies = mvBodies;
  for (cBody* pBody : vBodies) {
    // Goes through DestroyBody so that contact scripts, ray hits and the shape reference are
    // cleaned up too. This also records one DestroyBody line per body, while the joints above go
    // without a line.
    if (pBody->mpWorld == pWorld) DestroyBody(apWorld, pBody);
  }
  EraseValue(mvWorlds, pWorld);
  delete pWorld;
}

// Runs one step in a fixed order: force callbacks, joint limit callbacks, scripted contacts, then
// closing the forces and moving the bodies. Callbacks in the first three stages therefore see the
// positions from before the step.
void cPhysicsKitFake::Update(cKitWorld* apWorld, float afTimeStep) {
  Record("Update " + Name(apWorld) + " " + Num(afTimeStep));
  // Keeps the exact float; the recorded line has only six significant digits.
  mvUpdateSteps.push_back(afTimeStep);
  // A zero or negative step is still recorded and listed, but no callback runs, no one-shot
  // contact is used up and the collected forces stay.
  if (afTimeStep <= 0) return;
  cWorld* pWorld = static_cast<cWorld*>(apWorld);

  // Indexes and reads the size anew on each pass, so a callback that creates a body does not
  // invalidate the loop as it would an iterator.
  for (size_t i = 0; i < mvBodies.size(); ++i) {
    cBody* pBody = mvBodies[i];
    // Sleeping, massless and tree bodies get no force callback.
    if (pBody->mpWorld == pWorld && pBody->IsSimulated() && pBody->mpForceCallback)
      pBody->mpForceCallback(pBody, pBody->mpUserData);
  }

  for (size_t i = 0; i < mvJoints.size(); ++i) {
    cJoint* pJoint = mvJoints[i];
    // A joint whose child has been destroyed is skipped, while one without a parent still runs.
    if (pJoint->mpWorld != pWorld || !pJoint->mpCallback || !pJoint->mpChild) continue;
    // One simulated body is enough: a sleeping child on a moving parent still gets its limits
    // asked for.
    if (!pJoint->mpChild->IsSimulated() && !(pJoint->mpParent && pJoint->mpParent->IsSimulated())) continue;
    // Every row is reset so nothing from the previous step shows in rows the callback leaves
    // alone. The time step is then filled in because the stop calculations read it from the row.
    for (cKitJointRow& row : pJoint->mvLastRows) {
      row = cKitJointRow();
      row.mfTimeStep = afTimeStep;
    }
    // The answer is only stored. No row is applied to the bodies, so a limit never changes their
    // motion here.
    pJoint->mlLastResult = pJoint->mpCallback(pJoint, pJoint->mpUserData, pJoint->mvLastRows);
  }

  // Comes before the forces are closed, so a force added from a contact callback counts towards
  // this step's total.
  DeliverContacts(pWorld);

  for (size_t i = 0; i < mvBodies.size(); ++i) {
    cBody* pBody = mvBodies[i];
    if (pBody->mpWorld != pWorld) continue;
    // Done for every body of the world before the simulated check below, so force put on a
    // sleeping or static body is cleared as well and does not pile up for later steps.
    pBody->mvLastForce = pBody->mvForce;
    pBody->mvLastTorque = pBody->mvTorque;
    pBody->mvForce = pBody->mvTorque = cVector3f();
    if (!pBody->IsSimulated()) continue;
    // Position moves by velocity times step: 3 along x with a step of 0.5 adds 1.5. The rotation
    // stays as it was, whatever mvOmega says.
    pBody->m_mtxMatrix.SetPosition(pBody->m_mtxMatrix.GetPosition() + pBody->mvVelocity * afTimeStep);
    // Called for each simulated body on each step, even when its velocity is zero and the matrix
    // has not changed.
    if (pBody->mpTransformCallback) pBody->mpTransformCallback(pBody, pBody->mpUserData, pBody->m_mtxMatrix);
  }
}

// Plays the scripts of one world through the callbacks set for the two bodies' groups: begin may
// refuse the pair, process judges each point, and end runs once if a point was kept.
void cPhysicsKitFake::DeliverContacts(cWorld* apWorld) {
  // A copy, because used-up scripts are erased below. Contacts that a callback adds are not in it
  // and wait for the next update.
  std::vector<cPairScript*> vPairs = mvPairs;
  for (cPairScript* pPair : vPairs) {
    // Only the first body's world is compared. A script for another world is passed over and not
    // used up.
    if (pPair->mpBody0->mpWorld != apWorld) continue;
    // Groups are read at delivery, so a group changed after AddContact decides which callbacks
    // run.
    auto it = apWorld->m_mapPairs.find(cWorld::Key(pPair->mpBody0->mlGroup, pPair->mpBody1->mlGroup));
    bool bAccepted = true;
    if (it != apWorld->m_mapPairs.end() && it->second.mpBegin) {
      // A zero from begin refuses the pair: its points are not shown to process, and end is not
      // called.
      bAccepted = it->second.mpBegin(apWorld, it->second.mpPairData, pPair->mpBody0, pPair->mpBody1) != 0;
    }
    if (bAccepted && it != apWorld->m_mapPairs.end()) {
      int lKept = 0;
      for (const cFakeContactPoint& point : pPair->mvPoints) {
        cContact contact;
        contact.mPoint = point;
        // A point is kept if process returns nonzero or there is no process callback. With answers
        // 1, 0, 1 lKept ends at 2 and end is called once; with three zeros it is not called.
        if (!it->second.mpProcess || it->second.mpProcess(apWorld, it->second.mpPairData, &contact) != 0) ++lKept;
      }
      if (lKept > 0 && it->second.mpEnd) it->second.mpEnd(apWorld, it->second.mpPairData);
    }
    // A one-shot script is spent even if begin refused it or its groups have no callbacks set.
    if (!pPair->mbEveryUpdate) {
      EraseValue(mvPairs, pPair);
      delete pPair;
    }
  }
}

// Solver model, friction model and world size leave only a recorded line; Update does not consult
// them.
void cPhysicsKitFake::SetSolverModel(cKitWorld* apWorld, int alModel) {
  Record("SetSolverModel " + Name(apWorld) + " " + std::to_string(alModel));
}

void cPhysicsKitFake::SetFrictionModel(cKitWorld* apWorld, int alModel) {
  Record("SetFrictionModel " + Name(apWorld) + " " + std::to_string(alModel));
}

void cPhysicsKitFake::SetWorldSize(cKitWorld* apWorld, const cVector3f& avMin, const cVector3f& avMax) {
  Record("SetWorldSize " + Name(apWorld) + " " + Vec(avMin) + " " + Vec(avMax));
}

// Clears both velocities, so a body that is unfrozen later starts from rest. Force already
// collected stays until the next update closes it.
void cPhysicsKitFake::FreezeBody(cKitWorld* apWorld, cKitBody* apBody) {
  Record("FreezeBody " + Name(apWorld) + " " + Name(apBody));
  cBody* pBody = static_cast<cBody*>(apBody);
  pBody->mbAwake = false;
  pBody->mvVelocity = pBody->mvOmega = cVector3f();
}

// Sets only the flag. A massless or tree body is still not simulated afterwards.
void cPhysicsKitFake::UnfreezeBody(cKitWorld* apWorld, cKitBody* apBody) {
  Record("UnfreezeBody " + Name(apWorld) + " " + Name(apBody));
  static_cast<cBody*>(apBody)->mbAwake = true;
}

//-- Materials and contacts -------------------------------------------------------------------

int cPhysicsKitFake::MaterialGetDefaultGroupID(cKitWorld* apWorld) {
  Record("MaterialGetDefaultGroupID " + Name(apWorld));
  // The same value a new body has in mlGroup.
  return 0;
}

int cPhysicsKitFake::MaterialCreateGroupID(cKitWorld* apWorld) {
  cWorld* pWorld = static_cast<cWorld*>(apWorld);
  // Counted per world: the first call gives 1, the next 2, and another world starts at 1 again.
  int lId = pWorld->mlGroups++;
  Record("MaterialCreateGroupID " + Name(apWorld) + " " + std::to_string(lId));
  return lId;
}

// Recorded only, with the groups in the order given: (2, 1) is written "2 1", not sorted as the
// callback table's key is. Friction and the continuous mode below work the same way.
void cPhysicsKitFake::MaterialSetDefaultElasticity(cKitWorld* apWorld, int alGroup0, int alGroup1, float afValue) {
  Record("MaterialSetDefaultElasticity " + Name(apWorld) + " " + std::to_string(alGroup0) + " " +
         std::to_string(alGroup1) + " " + Num(afValue));
}

void cPhysicsKitFake::MaterialSetDefaultFriction(cKitWorld* apWorld, int alGroup0, int alGroup1, float afStatic,
                                                 float afKinetic) {
  Record("MaterialSetDefaultFriction " + Name(apWorld) + " " + std::to_string(alGroup0) + " " +
         std::to_string(alGroup1) + " " + Num(afStatic) + " " + Num(afKinetic));
}

void cPhysicsKitFake::MaterialSetContinuousCollisionMode(cKitWorld* apWorld, int alGroup0, int alGroup1, bool abOn) {
  Record("MaterialSetContinuousCollisionMode " + Name(apWorld) + " " + std::to_string(alGroup0) + " " +
         std::to_string(alGroup1) + " " + Flag(abOn));
}

// Later calls for the same two groups, in either order, replace all the callbacks and the pair
// data. The callbacks and data are not part of the recorded line, which names just the world and
// groups.
void cPhysicsKitFake::MaterialSetCollisionCallback(cKitWorld* apWorld, int alGroup0, int alGroup1, void* apPairData,
                                                   tKitContactBeginCallback apBegin,
                                                   tKitContactProcessCallback apProcess, tKitContactEndCallback apEnd) {
  Record("MaterialSetCollisionCallback " + Name(apWorld) + " " + std::to_string(alGroup0) + " " +
         std::to_string(alGroup1));
  cWorld::cPair& pair = static_cast<cWorld*>(apWorld)->m_mapPairs[cWorld::Key(alGroup0, alGroup1)];
  pair.mpBegin = apBegin;
  pair.mpProcess = apProcess;
  pair.mpEnd = apEnd;
  pair.mpPairData = apPairData;
}

// This and the other contact readers return the scripted point as it stands. The cast needs a
// contact that DeliverContacts made, so they belong inside a process callback.
float cPhysicsKitFake::ContactGetNormalSpeed(const cKitContact* apContact) {
  Record("ContactGetNormalSpeed");
  return static_cast<const cContact*>(apContact)->mPoint.mfNormalSpeed;
}

float cPhysicsKitFake::ContactGetTangentSpeed(const cKitContact* apContact, int alIndex) {
  Record("ContactGetTangentSpeed " + std::to_string(alIndex));
  // Index 1 picks the second speed and any other index the first, so an odd index cannot read
  // outside the array.
  return static_cast<const cContact*>(apContact)->mPoint.mfTangentSpeed[alIndex == 1 ? 1 : 0];
}

cVector3f cPhysicsKitFake::ContactGetForce(const cKitContact* apContact) {
  Record("ContactGetForce");
  return static_cast<const cContact*>(apContact)->mPoint.mvForce;
}

void cPhysicsKitFake::ContactGetPositionAndNormal(const cKitContact* apContact, cVector3f& avPosition,
                                                  cVector3f& avNormal) {
  Record("ContactGetPositionAndNormal");
  avPosition = static_cast<const cContact*>(apContact)->mPoint.mvPosition;
  avNormal = static_cast<const cContact*>(apContact)->mPoint.mvNormal;
}

//-- Collisions -------------------------------------------------------------------------------

cPhysicsKitFake::cCollision* cPhysicsKitFake::NewPrimitive(const char* asCall, int alKind, const cVector3f& avSize,
                                                           const cKitMatrix* apOffset) {
  cCollision* pColl = new cCollision();
  // One counter serves all kinds of shape, so a label such as "c5" names a single collision
  // whether it is a box, a tree or a compound.
  pColl->mlId = mlNextCollision++;
  pColl->mInfo.mType = static_cast<eKitShape>(alKind);
  pColl->mInfo.mvSize = avSize;
  if (apOffset) pColl->mInfo.m_mtxOffset = *apOffset;
  mvCollisions.push_back(pColl);
  // The line has the size and then the offset's position, or "-" without an offset. A 1 by 2 by 3
  // box with id 5 and no offset gives "CreateBox c5 1 2 3 -". Rotation in the offset is stored but
  // not written.
  Record(std::string(asCall) + " " + Name(pColl) + " " + Vec(avSize) +
         (apOffset ? " " + Vec(apOffset->GetPosition()) : std::string(" -")));
  return pColl;
}

cKitCollision* cPhysicsKitFake::CreateNull() {
  return NewPrimitive("CreateNull", eKitShape_Null, cVector3f(), nullptr);
}

// The size is the full edge length; BodyForEachPolygonDo halves it to find the corners.
cKitCollision* cPhysicsKitFake::CreateBox(const cVector3f& avSize, const cKitMatrix* apOffset) {
  return NewPrimitive("CreateBox", eKitShape_Box, avSize, apOffset);
}

cKitCollision* cPhysicsKitFake::CreateSphere(const cVector3f& avRadii, const cKitMatrix* apOffset) {
  return NewPrimitive("CreateSphere", eKitShape_Sphere, avRadii, apOffset);
}

// Radius and height are packed into one size vector with the height in y: radius 0.5 and height 2
// become (0.5, 2, 0.5), which is also what the recorded line shows.
cKitCollision* cPhysicsKitFake::CreateCylinder(float afRadius, float afHeight, const cKitMatrix* apOffset) {
  return NewPrimitive("CreateCylinder", eKitShape_Cylinder, cVector3f(afRadius, afHeight, afRadius), apOffset);
}

cKitCollision* cPhysicsKitFake::CreateCapsule(float afRadius, float afHeight, const cKitMatrix* apOffset) {
  return NewPrimitive("CreateCapsule", eKitShape_Capsule, cVector3f(afRadius, afHeight, afRadius), apOffset);
}

// Takes a reference on each part, so the caller keeps its own and may release it straight away. A
// null part is written as "-" in the line and otherwise left out.
cKitCollision* cPhysicsKitFake::CreateCompound(const std::vector<cKitCollision*>& avParts) {
  cCollision* pColl = new cCollision();
  pColl->mlId = mlNextCollision++;
  pColl->mInfo.mType = eKitShape_Compound;
  std::string sLine = "CreateCompound " + Name(pColl);
  for (cKitCollision* pPart : avParts) {
    sLine += " " + Name(pPart);
    if (!pPart) continue;
    cCollision* pPartColl = static_cast<cCollision*>(pPart);
    AddReference(pPartColl);
    pColl->mvParts.push_back(pPartColl);
    // Keeps mInfo.mvParts flat: a box plus a compound of two spheres gives three infos but two
    // entries in mvParts. One level is enough because a nested compound was flattened when it was
    // made.
    if (pPartColl->mInfo.mType == eKitShape_Compound) {
      for (const cKitShapeInfo& sub : pPartColl->mInfo.mvParts) pColl->mInfo.mvParts.push_back(sub);
    } else {
      pColl->mInfo.mvParts.push_back(pPartColl->mInfo);
    }
  }
  mvCollisions.push_back(pColl);
  Record(sLine);
  return pColl;
}

// Starts without faces; they come from TreeBeginBuild, TreeAddFace and TreeEndBuild. The tree type
// is what keeps any body using it static.
cKitCollision* cPhysicsKitFake::CreateTree() {
  return NewPrimitive("CreateTree", eKitShape_Tree, cVector3f(), nullptr);
}

// Drops earlier faces and attributes together, so building the same tree again starts empty
// instead of adding to the old one.
void cPhysicsKitFake::TreeBeginBuild(cKitCollision* apTree) {
  Record("TreeBeginBuild " + Name(apTree));
  cCollision* pTree = static_cast<cCollision*>(apTree);
  pTree->mvFaces.clear();
  pTree->mvFaceAttributes.clear();
  pTree->mbOptimised = false;
}

// The stride counts floats, not bytes: with a stride of 4, vertex 2 starts at float 8 and its
// fourth float is ignored. The vertices are copied, so the caller's array need not outlive the
// call.
void cPhysicsKitFake::TreeAddFace(cKitCollision* apTree, int alVertexCount, const float* apVertices, int alStrideFloats,
                                  int alFaceAttribute) {
  std::string sLine = "TreeAddFace " + Name(apTree) + " " + std::to_string(alVertexCount);
  std::vector<cVector3f> vFace;
  for (int i = 0; i < alVertexCount; ++i) {
    const float* pV = apVertices + i * alStrideFloats;
    vFace.push_back(cVector3f(pV[0], pV[1], pV[2]));
    sLine += " " + Vec(vFace.back());
  }
  // The attribute ends the line, after the corners. A triangle gives the count 3, nine numbers and
  // then the attribute.
  Record(sLine + " " + std::to_string(alFaceAttribute));
  cCollision* pTree = static_cast<cCollision*>(apTree);
  pTree->mvFaces.push_back(vFace);
  pTree->mvFaceAttributes.push_back(alFaceAttribute);
}

void cPhysicsKitFake::TreeEndBuild(cKitCollision* apTree, bool abOptimise) {
  Record("TreeEndBuild " + Name(apTree) + " " + Flag(abOptimise));
  static_cast<cCollision*>(apTree)->mbOptimised = abOptimise;
}

void cPhysicsKitFake::AddReference(cCollision* apCollision) { ++apCollision->mlReferences; }

// Deletes the collision when its last reference goes, and gives back the references it held on its
// parts, which may delete them in turn. A box that its creator has released but a compound still
// holds goes with that compound.
void cPhysicsKitFake::DropReference(cCollision* apCollision) {
  if (--apCollision->mlReferences > 0) return;
  for (cCollision* pPart : apCollision->mvParts) DropReference(pPart);
  EraseValue(mvCollisions, apCollision);
  // Scripted results are keyed by address. Removing them here keeps a new collision that lands on
  // the same address from picking up old answers.
  for (auto it = m_mapCollide.begin(); it != m_mapCollide.end();) {
    it = (it->first.first == apCollision || it->first.second == apCollision) ? m_mapCollide.erase(it) : std::next(it);
  }
  delete apCollision;
}

// Gives back one reference, so a shape still used by a body or compound stays. Null is recorded as
// "-" and does nothing else.
void cPhysicsKitFake::ReleaseCollision(cKitCollision* apCollision) {
  Record("ReleaseCollision " + Name(apCollision));
  if (apCollision) DropReference(static_cast<cCollision*>(apCollision));
}

// Copies scripted points into the caller's arrays and returns how many. Points and normals take
// three floats each and depths one, so the arrays need room for alMaxPoints entries. The matrices
// do not affect the answer; their positions are only recorded.
int cPhysicsKitFake::CollisionCollide(cKitWorld* apWorld, int alMaxPoints, cKitCollision* apCollA,
                                      const cKitMatrix& a_mtxA, cKitCollision* apCollB, const cKitMatrix& a_mtxB,
                                      float* apPoints, float* apNormals, float* apDepths) {
  Record("CollisionCollide " + Name(apWorld) + " " + std::to_string(alMaxPoints) + " " + Name(apCollA) + " " +
         Vec(a_mtxA.GetPosition()) + " " + Name(apCollB) + " " + Vec(a_mtxB.GetPosition()));
  auto it = m_mapCollide.find(
      std::make_pair(static_cast<const cKitCollision*>(apCollA), static_cast<const cKitCollision*>(apCollB)));
  if (it == m_mapCollide.end()) return 0;
  // The caller's limit wins: five scripted points with a limit of 3 write 3.
  int lCount = std::min(alMaxPoints, static_cast<int>(it->second.size()));
  for (int i = 0; i < lCount; ++i) {
    const cFakeCollidePoint& point = it->second[i];
    apPoints[i * 3] = point.mvPoint.x;
    apPoints[i * 3 + 1] = point.mvPoint.y;
    apPoints[i * 3 + 2] = point.mvPoint.z;
    apNormals[i * 3] = point.mvNormal.x;
    apNormals[i * 3 + 1] = point.mvNormal.y;
    apNormals[i * 3 + 2] = point.mvNormal.z;
    apDepths[i] = point.mfDepth;
  }
  // A negative limit makes lCount negative; the loop then writes nothing and the caller gets 0.
  return std::max(lCount, 0);
}

// Works from the stored shape info through CalcUnitInertia and keeps no result. A body gets its
// inertia only through BodySetMassMatrix.
void cPhysicsKitFake::ConvexCollisionCalculateInertialMatrix(cKitCollision* apCollision, cVector3f& avInertia,
                                                             cVector3f& avOrigin) {
  Record("ConvexCollisionCalculateInertialMatrix " + Name(apCollision));
  CalcUnitInertia(static_cast<cCollision*>(apCollision)->mInfo, avInertia, avOrigin);
}

//-- Bodies -------------------------------------------------------------------------------------

cKitBody* cPhysicsKitFake::CreateBody(cKitWorld* apWorld, cKitCollision* apCollision) {
  cBody* pBody = new cBody();
  pBody->mlId = mlNextBody++;
  pBody->mpWorld = static_cast<cWorld*>(apWorld);
  pBody->mpCollision = static_cast<cCollision*>(apCollision);
  // The body's own reference, given back in DestroyBody. It lets the caller release the shape
  // right after creating the body, and it needs a real collision.
  AddReference(pBody->mpCollision);
  mvBodies.push_back(pBody);
  Record("CreateBody " + Name(apWorld) + " " + Name(apCollision) + " " + Name(pBody));
  return pBody;
}

// Clears every pointer to the body from joints, contact scripts and ray hits before deleting it,
// so later updates and ray casts do not reach freed memory.
void cPhysicsKitFake::DestroyBody(cKitWorld* apWorld, cKitBody* apBody) {
  Record("DestroyBody " + Name(apWorld) + " " + Name(apBody));
  cBody* pBody = static_cast<cBody*>(apBody);
  // Joints are detached, not deleted, so the caller still has to destroy them. Without its child a
  // joint is skipped by Update; without its parent it carries on with the child alone.
  for (cJoint* pJoint : mvJoints) {
    if (pJoint->mpChild == pBody) pJoint->mpChild = nullptr;
    if (pJoint->mpParent == pBody) pJoint->mpParent = nullptr;
  }
  std::vector<cPairScript*> vPairs = mvPairs;
  for (cPairScript* pPair : vPairs) {
    if (pPair->mpBody0 == pBody || pPair->mpBody1 == pBody) {
      EraseValue(mvPairs, pPair);
      delete pPair;
    }
  }
  mvRayHits.erase(std::remove_if(mvRayHits.begin(), mvRayHits.end(),
                                 [pBody](const cFakeRayHit& hit) { return hit.mpBody == pBody; }),
                  mvRayHits.end());
  // Must come before the delete because the pointer to the collision is read from the body. If
  // this was the last reference, the shape goes too.
  DropReference(pBody->mpCollision);
  EraseValue(mvBodies, pBody);
  delete pBody;
}

void cPhysicsKitFake::BodySetUserData(cKitBody* apBody, void* apData) {
  Record("BodySetUserData " + Name(apBody));
  static_cast<cBody*>(apBody)->mpUserData = apData;
}

// Readers are recorded like setters, so they count in GetCalls. Update passes the stored pointer
// to callbacks directly and leaves no such line.
void* cPhysicsKitFake::BodyGetUserData(cKitBody* apBody) {
  Record("BodyGetUserData " + Name(apBody));
  return static_cast<cBody*>(apBody)->mpUserData;
}

void cPhysicsKitFake::BodySetForceAndTorqueCallback(cKitBody* apBody, tKitForceAndTorqueCallback apCallback) {
  Record("BodySetForceAndTorqueCallback " + Name(apBody));
  static_cast<cBody*>(apBody)->mpForceCallback = apCallback;
}

// Only Update calls it, after moving a simulated body. Setting the matrix by hand does not.
void cPhysicsKitFake::BodySetTransformCallback(cKitBody* apBody, tKitTransformCallback apCallback) {
  Record("BodySetTransformCallback " + Name(apBody));
  static_cast<cBody*>(apBody)->mpTransformCallback = apCallback;
}

// Places the body without waking it or calling its transform callback. The line holds just the
// position, so a change of rotation alone cannot be seen there.
void cPhysicsKitFake::BodySetMatrix(cKitBody* apBody, const cKitMatrix& a_mtxMatrix) {
  Record("BodySetMatrix " + Name(apBody) + " " + Vec(a_mtxMatrix.GetPosition()));
  static_cast<cBody*>(apBody)->m_mtxMatrix = a_mtxMatrix;
}

void cPhysicsKitFake::BodyGetMatrix(cKitBody* apBody, cKitMatrix& a_mtxMatrix) {
  Record("BodyGetMatrix " + Name(apBody));
  a_mtxMatrix = static_cast<cBody*>(apBody)->m_mtxMatrix;
}

// Stores the value without waking the body or checking its mass. A sleeping or static body reports
// it back but does not move.
void cPhysicsKitFake::BodySetVelocity(cKitBody* apBody, const cVector3f& avVel) {
  Record("BodySetVelocity " + Name(apBody) + " " + Vec(avVel));
  static_cast<cBody*>(apBody)->mvVelocity = avVel;
}

cVector3f cPhysicsKitFake::BodyGetVelocity(cKitBody* apBody) {
  Record("BodyGetVelocity " + Name(apBody));
  return static_cast<cBody*>(apBody)->mvVelocity;
}

void cPhysicsKitFake::BodySetOmega(cKitBody* apBody, const cVector3f& avOmega) {
  Record("BodySetOmega " + Name(apBody) + " " + Vec(avOmega));
  static_cast<cBody*>(apBody)->mvOmega = avOmega;
}

cVector3f cPhysicsKitFake::BodyGetOmega(cKitBody* apBody) {
  Record("BodyGetOmega " + Name(apBody));
  return static_cast<cBody*>(apBody)->mvOmega;
}

// Stored to be read back; Update does not slow the body by it, so positions in tests follow from
// velocity and step alone.
void cPhysicsKitFake::BodySetLinearDamping(cKitBody* apBody, float afDamping) {
  Record("BodySetLinearDamping " + Name(apBody) + " " + Num(afDamping));
  static_cast<cBody*>(apBody)->mfLinearDamping = afDamping;
}

float cPhysicsKitFake::BodyGetLinearDamping(cKitBody* apBody) {
  Record("BodyGetLinearDamping " + Name(apBody));
  return static_cast<cBody*>(apBody)->mfLinearDamping;
}

void cPhysicsKitFake::BodySetAngularDamping(cKitBody* apBody, const cVector3f& avDamping) {
  Record("BodySetAngularDamping " + Name(apBody) + " " + Vec(avDamping));
  static_cast<cBody*>(apBody)->mvAngularDamping = avDamping;
}

cVector3f cPhysicsKitFake::BodyGetAngularDamping(cKitBody* apBody) {
  Record("BodyGetAngularDamping " + Name(apBody));
  return static_cast<cBody*>(apBody)->mvAngularDamping;
}

// Kept apart from the rest: neither impulses nor the inertia calculation use it.
void cPhysicsKitFake::BodySetCentreOfMass(cKitBody* apBody, const cVector3f& avCentre) {
  Record("BodySetCentreOfMass " + Name(apBody) + " " + Vec(avCentre));
  static_cast<cBody*>(apBody)->mvCentreOfMass = avCentre;
}

cVector3f cPhysicsKitFake::BodyGetCentreOfMass(cKitBody* apBody) {
  Record("BodyGetCentreOfMass " + Name(apBody));
  return static_cast<cBody*>(apBody)->mvCentreOfMass;
}

// Decides whether the body is dynamic. The line shows the mass as given, while the stored one is
// never negative: -5 is recorded as "-5" and kept as 0.
void cPhysicsKitFake::BodySetMassMatrix(cKitBody* apBody, float afMass, float afIxx, float afIyy, float afIzz) {
  Record("BodySetMassMatrix " + Name(apBody) + " " + Num(afMass) + " " + Num(afIxx) + " " + Num(afIyy) + " " +
         Num(afIzz));
  cBody* pBody = static_cast<cBody*>(apBody);
  pBody->mfMass = afMass > 0 ? afMass : 0;
  pBody->mvInertia = cVector3f(afIxx, afIyy, afIzz);
  // Gaining mass wakes a body that was asleep. One that is static, by mass or by tree shape, loses
  // its velocities so it does not set off with old ones if it becomes dynamic later.
  if (pBody->IsDynamic()) {
    pBody->mbAwake = true;
  } else {
    pBody->mvVelocity = pBody->mvOmega = cVector3f();
  }
}

// Returns the stored mass, so after a negative one was set this gives 0.
void cPhysicsKitFake::BodyGetMassMatrix(cKitBody* apBody, float& afMass, float& afIxx, float& afIyy, float& afIzz) {
  Record("BodyGetMassMatrix " + Name(apBody));
  cBody* pBody = static_cast<cBody*>(apBody);
  afMass = pBody->mfMass;
  afIxx = pBody->mvInertia.x;
  afIyy = pBody->mvInertia.y;
  afIzz = pBody->mvInertia.z;
}

void cPhysicsKitFake::BodySetMaterialGroupID(cKitBody* apBody, int alGroup) {
  Record("BodySetMaterialGroupID " + Name(apBody) + " " + std::to_string(alGroup));
  static_cast<cBody*>(apBody)->mlGroup = alGroup;
}

int cPhysicsKitFake::BodyGetMaterialGroupID(cKitBody* apBody) {
  Record("BodyGetMaterialGroupID " + Name(apBody));
  return static_cast<cBody*>(apBody)->mlGroup;
}

void cPhysicsKitFake::BodySetContinuousCollisionMode(cKitBody* apBody, bool abOn) {
  Record("BodySetContinuousCollisionMode " + Name(apBody) + " " + Flag(abOn));
  static_cast<cBody*>(apBody)->mbContinuous = abOn;
}

bool cPhysicsKitFake::BodyGetContinuousCollisionMode(cKitBody* apBody) {
  Record("BodyGetContinuousCollisionMode " + Name(apBody));
  return static_cast<cBody*>(apBody)->mbContinuous;
}

// Only stored, as are the freeze thresholds. Update never puts a body to sleep; that takes
// FreezeBody or SetBodyAwake.
void cPhysicsKitFake::BodySetAutoFreeze(cKitBody* apBody, bool abOn) {
  Record("BodySetAutoFreeze " + Name(apBody) + " " + Flag(abOn));
  static_cast<cBody*>(apBody)->mbAutoFreeze = abOn;
}

bool cPhysicsKitFake::BodyGetAutoFreeze(cKitBody* apBody) {
  Record("BodyGetAutoFreeze " + Name(apBody));
  return static_cast<cBody*>(apBody)->mbAutoFreeze;
}

void cPhysicsKitFake::BodySetFreezeThreshold(cKitBody* apBody, float afLinear, float afAngular, int alSteps) {
  Record("BodySetFreezeThreshold " + Name(apBody) + " " + Num(afLinear) + " " + Num(afAngular) + " " +
         std::to_string(alSteps));
  cBody* pBody = static_cast<cBody*>(apBody);
  pBody->mfFreezeLinear = afLinear;
  pBody->mfFreezeAngular = afAngular;
  pBody->mlFreezeSteps = alSteps;
}

void cPhysicsKitFake::BodyGetFreezeThreshold(cKitBody* apBody, float& afLinear, float& afAngular, int& alSteps) {
  Record("BodyGetFreezeThreshold " + Name(apBody));
  cBody* pBody = static_cast<cBody*>(apBody);
  afLinear = pBody->mfFreezeLinear;
  afAngular = pBody->mfFreezeAngular;
  alSteps = pBody->mlFreezeSteps;
}

// False for a massless or tree body even if its sleep flag says awake.
bool cPhysicsKitFake::BodyIsAwake(cKitBody* apBody) {
  Record("BodyIsAwake " + Name(apBody));
  return static_cast<cBody*>(apBody)->IsSimulated();
}

// Adds to the running total: (1, 0, 0) and then (2, 0, 0) make (3, 0, 0) for the next Update to
// close. It does not wake the body or change its velocity.
void cPhysicsKitFake::BodyAddForce(cKitBody* apBody, const cVector3f& avForce) {
  Record("BodyAddForce " + Name(apBody) + " " + Vec(avForce));
  static_cast<cBody*>(apBody)->mvForce += avForce;
}

void cPhysicsKitFake::BodyAddTorque(cKitBody* apBody, const cVector3f& avTorque) {
  Record("BodyAddTorque " + Name(apBody) + " " + Vec(avTorque));
  static_cast<cBody*>(apBody)->mvTorque += avTorque;
}

// Applies no force. It asks the callback for a water plane for each piece of the body and records
// the planes it gets, so a test can check what the caller answered.
void cPhysicsKitFake::BodyAddBuoyancyForce(cKitBody* apBody, float afDensity, float afLinearViscosity,
                                           float afAngularViscosity, const cVector3f& avGravity,
                                           tKitBuoyancyPlaneCallback apPlaneCallback, void* apContext) {
  Record("BodyAddBuoyancyForce " + Name(apBody) + " " + Num(afDensity) + " " + Num(afLinearViscosity) + " " +
         Num(afAngularViscosity) + " " + Vec(avGravity));
  if (!apPlaneCallback) return;
  cBody* pBody = static_cast<cBody*>(apBody);
  const cKitShapeInfo& info = pBody->mpCollision->mInfo;
  std::vector<cKitMatrix> vPieces;
  // A compound gives one piece for each leaf shape and anything else gives one. Each matrix is the
  // body's combined with the piece's offset, so the callback sees where the piece is in the world.
  if (info.mType == eKitShape_Compound) {
    for (const cKitShapeInfo& part : info.mvParts)
      vPieces.push_back(KitMatrixMul(pBody->m_mtxMatrix, part.m_mtxOffset));
  } else {
    vPieces.push_back(KitMatrixMul(pBody->m_mtxMatrix, info.m_mtxOffset));
  }
  for (size_t i = 0; i < vPieces.size(); ++i) {
    cPlanef plane;
    // A false answer leaves no BuoyancyPlane line, so the number of such lines is the number of
    // pieces with a plane.
    if (apPlaneCallback(static_cast<int>(i), apContext, vPieces[i], plane)) {
      Record("BuoyancyPlane " + Name(apBody) + " " + std::to_string(i) + " " + Num(plane.a) + " " + Num(plane.b) + " " +
             Num(plane.c) + " " + Num(plane.d));
    }
  }
}

// Adds the whole velocity change at once and wakes the body. The point is only recorded and gives
// no spin. Static bodies get a recorded line and nothing more.
void cPhysicsKitFake::BodyAddImpulse(cKitBody* apBody, const cVector3f& avDeltaVelocity, const cVector3f& avPoint) {
  Record("BodyAddImpulse " + Name(apBody) + " " + Vec(avDeltaVelocity) + " " + Vec(avPoint));
  cBody* pBody = static_cast<cBody*>(apBody);
  if (!pBody->IsDynamic()) return;
  pBody->mvVelocity += avDeltaVelocity;
  pBody->mbAwake = true;
}

// Hands out the collision's own tree faces first, then six sides for each box, all in world space.
// The vertex arrays are temporary, so the callback must copy what it wants to keep.
void cPhysicsKitFake::BodyForEachPolygonDo(cKitBody* apBody, tKitPolygonCallback apCallback, void* apUserData) {
  Record("BodyForEachPolygonDo " + Name(apBody));
  cBody* pBody = static_cast<cBody*>(apBody);
  const cCollision* pColl = pBody->mpCollision;
  for (size_t i = 0; i < pColl->mvFaces.size(); ++i) {
    std::vector<cVector3f> vWorld;
    for (const cVector3f& v : pColl->mvFaces[i]) vWorld.push_back(pBody->m_mtxMatrix.TransformPoint(v));
    apCallback(apUserData, static_cast<int>(vWorld.size()), vWorld.data(), pColl->mvFaceAttributes[i]);
  }
  // Boxes show their six sides; other primitives have no polygons here.
  std::vector<cKitShapeInfo> vBoxes;
  if (pColl->mInfo.mType == eKitShape_Box) vBoxes.push_back(pColl->mInfo);
  // The list is filled only for compounds, so a plain box is not added twice.
  for (const cKitShapeInfo& part : pColl->mInfo.mvParts) {
    if (part.mType == eKitShape_Box) vBoxes.push_back(part);
  }
  // Corner numbers for each side, in the order +x, -x, +y, -y, +z, -z. Seen from outside, each
  // runs counter-clockwise in right-handed axes, so normals worked out from them point outwards; a
  // new order must keep that.
  static const int kSides[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  for (const cKitShapeInfo& box : vBoxes) {
    cKitMatrix mtx = KitMatrixMul(pBody->m_mtxMatrix, box.m_mtxOffset);
    cVector3f h = box.mvSize * 0.5f;
    cVector3f vCorners[8];
    for (int c = 0; c < 8; ++c) {
      // The bits of the corner number choose the signs: bit 0 is x, bit 1 is y, bit 2 is z. Corner
      // 5 is binary 101, so it lies at +x, -y, +z.
      vCorners[c] = mtx.TransformPoint(cVector3f(c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z));
    }
    for (const int* pSide : kSides) {
      cVector3f vFace[4] = {vCorners[pSide[0]], vCorners[pSide[1]], vCorners[pSide[2]], vCorners[pSide[3]]};
      // Box sides have no attribute of their own and report 0.
      apCallback(apUserData, 4, vFace, 0);
    }
  }
}

//-- Ray casts ------------------------------------------------------------------------------------

void cPhysicsKitFake::WorldRayCast(cKitWorld* apWorld, const cVector3f& avP0, const cVector3f& avP1,
                                   tKitRayFilterCallback apFilter, void* apUserData,
                                   tKitRayPrefilterCallback apPrefilter) {
  // The last word is 1 if a prefilter was given and 0 if not.
  Record("WorldRayCast " + Name(apWorld) + " " + Vec(avP0) + " " + Vec(avP1) + " " + Flag(apPrefilter != nullptr));
  if (!apFilter) return;
  std::vector<cFakeRayHit> vHits;
  for (const cFakeRayHit& hit : mvRayHits) {
    // Hits are scripted for the whole kit, so those on bodies of other worlds are dropped here.
    // The ray's end points are not compared with the hits.
    if (hit.mpBody && static_cast<cBody*>(hit.mpBody)->mpWorld == apWorld) vHits.push_back(hit);
  }
  // Nearest first. The stable sort keeps hits at equal mfT in the order they were added, which
  // makes the order of callbacks predictable.
  std::stable_sort(vHits.begin(), vHits.end(),
                   [](const cFakeRayHit& a, const cFakeRayHit& b) { return a.mfT < b.mfT; });
  // Remembers each body's prefilter answer, so a body with several hits is asked once per cast.
  std::map<cKitBody*, bool> mapTested;
  float fBound = 1;
  for (const cFakeRayHit& hit : vHits) {
    if (apPrefilter) {
      auto it = mapTested.find(hit.mpBody);
      if (it == mapTested.end()) {
        bool bTest = apPrefilter(hit.mpBody, static_cast<cBody*>(hit.mpBody)->mpCollision, apUserData);
        it = mapTested.insert(std::make_pair(hit.mpBody, bTest)).first;
      }
      if (!it->second) continue;
    }
    // The prefilter has already run by now, so a body beyond the bound may still have been asked
    // about.
    if (hit.mfT > fBound) continue;
    // The filter's return value becomes the new bound. With hits at 0.2, 0.5 and 0.8, returning
    // 0.5 for the first still reports the second and, if 0.5 comes back again, skips the third.
    // Returning 1 keeps all of them, and zero or less ends the cast.
    fBound = apFilter(hit.mpBody, hit.mvNormal, hit.mlFaceAttribute, apUserData, hit.mfT);
    if (fBound <= 0) break;
  }
}

//-- Joints --------------------------------------------------------------------------------------

cPhysicsKitFake::cJoint* cPhysicsKitFake::NewJoint(const char* asCall, int alKind, cKitWorld* apWorld,
                                                   const cVector3f& avPivot, const cVector3f& avPin, cKitBody* apChild,
                                                   cKitBody* apParent) {
  cJoint* pJoint = new cJoint();
  pJoint->mlId = mlNextJoint++;
  pJoint->mlKind = alKind;
  pJoint->mpWorld = static_cast<cWorld*>(apWorld);
  pJoint->mpChild = static_cast<cBody*>(apChild);
  pJoint->mpParent = static_cast<cBody*>(apParent);
  mvJoints.push_back(pJoint);
  // Pivot and pin exist only in this line; the joint does not keep them. A ball has no pin, so its
  // line is three numbers shorter. The joint's own label comes last, after child and parent.
  Record(std::string(asCall) + " " + Name(apWorld) + " " + Vec(avPivot) +
         (alKind == eJointKind_Ball ? std::string() : " " + Vec(avPin)) + " " + Name(apChild) + " " + Name(apParent) +
         " " + Name(pJoint));
  return pJoint;
}

cKitJoint* cPhysicsKitFake::CreateBall(cKitWorld* apWorld, const cVector3f& avPivot, cKitBody* apChild,
                                       cKitBody* apParent) {
  return NewJoint("CreateBall", eJointKind_Ball, apWorld, avPivot, cVector3f(), apChild, apParent);
}

cKitJoint* cPhysicsKitFake::CreateHinge(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                                        cKitBody* apChild, cKitBody* apParent) {
  return NewJoint("CreateHinge", eJointKind_Hinge, apWorld, avPivot, avPin, apChild, apParent);
}

cKitJoint* cPhysicsKitFake::CreateSlider(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                                         cKitBody* apChild, cKitBody* apParent) {
  return NewJoint("CreateSlider", eJointKind_Slider, apWorld, avPivot, avPin, apChild, apParent);
}

cKitJoint* cPhysicsKitFake::CreateCorkscrew(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                                            cKitBody* apChild, cKitBody* apParent) {
  return NewJoint("CreateCorkscrew", eJointKind_Corkscrew, apWorld, avPivot, avPin, apChild, apParent);
}

// The bodies hold no pointer to their joints, so nothing on them has to be undone.
void cPhysicsKitFake::DestroyJoint(cKitWorld* apWorld, cKitJoint* apJoint) {
  Record("DestroyJoint " + Name(apWorld) + " " + Name(apJoint));
  cJoint* pJoint = static_cast<cJoint*>(apJoint);
  EraseValue(mvJoints, pJoint);
  delete pJoint;
}

void cPhysicsKitFake::JointSetUserData(cKitJoint* apJoint, void* apData) {
  Record("JointSetUserData " + Name(apJoint));
  static_cast<cJoint*>(apJoint)->mpUserData = apData;
}

void* cPhysicsKitFake::JointGetUserData(cKitJoint* apJoint) {
  Record("JointGetUserData " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mpUserData;
}

// Stored to be read back. Scripted contacts between the joined bodies are delivered either way.
void cPhysicsKitFake::JointSetCollisionState(cKitJoint* apJoint, bool abCollide) {
  Record("JointSetCollisionState " + Name(apJoint) + " " + Flag(abCollide));
  static_cast<cJoint*>(apJoint)->mbCollide = abCollide;
}

bool cPhysicsKitFake::JointGetCollisionState(cKitJoint* apJoint) {
  Record("JointGetCollisionState " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mbCollide;
}

void cPhysicsKitFake::JointSetStiffness(cKitJoint* apJoint, float afStiffness) {
  Record("JointSetStiffness " + Name(apJoint) + " " + Num(afStiffness));
  static_cast<cJoint*>(apJoint)->mfStiffness = afStiffness;
}

float cPhysicsKitFake::JointGetStiffness(cKitJoint* apJoint) {
  Record("JointGetStiffness " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mfStiffness;
}

// Shared by the hinge, slider and corkscrew setters, which differ only in the recorded name. The
// callback runs in Update with the joint's user data; null turns it off.
void cPhysicsKitFake::SetLimitCallback(const char* asCall, cKitJoint* apJoint, tKitJointLimitCallback apCallback) {
  Record(std::string(asCall) + " " + Name(apJoint));
  static_cast<cJoint*>(apJoint)->mpCallback = apCallback;
}

void cPhysicsKitFake::HingeSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) {
  SetLimitCallback("HingeSetUserCallback", apJoint, apCallback);
}

void cPhysicsKitFake::SliderSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) {
  SetLimitCallback("SliderSetUserCallback", apJoint, apCallback);
}

void cPhysicsKitFake::CorkscrewSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) {
  SetLimitCallback("CorkscrewSetUserCallback", apJoint, apCallback);
}

// Works out the stop from the scripted angle and speed and the time step in the row. Update fills
// that step in before the limit callback, so the row must be the one passed there or have its own
// step set.
float cPhysicsKitFake::HingeCalculateStopAlpha(cKitJoint* apJoint, const cKitJointRow* apRow, float afAngle) {
  Record("HingeCalculateStopAlpha " + Name(apJoint) + " " + Num(afAngle));
  const cFakeJointState& state = static_cast<cJoint*>(apJoint)->mState;
  return CalcStopAcceleration(state.mfAngle, state.mfOmega, afAngle, apRow->mfTimeStep);
}

float cPhysicsKitFake::SliderCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) {
  Record("SliderCalculateStopAccel " + Name(apJoint) + " " + Num(afPosition));
  const cFakeJointState& state = static_cast<cJoint*>(apJoint)->mState;
  return CalcStopAcceleration(state.mfPosition, state.mfVeloc, afPosition, apRow->mfTimeStep);
}

// Uses the sliding position and speed, as the slider does; the corkscrew's angle plays no part.
float cPhysicsKitFake::CorkscrewCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) {
  Record("CorkscrewCalculateStopAccel " + Name(apJoint) + " " + Num(afPosition));
  const cFakeJointState& state = static_cast<cJoint*>(apJoint)->mState;
  return CalcStopAcceleration(state.mfPosition, state.mfVeloc, afPosition, apRow->mfTimeStep);
}

float cPhysicsKitFake::HingeGetJointAngle(cKitJoint* apJoint) {
  Record("HingeGetJointAngle " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mfAngle;
}

float cPhysicsKitFake::HingeGetJointOmega(cKitJoint* apJoint) {
  Record("HingeGetJointOmega " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mfOmega;
}

// The force readers of all joint kinds return the same scripted mvForce.
cVector3f cPhysicsKitFake::HingeGetJointForce(cKitJoint* apJoint) {
  Record("HingeGetJointForce " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mvForce;
}

// Recorded only. The scripted ball angle is not held inside these limits.
void cPhysicsKitFake::BallSetConeLimits(cKitJoint* apJoint, const cVector3f& avPin, float afMaxCone, float afMaxTwist) {
  Record("BallSetConeLimits " + Name(apJoint) + " " + Vec(avPin) + " " + Num(afMaxCone) + " " + Num(afMaxTwist));
}

// Balls have vector fields of their own in the state, so setting mfAngle for a hinge does not
// change what this returns.
cVector3f cPhysicsKitFake::BallGetJointAngle(cKitJoint* apJoint) {
  Record("BallGetJointAngle " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mvBallAngle;
}

cVector3f cPhysicsKitFake::BallGetJointOmega(cKitJoint* apJoint) {
  Record("BallGetJointOmega " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mvBallOmega;
}

cVector3f cPhysicsKitFake::BallGetJointForce(cKitJoint* apJoint) {
  Record("BallGetJointForce " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mvForce;
}

// The same field the stop calculation uses, so the position a limit callback reads agrees with the
// stop it then asks for.
float cPhysicsKitFake::SliderGetJointPosit(cKitJoint* apJoint) {
  Record("SliderGetJointPosit " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mfPosition;
}

float cPhysicsKitFake::SliderGetJointVeloc(cKitJoint* apJoint) {
  Record("SliderGetJointVeloc " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mfVeloc;
}

cVector3f cPhysicsKitFake::SliderGetJointForce(cKitJoint* apJoint) {
  Record("SliderGetJointForce " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mvForce;
}

// Shares mfAngle with the hinge, while the corkscrew's position and speed share the slider's
// fields, so one scripted state covers both its turning and its sliding. Turning does not advance
// the position; a test sets each by itself.
float cPhysicsKitFake::CorkscrewGetJointAngle(cKitJoint* apJoint) {
  Record("CorkscrewGetJointAngle " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mfAngle;
}

float cPhysicsKitFake::CorkscrewGetJointPosit(cKitJoint* apJoint) {
  Record("CorkscrewGetJointPosit " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mfPosition;
}

float cPhysicsKitFake::CorkscrewGetJointVeloc(cKitJoint* apJoint) {
  Record("CorkscrewGetJointVeloc " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mfVeloc;
}

cVector3f cPhysicsKitFake::CorkscrewGetJointForce(cKitJoint* apJoint) {
  Record("CorkscrewGetJointForce " + Name(apJoint));
  return static_cast<cJoint*>(apJoint)->mState.mvForce;
}

}  // namespace physkit
}  // namespace kes
