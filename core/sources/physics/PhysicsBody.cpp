// The kit-independent part of physics bodies: joints, listeners, attached characters, the
// per-step contact-sound bookkeeping and the save record.
#include "physics/PhysicsBody.h"

#include <algorithm>
#include <unordered_map>

#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsBodyRef.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsWorld.h"
#include "physics/SurfaceData.h"
#include "scene/Node3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerializeBase(cSaveData_iCollideShape)
kSerializeVar(mType, eSerializeType_Int32)
kSerializeVar(m_mtxOffset, eSerializeType_Matrixf)
kSerializeVar(mvSize, eSerializeType_Vector3f)
kEndSerialize()

kBeginSerialize(cSaveData_iPhysicsBody, cSaveData_iEntity3D)
kSerializeClassContainer(mlstShapes, cSaveData_iCollideShape, eSerializeType_Class)
kSerializeVar(msMaterial, eSerializeType_String)
kSerializeVar(mbBlocksSound, eSerializeType_Bool)
kSerializeVar(mbIsCharacter, eSerializeType_Bool)
kSerializeVar(mbCollideCharacter, eSerializeType_Bool)
kSerializeVar(mvLinearVelocity, eSerializeType_Vector3f)
kSerializeVar(mvAngularVelocity, eSerializeType_Vector3f)
kSerializeVar(mfLinearDamping, eSerializeType_Float32)
kSerializeVar(mfAngularDamping, eSerializeType_Float32)
kSerializeVar(mfMaxLinearSpeed, eSerializeType_Float32)
kSerializeVar(mfMaxAngularSpeed, eSerializeType_Float32)
kSerializeVar(mfMass, eSerializeType_Float32)
kSerializeVar(mbEnabled, eSerializeType_Bool)
kSerializeVar(mbAutoDisable, eSerializeType_Bool)
kSerializeVar(mbContinuousCollision, eSerializeType_Bool)
kSerializeVar(mbGravity, eSerializeType_Bool)
kSerializeVar(mbCollide, eSerializeType_Bool)
kEndSerialize()
// clang-format on

// A scrape sound keeps playing this many steps after the last slide, then fades.
static constexpr int kScrapeSlideSteps = 8;
// Fade rate (volume per second) of a scrape sound that is no longer fed.
static constexpr float kScrapeFadeOutSpeed = 5.2f;

//---------------------------------------------------------------------------------------

// A shape of a record, or null after naming the kind it cannot make.
static iCollideShape* CreateShapeFromRecord(iPhysicsWorld* apWorld, cSaveData_iCollideShape& aData) {
  // The create calls take the offset by pointer, so they get a local copy and the record stays
  // untouched.
  cMatrixf mtxOffset = aData.m_mtxOffset;
  switch (aData.mType) {
    case eCollideShapeType_Box:
      return apWorld->CreateBoxShape(aData.mvSize, &mtxOffset);
    case eCollideShapeType_Sphere:
      return apWorld->CreateSphereShape(aData.mvSize, &mtxOffset);
    case eCollideShapeType_Cylinder:
      // Cylinders and capsules use only x and y of the saved size, in that order: a size of (0.3,
      // 1.8, 0) calls CreateCylinderShape(0.3, 1.8). Boxes and spheres pass on the whole vector.
      return apWorld->CreateCylinderShape(aData.mvSize.x, aData.mvSize.y, &mtxOffset);
    case eCollideShapeType_Capsule:
      return apWorld->CreateCapsuleShape(aData.mvSize.x, aData.mvSize.y, &mtxOffset);
    // A compound type would land here as well; compounds are saved as their separate parts, never
    // as a shape of their own.
    default:
      Log("Invalid shape type %d!\n", aData.mType);
      return nullptr;
  }
}

// Rebuilds the body in three stages: find the physics world, make the shape from the saved parts,
// then create the body and load its state. Returns null if the world or the shape is not
// available.
iSaveObject* cSaveData_iPhysicsBody::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  // Each link from game to physics world may be null, and a break at any point ends in the one
  // warning below.
  cScene* pScene = apGame ? apGame->GetScene() : nullptr;
  cWorld3D* pWorld3D = pScene ? pScene->GetWorld3D() : nullptr;
  iPhysicsWorld* pWorld = pWorld3D ? pWorld3D->GetPhysicsWorld() : nullptr;
  if (pWorld == nullptr) {
    Warning("No physics world to recreate body '%s' in!\n", msName.c_str());
    return nullptr;
  }

  iCollideShape* pShape = nullptr;
  // A single part becomes a plain shape with no compound around it. An empty list takes the other
  // branch, collects nothing and ends without a body.
  if (mlstShapes.Size() == 1) {
    pShape = CreateShapeFromRecord(pWorld, mlstShapes.GetIterator().Next());
  } else {
    // A compound holds only the parts that could be made; with none there is no body.
    tCollideShapeVec vShapes;
    cContainerListIterator<cSaveData_iCollideShape> it = mlstShapes.GetIterator();
    while (it.HasNext()) {
      iCollideShape* pSubShape = CreateShapeFromRecord(pWorld, it.Next());
      if (pSubShape) vShapes.push_back(pSubShape);
    }
    // If one of three saved parts fails, the body gets a compound of the remaining two.
    if (!vShapes.empty()) pShape = pWorld->CreateCompundShape(vShapes);
  }
  if (pShape == nullptr) return nullptr;

  iPhysicsBody* pBody = pWorld->CreateBody(msName, pShape);
  // The state is loaded before the body is registered, so the handler receives a body that already
  // carries its saved values.
  pBody->LoadFromSaveData(this);
  apSaveObjectHandler->Add(pBody);
  return pBody;
}

int cSaveData_iPhysicsBody::GetSaveCreatePrio() { return 0; }

//---------------------------------------------------------------------------------------

iPhysicsBody::iPhysicsBody(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape)
    : iEntity3D(asName),
      mpWorld(apWorld),
      mpShape(apShape),
      mpMaterial(nullptr),
      mpNode(nullptr),
      mpCharacterBody(nullptr),
      mpScrapeBody(nullptr),
      mbHasImpact(false),
      mbHasSlide(false),
      mlSlideCount(0),
      mbCollide(true),
      mbIsCharacter(false),
      mbCollideCharacter(true),
      mbIsRagDoll(false),
      mbCollideRagDoll(true),
      mbPushedByCharacterGravity(false),
      mbBlocksSound(false),
      mbBlocksLight(true),
      mbVolatile(false),
      mbCanAttachCharacter(false),
      mbDisableAfterSimulation(false),
      mbHasCollision(false),
      mpUserData(nullptr) {
  // Registers the body so that a cPhysicsBodyRef can find it by serial; the destructor takes the
  // entry out again.
  LiveBodies()[GetSerial()] = this;
  // The body counts as a user of the shape from here until Destroy gives it back through
  // DestroyShape.
  mpShape->IncUserCount();
  mBoundingVolume.SetLocalMinMax(mpShape->GetBoundingVolume().GetMin(), mpShape->GetBoundingVolume().GetMax());
  // The later code allows for a null material, so it has to be checked before use.
  mpMaterial = mpWorld->GetMaterialFromName("Default");
}

// Only the serial is unregistered here. Node, shape, joints and sounds are released by Destroy,
// which therefore has to run before the delete.
iPhysicsBody::~iPhysicsBody() { LiveBodies().erase(GetSerial()); }

//---------------------------------------------------------------------------------------
// Holds on bodies

std::unordered_map<unsigned long long, iPhysicsBody*>& iPhysicsBody::LiveBodies() {
  // Every body of every world by serial: a hold looks its body up here and never reads one
  // that is gone, even after the world that made it.
  static std::unordered_map<unsigned long long, iPhysicsBody*> mapBodies;
  // Returned by reference because the constructor and destructor edit this same map. As a
  // function-local static it is built on first use, whatever the order in which globals are
  // initialised.
  return mapBodies;
}

// Zero marks an empty hold, so no body may have the serial 0. Keeping the serial instead of the
// pointer means a new body at a reused address is not taken for the old one.
void cPhysicsBodyRef::Set(iPhysicsBody* apBody) { mlSerial = apBody ? apBody->GetSerial() : 0; }

iPhysicsBody* cPhysicsBodyRef::Get() const {
  if (mlSerial == 0) return nullptr;
  const auto& mapBodies = iPhysicsBody::LiveBodies();
  auto it = mapBodies.find(mlSerial);
  // A body waiting for destruction is still in the map but already counts as gone, so nobody picks
  // it up in its last moments.
  if (it == mapBodies.end() || it->second->IsDestroyPending()) return nullptr;
  return it->second;
}

// Cuts every tie to the body while its low-level part still exists, and removes that part last.
// Members are nulled or emptied along the way, so later calls do not follow released pointers.
void iPhysicsBody::Destroy() {
  delete mpNode;
  mpNode = nullptr;

  mpWorld->DestroyShape(mpShape);
  mpShape = nullptr;

  // A joint loses its kit constraint with either body; it is destroyed when no body is left.
  tPhysicsJointVec vJoints = mvJoints;
  // The loop runs on a copy and the member is emptied first. If releasing a joint calls
  // RemoveJoint on this body, it finds nothing to erase and cannot disturb the iteration.
  mvJoints.clear();
  for (iPhysicsJoint* pJoint : vJoints) {
    pJoint->ReleaseLowLevel();
    pJoint->RemoveBody(this);
    // For a joint between A and B, destroying A leaves the joint object alive without its
    // constraint; destroying B then finds both ends null and removes it.
    if (pJoint->GetParentBody() == nullptr && pJoint->GetChildBody() == nullptr) mpWorld->DestroyJoint(pJoint);
  }

  // Characters riding the body must not keep it.
  tCharacterBodyList lstCharacters = mlstAttachedCharacters;
  // Iterates over a copy because detaching a character may change the member list. The check
  // leaves alone a character that has since moved to another body.
  for (iCharacterBody* pCharacter : lstCharacters) {
    if (pCharacter->GetAttachedBody() == this) pCharacter->SetAttachedBody(nullptr);
  }
  mlstAttachedCharacters.clear();

  cWorld3D* pWorld3D = mpWorld->GetWorld3D();
  // The sounds are looked up again through their references, so only an entity that can still be
  // found is destroyed.
  if (cSoundEntity* pScrape = GetScrapeSoundEntity()) pWorld3D->DestroySoundEntity(pScrape);
  if (cSoundEntity* pRoll = GetRollSoundEntity()) pWorld3D->DestroySoundEntity(pRoll);
  mScrapeSoundEntity = nullptr;
  mRollSoundEntity = nullptr;

  DeleteLowLevel();
}

//---------------------------------------------------------------------------------------

cVector3f iPhysicsBody::GetVelocityAtPosition(const cVector3f& avPos) {
  // Adds the speed caused by rotation, the cross product of angular velocity and the offset from
  // the body position. With linear (1,0,0), angular (0,2,0) and offset (0,0,3), the product is
  // (6,0,0) and the result (7,0,0).
  return GetLinearVelocity() + cMath::Vector3Cross(GetAngularVelocity(), avPos - GetLocalPosition());
}

void iPhysicsBody::AddJoint(iPhysicsJoint* apJoint) { mvJoints.push_back(apJoint); }

void iPhysicsBody::RemoveJoint(iPhysicsJoint* apJoint) {
  tPhysicsJointVec::iterator it = std::find(mvJoints.begin(), mvJoints.end(), apJoint);
  // Removing a joint that is not listed does nothing. Later joints move down one place, so indices
  // held for GetJoint become stale.
  if (it != mvJoints.end()) mvJoints.erase(it);
}

iPhysicsJoint* iPhysicsBody::GetJoint(int alIndex) {
  // The size is cast to int so that a negative index is compared as signed. With two joints, 0 and
  // 1 are valid and -1 or 2 give null.
  if (alIndex < 0 || alIndex >= static_cast<int>(mvJoints.size())) return nullptr;
  return mvJoints[alIndex];
}

int iPhysicsBody::GetJointNum() { return static_cast<int>(mvJoints.size()); }

cNode3D* iPhysicsBody::CreateNode() {
  // There is at most one node per body. Repeated calls return the same one, which the body owns
  // and deletes in Destroy.
  if (mpNode) return mpNode;
  mpNode = new cNode3D();
  // Starts the node at the current transform of the body, so it does not sit at its default matrix
  // until the next move.
  mpNode->SetMatrix(m_mtxLocalTransform);
  return mpNode;
}

void iPhysicsBody::AddBodyCallback(iPhysicsBodyCallback* apCallback) { mlstBodyCallbacks.push_back(apCallback); }

void iPhysicsBody::RemoveBodyCallback(iPhysicsBodyCallback* apCallback) {
  // The list holds plain pointers and never deletes them; a callback has to be removed before its
  // owner frees it.
  tPhysicsBodyCallbackListIt it = std::find(mlstBodyCallbacks.begin(), mlstBodyCallbacks.end(), apCallback);
  if (it != mlstBodyCallbacks.end()) mlstBodyCallbacks.erase(it);
}

bool iPhysicsBody::OnBeginCollision(iPhysicsBody* apBody) {
  bool bReturn = true;
  // Every callback is asked even after one has refused, so none misses the event. One refusal is
  // enough for false, and with no callbacks the answer is true.
  for (iPhysicsBodyCallback* pCallback : mlstBodyCallbacks) {
    if (!pCallback->OnBeginCollision(this, apBody)) bReturn = false;
  }
  return bReturn;
}

void iPhysicsBody::OnCollide(iPhysicsBody* apBody, cPhysicsContactData* apContactData) {
  // Set before the callbacks run, so they already see the flag; it holds until the next
  // UpdateBeforeSimulate.
  mbHasCollision = true;
  for (iPhysicsBodyCallback* pCallback : mlstBodyCallbacks) pCallback->OnCollide(this, apBody, apContactData);
}

void iPhysicsBody::AddAttachedCharacter(iCharacterBody* apChar) {
  // Removing first keeps each character in the list once. Adding it again only moves it to the
  // end.
  RemoveAttachedCharacter(apChar);
  mlstAttachedCharacters.push_back(apChar);
}

void iPhysicsBody::RemoveAttachedCharacter(iCharacterBody* apChar) {
  tCharacterBodyList::iterator it = std::find(mlstAttachedCharacters.begin(), mlstAttachedCharacters.end(), apChar);
  if (it != mlstAttachedCharacters.end()) mlstAttachedCharacters.erase(it);
}

cSoundEntity* iPhysicsBody::GetScrapeSoundEntity() const { return mScrapeSoundEntity.Get(mpWorld->GetWorld3D()); }

cSoundEntity* iPhysicsBody::GetRollSoundEntity() const { return mRollSoundEntity.Get(mpWorld->GetWorld3D()); }

//---------------------------------------------------------------------------------------

void iPhysicsBody::UpdateBeforeSimulate(float afTimeStep) {
  (void)afTimeStep;
  // These flags describe a single step, so they must be cleared before that step reports contacts.
  // The slide count is left alone because it has to span several steps.
  mbHasImpact = false;
  mbHasSlide = false;
  mbHasCollision = false;
}

void iPhysicsBody::UpdateAfterSimulate(float afTimeStep) {
  (void)afTimeStep;

  // A request to disable is carried out once the step is over, and the flag is cleared so that it
  // acts only once.
  if (mbDisableAfterSimulation) {
    mbDisableAfterSimulation = false;
    SetEnabled(false);
  }

  if (mbHasSlide) {
    // Each step with a slide refills the counter, so short gaps in contact do not cut the sound.
    mlSlideCount = kScrapeSlideSteps;
  } else if (mScrapeSoundEntity.IsSet()) {
    // After the last slide the counter runs from 8 down to 0 over eight steps, and the ninth step
    // without a slide starts the fade. At 5.2 per second, a volume of 1 would fade in about 0.19
    // seconds.
    if (mlSlideCount > 0) {
      --mlSlideCount;
    } else {
      if (cSoundEntity* pScrape = GetScrapeSoundEntity()) pScrape->FadeOut(kScrapeFadeOutSpeed);
      // The reference is dropped as soon as the fade begins, so the fade is not started again on
      // the next step and this body no longer controls the entity.
      mScrapeSoundEntity = nullptr;
      mpScrapeBody = nullptr;
    }
  }

  // A material that no surface was mapped to makes no roll sound.
  if (mpMaterial && mpMaterial->GetSurfaceData()) mpMaterial->GetSurfaceData()->UpdateRollEffect(this);
}

void iPhysicsBody::CreateSaveCollideShapes(cContainerList<cSaveData_iCollideShape>* apShapeList) {
  // Destroy sets the shape to null; a body in that state adds no shapes to the record.
  if (mpShape == nullptr) return;
  // A compound is written part by part. Any other shape counts as one part and is fetched as
  // sub-shape 0, so both cases share the loop.
  int lNum = mpShape->GetType() == eCollideShapeType_Compound ? mpShape->GetSubShapeNum() : 1;
  for (int i = 0; i < lNum; ++i) {
    iCollideShape* pShape = mpShape->GetSubShape(i);
    cSaveData_iCollideShape data;
    // Type, offset and size are all that CreateShapeFromRecord has to rebuild the part from, so a
    // new kind of shape must fit in these three values.
    data.mType = pShape->GetType();
    data.m_mtxOffset = pShape->GetOffset();
    data.mvSize = pShape->GetSize();
    apShapeList->Add(data);
  }
}

//---------------------------------------------------------------------------------------

void iPhysicsBody::SaveToSaveData(iSaveData* apSaveData) {
  iEntity3D::SaveToSaveData(apSaveData);
  // The cast is unchecked: the record must be of the type that CreateSaveData makes.
  cSaveData_iPhysicsBody* pData = static_cast<cSaveData_iPhysicsBody*>(apSaveData);

  // Emptied first because the shapes are appended; saving twice into one record would otherwise
  // double them.
  pData->mlstShapes.Clear();
  CreateSaveCollideShapes(&pData->mlstShapes);
  pData->msMaterial = mpMaterial ? mpMaterial->GetName() : "";

  pData->mbBlocksSound = mbBlocksSound;
  pData->mbIsCharacter = mbIsCharacter;
  pData->mbCollideCharacter = mbCollideCharacter;

  pData->mvLinearVelocity = GetLinearVelocity();
  pData->mvAngularVelocity = GetAngularVelocity();
  pData->mfLinearDamping = GetLinearDamping();
  pData->mfAngularDamping = GetAngularDamping();
  pData->mfMaxLinearSpeed = GetMaxLinearSpeed();
  pData->mfMaxAngularSpeed = GetMaxAngularSpeed();
  pData->mfMass = GetMass();
  pData->mbEnabled = GetEnabled();
  pData->mbAutoDisable = GetAutoDisable();
  pData->mbContinuousCollision = GetContinuousCollision();
  pData->mbGravity = GetGravity();
  pData->mbCollide = mbCollide;
}

// Restores state onto a body that already exists. The saved shapes are not read here, because
// CreateSaveObject has used them to build the body; a body loaded in place keeps its present
// shape.
void iPhysicsBody::LoadFromSaveData(iSaveData* apSaveData) {
  iEntity3D::LoadFromSaveData(apSaveData);
  cSaveData_iPhysicsBody* pData = static_cast<cSaveData_iPhysicsBody*>(apSaveData);

  // Without a saved name, or with one the world does not know, the body keeps the material it
  // already has.
  if (!pData->msMaterial.empty()) {
    iPhysicsMaterial* pMaterial = mpWorld->GetMaterialFromName(pData->msMaterial);
    if (pMaterial) SetMaterial(pMaterial);
  }

  mbBlocksSound = pData->mbBlocksSound;
  mbIsCharacter = pData->mbIsCharacter;
  mbCollideCharacter = pData->mbCollideCharacter;

  // The mass goes first: a body is made static and a static body keeps no velocity, so the
  // saved velocities would be lost if they were set before it.
  SetMass(pData->mfMass);
  SetLinearVelocity(pData->mvLinearVelocity);
  SetAngularVelocity(pData->mvAngularVelocity);
  SetLinearDamping(pData->mfLinearDamping);
  SetAngularDamping(pData->mfAngularDamping);
  SetMaxLinearSpeed(pData->mfMaxLinearSpeed);
  SetMaxAngularSpeed(pData->mfMaxAngularSpeed);
  SetEnabled(pData->mbEnabled);
  SetAutoDisable(pData->mbAutoDisable);
  SetContinuousCollision(pData->mbContinuousCollision);
  SetGravity(pData->mbGravity);
  mbCollide = pData->mbCollide;
}

// Hands out a new record of exactly the type that the save and load methods cast to; the two must
// be changed together.
iSaveData* iPhysicsBody::CreateSaveData() { return new cSaveData_iPhysicsBody(); }

void iPhysicsBody::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  // Nothing is added to the base step, as the fields this class saves are plain values and hold no
  // links to other objects. Joints and attached characters are not part of the record.
  iEntity3D::SaveDataSetup(apSaveObjectHandler, apGame);
}

}  // namespace kes
