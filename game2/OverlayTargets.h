#pragma once
// The calls the notebook, the numerical panel, the game GUI handler and the radio make into the
// player, the inventory, the effects, the map handler and the scripts, gathered in one place so
// that those overlays can be driven alone (a test gives them recording targets).

#include "GameTargets.h"

namespace kes {
class cGfxObject;
}

class cOverlayTargets;

/// An overlay's image (material "diffalpha2d"), kept for the whole run by the 2D drawer. Null
/// without an engine, and null with an error naming the image when it cannot be loaded, so
/// that a missing picture leaves a hole rather than ending the game.
kes::cGfxObject* CreateOverlayImage(cInit* apInit, const kes::tString& asName);

/// Moves an overlay's pointer by avDelta, keeps it on the 800 by 600 screen (0 to 800 and 0
/// to 600, both ends included) and puts the player's crosshair there.
void MoveOverlayPointer(kes::cVector2f& avPos, const kes::cVector2f& avDelta, cOverlayTargets* apTargets);

/// One per overlay, made by the overlay over the game root. Every call is safe while the module
/// it reaches is missing (a root without a player, a map handler or an inventory).
class cOverlayTargets : public iGameTargets {
 public:
  using iGameTargets::iGameTargets;

  /// Counts one more picked note in the player's statistics.
  virtual void AddPickedNote();
  /// The player's camera position; the origin without a camera.
  virtual kes::cVector3f CameraPosition();

  // The inventory screen's pointer.
  virtual kes::cVector2f InventoryMousePos();
  virtual void SetInventoryMousePos(const kes::cVector2f& avPos);

  /// Ends every subtitle.
  virtual void ResetSubTitles();

  /// The world position of the first physics body of the current map's game entity of that
  /// name; false when there is no such entity or it has no body.
  virtual bool EntityPosition(const kes::tString& asName, kes::cVector3f& avPos);
};
