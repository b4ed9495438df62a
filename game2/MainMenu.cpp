// The main menu screen: opening and closing, pages, routing, drawing and key capture.
#include "MainMenu.h"

#include <algorithm>

#include "game/Game.h"
#include "game/Updater.h"
#include "graphics/GfxObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/VertexBuffer.h"
#include "input/Action.h"
#include "input/Input.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "math/Math.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/Scene.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "system/ConfigFile.h"
#include "system/Log.h"

#include "ButtonHandler.h"
#include "GraphicsHelper.h"
#include "Init.h"
#include "MainMenuWidgets.h"
#include "MapHandler.h"

// Runs the menu as a set of pages over one pool of widgets: mlstWidgets owns them in walking
// order, and mvStateWidgets holds the same pointers sorted by page. Opening builds the widgets and
// picks a page; a page change clears mbActive everywhere and sets it for that page, and drawing,
// updating and mouse calls reach only widgets with that flag. A rebuild asked for through
// mbUpdateWidgets waits for the next Update. A key capture, marked by a non-null mpInputText,
// holds the pointer still until a fresh press or Exit ends it.
bool gbMustRestart = false;
std::vector<kes::cVector2l> gvResolutions;
// Zero means the list has not been fetched yet; the constructor fills both variables, and later
// menus reuse them.
int glResolutionNum = 0;

// Indexed by the page value, so the rows must keep the order of eMainMenuState. Exit() follows one
// row per call: OptionsGraphicsAdvanced leads to OptionsGraphics, then Options, then Start, then
// the Exit page.
const eMainMenuState gvMenuBackStates[kMainMenuStateNum] = {
    eMainMenuState_Exit,                // Start (with a game running Escape resumes it)
    eMainMenuState_Start,               // NewGame
    eMainMenuState_Start,               // Exit
    eMainMenuState_Start,               // Continue
    eMainMenuState_Start,               // LoadGame
    eMainMenuState_Start,               // LoadGameSpot
    eMainMenuState_Start,               // LoadGameAuto
    eMainMenuState_Start,               // LoadGameFavorite
    eMainMenuState_Start,               // Options
    eMainMenuState_Options,             // OptionsGraphics
    eMainMenuState_OptionsGraphics,     // OptionsGraphicsAdvanced
    eMainMenuState_Options,             // OptionsControls
    eMainMenuState_Options,             // OptionsGame
    eMainMenuState_Options,             // OptionsSound
    eMainMenuState_OptionsControls,     // OptionsKeyConfigMove
    eMainMenuState_OptionsControls,     // OptionsKeyConfigAction
    eMainMenuState_OptionsControls,     // OptionsKeyConfigMisc
    eMainMenuState_Options,             // GraphicsRestart
    eMainMenuState_Start,               // FirstStart
    eMainMenuState_NewGame,             // AskTutorial
    eMainMenuState_Start,               // AskStartTutorial
};

namespace {

/// Key codes the capture scans, and mouse buttons after them.
const int kKeyNum = 134;
// Mouse buttons follow the keys in mvInputPressed: button 0 sits at index 134 and the last at 142,
// 143 entries in all.
const int kMouseButtonNum = 9;
const float kScreenW = 800, kScreenH = 600;

// A missing map handler counts as no map, so callers need no null check of their own.
bool MapIsLoaded(cInit* apInit) {
  return apInit->mpMapHandler != nullptr && !apInit->mpMapHandler->GetCurrentMapName().empty();
}

}  // namespace

cMainMenu::cMainMenu(cInit* apInit)
    : iUpdateable("MainMenu"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mvStateWidgets(kMainMenuStateNum),
      mvInputPressed(kKeyNum + kMouseButtonNum, false) {
  kes::iLowLevelGraphics* pLowLevel = apInit->mpGame->GetGraphics()->GetLowLevel();
  if (glResolutionNum == 0) {
    gvResolutions = pLowLevel->GetAvailableResolutions();
    glResolutionNum = static_cast<int>(gvResolutions.size());
  }
  // Without a stored setting the run counts as a first start.
  mbFirstStart = apInit->mpConfig->GetBool("Game", "FirstStart", true);

  mpGfxBlackQuad = mpDrawer->CreateGfxObject("effect_black.bmp", "diffalpha2d");
  mpGfxMouse = mpDrawer->CreateGfxObject("player_crosshair_pointer.bmp", "diffalpha2d");
  mpGfxRainDrop = mpDrawer->CreateGfxObject("menu_rain_drop.jpg", "diffadditive2d");
  mpGfxRainSplash = mpDrawer->CreateGfxObject("menu_rain_splash.jpg", "diffadditive2d");
  mpGfxSnowFlake = mpDrawer->CreateGfxObject("menu_snow_flake.jpg", "diffadditive2d");

  mpFont = MenuFont(apInit, "font_menu_small.fnt", 20);
  mpTipFont = MenuFont(apInit, "verdana.fnt", 16);

  mvMousePos = pLowLevel->GetVirtualSize() / 2;
  Reset();
}

// The logo and background are still set here only when the menu is destroyed while open, as
// closing destroys them and nulls the pointers.
cMainMenu::~cMainMenu() {
  DeleteWidgets();
  for (kes::cGfxObject* pGfx : {mpGfxBlackQuad, mpGfxMouse, mpGfxRainDrop, mpGfxRainSplash, mpGfxSnowFlake})
    mpDrawer->DestroyGfxObject(pGfx);
  kes::cTextureManager* pTextures = mpInit->mpGame->GetResources()->GetTextureManager();
  if (mpLogo) pTextures->Destroy(mpLogo);
  if (mpBackground) pTextures->Destroy(mpBackground);
}

// The page lists repeat pointers owned by mlstWidgets, so they are only cleared. Raising
// mlBuildCount tells a running ForEachWidgetUnderPointer that its iterator is dead.
void cMainMenu::DeleteWidgets() {
  ++mlBuildCount;
  for (cMainMenuWidget* pWidget : mlstWidgets) delete pWidget;
  mlstWidgets.clear();
  for (std::list<cMainMenuWidget*>& lstPage : mvStateWidgets) lstPage.clear();
}

// Sets the fields only: sounds, scene, updater and button handler stay as they are, so closing an
// open menu takes SetActive(false).
void cMainMenu::Reset() {
  mbActive = false;
  mbFadeIn = false;
  mbMouseIsDown = false;
  mbUpdateWidgets = false;
  mbGameActive = false;
  mfFadeAmount = 0;
  mpInputText = nullptr;
}

//---------------------------------------------------------------------------------------

void cMainMenu::SetActive(bool abX) {
  // A repeated call must stop here, or a second opening would pause the sounds again and load both
  // pictures over the old pointers.
  if (mbActive == abX) return;
  mbActive = abX;
  kes::cGame* pGame = mpInit->mpGame;
  kes::cSoundHandler* pSounds = pGame->GetSound()->GetSoundHandler();
  kes::cMusicHandler* pMusic = pGame->GetSound()->GetMusicHandler();
  kes::cScene* pScene = pGame->GetScene();

  if (abX) {
    // Only a windowed game gives up the input lock while the menu is open; closing takes it back.
    if (!mpInit->mbFullScreen) pGame->GetGraphics()->GetLowLevel()->LockInput(false);
    pGame->GetUpdater()->SetContainer("MainMenu");
    pScene->SetDrawScene(false);
    pScene->SetUpdateMap(false);
    mpInit->mpButtonHandler->ChangeState(eButtonHandlerState_MainMenu);

    // Must come before ActivateCurrentPage, which finds the page's widgets in the lists filled
    // here.
    CreateWidgets();

    if (MapIsLoaded(mpInit)) {
      // The pause covers GUI sounds too, so it has to come before the wind starts, or the wind
      // would be paused with them.
      pSounds->PauseAll(kes::eSoundDest_World | kes::eSoundDest_Gui);
      pMusic->Pause();
      mbGameActive = true;
      pSounds->PlayGui("gui_wind1", true, 1, kes::cVector3f(0, 0, 1), kes::eSoundDest_Gui);
    } else {
      pMusic->Play("Gloamfen_QM_M1.ogg", 1, 5, false);
      mbGameActive = false;
      mbFadeIn = true;
    }

    // While the widgets' OnActivate runs, mLastState still holds the page shown before; afterwards
    // both states name the current page.
    mLastState = mState;
    if (mbFirstStart) {
      // Once a run; the settings keep the first start until its OK is pressed.
      mState = eMainMenuState_FirstStart;
      mbFirstStart = false;
    } else {
      mState = eMainMenuState_Start;
    }
    ActivateCurrentPage();
    mLastState = mState;

    gbMustRestart = false;
    mpInputText = nullptr;

    kes::cTextureManager* pTextures = pGame->GetResources()->GetTextureManager();
    mpLogo = pTextures->Create2D("menu_logo.jpg", false, false, kes::eTextureType_Normal, 0, kes::eTextureTarget_2D);
    mpBackground =
        pTextures->Create2D(mbGameActive ? "menu_background_ingame.jpg" : "menu_background.jpg", false, false,
                            kes::eTextureType_Normal, 0, kes::eTextureTarget_2D);
  } else {
    msNotice.clear();
    if (!mpInit->mbFullScreen) pGame->GetGraphics()->GetLowLevel()->LockInput(true);
    // Asks for the map afresh instead of reading mbGameActive, so the branch follows what is
    // loaded at closing, even if that changed while the menu was open.
    if (MapIsLoaded(mpInit)) {
      if (pSounds->IsPlaying("gui_wind1")) pSounds->Stop("gui_wind1");
      pSounds->ResumeAll(kes::eSoundDest_World | kes::eSoundDest_Gui);
      pMusic->Resume();
    } else {
      if (pSounds->IsPlaying("gui_rain1")) pSounds->Stop("gui_rain1");
      pMusic->Stop(0.3f);
    }
    pGame->GetUpdater()->SetContainer("Default");
    pScene->SetDrawScene(true);
    pScene->SetUpdateMap(true);
    mpInit->mpButtonHandler->ChangeState(eButtonHandlerState_Game);

    kes::cTextureManager* pTextures = pGame->GetResources()->GetTextureManager();
    if (mpLogo) pTextures->Destroy(mpLogo);
    if (mpBackground) pTextures->Destroy(mpBackground);
    mpLogo = nullptr;
    mpBackground = nullptr;
  }
}

// An unchanged key costs no rebuild. While the menu is closed the key is only stored, since the
// next opening creates the widgets anyway; closing clears it.
void cMainMenu::SetNotice(const kes::tString& asKey) {
  if (asKey == msNotice) return;
  msNotice = asKey;
  // Left to Update, because the caller may be a widget's own handler and an immediate rebuild
  // would delete that widget while it runs.
  if (mbActive) mbUpdateWidgets = true;
}

void cMainMenu::OnExit() { SetActive(false); }

void cMainMenu::SetState(eMainMenuState aState) {
  // Both the page lists and the back table are indexed by the state without further checks, so a
  // bad value is refused before it is stored.
  if (aState < 0 || aState >= kMainMenuStateNum) {
    kes::Error("Main menu page %d does not exist\n", static_cast<int>(aState));
    return;
  }
  mLastState = mState;
  mState = aState;
  ActivateCurrentPage();
}

// Everything goes off before the page's widgets go on, so nothing of the old page keeps drawing or
// taking clicks.
void cMainMenu::ActivateCurrentPage() {
  for (cMainMenuWidget* pWidget : mlstWidgets) pWidget->mbActive = false;
  for (cMainMenuWidget* pWidget : mvStateWidgets[mState]) {
    // Skips a widget that is already on, so that OnActivate runs once per page change even if the
    // page lists it twice.
    if (pWidget->mbActive) continue;
    pWidget->mbActive = true;
    pWidget->OnActivate();
  }
}

// The menu takes ownership. The order of adding matters: where widgets overlap, the one added
// first gets the mouse press.
void cMainMenu::AddWidgetToState(eMainMenuState aState, cMainMenuWidget* apWidget) {
  mlstWidgets.push_back(apWidget);
  mvStateWidgets[aState].push_back(apWidget);
}

void cMainMenu::ResetWidgets(eMainMenuState aState) {
  for (cMainMenuWidget* pWidget : mvStateWidgets[aState]) pWidget->Reset();
}

//---------------------------------------------------------------------------------------

void cMainMenu::Update(float afTimeStep) {
  if (mbFadeIn) {
    if (mfFadeAmount < 1) {
      // Grows by 0.5 per second, so the fade lasts about two seconds, or some 120 updates at 60 a
      // second.
      mfFadeAmount += 0.5f * afTimeStep;
    } else {
      mbFadeIn = false;
      mfFadeAmount = 0;
    }
  }

  // Done before the widget walk below, which would otherwise run over deleted widgets. mState is
  // kept, so the same page comes back, and mLastState is set equal to it because no page change
  // took place.
  if (mbUpdateWidgets) {
    mbUpdateWidgets = false;
    CreateWidgets();
    mLastState = mState;
    ActivateCurrentPage();
  }

  if (mpInputText != nullptr && CheckForInput()) FinishInputCapture();

  // Emptied before the widgets run, so a tip stays on screen only while it is set again in every
  // update.
  msButtonTip.clear();
  for (cMainMenuWidget* pWidget : mlstWidgets) {
    if (pWidget->mbActive) pWidget->OnUpdate(afTimeStep);
    // mbActive is read again because OnUpdate may have switched the widget off. The call is made
    // with false as well, which tells a widget that the pointer is not on it.
    if (pWidget->mbActive) pWidget->OnMouseOver(kes::cMath::PointBoxCollision(mvMousePos, pWidget->GetRect()));
  }
}

// Binds the input now pressed to msInputAction and shows its name in the waiting text. If no
// action results, the text and the other bindings stay as they were, but the capture still ends.
void cMainMenu::FinishInputCapture() {
  kes::cInput* pInput = mpInit->mpGame->GetInput();
  kes::iAction* pAction = pInput->InputToAction(msInputAction);
  if (pAction != nullptr) {
    const kes::tString sInput = pAction->GetInputName();
    mpInputText->msText = cButtonHandler::InputDisplayName(mpInit->mpGame->GetResources(), sInput);
    mpInputText->UpdateSize();

    // One input serves one action: when another action is found on it, that one is destroyed. It
    // may be listed on any of the three key pages, so all of them are reset.
    if (!mpInit->mpButtonHandler->GetActionName(sInput, msInputAction).empty()) {
      pInput->DestroyAction(mpInit->mpButtonHandler->GetActionName(sInput, msInputAction));
      ResetWidgets(eMainMenuState_OptionsKeyConfigMove);
      ResetWidgets(eMainMenuState_OptionsKeyConfigAction);
      ResetWidgets(eMainMenuState_OptionsKeyConfigMisc);
    }
  }
  mpInputText = nullptr;
  kes::Log("Reset check for input!\n");
}

void cMainMenu::OnPostSceneDraw() {
  cGraphicsHelper* pHelper = mpInit->mpGraphicsHelper;
  // The two pictures tile the screen, the logo in rows 0 to 180 and the background in rows 180 to
  // 600. They are drawn with One and Zero blending, which overwrites instead of mixing.
  pHelper->ClearScreen(kes::cColor(0, 0));
  const kes::cColor white(1, 1);
  // A picture that did not load leaves its part of the screen black.
  if (mpLogo)
    pHelper->DrawTexture(mpLogo, kes::cVector3f(0, 0, 0), kes::cVector3f(800, 180, 0), white, kes::eBlendFunc_One,
                         kes::eBlendFunc_Zero, kes::cVector2f(1, 1), false);
  if (mpBackground)
    pHelper->DrawTexture(mpBackground, kes::cVector3f(0, 180, 0), kes::cVector3f(800, 420, 0), white,
                         kes::eBlendFunc_One, kes::eBlendFunc_Zero, kes::cVector2f(1, 1), false);
  // Black thins out as the amount grows: at 0.25 it is still 0.75 opaque. Depth 120 puts it over
  // the pointer at 100 but under the tip at 150.
  if (mbFadeIn)
    mpDrawer->DrawGfxObject(mpGfxBlackQuad, kes::cVector3f(0, 0, 120), kes::cVector2f(800, 600),
                            kes::cColor(1, 1 - mfFadeAmount));
}

void cMainMenu::OnDraw() {
  for (cMainMenuWidget* pWidget : mlstWidgets)
    if (pWidget->mbActive) pWidget->OnDraw();

  if (!msButtonTip.empty() && mpTipFont != nullptr)
    mpTipFont->DrawWordWrap(kes::cVector3f(10, 570, 150), 780, 13, kes::cVector2f(12, 12), kes::cColor(1, 1),
                            kes::eFontAlign_Left, msButtonTip);

  // The pointer is hidden during a capture, when mouse movement is ignored too.
  if (mpInputText == nullptr && mpGfxMouse != nullptr) {
    // An image's quad spans its own pixels from (0, 0).
    kes::cVector2f vSize(0, 0);
    for (const kes::cVertex& vtx : mpGfxMouse->GetVertexVec()) {
      vSize.x = std::max(vSize.x, vtx.pos.x);
      vSize.y = std::max(vSize.y, vtx.pos.y);
    }
    // Centres the image on the mouse position: 32 pixels wide at x 400, it starts at 384.
    mpDrawer->DrawGfxObject(mpGfxMouse,
                            kes::cVector3f(mvMousePos.x - vSize.x / 2, mvMousePos.y - vSize.y / 2, 100));
  }
}

//---------------------------------------------------------------------------------------

void cMainMenu::AddMousePos(const kes::cVector2f& avDelta) {
  if (mpInputText != nullptr) return;
  mvMousePos += avDelta;
  // Holds the pointer on the screen: 790 moved by 30 gives 820, which becomes 800. SetMousePos
  // stores its position without this limit.
  mvMousePos.x = std::min(kScreenW, std::max(0.0f, mvMousePos.x));
  mvMousePos.y = std::min(kScreenH, std::max(0.0f, mvMousePos.y));
}

void cMainMenu::SetMousePos(const kes::cVector2f& avPos) {
  if (mpInputText != nullptr) return;
  mvMousePos = avPos;
}

// Only the first active widget under the pointer gets the press, while releases and double clicks
// go to each one there. Leaving the loop right after the call also keeps it off the list if the
// handler rebuilt the widgets.
void cMainMenu::OnMouseDown(kes::eMButton aButton) {
  if (mpInputText != nullptr) return;
  for (cMainMenuWidget* pWidget : mlstWidgets) {
    if (pWidget->mbActive && kes::cMath::PointBoxCollision(mvMousePos, pWidget->GetRect())) {
      pWidget->OnMouseDown(aButton);
      break;
    }
  }
  mbMouseIsDown = true;
}

void cMainMenu::OnMouseUp(kes::eMButton aButton) {
  if (mpInputText != nullptr) return;
  ForEachWidgetUnderPointer([aButton](cMainMenuWidget* apWidget) { apWidget->OnMouseUp(aButton); });
  // Cleared after the walk, so the widgets' release handlers still find the button marked as down.
  mbMouseIsDown = false;
}

void cMainMenu::OnMouseDoubleClick(kes::eMButton aButton) {
  if (mpInputText != nullptr) return;
  ForEachWidgetUnderPointer([aButton](cMainMenuWidget* apWidget) { apWidget->OnDoubleClick(aButton); });
  mbMouseIsDown = false;
}

void cMainMenu::ForEachWidgetUnderPointer(const std::function<void(cMainMenuWidget*)>& aCall) {
  // A widget that loads a game can make the menu build its pages anew (a load that fails
  // opens the menu again): the walk ends there, as the old widgets are gone.
  const int lBuild = mlBuildCount;
  for (auto it = mlstWidgets.begin(); it != mlstWidgets.end() && lBuild == mlBuildCount; ++it) {
    if ((*it)->mbActive && kes::cMath::PointBoxCollision(mvMousePos, (*it)->GetRect())) aCall(*it);
    // The loop's own test comes too late, as ++it runs before it and would step from a list node
    // that no longer exists.
    if (lBuild != mlBuildCount) break;
  }
}

void cMainMenu::EscapeTo(eMainMenuState aState) {
  SetState(aState);
  PlayMenuClick(mpInit);
}

void cMainMenu::Exit() {
  // During a capture the first Exit only cancels it: no binding changes and the page stays.
  if (mpInputText != nullptr) {
    mpInputText = nullptr;
    return;
  }
  if (mState == eMainMenuState_Start && MapIsLoaded(mpInit)) {
    SetActive(false);
  } else if ((mState == eMainMenuState_OptionsGraphics || mState == eMainMenuState_OptionsGame ||
              mState == eMainMenuState_OptionsSound) &&
             gbMustRestart) {
    // The restart page steps in once on the way out of an options page, then the flag drops and
    // the next Exit leads on to Options. The advanced graphics page is not in the test, as its way
    // back passes through OptionsGraphics.
    EscapeTo(eMainMenuState_GraphicsRestart);
    gbMustRestart = false;
  } else {
    EscapeTo(gvMenuBackStates[mState]);
  }
}

//---------------------------------------------------------------------------------------

void cMainMenu::SetInputToAction(const kes::tString& asAction, cMainMenuWidget_Text* apText) {
  msInputAction = asAction;
  // The text is only borrowed and must outlive the capture, since FinishInputCapture writes the
  // new name into it.
  mpInputText = apText;
  InitCheckInput();
}

// Notes what is already held down, so that the click or key that started the capture is not taken
// as the new binding.
void cMainMenu::InitCheckInput() {
  kes::cInput* pInput = mpInit->mpGame->GetInput();
  for (int i = 0; i < kKeyNum; ++i) mvInputPressed[i] = pInput->GetKeyboard()->KeyIsDown(static_cast<kes::eKey>(i));
  for (int i = 0; i < kMouseButtonNum; ++i)
    mvInputPressed[kKeyNum + i] = pInput->GetMouse()->ButtonIsDown(static_cast<kes::eMButton>(i));
}

// True at the first input that is down now but was not marked as held. A mouse button held since
// the start stays marked; letting go clears the mark, and pressing it again then counts.
bool cMainMenu::CheckForInput() {
  kes::cInput* pInput = mpInit->mpGame->GetInput();
  for (int i = 0; i < kKeyNum + kMouseButtonNum; ++i) {
    const bool bDown = i < kKeyNum ? pInput->GetKeyboard()->KeyIsDown(static_cast<kes::eKey>(i))
                                   : pInput->GetMouse()->ButtonIsDown(static_cast<kes::eMButton>(i - kKeyNum));
    if (!bDown) {
      mvInputPressed[i] = false;
    } else if (!mvInputPressed[i]) {
      return true;
    }
  }
  return false;
}
