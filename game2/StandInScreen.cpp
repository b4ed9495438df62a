/*
 * SetActive serves both directions: it records the flag, then sets the updater's container, then
 * the input state. The key and mouse handlers close the screen through it as well.
 */
#include "StandInScreen.h"

#include "game/Game.h"
#include "game/Updater.h"

#include "Init.h"

cStandInScreen::cStandInScreen(cInit* apInit, const kes::tString& asName, const kes::tString& asContainer,
                               eButtonHandlerState aOpenState, int alCloseState)
    : iUpdateable(asName),
      mpInit(apInit),
      msContainer(asContainer),
      mOpenState(aOpenState),
      mlCloseState(alCloseState) {}

void cStandInScreen::SetActive(bool abX) {
  mbActive = abX;
  kes::cUpdater* pUpdater = mpInit->mpGame->GetUpdater();
  if (abX) {
    pUpdater->SetContainer(msContainer);
    mpInit->mpButtonHandler->ChangeState(mOpenState);
  } else {
    pUpdater->SetContainer("Default");
    // With 0 the input state set on opening stays in force after closing.
    if (mlCloseState != 0) mpInit->mpButtonHandler->ChangeState(static_cast<eButtonHandlerState>(mlCloseState));
  }
}
