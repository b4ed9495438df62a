#pragma once
// The base of everything that moves or is drawn in the shooter mini-game: the ship, its shots,
// power-ups, enemies, enemy bullets, particles, score pop-ups and stars.

#include "graphics/GraphicsTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cShooter;

/// One bit per kind of shooter object; the same bits form collide masks.
enum eShooterObject : int {
  eShooterObject_Player = 1,
  eShooterObject_PlayerBullet = 2,
  eShooterObject_Enemy = 4,
  eShooterObject_EnemyBullet = 8,
  eShooterObject_Effect = 16,
  eShooterObject_Score = 32,
  eShooterObject_PowerUp = 64,
};

/// An object of the shooter, placed by its centre in the 800 by 600 virtual screen (y down).
/// It is created with new, handed to cShooter::AddObject and owned by the shooter from then
/// on; it asks for its removal by setting mbDestroyed, and the shooter deletes it after the
/// step's collision pass. Its images are shared ones of the shooter (cShooter::GetGfx).
class cShooterObject {
 public:
  /// Kind, owner and the neutral look: no image, white, unscaled, visible.
  cShooterObject(cShooter* apShooter, eShooterObject aType);
  virtual ~cShooterObject() = default;

  cShooterObject(const cShooterObject&) = delete;
  cShooterObject& operator=(const cShooterObject&) = delete;

  /// Queues the image at the object's place, snapped to a grid of 2.5 units, and five
  /// additive copies of it while mfGlowAlpha is above 0.
  virtual void Draw();
  /// Advances the object by afTimeStep seconds.
  virtual void Update(float afTimeStep) { (void)afTimeStep; }
  /// Called when this object's box overlaps that of an object whose kind is in
  /// mlCollideMask; the result tells whether the object reacted (the shooter does not use it).
  virtual bool OnCollision(cShooterObject* apObject) {
    (void)apObject;
    return true;
  }

  /// The image file with the material, and its additive glow copy; mvSize becomes the
  /// image's size in pixels. A missing image ends the program (the drawer's rule).
  void SetGfx(const kes::tString& asFile, const kes::tString& asMaterial);
  void SetPosition(const kes::cVector2f& avPos) { mvPosition = avPos; }
  /// Sets both the drawn and the collision size.
  void SetSize(const kes::cVector2f& avSize) {
    mvSize = avSize;
    mvCollideSize = avSize;
  }

  /// The top-left corner the image is drawn at: the unscaled box's corner cut towards zero to
  /// the 2.5-unit grid, so a scale grows the image to the right and downwards.
  kes::cVector2f GetDrawPos() const;
  /// True when the drawn box (size times scale) lies wholly outside the shooter's screen
  /// rectangle; a box touching an edge is still on the screen.
  bool IsOutSideScreen() const;
  /// Moves the object so that its collision box lies inside the screen rectangle (left, top,
  /// right, bottom in that order: a box wider than the screen ends on the right edge);
  /// true when it moved.
  bool CheckAndCorrectBoundaries();

  kes::cGraphicsDrawer* mpDrawer;
  eShooterObject mType;
  cShooter* mpShooter;
  /// Read when the object is added: true joins the collision pass.
  bool mbCollides = false;
  /// eShooterObject bits of the kinds this object reacts to.
  int mlCollideMask = 0;
  bool mbDestroyed = false;
  /// The centre, in virtual units.
  kes::cVector2f mvPosition;
  /// Width and height of the collision box, centred on mvPosition.
  kes::cVector2f mvCollideSize;
  /// Draw depth; larger is in front.
  float mfZ = 0;
  /// Drawn width and height before scaling.
  kes::cVector2f mvSize;
  /// Radians, handed to the drawer.
  float mfAngle = 0;
  kes::cVector2f mvScale{1, 1};
  kes::cColor mColor{1, 1, 1, 1};
  kes::cGfxObject* mpGfx = nullptr;
  kes::cGfxObject* mpGlowGfx = nullptr;
  /// Strength of the additive glow, 0 (none) to 1.
  float mfGlowAlpha = 0;
  bool mbVisible = true;
};
