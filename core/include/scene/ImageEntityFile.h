#pragma once
// Reading image-entity data files (".ked"): the sprite's names, image, properties and frame
// animations, checked before any image or material is made, so that the reader stands alone.

#include <vector>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

/// A named frame animation. Its sequence lists image-frame numbers, then the marker -1, then
/// the position in the sequence at which looping goes on: 0 1 2 3 -1 0 plays frames 0 to 3
/// and starts again; 0 1 2 -1 2 stays on frame 2.
class cImageAnimation {
 public:
  tString msName;
  /// Position among the animations of the file, from 0.
  int mlHandle = 0;
  /// Sequence positions advanced per update, before the entity's own factor.
  float mfSpeed = 1;
  tIntVec mvFrameNums;
  bool mbCollidable = false;
  tString msSound;

  /// Position of the end marker -1 in the sequence.
  int GetEndMarker() const;
};

/// A parsed image-entity data file.
class cImageEntityFile {
 public:
  /// More frames than this are refused (the frame images are numbered from "01").
  static constexpr int kMaxFrames = 256;
  /// Image sides above this many pixels are refused.
  static constexpr float kMaxImageSide = 4096;

  /// Parses the text of the file asFile. False, with "Couldn't load image entity data
  /// '%s'!\n" and a line saying what is wrong, when the text is not XML, "MAIN", "IMAGE" or
  /// "PROPERTIES" is missing, "Frames" is outside 1 to kMaxFrames, the image size is not
  /// above 0 and at most kMaxImageSide, or the frames need an atlas frame side above
  /// kMaxAtlasFrameSide. An animation whose sequence is not frame numbers below "Frames",
  /// the marker and a position before the marker, or whose speed is negative, is left out
  /// with the error "Animation '%s' in '%s' is broken\n"; a later animation of a name already
  /// read is left out.
  bool Parse(const tString& asText, const tString& asFile);

  /// The image file base name of frame alFrame (from 0): the image name alone without
  /// animations, else followed by the frame's number from 1, two digits at least.
  tString GetFrameImageName(int alFrame) const;

  tString msName;
  tString msType;
  tString msSubType;

  tString msImageName;
  tString msDir;
  tString msMaterial;
  tString msMesh;
  /// The file's width and height, each plus 2.
  cVector2f mvImageSize = cVector2f(514, 514);

  bool mbCastShadows = false;
  bool mbCollidable = false;
  bool mbCollides = false;
  bool mbLit = true;
  tString msCollideMesh = "square";

  bool mbHasAnimations = false;
  int mlFrameNum = 1;
  /// The kept animations, in file order.
  std::vector<cImageAnimation> mvAnimations;
  cVector2l mvFrameSize = cVector2l(0, 0);
};

}  // namespace kes
