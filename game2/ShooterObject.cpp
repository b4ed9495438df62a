// The shooter's object base: drawing on the 2.5-unit grid and the screen-edge tests.
#include "ShooterObject.h"

#include <cmath>

#include "Shooter.h"
#include "graphics/GfxObject.h"
#include "graphics/GraphicsDrawer.h"

namespace {
/// Objects are drawn on a grid of this many virtual units, which gives the game its coarse look.
const float kDrawGrid = 2.5f;
/// Additive copies of the image drawn for a glow: one alone is too faint for a hit flash.
const int kGlowCopies = 5;
}  // namespace

// The drawer is fetched once and kept, so the shooter must have it ready before it creates
// objects, and both must outlive them.
cShooterObject::cShooterObject(cShooter* apShooter, eShooterObject aType)
    : mpDrawer(apShooter->GetDrawer()), mType(aType), mpShooter(apShooter) {}

// Takes over the image, its glow and its size. The collision box is left alone, so a colliding
// kind sets mvCollideSize from mvSize after this call.
void cShooterObject::SetGfx(const kes::tString& asFile, const kes::tString& asMaterial) {
  const cShooterGfx& gfx = mpShooter->GetGfx(asFile, asMaterial);
  mpGfx = gfx.mpGfx;
  mpGlowGfx = gfx.mpGlowGfx;
  mvSize = gfx.mvSize;
}

// The position is the object's centre; this gives the upper left corner, cut to the grid. With x
// 100 and width 33 the corner 83.5 is 33.4 cells, so it becomes 33 * 2.5 = 82.5. Only drawing uses
// the result, so movement stays smooth underneath.
kes::cVector2f cShooterObject::GetDrawPos() const {
  return kes::cVector2f(std::trunc((mvPosition.x - mvSize.x * 0.5f) / kDrawGrid) * kDrawGrid,
                        std::trunc((mvPosition.y - mvSize.y * 0.5f) / kDrawGrid) * kDrawGrid);
}

void cShooterObject::Draw() {
  if (mpGfx == nullptr || !mbVisible) return;
  const kes::cVector2f vCorner = GetDrawPos();
  const float fX = vCorner.x, fY = vCorner.y;
  const kes::cVector2f vSize(mvSize.x * mvScale.x, mvSize.y * mvScale.y);
  mpDrawer->DrawGfxObject(mpGfx, kes::cVector3f(fX, fY, mfZ), vSize, mColor, false, false, mfAngle);
  if (mpGlowGfx == nullptr || mfGlowAlpha <= 0) return;
  const kes::cColor glow(mfGlowAlpha, mfGlowAlpha, mfGlowAlpha, mfGlowAlpha);
  // The small z offset puts the glow in front of the object's own image.
  for (int i = 0; i < kGlowCopies; ++i)
    mpDrawer->DrawGfxObject(mpGlowGfx, kes::cVector3f(fX, fY, mfZ + 0.1f), vSize, glow, false, false, mfAngle);
}

// True only when the whole scaled image is past an edge; touching it still counts as inside. With
// a right edge at 800, an image 40 wide is out once x exceeds 820. Rotation is not considered.
bool cShooterObject::IsOutSideScreen() const {
  const kes::cRect2f& screen = mpShooter->GetScreenRect();
  const float fHalfW = mvSize.x * mvScale.x * 0.5f;
  const float fHalfH = mvSize.y * mvScale.y * 0.5f;
  return screen.x > mvPosition.x + fHalfW || screen.y > mvPosition.y + fHalfH ||
         mvPosition.x - fHalfW > screen.x + screen.w || mvPosition.y - fHalfH > screen.y + screen.h;
}

// Pushes the collision box, not the image, back inside the screen and tells whether it had to.
// With a left edge at 0, a box 40 wide at x 10 is moved to 20. The right and bottom tests come
// last, so they win for a box larger than the screen.
bool cShooterObject::CheckAndCorrectBoundaries() {
  const kes::cRect2f& screen = mpShooter->GetScreenRect();
  const float fHalfW = mvCollideSize.x * 0.5f;
  const float fHalfH = mvCollideSize.y * 0.5f;
  bool bMoved = false;
  if (screen.x > mvPosition.x - fHalfW) {
    mvPosition.x = screen.x + fHalfW;
    bMoved = true;
  }
  if (screen.y > mvPosition.y - fHalfH) {
    mvPosition.y = screen.y + fHalfH;
    bMoved = true;
  }
  if (mvPosition.x + fHalfW > screen.x + screen.w) {
    mvPosition.x = screen.x + screen.w - fHalfW;
    bMoved = true;
  }
  if (mvPosition.y + fHalfH > screen.y + screen.h) {
    mvPosition.y = screen.y + screen.h - fHalfH;
    bMoved = true;
  }
  return bMoved;
}
