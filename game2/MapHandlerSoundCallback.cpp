// Enemy hearing: the prefixes of heard sounds and the triggers made for them.
#include "MapHandlerSoundCallback.h"

#include "EnemySoundsFile.h"
#include "GameTrigger.h"
#include "Init.h"
#include "TriggerHandler.h"
#include "sound/SoundEntityData.h"
#include "system/Log.h"
#include "system/XmlFile.h"

cMapHandlerSoundCallback::cMapHandlerSoundCallback(cInit* apInit, const kes::tString& asFile) : mpInit(apInit) {
  kes::tString sText, sReason;
  // The parse runs only when the read succeeded, and a failure of either one ends in the same log
  // message.
  if (!kes::ReadWholeFile(asFile, sText, sReason) || !ParseEnemySounds(sText, mvSounds)) {
    kes::Error("Couldn't load XML file '%s'!\n", asFile.c_str());
  }
}

bool cMapHandlerSoundCallback::IsHeard(const kes::tString& asSoundName) const {
  for (const kes::tString& sPrefix : mvSounds) {
    // The match is on the start of the name: a prefix "step" accepts "step_wood" but not
    // "big_step" or "Step_wood". An empty prefix would accept every name.
    if (asSoundName.size() >= sPrefix.size() && asSoundName.compare(0, sPrefix.size(), sPrefix) == 0) return true;
  }
  return false;
}

void cMapHandlerSoundCallback::OnStart(kes::cSoundEntity* apSoundEntity) {
  kes::cSoundEntityData* pData = apSoundEntity->GetData();
  if (pData == nullptr || mpInit->mpTriggerHandler == nullptr) return;
  // The filter comes before the allocation, so an unheard sound costs only the prefix search and
  // creates no trigger.
  if (!IsHeard(pData->GetName())) return;

  cGameTrigger_Sound* pTrigger = new cGameTrigger_Sound();
  pTrigger->mpSound = pData;
  mpInit->mpTriggerHandler->Add(pTrigger, eGameTriggerType_Sound, apSoundEntity->GetWorldPosition(), 10, 1.0f / 60.0f,
                                pData->GetMaxDistance());
}
