// The worm class: its keys, the crawl sound, and the tail that follows the head's track.

#include "GameEnemy_Worm.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Init.h"
#include "game/Game.h"
#include "graphics/BoneState.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"
#include "system/String.h"
#include "system/XmlFile.h"

namespace {

constexpr int kTailSegments = 7;
constexpr float kPi = 3.14159265f;
/// Squared movement below which a direction keeps its old value.
constexpr float kMinMoveSqr = 0.00001f;

/// Turns avDir towards avGoal (both unit) by at most afMaxAngle radians.
void TurnTowards(kes::cVector3f& avDir, const kes::cVector3f& avGoal, float afMaxAngle) {
  // Rounding can put the dot product of opposite unit vectors just below -1, out of acos' range.
  float fAngle = kes::cMath::Vector3Dot(avDir, avGoal) <= -1 ? kPi : kes::cMath::Vector3Angle(avDir, avGoal);
  if (!(fAngle > 0.001f)) return;
  kes::cVector3f vAxis = kes::cMath::Vector3Cross(avDir, avGoal);
  // Opposite directions give no axis: turn about the vertical.
  if (vAxis.Length() <= 1e-8f) vAxis = kes::cVector3f(0, 1, 0);
  vAxis.Normalise();
  kes::cMatrixf mtxRot = kes::cMath::MatrixQuaternion(kes::cQuaternion(std::min(fAngle, afMaxAngle), vAxis));
  avDir = kes::cMath::MatrixMul(mtxRot, avDir);
  avDir.Normalise();
}

/// The nearest wall, door or other solid between two points, as a character meets it: bodies
/// that characters pass (and characters themselves) are not in the way, and nor is ground that a
/// segment lies on (a surface facing up).
class cTailBlockRay : public kes::iPhysicsRayCallback {
 public:
  /// The distance from avFrom towards avTo that is free, or a negative number when nothing is in
  /// the way.
  float FreeDistance(kes::iPhysicsWorld* apWorld, const kes::cVector3f& avFrom, const kes::cVector3f& avTo) {
    mfNearest = -1;
    if ((avTo - avFrom).SqrLength() > kMinMoveSqr) apWorld->CastRay(this, avFrom, avTo, true, true, false);
    return mfNearest;
  }
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override {
    if (apParams->mfT < 0 || apBody->IsCharacter() || !apBody->GetCollideCharacter()) return true;
    if (apParams->mvNormal.y > kGroundNormalY) return true;
    if (mfNearest < 0 || apParams->mfDist < mfNearest) mfNearest = apParams->mfDist;
    return true;
  }

 private:
  /// Surfaces whose normal points up more steeply than this are ground, not walls.
  static constexpr float kGroundNormalY = 0.7f;
  float mfNearest = -1;
};

/// The facing rotation of a direction: the model looks down its -z.
kes::cMatrixf FacingRotation(const kes::cVector3f& avForward) {
  kes::cVector3f vAngles = kes::cMath::GetAngleFromPoints3D(kes::cVector3f(0, 0, 0), avForward);
  return kes::cMath::MatrixRotate(kes::cVector3f(-vAngles.x, vAngles.y + kPi, 0), kes::eEulerRotationOrder_XYZ);
}

}  // namespace

//-----------------------------------------------------------------------------------------

void cVector3Smoother::Add(const kes::cVector3f& avX) {
  mlstSamples.push_back(avX);
  while (static_cast<int>(mlstSamples.size()) > std::max(1, mlMaxSamples)) mlstSamples.pop_front();
}

kes::cVector3f cVector3Smoother::GetAverage() const {
  kes::cVector3f vSum(0, 0, 0);
  if (mlstSamples.empty()) return vSum;
  for (const kes::cVector3f& v : mlstSamples) vSum += v;
  return vSum / static_cast<float>(mlstSamples.size());
}

void cGameEnemy_Worm_MeshCallback::AfterAnimationUpdate(kes::cMeshEntity* apMeshEntity, float afTimeStep) {
  (void)afTimeStep;
  mpWorm->PlaceMeshAndBones(apMeshEntity);
}

//-----------------------------------------------------------------------------------------

cGameEnemy_Worm::cGameEnemy_Worm(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem)
    : iGameEnemy(apInit, asName, apGameElem) {
  LoadBaseProperties(apGameElem);
  mbPlaceOnGround = false;
  mbAttachMeshToBody = false;
  mbRemoveAttackerOnDisable = false;

  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  auto Float = [&](const char* asKey) { return kes::XmlFloat(apGameElem, asKey, 0); };
  auto Str = [&](const char* asKey) { return kes::cString::ToString(Attr(asKey), ""); };
  msMoveSound = Str("MoveSound");
  LoadSenseKeys(apGameElem);
  // The hunt has no thresholds of its own: it reuses the calm ones.
  mfHuntMinSeeChance = mfIdleMinSeeChance;
  mfHuntMinHearVolume = mfIdleMinHearVolume;
  msHuntSound = Str("HuntSound");
  mfHuntSoundMinInterval = Float("HuntSoundMinInteraval");
  mfHuntSoundMaxInterval = Float("HuntSoundMaxInteraval");
  mfAttackInterval = Float("AttackInterval");
  mfAttackDamage = Float("AttackDamage");
  mfAttackHitSoundInterval = Float("AttackHitSoundInterval");
  mAttack.Read(apGameElem, "Attack");

  for (const kes::tString* pSound : {&msMoveSound, &msHuntSound, &mAttack.msHitSound})
    if (!pSound->empty()) mvPreloadSounds.push_back(*pSound);

  AddState(new cGameEnemyState_Worm_Idle(apInit, this));
  AddState(new cGameEnemyState_Worm_Hunt(apInit, this));
  AddState(new cGameEnemyState_Worm_Dead(apInit, this));

  mlMaxSmoothSamples = 20;
  mRootSmoother.mlMaxSamples = mlMaxSmoothSamples;
  mfTailTurnSpeed = kes::cMath::ToRad(160);
}

cGameEnemy_Worm::~cGameEnemy_Worm() {
  // While a world is torn down it deletes its sounds itself; only a live current world is asked.
  if (mMoveSound.IsSet() && mpInit && mpInit->mbDestroyWorldObjects) {
    kes::cWorld3D* pWorld = GetCurrentWorld();
    if (pWorld && (mpWorld == nullptr || mpWorld == pWorld)) DestroyMoveSound();
  }
  mMoveSound = nullptr;
  if (mpMeshEntity && mpMeshEntity->GetCallback() == mpMeshCallback) mpMeshEntity->SetCallback(nullptr);
  DeleteTail();
  delete mpMeshCallback;
}

void cGameEnemy_Worm::DeleteTail() {
  for (cWormTailSegment* pSegment : mvTailSegments) delete pSegment;
  mvTailSegments.clear();
}

void cGameEnemy_Worm::OnLoad() {
  mbFirstUpdate = true;
  mvStartPos = GetPosition();
  mvRootPos = mvStartPos;
  if (kes::iPhysicsWorld* pPhysics = CurrentPhysics())
    mAttack.mpShape = pPhysics->CreateBoxShape(mAttack.mvDamageSize, nullptr);
  if (mpMeshEntity) {
    if (mpMeshCallback == nullptr) mpMeshCallback = new cGameEnemy_Worm_MeshCallback(this);
    mpMeshEntity->SetCallback(mpMeshCallback);
  }
  ChangeState(eEnemyStateId_Idle);
  SetupTail();
}

bool cGameEnemy_Worm::SetupTail() {
  kes::iPhysicsWorld* pPhysics = CurrentPhysics();
  if (mpCharBody == nullptr || pPhysics == nullptr) return false;
  mpCharBody->SetCollideCharacter(false);
  // The loader sets the yaw; the body's directions follow it only at its next update.
  mpCharBody->UpdateMoveMarix();
  mvRootForward = mpCharBody->GetForward();
  mvRootUp = mpCharBody->GetUp();
  mvRootRight = mpCharBody->GetRight();
  if (mpMeshEntity == nullptr) {
    kes::Warning("Worm '%s' has no model: it has no tail\n", msName.c_str());
    return false;
  }
  // The bones are read in the model's own turn (their base rotations and lengths); their places
  // are then turned to the body's, so that the tail starts out behind the head rather than
  // wherever the model's rest pose points.
  const kes::cVector3f vMeshPos = mpCharBody->GetPosition() + mpCharBody->GetEntityOffset().GetTranslation();
  mpMeshEntity->SetMatrix(kes::cMath::MatrixTranslate(vMeshPos));
  const kes::cMatrixf mtxFacing = FacingRotation(mvRootForward);

  // Every bone first, so that a model without one of them gets no half tail.
  mpRootBone = mpMeshEntity->GetBoneStateFromName("Root");
  std::vector<kes::cBoneState*> vBones;
  for (int i = 1; i <= kTailSegments; ++i)
    vBones.push_back(mpMeshEntity->GetBoneStateFromName("Tail0" + std::to_string(i)));
  bool bMissing = mpRootBone == nullptr || std::find(vBones.begin(), vBones.end(), nullptr) != vBones.end();
  if (bMissing) {
    kes::Warning("Worm '%s' of '%s': the model lacks the bone 'Root' or 'Tail01' to 'Tail07': no tail\n",
                 msName.c_str(), msFileName.c_str());
    mpRootBone = nullptr;
    return false;
  }

  DeleteTail();
  kes::cVector3f vPrevBonePos = mpRootBone->GetWorldPosition();
  for (int i = 0; i < kTailSegments; ++i) {
    auto* pSegment = new cWormTailSegment();
    pSegment->mSmoother.mlMaxSamples = mlMaxSmoothSamples;
    pSegment->mpBone = vBones[i];
    pSegment->mpBone->SetActive(false);
    pSegment->mvPos = vMeshPos + kes::cMath::MatrixMul(mtxFacing, pSegment->mpBone->GetWorldPosition() - vMeshPos);
    pSegment->mvForward = mpCharBody->GetForward();
    pSegment->mvGoalForward = pSegment->mvForward;
    pSegment->mvUp = mpCharBody->GetUp();
    pSegment->mvRight = mpCharBody->GetRight();
    pSegment->m_mtxBaseRotation = pSegment->mpBone->GetWorldMatrix().GetRotation();

    float fRadius = mpCharBody->GetSize().x * 0.5f;
    kes::iCollideShape* pShape = pPhysics->CreateSphereShape(kes::cVector3f(fRadius, fRadius, fRadius), nullptr);
    kes::iPhysicsBody* pBody = pPhysics->CreateBody("Tail0" + std::to_string(i + 1), pShape);
    pBody->SetMass(0);
    pBody->SetPosition(pSegment->mvPos);
    pBody->SetIsCharacter(true);
    pBody->SetActive(mbActive);
    // Hits on the tail hurt the worm.
    pBody->SetUserData(this);
    mvBodies.push_back(pBody);
    pSegment->mpBody = pBody;

    kes::cVector3f vBonePos = pSegment->mpBone->GetWorldPosition();
    pSegment->mfLength = (vBonePos - vPrevBonePos).Length();
    vPrevBonePos = vBonePos;
    mvTailSegments.push_back(pSegment);
  }
  RestoreTail();
  KeepTailInside();
  PlaceMeshAndBones(mpMeshEntity);
  return true;
}

void cGameEnemy_Worm::KeepTailInside() {
  kes::iPhysicsWorld* pPhysics = CurrentPhysics();
  if (pPhysics == nullptr || mpCharBody == nullptr) return;
  kes::cVector3f vFrom = mpCharBody->GetPosition();
  for (cWormTailSegment* pSegment : mvTailSegments) {
    const kes::cVector3f vBefore = pSegment->mvPos;
    KeepSegmentInside(pPhysics, vFrom, pSegment);
    // A restored track would draw the segment back to where it was.
    if (pSegment->mvPos != vBefore)
      for (kes::cVector3f& vSample : pSegment->mSmoother.mlstSamples) vSample = pSegment->mvPos;
    if (kes::iPhysicsBody* pBody = pSegment->mpBody) pBody->SetPosition(pSegment->mvPos);
    vFrom = pSegment->mvPos;
  }
}

void cGameEnemy_Worm::KeepSegmentInside(kes::iPhysicsWorld* apPhysics, const kes::cVector3f& avFrom,
                                        cWormTailSegment* apSegment) {
  cTailBlockRay ray;
  const float fFree = ray.FreeDistance(apPhysics, avFrom, apSegment->mvPos);
  if (fFree < 0) return;
  // Short of the wall by the segment's girth, so that neither its body nor its ring reaches
  // through.
  const float fGirth = mpCharBody->GetSize().x * 0.5f;
  kes::cVector3f vDir = apSegment->mvPos - avFrom;
  vDir.Normalise();
  apSegment->mvPos = avFrom + vDir * std::max(0.0f, fFree - fGirth);
}

void cGameEnemy_Worm::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEnemy::LoadFromSaveData(apSaveData);
  if (apSaveData == nullptr) return;
  // The tail's bodies are the last of the entity's bodies. A record loaded before the world is
  // set up comes before the tail is built, and the tail's records stand after the ones the
  // entity file's bodies took.
  const size_t lFirst = mvBodies.size() - mvTailSegments.size();
  const size_t lCount = static_cast<size_t>(kTailSegments);
  mvSavedTailPos.clear();
  for (size_t i = lFirst; i < apSaveData->mvBodies.Size() && mvSavedTailPos.size() < lCount; ++i) {
    const kes::cMatrixf& mtxSaved = apSaveData->mvBodies[i].m_mtxTransform;
    const kes::tString sWhy = UnusableSavedPlace(mtxSaved, CurrentPhysics());
    if (sWhy.empty()) {
      mvSavedTailPos.emplace_back(mtxSaved.GetTranslation());
      continue;
    }
    // The bodies built already had their records applied, and a refused place named, above.
    if (i >= mvBodies.size()) {
      WarnSavedValue(apSaveData->msReadFrom, msName, "Tail0" + std::to_string(mvSavedTailPos.size() + 1),
                     "m_mtxTransform", sWhy, "the segment is laid behind the one before it");
    }
    mvSavedTailPos.emplace_back(std::nullopt);
  }
  if (mvSavedTailPos.size() != lCount) mvSavedTailPos.clear();
  if (mvTailSegments.empty()) return;
  RestoreTail();
  KeepTailInside();
}

void cGameEnemy_Worm::RestoreTail() {
  if (mvSavedTailPos.size() != mvTailSegments.size() || mpCharBody == nullptr) return;
  const size_t lCount = mvTailSegments.size();
  const kes::cVector3f vBack = mpCharBody->GetForward() * -1.0f;
  kes::cVector3f vBefore = mpCharBody->GetPosition();
  for (size_t i = 0; i < lCount; ++i) {
    cWormTailSegment* pSegment = mvTailSegments[i];
    pSegment->mvPos = mvSavedTailPos[i] ? *mvSavedTailPos[i] : vBefore + vBack * pSegment->mfLength;
    vBefore = pSegment->mvPos;
    if (kes::iPhysicsBody* pBody = pSegment->mpBody) pBody->SetPosition(pSegment->mvPos);
    // A full track at the saved place: a single sample would be averaged half-and-half with the
    // first new goal, and the segment would leap towards it.
    pSegment->mSmoother.mlstSamples.clear();
    for (int k = 0; k < std::max(1, pSegment->mSmoother.mlMaxSamples); ++k) pSegment->mSmoother.Add(pSegment->mvPos);
  }
  // Each segment's direction places the goal of the one behind it: taken along the saved bend,
  // the goals fall on the saved places; the directions of a fresh tail (straight behind the head)
  // would drag a bent tail straight within a few steps.
  for (size_t i = 0; i + 1 < lCount; ++i) {
    kes::cVector3f vDir = mvTailSegments[i]->mvPos - mvTailSegments[i + 1]->mvPos;
    if (vDir.SqrLength() <= kMinMoveSqr) continue;
    vDir.Normalise();
    mvTailSegments[i]->mvForward = vDir;
    mvTailSegments[i]->mvGoalForward = vDir;
    if (i + 2 == lCount) {
      mvTailSegments[i + 1]->mvForward = vDir;
      mvTailSegments[i + 1]->mvGoalForward = vDir;
    }
  }
  mvSavedTailPos.clear();
}

void cGameEnemy_Worm::OnSetActive(bool abX) {
  iGameEnemy::OnSetActive(abX);
  for (cWormTailSegment* pSegment : mvTailSegments) {
    if (kes::iPhysicsBody* pBody = pSegment->mpBody) pBody->SetActive(mbActive);
  }
}

//-----------------------------------------------------------------------------------------

bool cGameEnemy_Worm::MoveToPos(const kes::cVector3f& avPos) {
  (void)avPos;
  return false;
}

void cGameEnemy_Worm::ShowPlayer(const kes::cVector3f& avPlayerFeetPos) { HuntWhenCalm(avPlayerFeetPos); }

bool cGameEnemy_Worm::IsFighting() { return FightingUnlessCalm(); }

void cGameEnemy_Worm::OnUpdate(float afTimeStep) {
  UpdateMoveSound();
  UpdateTail(afTimeStep);
}

kes::cSoundEntity* cGameEnemy_Worm::GetMoveSound() { return mMoveSound.Get(GetCurrentWorld()); }

void cGameEnemy_Worm::DestroyMoveSound() {
  // The world removes an ended sound on its own: only one it still has is destroyed.
  if (kes::cSoundEntity* pSound = GetMoveSound()) GetCurrentWorld()->DestroySoundEntity(pSound);
  mMoveSound = nullptr;
}

void cGameEnemy_Worm::StopMoveSound() {
  if (kes::cSoundEntity* pSound = GetMoveSound()) pSound->Stop(false);
  mMoveSound = nullptr;
}

void cGameEnemy_Worm::UpdateMoveSound() {
  if (mlCurrentState != eEnemyStateId_Hunt) {
    DestroyMoveSound();
    return;
  }
  kes::cWorld3D* pWorld = GetCurrentWorld();
  if (pWorld == nullptr || mpCharBody == nullptr) return;
  if (mMoveSound.IsSet()) {
    if (kes::cSoundEntity* pSound = mMoveSound.Get(pWorld))
      pSound->SetPosition(mpCharBody->GetPosition());
    else
      mMoveSound = nullptr;
  } else if (!msMoveSound.empty()) {
    mMoveSound = pWorld->CreateSoundEntity("WormMove", msMoveSound, true);
  }
}

void cGameEnemy_Worm::UpdateTail(float afTimeStep) {
  if (mpCharBody == nullptr) return;
  if (mpCharBody->GetVelocity(afTimeStep).Length() < 0.0001f &&
      mpCharBody->GetMoveSpeed(kes::eCharDir_Forward) < 0.001f)
    return;

  kes::cVector3f vOldRoot = mvRootPos;
  mRootSmoother.Add(mbFirstUpdate ? mvStartPos : mpCharBody->GetPosition());
  mbFirstUpdate = false;
  mvRootPos = mRootSmoother.GetAverage();
  kes::cVector3f vMove = mvRootPos - vOldRoot;
  if (vMove.SqrLength() > kMinMoveSqr) {
    mvRootMoveDir = vMove;
    mvRootMoveDir.Normalise();
  }
  float fMaxTurn = mfTailTurnSpeed * afTimeStep;
  TurnTowards(mvRootForward, mvRootMoveDir, fMaxTurn);

  if (mvTailSegments.empty() || mpRootBone == nullptr) return;
  kes::cVector3f vGoal = mpRootBone->GetWorldPosition() - mvRootForward * mvTailSegments[0]->mfLength;
  kes::iPhysicsWorld* pPhysics = CurrentPhysics();
  kes::cVector3f vFrom = mpCharBody->GetPosition();
  for (size_t i = 0; i < mvTailSegments.size(); ++i) {
    cWormTailSegment* pSegment = mvTailSegments[i];
    kes::cVector3f vOld = pSegment->mvPos;
    pSegment->mSmoother.Add(vGoal);
    pSegment->mvPos = pSegment->mSmoother.GetAverage();
    // A smoothed track cuts corners: no segment goes through what lies between it and the one
    // before it (the first: the head), so the whole tail stays in the head's room.
    if (pPhysics) KeepSegmentInside(pPhysics, vFrom, pSegment);
    vFrom = pSegment->mvPos;
    if (kes::iPhysicsBody* pBody = pSegment->mpBody) pBody->SetPosition(pSegment->mvPos);
    kes::cVector3f vDiff = pSegment->mvPos - vOld;
    if (vDiff.SqrLength() > kMinMoveSqr) {
      pSegment->mvGoalForward = vDiff;
      pSegment->mvGoalForward.Normalise();
    }
    TurnTowards(pSegment->mvForward, pSegment->mvGoalForward, fMaxTurn);
    if (i + 1 < mvTailSegments.size()) vGoal = pSegment->mvPos - pSegment->mvForward * mvTailSegments[i + 1]->mfLength;
  }
}

void cGameEnemy_Worm::PlaceMeshAndBones(kes::cMeshEntity* apMeshEntity) {
  if (apMeshEntity == nullptr || mpCharBody == nullptr) return;
  if (mpCharBody->GetEntity() == nullptr) {
    kes::cMatrixf mtx = FacingRotation(mvRootForward);
    mtx.SetTranslation(mvRootPos + mpCharBody->GetEntityOffset().GetTranslation());
    apMeshEntity->SetMatrix(mtx);
  }
  for (cWormTailSegment* pSegment : mvTailSegments) {
    kes::cMatrixf mtx = kes::cMath::MatrixMul(FacingRotation(pSegment->mvForward), pSegment->m_mtxBaseRotation);
    mtx.SetTranslation(pSegment->mvPos);
    pSegment->mpBone->SetWorldMatrix(mtx);
  }
}

//-----------------------------------------------------------------------------------------

bool cGameEnemy_Worm::Attack() { return ShapeAttack(mAttack, AttackRange(), mfAttackDamage); }

void cGameEnemy_Worm::ExtraPostSceneDraw() {
  if (!mbShowDebug || mpInit == nullptr || mpInit->mpGame == nullptr) return;
  kes::iLowLevelGraphics* pLow = mpInit->mpGame->GetGraphics()->GetLowLevel();
  if (pLow == nullptr) return;
  const kes::cColor kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kMagenta(1, 0, 1, 1), kWhite(1, 1, 1, 1);
  pLow->SetDepthTestActive(false);
  if (mpRootBone) {
    kes::cVector3f vRoot = mpRootBone->GetWorldPosition();
    pLow->DrawLine(vRoot, vRoot + mvRootForward, kBlue);
    pLow->DrawLine(vRoot, vRoot + mvRootUp, kGreen);
    pLow->DrawLine(vRoot, vRoot + mvRootRight, kRed);
    pLow->DrawSphere(vRoot, 0.3f, kMagenta);
  }
  for (cWormTailSegment* pSegment : mvTailSegments) {
    pLow->DrawSphere(pSegment->mvPos, 0.3f, kWhite);
    pLow->DrawLine(pSegment->mvPos, pSegment->mvPos + pSegment->mvForward * 0.5f, kMagenta);
    kes::cVector3f vBone = pSegment->mpBone->GetWorldPosition();
    pLow->DrawLine(vBone, vBone + pSegment->mvRight * 0.6f, kRed);
    pLow->DrawLine(vBone, vBone + pSegment->mvUp * 0.6f, kGreen);
    pLow->DrawLine(vBone, vBone + pSegment->mvForward * 0.6f, kBlue);
  }
  pLow->SetDepthTestActive(true);
}
