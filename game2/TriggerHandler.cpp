// The perception triggers' delivery to the enemies and their expiry.
#include "TriggerHandler.h"

#include "GameEnemy.h"
#include "Init.h"
#include "MapHandler.h"
#include "math/Math.h"

cTriggerHandler::cTriggerHandler(cInit* apInit) : iUpdateable("TriggerHandler"), mpInit(apInit) {}

cTriggerHandler::~cTriggerHandler() {
  // The map holds plain pointers and would not delete the triggers itself.
  for (auto& entry : m_mapTriggers) delete entry.second;
}

cGameTrigger* cTriggerHandler::Add(cGameTrigger* apTrigger, eGameTriggerType aType, const kes::cVector3f& avPos,
                                   int alPriority, float afTime, float afRadius) {
  apTrigger->SetRadius(afRadius);
  apTrigger->mfTimeCount = afTime;
  // The priority is also the map key below; changing mlPriority later would not move the trigger
  // in the order.
  apTrigger->mlPriority = alPriority;
  apTrigger->mType = aType;
  apTrigger->SetPosition(avPos);
  // A multimap inserts after the entries of an equal key.
  m_mapTriggers.insert(tGameTriggerMap::value_type(alPriority, apTrigger));
  return apTrigger;
}

void cTriggerHandler::OnStart() { mpMapHandler = mpInit->mpMapHandler; }

void cTriggerHandler::Update(float afTimeStep) {
  // Tries again on each step for as long as the pointer is null, in case OnStart ran before the
  // map handler was set.
  if (mpMapHandler == nullptr) mpMapHandler = mpInit->mpMapHandler;

  if (mpMapHandler && !m_mapTriggers.empty()) {
    tGameEnemyIterator enemyIt = mpMapHandler->GetGameEnemyIterator();
    while (enemyIt.HasNext()) {
      iGameEnemy* pEnemy = enemyIt.Next();
      if (!pEnemy->IsActive() || !pEnemy->GetUsesTriggers()) continue;

      for (auto& entry : m_mapTriggers) {
        cGameTrigger* pTrigger = entry.second;
        // Kinds are tested as bits: a mask of 5, for example, accepts kinds 1 and 4 and passes
        // over 2.
        if ((pEnemy->GetTriggerTypes() & pTrigger->mType) == 0) continue;
        // A refused trigger lets the search go on to the next one. An accepted one ends it for
        // this enemy, but stays in the map for other enemies and later steps.
        if (kes::cMath::PointBVCollision(pEnemy->GetPosition(), *pTrigger->GetBoundingVolume()) &&
            pEnemy->HandleTrigger(pTrigger)) {
          break;
        }
      }
    }
  }

  // Ageing follows the offering, so even a trigger with a lifetime of 0 is offered in one step
  // before it goes, provided there is a map handler.
  for (tGameTriggerMapIt it = m_mapTriggers.begin(); it != m_mapTriggers.end();) {
    cGameTrigger* pTrigger = it->second;
    pTrigger->mfTimeCount -= afTimeStep;
    if (pTrigger->mfTimeCount <= 0) {
      delete pTrigger;
      // The erased iterator is no longer valid, so the loop goes on from the one erase returns.
      it = m_mapTriggers.erase(it);
    } else {
      ++it;
    }
  }
}
