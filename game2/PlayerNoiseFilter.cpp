#include "PlayerNoiseFilter.h"

#include "GameSettings.h"
#include "Init.h"
#include "PlayerDamage.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "math/Math.h"
#include "system/ConfigFile.h"
#include "system/Log.h"

namespace {
/// The noise changes at most this often a second, whatever the frame rate.
constexpr float kChangesPerSec = 15;
/// Size of a tile on the 800 by 600 virtual screen.
constexpr float kTileSize = 40;
}  // namespace

cPlayerNoiseFilter::cPlayerNoiseFilter(cInit* apInit) : mpInit(apInit) {
  if (mpInit->mpGame != nullptr) mpDrawer = mpInit->mpGame->GetGraphics()->GetDrawer();
  if (mpDrawer != nullptr) {
    for (int i = 0; i < mlAmount; ++i) {
      kes::cGfxObject* pGfx = CreatePlayerGfx(mpInit, ("effect_noise0" + std::to_string(i)).c_str(), "smoke2d");
      if (pGfx == nullptr) {
        // Without its images the filter stays undrawn; the game goes on.
        kes::Error("Error loading noise filter!\n");
        break;
      }
      mvGfxNoise.push_back(pGfx);
    }
  }
  mvCurrentGfx.assign(kTilesX * kTilesY, kes::cMath::RandRectl(0, mlAmount - 1));
  if (mpInit->mpConfig != nullptr) mbActive = SettingBool(mpInit->mpConfig, "Graphics", "NoiseFilter");
}

cPlayerNoiseFilter::~cPlayerNoiseFilter() {
  if (mpInit->mpConfig != nullptr) mpInit->mpConfig->SetBool("Graphics", "NoiseFilter", mbActive);
  for (kes::cGfxObject* pGfx : mvGfxNoise) mpDrawer->DestroyGfxObject(pGfx);
}

void cPlayerNoiseFilter::Update(float afTimeStep) {
  if (!mbActive) return;
  if (mfTimeCount > 0) mfTimeCount -= afTimeStep;
  if (mfTimeCount > 0) return;
  // A tile that drew its present image takes the next one, so that every tile changes.
  for (int& lTile : mvCurrentGfx) {
    int lNew = kes::cMath::RandRectl(0, mlAmount - 1);
    if (lNew == lTile) lNew = (lNew + 1) % mlAmount;
    lTile = lNew;
  }
  mfTimeCount = 1.0f / kChangesPerSec;
}

void cPlayerNoiseFilter::Draw() {
  if (!mbActive || static_cast<int>(mvGfxNoise.size()) < mlAmount) return;
  for (int x = 0; x < kTilesX; ++x) {
    for (int y = 0; y < kTilesY; ++y) {
      mpDrawer->DrawGfxObject(mvGfxNoise[mvCurrentGfx[y * kTilesX + x]],
                              kes::cVector3f(kTileSize * x, kTileSize * y, 0), kes::cVector2f(kTileSize, kTileSize),
                              kes::cColor(mfAlpha, 0));
    }
  }
}
