#pragma once
// Short lines of text at the bottom of the screen, shown one after another with fades.

#include <list>

#include "system/String.h"

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
class iFontData;
}  // namespace kes

class cInit;

/// One line, waiting or shown.
struct cSubTitle {
  kes::tWString msMessage;
  /// Seconds of full display left; counted down only while shown.
  float mfCount;
  /// Opacity 0 to 1.
  float mfAlpha;
  /// Shown; false while waiting.
  bool mbActive;
  /// The map that was current when the line was added: a line outlives no change of map.
  kes::tString msMap = "";
};

/// Owned by the effect handler. Anything that tells the player a sentence adds it here; the
/// game GUI handler clears all lines when it opens a screen GUI.
class cEffect_SubTitle {
 public:
  /// Loads the font "verdana.fnt" and the box image "effect_black.bmp".
  cEffect_SubTitle(cInit* apInit, kes::cGraphicsDrawer* apDrawer);
  ~cEffect_SubTitle();

  cEffect_SubTitle(const cEffect_SubTitle&) = delete;
  cEffect_SubTitle& operator=(const cEffect_SubTitle&) = delete;

  /// Queues asText for afTime seconds of full display; a text already listed is not added
  /// again. abRemovePrevious drops the waiting lines and fades the shown ones out at once.
  void Add(const kes::tWString& asText, float afTime, bool abRemovePrevious);
  /// Takes asText back: a waiting line of it is dropped, a shown one fades out at once. For a
  /// line that no longer holds, such as a door's "locked" once the door is unlocked.
  void Remove(const kes::tWString& asText);
  /// Box mode: every row on a translucent black box instead of shadowed.
  void SetBlackText(bool abX) { mbBlackText = abX; }

  /// The lines in the order they were added.
  const std::list<cSubTitle>& GetSubTitles() const { return mlstSubTitles; }

  /// One line holds the screen at a time: the next starts to fade in as the last fades out.
  /// Once the map a line was added in has been left, a shown line fades out and a waiting one
  /// is dropped.
  void Update(float afTimeStep);
  /// Queues the shown lines (depths 46 and 47, or 29 and 30 through an open screen GUI).
  void OnDraw();
  /// Drops every line; box mode off.
  void Reset();

 private:
  /// The current map's name, empty without one.
  kes::tString CurrentMap() const;

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer;
  kes::cGfxObject* mpBlackGfx;
  kes::iFontData* mpFont;
  bool mbBlackText = false;
  std::list<cSubTitle> mlstSubTitles;
};
