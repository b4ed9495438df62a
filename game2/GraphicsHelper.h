#pragma once
// Draws the loading screen and full-screen textures outside the renderer.
// Everything here goes straight to the low-level graphics in the 800 by 600 virtual screen, at once: for the
// full-screen modes' pictures and for frames shown while the game is busy loading. Main thread only.

#include "graphics/GraphicsTypes.h"
#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class iLowLevelGraphics;
class cTextureManager;
class cGraphicsDrawer;
class iFontData;
class iTexture;
}  // namespace kes

class cInit;

class cGraphicsHelper {
 public:
  /// Needs apInit's engine; loads the loading screen's font "font_menu_small.fnt" (none when it is missing: the
  /// loading screen then has no text).
  explicit cGraphicsHelper(cInit* apInit);
  ~cGraphicsHelper();

  cGraphicsHelper(const cGraphicsHelper&) = delete;
  cGraphicsHelper& operator=(const cGraphicsHelper&) = delete;

  /// Clears the screen to aColor.
  void ClearScreen(const kes::cColor& aColor);
  /// Draws apTex (none: the quad untextured in aColor) over the rectangle at avPos (top-left corner, z kept) of size
  /// avSize in the virtual screen, tinted by aColor and blended with the two factors. With abTexelCoords the texture
  /// coordinates span avTexSize in texels, rows from the rectangle's bottom up (a rectangle texture, such as a
  /// screen copy); without, avTexSize scales them (normally (1, 1)) and one hundredth is left off every side, so no
  /// border texel bleeds in. Leaves the depth test off and the orthographic projection set.
  void DrawTexture(kes::iTexture* apTex, const kes::cVector3f& avPos, const kes::cVector3f& avSize,
                   const kes::cColor& aColor, kes::eBlendFunc aSrcFactor, kes::eBlendFunc aDestFactor,
                   const kes::cVector2f& avTexSize, bool abTexelCoords);
  /// Draws the image asFile over the whole screen with the translated loading text, or a black
  /// screen with the text when asFile is empty, and shows it at once. An image that can't be loaded leaves the
  /// screen as it was.
  void DrawLoadingScreen(const kes::tString& asFile);
  void SwapBuffers();

 private:
  /// The quad DrawTexture fills.
  kes::tVertexVec mvVtx;
  cInit* mpInit;
  kes::iLowLevelGraphics* mpLowLevelGraphics;
  kes::cTextureManager* mpTextureManager;
  kes::cGraphicsDrawer* mpDrawer;
  /// Belongs to the font manager.
  kes::iFontData* mpFont;
};
