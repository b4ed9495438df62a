#pragma once
// Film-grain noise over the whole screen: 20 by 15 tiles of animated noise images, switched
// by the user's "Graphics"/"NoiseFilter" setting.

#include <vector>

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;

/// Owned by the player; the options menu switches it.
class cPlayerNoiseFilter {
 public:
  /// Loads the images "effect_noise00" to "effect_noise05" and reads the user's setting.
  explicit cPlayerNoiseFilter(cInit* apInit);
  /// Writes the setting back and releases the images.
  ~cPlayerNoiseFilter();

  cPlayerNoiseFilter(const cPlayerNoiseFilter&) = delete;
  cPlayerNoiseFilter& operator=(const cPlayerNoiseFilter&) = delete;

  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }

  /// Changes every tile's image at most 15 times a second; afTimeStep in seconds.
  void Update(float afTimeStep);
  /// The 300 tiles at depth 0.
  void Draw();

  /// The image index of each tile, row by row.
  const std::vector<int>& GetTiles() const { return mvCurrentGfx; }

  static constexpr int kTilesX = 20;
  static constexpr int kTilesY = 15;

 private:
  bool mbActive = true;
  float mfAlpha = 0.3f;
  float mfTimeCount = 0;  // seconds until the tiles change
  int mlAmount = 6;
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer = nullptr;
  std::vector<kes::cGfxObject*> mvGfxNoise;
  std::vector<int> mvCurrentGfx;
};
