#pragma once
// The calls the notebook, the numerical panel, the game GUI handler and the radio make into the
// player, the inventory, the effects, the map handler and the scripts, gathered in one place so
// that those overlays can be driven alone (a test gives them a recording set of links).

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGfxObject;
}

class cInit;
class cOverlayLinks;

/// An overlay's image (material "diffalpha2d"), kept for the whole run by the 2D drawer. Null
/// without an engine, and null with an error naming the image when it cannot be loaded, so
/// that a missing picture leaves a hole rather than ending the game.
kes::cGfxObject* CreateOverlayImage(cInit* apInit, const kes::tString& asName);

/// The player's crosshair kinds the overlays use: the pointer, and the value past the last kind,
/// which draws no crosshair.
constexpr int kCrossHairPointer = 5;
constexpr int kCrossHairNone = 10;

/// Moves an overlay's pointer by avDelta, keeps it on the 800 by 600 screen (0 to 800 and 0
/// to 600, both ends included) and puts the player's crosshair there.
void MoveOverlayPointer(kes::cVector2f& avPos, const kes::cVector2f& avDelta, cOverlayLinks* apLinks);

// The calls both the overlays' and the items' links make into the player and the effects. Each
// does nothing (or answers the neutral value) when the root does not hold the module.
namespace gamelinks {
/// The none kind without a player.
int CrossHairState(cInit* apInit);
/// A kind outside 0 to 10 is refused with a warning.
void SetCrossHairState(cInit* apInit, int alState);
void SetCrossHairPos(cInit* apInit, const kes::cVector2f& avPos);
void AddSubTitle(cInit* apInit, const kes::tWString& asText, float afTime, bool abRemovePrevious);
/// Empty without an engine.
kes::tWString Translate(cInit* apInit, const kes::tString& asCat, const kes::tString& asEntry);
/// No loop, volume 1, in front of the listener.
void PlayGuiSound(cInit* apInit, const kes::tString& asName);
}  // namespace gamelinks

/// One per overlay, made by the overlay over the game root. Every call is safe while the module
/// it reaches is missing (a root without a player, a map handler or an inventory).
class cOverlayLinks {
 public:
  explicit cOverlayLinks(cInit* apInit) : mpInit(apInit) {}
  virtual ~cOverlayLinks() = default;

  cOverlayLinks(const cOverlayLinks&) = delete;
  cOverlayLinks& operator=(const cOverlayLinks&) = delete;

  // The player's crosshair: its kind, and its place in the 800 by 600 virtual screen.
  virtual int GetCrossHairState();
  virtual void SetCrossHairState(int alState);
  virtual void SetCrossHairPos(const kes::cVector2f& avPos);
  /// Counts one more picked note in the player's statistics.
  virtual void AddPickedNote();
  virtual bool PlayerIsDead();
  /// The player's camera position; the origin without a camera.
  virtual kes::cVector3f CameraPosition();

  // The inventory screen and its pointer.
  virtual bool InventoryIsActive();
  virtual void SetInventoryActive(bool abX);
  virtual kes::cVector2f InventoryMousePos();
  virtual void SetInventoryMousePos(const kes::cVector2f& avPos);

  /// Shows a subtitle for afTime seconds; abRemovePrevious ends the lines shown before it.
  virtual void AddSubTitle(const kes::tWString& asText, float afTime, bool abRemovePrevious);
  /// Ends every subtitle.
  virtual void ResetSubTitles();

  /// A script command through the game root (a leading "@" runs it in the global script).
  virtual void RunScriptCommand(const kes::tString& asCommand);
  /// The language file's text; empty without an engine.
  virtual kes::tWString Translate(const kes::tString& asCat, const kes::tString& asEntry);
  /// An interface sound: no loop, volume 1, one unit in front of the listener.
  virtual void PlayGuiSound(const kes::tString& asName);

  /// The world position of the first physics body of the current map's game entity of that
  /// name; false when there is no such entity or it has no body.
  virtual bool EntityPosition(const kes::tString& asName, kes::cVector3f& avPos);

 protected:
  cInit* mpInit;
};
