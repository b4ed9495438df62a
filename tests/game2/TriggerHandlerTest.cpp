// The trigger handler: delivery by priority with at most one trigger per enemy and update,
// the inclusive box test, the kind mask, and expiry.
#include "MapHandlerRig.h"

using namespace maptest;

namespace {
// Supplies the handler tests with enemies and sound triggers. Each enemy's answer to an offer is
// fixed when it is added, and the tests tell triggers apart by priority, since that is the number
// they read back from mvOffered.
struct cTriggerRig : cMapRig {
  cTestEnemy* AddEnemy(const kes::tString& asName, const kes::cVector3f& avPos, bool abAccept) {
    auto* pEnemy = new cTestEnemy(&mInit, asName, avPos, abAccept);
    Maps()->AddGameEntity(pEnemy);
    Maps()->AddGameEnemy(pEnemy);
    return pEnemy;
  }
  void AddSound(int alPrio, float afTime, float afRadius, const kes::cVector3f& avPos = kes::cVector3f(0, 0, 0)) {
    mInit.mpTriggerHandler->Add(new cGameTrigger_Sound(), eGameTriggerType_Sound, avPos, alPrio, afTime, afRadius);
  }
  cTriggerHandler* Triggers() { return mInit.mpTriggerHandler; }
};
}  // namespace

TEST_CASE("each listening enemy takes the first trigger it accepts, highest priority first") {
  cTriggerRig rig;
  rig.Triggers()->OnStart();
  cTestEnemy* pTaker = rig.AddEnemy("Taker", kes::cVector3f(0, 0, 0), true);
  // Refuses whatever it is offered, so its list shows the full delivery order, while an accepting
  // enemy's list stops at its first entry.
  cTestEnemy* pPicky = rig.AddEnemy("Picky", kes::cVector3f(0, 0, 0), false);
  // Exactly on a face of the box counts as inside.
  cTestEnemy* pOnFace = rig.AddEnemy("OnFace", kes::cVector3f(2, -2, 2), true);
  // Just 0.01 past the face at x = 2, the near miss that pairs with the enemy on the face.
  cTestEnemy* pOutside = rig.AddEnemy("Outside", kes::cVector3f(2.01f, 0, 0), true);
  cTestEnemy* pDeaf = rig.AddEnemy("Deaf", kes::cVector3f(0, 0, 0), true);
  pDeaf->SetTriggerTypes(0);
  cTestEnemy* pIdle = rig.AddEnemy("Idle", kes::cVector3f(0, 0, 0), true);
  pIdle->SetUsesTriggers(false);
  cTestEnemy* pAsleep = rig.AddEnemy("Asleep", kes::cVector3f(0, 0, 0), true);
  pAsleep->SetActive(false);

  // Added as 5, 10, 5, so the expected 10, 5, 5 can only come from sorting by priority; the two
  // equal ones must both survive.
  rig.AddSound(5, 1, 2);
  rig.AddSound(10, 1, 2);
  rig.AddSound(5, 1, 2);
  rig.Triggers()->Update(0.1f);
  CHECK(pTaker->mvOffered == std::vector<int>{10});
  CHECK(pPicky->mvOffered == std::vector<int>{10, 5, 5});
  CHECK(pOnFace->mvOffered == std::vector<int>{10});
  CHECK(pOutside->mvOffered.empty());
  CHECK(pDeaf->mvOffered.empty());
  CHECK(pIdle->mvOffered.empty());
  CHECK(pAsleep->mvOffered.empty());
  // Acceptance does not use a trigger up: all three remain, with 0.1 of their lifetime of 1 gone.
  CHECK(rig.Triggers()->GetTriggerNum() == 3);
}

TEST_CASE("triggers expire by their lifetime, offered once when they last one update or less") {
  cTriggerRig rig;
  cTestEnemy* pEnemy = rig.AddEnemy("Grunt", kes::cVector3f(0, 0, 0), false);
  const float fStep = 1.0f / 60.0f;
  rig.AddSound(10, fStep, 1);
  // A lifetime of zero or below still earns one offer, so an update has to deliver before it
  // removes what has expired.
  rig.AddSound(9, 0, 1);
  rig.AddSound(8, -1, 1);
  // Outlives two updates and goes in the third: 2.5 steps leave 1.5, then 0.5, then less than
  // nothing.
  rig.AddSound(7, 2.5f * fStep, 1);
  rig.Triggers()->Update(fStep);
  CHECK(pEnemy->mvOffered == std::vector<int>{10, 9, 8, 7});
  CHECK(rig.Triggers()->GetTriggerNum() == 1);
  rig.Triggers()->Update(fStep);
  rig.Triggers()->Update(fStep);
  CHECK(rig.Triggers()->GetTriggerNum() == 0);
  // Four offers in the first update, then one in each of the next two from the trigger of priority
  // 7.
  CHECK(pEnemy->mvOffered.size() == 6);

  // Without anyone listening they run out all the same.
  rig.Maps()->DestroyAll();
  rig.AddSound(10, fStep, 1);
  rig.Triggers()->Update(fStep);
  CHECK(rig.Triggers()->GetTriggerNum() == 0);
}

TEST_CASE("a trigger's box is twice its radius on each side, around its position") {
  cGameTrigger trigger;
  CHECK(trigger.GetEntityType() == "GameTrigger");
  CHECK(trigger.GetRadius() == 1);
  CHECK(trigger.GetBoundingVolume()->GetSize().x == doctest::Approx(2));
  // The box has to follow a later change of radius: 3 gives a side of 6, where one kept from the
  // default radius would still measure 2.
  trigger.SetRadius(3);
  CHECK(trigger.GetBoundingVolume()->GetSize().z == doctest::Approx(6));
}
