#include "IntroStory.h"

#include "game/Game.h"
#include "game/Updater.h"

#include "Init.h"
#include "MapHandler.h"

cIntroStory::cIntroStory(cInit* apInit) : iUpdateable("StoryIntro"), mpInit(apInit) {}

cIntroStory::~cIntroStory() = default;

void cIntroStory::SetActive(bool abX) {
  mbActive = abX;
  if (!abX) return;
  mKeptState = mpInit->mpButtonHandler->GetState();
  mpInit->mpButtonHandler->ChangeState(eButtonHandlerState_Intro);
  mpInit->mpGame->GetUpdater()->SetContainer("Intro");
}

void cIntroStory::Exit() {
  mbActive = false;
  mpInit->mpGame->GetUpdater()->SetContainer("Default");
  mpInit->mpMapHandler->Load(mpInit->msStartMap, mpInit->msStartPos);
  mpInit->mpButtonHandler->ChangeState(mKeptState);
}
