#pragma once
// One named animation of a GUI graphics element: frames over the element's image buffer, a
// frame length and what happens at the end.

#include <vector>

#include "gui/GuiTypes.h"
#include "system/String.h"

namespace kes {

/// Made and owned by cGuiGfxElement::CreateAnimtion.
class cGuiGfxAnimation {
 public:
  explicit cGuiGfxAnimation(const tString& asName) : msName(asName) {}

  /// Appends an index into the element's image buffer.
  void AddFrame(int alNum) { mvFrames.push_back(alNum); }
  void SetType(eGuiGfxAnimationType aType) { mType = aType; }
  /// Seconds per frame.
  void SetFrameLength(float afLength) { mfFrameLength = afLength; }

  const tString& GetName() const { return msName; }
  const std::vector<int>& GetFrames() const { return mvFrames; }
  float GetFrameLength() const { return mfFrameLength; }
  eGuiGfxAnimationType GetType() const { return mType; }

 private:
  tString msName;
  std::vector<int> mvFrames;
  float mfFrameLength = 1;
  eGuiGfxAnimationType mType = eGuiGfxAnimationType_Loop;
};

}  // namespace kes
