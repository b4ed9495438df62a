// The particle file and the emitter made from it: attribute reading with its defaults,
// keywords and clamps, the births, deaths and phases of the motion step, and particle
// systems made by the particle manager (cache, warm-up, kill, save records).
#include <doctest/doctest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>

#include "ParticleRig.h"
#include "graphics/ParticleEmitter3D_UserData.h"
#include "graphics/ParticleEmitterData3D_UserData.h"
#include "graphics/ParticleManager.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/ParticleSystemData3D.h"
#include "graphics/RenderList.h"
#include "math/Math.h"

using namespace kes;
using namespace particlerig;

namespace {

constexpr float kStep = 1.0f / 60;

// Wraps the attributes in a single ParticleEmitter element and returns the settings by value, so
// nothing returned depends on the local document. Values in asAttributes are quoted with single
// quotes, which keeps the C++ strings free of escapes.
cParticleEmitterSettings Read(const std::string& asAttributes) {
  TiXmlDocument doc;
  doc.Parse(("<ParticleEmitter " + asAttributes + " />").c_str());
  REQUIRE(doc.RootElement() != nullptr);
  cParticleEmitterSettings settings;
  settings.LoadFromElement(doc.RootElement());
  return settings;
}

/// A definition read from the attributes, and one emitter of it.
struct cEmitterCase {
  cRig& mRig;
  // Declared before mpEmitter on purpose: members are destroyed in reverse order, so the emitter
  // goes before the definition it was created from.
  std::unique_ptr<cParticleEmitterData3D_UserData> mpData;
  std::unique_ptr<cParticleEmitter3D_UserData> mpEmitter;

  cEmitterCase(cRig& aRig, const std::string& asAttributes) : mRig(aRig) {
    TiXmlDocument doc;
    doc.Parse(("<ParticleEmitter " + asAttributes + " />").c_str());
    REQUIRE(doc.RootElement() != nullptr);
    mpData.reset(new cParticleEmitterData3D_UserData("", nullptr, &aRig.graphics));
    mpData->LoadFromElement(doc.RootElement());
    // Create hands back a more general pointer; the cast gives the tests the concrete emitter, and
    // mpEmitter takes ownership of it.
    mpEmitter.reset(static_cast<cParticleEmitter3D_UserData*>(mpData->Create("ps", cVector3f(1, 1, 1))));
  }
  // Lets a case stand in for its emitter: e->X() reaches the emitter, while e.First() is a call on
  // the case itself.
  cParticleEmitter3D_UserData* operator->() { return mpEmitter.get(); }
  // The particle in slot 0, meaningful only while at least one is alive. Fetch it again after each
  // update, since a removal can move another particle into this slot.
  cParticle* First() { return mpEmitter->GetParticle(0); }
};

}  // namespace

TEST_CASE("Particle file attributes: defaults, keywords in any case, degrees, clamps") {
  const cParticleEmitterSettings d = Read("");
  CHECK(d.mlMaxParticleNum == 1);
  CHECK(d.mfParticlesPerSecond == 1);
  CHECK(d.mfWarmUpStepsPerSec == 60);
  CHECK(d.mDrawType == ePEDrawType_Point);
  CHECK(d.mPEType == ePEType_Normal);
  CHECK(d.mvSubDiv == cVector2l(1, 1));
  CHECK(d.mvMinStartSize == cVector2f(1, 1));
  CHECK(d.mEndRelColor == cColor(1, 1, 1, 1));
  CHECK(d.mlLowFreqPoints == 4);
  CHECK(d.mlHighFreqPoints == 5);

  // The expected values are plain ints, like the settings they are compared with. Case is ignored,
  // and an unknown, empty or absent keyword gives the default: 'bogus' becomes Point, an empty
  // CoordSystem becomes World and 'up' becomes None.
  struct {
    const char* sAttributes;
    int lDrawType, lCoord, lGravity, lPEType;
  } keywords[] = {
      {"DrawType='bogus' CoordSystem='LOCAL' GravityType='Center' PEType='beam'", ePEDrawType_Point,
       ePECoordSystem_Local, ePEGravityType_Center, ePEType_Beam},
      {"DrawType='LINE' CoordSystem='world' GravityType='vector' PEType='sparkle'", ePEDrawType_Line,
       ePECoordSystem_World, ePEGravityType_Vector, ePEType_Normal},
      {"DrawType='Axis' CoordSystem='' GravityType='up'", ePEDrawType_Axis, ePECoordSystem_World, ePEGravityType_None,
       ePEType_Normal},
  };
  for (const auto& c : keywords) {
    CAPTURE(c.sAttributes);
    const cParticleEmitterSettings s = Read(c.sAttributes);
    CHECK(s.mDrawType == c.lDrawType);
    CHECK(s.mCoordSystem == c.lCoord);
    CHECK(s.mGravityType == c.lGravity);
    CHECK(s.mPEType == c.lPEType);
  }

  const cParticleEmitterSettings a = Read("AngleOffset='90 0 180' MinStartVelAngles='45 -90' MinSpinRange='2'");
  CHECK(a.mvAngleOffset.x == doctest::Approx(1.5707964f));
  CHECK(a.mvAngleOffset.z == doctest::Approx(3.1415927f));
  CHECK(a.mvMinStartVelAngles.y == doctest::Approx(-1.5707964f));
  CHECK(a.mfMinSpinRange == 2);  // already radians per second

  // A negative number is raised to 0 and a huge one lowered to its limit, component by component
  // for SubDiv. A vector with too few components is dropped whole, so SubDiv='4' yields the
  // default (1, 1) and not (4, 1). A count that is text becomes 0, unlike an absent one, which
  // becomes 1.
  struct {
    const char* sAttributes;
    int lMax;
    cVector2l vSubDiv;
  } clamps[] = {{"MaxParticleNum='-5' SubDiv='-2 3'", 0, {0, 3}},
                {"MaxParticleNum='2000000000' SubDiv='100000 100000'", kMaxParticleNum, {kMaxSubDiv, kMaxSubDiv}},
                {"MaxParticleNum='x' SubDiv='4'", 0, {1, 1}}};  // text reads as 0
  for (const auto& c : clamps) {
    CAPTURE(c.sAttributes);
    const cParticleEmitterSettings s = Read(c.sAttributes);
    CHECK(s.mlMaxParticleNum == c.lMax);
    CHECK(s.mvSubDiv == c.vSubDiv);
  }

  // Values that are not finite count as unparsable.
  const cParticleEmitterSettings n = Read("ParticlesPerSecond='nan' AnimationLength='inf' MinStartPos='1 inf 2'");
  CHECK(n.mfParticlesPerSecond == 1);
  CHECK(n.mfAnimationLength == 1);
  // One bad component discards the whole vector: the result is the default (0, 0, 0), not (1, 0,
  // 2).
  CHECK(n.mvMinStartPos == cVector3f(0, 0, 0));
}

TEST_CASE("Material frame names") {
  // Frame numbers start at 1 and are padded to two digits, so index 8 is 09 and index 9 is 10.
  const tStringVec vSmoke = Read("Material='smoke' MaterialNum='12'").GetMaterialFileNames();
  REQUIRE(vSmoke.size() == 12);
  CHECK(vSmoke[0] == "smoke01.mat");
  CHECK(vSmoke[8] == "smoke09.mat");
  CHECK(vSmoke[9] == "smoke10.mat");
  CHECK(vSmoke[11] == "smoke12.mat");
  // Without MaterialNum there is a single frame; its name gets no number, and the extension given
  // is replaced by .mat.
  const tStringVec vFire = Read("Material='fire.dds'").GetMaterialFileNames();
  REQUIRE(vFire.size() == 1);
  CHECK(vFire[0] == "fire.mat");
}

TEST_CASE("An emitter without attributes gives birth once after about a second and is then dead") {
  cRig rig("pf_plain");
  cEmitterCase e(rig, "");
  CHECK(e->IsDying());  // not respawning: dying from the start
  int lSteps = 0;
  // The limit of 200 ends the loop even if the emitter never dies, so a regression shows up as a
  // failed check and not as a hang.
  while (!e->IsDead() && lSteps < 200) {
    e->UpdateLogic(kStep);
    ++lSteps;
    // The one particle lives 0 seconds: it is removed in the step it is born.
    CHECK(e->GetParticleNum() == 0);
  }
  CHECK(e->IsDead());
  // At the default rate of 1 particle a second, 60 steps of 1/60 s add up to the first whole
  // birth.
  CHECK(lSteps == 60);
  // Without respawn each death also lowers the maximum, here from 1 to 0. No live particles and no
  // slots left is what makes a dying emitter dead.
  CHECK(e->GetMaxParticleNum() == 0);
}

TEST_CASE("Deaths with and without respawn") {
  cRig rig("pf_respawn");
  // Equal minimum and maximum values take the chance out of lives, speeds and positions. The rate
  // of 100 a second makes a birth due within each step used below, so the single slot fills in the
  // first one.
  const std::string sCommon =
      "MaxParticleNum='1' ParticlesPerSecond='100' MinLifeSpan='0.5' MaxLifeSpan='0.5' "
      "MinStartVel='2 0 0' MaxStartVel='2 0 0' MinStartPos='0 1 0' MaxStartPos='0 1 0' ";

  SUBCASE("a life used up exactly is reborn at a fresh position in the same step") {
    cEmitterCase e(rig, sCommon + "Respawn='true'");
    CHECK_FALSE(e->IsDying());
    // The particle is born and aged by 0.5 s in one step, which uses up its life exactly. At speed
    // 2 it would have reached x = 1, so x = 0 with a full life shows that it was reborn after the
    // motion.
    e->UpdateLogic(0.5f);
    REQUIRE(e->GetParticleNum() == 1);
    CheckVec(e.First()->mvPos, cVector3f(0, 1, 0));
    CHECK(e.First()->mfLife == doctest::Approx(0.5f));
    // A quarter of a second at speed 2 moves it 0.5 along x and leaves 0.25 s of life, which the
    // step after the kill uses up.
    e->UpdateLogic(0.25f);
    CheckVec(e.First()->mvPos, cVector3f(0.5f, 1, 0));

    // Killed: no more rebirths; the last death empties max particles and the emitter dies.
    e->Kill();
    CHECK(e->IsDying());
    CHECK_FALSE(e->IsDead());
    e->UpdateLogic(0.25f);
    CHECK(e->IsDead());
  }

  SUBCASE("without respawn each slot is used once") {
    cEmitterCase e(rig, sCommon);
    e->UpdateLogic(0.25f);
    CHECK(e->GetParticleNum() == 1);
    e->UpdateLogic(0.25f);
    CHECK(e->GetParticleNum() == 0);
    CHECK(e->IsDead());
  }

  SUBCASE("a removal leaves the particle swapped into the slot for the next step") {
    cEmitterCase e(rig, "MaxParticleNum='2' ParticlesPerSecond='2' MinLifeSpan='0.5' MaxLifeSpan='1.5'");
    e->UpdateLogic(1.0f);  // two births
    REQUIRE(e->GetParticleNum() == 2);
    // Overwrites the random lives so that both particles are due to die in the next step of 0.2 s.
    e.First()->mfLife = 0.1f;
    e->GetParticle(1)->mfLife = 0.1f;
    // Slot 0 dies first and the last particle is moved into it. The walk then goes on to slot 1,
    // which is no longer in use, so the moved particle is not aged and keeps its life of 0.1.
    e->UpdateLogic(0.2f);
    CHECK(e->GetParticleNum() == 1);  // the second, now in slot 0, waits a step
    CHECK(e.First()->mfLife == doctest::Approx(0.1f));
    e->UpdateLogic(0.2f);
    CHECK(e->IsDead());
  }
}

TEST_CASE("A respawning emitter out of every render list for 120 updates sleeps until drawn") {
  cRig rig("pf_sleep");
  cEmitterCase e(rig,
                 "MaxParticleNum='1' Respawn='true' ParticlesPerSecond='100' MinLifeSpan='100' "
                 "MaxLifeSpan='100' MinStartVel='1 0 0' MaxStartVel='1 0 0'");
  // A last render count behind the global one marks the emitter as not drawn, and each update then
  // adds one to its count. Nothing here advances the global count, so the gap stays for the whole
  // loop.
  e->SetLastRenderCount(cRenderList::mlGlobalRenderCount - 1);  // not in the current list
  // The count has to pass 120, so the update after these 121 is the first to be skipped. The life
  // of 100 s matters: a rebirth along the way would put x back to its start.
  for (int i = 0; i < 121; ++i) e->UpdateLogic(0.01f);
  CHECK(e->GetFramesNotRendered() == 121);
  const float fX = e.First()->mvPos.x;
  e->UpdateLogic(0.01f);
  CHECK(e.First()->mvPos.x == fX);  // asleep

  // Matching the global count makes the emitter count as drawn. The next update resets the counter
  // and moves the particle in the same call, without losing a step to waking up.
  e->SetLastRenderCount(cRenderList::mlGlobalRenderCount);
  e->UpdateLogic(0.01f);
  CHECK(e->GetFramesNotRendered() == 0);
  CHECK(e.First()->mvPos.x > fX);
}

TEST_CASE("Motion: centre gravity, pauses, colour and size phases, animated sub-divisions") {
  cRig rig("pf_motion");
  const std::string sOne = "MaxParticleNum='1' ParticlesPerSecond='100' MinLifeSpan='1' MaxLifeSpan='1' ";

  SUBCASE("centre gravity pulls towards the emitter with the y of GravityAcc") {
    // The direction from the emitter to the particle is (1, 0, 0); times the y of -2 and the step
    // of 0.1 it gives -0.2 along x. A negative y therefore attracts.
    cEmitterCase pull(rig, sOne +
                               "MinStartPos='1 0 0' MaxStartPos='1 0 0' GravityType='center' "
                               "GravityAcc='0 -2 0'");
    pull->UpdateLogic(0.1f);
    CheckVec(pull.First()->mvVel, cVector3f(-0.2f, 0, 0));
    // With the 2 in x and nothing in y there is no pull at all: the other components are ignored
    // for this gravity type.
    cEmitterCase none(rig, sOne +
                               "MinStartPos='1 0 0' MaxStartPos='1 0 0' GravityType='center' "
                               "GravityAcc='2 0 0'");
    none->UpdateLogic(0.1f);
    CheckVec(none.First()->mvVel, cVector3f(0, 0, 0));
  }

  SUBCASE("pauses need a minimum length; with one the emitter starts paused") {
    // A minimum length of 0 switches pauses off altogether, whatever the maximum of 5 would allow.
    cEmitterCase off(rig, sOne + "MinPauseLength='0' MaxPauseLength='5' MinPauseInterval='1' MaxPauseInterval='2'");
    off->UpdateLogic(0.1f);
    CHECK(off->GetParticleNum() == 1);
    CHECK_FALSE(off->IsPaused());
    cEmitterCase on(rig, sOne +
                             "MinPauseLength='0.5' MaxPauseLength='0.5' MinPauseInterval='1' "
                             "MaxPauseInterval='1'");
    // Steps of 0.125 are exact in binary, so four of them make up the pause of 0.5 with no
    // rounding. The pause still holds during the fourth; its end is acted on in the fifth.
    on->UpdateLogic(0.125f);
    CHECK(on->IsPaused());
    CHECK(on->GetParticleNum() == 0);
    for (int i = 0; i < 3; ++i) on->UpdateLogic(0.125f);
    CHECK(on->GetParticleNum() == 0);
    on->UpdateLogic(0.125f);  // pause over: births go ahead this step
    CHECK_FALSE(on->IsPaused());
    CHECK(on->GetParticleNum() == 1);
  }

  SUBCASE("colour and size blend through their start, middle and end phases") {
    cEmitterCase e(rig, sOne +
                            "MinStartColor='1 1 1 1' MaxStartColor='1 1 1 1' StartRelColor='1 1 1 1' "
                            "MiddleRelColor='0.5 0.5 0.5 0.5' EndRelColor='0 0 0 0' MiddleRelColorTime='0.25' "
                            "MiddleRelColorLength='0.5' StartRelSize='2' MiddleRelSize='1' EndRelSize='0' "
                            "MiddleRelSizeTime='0.25' MiddleRelSizeLength='0.5'");
    // The middle phase covers ages 0.25 to 0.75 of a life of 1 s. At age 0.1 the start phase is
    // 0.4 through: colour 1 - 0.4 * 0.5 = 0.8, size 2 - 0.4 = 1.6. Age 0.5 gives the middle
    // values. At age 0.9 the end phase has 0.4 left: colour 0.5 * 0.4 = 0.2, size 0.4. The steps
    // add up, so the rows depend on their order.
    struct {
      float fStep, fColor, fSize;
    } phases[] = {{0.1f, 0.8f, 1.6f}, {0.4f, 0.5f, 1.0f}, {0.4f, 0.2f, 0.4f}};
    for (const auto& c : phases) {
      e->UpdateLogic(c.fStep);
      CAPTURE(e.First()->mfLife);
      CHECK(e.First()->mColor.r == doctest::Approx(c.fColor));
      CHECK(e.First()->mColor.a == doctest::Approx(c.fColor));
      CHECK(e.First()->mvSize.x == doctest::Approx(c.fSize));
    }
  }

  SUBCASE("a phase of no length gives the end values, not 0/0") {
    // The middle colour phase starts at 0.5 and lasts 0.5, which leaves the end phase no length.
    // No life span is given either, so the life itself is 0 s; respawn keeps a particle in the
    // slot to look at.
    cEmitterCase e(rig,
                   "MaxParticleNum='1' ParticlesPerSecond='100' Respawn='true' MiddleRelColorTime='0.5' "
                   "MiddleRelColorLength='0.5' EndRelColor='0.25 0.25 0.25 1' StartRelSize='1' "
                   "EndRelSize='3'");
    e->UpdateLogic(0.1f);
    REQUIRE(e->GetParticleNum() == 1);
    CHECK(e.First()->mColor.r == doctest::Approx(0.25f));
    CHECK(e.First()->mvSize.x == doctest::Approx(3));
  }

  SUBCASE("animated sub-divisions run through the grid over the life") {
    // Each of the four cells lasts a quarter of the life. The ages 0.01, 0.51 and 0.99 times 4 are
    // 0.04, 2.04 and 3.96, and rounding down gives cells 0, 2 and 3.
    cEmitterCase e(rig, sOne + "SubDiv='4 1' SubDivType='animation'");
    e->UpdateLogic(0.01f);
    CHECK(e.First()->mlSubDivNum == 0);
    e->UpdateLogic(0.5f);
    CHECK(e.First()->mlSubDivNum == 2);
    e->UpdateLogic(0.48f);
    CHECK(e.First()->mlSubDivNum == 3);
  }
}

TEST_CASE("An emitter is placed by the offsets and sized for its volume margin") {
  cRig rig("pf_offset");
  cEmitterCase e(rig,
                 "PosOffset='1 2 3' AngleOffset='0 90 0' MaxStartSize='2 1' StartRelSize='0.5' "
                 "MiddleRelSize='3' EndRelSize='1'");
  const cMatrixf& mtx = e->GetLocalMatrix();
  CheckVec(mtx.GetTranslation(), cVector3f(1, 2, 3));
  // A turn of 90 degrees about y takes +x to -z, which fixes the direction of rotation as well as
  // the conversion from degrees.
  CheckVec(cMath::MatrixMul(mtx.GetRotation(), cVector3f(1, 0, 0)), cVector3f(0, 0, -1));
  // The largest start size times the largest of the three relative sizes: (2, 1) * 3 = (6, 3). The
  // peak is in the middle phase here, so looking at start and end alone would give too small a
  // margin.
  CHECK(e->GetMaxDrawSize() == cVector2f(6, 3));
  CHECK(e->GetDrawSize() == cVector2f(1, 1));
}

//---------------------------------------------------------------------------------------

namespace {

// Two unlike emitters: flames respawns and warms up, sparks does neither and so is dying from the
// start. The Other element between them must be skipped without taking an emitter index.
const char* kFire =
    "<ParticleSystem>"
    "<ParticleEmitter Name='flames' MaxParticleNum='5' Respawn='true' ParticlesPerSecond='50' MinLifeSpan='1' "
    "MaxLifeSpan='1' WarmUpTime='0.5' WarmUpStepsPerSec='8'/>"
    "<Other/>"
    "<ParticleEmitter Name='sparks' MaxParticleNum='2' ParticlesPerSecond='10' MinLifeSpan='0.2' "
    "MaxLifeSpan='0.2'/>"
    "</ParticleSystem>";

struct cManagerRig : cRig {
  // The base class is built first, so the graphics and resources passed here already exist; they
  // also outlive the manager.
  cParticleManager manager{&graphics, &resources};
  cManagerRig() : cRig("pf_manager") {
    // The files have to be on disk before Index adds the folder to the resources, or the manager
    // would not find them.
    Write("Fire.ps", kFire);
    Write("empty.ps", "<ParticleSystem><Nothing/></ParticleSystem>");
    Write("broken.ps", "<ParticleSystem><ParticleEmitter></ParticleSystem>");
    Index();
  }
  // The caller owns the system returned, and gets null on failure. The size and the translation
  // are fixed, odd enough values for the tests to recognise them.
  cParticleSystem3D* Create(const std::string& asName, const std::string& asType) {
    return manager.CreatePS3D(asName, asType, cVector3f(1, 2, 3), cMath::MatrixTranslate(cVector3f(0, 5, 0)));
  }
};

}  // namespace

TEST_CASE("The particle manager finds, caches and shares particle-file data") {
  cManagerRig rig;
  // Upper case and the extension make no difference to the lookup: "Fire.PS" and "fire" lead to
  // the same data, kept under "fire". The system itself remembers the name as it was asked for.
  std::unique_ptr<cParticleSystem3D> pA(rig.Create("a", "Fire.PS"));
  REQUIRE(pA != nullptr);
  std::unique_ptr<cParticleSystem3D> pB(rig.Create("b", "fire"));
  REQUIRE(pB != nullptr);

  cParticleSystemData3D* pData = pA->GetData();
  CHECK(pB->GetData() == pData);
  CHECK(pData->GetName() == "fire");
  CHECK(rig.manager.GetByName("fire") == pData);
  CHECK(pData->GetUserCount() == 2);
  CHECK(pA->GetDataName() == "Fire.PS");
  CHECK(pA->GetDataSize() == cVector3f(1, 2, 3));

  // One emitter per "ParticleEmitter" element, children of the system, named like it.
  REQUIRE(pA->GetEmitterNum() == 2);
  CHECK(pA->GetEmitter(0)->GetName() == "a");
  CHECK(pA->GetEmitter(0)->GetParentSystem() == pA.get());
  CHECK(pA->GetEmitter(1)->GetEntityParent() == pA.get());
  CheckVec(pA->GetEmitter(1)->GetWorldPosition(), cVector3f(0, 5, 0));

  // Destroying a system gives back its use of the shared data. At zero users the data stays with
  // the manager, so pData may still be read.
  pA.reset();
  CHECK(pData->GetUserCount() == 1);
  pB.reset();
  CHECK(pData->GetUserCount() == 0);
  CHECK(rig.manager.GetByName("fire") == pData);  // cached until shut-down
}

TEST_CASE("Particle manager failures are logged and make nothing") {
  cManagerRig rig;
  CHECK(rig.Create("x", "nothere") == nullptr);
  CHECK(rig.log.Has("Couldn't find particle system file 'nothere.ps'"));

  CHECK(rig.Create("x", "broken") == nullptr);
  CHECK(rig.log.Has("Couldn't open XML file "));
  CHECK(rig.log.Has("Can't load data from particle system file 'broken'"));
  CHECK(rig.manager.GetByName("broken") == nullptr);
  // A failed load leaves nothing in the cache, so the file is read again and the error logged a
  // second time.
  rig.manager.Preload("broken");
  CHECK(rig.log.Count("Can't load data from particle system file 'broken'") == 2);  // tried again

  // Unlike the broken file, this one loads and its data is cached; only the making of a system
  // fails, once per call.
  CHECK(rig.Create("x", "empty") == nullptr);
  CHECK(rig.Create("y", "empty") == nullptr);
  CHECK(rig.log.Count("Particle system 'empty' has no emitters.") == 2);
  CHECK(rig.manager.GetByName("empty")->GetUserCount() == 0);  // no user kept for a system not made

  // A system without emitters is dead and dying from the start.
  cParticleSystem3D bare("p", nullptr, &rig.resources, &rig.graphics);
  CHECK(bare.IsDead());
  CHECK(bare.IsDying());
}

TEST_CASE("Systems warm up on their first active update, die out when killed, and save their emitters") {
  cManagerRig rig;
  std::unique_ptr<cParticleSystem3D> pPS(rig.Create("fire", "fire"));
  REQUIRE(pPS != nullptr);
  // Borrowed pointers: the system owns its emitters, so these are valid only while pPS lives.
  iParticleEmitter3D* pFlames = pPS->GetEmitter(0);
  iParticleEmitter3D* pSparks = pPS->GetEmitter(1);

  // An inactive system passes no updates on and does not use up its warm-up, which still takes
  // place after activation.
  pPS->SetActive(false);
  pPS->UpdateLogic(kStep);
  CHECK(pFlames->GetUpdateCount() == 0);

  pPS->SetActive(true);
  pPS->UpdateLogic(kStep);
  CHECK(pFlames->GetUpdateCount() == 4 + 1);  // 0.5 s at 8 steps a second, then the step
  CHECK(pSparks->GetUpdateCount() == 1);      // no warm-up time
  CHECK(pPS->GetData()->GetEmitterData(1)->GetWarmUpStepsPerSec() == 60);
  // The warm-up is not repeated: 5 updates so far plus this one make 6.
  pPS->UpdateLogic(kStep);
  CHECK(pFlames->GetUpdateCount() == 6);

  SUBCASE("save records keep the emitters' flags; a count mismatch kills the system") {
    std::unique_ptr<cSaveData_cParticleSystem3D> pSave(
        static_cast<cSaveData_cParticleSystem3D*>(pPS->CreateSaveData()));
    // Switched off before saving so that the record differs from a freshly made emitter, which is
    // active.
    pFlames->SetActive(false);
    pPS->SaveToSaveData(pSave.get());
    REQUIRE(pSave->mvEmitters.Size() == 2);
    CHECK_FALSE(pSave->mvEmitters[0].mbActive);
    CHECK_FALSE(pSave->mvEmitters[0].mbDying);
    CHECK(pSave->mvEmitters[1].mbDying);
    CHECK(pSave->msDataName == "fire");

    std::unique_ptr<cParticleSystem3D> pLoaded(rig.Create("fire", "fire"));
    // Flames comes back switched off. Sparks, saved as dying, comes back dead instead of starting
    // anew. One emitter left is enough to keep the system alive.
    pLoaded->LoadFromSaveData(pSave.get());
    CHECK_FALSE(pLoaded->GetEmitter(0)->IsActive());
    CHECK(pLoaded->GetEmitter(1)->IsDead());
    CHECK_FALSE(pLoaded->IsDead());

    // Three records against the two emitters of the file cannot be matched up, so the system is
    // killed instead of being restored in part.
    pSave->mvEmitters.Resize(3);
    std::unique_ptr<cParticleSystem3D> pMismatch(rig.Create("fire", "fire"));
    pMismatch->LoadFromSaveData(pSave.get());
    CHECK(rig.log.Has("Saved emitter number in fire/" + std::to_string(pMismatch->GetSaveObjectId()) +
                      " does not match loaded, killing system!"));
    CHECK(pMismatch->IsDead());
  }

  SUBCASE("kill lets respawning emitters die out") {
    pPS->Kill();
    CHECK_FALSE(pPS->IsSaved());
    CHECK(pPS->IsDying());
    CHECK_FALSE(pPS->IsDead());
    // Flames lives 1 s, or 60 steps, and is no longer reborn; sparks is through its two births and
    // lives of 0.2 s sooner. The limit of 90 leaves some margin and still ends the loop.
    for (int i = 0; i < 90 && !pPS->IsDead(); ++i) pPS->UpdateLogic(kStep);
    CHECK(pPS->IsDead());
  }

  SUBCASE("kill instantly ends the system at once") {
    // No update comes between the call and the check, whereas after Kill the particles alive have
    // to run out first.
    pPS->KillInstantly();
    CHECK(pPS->IsDead());
  }
}
