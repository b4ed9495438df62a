#include "StandInScreen.h"

#include "game/Game.h"
#include "game/Updater.h"

#include "Init.h"

void SwitchStandInScreen(cInit* apInit, bool abActive, const kes::tString& asContainer, eButtonHandlerState aOpenState,
                         int alCloseState) {
  kes::cUpdater* pUpdater = apInit->mpGame->GetUpdater();
  if (abActive) {
    pUpdater->SetContainer(asContainer);
    apInit->mpButtonHandler->ChangeState(aOpenState);
  } else {
    pUpdater->SetContainer("Default");
    if (alCloseState != 0) apInit->mpButtonHandler->ChangeState(static_cast<eButtonHandlerState>(alCloseState));
  }
}
