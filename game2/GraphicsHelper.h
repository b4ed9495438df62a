#pragma once
// Draws the loading screen and full-screen textures outside the renderer.

#include "system/String.h"

class cInit;

class cGraphicsHelper {
 public:
  explicit cGraphicsHelper(cInit* apInit);
  ~cGraphicsHelper();

  /// Draws the image asFile over the whole screen with the translated loading text, or a black
  /// screen with the text when asFile is empty, and shows it at once.
  void DrawLoadingScreen(const kes::tString& asFile);

 private:
  cInit* mpInit;
};
